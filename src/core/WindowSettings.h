#pragma once
// The main window's place, size, pane layout, last catalog, last report choices and
// tip state, kept per user of the desktop, per application title and per log-on user
// in the registry (key "Brackenfold Solutions\<title>\<user>"). Geometry is in twips.

#include "core/CRegistry.h"

#include <QString>

class QWidget;

namespace modMain {

// The 15 entries {name, value, type} with empty values, and the key they live under.
void InitRegistryArray(RegistryValueTable& table, QString& key, const QString& appTitle, const QString& userName);

// Reads the entries, places `mainWindow` (held to at least 10035 x 7575 twips, centred
// when the place is unknown or off the screen) and hands back entries 4 to 11; entries
// 12 to 14 go to the session's tip state. A missing key gives the defaults: button bar
// shown, tree hidden, pane widths 1200 and 1800, report output 1, tips shown.
void LoadWindowSettings(RegistryValueTable& table, const QString& key, QWidget* mainWindow, int& activeCat,
                        bool& treeShown, bool& iconBarShown, int& iconBarWidth, int& treeWidth, int& outputType,
                        bool& emailOn, QString& from);

// Writes the window's place and size, the eight values and the tip state under the key.
void SaveWindowSettings(RegistryValueTable& table, const QString& key, QWidget* mainWindow, int activeCat,
                        bool treeShown, bool iconBarShown, int iconBarWidth, int treeWidth, int outputType,
                        bool emailOn, const QString& from);

// Centres `form` over `parent`, or over the screen without one, on whole pixels and
// never above or left of 0.
void CenterForm(QWidget* form, QWidget* parent = nullptr);

// A widget's frame position and inner size, in twips, as a form's Left, Top, Width
// and Height.
QRect FormRectTwips(const QWidget* form);
void SetFormRectTwips(QWidget* form, const QRect& twips);

} // namespace modMain
