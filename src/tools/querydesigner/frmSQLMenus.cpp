// The designer window's menus, the rules that enable and check their entries, and the
// edit commands.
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
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

using namespace querydesigner;

namespace {
// The position in this table is the syntax number: buildMenus passes it to mnuSyntax_Click and
// refreshSyntaxChecks compares it with the SQL pane's syntax(). A name moved or added here must
// match the pane's numbering and the loops that run to 5.
const char* const kSyntaxNames[] = {"Generic", "MSSQL", "Oracle", "Access", "Open SQL"};
}

// Builds the four menus and wires their entries. Most entries start disabled; UpdateMenus,
// UpdateEditMenu and PreparePopupMenu turn them on later. Until this has run menuBar is null,
// which is what the first two of those test before they touch an action.
void frmSQL::buildMenus() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Keeps the bar inside this window on platforms that would otherwise move it to a shared bar
    // at the top of the screen.
    menuBar->setNativeMenuBar(false);
    // Creates one action owned by its menu. The member pointer is copied into the slot, and the
    // command runs inside guarded.
    const auto entry = [this](QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                              bool enabled, void (frmSQL::*run)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setEnabled(enabled);
        // With a null run the caller connects the action itself. Exit needs this because close()
        // returns bool and so does not fit the void member pointer.
        if (run)
            connect(a, &QAction::triggered, this, [this, run] { guarded([&] { (this->*run)(); }); });
        return a;
    };
    // Only creates the menu. It shows nowhere until the caller hands it to addMenu on the bar or
    // on another menu.
    const auto menu = [this](QWidget* parent, const QString& name, const QString& caption) {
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
    connect(mnuExit, &QAction::triggered, this, [this] { close(); });

    mnuEdit = menu(menuBar, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    menuBar->addMenu(mnuEdit);
    mnuEditCopy = entry(mnuEdit, "mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), false, &frmSQL::EditCopy);
    mnuEditCut = entry(mnuEdit, "mnuEditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), false, &frmSQL::EditCut);
    mnuEditPaste =
        entry(mnuEdit, "mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), false, &frmSQL::EditPaste);
    // Qt does not fire the shortcut of a disabled action. While nothing is selected in the SQL
    // pane this entry is off, so the Delete key stays with the control that has the focus.
    mnuEditDelete =
        entry(mnuEdit, "mnuEditDelete", "&Delete", QKeySequence(Qt::Key_Delete), false, &frmSQL::EditDelete);
    mnuEdit->addSeparator();
    mnuEditSelAll = entry(mnuEdit, "mnuEditSelAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), false,
                          &frmSQL::EditSelectAll);
    // Focus and selection can change without any call to UpdateMenus, so the edit states are
    // worked out again each time the menu opens.
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] { UpdateEditMenu(true); });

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

    mnuPopup = menu(menuBar, QStringLiteral("mnuPopup"), QStringLiteral("&Query"));
    menuBar->addMenu(mnuPopup);
    mnuAddParentTable = entry(mnuPopup, "mnuAddParentTable", "Add &Parent Table", {}, true, &frmSQL::AddParentTable);
    mnuAddParentTable->setVisible(false);
    mnuRemove = entry(mnuPopup, "mnuRemove", "Remove Table", {}, false, &frmSQL::RemoveCurrent);
    mnuClearAll = entry(mnuPopup, "mnuClearAll", "Clear All Tables", {}, false, nullptr);
    connect(mnuClearAll, &QAction::triggered, this, [this] { ClearTable(); });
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
    // addMenu returns the action that stands for the submenu in its parent. Enabling or disabling
    // the submenu goes through this action, not through the QMenu.
    mnuRecordSelectionEntry = mnuPopup->addMenu(mnuRecordSelection);
    mnuRecordSelectionEntry->setEnabled(false);
    mnuRecordsTop = entry(mnuRecordSelection, "mnuRecordsTop", "Top x", {}, true, &frmSQL::SelectTopRecords);
    mnuRecordsDistinct =
        entry(mnuRecordSelection, "mnuRecordsDistinct", "Distinct", {}, true, &frmSQL::DistinctRecords);
    mnuRecordsDistinct->setCheckable(true);
    // A click on a checkable entry flips its mark by itself, so the mark is read back from the
    // builder whenever the submenu opens. setChecked does not emit triggered, so this does not run
    // DistinctRecords.
    connect(mnuRecordSelection, &QMenu::aboutToShow, this,
            [this] { guarded([&] { mnuRecordsDistinct->setChecked(qbQueryBuilder1->distinct()); }); });
    mnuPopup->addSeparator();
    mnuSyntaxMain = menu(mnuPopup, QStringLiteral("mnuSyntaxMain"), QStringLiteral("SQL Synta&x"));
    mnuSyntaxMainEntry = mnuPopup->addMenu(mnuSyntaxMain);
    mnuSyntaxMainEntry->setEnabled(false);
    // The actions share no action group, so a click changes only the clicked entry's mark. The
    // single mark is restored by refreshSyntaxChecks when the submenu or the Query menu opens.
    for (int i = 0; i < 5; ++i) {
        mnuSyntax[i] = mnuSyntaxMain->addAction(QString::fromLatin1(kSyntaxNames[i]));
        mnuSyntax[i]->setObjectName(QStringLiteral("mnuSyntax%1").arg(i));
        mnuSyntax[i]->setCheckable(true);
        connect(mnuSyntax[i], &QAction::triggered, this, [this, i] { mnuSyntax_Click(i); });
    }
    connect(mnuSyntaxMain, &QMenu::aboutToShow, this, [this] { guarded([&] { refreshSyntaxChecks(); }); });
    connect(mnuPopup, &QMenu::aboutToShow, this, &frmSQL::PreparePopupMenu);
}

// Leaves exactly the entry of the pane's current syntax checked: syntax 1 checks "MSSQL" and
// clears the other four. Since setChecked emits no triggered signal, mnuSyntax_Click is not called
// from here.
void frmSQL::refreshSyntaxChecks() {
    for (int i = 0; i < 5; ++i)
        mnuSyntax[i]->setChecked(i == qbSQLPane1->syntax());
}

// Sets the syntax before the pane reformats, so that the reformat works with the new one. Index 2
// puts "SQL Syntax: Oracle" into the status panel.
void frmSQL::mnuSyntax_Click(int index) {
    guarded([&] {
        qbSQLPane1->setSyntax(index);
        qbSQLPane1->reformat();
        sbrMain->setText(QStringLiteral("sql_syntax"), QStringLiteral("SQL Syntax: ") + mnuSyntax[index]->text());
    });
}

// Sets the toolbar buttons first and the menu entries second, because several entries copy the
// state of their button. The design buttons depend on the selected tab alone, the entries also on
// IsActive: on tab 1 with IsActive false the execute button is on while mnuExecute is off.
void frmSQL::UpdateMenus(bool IsActive) {
    if (!menuBar)
        return;
    guarded([&] {
        const bool design = tabQuery->selected() == 1;
        // Switched off first and switched on again only for a selected join on the design tab. A
        // selected table, no selection or another tab leaves it off.
        tbrQuery->setButtonEnabled(QStringLiteral("join_prop"), false);
        const widgets::qbSelection s = qbDiagramPane1->selectedObject();
        if (design && s.kind != widgets::qbSelection::None)
            tbrQuery->setButtonEnabled(QStringLiteral("join_prop"), s.kind == widgets::qbSelection::Join);
        tbrQuery->setButtonEnabled(QStringLiteral("group_by"), design);
        tbrQuery->setValue(QStringLiteral("group_by"), qbGridPane1->showGroupBy() ? 1 : 0);
        for (const char* key : {"execute_query", "remove_tables", "zoom_expression", "build_expression", "parse_sql"})
            tbrQuery->setButtonEnabled(QLatin1String(key), design);
        for (QAction* a : {mnuRecordSelectionEntry, mnuPredictive, mnuAddParentTable, mnuViewBuilder, mnuViewResults})
            a->setEnabled(IsActive);
        // Reads the button state that was set just above, so the buttons must be updated before
        // the first call.
        const auto follow = [&](QAction* a, const char* key) {
            a->setEnabled(tbrQuery->isButtonEnabled(QLatin1String(key)) && IsActive);
        };
        follow(mnuViewZoom, "zoom_expression");
        follow(mnuViewExpressionBuilder, "build_expression");
        follow(mnuExecute, "execute_query");
        follow(mnuParseSQL, "parse_sql");
        follow(mnuClearAll, "remove_tables");
        tbrQuery->setButtonEnabled(QStringLiteral("save"), IsActive);
        mnuSave->setEnabled(IsActive);
        mnuSaveAs->setEnabled(IsActive);
        // syntax() is used as an index into mnuSyntax here, so it must lie between 0 and 4. While
        // inactive the panel is emptied.
        sbrMain->setText(QStringLiteral("sql_syntax"),
                         IsActive ? QStringLiteral("SQL Syntax: ") + mnuSyntax[qbSQLPane1->syntax()]->text()
                                  : QString());
        UpdateEditMenu(IsActive);
    });
}

// Works out the edit states from its arguments alone, with the focus codes of focusKind. An SQL
// pane (1) that is locked with "abc" selected gives Copy and Select All; unlocked it gives all
// five. The result grid (2) gives Copy and Select All whatever is selected. Other codes, or an
// inactive window, return the untouched default states.
EditMenuStates frmSQL::EditMenu(int focus, const QString& selectedText, bool locked, bool IsActive) {
    EditMenuStates s;
    if (!IsActive || focus == 0)
        return s;
    if (focus == 1) {
        s.copy = !selectedText.isEmpty();
        s.cut = s.del = s.copy && !locked;
        s.paste = !locked;
        s.selectAll = true;
    } else if (focus == 2) {
        s.selectAll = s.copy = true;
    }
    return s;
}

// QApplication knows one focus widget for the whole program. A widget in another window gives null
// here, which focusKind turns into 0, so the edit commands do not act on this window while the
// focus is elsewhere.
QWidget* frmSQL::focused() const {
    QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f)) ? f : nullptr;
}

