/*
 * Builds the dialog in code and leaves the chosen colour and the automatic flag in the hexagon,
 * from which Color() and IsAutomatic() read them back. Picks in the honeycomb arrive as signals
 * that paint the New swatch and fill the text box. Typed text goes the other way, through
 * ParseHexText, when the box loses the focus or Enter presses Ok. The standard colour dialog sets
 * the hexagon directly. Ok, Cancel, Escape and the window's close button write the answer to
 * modMain before the dialog ends.
 */
#include "controls/colour/frmPopup.h"

#include "controls/colour/ColorHexagon.h"
#include "controls/colour/ModMain.h"
#include "controls/colour/OleColor.h"

#include "platform/ui/Dialogs.h"
#include "platform/win/Twips.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cctype>
#include <optional>

namespace TnColorCombo {
namespace {
constexpr const char* kPopupModule = "frmPopup";

// Places are kept as designed, in twips.
QRect twips(int left, int top, int width, int height) { return win::TwipsToPixels(QRect(left, top, width, height)); }

// A hexadecimal number of one or more digits (the text after "&h"); none for anything else.
std::optional<long long> hexNumber(const QString& digits) {
    // Eight digits give at most FFFFFFFF, or 4294967295, which fits a long long. Empty text has to
    // be refused here because the loop below would let it through.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    // toLongLong in base 16 would also take a sign, surrounding blanks or a 0x prefix, so the
    // characters are checked first.
    for (const QChar c : digits)
        if (!isxdigit(c.toLatin1()))
            return std::nullopt;
    bool ok = false;
    const long long v = digits.toLongLong(&ok, 16);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

bool IsNumber(const QString& digits) { return hexNumber(digits).has_value(); }

// The digits are hexadecimal but the limits are plain ints: between 0 and 255, "FF" passes as 255
// and "100" fails as 256. Text that is no number counts as out of range.
bool InRange(const QString& digits, int low, int high) {
    bool result = false;
    modMain::Trap(kPopupModule, "InRange", [&] {
        const auto v = hexNumber(digits);
        result = v && *v >= low && *v <= high;
    });
    return result;
}

bool IsColor(const QString& red, const QString& green, const QString& blue) {
    bool result = false;
    modMain::Trap(kPopupModule, "IsColor", [&] { result = IsNumber(red) && IsNumber(green) && IsNumber(blue); });
    return result;
}
} // namespace

frmPopup::frmPopup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    m_hexagon = new ColorHexagon(this);
    m_hexagon->setGeometry(twips(120, 120, 3585, 3990));
    auto* value = new QLabel(QStringLiteral("Value:"), this);
    value->setGeometry(twips(4080, 360, 855, 255));
    m_txtColor = new QLineEdit(this);
    m_txtColor->setGeometry(twips(5040, 360, 1935, 285));
    m_txtColor->installEventFilter(this);
    m_cmdCustom = new QPushButton(QStringLiteral("Custom"), this);
    m_cmdCustom->setGeometry(twips(5040, 960, 1935, 375));
    m_picColorBack = new QWidget(this);
    m_picColorBack->setGeometry(twips(5040, 2640, 1815, 975));
    m_picColorBack->setAutoFillBackground(true);
    QPalette back = m_picColorBack->palette();
    back.setColor(QPalette::Window, oleToColor(0x00C0C0C0));
    m_picColorBack->setPalette(back);
    // Both swatches are children of the back panel, so SetupColorBox places them in the panel's
    // own coordinates.
    m_picNew = new QWidget(m_picColorBack);
    m_picCurrent = new QWidget(m_picColorBack);
    for (QWidget* w : {m_picNew, m_picCurrent})
        w->setAutoFillBackground(true);
    // Each stored value is passed as its own new value, so the first paint shows the initial
    // colours given in the header.
    setSwatch(m_picNew, m_newSwatch, m_newSwatch);
    setSwatch(m_picCurrent, m_currentSwatch, m_currentSwatch);
    auto* newLabel = new QLabel(QStringLiteral("New:"), this);
    newLabel->setGeometry(twips(3960, 2760, 855, 255));
    auto* currentLabel = new QLabel(QStringLiteral("Current:"), this);
    currentLabel->setGeometry(twips(3960, 3240, 855, 255));
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setGeometry(twips(4680, 3840, 1095, 375));
    // Enter in the text box presses this button while the focus stays in the box. No FocusOut
    // comes then, which is why cmdButton_Click has to parse the text itself.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setGeometry(twips(5880, 3840, 1095, 375));
    setFixedSize(twips(0, 0, 7095, 4230).size());

