// The three panes of the query builder: diagram, grid and SQL text.
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/win/OleColor.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTextBlock>

#include <algorithm>

namespace widgets {

namespace {

// Width of each table box. Heights are not fixed: they follow the font through rowHeight.
constexpr int kBoxWidth = 160; // pixels
// Twips per pixel. The model and the signals to the host carry twips while painting and hit tests
// use pixels, so a place of 1500 is drawn at pixel 100.
constexpr int kTwips = 15;

// The position in this list is the qbSortType value: refresh looks the text up by sortType and
// cellEdited stores the index it found. Keep the order in step with the enum.
const QStringList kSortTypes = {QString(), QStringLiteral("Ascending"), QStringLiteral("Descending")};
// Unlike the sort types, these are stored in the row as text, so the order here only decides the
// order in the pick list. The empty first entry stands for no grouping.
const QStringList kGroupBy = {QString(),
                              QStringLiteral("Group By"),
                              QStringLiteral("Sum"),
                              QStringLiteral("Avg"),
                              QStringLiteral("Min"),
                              QStringLiteral("Max"),
                              QStringLiteral("Count"),
                              QStringLiteral("Expression"),
                              QStringLiteral("Where")};

// A join's line from field row to field row, between the facing sides of the two boxes.
QLineF joinLine(const QRect& a, const QRect& b) {
    // With boxes side by side the line runs through the gap: a field row ending at x = 158 and one
    // starting at 201 give a line from 159 to 200.
    if (b.left() >= a.right())
        return QLineF(a.right() + 1, a.center().y(), b.left() - 1, b.center().y());
    if (a.left() >= b.right())
        return QLineF(a.left() - 1, a.center().y(), b.right() + 1, b.center().y());
    // The boxes overlap horizontally, so neither has a side facing the other; both ends then leave
    // from the right-hand sides.
    return QLineF(a.right() + 1, a.center().y(), b.right() + 1, b.center().y());
}

// Sort Type and Group By take one of their values, picked from a list.
class PickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QStringList* values = valuesOf(index.column());
        if (!values)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("qbPick"));
        box->addItems(*values);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // findText gives -1 for a text that is not in the list; max turns that into 0, the empty
        // entry, so the box opens on "none".
        if (auto* box = qobject_cast<QComboBox*>(editor); box && valuesOf(index.column()))
            box->setCurrentIndex(std::max(0, int(box->findText(index.data().toString()))));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    // Writing the text into the model raises cellChanged, and so a picked value reaches the query
    // through qbGridPane::cellEdited just as a typed one does.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor); box && valuesOf(index.column()))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Null means the column has no pick list. The three overrides all ask here, so an editor is
    // created, filled and read back by the same rule.
    static const QStringList* valuesOf(int column) {
        if (column == qbGridPane::ColSortType)
            return &kSortTypes;
        if (column == qbGridPane::ColGroupBy)
            return &kGroupBy;
        return nullptr;
    }
};

QColor fieldColor(qint64 ole, const QColor& fallback) {
    // This is the default of qbField::textColor: a field without a colour of its own takes the
    // pane's text colour instead of a converted OLE colour.
    if (ole == 0x80000008)
        return fallback;
    return win::OleToColor(ole);
}

} // namespace

// Draws a round head at the left, a shaft to the right edge and two teeth below it. The painter
// state is saved and restored, so antialiasing, pen and brush do not leak into the caller's
// drawing.
void drawKey(QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 0), 1.6));
    p.setBrush(QColor(235, 190, 40));
    const QPointF c(r.left() + 5, r.center().y());
    p.drawEllipse(c, 3.5, 3.5);
    p.drawLine(QPointF(c.x() + 3.5, c.y()), QPointF(r.right() - 1, c.y()));
    p.drawLine(QPointF(r.right() - 2, c.y()), QPointF(r.right() - 2, c.y() + 3));
    p.drawLine(QPointF(r.right() - 5, c.y()), QPointF(r.right() - 5, c.y() + 2.5));
    p.restore();
}

// ---------------------------------------------------------------- diagram

qbDiagramPane::qbDiagramPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("qbDiagramPane"));
    setMouseTracking(false);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
}

void qbDiagramPane::setEngine(qbQueryBuilder* engine) {
    m_engine = engine;
    // The selection is an index into the engine's model, so it means nothing for another engine.
    // It is dropped here without a signal.
    m_selection = {};
    update();
}

