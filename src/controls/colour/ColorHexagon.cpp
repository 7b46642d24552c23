/*
 * Draws a honeycomb palette of 127 colours and eight greys into an off-screen image and turns
 * mouse and arrow-key input into colour signals. startUp loads the cells and defaults, and Refresh
 * must follow it, because drawing a cell is also what stores its hit box. DrawShape moves the
 * selection mark held in m_selected. Clicks go through setColor and setIsAutomatic, arrow keys
 * through GetNextIndex and CurrentColor. paintEvent merely copies the image, so a change shows
 * only after update().
 */
#include "controls/colour/ColorHexagon.h"

#include "controls/colour/ModMain.h"
#include "controls/colour/OleColor.h"
#include "controls/shared/PixelPainter.h"
#include "controls/shared/PropertyBag.h"

#include "platform/win/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace TnColorCombo {
namespace {
constexpr const char* kColorHexagonModule = "ColorHexagon";
// Red is in the low byte, so this is RGB(0, 51, 102), the same colour as the first honeycomb cell.
constexpr int kColorHexagonDefaultColor = 0x663300;
// Twips are 1/1440 inch: at 96 dpi, 15 make a pixel, giving an image of 239 by 249.
const int kScreenWidth = win::TwipsToPixels(3585), kScreenHeight = win::TwipsToPixels(3735);

// Holds no position: LoadHexColors derives row and column from the order of the table, so
// inserting or moving an entry shifts all cells after it.
struct HexRgb {
    int r, g, b;
    const char* name;
};

// The honeycomb, row by row (row y holds 13 - |6 - y| cells).
const HexRgb kHoneycomb[127] = {
    {0, 51, 102, ""},    {51, 102, 153, ""},      {51, 102, 204, ""},  {0, 51, 153, ""},
    {0, 0, 153, ""},     {0, 0, 204, ""},         {0, 0, 102, ""},     {0, 102, 102, ""},
    {0, 102, 153, ""},   {0, 153, 204, ""},       {0, 102, 204, ""},   {0, 51, 204, ""},
    {0, 0, 255, "Blue"}, {51, 51, 255, ""},       {51, 51, 153, ""},   {102, 153, 153, ""},
    {0, 153, 153, ""},   {51, 204, 204, ""},      {0, 204, 255, ""},   {0, 153, 255, ""},
    {0, 102, 255, ""},   {51, 102, 255, ""},      {51, 51, 204, ""},   {102, 102, 153, ""},
    {51, 153, 102, ""},  {0, 204, 153, ""},       {0, 255, 204, ""},   {0, 255, 255, "Aqua"},
    {51, 204, 255, ""},  {51, 153, 255, ""},      {102, 153, 255, ""}, {102, 102, 255, ""},
    {102, 0, 255, ""},   {102, 0, 204, ""},       {51, 153, 51, ""},   {0, 204, 102, ""},
    {0, 255, 153, ""},   {102, 255, 204, ""},     {102, 255, 255, ""}, {102, 204, 255, ""},
    {153, 204, 255, ""}, {153, 153, 255, ""},     {153, 102, 255, ""}, {153, 51, 255, ""},
    {153, 0, 255, ""},   {0, 102, 0, ""},         {0, 204, 0, ""},     {0, 255, 0, "Lime"},
    {102, 255, 153, ""}, {153, 255, 204, ""},     {204, 255, 255, ""}, {204, 204, 255, ""},
    {204, 153, 255, ""}, {204, 102, 255, ""},     {204, 51, 255, ""},  {204, 0, 255, ""},
    {153, 0, 204, ""},   {0, 51, 0, ""},          {0, 153, 51, ""},    {51, 204, 51, ""},
    {102, 255, 102, ""}, {153, 255, 153, ""},     {204, 255, 204, ""}, {255, 255, 255, "White"},
    {255, 204, 255, ""}, {255, 153, 255, ""},     {255, 102, 255, ""}, {255, 0, 255, "Fuchsia"},
    {204, 0, 204, ""},   {102, 0, 102, ""},       {51, 102, 0, ""},    {0, 153, 0, ""},
    {102, 255, 51, ""},  {153, 255, 102, ""},     {204, 255, 153, ""}, {255, 255, 204, ""},
    {255, 204, 204, ""}, {255, 153, 204, ""},     {255, 102, 204, ""}, {255, 51, 204, ""},
    {204, 0, 153, ""},   {153, 51, 153, ""},      {51, 51, 0, ""},     {102, 153, 0, ""},
    {153, 255, 51, ""},  {204, 255, 102, ""},     {255, 255, 153, ""}, {255, 204, 153, ""},
    {255, 153, 153, ""}, {255, 102, 153, ""},     {255, 51, 153, ""},  {204, 51, 153, ""},
    {153, 0, 153, ""},   {102, 102, 51, ""},      {153, 204, 0, ""},   {204, 255, 51, ""},
    {255, 255, 102, ""}, {255, 204, 102, ""},     {255, 153, 102, ""}, {255, 102, 102, ""},
    {255, 0, 102, ""},   {204, 102, 153, ""},     {153, 51, 102, ""},  {153, 153, 102, ""},
    {204, 204, 0, ""},   {255, 255, 0, "Yellow"}, {255, 204, 0, ""},   {255, 153, 51, ""},
    {255, 102, 0, ""},   {255, 102, 102, ""},     {204, 0, 102, ""},   {102, 0, 51, ""},
    {153, 102, 51, ""},  {204, 153, 0, ""},       {255, 153, 0, ""},   {204, 102, 0, ""},
    {255, 51, 0, ""},    {255, 0, 0, "Red"},      {204, 0, 0, ""},     {153, 0, 51, ""},
    {102, 51, 0, ""},    {153, 102, 0, ""},       {204, 51, 0, ""},    {153, 51, 0, ""},
    {153, 0, 0, ""},     {128, 0, 0, "Maroon"},   {153, 51, 51, ""},
};

// Unlike the honeycomb, the greys state their cell position. A large cell spans two columns and
// reaches down beside row 15, which is why the small ones start at column 3.
struct GreyCell {
    int x, y, v;
    const char* name;
    bool large;
};
const GreyCell kGreys[8] = {
    {0, 14, 255, "", true},      {3, 14, 204, "", false}, {3, 15, 192, "", false}, {4, 14, 153, "", false},
    {4, 15, 128, "Gray", false}, {5, 14, 102, "", false}, {5, 15, 51, "", false},  {7, 14, 0, "Black", true},
};

QString FormatHexText(const QString& text) { return QStringLiteral("Hex={") + text + QLatin1Char('}'); }

// Left edge of a row in pixels. Each honeycomb row away from the middle one (6) starts half a
// cell, 9 pixels, further right, which makes the rows interlock: row 6 starts at 0, row 5 at 9,
// row 0 at 54. The grey rows have fixed offsets.
int rowOffset(int y) {
    if (y >= 0 && y <= 12)
        return 9 * std::abs(6 - y);
    switch (y) {
        case 14: return 36;
        case 15: return 45;
        case 16: return 81;
        default: return 0;
    }
}

// Packs the buttons into a bit mask, so combinations add up: left and right together give 3.
short vbButton(Qt::MouseButtons b) {
    return short((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
}
short vbShift(Qt::KeyboardModifiers m) {
    return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}
} // namespace

// The image and the label have to exist before startUp and Refresh run, since startUp sets the
// label's palette and Refresh draws into the image.
ColorHexagon::ColorHexagon(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_screen = QImage(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    m_lblOverColor = new QLabel(this);
    m_lblOverColor->setGeometry(win::TwipsToPixels(QRect(0, 3720, 3585, 255)));
    // Lets moves over the label reach mouseMoveEvent, which sees them as below the image and marks
    // the pointer as outside.
    m_lblOverColor->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblOverColor->setAutoFillBackground(true);
    // The control fits itself to its children whatever size it is given.
    setFixedSize(kScreenWidth, m_lblOverColor->geometry().bottom() + 1);
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    // Clears the hover text at the next tick instead of at once, so crossing a narrow gap between
    // cells need not blank it.
    connect(m_timer, &QTimer::timeout, this, [this] {
        modMain::Trap(kColorHexagonModule, "Timer1_Timer", [&] {
            if (m_pointerOutside) {
                m_lblOverColor->clear();
                setToolTip(QString());
            }
        });
    });
    m_timer->start();
    modMain::Trap(kColorHexagonModule, "UserControl_Initialize", [&] {
        startUp();
        Refresh();
    });
}

ColorHexagon::~ColorHexagon() {
    modMain::Quiet([&] {
        m_selected.reset();
        m_cells.Clear();
    });
}

// Resets all state to the defaults and reloads the cells, which also drops the selection. It draws
// nothing and emits no signal itself.
void ColorHexagon::startUp() {
    QPalette pal = m_lblOverColor->palette();
    pal.setColor(QPalette::Window, oleToColor(vbButtonFace));
    m_lblOverColor->setPalette(pal);
    LoadHexColors();
    m_isAutomatic = true;
    m_automaticText = QStringLiteral("Automatic");
    m_autoColor = vbButtonShadow;
    m_color = kColorHexagonDefaultColor;
    m_backColor = vbButtonFace;
}

void ColorHexagon::InitProperties() {
    modMain::Trap(kColorHexagonModule, "UserControl_InitProperties", [&] {
        startUp();
        Refresh();
    });
}

void ColorHexagon::ReadProperties(const QJsonObject& values) {
    modMain::Trap(kColorHexagonModule, "UserControl_ReadProperties", [&] {
        startUp();
        const controls::PropertyBag bag(values);
        // The members are written directly, so no signal goes out for half-read state. The Refresh
        // below then announces the colour once, if the automatic state is off.
        m_isAutomatic = bag.ReadBool(QStringLiteral("IsAutomatic"), true);
        m_automaticText = bag.ReadString(QStringLiteral("AutomaticText"), QStringLiteral("Automatic"));
        m_autoColor = bag.ReadInt(QStringLiteral("AutoColor"), vbButtonShadow);
        m_color = bag.ReadInt(QStringLiteral("Color"), kColorHexagonDefaultColor);
        m_backColor = bag.ReadInt(QStringLiteral("BackColor"), vbButtonFace);
        Refresh();
    });
}

QJsonObject ColorHexagon::WriteProperties() const {
    controls::PropertyBag bag;
    modMain::Trap(kColorHexagonModule, "UserControl_WriteProperties", [&] {
        // Each default must equal the one used for the same key in ReadProperties and startUp;
        // keep the three places in step.
        bag.WriteBool(QStringLiteral("IsAutomatic"), m_isAutomatic, true);
        bag.WriteString(QStringLiteral("AutomaticText"), m_automaticText, QStringLiteral("Automatic"));
        bag.WriteInt(QStringLiteral("AutoColor"), m_autoColor, vbButtonShadow);
        bag.WriteInt(QStringLiteral("Color"), m_color, kColorHexagonDefaultColor);
        bag.WriteInt(QStringLiteral("BackColor"), m_backColor, vbButtonFace);
    });
    return bag.values();
}

void ColorHexagon::LoadHexColors() {
    modMain::Trap(kColorHexagonModule, "LoadHexColors", [&] {
        m_selected.reset(); // it would belong to the previous load
        m_cells.Clear();
        int i = 0;
        // The order of adding matters: GetNextIndex counts on the honeycomb being 1 to 127, row by
        // row, and the greys 128 to 135.
        for (int y = 0; y <= 12; ++y)
            for (int x = 0; x < 13 - std::abs(6 - y); ++x, ++i) {
                const HexRgb& c = kHoneycomb[i];
                m_cells.Add(QString::fromLatin1(c.name), RGB(c.r, c.g, c.b), x, y, false);
            }
        for (const GreyCell& g : kGreys)
            m_cells.Add(QString::fromLatin1(g.name), RGB(g.v, g.v, g.v), g.x, g.y, g.large);
    });
}

// Corners run clockwise from the left shoulder, and DrawShape addresses them by index, so their
// order is fixed. For column 0 of row 0, x0 is 54 and y0 is 4: the tip is at (63, 0) and the right
// shoulder at (71, 4). Rows are 15 pixels apart, so each tip fits between two cells above.
QPolygon ColorHexagon::cellPolygon(const CColorboxEl& cell) {
    const int x0 = rowOffset(cell.Y) + 18 * cell.X;
    const int y0 = 15 * cell.Y + 4;
    if (cell.IsLarge)
        return QPolygon({QPoint(x0, y0), QPoint(x0 + 18, y0 - 8), QPoint(x0 + 35, y0), QPoint(x0 + 35, y0 + 20),
                         QPoint(x0 + 19, y0 + 28), QPoint(x0 + 18, y0 + 28), QPoint(x0, y0 + 20)});
    return QPolygon({QPoint(x0, y0), QPoint(x0 + 9, y0 - 4), QPoint(x0 + 17, y0), QPoint(x0 + 17, y0 + 10),
                     QPoint(x0 + 10, y0 + 14), QPoint(x0 + 9, y0 + 14), QPoint(x0, y0 + 10)});
}

// Paints one cell and, if selected, adds the mark and makes it m_selected. An unselected draw does
// not call update(); that is left to the caller. A null cell is ignored.
void ColorHexagon::DrawShape(const ColorCell& cell, bool selected) {
    modMain::Trap(kColorHexagonModule, "DrawShape", [&] {
        if (!cell)
            return;
        // Repaints the old cell plain first, which removes its mark. That call passes false, so
        // the recursion is one level deep.
        if (selected && cell != m_selected && m_selected)
            DrawShape(m_selected, false);
        QPolygon pts = cellPolygon(*cell);
        // The box runs between the shoulders and leaves out the pointed ends, so the boxes of
        // neighbouring honeycomb rows do not overlap: row 0 covers y 4 to 14, row 1 starts at 19.
        cell->HitLeft = pts[0].x();
        cell->HitTop = pts[0].y();
        cell->HitRight = pts[2].x();
        cell->HitBottom = pts[3].y();
        controls::PixelPainter p(m_screen);
        const QColor colour = oleToColor(cell->Color);
        p.polygon(pts, colour, colour);
        if (!selected)
            return;
        // Pulls the corners inward by 2 or 3 pixels, so that the mark lies within the shape and a
        // plain repaint covers it.
        pts[0].rx() += 3;
        pts[1].ry() += 2;
        pts[2].rx() -= 2;
        pts[3].rx() -= 2;
        pts[4].ry() -= 2;
        pts[5].ry() -= 2;
        pts[6].rx() += 3;
        // Complements the colour to make the mark stand out: blue, 0xFF0000, gives 0x00FFFF,
        // yellow. The mask drops the high byte that ~ would otherwise set.
        p.polygon(pts, oleToColor(~cell->Color & 0xFFFFFF), QColor(), 2);
        m_selected = cell;
        update();
    });
}

void ColorHexagon::Refresh() {
    modMain::Trap(kColorHexagonModule, "Refresh", [&] {
        controls::PixelPainter(m_screen).clear(oleToColor(m_backColor));
        for (const ColorCell& c : m_cells)
            DrawShape(c, false);
        // Drawn after all plain cells so that none of them paints over the mark. Nothing happens
        // if there is no selection.
        DrawShape(m_selected, true);
        setColor(m_color);
        setIsAutomatic(m_isAutomatic);
        update();
    });
}

void ColorHexagon::setColor(int value) {
    modMain::Trap(kColorHexagonModule, "Color", [&] {
        // Stored even in the automatic state, where the method then stops without moving the mark
        // or emitting ColorChanged.
        m_color = value;
        if (m_isAutomatic)
            return;
        const ColorCell closest = m_cells.FindClosest(value);
        if (!closest)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        QString text;
        if (closest->Color == value) {
            DrawShape(closest, true);
            text = closest->GetColorString();
        } else {
            DrawShape(m_cells.Item(1), true);
            // The text is built from a temporary cell holding the requested value, so listeners
            // get that colour and not the one of the marked cell.
            CColorboxEl temp;
            temp.Color = value;
            text = temp.GetColorString();
        }
        emit ColorChanged(value, FormatHexText(text), FormatHexText(text));
    });
}

void ColorHexagon::setIsAutomatic(bool value) {
    modMain::Trap(kColorHexagonModule, "IsAutomatic", [&] {
        // Setting the same value again is silent. A real change leaves m_color and the mark alone.
        if (value == m_isAutomatic)
            return;
        m_isAutomatic = value;
        if (value)
            update();
        emit IsAutomaticChanged(value);
    });
}

ColorCell ColorHexagon::FindClosest(int lColor) const {
    // Starts null and is filled only if the lookup completes, so callers must be ready for a null
    // result.
    ColorCell cell;
    modMain::Trap(kColorHexagonModule, "FindClosest", [&] { cell = m_cells.FindClosest(lColor); });
    return cell;
}

// Selects exactly the given cell, without the search by colour in setColor. It emits ColorChanged
// in the automatic state too, and leaves that state as it is.
void ColorHexagon::CurrentColor(const ColorCell& cell) {
    modMain::Trap(kColorHexagonModule, "CurrentColor", [&] {
        if (!cell)
            return;
        m_color = cell->Color;
        DrawShape(cell, true);
        emit ColorChanged(cell->Color, FormatHexText(cell->GetColorString()),
                          FormatHexText(QString::number(cell->Color)));
    });
}

// Maps a 1-based cell index and a direction (1 left, 2 right, 3 up, 4 down) to the next index.
// Left and right follow the numbering across row ends, so right from 7 gives 8. An index outside
// the table, or another direction, comes back unchanged.
int ColorHexagon::GetNextIndex(int position, int direction, int count) {
    struct RowStep {
        int first, last, up, down;
    };
    // up/down 0: move as left/right instead.
    static const RowStep rows[] = {{1, 7, 0, 8},      {8, 15, -8, 9},     {16, 24, -9, 10},   {25, 34, -10, 11},
                                   {35, 45, -11, 12}, {46, 57, -12, 13},  {58, 70, -13, 13},  {71, 82, -13, 12},
                                   {83, 93, -12, 11}, {94, 103, -11, 10}, {104, 112, -10, 9}, {113, 120, -9, 8},
                                   {121, 127, -8, 0}, {128, 135, -1, 1}};
    auto left = [&] { return position <= 1 ? position : position - 1; };
    auto right = [&] { return position < count ? position + 1 : position; };
    if (direction == 1)
        return left();
    if (direction == 2)
        return right();
    for (const RowStep& r : rows) {
        if (position < r.first || position > r.last)
            continue;
        // Clamping keeps the step inside the cells: up from 8 gives 8 - 8 = 0 and so 1, and down
        // from 135 stays at 135 when count is 135.
        if (direction == 3)
            return r.up == 0 ? left() : std::max(1, position + r.up);
        if (direction == 4)
            return r.down == 0 ? right() : std::min(count, position + r.down);
    }
    return position;
}

void ColorHexagon::keyPressEvent(QKeyEvent* event) {
    modMain::Trap(kColorHexagonModule, "UserControl_KeyDown", [&] {
        // Without a selection there is nothing to move from, so the first key press, whichever key
        // it is, just selects the first cell.
        if (!m_selected) {
            m_selected = m_cells.Item(1);
            CurrentColor(m_selected);
            update();
            return;
        }
        int direction = 0;
        switch (event->key()) {
            case Qt::Key_Left: direction = 1; break;
            case Qt::Key_Up: direction = 3; break;
            case Qt::Key_Right: direction = 2; break;
            case Qt::Key_Down: direction = 4; break;
            default: break;
        }
        if (direction)
            CurrentColor(m_cells.Item(GetNextIndex(m_selected->Index(), direction, m_cells.Count())));
        update();
    });
}

void ColorHexagon::mousePressEvent(QMouseEvent* event) {
    modMain::Trap(kColorHexagonModule, "picScreen_MouseDown", [&] { m_downPoint = event->position().toPoint(); });
}

void ColorHexagon::mouseReleaseEvent(QMouseEvent* event) {
    modMain::Trap(kColorHexagonModule, "picScreen_MouseUp", [&] {
        const QPoint pt = event->position().toPoint();
        const ColorCell cell = m_cells.GetObject(pt.x(), pt.y());
        // A click counts only if press and release hit the same cell. The null test comes first
        // because two misses would compare equal.
        if (!cell || cell != m_cells.GetObject(m_downPoint.x(), m_downPoint.y())) {
            m_lastClickHit = false;
            return;
        }
        // Marks the cell here because setColor returns early in the automatic state. A first click
        // from that state is therefore reported by IsAutomaticChanged and ColorClick, without
        // ColorChanged.
        DrawShape(cell, true);
        if (m_color != cell->Color)
            setColor(cell->Color);
        setIsAutomatic(false);
        update();
        m_lastClickHit = true;
        emit ColorClick(cell->Color, FormatHexText(cell->GetColorString()), vbButton(event->button()),
                        vbShift(event->modifiers()), pt.x(), pt.y());
    });
}

// Qt sends this after the first release, so m_lastClickHit tells whether that click hit a cell.
// m_downPoint is not renewed here; the release that follows is compared with the first press and
// can emit ColorClick again.
void ColorHexagon::mouseDoubleClickEvent(QMouseEvent*) {
    modMain::Trap(kColorHexagonModule, "picScreen_DblClick", [&] {
        if (m_lastClickHit) {
            CColorboxEl current;
            current.Color = m_color;
            emit ColorDblClick(m_color, FormatHexText(current.GetColorString()));
        }
    });
}

void ColorHexagon::mouseMoveEvent(QMouseEvent* event) {
    modMain::Trap(kColorHexagonModule, "picScreen_MouseMove", [&] {
        const QPoint pt = event->position().toPoint();
        if (pt.x() < 0 || pt.x() > kScreenWidth || pt.y() < 0 || pt.y() > kScreenHeight) {
            m_pointerOutside = true;
            return;
        }
        const ColorCell cell = m_cells.GetObject(pt.x(), pt.y());
        if (!cell) {
            m_pointerOutside = true;
            return;
        }
        m_pointerOutside = false;
        const QString text = cell->GetColorString();
        m_lblOverColor->setText(FormatHexText(text));
        setToolTip(cell->GetColorStringHex() + QStringLiteral(" (") + text + QLatin1Char(')'));
        // Uses buttons(), the buttons held down, because button() reports none for a move event.
        emit ColorOver(cell->Color, text, vbButton(event->buttons()), vbShift(event->modifiers()), pt.x(), pt.y());
    });
}

QString ColorHexagon::OverColorText() const { return m_lblOverColor->text(); }

// Needs no redrawing of cells, since m_screen already holds the finished picture.
void ColorHexagon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_screen);
}

} // namespace TnColorCombo

#include "moc_ColorHexagon.cpp"
