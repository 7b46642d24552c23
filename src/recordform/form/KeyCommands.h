#pragma once
// What a key pressed anywhere on the record form does: the commands on the sub-grid of
// the page shown, and whether the catalog's scripts hear the key. Decided apart from the
// form so that the table can be read and checked on its own.

#include <QString>
#include <vector>

namespace recordform {

enum class KeyCommand {
    RequeryMini,
    ExpandGroups,
    CollapseGroups,
    SortGrid,
    GroupGrid,
    ShowSummary,
    NewSubRecord,
    OpenSubRecord,
    ShowCaptionView,
    PrintSubGrid,
    LoadRecord_RefreshOverlay,
};

struct KeyAnswer {
    std::vector<KeyCommand> commands; // in the order they run
    bool bLayoutChanged = false; // the grid's view is to be stored on closing
    bool bRaiseKeyDown = false; // On_KeyDown with the key code follows
};

// keyCode: the key's code (F5 116, letters their capital's code); shift: 1 Shift, 2 Ctrl,
// 4 Alt added. bGridLoaded: the page shown holds a loaded sub-grid; bFormBuilt: the form
// is fully built. Letter commands take Ctrl alone.
KeyAnswer AnswerKey(int keyCode, int shift, bool bGridLoaded, bool bFormBuilt);

QString KeyCommandName(KeyCommand command);

} // namespace recordform