void qbDiagramPane::setImages(const QHash<QString, QPixmap>& images) {
    m_images = images;
    update();
}

int qbDiagramPane::rowHeight() const { return fontMetrics().height() + 4; }

// Pixel box of a table, from its place in twips. The height is one caption row plus one row per
// field plus a 1 pixel border above and below: 4 fields at a row height of 17 give 5 * 17 + 2 =
// 87. A null rectangle comes back without an engine or for an index out of range.
QRect qbDiagramPane::tableRect(int index) const {
    if (!m_engine || index < 0 || index >= int(m_engine->model().tables.size()))
        return {};
    const qbTable& t = m_engine->model().tables[size_t(index)];
    return QRect(t.place.x() / kTwips, t.place.y() / kTwips, kBoxWidth, rowHeight() * int(t.fields.size() + 1) + 2);
}

// Row 0 is the caption and row n is field n counted from 1, the same numbering as qbTable::indexOf
// and selectedItem. The field itself is therefore fields[n - 1].
QRect qbDiagramPane::fieldRect(int table, int field) const {
    const QRect box = tableRect(table);
    if (box.isNull())
        return {};
    return QRect(box.left() + 1, box.top() + 1 + rowHeight() * field, box.width() - 2, rowHeight());
}

// Finds the table box under a point and the row within it, numbered as in fieldRect. On false,
// table and field keep the values the caller gave them.
bool qbDiagramPane::hit(const QPoint& p, int& table, int& field) const {
    if (!m_engine)
        return false;
    // Backwards, because paintEvent draws later tables over earlier ones: where boxes overlap, the
    // one seen on top must win.
    for (int i = int(m_engine->model().tables.size()) - 1; i >= 0; --i) {
        const QRect box = tableRect(i);
        if (box.contains(p)) {
            table = i;
            // With the box top at 40 and a row height of 17, y = 80 gives 39 / 17 = 2, the first
            // column after "*". The limits keep a click on the border in the first or last row.
            field = std::min(int(m_engine->model().tables[size_t(i)].fields.size()),
                             std::max(0, (p.y() - box.top() - 1) / rowHeight()));
            return true;
        }
    }
    return false;
}

// Index of the first join whose line passes within 4 pixels of the point, or -1. It must build its
// lines as paintEvent does, or clicks would miss what is drawn.
int qbDiagramPane::joinAt(const QPoint& p) const {
    if (!m_engine)
        return -1;
    const QueryModel& m = m_engine->model();
    for (size_t j = 0; j < m.joins.size(); ++j) {
        const auto index = [&m](const QString& caption) {
            for (size_t i = 0; i < m.tables.size(); ++i)
                if (m.tables[i].caption.compare(caption, Qt::CaseInsensitive) == 0)
                    return int(i);
            return -1;
        };
        const int s = index(m.joins[j].source), t = index(m.joins[j].target);
        // A join whose table is not in the model has no line and cannot be hit; paintEvent skips
        // it too.
        if (s < 0 || t < 0)
            continue;
        // indexOf gives 0 for a missing field, which is the caption row, so such a join still has
        // a line, ending at the table's caption.
        const QLineF line = joinLine(fieldRect(s, m.tables[size_t(s)].indexOf(m.joins[j].sourceField)),
                                     fieldRect(t, m.tables[size_t(t)].indexOf(m.joins[j].targetField)));
        const QPointF from = line.p1(), to = line.p2();
        // Distance from the line segment.
        const QPointF d = to - from;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        // u is how far along the line the point's projection falls, 0 at the start and 1 at the
        // end. For a line from (0,0) to (100,0), the point (50,3) gives 0.5 and a distance of 3, a
        // hit. A line of no length uses its start point and avoids dividing by zero.
        double u = len2 > 0 ? ((p.x() - from.x()) * d.x() + (p.y() - from.y()) * d.y()) / len2 : 0;
        // Without the limits the line would count as endless: on the line above, the point (110,0)
        // would be at distance 0, but with u held at 1 it is 10 away and misses.
        u = std::clamp(u, 0.0, 1.0);
        if (QLineF(QPointF(p), from + u * d).length() <= 4)
            return int(j);
    }
    return -1;
}