    connect(m_ok, &QPushButton::clicked, this, [this] { cmdButton_Click(0); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdButton_Click(1); });
    connect(m_cmdCustom, &QPushButton::clicked, this, [this] { cmdCustom_Click(); });
    // setText clears the box's modified flag, so a name written here is not parsed as typed text
    // when Enter presses Ok.
    connect(m_hexagon, &ColorHexagon::ColorChanged, this, [this](int color, const QString& name, const QString&) {
        setSwatch(m_picNew, m_newSwatch, color);
        m_txtColor->setText(name);
    });
    connect(m_hexagon, &ColorHexagon::ColorClick, this, [this](int color, const QString& name, short, short, int, int) {
        setSwatch(m_picNew, m_newSwatch, color);
        m_txtColor->setText(name);
    });
    // New is painted with m_autoColor whichever way the flag goes. Code that leaves the automatic
    // state therefore sets the flag first and the colour after it.
    connect(m_hexagon, &ColorHexagon::IsAutomaticChanged, this, [this](bool) {
        modMain::Trap(kPopupModule, "ColorHexagon1_IsAutomaticChanged", [&] {
            setSwatch(m_picNew, m_newSwatch, m_autoColor);
            setSwatch(m_picCurrent, m_currentSwatch, IsAutomatic() ? m_autoColor : m_hexagon->Color());
        });
    });
    modMain::Trap(kPopupModule, "Form_Load", [&] { SetupColorBox(); });
}

// The store keeps the OLE number as given and the palette gets the converted colour. Both change
// here together, so NewSwatch() and CurrentSwatch() match what is painted.
void frmPopup::setSwatch(QWidget* swatch, int& store, int ole) {
    store = ole;
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, oleToColor(ole));
    swatch->setPalette(pal);
}

void frmPopup::SetupColorBox() {
    modMain::Trap(kPopupModule, "SetupColorBox", [&] {
        // Leaves a margin of 4 pixels and stacks the swatches in two equal halves. A panel 65
        // pixels high gives h = 57 and half = 28, so New starts at 4 and Current at 32.
        const int h = m_picColorBack->height() - 8, w = m_picColorBack->width() - 8;
        const int half = h / 2;
        m_picNew->setGeometry(4, 4, w, half);
        m_picCurrent->setGeometry(4, half + 4, w, half);
    });
}

// m_currentColor changes only here, while the swatch is also repainted when the automatic flag
// changes, so CurrentColor() and CurrentSwatch() can differ.
void frmPopup::setCurrentColor(int value) {
    m_currentColor = value;
    setSwatch(m_picCurrent, m_currentSwatch, value);
}
QString frmPopup::MoreColorsText() const { return windowTitle(); }
void frmPopup::setMoreColorsText(const QString& value) { setWindowTitle(value); }
int frmPopup::Color() const { return m_hexagon->Color(); }
void frmPopup::setColor(int value) { m_hexagon->setColor(value); }
bool frmPopup::IsAutomatic() const { return m_hexagon->IsAutomatic(); }
void frmPopup::setIsAutomatic(bool value) { m_hexagon->setIsAutomatic(value); }