namespace {
// 0 none, 1 the SQL pane, 2 the result grid, 3 another control.
int focusKind(QWidget* f, QWidget* sql, QWidget* grid) {
    if (!f)
        return 0;
    if (f == sql)
        return 1;
    // The focus may rest on a widget inside the grid, such as its table view, so descendants count
    // as the grid too.
    if (f == grid || grid->isAncestorOf(f))
        return 2;
    return 3;
}
} // namespace

void frmSQL::UpdateEditMenu(bool IsActive) {
    if (!menuBar)
        return;
    guarded([&] {
        // Everything goes off before the state is read. If reading it throws, the entries stay
        // disabled instead of keeping an outdated state.
        for (QAction* a : {mnuEditCopy, mnuEditCut, mnuEditDelete, mnuEditPaste, mnuEditSelAll})
            a->setEnabled(false);
        const EditMenuStates s = EditMenu(focusKind(focused(), qbSQLPane1, grdQuery), qbSQLPane1->selectedText(),
                                          qbSQLPane1->locked(), IsActive);
        mnuEditCopy->setEnabled(s.copy);
        mnuEditCut->setEnabled(s.cut);
        mnuEditDelete->setEnabled(s.del);
        mnuEditPaste->setEnabled(s.paste);
        mnuEditSelAll->setEnabled(s.selectAll);
    });
}

