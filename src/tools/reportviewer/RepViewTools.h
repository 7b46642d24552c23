#pragma once
// The viewer window's menu bar and toolbar: the 23 tools by identifier, the two bands, the
// zoom list, the enabling of the command tools, and the rules behind the zoom box and the
// page display. Free of the window so that they can be built and checked on their own.

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace widgets {
class ToolbarManager;
}

namespace reportviewer {

struct ReportSettings;

// The picture drawn under one of the toolbar's keys ("print", "vcr_first", ...); null for
// a key it does not know.
QPixmap ToolPicture(const QString& key);

// The toolbar font: MenuFontName (with DataFontCharset) when set, else the default font.
void ApplyMenuFont(widgets::ToolbarManager& tlb, const ReportSettings& s);
// Empties the bands and tools and makes the 23 tools with their captions, tooltips,
// pictures and shortcuts.
void BuildTools(widgets::ToolbarManager& tlb, const ReportSettings& s);
// The menu bar "TOOL_MENU" with the File and View menus, and the toolbar "TOOL_STANDARD".
void BuildToolbars(widgets::ToolbarManager& tlb);
// The zoom list, "Page Width" selected.
void FillZoomList(widgets::ToolbarManager& tlb);
// The command tools (all but the menus, Close Current View and Stop) on or off.
void EnableTools(widgets::ToolbarManager& tlb, bool on);
// The command tools in the order they are switched.
const QStringList& CommandTools();

// What the zoom box's text asks: a percentage, or an entry of the list and its value.
struct ZoomRequest {
    enum Kind { None, Percent, Entry } kind = None;
    int entry = -1;
    int zoom = 0;
};
ZoomRequest ZoomForText(const QString& text);

// What the viewer tells of its pages, for the page display.
struct PagePosition {
    int last = 0;
    bool final = true;
    int current = 0;
    QString recordCount; // as the report's printing status reads it; null when unreadable
};
// Sets the page box, its caption, the four page buttons and, once the page count is final,
// returns the record count text in `status` (else leaves it).
void UpdatePageDisplay(widgets::ToolbarManager& tlb, const ReportSettings& s, const PagePosition& at, QString& status);

} // namespace reportviewer
