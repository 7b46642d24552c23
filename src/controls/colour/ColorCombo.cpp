/*
 * Draws a colour-picking control into an off-screen image and runs its drop-down window in a
 * nested event loop. Setters store a value, redraw where needed and emit PropertyChanged. Refresh
 * clears the image, draws the frame of the current style and then the colour bar; paintEvent just
 * copies the image. Mouse, keys and the access key all lead to PressButton, which passes the
 * settings to the drop-down, waits for it and hands the answer to applyDropdownResult. Hovering
 * can change the control's own colour meanwhile, so the state from before opening is kept for
 * putting back.
 */
#include "controls/colour/ColorCombo.h"

#include "controls/colour/ColorBox.h"
#include "controls/colour/ModMain.h"
#include "controls/colour/OleColor.h"
#include "controls/colour/Palettes.h"
#include "controls/shared/PixelPainter.h"
#include "controls/shared/PropertyBag.h"
#include "controls/colour/frmDropdown.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace TnColorCombo {
namespace {
constexpr const char* kColorComboModule = "TnDropdown";
// Packed with red lowest: red 0x00, green 0x33, blue 0x66.
constexpr int kColorComboDefaultColor = 0x663300;
using controls::PixelPainter;
} // namespace

ColorCombo::ColorCombo(QWidget* parent) : QWidget(parent) {
    // Takes focus by Tab and by click; without it the key handler would not be reached.
    setFocusPolicy(Qt::StrongFocus);
    modMain::Trap(kColorComboModule, "UserControl_Initialize", [&] {
        // Comes first because the height and the drawing below read the style and colours set
        // here.
        setDefaults();
        // The relay exists from the start so that hot tracking works for any host.
        m_eventPass = new CEventPass(this);
        connect(m_eventPass, &CEventPass::OverColor, this, &ColorCombo::OverColor);
        resize(100, GetHeight());
        fitHeight();
    });
}

ColorCombo::~ColorCombo() {
    // Set first so that a late Refresh returns at once. Deleting the window emits destroyed, which
    // quits a loop still running in PressButton; that method then finds its guarded pointer null
    // and leaves.
    m_terminating = true;
    modMain::Quiet([&] { delete m_dropdown.data(); });
}

// Writes the fields directly, with no notification and no redraw, so a caller that needs the new
// look must refresh afterwards.
void ColorCombo::setDefaults() {
    m_backColor = vbButtonFace;
    m_foreColor = vbButtonText;
    m_allowAutomatic = true;
    m_allowMoreColors = true;
    m_autoColor = vbButtonShadow;
    m_color = kColorComboDefaultColor;
    m_automaticText = QStringLiteral("Automatic");
    m_moreColorsText = QStringLiteral("More Colors...");
    m_isAutomatic = true;
    m_enabled = true;
    m_pickStyle = cpsStandard;
    m_openEffect = oecNone;
    m_style = cscDropDown;
    m_caption = objectName(); // the container's name for the control
    m_allowAutoColorBox = true;
    m_allowHotTracking = true;
}

void ColorCombo::InitProperties() {
    modMain::Trap(kColorComboModule, "UserControl_InitProperties", [&] {
        setDefaults();
        // Goes through the setter so that the fixed height is fitted to the font.
        setFontProperty(controls::PropertyBag::AmbientFont(this));
        CalculateAccessKey();
        Refresh();
    });
}

