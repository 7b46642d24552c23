#pragma once
// "Files Included In This Package": edits a package's file list and its installation
// sub-folder name straight on the caller's package object; nothing reaches disk until
// the branding editor saves. Row i of the grid is record i of the package.

#include "platform/widgets/toolbar/CommandRegistry.h"

#include <QDialog>

class CPackageInfo;
class QLineEdit;
class QStatusBar;
class QToolBar;

namespace widgets {
class GridControl;
}

namespace branding {

class PackageFilesSource;

class frmPackageFiles : public QDialog {
    Q_OBJECT
public:
    explicit frmPackageFiles(QWidget* owner = nullptr);
    ~frmPackageFiles() override;

    // Shows the dialog modally over the package; returns when it is closed.
    void ShowForm(CPackageInfo& objPackageInfo);
    // Fills the dialog without showing it (ShowForm's first steps; tests use it alone).
    void Prepare(CPackageInfo& objPackageInfo);

    // The toolbar's commands by key: "ADD", "REMOVE", "PRINT", "CLOSE".
    void RunCommand(const QString& key);
    widgets::GridControl* grid() const { return m_grid; }
    QLineEdit* setupNameBox() const { return m_txtSetupName; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FillList();
    void AddFile();
    void RemoveFile();
    void PrintList();
    void CloseScreen();

    CPackageInfo* m_package = nullptr;
    QToolBar* m_toolbar = nullptr;
    widgets::CommandRegistry m_commands{Qt::CaseSensitive};
    QLineEdit* m_txtSetupName = nullptr;
    widgets::GridControl* m_grid = nullptr;
    QStatusBar* m_status = nullptr;
    PackageFilesSource* m_source = nullptr;
};

} // namespace branding
