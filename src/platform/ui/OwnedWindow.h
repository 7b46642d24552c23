#pragma once
// Windows opened from another window stay in front of it. A window manager keeps a window
// above the one it belongs to only when told so (transient for it), which it is told for
// dialogs alone; a record form or a preview is such a window with the buttons of a
// window of its own.

#include <QWidget>

namespace ui {

// Makes `window` belong to `owner`: in front of it while the owner is on screen, else (a
// record form that is the program's only window) a free window of its own.
void SetOwner(QWidget* window, QWidget* owner);

// The flags of a window that belongs to another and keeps its own buttons.
Qt::WindowFlags OwnedWindowFlags();

} // namespace ui
