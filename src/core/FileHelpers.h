#pragma once
// Reading and writing whole files, existence tests, file names, and private temporary
// files (prefix "~qz", mode 0600, in the user's own temporary folder).

#include <QByteArray>
#include <QString>

namespace modMain {

// The text up to, not including, its first NUL character; the whole text without one.
QString TrimAtNul(const QString& text);

} // namespace modMain