void ColorCombo::ReadProperties(const QJsonObject& values) {
    modMain::Trap(kColorComboModule, "UserControl_ReadProperties", [&] {
        // Stored as read, without the checks of the assignments.
        const controls::PropertyBag bag(values);
        // These defaults equal the ones in WriteProperties key for key. Change them in pairs,
        // since a key absent from the bag takes the default given here.
        m_backColor = bag.ReadInt(QStringLiteral("BackColor"), vbButtonFace);
        m_foreColor = bag.ReadInt(QStringLiteral("Forecolor"), vbButtonText);
        m_allowAutomatic = bag.ReadBool(QStringLiteral("AllowAutomatic"), true);
        m_allowMoreColors = bag.ReadBool(QStringLiteral("AllowMoreColors"), true);
        m_color = bag.ReadInt(QStringLiteral("Color"), kColorComboDefaultColor);
        m_autoColor = bag.ReadInt(QStringLiteral("AutoColor"), vbButtonShadow);
        // Read here but applied only after the last field, because setFontProperty already redraws
        // and would otherwise draw with half-loaded settings.
        const QFont font = bag.ReadFont(QStringLiteral("Font"), controls::PropertyBag::AmbientFont(this));
        m_automaticText = bag.ReadString(QStringLiteral("AutomaticText"), QStringLiteral("Automatic"));
        m_moreColorsText = bag.ReadString(QStringLiteral("MoreColorsText"), QStringLiteral("More Colors..."));
        m_isAutomatic = bag.ReadBool(QStringLiteral("IsAutomatic"), true);
        m_enabled = bag.ReadBool(QStringLiteral("Enabled"), true);
        // No range check: a stored 20 stays 20 here, while setPickStyle would turn it into
        // cpsStandard.
        m_pickStyle = bag.ReadInt(QStringLiteral("PickStyle"), cpsStandard);
        m_openEffect = bag.ReadInt(QStringLiteral("OpenEffect"), oecNone);
        m_style = bag.ReadInt(QStringLiteral("Style"), cscDropDown);
        // The fallback is empty, not the object name that setDefaults uses.
        m_caption = bag.ReadString(QStringLiteral("Caption"), QString());
        m_allowAutoColorBox = bag.ReadBool(QStringLiteral("AllowAutoColorBox"), true);
        m_allowHotTracking = bag.ReadBool(QStringLiteral("AllowHotTracking"), true);
        setFontProperty(font);
        CalculateAccessKey();
        Refresh();
    });
}

QJsonObject ColorCombo::WriteProperties() const {
    controls::PropertyBag bag;
    modMain::Trap(kColorComboModule, "UserControl_WriteProperties", [&] {
        bag.WriteInt(QStringLiteral("BackColor"), m_backColor, vbButtonFace);
        bag.WriteInt(QStringLiteral("Forecolor"), m_foreColor, vbButtonText);
        bag.WriteBool(QStringLiteral("AllowAutomatic"), m_allowAutomatic, true);
        bag.WriteBool(QStringLiteral("AllowMoreColors"), m_allowMoreColors, true);
        bag.WriteInt(QStringLiteral("Color"), m_color, kColorComboDefaultColor);
        bag.WriteInt(QStringLiteral("AutoColor"), m_autoColor, vbButtonShadow);
        bag.WriteFont(QStringLiteral("Font"), font(), controls::PropertyBag::AmbientFont(this));
        bag.WriteString(QStringLiteral("AutomaticText"), m_automaticText, QStringLiteral("Automatic"));
        bag.WriteString(QStringLiteral("MoreColorsText"), m_moreColorsText, QStringLiteral("More Colors..."));
        bag.WriteBool(QStringLiteral("IsAutomatic"), m_isAutomatic, true);
        bag.WriteBool(QStringLiteral("Enabled"), m_enabled, true);
        bag.WriteInt(QStringLiteral("PickStyle"), m_pickStyle, cpsStandard);
        bag.WriteInt(QStringLiteral("OpenEffect"), m_openEffect, oecNone);
        bag.WriteInt(QStringLiteral("Style"), m_style, cscDropDown);
        bag.WriteString(QStringLiteral("Caption"), m_caption, QString());
        bag.WriteBool(QStringLiteral("AllowAutoColorBox"), m_allowAutoColorBox, true);
        bag.WriteBool(QStringLiteral("AllowHotTracking"), m_allowHotTracking, true);
    });
    return bag.values();
}

// Listeners get the whole label, such as "Caption [Let]", not the bare property name; setColor
// sends just "Color".
void ColorCombo::notify(const char* label) { emit PropertyChanged(QString::fromLatin1(label)); }

