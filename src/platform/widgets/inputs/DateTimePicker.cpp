/*
 * Holds a whole date and time in m_value and shows it through a QDateTimeEdit whose format may
 * cover just the date or just the time. A value set from code passes the checks in setValue();
 * what the user enters arrives in edited(), which merges the shown parts into m_value. The setters
 * of format, limits and buttons end in applyFormat(), which reloads the editor from m_value. A
 * cleared check box makes the value Null while m_value keeps the last date.
 */
#include "platform/widgets/inputs/DateTimePicker.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLocale>

namespace widgets {

// Works on runs of one character: yyy becomes yyyy, tt becomes AP, and ddddd is cut to dddd.
QString PickerFormatToQt(const QString& f) {
    QString out;
    for (int i = 0; i < f.size();) {
        const QChar c = f.at(i);
        int run = 1;
        while (i + run < f.size() && f.at(i + run) == c)
            ++run;
        switch (c.unicode()) {
            case '\'': {
                // Quoted text is copied with its quotes; '' inside stays a quote.
                const int end = int(f.indexOf(QLatin1Char('\''), i + 1));
                // An unclosed quote takes the rest of the text and gets a closing quote: 'at
                // becomes 'at'.
                const int stop = end < 0 ? int(f.size()) : end + 1;
                out += f.mid(i, stop - i);
                if (end < 0)
                    out += QLatin1Char('\'');
                i = stop;
                continue;
            }
            case 'd': out += QString(qMin(run, 4), c); break;
            case 'M': out += QString(qMin(run, 4), c); break;
            case 'h':
            case 'H':
            case 'm':
            case 's': out += QString(qMin(run, 2), c); break;
            case 'y': out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
            case 't': out += QStringLiteral("AP"); break;
            default:
                // Other letters are quoted, or Qt could read them as fields of its own, as it does
                // z for milliseconds.
                if (c.isLetter())
                    out += QLatin1Char('\'') + QString(run, c) + QLatin1Char('\'');
                else
                    out += QString(run, c);
        }
        i += run;
    }
    return out;
}

DateTimePicker::DateTimePicker(QWidget* parent)
    : FieldInput(parent), m_check(new QCheckBox), m_edit(new QDateTimeEdit) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(m_check);
    l->addWidget(m_edit, 1);
    m_check->hide();
    m_check->setChecked(true);
    m_check->setFocusPolicy(Qt::NoFocus);
    m_edit->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_value = QDateTime::currentDateTime();
    // Milliseconds are dropped, since no picker format can show them.
    m_value.setTime(QTime(m_value.time().hour(), m_value.time().minute(), m_value.time().second()));
    m_edit->setCalendarPopup(true);
    setFocusPart(m_edit);
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DateTimePicker::edited);
    // Ticking or clearing the box reports the change from here, so code that toggles it must not
    // emit again.
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        emit change();
    });
    applyFormat();
}

QVariant DateTimePicker::value() const { return isNull() ? vb::Null() : QVariant(m_value); }

bool DateTimePicker::isNull() const { return m_hasCheckBox && !m_check->isChecked(); }

bool DateTimePicker::setValue(const QVariant& value) {
    if (!value.isValid() || vb::IsNull(value)) {
        if (!m_hasCheckBox)
            return false;
        // The toggled handler disables the editor and emits change(); a box already cleared emits
        // nothing.
        m_check->setChecked(false);
        return true;
    }
    QDateTime dt;
    try {
        dt = vb::CDate(value);
    } catch (const vb::Error&) {
        return false;
    }
    if (dt < minimum() || dt > maximum())
        return false;
    // Compared before m_value and the box are overwritten; leaving Null counts as a change even
    // for the same date.
    const bool changed = dt != m_value || isNull();
    m_value = dt;
    applyFormat();
    // With the box's signals blocked its handler does not run, so the editor is enabled by hand
    // and change() goes out once.
    const QSignalBlocker block(m_check);
    m_check->setChecked(true);
    m_edit->setEnabled(true);
    if (changed)
        emit change();
    return true;
}

void DateTimePicker::edited(const QDateTime& shown) {
    const auto sections = m_edit->displayedSections();
    const bool dates = sections & QDateTimeEdit::DateSections_Mask;
    const bool times = sections & QDateTimeEdit::TimeSections_Mask;
    // With a date-only format, picking March 5 while m_value holds 14:30 gives March 5, 14:30.
    m_value = QDateTime(dates ? shown.date() : m_value.date(), times ? shown.time() : m_value.time());
    emit change();
}

void DateTimePicker::setCheckBox(bool on) {
    m_hasCheckBox = on;
    m_check->setVisible(on);
    // m_hasCheckBox is already false here, so listeners to the change() this may cause see a value
    // that is not Null.
    if (!on)
        m_check->setChecked(true);
}

void DateTimePicker::setFormat(PickerFormat format) {
    m_format = format;
    applyFormat();
}

void DateTimePicker::setCustomFormat(const QString& format) {
    m_custom = format;
    applyFormat();
}

void DateTimePicker::setUpDown(bool on) {
    m_upDown = on;
    applyFormat();
}

void DateTimePicker::applyFormat() {
    QString f;
    switch (m_format) {
        case PickerFormat::LongDate: f = QStringLiteral("dddd, MMMM d, yyyy"); break;
        case PickerFormat::ShortDate: f = QStringLiteral("M/d/yyyy"); break;
        case PickerFormat::Time: f = QStringLiteral("h:mm:ss AP"); break;
        case PickerFormat::Custom: f = PickerFormatToQt(m_custom); break;
    }
    // The editor narrows its range to the shown parts; the whole range comes back first.
    const QSignalBlocker block(m_edit);
    m_edit->setDateTimeRange(m_min, m_max);
    // Set before the format, so that a time-only format narrows the range around this date, and
    // again after it, as the format change can alter the editor's value. Blocked signals keep
    // those steps out of edited().
    m_edit->setDateTime(m_value);
    m_edit->setDisplayFormat(f);
    m_edit->setDateTime(m_value);
    // The calendar needs a date to show; a time-only picker spins.
    m_edit->setCalendarPopup(!m_upDown && m_format != PickerFormat::Time);
}

QDateTime DateTimePicker::minimum() const { return m_min; }
QDateTime DateTimePicker::maximum() const { return m_max; }

void DateTimePicker::setMinimum(const QDateTime& min) {
    m_min = min;
    // A minimum past the maximum pushes the maximum up, as qBound needs ordered limits. The value
    // may move to a limit without change().
    m_max = qMax(m_min, m_max);
    m_value = qBound(m_min, m_value, m_max);
    applyFormat();
}

void DateTimePicker::setMaximum(const QDateTime& max) {
    m_max = max;
    m_min = qMin(m_min, m_max);
    m_value = qBound(m_min, m_value, m_max);
    applyFormat();
}

void DateTimePicker::setReadOnly(bool on) {
    m_edit->setReadOnly(on);
    // Otherwise the user could still turn a read-only value into Null.
    m_check->setEnabled(!on);
}

QString DateTimePicker::text() const { return m_edit->text(); }

} // namespace widgets

#include "moc_DateTimePicker.cpp"
