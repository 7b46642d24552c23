// _qzLoad: the installation helper. Installs, repairs and uninstalls an application
// that the setup program unpacked: "INSTALL:<folder>", "MODIFY:<folder>",
// "UNINSTALL:<folder>" or "GO"; anything else ends at once.
#include "install/helper/HelperForms.h"
#include "platform/win/Registry.h"
#include "platform/win/WholeFile.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool systemWide = geteuid() == 0;
    // A user's installation keeps its machine-scope entries in the user's own folder.
    if (!systemWide)
        win::RegistryKey::setRootFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                        QStringLiteral("/Quillark/registry"));
    win::RemoveKilledCopies(); // of files a killed run was putting in place
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    qzload::HelperState& s = qzload::state();
    if (qzload::StartUp(s, app.arguments().mid(1).join(QLatin1Char(' ')), {systemWide, self}) == qzload::Mode::End)
        return s.gblnRunFailed ? 1 : 0;
    if (!qzload::ShowMainForm(s))
        return 0;
    const int code = app.exec();
    return s.gblnRunFailed ? 1 : code;
}
