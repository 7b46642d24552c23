#pragma once
// Functions the translator calls on SQLite where SQL has none of its own; they give the
// runtime's results exactly because they are the runtime's functions (src/platform/vb).
// Registered on every connection, and by tests on their own in-memory databases.
//   qz_format(value, format)            Format
//   qz_datepart(interval, date[, firstDay[, firstWeek]])  DatePart
//   qz_cdate(x), qz_datevalue(x), qz_timevalue(x)  dates as SQLite keeps them
//   qz_cstr(x), qz_clng(x), qz_cint(x)  CStr, CLng, CInt (half to even)
//   regexp(pattern, text)               the REGEXP operator, ignoring case (LIKE with [A-D])
//   qz_first(x), qz_last(x)             aggregates: the first and last row's value
//   qz_stdev, qz_stdevp, qz_var, qz_varp  sample and population deviation and variance

struct sqlite3;

namespace ado {

// Throws nothing; false when SQLite refused a registration.
bool RegisterSqliteFunctions(sqlite3* db);

} // namespace ado
