#pragma once
// The Group By and Sort dialogs: up to four levels, each a column and an order, shown
// from a grid's groups (sort keys) and written back to it after OK, only when the choice
// differs. Group By also sets whether the groups show expanded or collapsed, which it
// writes and re-applies however the dialog closes. A level set to "(None)" clears and
// disables every level below it.
//
//   frmGroupBy dlg; dlg.GroupGrid(grid);   // the caller marks the layout changed

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace widgets {
class GridControl;
}

class GroupSortDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLevels = 4;

    QGroupBox* fraLevel[kLevels] = {};
    QComboBox* cboGroups[kLevels] = {};
    // Level n (1 to 4): Ascending at 2n-2, Descending at 2n-1.
    QRadioButton* optOrder[2 * kLevels] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClearAll = nullptr;
    // Group By only.
    QLabel* lblExpand = nullptr;
    QComboBox* cboExpand = nullptr;

protected:
    enum Kind { GroupBy, Sort };
    GroupSortDialog(Kind kind, QWidget* parent);
    void run(widgets::GridControl& grid);

private:
    void setCaptions();
    void fill(widgets::GridControl& grid);
    bool differs(widgets::GridControl& grid) const;
    void write(widgets::GridControl& grid);
    // Selects an entry of level n (0-based) as a user would: the level rule runs.
    void select(int level, int entry);
    void levelRule(int level);
    void clearAll();

    Kind m_kind;
    bool m_ok = false;
};

class frmGroupBy : public GroupSortDialog {
    Q_OBJECT
public:
    explicit frmGroupBy(QWidget* parent = nullptr) : GroupSortDialog(GroupBy, parent) {}
    void GroupGrid(widgets::GridControl& grid) { run(grid); }
};

class frmSort : public GroupSortDialog {
    Q_OBJECT
public:
    explicit frmSort(QWidget* parent = nullptr) : GroupSortDialog(Sort, parent) {}
    void SortGrid(widgets::GridControl& grid) { run(grid); }
};
