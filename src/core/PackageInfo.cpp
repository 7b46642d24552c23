#include "core/PackageInfo.h"

#include <QDir>

QString PackageInfo::GetPackageFileName(const QString& strPath) const {
    return QDir(strPath).filePath(QStringLiteral("dblic.qzl"));
}
