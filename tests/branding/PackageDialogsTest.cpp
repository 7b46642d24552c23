// The package files and package settings dialogs on a package object, with the boxes
// answered by the test; each dialog leaves a screenshot of itself filled.
#include "branding/CBrandingInfo.h"
#include "BrandingTestSupport.h"
#include "PackageFiles.h"
#include "branding/CPackageInfo.h"
#include "branding/dialogs/frmPackageFiles.h"
#include "branding/dialogs/frmPackageSettings.h"
#include "core/CEncr.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "platform/crypt/Cipher.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridRowSource.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using qztest::screenshot;

void add(CPackageInfo& p, const QString& name, bool startMenu = false, const QString& caption = QString()) {
    p.setStrFile(name);
    p.setBlnFileSelfReg(false);
    p.setBlnFileStartMenu(startMenu);
    p.setStrFileStartMenuCaption(caption);
    p.DataAddRec();
}


class PackageDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Session().gstrAppPath = m_dir.path();
        cipher::setKeyFile(m_dir.filePath(QStringLiteral("cipher.key")));
    }
    void TearDown() override {
        cipher::setKeyFile(QString());
        Session().goBranding.reset();
        Session().gstrStartConn.clear();
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PackageDialogs, FilesListShowsStatusDeletesTogetherAndRefusesListedNames) {
    // The status is of the file beside the package file, where Kitwright packs it from; one
    // beside the program only is missing there.
    qztest::TestHome home(m_dir.filePath(QStringLiteral("home")));
    Session().gstrStartConn = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=demo.db");
    const QString packageFolder = PackageDataFolder(Session().gstrStartConn);
    ASSERT_TRUE(QDir().mkpath(packageFolder));
    QFile here(QDir(packageFolder).filePath(QStringLiteral("demo.db")));
    ASSERT_TRUE(here.open(QIODevice::WriteOnly));
    here.close();
    QFile besideProgram(m_dir.filePath(QStringLiteral("help.chm")));
    ASSERT_TRUE(besideProgram.open(QIODevice::WriteOnly));
    besideProgram.close();
    CPackageInfo p;
    p.setStrPackageName(QStringLiteral("Demo"));
    add(p, QStringLiteral("demo.db"), true, QStringLiteral("Demo"));
    add(p, QStringLiteral("help.chm"));
    add(p, QStringLiteral("logo.png"));
    add(p, QStringLiteral("readme.txt"), true, QStringLiteral("Read me"));

    branding::frmPackageFiles dlg;
    dlg.Prepare(p);
    widgets::GridControl* grid = dlg.grid();
    ASSERT_EQ(grid->rowCount(), 4);
    QStringList status;
    for (int r = 0; r < 4; ++r)
        status << grid->recordset()->value(r, 1).toString();
    EXPECT_EQ(status.count(QStringLiteral("Ok")), 1);
    EXPECT_EQ(status.count(QStringLiteral("Missing")), 3);
    EXPECT_EQ(dlg.setupNameBox()->text(), QStringLiteral("Demo"));
    screenshot(dlg, QStringLiteral("frmPackageFiles"));

    // Renaming a row to a listed name is refused and the row keeps its name.
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(grid->setCellValue(2, 1, QStringLiteral("demo.db")));
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("File is already in the list.\rUnable to add.")});
    EXPECT_EQ(packageFiles(p).value(1), QStringLiteral("help.chm"));
    // A name typed into a cell keeps its sub-folder, where the installation puts the file;
    // a full path names a file in the package's folder; one that leads out is refused.
    // Each refusal names the name and why.
    const QString leadsOut = QStringLiteral("File name not allowed.\r\"%1\": it leads out of the package's folder.");
    const struct {
        QString typed;
        QString listed; // empty: refused, the row keeps its name
        QString box;
    } typed[] = {
        {QStringLiteral("docs/guide.txt"), QStringLiteral("docs/guide.txt"), QString()},
        {QStringLiteral("docs\\manual.txt"), QStringLiteral("docs/manual.txt"), QString()},
        {QDir(packageFolder).filePath(QStringLiteral("art/logo2.png")), QStringLiteral("art/logo2.png"), QString()},
        {QStringLiteral("../elsewhere.txt"), QString(), leadsOut.arg(QStringLiteral("../elsewhere.txt"))},
        {QStringLiteral("docs/../../elsewhere.txt"), QString(), leadsOut.arg(QStringLiteral("docs/../../elsewhere.txt"))},
        {QStringLiteral("/etc/passwd"), QString(),
         QStringLiteral("/etc/passwd is not in the package's folder %1: Kitwright packs each file from there or from a "
                        "sub-folder of it. Copy the file there, then add it.")
             .arg(packageFolder)},
        {QStringLiteral("C:\\Art\\logo2.png"), QString(),
         QStringLiteral("File name not allowed.\r\"C:\\Art\\logo2.png\": it names a drive; only a file in the package's "
                        "folder %1 or a sub-folder of it can be listed.")
             .arg(packageFolder)},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed.toStdString());
        const QString before = packageFiles(p).value(2);
        qztest::dialogs().clear();
        if (t.listed.isEmpty())
            qztest::dialogs().expectMsgBox();
        EXPECT_EQ(grid->setCellValue(3, 1, t.typed), !t.listed.isEmpty());
        EXPECT_EQ(packageFiles(p).value(2), t.listed.isEmpty() ? before : t.listed);
        EXPECT_EQ(qztest::dialogs().messages(), t.box.isEmpty() ? QStringList() : QStringList{t.box});
    }

    QAbstractItemView* view = grid->tableView();
    QAbstractItemModel* model = view->model();
    view->selectionModel()->select(QItemSelection(model->index(1, 0), model->index(2, model->columnCount() - 1)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    qztest::dialogs().expectMsgBox(ui::vbYes);
    ASSERT_TRUE(grid->deleteSelectedRows());
    EXPECT_EQ(packageFiles(p), (QStringList{QStringLiteral("demo.db"), QStringLiteral("readme.txt")}));

    // The box's name is stored as typed; cleared, the package reads "Application".
    dlg.setupNameBox()->setText(QString());
    EXPECT_EQ(p.strPackageName(), QStringLiteral("Application"));
    dlg.close();
}

// Add opens in the package's folder and takes several files at once: those in the folder
// or a sub-folder of it are listed with their path from there; one from elsewhere and one
// that is not there are each refused with a box naming it.
TEST_F(PackageDialogs, AddTakesSeveralFilesFromThePackageFolderAndRefusesOthersWithWhy) {
    qztest::TestHome home(m_dir.filePath(QStringLiteral("home")));
    Session().gstrStartConn = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=demo.db");
    const QString folder = PackageDataFolder(Session().gstrStartConn);
    const QString outside = m_dir.filePath(QStringLiteral("elsewhere.txt"));
    for (const QString& file : {QDir(folder).filePath(QStringLiteral("demo.db")),
                                QDir(folder).filePath(QStringLiteral("docs/guide.txt")), outside}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CPackageInfo p;
    branding::frmPackageFiles dlg;
    dlg.Prepare(p);
    const QString gone = QDir(folder).filePath(QStringLiteral("gone.txt"));
    qztest::dialogs().clear();
    qztest::dialogs().expect(QStringLiteral("Open"),
                             QStringList{QDir(folder).filePath(QStringLiteral("demo.db")),
                                         QDir(folder).filePath(QStringLiteral("docs/guide.txt")), outside, gone});
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    dlg.RunCommand(QStringLiteral("ADD"));
    ASSERT_FALSE(qztest::dialogs().calls().isEmpty());
    const ui::DialogCall& open = qztest::dialogs().calls().first();
    EXPECT_TRUE(open.flags & ui::kOpenMultiple);
    EXPECT_EQ(open.extra.value(1), folder);
    EXPECT_EQ(packageFiles(p), (QStringList{QStringLiteral("demo.db"), QStringLiteral("docs/guide.txt")}));
    EXPECT_EQ(dlg.grid()->rowCount(), 2);
    EXPECT_EQ(qztest::dialogs().messages(),
              (QStringList{outside + QStringLiteral(" is not in the package's folder %1: Kitwright packs each file from "
                                                    "there or from a sub-folder of it. Copy the file there, then add it.")
                                         .arg(folder),
                           QStringLiteral("File does not exist: ") + gone}));
    dlg.close();
}

TEST_F(PackageDialogs, RemoveWithoutRowsAsksForOne) {
    CPackageInfo p;
    branding::frmPackageFiles dlg;
    dlg.Prepare(p);
    EXPECT_EQ(dlg.setupNameBox()->text(), QStringLiteral("Application"));
    qztest::dialogs().expectMsgBox();
    dlg.RunCommand(QStringLiteral("REMOVE"));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Select a file from the list to remove.")});
    dlg.close();
    EXPECT_EQ(p.strPackageName(), QStringLiteral("Application"));
    p.setStrPackageName(QString());
}

TEST_F(PackageDialogs, SettingsTakeTheValuesBackOnClosing) {
    CPackageInfo p;
    p.setStrPackageSpecialInstructions(QStringLiteral("Ask the office."));
    CBrandingInfo b;
    b.setStrPackageDisplayName(QStringLiteral("Demo Orders"));
    b.setStrPackageSystemPass(QStringLiteral("Sys"));
    {
        branding::frmPackageSettings dlg;
        dlg.Prepare(p, &b);
        EXPECT_EQ(dlg.systemPasswordBox()->text(), QStringLiteral("********"));
        EXPECT_TRUE(dlg.packagePasswordBox()->text().isEmpty());
        dlg.packagePasswordBox()->setText(QStringLiteral("  secret  "));
        dlg.displayNameBox()->setText(QStringLiteral(" Demo "));
        screenshot(dlg, QStringLiteral("frmPackageSettings"));
        dlg.close(); // the close box
    }
    EXPECT_EQ(CEncr().DecryptString(p.strPackagePass()), QStringLiteral("secret"));
    EXPECT_EQ(b.strPackageDisplayName(), QStringLiteral(" Demo "));
    EXPECT_TRUE(b.IsSystemPassword(QStringLiteral("sys"))); // left as shown: kept
    EXPECT_EQ(p.strPackageSpecialInstructions(), QStringLiteral("Ask the office."));

    // Opened again: the password deciphers into the box; blanks store none, and an
    // emptied system password box clears it.
    branding::frmPackageSettings again;
    again.Prepare(p, &b);
    EXPECT_EQ(again.packagePasswordBox()->text(), QStringLiteral("secret"));
    again.packagePasswordBox()->setText(QStringLiteral("   "));
    again.systemPasswordBox()->clear();
    again.show();
    again.close();
    EXPECT_TRUE(p.strPackagePass().isEmpty());
    EXPECT_FALSE(b.HasSystemPassword());
}

TEST_F(PackageDialogs, PasswordThatCannotBeEncipheredKeepsTheOldOne) {
    CPackageInfo p;
    p.setStrPackagePass(QStringLiteral("old-token"));
    // A key file under a plain file cannot be made: nothing can be enciphered.
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    cipher::setKeyFile(m_dir.filePath(QStringLiteral("blocked/cipher.key")));
    branding::frmPackageSettings dlg;
    CBrandingInfo b;
    dlg.Prepare(p, &b);
    dlg.packagePasswordBox()->setText(QStringLiteral("new"));
    qztest::dialogs().expectMsgBox();
    dlg.show();
    dlg.close();
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("The database password could not be enciphered.")});
    EXPECT_EQ(p.strPackagePass(), QStringLiteral("old-token"));
}
