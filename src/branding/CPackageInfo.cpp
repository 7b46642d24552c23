/*
 * Reads, edits and writes a package file: a header, a numbered list of file entries and a splash
 * picture. LoadPackage fills the list straight from the file, while editing goes through
 * m_current: DataGetRec copies an entry out, the setters change the copy, and DataAddRec or
 * DataUpdateRec checks its name and copies it back. SavePackage writes what ToBytes builds, whose
 * field order must stay that of LoadPackage. Record numbers run from 1, list indexes from 0.
 */
#include "branding/CPackageInfo.h"

#include "branding/RecordStream.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/WholeFile.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using branding::readBlock;
using branding::readBool;
using branding::readText;

namespace {

const QString kDuplicate = QStringLiteral("File is already in the list.\rUnable to add.");

} // namespace

void CPackageInfo::LoadPackage(const QString& path, bool showVersionError) {
    m_loaded = false;
    m_entries.clear();
    m_loadError.clear();
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    // A package is read whole or not at all: a damaged one must not start an
    // application without its splash, or install it without some of its files.
    const auto damaged = [&](const QString& what) {
        m_entries.clear();
        m_splash.clear();
        m_loadError = QStringLiteral("The package file %1 is damaged: %2.").arg(path, what);
        if (showVersionError)
            ui::MsgBox(m_loadError, ui::vbCritical);
    };
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = QStringLiteral("The package file %1 cannot be opened: %2.").arg(path, file.errorString());
        if (showVersionError)
            ui::MsgBox(m_loadError, ui::vbCritical);
        return;
    }
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    in >> m_id >> m_bgColor2;
    m_name = readText(in);
    in >> m_fileCount;
    m_pass = readText(in);
    m_special = readText(in);
    m_splashImageType = readText(in);
    // One test covers the whole header, as a stream keeps its first error through later reads. It
    // comes before the identifier test, so a file too short for a header counts as damaged
    // whatever its identifier.
    if (in.status() != QDataStream::Ok)
        return damaged(QStringLiteral("its header ends early"));
    // Not counted as damage: m_loadError stays empty, and a caller that asked for no box can tell
    // the case by IsLoaded and intPackageFileID.
    if (m_id != kPackageFileID) {
        if (showVersionError)
            ui::MsgBox(QStringLiteral("File License Version Error (%1):\r%2").arg(m_id).arg(path), ui::vbCritical);
        return;
    }
    // A negative count would skip the loop and have the first entry's bytes read as the splash.
    if (m_fileCount < 0)
        return damaged(QStringLiteral("its file count is %1").arg(m_fileCount));
    // Names are kept as stored: the installer builder and the installation helper
    // refuse unsafe ones themselves.
    QSet<QString> seen; // large packages: no pass over the earlier entries per entry
    for (qint32 i = 0; i < m_fileCount; ++i) {
        Entry e;
        e.file = readText(in);
        e.selfReg = readBool(in);
        e.startMenu = readBool(in);
        e.startMenuCaption = readText(in);
        // Tested per entry, so a count of a million in a short file stops at the first entry that
        // is cut off.
        if (in.status() != QDataStream::Ok)
            return damaged(QStringLiteral("it ends in file entry %1 of %2").arg(i + 1).arg(m_fileCount));
        // The first entry of a name wins. m_fileCount keeps the header's number, so with one
        // duplicate among five it stays 5 while GetPackageFileMax gives 4.
        if (seen.contains(e.file)) {
            ui::MsgBox(kDuplicate, ui::vbExclamation);
        } else {
            seen.insert(e.file);
            m_entries.append(e);
        }
    }
    qint32 upper = 0;
    m_splash = readBlock(in, &upper);
    if (in.status() != QDataStream::Ok)
        return damaged(QStringLiteral("its splash picture ends early"));
    // A picture of one byte is written as U = 0 and that byte, and a package loaded and
    // saved again by any writer of the format keeps such a byte: both are the format's.
    const qint64 after = file.size() - file.pos();
    // With U = 0 one byte left over passes and two do not; with U = 99 readBlock has taken 100
    // bytes and nothing may follow.
    if (after > (upper == 0 ? 1 : 0))
        return damaged(QStringLiteral("data follows its splash picture (%1 bytes)").arg(after));
    m_loaded = true;
}

QByteArray CPackageInfo::ToBytes() {
    m_id = kPackageFileID;
    // Taken from the list, since the loaded number may count duplicates that were dropped;
    // LoadPackage reads exactly as many entries as the header announces.
    m_fileCount = GetPackageFileMax();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << m_id << m_bgColor2;
    branding::writeText(out, m_name);
    out << m_fileCount;
    branding::writeText(out, m_pass);
    branding::writeText(out, m_special);
    branding::writeText(out, m_splashImageType);
    for (const Entry& e : std::as_const(m_entries)) {
        branding::writeText(out, e.file);
        branding::writeBool(out, e.selfReg);
        branding::writeBool(out, e.startMenu);
        branding::writeText(out, e.startMenuCaption);
    }
    branding::writeBlock(out, m_splash);
    // Leaves the last entry current, so values set but not yet added or updated are replaced by a
    // save; with an empty list they stay.
    if (!m_entries.isEmpty())
        m_current = m_entries.last();
    return bytes;
}

