// The wizard's shell launcher: its results, the process it keeps, argument lists that no
// shell ever sees, and the data link dialog it opens for a ".udl" file.
#include "WizardFixture.h"

#include "platform/win/Shell.h"
#include "tools/wizard/CShellExecute.h"
#include "tools/wizard/frmDataLink.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

using namespace wizardtest;
using qzWizardDB::CShellExecute;

namespace {

// Runs a CShellExecute through launches that start, fail or are refused, and checks the code it
// returns and what StillExecuting() says afterwards. The codes expected here are -1 for a start, 2
// for something not found and 31 for something refused or without a handler. Programs really run
// and are waited for by polling; opens through the desktop are caught by a hook, and a data link
// file is followed into its dialog.
class ShellLauncherTest : public WizardTest {};

TEST_F(ShellLauncherTest, ResultsAndTheKeptProcess) {
    CShellExecute shell;
    EXPECT_FALSE(shell.StillExecuting());
    EXPECT_EQ(shell.LaunchDocument({}, QStringLiteral("missing.txt"), m_dir.path()), 2);
    EXPECT_FALSE(shell.StillExecuting());

    // The program sleeps for a second so that the check right after the launch still finds it
    // running.
    EXPECT_EQ(shell.LaunchProgram({}, QStringLiteral("sleep"), QStringLiteral("1")), -1);
    EXPECT_TRUE(shell.StillExecuting());
    EXPECT_TRUE(waitFor([&] { return !shell.StillExecuting(); }, 2000));

    // Any other member forgets the running program.
    EXPECT_EQ(shell.LaunchProgram({}, QStringLiteral("sleep"), QStringLiteral("2")), -1);
    // The two-second sleep cannot be over yet, so the false that follows shows that even a refused
    // launch lets go of the process.
    EXPECT_EQ(shell.LaunchURL({}, QStringLiteral("javascript:alert(1)")), 31);
    EXPECT_FALSE(shell.StillExecuting());
    EXPECT_EQ(shell.LaunchProgram({}, QStringLiteral("no-such-program-qz")), 2);
    EXPECT_EQ(shell.Explore({}, m_dir.filePath(QStringLiteral("none"))), 2);
    EXPECT_EQ(shell.PrintDocument({}, m_dir.filePath(QStringLiteral("none.txt"))), 2);
    // Without a print command the document cannot be printed.
    QFile doc(m_dir.filePath(QStringLiteral("doc.txt")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    // Where lp exists the call is left out, as it would send the document to a real printer.
    if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty()) {
        EXPECT_EQ(shell.PrintDocument({}, doc.fileName()), 31);
    }

    // The desktop takes documents and addresses; nothing is kept to wait on.
    QStringList opened;
    // The hook writes to the local list, so it has to be cleared again before the test returns.
    win::setDesktopOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    EXPECT_EQ(shell.LaunchDocument({}, QStringLiteral("doc.txt"), m_dir.path()), -1);
    EXPECT_FALSE(shell.StillExecuting());
    EXPECT_EQ(shell.LaunchEmail({}, QStringLiteral("a@b.example")), -1);
    win::setDesktopOpener({});
    EXPECT_EQ(opened,
              (QStringList{QUrl::fromLocalFile(doc.fileName()).toString(), QStringLiteral("mailto:a@b.example")}));
}

TEST_F(ShellLauncherTest, ParametersReachTheProgramAsArgumentsAndAreNeverRun) {
    const QString out = m_dir.filePath(QStringLiteral("args.txt"));
    const QString marker = m_dir.filePath(QStringLiteral("ran"));
    // Puts each argument in brackets on a line of its own, which makes the argument boundaries
    // visible.
    const QString script = qztest::writeExecutable(
        m_dir.filePath(QStringLiteral("echoargs")),
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '%1'\n").arg(out).toUtf8());
    CShellExecute shell;
    // Quotes group "a b" into one argument and spaces split the rest, so ";touch" and "$(touch"
    // arrive as plain text. A shell would have run touch and made the marker.
    EXPECT_EQ(shell.LaunchProgram({}, script, QStringLiteral("\"a b\" ;touch %1 $(touch %1)").arg(marker)), -1);
    ASSERT_TRUE(waitFor([&] { return !shell.StillExecuting(); }));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("[a b]\n[;touch]\n[%1]\n[$(touch]\n[%1)]\n").arg(marker));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ShellLauncherTest, ADataLinkFileOpensTheDialogWhichRunsUntilClosed) {
    CShellExecute shell;
    // The file is not written yet; the same call succeeds once WriteDataLink has made it.
    EXPECT_EQ(shell.LaunchDocument({}, QStringLiteral("dbother.udl"), m_libFolder), 2);
    EXPECT_EQ(shell.dataLinkDialog(), nullptr);

    const QString file = QDir(m_libFolder).filePath(QStringLiteral("dbother.udl"));
    ado::WriteDataLink(file, jet(m_appDb));
    EXPECT_EQ(shell.LaunchDocument({}, QStringLiteral("dbother.udl"), m_libFolder), -1);
    qzWizardDB::frmDataLink* dialog = shell.dataLinkDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Not modal, so the launch returns while the dialog is open and StillExecuting() reports on
    // the dialog.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(shell.StillExecuting());
    // It opens on the file's string.
    EXPECT_EQ(dialog->cboProvider->currentIndex(), qzWizardDB::frmDataLink::PageSqlite);
    EXPECT_EQ(dialog->txtFile->text(), m_appDb);
    QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !shell.StillExecuting(); }));
}

} // namespace
