/*
 * Reads and rewrites "&" markers in captions. The scanning functions go from left to right and
 * take "&&" as one unit, so its second "&" is never mistaken for a marker.
 */
#include "platform/widgets/common/Mnemonics.h"

namespace widgets {

QString literalCaption(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString captionWithStrayAmpersands(const QString& caption) {
    QString out;
    out.reserve(caption.size() + 2);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        out += caption[i];
        if (caption[i] != QLatin1Char('&'))
            continue;
        // At the end of the caption next is a null QChar, which is no letter, so a final "&" is
        // doubled as well.
        const QChar next = i + 1 < caption.size() ? caption[i + 1] : QChar();
        if (next == QLatin1Char('&'))
            out += caption[++i];
        else if (!next.isLetterOrNumber())
            out += QLatin1Char('&');
    }
    return out;
}

QString withoutMnemonic(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the "&" and copies what follows unseen, so "&&" gives "&" and "&File" gives
        // "File". A final "&" has nothing after it and stays.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

namespace {

// Where the marker of the caption's access key stands, or -1.
qsizetype markerAt(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&'))
            ++i;
        else if (caption[i + 1].isLetterOrNumber())
            return i;
    }
    return -1;
}

} // namespace

QChar accessKeyOf(const QString& caption) {
    const qsizetype at = markerAt(caption);
    return at < 0 ? QChar() : caption[at + 1].toLower();
}

// With "f" taken, "&Find Next" becomes "Find &Next" and "n" joins taken; with "f" and "n" taken,
// no word start is free and the second pass gives "F&ind Next".
QString captionWithFreeKey(const QString& caption, QString& taken) {
    const qsizetype at = markerAt(caption);
    if (at < 0)
        return caption;
    if (!taken.contains(caption[at + 1].toLower())) {
        taken += caption[at + 1].toLower();
        return caption;
    }
    QString text = caption;
    // The old marker goes before the search so that indexes refer to the bare text and the result
    // cannot carry both markers.
    text.remove(at, 1);
    // A letter of the text itself: never the one after a literal "&&".
    const auto candidate = [&](qsizetype i) {
        return text[i].isLetterOrNumber() && !taken.contains(text[i].toLower()) &&
            !(i > 0 && text[i - 1] == QLatin1Char('&'));
    };
    const auto startsWord = [&](qsizetype i) { return i == 0 || !text[i - 1].isLetterOrNumber(); };
    for (const bool wordStart : {true, false})
        for (qsizetype i = 0; i < text.size(); ++i)
            if (candidate(i) && (!wordStart || startsWord(i))) {
                taken += text[i].toLower();
                return text.left(i) + QLatin1Char('&') + text.mid(i);
            }
    return text;
}

} // namespace widgets
