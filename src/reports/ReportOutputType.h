#pragma once
// The ways a report can be produced. Stored and exchanged as its number (the session's
// last choice, a link's preferred view), so the numbers stay as they are.

namespace reports {

enum class ReportOutputType : int { None = 0, Grid = 1, Pdf = 2, Html = 3, Word = 4, Regular = 5 };

// The type of a stored number; None for a number that names no type.
inline ReportOutputType OutputTypeFromNumber(int n) {
    return n >= 0 && n <= int(ReportOutputType::Regular) ? ReportOutputType(n) : ReportOutputType::None;
}
inline int OutputTypeNumber(ReportOutputType type) { return int(type); }

} // namespace reports