void qbDiagramPane::select(qbSelection s) {
    // Every new selection is preceded by "selection cleared".
    m_selection = {};
    emit selectionCleared();
    // Set between the two signals: a handler of selectionCleared finds nothing selected, and one
    // of objectSelected already finds the new selection.
    m_selection = s;
    update();
    if (s.kind != qbSelection::None)
        emit objectSelected(int(s.kind), s.index);
}

void qbDiagramPane::selectTable(int index) { select({qbSelection::Table, index}); }
void qbDiagramPane::selectJoin(int index) { select({qbSelection::Join, index}); }

void qbDiagramPane::clearSelection() {
    m_selection = {};
    emit selectionCleared();
    update();
}

// Empties the query through the engine as well as the pane. The selection goes first, so that it
// never points at a table already removed; selectionCleared is not emitted.
void qbDiagramPane::clearTables() {
    m_selection = {};
    if (m_engine)
        m_engine->clearTables();
    update();
}

void qbDiagramPane::refresh() {
    if (m_engine) {
        const QueryModel& m = m_engine->model();
        const int count = m_selection.kind == qbSelection::Table ? int(m.tables.size()) : int(m.joins.size());
        // Tables or joins may have been removed since the selection was made. An index now past
        // the end is dropped, without selectionCleared.
        if (m_selection.index >= count)
            m_selection = {};
        int right = 0, bottom = 0;
        for (int i = 0; i < int(m.tables.size()); ++i) {
            right = std::max(right, tableRect(i).right() + 20);
            bottom = std::max(bottom, tableRect(i).bottom() + 20);
        }
        setMinimumSize(0, 0);
    }
    update();
}

void qbDiagramPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), workspaceColor);
    if (!m_engine)
        return;
    const QueryModel& m = m_engine->model();
    const int rh = rowHeight();
    for (int i = 0; i < int(m.tables.size()); ++i) {
        const qbTable& t = m.tables[size_t(i)];
        const QRect box = tableRect(i);
        const bool selected = m_selection.kind == qbSelection::Table && m_selection.index == i;
        p.fillRect(box, entityBackColor);
        // One pixel more than a row, since the caption row starts below the 1 pixel top border.
        p.fillRect(QRect(box.left(), box.top(), box.width(), rh + 1),
                   selected ? palette().color(QPalette::Highlight) : entityFrameColor);
        p.setPen(selected ? palette().color(QPalette::HighlightedText) : entityTextColor);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        // An aliased table shows both names, as in "Orders_1 (Orders)"; names differing only in
        // case count as not aliased.
        const QString caption = t.caption.compare(t.name, Qt::CaseInsensitive) == 0
            ? t.name
            : QStringLiteral("%1 (%2)").arg(t.caption, t.name);
        p.drawText(box.adjusted(4, 1, -4, 0).topLeft() + QPoint(0, fontMetrics().ascent() + 2), caption);
        for (int f = 0; f < int(t.fields.size()); ++f) {
            const qbField& fd = t.fields[size_t(f)];
            const QRect row = fieldRect(i, f + 1);
            if (t.selectedItem == f + 1)
                p.fillRect(row, palette().color(QPalette::Midlight));
            const QPixmap pic = m_images.value(fd.pictureKey);
            int x = row.left() + 3;
            // An image set for the field's pictureKey comes first; the drawn key is the fallback
            // for key fields without one.
            if (!pic.isNull()) {
                p.drawPixmap(QRect(x, row.top() + (rh - 16) / 2, 16, 16), pic);
            } else if (fd.key) {
                drawKey(p, QRect(x, row.top() + (rh - 16) / 2, 16, 16));
            }
            // Moves on whether or not a picture was drawn, so all field names line up: 16 pixels
            // of picture and a gap of 4.
            x += 20;
            QFont ff = font();
            ff.setBold(fd.attribute & 1);
            p.setFont(ff);
            p.setPen(fieldColor(fd.textColor, entityTextColor));
            p.drawText(QRect(x, row.top(), row.right() - x, rh), Qt::AlignVCenter | Qt::AlignLeft, fd.name);
        }
        p.setPen(entityFrameColor.darker(150));
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    // Switched on only after the boxes, whose straight edges stay sharp. Joins come last, so their
    // lines lie over any box they cross.
    p.setRenderHint(QPainter::Antialiasing);
    for (int j = 0; j < int(m.joins.size()); ++j) {
        const qbJoin& jn = m.joins[size_t(j)];
        int s = -1, t = -1;
        for (int i = 0; i < int(m.tables.size()); ++i) {
            if (m.tables[size_t(i)].caption.compare(jn.source, Qt::CaseInsensitive) == 0)
                s = i;
            if (m.tables[size_t(i)].caption.compare(jn.target, Qt::CaseInsensitive) == 0)
                t = i;
        }
        if (s < 0 || t < 0)
            continue;
        const QRect a = fieldRect(s, m.tables[size_t(s)].indexOf(jn.sourceField));
        const QRect b = fieldRect(t, m.tables[size_t(t)].indexOf(jn.targetField));
        const bool selected = m_selection.kind == qbSelection::Join && m_selection.index == j;
        p.setPen(QPen(selected ? palette().color(QPalette::Highlight) : QColor(Qt::black), selected ? 3 : 1.5));
        const QLineF line = joinLine(a, b);
        const QPointF from = line.p1(), to = line.p2();
        p.drawLine(line);
        // The side whose rows are all taken gets an arrow-like mark.
        const auto mark = [&p](QPointF at) { p.drawEllipse(at, 3, 3); };
        if (jn.type == qbLeftJoin)
            mark(from);
        else if (jn.type == qbRightJoin)
            mark(to);
    }
}

