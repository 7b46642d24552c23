#pragma once
// Rules of the menu designer and its item editor that need no window: which pop-up menu a
// click on the button bar opens, the icon number of the editor's icon box, and the editor's
// checks before Ok.

#include <QString>

namespace qzWizardDB {

enum class BarMenuKind { None, Group, Item };

// The pop-up menu for a mouse button (2 the right one) over the bar, the bar's hit test at
// the point (1 header, 2 item, 3 free area) and the current section's style (0 large icons).
struct BarMenu {
    BarMenuKind kind = BarMenuKind::None;
    bool deleteEnabled = false; // "Delete Item" and "Edit Item"
    bool editEnabled = false;
    bool largeIconsChecked = false;
};
BarMenu barMenuFor(int button, int hitTest, int currentStyle);

// The icon box's text as an icon number: a number rounds half to even, anything else is 1.
// A number outside the 16-bit range raises overflow.
qint16 iconNumber(const QString& text);

// The item's data source as the editor's three options give it.
enum class ItemSource { None, Table, Catalog, Sql };

struct ItemState {
    QString displayName;
    QString iconText;
    int iconCount = 0;
    bool generatorSelected = false;
    bool groupChecked = false;
    ItemSource source = ItemSource::None;
    // The chosen table, catalog or SQL text; empty when none is chosen.
    QString value;
};

// The message of the first failing check before Ok, empty when every check passes.
// Raises as `iconNumber` does.
QString firstFailingCheck(const ItemState& item);

} // namespace qzWizardDB
