#pragma once
// Text routines around SQL texts of the configuration.

#include <QString>

namespace modMain {

// The text on one line: vertical tabs, CR LF pairs, lone LFs, lone CRs and tabs become
// blanks, then every run of blanks becomes one. Leading and trailing blanks stay (one at most).
QString NormalizeWhitespace(const QString& sql);

} // namespace modMain
