// The start-up page of the editor: the tab strip and its page editor, the tab tool bar,
// the page's objects with their tags, the lists the objects use and the Edit pop-up menu.
#include "branding/CBrandingInfo.h"
#include "branding/editor/StartPageTags.h"
#include "branding/editor/frmBrandingEditor.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "grid/FilterBuilding.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/richtext/RichTextButtonBar.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"
#include "richtext/SpellCheck.h"

#include <QComboBox>
#include <QTextDocument>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Indexed by an object's kind: 1 text box, 2 report, 3 link button. Slot 0 only fills the gap, and
// AddObjectEntry reads the array without a range check, so a new kind needs an entry here.
const char* const kPrefix[] = {"", "Box - ", "Report - ", "Link - "};

// Swallows exceptions derived from std::exception and lets others through. A step that throws
// stops at that point and keeps what it has already done, so independent actions get a call of
// their own.
template <typename F> void brandingEditorPageQuietly(F&& step) {
    try {
        step();
    } catch (const std::exception&) {
        // Best effort: the remaining steps still run.
    }
}

void info(const QString& text) { ui::MsgBox(text, ui::vbInformation); }

} // namespace

// Creates the widgets and wires their signals; the tabs, tool bar, header and panel area start
// hidden. The order matters: event filters and LayoutPropHeader use the member pointers, so a
// widget must exist before anything that reaches it can run.
void frmBrandingEditor::BuildStartPage() {

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabStartMain"));
    m_tabs->hide();
    // One editor serves all tabs. It starts as a child of the tab widget, and FitPage moves it
    // into whichever tab is current.
    m_page = new RichTextEdit(m_tabs);
    m_page->setObjectName(QStringLiteral("TXTextControl5"));
    m_page->installEventFilter(this);
    // The viewport needs the filter as well as the editor: mouse and context menu events arrive at
    // the viewport, focus events at the editor itself.
    m_page->viewport()->installEventFilter(this);
    m_layout = new richtext::PageObjectLayout(m_page);
    m_tabs->tabBar()->installEventFilter(this);
    // A tab change made by code under m_loading is ignored here; that code has to load the page
    // itself, as DeleteTab does.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_loading)
            return;
        // Signals are blocked because the name box's textChanged handler would otherwise write the
        // title straight back to the branding record.
        brandingEditorPageQuietly([&] {
            m_tabName->blockSignals(true);
            m_tabName->setText(m_tabs->tabText(index));
            m_tabName->blockSignals(false);
        });
        // The tab's data holds its number in the branding record. A tab without data gives -1,
        // which LoadTabPage turns into an empty page, whereas selectedRecordTab would answer 0.
        LoadTabPage(m_tabs->tabBar()->tabData(index).isValid() ? m_tabs->tabBar()->tabData(index).toInt() : -1);
    });

    m_tlbStartUp = new widgets::ButtonStrip(this);
    m_tlbStartUp->setObjectName(QStringLiteral("tlbStartUp"));
    // The label is itself a command: clicking it puts the focus in the name box.
    m_pageCommands.add(QStringLiteral("TABLABEL"), [this](const QString&) { m_tabName->setFocus(); }).caption =
        QStringLiteral("Tab Name:");
    auto& newTab = m_pageCommands.add(QStringLiteral("NEWTAB"), [this](const QString&) { NewTab(); });
    newTab.caption = QStringLiteral("New Tab");
    newTab.toolTip = QStringLiteral("Insert a new tab");
    auto& deleteTab = m_pageCommands.add(QStringLiteral("DELTAB"), [this](const QString&) { DeleteTab(); });
    deleteTab.caption = QStringLiteral("Delete Tab");
    deleteTab.toolTip = QStringLiteral("Delete the current tab");
    m_pageCommands.addButton(*m_tlbStartUp, QStringLiteral("TABLABEL"));
    // The placeholder only reserves room on the strip; PlaceTabNameBox later lays the name box
    // over it. Its 2400 twips less the 100 taken off there give the 2300 set as the box's width
    // below.
    m_tlbStartUp->addButton(QStringLiteral("TABLIST"), widgets::StripStyle::Placeholder);
    m_tlbStartUp->setWidthTwips(QStringLiteral("TABLIST"), 2400);
    m_pageCommands.addButton(*m_tlbStartUp, QStringLiteral("NEWTAB"));
    m_pageCommands.addButton(*m_tlbStartUp, QStringLiteral("DELTAB"));
    m_tabName = new QLineEdit(m_tlbStartUp);
    m_tabName->setObjectName(QStringLiteral("txtTabName"));
    m_tabName->setFixedWidth(win::TwipsToPixels(2300));
    m_tlbStartUp->hide();
    connect(m_tlbStartUp, &widgets::ButtonStrip::buttonClick, this, &frmBrandingEditor::tlbStartUp_ButtonClick);
    // Runs at each change of the text, so the record and the tab header follow the typing. The two
    // steps are guarded separately: if the record refuses the title, the header still changes.
    connect(m_tabName, &QLineEdit::textChanged, this, [this](const QString& text) {
        brandingEditorPageQuietly([&] { m_branding->SetTabPageTitle(selectedRecordTab(), text); });
        brandingEditorPageQuietly([&] { m_tabs->setTabText(m_tabs->currentIndex(), text); });
    });

    // The objects header: the objects tool bar, the title, the objects list and the two
    // order buttons, placed by LayoutPropHeader as the window's width changes.
    m_propHeader = new QWidget(this);
    m_propHeader->setObjectName(QStringLiteral("picPropHeader"));
    m_propHeader->installEventFilter(this);
    m_tlbObjects = new widgets::ButtonStrip(m_propHeader);
    m_tlbObjects->setObjectName(QStringLiteral("tlbObjects"));
    // The order of the rows is the order of the buttons. The numbers given to AddObject are the
    // object kinds, which is why LINK passes 3 and GRAPH 2.
    const struct {
        const char* id;
        const char* caption;
        const char* tip;
        std::function<void()> run;
    } objects[] = {{"BOX", "New Box", "Insert New Text Box", [this] { AddObject(1); }},
                   {"LINK", "New Link", "Insert New Button Link", [this] { AddObject(3); }},
                   {"GRAPH", "New Rpt", "Insert New Crystal Report", [this] { AddObject(2); }},
                   {"DELETE", "Delete", "Delete Currently Selected Item", [this] { DeleteObject(); }}};
    for (const auto& o : objects) {
        // The function is copied into the command because this table is local and is gone once
        // BuildStartPage returns.
        auto& c = m_pageCommands.add(QString::fromLatin1(o.id), [run = o.run](const QString&) { run(); });
        c.caption = QString::fromLatin1(o.caption);
        c.toolTip = QString::fromLatin1(o.tip);
        m_pageCommands.addButton(*m_tlbObjects, c.id);
    }
    connect(m_tlbObjects, &widgets::ButtonStrip::buttonClick, this, &frmBrandingEditor::tlbObjects_ButtonClick);
    m_lblPropTitle = new QLabel(QStringLiteral("Properties"), m_propHeader);
    m_lblPropTitle->setObjectName(QStringLiteral("lblPropTitle"));
    // Without the automatic fill a label does not paint its Window colour, and the title bar
    // colour set below would not show.
    m_lblPropTitle->setAutoFillBackground(true);
    QPalette title = m_lblPropTitle->palette();
    title.setColor(QPalette::Window, win::OleToColor(win::vbInactiveTitleBar));
    title.setColor(QPalette::WindowText, win::OleToColor(win::vbInactiveCaptionText));
    m_lblPropTitle->setPalette(title);
    m_cboObjects = new QComboBox(m_propHeader);
    m_cboObjects->setObjectName(QStringLiteral("cboObjects"));
    for (const bool front : {true, false}) {
        auto* b = new QToolButton(m_propHeader);
        b->setObjectName(front ? QStringLiteral("cmdFront") : QStringLiteral("cmdBack"));
        b->setToolTip(front ? QStringLiteral("Bring To Font") : QStringLiteral("Send To Back"));
        b->setArrowType(front ? Qt::UpArrow : Qt::DownArrow);
        connect(b, &QToolButton::clicked, this, [this, front] { MoveObjectInZOrder(front); });
        (front ? m_cmdFront : m_cmdBack) = b;
    }
    // Places the children a first time. Qt holds back resize events while a widget is hidden, so
    // the event filter cannot be relied on for this; all five children must exist by now.
    LayoutPropHeader();
    m_propHeader->hide();

    m_props = new QScrollArea(this);
    m_props->setObjectName(QStringLiteral("picProps"));
    m_props->hide();
    BuildPanel();

    m_mnuEdit = new QMenu(QStringLiteral("Edit"), this);
    // Looked up when an item is triggered, not when the menu is built, so one menu serves the page
    // and its text boxes. If the box has gone since, the pointer is null and nothing happens.
    const auto active = [this] { return m_activeText.data(); };
    auto item = [&](const QString& caption, const QKeySequence& keys, std::function<void(RichTextEdit*)> act) {
        QAction* a = m_mnuEdit->addAction(caption);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [active, act] {
            if (RichTextEdit* box = active())
                brandingEditorPageQuietly([&] { act(box); });
        });
    };
    // ShowEditMenu pairs these actions with branding::EditMenuItems by position, separators
    // included: Undo is 0, the first separator 2, Delete 7, Thesaurus 12. An item added or moved
    // here needs the same change in that list.
    item(QStringLiteral("Undo"), {}, [](RichTextEdit* b) { b->Undo(); });
    item(QStringLiteral("Redo"), {}, [](RichTextEdit* b) { b->Redo(); });
    m_mnuEdit->addSeparator();
    item(QStringLiteral("&Cut"), QKeySequence(QStringLiteral("Ctrl+X")), [](RichTextEdit* b) { b->Clip(1); });
    item(QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")), [](RichTextEdit* b) { b->Clip(2); });
    item(QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")), [](RichTextEdit* b) { b->Clip(3); });
    m_mnuEdit->addSeparator();
    // Replacing the selection with an empty string deletes it without touching the clipboard.
    item(QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete), [](RichTextEdit* b) { b->setSelText(QString()); });
    m_mnuEdit->addSeparator();
    item(QStringLiteral("&Select All"), {}, [](RichTextEdit* b) {
        b->setSelStart(0);
        b->setSelLength(-1);
    });
    m_mnuEdit->addSeparator();
    item(QStringLiteral("&Spell Check"), {}, [](RichTextEdit* b) { modMain::SpellCheckControl(b); });
    item(QStringLiteral("&Thesaurus"), {}, [](RichTextEdit* b) { modMain::ThesaurusLookup(b); });
}

