#pragma once
// The grid's two models. GridTableModel shows a row source as a table: one model row per
// source position (the recordset's own filter and sort), one model column per layout column,
// no memory per row. GridGroupModel sits on top: it orders the rows by the grid's groups
// and sort keys (4 bytes per row only while there are keys) and adds group header rows.

#include "platform/widgets/grid/GridBuffer.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/grid/GridRowData.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace widgets {

class GridRowSource;
class GridControl;

// Roles beyond Qt's own.
enum GridRole { ValueRole = Qt::UserRole + 1, RowTypeRole, BookmarkRole, StyleNameRole, CellStyleRole };

// VB-style text of a value under a column format; replaceable (vb::Format when present).
using GridFormatter = std::function<QString(const QVariant& value, const QString& format)>;
void setGridFormatter(GridFormatter f);
QString gridFormat(const QVariant& value, const QString& format);
// Counts the formatters set: texts kept by value are formatted again after a change.
int gridFormatterGeneration();

// Whether a column shows its values as check boxes, and whether a value shows ticked (a
// true or non-zero value; Null and an empty value do not).
bool gridShowsCheckBox(const GridColumn& column);
bool gridChecked(const QVariant& value);

// Waits, with the wait cursor, for the rows a source still reads.
void waitForEveryRow(GridRowSource& source);

// One key column of a sort or grouping, as the work reads it (on a thread, only without a
// drop-down's shown values).
struct GridKeyColumn {
    int order = 1, sortType = 0, field = -1;
    GridControl* shown = nullptr; // the drop-down whose shown values order the column
    const GridColumn* replacing = nullptr;
    std::function<void(int first, int count, QVariant* out)> values;
    std::function<QString(const QVariant&)> textOf;
    std::function<QVariant(const QVariant&)> replaced; // the drop-down's replacing value
};

// What work on a thread is told and tells: it stops when `cancel` is set, and counts the
// values it read into `done`.
struct GridArrangeControl {
    const std::atomic<bool>* cancel = nullptr;
    std::atomic<qint64>* done = nullptr;
};

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridTableModel(GridLayout* layout, QObject* parent = nullptr);

    void setSource(GridRowSource* source);
    GridRowSource* source() const { return m_source; }
    // Columns changed (fields re-mapped).
    void relayout();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Raw value and shown text of a source position and 0-based model column.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    QString textOf(const QVariant& v, int column) const;
    // The values of `column` in source positions `first` to first + count - 1, read in one go.
    void values(int column, int first, int count, QVariant* out) const;
    // The same as numbers where the source reads them so (GridRowSource::numbers).
    void numbers(int column, int first, int count, double* out, quint8* kinds) const;
    // The same for several columns at once (out[k] and kinds[k] for columns[k]).
    void numbersOfColumns(const std::vector<int>& columns, int first, int count, double* const* out,
                          quint8* const* kinds) const;
    // use(row, value) for each of the rows `from` to `to` - 1 of `column`, in order, the
    // values read a block at a time.
    template <class Use> void forValues(int column, int from, int to, Use&& use) const {
        std::vector<QVariant> block(size_t(std::clamp(to - from, 0, kValueBlock)));
        for (int at = from; at < to; at += kValueBlock) {
            const int n = std::min(kValueBlock, to - at);
            values(column, at, n, block.data());
            for (int i = 0; i < n; ++i)
                use(at + i, block[size_t(i)]);
        }
    }
    static constexpr int kValueBlock = 1024;
    int fieldOf(int column) const {
        return column >= 0 && column < int(m_fieldOf.size()) ? m_fieldOf[size_t(column)] : -1;
    }

private:
    GridLayout* m_layout;
    void remap();
    void takeRows(); // the source's rows grew at the end (or shrank)
    QPointer<GridRowSource> m_source;
    std::vector<int> m_fieldOf;
    int m_rows = 0; // the source's count, read once per reset: views ask for it per row
};

class GridGroupModel : public QAbstractItemModel {
    Q_OBJECT
public:
    GridGroupModel(GridTableModel* table, GridLayout* layout, QObject* parent = nullptr);
    ~GridGroupModel() override;

