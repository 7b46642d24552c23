#pragma once
// The word lists behind spelling and thesaurus. The editors name them as the program
// always has: "VSSP_AE.DCT" the American English dictionary, "CustomDictionary.dct" the
// user's own words (a text file of one word per line in the per-user data folder) and
// "VSTH_AE.THE" the American English thesaurus. They are found in the application
// folder's "dictionaries" folder, then in the system's hunspell and mythes folders.
// A missing list leaves the service without words: nothing is flagged, nothing is found.

#include <QString>
#include <QStringList>
#include <memory>

namespace richtext {

struct Meaning {
    QString text; // the part of speech and the first word of the meaning
    QStringList synonyms; // usable replacements, without antonyms
};

class SpellDictionary {
public:
    // The dictionary named (only "VSSP_AE.DCT" is known) with the custom word list.
    SpellDictionary(const QString& mainDictFile, const QString& customDictFile);
    ~SpellDictionary();
    bool isLoaded() const;
    // True for a known or added word; words with digits and single letters pass.
    bool isCorrect(const QString& word) const;
    QStringList suggestions(const QString& word) const;
    // Adds the word to the custom list, at once and for later runs.
    void addWord(const QString& word);
    QString customPath() const { return m_customPath; }

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
    QString m_customPath;
};

class Thesaurus {
public:
    explicit Thesaurus(const QString& mainDictFile); // only "VSTH_AE.THE" is known
    ~Thesaurus();
    bool isLoaded() const;
    QList<Meaning> lookup(const QString& word) const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

// The folders searched for the word lists, first match wins (tests point them elsewhere;
// an empty list restores the usual ones).
void setDictionaryFolders(const QStringList& folders);
QStringList dictionaryFolders();
// The spelling dictionary and thesaurus of the program, loaded on first use.
SpellDictionary& Speller();
Thesaurus& ThesaurusBook();
// Drops the loaded lists: the next use reads them again, as a new run of the program does.
void ReloadDictionaries();

} // namespace richtext
