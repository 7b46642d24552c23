#include "platform/widgets/grid/GridControl.h"

#include "platform/widgets/common/WheelGuard.h"
#include "platform/widgets/grid/GridGroupTotals.h"

#include "platform/ado/EngineFaults.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GiveWay.h"
#include "platform/widgets/grid/GridColor.h"
#include "platform/widgets/grid/GridFieldClass.h"
#include "platform/widgets/grid/GridModel.h"
#include "platform/widgets/grid/GridNumberWidths.h"
#include "platform/widgets/grid/GridRowSource.h"
#include "platform/widgets/grid/RecordsetRowSource.h"
#include "platform/widgets/grid/GridViews.h"

#include <QPartialOrdering>

#include <QApplication>
#include <QDrag>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QBackingStore>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>
#include <utility>

namespace widgets {

namespace {
const char* kColumnMime = "application/x-quillark-grid-column";

// A font set on the widget itself (not one it inherits), set only when it differs.
void setOwnFont(QWidget& w, const QFont& font) {
    if (!w.testAttribute(Qt::WA_SetFont) || w.font() != font)
        w.setFont(font);
}

// What the grid showed when its painting was held, painted in its place.
class HeldPicture final : public QWidget {
public:
    HeldPicture(const QPixmap& picture, QWidget* grid) : QWidget(grid), m_picture(picture) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(grid->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

// What the widget shows now: the pixels the window's backing store already holds for it,
// where the store keeps them as an image; drawn anew only where it does not. A hold comes
// at every reload, and drawing a large grid again costs what painting it did.
QPixmap shownPicture(QWidget& w) {
    if (QBackingStore* store = w.backingStore()) {
        QPaintDevice* device = store->paintDevice();
        if (device && device->devType() == QInternal::Image) {
            const auto* image = static_cast<const QImage*>(device);
            const qreal ratio = image->devicePixelRatio();
            const QRect area(w.mapTo(w.window(), QPoint(0, 0)) * ratio, w.size() * ratio);
            if (!area.isEmpty() && image->rect().contains(area)) {
                QPixmap picture = QPixmap::fromImage(image->copy(area));
                picture.setDevicePixelRatio(ratio);
                return picture;
            }
        }
    }
    return w.grab();
}
} // namespace

GridControl::GridControl(QWidget* parent) : QWidget(parent) {
    KeepValuesFromWheel(this);
    m_layout.options.font = font();
    m_layout.options.columnHeaderFont = font();
    m_layout.setObserver(this);

    m_table = new GridTableModel(&m_layout, this);
    m_model = new GridGroupModel(m_table, &m_layout, this);
    m_model->setRowFormatHook([this](GridRowData& d) { emit rowFormat(d); });
    m_model->beforeShowingOrder = [this] { settleWork(); };
    m_model->beforeUpdate = [this](int, int, const QVariant&) {
        bool cancel = false;
        emit beforeUpdate(&cancel);
        return !cancel;
    };
    m_model->afterUpdate = [this](int, int) {
        forgetReplacements();
        emit afterUpdate();
    };
    m_model->onError = [this](const QString& e) { reportError(e); };

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_box = new GridGroupByBox(this, this);
    m_stack = new QStackedWidget(this);
    // Table mode: the record selectors beside whichever view holds the rows.
    m_tablePage = new QWidget(m_stack);
    auto* tableBox = new QHBoxLayout(m_tablePage);
    tableBox->setContentsMargins(0, 0, 0, 0);
    tableBox->setSpacing(0);
    m_rowHeaders = new GridRowHeaders(this, m_tablePage);
    m_views = new QStackedWidget(m_tablePage);
    m_tree = new GridTreeView(this, false, m_views);
    m_flat = new GridFlatView(this, false, m_views);
    m_views->addWidget(m_flat);
    m_views->addWidget(m_tree);
    tableBox->addWidget(m_rowHeaders);
    tableBox->addWidget(m_views, 1);
    m_cards = new GridCardView(this, m_stack);
    m_stack->addWidget(m_tablePage);
    m_stack->addWidget(m_cards);
    m_navigator = new QLabel(this);
    m_navigator->setObjectName("navigator");
    box->addWidget(m_box);
    m_totals = new GridTotalsBar(this, this);
    box->addWidget(m_stack, 1);
    box->addWidget(m_totals);
    box->addWidget(m_navigator);

    wireView(m_tree);
    wireView(m_flat);
    connect(m_tree, &QTreeView::expanded, m_rowHeaders, qOverload<>(&QWidget::update));
    connect(m_tree, &QTreeView::collapsed, m_rowHeaders, qOverload<>(&QWidget::update));
    connect(m_tree, &QTreeView::expanded, this, &GridControl::groupExpanded);
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& group) {
        if (m_groupsOpenAsShown)
            m_closedGroups.insert(group);
    });
    m_view = m_flat;
    attachModel();
    connect(m_model, &QAbstractItemModel::dataChanged, m_totals, &GridTotalsBar::invalidate);
    connect(m_model, &GridGroupModel::arranged, this, [this] {
        if (std::exchange(m_rebuildAsked, false))
            rowsRebuilt();
    });
    connect(m_model, &GridGroupModel::arrangingChanged, this, &GridControl::arrangingChanged);
    connect(m_model, &GridGroupModel::arrangingProgress, this, &GridControl::setWorkProgress);
    syncView();
}

QHeaderView* GridControl::headerOf(const QAbstractItemView* view) {
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    return static_cast<const QTableView*>(view)->horizontalHeader();
}

QHeaderView* GridControl::columnHeader() const { return headerOf(m_view); }

// Both table views report to the grid the same way; only the one holding the model is shown.
void GridControl::wireView(QAbstractItemView* view) {
    view->setItemDelegate(new GridDelegate(this, view));
    QHeaderView* header = headerOf(view);
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionMoved, this, [this, header] {
        if (m_syncing || header != columnHeader())
            return;
        // Display positions follow the header's visual order.
        m_syncing = true;
        for (int v = 0; v < header->count(); ++v)
            m_layout.column(header->logicalIndex(v) + 1)->setPosition(v + 1);
        m_syncing = false;
        syncFrozen();
        m_totals->update();
        emit layoutChanged(ChangeColumnMoved);
    });
    connect(header, &QHeaderView::sectionResized, this, [this, header](int section, int, int size) {
        if (m_syncing || header != columnHeader() || !m_layout.column(section + 1))
            return;
        m_syncing = true;
        m_layout.column(section + 1)->setWidth(pixelsToTwips(size));
        m_syncing = false;
        syncFrozen();
        m_totals->update();
        emit layoutChanged(ChangeColumnResized);
    });
    connect(header, &QHeaderView::sectionClicked, this, &GridControl::headerClicked);
    connect(view->verticalScrollBar(), &QScrollBar::sliderMoved, this, [this] {
        if (!m_layout.options.scrollToolTips)
            return;
        const GridRowData d = rowData(firstRow());
        QToolTip::showText(QCursor::pos(), d.cellText(m_layout.options.scrollToolTipColumn), this);
    });
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, m_totals, qOverload<>(&QWidget::update));
}

// The model on m_view; each setModel brings a new selection model. The grid hears of a
// reset after the view has taken it, so that the expansion it applies is not wiped.
void GridControl::attachModel() {
    setViewModel(m_view, m_model);
    disconnect(m_model, &QAbstractItemModel::modelReset, this, &GridControl::rowsReset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridControl::rowsReset);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i, const QModelIndex& previous) {
                // A move taken back (its row's write refused) has reported the row kept.
                if (i != m_view->currentIndex())
                    return;
                if (m_source && m_model->sourceRow(i) >= 0)
                    m_source->setCurrentRow(m_model->sourceRow(i));
                updateNavigator();
                m_currentSeen = i;
                emit currentCellChanged(rowOfIndex(previous), previous.isValid() ? previous.column() + 1 : 0);
                emit selectionChange();
            });
    // Rows selected or let go without the current row moving (select all, a range). A move
    // of the current row selects before it reports the move: that one reports once, above.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_view->selectionModel()->currentIndex() == m_currentSeen)
            emit selectionChange();
    });
}

// A view and its headers make a new selection model on every setModel and leave the old
// one behind, still listening to the model: those no view uses any more go.
void GridControl::setViewModel(QAbstractItemView* view, QAbstractItemModel* model) {
    view->setModel(model);
    QSet<QItemSelectionModel*> used;
    for (const QAbstractItemView* v : view->findChildren<QAbstractItemView*>())
        used.insert(v->selectionModel());
    used.insert(view->selectionModel());
    for (QItemSelectionModel* m : view->findChildren<QItemSelectionModel*>()) {
        if (!used.contains(m)) {
            m->disconnect(this);
            m->deleteLater();
        }
    }
}

int GridControl::groupIndent() const {
    // Record rows stand indented under every level of groups in the first column shown.
    return m_view == m_tree && m_model->groupCount() > 0
        ? m_tree->indentation() * (m_model->groupCount() + (m_tree->rootIsDecorated() ? 1 : 0))
        : 0;
}