// Tool bar, title and objects list across the header's width; the order buttons are
// squares of the list's height at its right.
void frmBrandingEditor::LayoutPropHeader() {
    const int width = m_propHeader->width();
    const int bar = m_tlbObjects->sizeHint().height();
    const int title = m_lblPropTitle->sizeHint().height();
    const int side = m_cboObjects->sizeHint().height();
    m_tlbObjects->setGeometry(0, 0, width, bar);
    m_lblPropTitle->setGeometry(0, bar, width, title);
    // With a width of 300 and a list height of 22 the list gets 256 pixels and the buttons start
    // at 256 and 278. Below two button widths the list shrinks to 0 rather than to a negative
    // width, and the buttons run past the edge.
    const int list = std::max(0, width - 2 * side);
    m_cboObjects->setGeometry(0, bar + title, list, side);
    m_cmdFront->setGeometry(list, bar + title, side, side);
    m_cmdBack->setGeometry(list + side, bar + title, side, side);
}

// The sum of the three rows that LayoutPropHeader stacks; a row added there must be added here
// too, or the header is cut off.
int frmBrandingEditor::propHeaderHeight() const {
    return m_tlbObjects->sizeHint().height() + m_lblPropTitle->sizeHint().height() + m_cboObjects->sizeHint().height();
}