// Selects what is under the pointer, a table before a join, and prepares a drag when it is a
// table. The button signal passes the modifiers shifted down by 25 bits, which makes Shift 1, Ctrl
// 2 and Alt 4, so Shift+Ctrl is 3.
void qbDiagramPane::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // The host hears of the button after the selection it made (its pop-up menu reads it).
    const auto report = qScopeGuard(
        [&] { emit mouseButton(int(e->button()), int(e->modifiers() >> 25), pos.x() * kTwips, pos.y() * kTwips); });
    int table = -1, field = 0;
    if (hit(pos, table, field)) {
        // Set before selectTable, so that a handler of objectSelected can already read the chosen
        // item. A press on the caption, row 0, leaves the earlier item as it was.
        if (field > 0)
            m_engine->model().tables[size_t(table)].selectedItem = field;
        selectTable(table);
        m_dragTable = table;
        m_dragField = field;
        m_dragStart = pos;
        m_dragNow = pos;
        // Where in the box it was grabbed. mouseMoveEvent subtracts this, so the box does not jump
        // its corner to the pointer.
        m_dragOffset = pos - tableRect(table).topLeft();
    } else if (const int j = joinAt(pos); j >= 0) {
        selectJoin(j);
    } else if (m_selection.kind != qbSelection::None) {
        clearSelection();
    }
}

void qbDiagramPane::dragEnterEvent(QDragEnterEvent* e) {
    // source() is null for a drag from another application, so only drags started in this one are
    // accepted.
    if (e->source())
        e->acceptProposedAction();
}

void qbDiagramPane::dragMoveEvent(QDragMoveEvent* e) {
    if (e->source())
        e->acceptProposedAction();
}

// The pane adds nothing to the query itself: it passes the source widget and the place in twips to
// the host through dragDrop.
void qbDiagramPane::dropEvent(QDropEvent* e) {
    const QPoint pos = e->position().toPoint();
    e->acceptProposedAction();
    emit dragDrop(e->source(), pos.x() * kTwips, pos.y() * kTwips);
}

// Moves arrive only while a button is down, as mouse tracking is off. Dragging the caption moves
// the table; dragging a field waits for the release, which may make a join.
void qbDiagramPane::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragTable < 0 || !m_engine)
        return;
    m_dragNow = e->position().toPoint();
    if (m_dragField == 0) {
        // Grabbed 12,5 inside the box with the pointer at 112,55, the corner goes to 100,50 and
        // the stored place is 1500,750. Negative values become 0, so a table cannot leave by the
        // top or left edge.
        const QPoint topLeft = m_dragNow - m_dragOffset;
        m_engine->model().tables[size_t(m_dragTable)].place =
            QPoint(std::max(0, topLeft.x()) * kTwips, std::max(0, topLeft.y()) * kTwips);
        update();
    }
}

