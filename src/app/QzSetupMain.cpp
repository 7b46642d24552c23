// qzsetup: the setup bootstrap, carried in every setup as "setup.exe" (see
// install/bootstrap/SetupBootstrap.h).
#include "install/bootstrap/SetupBootstrap.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return setupboot::RunSetup(self, app.arguments().mid(1).join(QLatin1Char(' ')));
}