// One filter serves the page, the tab bar, the header and the page's objects. Returning true keeps
// the event from its widget; what no branch claims goes on to QMainWindow. A branch that only
// takes note, such as the resize or the focus change, must fall through so that the widget still
// gets its event.
bool frmBrandingEditor::eventFilter(QObject* watched, QEvent* event) {
    // Keys an object leaves alone (a button's letters) would go on up to the page and be
    // typed there, the space pressing the button on the way: they stop at the object.
    if (watched == m_page->viewport() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    if (watched == m_propHeader && event->type() == QEvent::Resize)
        brandingEditorPageQuietly([&] { LayoutPropHeader(); });
    if (watched == m_tabs->tabBar() && event->type() == QEvent::MouseButtonPress) {
        // Leaving a tab stores its page first; a busy report keeps the tab.
        if (modMain::ReportViewersBusy(true, reportViewers()))
            return true;
        // The filter sees the press before the tab bar does, so the old tab is still current and
        // the editor still holds its page. Once the tab changes, LoadTabPage clears both.
        brandingEditorPageQuietly([&] { StoreTabContent(selectedRecordTab()); });
    }
    if (auto* w = qobject_cast<QWidget*>(watched)) {
        // An object is a direct child of the page's viewport. A mouse event in a text box comes
        // from that box's own viewport, one level deeper, so one step up finds the object.
        QWidget* object = w;
        if (object->parentWidget() && object->parentWidget() != m_page->viewport())
            object = object->parentWidget(); // a text box's viewport
        if (object->parentWidget() == m_page->viewport() && altDrag(object, event))
            return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        QWidget* w = qobject_cast<QWidget*>(watched);
        RichTextEdit* box = qobject_cast<RichTextEdit*>(w);
        // The event usually comes from a viewport, which is no RichTextEdit itself; its parent is
        // the box the menu should act on.
        if (!box && w)
            box = qobject_cast<RichTextEdit*>(w->parentWidget());
        if (box && m_lngPageView == 2) {
            ShowEditMenu(box, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<RichTextEdit*>(watched))
            SetActiveTextControl(box);
        // The page itself is no object and selects nothing. During a load the controls are still
        // being made, so a focus change then must not reach the list or the panel.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w != m_page && !m_loading)
            SelectObjectOf(w);
    }
    // "v" on a report's placeholder shows its viewer; the placeholder covers it again when
    // the viewer loses the focus.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut)
        for (const PageItem& item : std::as_const(m_objects)) {
            if (item.kind != 2 || !item.viewer || !item.control)
                continue;
            if (watched == item.control && event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_V) {
                // Raise first, then focus: when the viewer later loses that focus, the FocusOut
                // test below puts the placeholder back on top.
                item.viewer->raise();
                item.viewer->setFocus();
                return true;
            }
            if (watched == item.viewer && event->type() == QEvent::FocusOut)
                item.control->raise();
        }
    return QMainWindow::eventFilter(watched, event);
}

// Opens the one shared menu for the given box. The box is also made active directly, because a box
// that already has the focus gets no FocusIn event and the menu's actions work on m_activeText.
void frmBrandingEditor::ShowEditMenu(RichTextEdit* box, const QPoint& at) {
    brandingEditorPageQuietly([&] { box->setFocus(); });
    SetActiveTextControl(box);
    // Asked for at each opening, since captions and enabled states depend on the box's undo, redo
    // and clipboard state at that moment.
    const QList<branding::EditMenuItem> items =
        branding::EditMenuItems(box->UndoState(), box->RedoState(), box->CanCopy(), box->CanPaste());
    const QList<QAction*> actions = m_mnuEdit->actions();
    // Separators take up an index in both lists, so they are skipped without shifting the pairing.
    // The shorter list ends the loop.
    for (int i = 0; i < actions.size() && i < items.size(); ++i) {
        if (actions[i]->isSeparator())
            continue;
        actions[i]->setText(items[i].caption);
        actions[i]->setEnabled(items[i].enabled);
    }
    m_mnuEdit->popup(at);
}

// Answers null for an index outside 0 to 2, so callers must check the result.
QComboBox* frmBrandingEditor::catalogList(int which) const {
    return which >= 0 && which < 3 ? m_cboCatalogs[which] : nullptr;
}

// Translates the current tab into its number in the branding record. The two can differ: DeleteTab
// leaves the data of the remaining tabs alone, so after deleting the middle one of tabs 0, 1 and
// 2, position 1 still carries 2. With no tab or no data the answer is 0.
int frmBrandingEditor::selectedRecordTab() const {
    const QVariant data = m_tabs->tabBar()->tabData(m_tabs->currentIndex());
    return data.isValid() ? data.toInt() : 0;
}

// The tab-name box lies over the tool bar's "TABLIST" place.
void frmBrandingEditor::PlaceTabNameBox() {
    // The rectangle is empty when the strip has no place for the key; the box is then left as it
    // is.
    const QRect slot = m_tlbStartUp->rectTwips(QStringLiteral("TABLIST"));
    if (slot.isEmpty())
        return;
    // Moving the top down by 45 twips and taking 90 off the height leaves an equal gap above and
    // below the box.
    m_tabName->setGeometry(
        win::TwipsToPixels(QRect(slot.left(), slot.top() + 45, slot.width() - 100, slot.height() - 90)));
    m_tabName->raise();
    m_tabName->show();
}

// Moves the shared editor into the current tab and sizes it. The layout runs last because the
// width decides where lines break, and the objects stand at places in the text.
void frmBrandingEditor::FitPage() {
    QWidget* client = m_tabs->currentWidget();
    if (client) {
        m_page->setParent(client);
        m_page->setGeometry(client->rect());
        // Qt hides a widget that is given a new parent, so it has to be shown again.
        m_page->show();
    }
    modMain::FitToTabClientArea(m_page, m_tabs, m_scrollMargin);
    m_layout->relayout();
}

void frmBrandingEditor::tlbStartUp_ButtonClick(const QString& key) { m_pageCommands.run(key); }

void frmBrandingEditor::NewTab() {
    if (m_branding->TabsCount() + 1 >= CBrandingInfo::kMaxTabs) {
        info(QStringLiteral("A start page can have at most 250 tabs."));
        return;
    }
    // Must come before the switch to the new tab, while the editor still holds the old tab's page.
    brandingEditorPageQuietly([&] { StoreTabContent(selectedRecordTab()); });
    // Record numbers start at 0 and captions at 1: with an upper bound of 2 the new tab is number
    // 3 and is called "Page 4".
    const int n = m_branding->TabsUBound() + 1;
    m_branding->setTabsUBound(n);
    // Adding a tab can make it current at once, before its record number is set. The flag keeps
    // currentChanged from loading a page for a tab without data.
    m_loading = true;
    const int at = m_tabs->addTab(new QWidget, QStringLiteral("Page %1").arg(n + 1));
    m_tabs->tabBar()->setTabData(at, n);
    m_loading = false;
    SizeTabHeaders();
    // When another tab was current, this raises currentChanged, which loads the new tab. Its
    // record holds no page yet, so LoadTabPage stores an empty one.
    m_tabs->setCurrentIndex(at);
}

void frmBrandingEditor::DeleteTab() {
    const int index = m_tabs->currentIndex();
    if (index < 0)
        return;
    // Read before removeTab, which takes the tab's data with it.
    const QVariant data = m_tabs->tabBar()->tabData(index);
    m_branding->TabDel(data.isValid() ? data.toInt() : 0);
    // The page of the deleted tab is not stored anywhere: the tab now selected is loaded as stored.
    m_loading = true;
    // The shared editor may be a child of the page widget deleted below and would be destroyed
    // with it, so it goes back to the tab widget first.
    if (m_page->parentWidget() == m_tabs->widget(index))
        m_page->setParent(m_tabs);
    // QTabWidget::removeTab does not delete the page widget, so the pointer is kept and deleted
    // here.
    QWidget* page = m_tabs->widget(index);
    m_tabs->removeTab(index);
    delete page;
    m_loading = false;
    if (m_tabs->count() > 0) {
        // The removal ran under m_loading and its currentChanged was ignored, so the name box and
        // the page are brought up to date by hand.
        m_tabName->setText(m_tabs->tabText(m_tabs->currentIndex()));
        LoadTabPage(selectedRecordTab());
    } else {
        // With no tab left there is nothing to load: the editor is emptied and hidden but kept for
        // the next tab.
        ClearPageObjects();
        modMain::ResetTextControl(m_page);
        m_page->hide();
    }
    SizeTabHeaders();
}

// One tab needs no header: a thin line of it is left; more tabs size their headers.
void frmBrandingEditor::SizeTabHeaders() {
    QTabBar* bar = m_tabs->tabBar();
    if (m_tabs->count() < 2) {
        bar->setFixedHeight(1);
    } else {
        // setFixedHeight set both the minimum and the maximum, so both must be released before the
        // bar can take its natural height again.
        bar->setMinimumHeight(0);
        bar->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

// Returns the page and the panel's lists to their starting state. m_loading is up throughout, so
// handlers that check it ignore the changes, and each step is guarded so that one failure does not
// stop the rest. The flag ends false whatever it was before.
void frmBrandingEditor::ResetEditor() {
    m_loading = true;
    brandingEditorPageQuietly([&] { ClearPageObjects(); });
    brandingEditorPageQuietly([&] { LoadCatalogCombos(); });
    brandingEditorPageQuietly([&] { modMain::InitOperatorList(*m_cboOperator); });
    brandingEditorPageQuietly([&] {
        m_cboKind->clear();
        m_cboKind->addItem(QStringLiteral("XP"), 0);
        m_cboKind->addItem(QStringLiteral("Alternate"), 1);
        m_cboKind->setCurrentIndex(1);
    });
    brandingEditorPageQuietly([&] {
        m_cboLinkType->clear();
        const QStringList types = {"New Item Link", "Edit Item Link", "Filter Link", "External Link"};
        // The item data equals the position, so the order of the captions defines the link type's
        // number: 0 for "New Item Link" up to 3 for "External Link", the default.
        for (int i = 0; i < types.size(); ++i)
            m_cboLinkType->addItem(types[i], i);
        m_cboLinkType->setCurrentIndex(3);
    });
    brandingEditorPageQuietly([&] { modMain::ResetTextControl(m_page); });
    m_loading = false;
}

// Empties the three catalog lists and fills them with the same rows. The clearing comes before the
// connection test, so with a closed connection the lists end up empty rather than out of date.
void frmBrandingEditor::LoadCatalogCombos() {
    for (QComboBox* list : m_cboCatalogs)
        list->clear();
    if (m_conCur.State() != ado::adStateOpen)
        return;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT qzCatalogId, qzDisplayName FROM ") +
                    QStringLiteral("qzUserConfigCatalog WHERE qzCatalogType = 'M'"),
                m_conCur, ado::adOpenKeyset, ado::adLockReadOnly);
        while (!rs.IsEOF()) {
            const qint32 id = modMain::ReadLongValue(&rs, QStringLiteral("qzCatalogId"), 0, true);
            const QString name = modMain::ReadStringValue(&rs, QStringLiteral("qzDisplayName"), QString(), true);
            for (QComboBox* list : {m_cboCatalogs[1], m_cboCatalogs[0], m_cboCatalogs[2]}) {
                // The id is shown beside the name, as in "Sales  (12)", which tells catalogs of
                // the same name apart; it is also kept as the item's data.
                list->addItem(name + QStringLiteral("  (") + QString::number(id) + QLatin1Char(')'), id);
                // Each row becomes current as it is added, so the last one read ends up selected.
                list->setCurrentIndex(list->count() - 1);
            }
            rs.MoveNext();
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading catalog combo boxes.\r") + e.description(), ui::vbOKOnly);
    }
}

// Removes the page's objects, including those DeleteObject only hid, and starts counters and ids
// afresh. Ids are therefore unique within a page, not across tabs. The page's text is left alone;
// callers reset it themselves.
void frmBrandingEditor::ClearPageObjects() {
    // The layout got its controls from objectWindow, so it is cleared before they are deleted.
    m_layout->clear();
    for (QList<PageItem>* items : {&m_objects, &m_deleted})
        for (int i = items->size() - 1; i >= 0; --i) {
            // A control that is already gone reads as null here, and deleting null does nothing.
            delete (*items)[i].viewer.data();
            delete (*items)[i].control.data();
        }
    m_report.reset();
    m_objects.clear();
    m_deleted.clear();
    for (int& c : m_counts)
        c = 0;
    m_nextId = 1;
    m_cboObjects->clear();
}

// Replaces what the editor shows with the stored page of the given record tab. It does not save
// the page being left: callers store that first, or drop it on purpose as DeleteTab does.
void frmBrandingEditor::LoadTabPage(int lngTab) {
    m_loading = true;
    const bool visible = m_page->isVisible();
    m_page->hide();
    // The panel shows settings of an object that is about to be deleted, so it is hidden before
    // the objects go.
    brandingEditorPageQuietly([&] { HidePropertyFrames(); });
    brandingEditorPageQuietly([&] { ClearPageObjects(); });
    brandingEditorPageQuietly([&] {
        modMain::ResetTextControl(m_page);
        m_page->setBackColor(m_branding->lngPackageBgColor3());
    });
    m_shownTab = lngTab;
    brandingEditorPageQuietly([&] {
        // This return leaves only the guarded step. The page stays empty but is still fitted and
        // shown below.
        if (lngTab > m_branding->TabsUBound() || lngTab < 0)
            return;
        const QByteArray bytes = m_branding->GetTab(lngTab);
        // Up to one byte counts as no page yet, and the empty page is stored at once. Longer
        // content is read as a page document, with the layout calling objectWindow and objectData
        // back; what it does not accept is shown as plain UTF-8 text.
        if (bytes.size() <= 1) {
            m_loading = false;
            StoreTabContent(lngTab);
            m_loading = true;
        } else if (!m_layout->load(bytes, *this)) {
            m_page->setPlainText(QString::fromUtf8(bytes));
        }
        m_page->setBackColor(m_branding->lngPackageBgColor3());
    });
    brandingEditorPageQuietly([&] { FitPage(); });
    m_loading = false;
    // The page was hidden while it was rebuilt. It comes back if it was visible before or if the
    // page view is the current one.
    m_page->setVisible(visible || m_lngPageView == 2);
    if (m_page->isVisible())
        m_page->setFocus();
}

// The page's objects as the page document keeps them: tag, size and a text box's own text.
QList<richtext::PageObject> frmBrandingEditor::pageObjects() const {
    // Objects in m_deleted are not listed, so a deleted object drops out of the document when the
    // page is next stored.
    QList<richtext::PageObject> objects;
    for (const PageItem& item : m_objects) {
        if (!item.control)
            continue;
        richtext::PageObject o{item.id, item.kind, item.control->property("Tag").toString(),
                               win::PixelsToTwips(item.control->width()), win::PixelsToTwips(item.control->height())};
        // The text is written only for a text box with content; for other objects and empty boxes
        // it stays unset.
        if (auto* box = qobject_cast<RichTextEdit*>(item.control.data()); box && !box->document()->isEmpty())
            o.text = box->toHtml();
        objects.append(o);
    }
    return objects;
}

// Writes what the editor shows now, whatever number is passed, so the given tab must be the one
// whose page is on screen. The HTML carries the objects' places as images named after their ids,
// and the object list carries the rest.
void frmBrandingEditor::StoreTabContent(int lngTab) {
    m_branding->SetTab(lngTab, richtext::WritePageDocument(m_page->toHtml(), pageObjects()));
}

// Called back by the layout while a page is read: makes the control for one object and enters it
// in m_objects. objectData finds the object by that entry, so this has to run first for an id.
QWidget* frmBrandingEditor::objectWindow(int id, int kind) {
    QWidget* control = nullptr;
    switch (kind) {
        case 1: {
            auto* box = new RichTextEdit(m_page->viewport());
            box->installEventFilter(this);
            box->viewport()->installEventFilter(this);
            modMain::ResetTextControl(box);
            control = box;
            break;
        }
        case 2: {
            auto* placeholder = new QLabel(QStringLiteral("Report"), m_page->viewport());
            placeholder->setFrameShape(QFrame::Box);
            placeholder->setAlignment(Qt::AlignCenter);
            placeholder->setToolTip(QStringLiteral("Press 'v' to view."));
            // A label takes no focus by default; without this policy the placeholder would never
            // receive the "v" key.
            placeholder->setFocusPolicy(Qt::StrongFocus);
            control = placeholder;
            break;
        }
        case 3: control = new LinkButton(m_page->viewport()); break;
        // An unknown kind leaves before the counter and the object list are touched.
        default: return nullptr;
    }
    control->installEventFilter(this);
    // Counted before MapObject, which takes the counter as the object's index: the first box gets
    // 1.
    ++m_counts[kind];
    MapObject(kind, control, id);
    if (kind == 2) {
        auto* viewer = new ReportViewer(m_page->viewport());
        viewer->hide();
        viewer->installEventFilter(this);
        // Relies on MapObject having just appended this report as the last entry. The viewer stays
        // hidden until objectData has loaded its report.
        m_objects.last().viewer = viewer;
    }
    // Keeps the next id above those read so far: after ids 1 and 4 it is 5, so gaps are not filled
    // and no id is used twice on a page.
    m_nextId = std::max(m_nextId, id + 1);
    return control;
}

// Gives an object made by objectWindow its tag: the tag is kept on the control, applied to it, and
// for a report also used to open the report. The object then gets its entry in the list.
void frmBrandingEditor::objectData(int id, const QString& data) {
    for (PageItem& item : m_objects) {
        if (item.id != id || !item.control)
            continue;
        // pageObjects reads the tag back from this property when the page is stored.
        item.control->setProperty("Tag", data);
        modMain::ApplyObjectTag(item.kind, data, item.control);
        if (item.kind == 2 && item.viewer) {
            // The report opens on the editor's connection, fills the tab and shows its switches.
            m_report.reset();
            // Field 2 of a report's tag tells which report to load.
            modMain::LoadReportIntoViewer(branding::GetTagField(data, 2), m_conCur, m_report, item.viewer);
            FitReportToTab();
            modMain::ApplyReportViewerTag(data, item.viewer);
            item.viewer->show();
            // The placeholder goes back over the viewer just shown, so it can take the focus and
            // the "v" key.
            item.control->raise();
        }
        QString caption;
        if (item.kind == 3)
            caption = branding::GetTagField(data, 4);
        AddObjectEntry(item.kind, item.index, id, caption, false);
    }
}

void frmBrandingEditor::MapObject(int kind, QWidget* control, int id) {
    try {
        m_objects.append({id, kind, m_counts[kind], control});
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error setting object.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly);
    }
}

// An entry read back with its page is not selected: the list shows none until the
// designer picks an object, so the list never names another object than the panel's.
void frmBrandingEditor::AddObjectEntry(int kind, int index, int id, const QString& caption, bool select) {
    // The old value is restored rather than set to false, because this also runs in the middle of
    // a page load that must stay marked as loading.
    const bool loading = m_loading;
    m_loading = true;
    // A second text box without a caption reads "Box - 2"; a link with the caption "Orders" reads
    // "Link - Orders". The id goes along as data, since the text need not be unique.
    m_cboObjects->addItem(QString::fromLatin1(kPrefix[kind]) + (caption.isEmpty() ? QString::number(index) : caption),
                          id);
    m_cboObjects->setCurrentIndex(select ? m_cboObjects->count() - 1 : -1);
    m_loading = loading;
}

// An object that gets the focus becomes the selected one, with its settings in the panel.
void frmBrandingEditor::SelectObjectOf(QWidget* control) {
    for (PageItem& item : m_objects) {
        if (item.control != control)
            continue;
        const int entry = m_cboObjects->findData(item.id);
        if (entry < 0)
            return;
        // The flag keeps the list's change from being taken for a pick by the designer; the panel
        // is loaded directly below. Setting it back to false is right because the event filter
        // calls this only when nothing is loading.
        m_loading = true;
        m_cboObjects->setCurrentIndex(entry);
        m_loading = false;
        LoadPropertyPanel(item);
        return;
    }
}

QStringList frmBrandingEditor::objectEntries() const {
    QStringList out;
    for (int i = 0; i < m_cboObjects->count(); ++i)
        out << m_cboObjects->itemText(i);
    return out;
}

// Leaves m_loading as it is, so outside a load the change counts like a pick by the designer.
void frmBrandingEditor::selectObjectEntry(int index) { m_cboObjects->setCurrentIndex(index); }

QList<ReportViewer*> frmBrandingEditor::reportViewers() const {
    // Index 0 stands for the template the busy check passes over.
    QList<ReportViewer*> viewers{nullptr};
    for (const PageItem& item : m_objects)
        if (item.viewer)
            viewers << item.viewer.data();
    return viewers;
}

// The page's report (there is one at most) covers the tab's client area.
void frmBrandingEditor::FitReportToTab() {
    // The counter stays at 1 after a report is deleted, but the deleted report is no longer in
    // m_objects, so the loop then finds nothing to size.
    if (m_counts[2] != 1)
        return;
    const QRect area = m_page->viewport()->rect();
    for (const PageItem& item : m_objects) {
        if (item.kind != 2)
            continue;
        // Placeholder and viewer get the same rectangle, so whichever is on top covers the other
        // completely.
        if (item.control)
            item.control->setGeometry(area);
        if (item.viewer)
            item.viewer->setGeometry(area);
    }
}

// With Alt (or Ctrl, where the window manager takes Alt-drag to move the whole window)
// held down the mouse moves an object, or resizes it from its lower right corner.
// A move puts the object's place in the text where it is dropped; sizes go into the page
// (and a button's tag) when it is stored.
bool frmBrandingEditor::altDrag(QWidget* object, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        // Any other press is handed back, so the object still gets its normal clicks.
        if (!(mouse->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || mouse->button() != Qt::LeftButton)
            return false;
        // Worked out from the global position because the event may come from a text box's
        // viewport, whose coordinates are not the object's.
        const QPoint inside = object->mapFromGlobal(mouse->globalPosition().toPoint());
        // The last 8 pixels both ways are the resize corner: on an object of 100 by 40 the press
        // must lie beyond x 92 and y 32. Otherwise the drag moves the object.
        m_drag = {object, mouse->globalPosition().toPoint(), object->geometry(),
                  inside.x() > object->width() - 8 && inside.y() > object->height() - 8};
        return true;
    }
    // From here on the recorded drag decides, not the modifier, so the key may be released before
    // the button.
    if (m_drag.object != object)
        return false;
    // Measured in global coordinates from the start of the drag. Local ones would shift along with
    // the object being moved.
    const QPoint delta = mouse->globalPosition().toPoint() - m_drag.start;
    if (type == QEvent::MouseMove) {
        // The size never goes below 8 pixels: dragging a 100 by 40 object by (-95, 10) gives 8 by
        // 50.
        if (m_drag.resize)
            object->resize(std::max(8, m_drag.from.width() + delta.x()), std::max(8, m_drag.from.height() + delta.y()));
        else
            object->move(m_drag.from.topLeft() + delta);
        return true;
    }
    m_drag.object = nullptr;
    for (PageItem& item : m_objects) {
        if (item.control != object)
            continue;
        if (item.kind == 3) {
            // Fields 0 and 1 of a button's tag hold its width and height in twips.
            updateTagFromControl(item, 0, QString::number(win::PixelsToTwips(object->width())));
            updateTagFromControl(item, 1, QString::number(win::PixelsToTwips(object->height())));
        }
        if (!m_drag.resize)
            placeObjectAt(item.id, object->geometry().topLeft());
    }
    // The layout has the last word: after a move the object settles at its new place in the text,
    // which may differ from where it was dropped.
    m_layout->relayout();
    return true;
}

// The object's place in the text, selected; a null cursor when it has none.
QTextCursor frmBrandingEditor::objectPlace(int id) const {
    const QString name = QStringLiteral("qzobject:%1").arg(id);
    QTextCursor found(m_page->document());
    // Images stand in the text as object replacement characters. Each search goes on from the last
    // match, and the image's name tells this object's place, such as "qzobject:7", from other
    // pictures. The match stays selected, which callers use to remove it.
    while (!(found = m_page->document()->find(QString(QChar::ObjectReplacementCharacter), found)).isNull())
        if (found.charFormat().isImageFormat() && found.charFormat().toImageFormat().name() == name)
            return found;
    return {};
}

void frmBrandingEditor::placeObjectAt(int id, const QPoint& at) {
    QTextCursor found = objectPlace(id);
    if (found.isNull())
        return;
    // The format is copied before the character is removed, because it carries the name that ties
    // the place to its object.
    const QTextImageFormat place = found.charFormat().toImageFormat();
    found.removeSelectedText();
    // Looked up after the removal, so the position fits the shortened text. The point is in
    // viewport coordinates, as is the geometry of the objects.
    QTextCursor drop = m_page->cursorForPosition(at);
    drop.insertImage(place);
}

// The selected object goes above or below the page's other objects; no tag changes.
void frmBrandingEditor::MoveObjectInZOrder(bool front) {
    // The stacking lasts only while the page is shown: pageObjects lists the objects in the order
    // of m_objects, not in their order on screen.
    PageItem* item = selectedItem();
    if (!item || !item->control)
        return;
    // A report's placeholder stays above its viewer: to the back goes the placeholder, then the viewer.
    if (front) {
        item->control->raise();
    } else {
        item->control->lower();
        if (item->viewer)
            item->viewer->lower();
    }
}

void frmBrandingEditor::tlbObjects_ButtonClick(const QString& key) { m_pageCommands.run(key); }

// A new object goes in where the page's text is nearest to its place (a text box 2000
// twips from the left and 1000 from the top, a button where its template stands, the report
// at the top left): the page is stored with the object's place and read back, which gives
// the object its control like every stored one.
void frmBrandingEditor::AddObject(int kind) {
    if (kind != 2 && m_counts[2] > 0) {
        info(QStringLiteral("No other objects can be placed on a tab that contains a report."));
        return;
    }
    if (kind == 2 && (m_counts[1] > 0 || m_counts[3] > 0)) {
        info(QStringLiteral("Insert reports on empty tabs only."));
        return;
    }
    if (kind == 2 && m_counts[2] == 1) {
        info(QStringLiteral("Only one report is supported per tab page."));
        return;
    }
    // Counters stop at 32767; beyond that the user gets the overflow error's text and no object is
    // made.
    if (m_counts[kind] >= 32767) {
        ui::MsgBox(QStringLiteral("Error getting object.\r") + vb::Error::overflow().description(), ui::vbOKOnly);
        return;
    }
    const char* failed = kind == 1 ? "Unable to add comment box." : kind == 2 ? "Unable to add graph." : "Unable to add button.";
    try {
        SetActiveTextControl(m_page);
        // m_nextId is not advanced here; objectWindow does that when the page is read back.
        const int id = m_nextId;
        const int index = m_counts[kind] + 1;
        QTextCursor cursor = kind == 1 ? placeFor(QPoint(2000, 1000))
            : kind == 3                ? placeFor(QPoint(0, 1560 + 500))
                                       : placeFor(QPoint(0, 0));
        // The image's name is the link between the text and the object list; the same id goes into
        // the list below.
        QTextImageFormat place;
        place.setName(QStringLiteral("qzobject:%1").arg(id));
        cursor.insertImage(place);
        const int width = kind == 1 ? 1335 : kind == 2 ? 4500 : 1215;
        const int height = kind == 1 ? 495 : kind == 2 ? 9000 : 375;
        // The new object has no control yet and so is missing from this list; it is appended with
        // its starting tag and its size in twips.
        QList<richtext::PageObject> objects = pageObjects();
        objects.append({id, kind, branding::NewObjectTag(kind, QString::number(index)), width, height});
        // Text, tags and sizes must be captured before ClearPageObjects deletes the controls they
        // are read from.
        const QByteArray bytes = richtext::WritePageDocument(m_page->toHtml(), objects);
        m_loading = true;
        // Reading the page back counts only the objects still on it. With three boxes made, two
        // deleted and one added the load counts 2, and the saved 3 is restored, so the next box
        // gets index 4.
        const QList<int> counts(std::begin(m_counts), std::end(m_counts));
        ClearPageObjects();
        m_layout->load(bytes, *this);
        // Counters never go down while the page is shown.
        for (int k = 1; k < 4; ++k)
            m_counts[k] = std::max(m_counts[k], counts[k]);
        m_loading = false;
        for (PageItem& item : m_objects)
            if (item.id == id) {
                m_loading = true;
                m_cboObjects->setCurrentIndex(m_cboObjects->findData(id));
                m_loading = false;
                LoadPropertyPanel(item);
            }
    } catch (const std::exception& e) {
        // The exception may have come while the flag was up; left up, it would block later tab
        // changes and selections.
        m_loading = false;
        ui::MsgBox(QString::fromLatin1(failed) + QLatin1Char('\r') + QString::fromUtf8(e.what()), ui::vbOKOnly);
    }
}

// Empty paragraphs below the text carry the place down to the point; an empty one takes
// the point's distance from the left as its indent.
QTextCursor frmBrandingEditor::placeFor(const QPoint& twips) {
    QTextDocument* doc = m_page->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Layout coordinates include the document margin, so it is added to both distances.
    const QPointF at(win::TwipsToPixels(twips.x()) + doc->documentMargin(),
                     win::TwipsToPixels(twips.y()) + doc->documentMargin());
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    // Adds paragraphs until the text reaches below the point. With a margin of 4, lines of 17
    // pixels and a point at 70, one line ends at 21 and four end at 72, so three paragraphs are
    // added. The guard ends the loop after 1000 even if the height does not grow.
    for (int guard = 0; guard < 1000 && layout->documentSize().height() - doc->documentMargin() <= at.y(); ++guard)
        end.insertBlock();
    const int position = layout->hitTest(at, Qt::FuzzyHit);
    QTextCursor cursor(doc);
    // A miss goes to the last valid cursor position, which is one less than the character count.
    cursor.setPosition(position < 0 ? doc->characterCount() - 1 : position);
    // A block's length includes its end mark, so 1 means an empty paragraph. One with text is not
    // indented, since that would shift what is already there.
    if (cursor.block().length() <= 1 && twips.x() > 0) {
        QTextBlockFormat indent = cursor.blockFormat();
        indent.setTextIndent(win::TwipsToPixels(twips.x()));
        cursor.setBlockFormat(indent);
    }
    return cursor;
}

// Deletes the object chosen in the list after a confirmation. The counters stay as they are, and
// the stored page changes only when the tab is next stored.
void frmBrandingEditor::DeleteObject() {
    const int entry = m_cboObjects->currentIndex();
    if (entry < 0)
        return;
    const int id = m_cboObjects->itemData(entry).toInt();
    // Ids start at 1, and an entry without data reads as 0.
    if (id < 1)
        return;
    if (ui::MsgBox(QStringLiteral("Delete ") + m_cboObjects->itemText(entry), ui::vbYesNo | ui::vbInformation) !=
        ui::vbYes)
        return;
    try {
        // A button goes at once; a text box's or report's control stays, hidden, until the
        // page is cleared.
        for (int i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i].id != id)
                continue;
            // Taken out of the list first, so that events raised while the control is hidden or
            // deleted no longer find it there.
            PageItem item = m_objects.takeAt(i);
            if (item.kind == 3) {
                delete item.control.data();
            } else {
                for (QWidget* w : {item.control.data(), static_cast<QWidget*>(item.viewer.data())})
                    if (w)
                        w->hide();
                m_deleted.append(item);
            }
            break;
        }
        // The object's place leaves the text with it.
        QTextCursor place = objectPlace(id);
        if (!place.isNull())
            place.removeSelectedText();
        // No other entry takes the deleted one's place: the panel shows nothing now.
        m_loading = true;
        m_cboObjects->removeItem(entry);
        m_cboObjects->setCurrentIndex(-1);
        m_loading = false;
        HidePropertyFrames();
        m_cboObjects->setFocus();
    } catch (const std::exception& e) {
        m_loading = false;
        ui::MsgBox(QStringLiteral("Unable to delete object.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly);
    }
}
