/*
 * Builds the report viewer's menu and toolbar and keeps their state in line with the report.
 * BuildTools creates the tools from a table, BuildToolbars then places them by id, and
 * FillZoomList fills the zoom box, so they have to run in that order. Later EnableTools switches
 * the command tools as a group, and UpdatePageDisplay refines the page tools for the current
 * position. The ids are the only link between these steps, so one changed in the table must change
 * everywhere.
 */
#include "tools/reportviewer/RepViewTools.h"

#include "platform/vb/Convert.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Twips.h"
#include "tools/reportviewer/ReportSettings.h"
#include "tools/reportviewer/Steps.h"

#include <QApplication>
#include <QFont>
#include <QToolBar>

namespace reportviewer {

using widgets::ToolDisplay;
using widgets::ToolKind;

namespace {

// One tool's description. The caption is a QString because some captions come from the settings at
// run time. For the tip, null and "" differ: null takes the caption, "" stays empty.
struct ToolRow {
    const char* id;
    ToolKind kind;
    QString caption;
    const char* tip; // null: the caption
    const char* picture; // null: none
    const char* shortcut; // null: none
    bool captionShown;
};

// Built anew from the settings on each call. With TextFilePrint "Print" the tool that asks for a
// printer reads "Print..." and the direct one "Print"; a TextFile of "File" becomes "&File", with
// F as its access key. The row order does not decide the places on the bars, which BuildToolbars
// sets.
QList<ToolRow> toolRows(const ReportSettings& s) {
    const QString dots = QStringLiteral("...");
    auto fixed = [](const char* t) { return QString::fromLatin1(t); };
    return {
        {"ID_mnuFile", ToolKind::Menu, QStringLiteral("&") + s.TextFile, "", nullptr, nullptr, false},
        {"ID_mnuView", ToolKind::Menu, QStringLiteral("&") + s.TextView, "", nullptr, nullptr, false},
        {"ID_CLOSE_VIEW", ToolKind::Button, fixed("Close Current View"), nullptr, "close_view", "Ctrl+X", false},
        {"ID_PAGE_CONFIG", ToolKind::Button, s.TextFilePageSetup + dots, nullptr, "page_config", "Ctrl+M", false},
        {"ID_PRINTER_CONFIG", ToolKind::Button, fixed("Print Setup") + dots, nullptr, "printer_config", "Ctrl+S", true},
        {"ID_SELECT_PRINTER_AND_PRINT", ToolKind::Button, s.TextFilePrint + dots, nullptr, "print", "Ctrl+P", false},
        {"ID_PRINT", ToolKind::Button, s.TextFilePrint, nullptr, "print", "F2", true},
        {"ID_EXPORT", ToolKind::Button, fixed("Export") + dots, nullptr, "export", "Ctrl+E", true},
        {"ID_EXIT", ToolKind::Button, s.TextFileExit, nullptr, "close", nullptr, false},
        {"ID_REFRESH", ToolKind::Button, fixed("Refresh"), nullptr, "refresh", "F5", false},
        {"ID_GROUP_TREE", ToolKind::StateButton, fixed("Show Group Tree"), nullptr, "group_tree", "Ctrl+G", false},
        {"ID_ZOOM", ToolKind::Combo, fixed("Zoom Display"), nullptr, nullptr, "Ctrl+Z", false},
        {"ID_VCR_FIRST", ToolKind::Button, fixed("First"), "Go To The First Page", "vcr_first", "Shift+F1", false},
        {"ID_VCR_PREV", ToolKind::Button, fixed("Go To The Previous Page"), nullptr, "vcr_prev", "Shift+F2", false},
        {"ID_CURRENT_PAGE", ToolKind::TextBox, fixed("of "), "Page N of M", nullptr, nullptr, true},
        {"ID_VCR_NEXT", ToolKind::Button, fixed("Next"), "Go To The Next Page", "vcr_next", "Shift+F3", false},
        {"ID_VCR_LAST", ToolKind::Button, fixed("Last"), "Go To The Last Page", "vcr_last", "Shift+F4", false},
        {"ID_VCR_STOP", ToolKind::Button, fixed("Stop"), "Stop Loading", "vcr_stop", "Shift+F5", false},
        {"ID_SEARCH", ToolKind::TextBox, fixed("Find"), "Find (Find Next) In Report", nullptr, "F3", true},
        {"ID_APP_PDF", ToolKind::Button, fixed("PDF"), "Export To PDF And Launch", "app_pdf", nullptr, false},
        {"ID_APP_RTF", ToolKind::Button, fixed("RTF"), "Export To Rich Text Format And Launch", "app_rtf", nullptr,
         false},
        {"ID_APP_WORD", ToolKind::Button, fixed("Word"), "Export To Word And Launch", "app_word", nullptr, false},
        {"ID_APP_EXCEL", ToolKind::Button, fixed("Excel"), "Export To Excel And Launch", "app_excel", nullptr, false},
    };
}

const char* const kMenuBar = "TOOL_MENU";
const char* const kStandard = "TOOL_STANDARD";

// Widths are counted in pixels here: the zoom box grows by 5, the page box is 50 wide.
constexpr int kZoomWider = 5;
constexpr int kPageBoxWidth = 50;

} // namespace

// Starts from the application's font and replaces only the family, so an empty MenuFontName keeps
// the application's own. The redraw is a separate step after the font has reached the bars.
void ApplyMenuFont(widgets::ToolbarManager& tlb, const ReportSettings& s) {
    ignoringErrors([&] {
        QFont font = QApplication::font();
        // The character set has no part in a font here: the name alone chooses it.
        if (!s.MenuFontName.isEmpty())
            font.setFamily(s.MenuFontName);
        tlb.applyMenuFont(font);
        for (const QString& key : tlb.bandKeys())
            if (QWidget* bar = tlb.toolBar(key))
                bar->setFont(font);
    });
    ignoringErrors([&] { tlb.redraw(); });
}

// Clears the bands and then the tools, so a second call starts afresh and does not add the same
// ids twice. A tool that could not be added stays null and its row is skipped.
void BuildTools(widgets::ToolbarManager& tlb, const ReportSettings& s) {
    ignoringErrors([&] { tlb.removeAllBands(); });
    ignoringErrors([&] { tlb.removeAllTools(); });
    for (const ToolRow& row : toolRows(s)) {
        widgets::Tool* tool = nullptr;
        ignoringErrors([&] { tool = tlb.addTool(QLatin1String(row.id), row.kind); });
        if (!tool)
            continue;
        ignoringErrors([&] { tool->setCaption(row.caption); });
        // The fallback reads the tool's caption, so the caption must be set before the tip. Menus
        // get no tip at all.
        if (row.kind != ToolKind::Menu)
            ignoringErrors([&] { tool->setToolTip(row.tip ? QString::fromLatin1(row.tip) : tool->caption()); });
        ignoringErrors([&] { tool->setDisplay(row.captionShown ? ToolDisplay::IconAndText : ToolDisplay::IconOnly); });
        if (row.picture)
            ignoringErrors([&] { tool->setPicture(ToolPicture(QLatin1String(row.picture))); });
        // The group tree button starts pressed.
        if (row.kind == ToolKind::StateButton)
            ignoringErrors([&] { tool->setChecked(1); });
        // Typing is allowed in the zoom box, which is why ZoomForText has to handle free text as
        // well as the listed entries.
        if (row.kind == ToolKind::Combo)
            ignoringErrors([&] {
                tool->setEditable(true);
                tool->setWidthTwips(tool->widthTwips() + win::PixelsToTwips(kZoomWider));
            });
        if (QLatin1String(row.id) == QLatin1String("ID_CURRENT_PAGE"))
            ignoringErrors([&] {
                tool->setWidthTwips(win::PixelsToTwips(kPageBoxWidth));
                tool->setCaptionAfterBox(true); // "[3] of 12"
            });
        if (row.shortcut)
            ignoringErrors([&] { tool->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut))); });
    }
}

