#pragma once
// Kitwright's main window: the setup's texts on eight tabs, the package list, the side
// menu and the Build command that turns them into one self-extracting setup program.
// The window keeps one setup settings record; the boxes hold the current values and
// the record takes them only when saved (on close and twice per build).

#include "install/builder/ExeMakerFields.h"
#include "install/builder/SetupDat.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class CPackageInfo;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBox;
class QTreeWidget;

namespace zip {
class ZipFileWriter;
}

namespace kitwright {

class Balloon;

class frmExeMaker : public QMainWindow {
    Q_OBJECT
public:
    // `programFolder` is where the stub, the setup's programs and the optional installers
    // are; empty means the folder of the running program. `workFolder` is where Kitwright
    // writes: its settings file, the working archives and a setup named without a folder.
    // Empty means the user's own Kitwright folder for the running program, so nothing is
    // written into the program folder, and the given program folder otherwise.
    explicit frmExeMaker(const QString& programFolder = QString(), QWidget* parent = nullptr,
                         const QString& workFolder = QString());
    ~frmExeMaker() override;

    // Fills the window from the settings file (or first-start defaults) and shows it.
    void ShowForm();

    // False when the file is damaged (said in a box) and nothing of it was taken.
    bool LoadSetupDat(const QString& path);
    void SaveSetupDat(const QString& path);

    // Package slots: the lowest free slot takes the path; every slot holding it is freed.
    void AddPackage(const QString& path);
    void RemovePackageFromList(const QString& path);
    void LoadPackageList();

    // The Build button.
    void BuildSetup();

    // A side-menu item: group and item from 1; x where the item was clicked, in pixels.
    void SideMenuItemClick(int group, int item, const QString& text, double x);
    void LaunchFile(const QString& file, const QString& startFolder, const QString& parameters);

    QString programFolder() const { return m_programFolder; }
    QString workFolder() const { return m_workFolder; }
    QString settingsPath() const;
    const setupdat::SetupDatRecord& record() const { return m_record; }

    // Boxes and check boxes by their names ("txtDisplayName", "chkMdac").
    QString boxText(const QString& name) const;
    void setBoxText(const QString& name, const QString& text);
    bool isChecked(const QString& name) const;
    void setChecked(const QString& name, bool on);

    Balloon* balloon() const { return m_balloon; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Mode { NoFile, TextsMissing, Loaded };
    struct BuildState {
        QString strEntryMode;
        QString strCurrentPackage;
        QString strCurrentEntryName;
        QString strLicenseFileName;
    };

    void createControls();
    QWidget* createTab(Tab tab);
    QWidget* createBuildFrame();
    void BuildSideMenu();
    void ResizePanes();
    void setScreenDefaults(Tab tab);
    void fillFromRecord(Mode& mode);

    // Package list and pickers.
    void addPackageClicked();
    void removePackageClicked();
    void pickFile(const QString& box);

    // The build's parts (SetupBuild.cpp).
    // The package files of the slots, read once per build.
    using SlotPackages = QHash<int, std::shared_ptr<CPackageInfo>>;
    bool checkBuildNames(SlotPackages& packages);
    void CreateWorkingArchive(zip::ZipFileWriter& zip, const QString& path, int level);
    void packPackages(zip::ZipFileWriter& zip, const SlotPackages& packages);
    void packSetupFiles(zip::ZipFileWriter& zip);
    void addFromDisk(zip::ZipFileWriter& zip, const QString& path, const QString& entryName);
    void addPackageCopy(zip::ZipFileWriter& zip, const CPackageInfo& package, const QString& entryName);
    void addInMemory(zip::ZipFileWriter& zip, const QString& name);
    QByteArray SupplyEntryData(const QString& name);
    QString SupplyStoredName(const QString& proposed) const;
    void ShowArchiveProgress(const QString& file, int value);
    void setBuilding(bool building);

    QString m_programFolder;
    QString m_workFolder;
    setupdat::SetupDatRecord m_record;
    BuildState m_build;
    bool m_building = false;
    int m_innerHeightAtStart = 0;
    int m_listHeightAtStart = 0;

    QHash<QString, QWidget*> m_boxes;
    QHash<QString, QCheckBox*> m_checks;
    QTabWidget* m_tabMain = nullptr;
    QPushButton* m_cmdBuild = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdRemove = nullptr;
    QTreeWidget* m_lvwFiles = nullptr;
    QToolBox* m_barSide = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_lblProgName = nullptr;
    QLabel* m_panels[3] = {};
    Balloon* m_balloon = nullptr;
};

} // namespace kitwright
