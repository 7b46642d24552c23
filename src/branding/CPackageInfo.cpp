#include "branding/CPackageInfo.h"

#include "core/AnsiText.h"
#include "platform/ui/Dialogs.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Texts are a 16-bit length and that many bytes; Booleans 16-bit -1 or 0.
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

} // namespace

void CPackageInfo::LoadPackage(const QString& path) {
    m_loaded = false;
    m_entries.clear();
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    in >> m_id >> m_bgColor2;
    m_name = readText(in);
    in >> m_fileCount;
    m_pass = readText(in);
    m_special = readText(in);
    m_splashImageType = readText(in);
    if (in.status() != QDataStream::Ok || m_id != kPackageFileID)
        return;
    QSet<QString> seen;  // large packages: no pass over the earlier entries per entry
    for (qint32 i = 0; i < m_fileCount && in.status() == QDataStream::Ok; ++i) {
        Entry e;
        e.file = readText(in);
        e.selfReg = readBool(in);
        e.startMenu = readBool(in);
        e.startMenuCaption = readText(in);
        if (in.status() != QDataStream::Ok)
            break;
        if (seen.contains(e.file)) {
            ui::MsgBox(QStringLiteral("File is already in the list.\rUnable to add."), ui::vbExclamation);
        } else {
            seen.insert(e.file);
            m_entries.append(e);
        }
    }
    qint32 upper = -1;
    in >> upper;
    if (in.status() == QDataStream::Ok && upper >= 0 && upper < file.size()) {
        m_splash.resize(upper + 1);
        if (in.readRawData(m_splash.data(), upper + 1) != upper + 1)
            m_splash.clear();
    }
    m_loaded = true;
}

QString CPackageInfo::strPackageName() const {
    return m_name.trimmed().isEmpty() ? QStringLiteral("Application") : m_name;
}

void CPackageInfo::DataGetRec(qint32 lngRec) {
    m_current = lngRec >= 1 && lngRec <= m_entries.size() ? m_entries[lngRec - 1] : Entry();
}
