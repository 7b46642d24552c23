/*
 * Draws a palette of colour cells, with an optional Automatic area above and an optional line for
 * more colours below, into an off-screen image that paintEvent copies to the widget. Refresh
 * reloads the palette, works out size and areas and redraws everything; property writes go through
 * it. Mouse and keyboard redraw just the parts concerned, through three draw methods that call
 * each other to take the focus mark off its previous place. m_focusArea (1 Automatic, 2 a cell, 3
 * more colours) and m_focusIndex hold that place. A choice or a cancel reaches the host as a
 * signal sent through raise().
 */
#include "controls/colour/ColorBox.h"

#include "controls/colour/ModMain.h"
#include "controls/colour/OleColor.h"
#include "controls/colour/Palettes.h"
#include "controls/shared/PixelPainter.h"
#include "controls/shared/PropertyBag.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace TnColorCombo {
namespace {
constexpr const char* kModule = "ColorBox";
constexpr int kDefaultColor = 0x663300;

// Occurrences of a searched text, compared without regard to case.
int StrCount(const QString& text, const QString& searched) {
    // An empty text would match at every position of the string, so it is answered with 0 here.
    return searched.isEmpty() ? 0 : static_cast<int>(text.count(searched, Qt::CaseInsensitive));
}
} // namespace

ColorBox::ColorBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Hovering marks cells, which needs move events without a button held down.
    setMouseTracking(true);
    modMain::Trap(kModule, "UserControl_Initialize", [&] {
        m_focusArea = 1;
        setDefaults();
        Refresh();
    });
}

ColorBox::~ColorBox() {
    modMain::Quiet([&] {
        m_hotCell.reset();
        m_cells.Clear();
    });
}

// These values have to agree with the fallbacks in ReadProperties and WriteProperties, so that a
// new control and one loaded from an empty set of values look the same.
void ColorBox::setDefaults() {
    m_pickStyle = cpsStandard;
    m_color = kDefaultColor;
    m_isAutomatic = true;
    m_autoColor = vbButtonShadow;
    m_automaticText = QStringLiteral("Automatic");
    m_moreColorsText = QStringLiteral("More Colors...");
    m_allowAutomatic = true;
    m_allowMoreColors = true;
}

void ColorBox::InitProperties() {
    modMain::Trap(kModule, "UserControl_InitProperties", [&] {
        m_focusArea = 1;
        setDefaults();
        Refresh();
    });
}

// Fills the fields directly instead of using the setters, so loading refreshes once, at the end,
// and sends no PropertyChanged.
void ColorBox::ReadProperties(const QJsonObject& values) {
    modMain::Trap(kModule, "UserControl_ReadProperties", [&] {
        m_focusArea = 1;
        const controls::PropertyBag bag(values);
        m_allowAutomatic = bag.ReadBool(QStringLiteral("AllowAutomatic"), true);
        m_allowMoreColors = bag.ReadBool(QStringLiteral("AllowMoreColors"), true);
        m_color = bag.ReadInt(QStringLiteral("Color"), kDefaultColor);
        m_isAutomatic = bag.ReadBool(QStringLiteral("IsAutomatic"), true);
        m_automaticText = bag.ReadString(QStringLiteral("AutomaticText"), QStringLiteral("Automatic"));
        m_moreColorsText = bag.ReadString(QStringLiteral("MoreColorsText"), QStringLiteral("More Colors..."));
        m_autoColor = bag.ReadInt(QStringLiteral("AutoColor"), vbButtonShadow);
        m_pickStyle = bag.ReadInt(QStringLiteral("PickStyle"), cpsStandard);
        Refresh();
    });
}

QJsonObject ColorBox::WriteProperties() const {
    controls::PropertyBag bag;
    modMain::Trap(kModule, "UserControl_WriteProperties", [&] {
        bag.WriteBool(QStringLiteral("AllowAutomatic"), m_allowAutomatic, true);
        bag.WriteBool(QStringLiteral("AllowMoreColors"), m_allowMoreColors, true);
        bag.WriteInt(QStringLiteral("Color"), m_color, kDefaultColor);
        bag.WriteBool(QStringLiteral("IsAutomatic"), m_isAutomatic, true);
        bag.WriteString(QStringLiteral("AutomaticText"), m_automaticText, QStringLiteral("Automatic"));
        bag.WriteString(QStringLiteral("MoreColorsText"), m_moreColorsText, QStringLiteral("More Colors..."));
        bag.WriteInt(QStringLiteral("AutoColor"), m_autoColor, vbButtonShadow);
        bag.WriteInt(QStringLiteral("PickStyle"), m_pickStyle, cpsStandard);
    });
    return bag.values();
}

