#pragma once
// The grid control: a table (with groups, sort keys and frozen leading columns) or cards
// over a row source, styled by named format styles and a row-format event, editable
// through per-column editors and drop-down grids, with its whole look kept in a
// GridLayout that saves and loads as text. Rows are 1-based displayed rows (group headers
// included); row indexes are 1-based record positions in the grid's order.

#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/grid/GridNumberWidths.h"
#include "platform/widgets/grid/GridRowData.h"
#include "platform/widgets/grid/GridRowSource.h"
#include "platform/ado/Recordset.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <QPersistentModelIndex>
#include <QSet>
#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QAbstractItemView;
class QFrame;
class QHeaderView;
class QLabel;
class QMimeData;
class QStackedWidget;
class QPagedPaintDevice;
class QProgressBar;
class QTimer;
class QModelIndex;

namespace widgets {

class GridTableModel;
class GridGroupModel;
class GridTreeView;
class GridFlatView;
class GridCardView;
class GridGroupByBox;
class GridTotalsBar;
class GridRowHeaders;

// What to print.
struct GridPrintOptions {
    QString title;
    QString subtitle;
    bool printDate = true;
    bool selectedOnly = false;
    bool landscape = false;
};

// Why the layout changed (the layoutChanged signal).
enum GridLayoutChange { ChangeColumnMoved = 1, ChangeColumnResized = 2, ChangeGroupBox = 3, ChangeHeaderSort = 4 };

// Conditions of findRow.
enum GridFindCondition {
    FindEqual = 0,
    FindNotEqual,
    FindGreater,
    FindLess,
    FindGreaterOrEqual,
    FindLessOrEqual,
    FindBeginsWith,
    FindContains
};

class GridControl : public QWidget, private GridLayoutObserver {
    Q_OBJECT
    Q_PROPERTY(QString tag READ tag WRITE setTag)
public:
    explicit GridControl(QWidget* parent = nullptr);
    ~GridControl() override;

    // ---- binding ----
    // Binds a row source (nullptr unbinds). Without columns, one column per field is made;
    // otherwise the columns stay (those whose field is missing show empty).
    void setRecordset(GridRowSource* source);
    GridRowSource* recordset() const { return m_source; }
    // Binds a recordset through a row source the grid owns (the previous one goes). Callers
    // keep their own handle to clone, filter or requery it.
    void setAdoRecordset(const ado::Recordset& rs);
    // Unbinds and drops the owned row source.
    void clearAdoRecordset();
    // The bound recordset; nothing when the grid is unbound or bound to another row source.
    std::optional<ado::Recordset> adoRecordset() const;
    // Drops all columns; the next binding makes them afresh.
    void clearFields();
    int lockType() const { return m_layout.options.lockType; }
    void setLockType(int t) { m_layout.options.lockType = t; }
    // Every row read again from the source (values, count, order).
    void refetch();
    // Rows rebuilt from the source (deleted rows gone), columns kept.
    void rebind();
    // One row read again.
    void refreshRowByBookmark(double bookmark);
    // Painting: setRedraw(false) suspends, setRedraw(true) resumes; calls nest. While held,
    // the grid's area shows the picture it had when the hold began.
    void setRedraw(bool on);
    bool redraw() const { return m_redrawHold == 0; }
    QString tag() const { return m_tag; }
    void setTag(const QString& t) { m_tag = t; }

    // ---- layout ----
    GridLayout& layout() { return m_layout; }
    const GridLayout& layout() const { return m_layout; }
    void setLayout(const GridLayout& layout);
    QString saveLayout() const { return m_layout.toJson(); }
    bool loadLayout(const QString& text, QString* error = nullptr);
    int columnCount() const { return m_layout.columnCount(); }
    GridColumn* column(int index) { return m_layout.column(index); }
    GridColumn* column(const QString& key) { return m_layout.column(key); }
    GridColumn* columnAtPosition(int position) { return m_layout.columnAtPosition(position); }
    GridOptions& options() { return m_layout.options; }
    // Call after changing options() directly.
    void applyOptions();

