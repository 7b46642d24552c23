#pragma once
// A file the program writes for the user is written beside its target under a temporary
// name and put in place only once whole: a kill leaves the old file or none, never half of
// one, and the copy such a kill left is taken away by the next write of the same file.

#include <QString>

#include <functional>

namespace win {

// Fills a temporary file beside `path` through `write` (given its name; false when it
// failed) and puts it in place with the mode of the file it replaces, else the one any new
// file gets. False when the write or the placing failed; nothing is left behind then.
bool WriteWhole(const QString& path, const std::function<bool(const QString& temp)>& write);

} // namespace win