// A write stores, refreshes and notifies; the notification goes out even when the refresh failed.
void ColorBox::afterWrite(const char* label) {
    modMain::Trap(kModule, label, [&] { Refresh(); });
    // Listeners receive the whole label, for example "Color [Let]", and not the bare property
    // name.
    emit PropertyChanged(QString::fromLatin1(label));
}

void ColorBox::setPickStyle(int value) {
    m_pickStyle = value;
    afterWrite("PickStyle [Let]");
}
void ColorBox::setAutoColor(int value) {
    m_autoColor = value;
    afterWrite("AutoColor [Let]");
}
void ColorBox::setAutomaticText(const QString& value) {
    m_automaticText = value;
    afterWrite("AutomaticText [Let]");
}
void ColorBox::setMoreColorsText(const QString& value) {
    m_moreColorsText = value;
    afterWrite("MoreColorsText [Let]");
}
// Leaves m_isAutomatic and m_colorName alone; the code that handles a pick sets both around this
// call.
void ColorBox::setColor(int value) {
    m_color = value;
    afterWrite("Color [Let]");
}
void ColorBox::setAllowAutomatic(bool value) {
    m_allowAutomatic = value;
    afterWrite("AllowAutomatic [Let]");
}
void ColorBox::setAllowMoreColors(bool value) {
    m_allowMoreColors = value;
    afterWrite("AllowMoreColors [Let]");
}

// The line height of the two text areas, with 4 pixels of room: a text height of 13.4 gives 17.
// Refresh and DrawButton both build on it, so the cells stay below the Automatic area.
int ColorBox::GetTextHeight() const {
    return static_cast<int>(std::lround(controls::PixelPainter::textHeight(font()) + 4.0));
}

void ColorBox::loadPalette() {
    // A style outside the table keeps the previous load.
    const std::optional<Palette> palette = paletteFor(m_pickStyle);
    if (!palette)
        return;
    // Handles taken before this point, m_hotCell among them, no longer belong to the current load,
    // and DrawButton turns them away by its Parent test.
    m_cells.Clear();
    for (const PaletteCell& c : palette->cells)
        m_cells.Add(c.name, c.color, 0, 0, false);
    m_columns = palette->columns;
    m_gapRows = palette->gapRows;
}

