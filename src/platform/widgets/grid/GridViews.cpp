#include "platform/widgets/grid/GridViews.h"

#include "platform/ado/AdoTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Keys.h"
#include "platform/widgets/grid/GridColor.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridFieldClass.h"
#include "platform/widgets/grid/GridModel.h"
#include "platform/widgets/common/PopupPlacement.h"
#include "platform/widgets/inputs/LineEditSteps.h"
#include "platform/widgets/inputs/MemoTextEdit.h"
#include "platform/widgets/inputs/TypedValues.h"
#include "platform/vb/Format.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QStyleOptionButton>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCursor>
#include <QDrag>
#include <QMetaMethod>
#include <QMimeData>
#include <QFrame>
#include <QToolButton>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>

namespace widgets {

// ---- table views ----

template <class View>
GridItemView<View>::GridItemView(GridControl* grid, bool frozen, QWidget* parent)
    : View(parent), m_grid(grid), m_frozen(frozen) {
    this->setSelectionBehavior(QAbstractItemView::SelectRows);
    this->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    this->setObjectName(frozen ? "frozenTable" : "table");
}

template <class View> void GridItemView<View>::paintEvent(QPaintEvent* e) {
    // A value of a large table on show for the first time may need a wider column.
    if (!m_frozen && m_grid->m_view == this)
        m_grid->fitShownNumbers();
    paintCells(e);
    const GridOptions& o = m_grid->layout().options;
    const int height = this->viewport()->height(), step = uniformRowHeight();
    const int top = rowsBottom();
    if (!o.emptyRows || o.gridLines == 0 || step <= 0 || top >= height)
        return;
    QPainter painter(this->viewport());
    QPen pen(this->palette().color(QPalette::Mid));
    pen.setStyle(o.gridLineStyle == 0 ? Qt::SolidLine : o.gridLineStyle == 1 ? Qt::DashLine : Qt::DotLine);
    painter.setPen(pen);
    const QHeaderView* h = GridControl::headerOf(this);
    int right = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        right = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
        if (o.gridLines != 2)
            painter.drawLine(right, top, right, height);
    }
    for (int y = top + step - 1; y < height; y += step)
        painter.drawLine(0, y, right, y);
}

template <class View> void GridItemView<View>::scrollContentsBy(int dx, int dy) {
    scrollCells(dx, dy);
    if (dy != 0 && !m_frozen)
        m_grid->m_rowHeaders->update();
}

template <class View> void GridItemView<View>::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The changes of the row left are written with it: a cell still being edited there
    // joins them first (the view takes its editor's value as it moves on, and may write).
    // A move already taken back (its row refused) was told to both views as it went back.
    if (current != this->currentIndex())
        return;
    auto* model = qobject_cast<GridGroupModel*>(this->model());
    const int refusals = model ? model->refusals() : 0;
    View::currentChanged(current, previous);
    if (!m_frozen)
        m_grid->m_rowHeaders->update();
    // Moves the keys and the mouse make were asked first (moveCursor, mousePressEvent); a
    // move made another way is looked at here.
    if (!model || !model->hasPendingRow() || current != this->currentIndex() ||
        model->sourceRow(current) == model->pendingRow())
        return;
    // Written as the editor closed, or now; refused (the user told once), the row stays.
    if (model->refusals() == refusals && model->commitRow())
        return;
    if (model->hasPendingRow())
        m_grid->returnToPendingRow(model->sourceRow(previous) == model->pendingRow() ? previous.column()
                                                                                     : current.column());
}

template <class View>
QModelIndex GridItemView<View>::moveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex to = baseMoveCursor(action, modifiers);
    // A key that leaves a row writes it first; refused, the current cell stays.
    return m_grid->mayLeaveRowFor(to) ? to : this->currentIndex();
}

namespace {

// Raises the grid's key events; the host's answer: 0 when it took the key (accepted),
// 13 for Enter, else the key's own code.
int hostKeyAnswer(GridControl* grid, QKeyEvent* e) {
    const int code = win::VirtualKey(*e), shift = win::ShiftState(e->modifiers());
    emit grid->keyDown(code, shift);
    int answer = code;
    emit grid->beforeKeyDown(&answer, shift);
    if (answer == 0)
        e->accept();
    return answer;
}

} // namespace

template <class View> void GridItemView<View>::keyPressEvent(QKeyEvent* e) {
    m_doubleClickTaken = false;
    // Another key than Ctrl+End or Escape (a modifier alone aside) leaves a pending Ctrl+End.
    const bool ctrlEnd = e->key() == Qt::Key_End && (e->modifiers() & Qt::ControlModifier);
    if (!ctrlEnd && e->key() != Qt::Key_Escape && e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift &&
        e->key() != Qt::Key_Alt && e->key() != Qt::Key_Meta)
        m_grid->endWhenIn(false);
    // F4 and Alt+Down open the current cell's list; no other key does (a key meant to move
    // would pick from it).
    const bool listKey = (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) ||
        (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier));
    if (listKey && !m_frozen && !editing() && m_grid->dropDownByUser()) {
        e->accept();
        return;
    }
    const int code = win::VirtualKey(*e);
    const int answer = hostKeyAnswer(m_grid, e);
    if (answer == 0)
        return;
    if (answer == 13 && code != 13) {
        // Enter moves a grid that is not editing to the next row: the key itself does that.
        if (!editing()) {
            View::keyPressEvent(e);
            return;
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, e->modifiers());
        View::keyPressEvent(&enter);
        return;
    }
    if (answer == 46 && !m_frozen && m_grid->deleteSelectedRows()) { // Delete
        e->accept();
        return;
    }
    // Enter writes the changes made in the row, Escape takes them back.
    if (auto* model = qobject_cast<GridGroupModel*>(this->model());
        model && model->hasPendingRow() && this->state() != QAbstractItemView::EditingState) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            model->commitRow();
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            model->dropRow();
            e->accept();
            return;
        }
    }
    if (e->matches(QKeySequence::Copy) && !editing()) {
        QApplication::clipboard()->setText(m_grid->selectionText());
        e->accept();
        return;
    }
    // While rows arrive, Ctrl+End goes to the last row read so far now and to the last of
    // all once it is in: the window answers meanwhile (ten million rows take seconds).
    // Escape reads no more of them.
    if (m_grid->rowsArriving() && this->state() != QAbstractItemView::EditingState) {
        if (ctrlEnd) {
            m_grid->endWhenIn(true);
        } else if (e->key() == Qt::Key_Escape) {
            m_grid->stopRows();
            e->accept();
            return;
        }
    }
    if (!e->text().isEmpty() && e->text().at(0).unicode() < 256)
        emit m_grid->keyPress(e->text().at(0).unicode());
    if (m_grid->layout().options.actAsDropDown && m_grid->isWindow()) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            m_grid->pickCurrentRow();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            m_grid->hide();
            return;
        }
    }
    View::keyPressEvent(e);
}

template <class View>
QItemSelectionModel::SelectionFlags GridItemView<View>::selectionCommand(const QModelIndex& index,
                                                                         const QEvent* event) const {
    if (event && event->type() == QEvent::KeyPress && this->selectionMode() == QAbstractItemView::ExtendedSelection) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                if (mods & Qt::ControlModifier) // with Shift it extends, as Shift alone does
                    return ((mods & Qt::ShiftModifier) ? QItemSelectionModel::SelectCurrent
                                                       : QItemSelectionModel::ClearAndSelect) |
                        QItemSelectionModel::Rows;
                break;
            default: break;
        }
    }
    return View::selectionCommand(index, event);
}

template <class View> void GridItemView<View>::keyReleaseEvent(QKeyEvent* e) {
    emit m_grid->keyUp(win::VirtualKey(*e), win::ShiftState(e->modifiers()));
    View::keyReleaseEvent(e);
}

// A point in a row's blank part, right of its last cell, stands for a point in that row: on
// its cell of the current column where that shows, else on its first cell shown; at the
// cell's left edge, where a check box ticks and an edit starts only on a release, and away
// from a list's button at the right. None for any other point.
template <class View> std::optional<QPointF> GridItemView<View>::inRowFor(const QPoint& p) const {
    if (this->indexAt(p).isValid())
        return std::nullopt;
    const QModelIndex first = this->indexAt(QPoint(1, p.y()));
    if (!first.isValid())
        return std::nullopt;
    const QModelIndex current = this->currentIndex();
    QModelIndex cell = first;
    if (current.isValid() && current.column() != first.column()) {
        const QModelIndex same = first.sibling(first.row(), current.column());
        if (this->visualRect(same).intersects(this->viewport()->rect()))
            cell = same;
    }
    const QRect r = this->visualRect(cell) & this->viewport()->rect();
    if (!r.isValid())
        return std::nullopt;
    return QPointF(r.left() + 1, p.y());
}