void qbDiagramPane::mouseReleaseEvent(QMouseEvent* e) {
    const int from = m_dragTable, fromField = m_dragField;
    // Cleared before any of the returns below, so that the drag ends however the release turns
    // out.
    m_dragTable = -1;
    if (from < 0 || !m_engine || fromField == 0)
        return;
    // A field dropped on a field of another table joins them.
    int table = -1, field = 0;
    // Rows 0 and 1 are the caption and "*", neither of which can be joined, at either end of the
    // drag. A release on the table it started from joins nothing.
    if (!hit(e->position().toPoint(), table, field) || table == from || field <= 1 || fromField <= 1)
        return;
    const QueryModel& m = m_engine->model();
    // The table where the drag began becomes the source, the side a left join takes all rows from.
    // Row numbers count from 1, hence the - 1.
    m_engine->addJoin({m.tables[size_t(from)].caption, m.tables[size_t(from)].fields[size_t(fromField - 1)].name,
                       m.tables[size_t(table)].caption, m.tables[size_t(table)].fields[size_t(field - 1)].name,
                       qbInnerJoin});
}

void qbDiagramPane::mouseDoubleClickEvent(QMouseEvent* e) {
    const int j = joinAt(e->position().toPoint());
    if (j >= 0 && m_engine)
        m_engine->joinProperties(j);
}

// ---------------------------------------------------------------- grid

qbGridPane::qbGridPane(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("qbGridPane"));
    setColumnCount(ColumnCount);
    // The labels must stand in the order of the Col... constants, because cells are filled and
    // read back by those numbers.
    setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Alias"), QStringLiteral("Table"),
                               QStringLiteral("Output"), QStringLiteral("Sort Type"), QStringLiteral("Sort Order"),
                               QStringLiteral("Group By"), QStringLiteral("Criteria"), QStringLiteral("Or..."),
                               QStringLiteral("Or...")});
    setColumnHidden(ColGroupBy, true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setItemDelegate(new PickDelegate(this));
    connect(this, &QTableWidget::cellChanged, this, &qbGridPane::cellEdited);
}

void qbGridPane::setEngine(qbQueryBuilder* engine) {
    m_engine = engine;
    refresh();
}

// True as soon as one row has a Group By value. refresh and setShowGroupBy use it to keep that
// column in view.
bool qbGridPane::grouped() const {
    if (!m_engine)
        return false;
    const std::vector<qbGridRow>& rows = m_engine->model().rows;
    return std::any_of(rows.begin(), rows.end(), [](const qbGridRow& r) { return !r.groupBy.isEmpty(); });
}

void qbGridPane::setShowGroupBy(bool show) {
    // A grouped query shows its column: without it a COUNT row reads as the plain field.
    m_showGroupBy = show || grouped();
    setColumnHidden(ColGroupBy, !m_showGroupBy);
}

void qbGridPane::refresh() {
    // Filling the cells raises cellChanged; this flag makes cellEdited ignore it, or the grid
    // would write its own half-filled rows back into the query.
    m_filling = true;
    const int row = currentRow(), column = currentColumn();
    clearContents();
    const std::vector<qbGridRow> rows = m_engine ? m_engine->model().rows : std::vector<qbGridRow>();
    setRowCount(int(rows.size()) + 1); // a free row for a new column
    // Only ever shows the column. When the last grouping goes, it stays until
    // setShowGroupBy(false) is called.
    if (grouped())
        setShowGroupBy(true);
    for (int r = 0; r < int(rows.size()); ++r) {
        const qbGridRow& g = rows[size_t(r)];
        const auto text = [&](int c, const QString& t) { setItem(r, c, new QTableWidgetItem(t)); };
        // Only a row without a table holds an expression, whose dates need the grid's form. With a
        // table it is a field name and is shown unchanged; cellEdited makes the same distinction.
        text(ColExpression, g.table.isEmpty() ? qbGridText(g.expression) : g.expression);
        text(ColAlias, g.alias);
        text(ColTable, g.table);
        auto* out = new QTableWidgetItem;
        // Without the editable flag, so the cell is changed by its check box and not by typing.
        out->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        out->setCheckState(g.output ? Qt::Checked : Qt::Unchecked);
        setItem(r, ColOutput, out);
        text(ColSortType, kSortTypes.value(g.sortType));
        text(ColSortOrder, g.sortType ? QString::number(g.sortOrder) : QString());
        text(ColGroupBy, g.groupBy);
        text(ColCriteria, qbGridText(g.criteria));
        text(ColOr1, qbGridText(g.or1));
        text(ColOr2, qbGridText(g.or2));
    }
    if (row >= 0 && row < rowCount())
        setCurrentCell(row, column);
    m_filling = false;
}

