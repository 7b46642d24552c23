/*
 * Writes and reads the single fields that make up the package file and the branding record. The
 * caller sets the stream's byte order and decides the order of the fields. Readers report short
 * input through the stream's status, not through their result, so a caller that must know has to
 * test it.
 */
#include "branding/RecordStream.h"

#include "core/AnsiText.h"

namespace branding {

void writeText(QDataStream& out, const QString& text) {
    // Cut after the conversion, because the count is in bytes: 70,000 become 65,535.
    const QByteArray bytes = modMain::TextToAnsi(text).left(0xFFFF);
    out << quint16(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

void writeBool(QDataStream& out, bool value) { out << qint16(value ? -1 : 0); }

void writeBlock(QDataStream& out, const QByteArray& bytes) {
    const qint32 upper = bytes.isEmpty() ? 0 : qint32(bytes.size() - 1);
    out << upper;
    if (upper > 0)
        out.writeRawData(bytes.constData(), int(bytes.size()));
}

QString readText(QDataStream& in) {
    quint16 length = 0;
    in >> length;
    QByteArray bytes(length, '\0');
    if (in.readRawData(bytes.data(), length) != length)
        in.setStatus(QDataStream::ReadPastEnd);
    return modMain::AnsiToText(bytes);
}

bool readBool(QDataStream& in) {
    qint16 value = 0;
    in >> value;
    return value != 0;
}

QByteArray readBlock(QDataStream& in, qint32* upperRead) {
    qint32 upper = -1;
    in >> upper;
    if (upperRead)
        *upperRead = upper;
    if (in.status() != QDataStream::Ok || upper <= 0)
        return QByteArray();
    // Read in pieces so a damaged count cannot ask for gigabytes up front.
    QByteArray bytes;
    // 64 bits wide, because U + 1 overflows 32 bits at the highest U. For U = 99,999 the loop
    // takes 65,536 bytes and then 34,464.
    qint64 left = qint64(upper) + 1;
    char chunk[65536];
    while (left > 0) {
        const int want = int(qMin<qint64>(left, sizeof chunk));
        const int got = in.readRawData(chunk, want);
        if (got != want) {
            in.setStatus(QDataStream::ReadPastEnd);
            return QByteArray();
        }
        bytes.append(chunk, got);
        left -= got;
    }
    return bytes;
}

} // namespace branding
