#include "branding/dialogs/frmPackageFiles.h"

#include "branding/CPackageInfo.h"
#include "core/FileHelpers.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridRowSource.h"
#include "reports/GridPrinting.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace branding {

namespace {

enum Field { kFile, kStatus, kSelfReg, kStartMenu, kCaption };

// The name a file is listed under: its path from the package's folder, sub-folders kept
// ("docs/guide.txt"), where the installation puts it too. A full path names a file in
// that folder; one elsewhere (or a drive letter) is refused, `why` saying so: Kitwright
// packs each file from the package's folder alone.
QString nameInPackage(const QString& typed, QString* why) {
    const QString name = QString(typed).trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = PackageDataFolder(Session().gstrStartConn);
    if (name.size() >= 2 && name[0].isLetter() && name[1] == QLatin1Char(':')) {
        *why = QStringLiteral("File name not allowed.\r\"%1\": it names a drive; only a file in the package's "
                              "folder %2 or a sub-folder of it can be listed.")
                   .arg(typed.trimmed(), QDir::toNativeSeparators(folder));
        return QString();
    }
    if (!name.startsWith(QLatin1Char('/')))
        return name;
    const QString inFolder = QDir(folder).relativeFilePath(QDir::cleanPath(name));
    if (CPackageInfo::IsFileNameInFolder(inFolder))
        return inFolder;
    *why = QStringLiteral("%1 is not in the package's folder %2: Kitwright packs each file from there or from a "
                          "sub-folder of it. Copy the file there, then add it.")
               .arg(QDir::toNativeSeparators(name), QDir::toNativeSeparators(folder));
    return QString();
}

} // namespace

// The package's file list as grid rows: row i is record i + 1. Each record carries a
// bookmark of its own, so rows deleted together go by what they were, not by a number
// that the first deletion shifted.
class PackageFilesSource : public widgets::GridRowSource {
public:
    PackageFilesSource(CPackageInfo& package, QObject* parent) : GridRowSource(parent), m_package(package) { reload(); }

    void reload() {
        m_marks.clear();
        for (qint32 i = 0; i < m_package.GetPackageFileMax(); ++i)
            m_marks.push_back(++m_lastMark);
    }
    int rowCount() const override { return int(m_marks.size()); }
    int fieldCount() const override { return 5; }
    QString fieldName(int field) const override {
        static const char* names[] = {"Filename", "Status", "Self Registering?", "Start Menu", "Start Menu Caption"};
        return QString::fromLatin1(names[field]);
    }
    int fieldType(int field) const override { return field == kSelfReg || field == kStartMenu ? 11 : 202; }
    QVariant value(int row, int field) const override {
        m_package.DataGetRec(row + 1);
        switch (field) {
            case kFile: return m_package.strFile();
            case kStatus:
                // Kitwright packs each file from beside the package file, where it is saved.
                return modMain::FileExists(QDir(PackageDataFolder(Session().gstrStartConn)).filePath(m_package.strFile()))
                    ? QStringLiteral("Ok")
                    : QStringLiteral("Missing");
            case kSelfReg: return m_package.blnFileSelfReg();
            case kStartMenu: return m_package.blnFileStartMenu();
            default: return m_package.strFileStartMenuCaption();
        }
    }
    double bookmark(int row) const override { return row >= 0 && row < rowCount() ? m_marks[size_t(row)] : -1; }
    int rowOfBookmark(double bookmark) const override {
        const auto it = std::find(m_marks.begin(), m_marks.end(), bookmark);
        return it == m_marks.end() ? -1 : int(it - m_marks.begin());
    }
    // The edited row goes back whole; a refused one (its box shown) is read back as it was.
    bool setValue(int row, int field, const QVariant& value, QString* error) override {
        m_package.DataGetRec(row + 1);
        switch (field) {
            case kFile: {
                QString why;
                const QString name = nameInPackage(value.toString(), &why);
                if (!why.isEmpty()) {
                    ui::MsgBox(why, ui::vbExclamation);
                    if (error)
                        error->clear();
                    emit rowChanged(row);
                    return false;
                }
                m_package.setStrFileInFolder(name);
                break;
            }
            case kSelfReg: m_package.setBlnFileSelfReg(value.toBool()); break;
            case kStartMenu: m_package.setBlnFileStartMenu(value.toBool()); break;
            case kCaption: m_package.setStrFileStartMenuCaption(value.toString()); break;
            default: return false;
        }
        if (m_package.DataUpdateRec(row + 1))
            return true;
        if (error)
            error->clear();
        emit rowChanged(row);
        return false;
    }
    bool deleteRow(int row, QString*) override {
        m_package.DataDelRec(row + 1);
        m_marks.erase(m_marks.begin() + row);
        return true;
    }

private:
    CPackageInfo& m_package;
    std::vector<double> m_marks;
    double m_lastMark = 0;
};