// Needs no redraw, as the flag is read only when OverColor runs.
void ColorCombo::setAllowHotTracking(bool value) {
    m_allowHotTracking = value;
    notify("AllowHotTracking [Let]");
}
void ColorCombo::setAllowAutoColorBox(bool value) {
    modMain::Trap(kColorComboModule, "AllowAutoColorBox [Let]", [&] {
        m_allowAutoColorBox = value;
        Refresh();
    });
    notify("AllowAutoColorBox [Let]");
}
void ColorCombo::setCaption(const QString& value) {
    modMain::Trap(kColorComboModule, "Caption [Let]", [&] {
        m_caption = value;
        CalculateAccessKey();
        Refresh();
    });
    notify("Caption [Let]");
}
void ColorCombo::setComboStyle(int value) {
    modMain::Trap(kColorComboModule, "Style [Let]", [&] {
        m_style = value;
        // Only cscButton has an access key, so a change of style can create or drop the shortcut.
        CalculateAccessKey();
        Refresh();
    });
    notify("Style [Let]");
}
void ColorCombo::setOpenEffect(int value) {
    m_openEffect = value;
    notify("OpenEffect [Let]");
}
void ColorCombo::setPickStyle(int value) {
    // Accepts 0 to 14; -1 or 15 falls back to cpsStandard.
    m_pickStyle = (value < 0 || value > 14) ? cpsStandard : value;
    notify("PickStyle [Let]");
}
void ColorCombo::setEnabledProperty(bool value) {
    modMain::Trap(kColorComboModule, "Enabled [Let]", [&] {
        m_enabled = value;
        Refresh();
    });
    notify("Enabled [Let]");
}
void ColorCombo::setAutomaticText(const QString& value) {
    m_automaticText = value;
    notify("AutomaticText [Let]");
}
void ColorCombo::setMoreColorsText(const QString& value) {
    m_moreColorsText = value;
    notify("MoreColorsText [Let]");
}
void ColorCombo::setIsAutomatic(bool value) {
    modMain::Trap(kColorComboModule, "IsAutomatic [Let]", [&] {
        // Automatic can be switched on only while it is allowed; otherwise a true is stored as
        // false, and the notification still goes out.
        m_isAutomatic = value && m_allowAutomatic;
        Refresh();
    });
    notify("IsAutomatic [Let]");
}
void ColorCombo::setAutoColor(int value) {
    m_autoColor = value;
    notify("AutoColor [Let]");
}
void ColorCombo::setColor(int value) {
    modMain::Trap(kColorComboModule, "Color", [&] {
        m_color = value;
        // The frame does not depend on the colour, so redrawing the bar is enough. While automatic
        // is on, the new value is stored but the bar keeps showing m_autoColor.
        DrawColorBar();
    });
    notify("Color");
}
void ColorCombo::setForeColor(int value) {
    modMain::Trap(kColorComboModule, "Forecolor [Let]", [&] {
        m_foreColor = value;
        Refresh();
    });
    notify("Forecolor [Let]");
}
void ColorCombo::setBackColor(int value) {
    modMain::Trap(kColorComboModule, "BackColor [Let]", [&] {
        m_backColor = value;
        Refresh();
    });
    notify("BackColor [Let]");
}
void ColorCombo::setFontProperty(const QFont& value) {
    modMain::Trap(kColorComboModule, "Font [Set]", [&] {
        setFont(value);
        // The height must follow the new font before the redraw, which lays out the bar from it.
        fitHeight();
        Refresh();
    });
    notify("Font [Set]");
}
void ColorCombo::setAllowAutomatic(bool value) {
    modMain::Trap(kColorComboModule, "AllowAutomatic [Let]", [&] {
        m_allowAutomatic = value;
        // Forbidding automatic also leaves that state, which changes the face. Allowing it again
        // alters nothing visible and does not bring the state back.
        if (!value) {
            m_isAutomatic = false;
            Refresh();
        }
    });
    notify("AllowAutomatic [Let]");
}
void ColorCombo::setAllowMoreColors(bool value) {
    m_allowMoreColors = value;
    notify("AllowMoreColors [Let]");
}

void ColorCombo::setHasFocus(bool value) {
    modMain::Trap(kColorComboModule, "HasFocus [Let]", [&] {
        m_hasFocus = value;
        // The full redraw ends in syncFocusRect, which shows or drops the focus rectangle for the
        // new state.
        Refresh();
    });
}

void ColorCombo::CalculateAccessKey() {
    modMain::Trap(kColorComboModule, "CalculateAccessKey", [&] {
        m_accessKey.clear();
        if (m_style == cscButton) {
            const qsizetype amp = m_caption.indexOf(QLatin1Char('&'));
            // The key is the character after the first ampersand: "&Pick" gives P and so Alt+P. In
            // "Pick&" the ampersand is last (4 is not below 4), so there is no key.
            if (amp >= 0 && amp < m_caption.size() - 1)
                m_accessKey = m_caption.mid(amp + 1, 1);
        }
        // The old shortcut is released before a new one is taken, or both would open the control.
        // An id of 0 means none is held.
        if (m_shortcutId)
            releaseShortcut(m_shortcutId);
        m_shortcutId =
            m_accessKey.isEmpty() ? 0 : grabShortcut(QKeySequence(QStringLiteral("Alt+") + m_accessKey.toUpper()));
    });
}