    // ---- groups and sort keys ----
    int groupCount() const { return int(m_layout.groups.size()); }
    GridSortKey group(int i) const { return m_layout.groups.at(size_t(i - 1)); }
    void addGroup(int column, int order = 1);
    void clearGroups();
    int sortKeyCount() const { return int(m_layout.sortKeys.size()); }
    GridSortKey sortKey(int i) const { return m_layout.sortKeys.at(size_t(i - 1)); }
    void addSortKey(int column, int order = 1);
    void clearSortKeys();
    // Orders and groups the rows again after layout().groups or sortKeys were changed directly.
    // Over many rows the order is made on a thread, the rows shown as they were meanwhile,
    // with its progress and a Cancel after a moment: arranging() holds till it is on show.
    void regroup() { rebuildRows(); }
    bool arranging() const;
    // Counts the times the grid took its rows in anew (read again, filtered, ordered): a step
    // that leaves it as it was left the rows on show as they were.
    int resetCount() const { return m_resets; }
    // At least this many rows are ordered on a thread (0: never).
    void setThreadRows(int rows);
    // Work over the rows that takes a while (an order, a filter): after a moment its
    // progress and a Cancel, which calls `cancel`, show over the grid; no cell is edited
    // meanwhile. A second begin takes the place of the first.
    void beginWork(const QString& text, std::function<void()> cancel);
    void setWorkProgress(int permille); // -1: how far is not known
    void endWork();
    bool working() const { return bool(m_workCancel); } // begun and not yet ended
    // Called once the work is done and before its result is taken: a Cancel already on its
    // way (queued, or its button still held down) has its say first.
    void settleWork();
    // The order being made is dropped: the rows, sort keys and groups stay as shown; after a
    // step that gave the grid other rows (below), the step is taken back.
    void cancelArranging();
    // A step that gives the grid other rows (a filter, a requery) which it then groups or
    // sorts: begun before the rows change, ended after them with `back`, which gives the grid
    // the rows it had before. When their order is left to a thread, a Cancel of it calls
    // `back` and the grid shows what it showed before the step: the same rows in the same
    // order, on the same row, scrolled the same. Steps within a step, or begun while one is
    // still ordered, go back to where that one began. Every begin has its end.
    void beginRowsStep();
    void endRowsStep(std::function<void()> back);
    // Re-applies the default expansion (0 all expanded, else all collapsed). Groups over
    // more records than groupLayoutLimit() open as they are shown: the tree lays them out
    // when the user opens one (or moves into it), while rows, printing and export count
    // them open until the user closes them.
    void applyGroupExpansion();
    void expandAll();
    void collapseAll();
    void setGroupExpanded(int row, bool expanded);
    bool isGroupExpanded(int row) const;
    int groupLayoutLimit() const { return m_groupLayoutLimit; }
    void setGroupLayoutLimit(int records) { m_groupLayoutLimit = std::max(0, records); }

    // ---- view ----
    int viewMode() const { return m_layout.options.viewMode; }
    void setViewMode(int mode);

    // ---- format styles ----
    GridFormatStyle* addFormatStyle(const QString& name); // null when the name exists
    GridFormatStyle* formatStyle(const QString& name) { return m_layout.findStyle(name); }
    bool removeFormatStyle(const QString& name);
    // After changing a style's colours.
    void stylesChanged();

