// A 200 MB setup (2,000 small files and one large one) extracted by the self-extractor,
// against `unzip -o -q` of the same archive in the same run. Prints both times and
// their ratio (best of three each).
#include "BenchFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Returns the fastest of three runs in milliseconds, or -1 as soon as one fails. The folder is
// deleted with all it holds before each run, so it must be a scratch directory.
double bestOf3(const QString& program, const QStringList& args, const QString& folder) {
    double best = 1e18;
    for (int i = 0; i < 3; ++i) {
        // Emptying the folder before the timer starts keeps clean-up out of the result and leaves
        // no earlier files to overwrite.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QProcess p;
        p.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        // The wait also returns false when the program cannot be started or runs past ten minutes.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "%s failed\n", qPrintable(program));
            return -1;
        }
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QDir root(dir.path());
    root.mkpath(QStringLiteral("src/files"));
    // 2,000 files of 50 KiB come to 102,400,000 bytes, close to the 104,857,600 of big.dat, so
    // per-file cost and raw throughput both count.
    for (int i = 0; i < 2000; ++i)
        bench::write(root.filePath(QStringLiteral("src/files/f%1.txt").arg(i)), bench::content(50 * 1024, i));
    bench::write(root.filePath(QStringLiteral("src/big.dat")), bench::content(100 * 1024 * 1024, 7));
    bench::write(root.filePath(QStringLiteral("src/sfx.ini")),
                 "[Options]\r\nDefaultDir=.\\\r\nPromptDir=0\r\nRun=\r\nExtractAll=1\r\nDoneBox=0\r\n");
    QProcess zip;
    zip.setWorkingDirectory(root.filePath(QStringLiteral("src")));
    // Zipping "." from inside src puts sfx.ini at the archive's root, and a.zip lies outside src
    // so it cannot include itself.
    zip.start(
        QStringLiteral("zip"),
        {QStringLiteral("-q"), QStringLiteral("-r"), root.filePath(QStringLiteral("a.zip")), QStringLiteral(".")});
    if (!zip.waitForFinished(600000) || zip.exitCode() != 0)
        return 1;
    const QString setup = root.filePath(QStringLiteral("setup"));
    {
        QFile out(setup), stub(QStringLiteral(QZ_ZIPSTUB)), archive(root.filePath(QStringLiteral("a.zip")));
        if (!out.open(QIODevice::WriteOnly) || !stub.open(QIODevice::ReadOnly) || !archive.open(QIODevice::ReadOnly))
            return 1;
        out.write(stub.readAll());
        out.write(archive.readAll());
        // Linux refuses to execute a file that is still open for writing.
        out.close();
        out.setPermissions(out.permissions() | QFile::ExeOwner);
    }
    const double unzipMs = bestOf3(QStringLiteral("unzip"),
                                   {QStringLiteral("-o"), QStringLiteral("-q"), root.filePath(QStringLiteral("a.zip"))},
                                   root.filePath(QStringLiteral("u")));
    const double stubMs = bestOf3(setup, {}, root.filePath(QStringLiteral("s")));
    std::printf("zipstub %.0f ms, unzip -o -q %.0f ms, ratio %.2f (goal <= 1.20)\n", stubMs, unzipMs, stubMs / unzipMs);
    // The ratio is only printed: 650 ms against 500 ms shows 1.30 and still exits 0.
    return stubMs > 0 && unzipMs > 0 ? 0 : 1;
}
