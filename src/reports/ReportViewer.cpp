/*
 * Shows a report's pages in tabs beside a tree of its groups. A source is set first; a refresh
 * then runs the report or lays it out again, puts its document in the first preview and rebuilds
 * the tree. Clicking a node moves the first view to that group's page, and double-clicking opens
 * the group's pages in a new tab. The view list and the tabs share one order, and the tree items
 * follow the report's group order, so an index in one is used directly in the other. Paging and
 * search act on the active tab, zoom on all of them.
 */
#include "reports/ReportViewer.h"

#include "platform/vb/Error.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePreview.h"

#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

vb::Error invalidValue() { return vb::Error(380, QStringLiteral("Invalid property value")); }

} // namespace

ReportViewer::ReportViewer(QWidget* parent) : QFrame(parent) {
    m_split = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(m_split);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_viewTabs = new QTabWidget(m_split);
    m_viewTabs->setTabsClosable(true);
    m_viewTabs->setDocumentMode(true);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({160, 480});
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_split);
    // It covers the page beneath it.
    setAutoFillBackground(true);

    // The first entry holds no pages of its own because its document belongs to the report. It is
    // added before its tab, and the tab signals are connected later, so building the viewer emits
    // no viewChanged.
    m_views.append({1, addPreview(), nullptr});
    m_viewTabs->addTab(m_views.first().preview, QStringLiteral("Main Report"));
    // The report's own view has no close button: it is never closed.
    if (QWidget* button = m_viewTabs->tabBar()->tabButton(0, QTabBar::RightSide))
        button->hide();
    connect(m_viewTabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (index > 0 && index < m_views.size())
            CloseView(m_views[index].number);
    });
    connect(m_viewTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_views.size())
            emit viewChanged(m_views[index].number);
    });
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowGroup(int(m_nodes.indexOf(item))); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { DrillDown(int(m_nodes.indexOf(item))); });
    setDisplay(false, false, false, false, false);
}

ReportViewer::~ReportViewer() {
    // Members are destroyed before the child widgets, so the previews must let go of their
    // documents first; a drill-down preview holds only a raw pointer to pages the view list owns.
    for (const View& v : std::as_const(m_views))
        v.preview->setDocument(nullptr);
}

widgets::PagePreview* ReportViewer::addPreview() {
    auto* preview = new widgets::PagePreview(m_viewTabs);
    preview->setAutoFillBackground(true);
    preview->toolBar()->setVisible(m_toolbar);
    applyZoom(preview);
    // Previews in background tabs may also change page; only the active one is passed on.
    connect(preview, &widgets::PagePreview::pageChanged, this, [this, preview](int page) {
        if (preview == active().preview)
            emit pageChanged(page);
    });
    return preview;
}

void ReportViewer::setReportSource(reports::StoredReportPtr report, const ado::Connection& conn) {
    while (m_views.size() > 1)
        CloseView(m_views.last().number);
    // The preview lets go of the old document before the old report is released. The new report's
    // pages appear only after a refresh.
    preview()->setDocument(nullptr);
    m_report = std::move(report);
    m_conn = conn;
    fillTree();
}

void ReportViewer::ViewReport() { Refresh(true); }

void ReportViewer::Refresh(bool requery) {
    if (!m_report)
        throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
    // Clears the busy flag and emits loadingFinished on leaving the function, also when the run
    // throws. The check for a missing report comes earlier, so that error emits neither signal.
    struct Busy {
        ReportViewer* v;
        explicit Busy(ReportViewer* viewer) : v(viewer) {
            v->m_busy = true;
            emit v->loadingStarted();
        }
        ~Busy() {
            v->m_busy = false;
            emit v->loadingFinished();
        }
    } busy(this);
    while (m_views.size() > 1)
        CloseView(m_views.last().number);
    preview()->setDocument(nullptr);
    m_tree->clear();
    // Clearing the tree deletes its items, so the pointers kept to them must go too.
    m_nodes.clear();
    m_hitPage = 0;
    m_hitAt = -1;
    if (requery)
        m_report->Run(m_conn, this);
    else
        m_report->Relayout(this);
    showReport();
}