// Carries one changed cell into the query row of the same number, then tells the engine and has
// the grid filled again. Text is trimmed, and a cell without an item counts as empty.
void qbGridPane::cellEdited(int row, int column) {
    if (m_filling || !m_engine)
        return;
    std::vector<qbGridRow>& rows = m_engine->model().rows;
    const QTableWidgetItem* it = item(row, column);
    const QString value = it ? it->text().trimmed() : QString();
    if (row >= int(rows.size())) {
        // The free last row becomes a query row only when its Column cell gets a text; an entry in
        // another of its cells is not kept.
        if (value.isEmpty() || column != ColExpression)
            return;
        // With 3 query rows the free row is number 3, so one new row makes rows[3] valid. It must
        // be added before the reference below is taken, as growing the vector can move its rows.
        rows.push_back({});
    }
    qbGridRow& g = rows[size_t(row)];
    switch (column) {
        case ColExpression: g.expression = g.table.isEmpty() ? qbGridRead(value) : value; break;
        case ColAlias: g.alias = value; break;
        case ColTable: g.table = value; break;
        case ColOutput: g.output = it && it->checkState() == Qt::Checked; break;
        case ColSortType: {
            int type = 0;
            // The beginning of a name is enough, in either case: "d" gives Descending. An empty or
            // unknown text leaves type 0 and so ends the sort.
            for (int k = 0; k < kSortTypes.size(); ++k)
                if (!value.isEmpty() && kSortTypes[k].startsWith(value, Qt::CaseInsensitive))
                    type = k;
            g.sortType = type;
            // A newly sorted row goes after the others: with sorted rows numbered 1 and 2 it gets
            // 3. Numbers left on unsorted rows do not count, and a row that already has a number
            // keeps it.
            if (type && !g.sortOrder) {
                int most = 0;
                for (const qbGridRow& x : rows)
                    most = std::max(most, x.sortType ? x.sortOrder : 0);
                g.sortOrder = most + 1;
            }
            break;
        }
        case ColSortOrder: g.sortOrder = value.toInt(); break;
        case ColGroupBy: {
            // Here the whole word must match, ignoring case, and the list's own spelling is
            // stored: "sum" becomes "Sum". Anything else leaves the row without grouping.
            g.groupBy.clear();
            for (const QString& k : kGroupBy)
                if (!value.isEmpty() && k.compare(value, Qt::CaseInsensitive) == 0)
                    g.groupBy = k;
            break;
        }
        case ColCriteria: g.criteria = qbGridRead(value); break;
        case ColOr1: g.or1 = qbGridRead(value); break;
        case ColOr2: g.or2 = qbGridRead(value); break;
        default: break;
    }
    // The refresh after this is queued because it deletes and replaces the items, while the item
    // whose change is being handled is still in use by the callers.
    m_engine->modelChanged(this);
    // The grid shows the row as the query now holds it (sort order given, ...).
    QMetaObject::invokeMethod(this, &qbGridPane::refresh, Qt::QueuedConnection);
}

// Takes over a text still being typed: committing the open editor sends it through the delegate
// and cellEdited into the query. Call it before using the query while the grid may be in edit.
void qbGridPane::prepare() {
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()); editor)
            commitData(editor);
    setCurrentCell(currentRow(), currentColumn()); // closes the editor
}

// Rows and columns count from 1 here and in setCurrentCell1; 0 means there is no current cell.
int qbGridPane::currentRowNumber() const { return currentRow() + 1; }
int qbGridPane::currentColumnNumber() const { return currentColumn() + 1; }

void qbGridPane::setCurrentCell1(int row, int column) { setCurrentCell(row - 1, column - 1); }

void qbGridPane::editCurrent(const QString& title) {
    if (currentRow() < 0 || currentColumn() < 0 || currentColumn() == ColOutput)
        return;
    QTableWidgetItem* it = item(currentRow(), currentColumn());
    const QString old = it ? it->text() : QString();
    const QString text = ui::InputBox(horizontalHeaderItem(currentColumn())->text(), title, old);
    // An empty answer changes nothing, so a cell cannot be emptied this way, only by editing it in
    // the grid.
    if (text.isEmpty() || text == old)
        return;
    // The free last row has no items, so one is made first. Its row in the query is added only
    // when setText gives it a text.
    if (!it)
        setItem(currentRow(), currentColumn(), it = new QTableWidgetItem);
    it->setText(text); // cellChanged carries it into the query
}

