/*
 * Finds the word list files, loads them into Hunspell and MyThes, and answers whether a word is
 * known, what might replace it and which synonyms it has. Speller() and ThesaurusBook() each
 * create one shared object on first use and keep it until ReloadDictionaries. The folder list
 * decides which files are found, so changing it drops both objects. Text is converted to the
 * dictionary's encoding on its way into the libraries and back on its way out. Without its files
 * an object still exists, but has no engine behind it and answers that nothing is wrong or found.
 */
#include "richtext/SpellDictionaries.h"

#include "core/SessionState.h"
#include "platform/win/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell/hunspell.hxx>
#include <mythes.hxx>

namespace richtext {

namespace {

// Unset means the usual folders; a set list replaces them altogether.
std::optional<QStringList> g_folders;
std::unique_ptr<SpellDictionary> g_speller;
std::unique_ptr<Thesaurus> g_thesaurus;

// The files that stand for a dictionary name: stem of the system's lists.
QString findFile(const QString& fileName) {
    for (const QString& folder : dictionaryFolders()) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    // An empty path tells the constructors that no folder holds the file, and they stay without an
    // engine.
    return QString();
}

QString userDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillark");
}

// " (similar term)" and the like come off; antonyms are no replacements.
QString cleanSynonym(QString s, bool& antonym) {
    // The mark is tested before the bracket is cut off, since cutting removes it. "large (similar
    // term)" becomes "large", while "small (antonym)" sets the flag and is dropped by lookup.
    antonym = s.endsWith(QLatin1String("(antonym)"));
    const qsizetype paren = s.indexOf(QLatin1String(" ("));
    if (paren > 0)
        s.truncate(paren);
    return s.trimmed();
}

} // namespace

// Keeps the Hunspell types out of the header. Its encoding is filled once the dictionary is open,
// and encode and decode depend on it.
struct SpellDictionary::Engine {
    std::unique_ptr<Hunspell> hunspell;
    QByteArray encoding;
    mutable QHash<QString, bool> known; // words repeat: each is looked up once
    // Hunspell compares bytes in the encoding of its dictionary, so a word has to be converted
    // first. An encoding Qt has no converter for is handled as UTF-8.
    QByteArray encode(const QString& s) const {
        if (encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0)
            return s.toUtf8();
        QStringEncoder enc(encoding.constData());
        return enc.isValid() ? QByteArray(enc(s)) : s.toUtf8();
    }
    QString decode(const std::string& s) const {
        if (encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0)
            return QString::fromStdString(s);
        QStringDecoder dec(encoding.constData());
        return dec.isValid() ? QString(dec(QByteArray::fromStdString(s))) : QString::fromStdString(s);
    }
};

SpellDictionary::SpellDictionary(const QString& mainDictFile, const QString& customDictFile)
    : m_engine(std::make_unique<Engine>()) {
    // Set before the early returns, so addWord can store words even when no dictionary is loaded.
    m_customPath = QDir(userDataFolder()).filePath(customDictFile);
    if (mainDictFile.compare(QLatin1String("VSSP_AE.DCT"), Qt::CaseInsensitive) != 0)
        return;
    const QString aff = findFile(QStringLiteral("en_US.aff"));
    const QString dic = findFile(QStringLiteral("en_US.dic"));
    // Hunspell needs the affix rules and the word list together; one alone is no use.
    if (aff.isEmpty() || dic.isEmpty())
        return;
    m_engine->hunspell =
        std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    // Has to come before the custom words are added, because encode reads it.
    m_engine->encoding = QByteArray::fromStdString(m_engine->hunspell->get_dict_encoding());
    QFile custom(m_customPath);
    // The user's list is UTF-8 whatever the dictionary uses, so each line is decoded and then
    // encoded again. Blank lines are skipped, and a missing file just means no own words.
    if (custom.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QByteArray& line : custom.readAll().split('\n'))
            if (const QString w = QString::fromUtf8(line).trimmed(); !w.isEmpty())
                m_engine->hunspell->add(m_engine->encode(w).toStdString());
}

// Defined here, where Engine is complete, because the unique_ptr needs the full type to delete it.
SpellDictionary::~SpellDictionary() = default;

bool SpellDictionary::isLoaded() const { return m_engine->hunspell != nullptr; }

bool SpellDictionary::isCorrect(const QString& word) const {
    // With no dictionary each word passes, so the full check stops nowhere.
    if (!m_engine->hunspell || word.size() < 2)
        return true;
    for (const QChar c : word)
        if (c.isDigit())
            return true;
    // The cache is keyed by the exact spelling, so "The" and "the" have separate entries. It lasts
    // as long as this object.
    auto hit = m_engine->known.constFind(word);
    if (hit != m_engine->known.constEnd())
        return *hit;
    const bool ok = m_engine->hunspell->spell(m_engine->encode(word).toStdString());
    m_engine->known.insert(word, ok);
    return ok;
}

QStringList SpellDictionary::suggestions(const QString& word) const {
    QStringList out;
    if (!m_engine->hunspell)
        return out;
    for (const std::string& s : m_engine->hunspell->suggest(m_engine->encode(word).toStdString()))
        out << m_engine->decode(s);
    return out;
}