// The order of steps counts: the palette supplies the cell count and columns for the height, the
// image must have its new size before anything is drawn into it, and m_autoRect must be set before
// DrawAutoBorder uses it.
void ColorBox::Refresh() {
    modMain::Trap(kModule, "Refresh", [&] {
        loadPalette();
        for (const ColorCell& c : m_cells) // SetDefaultToolTips
            if (c->Name.isEmpty())
                c->Name = c->GetColorStringHex() + QStringLiteral(" (") + c->GetColorString() + QLatin1Char(')');

        const int th = GetTextHeight();
        const int W = GetAreaWidth();
        // Rounded up: 40 cells in 8 columns make 5 rows, 41 make 6.
        const int rows = (m_cells.Count() + m_columns - 1) / m_columns;
        const int n = StrCount(m_gapRows, QStringLiteral(";"));
        int height = 18 * rows + 2 + 4 * n + 8;
        if (m_allowAutomatic)
            height += th;
        if (m_allowMoreColors)
            height += th + 4;
        const int sw = W + 8;
        m_screen = QImage(sw, height, QImage::Format_RGB32);
        controls::PixelPainter p(m_screen);
        p.clear(oleToColor(vbButtonFace));
        // The widget is exactly as large as the image, so mouse positions can be compared with the
        // stored rectangles without conversion.
        setFixedSize(sw, height);

        int y = 1;
        if (m_allowAutomatic) {
            // A QRect made from two points includes both of them, so right() and bottom() return
            // exactly the values given here.
            m_autoRect = QRect(QPoint(3, y), QPoint(sw - 3, y + th));
            DrawAutoBorder(false);
            y += th;
        }
        int k = 0;
        for (int i = 1; i <= m_cells.Count() / m_columns; ++i) {
            if (StrCount(m_gapRows, QStringLiteral(";%1;").arg(i)) == 1) {
                // For m_gapRows ";2;" and th 17, y is 18 here, so the line falls on 18 + 36 + 2 =
                // 56 and 57. That is between the second row, whose margin reaches down to 55, and
                // the third, whose margin starts at 59. k moves later lines down by the gaps
                // already passed.
                const int yl = y + 18 * i + 4 * k + 2;
                p.line(1, yl, 1 + W, yl, oleToColor(vbButtonShadow));
                p.line(1, yl + 1, 1 + W, yl + 1, oleToColor(vb3DHighlight));
                ++k;
            }
        }
        y += 4 * n;
        for (const ColorCell& c : m_cells)
            DrawButton(c, false);
        y += 18 * rows + 2;
        if (m_allowMoreColors) {
            const int x0 = (sw - W) / 2;
            p.line(x0, y, x0 + W, y, oleToColor(vbButtonShadow));
            p.line(x0, y + 1, x0 + W, y + 1, oleToColor(vb3DHighlight));
            y += 4;
            p.rectangle(x0, y, x0 + 27, y + th - 4, oleToColor(vbHighlightText), oleToColor(vbHighlightText));
            p.frameRect(x0 + 1, y + 1, x0 + 26, y + th - 5, oleToColor(vbButtonShadow));
            p.text(QRect(QPoint(x0 + 31, y), QPoint(x0 + sw - 1, y + th - 1)), m_moreColorsText,
                   oleToColor(vbButtonText), font(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic);
            // Reaches 2 pixels beyond the swatch on the left and above, so the focus frame runs
            // around the content and not through it.
            m_moreRect = QRect(QPoint(x0 - 2, y - 2), QPoint(x0 + W + 2, y - 2 + th));
        }
        update();
        raise([&] { emit Resize(); });
    });
}

// Draws one cell at the place its index, counted from 1, gives it. A focused call first redraws
// the former hot cell plain, then takes over the focus fields and clears the marks of both text
// areas. Those inner calls pass false, and a call with false makes no further ones, which ends the
// recursion.
void ColorBox::DrawButton(const ColorCell& cell, bool focused) {
    modMain::Trap(kModule, "DrawButton", [&] {
        // A missing cell, or one of an earlier load, draws nothing.
        if (!cell || cell->Parent() != &m_cells)
            return;
        if (focused && cell != m_hotCell)
            DrawButton(m_hotCell, false);
        const int i = cell->Index();
        // Index 10 in 8 columns gives r = 1 and c = 1, the second cell of the second row.
        const int r = (i - 1) / m_columns, c = (i - 1) % m_columns;
        int y = 5 + (m_allowAutomatic ? GetTextHeight() : 0);
        // Gap j lies below row j, so a cell is pushed down by the gaps numbered 1 to r, those
        // above its own row.
        for (int j = 1; j <= r; ++j)
            y += 4 * StrCount(m_gapRows, QStringLiteral(";%1;").arg(j));
        y += 18 * r;
        const int x = (m_screen.width() - GetAreaWidth()) / 2 + 18 * c;

        controls::PixelPainter p(m_screen);
        // Wipes the cell together with its 3-pixel margin, which removes a raised or sunken edge
        // left from its former state.
        p.fillRect(x - 3, y - 3, x + 15, y + 15, oleToColor(vbButtonFace));
        if (focused) {
            p.drawEdge(x - 3, y - 3, x + 15, y + 15, controls::PixelPainter::RaisedInner);
            m_hotCell = cell;
            m_focusArea = 2;
            m_focusIndex = i;
            DrawAutoBorder(false);
            DrawMoreColorBorder(false);
            raise([&] { emit OverColor(cell->Color, false); });
            setToolTip(cell->Name);
        } else if (cell->Color == m_color) {
            // Marks a cell by its colour and not by its index, so a colour listed twice is marked
            // twice. A focused cell shows the raised edge instead.
            p.drawEdge(x - 3, y - 3, x + 15, y + 15, controls::PixelPainter::SunkenOuter);
        }
        p.frameRect(x, y, x + 12, y + 12, oleToColor(vbButtonShadow));
        // The hit rectangle is set as part of drawing and covers the framed square without the
        // margin around it.
        cell->HitLeft = x;
        cell->HitTop = y;
        cell->HitRight = x + 12;
        cell->HitBottom = y + 12;
        p.rectangle(x + 1, y + 1, x + 11, y + 11, oleToColor(cell->Color), oleToColor(cell->Color));
        update();
    });
}

void ColorBox::DrawAutoBorder(bool focused) {
    modMain::Trap(kModule, "DrawAutoBorder", [&] {
        if (!m_allowAutomatic)
            return;
        int fill = vbButtonFace, text = vbButtonText;
        if (focused) {
            // m_focusArea still names the old place here, so the cell that had the focus can be
            // redrawn before the field changes to 1.
            if (m_focusArea == 2)
                DrawButton(m_cells.Item(m_focusIndex), false);
            DrawMoreColorBorder(false);
            m_focusArea = 1;
            fill = vbButtonShadow;
            text = vbHighlightText;
        }
        const QRect& a = m_autoRect;
        controls::PixelPainter p(m_screen);
        p.rectangle(a.left(), a.top(), a.right(), a.bottom(), oleToColor(vbButtonShadow), oleToColor(fill));
        p.text(a.translated(0, 2), m_automaticText, oleToColor(text), font(),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic);
        update();
    });
}

void ColorBox::DrawMoreColorBorder(bool focused) {
    modMain::Trap(kModule, "DrawMoreColorBorder", [&] {
        if (!m_allowMoreColors)
            return;
        const QRect& m = m_moreRect;
        // Without focus the frame is drawn in the background colour, which erases it.
        controls::PixelPainter(m_screen).frameRect(m.left(), m.top(), m.right(), m.bottom(),
                                                   oleToColor(focused ? vbButtonShadow : vbButtonFace));
        update();
        if (focused) {
            if (m_focusArea == 2)
                DrawButton(m_cells.Item(m_focusIndex), false);
            DrawAutoBorder(false);
            m_focusArea = 3;
        }
    });
}

template <class F> void ColorBox::raise(F&& emitter) {
    // While the flag is set, focusOutEvent does not take a loss of focus for a cancel. The former
    // value is restored rather than false, so that a signal raised inside a handler does not end
    // the protection of the outer one.
    const bool was = m_raisingEvent;
    m_raisingEvent = true;
    const QPointer<ColorBox> alive(this); // a handler may destroy the grid with its host
    emitter();
    if (alive)
        m_raisingEvent = was;
}

// The caller must have set the flag, and for a cell also the colour and its name, beforehand. An
// Automatic pick changes only the flag, so the colour sent with it is still the one m_color held
// before.
void ColorBox::SetValue() {
    modMain::Trap(kModule, "SetValue", [&] {
        int color = m_color;
        bool automatic = m_isAutomatic;
        raise([&] { emit Click(color, m_colorName, automatic); });
    });
}

void ColorBox::cancel() {
    // Comes before the signal, so it has already taken effect when the host's handlers run.
    modMain::SetNoPick();
    raise([&] { emit UserCancel(); });
}

// Both rectangles keep their last values when an area is switched off, so a hit counts only
// together with m_allowAutomatic or m_allowMoreColors.
bool ColorBox::OverAutoText(int x, int y) const { return m_autoRect.contains(x, y); }
bool ColorBox::OverMoreText(int x, int y) const { return m_moreRect.contains(x, y); }
bool ColorBox::outside(int x, int y) const { return x < 0 || x > width() || y < 0 || y > height(); }

void ColorBox::keyPressEvent(QKeyEvent* event) {
    const QPointer<ColorBox> alive(this);
    modMain::Trap(kModule, "picScreen_KeyDown", [&] {
        const int N = m_cells.Count();
        // Taken once, so the moves below start from the cell that had the focus when the key was
        // pressed.
        const int i = m_focusIndex;
        auto toCell = [&](int j) { DrawButton(m_cells.Item(j), true); };
        auto toAuto = [&] { DrawAutoBorder(true); }; // nothing when the area is hidden
        auto toMore = [&] { DrawMoreColorBorder(true); };
        // The arrows walk a ring of Automatic area, cells and more colours. With 40 cells in 8
        // columns, Down leads from cell 30 to 38, but from 33 to more colours because 41 is past
        // the end; Up from cell 8 gives 0 and so leads to Automatic. When the target area is
        // hidden, the focus stays where it was.
        switch (event->key()) {
            case Qt::Key_Down:
                if (m_focusArea == 1)
                    toCell(1);
                else if (m_focusArea == 2)
                    (i + m_columns > N) ? toMore() : toCell(i + m_columns);
                else
                    toAuto();
                break;
            case Qt::Key_Up:
                if (m_focusArea == 1)
                    toMore();
                else if (m_focusArea == 2)
                    (i - m_columns < 1) ? toAuto() : toCell(i - m_columns);
                else
                    toCell(N);
                break;
            case Qt::Key_Left:
                if (m_focusArea == 1)
                    toMore();
                else if (m_focusArea == 2)
                    (i - 1 < 1) ? toAuto() : toCell(i - 1);
                else
                    toCell(N);
                break;
            case Qt::Key_Right:
                if (m_focusArea == 1)
                    toCell(1);
                else if (m_focusArea == 2)
                    (i + 1 > N) ? toMore() : toCell(i + 1);
                else
                    toAuto();
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m_focusArea == 1) {
                    // Before any navigation the focus rests on the Automatic area even when it is
                    // hidden; choosing a hidden choice would report a change that cannot happen.
                    if (!m_allowAutomatic)
                        break;
                    m_isAutomatic = true;
                    SetValue();
                } else if (m_focusArea == 2) {
                    m_isAutomatic = false;
                    const ColorCell cell = m_cells.Item(i);
                    // Refresh does not reset m_focusIndex, so after a change to a smaller palette
                    // it may point past the last cell. The error keeps Click from being sent
                    // without a colour.
                    if (!cell)
                        throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
                    setColor(cell->Color);
                    m_colorName = cell->Name;
                    SetValue();
                } else {
                    raise([&] { emit MoreColorClick(); });
                }
                break;
            case Qt::Key_Escape: cancel(); break;
            default: break;
        }
        // A handler of the signals above may have destroyed the widget.
        if (alive)
            update();
    });
}