    // ---- rows ----
    int rowCount() const;
    int row() const; // current displayed row, 0 when none
    void setRow(int row);
    int col() const; // current column index, 0 when none
    void setCol(int column);
    int rowIndex(int row) const; // record position of a displayed record row, 0 otherwise
    double rowBookmark(int row) const;
    int firstRow() const;
    void setFirstRow(int row);
    bool moveToRowIndex(int rowIndex);
    // Scrolls, when it must, so that the displayed row shows whole; the selection stays.
    void ensureRowVisible(int row);
    // False when the record is not shown, or the row left keeps changes whose write was refused.
    bool moveToBookmark(double bookmark);
    // Row data of a displayed row (the row-format event applied); rowType 2 when out of range.
    GridRowData rowData(int row) const;
    // Writes a cell of a record row at once, as the user's edit does when its row is left
    // (beforeUpdate and afterUpdate are raised, a cell that cannot be edited is refused);
    // false when nothing was written. A value refused is taken back; changes typed in the
    // row before it stay pending.
    bool setCellValue(int row, int column, const QVariant& value);
    // Displayed row of the first record from the current row on whose column meets the
    // condition; 0 when none.
    int findRow(int column, int condition, const QVariant& value, bool fromStart = true) const;
    int selectedCount() const;
    std::vector<int> selectedRows() const;
    void clearSelection();
    // What Ctrl+C copies: several selected rows as tab-separated text under a line of the
    // column captions (what spreadsheets paste), else the current cell's text.
    QString selectionText() const;
    // A cell editor is open, or the current row holds changes not written yet.
    bool editPending() const;
    // A cell editor is open.
    bool cellEditing() const;
    // A row holds changes not written yet: it is written when the user leaves it (another
    // row, Enter, another control) or the host calls updatePendingEdit; Escape drops them.
    // A row whose write is refused keeps its changes and stays current.
    bool rowChangePending() const;
    // The pending row's last write was refused and nothing was changed in it since.
    bool rowChangeRefused() const;
    // Record count of the bound source.
    int recordCount() const;
    // The source's first rows are shown while the others are still read: the count and the
    // scroll range grow as they come, the totals show when the last is in
    // (arrivingChanged(false)).
    bool rowsArriving() const;
    void waitForRows(); // with the wait cursor
    void stopRows(); // the rows read so far are all the grid shows
    // While rows arrive: the current row goes to the last one once all are in, unless the
    // user moves before (endWhenIn(false)).
    void endWhenIn(bool go) { m_endWhenIn = go && rowsArriving(); }
    // Heights as the grid shows them, in twips: the column header (0 when hidden) and one
    // row (the set row height, else the height the data font needs).
    int headerHeightTwips() const;
    int rowHeightTwips() const;

    // ---- drop-down ----
    // Text of the replace column for a bound-column value, null when no row holds it.
    QString replaceText(const QVariant& boundValue);
    // Value of the replace column for a bound-column value; invalid when no row holds it.
    QVariant replaceValue(const QVariant& boundValue);
    // Every bound value of the list (as text) with its replacing value and text: what
    // replaceValue and replaceText give, for a reader on another thread.
    QHash<QString, std::pair<QVariant, QString>> replacements();
    int boundColumnIndex() const { return m_layout.options.boundColumnIndex; }
    void setBoundColumnIndex(int c) {
        m_layout.options.boundColumnIndex = c;
        forgetReplacements();
    }
    int replaceColumnIndex() const { return m_layout.options.replaceColumnIndex; }
    void setReplaceColumnIndex(int c) {
        m_layout.options.replaceColumnIndex = c;
        forgetReplacements();
    }
    // Opens the drop-down of `column` under the current cell; false when it has none.
    bool openDropDown(int column);
    // The user asks for the current cell's list (its button, F4, Alt+Down): it opens when
    // the cell may be edited (beforeColEdit not cancelled); false when it does not.
    bool dropDownByUser();
    // Where the current cell's drop-down button is drawn, in the view's viewport; empty when
    // the cell shows none.
    QRect dropDownButtonRect() const;
    GridControl* openDropDownGrid() const { return m_openDropDown; }
    // A drop-down grid picks its current row: the owner writes its bound value.
    void pickCurrentRow();

    // ---- print ----
    bool printTo(QPagedPaintDevice* device, const GridPrintOptions& opts, QString* error = nullptr);
    bool exportPdf(const QString& path, const GridPrintOptions& opts, QString* error = nullptr);
    // Asks through the dialog seam, then prints on the default printer.
    bool printGrid(const GridPrintOptions& opts);
    bool pageSetup();