void GridControl::fitNumbers() {
    m_syncing = true;
    const bool widened =
        fitNumberColumns(m_layout, *m_table, *m_model, *m_totals, *columnHeader(), m_numberWidths, groupIndent());
    m_syncing = false;
    m_fitRows = m_table->rowCount();
    m_totals->columnsFitted();
    if (widened)
        syncFrozen();
}

void GridControl::fitShownNumbers() {
    // Every row was looked at by the last fit.
    if ((m_fitRows == m_table->rowCount() && m_fitRows <= kNumberWidthScanRows) || m_layout.options.viewMode == ViewCard)
        return;
    // The rows from the top of the view down to its bottom, as the row headers walk them.
    std::vector<int> rows;
    std::vector<QModelIndex> footers;
    const int height = m_view->viewport()->height();
    for (QModelIndex i = m_view->indexAt(QPoint(1, 0)); i.isValid();) {
        const QRect r = m_view->visualRect(i);
        if (r.top() >= height)
            break;
        if (const int source = m_model->sourceRow(i); source >= 0)
            rows.push_back(source);
        else if (m_model->isFooter(i))
            footers.push_back(i);
        const QModelIndex next = m_view->indexAt(QPoint(1, r.bottom() + 1));
        if (!next.isValid() || next == i || m_view->visualRect(next).top() <= r.top())
            break;
        i = next;
    }
    m_syncing = true;
    const bool widened = widgets::fitShownNumbers(m_layout, *m_table, *m_model, *columnHeader(), m_numberWidths,
                                                  groupIndent(), rows, footers);
    m_syncing = false;
    if (widened)
        syncFrozen();
}

// New rows or a new order: grouped rows need the tree, and the default expansion applies again.
void GridControl::rowsReset() {
    ++m_resets;
    // Taking the rows in (measured, fitted, painted) is this turn's work.
    ui::StepTookTurn();
    if (m_model->reordered())
        m_totals->update(); // the same rows: their totals stand
    else
        m_totals->invalidate();
    m_rowHeaders->update();
    if (!chooseView())
        applyGroupExpansion();
    if (m_view == m_flat)
        m_flat->measureRows();
    fitNumbers();
    updateNavigator();
    // A reset drops the selection without a word from the selection model: say so, so that
    // what reads the selection (the status text) does not keep the rows that went.
    if (m_redrawHold > 0) {
        m_pendingSelection = true;
        m_rowsFresh = true;
    } else {
        emit selectionChange();
    }
}

bool GridControl::chooseView() {
    QAbstractItemView* wanted = m_model->groupCount() > 0 ? static_cast<QAbstractItemView*>(m_tree) : m_flat;
    if (wanted == m_view)
        return false;
    // The frozen overlay belongs to the view it lies on.
    delete m_frozen;
    m_frozen = nullptr;
    setViewModel(m_view, nullptr);
    m_view = wanted;
    attachModel();
    syncView(); // measures the flat view's rows too
    applyGroupExpansion();
    return true;
}

GridControl::~GridControl() {
    // The owned row source goes first: as a child it would go after the models.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    delete m_ownedSource;
    // The views ask the models, which read m_layout: they go before the layout does.
    // Nothing they say while going down reaches the grid.
    m_layout.setObserver(nullptr);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_tree), static_cast<QAbstractItemView*>(m_flat)}) {
        headerOf(view)->viewport()->removeEventFilter(this);
        view->disconnect(this);
        headerOf(view)->disconnect(this);
        view->verticalScrollBar()->disconnect(this);
    }
    m_view->selectionModel()->disconnect(this);
    m_model->disconnect(this);
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// ---- binding ----

void GridControl::createColumnsFromSource() {
    if (!m_source || m_layout.columnCount() > 0)
        return;
    m_syncing = true;
    for (int f = 0; f < m_source->fieldCount(); ++f) {
        const QString name = m_source->fieldName(f);
        // A name the result repeats keeps its caption and field; its key is made unique.
        QString key = name;
        for (int n = 2; m_layout.column(key); ++n)
            key = QStringLiteral("%1 (%2)").arg(name).arg(n);
        GridColumn* column = m_layout.addColumn(key, name);
        column->setDataField(name);
        ApplyFieldClass(*column, m_source->fieldType(f));
    }
    m_syncing = false;
}

void GridControl::setRecordset(GridRowSource* source) {
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_endWhenIn = false;
    m_waitingOrder.reset();
    forgetReplacements();
    if (m_source) {
        connect(m_source, &GridRowSource::reset, this, [this] { forgetReplacements(); });
        connect(m_source, &QObject::destroyed, this, [this] { setRecordset(nullptr); });
    }
    createColumnsFromSource();
    m_table->setSource(m_source); // resets: the group model rebuilds
    // The reset maps the columns as they are now: a held column change is done with.
    m_pendingStructure = false;
    syncView();
    if (m_source) {
        // After the models, which take the rows first.
        connect(m_source, &GridRowSource::rowsAdded, this, [this] {
            m_totals->takeRows();
            m_rowHeaders->update();
            updateNavigator();
        });
        connect(m_source, &GridRowSource::rowsArrived, this, [this] {
            m_totals->rowsIn();
            // The last rows and the total over all of them may be wider than the first ones
            // (an order made again has measured them already).
            if (m_fitRows != m_table->rowCount())
                fitNumbers();
            m_rowHeaders->update();
            updateNavigator();
            if (std::exchange(m_endWhenIn, false) && m_view) {
                // Ctrl+End pressed while they arrived, as if pressed now.
                QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                QCoreApplication::sendEvent(m_view, &end);
            }
            emit arrivingChanged(false);
            // The rows read are shown; the reading's failure is not kept from the user.
            if (const QString failure = m_source ? m_source->takeReadFailure() : QString(); !failure.isEmpty())
                reportError(failure);
        });
        if (m_source->rowsArriving())
            emit arrivingChanged(true);
    }
}

bool GridControl::rowsArriving() const { return m_source && m_source->rowsArriving(); }

void GridControl::waitForRows() {
    if (m_source)
        waitForEveryRow(*m_source);
}

void GridControl::stopRows() {
    if (m_source)
        m_source->stopRows();
}

void GridControl::setAdoRecordset(const ado::Recordset& rs) {
    GridRowSource* old = m_ownedSource;
    m_ownedSource = new RecordsetRowSource(rs, this);
    setRecordset(m_ownedSource);
    if (old)
        old->stopRows(); // rows the grid no longer shows are not read on
    delete old;
}

void GridControl::clearAdoRecordset() {
    GridRowSource* old = m_ownedSource;
    m_ownedSource = nullptr;
    if (old && m_source == old)
        setRecordset(nullptr);
    if (old)
        old->stopRows(); // and the connection is free for the next catalog at once
    delete old;
}

std::optional<ado::Recordset> GridControl::adoRecordset() const {
    if (const auto* source = qobject_cast<const RecordsetRowSource*>(m_source.data()))
        return source->recordset();
    return std::nullopt;
}

int GridControl::headerHeightTwips() const {
    if (!m_layout.options.columnHeaders)
        return 0;
    const QHeaderView* h = columnHeader();
    const int px = h && h->height() > 0 && h->isVisible() ? h->height()
        : h                                               ? h->sizeHint().height()
            : QFontMetrics(m_layout.options.columnHeaderFont).height() + 6;
    return pixelsToTwips(px);
}

int GridControl::rowHeightTwips() const {
    return pixelsToTwips(gridRowHeight(this, QFontMetrics(m_layout.options.font).height() + 4));
}

void GridControl::clearFields() { m_layout.clearColumns(); }

void GridControl::refetch() {
    forgetReplacements();
    if (m_source)
        m_source->refresh(); // the table model resets on the source's reset
    else
        m_table->relayout();
}

void GridControl::rebind() { refetch(); }

void GridControl::refreshRowByBookmark(double bookmark) {
    if (!m_source)
        return;
    const int src = m_source->rowOfBookmark(bookmark);
    if (src < 0)
        return;
    m_model->invalidateFormats();
    const QModelIndex i = m_model->indexOfSourceRow(src);
    if (i.isValid())
        m_view->viewport()->update(m_view->visualRect(i));
}

void GridControl::setRedraw(bool on) {
    if (!on) {
        if (m_redrawHold++ == 0) {
            holdPainting(true);
            m_rowsFresh = false;
        }
        return;
    }
    if (m_redrawHold == 0)
        return;
    if (--m_redrawHold == 0) {
        if (m_pendingStructure) {
            m_pendingStructure = false;
            rebuildColumns();
        }
        syncView(std::exchange(m_rowsFresh, false));
        holdPainting(false);
        update();
        if (m_pendingSelection) {
            m_pendingSelection = false;
            emit selectionChange();
        }
    }
}

// ---- layout ----

void GridControl::layoutTouched(bool structural) {
    if (m_syncing)
        return;
    m_rowsFresh = false;
    forgetReplacements();
    if (m_redrawHold > 0) {
        m_pendingStructure = m_pendingStructure || structural;
        return;
    }
    if (structural)
        rebuildColumns();
    else
        syncView();
}

