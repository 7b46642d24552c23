// Program entry of Quillark. The start procedure runs in a loop so that log-off and
// restart begin a new session without the entry calling itself.
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

namespace {

enum class SessionEnd { Quit, Restart };

// One session: until the start-up issue fills it, an empty main window.
SessionEnd runSession() {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillark"));
    window.resize(1024, 700);
    window.show();
    QApplication::exec();
    return SessionEnd::Quit;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillark"));
    QApplication::setOrganizationName(QStringLiteral("Brackenfold"));
    ui::setApplicationTitle(QStringLiteral("Quillark"));
    while (runSession() == SessionEnd::Restart) {
    }
    return 0;
}
