#pragma once
// Tool tips of disabled toolbar buttons. Qt's buttons say nothing while disabled, yet a
// user pointing at a greyed tool still wants to know what it is for.

class QMenu;
class QToolBar;

namespace widgets {

// From now on every button of the bar, also those added later, shows its tool tip while
// disabled as it does while enabled.
void showDisabledToolTips(QToolBar* bar);

// A greyed entry of the menu whose tip says more than its caption (why it is grey) shows
// that tip; other entries show none, as menus do.
void showDisabledMenuTips(QMenu* menu);

} // namespace widgets
