/*
 * Turns failures into one modal message box, draws text through a QPainter under Windows-style
 * drawing flags, and works out calendar values from date serials. The exception overloads of the
 * reporter narrow down to the numbered one, which builds the message and swallows whatever goes
 * wrong while showing it. The month and year helpers lean on that reporter and answer 0 after a
 * failed conversion. The only state kept between calls is a per-thread flag, which is raised here
 * and not lowered again.
 */
#include "controls/schedule/Globals.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace Globals {

thread_local bool bNoUnicode = false;

void ReportError(int number, const QString& description, const QString& module, const QString& procedure,
                 const QString& text) {
    try {
        const QString crlf = QStringLiteral("\r\n");
        // Null, not empty, selects the three named lines: an empty but non-null text puts only its
        // line break before the description.
        QString message = text.isNull() ? QStringLiteral("Error Number: ") + QString::number(number) + crlf +
                QStringLiteral("Module: ") + module + crlf + QStringLiteral("Procedure: ") + procedure + crlf
                                        : text + crlf;
        message += crlf + description + crlf;
        ui::MsgBox(message, ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Error"));
    } catch (...) {
        // The reporter never reports itself.
    }
}

void ReportError(const vb::Error& error, const QString& module, const QString& procedure) {
    ReportError(error.number(), error.description(), module, procedure);
}

void ReportError(const std::exception& e, const QString& module, const QString& procedure) {
    // An error caught through its base class still keeps its own number this way.
    if (const auto* error = dynamic_cast<const vb::Error*>(&e))
        ReportError(*error, module, procedure);
    else
        ReportError(440, QString::fromLocal8Bit(e.what()), module, procedure);
}

void CheckUnicode() {
    // No Windows version record on this platform: the flag stays as it is.
}

void CheckUnicode(int majorVersion, int minorVersion, int platformId) {
    constexpr int VER_PLATFORM_WIN32_NT = 2;
    // Version 4.0 counts only off the NT platform, while 4.10 counts under any platform id; 4.0
    // with id 2 leaves the flag alone.
    if (majorVersion == 4 && ((minorVersion == 0 && platformId != VER_PLATFORM_WIN32_NT) || minorVersion == 10))
        bNoUnicode = true;
}

void DDrawText(QPainter& dc, const QString& text, RECT& rect, int flags) {
    flags |= DT_NOPREFIX; // Qt draws "&" as itself unless asked for mnemonics; never ask.
    // Width and height are plain differences because Right and Bottom are exclusive, whereas
    // QRect's own right() lies one less.
    const QRect area(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    const bool singleLine = flags & DT_SINGLELINE;

    int qtFlags = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (singleLine) {
        qtFlags |= Qt::TextSingleLine;
        qtFlags |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        qtFlags |= Qt::AlignTop;
        if (flags & DT_WORDBREAK)
            qtFlags |= Qt::TextWordWrap;
    }

    if (flags & DT_CALCRECT) {
        // Only wrapping text is measured against the given width; otherwise a huge width keeps
        // long lines from being limited by the rectangle.
        const bool wraps = !singleLine && (flags & DT_WORDBREAK);
        const QRect bound =
            dc.boundingRect(QRect(area.left(), area.top(), wraps ? area.width() : 0x3fffffff, 0x3fffffff),
                            (qtFlags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom)) |
                                Qt::AlignLeft | Qt::AlignTop,
                            text);
        rect.Right = rect.Left + bound.width();
        rect.Bottom = rect.Top + bound.height();
        return;
    }

    QString shown = text;
    if (flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        const QFontMetrics metrics(dc.font());
        // Multi-line text is drawn in full even when an ellipsis flag is set.
        if (singleLine)
            shown = metrics.elidedText(text, Qt::ElideRight, area.width());
    }
    dc.drawText(area, qtFlags, shown);
}

int GetMaxHour(int timeFormat) { return timeFormat == Hour24 ? 24 : 12; }

double GetTime(double d) { return d - std::trunc(d); }

double GetDate(double d) { return d - GetTime(d); }

bool DateMatch(double a, double b, int mode) {
    // 1e-11 day is under a microsecond, yet wider than the gap between neighbouring doubles near
    // serial 45000 (about 7.3e-12), so one rounding step still counts as equal.
    const bool equal = std::fabs(a - b) < 1e-11;
    switch (mode) {
        case 0: return equal;
        case 1: return !equal && a > b;
        case 2: return equal || a > b;
        default: return false;
    }
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int GetDaysInMonth(int month, int year) {
    switch (month) {
        case 2: return IsLeapYear(year) ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12: return 31;
        default: return 0;
    }
}

namespace {
int datePart(double d, const char* procedure, int (QDate::*part)() const) {
    try {
        // Rounding comes before the date is taken, so a moment that rounds up to midnight yields
        // the month and year of the next day.
        return (vb::RoundToSecond(vb::SerialToDate(d)).date().*part)();
    } catch (const vb::Error& e) {
        ReportError(e, QStringLiteral("Globals"), QString::fromLatin1(procedure));
        return 0;
    }
}
} // namespace

int ExtractMonth(double d) { return datePart(d, "ExtractMonth", &QDate::month); }
int ExtractYear(double d) { return datePart(d, "ExtractYear", &QDate::year); }

} // namespace Globals
