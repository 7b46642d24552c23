#pragma once
// What every object of the schedule control library shares: the one error reporter that
// each procedure's failure path calls, the text drawing used by the views, and small date
// helpers. Dates are date serials: days since 1899-12-30, the fraction being the time of day.

#include <QString>
#include <exception>

class QPainter;
namespace vb {
class Error;
}

// The control's clock: 12-hour times with am/pm, or 24-hour times.
enum ScheduleTimeFormats { Hour12 = 1, Hour24 = 2 };

// A rectangle in pixels; Right and Bottom lie just outside it.
struct RECT {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

namespace Globals {

// Text drawing flags of DDrawText.
enum DrawTextFlags : int {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
    DT_WORD_ELLIPSIS = 0x40000,
};

// True once CheckUnicode found a system whose tooltips cannot take the balloon style.
// One copy per thread that creates controls.
extern thread_local bool bNoUnicode;

// Shows "Error Number: n", "Module: m", "Procedure: p", a blank line and the description
// (each line ending CR LF) in a modal box titled "Error" with the warning icon and OK.
// A non-null `text` stands in place of the three named lines. Never throws.
void ReportError(int number, const QString& description, const QString& module, const QString& procedure,
                 const QString& text = QString());
void ReportError(const vb::Error& error, const QString& module, const QString& procedure);
// A vb::Error with its number; any other failure as error 440 with its text.
void ReportError(const std::exception& e, const QString& module, const QString& procedure);

// Sets bNoUnicode on Windows 95 and 98 version records; elsewhere leaves it as it is.
// Without arguments it reads the running system, which has no such version record here.
void CheckUnicode();
void CheckUnicode(int majorVersion, int minorVersion, int platformId);

// Draws `text` in `rect` with the DrawTextFlags; an ampersand is always drawn as itself.
// With DT_CALCRECT nothing is drawn and the needed size is written back into `rect`.
void DDrawText(QPainter& dc, const QString& text, RECT& rect, int flags);

// 24 for Hour24, 12 for anything else.
int GetMaxHour(int timeFormat);

// The time of day: d less its whole days truncated toward zero (-1.25 gives -0.25).
double GetTime(double d);
// The day: d less GetTime(d) (-1.25 gives -1).
double GetDate(double d);
// Mode 0: equal within 1e-11 day; 1: a later; 2: a later or equal; any other mode: False.
bool DateMatch(double a, double b, int mode);

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int GetDaysInMonth(int month, int year);
// Month 1..12 and year of the calendar day of d; 0 (reported) outside the date range.
int ExtractMonth(double d);
int ExtractYear(double d);

} // namespace Globals
