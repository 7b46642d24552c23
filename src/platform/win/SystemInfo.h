#pragma once
// What the program asks about the machine and the session.

#include <QString>
#include <QUuid>

namespace win {

QString computerName();
// The name of the user the program runs as.
QString userName();
// True when the desktop runs a screen saver that it offers on the session bus
// (org.freedesktop.ScreenSaver); false without a desktop session.
bool screenSaverEnabled();

// An identifier as text: its 32-bit, 16-bit and 16-bit parts, then its eight bytes, in
// upper-case hexadecimal without leading zeros, "-" after each of the first three parts
// and no braces: {0A1B2C3D-0E0F-4A4B-8C0D-0E0F10111213} is A1B2C3D-E0F-4A4B-8CDEF10111213.
QString guidText(const QUuid& id);

// The folder of the program or library whose code holds `address` (a function of it):
// a plug-in's own folder from code inside the plug-in. "" when it cannot be told.
QString moduleFolder(const void* address);

} // namespace win
