// A repair of 5,000 unchanged files by the installation helper, against reading the
// modification times of the same files in the same run. Targets hold other bytes than
// their sources at the same time, so a copy would show; prints both times and the ratio.
#include "BenchFiles.h"
#include "BenchTiming.h"

#include "install/helper/InstallRun.h"
#include "platform/win/Registry.h"

#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Both the count written into the package and the number of entries that follow come from this
// constant, so the two agree.
constexpr int kFiles = 5000;

// Writes a 16-bit byte count and then the raw bytes without a terminator. With the little-endian
// order set in main, "Pkg" becomes 03 00 and three letters, and an empty text is just 00 00. The
// length must fit in 16 bits.
void writeText(QDataStream& out, const QByteArray& bytes) {
    out << quint16(bytes.size());
    out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
}

// Writes the bytes and then sets the modification time on the file while it is still open. Returns
// false if the file cannot be opened or the time cannot be set.
bool writeStamped(const QString& path, const QByteArray& bytes, const QDateTime& time) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    // Flushed before the time is set, because buffered bytes written afterwards would move the
    // modification time to now.
    f.flush();
    return f.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root = temp.path();
    // The data folder, home folder and registry root are pointed into the temporary folder before
    // any helper code runs, so that what it keeps there goes away with the folder.
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
    win::RegistryKey::setRootFolder(root + QStringLiteral("/registry"));
    const QString dir = root + QStringLiteral("/inst/App");
    QDir().mkpath(dir + QStringLiteral("/Setup"));
    QDir().mkpath(dir + QStringLiteral("/Pkg"));

    setupdat::SetupDatRecord r;
    r.setText(setupdat::caption(4), QStringLiteral("Ok"));
    r.setText(setupdat::caption(12), QStringLiteral("Bench"));
    r.setText(setupdat::kInstallGroup, QStringLiteral("Bench"));
    r.setText(setupdat::kDistSubDir, QStringLiteral("Setup"));
    r.setText(setupdat::packagePath(1), QStringLiteral("dblic.qzl"));
    r.setText(setupdat::packageName(1), QStringLiteral("Pkg"));
    r.save(dir + QStringLiteral("/_qzInfo.dat"));

    QFile pkg(dir + QStringLiteral("/Pkg/dblic.qzl"));
    if (!pkg.open(QIODevice::WriteOnly))
        return 1;
    QDataStream out(&pkg);
    // QDataStream writes big-endian unless told otherwise, so the order is set before the first
    // number.
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint16(4500) << qint32(0);
    writeText(out, "Pkg");
    out << qint32(kFiles);
    writeText(out, {});
    writeText(out, {});
    writeText(out, {});
    // One time value, a day in the past, serves every source and target. The pairs therefore match
    // exactly, and a file rewritten during the run would get a visibly newer time unless the time
    // was set again.
    const QDateTime time = QDateTime::currentDateTime().addDays(-1);
    QStringList targets;
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray name = QByteArray("f") + QByteArray::number(i) + ".dat";
        writeText(out, name);
        out << qint16(0) << qint16(0);
        writeText(out, {});
        const QString file = QString::fromLatin1(name);
        targets << dir + QStringLiteral("/Pkg/") + file;
        // Each entry in the package has a source under Setup and a target under Pkg with the same
        // name. The two contents differ, which is what the check after the timing relies on.
        if (!writeStamped(dir + QStringLiteral("/Setup/") + file, "source", time) ||
            !writeStamped(targets.last(), "target", time))
            return 1;
    }
    out << qint32(-1);
    // Closed before StartUp, so that the buffered entries are in the file by then.
    pkg.close();

    qzload::HelperState s;
    if (qzload::StartUp(s, QStringLiteral("MODIFY:") + dir, {}) != qzload::Mode::Modify)
        return 1;
    long result = 0;
    const double readMs = bench::bestOf(
        5,
        [&] {
            long n = 0;
            // A new QFileInfo is built for each path in each run, so no time cached in an earlier
            // object is reused.
            for (const QString& t : targets)
                n += QFileInfo(t).lastModified().isValid();
            return n;
        },
        result);
    // The value of ran is kept in result, and the exit code requires it to be 1, so a repair that
    // did not run cannot pass as a fast one.
    const double repairMs = bench::bestOf(
        5, [&] { return long(qzload::RunInstall(s, nullptr).ran); }, result);
    int copied = 0;
    // The contents are read only after both timings. A target that no longer holds "target" counts
    // as copied and makes the program exit with 1.
    for (const QString& t : targets) {
        QFile f(t);
        copied += f.open(QIODevice::ReadOnly) && f.readAll() != "target";
    }
    std::printf(
        "repair of %d unchanged files %.1f ms, reading their times %.1f ms, ratio %.2f (goal <= 3), copied %d\n",
        kFiles, repairMs, readMs, repairMs / readMs, copied);
    return copied == 0 && result == 1 ? 0 : 1;
}
