#include "core/AnsiText.h"

#include <QStringDecoder>

namespace modMain {

QByteArray TextToAnsi(const QString& text) { return text.toUtf8(); }

QString AnsiToText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace modMain
