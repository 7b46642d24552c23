#pragma once
// Every program with windows guards its text editors against a paste with nothing copied (see
// PasteGuard.cpp). An editor that checks each paste itself, in its insertFromMimeData, says so
// with this property set true: its paste keys then reach it, and its key reports with them.

namespace ui {

inline constexpr char kChecksOwnPaste[] = "qzChecksOwnPaste";

} // namespace ui
