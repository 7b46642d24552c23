#pragma once
// As-you-type spelling: underlines the unknown words of each paragraph the document
// lays out anew, so a keystroke costs the changed paragraph only.

#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace richtext {

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SpellHighlighter(QTextDocument* document);

    // The words of a text as (start, length) pairs: letters with inner apostrophes.
    static QList<std::pair<int, int>> words(const QString& text);

protected:
    void highlightBlock(const QString& text) override;
};

} // namespace richtext