void GridControl::rebuildColumns() {
    m_table->relayout(); // the group model rebuilds on the reset
    syncView();
}

void GridControl::setLayout(const GridLayout& layout) {
    m_rowsFresh = false;
    m_waitingOrder.reset();
    m_syncing = true;
    m_layout = layout;
    m_syncing = false;
    if (m_redrawHold > 0)
        m_pendingStructure = true;
    else
        rebuildColumns();
}

bool GridControl::loadLayout(const QString& text, QString* error) {
    GridLayout next;
    if (!next.fromJson(text, error))
        return false;
    setLayout(next);
    return true;
}

void GridControl::applyOptions() { layoutTouched(false); }

void GridControl::syncView(bool rowsFresh) {
    if (m_redrawHold > 0)
        return;
    const GridOptions& o = m_layout.options;
    m_syncing = true;
    QHeaderView* h = columnHeader();
    const bool cards = o.viewMode == ViewCard;
    m_stack->setCurrentWidget(cards ? static_cast<QWidget*>(m_cards) : m_tablePage);
    m_views->setCurrentWidget(m_view);
    m_rowHeaders->setVisible(o.rowHeaders && !cards);
    m_rowHeaders->setFixedWidth(m_rowHeaders->sizeHint().width());
    m_rowHeaders->update();
    if (const QFrame::Shape shape = o.borderStyle == 0 ? QFrame::NoFrame : QFrame::StyledPanel;
        m_view->frameShape() != shape)
        m_view->setFrameShape(shape);
    // Without continuous scrolling the rows follow the scroll box when it is let go.
    m_view->verticalScrollBar()->setTracking(o.continuousScroll);
    m_box->setVisible(o.groupByBoxVisible && !cards && !o.actAsDropDown);
    m_box->followLevels();
    m_navigator->setVisible(o.recordNavigator);
    m_totals->setVisible(o.totalsRow != 0 && !cards);
    // The totals are written in the rows' font: the bar grows with it.
    // Setting a font or palette a widget already has still resolves it against the
    // application's, which costs more than the rest of a sync.
    setOwnFont(*m_totals, o.font);
    m_totals->invalidate();
    h->setHidden(!o.columnHeaders);
    setOwnFont(*m_view, o.font);
    setOwnFont(*h, o.columnHeaderFont);
    h->setSectionsMovable(o.allowColumnDrag);
    m_view->setSelectionMode(o.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_view->setDragEnabled(!o.actAsDropDown);
    m_view->setDragDropMode(o.actAsDropDown ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragOnly);
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, gridColor(o.backColorBkg));
    pal.setColor(QPalette::Text, gridColor(o.foreColor));
    if (!m_view->testAttribute(Qt::WA_SetPalette) || m_view->palette() != pal)
        m_view->setPalette(pal);
    const auto order = m_layout.displayOrder();
    for (size_t v = 0; v < order.size(); ++v) {
        const int logical = order[v] - 1;
        if (h->visualIndex(logical) != int(v))
            h->moveSection(h->visualIndex(logical), int(v));
    }
    for (int c = 1; c <= m_layout.columnCount(); ++c) {
        const GridColumn* col = m_layout.column(c);
        if (col->dropDown()) {
            connect(col->dropDown()->m_model, &QAbstractItemModel::modelReset, this, &GridControl::dropDownRowsChanged,
                    Qt::UniqueConnection);
            // Gone, it replaces no texts: the cells show their own values again.
            connect(col->dropDown(), &QObject::destroyed, this, &GridControl::dropDownDestroyed, Qt::UniqueConnection);
        }
        h->setSectionHidden(c - 1, !col->visible());
        if (!o.columnAutoResize)
            h->resizeSection(c - 1, std::max(4, twipsToPixels(col->width())));
    }
    h->setSectionResizeMode(o.columnAutoResize ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!m_layout.sortKeys.empty()) {
        h->setSortIndicatorShown(true);
        // The header draws Qt's ascending indicator pointing down; ours points up for
        // ascending and down for descending, so the order is handed over turned round.
        h->setSortIndicator(m_layout.sortKeys.front().column - 1,
                            m_layout.sortKeys.front().order < 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    } else {
        h->setSortIndicatorShown(false);
    }
    m_syncing = false;
    if (gridPreviewLines(this) != m_previewLinesShown || o.rowHeight != m_rowHeightShown) {
        // Rows change height: the view measures them again.
        m_previewLinesShown = gridPreviewLines(this);
        m_rowHeightShown = o.rowHeight;
        m_view->doItemsLayout();
        if (m_frozen)
            m_frozen->doItemsLayout();
    }
    if (m_view == m_flat)
        m_flat->measureRows();
    // Rows read under the layout as it is need no second look; else their formats go.
    if (!rowsFresh)
        m_model->invalidateFormats();
    syncFrozen();
    m_cards->layoutCards();
    updateNavigator();
    m_view->viewport()->update();
}

// Frozen leading columns: a second view over the same model laid on the left edge.
void GridControl::syncFrozen() {
    const int n = m_layout.options.frozenColumns;
    if (n <= 0 || m_layout.options.viewMode != ViewTable) {
        if (m_frozen)
            m_frozen->hide();
        return;
    }
    if (!m_frozen) {
        QAbstractItemView* frozen = nullptr;
        if (m_view == m_tree) {
            auto* tree = new GridTreeView(this, true, m_view);
            connect(m_tree, &QTreeView::expanded, tree, &QTreeView::expand);
            connect(m_tree, &QTreeView::collapsed, tree, &QTreeView::collapse);
            connect(tree, &QTreeView::expanded, m_tree, &QTreeView::expand);
            connect(tree, &QTreeView::collapsed, m_tree, &QTreeView::collapse);
            frozen = tree;
        } else {
            frozen = new GridFlatView(this, true, m_view);
        }
        m_frozen = frozen;
        setViewModel(frozen, m_model);
        frozen->setSelectionModel(m_view->selectionModel());
        frozen->setItemDelegate(new GridDelegate(this, frozen));
        frozen->setFocusPolicy(Qt::NoFocus);
        frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        headerOf(frozen)->setSectionsMovable(false);
        frozen->setFrameShape(QFrame::NoFrame);
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, frozen->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(
            m_model, &QAbstractItemModel::modelReset, frozen, [this] { syncFrozen(); }, Qt::QueuedConnection);
    }
    QHeaderView* h = columnHeader();
    QHeaderView* fh = headerOf(m_frozen);
    fh->setHidden(h->isHidden());
    m_frozen->setFont(m_view->font());
    m_frozen->setPalette(m_view->palette());
    fh->setFont(h->font());
    int shown = 0, width = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (fh->visualIndex(logical) != v)
            fh->moveSection(fh->visualIndex(logical), v);
        const bool keep = !h->isSectionHidden(logical) && shown < n;
        fh->setSectionHidden(logical, !keep);
        if (keep) {
            ++shown;
            fh->resizeSection(logical, h->sectionSize(logical));
            width += h->sectionSize(logical);
        }
    }
    if (m_view == m_tree) {
        // Keep the expansion the same in both views.
        auto* frozen = static_cast<GridTreeView*>(m_frozen);
        frozen->setRootIsDecorated(m_tree->rootIsDecorated());
        for (const QModelIndex& g : m_model->groupIndexes())
            frozen->setExpanded(g, m_tree->isExpanded(g));
    } else {
        static_cast<GridFlatView*>(m_frozen)->measureRows();
    }
    const int f = m_view->frameWidth();
    m_frozen->setGeometry(f, f, width, m_view->viewport()->height() + (h->isHidden() ? 0 : h->height()));
    m_frozen->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
    m_frozen->show();
    m_frozen->raise();
}

// A held grid's parts paint nothing, and a repaint of the window over them (a box moved
// across while the database is waited for, the window exposed) would leave its background
// there: the picture they showed at the hold stands over them instead. Taken at the hold,
// it never shows rows the grid is still reading.
void GridControl::holdPainting(bool hold) {
    if (hold && isVisible() && !size().isEmpty()) {
        auto* picture = new HeldPicture(shownPicture(*this), this);
        picture->show();
        picture->raise();
        m_heldPicture = picture;
    } else if (!hold) {
        delete m_heldPicture;
    }
    for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part != m_heldPicture && !part->isWindow())
            part->setUpdatesEnabled(!hold);
}

void GridControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_heldPicture)
        m_heldPicture->setGeometry(rect());
    if (m_frozen && m_frozen->isVisible())
        QTimer::singleShot(0, this, &GridControl::syncFrozen);
}

void GridControl::updateNavigator() {
    if (!m_layout.options.recordNavigator)
        return;
    const int idx = rowIndex(row());
    m_navigator->setText(QStringLiteral("%1 of %2").arg(idx).arg(recordCount()));
}

