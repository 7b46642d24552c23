#pragma once
// The View Summary dialog: a grid's visible fields, group levels and sort keys in three
// lines, and buttons that open Show Fields, Group By, Sort and the format dialog of the
// grid's view; each line is written again after the dialog that may change it.
//
//   frmSummary().ShowSummary(grid);   // the caller marks the layout changed

#include <QDialog>

#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace widgets {
class GridControl;
}

class frmSummary : public QDialog {
    Q_OBJECT
public:
    explicit frmSummary(QWidget* parent = nullptr);

    void ShowSummary(widgets::GridControl& grid);

    // Marker texts of the visible columns joined by ", ".
    static QString FieldsLine(const std::vector<std::pair<QString, bool>>& columns);
    // "<marker> (<text 85 or 86>)" per member joined by ", "; text 33 when none.
    static QString GroupsLine(const std::vector<std::pair<QString, int>>& members);
    static QString FieldsLine(widgets::GridControl& grid);
    static QString GroupsLine(widgets::GridControl& grid, bool groups);

    QGroupBox* fraDescription = nullptr;
    QPushButton* cmdFields = nullptr;
    QPushButton* cmdGroup = nullptr;
    QPushButton* cmdSort = nullptr;
    QPushButton* cmdFormat = nullptr;
    QPushButton* cmdOK = nullptr;
    QLabel* lblFields = nullptr;
    QLabel* lblGroups = nullptr;
    QLabel* lblSort = nullptr;
    QLabel* lblformat = nullptr;

private:
    widgets::GridControl* m_grid = nullptr;
};
