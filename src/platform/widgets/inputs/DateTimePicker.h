#pragma once
// A date and time picker: long date, short date, time, or a custom format in the picker
// notation (d dd ddd dddd, M MM MMM MMMM, y yy yyy yyyy, h hh (12-hour) H HH (24-hour),
// m mm, s ss, t tt (AM/PM), 'quoted text'). With the check box the value may be Null
// (the box cleared); with up/down buttons the spin buttons replace the drop-down
// calendar. A value outside the minimum and maximum is refused and the last one stays.

#include "platform/widgets/inputs/FieldInput.h"

#include <QDateTime>
#include <QVariant>

class QCheckBox;
class QDateTimeEdit;

namespace widgets {

enum class PickerFormat { LongDate = 0, ShortDate = 1, Time = 2, Custom = 3 };

// The custom picker notation in the notation of QDateTimeEdit.
QString PickerFormatToQt(const QString& pickerFormat);

class DateTimePicker : public FieldInput {
    Q_OBJECT
public:
    explicit DateTimePicker(QWidget* parent = nullptr);

    // A QDateTime, or Null when the check box is cleared.
    QVariant value() const;
    bool isNull() const;
    // False (the value stays) for a value that is no date, outside the limits, or Null
    // without the check box.
    bool setValue(const QVariant& value);

    bool hasCheckBox() const { return m_hasCheckBox; }
    void setCheckBox(bool on);
    PickerFormat format() const { return m_format; }
    void setFormat(PickerFormat format);
    QString customFormat() const { return m_custom; }
    void setCustomFormat(const QString& format);
    bool upDown() const { return m_upDown; }
    void setUpDown(bool on);
    QDateTime minimum() const;
    QDateTime maximum() const;
    void setMinimum(const QDateTime& min);
    void setMaximum(const QDateTime& max);
    void setReadOnly(bool on);

    // What the picker shows.
    QString text() const;
    QDateTimeEdit* editor() const { return m_edit; }
    QCheckBox* checkBox() const { return m_check; }

signals:
    void change();

private:
    void applyFormat();
    void edited(const QDateTime& shown);

    QCheckBox* m_check;
    QDateTimeEdit* m_edit;
    bool m_hasCheckBox = false;
    PickerFormat m_format = PickerFormat::LongDate;
    QString m_custom;
    bool m_upDown = false;
    // The whole value: a format without dates (or times) edits only the other part.
    QDateTime m_value;
    QDateTime m_min{QDate(1601, 1, 1), QTime(0, 0)};
    QDateTime m_max{QDate(9999, 12, 31), QTime(23, 59, 59)};
};

} // namespace widgets