void GridControl::reportError(const QString& description) {
    // The data layer names a field by its column; the user knows it by the caption shown.
    QString said = description;
    for (int i = 1; i <= m_layout.columnCount(); ++i) {
        const GridColumn* c = m_layout.column(i);
        if (c->caption().isEmpty() || c->dataField().isEmpty())
            continue;
        const QString named = QStringLiteral("Field '%1'").arg(c->dataField());
        if (said.contains(named, Qt::CaseInsensitive))
            said.replace(named, c->caption(), Qt::CaseInsensitive);
        said = ado::NameFieldAs(said, c->dataField(), c->caption());
    }
    bool show = true;
    emit error(said, &show);
    if (show)
        ui::MsgBox(said, ui::vbExclamation);
}

// ---- groups and sort keys ----

void GridControl::rebuildRows() {
    // Another order asked for while the rows still arriving are waited for to make one.
    if (!m_waitingOrder && m_model->arranging() && rowsArriving())
        m_waitingOrder = Order{m_model->arrangingGroups(), m_model->arrangingSortKeys()};
    // A rebuild asked for while one is made keeps the record current before the first.
    if (!m_rebuildAsked)
        m_currentAcross = m_source ? m_model->sourceRow(m_view->currentIndex()) : -1;
    m_rebuildAsked = true;
    m_model->rebuild();
    // Made on a thread, the header and group box show what is asked for meanwhile.
    if (m_rebuildAsked)
        syncView();
}

bool GridControl::arranging() const { return m_model->arranging(); }
void GridControl::setThreadRows(int rows) { m_model->setThreadRows(rows); }

void GridControl::cancelArranging() {
    if (!m_model->arranging())
        return;
    const std::optional<Order> waiting = std::exchange(m_waitingOrder, std::nullopt);
    // Within a step the rows it gives are not all there yet: there is no going back.
    if (m_stepDepth > 0 || !m_stepBack) {
        if (waiting && m_stepDepth == 0) {
            // The order waited for before is made once the rows are in, as it would have been.
            orderBackTo(waiting->groups, waiting->sortKeys);
            m_model->rebuild();
            return;
        }
        m_model->cancelArranging();
        return;
    }
    const std::function<void()> back = std::exchange(m_stepBack, nullptr);
    const std::optional<StepPlace> place = std::exchange(m_stepPlace, std::nullopt);
    m_model->cancelArranging(back);
    if (!place || m_model->arranging())
        return;
    showExpansion(*place);
    if (place->row > 0 && place->row <= rowCount())
        setRow(place->row);
    if (place->col > 0)
        setCol(place->col);
    // The rows in view last: making the row current scrolls to it, and it may have been out
    // of view.
    if (place->first > 0)
        setFirstRow(std::min(place->first, rowCount()));
    m_view->horizontalScrollBar()->setValue(place->across);
}

void GridControl::beginRowsStep() {
    // Within a step, or while one is still ordered, the way back goes to where that began.
    if (m_stepDepth++ > 0 || m_stepBack)
        return;
    m_stepPlace = StepPlace{row(), col(), firstRow(), m_view->horizontalScrollBar()->value(), {}, false, {}, {}};
    keepExpansion(*m_stepPlace);
    m_model->keepShown();
}

namespace {

std::vector<int> rowsFromTop(QModelIndex i) {
    std::vector<int> rows;
    for (; i.isValid(); i = i.parent())
        rows.insert(rows.begin(), i.row());
    return rows;
}

QModelIndex indexFromTop(const QAbstractItemModel& model, const std::vector<int>& rows) {
    QModelIndex i;
    for (const int r : rows)
        if (!(i = model.index(r, 0, i)).isValid())
            break;
    return i;
}

} // namespace

void GridControl::keepExpansion(StepPlace& place) const {
    if (m_view != m_tree || m_model->groupCount() == 0)
        return;
    place.groups = m_model->shownGroups();
    place.openAsShown = m_groupsOpenAsShown;
    // The groups inside a closed one open as they were when it opens: only open ones are walked.
    std::vector<QModelIndex> todo;
    for (int r = m_model->rowCount() - 1; r >= 0; --r)
        todo.push_back(m_model->index(r, 0));
    while (!todo.empty()) {
        const QModelIndex g = todo.back();
        todo.pop_back();
        if (!m_model->isGroup(g) || !m_tree->isExpanded(g))
            continue;
        place.expanded.push_back(rowsFromTop(g));
        for (int r = m_model->rowCount(g) - 1; r >= 0; --r)
            todo.push_back(m_model->index(r, 0, g));
    }
    for (const QPersistentModelIndex& g : m_closedGroups)
        if (g.isValid())
            place.closed.push_back(rowsFromTop(g));
}

void GridControl::showExpansion(const StepPlace& place) {
    // The same groups shown again: opened and closed as the user left them.
    if (place.groups.empty() || m_view != m_tree || m_model->shownGroups() != place.groups)
        return;
    {
        const QSignalBlocker quiet(m_tree);
        m_tree->collapseAll();
        for (const std::vector<int>& rows : place.expanded)
            if (const QModelIndex g = indexFromTop(*m_model, rows); m_model->isGroup(g))
                m_tree->expand(g);
    }
    m_groupsOpenAsShown = place.openAsShown;
    m_closedGroups.clear();
    for (const std::vector<int>& rows : place.closed)
        if (const QModelIndex g = indexFromTop(*m_model, rows); m_model->isGroup(g))
            m_closedGroups.insert(g);
    m_rowHeaders->update();
    syncFrozen();
}

void GridControl::endRowsStep(std::function<void()> back) {
    if (m_stepDepth > 0 && --m_stepDepth > 0)
        return;
    if (m_stepBack)
        return; // an earlier step's, still ordered
    if (back && m_stepPlace && m_model->arranging()) {
        m_stepBack = std::move(back);
        return;
    }
    m_stepPlace.reset();
    m_model->forgetShown();
}

void GridControl::beginWork(const QString& text, std::function<void()> cancel) {
    if (!m_workBox) {
        m_workBox = new QFrame(this);
        m_workBox->setObjectName(QStringLiteral("work"));
        m_workBox->setFrameShape(QFrame::StyledPanel);
        m_workBox->setAutoFillBackground(true);
        auto* box = new QHBoxLayout(m_workBox);
        m_workText = new QLabel(m_workBox);
        m_workBar = new QProgressBar(m_workBox);
        m_workBar->setTextVisible(false);
        auto* button = new QPushButton(QStringLiteral("Cancel"), m_workBox);
        button->setObjectName(QStringLiteral("cancelWork"));
        // A click leaves the keys where they were (the grid, the find bar); Tab still
        // reaches it.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, [this] {
            if (const auto cancel = m_workCancel)
                cancel();
        });
        box->addWidget(m_workText);
        box->addWidget(m_workBar);
        box->addWidget(button);
        m_workBox->hide();
        m_workShow = new QTimer(this);
        m_workShow->setSingleShot(true);
        // Quick work shows nothing: its progress would only flash.
        m_workShow->setInterval(300);
        connect(m_workShow, &QTimer::timeout, this, [this] {
            m_workBox->adjustSize();
            m_workBox->move((width() - m_workBox->width()) / 2, (height() - m_workBox->height()) / 2);
            m_workBox->raise();
            m_workBox->show();
        });
    }
    if (!m_workCancel) {
        // Whatever had the keys gets them back at the end, should the box have taken them.
        QWidget* focus = QApplication::focusWidget();
        m_workFocus = focus && !m_workBox->isAncestorOf(focus) ? focus : nullptr;
    }
    m_workCancel = std::move(cancel);
    m_workText->setText(text);
    setWorkProgress(0);
    m_model->setRowsHeld(true);
    if (!m_workBox->isVisible() && !m_workShow->isActive())
        m_workShow->start();
}

void GridControl::setWorkProgress(int permille) {
    if (!m_workBar)
        return;
    // Waiting for the rows still arriving, it cannot say how far it is.
    m_workBar->setRange(0, permille < 0 ? 0 : 1000);
    m_workBar->setValue(std::max(0, permille));
}

