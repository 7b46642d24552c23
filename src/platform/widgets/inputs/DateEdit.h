#pragma once
// A date field with a drop-down calendar. The value is a date or, when Null is allowed,
// Null (an empty field). Without the focus the date shows in its format (a named one such as
// "Long Date", or a Format pattern; an empty one gives "Long Date"); while focused it shows
// the short date for typing. Typed text that is no date is refused: it stays as typed
// while the value stays the last good one (refusedText). The calendar has a Today and, when
// Null is allowed, a None button.

#include "platform/widgets/inputs/FieldInput.h"

#include <QDate>
#include <QPointer>
#include <QVariant>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace widgets {

class DateEdit : public FieldInput {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    ~DateEdit() override;

    // A QDateTime at midnight, or Null.
    QVariant value() const;
    bool isNull() const { return !m_date.isValid(); }
    // False (the value stays) for text or numbers that are no date, and for Null while
    // Null is not allowed. The time of day is dropped.
    bool setValue(const QVariant& value);

    bool allowNull() const { return m_allowNull; }
    void setAllowNull(bool on);
    QString dateFormat() const { return m_format; }
    void setDateFormat(const QString& format);
    QString nullText() const { return m_nullText; }
    void setNullText(const QString& text);
    void setTodayCaption(const QString& caption);
    void setNoneCaption(const QString& caption);
    // 0 left, 1 right, 2 centre.
    void setAlignment(int alignment);
    void setReadOnly(bool on);

    void openCalendar();
    QFrame* calendarPopup() const;
    QCalendarWidget* calendar() const { return m_calendar; }
    QString text() const;
    QLineEdit* lineEdit() const { return m_edit; }

signals:
    void change();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Shows the value, unless refused text is shown.
    void refresh();
    void fitLongestDate();
    bool commit();
    void pick(const QDate& date);

    QLineEdit* m_edit;
    QToolButton* m_dropButton;
    QPointer<QFrame> m_popup;
    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_today = nullptr;
    QPushButton* m_none = nullptr;
    QDate m_date;
    bool m_allowNull = true;
    QString m_format = QStringLiteral("Long Date");
    QString m_nullText;
    QString m_todayCaption = QStringLiteral("Today");
    QString m_noneCaption = QStringLiteral("None");
};

} // namespace widgets
