/*
 * Builds the widgets of the record form's control arrays and keeps track of them. Load() and
 * control() both end in make(), which picks a widget by array name, wraps it in a FormControl and
 * enters it in two maps, one keyed by array and index and the other by widget. Those maps answer
 * every later lookup, so a control is made once. The constructor enters the known names first, and
 * the lookups treat a name without an entry as an unknown array.
 */
#include "recordform/layout/ControlArrays.h"

#include "controls/colour/ColorCombo.h"
#include "controls/colour/frmDropdown.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/editors/ObjectField.h"
#include "recordform/editors/PictureView.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/richtext/RichTextButtonBar.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/toolbar/ButtonStrip.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace recordform {

namespace {

// A field's prompt: Alt and its underlined letter move to the field. The field may be a box
// made of parts that takes the focus through one of them, which a plain label would pass by.
class PromptLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Takes the shortcut before QLabel does, because QLabel leaves a buddy with focus policy
    // NoFocus alone. Without a buddy, the event goes on to QLabel.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Shortcut && buddy()) {
            buddy()->setFocus(Qt::ShortcutFocusReason);
            // Marks the focus as moved by keyboard, since some styles draw the focus frame only
            // then.
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            return true;
        }
        return QLabel::event(e);
    }
};

StdFont designFont() {
    StdFont f;
    f.Name = QStringLiteral("MS Sans Serif");
    f.Size = 8.25;
    return f;
}

} // namespace

// The order matters: makeDesignElement() stacks elements 0 by it, with earlier names lying deeper.
// A name added here also needs a branch in make(), or its FormControl would be given a null
// widget.
QStringList ControlArrays::ArrayNames() {
    return {QStringLiteral("fldStr"),          QStringLiteral("fldStrButton"),   QStringLiteral("fldNumeric"),
            QStringLiteral("fpDate"),          QStringLiteral("fldTime"),        QStringLiteral("txMemo"),
            QStringLiteral("txMemoButtonBar"), QStringLiteral("fldCheckBox"),    QStringLiteral("fldOLE"),
            QStringLiteral("cmdImportOLE"),    QStringLiteral("fldColor"),       QStringLiteral("fldImage"),
            QStringLiteral("fldImageOpt"),     QStringLiteral("fldImageView"),   QStringLiteral("fldImageBrowse"),
            QStringLiteral("fldBrowse"),       QStringLiteral("gridEditSingle"), QStringLiteral("Combo1"),
            QStringLiteral("cboFind"),         QStringLiteral("cboOperator"),    QStringLiteral("txtSearch"),
            QStringLiteral("tlbMain"),         QStringLiteral("lblField")};
}

ControlArrays::ControlArrays(QWidget* pageContainer) : m_container(pageContainer) {
    for (const QString& array : ArrayNames())
        m_arrays[array];
}

// The maps hold plain pointers and delete nothing. The widgets are children of the page container,
// which deletes them with itself.
ControlArrays::~ControlArrays() = default;

void ControlArrays::Load(const QString& array, qint32 index) {
    const auto a = m_arrays.find(array);
    if (a == m_arrays.end())
        throw vb::Error(340,
                        QStringLiteral("Control array element '") + QString::number(index) +
                            QStringLiteral("' doesn't exist"));
    // Index 0 counts as loaded even when its widget has not been made yet, because control() makes
    // it on demand.
    if (index == 0 || a->second.count(index))
        throw vb::Error(360, QStringLiteral("Object already loaded"));
    // Indexes 1 to 32767 can be loaded. As a picture uses four fldImageOpt elements, picture 8191
    // is the last that fits: 4 * 8191 + 3 = 32767.
    if (index < 0 || index > 32767)
        throw vb::Error(340,
                        QStringLiteral("Control array element '") + QString::number(index) +
                            QStringLiteral("' doesn't exist"));
    make(array, index);
}

// Looks up with find() rather than operator[], which would enter an unknown name and make
// control() take it for a known array.
FormControl* ControlArrays::made(const QString& array, qint32 index) const {
    const auto a = m_arrays.find(array);
    if (a == m_arrays.end())
        return nullptr;
    const auto e = a->second.find(index);
    return e == a->second.end() ? nullptr : e->second;
}

FormControl* ControlArrays::control(const QString& array, qint32 index) const {
    if (FormControl* c = made(array, index))
        return c;
    // A missing element above 0 is not made here; that takes Load().
    return index == 0 && m_arrays.count(array) ? makeDesignElement(array) : nullptr;
}

FormControl* ControlArrays::makeDesignElement(const QString& array) const {
    FormControl* element = make(array, 0);
    // Made with the form, the design elements would lie beneath every other control, in
    // the order of the arrays: the ones made so far are put back in that order.
    element->widget()->lower();
    const QStringList names = ArrayNames();
    // Each lower() puts a widget beneath all its siblings, so walking back to the first name
    // leaves that one at the bottom. For fldNumeric, third in the list, fldStrButton and then
    // fldStr are lowered, giving fldStr, fldStrButton, fldNumeric from the bottom up.
    for (qsizetype i = names.indexOf(array) - 1; i >= 0; --i) {
        const auto& elements = m_arrays[names[i]];
        if (const auto e = elements.find(0); e != elements.end())
            e->second->widget()->lower();
    }
    return element;
}

