/*
 * Converts between QString and stored bytes, writing UTF-8 and falling back to Latin-1 on reading.
 */
#include "core/AnsiText.h"

#include <algorithm>

#include <QStringDecoder>

namespace modMain {

QByteArray TextToAnsi(const QString& text) { return text.toUtf8(); }

QString AnsiToText(const QByteArray& bytes) {
    // Plain ASCII, the common case, needs no decoder.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // Stateless makes a sequence cut off at the end count as an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace modMain