// The press or release `e` made at `at` in place of where it was.
template <class View> template <class Handler>
void GridItemView<View>::moved(QMouseEvent* e, const QPointF& at, Handler handler) {
    QMouseEvent inRow(e->type(), at, this->viewport()->mapToGlobal(at), e->button(), e->buttons(), e->modifiers());
    (this->*handler)(&inRow);
    e->setAccepted(inRow.isAccepted());
}

template <class View> void GridItemView<View>::mousePressEvent(QMouseEvent* e) {
    // A press in a row's blank part is a press in that row.
    if (const std::optional<QPointF> at = inRowFor(e->position().toPoint())) {
        moved(e, *at, &GridItemView<View>::mousePressEvent);
        return;
    }
    m_doubleClickTaken = false;
    m_grid->endWhenIn(false);
    // A click on a check box edits its row: that row becomes the current one first (the
    // box itself would keep the press to itself).
    const QModelIndex at = this->indexAt(e->position().toPoint());
    // A click in another row writes the row left first; refused, the click goes nowhere.
    if (!m_grid->mayLeaveRowFor(at)) {
        e->accept();
        return;
    }
    // The current cell's list button opens its list.
    if (e->button() == Qt::LeftButton && !m_frozen && !editing() &&
        m_grid->dropDownButtonRect().contains(e->position().toPoint()) && m_grid->dropDownByUser()) {
        e->accept();
        emit m_grid->click();
        return;
    }
    if (e->button() == Qt::LeftButton && at.isValid() && (at.flags() & Qt::ItemIsUserCheckable) &&
        at != this->currentIndex())
        this->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const bool plain = e->button() == Qt::LeftButton && !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    m_pressedInSelection = plain && at.isValid() && this->selectionModel()->isSelected(at) &&
            this->selectionModel()->selectedRows().size() > 1
        ? QPersistentModelIndex(at)
        : QPersistentModelIndex();
    m_pressedOffCurrentRow = m_pressedInSelection.isValid() && at.row() != this->currentIndex().row();
    View::mousePressEvent(e);
    emit m_grid->click();
}

template <class View> void GridItemView<View>::mouseReleaseEvent(QMouseEvent* e) {
    // Its release too: the view would take one off every cell for a click beside the rows,
    // and a click on the selected row's blank part left no row selected.
    if (const std::optional<QPointF> at = inRowFor(e->position().toPoint())) {
        moved(e, *at, &GridItemView<View>::mouseReleaseEvent);
        return;
    }
    const QPersistentModelIndex pressed = m_pressedInSelection;
    View::mouseReleaseEvent(e);
    m_pressedInSelection = QPersistentModelIndex();
    m_pressedOffCurrentRow = false;
    // A plain click on one of several selected rows leaves that row alone selected, as
    // anywhere else (the view keeps them all when a click on a selected cell may edit it):
    // a Delete then takes only the row the user sees picked.
    if (pressed.isValid() && pressed == this->indexAt(e->position().toPoint()) &&
        this->selectionModel()->selectedRows().size() > 1)
        this->selectionModel()->select(pressed, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A drop-down picks the row clicked.
    if (m_grid->layout().options.actAsDropDown && m_grid->isWindow() &&
        this->indexAt(e->position().toPoint()).isValid())
        m_grid->pickCurrentRow();
}

template <class View> void GridItemView<View>::focusOutEvent(QFocusEvent* e) {
    View::focusOutEvent(e);
    // The grid left for another control: the row's changes are written, as an editor's
    // are. A popup, a message or another window only borrows the focus. A row refused
    // already, nothing corrected since, is not tried (and told) again on every way out.
    const Qt::FocusReason reason = e->reason();
    auto* model = qobject_cast<GridGroupModel*>(this->model());
    QWidget* next = QApplication::focusWidget();
    if (model && model->hasPendingRow() && !model->pendingRowRefused() && reason != Qt::PopupFocusReason &&
        reason != Qt::ActiveWindowFocusReason && !(next && m_grid->isAncestorOf(next)))
        model->commitRow();
}

template <class View> void GridItemView<View>::mouseDoubleClickEvent(QMouseEvent* e) {
    // Its press stayed in the row whose write was refused: the row clicked was not reached.
    const auto* model = qobject_cast<const GridGroupModel*>(this->model());
    const QModelIndex at = this->indexAt(e->position().toPoint());
    if (model && model->hasPendingRow() && at.isValid() && model->sourceRow(at) != model->pendingRow()) {
        e->accept();
        return;
    }
    emit m_grid->dblClick();
    // A host that listens answers the double click (it opens the row's record form, or
    // picks the row): the cell is not also put into editing, now or by the click before.
    if (m_grid->isSignalConnected(QMetaMethod::fromSignal(&GridControl::dblClick))) {
        m_doubleClickTaken = true;
        e->accept();
        return;
    }
    View::mouseDoubleClickEvent(e);
}

template <class View>
bool GridItemView<View>::edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) {
    if (m_doubleClickTaken)
        return true; // taken: the double click was the host's
    // A click that picks one row out of several selected picks it: it edits only once current.
    if (trigger == QAbstractItemView::SelectedClicked && m_pressedOffCurrentRow)
        return false;
    // A list opens by its button, F4 or Alt+Down only: a second click or a key pressed on
    // the cell would open it and the next key meant to move would pick from it.
    if (trigger != QAbstractItemView::AllEditTriggers) {
        const GridColumn* col = m_grid->layout().column(index.column() + 1);
        if (col && col->editType() == EditDropDown && col->dropDown())
            return false;
    }
    return View::edit(index, trigger, event);
}

// Rows drag out as their display texts; the host may narrow the actions and change the data.
template <class View> void GridItemView<View>::startDrag(Qt::DropActions supportedActions) {
    const QModelIndexList rows = this->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    QMimeData* data = this->model()->mimeData(rows);
    if (!data)
        return;
    Qt::DropActions allowed = supportedActions;
    emit m_grid->dragStart(&allowed);
    emit m_grid->dragData(data);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(allowed, Qt::CopyAction);
}

template class GridItemView<QTreeView>;
template class GridItemView<QTableView>;

void gridPaintRowExtras(QPainter* painter, const GridControl* grid, const QHeaderView* h, const QPalette& palette,
                        const QRect& r, const QModelIndex& index, int indent) {
    const GridOptions& o = grid->layout().options;
    if (const int lines = gridPreviewLines(grid)) {
        // The preview text runs under the cells, across the row.
        const auto* model = static_cast<const GridGroupModel*>(index.model());
        const GridColumn* pc = grid->layout().column(o.previewColumn);
        const int line = QFontMetrics(o.font).height();
        const QRect at = r.adjusted(indent + 4, r.height() - lines * line - 2, -4, -2);
        painter->save();
        painter->setFont(o.font);
        painter->setPen(palette.color(QPalette::Link));
        painter->drawText(at, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          model->rowData(index).cellText(pc->index()));
        painter->restore();
    }
    if (o.gridLines == 0)
        return;
    painter->save();
    QPen pen(palette.color(QPalette::Mid));
    pen.setStyle(o.gridLineStyle == 0 ? Qt::SolidLine : o.gridLineStyle == 1 ? Qt::DashLine : Qt::DotLine);
    painter->setPen(pen);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (o.gridLines != 2) { // 2 is the setting for rows with a preview: lines between rows only
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (h->isSectionHidden(logical))
                continue;
            const int x = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
            painter->drawLine(x, r.top(), x, r.bottom());
        }
    }
    painter->restore();
}

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool GridHeaderView::isOneLine(int logicalIndex) const {
    const QAbstractItemModel* m = model();
    if (m->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid() ||
        m->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid())
        return false;
    // Letters beyond Latin-1 may come from a fallback font with a taller line.
    const QString text = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0xFF)
            return false;
    return true;
}