int ColorCombo::GetHeight() const {
    int h = 0;
    modMain::Trap(kColorComboModule, "GetHeight",
                  [&] { h = static_cast<int>(std::lround(PixelPainter::textHeight(font()) + 8.0)); });
    return h;
}

// The button styles get 0, which hides the arrow in DrawDropButton and gives the bar the full
// width.
int ColorCombo::GetButtonWidth() const { return (m_style == cscDropDown || m_style == cscCombobox) ? 13 : 0; }

// The container's height request is overruled: the height follows the font
// (GetHeight x 15 + 1 twips, that is GetHeight pixels).
void ColorCombo::fitHeight() {
    modMain::Quiet([&] { setFixedHeight(GetHeight()); });
}

void ColorCombo::resizeEvent(QResizeEvent*) {
    modMain::Quiet([&] {
        m_screen = QImage(size(), QImage::Format_RGB32);
        Refresh();
    });
}

void ColorCombo::Refresh() {
    // Disabling a focused widget takes its focus away, and focusOutEvent leads back here; the flag
    // stops that nested run.
    if (m_terminating || m_refreshing)
        return;
    m_refreshing = true;
    modMain::Trap(kColorComboModule, "Refresh", [&] {
        // In design mode the widget stays enabled whatever the property says.
        QWidget::setEnabled(m_enabled || !m_userMode);
        if (m_screen.size() != size())
            m_screen = QImage(size(), QImage::Format_RGB32);
        // A control without area has a null image. This leaves only the lambda, so the flag at the
        // end is still cleared.
        if (m_screen.isNull())
            return;
        PixelPainter(m_screen).clear(oleToColor(m_backColor));
        // The clear has wiped the focus rectangle, so the flag must say so; otherwise
        // syncFocusRect would take it for still drawn.
        m_focusShown = false;
        switch (m_style) {
            case cscCombobox: DrawFrameCB(); break;
            case cscDropDown: DrawFrameDD(); break;
            case cscButton:
            case cscButtonNoText: DrawFrameButton(); break;
            default: break;
        }
        // Follows the frame, and draws the focus rectangle last.
        DrawColorBar();
        update();
    });
    m_refreshing = false;
}

// Draws a border two pixels thick: c1 and c2 are the outer and inner lines at top and left, c3 and
// c4 those at bottom and right. Which pair is dark decides whether the face looks sunken or
// raised.
void ColorCombo::frameLines(int c1, int c2, int c3, int c4) {
    PixelPainter p(m_screen);
    const int W = m_screen.width(), h = GetHeight();
    p.line(0, 0, W, 0, oleToColor(c1));
    p.line(0, 0, 0, h, oleToColor(c1));
    p.line(1, 1, W - 1, 1, oleToColor(c2));
    p.line(1, 1, 1, h - 2, oleToColor(c2));
    p.line(0, h - 1, W - 1, h - 1, oleToColor(c3));
    p.line(W - 1, 0, W - 1, h - 1, oleToColor(c3));
    p.line(1, h - 2, W - 1, h - 2, oleToColor(c4));
    p.line(W - 2, 1, W - 2, h - 2, oleToColor(c4));
}

void ColorCombo::DrawFrameCB() {
    modMain::Trap(kColorComboModule, "DrawFrameCB", [&] {
        // Dark at top and left, light at bottom and right: sunken, like an edit field.
        frameLines(vbButtonShadow, vb3DDKShadow, vb3DHighlight, vb3DLight);
        DrawDropButton(m_pressed);
    });
}

void ColorCombo::DrawFrameDD() {
    modMain::Trap(kColorComboModule, "DrawFrameDD", [&] {
        PixelPainter(m_screen).drawEdge(0, 0, m_screen.width(), m_screen.height(), PixelPainter::Raised);
        DrawDropButton(m_pressed);
    });
}

void ColorCombo::DrawFrameButton() {
    // The reverse of DrawFrameCB, so the face looks raised.
    modMain::Trap(kColorComboModule, "DrawFrameButton",
                  [&] { frameLines(vb3DHighlight, vb3DLight, vbButtonShadow, vb3DDKShadow); });
}

