#pragma once
// The "Select Top (x) Records" dialog: a number and whether it is a percentage. Its tag
// reads "CANCEL" after Cancel; Accept leaves it empty.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSelectTop : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectTop(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtValue = nullptr;
    QCheckBox* chkPercent = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdCancel = nullptr;
    QString Tag;

    void cmdAccept_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;
};