frmPackageFiles::frmPackageFiles(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Files Included In This Package"));
    setSizeGripEnabled(true);
    resize(528, 367); // 7,920 by 5,505 twips
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
        void (frmPackageFiles::*run)();
    } buttons[] = {{"Add ...", "ADD", "Add a file to this package.", &frmPackageFiles::AddFile},
                   {"Remove", "REMOVE", "Remove the selected file from this package.", &frmPackageFiles::RemoveFile},
                   {"Print", "PRINT", "Print the list of files.", &frmPackageFiles::PrintList},
                   {"Close", "CLOSE", "Close this screen.", &frmPackageFiles::CloseScreen}};
    for (const auto& b : buttons) {
        auto& c = m_commands.add(QString::fromLatin1(b.key), [this, run = b.run](const QString&) {
            if (m_package)
                (this->*run)();
        });
        c.caption = QString::fromLatin1(b.caption);
        c.toolTip = QString::fromLatin1(b.tip);
        QAction* a = m_toolbar->addAction(c.caption);
        a->setIconText(a->text()); // the toolbar would drop the "..."
        a->setObjectName(c.id);
        a->setToolTip(c.toolTip);
        connect(a, &QAction::triggered, this, [this, key = c.id] { RunCommand(key); });
    }
    box->addWidget(m_toolbar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("Installation database sub directory name:"), this));
    m_txtSetupName = new QLineEdit(this);
    row->addWidget(m_txtSetupName, 1);
    box->addLayout(row);
    m_grid = new widgets::GridControl(this);
    box->addWidget(m_grid, 1);
    m_status = new QStatusBar(this);
    box->addWidget(m_status);

    // Changes only when the trimmed text differs, so showing "Application" stores nothing.
    connect(m_txtSetupName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_package && text.trimmed() != m_package->strPackageName())
            m_package->setStrPackageName(text);
    });
    connect(m_grid, &widgets::GridControl::error, this, [](const QString& description, bool* show) {
        if (description.isEmpty())
            *show = false; // the package object has shown its own box
    });
}

frmPackageFiles::~frmPackageFiles() = default;

void frmPackageFiles::Prepare(CPackageInfo& objPackageInfo) {
    m_package = &objPackageInfo;
    m_txtSetupName->setText(objPackageInfo.strPackageName());
    m_source = new PackageFilesSource(objPackageInfo, this);
    widgets::GridOptions& o = m_grid->options();
    o.automaticSort = true;
    o.recordNavigator = true;
    o.multiSelect = true;
    o.rowHeaders = true;
    o.groupByBoxVisible = false;
    o.allowColumnDrag = false;
    o.allowEdit = true;
    o.allowDelete = true;
    o.allowAddNew = false;
    m_grid->applyOptions();
    m_grid->setRecordset(m_source);
    const int widths[] = {1700, 800, 1650, 1050, 1950};
    for (int c = 1; c <= m_grid->columnCount() && c <= 5; ++c) {
        widgets::GridColumn* column = m_grid->column(c);
        column->setWidth(widths[c - 1]);
        if (c == 2)
            column->setEditType(widgets::EditNone);
    }
    if (m_grid->rowCount() > 0)
        m_grid->setRow(1);
    m_status->showMessage(QStringLiteral("Only include files from the current directory."));
}

void frmPackageFiles::ShowForm(CPackageInfo& objPackageInfo) {
    Prepare(objPackageInfo);
    exec();
}

void frmPackageFiles::FillList() {
    m_source->reload();
    m_grid->rebind();
}

void frmPackageFiles::RunCommand(const QString& key) { m_commands.run(key); }

void frmPackageFiles::AddFile() {
    // From the package's folder, where Kitwright packs the files from; several at once.
    const QString folder = PackageDataFolder(Session().gstrStartConn);
    const QStringList paths = ui::GetOpenFileNames(QStringLiteral("Select the files to add to this package."),
                                                   QStringLiteral("All Files (*.*)|*.*"), folder);
    for (const QString& path : paths) {
        if (!modMain::FileExists(path)) {
            ui::MsgBox(QStringLiteral("File does not exist: ") + QDir::toNativeSeparators(path), ui::vbExclamation);
            continue;
        }
        // A file in a sub-folder of the package's folder keeps its place there; one from
        // anywhere else is refused with why.
        QString why;
        const QString inFolder = nameInPackage(path, &why);
        if (!why.isEmpty()) {
            ui::MsgBox(why, ui::vbExclamation);
            continue;
        }
        m_package->setStrFileInFolder(inFolder);
        m_package->setBlnFileSelfReg(false);
        m_package->setBlnFileStartMenu(false);
        m_package->setStrFileStartMenuCaption(QString());
        m_package->DataAddRec();
    }
    if (!paths.isEmpty())
        FillList();
}

void frmPackageFiles::RemoveFile() {
    // The record of the current row, whatever order the grid shows.
    const int record = m_grid->row() > 0 ? m_source->rowOfBookmark(m_grid->rowBookmark(m_grid->row())) + 1 : 0;
    if (record >= 1) {
        m_package->DataDelRec(record);
        FillList();
    } else {
        ui::MsgBox(QStringLiteral("Select a file from the list to remove."), ui::vbInformation);
    }
}

void frmPackageFiles::PrintList() {
    modMain::PrintGrid(m_grid, m_package->strPackageName(), QStringLiteral("Package File Listing"), true);
}

void frmPackageFiles::CloseScreen() { close(); }

// An edit still open in a cell is kept.
void frmPackageFiles::closeEvent(QCloseEvent* e) {
    if (m_grid->editPending())
        m_grid->updatePendingEdit();
    QDialog::closeEvent(e);
}

} // namespace branding

#include "moc_frmPackageFiles.cpp"