    // The totals row's text under a column (prefix and formatted total); empty without one.
    QString totalText(int column);

    // ---- editing and printing for a host (GridHostEditing.cpp) ----
    // Starts editing the current cell with all its text selected; false when it cannot.
    bool editCurrentCell();
    // True while an editor is open on a cell whose text was changed.
    bool editorModified() const;
    // Takes the cell being edited into its row, as leaving the cell does, and writes the
    // row's changes, as leaving the row does; a value refused in the cell (not in the list)
    // or a row refused (beforeUpdate cancelled) keeps the cell in edit mode with what was
    // typed. True when no edit is pending afterwards.
    bool updatePendingEdit();
    // Puts a value into a column of the current row as the user's edit does: the row
    // writes it when it is left. False when it cannot be taken.
    bool setCurrentValue(int column, const QVariant& value);
    // Custom-edit columns edited by the host's own editor: the grid keeps the cell in edit
    // mode and tells where the cell lies (customEditorPlace); endCustomEdit finishes it.
    void setHostCustomEditors(bool on) { m_hostCustomEditors = on; }
    bool hostCustomEditors() const { return m_hostCustomEditors; }
    // Deletes the selected records (asking first) when the grid allows deleting; the record
    // shown after them (else the one before) is then current and selected, and afterDelete
    // is raised. False when nothing was deleted.
    bool deleteSelectedRows();
    // Ends the host's custom edit; with commit the grid raises customEditorEnd first.
    void endCustomEdit(bool commit);
    // Footer parts printed under every page (1 left, 2 centre, 3 right).
    QString printFooterPart(int part) const { return m_footerParts.value(part - 1); }
    void setPrintFooterPart(int part, const QString& text);

    // Memory the models hold per row beyond the source (bytes).
    size_t modelBytesPerRow() const;
    // The table-mode view now holding the rows (its kind changes with grouping) and its header.
    QAbstractItemView* tableView() const;
    QHeaderView* columnHeader() const;
    QWidget* cardView() const;
    QWidget* groupByBox() const;

signals:
    void click();
    void dblClick();
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);
    void keyPress(int keyAscii);
    void selectionChange();
    // Rows of the bound source began or ended arriving after its first ones.
    void arrivingChanged(bool arriving);
    // For each row about to be drawn (and each row printed); handlers may set styles and texts.
    void rowFormat(widgets::GridRowData& row);
    void beforeUpdate(bool* cancel);
    void beforeColEdit(int column, bool* cancel);
    void afterUpdate();
    // A failure inside the grid; clear *showMessage to keep the grid's own message away.
    void error(const QString& description, bool* showMessage);
    void layoutChanged(int change);
    void customEditorStart(int column, bool* cancel);
    void customEditorShow(int column, QWidget* editor);
    void customEditorEnd(int column, const QVariant& value);
    // A drop-down grid's row was picked: the bound value.
    void dropDownPicked(const QVariant& boundValue);

