/*
 * Drives the main window of the setup maker through its named boxes, buttons, side menu and
 * package list, and checks the settings file that it loads when shown and writes when closed. Each
 * test has its own temporary program folder, declared before the window so that it outlives it.
 * Answers to message boxes and file pickers are queued before the action that raises them, and the
 * texts shown are read back afterwards. Tests of saved values open a second window on the same
 * folder, which shows what came through the file.
 */
#include "BuilderFixture.h"
#include "core/Screenshots.h"
#include "install/builder/SideMenu.h"
#include "install/builder/frmSplash.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

using kitwright::frmExeMaker;
using namespace kwtest;

namespace {

// The window works in the kit's program folder and saves there on closing, so the kit has to
// outlive the returned window.
std::unique_ptr<frmExeMaker> open(const KitFolder& kit) {
    auto w = std::make_unique<frmExeMaker>(kit.program);
    w->ShowForm();
    return w;
}

// The fatal check leaves only this helper: when the button is missing, the failure is recorded and
// the calling test goes on.
void click(frmExeMaker& w, const char* name) {
    auto* button = w.findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Offset and width count bytes. The expected texts are plain ASCII, one byte a character, so a
// field can be compared with a text padded to the same width.
QString textAt(const QByteArray& bytes, int offset, int width) { return QString::fromUtf8(bytes.mid(offset, width)); }

} // namespace

TEST(frmExeMaker, FirstStartShowsDefaultsAndClosingWritesTheSettingsFile) {
    KitFolder kit;
    auto w = open(kit);
    EXPECT_EQ(w->windowTitle(), kit.settings() + QStringLiteral(" - Kitwright"));
    EXPECT_EQ(w->boxText(QStringLiteral("txtDisplayName")), QStringLiteral("Database Application"));
    EXPECT_EQ(w->boxText(QStringLiteral("txtWelcome")), QStringLiteral("Where can Setup install this application?"));
    EXPECT_EQ(w->boxText(QStringLiteral("txtInstallDir")), QStringLiteral("MyApp"));
    // The doubled backslashes put a backslash and an n into the box, not a line break, and %1 is
    // shown as it stands.
    EXPECT_EQ(w->boxText(QStringLiteral("txtUnFilesExist")),
              QStringLiteral("Files or Sub Folders Exist in\\n%1\\n\\nWould you like to remove this folder anyway?"));
    for (kitwright::Tab tab : {kitwright::Tab::Welcome, kitwright::Tab::License, kitwright::Tab::Final,
                               kitwright::Tab::Reboot, kitwright::Tab::Repair, kitwright::Tab::Uninstall})
        for (const auto& d : kitwright::screenDefaults(tab))
            EXPECT_EQ(w->boxText(QLatin1String(d.box)), QLatin1String(d.text)) << d.box;
    EXPECT_FALSE(w->isChecked(QStringLiteral("chkHideProg")));
    EXPECT_TRUE(w->isChecked(QStringLiteral("chkQuillarkOS")));
    EXPECT_EQ(w->findChild<QTabWidget*>(QStringLiteral("tabMain"))->currentIndex(), 0);
    // Closing is what writes the file; it is read only after this.
    w->close();

    const QByteArray d = readFile(kit.settings());
    // Fatal, because the offsets below mean nothing in a record of another length.
    ASSERT_EQ(d.size(), 30711);
    // Six 16-bit words, low byte first. 1C 0C is 0x0C1C = 3100, the identifier; the second word is
    // the MDAC flag, here 0; the third is FFFF, which is -1 as a signed number.
    EXPECT_EQ(d.left(12), QByteArray::fromHex("1C0C0000FFFF000000000000"));
    EXPECT_EQ(textAt(d, 12, 100), QStringLiteral("Welcome To This Installation Wizard").leftJustified(100));
    // The 50-byte captions lie in a row from 617: slot 0 is Install, slot 1 at 667 is Cancel, and
    // slot 12 at 617 + 12 * 50 = 1217 is the display name. Used slots are filled up with spaces.
    EXPECT_EQ(textAt(d, 617, 50), QStringLiteral("Install").leftJustified(50));
    EXPECT_EQ(textAt(d, 667, 50), QStringLiteral("Cancel").leftJustified(50));
    EXPECT_EQ(textAt(d, 1217, 50), QStringLiteral("Database Application").leftJustified(50));
    EXPECT_EQ(textAt(d, 3167, 255), QStringLiteral("dbsetup.exe").leftJustified(255));
    EXPECT_EQ(textAt(d, 23057, 255), QStringLiteral("Setup").leftJustified(255));
    // Unused slots hold zero bytes, not spaces. The captions use 17 slots, so the empty ones start
    // at 617 + 850 = 1467 and run for 34 * 50 = 1700 bytes up to 3167, where the setup name
    // begins. Both 255-byte lists are checked from their second slot on, and the tail from 29687
    // is 1024 bytes long.
    const QByteArray zeros[] = {d.mid(3167 + 255, 24 * 255), d.mid(16172 + 255, 24 * 255),
                                d.mid(617 + 17 * 50, 34 * 50), d.mid(29687)};
    // An empty part would pass as 0 equal to 0; the size check above rules that out.
    for (const QByteArray& part : zeros)
        EXPECT_EQ(part.count('\0'), part.size());
}

TEST(frmExeMaker, ScreenshotsOfSplashTabsAndBalloon) {
    KitFolder kit;
    kitwright::frmSplash splash;
    splash.show();
    qztest::saveScreenshot(&splash, QStringLiteral("kitwright_splash"));
    auto w = open(kit);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabMain"));
    qztest::saveScreenshot(w.get(), QStringLiteral("kitwright_setup_tab"));
    // The enum value is used directly as the tab's index, so the order of Tab has to match the
    // order of the pages in tabMain.
    tabs->setCurrentIndex(static_cast<int>(kitwright::Tab::Uninstall));
    qztest::saveScreenshot(w.get(), QStringLiteral("kitwright_uninstall_tab"));
    for (kitwright::Tab tab : {kitwright::Tab::SupportInfo, kitwright::Tab::Welcome, kitwright::Tab::License,
                               kitwright::Tab::Final, kitwright::Tab::Reboot, kitwright::Tab::Repair}) {
        tabs->setCurrentIndex(static_cast<int>(tab));
        qztest::saveScreenshot(w.get(), QStringLiteral("kitwright_tab_%1").arg(static_cast<int>(tab)));
    }
    // The caption handed in with the click becomes the balloon's title, which is checked below.
    w->SideMenuItemClick(1, 4, QStringLiteral("Why hide the progress?"), 60);
    ASSERT_TRUE(w->balloon()->isVisible());
    EXPECT_EQ(w->balloon()->title(), QStringLiteral("Why hide the progress?"));
    qztest::saveScreenshot(w->balloon(), QStringLiteral("kitwright_balloon"));
    w->close();
}

TEST(frmExeMaker, LoadingAWrongIdentifierWarnsOnceAndClosingRewritesIt) {
    KitFolder kit;
    // The right length with everything zero, so that the identifier and the one flag set below are
    // what the load has to judge.
    QByteArray bytes(30711, '\0');
    bytes[0] = char(0xB8); // 3000
    bytes[1] = 0x0B;
    bytes[2] = 1; // MDAC stored as 1: not true
    QFile f(kit.settings());
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    // Queued before the window opens, because the warning comes up while the file is loaded.
    qztest::dialogs().expectMsgBox();
    auto w = open(kit);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Setup Dat File Error: ") + kit.settings()});
    EXPECT_FALSE(w->isChecked(QStringLiteral("chkMdac")));
    w->close();
    // The file held 3000 (0x0BB8); closing writes 3100 (0x0C1C) whatever identifier was loaded.
    EXPECT_EQ(readFile(kit.settings()).left(4), QByteArray::fromHex("1C0C0000"));
}

TEST(frmExeMaker, BlankButtonCaptionsBringBackTheScreenTexts) {
    KitFolder kit;
    {
        auto w = open(kit);
        // A backslash does not survive the save: closing turns it into a space, both in the box
        // and in the file.
        w->setBoxText(QStringLiteral("txtDisplayName"), QStringLiteral("A\\B"));
        w->setBoxText(QStringLiteral("txtHelpLink"), QStringLiteral("https://example.org"));
        w->setBoxText(QStringLiteral("txtHelpTelephone"), QStringLiteral("555"));
        w->setBoxText(QStringLiteral("txtInstallVersion"), QStringLiteral("2.0"));
        w->close();
        // The closed window still exists until the scope ends, so its boxes can be read.
        EXPECT_EQ(w->boxText(QStringLiteral("txtDisplayName")), QStringLiteral("A B"));
    }
    {
        auto w = open(kit);
        EXPECT_EQ(w->boxText(QStringLiteral("txtDisplayName")), QStringLiteral("A B"));
        EXPECT_EQ(w->boxText(QStringLiteral("txtHelpLink")), QStringLiteral("https://example.org"));
        // One caption is empty and the other only spaces, so that both count as blank. On the next
        // load this brings back the default texts of the screens, and the other changes to those
        // texts are lost with them.
        w->setBoxText(QStringLiteral("txtBoxOk"), QString());
        w->setBoxText(QStringLiteral("txtBoxCancel"), QStringLiteral("   "));
        w->setBoxText(QStringLiteral("txtLicYes"), QStringLiteral("Sure"));
        w->close();
    }
    auto w = open(kit);
    // Boxes whose default is empty, such as the help link, come back empty. The version box is not
    // part of the reset and keeps 2.0.
    EXPECT_EQ(w->boxText(QStringLiteral("txtDisplayName")), QStringLiteral("Database Application"));
    EXPECT_EQ(w->boxText(QStringLiteral("txtHelpLink")), QString());
    EXPECT_EQ(w->boxText(QStringLiteral("txtHelpTelephone")), QString());
    EXPECT_EQ(w->boxText(QStringLiteral("txtLicYes")), QStringLiteral("Yes"));
    EXPECT_EQ(w->boxText(QStringLiteral("txtInstallVersion")), QStringLiteral("2.0"));
    w->close();
}

TEST(frmExeMaker, RestoringWelcomeTextResetsOnlyItsSixBoxes) {
    KitFolder kit;
    auto w = open(kit);
    // Three of these boxes belong to the group that the button restores; txtWelcome and txtLicYes
    // do not, and show that the reset stays within its group.
    for (const char* box : {"txtBoxOk", "txtNotes", "txtPleaseWaitReg", "txtWelcome", "txtLicYes"})
        w->setBoxText(QLatin1String(box), QStringLiteral("changed"));
    click(*w, "cmdRestoreWelcome");
    EXPECT_EQ(w->boxText(QStringLiteral("txtBoxOk")), QStringLiteral("Install"));
    EXPECT_EQ(w->boxText(QStringLiteral("txtPleaseWaitReg")), QStringLiteral("Updating and registering system files."));
    EXPECT_TRUE(w->boxText(QStringLiteral("txtNotes")).startsWith(QStringLiteral("Note: The directory")));
    // The button leaves this box alone in spite of the name they share.
    EXPECT_EQ(w->boxText(QStringLiteral("txtWelcome")), QStringLiteral("changed"));
    EXPECT_EQ(w->boxText(QStringLiteral("txtLicYes")), QStringLiteral("changed"));
    w->close();
}

TEST(frmExeMaker, PackageSlotsLimitReuseCaseAndStatus) {
    KitFolder kit;
    auto w = open(kit);
    // None of these files exists. Adding a package does not need its file; the list shows later
    // which ones are missing.
    for (int i = 1; i <= 24; ++i)
        w->AddPackage(kit.parentPath(QStringLiteral("p%1.qzl").arg(i)));
    qztest::dialogs().expectMsgBox();
    w->AddPackage(kit.parentPath(QStringLiteral("p25.qzl")));
    // Paths are compared without regard to case: P3.QZL removes p3.qzl and frees slot 3, which the
    // next package added takes over.
    w->RemovePackageFromList(kit.parentPath(QStringLiteral("P3.QZL")));
    w->AddPackage(kit.parentPath(QStringLiteral("new.qzl")));
    EXPECT_EQ(w->record().text(setupdat::packagePath(3)), kit.parentPath(QStringLiteral("new.qzl")));
    qztest::dialogs().expectMsgBox();
    // The list is full again here, with 24 packages, and yet the message is about the duplicate:
    // that check comes before the limit.
    w->AddPackage(kit.parentPath(QStringLiteral("NEW.qzl")));
    EXPECT_EQ(qztest::dialogs().messages(),
              (QStringList{QStringLiteral("Package Number Limit has been reached.\rUnable to add."),
                           QStringLiteral("Package is already in the list.\rUnable to add.")}));

    // A package file that is really on disk. It goes into slot 1, freed by removing p1, so row 0
    // reads Ok while p2 in row 1 is missing.
    const QString real = writePackage(kit.parentPath(QStringLiteral("app")), {QStringLiteral("A"), {}});
    w->RemovePackageFromList(kit.parentPath(QStringLiteral("p1.qzl")));
    w->AddPackage(real);
    w->LoadPackageList();
    auto* list = w->findChild<QTreeWidget*>(QStringLiteral("lvwFiles"));
    ASSERT_EQ(list->topLevelItemCount(), 24);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Ok"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("*** Missing ***"));

    list->clearSelection();
    // Drops the messages gathered so far, so that the next comparison sees only this click's box.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    click(*w, "cmdRemoveFile");
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Select one package in the list before pressing this button.")});
    // Removing a package empties its slot and does not move the later ones up: slot 1 is blank and
    // the list has 23 rows.
    list->topLevelItem(0)->setSelected(true);
    click(*w, "cmdRemoveFile");
    EXPECT_TRUE(w->record().text(setupdat::packagePath(1)).isEmpty());
    EXPECT_EQ(list->topLevelItemCount(), 23);
    w->close();
}

TEST(frmExeMaker, PickersFillTheirBoxesAndCancelChangesNothing) {
    KitFolder kit;
    auto w = open(kit);
    // The answer has no extension; the picker's handler adds .exe.
    qztest::dialogs().expect(QStringLiteral("Save"), QStringLiteral("/tmp/out/newsetup"));
    click(*w, "cmdSelectZip");
    EXPECT_EQ(w->boxText(QStringLiteral("txtSetupName")), QStringLiteral("/tmp/out/newsetup.exe"));
    // An empty answer stands for a cancelled picker, and the box must stay as it was.
    qztest::dialogs().expect(QStringLiteral("Open"), QString());
    click(*w, "cmdIconFile");
    EXPECT_EQ(w->boxText(QStringLiteral("txtIconFile")), QString());
    const auto& calls = qztest::dialogs().calls();
    EXPECT_EQ(calls.last().text, QStringLiteral("Select the name of an icon to show in Add / Remove Programs."));
    EXPECT_EQ(calls.last().extra.value(0), QStringLiteral("Icon files (*.ico)|*.ico"));
    w->close();
}

TEST(frmExeMaker, DetectAndRepairNeedsTheParentSetupAndStartsItWithThatFolder) {
    KitFolder kit;
    auto w = open(kit);
    const QString setup = kit.parentPath(QStringLiteral("setup.exe"));
    qztest::dialogs().expectMsgBox();
    w->SideMenuItemClick(3, 1, QStringLiteral("Detect And Repair"), 10);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Can not find\r") + setup +
                          QStringLiteral("\r\rThis file needs to be in the Kitwright parent directory.")});
    // Handling the click must leave the process in the program folder, also when nothing was
    // started.
    EXPECT_EQ(QDir::currentPath(), kit.program);
    EXPECT_TRUE(w->isVisible());

    const QString marker = kit.parentPath(QStringLiteral("started.txt"));
    // The script writes its argument count and its first argument, as in 1|folder, so that the
    // marker shows how it was called.
    qztest::writeExecutable(setup, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + marker.toUtf8() + "\"\n");
    // Cancel in the confirmation leaves the window open; OK, further down, starts the setup and
    // closes the window.
    qztest::dialogs().expectMsgBox(ui::vbCancel);
    w->SideMenuItemClick(3, 1, QStringLiteral("Detect And Repair"), 10);
    EXPECT_TRUE(w->isVisible());
    qztest::dialogs().expectMsgBox(ui::vbOK);
    w->SideMenuItemClick(3, 1, QStringLiteral("Detect And Repair"), 10);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(QDir::currentPath(), kit.program);
    // The started program runs on its own, so its marker is waited for: at most 100 * 20 ms = 2
    // seconds.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i)
        QThread::msleep(20);
    // Exactly one argument, the parent folder with a slash at its end.
    EXPECT_EQ(readFile(marker), QByteArray("1|") + QDir(kit.root.path()).absolutePath().toUtf8() + '/');
}

TEST(frmExeMaker, SideMenuHasItsGroupsAndTheAboutBalloon) {
    KitFolder kit;
    auto w = open(kit);
    auto* bar = w->findChild<QToolBox*>(QStringLiteral("barSide"));
    ASSERT_EQ(bar->count(), 3);
    // QToolBox counts from 0, so this is the second group.
    EXPECT_EQ(bar->itemText(1), QStringLiteral("Help"));
    // The object names join the group and the number of the item. Item 8 is the one clicked below.
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("Frame 2.Tool2"))->isEnabled());
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("Frame 2.Tool8"))->isEnabled());
    w->SideMenuItemClick(2, 8, QStringLiteral("About Kitwright"), 10);
    EXPECT_TRUE(w->balloon()->text().startsWith(QStringLiteral("Brackenfold's Kitwright \nVersion ")));
    w->close();
}
