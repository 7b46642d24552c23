#pragma once
// The wizard's one main window: three steps in one window (the introduction with the
// choice of an external database, the external tables to import, the menu on the button
// bar) and four navigation buttons. It runs modeless; closing it makes CurAppPath current
// and ends the library's run. Geometry is in twips as designed.

#include "platform/ado/Connection.h"
#include "tools/wizard/WizardSteps.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace widgets {
class ButtonBar;
}

namespace qzWizardDB {

class frmWizard : public QWidget {
    Q_OBJECT
public:
    // The library's window, while it is open.
    static frmWizard* instance();
    // Creates the window when there is none, loads it, sizes it to 8625 x 5745 twips and
    // shows it modeless without an owner.
    static void ShowForm();
    // Restores a minimised window and gives it the focus; error 91 without a window.
    static void Activate();

    // Adds an item to the bar's current section with the icon library's pictures of
    // `iconIndex` under the key "K<index>" (pictures that cannot be added are passed over);
    // returns the item's bar-wide key, empty after a failure, which it reports.
    Q_INVOKABLE QString AddBarItem(const QString& caption, int iconIndex);
    // Puts the ticked children of `node` into the model's table list.
    void InitTableItems(QTreeWidgetItem* node, bool isTable, bool isView);
    // Fills the model's table list from the tree of external tables.
    void InitTableList();
    // Finish: fills the table list, runs the update and unloads. False when the loading
    // failed and Finish is refused.
    void Finish();

    // Adds the application database's own tables, not the system's, to the model's table list.
    void PopulateExistingTables();

    // Beeps and shows "Incomplete Data".
    Q_INVOKABLE void IncompleteData(const QVariant& unused = QVariant());

    int CurrentStep() const { return m_nav.step; }
    // The stored menu could not be loaded whole: Finish stays refused.
    bool LoadFailed() const { return m_loadFailed; }
    bool FinishReady() const { return m_nav.finishReady; }

    QWidget* fraStep[3] = {};
    QLabel* imgStep[3] = {};
    QLabel* lblStep[3] = {};
    QPushButton* cmdDetails = nullptr;
    QCheckBox* chkImportExternal = nullptr;
    QPlainTextEdit* txtConnectString = nullptr;
    QPushButton* cmdFindDb = nullptr;
    QTreeWidget* tvwBrowser = nullptr;
    widgets::ButtonBar* ButtonBar1 = nullptr;
    QPushButton* cmdNav[4] = {};
    QStatusBar* picNav = nullptr;

    // The bar's hidden pop-up menus and their entries.
    QMenu* mnuGroup = nullptr;
    QAction* mnuGroupAddTab = nullptr;
    QAction* mnuGroupRemoveTab = nullptr;
    QAction* mnuGroupRenameTab = nullptr;
    QMenu* mnuItem = nullptr;
    QAction* mnuItemAddTab = nullptr;
    QAction* mnuItemAddItem = nullptr;
    QAction* mnuItemDelete = nullptr;
    QAction* mnuItemRename = nullptr;
    QAction* mnuStyleLargeIcons = nullptr;
    // The bar's mouse-button event: a right click opens the pop-up menu for what it hit.
    void barMouseDown(int button, int shift, double x, double y);
    void groupAddTab();
    void groupRemoveTab();
    void groupRenameTab();
    void itemAddTab();
    void itemAddItem();
    void itemDelete();
    void itemRename();
    void styleLargeIcons();

    // The two connections: the application database and the external one, whose string
    // comes from the data link file only.
    const ado::Connection& applicationConnection() const { return conCur; }
    const ado::Connection& externalConnection() const { return conExternal; }

    // The key and tag of a tree node ("tables"/"TABLE" for the root, "k<name>"/"table").
    static QString nodeKey(const QTreeWidgetItem* node);
    static QString nodeTag(const QTreeWidgetItem* node);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmWizard();
    void formLoad();
    void LoadMenuModel();
    void LoadButtonBar();
    void LayoutSteps();
    void SetStep(int step);
    void SetNavButtons(int step);
    void SetStepTexts();
    void navClick(NavButton button);
    void importClick();
    void findDbClick();
    // False when the tables could not be read (the box said why): the placeholder stays.
    bool FillBrowserNode(QTreeWidgetItem* node = nullptr);
    // The external database's tables are in the tree (not only its placeholder).
    bool tablesListed() const;
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, const QString& image,
                             const QString& tag);
    void treeExpand(QTreeWidgetItem* node);
    void treeNodeCheck(QTreeWidgetItem* node);
    void unload();
    void place(QWidget* w, int left, int top, int width, int height);
    void makeBarMenus();
    // Puts the icon library's pictures of `iconIndex` into the bar's collections under the
    // key "K<index>" and returns the key; pictures that cannot be added are passed over, a
    // missing library raises.
    QString addIconPictures(int iconIndex);
    void refillTableList();

    NavState m_nav;
    ado::Connection conCur;
    ado::Connection conExternal;
    // The point of the right click that opened the last pop-up menu (twips, the bar's own).
    float BarClickX = 0, BarClickY = 0;
    bool m_waitingForDataLink = false;
    // The password typed into the data link dialog when it was not to be saved: the
    // external database takes it for this run of the wizard, never written or shown.
    QString m_linkPassword;
    // What the data link run put into the connection box: a text the designer typed in
    // its place names the external database instead.
    QString m_shownLink;
    bool m_checking = false;
    // The loading failed: a write-back would delete every stored row the model missed.
    bool m_loadFailed = false;
};

} // namespace qzWizardDB
