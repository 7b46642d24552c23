/*
 * Underlines unknown words as Qt highlights each paragraph, unless the text opens like an SQL
 * statement. The constructor and the contentsChanged handler keep m_sql in step with the opening
 * lines, and highlightBlock reads it.
 */
#include "richtext/SpellHighlighter.h"

#include "richtext/SpellDictionaries.h"

#include <QTextBlock>
#include <QTextDocument>

namespace richtext {

SpellHighlighter::SpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    m_sql = isSql(opening());
    // Typing can turn a text into SQL or back: then every paragraph is looked at again,
    // once the document has taken the change.
    connect(document, &QTextDocument::contentsChanged, this, [this] {
        const bool sql = isSql(opening());
        if (sql != m_sql) {
            m_sql = sql;
            // m_sql is already updated, so a change signal sent by the rehighlighting finds no
            // difference and starts no second round.
            QMetaObject::invokeMethod(this, &QSyntaxHighlighter::rehighlight, Qt::QueuedConnection);
        }
    });
}

QString SpellHighlighter::opening() const {
    QString text;
    // Stops adding paragraphs at 200 characters, as this runs on each change of the document.
    for (QTextBlock b = document()->begin(); b.isValid() && text.size() < 200; b = b.next())
        text += b.text() + QLatin1Char('\n');
    return text;
}

bool SpellHighlighter::isSql(const QString& text) {
    // A comma, AS or FROM must follow the first column, so "Select the right one" stays prose.
    static const QRegularExpression statement(
        QStringLiteral(
            R"(^(?:\s|--[^\n]*\n)*(?:SELECT\s+(?:DISTINCT\s+|TOP\s+\d+\s+)?(?:\*|(?:\[[^\]\n]*\]|[\w"'.()*])+\s*(?:,|\bAS\b|\bFROM\b))|INSERT\s+INTO\b|UPDATE\s+\S+\s+SET\b|DELETE\s+FROM\b|WITH\s+\w+\s+AS\s*\())"),
        QRegularExpression::CaseInsensitiveOption);
    return statement.match(text).hasMatch();
}

QList<std::pair<int, int>> SpellHighlighter::words(const QString& text) {
    QList<std::pair<int, int>> out;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && !text.at(i).isLetter())
            ++i;
        const int start = i;
        // "the dogs' bed" gives (0,3), (4,4) and (10,3): an apostrophe belongs to the word only
        // when a letter follows.
        while (i < n &&
               (text.at(i).isLetterOrNumber() ||
                (text.at(i) == QLatin1Char('\'') && i + 1 < n && text.at(i + 1).isLetter())))
            ++i;
        if (i > start)
            out.append({start, i - start});
    }
    return out;
}

void SpellHighlighter::highlightBlock(const QString& text) {
    SpellDictionary& speller = Speller();
    // Qt drops a paragraph's old marks before applying new ones, so returning here also removes
    // the underlines.
    if (m_sql || !speller.isLoaded())
        return;
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    for (const auto& [start, length] : words(text))
        if (!speller.isCorrect(text.mid(start, length)))
            setFormat(start, length, wrong);
}

} // namespace richtext

#include "moc_SpellHighlighter.cpp"
