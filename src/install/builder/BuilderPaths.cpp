/*
 * Splits and joins paths by plain text search; only the file check asks the file system.
 */
#include "install/builder/BuilderPaths.h"

#include "core/FileHelpers.h"

#include <QFileInfo>

namespace kitwright {

QString TrimNulls(const QString& text) { return modMain::TrimAtNul(text); }

QString GetNamePart(const QString& path) { return modMain::FileBaseName(path); }

QString GetPathPart(const QString& path) {
    // Either separator may come last: "a\b/c" has them at 1 and 3, so the cut keeps "a\b/". With
    // neither, both searches give -1.
    const qsizetype at = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? QString() : path.left(at + 1);
}

bool FileExists(const QString& path) {
    if (path.isEmpty() || GetNamePart(path).startsWith(QLatin1Char('.')))
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

QString joinPath(const QString& folder, const QString& name) {
    // An empty folder adds no separator, so "x.db" stays relative instead of becoming "/x.db".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace kitwright