void GridControl::settleWork() {
    // Unseen, its Cancel cannot have been given.
    if (!m_workBox || !m_workBox->isVisible())
        return;
    QCoreApplication::processEvents();
    const auto* button = m_workBox->findChild<QPushButton*>(QStringLiteral("cancelWork"));
    // Pressed, the click comes with the release: the work is not over for the user yet.
    while (m_workCancel && button && button->isDown() && button->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void GridControl::endWork() {
    m_workCancel = nullptr;
    m_model->setRowsHeld(m_model->arranging());
    if (!m_workBox)
        return;
    m_workShow->stop();
    // Hidden with the keys, the box would hand them to whatever comes next in the window.
    if (QWidget* focus = QApplication::focusWidget(); focus && m_workBox->isAncestorOf(focus)) {
        if (m_workFocus && m_workFocus->isVisible() && m_workFocus->isEnabled())
            m_workFocus->setFocus(Qt::OtherFocusReason);
        else
            m_view->setFocus(Qt::OtherFocusReason);
    }
    m_workFocus = nullptr;
    m_workBox->hide();
}

void GridControl::arrangingChanged(bool arranging) {
    if (arranging) {
        // Said of what is being made: the layout may already ask for more, or still for less.
        beginWork(m_model->arrangingLevels() ? QStringLiteral("Grouping...") : QStringLiteral("Sorting..."),
                  [this] { cancelArranging(); });
        return;
    }
    endWork();
    m_waitingOrder.reset();
    // Done or cancelled, a step is no longer taken back (one under way still may be).
    if (m_stepDepth == 0) {
        m_stepBack = nullptr;
        m_stepPlace.reset();
        m_model->forgetShown();
    }
    keepShownOrder();
}

void GridControl::keepShownOrder() {
    // Nothing was put on show: the layout goes back to what is.
    m_rebuildAsked = false;
    if (m_layout.groups == m_model->shownGroups() && m_layout.sortKeys == m_model->shownSortKeys())
        return;
    orderBackTo(m_model->shownGroups(), m_model->shownSortKeys());
}

void GridControl::orderBackTo(const std::vector<GridSortKey>& groups, const std::vector<GridSortKey>& sortKeys) {
    const std::vector<GridSortKey> asked = std::exchange(m_layout.groups, groups);
    m_layout.sortKeys = sortKeys;
    syncView();
    emit layoutChanged(ChangeHeaderSort);
    // The owner hears of the columns grouped or not again, as when the user took them out of
    // the box or put them in (it shows or hides them).
    const auto in = [](const std::vector<GridSortKey>& keys, int column) {
        return std::any_of(keys.begin(), keys.end(), [&](const GridSortKey& k) { return k.column == column; });
    };
    for (const GridSortKey& k : asked)
        if (!in(groups, k.column))
            emit groupChange(k.column, 1);
    for (const GridSortKey& k : groups)
        if (!in(asked, k.column))
            emit groupChange(k.column, 0);
}

void GridControl::rowsRebuilt() {
    syncView();
    const int current = std::exchange(m_currentAcross, -1);
    if (current >= 0) {
        QModelIndex i = m_model->indexOfSourceRow(current);
        // The current record shows, its group opened, unless that group is too large to lay
        // out: then its outermost group's header is current.
        if (m_groupsOpenAsShown && i.isValid()) {
            if (m_model->recordsUnder(i.parent()) > m_groupLayoutLimit) {
                while (i.parent().isValid())
                    i = i.parent();
            } else {
                for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
                    m_tree->expand(p);
            }
        }
        if (i.isValid())
            m_view->setCurrentIndex(i);
    }
}

void GridControl::addGroup(int column, int order) {
    if (!m_layout.column(column))
        return;
    m_layout.groups.push_back({column, order < 0 ? -1 : 1});
    rebuildRows();
}

void GridControl::clearGroups() {
    m_layout.groups.clear();
    rebuildRows();
}

void GridControl::addSortKey(int column, int order) {
    if (!m_layout.column(column))
        return;
    m_layout.sortKeys.push_back({column, order < 0 ? -1 : 1});
    rebuildRows();
}

void GridControl::clearSortKeys() {
    m_layout.sortKeys.clear();
    rebuildRows();
}

void GridControl::applyGroupExpansion() {
    // No rows, nothing to expand: the reset has left the view its own layout to do, and
    // clearing a grid before it takes new rows costs no measuring.
    if (m_view != m_tree || m_model->rowCount() == 0) {
        m_closedGroups.clear();
        m_groupsOpenAsShown = false;
        if (m_view == m_tree)
            syncFrozen();
        return;
    }
    // Finding the first row lays out every row: at the top there is nothing to keep.
    const int first = m_view->verticalScrollBar()->value() > 0 ? firstRow() : 0;
    m_closedGroups.clear();
    m_groupsOpenAsShown = false;
    if (m_layout.options.defaultGroupExpansion != 0) {
        m_tree->collapseAll();
    } else if (m_table->rowCount() > m_groupLayoutLimit) {
        m_tree->collapseAll();
        m_groupsOpenAsShown = true;
    } else {
        // Each group says it opened: the row headers and the frozen columns follow once,
        // below, rather than once a group.
        const QSignalBlocker quiet(m_tree);
        m_tree->expandAll();
    }
    m_rowHeaders->update();
    if (first > 0)
        setFirstRow(std::min(first, rowCount()));
    syncFrozen();
}

void GridControl::expandAll() {
    m_groupsOpenAsShown = false;
    m_closedGroups.clear();
    if (m_view == m_tree) {
        // Every record laid out: over a large grouping that takes a while.
        const bool large = m_table->rowCount() > m_groupLayoutLimit;
        if (large)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_tree->expandAll();
        if (large)
            QGuiApplication::restoreOverrideCursor();
    }
    syncFrozen();
}

void GridControl::collapseAll() {
    m_groupsOpenAsShown = false;
    m_closedGroups.clear();
    if (m_view == m_tree)
        m_tree->collapseAll();
    syncFrozen();
}

bool GridControl::groupOpen(const QModelIndex& group) const {
    return m_tree->isExpanded(group) || (m_groupsOpenAsShown && !m_closedGroups.contains(group));
}

void GridControl::groupExpanded(const QModelIndex& group) {
    if (!m_groupsOpenAsShown)
        return;
    m_closedGroups.remove(group);
    // Inner groups open as the outer one was meant to be, each when small enough to lay out
    // (opening one comes back here for its own inner groups).
    for (int r = 0, n = m_model->rowCount(group); r < n; ++r) {
        const QModelIndex inner = m_model->index(r, 0, group);
        if (!m_model->isGroup(inner))
            break;
        if (!m_tree->isExpanded(inner) && !m_closedGroups.contains(inner) &&
            m_model->recordsUnder(inner) <= m_groupLayoutLimit)
            m_tree->expand(inner);
    }
}

void GridControl::setGroupExpanded(int row, bool expanded) {
    const QModelIndex i = indexOfRow(row);
    if (m_model->isGroup(i))
        m_tree->setExpanded(i, expanded);
    syncFrozen();
}

bool GridControl::isGroupExpanded(int row) const {
    const QModelIndex i = indexOfRow(row);
    return m_model->isGroup(i) && groupOpen(i);
}

void GridControl::headerClicked(int section) {
    if (m_headerLetGo || m_layout.options.actAsDropDown || !m_layout.column(section + 1))
        return;
    if (!m_layout.options.automaticSort) {
        emit columnHeaderClick(section + 1);
        return;
    }
    const int column = section + 1;
    int order = 1;
    if (m_layout.sortKeys.size() == 1 && m_layout.sortKeys.front().column == column)
        order = -m_layout.sortKeys.front().order;
    m_layout.sortKeys = {{column, order}};
    rebuildRows();
    emit layoutChanged(ChangeHeaderSort);
}

// ---- view ----

void GridControl::setViewMode(int mode) {
    m_layout.options.viewMode = mode == ViewCard ? ViewCard : ViewTable;
    rebuildRows();
}

// ---- styles ----

GridFormatStyle* GridControl::addFormatStyle(const QString& name) { return m_layout.addStyle(name); }
bool GridControl::removeFormatStyle(const QString& name) { return m_layout.removeStyle(name); }
void GridControl::stylesChanged() { layoutTouched(false); }

// ---- rows ----

int GridControl::visibleSize(const QModelIndex& g) const {
    int n = 1;
    if (!groupOpen(g))
        return n;
    const int children = m_model->rowCount(g);
    if (children > 0 && m_model->isGroup(m_model->index(0, 0, g))) {
        for (int r = 0; r < children; ++r)
            n += visibleSize(m_model->index(r, 0, g));
    } else {
        n += children;
    }
    return n;
}

QModelIndex GridControl::indexOfRow(int row) const {
    if (row < 1)
        return {};
    if (m_layout.groups.empty() || m_layout.options.viewMode != ViewTable)
        return m_model->index(row - 1, 0);
    int left = row - 1;
    QModelIndex parent;
    for (;;) {
        const int children = m_model->rowCount(parent);
        if (children == 0)
            return {};
        if (!m_model->isGroup(m_model->index(0, 0, parent)))
            return left < children ? m_model->index(left, 0, parent) : QModelIndex();
        bool descended = false;
        for (int r = 0; r < children; ++r) {
            const QModelIndex g = m_model->index(r, 0, parent);
            if (left == 0)
                return g;
            const int size = visibleSize(g);
            if (left < size) {
                left -= 1;
                parent = g;
                descended = true;
                break;
            }
            left -= size;
        }
        if (!descended)
            return {};
    }
}

int GridControl::rowOfIndex(const QModelIndex& index) const {
    if (!index.isValid())
        return 0;
    const QModelIndex first = index.sibling(index.row(), 0);
    if (m_layout.groups.empty() || m_layout.options.viewMode != ViewTable)
        return first.row() + 1;
    std::vector<QModelIndex> chain;
    for (QModelIndex i = first; i.isValid(); i = i.parent())
        chain.insert(chain.begin(), i);
    int row = 0;
    QModelIndex parent;
    for (const QModelIndex& i : chain) {
        if (parent.isValid() && !groupOpen(parent))
            return 0; // hidden inside a collapsed group
        if (m_model->isGroup(i) || m_model->isFooter(i)) {
            for (int r = 0; r < i.row(); ++r)
                row += visibleSize(m_model->index(r, 0, parent));
            row += 1;
        } else {
            row += i.row() + 1;
        }
        parent = i;
    }
    return row;
}

int GridControl::rowCount() const {
    if (m_layout.groups.empty() || m_layout.options.viewMode != ViewTable)
        return m_model->rowCount();
    int n = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        n += visibleSize(m_model->index(r, 0));
    return n;
}

// A line for adding a row is no record.
int GridControl::recordCount() const { return m_source ? m_source->rowCount() - m_source->trailingRows() : 0; }

int GridControl::row() const {
    // A row is written as the user leaves it: while its events run, the row being written
    // is the grid's row to them, not the one moved to.
    if (const int writing = m_model->writingRow(); writing >= 0)
        if (const int r = rowOfIndex(m_model->indexOfSourceRow(writing)); r > 0)
            return r;
    if (m_layout.options.viewMode == ViewCard)
        return m_cards->current() + 1;
    return rowOfIndex(m_view->currentIndex());
}

void GridControl::setRow(int row) {
    const QModelIndex i = indexOfRow(row);
    if (!i.isValid())
        return;
    if (m_layout.options.viewMode == ViewCard)
        m_cards->setCurrent(row - 1);
    const int c = std::max(0, m_view->currentIndex().column());
    m_view->setCurrentIndex(i.sibling(i.row(), c));
    m_view->scrollTo(m_view->currentIndex()); // the row kept when its write was refused
}

int GridControl::col() const {
    if (m_layout.options.viewMode == ViewCard)
        return m_layout.columnCount() > 0 ? 1 : 0;
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void GridControl::setCol(int column) {
    const QModelIndex i = m_view->currentIndex();
    if (i.isValid() && m_layout.column(column))
        m_view->setCurrentIndex(i.sibling(i.row(), column - 1));
}

int GridControl::rowIndex(int row) const {
    const int src = m_model->sourceRow(indexOfRow(row));
    if (src < 0 || src >= recordCount())
        return 0;
    return m_model->orderPosition(src) + 1;
}

double GridControl::rowBookmark(int row) const {
    const int src = m_model->sourceRow(indexOfRow(row));
    return src < 0 || !m_source ? 0 : m_source->bookmark(src);
}

int GridControl::firstRow() const {
    if (m_layout.options.viewMode == ViewCard)
        return m_cards->cardAt(QPoint(1, 1)) + 1;
    return rowOfIndex(m_view->indexAt(QPoint(1, 1)));
}

void GridControl::setFirstRow(int row) {
    const QModelIndex i = indexOfRow(row);
    if (i.isValid())
        m_view->scrollTo(i, QAbstractItemView::PositionAtTop);
}

void GridControl::ensureRowVisible(int row) {
    const QModelIndex i = indexOfRow(row);
    if (!i.isValid())
        return;
    if (m_layout.options.viewMode == ViewCard)
        m_cards->setCurrent(row - 1);
    else
        m_view->scrollTo(i, QAbstractItemView::EnsureVisible);
}

bool GridControl::moveToRowIndex(int rowIndex) {
    const int src = m_model->sourceOfPosition(rowIndex - 1);
    if (src < 0 || !m_source)
        return false;
    return moveToBookmark(m_source->bookmark(src));
}

bool GridControl::moveToBookmark(double bookmark) {
    if (!m_source)
        return false;
    const int src = m_source->rowOfBookmark(bookmark);
    const QModelIndex i = m_model->indexOfSourceRow(src);
    if (!i.isValid())
        return false;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        m_tree->expand(p);
    const int c = std::max(0, m_view->currentIndex().column());
    m_view->setCurrentIndex(i.sibling(i.row(), c));
    if (m_view->currentIndex().row() != i.row() || m_view->currentIndex().parent() != i.parent())
        return false; // the row left could not be written: it stays current
    m_view->scrollTo(i);
    if (m_layout.options.viewMode == ViewCard)
        m_cards->setCurrent(i.row());
    return true;
}

bool GridControl::setCellValue(int row, int column, const QVariant& value) {
    const QModelIndex first = indexOfRow(row);
    if (!first.isValid() || column < 1 || column > m_layout.columnCount())
        return false;
    const QModelIndex cell = first.sibling(first.row(), column - 1);
    if (!(m_model->flags(cell) & Qt::ItemIsEditable))
        return false;
    const int src = m_model->sourceRow(cell);
    const bool rowHadChanges = m_model->hasPendingRow() && m_model->pendingRow() == src;
    const QVariant before = m_model->data(cell, Qt::EditRole);
    if (!m_model->setData(cell, value, Qt::EditRole))
        return false;
    if (m_model->commitRow())
        return true;
    // A value set at once is not one typed in the row: refused, it is taken back, and what
    // was typed in the row before stays pending.
    if (m_model->hasPendingRow() && m_model->pendingRow() == src) {
        if (rowHadChanges)
            m_model->setData(cell, before, Qt::EditRole);
        else
            m_model->dropRow();
    }
    return false;
}

GridRowData GridControl::rowData(int row) const {
    const QModelIndex i = indexOfRow(row);
    if (!i.isValid()) {
        GridRowData none;
        none.rowType = RowOther;
        return none;
    }
    GridRowData d = m_model->rowData(i);
    d.position = row;
    return d;
}

namespace {

bool meets(const QVariant& v, int condition, const QVariant& wanted, int sortType) {
    if (!v.isValid() || v.metaType().id() == QMetaType::Nullptr)
        return condition == FindNotEqual && wanted.isValid();
    int cmp = 0;
    if (condition == FindBeginsWith)
        return v.toString().startsWith(wanted.toString(), Qt::CaseInsensitive);
    if (condition == FindContains)
        return v.toString().contains(wanted.toString(), Qt::CaseInsensitive);
    bool a = false, b = false;
    const double x = v.toDouble(&a), y = wanted.toDouble(&b);
    if (sortType >= SortDate && sortType <= SortTime) {
        const QDateTime dx = v.toDateTime(), dy = wanted.toDateTime();
        cmp = dx < dy ? -1 : dx > dy ? 1 : 0;
    } else if (a && b && (sortType == SortNumeric || v.metaType().id() != QMetaType::QString)) {
        cmp = x < y ? -1 : x > y ? 1 : 0;
    } else {
        cmp = v.toString().compare(wanted.toString(), Qt::CaseInsensitive);
    }
    switch (condition) {
        case FindEqual: return cmp == 0;
        case FindNotEqual: return cmp != 0;
        case FindGreater: return cmp > 0;
        case FindLess: return cmp < 0;
        case FindGreaterOrEqual: return cmp >= 0;
        case FindLessOrEqual: return cmp <= 0;
        default: return false;
    }
}

} // namespace

int GridControl::findRow(int column, int condition, const QVariant& value, bool fromStart) const {
    const GridColumn* c = m_layout.column(column);
    if (!c || !m_source)
        return 0;
    int start = 0;
    if (!fromStart) {
        const int cur = m_model->sourceRow(m_view->currentIndex());
        start = cur < 0 ? 0 : m_model->orderPosition(cur) + 1;
    }
    const int n = m_table->rowCount();
    for (int pos = start; pos < n; ++pos) {
        const int src = m_model->sourceOfPosition(pos);
        if (meets(m_table->value(src, column - 1), condition, value, c->sortType())) {
            const QModelIndex i = m_model->indexOfSourceRow(src);
            for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
                m_tree->expand(p);
            return rowOfIndex(i);
        }
    }
    return 0;
}

// Counted from the selection's ranges, row intervals merged per parent: selecting all of
// a large grid is one range, and counting it must not make an index per row.
int GridControl::selectedCount() const {
    std::vector<std::tuple<QModelIndex, int, int>> spans;
    for (const QItemSelectionRange& r : m_view->selectionModel()->selection())
        if (r.isValid() && r.left() == 0)
            spans.emplace_back(r.parent(), r.top(), r.bottom());
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) {
        if (std::get<0>(a) != std::get<0>(b))
            return std::get<0>(a) < std::get<0>(b);
        return std::get<1>(a) < std::get<1>(b);
    });
    int count = 0;
    for (size_t i = 0; i < spans.size();) {
        const QModelIndex parent = std::get<0>(spans[i]);
        int top = std::get<1>(spans[i]), bottom = std::get<2>(spans[i]);
        for (++i; i < spans.size() && std::get<0>(spans[i]) == parent && std::get<1>(spans[i]) <= bottom + 1; ++i)
            bottom = std::max(bottom, std::get<2>(spans[i]));
        count += bottom - top + 1;
    }
    return count;
}

std::vector<int> GridControl::selectedRows() const {
    std::vector<int> rows;
    // A record hidden inside a collapsed group has no displayed row to give.
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
        if (const int row = rowOfIndex(i); row > 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void GridControl::clearSelection() { m_view->clearSelection(); }

QString GridControl::selectionText() const {
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    int records = 0;
    for (const QModelIndex& i : rows)
        records += m_model->sourceRow(i) >= 0 ? 1 : 0;
    if (records > 1)
        return m_model->rowsText(rows, true);
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || m_model->sourceRow(cur) < 0)
        return QString();
    return m_model->rowData(cur).cellText(cur.column() + 1);
}

bool GridControl::editPending() const { return cellEditing() || m_model->hasPendingRow(); }

bool GridControl::cellEditing() const { return m_view == m_tree ? m_tree->editing() : m_flat->editing(); }

bool GridControl::rowChangePending() const { return m_model->hasPendingRow(); }

bool GridControl::rowChangeRefused() const { return m_model->pendingRowRefused(); }

bool GridControl::mayLeaveRowFor(const QModelIndex& target) {
    if (!m_model->hasPendingRow() || !target.isValid() || m_model->sourceRow(target) == m_model->pendingRow())
        return true;
    const QModelIndex cur = m_view->currentIndex();
    if (cellEditing() && m_model->sourceRow(cur) == m_model->pendingRow()) {
        QWidget* editor = m_view->indexWidget(cur);
        if (editor && editor != m_customHolder)
            emit m_view->itemDelegateForIndex(cur)->commitData(editor);
    }
    return m_model->commitRow();
}

void GridControl::returnToPendingRow(int column) {
    const QModelIndex row = m_model->indexOfSourceRow(m_model->pendingRow());
    if (!row.isValid())
        return;
    m_model->holdSubmit(true);
    m_view->selectionModel()->setCurrentIndex(row.sibling(row.row(), std::max(0, column)),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_model->holdSubmit(false);
    m_view->scrollTo(m_view->currentIndex());
    if (m_layout.options.viewMode == ViewCard)
        m_cards->viewport()->update();
}

QString GridControl::totalText(int column) { return m_totals->text(column); }

size_t GridControl::modelBytesPerRow() const { return m_model->bytesPerRow(); }
QAbstractItemView* GridControl::tableView() const { return m_view; }
QWidget* GridControl::cardView() const { return m_cards; }
QWidget* GridControl::groupByBox() const { return m_box; }

// ---- drop-down ----

const GridControl::Replacement* GridControl::replacement(const QVariant& boundValue) {
    const int bound = m_layout.options.boundColumnIndex, shown = m_layout.options.replaceColumnIndex;
    if (!m_source || shown < 1 || !m_layout.column(bound) || !m_layout.column(shown))
        return nullptr;
    if (!m_replaceCacheBuilt) {
        m_replaceCache.clear();
        for (int r = 0; r < m_table->rowCount(); ++r) {
            const QString key = m_table->value(r, bound - 1).toString();
            if (!m_replaceCache.contains(key))
                m_replaceCache.insert(key, {r, m_table->text(r, shown - 1)});
        }
        m_replaceCacheBuilt = true;
    }
    if (!boundValue.isValid() || boundValue.metaType().id() == QMetaType::Nullptr)
        return nullptr;
    const auto it = m_replaceCache.constFind(boundValue.toString());
    return it == m_replaceCache.constEnd() ? nullptr : &*it;
}

QString GridControl::replaceText(const QVariant& boundValue) {
    const Replacement* r = replacement(boundValue);
    return r ? r->text : QString();
}

QVariant GridControl::replaceValue(const QVariant& boundValue) {
    const Replacement* r = replacement(boundValue);
    return r ? m_table->value(r->row, m_layout.options.replaceColumnIndex - 1) : QVariant();
}

QHash<QString, std::pair<QVariant, QString>> GridControl::replacements() {
    QHash<QString, std::pair<QVariant, QString>> out;
    if (!replacement(QVariant())) // builds the list's own
        for (auto it = m_replaceCache.cbegin(); it != m_replaceCache.cend(); ++it)
            out.insert(it.key(), {m_table->value(it->row, m_layout.options.replaceColumnIndex - 1), it->text});
    return out;
}

bool GridControl::openDropDown(int column) {
    GridColumn* c = m_layout.column(column);
    const QModelIndex cur = m_view->currentIndex();
    if (!c || !c->dropDown() || !cur.isValid() || m_model->sourceRow(cur) < 0)
        return false;
    emit dropDownOpening(column);
    GridControl* dd = c->dropDown();
    if (!dd)
        return false;
    const QModelIndex cell = cur.sibling(cur.row(), column - 1);
    const QRect r = m_view->visualRect(cell);
    dd->m_dropDownOwner = this;
    dd->m_dropDownColumn = column;
    dd->setWindowFlags(Qt::Popup);
    dd->move(m_view->viewport()->mapToGlobal(r.bottomLeft()));
    int width = 0;
    for (int i = 1; i <= dd->columnCount(); ++i)
        if (dd->column(i)->visible())
            width += twipsToPixels(dd->column(i)->width());
    dd->resize(std::max(width + 24, r.width()), std::max(dd->height(), 120));
    // Stand on the row that holds the present value.
    const QVariant present = m_table->value(m_model->sourceRow(cell), column - 1);
    const int bound = dd->boundColumnIndex();
    if (bound >= 1 && present.isValid()) {
        const int found = dd->findRow(bound, FindEqual, present);
        if (found > 0)
            dd->setRow(found);
    }
    dd->show();
    dd->m_view->setFocus();
    m_openDropDown = dd;
    m_resetsAtDropDown = m_resets;
    return true;
}

void GridControl::dropDownDestroyed(QObject* gone) {
    for (int c = 1; c <= m_layout.columnCount(); ++c)
        if (GridColumn* col = m_layout.column(c); static_cast<QObject*>(col->dropDown()) == gone)
            col->setDropDown(nullptr);
    dropDownRowsChanged();
}

void GridControl::dropDownRowsChanged() {
    m_model->invalidateFormats();
    m_totals->invalidate();
    // Rows ordered by what a list shows take the list's new texts.
    bool reorder = false;
    for (int c = 1; c <= m_layout.columnCount(); ++c) {
        const GridColumn* col = m_layout.column(c);
        if (GridControl* dd = col->dropDown())
            dd->forgetReplacements();
        reorder = reorder || (col->isOrdered() && col->sortsByShownValue());
    }
    if (reorder && m_redrawHold > 0)
        m_pendingStructure = true;
    else if (reorder)
        rebuildRows();
}

void GridControl::pickCurrentRow() {
    const int bound = m_layout.options.boundColumnIndex;
    const int src = m_model->sourceRow(m_view->currentIndex());
    if (src < 0 || !m_layout.column(bound))
        return;
    const QVariant value = m_table->value(src, bound - 1);
    if (isWindow() && m_layout.options.actAsDropDown)
        hide();
    emit dropDownPicked(value);
    if (m_dropDownOwner)
        m_dropDownOwner->dropDownChosen(this, value);
}

void GridControl::dropDownChosen(GridControl* dropDown, const QVariant& bound) {
    const int column = dropDown->m_dropDownColumn;
    const QModelIndex cur = m_view->currentIndex();
    m_openDropDown = nullptr;
    // A host that answered the pick by reading the rows again has taken it its own way.
    if (!cur.isValid() || !m_layout.column(column) || m_resets != m_resetsAtDropDown)
        return;
    // The row shows the value picked; it is written when the row is left.
    m_model->setData(cur.sibling(cur.row(), column - 1), bound, Qt::EditRole);
    m_view->setFocus();
}

// ---- header drags into the group-by box ----

bool GridControl::eventFilter(QObject* o, QEvent* e) {
    QPoint& pressAt = m_headerPressAt;
    int& pressed = m_headerPressed;
    if (o != columnHeader()->viewport())
        return QWidget::eventFilter(o, e);
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        pressAt = me->position().toPoint();
        pressed = columnHeader()->logicalIndexAt(pressAt);
    } else if (e->type() == QEvent::MouseButtonRelease) {
        pressed = -1;
    } else if (e->type() == QEvent::MouseMove && pressed >= 0 && m_box->isVisible()) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Dragged up out of the header: the column travels to the group-by box.
        if (me->position().y() < -4) {
            auto* drag = new QDrag(this);
            auto* mime = new QMimeData;
            mime->setData(kColumnMime, QByteArray::number(pressed + 1));
            drag->setMimeData(mime);
            pressed = -1;
            // The header lets go of the section where it was pressed: it would otherwise
            // keep drawing it as being moved once the column shows again.
            // That release is no click on it: the column goes to the box, unsorted by.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pressAt),
                                columnHeader()->viewport()->mapToGlobal(QPointF(pressAt)), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            {
                const QScopedValueRollback letGo(m_headerLetGo, true);
                QCoreApplication::sendEvent(columnHeader()->viewport(), &release);
            }
            drag->exec(Qt::MoveAction);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- group-by box ----

GridGroupByBox::GridGroupByBox(GridControl* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    setAcceptDrops(true);
    setObjectName("groupByBox");
}

QSize GridGroupByBox::sizeHint() const {
    const int line = fontMetrics().height();
    return QSize(200, std::max(line + 12, int(m_grid->m_layout.groups.size()) * 6 + line + 14));
}

void GridGroupByBox::followLevels() {
    // Its height steps with the levels: asked again only when they changed, so that a sync
    // lays nothing out anew, and a grouping taken back gives the rows their place back.
    if (const int levels = int(m_grid->m_layout.groups.size()); std::exchange(m_levels, levels) != levels)
        updateGeometry();
    update();
}

QRect GridGroupByBox::chipRect(int level) const {
    const auto& groups = m_grid->m_layout.groups;
    int x = 6;
    const int h = fontMetrics().height() + 6;
    for (int i = 1; i <= int(groups.size()); ++i) {
        const GridColumn* c = m_grid->m_layout.column(groups[size_t(i - 1)].column);
        const int w = fontMetrics().horizontalAdvance(c ? c->caption() : QString()) + 28;
        const QRect r(x, 4 + (i - 1) * 6, w, h);
        if (i == level)
            return r;
        x += w + 8;
    }
    return {};
}

void GridGroupByBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const GridOptions& o = m_grid->m_layout.options;
    p.fillRect(rect(), gridColor(o.backColorTop));
    const auto& groups = m_grid->m_layout.groups;
    if (groups.empty()) {
        p.setPen(palette().color(QPalette::Light));
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, o.groupByBoxInfoText);
        return;
    }
    for (int i = 1; i <= int(groups.size()); ++i) {
        const QRect r = chipRect(i);
        const GridColumn* c = m_grid->m_layout.column(groups[size_t(i - 1)].column);
        p.fillRect(r, gridColor(o.backColorHeader));
        p.setPen(gridColor(o.foreColorHeader));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawText(r.adjusted(6, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, c ? c->caption() : QString());
        const QString arrow = groups[size_t(i - 1)].order < 0 ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2");
        p.drawText(QRect(r.right() - 18, r.top(), 16, r.height()), Qt::AlignCenter, arrow);
        if (i > 1)
            p.drawLine(chipRect(i - 1).right(), chipRect(i - 1).center().y(), r.left(), r.center().y());
    }
}

void GridGroupByBox::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kColumnMime) && int(m_grid->m_layout.groups.size()) < kMaxLevels)
        e->acceptProposedAction();
}

