#pragma once
// As-you-type spelling: underlines the unknown words of each paragraph the document
// lays out anew, so a keystroke costs the changed paragraph only. A text that is an SQL
// statement (a record source in a memo box) is no prose and gets no marks.

#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace richtext {

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SpellHighlighter(QTextDocument* document);

    // The words of a text as (start, length) pairs: letters with inner apostrophes.
    static QList<std::pair<int, int>> words(const QString& text);
    // Whether a text begins as an SQL statement (SELECT with a column list, INSERT INTO,
    // UPDATE ... SET, DELETE FROM, WITH ... AS), after blank lines and "--" comments.
    static bool isSql(const QString& text);

protected:
    void highlightBlock(const QString& text) override;

private:
    // The document's first lines, enough to tell SQL from prose.
    QString opening() const;
    bool m_sql = false;
};

} // namespace richtext
