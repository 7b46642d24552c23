/*
 * Builds one main window that shows the platform widgets filled with sample data. Free functions
 * fill the tools, the schedule strip and the input form, and the window's constructor calls them
 * and attaches the results to named panes. Tools, panes, panels and buttons are addressed by
 * string keys, so a key has to be added before anything refers to it. Two controls lie over other
 * widgets in no layout: the progress bar and the date box. They are positioned from those widgets'
 * rectangles by a call queued after each resize, so their places are right only once the event
 * loop has run.
 */
#include "gallery/Gallery.h"

#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include "platform/win/Twips.h"

#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gallery {

using namespace widgets;

// Everything scales with size: at 16 the corner radius is 3.2 and the letter 10 pixels high (16 *
// 2 / 3 in whole numbers), at 28 it is 18. Outside the rounded corners the picture stays
// transparent.
QPixmap Icon(const QColor& colour, const QString& letter, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is neither blurred
    // nor cut off at the edge.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f = p.font();
    f.setPixelSize(size * 2 / 3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
    return pm;
}

// Works in three steps whose order matters: create the tools, adjust some of them by id, then
// place them in menus and bands by id. The result of tools.tool() is used without a check, so an
// id here has to match one in the table. One tool can sit in several places: ID_SORT is in the
// View menu, under ID_SUMMARY and on the standard bar.
void BuildMainTools(ToolbarManager& tools) {
    struct Def {
        const char* id;
        ToolKind kind;
        const char* caption;
        const char* tip;
        QColor colour;
        const char* keys;
    };
    // A default QColor() is invalid and marks a tool that gets no picture; an empty last field
    // means no shortcut.
    const Def defs[] = {
        {"ID_NEW", ToolKind::Button, "&New", "New record", QColor(46, 125, 50), "Ctrl+N"},
        {"ID_EDIT", ToolKind::Button, "&Edit", "Edit record", QColor(21, 101, 192), "Ctrl+E"},
        {"ID_PRINT", ToolKind::Button, "&Print...", "Print", QColor(69, 90, 100), "Ctrl+P"},
        {"ID_PRINTPREVIEW", ToolKind::Button, "Print Pre&view", "Print preview", QColor(96, 125, 139), ""},
        {"ID_SUMMARY", ToolKind::DropDownButton, "S&ummary", "Summary", QColor(123, 31, 162), ""},
        {"ID_SORT", ToolKind::Button, "&Sort...", "Sort", QColor(239, 108, 0), ""},
        {"ID_SHOWSCHED", ToolKind::StateButton, "S&chedule", "Show the schedule", QColor(0, 131, 143), ""},
        {"ID_SHOWGROUPBYBOX", ToolKind::StateButton, "&Group By Box", "Show the group-by box", QColor(85, 139, 47), ""},
        {"ID_CBOSTYLE", ToolKind::Combo, "Style", "Grid style", QColor(), ""},
        {"ID_FINDBUTTON", ToolKind::StateButton, "&Find", "Show the find bar", QColor(198, 40, 40), "Ctrl+F"},
        {"ID_FINDFIELD", ToolKind::Combo, "Field", "Field to search", QColor(), ""},
        {"ID_FINDTEXT", ToolKind::TextBox, "Find", "Text to find", QColor(), ""},
        {"ID_FINDGO", ToolKind::Button, "&Go", "Find now", QColor(25, 118, 210), "F3"},
        {"ID_EXIT", ToolKind::Button, "E&xit", "Close the program", QColor(), ""},
        {"ID_mnuFile", ToolKind::Menu, "&File", "", QColor(), ""},
        {"ID_mnuView", ToolKind::Menu, "&View", "", QColor(), ""},
    };
    for (const Def& d : defs) {
        Tool* t = tools.addTool(QString::fromLatin1(d.id), d.kind, QString::fromLatin1(d.caption));
        t->setToolTip(QString::fromLatin1(d.tip));
        if (d.colour.isValid()) {
            // The mnemonic mark has to go before the first letter is taken: "&New" would otherwise
            // give "&" as its letter. "S&ummary" becomes "Summary" and gives "S".
            const QString letter = QString::fromLatin1(d.caption).remove(QLatin1Char('&')).left(1);
            t->setPicture(Icon(d.colour, letter));
            // Only state buttons stay down, so only they get a second, darker picture for the
            // pressed state.
            if (d.kind == ToolKind::StateButton)
                t->setPressedPicture(Icon(d.colour.darker(140), letter));
        }
        t->setShortcut(QKeySequence(QString::fromLatin1(d.keys)));
        t->setCategory(QStringLiteral("Main"));
    }
    Tool* style = tools.tool(QStringLiteral("ID_CBOSTYLE"));
    // Each entry also gets its lower-case form as a second text, for example "Table" with "table".
    // The field list below passes the caption alone.
    for (const char* s : {"Table", "Cards", "Tree"})
        style->addEntry(QString::fromLatin1(s), QString::fromLatin1(s).toLower());
    // Widths are in twips, 1440 to the inch, so 1350 is 90 pixels at 96 dpi.
    style->setWidthTwips(1350);
    style->setSelectedIndex(0);
    Tool* field = tools.tool(QStringLiteral("ID_FINDFIELD"));
    for (const char* s : {"Name", "City", "Amount"})
        field->addEntry(QString::fromLatin1(s));
    field->setWidthTwips(1500);
    field->setSelectedIndex(0);
    tools.tool(QStringLiteral("ID_FINDTEXT"))->setWidthTwips(2400);
    tools.tool(QStringLiteral("ID_SORT"))->setDisplay(ToolDisplay::IconAndText);
    tools.tool(QStringLiteral("ID_FINDGO"))->setDisplay(ToolDisplay::IconAndText);

    tools.addBand(QStringLiteral("TOOL_MENU"), BandKind::MenuBar);
    tools.addToBand(QStringLiteral("TOOL_MENU"), QStringLiteral("ID_mnuFile"));
    tools.addToBand(QStringLiteral("TOOL_MENU"), QStringLiteral("ID_mnuView"));
    for (const char* id : {"ID_NEW", "ID_EDIT", "ID_PRINT", "ID_PRINTPREVIEW", "ID_EXIT"})
        tools.addToMenu(QStringLiteral("ID_mnuFile"), QString::fromLatin1(id));
    // The positions count separators already put in. The menu has five tools, so position 6 exists
    // only because the separator at 3 came first; swapping these two lines or adding a tool shifts
    // the groups.
    tools.insertMenuSeparator(QStringLiteral("ID_mnuFile"), 3);
    tools.insertMenuSeparator(QStringLiteral("ID_mnuFile"), 6);
    for (const char* id : {"ID_SORT", "ID_SHOWSCHED", "ID_SHOWGROUPBYBOX", "ID_FINDBUTTON"})
        tools.addToMenu(QStringLiteral("ID_mnuView"), QString::fromLatin1(id));
    tools.insertMenuSeparator(QStringLiteral("ID_mnuView"), 2);
    for (const char* id : {"ID_SORT", "ID_PRINT"})
        tools.addToMenu(QStringLiteral("ID_SUMMARY"), QString::fromLatin1(id));

    tools.addBand(QStringLiteral("TOOL_STANDARD"), BandKind::ToolBar, BandDock::Top, false, true);
    for (const char* id : {"ID_NEW", "ID_EDIT", "ID_PRINT", "ID_PRINTPREVIEW", "ID_SUMMARY", "ID_SORT", "ID_SHOWSCHED",
                           "ID_SHOWGROUPBYBOX", "ID_CBOSTYLE", "ID_FINDBUTTON"})
        tools.addToBand(QStringLiteral("TOOL_STANDARD"), QString::fromLatin1(id));
    // Ascending order is needed here as well, since each separator moves the tools after it. The
    // last position, 14, is the ten tools plus the four separators inserted before it.
    for (int before : {3, 6, 9, 12, 14})
        tools.insertBandSeparator(QStringLiteral("TOOL_STANDARD"), before);

    tools.addBand(QStringLiteral("TOOL_FILTER"), BandKind::ToolBar, BandDock::Top, true);
    for (const char* id : {"ID_FINDFIELD", "ID_FINDTEXT", "ID_FINDGO"})
        tools.addToBand(QStringLiteral("TOOL_FILTER"), QString::fromLatin1(id));
}

void BuildScheduleStrip(ButtonStrip& strip) {
    // Buttons refer to these pictures by number, counting from 1: TODAY uses 4, the "T", and
    // DAYSDOWN uses 1, the "D". Reordering the list changes the buttons' pictures.
    strip.setImages({Icon(QColor(0, 131, 143), QStringLiteral("D")), Icon(QColor(0, 105, 92), QStringLiteral("A")),
                     Icon(QColor(69, 90, 100), QStringLiteral("P")), Icon(QColor(239, 108, 0), QStringLiteral("T"))});
    strip.addButton(QStringLiteral("TODAY"), StripStyle::Plain, QStringLiteral("Today"), 4);
    strip.addButton(QStringLiteral("SEP1"), StripStyle::Separator);
    strip.addButton(QStringLiteral("DAYSDOWN"), StripStyle::OptionGroup, QString(), 1);
    strip.addButton(QStringLiteral("DAYSACROSS"), StripStyle::OptionGroup, QString(), 2);
    strip.addButton(QStringLiteral("SEP2"), StripStyle::Separator);
    strip.addButton(QStringLiteral("DATEBOX"), StripStyle::Placeholder);
    // Reserves 1800 twips, 120 pixels at 96 dpi. placeOverlays() asks for this button's rectangle
    // by the same key, so the two have to stay in step.
    strip.setWidthTwips(QStringLiteral("DATEBOX"), 1800);
    strip.addButton(QStringLiteral("PRINT"), StripStyle::Plain, QString(), 3);
    strip.setButtonVisible(QStringLiteral("PRINT"), false);
    strip.setToolTip(QStringLiteral("DAYSDOWN"), QStringLiteral("Days down"));
    strip.setToolTip(QStringLiteral("DAYSACROSS"), QStringLiteral("Days across"));
    strip.setValue(QStringLiteral("DAYSDOWN"), 1);
}

// The inputs are created without a parent; adding them to the form makes them children of the
// returned widget. The pointers in out therefore own nothing and are valid only as long as that
// widget lives. The caller has to give the widget a parent or delete it.
QWidget* BuildInputs(Inputs& out) {
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    out.text = new MaskedEdit;
    out.text->setLetterCase(LetterCase::Upper);
    out.text->setText(QStringLiteral("Upper case"));
    out.password = new MaskedEdit;
    out.password->setPasswordChar(QStringLiteral("*"));
    out.password->setText(QStringLiteral("secret"));
    out.masked = new MaskedEdit;
    // The mask has ten digit places and the text below supplies just the ten digits, without
    // brackets, blank or dash.
    out.masked->setMask(QStringLiteral("(###) ###-####"));
    out.masked->setText(QStringLiteral("5551234567"));
    out.memo = new MaskedEdit;
    out.memo->setMultiLine(true);
    out.memo->setText(QStringLiteral("A memo over\ntwo lines"));
    out.memo->setFixedHeight(48);
    out.amount = new NumberEdit;
    out.amount->setDisplayFormat(QStringLiteral("#,##0.00"));
    // Editing drops the grouping and the forced decimals: by these patterns 1234.5 shows as
    // 1,234.50 but is edited as 1234.5. The part after the semicolon is for negative numbers.
    out.amount->setEditFormat(QStringLiteral("#############.##;-#############.##"));
    out.amount->setAlignment(1);
    out.amount->setDropDown(NumberDropDown::Calculator);
    out.amount->setNegativeColor(0x0000C0);
    out.amount->setValue(1234.5);
    out.quantity = new NumberEdit;
    // The sample value 3 set below lies within these limits.
    out.quantity->setLimits(1, 10);
    out.quantity->setSpin(true, 1, true, true);
    out.quantity->setValue(3);
    out.date = new DateEdit;
    out.date->setValue(QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    out.stamp = new DateTimePicker;
    out.stamp->setFormat(PickerFormat::Custom);
    out.stamp->setCustomFormat(QStringLiteral("ddd MMM dd, yyy h:m tt"));
    // A date as a number counts days from 30 December 1899, with the time as the fraction: 45000
    // is 15 March 2023, the day used for the date field above, and .75 is 18:00.
    out.stamp->setValue(45000.75);
    out.time = new DateTimePicker;
    out.time->setFormat(PickerFormat::Time);
    out.time->setCheckBox(true);
    out.time->setUpDown(true);
    // 30 December 1899 is day zero of that count, so this value is a time of day with no date
    // part.
    out.time->setValue(QDateTime(QDate(1899, 12, 30), QTime(9, 30)));
    form->addRow(QStringLiteral("Text"), out.text);
    form->addRow(QStringLiteral("Password"), out.password);
    form->addRow(QStringLiteral("Phone"), out.masked);
    form->addRow(QStringLiteral("Memo"), out.memo);
    form->addRow(QStringLiteral("Amount"), out.amount);
    form->addRow(QStringLiteral("Quantity"), out.quantity);
    form->addRow(QStringLiteral("Date"), out.date);
    form->addRow(QStringLiteral("Date and time"), out.stamp);
    form->addRow(QStringLiteral("Time"), out.time);
    return w;
}

// Panes come first, then the content attached to each by name, then the status bar, and the sizes
// last. Widgets made without a parent here are owned by whatever they are added to. dateBox stays
// null until placeOverlays() first runs.
GalleryWindow::GalleryWindow() {
    setWindowTitle(QStringLiteral("Widget gallery"));
    tools = new ToolbarManager(this);
    BuildMainTools(*tools);

    panes = new PaneHost;
    // The first pane has no neighbour; each later one is placed beside a pane already added, so
    // these calls can't be freely reordered.
    panes->addPane(QStringLiteral("Title"));
    panes->addPane(QStringLiteral("Tree"), QStringLiteral("Title"), PaneSide::Below);
    panes->addPane(QStringLiteral("Sched"), QStringLiteral("Tree"), PaneSide::Right);
    panes->addPane(QStringLiteral("Grid"), QStringLiteral("Sched"), PaneSide::Right);
    panes->addPane(QStringLiteral("Bar"), QStringLiteral("Title"), PaneSide::Left, true);
    setCentralWidget(panes);

    buttonBar = new ButtonBar;
    QList<QPixmap> large, small;
    const QColor colours[] = {QColor(46, 125, 50), QColor(21, 101, 192), QColor(239, 108, 0), QColor(123, 31, 162)};
    const char* names[] = {"Customers", "Orders", "Products", "Invoices"};
    for (int i = 0; i < 4; ++i) {
        // Both lists are filled in the same order, so one image number picks the same picture in
        // either size.
        large << Icon(colours[i], QString::fromLatin1(names[i]).left(1), 28);
        small << Icon(colours[i], QString::fromLatin1(names[i]).left(1), 16);
    }
    buttonBar->setLargeImages(large);
    buttonBar->setSmallImages(small);
    buttonBar->addGroup(QStringLiteral("Sales"), QStringLiteral("Sales catalogs"));
    buttonBar->addGroup(QStringLiteral("Stock"), QStringLiteral("Stock catalogs"), true);
    // The first two names go to group 1 and the others to group 2, while keys and image numbers
    // run on from 1. For i = 2 this gives group 2, key "K3", image 3 and the tip "Stock:
    // Products".
    for (int i = 0; i < 4; ++i)
        buttonBar->addButton(i < 2 ? 1 : 2, QStringLiteral("K%1").arg(i + 1), QString::fromLatin1(names[i]), i + 1,
                             i + 1, QStringLiteral("%1: %2").arg(i < 2 ? "Sales" : "Stock", names[i]));
    buttonBar->setPressed(QStringLiteral("K1"));
    panes->attach(QStringLiteral("Bar"), buttonBar);

    auto* title = new QWidget;
    auto* tl = new QVBoxLayout(title);
    tl->setContentsMargins(4, 2, 4, 0);
    auto* caption = new QLabel(QStringLiteral("Customers"));
    QFont cf = caption->font();
    cf.setPointSize(16);
    caption->setFont(cf);
    tl->addWidget(caption);
    filterTabs = new TabStrip;
    for (const char* t : {"All", "Paris", "Berlin", "Oslo"})
        filterTabs->addTab(QString::fromLatin1(t), QStringLiteral("F") + QString::fromLatin1(t));
    filterTabs->setToolTip(1, QStringLiteral("Every record"));
    filterTabs->setFixedHeight(28);
    tl->addWidget(filterTabs);
    panes->attach(QStringLiteral("Title"), title);
    panes->setHeightTwips(QStringLiteral("Title"), 1050);
    panes->setHeightLocked(QStringLiteral("Title"), true);

    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    // Items attach themselves through the parent passed to their constructor, so the tree owns
    // them and no pointer is kept.
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Sample Application")});
    for (const char* n : names)
        new QTreeWidgetItem(root, {QString::fromLatin1(n)});
    tree->expandAll();
    panes->attach(QStringLiteral("Tree"), tree);

    auto* sched = new QWidget;
    auto* sl = new QVBoxLayout(sched);
    sl->setContentsMargins(0, 0, 0, 0);
    scheduleStrip = new ButtonStrip;
    BuildScheduleStrip(*scheduleStrip);
    sl->addWidget(scheduleStrip);
    sl->addWidget(new QLabel(QStringLiteral("Schedule")), 1, Qt::AlignCenter);
    panes->attach(QStringLiteral("Sched"), sched);

    Inputs in{};
    panes->attach(QStringLiteral("Grid"), BuildInputs(in));
    // Copies the pointers only; the widgets belong to the form attached to the "Grid" pane.
    inputs = in;

    status = new PanelStatusBar;
    // The "Progress" panel has no text because the progress bar is laid over it, found by this
    // key.
    const struct {
        const char* key;
        int width;
        const char* text;
    } panels[] = {{"Status", 3000, "Ready"}, {"Notify", 900, "2 new"}, {"Progress", 1800, ""}, {"Memory", 900, ""},
                  {"CAPS", 600, "CAPS"},     {"NUM", 600, "NUM"},      {"INS", 600, "INS"},    {"User", 1500, "admin"}};
    for (const auto& p : panels)
        status->addPanel(QString::fromLatin1(p.key), p.width, QString::fromLatin1(p.text));
    status->setSpring(QStringLiteral("Status"));
    status->setToolTip(QStringLiteral("User"), QStringLiteral("Logged on"));
    setStatusBar(new QStatusBar);
    statusBar()->setSizeGripEnabled(false);
    // The stretch of 1 lets the panels fill the whole width of the Qt status bar that holds them.
    statusBar()->addWidget(status, 1);
    // A child of the panel bar but in no layout, so it has no useful place until placeOverlays()
    // sets its geometry.
    progress = new QProgressBar(status);
    progress->setValue(40);
    progress->setTextVisible(false);

    // The window gets its size before the pane widths are set. Bar, Tree and Sched together ask
    // for 7800 twips, 520 of the 1000 pixels at 96 dpi; Grid is given no width of its own.
    resize(1000, 620);
    panes->setWidthTwips(QStringLiteral("Bar"), 1500);
    panes->setWidthTwips(QStringLiteral("Tree"), 1800);
    panes->setWidthTwips(QStringLiteral("Sched"), 4500);
}

} // namespace gallery

namespace gallery {

// Can be called any number of times: it creates the date box once and otherwise only moves the two
// controls. Each is a child of the widget whose rectangle is read, so the converted rectangle
// serves directly as its geometry. The progress bar is drawn in by one pixel on every side to
// leave the panel's edge visible.
void GalleryWindow::placeOverlays() {
    progress->setGeometry(win::TwipsToPixels(status->rectTwips(QStringLiteral("Progress"))).adjusted(1, 1, -1, -1));
    // The date box covers the strip's placeholder.
    if (!dateBox) {
        dateBox = new widgets::DateTimePicker(scheduleStrip);
        dateBox->setFormat(widgets::PickerFormat::ShortDate);
        dateBox->setValue(QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
        // Qt doesn't show a child added to a parent that is already visible, so it has to be shown
        // explicitly.
        dateBox->show();
    }
    dateBox->setGeometry(win::TwipsToPixels(scheduleStrip->rectTwips(QStringLiteral("DATEBOX"))));
}

// The call is queued because the panel bar and the strip may not have their new sizes yet while
// the window handles its own resize. Code that needs the overlays in place without waiting for the
// event loop has to call placeOverlays() itself.
void GalleryWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    QMetaObject::invokeMethod(this, &GalleryWindow::placeOverlays, Qt::QueuedConnection);
}

} // namespace gallery
