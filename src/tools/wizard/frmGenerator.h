#pragma once
// The generator editor: a modal dialog in which the designer names a form generator and
// sets whether records may be added, modified and deleted through it. It touches neither
// the menu model nor the database.

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qzWizardDB {

class frmGenerator : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modal on the four values. True when closed with Ok: the arguments
    // then hold the name as typed (blanks kept) and the three rights; False after Cancel
    // or a failed opening, the arguments untouched.
    static bool ShowForm(QString& strName, bool& blnAllowAdd, bool& blnAllowModify, bool& blnAllowDelete,
                         QWidget* owner = nullptr);

    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QGroupBox* fraSecurity = nullptr;
    QCheckBox* chkAdd = nullptr;
    QCheckBox* chkModify = nullptr;
    QCheckBox* chkDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void done(int result) override;

private:
    explicit frmGenerator(QWidget* owner);
    void okClick();

    bool m_confirmed = false;
    QString m_name;
    bool m_add = false, m_modify = false, m_delete = false;
};

} // namespace qzWizardDB
