#include "install/builder/SetupDat.h"

#include "core/AnsiText.h"
#include "platform/win/WholeFile.h"

#include <QFile>
#include <QtEndian>

namespace setupdat {
namespace {

// Blanks only, as the file pads with them; tabs and other spaces are text.
QString trimBlanks(const QString& s) {
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s[start] == QLatin1Char(' '))
        ++start;
    while (end > start && s[end - 1] == QLatin1Char(' '))
        --end;
    return s.mid(start, end - start);
}

} // namespace

SetupDatRecord::LoadResult SetupDatRecord::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return CannotOpen;
    }
    const QByteArray read = file.read(kRecordSize);
    QByteArray bytes = read + QByteArray(kRecordSize - read.size(), '\0');
    if (qFromLittleEndian<qint16>(bytes.constData()) != kVersion) {
        m_bytes = bytes;
        return WrongVersion;
    }
    // A record cut short (a write that never finished) would read as blank settings
    // and be written back as such: it is refused, and the record stays as it was.
    if (read.size() < kRecordSize) {
        if (error)
            *error = QStringLiteral("The file holds %1 of the record's %2 bytes.").arg(read.size()).arg(kRecordSize);
        return Truncated;
    }
    m_bytes = bytes;
    return Loaded;
}

bool SetupDatRecord::save(const QString& path, QString* error) {
    qToLittleEndian<qint16>(kVersion, m_bytes.data());
    // A longer file keeps its tail, as it did when the record was written in place.
    QByteArray tail;
    if (QFile old(path); old.open(QIODevice::ReadOnly) && old.size() > kRecordSize) {
        old.seek(kRecordSize);
        tail = old.readAll();
    }
    // A new file put in place of the old one: a write cut short leaves the old file whole.
    return win::WriteWholeBytes(path, m_bytes + tail, error);
}

qint16 SetupDatRecord::version() const { return qFromLittleEndian<qint16>(m_bytes.constData()); }

bool SetupDatRecord::flag(int offset) const { return qFromLittleEndian<qint16>(m_bytes.constData() + offset) == -1; }

void SetupDatRecord::setFlag(int offset, bool on) {
    qToLittleEndian<qint16>(on ? qint16(-1) : qint16(0), m_bytes.data() + offset);
}

QString SetupDatRecord::text(Field f) const {
    QByteArray raw = m_bytes.mid(f.offset, f.width);
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    return trimBlanks(modMain::AnsiToText(raw));
}

void SetupDatRecord::setText(Field f, const QString& value) {
    QByteArray raw = modMain::TextToAnsi(trimBlanks(value));
    if (raw.size() > f.width) {
        qsizetype cut = f.width;
        // Back to the first byte of the character that would be split.
        while (cut > 0 && (static_cast<unsigned char>(raw[cut]) & 0xC0) == 0x80)
            --cut;
        raw.truncate(cut);
    }
    raw.append(QByteArray(f.width - raw.size(), ' '));
    m_bytes.replace(f.offset, f.width, raw);
}

} // namespace setupdat