void ColorBox::pressOutside() { cancel(); }

void ColorBox::mousePressEvent(QMouseEvent* event) {
    modMain::Trap(kModule, "picScreen_MouseDown", [&] {
        // Kept for mouseReleaseEvent, which accepts the two text areas only when press and release
        // both fall on them.
        m_downPoint = event->position().toPoint();
        if (outside(m_downPoint.x(), m_downPoint.y()))
            cancel();
    });
}

void ColorBox::mouseMoveEvent(QMouseEvent* event) {
    modMain::Trap(kModule, "picScreen_MouseMove", [&] {
        const QPoint pt = event->position().toPoint();
        // A repeated event at the same point is dropped, so a resting mouse does not take the
        // focus back from the arrow keys.
        if (pt == m_lastMovePoint)
            return;
        m_lastMovePoint = pt;
        if (const ColorCell cell = m_cells.GetObject(pt.x(), pt.y())) {
            // The cell already marked is left alone, so OverColor goes out once on entering it and
            // not on each move inside it.
            if (cell != m_hotCell)
                DrawButton(cell, true);
            return;
        }
        DrawMoreColorBorder(OverMoreText(pt.x(), pt.y()));
        if (m_allowAutomatic && OverAutoText(pt.x(), pt.y())) {
            DrawAutoBorder(true);
            raise([&] { emit OverColor(0, true); });
        } else {
            DrawAutoBorder(false);
        }
        DrawButton(m_hotCell, false);
        // Forgetting the cell makes a return to it count as a new entry, with its mark and
        // OverColor again.
        m_hotCell.reset();
        setToolTip(QString());
    });
}