void qbGridPane::zoom() { editCurrent(QStringLiteral("Zoom")); }
void qbGridPane::expressionBuilder() { editCurrent(QStringLiteral("Expression Builder")); }

// ---------------------------------------------------------------- SQL text

qbSQLPane::qbSQLPane(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("qbSQLPane"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Only changes made in the editor are reported. setText raises m_setting around its own
        // change, so text written by the program does not look like typing.
        if (!m_setting)
            emit change();
    });
}

void qbSQLPane::setEngine(qbQueryBuilder* engine) {
    m_engine = engine;
    // Without an engine the text is left standing, whereas reformat would empty it.
    if (engine)
        reformat();
}

void qbSQLPane::setText(const QString& text) {
    m_setting = true;
    setPlainText(text);
    m_setting = false;
}

// Hands the text to the engine and does not put it into the pane. Errors from the engine reach the
// caller.
void qbSQLPane::parse(const QString& text) {
    if (!m_engine)
        throw vb::Error(91, QStringLiteral("The SQL pane is not linked to a query builder."));
    m_engine->parse(text);
}

// Accepts 0 to 4, the range of qbSyntax. The text on show stays as it is until reformat is called.
void qbSQLPane::setSyntax(int syntax) {
    if (syntax < qbGeneric || syntax > qbOpenSQL)
        throw vb::Error(380, QStringLiteral("Invalid property value"));
    m_syntax = syntax;
}

// Replaces the whole text with the SELECT the query gives now, so typing that was not parsed is
// lost. No change signal follows.
void qbSQLPane::reformat() { setText(m_engine ? m_engine->sql() : QString()); }

QString qbSQLPane::selectedText() const {
    // A text cursor separates lines with the Unicode paragraph separator; callers get ordinary
    // line feeds.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

int qbSQLPane::selStart() const { return textCursor().selectionStart(); }

// Also drops any selection, so set the start first and the length after it. Positions outside the
// text move to its nearest end.
void qbSQLPane::setSelStart(int start) {
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(start, 0, int(toPlainText().size())));
    setTextCursor(c);
}

int qbSQLPane::selLength() const { return textCursor().selectionEnd() - textCursor().selectionStart(); }

void qbSQLPane::setSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // The anchor stays at the start while the caret moves. A negative length selects backwards:
    // start 10 and length -3 select 7 to 10, and selStart then gives 7.
    c.setPosition(std::clamp(start + length, 0, int(toPlainText().size())), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void qbSQLPane::keyPressEvent(QKeyEvent* e) {
    // Comes first, so that the typed character is already in the text the match below looks at.
    QPlainTextEdit::keyPressEvent(e);
    // Predictive text: after "table." the first field of that table that begins with what
    // follows is offered, selected, so that typing on replaces it.
    if (!m_predictive || !m_engine || isReadOnly() || e->text().isEmpty() || !e->text()[0].isLetterOrNumber())
        return;
    QTextCursor c = textCursor();
    // Only the text up to the caret counts. For "SELECT Orders.Cu" the pattern below finds
    // "Orders" and "Cu".
    const QString line = c.block().text().left(c.positionInBlock());
    static const QRegularExpression tail(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z0-9_]+)$"));
    const auto m = tail.match(line);
    if (!m.hasMatch())
        return;
    const qbTable* t = m_engine->model().table(m.captured(1));
    if (!t)
        return;
    // A field already typed in full is passed over, so with "ID" typed a longer "IDNumber" can
    // still be offered.
    for (const qbField& f : t->fields)
        if (f.name.startsWith(m.captured(2), Qt::CaseInsensitive) && f.name.size() > m.captured(2).size()) {
            const int at = c.position();
            // Only the missing part is inserted: "Cu" with a field CustomerID adds "stomerID", and
            // what was typed keeps its case.
            c.insertText(f.name.mid(m.captured(2).size()));
            c.setPosition(at);
            // The anchor stays after the typed part and the caret goes to the end, so the next key
            // replaces the offered part.
            c.setPosition(at + int(f.name.size() - m.captured(2).size()), QTextCursor::KeepAnchor);
            setTextCursor(c);
            return;
        }
}

} // namespace widgets
