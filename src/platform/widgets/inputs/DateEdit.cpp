/*
 * Keeps a date in m_date and shows it as text in a line edit, with a calendar that drops down.
 * Typed text becomes the date only through commit, which runs when focus leaves, on Enter, before
 * the calendar opens and before the format changes. Both commit and pick go through setValue,
 * which converts, stores, redraws and signals. Text that cannot be taken is kept as refused text,
 * and refresh leaves the box alone while there is some.
 */
#include "platform/widgets/inputs/DateEdit.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/common/PopupPlacement.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QFocusEvent>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace widgets {

DateEdit::DateEdit(QWidget* parent) : FieldInput(parent), m_edit(new QLineEdit), m_dropButton(new QToolButton) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_edit, 1);
    l->addWidget(m_dropButton);
    m_dropButton->setArrowType(Qt::DownArrow);
    m_dropButton->setFocusPolicy(Qt::NoFocus);
    connect(m_dropButton, &QToolButton::clicked, this, &DateEdit::openCalendar);
    m_edit->installEventFilter(this);
    setFocusPart(m_edit);
    refresh();
    fitLongestDate();
}

// The popup is created without a parent, so Qt does not delete it with this widget.
DateEdit::~DateEdit() { delete m_popup; }

QVariant DateEdit::value() const { return m_date.isValid() ? QVariant(QDateTime(m_date, QTime(0, 0))) : vb::Null(); }

