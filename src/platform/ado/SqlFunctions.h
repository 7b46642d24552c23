#pragma once
// The Jet and SQL Server functions of the dialect translator that have no namesake on the
// engines: conversions, Format, DatePart, spread and first/last aggregates, CONVERT,
// concat. Internal to the data layer.

#include "platform/ado/SqlTarget.h"

#include <QStringList>
#include <optional>

namespace ado::detail {

// The text of a call to the function named upperName (in upper case) whose arguments are
// already translated; nothing when the name is none of these functions. rawFirst is the
// first argument as written (CONVERT's type). Throws vb::Error for a call no engine can run
// as written (a format PostgreSQL cannot express, CONVERT with a style, ...).
std::optional<QString> TranslateFunction(const QString& upperName, const QStringList& args, const QString& rawFirst,
                                         SqlTarget target);

// SQL Server's currency style of FORMAT ('c', 'C0', 'c4'): its number of decimals; nothing
// for any other format. Numbers take it as the runtime's currency format with those decimals
// (CurrencyPattern); a date keeps the runtime's own reading of "c".
std::optional<int> CurrencyStyle(const QString& format);
QString CurrencyPattern(int decimals);

// The error for a construct the translator cannot carry over, naming it.
[[noreturn]] void Untranslatable(const QString& construct);

} // namespace ado::detail