// The inner parse answers false at the first test that fails, so one fallback below serves all
// refusals.
void frmPopup::ParseHexText() {
    modMain::Trap(kPopupModule, "ParseHexText", [&] {
        auto parse = [&]() -> bool {
            if (IsAutomatic())
                return false;
            QString text = m_txtColor->text();
            // "Hex={FF,80,0}" becomes "FF,80,0", is split at the commas, padded to FF, 80 and 00,
            // and read as red 255, green 128, blue 0.
            text.remove(QStringLiteral("hex"), Qt::CaseInsensitive);
            for (const char* s : {"=", "{", "}", " "})
                text.remove(QLatin1String(s));
            const int first = static_cast<int>(text.indexOf(QLatin1Char(',')));
            // Fewer than two commas are refused. A third one stays in the last part, as "1,2,3,4"
            // leaves "3,4", and InRange then refuses it.
            const int second = first < 0 ? -1 : static_cast<int>(text.indexOf(QLatin1Char(','), first + 1));
            if (second < 0)
                return false;
            QString parts[3] = {text.left(first), text.mid(first + 1, second - first - 1), text.mid(second + 1)};
            for (const QString& part : parts)
                if (!InRange(part, 0, 255))
                    return false;
            for (QString& part : parts)
                part = part.rightJustified(2, QLatin1Char('0'));
            if (!IsColor(parts[0], parts[1], parts[2]))
                return false;
            const int colour =
                RGB(parts[0].toInt(nullptr, 16), parts[1].toInt(nullptr, 16), parts[2].toInt(nullptr, 16));
            if (!m_hexagon->FindClosest(colour))
                return false;
            setIsAutomatic(false);
            setColor(colour); // the typed colour itself, not the nearest cell's
            return true;
        };
        if (parse())
            return;
        // Written before the state changes, so that a colour name signalled by the hexagon during
        // setColor(0) can still replace it.
        m_txtColor->setText(m_automaticText);
        if (m_allowAutomatic) {
            setIsAutomatic(true);
        } else {
            setIsAutomatic(false);
            setColor(0);
        }
    });
}

void frmPopup::cmdButton_Click(int index) {
    modMain::Trap(kPopupModule, "cmdButton_Click", [&] {
        if (index == 0) {
            // Enter in the text box takes the typed text before the answer is written.
            if (m_txtColor->hasFocus() && m_txtColor->isModified())
                ParseHexText();
            // Read after the parse above, which may have changed both the colour and the flag.
            modMain::SetPick(Color(), IsAutomatic(), QString());
        } else {
            modMain::SetNoPick();
        }
        done(index == 0 ? Accepted : Rejected);
    });
}

void frmPopup::cmdCustom_Click() {
    try {
        // An invalid answer leaves the colour and the automatic flag as they were.
        const QVariant chosen = ui::ChooseColor(0);
        if (!chosen.isValid())
            return;
        setIsAutomatic(false);
        setColor(chosen.toInt());
    } catch (...) {
        // The button ends silently.
    }
}

// cmdButton_Click ends in done(), not in reject(), so this override does not call itself.
void frmPopup::reject() { cmdButton_Click(1); }

void frmPopup::closeEvent(QCloseEvent* event) {
    // While the dialog is visible the base handler calls reject(), which records no pick a second
    // time with the same result.
    modMain::Trap(kPopupModule, "Form_QueryUnload", [&] { modMain::SetNoPick(); });
    QDialog::closeEvent(event);
}

void frmPopup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Moved after the base handler, which may place the dialog by its parent. This happens at each
    // show, and without a primary screen that place stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool frmPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtColor && event->type() == QEvent::FocusOut) {
        // Another window, or the box's own menu, taking the focus does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            modMain::Trap(kPopupModule, "txtColor_LostFocus", [&] { ParseHexText(); });
    }
    // The event is passed on, since the line edit must still handle its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

} // namespace TnColorCombo

#include "moc_frmPopup.cpp"