bool DateEdit::setValue(const QVariant& value) {
    QDate d;
    // An invalid variant, Null and blank text all mean "no date"; where that is not allowed, the
    // date held stays as it was.
    const bool empty = !value.isValid() || vb::IsNull(value) ||
        (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
    if (empty) {
        if (!m_allowNull)
            return false;
    } else {
        try {
            d = vb::CDate(value).date();
        } catch (const vb::Error&) {
            return false;
        }
    }
    // Only the day counts: the same date with another time of day emits no change().
    const bool changed = d != m_date;
    m_date = d;
    // Cleared before refresh, which would otherwise return early and leave the old text standing.
    setRefusedText(QString());
    refresh();
    if (changed)
        emit change();
    return true;
}

void DateEdit::setAllowNull(bool on) {
    // Kept for openCalendar as well, since the None button does not exist until the calendar is
    // first opened.
    m_allowNull = on;
    if (m_none)
        m_none->setVisible(on);
}

void DateEdit::setDateFormat(const QString& format) {
    // Text typed and not taken yet is the user's date: take it before another format shows.
    if (m_edit->isModified())
        commit();
    const QString f = format.trimmed();
    m_format = f.isEmpty() ? QStringLiteral("Long Date") : f;
    refresh();
    fitLongestDate();
}

void DateEdit::changeEvent(QEvent* e) {
    FieldInput::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fitLongestDate();
}

// A long date runs to weekday and month names, wider than the place a form gives a date
// field in most fonts: the box is never narrower than the longest date of its format, so
// no date shows cut.
void DateEdit::fitLongestDate() {
    const QFontMetrics fm(m_edit->font());
    const int year = QDate::currentDate().year();
    // A form holds many date boxes of a few formats and fonts: each pair is measured once.
    static QHash<QString, int> measured;
    // The year is part of the key because the weekday a date falls on, and so the widest text,
    // differs from year to year.
    const QString key = m_format + QLatin1Char('\n') + m_edit->font().key() + QLatin1Char('\n') + QString::number(year);
    auto it = measured.constFind(key);
    if (it == measured.constEnd()) {
        int longest = 0;
        for (int month = 1; month <= 12; ++month)
            for (int day = 22; day <= 28; ++day) // every weekday, days of two digits
                longest = std::max(
                    longest,
                    fm.horizontalAdvance(vb::Format(QDateTime(QDate(year, month, day), QTime(0, 0)), m_format)));
        it = measured.insert(key, longest);
    }
    const int longest = *it;
    // What the line edit adds around its text (frame, margins), from its own size hint.
    const int edges = m_edit->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    setMinimumWidth(longest + std::max(0, edges) + m_dropButton->sizeHint().width());
}

void DateEdit::setNullText(const QString& text) {
    m_nullText = text;
    m_edit->setPlaceholderText(text);
}

void DateEdit::setTodayCaption(const QString& caption) {
    m_todayCaption = caption;
    if (m_today)
        m_today->setText(caption);
}

void DateEdit::setNoneCaption(const QString& caption) {
    m_noneCaption = caption;
    if (m_none)
        m_none->setText(caption);
}

void DateEdit::setAlignment(int alignment) {
    // 1 is right and 2 is centred; any other number aligns left.
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    m_edit->setAlignment(a | Qt::AlignVCenter);
}

void DateEdit::setReadOnly(bool on) {
    m_edit->setReadOnly(on);
    m_dropButton->setEnabled(!on);
}

QString DateEdit::text() const { return m_edit->text(); }

// Rewrites the box from m_date: the short form while the user is in it, m_format otherwise.
// Without a date the box is emptied, which lets the placeholder show.
void DateEdit::refresh() {
    if (!refusedText().isEmpty())
        return;
    if (!m_date.isValid()) {
        m_edit->clear();
        return;
    }
    const QDateTime dt(m_date, QTime(0, 0));
    m_edit->setText(vb::Format(dt, m_edit->hasFocus() ? QStringLiteral("Short Date") : m_format));
}

bool DateEdit::commit() {
    const QString t = m_edit->text().trimmed();
    // The text shown unchanged stays the same date, whatever format shows it.
    if (m_date.isValid() && t == vb::Format(QDateTime(m_date, QTime(0, 0)), m_format))
        return true;
    const bool ok = setValue(t);
    // Holds on to what was typed, so that the next refresh does not overwrite it with the old
    // date.
    if (!ok)
        setRefusedText(m_edit->text());
    return ok;
}

// An invalid date stands for None and is passed on as Null, which setValue refuses when nulls are
// not allowed.
void DateEdit::pick(const QDate& date) {
    if (m_popup)
        m_popup->hide();
    setValue(date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : vb::Null());
    m_edit->setFocus();
}

void DateEdit::openCalendar() {
    // Built at the first opening and reused afterwards; captions and the None button's visibility
    // set earlier are read from the members here.
    if (!m_popup) {
        m_popup = new QFrame(nullptr, Qt::Popup);
        m_popup->setFrameStyle(QFrame::Panel | QFrame::Raised);
        auto* v = new QVBoxLayout(m_popup);
        v->setContentsMargins(2, 2, 2, 2);
        m_calendar = new QCalendarWidget;
        m_calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        v->addWidget(m_calendar);
        auto* h = new QHBoxLayout;
        m_today = new QPushButton(m_todayCaption);
        m_none = new QPushButton(m_noneCaption);
        m_none->setVisible(m_allowNull);
        h->addWidget(m_today);
        h->addStretch(1);
        h->addWidget(m_none);
        v->addLayout(h);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
        // A single choice may raise both clicked and activated; the second pick finds the date
        // unchanged and emits no further change().
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
        connect(m_today, &QPushButton::clicked, this, [this] { pick(QDate::currentDate()); });
        connect(m_none, &QPushButton::clicked, this, [this] { pick(QDate()); });
    }
    // Typed text is taken first, so the calendar opens on that date. If it is refused, the
    // calendar shows the date held before, or today when there is none.
    commit();
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    PlacePopup(m_popup, this);
    m_popup->show();
    m_calendar->setFocus();
}

bool DateEdit::eventFilter(QObject* o, QEvent* e) {
    if (o == m_edit) {
        if (e->type() == QEvent::FocusOut) {
            if (!commit())
                reportRefused(static_cast<QFocusEvent*>(e));
            // Queued so that the text is redrawn after the line edit has handled the focus event
            // itself; refresh picks the format by hasFocus().
            QMetaObject::invokeMethod(this, &DateEdit::refresh, Qt::QueuedConnection);
        } else if (e->type() == QEvent::FocusIn) {
            QMetaObject::invokeMethod(this, &DateEdit::refresh, Qt::QueuedConnection);
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter shows the accepted date in its short form again, and the key still goes on
                // to the line edit.
                if (commit())
                    refresh();
            } else if (key == Qt::Key_F4 ||
                       (key == Qt::Key_Down && (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier))) {
                openCalendar();
                // Consumes the key, so the line edit does not act on it too.
                return true;
            }
        }
    }
    return FieldInput::eventFilter(o, e);
}

} // namespace widgets

namespace widgets {

// Null until the calendar has been opened once.
QFrame* DateEdit::calendarPopup() const { return m_popup; }

} // namespace widgets

#include "moc_DateEdit.cpp"
