#pragma once
// The pieces the grid control is made of; only GridControl uses them.

#include "platform/widgets/grid/GridGroupTotals.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCalendarWidget;
class QFrame;
class QLineEdit;

namespace widgets {

class GridControl;
class GridGroupModel;

// The column header of both table-mode views. Its views take only the height of its size
// hint, which Qt finds by measuring every caption again after each reset; captions of one
// line in the same font are all as tall, so one of them is measured for all.
class GridHeaderView : public QHeaderView {
public:
    explicit GridHeaderView(QWidget* parent);
    // The height of the tallest caption; the width is that of the widest caption measured.
    QSize sizeHint() const override;

private:
    // True for a caption whose height is that of any other one-line caption in its font.
    bool isOneLine(int logicalIndex) const;
    // A one-line caption's size: the style lays its text out each time it is asked, and the
    // view asks on every layout of its rows, so the last few answers are kept.
    QSize oneLineSize(int logicalIndex, const QVariant& font) const;

    struct CaptionLook {
        QString text;
        QFont font;
        bool sortShown = false;
        int dpi = 0;
        const QStyle* style = nullptr;
        bool operator==(const CaptionLook&) const = default;
    };
    mutable std::vector<std::pair<CaptionLook, QSize>> m_captionSizes;
};

// What both table-mode views share: the grid's key and mouse events, and the drop-down's
// pick on Enter or click.
template <class View> class GridItemView : public View {
public:
    GridItemView(GridControl* grid, bool frozen, QWidget* parent);
    bool editing() const { return this->state() == QAbstractItemView::EditingState; }
    // Bottom of the last row shown, in viewport coordinates (0 without rows).
    virtual int rowsBottom() const = 0;
    virtual int uniformRowHeight() const = 0;

protected:
    // Empty rows: the grid lines go on under the last record down to the bottom.
    void paintEvent(QPaintEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    std::optional<QPointF> inRowFor(const QPoint& p) const;
    template <class Handler> void moved(QMouseEvent* e, const QPointF& at, Handler handler);
    void startDrag(Qt::DropActions supportedActions) override;
    // No cell editor opens behind a double click the host answered.
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) override;
    // Ctrl with a key that moves to another row selects as the key does without Ctrl: the
    // grid's Delete acts on the selection, which must be the row the user went to.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

    // The base view's painting, scrolling and key moves; the flat view places its rows itself.
    virtual void paintCells(QPaintEvent* e) { View::paintEvent(e); }
    virtual void scrollCells(int dx, int dy) { View::scrollContentsBy(dx, dy); }
    virtual QModelIndex baseMoveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers) {
        return View::moveCursor(action, modifiers);
    }

    GridControl* m_grid;
    bool m_frozen;
    bool m_doubleClickTaken = false; // until the next press of a key or a button
    QPersistentModelIndex m_pressedInSelection; // a plain press on one of several selected rows
    bool m_pressedOffCurrentRow = false;        // ...in a row not current before it
};

// Table mode with groups: record rows under group header rows drawn across the whole row.
class GridTreeView : public GridItemView<QTreeView> {
public:
    GridTreeView(GridControl* grid, bool frozen, QWidget* parent);
    void setModel(QAbstractItemModel* model) override;
    void reset() override;
    int rowsBottom() const override;
    int uniformRowHeight() const override;

protected:
    void updateGeometries() override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_modelResetting = false;
};