void SpellDictionary::addWord(const QString& word) {
    const QString w = word.trimmed();
    if (w.isEmpty())
        return;
    if (m_engine->hunspell)
        m_engine->hunspell->add(m_engine->encode(w).toStdString());
    // An earlier check has usually cached the word as wrong; without this line it would stay
    // flagged until the dictionaries are reloaded.
    m_engine->known.insert(w, true);
    // The folder may not exist yet when the first word is added.
    QDir().mkpath(QFileInfo(m_customPath).absolutePath());
    // The list is written anew with the word: a kill never leaves half a word in it.
    QFile custom(m_customPath);
    QByteArray words = custom.open(QIODevice::ReadOnly) ? custom.readAll() : QByteArray();
    custom.close();
    // A list edited by hand may lack its last line break. Without this, adding "bar" after "foo"
    // would store the single word "foobar".
    if (!words.isEmpty() && !words.endsWith('\n'))
        words += '\n';
    win::WriteWholeBytes(m_customPath, words + w.toUtf8() + '\n');
}

struct Thesaurus::Engine {
    std::unique_ptr<MyThes> mythes;
    QByteArray encoding;
};

Thesaurus::Thesaurus(const QString& mainDictFile) : m_engine(std::make_unique<Engine>()) {
    if (mainDictFile.compare(QLatin1String("VSTH_AE.THE"), Qt::CaseInsensitive) != 0)
        return;
    // The index gives the place of each entry in the data file, so both files are needed.
    const QString idx = findFile(QStringLiteral("th_en_US_v2.idx"));
    const QString dat = findFile(QStringLiteral("th_en_US_v2.dat"));
    if (idx.isEmpty() || dat.isEmpty())
        return;
    m_engine->mythes = std::make_unique<MyThes>(QFile::encodeName(idx).constData(), QFile::encodeName(dat).constData());
    m_engine->encoding = QByteArray(m_engine->mythes->get_th_encoding());
}

Thesaurus::~Thesaurus() = default;

bool Thesaurus::isLoaded() const { return m_engine->mythes != nullptr; }

QList<Meaning> Thesaurus::lookup(const QString& word) const {
    QList<Meaning> out;
    if (!m_engine->mythes)
        return out;
    const bool utf8 = m_engine->encoding.isEmpty() || m_engine->encoding.compare("UTF-8", Qt::CaseInsensitive) == 0;
    // Trimmed and in lower case, so "Happy " and "happy" look up the same entry. An encoding other
    // than UTF-8 is taken as Latin-1, here and for the results.
    const QByteArray key = utf8 ? word.trimmed().toLower().toUtf8() : word.trimmed().toLower().toLatin1();
    auto text = [utf8](const char* s) { return utf8 ? QString::fromUtf8(s) : QString::fromLatin1(s); };
    mentry* entries = nullptr;
    const int count = m_engine->mythes->Lookup(key.constData(), int(key.size()), &entries);
    for (int i = 0; i < count; ++i) {
        Meaning m;
        // A '|' in the definition becomes a blank, so "(noun)|car" would show as "(noun) car".
        m.text = text(entries[i].defn).replace(QLatin1Char('|'), QLatin1Char(' ')).trimmed();
        for (int k = 0; k < entries[i].count; ++k) {
            bool antonym = false;
            const QString s = cleanSynonym(text(entries[i].psyns[k]), antonym);
            // Two entries can become equal once their notes are cut off, so the list is searched
            // before adding. A meaning left without synonyms is still returned.
            if (!antonym && !s.isEmpty() && !m.synonyms.contains(s))
                m.synonyms << s;
        }
        out << m;
    }
    // MyThes allocated the entries and has to release them; by now their texts have been copied
    // into QStrings.
    if (entries)
        m_engine->mythes->CleanUpAfterLookup(&entries, count);
    return out;
}

void setDictionaryFolders(const QStringList& folders) {
    if (folders.isEmpty())
        g_folders.reset();
    else
        g_folders = folders;
    // Objects already loaded still hold the files of the old folders.
    ReloadDictionaries();
}

QStringList dictionaryFolders() {
    if (g_folders)
        return *g_folders;
    QStringList folders;
    // The application's own folder comes first, so its lists win over those of the system.
    if (!Session().gstrAppPath.isEmpty())
        folders << QDir(Session().gstrAppPath).filePath(QStringLiteral("dictionaries"));
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell")
            << QStringLiteral("/usr/share/mythes");
    return folders;
}

SpellDictionary& Speller() {
    // An object that found no files is kept as well, so lists installed later are noticed only
    // after ReloadDictionaries.
    if (!g_speller)
        g_speller =
            std::make_unique<SpellDictionary>(QStringLiteral("VSSP_AE.DCT"), QStringLiteral("CustomDictionary.dct"));
    return *g_speller;
}

Thesaurus& ThesaurusBook() {
    if (!g_thesaurus)
        g_thesaurus = std::make_unique<Thesaurus>(QStringLiteral("VSTH_AE.THE"));
    return *g_thesaurus;
}

// References handed out earlier by Speller() or ThesaurusBook() dangle after this, so fetch them
// anew instead of storing them.
void ReloadDictionaries() {
    g_speller.reset();
    g_thesaurus.reset();
}

} // namespace richtext
