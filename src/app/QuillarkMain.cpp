// Program entry of Quillark. The start procedure runs in a loop so that log-off and
// restart begin a new session without the entry calling itself.
#include "branding/CBrandingInfo.h"
#include "branding/CPackageInfo.h"
#include "commands/Links.h"
#include "core/CommandLine.h"
#include "core/Icons.h"
#include "core/frmAbout.h"
#include "core/StartUp.h"
#include "mainwindow/frmMain.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/LargeBlocks.h"
#include "platform/win/WholeFile.h"
#include "recordform/form/frmSingle.h"
#include "tools/jethelper/clsJetDb.h"
#include "web/WebClasses.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

namespace {

bool anyWindowShown() {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

} // namespace

int main(int argc, char** argv) {
    win::MapLargeBlocks();
    QApplication app(argc, argv);
    QApplication::setApplicationName(modMain::ProgramName());
    QApplication::setOrganizationName(QStringLiteral("Brackenfold"));
    ui::setApplicationTitle(modMain::ProgramName());
    // Copies of files a killed run was writing (exports, compactions) go before anything else.
    win::RemoveKilledCopies();
    modMain::SetCommandArguments(QApplication::arguments().mid(1));
    modMain::RegisterIconLibrary();
    modMain::InstallScriptLinkExecutor();
    recordform::RegisterRecordForm();
    modMain::RegisterJetHelper();
    modMain::RegisterWebUtilities();
    modMain::SetStartUpParts({[] {
                                  auto* window = new frmMain;
                                  window->setBrandingMaker([] { return std::make_shared<CBrandingInfo>(); });
                                  return window;
                              },
                              [] { return std::make_shared<CPackageInfo>(); },
                              [](QWidget* owner) -> QWidget* { return frmSplashApp::ShowForm(owner); }});
    do {
        modMain::Main();
        // An interactive session lives as long as its main window.
        if (anyWindowShown())
            QApplication::exec();
    } while (modMain::TakeNewSessionRequest());
    return modMain::ExitStatus();
}
