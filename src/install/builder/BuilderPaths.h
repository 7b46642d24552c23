#pragma once
// Path and file helpers of the installer builder. Stored paths may separate folders
// with "\" or "/"; both count here.

#include <QString>

namespace kitwright {

// The text up to its first NUL; the whole text without one.
QString TrimNulls(const QString& text);
// After the last separator; the whole text without one; "" when it ends in one.
QString GetNamePart(const QString& path);
// Up to and including the last separator; "" without one.
QString GetPathPart(const QString& path);
// True for an existing normal file: not a folder, not hidden (a dot-file), not empty.
bool FileExists(const QString& path);
// The folder and the name joined with one separator.
QString joinPath(const QString& folder, const QString& name);

} // namespace kitwright
