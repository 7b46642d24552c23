/*
 * Remembers where controls and widgets stood when registered and places them anew as the form's
 * size changes. InitSizingScale sets the baseline, AddNewSizableObj records an object, SetCurScale
 * notes a new size, and the scaling methods then apply it to one object at a time. They start from
 * the recorded rectangle, not the present one, so rounding does not build up over repeated
 * resizing.
 */
#include "recordform/form/FormSizer.h"

#include "platform/win/Twips.h"
#include "recordform/layout/FormControl.h"

#include <QWidget>

namespace recordform {

namespace {

sizer::Entry entry(qint32 left, qint32 top, qint32 width, qint32 height, bool ignoreMinimum) {
    sizer::Entry e;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.ignoreMinimum = ignoreMinimum;
    return e;
}

} // namespace

void FormSizer::InitSizingScale(qint32 width, qint32 height) {
    m_designWidth = m_curWidth = width;
    m_designHeight = m_curHeight = height;
}

void FormSizer::SetCurScale(qint32 width, qint32 height) {
    m_curWidth = width;
    m_curHeight = height;
}

// The first registration stands and a repeat is ignored, so an object must be added while it still
// has its design geometry.
void FormSizer::AddNewSizableObj(FormControl* ctl, bool ignoreMinimum) {
    if (ctl && !find(ctl))
        m_entries.emplace_back(ctl, entry(ctl->Left(), ctl->Top(), ctl->Width(), ctl->Height(), ignoreMinimum));
}

void FormSizer::AddNewSizableObj(QWidget* widget, bool ignoreMinimum) {
    if (!widget || find(widget))
        return;
    const QRect g = win::PixelsToTwips(widget->geometry());
    m_entries.emplace_back(widget, entry(g.left(), g.top(), g.width(), g.height(), ignoreMinimum));
}

// Null means not registered, and the scaling methods then leave the object alone.
const sizer::Entry* FormSizer::find(const QObject* object) const {
    for (const auto& [key, e] : m_entries)
        if (key == object)
            return &e;
    return nullptr;
}

void FormSizer::Scale_HeightAndWidth(FormControl* ctl) {
    if (const sizer::Entry* e = find(ctl)) {
        const QRect r = sizer::HeightAndWidth(*e, widthChange(), heightChange());
        ctl->Move(r.left(), r.top(), r.width(), r.height());
    }
}

void FormSizer::ScaleWidthOnly(FormControl* ctl) {
    // WidthOnly may give no width; the control then keeps the one it has.
    if (const sizer::Entry* e = find(ctl))
        if (const auto width = sizer::WidthOnly(*e, widthChange()))
            ctl->setWidth(*width);
}

void FormSizer::MoveTopPoint(FormControl* ctl) {
    if (const sizer::Entry* e = find(ctl))
        ctl->setTop(sizer::Top(*e, heightChange()));
}

void FormSizer::Scale_HeightAndWidth(QWidget* widget) {
    // Entries hold twips for both kinds of object, so a widget's result is turned back into
    // pixels.
    if (const sizer::Entry* e = find(widget))
        widget->setGeometry(win::TwipsToPixels(sizer::HeightAndWidth(*e, widthChange(), heightChange())));
}

} // namespace recordform
