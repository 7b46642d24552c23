// The entry object as the program drives it, by name: the running flag, the command words,
// the settings shared by every object, and what closing the window gives back.
#include "WizardFixture.h"

#include "platform/com/Objects.h"
#include "platform/win/Twips.h"
#include "tools/wizard/CWizardDB.h"

using namespace wizardtest;
using qzWizardDB::CWizardDB;
using qzWizardDB::frmWizard;

namespace {

// Adds nothing to WizardTest; the separate name only groups these tests in a suite of their own.
// SetUp gives each test a fresh app.db with empty menu tables and resets the shared settings, so
// no test depends on what another one left behind.
class WizardEntryTest : public WizardTest {};

TEST_F(WizardEntryTest, LoadShowsTheWizardOnStepZeroAndASecondLoadSizesItAgain) {
    // Cleared first, so that the next check can only pass if creating the CWizardDB raises the
    // flag, before Run is called.
    qzWizardDB::Settings().running = false;
    CWizardDB wizard;
    EXPECT_TRUE(com::GetProperty(&wizard, QStringLiteral("IsRunning")).toBool());

    // No command word: "LOAD", kept afterwards.
    EXPECT_EQ(com::CallMethod(&wizard, QStringLiteral("Run")).toString(), QString());
    EXPECT_EQ(wizard.commandWord(), QStringLiteral("LOAD"));
    frmWizard* w = frmWizard::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Application Wizard"));
    EXPECT_EQ(w->CurrentStep(), 0);
    // At 96 dpi a pixel is 15 twips, so these are 575 by 383 pixels.
    EXPECT_EQ(win::PixelsToTwips(w->width()), 8625);
    EXPECT_EQ(win::PixelsToTwips(w->height()), 5745);

    // Shrinks the window so that the second Run has a size to put back. The unchanged instance
    // pointer then shows that the open window is used again, not replaced by another.
    w->resize(300, 200);
    wizard.Run();
    EXPECT_EQ(frmWizard::instance(), w);
    EXPECT_EQ(win::PixelsToTwips(w->width()), 8625);
    EXPECT_EQ(win::PixelsToTwips(w->height()), 5745);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST_F(WizardEntryTest, OtherCommandWordsDoNothingAndActivateWithoutAWindowIsAnExecuteBox) {
    CWizardDB wizard;
    // The match on the command word is exact: another case, a leading space or a longer word that
    // begins with LOAD each leaves Run with an empty result, no window and no box.
    for (const QString& word : {QStringLiteral("load"), QStringLiteral(" LOAD"), QStringLiteral("LOAD_MODAL")}) {
        com::SetProperty(&wizard, QStringLiteral("Cmd"), word);
        EXPECT_EQ(wizard.Run(), QString());
        EXPECT_EQ(frmWizard::instance(), nullptr) << word.toStdString();
    }
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    EXPECT_TRUE(wizard.IsRunning());

    qztest::dialogs().expectMsgBox();
    com::SetProperty(&wizard, QStringLiteral("Cmd"), QStringLiteral("ACTIVATE"));
    EXPECT_EQ(wizard.Run(), QString());
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Execute"));

    // The settings are written only; reading one fails as a missing member does.
    try {
        // The read has to throw. ADD_FAILURE is reached only if it returns a value, which would
        // otherwise let the test pass unnoticed.
        com::GetProperty(&wizard, QStringLiteral("Cmd"));
        ADD_FAILURE() << "Cmd was readable";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 438);
    }
}

TEST_F(WizardEntryTest, TheLastObjectsSettingsServeBothAndClosingEndsTheRun) {
    const QString other = m_dir.filePath(QStringLiteral("other.db"));
    ado::Connection::CreateDatabase(jet(other));
    addMenuTables(jet(other));
    // The order of the assignments matters: first names a missing file, then second overwrites it
    // with a good one. Were the settings kept per object, the run of first would try missing.db
    // and raise a box.
    CWizardDB first, second;
    com::SetProperty(&first, QStringLiteral("Key"), QStringLiteral("Extern1"));
    com::SetProperty(&first, QStringLiteral("strConn"), jet(m_dir.filePath(QStringLiteral("missing.db"))));
    com::SetProperty(&second, QStringLiteral("strConn"), jet(other));
    const QString appFolder = m_dir.filePath(QStringLiteral("app"));
    // The folder must exist, because canonicalPath() gives an empty string for a path that does
    // not, and the comparison after close() needs a real one.
    QDir().mkpath(appFolder);
    com::SetProperty(&second, QStringLiteral("CurAppPath"), appFolder);
    EXPECT_EQ(com::GetProperty(&first, QStringLiteral("Key")).toString(), QStringLiteral("Extern1"));

    // The first object's run opens the database the second one named: no error box.
    com::SetProperty(&first, QStringLiteral("Cmd"), QStringLiteral("LOAD"));
    first.Run();
    frmWizard* w = frmWizard::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    EXPECT_EQ(w->applicationConnection().ConnectionString(), jet(other));
    EXPECT_EQ(w->applicationConnection().State(), ado::adStateClosed);

    // ACTIVATE brings a minimised window back.
    w->showMinimized();
    com::SetProperty(&second, QStringLiteral("Cmd"), QStringLiteral("ACTIVATE"));
    second.Run();
    EXPECT_FALSE(w->isMinimized());

    w->close();
    // Closing makes CurAppPath the current directory of the process. The canonical path is
    // compared because the temporary folder may be reached through a symbolic link. TearDown
    // restores the old directory.
    EXPECT_EQ(QDir::currentPath(), QDir(appFolder).canonicalPath());
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(frmWizard::instance(), nullptr);
    // The settings outlive the window.
    EXPECT_EQ(qzWizardDB::Settings().strConn, jet(other));
}

TEST_F(WizardEntryTest, AnApplicationDatabaseThatCannotBeOpenedStillShowsTheWindow) {
    // Replaces the good connection string from SetUp; this must happen before openWizard(), which
    // reads the menu while it opens the window.
    qzWizardDB::Settings().strConn = jet(m_dir.filePath(QStringLiteral("missing.db")));
    qztest::dialogs().expectMsgBox();
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Init menus error.\r")));
}

} // namespace
