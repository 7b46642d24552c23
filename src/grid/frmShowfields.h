#pragma once
// The Show Fields dialog: the grid's hidden columns on the left, its shown ones on the
// right in display order; Add, Remove, Move Up and Move Down, then OK hides and shows the
// columns and numbers the shown ones' positions. Columns are told apart by index, so
// equal or empty captions are no trouble.
//
//   frmShowfields dlg; if (dlg.ShowFields(grid)) markLayoutChanged();

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace widgets {
class GridControl;
}

class frmShowfields : public QDialog {
    Q_OBJECT
public:
    explicit frmShowfields(QWidget* parent = nullptr);

    // True when closed with OK, changed or not; Cancel, Escape and the close box give false.
    bool ShowFields(widgets::GridControl& grid);

    QLabel* lblcaption[2] = {};
    QListWidget* lstAvail = nullptr;
    QListWidget* lstVisible = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void UpdateButtons();
    // Moves the selected entry of one list to the end of the other.
    void transfer(QListWidget* from, QListWidget* to, const QString& failure);
    void move(int step, const QString& failure);

    bool m_ok = false;
};
