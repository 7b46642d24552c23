#pragma once
// A screenshot of a window with a pop-up or dialog over it, each where it stands on the
// screen, saved as build/screenshots/<name>.png.

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace formtest {

inline bool saveWithOverlay(QWidget* window, QWidget* over, const QString& name) {
    const QRect below = window->frameGeometry(), above = over->frameGeometry();
    const QRect all = below.united(above);
    QPixmap shot(all.size());
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.drawPixmap(below.topLeft() - all.topLeft(), window->grab());
    painter.drawPixmap(above.topLeft() - all.topLeft(), over->grab());
    painter.end();
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    return shot.save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

} // namespace formtest