void ColorCombo::DrawDropButton(bool pressed) {
    modMain::Trap(kColorComboModule, "DrawDropButton", [&] {
        // Stored even for styles without a drop button, since syncFocusRect depends on it and the
        // frame methods pass it back in on the next Refresh.
        m_pressed = pressed;
        const int bw = GetButtonWidth();
        if (bw > 0 && !m_screen.isNull()) {
            PixelPainter p(m_screen);
            const int h = GetHeight();
            // Leaves two pixels for the frame: at width 100 and button width 13 the button runs
            // from 85 to 98.
            const int left = m_screen.width() - bw - 2;
            p.rectangle(left, 2, left + bw, h - 2, oleToColor(vb3DLight), oleToColor(vb3DLight));
            if (m_style == cscCombobox) {
                p.drawEdge(left, 2, left + bw, h - 1, pressed ? PixelPainter::Sunken : PixelPainter::Raised);
            } else {
                // This style has no button edge, only a dark and a light line dividing the button
                // from the bar.
                p.line(left - 1, 2, left - 1, h - 3, oleToColor(vbButtonShadow));
                p.line(left, 2, left, h - 3, oleToColor(vb3DHighlight));
            }
            // The arrow: a triangle five pixels wide, tip down on the button's middle column;
            // black, or grey text at run time while disabled, so the control looks it.
            const QColor arrow = (!m_enabled && m_userMode) ? oleToColor(vbGrayText) : QColor(Qt::black);
            // At left 85, width 13 and height 21 this gives 89 and 9: the top row covers 89 to 93,
            // and the tip is at 91 in row 11.
            const int ax = left + bw / 2 - 2, ay = (h - 3) / 2;
            for (int row = 0; row < 3; ++row)
                for (int col = row; col <= 4 - row; ++col)
                    p.setPixel(ax + col, ay + row, arrow);
        }
        syncFocusRect(); // no style shows the focus rectangle while pressed
        update();
    });
}

void ColorCombo::DrawColorBar() {
    modMain::Trap(kColorComboModule, "DrawColorBar", [&] {
        if (m_screen.isNull())
            return;
        PixelPainter p(m_screen);
        const int W = m_screen.width(), H = m_screen.height(), bw = GetButtonWidth();
        const int right = W - bw - 8, bottom = H - 4;
        // Erases the old bar. The area lies inside the focus rectangle, so the bar can be redrawn
        // alone without damaging it.
        p.rectangle(8, 4, right, bottom, oleToColor(m_backColor), oleToColor(m_backColor));
        // For the button style or automatic the colour is a small square that leaves room for
        // text. At height 21 bottom is 17 and the right edge 21, so it measures 13 by 13;
        // otherwise it fills the bar.
        const bool swatch = m_style == cscButton || m_isAutomatic;
        int colourRight = swatch ? bottom + 4 : right;
        const int colour = m_isAutomatic ? m_autoColor : m_color;
        // The setting hides the box only in the automatic state; a chosen colour is shown
        // regardless.
        if (m_allowAutoColorBox || !m_isAutomatic) {
            p.rectangle(8, 4, colourRight, bottom, oleToColor(vbHighlightText), oleToColor(colour));
            p.frameRect(9, 5, colourRight - 1, bottom - 1, oleToColor(vbButtonShadow));
        } else {
            // With no box the text moves left and starts at 6 instead of after the square.
            colourRight = 2;
        }
        // Stays empty for a chosen colour outside cscButton, where the colour itself is the whole
        // display.
        QString text;
        if (m_isAutomatic)
            text = m_automaticText;
        else if (m_style == cscButton)
            text = m_caption;
        const int textColour = (!m_enabled && m_userMode) ? vbGrayText : m_foreColor;
        // A QRect built from two points includes both corners, hence the minus ones. The mnemonic
        // flag underlines the access key's letter instead of printing the ampersand.
        p.text(QRect(QPoint(colourRight + 4, 4), QPoint(right - 1, bottom - 1)), text, oleToColor(textColour), font(),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic);
        syncFocusRect();
        update();
    });
}

