#pragma once
// The report viewer: a stored report's pages in a preview (view 1), a group tree of the
// report's groups, and drill-down views of one group's rows as closable tabs (views 2, 3,
// ...). The start page and the report viewer plug-in both show reports through it.

#include "platform/ado/Connection.h"
#include "reports/StoredReport.h"

#include <QFrame>
#include <QVector>

#include <memory>

class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
namespace widgets {
class PageDocument;
class PagePreview;
}

class ReportViewer : public QFrame {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;
    bool hasReportSource() const { return m_report != nullptr; }
    reports::StoredReportPtr reportSource() const { return m_report; }
    // The report and the open connection its rows are read on; null clears the pages.
    void setReportSource(reports::StoredReportPtr report, const ado::Connection& conn = ado::Connection());
    // Runs the report and shows its pages; busy while it does. Throws vb::Error.
    void ViewReport();
    // True reads the rows again; False lays the pages out again (as after new margins).
    void Refresh(bool requery = true);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    // Toolbar, group tree, tabs, border, background edge. The group tree shows only for a
    // report with groups; the edge is the margin around the pages.
    void setDisplay(bool toolbar, bool groupTree, bool tabs, bool border, bool edge);
    bool toolbarShown() const { return m_toolbar; }
    bool groupTreeShown() const { return m_groupTree; }
    bool tabsShown() const { return m_tabs; }
    bool borderShown() const { return m_border; }
    bool edgeShown() const { return m_edge; }
    // The report's own preview (view 1).
    widgets::PagePreview* preview() const { return m_views.first().preview; }
    QTreeWidget* groupTree() const { return m_tree; }

    // Views: 1 the report, drill-down views from 2. Closing view 1 does nothing.
    int activeView() const;
    void setActiveView(int number);
    int viewCount() const { return int(m_views.size()); }
    void CloseView(int number);
    // Opens the drill-down view of a group tree node (0-based, in the tree's order) and
    // returns its number.
    int DrillDown(int node);
    // Shows the page of a group tree node in view 1.
    void ShowGroup(int node);

    // Pages of the active view (1-based).
    void ShowFirstPage();
    void ShowPreviousPage();
    void ShowNextPage();
    void ShowLastPage();
    void ShowNthPage(int page);
    int currentPage() const;
    // The active view's last page; *final is False while the report still runs.
    int lastPageNumber(bool* final = nullptr) const;

    // 1 page width, 2 whole page, 10 to 400 a percentage; anything else is error 380.
    void Zoom(int level);
    int zoomLevel() const { return m_zoom; }

    // From the last hit on, the next occurrence of the text in the active view's page texts
    // (any case), shown; after the last one it starts again from page 1. False when none.
    bool SearchForText(const QString& text);

signals:
    void loadingStarted();
    void loadingFinished();
    void viewChanged(int number);
    void zoomChanged(int percent);
    void pageChanged(int page);

private:
    struct View {
        int number = 1;
        widgets::PagePreview* preview = nullptr;
        std::shared_ptr<widgets::PageDocument> pages; // drill-down views own theirs
    };
    const View& active() const;
    widgets::PagePreview* addPreview();
    void fillTree();
    void showReport();
    void applyZoom(widgets::PagePreview* preview) const;
    void updateTreeShown();

    reports::StoredReportPtr m_report;
    ado::Connection m_conn;
    QSplitter* m_split = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTabWidget* m_viewTabs = nullptr;
    QVector<View> m_views;
    QVector<QTreeWidgetItem*> m_nodes;
    int m_nextView = 2;
    int m_zoom = 2;
    int m_hitPage = 0, m_hitAt = -1; // the last search hit: 1-based page, offset in its text
    QString m_hitText;
    bool m_busy = false;
    bool m_toolbar = false, m_groupTree = false, m_tabs = false, m_border = false, m_edge = false;
};