// A cell needs just the release: pressing on one cell and letting go on another picks the second.
// The text areas are tested first and want the press there too.
void ColorBox::mouseReleaseEvent(QMouseEvent* event) {
    modMain::Trap(kModule, "picScreen_MouseUp", [&] {
        const QPoint pt = event->position().toPoint();
        if (event->button() == Qt::LeftButton) {
            if (m_allowAutomatic && OverAutoText(m_downPoint.x(), m_downPoint.y()) && OverAutoText(pt.x(), pt.y())) {
                m_isAutomatic = true;
                SetValue();
                return;
            }
            if (m_allowMoreColors && OverMoreText(m_downPoint.x(), m_downPoint.y()) && OverMoreText(pt.x(), pt.y())) {
                raise([&] { emit MoreColorClick(); });
                return;
            }
            // From here on the name of an earlier pick is gone, even when the release hits no
            // cell; m_color stays as it was.
            m_colorName.clear();
            if (const ColorCell cell = m_cells.GetObject(pt.x(), pt.y())) {
                m_isAutomatic = false;
                // This reloads the palette, so the name is read below from the handle taken before
                // and not looked up in m_cells again. It must be stored before SetValue, which
                // sends it.
                setColor(cell->Color);
                m_colorName = cell->Name;
                SetValue();
                return;
            }
        }
        // Reached with the other buttons as well, and with the left one when nothing was picked.
        if (outside(pt.x(), pt.y()))
            cancel();
    });
}

void ColorBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    modMain::Trap(kModule, "picScreen_LostFocus", [&] {
        // A handler may move the focus itself, for instance by opening a dialog on MoreColorClick,
        // and that must not count as a cancel. Unlike cancel(), this path does not call SetNoPick.
        if (!m_raisingEvent)
            raise([&] { emit UserCancel(); });
    });
}

void ColorBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture is complete before any paint event, so the draw methods just change m_screen and
    // ask for update().
    p.drawImage(0, 0, m_screen);
}

} // namespace TnColorCombo

#include "moc_ColorBox.cpp"
