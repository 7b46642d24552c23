// The main window's toolbar pictures. Drawn here (16 pixels, transparent) so that the
// program carries no image files for them; the style's own icons where it has a fitting one.
#include "commands/MainTools.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace modMain {

namespace {

// The points in arrow() are fixed for this size, so changing it means redrawing them as well.
constexpr int kSize = 16;

// Needs the QApplication to exist, since the icon comes from its style. The size is an upper
// bound: QIcon may return a smaller pixmap when the style has no larger one.
QPixmap fromStyle(QStyle::StandardPixmap sp) { return QApplication::style()->standardIcon(sp).pixmap(kSize, kSize); }

// A glyph on a rounded tile, for the commands the style has no picture for.
QPixmap glyph(const QString& text, const QColor& tile, const QColor& ink = Qt::white) {
    QPixmap pm(kSize, kSize);
    // A new pixmap has undefined content; without this the corners outside the rounded tile would
    // show it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(tile.darker(130));
    p.setBrush(tile);
    // The half-pixel offset puts the outline on pixel centres, from 0.5 to 15.5, so that it stays
    // one sharp pixel wide with antialiasing on.
    p.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 3, 3);
    QFont f = p.font();
    // One character gets 11 pixels; two, such as "Pv", get 8 so that they fit side by side on the
    // tile.
    f.setPixelSize(text.size() > 1 ? 8 : 11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
    return pm;
}

// The backward triangle is the forward one with x replaced by 16 - x: 4 becomes 12 and 13 becomes
// 3.
QPixmap arrow(bool forward) {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (forward) {
        path.moveTo(4, 2);
        path.lineTo(13, 8);
        path.lineTo(4, 14);
    } else {
        path.moveTo(12, 2);
        path.lineTo(3, 8);
        path.lineTo(12, 14);
    }
    path.closeSubpath();
    p.fillPath(path, QColor(0x2e, 0x9e, 0x3f));
    return pm;
}

} // namespace

// The order matters: the key at each place names the picture at the same place in ToolbarImages().
// The first ten also serve the toolbar over a sub-grid, which picks them by number from 1; its
// FINDBUTTON takes image 9, which is KEY_FILTER here.
QStringList ToolbarImageKeys() {
    return {QStringLiteral("KEY_ADD"),        QStringLiteral("KEY_EDIT"),       QStringLiteral("KEY_PRINT"),
            QStringLiteral("KEY_PREVIEW"),    QStringLiteral("KEY_SUMMARY"),    QStringLiteral("KEY_SORT"),
            QStringLiteral("KEY_SCHED"),      QStringLiteral("KEY_GROUPBY"),    QStringLiteral("KEY_FILTER"),
            QStringLiteral("KEY_FINDNEXT"),   QStringLiteral("KEY_COPY"),       QStringLiteral("KEY_CUT"),
            QStringLiteral("KEY_DELETE"),     QStringLiteral("KEY_PASTE"),      QStringLiteral("KEY_REDO"),
            QStringLiteral("KEY_UNDO"),       QStringLiteral("KEY_MSACCESS"),   QStringLiteral("KEY_HELP"),
            QStringLiteral("KEY_FOLDER"),     QStringLiteral("KEY_SAVE"),       QStringLiteral("KEY_CHECK"),
            QStringLiteral("KEY_PAGESETUP"),  QStringLiteral("KEY_PACKAGE"),    QStringLiteral("KEY_LOCK"),
            QStringLiteral("KEY_OK_AND_ADD"), QStringLiteral("KEY_PREV_GREEN"), QStringLiteral("KEY_NEXT_GREEN"),
            QStringLiteral("KEY_FONT_CHANGE")};
}

KeyedImages ToolbarImages() {
    // arrow() spells out the same green itself, so a new shade has to be entered in both places.
    const QColor blue(0x2f, 0x6f, 0xb5), green(0x2e, 0x9e, 0x3f), grey(0x6b, 0x72, 0x80), amber(0xd9, 0x8a, 0x1c),
        red(0xc0, 0x39, 0x2b), purple(0x7b, 0x4f, 0xa6);
    KeyedImages iml;
    iml.keys = ToolbarImageKeys();
    // Runs parallel to the 28 keys and must be kept in step by hand: KEY_DELETE is the thirteenth
    // key and the trash icon the thirteenth picture. A picture added or removed without its key
    // would shift all the later ones.
    iml.pictures = {glyph(QStringLiteral("+"), green),
                    glyph(QStringLiteral("E"), blue),
                    glyph(QStringLiteral("P"), grey),
                    glyph(QStringLiteral("Pv"), grey),
                    glyph(QStringLiteral("\u03a3"), purple),
                    glyph(QStringLiteral("AZ"), blue),
                    glyph(QStringLiteral("31"), red),
                    glyph(QStringLiteral("G"), amber),
                    glyph(QStringLiteral("F"), amber),
                    glyph(QStringLiteral("\u25b6"), green),
                    glyph(QStringLiteral("C"), grey),
                    glyph(QStringLiteral("X"), grey),
                    fromStyle(QStyle::SP_TrashIcon),
                    glyph(QStringLiteral("V"), grey),
                    fromStyle(QStyle::SP_BrowserReload),
                    fromStyle(QStyle::SP_ArrowBack),
                    glyph(QStringLiteral("Db"), red),
                    fromStyle(QStyle::SP_DialogHelpButton),
                    fromStyle(QStyle::SP_DirIcon),
                    fromStyle(QStyle::SP_DialogSaveButton),
                    glyph(QStringLiteral("\u2713"), green),
                    glyph(QStringLiteral("Pg"), grey),
                    glyph(QStringLiteral("Pk"), purple),
                    glyph(QStringLiteral("L"), grey),
                    glyph(QStringLiteral("\u2713+"), green),
                    arrow(false),
                    arrow(true),
                    glyph(QStringLiteral("Aa"), blue)};
    return iml;
}

} // namespace modMain
