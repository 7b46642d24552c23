#pragma once
// Where a drop-down pop-up opens: under its field, right-aligned or left-aligned to it,
// above the field when the screen has no room below, and never past the screen's edges.

class QWidget;

namespace widgets {

void PlacePopup(QWidget* popup, const QWidget* field, bool alignRight = false);

} // namespace widgets
