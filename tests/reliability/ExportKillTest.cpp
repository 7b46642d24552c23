// A PDF export killed at random points: under the name the user chose there is the old
// document or the new one, whole, never half of one; and the next export leaves nothing
// beside it.
#include "KillRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kExportKillPoints = 20;

bool wholePdf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
}

TEST(ExportKill, TheFileIsTheOldOrTheNewDocumentWhole) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("orders.pdf"));
    const QStringList write{QStringLiteral("PagePdf.Write"), file, QStringLiteral("200000")};
    const killtest::Outcome whole = killtest::runKilledAfter(killtest::probe(), write, -1);
    ASSERT_TRUE(whole.output.trimmed().endsWith("True")) << whole.output.toStdString();
    ASSERT_TRUE(wholePdf(file));

    killtest::KillPoints points("PDF export");
    int killed = 0;
    for (int point = 0; killed < kExportKillPoints && point < 3 * kExportKillPoints; ++point) {
        const int delay = points.delayMs(int(whole.elapsedMs));
        killed += points.tally(killtest::runKilledAfter(killtest::probe(), write, delay));
        EXPECT_TRUE(wholePdf(file)) << points.where(point, delay).toStdString();
    }
    EXPECT_GE(killed, kExportKillPoints) << "the export ended before most kill points";
    // The next export takes away the copies the killed ones left.
    const killtest::Outcome next = killtest::runKilledAfter(killtest::probe(), write, -1);
    ASSERT_TRUE(next.output.trimmed().endsWith("True")) << next.output.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("orders.pdf")});
}

// A first export of a file killed: nothing under the chosen name but the whole document, and
// the copy the kill left goes at the program's next start.
TEST(ExportKill, AKilledFirstExportLeavesNothingAfterTheNextStart) {
    QTemporaryDir folder, notes;
    qputenv("XDG_DATA_HOME", notes.path().toLocal8Bit()); // the children's notes of unfinished copies
    const QString file = folder.filePath(QStringLiteral("orders.pdf"));
    const QStringList write{QStringLiteral("PagePdf.Write"), file, QStringLiteral("200000")};
    const killtest::Outcome whole = killtest::runKilledAfter(killtest::probe(), write, -1);
    ASSERT_TRUE(whole.output.trimmed().endsWith("True")) << whole.output.toStdString();
    killtest::KillPoints points("first PDF export");
    int killed = 0;
    for (int point = 0; killed < 5 && point < 30; ++point) {
        QFile::remove(file);
        const int delay = points.delayMs(int(whole.elapsedMs));
        const killtest::Outcome run = killtest::runKilledAfter(killtest::probe(), write, delay);
        killed += points.tally(run);
        if (QFile::exists(file))
            EXPECT_TRUE(wholePdf(file)) << points.where(point, delay).toStdString();
        const killtest::Outcome start =
            killtest::runKilledAfter(killtest::probe(), {QStringLiteral("Start.RemoveKilledCopies")}, -1);
        ASSERT_FALSE(start.killed);
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty() || left == QStringList{QStringLiteral("orders.pdf")})
            << points.where(point, delay).toStdString() << ": " << left.join(' ').toStdString();
    }
    EXPECT_GE(killed, 5) << "the export ended before most kill points";
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