void GridGroupByBox::dropEvent(QDropEvent* e) {
    const int column = e->mimeData()->data(kColumnMime).toInt();
    const GridColumn* c = m_grid->m_layout.column(column);
    if (!c || c->columnType() == ColumnNoGroup || c->isGrouped() ||
        int(m_grid->m_layout.groups.size()) >= GridGroupByBox::kMaxLevels)
        return;
    e->acceptProposedAction();
    m_grid->addGroup(column, 1);
    followLevels();
    emit m_grid->layoutChanged(ChangeGroupBox);
    emit m_grid->groupChange(column, 0);
}

// A click on a level turns its order; a right click takes the level away.
void GridGroupByBox::mousePressEvent(QMouseEvent* e) {
    auto& groups = m_grid->m_layout.groups;
    for (int i = 1; i <= int(groups.size()); ++i) {
        if (!chipRect(i).contains(e->position().toPoint()))
            continue;
        const int column = groups[size_t(i - 1)].column;
        const bool removed = e->button() == Qt::RightButton;
        if (removed)
            groups.erase(groups.begin() + (i - 1));
        else
            groups[size_t(i - 1)].order = -groups[size_t(i - 1)].order;
        m_grid->rebuildRows();
        followLevels();
        emit m_grid->layoutChanged(ChangeGroupBox);
        if (removed)
            emit m_grid->groupChange(column, 1);
        else
            emit m_grid->groupHeaderClick(i);
        return;
    }
}

