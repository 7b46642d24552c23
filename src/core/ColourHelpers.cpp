/*
 * Resolves OLE colours to plain colour values and reports the primary screen's usable area in
 * twips. Both operations check for a QGuiApplication first, since palette and screens exist only
 * with one; without it a system colour gives -1 and the work area request ends in a message box.
 */
#include "core/ColourHelpers.h"

#include "platform/ui/Dialogs.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace modMain {

qint32 TranslateColor(qint64 colour, qint64 /*palette*/) {
    // The cast keeps the low 32 bits, so a system colour held as a negative number still works:
    // -2147483633 becomes 0x8000000F, whose top byte is 0x80.
    const auto value = static_cast<quint32>(colour);
    const quint32 kind = value >> 24;
    if (kind == 0x00 || kind == 0x02) // plain, or palette-relative plain
        return static_cast<qint32>(value & 0x00FFFFFFu);
    // System colours need the desktop's palette, which only a windowed program has.
    if (kind != 0x80 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return -1;
    const QColor c = win::OleToColor(value);
    return c.isValid() ? static_cast<qint32>(win::ColorToOle(c)) : -1;
}

void GetWorkArea(int& left, int& top, int& width, int& height) {
    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) {
        ui::MsgBox(QStringLiteral("Error getting work area.\rNo screen is available."), ui::vbCritical);
        return;
    }
    const QRect area = screen->availableGeometry();
    const double dpi = screen->logicalDotsPerInch();
    left = win::PixelsToTwips(area.left(), dpi);
    top = win::PixelsToTwips(area.top(), dpi);
    width = win::PixelsToTwips(area.width(), dpi);
    height = win::PixelsToTwips(area.height(), dpi);
}

void ShowFreeResources() {}

} // namespace modMain
