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

} // namespace