void BuildToolbars(widgets::ToolbarManager& tlb) {
    const QString menuBar = QLatin1String(kMenuBar), standard = QLatin1String(kStandard);
    // The bands stay where they are built: the toolbar is not the user's to customise.
    ignoringErrors([&] { tlb.addBand(menuBar, widgets::BandKind::MenuBar, widgets::BandDock::Top, false, true); });
    // Puts the menu itself on the menu bar first and then fills it in the order of the ids.
    const auto place = [&](const char* menu, std::initializer_list<const char*> ids) {
        ignoringErrors([&] { tlb.addToBand(menuBar, QLatin1String(menu)); });
        for (const char* id : ids)
            ignoringErrors([&] { tlb.addToMenu(QLatin1String(menu), QLatin1String(id)); });
    };
    place("ID_mnuFile", {"ID_PAGE_CONFIG", "ID_PRINTER_CONFIG", "ID_SELECT_PRINTER_AND_PRINT", "ID_EXPORT", "ID_EXIT"});
    place("ID_mnuView", {"ID_REFRESH", "ID_GROUP_TREE"});
    ignoringErrors([&] { tlb.addBand(standard, widgets::BandKind::ToolBar, widgets::BandDock::Top, false, true); });
    // ID_REFRESH is also in the View menu. Both places show the same tool, so enabling it once
    // serves both.
    for (const char* id : {"ID_CLOSE_VIEW", "ID_PRINT", "ID_APP_PDF", "ID_APP_RTF", "ID_APP_WORD", "ID_APP_EXCEL",
                           "ID_REFRESH", "ID_ZOOM", "ID_VCR_FIRST", "ID_VCR_PREV", "ID_CURRENT_PAGE", "ID_VCR_NEXT",
                           "ID_VCR_LAST", "ID_VCR_STOP", "ID_SEARCH"})
        ignoringErrors([&] { tlb.addToBand(standard, QLatin1String(id)); });
    // Sets the printing entries, Export and Exit apart. The second position already counts the
    // first separator, so the positions must stay in rising order.
    for (int position : {4, 6})
        ignoringErrors([&] { tlb.insertMenuSeparator(QStringLiteral("ID_mnuFile"), position); });
    // Positions count the separators inserted before them: the 15 tools and the first five
    // separators make 20 items, so position 20 falls just before ID_SEARCH. Adding or removing a
    // tool above shifts the positions after it.
    for (int position : {2, 4, 9, 11, 13, 20})
        ignoringErrors([&] { tlb.insertBandSeparator(standard, position); });
}

