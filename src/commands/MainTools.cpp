/*
 * Builds the main window's tools and bars from two tables worked out from one set of conditions.
 * BuildMainTools clears the host and creates the tools; BuildMainToolbars then places them by id,
 * so it has to run second and with the same conditions, or its entries would not match the tools
 * made. The tables hold plain data, and only the build functions and ClearToolbars touch the host.
 * Session state supplies the busy flag, the message title and the icon dictionaries, which the two
 * index functions at the end also read.
 */
#include "commands/MainTools.h"

#include "core/CLang.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

namespace modMain {

using widgets::ToolKind;

// The two lists are paired by position. A key beyond the end of a shorter pictures list gives a
// null pixmap, just as an unknown key does.
QPixmap KeyedImages::picture(const QString& key) const {
    const qsizetype i = keys.indexOf(key);
    return i < 0 || i >= pictures.size() ? QPixmap() : pictures[i];
}

namespace {

QString text(int n) { return Lang().GetLang(n); }
// The leading ampersand makes the first letter of the text the access key; a text that goes
// through text() alone keeps whatever marker it has.
QString amp(int n) { return QLatin1Char('&') + text(n); }
const QString dots = QStringLiteral(" ...");

// Combo widths of the toolbar control were in pixels: its default plus 50, the operator 40.
constexpr int kComboDefaultTwips = 1500;
// At 96 dots per inch, 1440 twips to the inch make 15 to the pixel.
constexpr int kTwipsPerPixel = 15;

} // namespace

// Texts are read from Lang() during the call, so a list made earlier keeps its old texts after a
// change of language.
QList<MainToolSpec> MainToolTable(const MainToolConditions& c) {
    QList<MainToolSpec> t;
    // The tooltip is the caption unless given, read without its access-key marker.
    auto add = [&t](const QString& id, ToolKind kind, const QString& caption, const QString& tip = QString(),
                    const QString& picture = QString(), const QKeySequence& keys = QKeySequence()) -> MainToolSpec& {
        // The test is isNull, not isEmpty: a tip left out becomes the caption, while one passed as
        // an empty string is kept empty.
        MainToolSpec s{id,   kind, caption, tip.isNull() ? widgets::withoutMnemonic(caption) : tip, picture, false, {},
                       keys, 0,    true};
        t.append(s);
        // The reference points into the list and holds only until the next append. Callers
        // therefore set extra fields such as widthTwips in the same statement as the add.
        return t.last();
    };
    const QString none; // menus have no tooltip of their own
    add(QStringLiteral("ID_mnuFile"), ToolKind::Menu, amp(1), QStringLiteral(""));
    add(QStringLiteral("ID_NEW"), ToolKind::Button, text(2), text(24), QStringLiteral("KEY_ADD"),
        QKeySequence(QStringLiteral("Ctrl+N")));
    add(QStringLiteral("ID_EDIT"), ToolKind::Button, text(3), text(25), QStringLiteral("KEY_EDIT"),
        QKeySequence(QStringLiteral("Ctrl+O")));
    add(QStringLiteral("ID_PAGESETUP"), ToolKind::Button, amp(4), none, QStringLiteral("KEY_PAGESETUP"),
        QKeySequence(QStringLiteral("Ctrl+M")));
    add(QStringLiteral("ID_PRINTPREVIEW"), ToolKind::Button, text(5), none, QStringLiteral("KEY_PREVIEW"),
        QKeySequence(QStringLiteral("Ctrl+W")));
    add(QStringLiteral("ID_PRINT"), ToolKind::Button, amp(6) + dots, text(26), QStringLiteral("KEY_PRINT"),
        QKeySequence(QStringLiteral("Ctrl+P")));
    add(QStringLiteral("ID_PRINTSELECTED"), ToolKind::Button, amp(7) + dots);
    add(QStringLiteral("ID_RESTART"), ToolKind::Button, amp(105), none, none, QKeySequence(QStringLiteral("Ctrl+F12")));
    add(QStringLiteral("ID_LOGOFF"), ToolKind::Button, amp(106), none, none, QKeySequence(QStringLiteral("Ctrl+F11")));
    add(QStringLiteral("ID_EXIT"), ToolKind::Button, amp(8));
    add(QStringLiteral("ID_mnuView"), ToolKind::Menu, amp(10), QStringLiteral(""));
    // 1500 + 50 * 15 = 2250 twips, or 150 pixels.
    add(QStringLiteral("ID_CBOSTYLE"), ToolKind::Combo, amp(11)).widthTwips = kComboDefaultTwips + 50 * kTwipsPerPixel;
    add(QStringLiteral("ID_FLDSHOW"), ToolKind::Button, amp(12) + dots);
    add(QStringLiteral("ID_SORT"), ToolKind::Button, text(13) + dots, none, QStringLiteral("KEY_SORT"),
        QKeySequence(QStringLiteral("Ctrl+T")));
    add(QStringLiteral("ID_GROUPBY"), ToolKind::Button, amp(14) + dots, none, none,
        QKeySequence(QStringLiteral("Ctrl+G")));
    add(QStringLiteral("ID_FORMAT"), ToolKind::Button, amp(15) + dots);
    add(QStringLiteral("ID_EXPCOL"), ToolKind::DropDownButton, amp(16));
    // Created hidden. MainBarTable still gives it entries, but BuildMainToolbars does not put it
    // on the menu bar.
    add(QStringLiteral("ID_mnuExpCol"), ToolKind::Menu, text(16), QStringLiteral("")).visible = false;
    add(QStringLiteral("ID_EXPALL"), ToolKind::Button, text(18), none, none, QKeySequence(QStringLiteral("Ctrl+E")));
    add(QStringLiteral("ID_COLALL"), ToolKind::Button, text(17), none, none, QKeySequence(QStringLiteral("Ctrl+R")));
    add(QStringLiteral("ID_SUMMARY"), ToolKind::Button, amp(19) + dots, none, QStringLiteral("KEY_SUMMARY"),
        QKeySequence(QStringLiteral("Ctrl+Y")));
    add(QStringLiteral("ID_SHOWBUTTONBAR"), ToolKind::StateButton, amp(20), none, none,
        QKeySequence(QStringLiteral("Ctrl+I")))
        .pressedPicture = QStringLiteral("KEY_CHECK");
    add(QStringLiteral("ID_SHOWFOLDERLIST"), ToolKind::StateButton, amp(21), none, none,
        QKeySequence(QStringLiteral("Ctrl+L")))
        .pressedPicture = QStringLiteral("KEY_CHECK");
    add(QStringLiteral("ID_SHOWGROUPBYBOX"), ToolKind::StateButton, amp(97), none, QStringLiteral("KEY_GROUPBY"));
    add(QStringLiteral("ID_SHOWSCHED"), ToolKind::StateButton, amp(98), none, QStringLiteral("KEY_SCHED"));
    // System mode counts only inside this block. A system user without it gets ID_BUILDLAYOUTS and
    // ID_COMPACT; with it come ID_QUERYBUILDER and ID_BRANDING, and in a developer run
    // ID_BUILDSYSLAYOUTS too.
    if (c.bSystemUser) {
        add(QStringLiteral("ID_mnuTools"), ToolKind::Menu, amp(101), QStringLiteral(""));
        // The picture name here is a key of gdicSmallIcons, not of the toolbar images, so
        // fromCatalogIcons has to be set with it.
        add(QStringLiteral("ID_BUILDLAYOUTS"), ToolKind::Button, amp(93) + dots, none, QStringLiteral("Build"),
            QKeySequence(QStringLiteral("Ctrl+B")))
            .fromCatalogIcons = true;
        if (c.bSystemMode && c.bRunningFromIDE)
            add(QStringLiteral("ID_BUILDSYSLAYOUTS"), ToolKind::Button, QStringLiteral("&Build System Layouts ..."));
        if (c.bSystemMode) {
            add(QStringLiteral("ID_QUERYBUILDER"), ToolKind::Button, amp(94) + dots, none, QStringLiteral("Query"),
                QKeySequence(QStringLiteral("Ctrl+Q")))
                .fromCatalogIcons = true;
            add(QStringLiteral("ID_BRANDING"), ToolKind::Button, amp(99) + dots);
        }
        add(QStringLiteral("ID_COMPACT"), ToolKind::Button, amp(100) + dots, none, QStringLiteral("KEY_MSACCESS"));
    }
    // The menu exists when at least one of the three entries below does, so it is never made
    // empty. A new Help entry with its own condition has to be added to this test as well.
    if (!c.strHelpCaption.isEmpty() || !c.strAboutCaption.isEmpty() || c.bTipsExist)
        add(QStringLiteral("ID_mnuHelp"), ToolKind::Menu, amp(23), QStringLiteral(""));
    if (!c.strHelpCaption.isEmpty())
        add(QStringLiteral("ID_HELP"), ToolKind::Button, QLatin1Char('&') + c.strHelpCaption + dots, none,
            QStringLiteral("KEY_HELP"), QKeySequence(Qt::Key_F1));
    if (c.bTipsExist)
        add(QStringLiteral("ID_TIPS"), ToolKind::Button, amp(174) + dots, none, none,
            QKeySequence(QStringLiteral("Ctrl+D")));
    if (!c.strAboutCaption.isEmpty())
        add(QStringLiteral("ID_ABOUT"), ToolKind::Button, QLatin1Char('&') + c.strAboutCaption + dots);
    add(QStringLiteral("ID_FINDBUTTON"), ToolKind::StateButton, QStringLiteral("&Filter On/Off"), text(28),
        QStringLiteral("KEY_FILTER"));
    add(QStringLiteral("ID_FINDFIELD"), ToolKind::Combo, QStringLiteral("Filter Field"), text(102)).widthTwips =
        kComboDefaultTwips + 50 * kTwipsPerPixel;
    // 40 * 15 = 600 twips, without the default width added.
    add(QStringLiteral("ID_FINDOPERATOR"), ToolKind::Combo, QStringLiteral("Filter Operator"), text(103)).widthTwips =
        40 * kTwipsPerPixel;
    add(QStringLiteral("ID_FINDVALUE"), ToolKind::TextBox, QStringLiteral("Filter Value"), text(104));
    add(QStringLiteral("ID_FINDNEXT"), ToolKind::Button, text(30), none, QStringLiteral("KEY_FINDNEXT"),
        QKeySequence(Qt::Key_F3));
    return t;
}

QList<MainBarSpec> MainBarTable(const MainToolConditions& c) {
    // The tool table is built again just to learn which ids exist, so the conditions are written
    // down once, in MainToolTable.
    const QList<MainToolSpec> tools = MainToolTable(c);
    auto exists = [&tools](const QString& id) {
        return std::any_of(tools.begin(), tools.end(), [&id](const MainToolSpec& s) { return s.id == id; });
    };
    auto only = [&exists](QStringList ids) {
        // Drops ids without a tool and keeps the order of the rest. With bTipsExist alone set, the
        // Help list shrinks to ID_TIPS.
        ids.removeIf([&exists](const QString& id) { return id != QLatin1String("-") && !exists(id); });
        return ids;
    };
    QList<MainBarSpec> bars;
    // This list, like those of View, expand/collapse and the two toolbars, is not filtered,
    // because MainToolTable adds its tools under no condition. Making one of them conditional
    // means passing its list through only().
    bars.append({QStringLiteral("ID_mnuFile"),
                 true,
                 {"ID_NEW", "ID_EDIT", "-", "ID_PAGESETUP", "ID_PRINTPREVIEW", "ID_PRINT", "ID_PRINTSELECTED", "-",
                  "ID_RESTART", "ID_LOGOFF", "-", "ID_EXIT"}});
    bars.append({QStringLiteral("ID_mnuView"),
                 true,
                 {"ID_CBOSTYLE", "-", "ID_FLDSHOW", "ID_SORT", "ID_GROUPBY", "ID_FORMAT", "ID_EXPCOL", "-",
                  "ID_SUMMARY", "-", "ID_SHOWBUTTONBAR", "ID_SHOWFOLDERLIST", "ID_SHOWGROUPBYBOX", "ID_SHOWSCHED"}});
    bars.append({QStringLiteral("ID_mnuExpCol"), true, {"ID_EXPALL", "ID_COLALL"}});
    if (exists(QStringLiteral("ID_mnuTools")))
        bars.append({QStringLiteral("ID_mnuTools"), true,
                     only({"ID_BUILDLAYOUTS", "ID_BUILDSYSLAYOUTS", "ID_QUERYBUILDER", "ID_BRANDING", "ID_COMPACT"})});
    if (exists(QStringLiteral("ID_mnuHelp")))
        bars.append({QStringLiteral("ID_mnuHelp"), true, only({"ID_HELP", "ID_TIPS", "ID_ABOUT"})});
    bars.append({QStringLiteral("TOOL_STANDARD"),
                 false,
                 {"ID_NEW", "ID_EDIT", "-", "ID_PRINT", "ID_PRINTPREVIEW", "-", "ID_SUMMARY", "ID_SORT", "-",
                  "ID_SHOWSCHED", "ID_SHOWGROUPBYBOX", "-", "ID_CBOSTYLE", "-", "ID_FINDBUTTON"}});
    bars.append(
        {QStringLiteral("TOOL_FILTER"), false, {"ID_FINDFIELD", "ID_FINDOPERATOR", "ID_FINDVALUE", "ID_FINDNEXT"}});
    return bars;
}

// Bars and tools are removed in separate try blocks, so a failure with the bars does not keep the
// tools from being removed.
void ClearToolbars(widgets::ToolbarManager& host) {
    SessionState& s = Session();
    try {
        s.gbToolbarsBusy = true;
        host.removeAllBands();
    } catch (const vb::Error&) {
        // Bands left over are replaced by the next load.
    }
    // Stands after the catch so that the flag is also cleared when removing the bars throws a
    // vb::Error.
    s.gbToolbarsBusy = false;
    try {
        host.removeAllTools();
    } catch (const vb::Error&) {
        // Tools left over are replaced by the next load.
    }
}

void BuildMainTools(widgets::ToolbarManager& host, const KeyedImages& imlTlb, const QList<QPixmap>& iml16,
                    const MainToolConditions& c) {
    ClearToolbars(host);
    // Comes before MainToolTable, which reads its captions and tooltips from the same object.
    Lang().settypLang(0);
    try {
        for (const MainToolSpec& s : MainToolTable(c)) {
            widgets::Tool* t = host.addTool(s.id, s.kind, s.caption);
            t->setToolTip(s.toolTip);
            if (!s.picture.isEmpty()) {
                if (s.fromCatalogIcons) {
                    // Dictionary values are positions counted from 1, and 0 stands for a missing
                    // key. Position 1 is iml16[0]; 0 or a position past the end leaves the tool
                    // without a picture.
                    const int i =
                        Session().gdicSmallIcons.Contains(s.picture) ? Session().gdicSmallIcons.Item(s.picture) : 0;
                    if (i >= 1 && i <= iml16.size())
                        t->setPicture(iml16[i - 1]);
                } else {
                    t->setPicture(imlTlb.picture(s.picture));
                }
            }
            if (!s.pressedPicture.isEmpty())
                t->setPressedPicture(imlTlb.picture(s.pressedPicture));
            if (!s.shortcut.isEmpty())
                t->setShortcut(s.shortcut);
            if (s.widthTwips > 0)
                t->setWidthTwips(s.widthTwips);
            if (!s.visible)
                t->setVisible(false);
        }
    } catch (const vb::Error& e) {
        // The error ends the loop: tools already made stay on the host, later ones are absent, and
        // the caller gets no sign of it.
        ui::MsgBox(QStringLiteral("Error building the tools.\r") + e.description(), ui::vbExclamation,
                   Session().gstrAppTitle);
    }
}

void BuildMainToolbars(widgets::ToolbarManager& host, const MainToolConditions& c) {
    try {
        // The menu bar must exist before the loop, which adds each menu to it.
        host.addBand(QStringLiteral("TOOL_MENU"), widgets::BandKind::MenuBar);
        bool firstBar = true;
        for (const MainBarSpec& b : MainBarTable(c)) {
            if (!b.isMenu) {
                // The last argument is false for TOOL_STANDARD and true for TOOL_FILTER, which
                // puts the filter bar on a row of its own.
                host.addBand(b.name, widgets::BandKind::ToolBar, widgets::BandDock::Top, !firstBar);
                firstBar = false;
            } else if (b.name != QLatin1String("ID_mnuExpCol")) {
                // Puts the menu's own tool on the menu bar; its entries are filled in below, for
                // ID_mnuExpCol as well.
                host.addToBand(QStringLiteral("TOOL_MENU"), b.name);
            }
            // Counts the entries placed on this menu or bar so far. Separators go in by position
            // from 1: in File, two tools stand before the first one, so it goes to position 3.
            int placed = 0;
            for (const QString& id : b.entries) {
                if (id == QLatin1String("-")) {
                    if (b.isMenu)
                        host.insertMenuSeparator(b.name, placed + 1);
                    else
                        host.insertBandSeparator(b.name, placed + 1);
                } else if (b.isMenu) {
                    host.addToMenu(b.name, id);
                } else {
                    host.addToBand(b.name, id);
                }
                // Separators count too. In File the second one follows six tools and a separator,
                // so placed is 7 and it goes to position 8.
                ++placed;
            }
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error building the toolbars.\r") + e.description(), ui::vbExclamation,
                   Session().gstrAppTitle);
    }
}

namespace {

// Looks an icon number up in one of the session's dictionaries. An unknown icon falls back to
// index 1, and only a vb::Error gives 0, after a message.
int iconIndex(const vb::Collection<int>& dic, int icon, bool bSystem, const char* which) {
    try {
        int n = icon;
        if (n > Session().gintIconMax || n < 1)
            n = 1;
        // Icon 1 is looked up as "App", icon 5 as "S5" or "A5" depending on bSystem. A number out
        // of range takes number 1 with its prefix, so 0 becomes "S1" or "A1".
        const QString key = icon == 1 ? QStringLiteral("App")
                                      : (bSystem ? QStringLiteral("S") : QStringLiteral("A")) + QString::number(n);
        const int v = dic.Contains(key) ? dic.Item(key) : 0;
        // A missing key and a stored 0 both end as 1, which keeps 0 free to mean an error.
        return v == 0 ? 1 : v;
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error finding %1 icon %2.\r").arg(QLatin1String(which)).arg(icon) + e.description(),
                   ui::vbCritical, Session().gstrAppTitle);
        return 0;
    }
}

} // namespace

int GetSmallIconIndex(int icon, bool bSystem) { return iconIndex(Session().gdicSmallIcons, icon, bSystem, "small"); }
int GetLargeIconIndex(int icon, bool bSystem) { return iconIndex(Session().gdicLargeIcons, icon, bSystem, "large"); }

} // namespace modMain
