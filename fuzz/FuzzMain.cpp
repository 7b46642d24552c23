// The plain main of a fuzz target outside the fuzzer: feeds it every file of the folders
// (or files) named on the command line, so that every input of the corpus and every saved
// finding is read again on each test run. A crash or sanitizer report fails the test; a
// folder that does not exist is skipped (no findings saved yet).

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int feed(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(path)); // names the input should it crash
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int inputs = 0, failures = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(path);
        if (info.isFile()) {
            failures += feed(path);
            ++inputs;
            continue;
        }
        if (!info.isDir())
            continue;
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& f : files) {
            failures += feed(f);
            ++inputs;
        }
    }
    std::printf("%d inputs read in %lld ms\n", inputs, static_cast<long long>(timer.elapsed()));
    return failures == 0 && inputs > 0 ? 0 : 1;
}