// Clears the list before filling it, so a second call leaves no duplicates. The values 1 and 2
// stand for the two fitted sizes and the others are percentages. ZoomForText refers to the first
// two entries by index, so they must stay at the top and in this order.
void FillZoomList(widgets::ToolbarManager& tlb) {
    widgets::Tool* zoom = nullptr;
    ignoringErrors([&] { zoom = tlb.tool(QStringLiteral("ID_ZOOM")); });
    if (!zoom)
        return;
    ignoringErrors([&] { zoom->clearEntries(); });
    const std::pair<const char*, int> entries[] = {{"Page Width", 1}, {"Whole Page", 2}, {"300%", 300}, {"200%", 200},
                                                   {"100%", 100},     {"75%", 75},       {"50%", 50},   {"25%", 25}};
    for (const auto& [text, value] : entries)
        ignoringErrors([&] { zoom->addEntry(QLatin1String(text), value); });
    ignoringErrors([&] { zoom->setSelectedIndex(0); });
}

// Leaves out the two menus, ID_CLOSE_VIEW and ID_VCR_STOP, so EnableTools never changes those
// four. The list is built once and the reference stays valid afterwards.
const QStringList& CommandTools() {
    static const QStringList ids{"ID_PAGE_CONFIG",  "ID_PRINTER_CONFIG", "ID_SELECT_PRINTER_AND_PRINT",
                                 "ID_EXPORT",       "ID_EXIT",           "ID_REFRESH",
                                 "ID_GROUP_TREE",   "ID_PRINT",          "ID_APP_PDF",
                                 "ID_APP_RTF",      "ID_APP_WORD",       "ID_APP_EXCEL",
                                 "ID_ZOOM",         "ID_VCR_FIRST",      "ID_VCR_PREV",
                                 "ID_CURRENT_PAGE", "ID_VCR_NEXT",       "ID_VCR_LAST",
                                 "ID_SEARCH"};
    return ids;
}

