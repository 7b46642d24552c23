#pragma once
// Splitting an event script (or a condition) into tokens: blanks, tabs and line breaks
// separate; quotes (' or ") group, and a quoted token loses its outer characters and keeps
// its quote character so that it is always read as a value.

#include <QString>
#include <QStringList>

namespace modMain {

// Splits strText into aTokens with their quote characters in aQuotes ("'", "\"" or empty);
// nLast is the last index, -1 for no token. With bAppendReturn, a "Return" token is added
// unless the text already ends with one, so that the last statement is always handed on.
// At most 10002 tokens are read; the rest of a longer text is ignored. A quote that is
// never closed is reported ("Tokenizing Error.") and gives no tokens at all.
void TokenizeScript(const QString& strText, int& nLast, bool bAppendReturn, QStringList& aTokens, QStringList& aQuotes);

} // namespace modMain