bool CPackageInfo::SavePackage(const QString& strPath) {
    const QString path = GetPackageFileName(strPath);
    const QByteArray bytes = ToBytes();
    QString error;
    if (!win::WriteWholeBytes(path, bytes, &error)) {
        ui::MsgBox(QStringLiteral("Can't save to file: %1\r%2").arg(path, error), ui::vbCritical);
        return false;
    }
    return true;
}

bool CPackageInfo::RemovePackage(const QString& strPath) {
    const QString path = GetPackageFileName(strPath);
    if (!QFileInfo(path).isFile()) {
        ui::MsgBox(QStringLiteral("Package does not exist.\r") + path, ui::vbInformation);
        return false;
    }
    if (ui::MsgBox(QStringLiteral("Delete file %1?").arg(path), ui::vbYesNo | ui::vbExclamation) != ui::vbYes)
        return false;
    QFile file(path);
    if (!file.remove()) {
        ui::MsgBox(QStringLiteral("Error removing package: %1\r%2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

QString CPackageInfo::strPackageName() const {
    return m_name.trimmed().isEmpty() ? QStringLiteral("Application") : m_name;
}

QString CPackageInfo::GetNamePart(const QString& strIn) {
    // lastIndexOf gives -1 when a separator is absent, so a bare name is returned from position 0.
    // In "C:\app/data.txt" the slash at 6 wins and "data.txt" remains.
    const qsizetype cut = qMax(strIn.lastIndexOf(QLatin1Char('\\')), strIn.lastIndexOf(QLatin1Char('/')));
    return strIn.mid(cut + 1);
}

void CPackageInfo::DataGetRec(qint32 lngRec) {
    m_current = lngRec >= 1 && lngRec <= m_entries.size() ? m_entries[lngRec - 1] : Entry();
}

bool CPackageInfo::IsFileNameInFolder(const QString& name) { return FileNameRefusal(name).isEmpty(); }

QString CPackageInfo::FileNameRefusal(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("no name is given");
    // Comes before the split, which would turn a leading slash into an empty first level and give
    // a less telling reason.
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("it is a full path; only a file in the package's folder or a sub-folder of it can be listed");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("it holds a backslash");
    for (const QString& level : name.split(QLatin1Char('/'))) {
        // Any ".." is refused, even in "a/../b", which would end up inside the folder again.
        if (level == QLatin1String(".."))
            return QStringLiteral("it leads out of the package's folder");
        if (level.isEmpty() || level == QLatin1String("."))
            return QStringLiteral("a folder in it is empty or \".\"");
        if (std::any_of(level.begin(), level.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
            return QStringLiteral("it holds a control character");
    }
    return QString();
}

// The installation puts each file into the package's folder under this name: only a
// name that stays inside it may pass.
bool CPackageInfo::nameAllowed(const QString& name) const {
    const QString why = FileNameRefusal(name);
    if (!why.isEmpty())
        ui::MsgBox(QStringLiteral("File name not allowed.\r\"%1\": %2.").arg(name, why), ui::vbExclamation);
    return why.isEmpty();
}

bool CPackageInfo::listedElsewhere(const QString& name, qint32 except) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // Record numbers start at 1, so except = 0 from DataAddRec spares no entry, while
        // DataUpdateRec spares the one being replaced, which may keep its name.
        if (i + 1 != except && m_entries[i].file == name) {
            ui::MsgBox(kDuplicate, ui::vbExclamation);
            return true;
        }
    }
    return false;
}

bool CPackageInfo::DataAddRec() {
    if (!nameAllowed(m_current.file) || listedElsewhere(m_current.file, 0))
        return false;
    m_entries.append(m_current);
    return true;
}

void CPackageInfo::DataDelRec(qint32 lngRec) {
    if (lngRec >= 1 && lngRec <= m_entries.size())
        m_entries.removeAt(lngRec - 1);
}

bool CPackageInfo::DataUpdateRec(qint32 lngRec) {
    if (lngRec < 1 || lngRec > m_entries.size()) {
        ui::MsgBox(QStringLiteral("Dictionary Update Error.\rRecord %1 is not in the list.").arg(lngRec));
        return false;
    }
    // A refusal leaves the list as it was, but m_current still holds the refused values;
    // DataGetRec brings the stored entry back.
    if (!nameAllowed(m_current.file) || listedElsewhere(m_current.file, lngRec))
        return false;
    m_entries[lngRec - 1] = m_current;
    return true;
}