QSize GridHeaderView::sizeHint() const {
    if (!model())
        return QHeaderView::sizeHint();
    QSize hint(0, 0);
    QList<QVariant> fontsMeasured;
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        if (isOneLine(i)) {
            const QVariant font = model()->headerData(i, orientation(), Qt::FontRole);
            if (fontsMeasured.contains(font))
                continue;
            fontsMeasured.append(font);
            hint = hint.expandedTo(oneLineSize(i, font));
            continue;
        }
        hint = hint.expandedTo(sectionSizeFromContents(i));
    }
    return hint;
}

QSize GridHeaderView::oneLineSize(int logicalIndex, const QVariant& font) const {
    // What the style measures such a caption by: its text, its font, the sort mark's room.
    CaptionLook look{model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
                     font.isValid() && font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font(),
                     isSortIndicatorShown(), logicalDpiY(), style()};
    for (const auto& [known, size] : m_captionSizes)
        if (known == look)
            return size;
    const QSize size = sectionSizeFromContents(logicalIndex);
    if (m_captionSizes.size() >= 16)
        m_captionSizes.erase(m_captionSizes.begin());
    m_captionSizes.emplace_back(std::move(look), size);
    return size;
}

GridTreeView::GridTreeView(GridControl* grid, bool frozen, QWidget* parent) : GridItemView(grid, frozen, parent) {
    auto* columns = new GridHeaderView(this);
    columns->setSectionsMovable(true);
    setHeader(columns);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(false);
    setExpandsOnDoubleClick(true);
    setItemsExpandable(true);
    setAnimated(false);
}

// On a model reset the header hears of it first and would lay out every row at once, only
// for the view's own reset to throw that away and lay them out again: over a large recordset
// that doubles the cost of binding. The geometry waits for the view's own (delayed) layout.
void GridTreeView::setModel(QAbstractItemModel* model) {
    if (this->model())
        disconnect(this->model(), &QAbstractItemModel::modelAboutToBeReset, this, nullptr);
    QTreeView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_modelResetting = true; });
}

void GridTreeView::reset() {
    m_modelResetting = false;
    QTreeView::reset();
}

void GridTreeView::updateGeometries() {
    if (!m_modelResetting)
        QTreeView::updateGeometries();
}

int GridTreeView::rowsBottom() const {
    // Only rows inside the viewport matter: the walk stops at its bottom.
    QModelIndex i = indexAt(QPoint(1, 0));
    if (!i.isValid())
        return model() && model()->rowCount() > 0 ? viewport()->height() : 0;
    int bottom = 0;
    while (i.isValid()) {
        bottom = visualRect(i).bottom() + 1;
        if (bottom >= viewport()->height())
            break;
        i = indexBelow(i);
    }
    return bottom;
}

int GridTreeView::uniformRowHeight() const {
    const QModelIndex first = model() ? model()->index(0, 0) : QModelIndex();
    return first.isValid() ? visualRect(first).height() : 0;
}

void GridTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = static_cast<const GridGroupModel*>(this->model());
    const GridOptions& o = m_grid->layout().options;
    if (!model->isGroup(index)) {
        if (model->isFooter(index)) // the whole row in the group colour, indentation included
            painter->fillRect(option.rect, gridColor(o.groupRowBackColor));
        QTreeView::drawRow(painter, option, index);
        const int indent = twipsToPixels(o.previewIndent) + indentation();
        gridPaintRowExtras(painter, m_grid, header(), palette(), option.rect, index, indent);
        return;
    }
    // A group header spans the row: its caption may be wider than the first column.
    const GridRowData d = model->rowData(index);
    painter->save();
    painter->fillRect(option.rect, gridColor(o.groupRowBackColor));
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    const int indent = indentation() * (depth + 1);
    const QRect branch(option.rect.left() - header()->offset(), option.rect.top(), indent, option.rect.height());
    drawBranches(painter, branch, index);
    if (selectionModel() && selectionModel()->isSelected(index))
        painter->fillRect(option.rect.adjusted(indent, 0, 0, 0), palette().color(QPalette::Highlight).lighter(160));
    QFont f = o.font;
    f.setBold(true);
    painter->setFont(f);
    painter->setPen(gridColor(o.groupRowForeColor));
    painter->drawText(option.rect.adjusted(branch.right() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      d.groupCaption);
    painter->restore();
}

namespace {

// The flat view's row header: never shown, bound to no model and so to no rows.
class GridNoRowsHeader : public QHeaderView {
public:
    explicit GridNoRowsHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) { hide(); }
    void setModel(QAbstractItemModel*) override {}
    void setSelectionModel(QItemSelectionModel*) override {}
};

// Far enough off the viewport for any drawing, small enough to add a row height to.
constexpr qint64 kFarOff = 1 << 29;

} // namespace

GridFlatView::GridFlatView(GridControl* grid, bool frozen, QWidget* parent) : GridItemView(grid, frozen, parent) {
    setHorizontalHeader(new GridHeaderView(this));
    setVerticalHeader(new GridNoRowsHeader(this));
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setShowGrid(false); // drawn with the row, in the grid's own line styles
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The corner button over the row header: there is none to select all from.
    for (QAbstractButton* corner : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        corner->hide();
}

void GridFlatView::setModel(QAbstractItemModel* model) {
    disconnect(m_rowsRemoved);
    GridItemView::setModel(model);
    // Inserts come to rowsInserted; removals have no such hook.
    if (model)
        m_rowsRemoved = connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent) {
            if (parent == rootIndex())
                scheduleDelayedItemsLayout();
        });
}

void GridFlatView::reset() {
    GridItemView::reset();
    scheduleDelayedItemsLayout();
}

void GridFlatView::rowsInserted(const QModelIndex& parent, int start, int end) {
    GridItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex())
        scheduleDelayedItemsLayout();
}

void GridFlatView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    GridItemView::dataChanged(topLeft, bottomRight, roles);
    if (topLeft != bottomRight && topLeft.isValid() && bottomRight.isValid() && topLeft.parent() == rootIndex()) {
        const int top = rowY(topLeft.row()), bottom = rowY(bottomRight.row()) + m_rowHeight;
        viewport()->update(QRect(0, top, viewport()->width(), bottom - top) & viewport()->rect());
    }
}

void GridFlatView::measureRows() {
    int height = gridRowHeight(m_grid, QFontMetrics(m_grid->layout().options.font).height() + 4);
    if (QAbstractItemModel* m = model();
        m_grid->layout().options.rowHeight <= 0 && m && m->rowCount() > 0 && itemDelegate()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        for (int c = 0; c < m->columnCount(); ++c)
            if (!isColumnHidden(c))
                height = std::max(height, itemDelegate()->sizeHint(option, m->index(0, c)).height());
    }
    height = std::max(1, height);
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    updateGeometries();
    viewport()->update();
}

int GridFlatView::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int GridFlatView::topRow() const { return verticalScrollBar()->value(); }

int GridFlatView::rowsShown() const { return std::max(1, viewport()->height() / m_rowHeight); }

int GridFlatView::rowY(int row) const {
    return int(std::clamp<qint64>(qint64(row - topRow()) * m_rowHeight, -kFarOff, kFarOff));
}

int GridFlatView::rowAtY(int y) const {
    // Rounded down, above the viewport too: a drag selecting upwards reaches the rows there.
    const qint64 row = topRow() + (y >= 0 ? y / m_rowHeight : -((-qint64(y) + m_rowHeight - 1) / m_rowHeight));
    return row >= 0 && row < rows() ? int(row) : -1;
}

int GridFlatView::rowsBottom() const {
    const int count = rows();
    return count > 0 ? rowY(count - 1) + m_rowHeight : 0;
}

int GridFlatView::verticalOffset() const { return int(std::min<qint64>(qint64(topRow()) * m_rowHeight, INT_MAX)); }

std::vector<int> GridFlatView::shownColumns() const {
    const QHeaderView* h = horizontalHeader();
    std::vector<int> shown;
    for (int v = 0; v < h->count(); ++v)
        if (const int logical = h->logicalIndex(v); !h->isSectionHidden(logical))
            shown.push_back(logical);
    return shown;
}

int GridFlatView::columnOrdinal(const std::vector<int>& shown, int logical) {
    return int(std::find(shown.begin(), shown.end(), logical) - shown.begin());
}

QRect GridFlatView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || isIndexHidden(index))
        return {};
    return QRect(columnViewportPosition(index.column()), rowY(index.row()), columnWidth(index.column()), m_rowHeight);
}

