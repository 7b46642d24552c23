// Probe verbs of the event-script engine.
#include "Probe.h"

#include "catalog/ScriptEnvironment.h"
#include "catalog/cCodeEnv.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Answers OK to every box (empty to input boxes) and keeps what was shown.
class RecordingAnswerer : public ui::Answerer {
public:
    QStringList shown;
    QVariant answer(const ui::DialogCall& call) override {
        shown << call.kind + QStringLiteral(": ") +
                QString(call.text)
                    .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
                    .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        return call.kind == QLatin1String("MsgBox") ? QVariant(int(ui::vbOK)) : QVariant(QString());
    }
};

QString scriptPath(const QString& path) {
#ifdef QZ_PROBE_SCRIPTS_DIR
    if (!QFileInfo::exists(path) && QFileInfo(path).isRelative())
        return QDir(QStringLiteral(QZ_PROBE_SCRIPTS_DIR)).filePath(path);
#endif
    return path;
}

} // namespace

// cCodeEnv.RunScript <script file>: runs the script on a configuration object without
// records, asking for a value; prints the value (Empty when none came back), then every
// dialog the run showed.
QZ_PROBE("cCodeEnv.RunScript") {
    QFile file(scriptPath(probe::arg(args, 0)));
    if (!file.open(QIODevice::ReadOnly))
        throw vb::Error(53, QStringLiteral("File not found: ") + probe::arg(args, 0));
    const QString script = QString::fromUtf8(file.readAll());

    RecordingAnswerer answerer;
    ui::Answerer* previous = ui::answerer();
    ui::setAnswerer(&answerer);
    cCodeEnv env;
    env.EventsStart();
    ScriptContext ctx;
    bool set = false;
    QVariant value;
    env.RunScript(script, ctx, true, set, value);
    ui::setAnswerer(previous);

    QStringList out{set ? vb::CStr(value) : QStringLiteral("Empty")};
    return out + answerer.shown;
}