    // ---- events a host answers (GridHostEditing.cpp) ----
    // A key about to reach the grid: *keyCode 0 swallows it, 13 hands the grid Enter instead.
    void beforeKeyDown(int* keyCode, int shift);
    // Records were deleted and the rows read again.
    void afterDelete();
    // A column's drop-down list is about to open under the current cell.
    void dropDownOpening(int column);
    // A typed value is not among the drop-down's bound values; *refuse keeps it out.
    void notInList(int column, const QVariant& value, bool* refuse);
    // The current cell moved away from this row and column (0 for none).
    void currentCellChanged(int previousRow, int previousColumn);
    // A column header was clicked while the grid's own sort is off.
    void columnHeaderClick(int column);
    // A level of the group-by box was clicked (1-based level).
    void groupHeaderClick(int level);
    // The user grouped by a column (code 0) or took its group away (code 1).
    void groupChange(int column, int code);
    // Before each printed page; the handler may set the footer parts.
    void beforePrintPage(int page, int pageCount);
    // Rows are being dragged out: *allowed may narrow the drop actions.
    void dragStart(Qt::DropActions* allowed);
    // The data of the rows dragged out, filled with their display texts; the host may change it.
    void dragData(QMimeData* data);
    // A host custom editor goes over the cell (rect in grid coordinates) or away.
    void customEditorPlace(int column, const QRect& cell, bool show);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private slots:
    // A drop-down under a column read its rows again: its replace texts may differ.
    void dropDownRowsChanged();
    // A drop-down grid is being destroyed: its columns let it go before anything reads it.
    void dropDownDestroyed(QObject* gone);
    void rowsReset();

private:
    template <class View> friend class GridItemView;
    friend class GridTreeView;
    friend class GridFlatView;
    friend class GridCardView;
    friend class GridGroupByBox;
    friend class GridDelegate;
    friend class GridTotalsBar;
    friend class GridRowHeaders;
    void layoutTouched(bool structural) override;
    static QHeaderView* headerOf(const QAbstractItemView* view);
    void wireView(QAbstractItemView* view);
    void attachModel();
    void setViewModel(QAbstractItemView* view, QAbstractItemModel* model);
    // Puts the rows on the tree when grouped, else on the flat table; true when it changed.
    bool chooseView();
    void rebuildColumns();
    void rebuildRows();
    void rowsRebuilt(); // the order asked for by rebuildRows is on show
    void arrangingChanged(bool arranging);
    // The layout's groups and sort keys back to the order on show (a cancel, a failure).
    void keepShownOrder();
    // The layout's groups and sort keys set back to these, the owner told.
    void orderBackTo(const std::vector<GridSortKey>& groups, const std::vector<GridSortKey>& sortKeys);
    // rowsFresh: the rows were read since anything that shapes them last changed, so the
    // views hold nothing to measure or paint again.
    void syncView(bool rowsFresh = false);
    void syncFrozen();
    // Widens the number columns to their widest values and totals.
    void fitNumbers();
    // Widens the number columns to the rows on show, before they are painted: the widths
    // of a large table were fitted to some of its rows only.
    void fitShownNumbers();
    // The indentation of record rows in the first column shown.
    int groupIndent() const;
    void updateNavigator();
    // The parts stop painting (hold) or paint again; a picture of them stands over them meanwhile.
    void holdPainting(bool hold);
    void reportError(const QString& description);
    // The current cell is about to go to `target`: a pending row left by it is written
    // first, with the value of a cell still being edited in it. False (stay) when refused.
    bool mayLeaveRowFor(const QModelIndex& target);
    // A move away from a row whose write was refused is taken back: the row, at `column`
    // (0-based), is current and selected again.
    void returnToPendingRow(int column);
    QModelIndex indexOfRow(int row) const;
    int rowOfIndex(const QModelIndex& index) const;
    // A group open to the displayed rows: expanded in the tree, or not laid out yet.
    bool groupOpen(const QModelIndex& group) const;
    // Displayed rows of a group, its header included.
    int visibleSize(const QModelIndex& group) const;
    // The tree opened a group (the user, a move into it): a group not laid out yet opens
    // its inner groups with it when they are small enough.
    void groupExpanded(const QModelIndex& group);
    // The bookmark of the record a delete of `going` (the selected records) leaves current:
    // the first shown after them, else the last shown before them; 0 when none stays.
    double recordAfterDelete(const std::vector<double>& going) const;
    void createColumnsFromSource();
    void headerClicked(int section);
    void dropDownChosen(GridControl* dropDown, const QVariant& bound);

