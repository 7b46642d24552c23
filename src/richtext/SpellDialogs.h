#pragma once
// The spelling dialog (the unknown word in its sentence, suggestions, Change, Ignore, Add,
// Cancel) and the thesaurus dialog (meanings with their synonyms, Replace, Cancel).

#include "richtext/SpellDictionaries.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace richtext {

class frmSpellCheck : public QDialog {
    Q_OBJECT
public:
    enum Choice { Cancel, Change, Ignore, Add };
    explicit frmSpellCheck(QWidget* parent = nullptr);
    // Shows the word (start, length within context) and its suggestions.
    void showWord(const QString& context, int start, int length, const QStringList& suggestions);
    Choice choice() const { return m_choice; }
    QString replacement() const;

private:
    void finish(Choice c);
    QTextBrowser* m_context;
    QLineEdit* m_changeTo;
    QListWidget* m_suggestions;
    Choice m_choice = Cancel;
};

class frmThesaurus : public QDialog {
    Q_OBJECT
public:
    explicit frmThesaurus(QWidget* parent = nullptr);
    void showWord(const QString& word, const QList<Meaning>& meanings);
    // The word chosen; empty after Cancel.
    QString chosen() const { return m_chosen; }

private:
    void showMeaning(int row);
    QLabel* m_word;
    QListWidget* m_meanings;
    QListWidget* m_synonyms;
    QLineEdit* m_replaceWith;
    QList<Meaning> m_list;
    QString m_chosen;
};

} // namespace richtext
