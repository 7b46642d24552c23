#pragma once
// Where literals, quoted names and comments begin and end, as each engine reads them.
// Every decision "inside a literal or not" goes through here, so that a value the program
// places into a statement lands where the engine will see it.
//
// Both engines: '...' ('' inside), "..." ("" inside), -- to the end of the line (a line
// feed; on PostgreSQL a carriage return too),
// [...] (the configuration dialect's names, "]]" inside; the translator turns them into "...").
// SQLite: `...` names (`` inside); /* */ comments do not nest.
// PostgreSQL: E'...' (backslash escapes), $$...$$ and $tag$...$tag$, nested /* /* */ */.
// A run without its end runs to the end of the text, as the engine reads it.

#include "platform/ado/SqlTarget.h"

#include <QString>

namespace ado {

enum class SqlRun {
    Code, // outside any run
    String, // '...'
    EscapeString, // E'...' (PostgreSQL)
    DollarString, // $tag$...$tag$ (PostgreSQL)
    QuotedName, // "..."
    BracketName, // [...]
    BackquoteName, // `...` (SQLite)
    LineComment, // -- ...
    BlockComment, // /* ... */
};

struct SqlRunSpan {
    SqlRun kind = SqlRun::Code;
    qsizetype end = 0; // one past the run (the text's size when it is not closed)
    bool closed = true;
    bool escapePending = false; // an open E'...' ends in a backslash that escapes what follows
};

// The run that starts at `at`, or kind Code when none starts there. `at` must be where
// the engine starts a token (never inside a word).
SqlRunSpan SqlRunAt(QStringView text, qsizetype at, SqlTarget target);

// The length of the word (name, keyword, number or parameter) starting at `at`, 0 when
// none does: prefixes like E in E'...' belong to what follows, not to the word.
qsizetype SqlWordAt(QStringView text, qsizetype at, SqlTarget target);

} // namespace ado