void ReportViewer::showReport() {
    preview()->setDocument(m_report ? m_report->document() : nullptr);
    preview()->setDocumentName(m_report ? m_report->runTitle() : QString());
    applyZoom(preview());
    fillTree();
}

void ReportViewer::fillTree() {
    m_tree->clear();
    m_nodes.clear();
    if (m_report) {
        // Each node hangs under the last node of the level above it.
        QVector<QTreeWidgetItem*> open;
        for (const reports::ReportGroupNode& node : m_report->groupTree()) {
            // Keeps only the ancestors of this node. For levels 1, 2, 2, 1 the list is cut to 0,
            // 1, 1 and 0 entries, so both level 2 nodes hang under the first and the last starts a
            // new root. A skipped level leaves a null entry, and that node becomes a root as well.
            open.resize(qMax(0, node.level - 1));
            QTreeWidgetItem* item =
                open.isEmpty() || !open.last() ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(open.last());
            item->setText(0, node.value);
            open.append(item);
            m_nodes.append(item);
        }
    }
    m_tree->expandAll();
    updateTreeShown();
}

void ReportViewer::updateTreeShown() {
    const bool grouped = m_report && m_report->groupCount() > 0;
    m_tree->setEnabled(grouped);
    // The wish for a group tree is kept apart from its visibility, so the tree can return when a
    // report with groups is loaded.
    m_tree->setVisible(m_groupTree && grouped);
}

void ReportViewer::setDisplay(bool toolbar, bool groupTree, bool tabs, bool border, bool edge) {
    m_toolbar = toolbar;
    m_groupTree = groupTree;
    m_tabs = tabs;
    m_border = border;
    m_edge = edge;
    for (const View& v : std::as_const(m_views))
        v.preview->toolBar()->setVisible(toolbar);
    // With a drill-down view open the tab bar stays visible whatever the setting, or the user
    // could not switch back or close it.
    m_viewTabs->tabBar()->setVisible(tabs || m_views.size() > 1);
    updateTreeShown();
    setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    layout()->setContentsMargins(edge ? QMargins(4, 4, 4, 4) : QMargins());
}

const ReportViewer::View& ReportViewer::active() const {
    const int index = m_viewTabs->currentIndex();
    // Falls back to the report's own view when no tab is current.
    return m_views.at(index >= 0 && index < m_views.size() ? index : 0);
}

int ReportViewer::activeView() const { return active().number; }

// Takes a view number, not a tab index: once view 2 is closed, view 3 sits at index 1. An unknown
// number throws.
void ReportViewer::setActiveView(int number) {
    for (int i = 0; i < m_views.size(); ++i)
        if (m_views[i].number == number) {
            m_viewTabs->setCurrentIndex(i);
            return;
        }
    throw vb::Error::subscriptOutOfRange();
}

void ReportViewer::CloseView(int number) {
    // Starts at 1, so the report's own view is never matched; an unknown number does nothing.
    for (int i = 1; i < m_views.size(); ++i) {
        if (m_views[i].number != number)
            continue;
        // The entry leaves the list before its tab does, so a currentChanged raised by the removal
        // finds matching indexes. This copy also keeps the pages alive until the preview is
        // deleted.
        const View view = m_views.takeAt(i);
        m_viewTabs->removeTab(i);
        view.preview->setDocument(nullptr);
        // Removing a tab does not delete its widget.
        delete view.preview;
        m_viewTabs->tabBar()->setVisible(m_tabs || m_views.size() > 1);
        return;
    }
}

int ReportViewer::DrillDown(int node) {
    if (!m_report || node < 0 || node >= m_report->groupTree().size())
        return 0;
    // Made before anything is added, so a failure here leaves no half-built tab.
    std::shared_ptr<widgets::PageDocument> pages = m_report->GroupPages(node, this);
    m_tree->setCurrentItem(m_nodes.value(node));
    widgets::PagePreview* preview = addPreview();
    preview->setDocument(pages.get());
    preview->setDocumentName(m_report->groupTree()[node].value);
    // The entry must be in the list before its tab becomes current, since the tab signal looks the
    // number up there. Numbers are not reused after a view is closed.
    m_views.append({m_nextView++, preview, pages});
    m_viewTabs->addTab(preview, m_report->groupTree()[node].value);
    m_viewTabs->tabBar()->setVisible(true);
    m_viewTabs->setCurrentIndex(int(m_views.size()) - 1);
    return m_views.last().number;
}

