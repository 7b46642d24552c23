/*
 * Keeps controls in step with a resizable form by computing new geometry from what each had at
 * registration. The growth is the current scale minus the design scale, so both must be set before
 * a scaling call. Registration and lookup build their key through the same naming method, which
 * ties a control to its entry. The arithmetic is in twips, and conversion to pixels comes last, as
 * the widget is changed.
 */
#include "core/ControlSizer.h"

#include "core/ValueReaders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"

#include <QWidget>

namespace sizer {

// Left and top pass through unchanged. With a registered width of 3000 and a change of -500, the
// result is 3000, or 2500 when the minimum is ignored; then the floor is 0.
QRect HeightAndWidth(const Entry& e, qint32 widthChange, qint32 heightChange) {
    const qint32 minHeight = e.ignoreMinimum ? 0 : e.height;
    const qint32 minWidth = e.ignoreMinimum ? 0 : e.width;
    return QRect(e.left, e.top, modMain::MaxLong(minWidth, e.width + widthChange),
                 modMain::MaxLong(minHeight, e.height + heightChange));
}

std::optional<qint32> WidthOnly(const Entry& e, qint32 widthChange) {
    if (widthChange < 0)
        return std::nullopt;
    return modMain::MaxLong(0, e.width + widthChange);
}

// A top of 1200 with a change of -300 stays 1200, or becomes 900 when the minimum is ignored. The
// outer maximum keeps the result from going negative.
qint32 Top(const Entry& e, qint32 heightChange) {
    const qint32 minTop = e.ignoreMinimum ? 0 : e.top;
    return modMain::MaxLong(0, modMain::MaxLong(minTop, e.top + heightChange));
}

} // namespace sizer

namespace {

void report(const char* sentence, const vb::Error& e) {
    ui::MsgBox(QString::fromLatin1(sentence) + QLatin1Char('\r') + e.description(), ui::vbInformation);
}

// Turns a null control into a vb::Error, so that the caller's catch block shows a message instead
// of the pointer being dereferenced.
QWidget& checked(QWidget* w) {
    if (!w)
        throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
    return *w;
}

// The control's geometry in twips, as the form's scale gives it.
QRect twipsOf(QWidget& w) { return win::PixelsToTwips(w.geometry()); }

} // namespace

void CSizer::InitSizingScale(qint32 lngScaleWidth, qint32 lngScaleHeight) {
    m_designWidth = lngScaleWidth;
    m_designHeight = lngScaleHeight;
}

void CSizer::SetCurScale(qint32 lngCurScaleWidth, qint32 lngCurScaleHeight) {
    m_curWidth = lngCurScaleWidth;
    m_curHeight = lngCurScaleHeight;
}

QString CSizer::MakeSizerName(QWidget* objCur, qint16 intIndex) const {
    // A control named "txt" with index 2 gives "txt(2)"; a null control gives "(2)" without an
    // error.
    if (intIndex >= 0) {
        // An element of a control array: its name, or only the index when none reads.
        const QString name = objCur ? objCur->objectName() : QString();
        return name + QLatin1Char('(') + QString::number(intIndex) + QLatin1Char(')');
    }
    try {
        return checked(objCur).objectName();
    } catch (const vb::Error& e) {
        report("Error making sizer name.", e);
        return QString();
    }
}

void CSizer::AddNewSizableObj(QWidget* objCur, bool blnIgnoreMin, qint16 intIndex) {
    m_entries.emplace_back();
    // The reference stays valid only while nothing else is appended to m_entries, since growth may
    // move the elements.
    sizer::Entry& e = m_entries.back();
    try {
        e.name = MakeSizerName(objCur, intIndex);
        const QRect g = twipsOf(checked(objCur));
        e.height = g.height();
        e.width = g.width();
        e.top = g.top();
        e.left = g.left();
        e.ignoreMinimum = blnIgnoreMin;
    } catch (const vb::Error& err) {
        report("Error adding new sizable object.", err);
    }
}

const sizer::Entry* CSizer::find(QWidget* objCur, qint16 intIndex) const {
    const QString key = MakeSizerName(objCur, intIndex);
    for (const sizer::Entry& e : m_entries) {
        if (e.name == key)
            return &e;
    }
    return nullptr;
}

void CSizer::Scale_HeightAndWidth(QWidget* objCur, qint16 intIndex) {
    try {
        if (const sizer::Entry* e = find(objCur, intIndex)) {
            // Starts from the registered geometry, not the present one, so repeated resizes don't
            // add up.
            const QRect r = sizer::HeightAndWidth(*e, m_curWidth - m_designWidth, m_curHeight - m_designHeight);
            checked(objCur).setGeometry(win::TwipsToPixels(r));
        }
    } catch (const vb::Error& e) {
        report("Error scaling height and width.", e);
    }
}

void CSizer::ScaleWidthOnly(QWidget* objCur, qint16 intIndex) {
    try {
        if (const sizer::Entry* e = find(objCur, intIndex)) {
            if (const auto width = sizer::WidthOnly(*e, m_curWidth - m_designWidth)) {
                QWidget& w = checked(objCur);
                // The height is handed back in pixels as it stands; only the width needs
                // converting.
                w.resize(win::TwipsToPixels(*width), w.height());
            }
        }
    } catch (const vb::Error& e) {
        report("Error scaling width.", e);
    }
}

void CSizer::MoveTopPoint(QWidget* objCur, qint16 intIndex) {
    try {
        if (const sizer::Entry* e = find(objCur, intIndex)) {
            QWidget& w = checked(objCur);
            w.move(w.x(), win::TwipsToPixels(sizer::Top(*e, m_curHeight - m_designHeight)));
        }
    } catch (const vb::Error& e) {
        report("Error moving the top point.", e);
    }
}