    GridLayout m_layout;
    GridTextWidths m_numberWidths;
    QPointer<GridRowSource> m_source;
    GridRowSource* m_ownedSource = nullptr;
    GridTableModel* m_table = nullptr;
    GridGroupModel* m_model = nullptr;
    GridTreeView* m_tree = nullptr; // grouped rows
    GridFlatView* m_flat = nullptr; // ungrouped rows
    QAbstractItemView* m_view = nullptr; // whichever of the two holds the model
    QAbstractItemView* m_frozen = nullptr; // frozen leading columns, over m_view
    GridCardView* m_cards = nullptr;
    GridGroupByBox* m_box = nullptr;
    GridTotalsBar* m_totals = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_tablePage = nullptr; // the row headers and the two table views
    QStackedWidget* m_views = nullptr;
    GridRowHeaders* m_rowHeaders = nullptr;
    QLabel* m_navigator = nullptr;
    QString m_tag;
    int m_redrawHold = 0;
    QPointer<QWidget> m_heldPicture; // over the parts while painting is held
    int m_fitRows = -1; // the rows the number columns were last fitted to
    bool m_endWhenIn = false;
    int m_previewLinesShown = 0;
    int m_rowHeightShown = 0;
    bool m_syncing = false;
    bool m_pendingStructure = false;
    bool m_pendingSelection = false; // rows reset while redraw was held
    bool m_rowsFresh = false; // rows reset while redraw was held, and no layout change since
    // Bound value (as text) to the first row holding it and that row's replace text.
    struct Replacement {
        int row;
        QString text;
    };
    const Replacement* replacement(const QVariant& boundValue);
    void forgetReplacements() {
        m_replaceCache.clear();
        m_replaceCacheBuilt = false;
    }
    QHash<QString, Replacement> m_replaceCache;
    bool m_replaceCacheBuilt = false;
    QPointer<GridControl> m_openDropDown;
    QPointer<GridControl> m_dropDownOwner;
    int m_dropDownColumn = 0;
    int m_resets = 0; // rows read again, counted
    int m_resetsAtDropDown = 0; // as the drop-down opened
    QPoint m_headerPressAt;
    int m_headerPressed = -1;
    QPersistentModelIndex m_currentSeen; // the current cell as last reported
    bool m_hostCustomEditors = false;
    QPointer<QWidget> m_customHolder; // stands in the view for the host's custom editor
    int m_customColumn = 0;
    QStringList m_footerParts{QString(), QString(), QString()};
    // Above this many records the tree's layout of every row (an item a row, fresh memory)
    // would cost more than the grouping itself.
    int m_groupLayoutLimit = 100000;
    bool m_groupsOpenAsShown = false;
    QSet<QPersistentModelIndex> m_closedGroups; // closed by the user while m_groupsOpenAsShown
    int m_currentAcross = -1; // the current record's source row, kept across a rebuild
    bool m_rebuildAsked = false; // rebuildRows waits for its order
    // Where a step that gives other rows began, and its way back while their order is made.
    struct StepPlace {
        int row = 0, col = 0, first = 0, across = 0;
        // The groups open in the tree and those closed while open as shown (each by its
        // rows from the top), and the grouping they are of.
        std::vector<GridSortKey> groups;
        bool openAsShown = false;
        std::vector<std::vector<int>> expanded, closed;
    };
    void keepExpansion(StepPlace& place) const;
    void showExpansion(const StepPlace& place);
    std::optional<StepPlace> m_stepPlace;
    // The order the rows still arriving were waited for when another was asked: a Cancel of
    // that one goes back to waiting for it.
    struct Order {
        std::vector<GridSortKey> groups, sortKeys;
    };
    std::optional<Order> m_waitingOrder;
    bool m_headerLetGo = false; // the header lets go of a column dragged out of it
    std::function<void()> m_stepBack;
    int m_stepDepth = 0;
    QFrame* m_workBox = nullptr; // the progress of work over the rows, with its Cancel
    QLabel* m_workText = nullptr;
    QProgressBar* m_workBar = nullptr;
    QTimer* m_workShow = nullptr;
    std::function<void()> m_workCancel;
    QPointer<QWidget> m_workFocus; // the keys' widget when the work began
};

} // namespace widgets
