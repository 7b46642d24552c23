/*
 * Paints a line or block of sample text into an off-screen image and shows that image in the
 * widget. The constructor, loading, the setters and a resize all end in Refresh, which redraws
 * m_screen in full, and paintEvent only copies it out. The setters share assign, so storing,
 * notifying and redrawing keep one order under one error trap.
 */
#include "controls/colour/ColorSample.h"

#include "controls/colour/ModMain.h"
#include "controls/colour/OleColor.h"
#include "controls/shared/PixelPainter.h"
#include "controls/shared/PropertyBag.h"

#include <QFontMetrics>
#include <QPainter>

namespace TnColorCombo {
namespace {
constexpr const char* kColorSampleModule = "ColorSample";
} // namespace

ColorSample::ColorSample(QWidget* parent) : QWidget(parent) {
    modMain::Trap(kColorSampleModule, "UserControl_Initialize", [&] {
        m_text = QStringLiteral("Sample Text");
        resize(100, 30);
        // Drawn explicitly because a widget not yet shown gets the event for the resize() above
        // only later, and m_screen would stay empty until then.
        Refresh();
    });
}

void ColorSample::InitProperties() {
    modMain::Trap(kColorSampleModule, "UserControl_InitProperties", [&] {
        // The fields are set directly, not through the setters, so there is one redraw and no
        // PropertyChanged.
        m_backColor = 0xFFFFFF;
        m_foreColor = 0;
        m_borderStyle = bcFixedSingle;
        m_text = QStringLiteral("Sample Text");
        m_font = controls::PropertyBag::AmbientFont(this);
        Refresh();
    });
}

void ColorSample::ReadProperties(const QJsonObject& values) {
    modMain::Trap(kColorSampleModule, "UserControl_ReadProperties", [&] {
        // Keys and defaults mirror those in WriteProperties; a key renamed in only one of the two
        // would no longer find its stored value.
        const controls::PropertyBag bag(values);
        m_backColor = bag.ReadInt(QStringLiteral("BackColor"), 0xFFFFFF);
        m_foreColor = bag.ReadInt(QStringLiteral("ForeColor"), 0);
        m_text = bag.ReadString(QStringLiteral("Text"), QStringLiteral("Sample Text"));
        m_borderStyle = bag.ReadInt(QStringLiteral("BorderStyle"), bcFixedSingle);
        m_font = bag.ReadFont(QStringLiteral("Font"), controls::PropertyBag::AmbientFont(this));
        Refresh();
    });
}

QJsonObject ColorSample::WriteProperties() const {
    controls::PropertyBag bag;
    modMain::Trap(kColorSampleModule, "UserControl_WriteProperties", [&] {
        bag.WriteInt(QStringLiteral("BackColor"), m_backColor, 0xFFFFFF);
        bag.WriteInt(QStringLiteral("ForeColor"), m_foreColor, 0);
        bag.WriteString(QStringLiteral("Text"), m_text, QStringLiteral("Sample Text"));
        bag.WriteInt(QStringLiteral("BorderStyle"), m_borderStyle, bcFixedSingle);
        bag.WriteFont(QStringLiteral("Font"), Font(), controls::PropertyBag::AmbientFont(this));
    });
    return bag.values();
}

template <class F> void ColorSample::assign(const char* label, F&& store) {
    modMain::Trap(kColorSampleModule, label, [&] {
        // Stored first, so that listeners and Refresh both see the new value; if storing throws,
        // neither is reached.
        store();
        emit PropertyChanged(QString::fromLatin1(label));
        Refresh();
    });
}

void ColorSample::setBackColor(int value) {
    assign("BackColor [Let]", [&] { m_backColor = value; });
}
void ColorSample::setBorderStyle(int value) {
    assign("BorderStyle [Let]", [&] { m_borderStyle = value; });
}
void ColorSample::setText(const QString& value) {
    assign("Text [Let]", [&] { m_text = value; });
}
void ColorSample::setForeColor(int value) {
    assign("ForeColor [Let]", [&] { m_foreColor = value; });
}
void ColorSample::setFontProperty(const std::optional<QFont>& value) {
    // With no value the ambient font is fetched now and kept, so m_font holds a font from here on.
    assign("Font [Let]", [&] { m_font = value ? *value : controls::PropertyBag::AmbientFont(this); });
}

QFont ColorSample::Font() const { return m_font.value_or(font()); }

void ColorSample::Refresh() {
    modMain::Trap(kColorSampleModule, "Refresh", [&] {
        // Must precede the measuring, which uses font().
        if (m_font)
            setFont(*m_font);
        if (m_screen.size() != size())
            m_screen = QImage(size(), QImage::Format_RGB32);
        // A widget of zero width or height gives a null image, which cannot be painted on.
        if (m_screen.isNull())
            return;
        const QFontMetrics fm(font());
        const QRect bounds = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, m_text);
        // Height counts lines by their breaks: two breaks make three lines, and empty text still
        // takes one.
        const int tw = m_text.isEmpty() ? 0 : bounds.width(),
                  th = fm.height() * qMax(1, int(m_text.count(QLatin1Char('\n'))) + 1);
        controls::PixelPainter p(m_screen);
        p.clear(oleToColor(m_backColor));
        // Negative when the text is larger than the surface: 140 pixels of text on 100 give x =
        // -20, cutting 20 from each side.
        const int x = (m_screen.width() - tw) / 2, y = (m_screen.height() - th) / 2;
        // Printed from the computed point and cut off by the surface on every side.
        p.text(QRect(x, y, qMax(tw, 1) + 1, th), m_text, oleToColor(m_foreColor), font(), Qt::AlignLeft | Qt::AlignTop);
        // Drawn last so that the border lies over any text reaching the edge.
        if (m_borderStyle == bcFixedSingle)
            DrawBorder();
        update();
    });
}

void ColorSample::DrawBorder() {
    modMain::Trap(kColorSampleModule, "DrawBorder", [&] {
        controls::PixelPainter(m_screen).frameRect(0, 0, m_screen.width(), m_screen.height(), Qt::black);
    });
}

void ColorSample::resizeEvent(QResizeEvent*) {
    modMain::Quiet([&] { Refresh(); });
}

void ColorSample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_screen);
}

} // namespace TnColorCombo

#include "moc_ColorSample.cpp"