QModelIndex GridFlatView::indexAt(const QPoint& point) const {
    const int row = rowAtY(point.y()), column = columnAt(point.x());
    return row >= 0 && column >= 0 ? model()->index(row, column, rootIndex()) : QModelIndex();
}

QRegion GridFlatView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect shown = viewport()->rect();
    const int first = topRow(), last = first + rowsShown();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const int top = std::max(range.top(), first), bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        const int y = rowY(top), height = (bottom - top + 1) * m_rowHeight;
        for (int c = range.left(); c <= range.right(); ++c)
            if (!isColumnHidden(c))
                region += QRect(columnViewportPosition(c), y, columnWidth(c), height) & shown;
    }
    return region;
}

void GridFlatView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || isIndexHidden(index))
        return;
    const int row = index.row(), top = topRow(), shown = rowsShown();
    int to = top;
    switch (hint) {
        case EnsureVisible: to = row < top ? row : row >= top + shown ? row - shown + 1 : top; break;
        case PositionAtTop: to = row; break;
        case PositionAtBottom: to = row - shown + 1; break;
        case PositionAtCenter: to = row - (shown - 1) / 2; break;
    }
    to = std::max(0, to);
    if (to > verticalScrollBar()->maximum())
        updateGeometries(); // rows just arrived, their layout not yet done
    verticalScrollBar()->setValue(to);

    // The column wholly in view where it fits, with as many before it as fit.
    const int x = columnViewportPosition(index.column()), w = columnWidth(index.column());
    const int width = viewport()->width();
    if (x < 0 || x + w > width) {
        const std::vector<int> columns = shownColumns();
        int first = columnOrdinal(columns, index.column());
        if (x >= 0 && w <= width) // right of the view: it goes last
            for (int used = w; first > 0; --first) {
                used += columnWidth(columns[first - 1]);
                if (used > width)
                    break;
            }
        horizontalScrollBar()->setValue(first);
    }
    update(index);
}

void GridFlatView::scrollCells(int dx, int dy) {
    if (dx != 0) {
        QHeaderView* h = horizontalHeader();
        const QScrollBar* bar = horizontalScrollBar();
        const int before = h->offset();
        if (bar->maximum() > 0 && bar->value() == bar->maximum())
            h->setOffsetToLastSection();
        else
            h->setOffsetToSectionPosition(bar->value());
        dx = before - h->offset();
    }
    dy = int(std::clamp<qint64>(qint64(dy) * m_rowHeight, -kFarOff, kFarOff));
    if (dx != 0 || dy != 0)
        viewport()->scroll(dx, dy); // the open editor moves with its cell
}

void GridFlatView::updateGeometries() {
    if (m_inGeometries)
        return;
    m_inGeometries = true;
    QHeaderView* h = horizontalHeader();
    const int headerHeight =
        h->isHidden() ? 0 : std::clamp(h->sizeHint().height(), h->minimumHeight(), h->maximumHeight());
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    h->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
    if (h->isHidden())
        QMetaObject::invokeMethod(h, "updateGeometries");
    verticalHeader()->setGeometry(area.left(), area.top(), 0, area.height());

    // Without scroll bars where everything fits in the room they would take.
    const int count = rows();
    QSize room = viewport()->size();
    if (const QSize most = maximumViewportSize();
        most.width() >= h->length() && most.height() >= qint64(count) * m_rowHeight)
        room = most;
    const std::vector<int> columns = shownColumns();
    int columnsInRoom = 0;
    for (int c = int(columns.size()) - 1, used = 0; c >= 0; --c, ++columnsInRoom) {
        used += h->sectionSize(columns[c]);
        if (used > room.width())
            break;
    }
    columnsInRoom = std::max(columnsInRoom, 1);
    horizontalScrollBar()->setRange(0, std::max(0, int(columns.size()) - columnsInRoom));
    horizontalScrollBar()->setPageStep(columnsInRoom);
    horizontalScrollBar()->setSingleStep(1);
    if (columnsInRoom >= int(columns.size()))
        h->setOffset(0);
    const int rowsInRoom = std::max(1, room.height() / m_rowHeight);
    verticalScrollBar()->setRange(0, std::max(0, count - rowsInRoom));
    verticalScrollBar()->setPageStep(rowsInRoom);
    verticalScrollBar()->setSingleStep(1);
    m_inGeometries = false;
    QAbstractItemView::updateGeometries(); // editors; the table's own would count header rows
}

QSize GridFlatView::viewportSizeHint() const {
    const QHeaderView* h = horizontalHeader();
    const qint64 height = (h->isHidden() ? 0 : h->height()) + qint64(rows()) * m_rowHeight;
    return QSize(h->length(), int(std::min<qint64>(height, QWIDGETSIZE_MAX)));
}

int GridFlatView::sizeHintForColumn(int column) const {
    if (!model())
        return -1;
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int hint = 0;
    for (int r = topRow(), end = std::min(rows(), topRow() + rowsShown() + 1); r < end; ++r) {
        const QModelIndex i = model()->index(r, column, rootIndex());
        if (QAbstractItemDelegate* d = itemDelegateForIndex(i))
            hint = std::max(hint, d->sizeHint(option, i).width());
    }
    return hint;
}

QModelIndex GridFlatView::baseMoveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers) {
    const std::vector<int> columns = shownColumns();
    const int count = rows();
    if (count == 0 || columns.empty())
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, columns.front(), rootIndex());
    const int lastColumn = int(columns.size()) - 1;
    int row = current.row();
    int c = std::min(columnOrdinal(columns, current.column()), lastColumn); // a hidden one counts as the last
    switch (action) {
        case MoveUp: row = std::max(0, row - 1); break;
        case MoveDown: row = std::min(count - 1, row + 1); break;
        case MoveLeft: c = std::max(0, c - 1); break;
        case MoveRight: c = std::min(lastColumn, c + 1); break;
        case MovePrevious:
            if (--c < 0) { // to the end of the row before, from the first to the last
                c = lastColumn;
                row = row > 0 ? row - 1 : count - 1;
            }
            break;
        case MoveNext:
            if (++c > lastColumn) {
                c = 0;
                row = row < count - 1 ? row + 1 : 0;
            }
            break;
        case MoveHome:
            c = 0;
            if (modifiers & Qt::ControlModifier)
                row = 0;
            break;
        case MoveEnd:
            c = lastColumn;
            if (modifiers & Qt::ControlModifier)
                row = count - 1;
            break;
        case MovePageUp: row = std::max(0, row - rowsShown()); break;
        case MovePageDown: row = int(std::min<qint64>(count - 1, qint64(row) + rowsShown())); break;
    }
    return model()->index(row, columns[c], rootIndex());
}

void GridFlatView::paintCells(QPaintEvent* e) {
    const QHeaderView* h = horizontalHeader();
    const int count = rows();
    if (count == 0 || h->count() == 0 || !itemDelegate())
        return;
    QRect area = e->rect();
    area.setRight(std::min(area.right(), h->length() - h->offset() - 1));
    const int first = rowAtY(area.top()), last = rowAtY(area.bottom());
    if (!area.isValid() || first < 0)
        return;
    int left = h->visualIndexAt(area.left()), right = h->visualIndexAt(area.right());
    left = left < 0 ? 0 : left;
    right = right < 0 ? h->count() - 1 : right;

    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QModelIndex hover =
        viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
    const QItemSelectionModel* selection = selectionModel();
    for (int r = first, end = last < 0 ? count - 1 : last; r <= end; ++r) {
        const int y = rowY(r);
        if (alternatingRowColors())
            option.features.setFlag(QStyleOptionViewItem::Alternate, r & 1);
        for (int v = left; v <= right; ++v) {
            const int column = h->logicalIndex(v);
            if (h->isSectionHidden(column))
                continue;
            const QModelIndex index = model()->index(r, column, rootIndex());
            QStyleOptionViewItem cell = option;
            cell.rect = QRect(columnViewportPosition(column), y, columnWidth(column), m_rowHeight);
            if (selection && selection->isSelected(index))
                cell.state |= QStyle::State_Selected;
            if (index == hover)
                cell.state |= QStyle::State_MouseOver;
            if (option.state & QStyle::State_Enabled) {
                const bool enabled = index.flags() & Qt::ItemIsEnabled;
                cell.state.setFlag(QStyle::State_Enabled, enabled);
                cell.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
            }
            if (focused && index == current)
                cell.state |= QStyle::State_HasFocus;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, cell, index);
        }
    }
}

