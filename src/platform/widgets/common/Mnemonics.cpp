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
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

} // namespace widgets