// ---- totals row ----

GridTotalsBar::GridTotalsBar(GridControl* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    setObjectName("totals");
    hide();
}

QSize GridTotalsBar::sizeHint() const { return QSize(200, fontMetrics().height() + 8); }

QString GridTotalsBar::text(int column) {
    return text(column, [&](int aggregate) -> std::optional<QVariant> {
        if (const auto kept = m_totals.constFind(column); kept != m_totals.constEnd())
            return *kept;
        return runningTotal(column, aggregate);
    });
}

std::optional<QVariant> GridTotalsBar::runningTotal(int column, int aggregate) {
    const GridTableModel* table = m_grid->m_table;
    const int rows = table->rowCount();
    Running& r = m_running[column];
    if (r.aggregate != aggregate || r.rows > rows)
        r = Running{aggregate, GridAggregator(aggregate), 0};
    // Painted, millions of rows are added over several turns of the event loop, the total
    // shown once complete: the window never stands still long over them.
    constexpr int kBlock = 32768;
    constexpr qint64 kTurnMs = 20;
    while (r.rows < rows) {
        if (m_painting.isValid() && m_painting.elapsed() >= kTurnMs) {
            m_unfinished = true;
            return std::nullopt;
        }
        const int n = m_painting.isValid() ? std::min(kBlock, rows - r.rows) : rows - r.rows;
        gridAddRows(r.total, *table, column - 1, r.rows, n);
        r.rows += n;
    }
    return r.total.result();
}

