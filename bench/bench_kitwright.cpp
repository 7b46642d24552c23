// Stage 1 of a setup build: 200 MB of package files (1,000 files of 100 KB and one of
// 100 MB) deflated at level 9 into the database-files archive, against `zip -9 -q` of
// the same files in the same run. Prints both times and their ratio (best of two).
#include "BenchFiles.h"
#include "BenchTiming.h"
#include "platform/zip/ZipFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QDir root(dir.path());
    root.mkpath(QStringLiteral("Sales"));
    QStringList files;
    // big.dat is added last, so files[i] for i below 1000 is the small file that gets content i.
    // Together they hold 102,400,000 + 104,857,600 bytes.
    for (int i = 0; i < 1000; ++i)
        files << QStringLiteral("f%1.txt").arg(i);
    files << QStringLiteral("big.dat");
    for (int i = 0; i < 1000; ++i)
        bench::write(root.filePath(QStringLiteral("Sales/") + files[i]), bench::content(100 * 1024, i));
    bench::write(root.filePath(QStringLiteral("Sales/big.dat")), bench::content(100 * 1024 * 1024, 7));

    long result = 0;
    const QString ours = root.filePath(QStringLiteral("ours.zip"));
    const double oursMs = bench::bestOf(
        2,
        [&]() -> long {
            zip::ZipFileWriter w;
            w.create(ours, 9);
            QString entry;
            // The stored name comes from `entry`, not from the hook's argument, so `entry` must be
            // set before each addFile: f7.txt is stored as Sales\f7.txt.
            w.setStoredNameHook([&](const QString&) { return QStringLiteral("Sales\\") + entry; });
            // The event loop is served while packing, and its cost counts in the measured time.
            w.setProgressHook([](const QString&, int) { QCoreApplication::processEvents(); });
            for (const QString& f : files) {
                entry = f;
                if (!w.addFile(root.filePath(QStringLiteral("Sales/") + f)))
                    return -1;
            }
            // The close belongs to the timed work, and its failure fails the run.
            return w.close() ? 0 : -1;
        },
        result);
    if (result != 0) {
        std::fprintf(stderr, "packing failed\n");
        return 1;
    }
    const QString theirs = root.filePath(QStringLiteral("theirs.zip"));
    // The same files in the same order as above, named relative to the working directory set
    // below.
    QStringList args{QStringLiteral("-9"), QStringLiteral("-q"), theirs};
    for (const QString& f : files)
        args << QStringLiteral("Sales/") + f;
    const double zipMs = bench::bestOf(
        2,
        [&]() -> long {
            // zip updates an archive that is already there, so the second run would otherwise not
            // build it from nothing.
            QFile::remove(theirs);
            QProcess p;
            p.setWorkingDirectory(root.path());
            p.start(QStringLiteral("zip"), args);
            // Waits up to ten minutes; a zip that cannot start, runs longer or exits with another
            // code than 0 gives -1.
            return p.waitForFinished(600000) && p.exitCode() == 0 ? 0 : -1;
        },
        result);
    if (result != 0) {
        std::fprintf(stderr, "zip failed\n");
        return 1;
    }
    // The sizes stand beside the times because a faster run could simply have compressed less.
    std::printf("stage 1, 200 MB: Kitwright %.0f ms, zip -9 %.0f ms, ratio %.2f (goal <= 1.10); sizes %lld / %lld\n",
                oursMs, zipMs, oursMs / zipMs, QFileInfo(ours).size(), QFileInfo(theirs).size());
    return 0;
}
