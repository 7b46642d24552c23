/*
 * Answers questions about the machine and session by forwarding to the win helpers, and turns an
 * empty path into a message box. Both naming methods rely on win::createUniqueFile, which claims a
 * name by creating a file.
 */
#include "core/SystemInfo.h"

#include "platform/ui/Dialogs.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/TempFiles.h"

#include <QFile>

namespace {
const QString kFileAccessError = QStringLiteral("Path/File access error");
} // namespace

QString COSInfo::ComputerName() const { return win::computerName(); }

QString COSInfo::UserName() const { return win::userName(); }

bool COSInfo::ScreenSaverActive() const { return win::screenSaverEnabled(); }

QString COSInfo::GUID() const { return win::guidText(QUuid::createUuid()); }

QString COSInfo::TempFile(const QString& strPrefix) const {
    const QString path = win::createUniqueFile(win::tempFolder(), strPrefix.left(3), QStringLiteral(".tmp"));
    if (path.isEmpty())
        ui::MsgBox(QStringLiteral("Error: 75. ") + kFileAccessError, ui::vbOKOnly, QStringLiteral("TempFile"));
    return path;
}

QString COSInfo::GetNextEmptyDir(const QString& strDir, const QString& strPrefix) const {
    const QString path = win::createUniqueFile(strDir, strPrefix.left(3), QStringLiteral(".tmp"));
    if (path.isEmpty() || !QFile::remove(path)) {
        ui::MsgBox(QStringLiteral("Error getting temporary directory in: ") + strDir + QLatin1Char('\r') +
                   kFileAccessError);
        return {};
    }
    // Cuts the four characters of ".tmp", so "abc1F.tmp" leaves "abc1F". The file is already
    // removed here, so the caller still has to create the folder.
    return path.chopped(4);
}
