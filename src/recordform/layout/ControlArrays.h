#pragma once
// The record form's control arrays. Element 0 of every array is the hidden design element
// in the page container; element n > 0 is made, hidden, in the same container with the
// same design settings the first time it is loaded, and stays until the form goes.
// (array, index) finds a control, and a control its (array, index).
// Element 0 always exists to its callers, but is made the first time it is asked for: a
// form uses few of the arrays, and a grid or a rich-text bar nobody shows costs as much
// as dozens of fields.

#include "recordform/layout/ControlCreation.h"
#include "recordform/layout/FormControl.h"

#include <QHash>
#include <QIcon>
#include <QStringList>
#include <map>

namespace recordform {

// The drop-down arrow of a pick-list button, read from the style once.
QIcon PickButtonIcon();

class ControlArrays : public ControlLoader {
public:
    explicit ControlArrays(QWidget* pageContainer);
    ~ControlArrays() override;

    // Every array the form carries.
    static QStringList ArrayNames();

    // Throws vb::Error 360 for an element that exists, 340 for an unknown array.
    void Load(const QString& array, qint32 index) override;
    // Null when the element does not exist; element 0 of a known array always does.
    FormControl* control(const QString& array, qint32 index) const;
    FormControl* control(const ControlRef& ref) const { return control(ref.array, ref.index); }
    // The element when it has been made, without making element 0.
    FormControl* made(const QString& array, qint32 index) const;
    // The element a widget (or one of its parts) belongs to; null when none.
    ControlRef find(const QWidget* widget) const;
    // Elements of one array by index; an element 0 nobody asked for yet is left out (it is
    // hidden and unplaced).
    QList<FormControl*> elements(const QString& array) const;
    QWidget* pageContainer() const { return m_container; }

private:
    FormControl* make(const QString& array, qint32 index) const;
    // Element 0 made now, stacked where it would stand had it been made with the form.
    FormControl* makeDesignElement(const QString& array) const;

    QWidget* m_container;
    // Every known array has its entry from the start; element 0 joins when first asked for.
    mutable std::map<QString, std::map<qint32, FormControl*>> m_arrays;
    mutable QHash<const QWidget*, ControlRef> m_byWidget;
};

} // namespace recordform