// Table mode without groups. Its rows are all one height, so it places them itself: Qt's
// table keeps an entry a row in its row header and walks them all after each insert, a pause
// on every batch while millions of rows arrive (and a move of the list each time it doubles).
// Its row header holds no rows. Scrolling goes a row and a column at a time.
class GridFlatView : public GridItemView<QTableView> {
public:
    GridFlatView(GridControl* grid, bool frozen, QWidget* parent);
    // Row height from the delegate (font, preview lines) over the first row.
    void measureRows();
    int rowsBottom() const override;
    int uniformRowHeight() const override { return m_rowHeight; }
    void setModel(QAbstractItemModel* model) override;
    void reset() override;
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    int sizeHintForColumn(int column) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void paintCells(QPaintEvent* e) override;
    void scrollCells(int dx, int dy) override;
    QModelIndex baseMoveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int verticalOffset() const override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    bool isIndexHidden(const QModelIndex& index) const override { return isColumnHidden(index.column()); }
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;

private:
    int rows() const;
    int topRow() const;
    int rowsShown() const; // rows wholly on show, at least 1
    // Where a row's top lies in the viewport (clamped far off it), and the row at a height
    // (-1 off the rows).
    int rowY(int row) const;
    int rowAtY(int y) const;
    // Columns not hidden in their visual order; where `logical` stands among them.
    std::vector<int> shownColumns() const;
    static int columnOrdinal(const std::vector<int>& shown, int logical);
    int m_rowHeight = 20;
    bool m_inGeometries = false;
    QMetaObject::Connection m_rowsRemoved;
};

// Card mode: one card per record, flowing left to right, then down.
class GridCardView : public QAbstractScrollArea {
    Q_OBJECT
public:
    GridCardView(GridControl* grid, QWidget* parent);
    void layoutCards();
    int cardAt(const QPoint& viewportPos) const; // record position (0-based), -1 when none
    QRect cardRect(int position) const; // in viewport coordinates
    void ensureVisible(int position);
    // The hidden table's current row: resets and new orders move it the same way.
    int current() const;
    void setCurrent(int position);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int cardWidth() const;
    int cardHeight() const;
    int captionHeight() const;
    int perRow() const;
    GridControl* m_grid;
};

// The strip above the table that shows the group levels and takes dropped column headers.
class GridGroupByBox : public QWidget {
    Q_OBJECT
public:
    GridGroupByBox(GridControl* grid, QWidget* parent);
    // Levels a user can build by dragging: the Group By dialog shows no more.
    static constexpr int kMaxLevels = 4;
    QSize sizeHint() const override;
    QRect chipRect(int level) const; // 1-based group level
    // The levels may have changed: painted again, and laid out again when they did.
    void followLevels();

protected:
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    GridControl* m_grid;
    int m_levels = 0; // the levels its height was last asked for
};

// The totals row under the table: each column's total over all records, under its header.
class GridTotalsBar : public QWidget {
    Q_OBJECT
public:
    GridTotalsBar(GridControl* grid, QWidget* parent);
    QSize sizeHint() const override;
    void invalidate() {
        m_cache.clear();
        m_totals.clear();
        m_running.clear();
        update();
    }
    // Rows taken in at the table's end while more arrive: their totals are added now, so
    // that the last row's arrival waits for no pass over every row.
    void takeRows();
    // The last row is in: the totals show, made of the rows taken in before and the rest.
    void rowsIn() {
        m_cache.clear();
        update();
    }
    QString text(int column); // 1-based; empty without a total
    // The same where it is worked out already, without working it out; empty otherwise.
    QString readyText(int column);
    // The columns were fitted to the totals worked out so far: one worked out later fits its
    // column as the bar is painted.
    void columnsFitted();
    // Keeps the total of `column` already worked out over every row, written out when shown;
    // false when the column shows no total, or while rows arrive.
    bool keepTotal(int column, const QVariant& total);
    QString shownText(int column); // the total as the bar shows it under its column

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text(int column, const std::function<std::optional<QVariant>(int aggregate)>& total);
    QRect textRect(int column) const;
    GridControl* m_grid;
    QHash<int, QString> m_cache;
    QHash<int, QVariant> m_totals; // kept, not yet written out
    // A column's total over the table's rows, adding those taken in since to the sum so far;
    // none yet while painting ran out of its turn.
    std::optional<QVariant> runningTotal(int column, int aggregate);
    QElapsedTimer m_painting; // valid while painting
    bool m_unfinished = false; // a total was left for the next turn
    bool m_fitWhenReady = false; // a total was not worked out yet when the columns were fitted
    // The total of `column` is worked out (or it has none).
    bool ready(int column) const;
    struct Running {
        int aggregate = -1;
        GridAggregator total;
        int rows = 0; // the rows added so far, from the first
    };
    QHash<int, Running> m_running;
};