void EnableTools(widgets::ToolbarManager& tlb, bool on) {
    for (const QString& id : CommandTools())
        ignoringErrors([&] { tlb.tool(id)->setEnabled(on); });
}

// Turns the zoom box's text into a request. "75%" and " 75 " both give Percent with 75. "Whole
// Page" gives entry 1 with zoom 2. Any other text, including an empty one, a lone "%" or "whole
// page" in small letters, falls back to entry 0 with zoom 1, Page Width.
ZoomRequest ZoomForText(const QString& text) {
    QString rest = text.trimmed();
    if (rest.endsWith(QLatin1Char('%')))
        rest.chop(1);
    ZoomRequest request;
    if (!rest.isEmpty() && vb::IsNumeric(rest)) {
        try {
            // The number is converted before the kind is set. When "40000" overflows, the kind
            // therefore keeps its default and is not marked as Percent.
            request.zoom = vb::CInt(rest);
            request.kind = ZoomRequest::Percent;
        } catch (const vb::Error&) {
            // Beyond a 16-bit number: nothing is zoomed.
        }
        return request;
    }
    request.kind = ZoomRequest::Entry;
    const bool whole = text.trimmed() == QLatin1String("Whole Page");
    request.entry = whole ? 1 : 0;
    request.zoom = whole ? 2 : 1;
    return request;
}

// Shows the position and sets the page buttons. EnableTools switches the same buttons as a group,
// so this has to run after it for the position to count. A page number of 0 leaves the old caption
// or text standing.
void UpdatePageDisplay(widgets::ToolbarManager& tlb, const ReportSettings& s, const PagePosition& at, QString& status) {
    const auto tool = [&](const char* id) { return tlb.tool(QLatin1String(id)); };
    if (at.last > 0)
        ignoringErrors([&] {
            // Gives "of 12" once the page count is final and "of 12+" while more pages may follow.
            tool("ID_CURRENT_PAGE")
                ->setCaption(QStringLiteral("of %1%2").arg(at.last).arg(at.final ? QString() : QStringLiteral("+")));
        });
    if (at.current > 0)
        ignoringErrors([&] { tool("ID_CURRENT_PAGE")->setText(QString::number(at.current)); });
    ignoringErrors([&] { tool("ID_VCR_FIRST")->setEnabled(at.current >= 2); });
    ignoringErrors([&] { tool("ID_VCR_PREV")->setEnabled(at.current >= 2); });
    // The last known page is the end only when the count is final: on page 12 of "12+" Next and
    // Last stay enabled. Without a current page it does not count as the end either.
    const bool atEnd = at.final && at.current > 0 && at.current == at.last;
    ignoringErrors([&] { tool("ID_VCR_NEXT")->setEnabled(!atEnd); });
    ignoringErrors([&] { tool("ID_VCR_LAST")->setEnabled(!atEnd); });
    // Until the count is final the caller's status text is left as it was.
    if (!at.final)
        return;
    // The count is compared as text, so only "1" takes the single form; "0" and "25" take the
    // multiple form with the count in place of %1. A text without %1 is shown unchanged.
    if (at.recordCount == QLatin1String("1")) {
        status = s.TextItemSelectedSingle;
    } else {
        status = s.TextItemSelectedMultiple;
        status.replace(QLatin1String("%1"), at.recordCount);
    }
}

} // namespace reportviewer
