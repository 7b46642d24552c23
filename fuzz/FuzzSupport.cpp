#include "FuzzSupport.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {
namespace {

// Stands for a user who cancels every box, so that no input ever waits for a window.
class CancellingAnswerer final : public ui::Answerer {
public:
    QVariant answer(const ui::DialogCall& call) override {
        return call.kind == QLatin1String("MsgBox") ? QVariant(int(ui::vbCancel)) : QVariant();
    }
};

QTemporaryDir* g_folder = nullptr;

} // namespace

void init() {
    static bool done = false;
    if (done)
        return;
    done = true;
    g_folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/qzfuzz-XXXXXX"));
    const QByteArray home = QFile::encodeName(g_folder->path());
    // Settings, logs and word lists the readers write land in the private folder.
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("TMPDIR", home + "/tmp");
    QDir().mkpath(g_folder->path() + QStringLiteral("/tmp"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qzfuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillark"));
    static CancellingAnswerer answerer;
    ui::setAnswerer(&answerer);
    std::atexit([] { delete g_folder; });
}

QString folder() { return g_folder ? g_folder->path() : QDir::tempPath(); }

QString writeFile(const QString& name, const QByteArray& content) {
    const QString path = QDir(folder()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

QPair<QByteArray, QByteArray> split(const QByteArray& input, const char* separator) {
    const qsizetype at = input.indexOf(separator);
    if (at < 0)
        return {input, QByteArray()};
    return {input.left(at), input.mid(at + qsizetype(strlen(separator)))};
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// libFuzzer calls this once per process before it times any input: the set-up and a first
// empty input (a target's own widgets, fonts, picture plugins) run here, so that a slow
// start on a busy machine is not taken for a slow input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(&none, 0);
    return 0;
}
