/*
 * Normalises separators and dots in the path, then changes folder unless already there or empty.
 */
#include "core/CChgDirToApp.h"

#include <QDir>

void CChgDirToApp::ChgDirTo(const QString& strDir) const {
    const QString target = QDir::cleanPath(QString(strDir).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (strDir.isEmpty() || QDir::currentPath() == target)
        return;
    QDir::setCurrent(target);
}
