#include "platform/widgets/inputs/DateTimePicker.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLocale>

namespace widgets {

QString PickerFormatToQt(const QString& f)
{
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
    : FieldInput(parent), m_check(new QCheckBox), m_edit(new QDateTimeEdit)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(m_check);
    l->addWidget(m_edit, 1);
    m_check->hide();
    m_check->setChecked(true);
    m_check->setFocusPolicy(Qt::NoFocus);
    m_edit->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_edit->setMinimumDateTime(QDateTime(QDate(1601, 1, 1), QTime(0, 0)));
    m_edit->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    m_edit->setDateTime(QDateTime::currentDateTime());
    m_edit->setCalendarPopup(true);
    setFocusPart(m_edit);
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DateTimePicker::change);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        emit change();
    });
    applyFormat();
}

QVariant DateTimePicker::value() const
{
    return isNull() ? vb::Null() : QVariant(m_edit->dateTime());
}

bool DateTimePicker::isNull() const
{
    return m_hasCheckBox && !m_check->isChecked();
}

bool DateTimePicker::setValue(const QVariant& value)
{
    if (!value.isValid() || vb::IsNull(value)) {
        if (!m_hasCheckBox)
            return false;
        m_check->setChecked(false);
        return true;
    }
    QDateTime dt;
    try {
        dt = vb::CDate(value);
    } catch (const vb::Error&) {
        return false;
    }
    if (dt < m_edit->minimumDateTime() || dt > m_edit->maximumDateTime())
        return false;
    m_edit->setDateTime(dt);
    m_check->setChecked(true);
    return true;
}

void DateTimePicker::setCheckBox(bool on)
{
    m_hasCheckBox = on;
    m_check->setVisible(on);
    if (!on)
        m_check->setChecked(true);
}

void DateTimePicker::setFormat(PickerFormat format)
{
    m_format = format;
    applyFormat();
}

void DateTimePicker::setCustomFormat(const QString& format)
{
    m_custom = format;
    applyFormat();
}

void DateTimePicker::setUpDown(bool on)
{
    m_upDown = on;
    applyFormat();
}

void DateTimePicker::applyFormat()
{
    QString f;
    switch (m_format) {
    case PickerFormat::LongDate: f = QStringLiteral("dddd, MMMM d, yyyy"); break;
    case PickerFormat::ShortDate: f = QStringLiteral("M/d/yyyy"); break;
    case PickerFormat::Time: f = QStringLiteral("h:mm:ss AP"); break;
    case PickerFormat::Custom: f = PickerFormatToQt(m_custom); break;
    }
    m_edit->setDisplayFormat(f);
    // The calendar needs a date to show; a time-only picker spins.
    m_edit->setCalendarPopup(!m_upDown && m_format != PickerFormat::Time);
}

QDateTime DateTimePicker::minimum() const { return m_edit->minimumDateTime(); }
QDateTime DateTimePicker::maximum() const { return m_edit->maximumDateTime(); }
void DateTimePicker::setMinimum(const QDateTime& min) { m_edit->setMinimumDateTime(min); }
void DateTimePicker::setMaximum(const QDateTime& max) { m_edit->setMaximumDateTime(max); }

void DateTimePicker::setReadOnly(bool on)
{
    m_edit->setReadOnly(on);
    m_check->setEnabled(!on);
}

QString DateTimePicker::text() const { return m_edit->text(); }

} // namespace widgets
