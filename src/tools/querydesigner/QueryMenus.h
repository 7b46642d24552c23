#pragma once
// The query designer's menus: the menu bar (File, Edit, View, Query), the Query menu as the
// diagram's pop-up, the edit commands, and the rules that enable the entries (and the tool
// bar buttons they follow) from the window's state. The window owns one and forwards its
// menu handlers to it.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class frmSQL;

// The states of the edit menu's entries.
struct EditMenuStates {
    bool copy = false, cut = false, paste = false, del = false, selectAll = false;
};

class QueryMenus : public QObject {
public:
    // Builds the menu bar on the window.
    explicit QueryMenus(frmSQL& window);

    // The edit menu for the focused control: 0 none, 1 the SQL pane, 2 the result grid, 3 another.
    static EditMenuStates EditMenu(int focus, const QString& selectedText, bool locked, bool IsActive);
    void update(bool IsActive);
    void updateEdit(bool IsActive);
    void preparePopup();
    // The Query menu at the pointer, for a right click on the diagram.
    void popUp();
    void syntaxClicked(int index);
    // Tests see the pop-up menu here in place of its modal display (nullptr: shown).
    static void setPopupDriver(std::function<void(QMenu&)> driver);

    // The edit commands: the SQL pane's text; Copy and Select All also serve the result grid.
    void copy();
    void cut();
    void del();
    void paste();
    void selectAll();

    QMenuBar* menuBar = nullptr;
    QMenu *mnuConnection = nullptr, *mnuEdit = nullptr, *mnuView = nullptr, *mnuPopup = nullptr,
          *mnuRecordSelection = nullptr, *mnuSyntaxMain = nullptr;
    QAction *mnuLoad = nullptr, *mnuSave = nullptr, *mnuSaveAs = nullptr, *mnuExit = nullptr;
    QAction *mnuEditCopy = nullptr, *mnuEditCut = nullptr, *mnuEditPaste = nullptr, *mnuEditDelete = nullptr,
            *mnuEditSelAll = nullptr;
    QAction *mnuViewBuilder = nullptr, *mnuViewResults = nullptr, *mnuViewZoom = nullptr,
            *mnuViewExpressionBuilder = nullptr;
    QAction *mnuAddParentTable = nullptr, *mnuRemove = nullptr, *mnuClearAll = nullptr, *mnuTableAlias = nullptr,
            *mnuPredictive = nullptr, *mnuParseSQL = nullptr, *mnuExecute = nullptr, *mnuRecordSelectionEntry = nullptr,
            *mnuRecordsTop = nullptr, *mnuRecordsDistinct = nullptr, *mnuSyntaxMainEntry = nullptr;
    QAction* mnuSyntax[5] = {};

private:
    void build();
    void refreshSyntaxChecks();
    // What has the focus: 0 nothing of the window, 1 the SQL pane, 2 the result grid, 3 another.
    int focusKind() const;

    frmSQL& m_window;
};
