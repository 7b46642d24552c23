#pragma once
// The query designer window "Query Designer": toolbar, the browser pane (schema tree and
// object properties) with its splitter, and a tab strip with the query design page
// (diagram, grid and SQL panes of the query builder between two splitters) and the results
// page (the result grid), over a status bar. Layout is worked out in twips.

#include <QHash>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QTreeWidget;

namespace widgets {
class ButtonStrip;
class GridControl;
class PanelStatusBar;
class SplitterBar;
class TabStrip;
class qbDiagramPane;
class qbGridPane;
class qbQueryBuilder;
class qbSQLPane;
} // namespace widgets

// The places of the query design page, in twips.
struct PageLayoutPlaces {
    int diagramTop = 0, diagramHeight = 0;
    int sizer1Top = 0;
    int gridTop = 0, gridHeight = 0;
    int sizer2Top = 0;
    int sqlTop = 0, sqlHeight = 0;
    int least1 = 0, greatest1 = 0, least2 = 0, greatest2 = 0;
};

// The tab strip's place and the browser splitter's greatest position, in twips.
struct WindowLayoutPlaces {
    int tabLeft = 0, tabTop = 0, tabWidth = 0, tabHeight = 0;
    int browserGreatest = 0;
};

class frmSQL : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSizerHeight = 45; // twips, each splitter
    static constexpr int kBrowserLeast = 205; // twips from either side of the window

    explicit frmSQL(QWidget* parent = nullptr);
    ~frmSQL() override;

    // The query page for an inner height H: h = R(H x share), R halving to even.
    static PageLayoutPlaces PageLayout(int innerHeight, double diagramShare, double gridShare, int pixel = 15);
    static WindowLayoutPlaces WindowLayout(int innerWidth, int innerHeight, int toolbarHeight, int browserWidth,
                                           bool objects, int pixel = 15);

    // The connection string the window connects with (set by the entry object; never shown).
    QString mstrConn;
    bool MakeConnection();
    bool Connect(const QString& ConnectionString);
    void Disconnect();
    // Lays the whole window out: the window, then both pages.
    void Resize();
    void PreviewResults();
    void setStatus(const QString& text);
    QString statusText() const;

    // The window's share state.
    double msngDiagramShare = 0.35, msngGridShare = 0.35, msngTreeShare = 0.75;
    bool mblnQueryChanged = false;

    widgets::ButtonStrip* tbrQuery = nullptr;
    widgets::PanelStatusBar* sbrMain = nullptr;
    QWidget* picBrowser = nullptr;
    QLabel* lblBrowser = nullptr;
    QTreeWidget* tvwBrowser = nullptr;
    widgets::SplitterBar* szrProp = nullptr;
    QLabel* lblProp = nullptr;
    QWidget* picProp = nullptr;
    QTreeWidget* lvwProp = nullptr;
    widgets::SplitterBar* szrBrowser = nullptr;
    widgets::TabStrip* tabQuery = nullptr;
    QWidget* picTab[2] = {nullptr, nullptr};
    widgets::qbDiagramPane* qbDiagramPane1 = nullptr;
    widgets::SplitterBar* siSizer1 = nullptr;
    widgets::qbGridPane* qbGridPane1 = nullptr;
    widgets::SplitterBar* siSizer2 = nullptr;
    widgets::qbSQLPane* qbSQLPane1 = nullptr;
    widgets::qbQueryBuilder* qbQueryBuilder1 = nullptr;
    widgets::GridControl* grdQuery = nullptr;
    QHash<QString, QPixmap> ImageList1, imlImages, imlIcons;

    // Handlers, public so that a test can run them as the controls do.
    void tbrQuery_ButtonClick(const QString& key);
    void siSizer1_Moved(int y);
    void siSizer2_Moved(int y);
    void szrProp_Moved(int y);
    void szrBrowser_Moved(int x);
    void tabQuery_Click();
    void WindowLayout();
    void BrowserLayout();
    void PropertiesLayout();
    void PageLayout(int index);

    // The schema browser and the menus (filled by the query commands).
    void FillBrowser();
    void UpdateMenus(bool IsActive);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Form_Load();
    void Form_Unload();
    int innerWidth() const;
    int innerHeight() const;
    int toolbarHeight() const;

    bool m_unloaded = false;
};