void GridFlatView::paintEvent(QPaintEvent* e) {
    GridItemView::paintEvent(e);
    const GridOptions& o = m_grid->layout().options;
    if ((o.gridLines == 0 && gridPreviewLines(m_grid) == 0) || !model())
        return;
    QPainter painter(viewport());
    const int width = viewport()->width();
    const int indent = twipsToPixels(o.previewIndent);
    const int first = rowAtY(e->rect().top()), last = rowAtY(e->rect().bottom());
    for (int r = first, end = last < 0 ? rows() - 1 : last; first >= 0 && r <= end; ++r)
        gridPaintRowExtras(&painter, m_grid, horizontalHeader(), palette(), QRect(0, rowY(r), width, m_rowHeight),
                           model()->index(r, 0), indent);
}

int gridPreviewHeight(const GridControl* grid) {
    const int lines = gridPreviewLines(grid);
    return lines > 0 ? lines * QFontMetrics(grid->layout().options.font).height() + 2 : 0;
}

int gridRowHeight(const GridControl* grid, int cellHeight) {
    const int set = grid->layout().options.rowHeight;
    return (set > 0 ? std::max(4, twipsToPixels(set)) : cellHeight) + gridPreviewHeight(grid);
}

int gridPreviewLines(const GridControl* grid) {
    const GridOptions& o = grid->layout().options;
    if (o.previewLines <= 0 || o.previewColumn.isEmpty() || o.viewMode != ViewTable ||
        !grid->layout().column(o.previewColumn))
        return 0;
    return o.previewLines;
}

// ---- row headers ----

GridRowHeaders::GridRowHeaders(GridControl* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    setObjectName("rowHeaders");
    hide();
}

QSize GridRowHeaders::sizeHint() const { return QSize(twipsToPixels(280), 20); }

void GridRowHeaders::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const GridOptions& o = m_grid->layout().options;
    const QAbstractItemView* view = m_grid->m_view;
    const QWidget* vp = view->viewport();
    const int top = viewTop();
    p.fillRect(rect(), gridColor(o.backColorHeader));
    p.setPen(palette().color(QPalette::Mid));
    if (top > 0)
        p.drawLine(0, top - 1, width(), top - 1);
    const QModelIndex current = view->currentIndex();
    QModelIndex i = view->indexAt(QPoint(1, 0));
    while (i.isValid()) {
        const QRect r = view->visualRect(i);
        if (r.top() >= vp->height())
            break;
        const QRect cell(0, top + r.top(), width(), r.height());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        if (current.isValid() && current.row() == i.row() && current.parent() == i.parent()) {
            // The record selector: a small triangle pointing at the row.
            const QPoint c = cell.center();
            const int s = std::max(3, std::min(cell.width(), cell.height()) / 4);
            p.setBrush(gridColor(o.foreColorHeader));
            p.setPen(Qt::NoPen);
            p.drawPolygon(QPolygon({QPoint(c.x() - s / 2, c.y() - s), QPoint(c.x() - s / 2, c.y() + s),
                                    QPoint(c.x() + s / 2 + 1, c.y())}));
            p.setBrush(Qt::NoBrush);
        }
        const QModelIndex next = view->indexAt(QPoint(1, r.bottom() + 1));
        if (!next.isValid() || next == i || view->visualRect(next).top() <= r.top())
            break;
        i = next;
    }
}

int GridRowHeaders::viewTop() const {
    return m_grid->m_view->viewport()->mapTo(m_grid, QPoint(0, 0)).y() - mapTo(m_grid, QPoint(0, 0)).y();
}

int GridRowHeaders::edgeRowHeight(int y) const {
    const QAbstractItemView* view = m_grid->m_view;
    const int at = y - viewTop();
    for (const int probe : {at - 3, at + 3}) {
        const QModelIndex i = view->indexAt(QPoint(1, probe));
        if (!i.isValid())
            continue;
        const QRect r = view->visualRect(i);
        if (std::abs(r.bottom() + 1 - at) <= 2)
            return r.height();
    }
    return 0;
}

void GridRowHeaders::mousePressEvent(QMouseEvent* e) {
    const int y = e->position().toPoint().y();
    if (e->button() == Qt::LeftButton && m_grid->layout().options.allowRowSizing &&
        (m_dragHeight = edgeRowHeight(y)) > 0)
        m_dragFrom = y;
}

