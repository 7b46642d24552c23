// The query designer's menu bar, its pop-up and edit commands, and their enabling rules.
#include "tools/querydesigner/QueryMenus.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "tools/querydesigner/frmSQL.h"
#include "tools/querydesigner/frmSQLInternal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

using namespace querydesigner;

namespace {
// The position in this list is the syntax number exchanged with the SQL pane, so a new order would
// put the wrong caption on a syntax. The loops over mnuSyntax count to 5 and must change together
// with this list.
const char* const kSyntaxNames[] = {"Generic", "MSSQL", "Oracle", "Access", "Open SQL"};
// One driver for the whole process, shared by the menus of every designer window. While it is
// empty, popUp opens the menu at the mouse pointer.
std::function<void(QMenu&)> g_popupDriver;
} // namespace

// Needs only the window itself: build touches the panes, toolbar and status bar in its handlers
// alone, so these may be created afterwards. As a child of the window, this object is deleted with
// it.
QueryMenus::QueryMenus(frmSQL& window) : QObject(&window), m_window(window) { build(); }

// Creates the menus once, with most entries disabled until update finds the window active.
// Handlers that must read the current state hang on aboutToShow, so they run just before a menu
// appears.
void QueryMenus::build() {
    frmSQL* w = &m_window;
    menuBar = new QMenuBar(w);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Keeps the bar inside the window on platforms that would otherwise move it to the system's
    // own menu bar.
    menuBar->setNativeMenuBar(false);
    // Adds one entry whose handler is a member function of the window, run inside guarded. With a
    // null handler nothing is connected, and the caller connects its own, as for mnuExit and
    // mnuClearAll.
    const auto entry = [this, w](QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                                 bool enabled, void (frmSQL::*run)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setEnabled(enabled);
        if (run)
            connect(a, &QAction::triggered, this, [w, run] { guarded([&] { (w->*run)(); }); });
        return a;
    };
    const auto menu = [](QWidget* parent, const QString& name, const QString& caption) {
        auto* m = new QMenu(caption, parent);
        m->setObjectName(name);
        return m;
    };

    mnuConnection = menu(menuBar, QStringLiteral("mnuConnection"), QStringLiteral("&File"));
    menuBar->addMenu(mnuConnection);
    mnuLoad = entry(mnuConnection, "mnuLoad", "&Import Query...", QKeySequence(Qt::CTRL | Qt::Key_I), true,
                    &frmSQL::mnuLoad_Click);
    // Ctrl+E runs the query (the window's own key): the entry shows no shortcut.
    mnuSave = entry(mnuConnection, "mnuSave", "&Export Query...", {}, false, &frmSQL::mnuSave_Click);
    mnuSaveAs = entry(mnuConnection, "mnuSaveAs", "Export Query As...", {}, false, &frmSQL::mnuSaveAs_Click);
    mnuConnection->addSeparator();
    mnuExit = entry(mnuConnection, "mnuExit", "E&xit", {}, true, nullptr);
    // QWidget::close returns bool, which the void member pointer that entry takes does not accept,
    // so it is connected here.
    connect(mnuExit, &QAction::triggered, this, [w] { w->close(); });

    mnuEdit = menu(menuBar, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    menuBar->addMenu(mnuEdit);
    mnuEditCopy = entry(mnuEdit, "mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), false, &frmSQL::EditCopy);
    mnuEditCut = entry(mnuEdit, "mnuEditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), false, &frmSQL::EditCut);
    mnuEditPaste =
        entry(mnuEdit, "mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), false, &frmSQL::EditPaste);
    mnuEditDelete =
        entry(mnuEdit, "mnuEditDelete", "&Delete", QKeySequence(Qt::Key_Delete), false, &frmSQL::EditDelete);
    mnuEdit->addSeparator();
    mnuEditSelAll = entry(mnuEdit, "mnuEditSelAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), false,
                          &frmSQL::EditSelectAll);
    // Focus and selection may have changed since the last update, so the entries are worked out
    // again on each opening. A shortcut pressed while the menu is closed goes by the states set
    // last.
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] { updateEdit(true); });

    mnuView = menu(menuBar, QStringLiteral("mnuView"), QStringLiteral("&View"));
    menuBar->addMenu(mnuView);
    mnuViewBuilder = entry(mnuView, "mnuViewBuilder", "&Query Builder", QKeySequence(Qt::CTRL | Qt::Key_Q), false,
                           &frmSQL::ViewQueryBuilder);
    mnuViewResults = entry(mnuView, "mnuViewResults", "Query &Results", QKeySequence(Qt::CTRL | Qt::Key_R), false,
                           &frmSQL::ViewQueryResults);
    mnuView->addSeparator();
    mnuViewZoom = entry(mnuView, "mnuViewZoom", "Zoo&m Expression...", QKeySequence(Qt::CTRL | Qt::Key_M), false,
                        &frmSQL::ZoomExpression);
    mnuViewExpressionBuilder = entry(mnuView, "mnuViewExpressionBuilder", "Expression Builder...",
                                     QKeySequence(Qt::CTRL | Qt::Key_B), false, &frmSQL::BuildExpression);

    // One menu with two uses: the Query menu of the bar and the pop-up that popUp opens. What is
    // meant for the pop-up alone must therefore be undone once it closes.
    mnuPopup = menu(menuBar, QStringLiteral("mnuPopup"), QStringLiteral("&Query"));
    menuBar->addMenu(mnuPopup);
    mnuAddParentTable = entry(mnuPopup, "mnuAddParentTable", "Add &Parent Table", {}, true, &frmSQL::AddParentTable);
    mnuAddParentTable->setVisible(false);
    mnuRemove = entry(mnuPopup, "mnuRemove", "Remove Table", {}, false, &frmSQL::RemoveCurrent);
    mnuClearAll = entry(mnuPopup, "mnuClearAll", "Clear All Tables", {}, false, nullptr);
    connect(mnuClearAll, &QAction::triggered, this, [w] { w->ClearTable(); });
    mnuPopup->addSeparator();
    mnuTableAlias = entry(mnuPopup, "mnuTableAlias", "Set Table Alias...", {}, false, &frmSQL::SetAlias);
    mnuPopup->addSeparator();
    mnuPredictive = entry(mnuPopup, "mnuPredictive", "&Use Predictive Text", {}, false, &frmSQL::UsePredictiveText);
    mnuPredictive->setCheckable(true);
    mnuPopup->addSeparator();
    mnuParseSQL =
        entry(mnuPopup, "mnuParseSQL", "Pa&rse SQL Statement", QKeySequence(Qt::Key_F6), false, &frmSQL::ParseSQL);
    mnuExecute = entry(mnuPopup, "mnuExecute", "Execute Query", QKeySequence(Qt::Key_F5), false, &frmSQL::ExecuteQuery);
    mnuPopup->addSeparator();
    mnuRecordSelection = menu(mnuPopup, QStringLiteral("mnuRecordSelection"), QStringLiteral("Record Selection"));
    // addMenu returns the action that stands for the submenu in its parent. Enabling goes through
    // this action, while the entries inside the submenu stay enabled.
    mnuRecordSelectionEntry = mnuPopup->addMenu(mnuRecordSelection);
    mnuRecordSelectionEntry->setEnabled(false);
    mnuRecordsTop = entry(mnuRecordSelection, "mnuRecordsTop", "Top x", {}, true, &frmSQL::SelectTopRecords);
    mnuRecordsDistinct =
        entry(mnuRecordSelection, "mnuRecordsDistinct", "Distinct", {}, true, &frmSQL::DistinctRecords);
    mnuRecordsDistinct->setCheckable(true);
    // The builder holds the real setting, so the check mark is read from it before each showing
    // and does not rely on the toggle a click causes.
    connect(mnuRecordSelection, &QMenu::aboutToShow, this,
            [this, w] { guarded([&] { mnuRecordsDistinct->setChecked(w->qbQueryBuilder1->distinct()); }); });
    mnuPopup->addSeparator();
    mnuSyntaxMain = menu(mnuPopup, QStringLiteral("mnuSyntaxMain"), QStringLiteral("SQL Synta&x"));
    mnuSyntaxMainEntry = mnuPopup->addMenu(mnuSyntaxMain);
    mnuSyntaxMainEntry->setEnabled(false);
    for (int i = 0; i < 5; ++i) {
        mnuSyntax[i] = mnuSyntaxMain->addAction(QString::fromLatin1(kSyntaxNames[i]));
        mnuSyntax[i]->setObjectName(QStringLiteral("mnuSyntax%1").arg(i));
        mnuSyntax[i]->setCheckable(true);
        // The index is captured by value, so each entry keeps its own number after the loop has
        // ended. A click toggles only the entry clicked; the others are put right by
        // refreshSyntaxChecks at the next opening.
        connect(mnuSyntax[i], &QAction::triggered, this, [this, i] { syntaxClicked(i); });
    }
    connect(mnuSyntaxMain, &QMenu::aboutToShow, this, [this] { guarded([&] { refreshSyntaxChecks(); }); });
    connect(mnuPopup, &QMenu::aboutToShow, this, [this] { preparePopup(); });
}

// Compares every entry with the pane's syntax, so at most one is checked. With syntax 2 only
// "Oracle" is; a number outside 0 to 4 clears them all.
void QueryMenus::refreshSyntaxChecks() {
    for (int i = 0; i < 5; ++i)
        mnuSyntax[i]->setChecked(i == m_window.qbSQLPane1->syntax());
}

void QueryMenus::syntaxClicked(int index) {
    guarded([&] {
        // The syntax has to be set before reformat, which takes no argument and so can only go by
        // what the pane already holds.
        m_window.qbSQLPane1->setSyntax(index);
        m_window.qbSQLPane1->reformat();
        m_window.sbrMain->setText(QStringLiteral("sql_syntax"), QStringLiteral("SQL Syntax: ") + mnuSyntax[index]->text());
    });
}

// Brings toolbar, menus and status bar into line with the open tab, the diagram's selection and
// IsActive. The toolbar buttons come first because several menu entries copy their state from
// them.
void QueryMenus::update(bool IsActive) {
    frmSQL& w = m_window;
    guarded([&] {
        const bool design = w.tabQuery->selected() == 1;
        // Switched off before the selection is read, so it stays off if that read throws, if
        // nothing is selected or if another tab than the design tab (1) is open.
        w.tbrQuery->setButtonEnabled(QStringLiteral("join_prop"), false);
        const widgets::qbSelection s = w.qbDiagramPane1->selectedObject();
        if (design && s.kind != widgets::qbSelection::None)
            w.tbrQuery->setButtonEnabled(QStringLiteral("join_prop"), s.kind == widgets::qbSelection::Join);
        w.tbrQuery->setButtonEnabled(QStringLiteral("group_by"), design);
        w.tbrQuery->setValue(QStringLiteral("group_by"), w.qbGridPane1->showGroupBy() ? 1 : 0);
        // These buttons depend on the tab alone; IsActive is added only for the menu entries that
        // follow them.
        for (const char* key : {"execute_query", "remove_tables", "zoom_expression", "build_expression", "parse_sql"})
            w.tbrQuery->setButtonEnabled(QLatin1String(key), design);
        for (QAction* a : {mnuRecordSelectionEntry, mnuPredictive, mnuAddParentTable, mnuViewBuilder, mnuViewResults})
            a->setEnabled(IsActive);
        // Gives an entry the state of its toolbar button, narrowed by IsActive. On the design tab
        // with IsActive false, the execute_query button is enabled but mnuExecute is not: true &&
        // false. It must run after the buttons are set.
        const auto follow = [&](QAction* a, const char* key) {
            a->setEnabled(w.tbrQuery->isButtonEnabled(QLatin1String(key)) && IsActive);
        };
        follow(mnuViewZoom, "zoom_expression");
        follow(mnuViewExpressionBuilder, "build_expression");
        follow(mnuExecute, "execute_query");
        follow(mnuParseSQL, "parse_sql");
        follow(mnuClearAll, "remove_tables");
        w.tbrQuery->setButtonEnabled(QStringLiteral("save"), IsActive);
        mnuSave->setEnabled(IsActive);
        mnuSaveAs->setEnabled(IsActive);
        // An active window needs a syntax from 0 to 4 here, since the number indexes mnuSyntax. An
        // inactive one clears the panel without using the index.
        w.sbrMain->setText(QStringLiteral("sql_syntax"),
                         IsActive ? QStringLiteral("SQL Syntax: ") + mnuSyntax[w.qbSQLPane1->syntax()]->text()
                                  : QString());
        updateEdit(IsActive);
    });
}

// Works from its arguments alone, with focus as focusKind numbers it. For focus 1, the text "abc"
// and a locked pane, copy and selectAll come out true, while cut, del and paste are false. Focus 3
// matches no branch and keeps the default states, as 0 does.
EditMenuStates QueryMenus::EditMenu(int focus, const QString& selectedText, bool locked, bool IsActive) {
    EditMenuStates s;
    if (!IsActive || focus == 0)
        return s;
    if (focus == 1) {
        s.copy = !selectedText.isEmpty();
        // With nothing selected del is false, and a disabled action does not claim its shortcut,
        // so the Delete key still goes to the focused widget.
        s.cut = s.del = s.copy && !locked;
        s.paste = !locked;
        s.selectAll = true;
    } else if (focus == 2) {
        // Copy is offered without looking at the grid's selection; copy itself returns early when
        // no row is selected.
        s.selectAll = s.copy = true;
    }
    return s;
}

// Returns 0 for no focus or focus outside this window, 1 for the SQL pane, 2 for the grid or a
// widget inside it and 3 for anything else in the window. EditMenu and the edit commands share
// these numbers.
int QueryMenus::focusKind() const {
    QWidget* f = QApplication::focusWidget();
    // isAncestorOf holds only within the same window, so focus in a separate dialog counts as 0
    // even if the dialog is a child of this window.
    if (!f || (f != &m_window && !m_window.isAncestorOf(f)))
        return 0;
    if (f == m_window.qbSQLPane1)
        return 1;
    if (f == m_window.grdQuery || m_window.grdQuery->isAncestorOf(f))
        return 2;
    return 3;
}

void QueryMenus::updateEdit(bool IsActive) {
    widgets::qbSQLPane* sql = m_window.qbSQLPane1;
    guarded([&] {
        // All go off first, so an exception while the pane is being read cannot leave an entry
        // enabled for an earlier focus.
        for (QAction* a : {mnuEditCopy, mnuEditCut, mnuEditDelete, mnuEditPaste, mnuEditSelAll})
            a->setEnabled(false);
        const EditMenuStates s = EditMenu(focusKind(), sql->selectedText(), sql->locked(), IsActive);
        mnuEditCopy->setEnabled(s.copy);
        mnuEditCut->setEnabled(s.cut);
        mnuEditDelete->setEnabled(s.del);
        mnuEditPaste->setEnabled(s.paste);
        mnuEditSelAll->setEnabled(s.selectAll);
    });
}

void QueryMenus::preparePopup() {
    try {
        refreshSyntaxChecks();
        mnuTableAlias->setEnabled(false);
        // Enabled whatever update decided, and left so until update runs again. Only mnuRemove is
        // narrowed below, by whether anything is selected.
        for (QAction* a : {mnuExecute, mnuClearAll, mnuSyntaxMainEntry, mnuRemove})
            a->setEnabled(true);
        mnuPredictive->setChecked(true);
        const widgets::qbSelection s = m_window.qbDiagramPane1->selectedObject();
        mnuRemove->setEnabled(s.kind != widgets::qbSelection::None);
        mnuPredictive->setChecked(m_window.qbSQLPane1->predictiveText());
        // The caption follows the kind of object selected. With no selection the last caption
        // stays, on an entry that is then disabled.
        if (s.kind == widgets::qbSelection::Table) {
            mnuRemove->setText(QStringLiteral("Remove Table"));
            mnuTableAlias->setEnabled(true);
        } else if (s.kind == widgets::qbSelection::Join) {
            mnuRemove->setText(QStringLiteral("Remove Relationship"));
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error with PreparePopupMenu.\r") + QString::fromUtf8(e.what()), ui::vbCritical,
                   kTitle);
    }
}

// Replaces any earlier driver; an empty function brings back the normal menu at the mouse pointer.
void QueryMenus::setPopupDriver(std::function<void(QMenu&)> driver) { g_popupDriver = std::move(driver); }

void QueryMenus::popUp() {
    guarded([&] {
        // Called here as well as from aboutToShow, because a driver may work on the menu without
        // showing it. With exec it runs twice, which gives the same result.
        preparePopup();
        mnuAddParentTable->setVisible(false);
        const widgets::qbSelection s = m_window.qbDiagramPane1->selectedObject();
        if (s.kind == widgets::qbSelection::Table) {
            const widgets::qbTable& t = m_window.qbQueryBuilder1->model().tables.at(size_t(s.index));
            // selectedItem counts from 1, so 3 reads fields[2], and with only two fields the test
            // fails and the entry stays hidden. The test for more than 0 is needed because 0 would
            // pass the size test and then index at -1.
            if (t.selectedItem > 0 && size_t(t.selectedItem) <= t.fields.size())
                mnuAddParentTable->setVisible(
                    t.fields[size_t(t.selectedItem - 1)].properties.contains(QStringLiteral("FK")));
        }
        mnuPopup->setDefaultAction(mnuAddParentTable->isVisible() ? mnuAddParentTable : nullptr);
        if (g_popupDriver)
            g_popupDriver(*mnuPopup);
        else
            mnuPopup->exec(QCursor::pos());
        // Undone after the pop-up has closed, as the bar's Query menu is the same object and would
        // otherwise show the entry and its default marking.
        mnuAddParentTable->setVisible(false);
        mnuPopup->setDefaultAction(nullptr);
    });
}

// ---- edit commands ----

void QueryMenus::copy() {
    widgets::qbSQLPane* sql = m_window.qbSQLPane1;
    guarded([&] {
        switch (focusKind()) {
            case 1: QApplication::clipboard()->setText(sql->selectedText()); break;
            case 2: {
                // The same text as the rows dragged out of the grid.
                QAbstractItemView* view = m_window.grdQuery->tableView();
                // Returning leaves the lambda before the clipboard is touched, so its old content
                // survives.
                if (!view || !view->selectionModel())
                    return;
                // selectedRows lists only rows selected across all their columns, so a few single
                // cells copy nothing.
                const QModelIndexList rows = view->selectionModel()->selectedRows();
                if (rows.isEmpty())
                    return;
                // mimeData passes ownership to the caller, hence the unique_ptr; it may return
                // null when there is nothing to export.
                std::unique_ptr<QMimeData> data(view->model()->mimeData(rows));
                if (data)
                    QApplication::clipboard()->setText(data->text());
                break;
            }
            default: break;
        }
    });
}

void QueryMenus::cut() {
    widgets::qbSQLPane* sql = m_window.qbSQLPane1;
    guarded([&] {
        if (focusKind() != 1)
            return;
        // The text goes to the clipboard before the next step removes it from the pane.
        QApplication::clipboard()->setText(sql->selectedText());
        // Inserting an empty string replaces the selection with nothing. textCursor returns a
        // copy, but edits made through it change the document itself.
        m_window.qbSQLPane1->textCursor().insertText(QString());
    });
}

void QueryMenus::del() {
    guarded([&] {
        // Checks the focus only; whether the pane is locked is settled in EditMenu, which decides
        // if the entry is enabled.
        if (focusKind() == 1)
            m_window.qbSQLPane1->textCursor().insertText(QString());
    });
}

void QueryMenus::paste() {
    guarded([&] {
        // Takes the clipboard's plain text, so formatting is dropped, and puts it in place of any
        // selection.
        if (focusKind() == 1)
            m_window.qbSQLPane1->textCursor().insertText(QApplication::clipboard()->text());
    });
}

void QueryMenus::selectAll() {
    widgets::qbSQLPane* sql = m_window.qbSQLPane1;
    guarded([&] {
        switch (focusKind()) {
            case 1:
                // The start is set before the length, so the length counts from 0 and covers the
                // whole text.
                sql->setSelStart(0);
                sql->setSelLength(int(sql->text().size()));
                break;
            case 2:
                if (QAbstractItemView* view = m_window.grdQuery->tableView())
                    view->selectAll();
                break;
            default: break;
        }
    });
}
