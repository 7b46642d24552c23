// zipstub: the self-extractor. A setup program is this program with a ZIP archive
// appended; it extracts the archive into a folder and starts the setup it names.
#include "install/stub/SfxDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/WholeFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::setApplicationTitle(sfx::sfxTitle());
    win::RemoveKilledCopies(); // of files a killed extraction was writing
    app.setWindowIcon(sfx::programIcon());
    // Our own file, not argv[0], which the starter chooses.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString commandLine = app.arguments().mid(1).join(QLatin1Char(' '));
    sfx::DialogHost host;
    sfx::SfxSession session(self.isEmpty() ? QStringLiteral("/proc/self/exe") : self, commandLine, QDir::currentPath(),
                            host);
    return session.run() & 0xff; // -1 is 255 to the shell
}