bool GridTotalsBar::ready(int column) const {
    const GridColumn* c = m_grid->m_layout.column(column);
    if (!c || c->aggregate() == AggNone)
        return true;
    const auto running = m_running.constFind(column);
    return m_cache.contains(column) || m_totals.contains(column) ||
        (running != m_running.constEnd() && running->aggregate == c->aggregate() &&
         running->rows == m_grid->m_table->rowCount());
}

QString GridTotalsBar::readyText(int column) { return ready(column) ? text(column) : QString(); }

void GridTotalsBar::columnsFitted() {
    m_fitWhenReady = false;
    for (int c = 1; c <= m_grid->m_layout.columnCount() && m_grid->m_layout.options.totalsRow != 0; ++c)
        m_fitWhenReady = m_fitWhenReady || !ready(c);
}

void GridTotalsBar::takeRows() {
    if (m_grid->m_layout.options.totalsRow == 0)
        return;
    for (int c = 1; c <= m_grid->m_layout.columnCount(); ++c)
        if (const GridColumn* col = m_grid->m_layout.column(c); col && col->aggregate() != AggNone)
            runningTotal(c, col->aggregate());
}

bool GridTotalsBar::keepTotal(int column, const QVariant& total) {
    const GridColumn* c = m_grid->m_layout.column(column);
    if (!c || c->aggregate() == AggNone || m_grid->rowsArriving())
        return false;
    m_cache.remove(column);
    m_totals.insert(column, total);
    return true;
}

QString GridTotalsBar::text(int column, const std::function<std::optional<QVariant>(int aggregate)>& total) {
    const GridColumn* c = m_grid->m_layout.column(column);
    if (!c || c->aggregate() == AggNone)
        return QString();
    const auto cached = m_cache.constFind(column);
    if (cached != m_cache.constEnd())
        return *cached;
    if (m_grid->rowsArriving())
        return QString(); // a total of the first rows would be wrong: it shows once the last is in
    const std::optional<QVariant> value = total(c->aggregate());
    if (!value)
        return QString(); // shown once worked out
    const QString out = gridTotalText(*c, *value);
    m_cache.insert(column, out);
    return out;
}

// The total as it fits its column: cut at its end, as the cells are, never at its start.
QString GridTotalsBar::shownText(int column) {
    const QHeaderView* h = m_grid->columnHeader();
    if (h->isSectionHidden(column - 1))
        return QString();
    return fontMetrics().elidedText(text(column), m_grid->m_view->textElideMode(), textRect(column).width());
}

QRect GridTotalsBar::textRect(int column) const {
    const QHeaderView* h = m_grid->columnHeader();
    const int x0 = m_grid->m_view->viewport()->x();
    return QRect(x0 + h->sectionViewportPosition(column - 1) + 3, 0, h->sectionSize(column - 1) - 6, height());
}

void GridTotalsBar::paintEvent(QPaintEvent*) {
    m_painting.start();
    m_unfinished = false;
    // The totals first: those worked out since the columns were fitted (over several turns,
    // or now) may need wider columns, fitted before the totals are drawn.
    for (int c = 1; c <= m_grid->m_layout.columnCount(); ++c)
        if (!m_grid->columnHeader()->isSectionHidden(c - 1))
            text(c);
    if (!m_unfinished && std::exchange(m_fitWhenReady, false))
        m_grid->fitNumbers();
    QPainter p(this);
    const GridOptions& o = m_grid->m_layout.options;
    p.fillRect(rect(), gridColor(o.backColorHeader));
    p.setPen(gridColor(o.foreColorHeader));
    for (int c = 1; c <= m_grid->m_layout.columnCount(); ++c) {
        const QString t = shownText(c);
        if (t.isEmpty())
            continue;
        const int a = m_grid->m_layout.column(c)->textAlignment();
        p.drawText(textRect(c),
                   (a == AlignRight        ? Qt::AlignRight
                        : a == AlignCenter ? Qt::AlignHCenter
                                           : Qt::AlignLeft) |
                       Qt::AlignVCenter,
                   t);
    }
    m_painting.invalidate();
    if (m_unfinished)
        QTimer::singleShot(0, this, qOverload<>(&QWidget::update)); // the rest of the rows next
}

} // namespace widgets

#include "moc_GridControl.cpp"
