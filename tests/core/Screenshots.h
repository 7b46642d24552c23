#pragma once
// Writes a window's rendering to build/screenshots/<name>.png for a person to look at.

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace qztest {

inline QString saveScreenshot(QWidget* w, const QString& name) {
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    dir.mkpath(QStringLiteral("."));
    const QString file = dir.absoluteFilePath(name + QStringLiteral(".png"));
    w->grab().save(file);
    return file;
}

} // namespace qztest
