#pragma once
// The main window's tools and bars. Every command of the main window is a tool with an
// "ID_" identifier, made once and placed as copies on the menu bar (TOOL_MENU), the
// standard bar (TOOL_STANDARD) and the find bar (TOOL_FILTER). MainToolTable is the one
// list of tools and MainBarTable the one list of their places; BuildMainTools and
// BuildMainToolbars realise them on a ToolbarManager. Which tools exist depends on who
// is logged on and how the program runs (MainToolConditions).
//
// Shortcut codes of the tools without a plain key: Log Off (code 54) is Ctrl+F11 and
// Restart (code 55) is Ctrl+F12.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace widgets {
class ToolbarManager;
enum class ToolKind;
} // namespace widgets

namespace modMain {

// The toolbar image list: pictures under their keys, in list order (position 1 first).
struct KeyedImages {
    QStringList keys;
    QList<QPixmap> pictures;
    QPixmap picture(const QString& key) const; // null when the key is missing
};

// The main window's toolbar images KEY_ADD ... KEY_FONT_CHANGE, in this order; record
// forms use the first ten by position.
QStringList ToolbarImageKeys();
KeyedImages ToolbarImages();

struct MainToolConditions {
    bool bSystemUser = false; // "SYSTEM" is logged on
    bool bSystemMode = false; // designer rights
    bool bRunningFromIDE = false; // developer run
    QString strHelpCaption; // empty: no help file
    QString strAboutCaption; // empty: no about command
    bool bTipsExist = false;
};

struct MainToolSpec {
    QString id;
    widgets::ToolKind kind;
    QString caption;
    QString toolTip;
    QString picture; // toolbar image key, or a catalog icon key when fromCatalogIcons
    bool fromCatalogIcons = false;
    QString pressedPicture; // state buttons
    QKeySequence shortcut;
    int widthTwips = 0; // combo boxes; 0 keeps the default
    bool visible = true;
};

// The tools that exist under the conditions, in creation order, with the interface texts.
QList<MainToolSpec> MainToolTable(const MainToolConditions& c);

// Where the tools stand: one entry per menu (keyed by the menu tool) and per bar, in the
// order File, View, expand/collapse, Tools, Help, TOOL_STANDARD, TOOL_FILTER; "-" is a
// separator. Only tools and menus that exist under the conditions appear.
struct MainBarSpec {
    QString name; // menu tool id or bar key
    bool isMenu;
    QStringList entries;
};
QList<MainBarSpec> MainBarTable(const MainToolConditions& c);

// Removes all bars, then all tools; never reports. gbToolbarsBusy is set while the bars go.
void ClearToolbars(widgets::ToolbarManager& host);
// Clears the host and creates the tools of MainToolTable. iml16 is the 16-pixel catalog
// icon list (Build and Query take their pictures from it through gdicSmallIcons).
void BuildMainTools(widgets::ToolbarManager& host, const KeyedImages& imlTlb, const QList<QPixmap>& iml16,
                    const MainToolConditions& c);
// Adds TOOL_MENU (menu bar), TOOL_STANDARD (first row) and TOOL_FILTER (second row) and
// places the tools.
void BuildMainToolbars(widgets::ToolbarManager& host, const MainToolConditions& c);

// Image index of a catalog icon in the 16-pixel (small) and 28-pixel (large) icon lists.
int GetSmallIconIndex(int icon, bool bSystem);
int GetLargeIconIndex(int icon, bool bSystem);

} // namespace modMain