void GridRowHeaders::mouseMoveEvent(QMouseEvent* e) {
    const int y = e->position().toPoint().y();
    if (m_dragFrom < 0) {
        const bool edge = m_grid->layout().options.allowRowSizing && edgeRowHeight(y) > 0;
        setCursor(edge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // The height set leaves out the preview lines, which come on top of it.
    GridOptions& o = m_grid->options();
    const int preview = gridPreviewHeight(m_grid);
    const int rows = std::max(QFontMetrics(o.font).height() / 2 + preview, m_dragHeight + y - m_dragFrom);
    o.rowHeight = pixelsToTwips(rows - preview);
    m_grid->applyOptions();
}

void GridRowHeaders::mouseReleaseEvent(QMouseEvent*) { m_dragFrom = -1; }

// ---- card view ----

GridCardView::GridCardView(GridControl* grid, QWidget* parent) : QAbstractScrollArea(parent), m_grid(grid) {
    setObjectName("cards");
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
}

int GridCardView::cardWidth() const { return std::max(60, twipsToPixels(m_grid->layout().options.cardWidth)); }

int GridCardView::cardHeight() const {
    int lines = 0;
    const GridLayout& l = m_grid->layout();
    for (int c = 1; c <= l.columnCount(); ++c)
        if (l.column(c)->visible())
            ++lines;
    const int line = QFontMetrics(l.options.font).height() + 2;
    return captionHeight() + std::max(1, lines) * line + 8;
}

int GridCardView::captionHeight() const {
    const GridOptions& o = m_grid->layout().options;
    return std::max(QFontMetrics(o.columnHeaderFont).height() + 4, twipsToPixels(o.cardCaptionHeight));
}

int GridCardView::perRow() const { return std::max(1, (viewport()->width() - 8) / (cardWidth() + 8)); }

void GridCardView::layoutCards() {
    const int rows = m_grid->m_model->rowCount();
    const int lines = (rows + perRow() - 1) / perRow();
    const int total = lines * (cardHeight() + 8) + 8;
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

QRect GridCardView::cardRect(int position) const {
    const int per = perRow();
    const int x = 8 + (position % per) * (cardWidth() + 8);
    const int y = 8 + (position / per) * (cardHeight() + 8) - verticalScrollBar()->value();
    return QRect(x, y, cardWidth(), cardHeight());
}

int GridCardView::cardAt(const QPoint& pos) const {
    const int per = perRow();
    const int y = pos.y() + verticalScrollBar()->value() - 8;
    const int x = pos.x() - 8;
    if (y < 0 || x < 0)
        return m_grid->m_model->rowCount() > 0 ? 0 : -1;
    const int line = y / (cardHeight() + 8), col = std::min(per - 1, x / (cardWidth() + 8));
    const int p = line * per + col;
    return p < m_grid->m_model->rowCount() ? p : -1;
}

void GridCardView::ensureVisible(int position) {
    const QRect r = cardRect(position);
    if (r.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top() - 8);
    else if (r.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + r.bottom() - viewport()->height() + 8);
}

int GridCardView::current() const {
    const QModelIndex i = m_grid->m_view->currentIndex();
    return i.isValid() && !i.parent().isValid() ? i.row() : -1;
}

void GridCardView::setCurrent(int position) {
    if (position < 0 || position >= m_grid->m_model->rowCount())
        return;
    ensureVisible(position);
    viewport()->update();
    m_grid->m_view->setCurrentIndex(m_grid->m_model->index(position, 0));
}

void GridCardView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const GridLayout& l = m_grid->layout();
    const GridOptions& o = l.options;
    p.fillRect(viewport()->rect(), gridColor(o.backColorBkg));
    const GridGroupModel* m = m_grid->m_model;
    const int rows = m->rowCount();
    if (rows == 0)
        return;
    const int first = std::max(0, cardAt(QPoint(8, 8)) - perRow());
    const int current = this->current();
    const auto order = l.displayOrder();
    std::vector<int> shown;
    for (int c : order)
        if (l.column(c)->visible())
            shown.push_back(c);
    const QFontMetrics capFm(o.columnHeaderFont), fm(o.font);
    for (int pos = first; pos < rows; ++pos) {
        const QRect r = cardRect(pos);
        if (r.top() > viewport()->height())
            break;
        const QModelIndex idx = m->index(pos, 0);
        const GridRowData d = m->rowData(idx);
        const QVariant bg = m->data(idx, Qt::BackgroundRole), fg = m->data(idx, Qt::ForegroundRole);
        p.fillRect(r, bg.isValid() ? bg.value<QBrush>().color() : gridColor(o.backColor));
        const QRect cap(r.left(), r.top(), r.width(), captionHeight());
        p.fillRect(cap, pos == current ? palette().color(QPalette::Highlight) : gridColor(o.backColorHeader));
        p.setPen(pos == current ? palette().color(QPalette::HighlightedText) : gridColor(o.foreColorHeader));
        p.setFont(o.columnHeaderFont);
        const QString title = o.cardCaptionPrefix + (shown.empty() ? QString() : d.cellText(shown.front()));
        p.drawText(cap.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
        p.setFont(o.font);
        p.setPen(fg.isValid() ? fg.value<QBrush>().color() : gridColor(o.foreColor));
        int y = cap.bottom() + 4;
        const int labelWidth = o.cardColumnHeaders ? r.width() * 2 / 5 : 0;
        for (int c : shown) {
            const QRect line(r.left() + 6, y, r.width() - 12, fm.height() + 2);
            if (o.cardColumnHeaders)
                p.drawText(line.adjusted(0, 0, -(r.width() - labelWidth), 0), Qt::AlignLeft | Qt::AlignVCenter,
                           fm.elidedText(l.column(c)->caption() + ':', Qt::ElideRight, labelWidth - 4));
            p.drawText(line.adjusted(labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(d.cellText(c), Qt::ElideRight, line.width() - labelWidth));
            y += fm.height() + 2;
        }
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void GridCardView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    layoutCards();
}

void GridCardView::mousePressEvent(QMouseEvent* e) {
    const int p = cardAt(e->position().toPoint());
    if (p >= 0 && cardRect(p).contains(e->position().toPoint()))
        setCurrent(p);
    emit m_grid->click();
}

void GridCardView::mouseDoubleClickEvent(QMouseEvent*) { emit m_grid->dblClick(); }

void GridCardView::keyPressEvent(QKeyEvent* e) {
    if (hostKeyAnswer(m_grid, e) == 0)
        return;
    const int per = perRow();
    int next = current();
    switch (e->key()) {
        case Qt::Key_Right: next += 1; break;
        case Qt::Key_Left: next -= 1; break;
        case Qt::Key_Down: next += per; break;
        case Qt::Key_Up: next -= per; break;
        case Qt::Key_Home: next = 0; break;
        case Qt::Key_End: next = m_grid->m_model->rowCount() - 1; break;
        default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    if (m_grid->m_model->rowCount() > 0) // no cards: nothing to move to
        setCurrent(std::clamp(next, 0, m_grid->m_model->rowCount() - 1));
}

// ---- editors ----

namespace {

QString lengthRefusal(const QString& name, int maxLength, int wouldBe) {
    return QStringLiteral("%1 holds at most %2 characters, and the text pasted would make it %3: it was not taken.")
        .arg(name)
        .arg(maxLength)
        .arg(wouldBe);
}

// A key a memo's editor keeps: a new line, or Up and Down between its own lines.
bool keptByMemo(const MemoTextEdit* memo, const QKeyEvent* k) {
    const int key = k->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return k->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || (k->modifiers() & Qt::AltModifier))
        return false;
    // By its lines, and by the lines a long one is wrapped into where it is laid out.
    const QTextCursor c = memo->textCursor();
    const QTextBlock block = c.block();
    const QTextLayout* layout = block.layout();
    const int lines = layout ? layout->lineCount() : 0;
    const int line = lines > 0 ? layout->lineForTextPosition(c.position() - block.position()).lineNumber() : 0;
    if (key == Qt::Key_Up)
        return block.previous().isValid() || line > 0;
    return block.next().isValid() || line < lines - 1;
}

} // namespace

GridDelegate::GridDelegate(GridControl* grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const int column = index.column() + 1;
    GridColumn* col = m_grid->column(column);
    if (!col)
        return nullptr;
    bool cancel = false;
    emit m_grid->beforeColEdit(column, &cancel);
    if (cancel)
        return nullptr;
    switch (col->editType()) {
        case EditDropDown:
            if (col->dropDown()) {
                // The drop-down grid is the editor: it opens under the cell once editing starts.
                QTimer::singleShot(0, m_grid, [g = m_grid, column] { g->openDropDown(column); });
                return nullptr;
            }
            break;
        case EditCalendarCombo: {
            const GridOptions& o = m_grid->layout().options;
            auto* e = new GridDateEditor(o.todayCaption, o.noneCaption, parent);
            // The keys reach the line edit inside: the grid's keys are taken there.
            e->lineEdit()->installEventFilter(const_cast<GridDelegate*>(this));
            // Today or None ends the edit at once.
            connect(e, &GridDateEditor::picked, this, [this, e] {
                emit const_cast<GridDelegate*>(this)->commitData(e);
                emit const_cast<GridDelegate*>(this)->closeEditor(e);
            });
            return e;
        }
        case EditCustom: {
            emit m_grid->customEditorStart(column, &cancel);
            if (cancel)
                return nullptr;
            if (m_grid->hostCustomEditors()) {
                // The host shows its own editor over the cell; this keeps the cell in edit mode.
                auto* holder = new QWidget(parent);
                holder->setObjectName("customEditorHolder");
                holder->setFocusPolicy(Qt::NoFocus);
                m_grid->m_customHolder = holder;
                m_grid->m_customColumn = column;
                return holder;
            }
            auto* e = new QLineEdit(parent);
            e->setObjectName("customEditor");
            emit m_grid->customEditorShow(column, e);
            return e;
        }
        case EditCheckBox:
        case EditNone: return nullptr;
        default: break;
    }
    const QString name = col->caption().isEmpty() ? col->dataField() : col->caption();
    if (multiLine(index)) {
        // A memo, or a text of several lines: its lines show, and those not touched stay as stored.
        auto* memo = new MemoTextEdit(parent);
        memo->setObjectName("memoEditor");
        memo->setMaxLength(col->maxLength());
        memo->setTabChangesFocus(true);
        memo->setToolTip(QStringLiteral("Shift+Enter starts a new line."));
        connect(memo, &MemoTextEdit::tooLong, m_grid, [grid = m_grid, name, max = col->maxLength()](int wouldBe) {
            ui::MsgBox(lengthRefusal(name, max, wouldBe), ui::vbExclamation, grid->window()->windowTitle());
        });
        return memo;
    }
    auto* e = new QLineEdit(parent);
    keepWithinLength(e, col->maxLength(), name);
    e->setFrame(false);
    (void)option;
    return e;
}

bool GridDelegate::multiLine(const QModelIndex& index) const {
    const int field = m_grid->m_table ? m_grid->m_table->fieldOf(index.column()) : -1;
    if (field >= 0 && m_grid->m_source) {
        const int type = m_grid->m_source->fieldType(field);
        if (type == ado::adLongVarWChar || type == ado::adLongVarChar)
            return true;
    }
    const QVariant v = index.data(Qt::EditRole);
    if (v.metaType().id() != QMetaType::QString)
        return false;
    const QString text = v.toString();
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// The line edit's own limit would cut a paste without a word: a change that would pass the
// length (0: none) is taken back whole, a key beyond it doing nothing and a longer paste
// saying so. Lines pasted into the one-line cell are joined first. Both are steps of the
// edit's undo: Ctrl+Z takes back the paste they mended.
void GridDelegate::keepWithinLength(QLineEdit* editor, int maxLength, const QString& name) const {
    auto taken = std::make_shared<QString>();
    auto mending = std::make_shared<bool>(false);
    auto last = std::make_shared<LastMend>();
    connect(editor, &QLineEdit::textChanged, editor, [editor, taken](const QString& text) {
        if (!editor->isModified()) // the cell's value as loaded, however long
            *taken = text;
    });
    connect(editor, &QLineEdit::textEdited, editor,
            [this, editor, taken, mending, last, maxLength, name](const QString& edited) {
                if (*mending) // the mend's own edit
                    return;
                const QScopedValueRollback guard(*mending, true);
                if (StepPastUnmended(editor, *taken, *last)) {
                    *taken = editor->text();
                    return;
                }
                const QString text = JoinedNewLines(*taken, edited);
                const bool fits = maxLength <= 0 || text.size() <= maxLength || text.size() <= taken->size();
                const QString mended = fits ? text : *taken;
                if (mended != edited) {
                    ReplaceEditedText(editor, mended);
                    *last = {edited, mended};
                }
                const int added = int(text.size() - taken->size());
                *taken = mended;
                if (fits || added <= 1)
                    return;
                // Said once the paste is over: a box shown from inside it runs the events that may
                // close and delete the editor under the paste.
                const QString said = lengthRefusal(name, maxLength, int(text.size()));
                QTimer::singleShot(0, m_grid, [grid = m_grid, said] {
                    ui::MsgBox(said, ui::vbExclamation, grid->window()->windowTitle());
                });
            });
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = cellSizeHint(option, index);
    s.setHeight(gridRowHeight(m_grid, s.height()));
    return s;
}

// The view asks for the same cells' sizes again and again (each layout of the rows, each
// change of their data) and the style lays the text out every time: its answers for the
// last few looks are kept.
QSize GridDelegate::cellSizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QWidget* widget = option.widget;
    CellLook look{o.text,
                  o.font,
                  o.decorationSize,
                  o.rect.size(),
                  o.icon.cacheKey(),
                  int(o.features),
                  int(o.state),
                  int(o.checkState),
                  int(o.displayAlignment),
                  int(o.decorationAlignment),
                  int(o.decorationPosition),
                  int(o.textElideMode),
                  int(o.direction),
                  int(o.viewItemPosition),
                  widget ? widget->logicalDpiY() : 0,
                  widget,
                  widget ? widget->style() : QApplication::style()};
    for (const auto& [known, size] : m_cellSizes)
        if (known == look)
            return size;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_cellSizes.size() >= 16)
        m_cellSizes.erase(m_cellSizes.begin());
    m_cellSizes.emplace_back(std::move(look), size);
    return size;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem top = option;
    if (const int preview = gridPreviewHeight(m_grid)) {
        // The back colour spans the whole row; the cell's own text keeps the first line.
        const QVariant bg = index.data(Qt::BackgroundRole);
        if (bg.canConvert<QBrush>())
            painter->fillRect(option.rect, bg.value<QBrush>());
        top.rect.setHeight(option.rect.height() - preview);
    }
    QStyledItemDelegate::paint(painter, top, index);
    // The current cell of a column with a list carries the list's button.
    const QAbstractItemView* view = m_grid->m_view;
    const GridColumn* col = m_grid->layout().column(index.column() + 1);
    if (view && col && col->dropDown() && index == view->currentIndex() && (index.flags() & Qt::ItemIsEditable) &&
        !(option.widget && option.widget != view)) {
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        QStyleOptionButton button;
        button.rect = gridDropDownButton(option.rect, gridPreviewHeight(m_grid));
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, painter, option.widget);
        QStyleOption arrow = button;
        arrow.rect = button.rect.adjusted(3, 3, -3, -3);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, option.widget);
    }
}

QRect gridDropDownButton(const QRect& cell, int previewHeight) {
    const QRect r = cell.adjusted(0, 0, -1, -1 - previewHeight);
    const int w = std::min(r.height(), 18);
    return QRect(r.right() - w + 1, r.top(), w, r.height());
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QStyleOptionViewItem top = option;
    top.rect.setHeight(option.rect.height() - gridPreviewHeight(m_grid));
    QStyledItemDelegate::updateEditorGeometry(editor, top, index);
    if (qobject_cast<MemoTextEdit*>(editor) && editor->parentWidget())
        placeMemo(editor, index);
    if (editor == m_grid->m_customHolder && editor->parentWidget())
        emit m_grid->customEditorPlace(
            index.column() + 1, QRect(editor->parentWidget()->mapTo(m_grid, top.rect.topLeft()), top.rect.size()),
            true);
}

// A memo's editor opens over the rows below its cell (above, near the bottom), tall enough
// for its lines, up to eight.
void GridDelegate::placeMemo(QWidget* editor, const QModelIndex& index) const {
    const QSize area = editor->parentWidget()->size();
    const QString text = index.data(Qt::EditRole).toString();
    const int lines = std::clamp(int(text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) -
                                     text.count(QStringLiteral("\r\n")) + 2),
                                 3, 8);
    const auto* memo = static_cast<MemoTextEdit*>(editor);
    QRect r = editor->geometry();
    const int wanted = lines * memo->fontMetrics().lineSpacing() + 2 * int(memo->document()->documentMargin()) +
        2 * memo->frameWidth();
    r.setHeight(std::min(std::max(r.height(), wanted), area.height()));
    r.setWidth(std::min(std::max(r.width(), 16 * memo->fontMetrics().averageCharWidth()), area.width()));
    if (r.bottom() >= area.height())
        r.moveBottom(area.height() - 1);
    if (r.right() >= area.width())
        r.moveRight(area.width() - 1);
    editor->setGeometry(r);
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == m_grid->m_customHolder) {
        m_grid->m_customHolder = nullptr;
        emit m_grid->customEditorPlace(index.column() + 1, QRect(), false);
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

namespace {

bool movesRows(const QKeyEvent* k) {
    const int key = k->key();
    return (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) &&
        !(k->modifiers() & Qt::AltModifier);
}

bool endsEdit(const QKeyEvent* k) {
    const int key = k->key();
    return movesRows(k) || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
        key == Qt::Key_Backtab;
}

} // namespace

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    if (object == m_grid->m_customHolder && (event->type() == QEvent::FocusOut || event->type() == QEvent::KeyPress))
        return false;
    // The date editor's line edit speaks for the editor.
    auto* editor = qobject_cast<QWidget*>(object);
    if (auto* date = editor ? qobject_cast<GridDateEditor*>(editor->parentWidget()) : nullptr)
        editor = date;
    auto* view = editor && editor->parentWidget() ? qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget())
                                                  : nullptr;
    if (!editor || !view)
        return QStyledItemDelegate::eventFilter(object, event);
    QModelIndex index = view->indexAt(editor->geometry().center());
    if (!index.isValid())
        index = view->currentIndex();
    switch (event->type()) {
        case QEvent::Wheel:
            // The wheel scrolls the rows; it never changes what the cell holds.
            QCoreApplication::sendEvent(view->viewport(), event);
            return true;
        case QEvent::FocusOut:
            // A box or a popup of the program's own takes the focus for a while: the edit goes on.
            if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
                return false;
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (auto* line = qobject_cast<QLineEdit*>(object); line && k->modifiers().testFlag(Qt::ControlModifier) &&
                (k->key() == Qt::Key_Home || k->key() == Qt::Key_End)) {
                // The line's own start and end: a line edit leaves Ctrl+Home and Ctrl+End to
                // the view, which would end the edit and go to the first or last row.
                const bool mark = k->modifiers().testFlag(Qt::ShiftModifier);
                if (k->key() == Qt::Key_Home)
                    line->home(mark);
                else
                    line->end(mark);
                return true;
            }
            if (auto* memo = qobject_cast<MemoTextEdit*>(editor)) {
                if (keptByMemo(memo, k))
                    return false;
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                    // Enter ends the edit as in every cell; once the key is over, as the
                    // view's own editors are closed.
                    QMetaObject::invokeMethod(
                        this,
                        [this, kept = QPointer<QWidget>(editor)] {
                            if (!kept)
                                return;
                            emit commitData(kept);
                            emit closeEditor(kept, QAbstractItemDelegate::SubmitModelCache);
                        },
                        Qt::QueuedConnection);
                    return true;
                }
            }
            if (!endsEdit(k))
                break;
            if (const QString why = refusal(editor, index); !why.isEmpty()) {
                sayRefused(editor, index, why);
                return true;
            }
            if (movesRows(k)) {
                // The edit ends with the value as typed, then the grid moves as it does without an editor.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                QTimer::singleShot(0, view, [view = QPointer<QAbstractItemView>(view), key = k->key(),
                                             modifiers = k->modifiers()] {
                    if (!view)
                        return;
                    QKeyEvent press(QEvent::KeyPress, key, modifiers);
                    QCoreApplication::sendEvent(view, &press);
                });
                return true;
            }
            break;
        }
        default: break;
    }
    if (editor != object) {
        // Keys the line edit would act on itself stay its own; those that end the edit end it.
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (endsEdit(k) || k->key() == Qt::Key_Escape) {
                QStyledItemDelegate::eventFilter(editor, event);
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut)
            return QStyledItemDelegate::eventFilter(editor, event);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

GridDelegate::ValueKind GridDelegate::valueKind(const QModelIndex& index) const {
    const GridColumn* col = m_grid->column(index.column() + 1);
    const int field = m_grid->m_table ? m_grid->m_table->fieldOf(index.column()) : -1;
    if (!col || field < 0 || !m_grid->m_source || col->editType() == EditCustom || col->dropDown())
        return ValueKind::Other;
    const GridFieldClass k = ClassifyFieldType(m_grid->m_source->fieldType(field));
    if (k.sortType == SortNumeric && !k.checkBox)
        return k.wholeNumbers ? ValueKind::WholeNumber : ValueKind::Number;
    return k.sortType == SortDate || k.sortType == SortDateTime ? ValueKind::Date : ValueKind::Other;
}

QString GridDelegate::nameOf(const QModelIndex& index) const {
    const GridColumn* col = m_grid->column(index.column() + 1);
    if (!col)
        return QString();
    return col->caption().isEmpty() ? col->dataField() : col->caption();
}

QString GridDelegate::refusal(QWidget* editor, const QModelIndex& index) const {
    if (auto* d = qobject_cast<GridDateEditor*>(editor))
        return d->value().isValid() ? QString() : DateRefusal(d->text());
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || !line->isModified() || line->text().trimmed().isEmpty())
        return QString();
    switch (valueKind(index)) {
        case ValueKind::Number: return NumberRefusal(line->text(), false);
        case ValueKind::WholeNumber: return NumberRefusal(line->text(), true);
        case ValueKind::Date: return DateRefusal(line->text());
        case ValueKind::Other: break;
    }
    return QString();
}

