// Exports killed at random points: under the name the user chose there is the old document
// or the new one, whole, never half of one (a PDF file; the folder of a report's HTML parts);
// and the next export, or the program's next start, leaves nothing beside it.
#include "KillRun.h"

#include "core/SessionState.h"
#include "reports/CPreviewManual.h"
#include "reports/ReportGridSource.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRequest.h"
#include "reports/frmPrintPreview2.h"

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

// A report of many rows exported as HTML into "Report" in the kill folder, as the report
// window does: one numbered part for each hundred rows.
TEST(KillChild, DISABLED_HtmlReportExport) {
    killtest::GoOnAnswerer answers;
    Session().gbInteractive = true;
    reports::CPreviewManual pm;
    pm.blnHideChoices = true;
    pm.blnHideEmail = true;
    pm.strExportPrefix = QStringLiteral("Report");
    pm.strHeader1Center = QStringLiteral("Open Orders");
    pm.strExportDir = QDir(killtest::childFolder()).filePath(QStringLiteral("Report"));
    auto grid = std::make_shared<reports::ListGridSource>();
    grid->columns = {{1, true, "Name", "Name", 3000, {}, false}, {2, true, "City", "City", 2000, {}, false}};
    for (int i = 1; i <= 20000; ++i)
        grid->rows.push_back({QStringLiteral("Customer %1").arg(i), QStringLiteral("City %1").arg(i % 70)});
    pm.AddGridReport(grid, [](const QString&) { return QStringLiteral("T"); });
    reports::SetReportLinkRunner([](QWidget*, const QString&) { return true; });
    reports::ReportRequest request;
    request.typView = reports::ReportOutputType::Html;
    ado::Connection conn;
    (new reports::frmPrintPreview2)->ShowForm(nullptr, pm, conn, request, nullptr);
    reports::SetReportLinkRunner({});
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("Generating Preview ... Please Wait")}) << "no failure told";
}

// A report exported as HTML and killed: the folder the user is given is there with every
// part, or not there at all; and the program's next start removes what the kill left.
TEST(ExportKill, AKilledHtmlExportLeavesNoPartialFolder) {
    QTemporaryDir folder, notes;
    qputenv("XDG_DATA_HOME", notes.path().toLocal8Bit()); // the children's notes of unfinished copies
    const QString report = folder.filePath(QStringLiteral("Report"));
    const auto parts = [&] { return QDir(report).entryList(QDir::Files | QDir::Hidden); };
    const killtest::Outcome whole = killtest::runChild("HtmlReportExport", folder.path(), -1);
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    const QStringList all = parts();
    ASSERT_GT(all.size(), 20) << all.join(' ').toStdString();

    killtest::KillPoints points("HTML report export");
    int killed = 0;
    for (int point = 0; killed < 10 && point < 40; ++point) {
        QDir(report).removeRecursively();
        const int delay = points.delayMs(int(whole.elapsedMs));
        killed += points.tally(killtest::runChild("HtmlReportExport", folder.path(), delay));
        const std::string where = points.where(point, delay).toStdString();
        if (QFileInfo::exists(report))
            EXPECT_EQ(parts(), all) << where << ": a folder of some parts only";
        const killtest::Outcome start =
            killtest::runKilledAfter(killtest::probe(), {QStringLiteral("Start.RemoveKilledCopies")}, -1);
        ASSERT_FALSE(start.killed);
        const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty() || left == QStringList{QStringLiteral("Report")})
            << where << ": " << left.join(' ').toStdString();
    }
    EXPECT_GE(killed, 10) << "the export ended before most kill points";
    qunsetenv("XDG_DATA_HOME");
}