// Climbs from the widget through its parents, so an inner part of a composite field leads to the
// element holding it. A null widget, or the container itself, gives a null reference with index
// -1.
ControlRef ControlArrays::find(const QWidget* widget) const {
    for (const QWidget* w = widget; w && w != m_container; w = w->parentWidget()) {
        const auto it = m_byWidget.find(w);
        if (it != m_byWidget.end())
            return *it;
    }
    return {};
}

QList<FormControl*> ControlArrays::elements(const QString& array) const {
    QList<FormControl*> out;
    const auto a = m_arrays.find(array);
    // The map is sorted by index, so the list comes out in ascending order; an unknown array gives
    // an empty list.
    if (a != m_arrays.end())
        for (const auto& [index, c] : a->second)
            out.append(c);
    return out;
}

QIcon PickButtonIcon() {
    // Made on the first call, which needs a running QApplication. A style change after that does
    // not alter the icon.
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_ArrowDown);
    return icon;
}

// The widget of each array with its design settings; every element gets the same.
FormControl* ControlArrays::make(const QString& array, qint32 index) const {
    QWidget* w = nullptr;
    // A default QSize is invalid, which tells the code below that a branch set no size of its own.
    QSize twips;
    bool enabled = true;
    bool validates = true;
    const QString& a = array;
    if (a == QLatin1String("fldStr") || a == QLatin1String("txtSearch")) {
        w = new widgets::MaskedEdit(m_container);
        validates = a != QLatin1String("fldStr");
    } else if (a == QLatin1String("fldStrButton")) {
        auto* b = new QPushButton(m_container);
        b->setIcon(PickButtonIcon());
        w = b, twips = {375, 375}, enabled = false;
    } else if (a == QLatin1String("fldNumeric")) {
        w = new widgets::NumberEdit(m_container), validates = false;
    } else if (a == QLatin1String("fpDate")) {
        auto* d = new widgets::DateEdit(m_container);
        d->setTodayCaption(QStringLiteral("&Today"));
        d->setNoneCaption(QStringLiteral("&None"));
        w = d, enabled = false, validates = false;
    } else if (a == QLatin1String("fldTime")) {
        w = new widgets::DateTimePicker(m_container), validates = false;
    } else if (a == QLatin1String("txMemo")) {
        auto* t = new RichTextEdit(m_container);
        t->setLineWrapMode(QTextEdit::WidgetWidth);
        // Tab moves on to the next field instead of typing a tab character into the memo.
        t->setTabChangesFocus(true);
        w = t;
    } else if (a == QLatin1String("txMemoButtonBar")) {
        w = new RichTextButtonBar(m_container);
    } else if (a == QLatin1String("tlbMain")) {
        w = new widgets::ButtonStrip(m_container);
        twips = {9870, 360};
    } else if (a == QLatin1String("fldCheckBox")) {
        w = new QCheckBox(m_container), enabled = false;
    } else if (a == QLatin1String("fldOLE")) {
        w = new ObjectField(m_container);
    } else if (a == QLatin1String("cmdImportOLE")) {
        w = new QPushButton(m_container), twips = {855, 375};
    } else if (a == QLatin1String("fldColor")) {
        auto* c = new TnColorCombo::ColorCombo(m_container);
        c->setComboStyle(1);
        c->setAllowHotTracking(false);
        w = c, enabled = false, validates = false;
    } else if (a == QLatin1String("fldImage") || a == QLatin1String("fldImageView")) {
        w = new PictureView(m_container);
    } else if (a == QLatin1String("fldImageOpt")) {
        auto* l = new QLabel(m_container);
        // Plain text keeps a caption that looks like markup from being rendered as such.
        l->setTextFormat(Qt::PlainText);
        l->setCursor(Qt::PointingHandCursor);
        w = l, twips = {1575, 285};
    } else if (a == QLatin1String("fldImageBrowse") || a == QLatin1String("fldBrowse")) {
        w = new FieldPicker(m_container);
        validates = a != QLatin1String("fldBrowse");
    } else if (a == QLatin1String("gridEditSingle")) {
        w = new widgets::GridControl(m_container), enabled = false;
    } else if (a == QLatin1String("Combo1") || a == QLatin1String("cboFind") || a == QLatin1String("cboOperator")) {
        auto* c = new QComboBox(m_container);
        if (a == QLatin1String("Combo1")) {
            // Must come before setEditText(), which has no effect on a combo box that is not
            // editable.
            c->setEditable(true);
            c->setEditText(QStringLiteral("Combo1"));
        }
        w = c, enabled = false;
    } else if (a == QLatin1String("lblField")) {
        auto* l = new PromptLabel(QStringLiteral("lblField"), m_container);
        l->setAttribute(Qt::WA_TranslucentBackground);
        w = l, enabled = false;
    }
    auto* c = new FormControl(array, index, w);
    if (twips.isValid())
        c->Move(0, 0, twips.width(), twips.height());
    if (a == QLatin1String("fpDate") || a == QLatin1String("fldColor"))
        c->setFont(designFont());
    c->setEnabled(enabled);
    c->setCausesValidation(validates);
    // Both maps are filled together: without the first entry the element could be made twice,
    // without the second find() would climb past its widget.
    m_arrays[array][index] = c;
    m_byWidget.insert(w, {array, index});
    return c;
}

} // namespace recordform
