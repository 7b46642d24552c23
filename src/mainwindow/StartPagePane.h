#pragma once
// The main window's start page as a pane of its own: the branding record's tabs, each tab's
// page document with its live objects (text boxes, report viewers, link buttons), the
// buttons' links and the tab control's colour and fit. The window attaches the tab control
// to the "StartUp" pane and decides when it shows.

#include "mainwindow/CatalogSwitcher.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/win/OleColor.h"
#include "reports/StoredReport.h"

#include <QList>
#include <QObject>
#include <memory>

class LinkButton;
class QLabel;
class QTabWidget;
class ReportViewer;
class RichTextEdit;
class frmMain;

namespace mainwindow {

// What a start-page link button does, from its tag: a link text to perform, or a filter
// preset for a catalog; nothing when both are empty.
struct StartPageLinkAction {
    QString link;
    bool filter = false;
    long catalog = 0;
    QString field, op, value;
};
StartPageLinkAction StartPageLink(const QString& tag);

class StartPagePane : public QObject, private richtext::PageObjectHost {
    Q_OBJECT
public:
    // The tab control and its page are made as children of the window.
    StartPagePane(frmMain& window, CatalogSwitcher& catalogs);
    ~StartPagePane() override;

    QTabWidget* tabMain() const { return m_tabMain; }
    RichTextEdit* txpicMainFg() const { return m_page; }

    // The branding record's tabs, built once per session; later only the tab row changes.
    void LoadStartPageTabs();
    // Loads the selected tab's page with its objects.
    void MainLoadStartUpPage();
    void ClearStartPageObjects();
    // A new control of the kind (1 text box, 2 report, 3 button): its index, 0 for an
    // unknown kind, -1 after an error.
    int GetPageObject(int kind);
    void SetPageObject(int kind, int index, int objectId);
    QString GetReportTagField(int objectId, int n) const;
    QString GetButtonTagField(int index, int n) const;
    void htFilter_Click(int index);
    void tabMain_BeforeClick(bool* cancel);
    // Start-page objects: a report viewer's notification, a picture's move.
    void crwViewer_Event(int index);
    void gra2D_Event(int index, QWidget* picture, ReportViewer* viewer);

    const QList<RichTextEdit*>& txCommentBox() const { return m_txCommentBox; }
    const QList<ReportViewer*>& crwViewer() const { return m_crwViewer; }
    const QList<reports::StoredReportPtr>& reportSlots() const { return m_repSlots; }
    const QList<LinkButton*>& htFilter() const { return m_htFilter; }
    int startTextCount() const { return m_startTextCount; }
    int startReportCount() const { return m_startReportCount; }
    int startButtonCount() const { return m_startButtonCount; }
    // The start page's text-box, report and button counts (the start page sets them).
    void SetStartPageCounts(int texts, int reports, int buttons);
    bool hasStartPageObjects() const;
    void setTabMainBackColor(win::OleColor color);
    // The page fitted to the tab control's client area.
    void fitPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placePageOnCurrentTab();
    void coverPageWithViewers();
    void ensurePagePatterns();
    QWidget* objectWindow(int id, int kind) override;
    void objectData(int id, const QString& data) override;

    frmMain& m_window;
    CatalogSwitcher& m_catalogs;
    QTabWidget* m_tabMain = nullptr;
    RichTextEdit* m_page = nullptr;
    int m_startTab = 0;
    int m_startTextCount = 0, m_startReportCount = 0, m_startButtonCount = 0;
    // The start page's objects: element 0 of each list is the hidden pattern.
    QList<RichTextEdit*> m_txCommentBox;
    QList<ReportViewer*> m_crwViewer;
    QList<reports::StoredReportPtr> m_repSlots; // the report of each viewer, by its index
    QList<QLabel*> m_gra2D;
    QList<LinkButton*> m_htFilter;
    QList<qint32> m_objKind, m_objIndex; // by page object id; -1 unused
    qint32 m_objHighest = -1;
    bool m_startLoadError = false;
    std::unique_ptr<richtext::PageObjectLayout> m_pageObjects;
};

} // namespace mainwindow
