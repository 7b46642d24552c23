#pragma once
// The query designer window "Query Designer": toolbar, the browser pane (schema tree and
// object properties) with its splitter, and a tab strip with the query design page
// (diagram, grid and SQL panes of the query builder between two splitters) and the results
// page (the result grid), over a status bar. Layout is worked out in twips.

#include "platform/widgets/toolbar/CommandRegistry.h"
#include "tools/querydesigner/QueryMenus.h"
#include "tools/querydesigner/QueryWorkbook.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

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

// A row of the object-properties list: bold for the "Fields:" heading, blue for a foreign key.
struct PropertyRow {
    QString label, value;
    enum Look { Plain, Bold, Blue } look = Plain;
};

namespace ado {
class Connection;
}
namespace widgets {
struct qbTable;
}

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
    void setConnectionString(const QString& connection) { mstrConn = connection; }
    bool MakeConnection();
    // The query's SQL text; a text set here (by the entry object) is no change of the user's.
    QString sqlText() const;
    void setSqlText(const QString& text);
    // Whether the user changed the query since it was loaded or exported.
    bool queryChanged() const { return mblnQueryChanged; }
    void setQueryChanged(bool changed) { mblnQueryChanged = changed; }
    // The query page's shares of the diagram and the grid (0 to 1), used at the next layout.
    void setPaneShares(double diagram, double grid) {
        msngDiagramShare = diagram;
        msngGridShare = grid;
    }

    // Which folder a row of the tables rowset goes to: "Tables table", "Views view",
    // "Tables link", or "hidden".
    static QString BrowserNodeKind(const QString& name, const QString& type);
    // A column node's text: the name and its type's name in brackets.
    static QString ColumnNodeText(const QString& name, int adoType);
    static EditMenuStates EditMenu(int focus, const QString& selectedText, bool locked, bool IsActive) {
        return QueryMenus::EditMenu(focus, selectedText, locked, IsActive);
    }
    // Field pictures, and foreign keys (in blue, with their "FK" property) from the database.
    static void MarkKeys(ado::Connection& connection, widgets::qbTable& table, bool images);
    static QList<PropertyRow> EntityRows(const widgets::qbTable& table);
    static void WriteWorkbook(ado::Connection& connection, const QString& sql, const QString& path) {
        querydesigner::WriteQueryWorkbook(connection, sql, path);
    }
    bool Connect(const QString& ConnectionString);
    void Disconnect();
    // Lays the whole window out: the window, then both pages.
    void Resize();
    // Shows the window maximised; its restored place, when it first shows, lies over the
    // window it was opened from.
    void ShowMaximised();
    void PreviewResults();
    void setStatus(const QString& text);
    QString statusText() const;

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

    // The schema browser: without a folder it is reset to its two folders; with one it
    // loads that folder's tables or views with their columns.
    void FillBrowser(QTreeWidgetItem* folder = nullptr);
    void tvwBrowser_Expand(QTreeWidgetItem* node);
    // A node of the browser dropped on the diagram: tables and views are added.
    void qbDiagramPane1_DragDrop(QObject* source);
    void RemoveCurrent();
    void ShowEntityProperties(int table);
    void ShowRelationshipProperties(int join);
    QTreeWidgetItem* AddPropertyRow(const QString& label, const QString& value);

    // The query commands.
    void ExecuteQuery();
    void SelectTopRecords();
    void DistinctRecords();
    void SetAlias();
    void ParseSQL();
    void AddParentTable();
    void ClearTable();
    void ClearTable(const QString& Table);
    void ZoomExpression();
    void BuildExpression();
    void UsePredictiveText();
    void ViewQueryBuilder();
    void ViewQueryResults();

    // Query files and the spreadsheet export.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& NewValue);
    void LoadQuery(const QString& FileName);
    void SaveQuery(const QString& FileName);
    void mnuLoad_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void ExportToSpreadsheet();

    // Menus, edit commands and their rules.
    // Forwards to the menus (before they are built, nothing follows).
    void UpdateMenus(bool IsActive) {
        if (m_menus)
            m_menus->update(IsActive);
    }
    void UpdateEditMenu(bool IsActive) {
        if (m_menus)
            m_menus->updateEdit(IsActive);
    }
    void PreparePopupMenu() { m_menus->preparePopup(); }
    void EditCopy() { m_menus->copy(); }
    void EditCut() { m_menus->cut(); }
    void EditDelete() { m_menus->del(); }
    void EditPaste() { m_menus->paste(); }
    void EditSelectAll() { m_menus->selectAll(); }
    void mnuSyntax_Click(int index) { m_menus->syntaxClicked(index); }
    // The engine's reports and the diagram's events.
    void qbQueryBuilder1_Progress(int action, const QVariant& parameter);
    void qbDiagramPane1_ObjectSelected(int kind, int index);
    void qbDiagramPane1_SelectionCleared();
    void qbDiagramPane1_MouseButton(int button, int x, int y);
    static void setPopupDriver(std::function<void(QMenu&)> driver) { QueryMenus::setPopupDriver(std::move(driver)); }
    // The menu bar and its entries.
    QueryMenus& menus() const { return *m_menus; }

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
    void buildToolbar();
    void RegisterCommands();
    // The table selected in the diagram; throws vb::Error 91 without one.
    widgets::qbTable& selectedTable();
    enum ExportOutcome { Exported, ExportCancelled, ExportFailed };
    ExportOutcome exportQuery();
    ExportOutcome exportQueryAs();
    bool saveQuery(const QString& path);
    // Where the query files' dialogs start: the current query file's folder, else the documents.
    QString queryFolder() const;

    // Sees every key of the program before its control does.
    class KeyPreview : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* o, QEvent* e) override;
    };
    KeyPreview* m_keyPreview = nullptr;
    QueryMenus* m_menus = nullptr;
    QString mstrConn;
    // The window's share state.
    double msngDiagramShare = 0.35, msngGridShare = 0.35, msngTreeShare = 0.75;
    bool mblnQueryChanged = false;
    widgets::CommandRegistry m_commands{Qt::CaseSensitive};
    bool m_unloaded = false;
    QString m_fileName;
};