// The same drawing call both shows and removes the rectangle, so it may run only when the wanted
// state differs from the drawn one. Code that wipes the image must reset m_focusShown, as Refresh
// does.
void ColorCombo::syncFocusRect() {
    if (m_screen.isNull())
        return;
    const bool wanted = m_hasFocus && m_enabled && !m_pressed;
    if (wanted == m_focusShown)
        return;
    PixelPainter(m_screen).focusRect(4, 2, m_screen.width() - GetButtonWidth() - 4, m_screen.height() - 2);
    m_focusShown = wanted;
}

// Runs one whole drop-down cycle and returns only when it is over.
void ColorCombo::PressButton() {
    modMain::Trap(kColorComboModule, "PressButton", [&] {
        bool cancel = false;
        emit BeforeDropDown(cancel);
        // A refusal stops here, before any window exists, so AfterDropUp is not raised either.
        if (cancel)
            return;
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        auto* dd = new frmDropdown(this);
        m_dropdown = dd;
        ColorBox* box = dd->ColorBox1();
        box->setAllowMoreColors(m_allowMoreColors);
        box->setAllowAutomatic(m_allowAutomatic);
        box->setAutoColor(m_autoColor);
        box->setColor(m_color);
        box->setColorName(m_colorName);
        box->setIsAutomatic(m_isAutomatic);
        box->setAutomaticText(m_automaticText);
        box->setMoreColorsText(m_moreColorsText);
        box->setPickStyle(m_pickStyle);
        dd->setOpenEffect(m_openEffect);
        dd->setEventPass(m_eventPass);
        // Its top row on the control's bottom row (client geometry: a pop-up has no frame of its own).
        dd->setGeometry(QRect(QPoint(origin.x(), origin.y() + GetHeight() - 1), dd->size()));
        dd->RefreshForm();
        DrawDropButton(true);
        // Hovering in the open window can change both values through OverColor; these copies are
        // what a cancel or a veto goes back to.
        const int savedColor = m_color;
        const bool savedAutomatic = m_isAutomatic;
        // With an effect the window starts at zero size, keeping its top-left corner.
        if (m_openEffect != oecNone)
            dd->setGeometry(QRect(dd->geometry().topLeft(), QSize(0, 0)));

        // "No pick" is on record before the window opens, so a stale answer is never applied.
        modMain::SetNoPick();
        // The control may be destroyed while the loop runs; the guarded pointer then turns null.
        QPointer<ColorCombo> self(this);
        QEventLoop loop;
        // Two ways out of the loop: the window finishes, or it is destroyed, as in the destructor.
        // With the first alone, a deleted window would leave the loop waiting.
        connect(dd, &frmDropdown::Finished, &loop, &QEventLoop::quit);
        connect(dd, &QObject::destroyed, &loop, &QEventLoop::quit);
        dd->show();
        // If the window is already gone after show, its Finished signal may have passed and the
        // loop would wait for nothing.
        if (dd->isVisible())
            loop.exec();
        // Has to come before any use of a member.
        if (!self)
            return;
        // Null if the window was destroyed meanwhile. Deletion is deferred so that event handling
        // still under way in the window can end first.
        if (m_dropdown)
            m_dropdown->deleteLater();
        m_dropdown = nullptr;

        applyDropdownResult(savedColor, savedAutomatic);
        DrawDropButton(false);
        DrawColorBar();
        // Comes last, so handlers see the final colour and a released button.
        emit AfterDropUp();
    });
}