// The record selectors left of the table rows: the current row carries the marker.
// Dragging the lower edge of a selector sets the height of every row.
class GridRowHeaders : public QWidget {
    Q_OBJECT
public:
    GridRowHeaders(GridControl* grid, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // The row whose lower edge lies at `y` (within a few pixels): its height, else 0.
    int edgeRowHeight(int y) const;
    int viewTop() const;
    GridControl* m_grid;
    int m_dragFrom = -1;
    int m_dragHeight = 0;
};

// Editors by the column's edit type.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(GridControl* grid, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // With a preview row the cells keep the first line and the preview text takes the rest.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    // The stand-in of a host's custom editor keeps the edit open while the host's editor
    // has the focus.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void keepWithinLength(QLineEdit* editor, int maxLength, const QString& name) const;
    // A memo field, or a text of several lines: edited in a MemoTextEdit, whose lines show.
    bool multiLine(const QModelIndex& index) const;
    void placeMemo(QWidget* editor, const QModelIndex& index) const;
    // What the cell's field holds, by its data type, for reading what is typed into it.
    enum class ValueKind { Other, Number, WholeNumber, Date };
    ValueKind valueKind(const QModelIndex& index) const;
    // Why what `editor` holds is no value of the cell's field; empty when it is one.
    QString refusal(QWidget* editor, const QModelIndex& index) const;
    // Says so once the editor's own event is over; the editor keeps the text.
    void sayRefused(QWidget* editor, const QModelIndex& index, const QString& why) const;
    QString nameOf(const QModelIndex& index) const;
    // What the style measures a cell by: cells alike in all of it measure alike.
    struct CellLook {
        QString text;
        QFont font;
        QSize decorationSize, rect;
        qint64 icon = 0;
        int features = 0, state = 0, checkState = 0, alignment = 0, decorationAlignment = 0, decorationPosition = 0,
            elide = 0, direction = 0, position = 0, dpi = 0;
        const QWidget* widget = nullptr;
        const QStyle* style = nullptr;
        bool operator==(const CellLook&) const = default;
    };
    QSize cellSizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    GridControl* m_grid;
    mutable std::vector<std::pair<CellLook, QSize>> m_cellSizes; // the last cells measured
};

// The date drop-down's editor: the date typed as in every date field of the program, or
// picked from a calendar with Today and None buttons. None leaves the cell empty (Null).
// It has no spin: the arrow keys and the wheel belong to the grid.
class GridDateEditor : public QWidget {
    Q_OBJECT
public:
    GridDateEditor(const QString& todayCaption, const QString& noneCaption, QWidget* parent);
    void setValue(const QVariant& v);
    // The date shown: a QDateTime, Null when emptied or None was pressed, invalid (no
    // QVariant) for text that is no date.
    QVariant value() const;
    QString text() const;
    QLineEdit* lineEdit() const { return m_edit; }
    void openCalendar();

signals:
    void picked();

private:
    void pick(const QVariant& v);

    QLineEdit* m_edit;
    QFrame* m_popup;
    QCalendarWidget* m_calendar;
    QVariant m_loaded; // the value as loaded, kept exactly while its text is not changed
    QString m_loadedText;
};

// The drop-down button at the right of a cell (`cell` in viewport coordinates, the preview
// lines under it left out).
QRect gridDropDownButton(const QRect& cell, int previewHeight);

// Lines of preview text under each record (0 without a preview column).
int gridPreviewLines(const GridControl* grid);
// Pixels the preview lines add under each record.
int gridPreviewHeight(const GridControl* grid);
// A record row's height: the set row height, else the cell's own, plus the preview lines.
int gridRowHeight(const GridControl* grid, int cellHeight);

// The preview text and grid lines of one record row; `rect` spans the row in viewport
// coordinates, `indent` is where the preview text starts.
void gridPaintRowExtras(QPainter* painter, const GridControl* grid, const QHeaderView* header, const QPalette& palette,
                        const QRect& rect, const QModelIndex& index, int indent);

} // namespace widgets
