/*
 * Works out where an application's package file lies, giving each connection a folder of its own.
 */
#include "core/PackageInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

QString PackageInfo::GetPackageFileName(const QString& strPath) const {
    return QDir(strPath).filePath(QStringLiteral("dblic.qzl"));
}

QString PackageDataFolder(const QString& connection) {
    // The password may change while the application stays the same; and it is no name.
    static const QRegularExpression credentials(QStringLiteral(R"((?:^|;)\s*(?:password|pwd)\s*=[^;]*)"),
                                                QRegularExpression::CaseInsensitiveOption);
    // "Server=a;Pwd=x" becomes "Server=a", so a new password keeps the folder; any other change,
    // even of case, leads to a different one. Text of credentials alone ends up empty and shares
    // "default". The 16 hex digits are valid in a folder name whatever the connection contains.
    QString key = connection;
    key.remove(credentials);
    key = key.trimmed();
    const QString name = key.isEmpty()
        ? QStringLiteral("default")
        : QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/Quillark/packages/") + name;
}

QString PackageReadFolder(const QString& connection, const QString& programFolder) {
    const QString own = PackageDataFolder(connection);
    return QFileInfo(QDir(own).filePath(QStringLiteral("dblic.qzl"))).isFile() ? own : programFolder;
}
