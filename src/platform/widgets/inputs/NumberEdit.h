#pragma once
// A number field. Without the focus it shows its value through a display format (the
// runtime's Format notation, "#,##0.00" and the like; a zero the format leaves empty
// shows 0); while focused it shows the plain number for editing, with the decimal
// character and at most the decimals of the edit format. A number outside the limits, or
// text that is no number, is refused when the edit is finished (Enter or leaving the
// field): it stays as typed while the value stays the last good one (refusedText). Emptying the field gives Null, or 0 when the
// field keeps zero. A drop-down button asks the owner for a pick list or opens a
// calculator; spin buttons (and the arrow keys, when asked) step the value by the
// increment, wrapping between the limits when asked.

#include "platform/widgets/inputs/FieldInput.h"
#include "platform/widgets/inputs/TypedValues.h"
#include "platform/win/OleColor.h"

#include <QPointer>
#include <QVariant>

#include <optional>

class QLineEdit;
class QToolButton;

namespace widgets {

class Calculator;

enum class NumberDropDown { None, PickList, Calculator };

class NumberEdit : public FieldInput {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);
    ~NumberEdit() override;

    // A double, or Null when empty.
    QVariant value() const;
    bool isNull() const { return !m_value.has_value(); }
    // False (and the value stays) for a number outside the limits or a value that is no
    // number; a Null or empty value empties the field.
    bool setValue(const QVariant& value);

    // True: emptying the field leaves 0; false: it leaves Null.
    bool keepsZero() const { return m_keepZero; }
    void setKeepZero(bool on) { m_keepZero = on; }
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    void setLimits(double min, double max);
    QChar decimalPoint() const { return m_decimal; }
    QChar groupSeparator() const { return m_group; }
    void setSeparators(QChar decimalPoint, QChar group);
    // What a typed text stands for in this field (TypedNumber with its separators).
    std::optional<double> numberOfText(const QString& text) const { return TypedNumber(text, m_decimal, m_group); }
    // A field that holds whole numbers refuses a fraction typed into it.
    bool wholeNumbers() const { return m_whole; }
    void setWholeNumbers(bool on) { m_whole = on; }
    // Why a typed text is no value of this field ("is not a number", "is not a whole number",
    // "is not between 1 and 9999"); empty when it is one.
    QString refusalOf(const QString& text) const;
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);
    // The edit format; only its decimals count (digits after "." of its first section).
    QString editFormat() const { return m_editFormat; }
    void setEditFormat(const QString& format);
    // 0 left, 1 right.
    void setAlignment(int alignment);
    void setNegativeColor(win::OleColor color);
    void setReadOnly(bool on);

    NumberDropDown dropDown() const { return m_dropDown; }
    void setDropDown(NumberDropDown mode);
    // Opens the drop-down as a click on its button does.
    void openDropDown();
    Calculator* calculator() const;

    bool hasSpin() const { return m_spin; }
    // Spin buttons; an increment outside 1-32767 becomes 1.
    void setSpin(bool visible, int increment = 1, bool wrap = false, bool arrowKeys = false);
    int spinIncrement() const { return m_increment; }
    bool spinWraps() const { return m_wrap; }
    void setSpinWrap(bool on) { m_wrap = on; }
    void stepUp();
    void stepDown();

    // What the field shows now.
    QString text() const;
    QLineEdit* lineEdit() const { return m_edit; }

signals:
    void change();
    void dropDownRequest();
    // Before a spin step; an owner may give an empty field its start value here.
    void spinUp();
    void spinDown();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The text colour follows a new palette (the owner's field colours).
    void changeEvent(QEvent* e) override;

private:
    // Shows the value, unless refused text is shown.
    void refresh();
    bool commit();
    void step(int direction);
    QString formatted(double v) const;
    int editDecimals() const;

    QLineEdit* m_edit;
    QToolButton* m_dropButton;
    QWidget* m_spinBox;
    QPointer<Calculator> m_calculator;
    std::optional<double> m_value;
    bool m_keepZero = false;
    bool m_whole = false;
    double m_min = -999999999999999.0;
    double m_max = 999999999999999.0;
    QChar m_decimal = QLatin1Char('.');
    QChar m_group = QLatin1Char(',');
    QString m_displayFormat;
    QString m_editFormat;
    QString m_shownText; // what refresh() last showed
    win::OleColor m_negative = 0;
    bool m_hasNegative = false;
    NumberDropDown m_dropDown = NumberDropDown::None;
    bool m_spin = false;
    int m_increment = 1;
    bool m_wrap = false;
    bool m_arrowKeys = false;
};

} // namespace widgets