// Step 12 of the cycle: what the drop-down answered, through the vetoable events.
void ColorCombo::applyDropdownResult(int savedColor, bool savedAutomatic) {
    // Undoes what hovering changed. Each value is compared first, so an untouched one causes no
    // redraw or notification.
    auto restore = [&] {
        if (m_isAutomatic != savedAutomatic)
            setIsAutomatic(savedAutomatic);
        if (m_color != savedColor)
            setColor(savedColor);
    };
    const QVariantList result = modMain::DropdownResult();
    if (!modMain::IsPick()) {
        restore();
        return;
    }
    // In the result, entry 1 is the colour, 2 the automatic flag and 3 the colour's name.
    const bool pickedAutomatic = result.value(2).toBool();
    // Checks both states because hovering may have run ahead. If automatic was off before opening
    // and hovering switched it on, picking it matches m_isAutomatic, yet the handler must still be
    // asked because it differs from the saved state.
    if (pickedAutomatic != m_isAutomatic || pickedAutomatic != savedAutomatic) {
        bool veto = false;
        emit BeforeIsAutomaticChanged(pickedAutomatic, veto);
        if (veto) {
            restore();
            return;
        }
        setIsAutomatic(pickedAutomatic);
        // The After event compares with the state before opening, so merely returning from a hover
        // raises none.
        if (pickedAutomatic != savedAutomatic)
            emit AfterIsAutomaticChanged(pickedAutomatic);
    }
    // Tests the stored state, not the picked one, as setIsAutomatic refuses automatic while it is
    // not allowed.
    if (m_isAutomatic) {
        if (m_color != savedColor)
            setColor(savedColor); // the colour that came with an automatic pick is not taken
        return;
    }
    const int pickedColor = result.value(1).toInt();
    const bool change = pickedColor != savedColor;
    m_colorName = result.value(3).toString();
    // Same double check as above: with 16 saved and 32 hovered, picking 32 asks because of the
    // change, while picking 16 asks because the shown colour must go back, but then raises no
    // After event.
    if (pickedColor != m_color || change) {
        bool veto = false;
        emit BeforeColorChanged(pickedColor, veto);
        if (veto) {
            // Puts back the colour only; an automatic state accepted above stays.
            if (m_color != savedColor)
                setColor(savedColor);
            return;
        }
        setColor(pickedColor);
        if (change)
            emit AfterColorChanged(pickedColor);
    }
}

// Shows the hovered colour on the control itself through the ordinary setters, so PropertyChanged
// fires while hovering, but the vetoable events wait for the pick.
void ColorCombo::OverColor(int lColor, bool bOverAutomatic) {
    modMain::Trap(kColorComboModule, "m_EventPass_OverColor", [&] {
        if (!m_allowHotTracking)
            return;
        if (bOverAutomatic) {
            // The comparisons here and below spare a redraw and a notification when the hover
            // brings nothing new.
            if (!m_isAutomatic)
                setIsAutomatic(true);
            return;
        }
        if (m_isAutomatic)
            setIsAutomatic(false);
        if (lColor != m_color)
            setColor(lColor);
    });
}

bool ColorCombo::event(QEvent* event) {
    // Other shortcut ids go on to the base class; returning true marks this one as handled.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == m_shortcutId) {
        modMain::Trap(kColorComboModule, "UserControl_AccessKeyPress", [&] { PressButton(); });
        return true;
    }
    return QWidget::event(event);
}

void ColorCombo::keyPressEvent(QKeyEvent* event) {
    modMain::Trap(kColorComboModule, "UserControl_KeyDown", [&] {
        switch (event->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_F4: PressButton(); break;
            // The base class ignores keys it does not use, which lets them travel on to the
            // parent.
            default: QWidget::keyPressEvent(event); break;
        }
    });
}

void ColorCombo::mousePressEvent(QMouseEvent*) {
    modMain::Trap(kColorComboModule, "picScreen_MouseDown", [&] { m_mouseDown = true; });
}

void ColorCombo::mouseReleaseEvent(QMouseEvent*) {
    modMain::Trap(kColorComboModule, "picScreen_MouseUp", [&] {
        // A release opens the window only after a press on this control. A double click sends a
        // second release without setting the flag, so it does not open the window again.
        if (!m_mouseDown)
            return;
        // Cleared before PressButton, which does not return until the drop-down has closed.
        m_mouseDown = false;
        PressButton();
    });
}

// Does not call the base class, which would treat the double click as another press and set the
// flag.
void ColorCombo::mouseDoubleClickEvent(QMouseEvent*) {
    modMain::Trap(kColorComboModule, "picScreen_DblClick", [&] { emit DblClick(); });
}

void ColorCombo::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Focus coming back from a pop-up was never recorded as lost, so there is nothing to update.
    if (event->reason() != Qt::PopupFocusReason)
        modMain::Trap(kColorComboModule, "UserControl_EnterFocus", [&] { setHasFocus(true); });
}

void ColorCombo::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The control's own drop-down taking the keys is no loss of focus for the face.
    if (event->reason() != Qt::PopupFocusReason)
        modMain::Trap(kColorComboModule, "UserControl_ExitFocus", [&] { setHasFocus(false); });
}

// Copies the finished image only, so whatever draws into m_screen must call update to become
// visible.
void ColorCombo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_screen);
}

} // namespace TnColorCombo

#include "moc_ColorCombo.cpp"
