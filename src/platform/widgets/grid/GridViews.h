#pragma once
// The pieces the grid control is made of; only GridControl uses them.

#include <QAbstractScrollArea>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace widgets {

class GridControl;
class GridGroupModel;

// Table mode: record rows, group header rows drawn across the whole row, grid lines.
class GridTreeView : public QTreeView {
    Q_OBJECT
public:
    GridTreeView(GridControl* grid, bool frozen, QWidget* parent);
    bool frozen() const { return m_frozen; }
    bool editing() const { return state() == QAbstractItemView::EditingState; }
    void setModel(QAbstractItemModel* model) override;
    void reset() override;

protected:
    void updateGeometries() override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    GridControl* m_grid;
    bool m_frozen;
    bool m_modelResetting = false;
};

// Card mode: one card per record, flowing left to right, then down.
class GridCardView : public QAbstractScrollArea {
    Q_OBJECT
public:
    GridCardView(GridControl* grid, QWidget* parent);
    void layoutCards();
    int cardAt(const QPoint& viewportPos) const;   // record position (0-based), -1 when none
    QRect cardRect(int position) const;            // in viewport coordinates
    void ensureVisible(int position);
    int current() const { return m_current; }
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
    int perRow() const;
    GridControl* m_grid;
    int m_current = -1;
};

// The strip above the table that shows the group levels and takes dropped column headers.
class GridGroupByBox : public QWidget {
    Q_OBJECT
public:
    GridGroupByBox(GridControl* grid, QWidget* parent);
    QSize sizeHint() const override;
    QRect chipRect(int level) const;   // 1-based group level

protected:
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    GridControl* m_grid;
};

// The totals row under the table: each column's total over all records, under its header.
class GridTotalsBar : public QWidget {
    Q_OBJECT
public:
    GridTotalsBar(GridControl* grid, QWidget* parent);
    QSize sizeHint() const override;
    void invalidate() { m_cache.clear(); update(); }
    QString text(int column);   // 1-based; empty without a total

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    GridControl* m_grid;
    QHash<int, QString> m_cache;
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

private:
    GridControl* m_grid;
};

// Lines of preview text under each record (0 without a preview column).
int gridPreviewLines(const GridControl* grid);

} // namespace widgets
