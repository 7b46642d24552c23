// Kitwright: the installer builder. Shows its splash, then the main window, which
// lives as long as the program.
#include "install/builder/frmExeMaker.h"
#include "install/builder/frmSplash.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/WholeFile.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::setApplicationTitle(QStringLiteral("qzKitwright"));
    win::RemoveKilledCopies(); // of packages and programs a killed run was writing
    auto* splash = new kitwright::frmSplash;
    splash->show();
    ui::DoEvents();
    kitwright::frmExeMaker window;
    window.ShowForm();
    delete splash;
    return app.exec();
}