void GridDelegate::sayRefused(QWidget* editor, const QModelIndex& index, const QString& why) const {
    auto* date = qobject_cast<GridDateEditor*>(editor);
    auto* line = date ? date->lineEdit() : qobject_cast<QLineEdit*>(editor);
    const QString said = RefusalText(nameOf(index), line ? line->text() : QString(), why);
    QTimer::singleShot(0, m_grid, [grid = m_grid, said, kept = QPointer<QLineEdit>(line)] {
        ui::MsgBox(said, ui::vbExclamation, grid->window()->windowTitle());
        if (kept)
            kept->selectAll();
    });
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant v = index.data(Qt::EditRole);
    if (auto* d = qobject_cast<GridDateEditor*>(editor)) {
        d->setValue(v);
        return;
    }
    const bool nullish = !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
    if (auto* l = qobject_cast<QLineEdit*>(editor)) {
        l->setText(nullish ? QString() : v.toString());
        return;
    }
    if (auto* memo = qobject_cast<MemoTextEdit*>(editor)) {
        memo->setText(nullish ? QString() : v.toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (editor == m_grid->m_customHolder) {
        // The host writes its editor's value itself.
        emit m_grid->customEditorEnd(index.column() + 1, QVariant());
        return;
    }
    // A text the field cannot hold is not taken: the cell keeps its value and the user is told.
    if (const QString why = refusal(editor, index); !why.isEmpty()) {
        sayRefused(editor, index, why);
        return;
    }
    QVariant v;
    if (auto* d = qobject_cast<GridDateEditor*>(editor)) {
        v = d->value();
    } else if (auto* memo = qobject_cast<MemoTextEdit*>(editor)) {
        if (!memo->isModified())
            return; // untouched, the cell keeps its value as stored
        v = memo->text();
        const GridColumn* col = m_grid->column(index.column() + 1);
        if (memo->text().isEmpty() && col && col->emptyValue() == 1)
            v = QVariant::fromValue(nullptr);
    } else if (auto* l = qobject_cast<QLineEdit*>(editor)) {
        v = l->text();
        const GridColumn* col = m_grid->column(index.column() + 1);
        if (l->text().isEmpty() && col && col->emptyValue() == 1)
            v = QVariant::fromValue(nullptr);
        if (col && col->editType() == EditCustom)
            emit m_grid->customEditorEnd(index.column() + 1, v);
        if (col && col->dropDown() && !l->text().isEmpty()) {
            GridControl* dd = col->dropDown();
            if (dd->boundColumnIndex() >= 1 && dd->findRow(dd->boundColumnIndex(), FindEqual, v) == 0) {
                bool refuse = false;
                emit m_grid->notInList(index.column() + 1, v, &refuse);
                if (refuse)
                    return;
            }
        }
        // A number or date typed is read as every field of the program reads it.
        if (l->isModified() && !l->text().trimmed().isEmpty()) {
            switch (valueKind(index)) {
                case ValueKind::Number:
                case ValueKind::WholeNumber: v = *TypedNumber(l->text()); break;
                case ValueKind::Date: v = *TypedDate(l->text()); break;
                case ValueKind::Other: break;
            }
        }
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, v, Qt::EditRole);
}

// ---- date editor ----

GridDateEditor::GridDateEditor(const QString& todayCaption, const QString& noneCaption, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_popup(new QFrame(this, Qt::Popup)),
      m_calendar(new QCalendarWidget(m_popup)) {
    setObjectName("dateEditor");
    setAutoFillBackground(true);
    m_edit->setFrame(false);
    auto* drop = new QToolButton(this);
    drop->setArrowType(Qt::DownArrow);
    drop->setFocusPolicy(Qt::NoFocus);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_edit, 1);
    box->addWidget(drop);
    setFocusProxy(m_edit);
    connect(drop, &QToolButton::clicked, this, &GridDateEditor::openCalendar);
    // The calendar that drops down carries the two buttons under its days.
    m_popup->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* column = new QVBoxLayout(m_popup);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(m_calendar);
    auto* buttons = new QHBoxLayout;
    auto* today = new QPushButton(todayCaption, m_popup);
    auto* none = new QPushButton(noneCaption, m_popup);
    today->setObjectName("today");
    none->setObjectName("none");
    buttons->addStretch();
    buttons->addWidget(today);
    buttons->addWidget(none);
    column->addLayout(buttons);
    connect(today, &QPushButton::clicked, this, [this] { pick(QDateTime(QDate::currentDate(), QTime(0, 0))); });
    connect(none, &QPushButton::clicked, this, [this] { pick(QVariant::fromValue(nullptr)); });
    connect(m_calendar, &QCalendarWidget::activated, this,
            [this](QDate d) { pick(QDateTime(d, QTime(0, 0))); });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate d) { pick(QDateTime(d, QTime(0, 0))); });
}

