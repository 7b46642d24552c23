#pragma once
// The menu item editor: a modal dialog in which the designer gives one menu item its name,
// icon, generator, groups and data source. Generators and groups it adds, renames or
// removes change the menu model at once, confirmed or not; the item itself goes back to
// the caller.

#include "tools/wizard/CMenu.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace qzWizardDB {

class frmCatalog : public QDialog {
    Q_OBJECT
public:
    // Shows the editor modal: for a new item (blnAdd) empty, else filled from `item`. True
    // when closed with Ok, `item` then holding what the dialog captured; False after
    // Cancel or a failed opening, `item` untouched.
    static bool ShowForm(bool blnAdd, MenuItemFields& item, QWidget* owner = nullptr);
    // The dialog open at the moment, for tests that work it.
    static frmCatalog* current();

    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* lblIcon = nullptr;
    QLineEdit* txtIcon = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QLabel* picIcon = nullptr;
    QLabel* lblGenerator = nullptr;
    QComboBox* cboGenerator = nullptr;
    QPushButton* cmdGeneratorNew = nullptr;
    QPushButton* cmdGeneratorEdit = nullptr;
    QPushButton* cmdGeneratorRemove = nullptr;
    QLabel* lblGroups = nullptr;
    QListWidget* lvwGroups = nullptr;
    QPushButton* cmdAddGrp = nullptr;
    QPushButton* cmdEditGrp = nullptr;
    QPushButton* cmdRemoveGrp = nullptr;
    QGroupBox* fraItem = nullptr;
    QWidget* picBase = nullptr;
    QRadioButton* optTableOrView = nullptr;
    QComboBox* cboTables = nullptr;
    QRadioButton* optCatalog = nullptr;
    QComboBox* cboCatalogs = nullptr;
    QRadioButton* optSQL = nullptr;
    QPlainTextEdit* txtSQL = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit frmCatalog(QWidget* owner);
    void fill(bool blnAdd, const MenuItemFields& item);
    void UpdateSourceControls();
    void iconChange();
    void okClick();
    void generatorNew();
    void generatorEdit();
    void generatorRemove();
    void groupNew();
    void groupEdit();
    void groupRemove();
    void AddToList(const QString& text, QComboBox* list);

    std::unique_ptr<QObject> m_icons;
    qint16 m_iconCount = 0;
    bool m_confirmed = false;
    MenuItemFields m_captured;
    std::shared_ptr<CMenu> m_menu;
};

} // namespace qzWizardDB
