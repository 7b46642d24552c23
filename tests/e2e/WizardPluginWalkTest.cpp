// The wizard from the program's plug-in folder, started as a WIZ link starts it: it runs in
// the program's process, so the icon library it creates by name is the one the program
// serves, and closing its window drops it at the next prune.
#include "WalkSupport.h"

#include "commands/ExternalObjects.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/com/Objects.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>

using ado::SqlTarget;

namespace {

const QString kWizard = QStringLiteral("qzWizardDB.CWizardDB");
const QString kWizardPluginWalkKey = QStringLiteral("ExternqzWizardDB.CWizardDB");

class WizardPluginWalk : public qztest::Walk {
protected:
    WizardPluginWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "-wizard-plugin")) {}
};

QWidget* wizardWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmWizard") && w->isVisible())
            return w;
    return nullptr;
}

TEST_P(WizardPluginWalk, TheWizardPluginUsesTheProgramsIconLibrary) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(com::pluginFileOf(kWizard), com::pluginFolder() + QStringLiteral("/qz_wizard.so"));
    ASSERT_EQ(com::pluginFileOf(QStringLiteral("qzWizardDB.CShellExecute")), com::pluginFileOf(kWizard));

    modMain::RunExternalObject(nullptr, false, 0, 0, kWizard, kWizardPluginWalkKey, QStringLiteral("Wizard"), {kWizard}, m_db, false);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty())
        << qztest::dialogs().messages().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(Session().gcolRunning.Contains(kWizardPluginWalkKey));
    QWidget* wizard = wizardWindow();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Application Wizard"));

    // From inside the plug-in: the program's icon library gives the item its pictures.
    const QString item =
        com::CallMethod(wizard, QStringLiteral("AddBarItem"), {QStringLiteral("Orders"), 3}).toString();
    auto* bar = wizard->findChild<widgets::ButtonBar*>(QStringLiteral("ButtonBar1"));
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(item.isEmpty());
    EXPECT_TRUE(bar->hasKeyedLargeImage(QStringLiteral("K3")));
    EXPECT_FALSE(bar->button(item)->icon().isNull());
    shot(wizard, QStringLiteral("wizard"));

    // The data link file is the designer's own, in the user's data folder, made there from
    // the one installed beside the plug-in: the dialog opens on it, modeless, and nothing
    // is written beside the plug-in.
    QString dataLinkFile;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = wizard->findChild<QWidget*>(QStringLiteral("frmDataLink"));
        ASSERT_NE(dialog, nullptr);
        dataLinkFile = dialog->property("path").toString();
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox(); // a file that holds no connection yet cannot be opened
        dialog->close();
    });
    auto* findDb = wizard->findChild<QPushButton*>(QStringLiteral("cmdFindDb"));
    ASSERT_NE(findDb, nullptr);
    findDb->click();
    EXPECT_EQ(dataLinkFile, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QStringLiteral("/Quillark/wizard/dbother.udl"));
    EXPECT_TRUE(QFileInfo(dataLinkFile).isFile());
    EXPECT_EQ(QFileInfo(dataLinkFile).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_NE(QFileInfo(dataLinkFile).absolutePath(), com::pluginFolder());
    qztest::dialogs().clear();

    // A second start activates the kept object; closing ends it.
    modMain::RunExternalObject(nullptr, false, 0, 0, kWizard, kWizardPluginWalkKey, QStringLiteral("Wizard"), {kWizard}, m_db, false);
    EXPECT_EQ(wizardWindow(), wizard);
    wizard->close();
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(kWizardPluginWalkKey));
}

INSTANTIATE_TEST_SUITE_P(Backends, WizardPluginWalk, ::testing::Values(SqlTarget::Sqlite),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