void GridDateEditor::setValue(const QVariant& v) {
    m_loaded = v;
    const bool nullish = !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
    m_loadedText = nullish ? QString() : vb::Format(v, QStringLiteral("Short Date"));
    m_edit->setText(m_loadedText);
    m_edit->setModified(false);
}

QString GridDateEditor::text() const { return m_edit->text(); }

QVariant GridDateEditor::value() const {
    const QString t = m_edit->text().trimmed();
    if (t == m_loadedText.trimmed())
        return m_loaded.isValid() ? m_loaded : QVariant::fromValue(nullptr);
    if (t.isEmpty())
        return QVariant::fromValue(nullptr);
    const std::optional<QDateTime> d = TypedDate(t);
    return d ? QVariant(*d) : QVariant();
}

void GridDateEditor::openCalendar() {
    const QVariant v = value();
    const QDateTime shown = v.isValid() && v.metaType().id() != QMetaType::Nullptr ? v.toDateTime() : QDateTime();
    m_calendar->setSelectedDate(shown.isValid() ? shown.date() : QDate::currentDate());
    PlacePopup(m_popup, this);
    m_popup->show();
    m_calendar->setFocus();
}

void GridDateEditor::pick(const QVariant& v) {
    m_popup->hide();
    m_loaded = v;
    m_loadedText = v.metaType().id() == QMetaType::Nullptr ? QString() : vb::Format(v, QStringLiteral("Short Date"));
    m_edit->setText(m_loadedText);
    m_edit->setModified(true);
    emit picked();
}

} // namespace widgets

#include "moc_GridViews.cpp"
