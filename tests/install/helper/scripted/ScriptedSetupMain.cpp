// The setup program with a stand-in user, for tests that run several setups at once as
// separate processes: every box goes as one line to the file QZ_TEST_BOXES names and is
// answered with its default button, after QZ_TEST_BOX_SECONDS (a user reading it). Like the real one it links no library of ours, so a
// copy of it runs as "setup.exe" from inside an installation folder.
#include "install/bootstrap/SetupBootstrap.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QThread>

namespace {

class BoxesToFile : public ui::Answerer {
public:
    QVariant answer(const ui::DialogCall& call) override {
        QFile f(qEnvironmentVariable("QZ_TEST_BOXES"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(QString(call.text).replace(QLatin1Char('\r'), QLatin1Char('|')).toUtf8() + '\n');
        f.close();
        QThread::sleep(qEnvironmentVariableIntValue("QZ_TEST_BOX_SECONDS"));
        if ((call.flags & 7) == ui::vbYesNo)
            return int(call.flags & ui::vbDefaultButton2 ? ui::vbNo : ui::vbYes);
        return int(ui::vbOK);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BoxesToFile answers;
    ui::setAnswerer(&answers);
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return setupboot::RunSetup(self, app.arguments().mid(1).join(QLatin1Char(' ')));
}