    // Orders and groups again from the layout's groups and sort keys. Over many rows the
    // work goes to a thread (arranging() holds) while the rows stay shown as they were;
    // rows still arriving are waited for without stopping the window. arranged() follows.
    void rebuild();
    // Sorting or grouping on a thread, or waiting for the rows to do so.
    bool arranging() const { return m_job != nullptr || m_awaitingRows; }
    // What the work under way makes: groups (else a sort only), and the layout's groups and
    // sort keys it is for.
    bool arrangingLevels() const { return m_arrangingLevels > 0; }
    const std::vector<GridSortKey>& arrangingGroups() const { return m_arrangingGroups; }
    const std::vector<GridSortKey>& arrangingSortKeys() const { return m_arrangingSortKeys; }
    // The rows stay as they were shown: the work under way is dropped. With `giveRowsBack`
    // (a step's way back, which gives the table the rows it had at keepShown) the order kept
    // then shows again, without being made again.
    void cancelArranging(const std::function<void()>& giveRowsBack = {});
    // Called when an order made on a thread is ready, before it is shown: a Cancel on its
    // way may still drop it.
    std::function<void()> beforeShowingOrder;
    // The order on show is kept for a cancel that gives its rows back, until that cancel or
    // forgetShown. Keeping copies nothing: what replaces the order moves it aside.
    void keepShown();
    void forgetShown();
    // About to change rows: work on a thread reading them stops, to start again after.
    void holdRows();
    // While held no cell is editable: work on another thread reads the rows.
    void setRowsHeld(bool held) { m_rowsHeld = held; }
    // The layout's groups and sort keys that the rows shown are ordered by.
    const std::vector<GridSortKey>& shownGroups() const { return m_shownGroups; }
    const std::vector<GridSortKey>& shownSortKeys() const { return m_shownSortKeys; }
    // At least this many rows are ordered on a thread (0: never).
    void setThreadRows(int rows) { m_threadRows = rows; }
    // The last reset put the same rows in another order (totals over them stand).
    bool reordered() const { return m_reordered; }
    // Raised for each row about to be drawn; the hook may set styles and texts.
    void setRowFormatHook(std::function<void(GridRowData&)> hook) { m_hook = std::move(hook); }
    void invalidateFormats();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // A view submits as an editor closes with Enter or its row is left: the row is written.
    bool submit() override { return !m_submitHeld && commitRow(); }
    // While a move away from a refused row is taken back, the views' submit writes nothing.
    void holdSubmit(bool held) { m_submitHeld = held; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // The records among `indexes` as text a spreadsheet pastes: cells by tabs, rows by line
    // breaks, in the grid's order, with the captions first when `header`.
    QString rowsText(const QModelIndexList& indexes, bool header) const;

    bool isGroup(const QModelIndex& index) const;
    // Records under a group index (all records for the root; 0 for other rows).
    int recordsUnder(const QModelIndex& group) const;
    // The totals row under a group (last child of each group node, see GridGroupTotals.h).
    bool isFooter(const QModelIndex& index) const;
    // Source position of a record index, -1 for group rows.
    int sourceRow(const QModelIndex& index) const;
    // Model index of a source position (column 0); invalid when not shown.
    QModelIndex indexOfSourceRow(int sourceRow) const;
    // The row data as drawn (the hook applied).
    GridRowData rowData(const QModelIndex& index) const;
    // One column's total on a footer row, not formatted; invalid where the column has none.
    QVariant footerTotal(const QModelIndex& footer, int column) const;
    // The positions of the order a footer row's totals are over: the first and how many.
    std::pair<int, int> footerSpan(const QModelIndex& footer) const;
    int groupCount() const { return int(m_levels); }
    // Group nodes (for expand/collapse all).
    std::vector<QModelIndex> groupIndexes() const;
    // Position of a record in the grouped/sorted order (0-based), -1 when not found.
    int orderPosition(int sourceRow) const;
    // Source position at a 0-based position of the order.
    int sourceOfPosition(int pos) const { return pos < 0 || pos >= m_table->rowCount() ? -1 : sourceAt(pos); }

    // Changes made in one row and not written yet (values typed or picked, boxes clicked):
    // the row shows them, and they are written together, through setData's checks and one
    // store of the row, when the row is done with (another row, Enter, the grid left, the
    // host's save), or dropped (Escape). Nothing changes a record while it is only pending.
    bool hasPendingRow() const { return !m_edits.empty(); }
    int pendingRow() const { return m_editRow; }
    // False when the write was refused (beforeUpdate) or failed (onError has the store's
    // error): the changes stay pending in their row, for the user to correct and write again
    // or to take back, but for a text holding NUL, which no database stores: its cell shows
    // the stored value again. Nothing of the row is stored then.
    bool commitRow();
    // The pending row's last write was refused and nothing in it changed since.
    bool pendingRowRefused() const { return m_refused && !m_edits.empty(); }
    // Counts the writes refused or failed: a caller can tell whether a step it took already
    // tried, and told the user.
    int refusals() const { return m_refusals; }
    // The source row commitRow is writing, while its beforeUpdate and afterUpdate run; else -1.
    int writingRow() const { return m_writingRow; }
    void dropRow();

    // A pending row about to be written (it shows its changes): false cancels the write.
    // The column and value are those of its first change.
    std::function<bool(int sourceRow, int column, const QVariant& value)> beforeUpdate;
    // The row was stored; the column is that of its first change. Error text on failure.
    std::function<void(int sourceRow, int column)> afterUpdate;
    std::function<void(const QString& error)> onError;

    // Memory held per row beyond the row source (bytes).
    size_t bytesPerRow() const;

signals:
    // Work on a thread started (true; again when it starts over on other keys) or ended,
    // applied or cancelled (false).
    void arrangingChanged(bool arranging);
    // The share of it done, in thousandths; -1 while it waits for the rows still arriving.
    void arrangingProgress(int permille);
    // A rebuild's order is on show (at once, or when its thread is done).
    void arranged();

private:
    struct Node {
        int parent = -1; // node id, -1 for root
        int level = 0;
        int first = 0; // first position in the order
        int count = 0; // records under it
        int firstChild = -1, childCount = 0;
        int rowInParent = 0;
    };
    int sourceAt(int orderPos) const { return m_order.empty() ? orderPos : m_order[size_t(orderPos)]; }
    int childCountOf(int node) const; // the footer included
    int contentCountOf(int node) const; // groups or records only
    GridRowData makeRowData(const QModelIndex& index) const;
    struct Plan;
    struct Job;
    Plan plan() const;
    static void arrange(const Plan& plan, const GridArrangeControl& control, GridBuffer<int>& order,
                        std::vector<Node>& nodes, int& rootGroups);
    void apply(Plan& plan, GridBuffer<int> order, std::vector<Node> nodes, int rootGroups,
               GridBuffer<int> inverse = {});
    bool startJob(Plan& plan); // false when the rows must be ordered here
    void watchJob();
    void stopJob(); // cancelled and its thread ended, with those of jobs dropped before
    // Cancelled and left to end on its own: its thread may be in a step that looks at the
    // cancel only at its end (memory faulted in, a pass over every row), and the window does
    // not wait for it.
    void dropJob();
    void endDropped(bool wait); // the dropped jobs whose threads are over (all, with `wait`) go
    void rowsSettled(); // the rows still arriving are in
    struct Shown;
    bool showBefore(); // the order kept in m_before, when the rows are those it was of
    void keepBeforeReplacing(); // the order on show moves into m_before, when it is the one kept
    void arrangingFor(const Plan& plan); // work for `plan` started
    // The pending changes taken out of the model; the row's cells are shown as stored again.
    std::map<int, QVariant> takeEdits();
    // After a refused write: the changes no database can store are taken out.
    void dropUnstorable();
    // The pending value of a record cell, or nothing.
    const QVariant* pendingValue(int sourceRow, int column) const;

    GridTableModel* m_table;
    GridLayout* m_layout;
    GridBuffer<int> m_order;
    mutable GridBuffer<int> m_inverse; // source row -> order position, built on demand
    std::vector<Node> m_nodes;
    std::vector<GridSortKey> m_groups; // as of the last rebuild: the layout may change before the next
    int m_rootGroups = 0;
    size_t m_levels = 0;
    bool m_footers = false;
    std::function<void(GridRowData&)> m_hook;
    mutable QHash<quint64, GridRowData> m_formatCache;
    int m_editRow = -1; // source row of the pending changes
    int m_writingRow = -1; // the row commitRow writes, while its events run
    bool m_refused = false; // the pending row's last write was refused, nothing changed since
    bool m_submitHeld = false;
    int m_refusals = 0;
    bool m_inserting = false; // passing on rows arrived at the table's end
    bool m_rebuilding = false; // waiting for them to order every row
    std::map<int, QVariant> m_edits; // their columns (0-based) and values
    std::unique_ptr<Job> m_job;
    QTimer m_jobWatch;
    std::vector<std::unique_ptr<Job>> m_dropped; // cancelled, their threads still ending
    QTimer m_droppedWatch;
    bool m_awaitingRows = false; // a rebuild waits for the rows still arriving
    bool m_rowsFresh = false; // the rows were read again: the order shown does not fit them
    bool m_resumeJob = false; // a job stopped for a write starts again
    bool m_rowsHeld = false;
    bool m_reordered = false;
    int m_appliedRows = -1;
    int m_threadRows = 200000;
    std::vector<GridSortKey> m_shownGroups, m_shownSortKeys;
    size_t m_arrangingLevels = 0;
    std::vector<GridSortKey> m_arrangingGroups, m_arrangingSortKeys;
    // The order kept by keepShown.
    std::unique_ptr<Shown> m_before;
    bool m_takingBack = false;
};

} // namespace widgets
