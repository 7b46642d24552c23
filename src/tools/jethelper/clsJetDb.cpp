#include "tools/jethelper/clsJetDb.h"
#include "tools/jethelper/clsWizDAO.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Objects.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/WholeFile.h"

#include <cstdio>
#include <future>
#include <optional>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString quoted(const QString& value) {
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The first finding of a full check of the file on a read-only connection of its own, ""
// when the file is sound.
QString firstDamage(const QString& connect) {
    ado::Connection c;
    c.setCommandTimeout(5);
    c.Open(connect + QStringLiteral(";Mode=Read"));
    ado::Recordset check = c.Execute(QStringLiteral("PRAGMA integrity_check"));
    const QString verdict = check.IsEOF() ? QString() : check.Fields().Item(0).Value().toString();
    if (verdict == QLatin1String("ok"))
        return QString();
    // The first finding is enough for the box; the check may list hundreds.
    for (const QString& line : verdict.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("***")))
            return line.trimmed();
    return verdict.isEmpty() ? QStringLiteral("no verdict") : verdict.trimmed();
}

// The compacted copy takes the original's mode and owner. Where the owner cannot be
// given (another user's file), the copy stays its owner's alone rather than opening it to
// a group it does not belong to.
void keepModeAndOwner(const QString& original, const QString& copy) {
    struct stat st {};
    const QByteArray from = QFile::encodeName(original), to = QFile::encodeName(copy);
    if (::stat(from.constData(), &st) != 0)
        return; // the copy keeps 0600
    mode_t mode = st.st_mode & 07777;
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::chown(to.constData(), st.st_uid, st.st_gid) != 0)
        mode &= 0700;
    ::chmod(to.constData(), mode);
}

} // namespace

QString modMain::JetConnectionString(const QString& path, const QString& password) {
    QString s = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + quoted(path);
    if (!password.isEmpty())
        s += QStringLiteral(";Jet OLEDB:Database Password=") + quoted(password);
    return s;
}

bool clsJetDb::CompactDatabase(const QString& strFullPath, const QString& strDatabasePassword) {
    QString tmpPath;
    std::optional<win::UnfinishedCopy> noted; // a kill's copy goes at the next start
    try {
        const QFileInfo file(strFullPath);
        if (strFullPath.isEmpty() || !file.isFile())
            throw vb::Error(53, QStringLiteral("File not found: ") + strFullPath);
        // An earlier run may have left the only copy of the data there: never touch it.
        const QString leftOver = strFullPath + QStringLiteral(".TMP");
        if (QFileInfo::exists(leftOver))
            throw vb::Error(58, QStringLiteral("File already exists: ") + leftOver);
        // The compacted copy is made beside the original, so the rename below stays on
        // one file system and replaces the original in one step. It is made empty and
        // private (0600) here, and VACUUM INTO fills it: the copy holds the password hashes
        // and every record, so no other user may open it while it is written.
        tmpPath = win::MakeNotedCopy(file.absolutePath() + QStringLiteral("/") + file.fileName() +
                                         QStringLiteral(".XXXXXX.TMP"),
                                     win::CopyKind::File, noted);
        if (tmpPath.isEmpty())
            throw vb::Error(75, QStringLiteral("Path/File access error: ") + qt_error_string(errno));
        const QString connect = modMain::JetConnectionString(file.absoluteFilePath(), strDatabasePassword);
        // Other programs may go on reading, but no one writes until the copy has replaced the
        // file. A file another program is writing is reported after a short wait.
        ado::Connection lock;
        lock.setCommandTimeout(5);
        lock.Open(connect);
        lock.ExecuteNative(QStringLiteral("BEGIN IMMEDIATE"));
        // Copies an earlier compaction left when it was killed: each is a copy of the file,
        // which stayed whole, and no other compaction can be writing one while the lock is held.
        // With their journals: VACUUM INTO fills a copy through one.
        const QDir folder = file.absoluteDir();
        for (const QString& stale : folder.entryList({file.fileName() + QStringLiteral(".??????.TMP"),
                                                      file.fileName() + QStringLiteral(".??????.TMP-journal")},
                                                     QDir::Files))
            if (!folder.filePath(stale).startsWith(tmpPath))
                QFile::remove(folder.filePath(stale));
        // A damaged file is reported and left as it is: a copy would drop what it cannot read.
        // The check and the copy only read the file, so they run side by side; the copy is
        // used only once the check has passed.
        std::future<QString> check = std::async(std::launch::async, firstDamage, connect);
        std::optional<vb::Error> copyFailed;
        try {
            ado::Connection c;
            c.setCommandTimeout(5);
            c.Open(connect);
            c.Execute(QStringLiteral("VACUUM INTO ") + ado::SqlLiteral(tmpPath, ado::SqlTarget::Sqlite));
        } catch (const vb::Error& e) {
            copyFailed = e;
        }
        const QString damage = check.get();
        if (!damage.isEmpty())
            throw vb::Error(3049, QStringLiteral("The database file is damaged: ") + damage);
        if (copyFailed)
            throw *copyFailed;
        keepModeAndOwner(file.absoluteFilePath(), tmpPath);
        if (::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(file.absoluteFilePath()).constData()) !=
            0)
            throw vb::Error(75,
                            QStringLiteral("Path/File access error: the compacted copy could not replace ") +
                                file.absoluteFilePath());
        return true;
    } catch (const vb::Error& e) {
        if (!tmpPath.isEmpty())
            QFile::remove(tmpPath);
        ui::MsgBox(QStringLiteral("Error Repairing And Compacting.\r") + e.description(), ui::vbExclamation,
                   modMain::JetHelperTitle());
        return false;
    }
}

namespace modMain {

void RegisterJetHelper() {
    com::registerClass(QStringLiteral("qzWizDAO.clsJetDb"), [] { return std::make_unique<clsJetDb>(); });
    com::registerClass(QStringLiteral("qzWizDAO.clsWizDAO"), [] { return std::make_unique<clsWizDAO>(); });
}

} // namespace modMain

#include "moc_clsJetDb.cpp"