// Runs each time the Query menu opens and fits its entries to the diagram's selection. It reports
// a failure in a message box of its own instead of using guarded.
void frmSQL::PreparePopupMenu() {
    try {
        refreshSyntaxChecks();
        mnuTableAlias->setEnabled(false);
        // Turned on whatever UpdateMenus left behind. For mnuRemove this is provisional, as the
        // selection decides just below.
        for (QAction* a : {mnuExecute, mnuClearAll, mnuSyntaxMainEntry, mnuRemove})
            a->setEnabled(true);
        mnuPredictive->setChecked(true);
        const widgets::qbSelection s = qbDiagramPane1->selectedObject();
        mnuRemove->setEnabled(s.kind != widgets::qbSelection::None);
        mnuPredictive->setChecked(qbSQLPane1->predictiveText());
        // An alias can be set only for a table. With nothing selected the Remove entry keeps its
        // last caption, but it is disabled by then.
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

// ---- edit commands: the SQL pane's text; Copy and Select All also serve the result grid ----

void frmSQL::EditCopy() {
    guarded([&] {
        switch (focusKind(focused(), qbSQLPane1, grdQuery)) {
            case 1: QApplication::clipboard()->setText(qbSQLPane1->selectedText()); break;
            case 2: {
                // The same text as the rows dragged out of the grid.
                QAbstractItemView* view = grdQuery->tableView();
                if (!view || !view->selectionModel())
                    return;
                // selectedRows lists only rows selected across all their columns. With none, the
                // method returns and the clipboard keeps its content.
                const QModelIndexList rows = view->selectionModel()->selectedRows();
                if (rows.isEmpty())
                    return;
                // mimeData hands over a new object that the caller must delete, and it may return
                // null. The text is copied to the clipboard before the pointer frees it.
                std::unique_ptr<QMimeData> data(view->model()->mimeData(rows));
                if (data)
                    QApplication::clipboard()->setText(data->text());
                break;
            }
            default: break;
        }
    });
}

// Copies before it removes, since the selection is gone afterwards. Inserting an empty string
// replaces the selected text with nothing. Only the focus is tested here; the pane's lock is
// applied by EditMenu, which disables the entry.
void frmSQL::EditCut() {
    guarded([&] {
        if (focusKind(focused(), qbSQLPane1, grdQuery) != 1)
            return;
        QApplication::clipboard()->setText(qbSQLPane1->selectedText());
        qbSQLPane1->textCursor().insertText(QString());
    });
}

// The same removal as in EditCut, but the clipboard is left alone. Without a selection the empty
// insert changes nothing.
void frmSQL::EditDelete() {
    guarded([&] {
        if (focusKind(focused(), qbSQLPane1, grdQuery) == 1)
            qbSQLPane1->textCursor().insertText(QString());
    });
}

// Inserts the clipboard's plain text at the cursor, in place of the selected text if there is any.
void frmSQL::EditPaste() {
    guarded([&] {
        if (focusKind(focused(), qbSQLPane1, grdQuery) == 1)
            qbSQLPane1->textCursor().insertText(QApplication::clipboard()->text());
    });
}

void frmSQL::EditSelectAll() {
    guarded([&] {
        switch (focusKind(focused(), qbSQLPane1, grdQuery)) {
            case 1:
                // The selection is given as a start and a length: a text of 10 characters is
                // selected as 0 and 10.
                qbSQLPane1->setSelStart(0);
                qbSQLPane1->setSelLength(int(qbSQLPane1->text().size()));
                break;
            case 2:
                if (QAbstractItemView* view = grdQuery->tableView())
                    view->selectAll();
                break;
            default: break;
        }
    });
}