void ReportViewer::ShowGroup(int node) {
    if (!m_report || node < 0 || node >= m_report->groupTree().size())
        return;
    // Group page numbers refer to the whole report, so its own view is brought forward first.
    setActiveView(1);
    m_tree->setCurrentItem(m_nodes.value(node));
    preview()->goToPage(m_report->groupTree()[node].firstPage);
}

void ReportViewer::ShowFirstPage() { ShowNthPage(1); }
void ReportViewer::ShowPreviousPage() { ShowNthPage(currentPage() - 1); }
void ReportViewer::ShowNextPage() { ShowNthPage(currentPage() + 1); }
void ReportViewer::ShowLastPage() { ShowNthPage(lastPageNumber()); }

void ReportViewer::ShowNthPage(int page) {
    const int last = lastPageNumber();
    // Clamping makes "previous" on page 1 stay there and "next" stop at the last page. Without
    // pages nothing moves.
    if (last > 0)
        active().preview->goToPage(qBound(1, page, last));
}

int ReportViewer::currentPage() const { return active().preview->currentPage(); }

int ReportViewer::lastPageNumber(bool* final) const {
    // Only the report's own view can still be growing; a drill-down view has its full count at
    // once, so final is set to true.
    if (active().number == 1) {
        if (m_report)
            return m_report->lastPageNumber(final);
        if (final)
            *final = true;
        return 0;
    }
    if (final)
        *final = true;
    return active().pages ? int(active().pages->pageCount()) : 0;
}

void ReportViewer::Zoom(int level) {
    // Rejects values such as 5 or 401 before the stored level changes, so the old zoom stays in
    // force.
    if (level != 1 && level != 2 && (level < 10 || level > 400))
        throw invalidValue();
    m_zoom = level;
    for (const View& v : std::as_const(m_views))
        applyZoom(v.preview);
    emit zoomChanged(level);
}

// Also called for new previews and after a new document is shown, so they take the current level.
void ReportViewer::applyZoom(widgets::PagePreview* preview) const {
    if (m_zoom == 1)
        preview->setZoomMode(widgets::PagePreview::ZoomPageWidth);
    else if (m_zoom == 2)
        preview->setZoomMode(widgets::PagePreview::ZoomWholePage);
    else
        preview->setZoomPercent(m_zoom);
}

bool ReportViewer::SearchForText(const QString& text) {
    const widgets::PageDocument* doc = active().preview->document();
    if (!doc || text.isEmpty() || doc->pageCount() == 0)
        return false;
    // A different text starts from page 1; a change of case alone continues from the last hit.
    if (text.compare(m_hitText, Qt::CaseInsensitive) != 0) {
        m_hitPage = 0;
        m_hitAt = -1;
        m_hitText = text;
    }
    const int pages = int(doc->pageCount());
    // From just after the last hit to the end, then again from page 1 up to the hit.
    int page = qMax(1, m_hitPage), from = m_hitPage > 0 ? m_hitAt + 1 : 0;
    // One step more than the page count, so the starting page is searched twice: first after the
    // hit, finally from its beginning. With 3 pages and a hit on page 2 at offset 10, the order is
    // page 2 from 11, then 3, 1 and 2 from 0. A lone occurrence is therefore found again.
    for (int step = 0; step <= pages; ++step) {
        const qsizetype at = doc->pageText(page - 1).indexOf(text, from, Qt::CaseInsensitive);
        if (at >= 0) {
            m_hitPage = page;
            m_hitAt = int(at);
            active().preview->goToPage(page);
            return true;
        }
        // Wraps from the last page to the first: with 3 pages, 3 % 3 + 1 is 1.
        page = page % pages + 1;
        from = 0;
    }
    return false;
}

#include "moc_ReportViewer.cpp"
