#include "richtext/SpellHighlighter.h"

#include "richtext/SpellDictionaries.h"

namespace richtext {

SpellHighlighter::SpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

QList<std::pair<int, int>> SpellHighlighter::words(const QString& text)
{
    QList<std::pair<int, int>> out;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && !text.at(i).isLetter())
            ++i;
        const int start = i;
        while (i < n && (text.at(i).isLetterOrNumber() ||
                         (text.at(i) == QLatin1Char('\'') && i + 1 < n && text.at(i + 1).isLetter())))
            ++i;
        if (i > start)
            out.append({start, i - start});
    }
    return out;
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    SpellDictionary& speller = Speller();
    if (!speller.isLoaded())
        return;
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    for (const auto& [start, length] : words(text))
        if (!speller.isCorrect(text.mid(start, length)))
            setFormat(start, length, wrong);
}

} // namespace richtext
