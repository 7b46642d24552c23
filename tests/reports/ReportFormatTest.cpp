// Loading report formats on SQLite and PostgreSQL, and the output-type chooser.
#include "../platform/ado/AdoTestDatabase.h"
#include "support/ReportFormatTable.h"
#include "support/TestSupport.h"

#include "catalog/ConfigSchema.h"
#include "core/SessionState.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Format.h"
#include "reports/CPreviewManual.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRequest.h"
#include "reports/frmPrintPreviewType.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

using adotest::Engine;
using reports::CPreviewManual;

namespace {

// Checks how a report format row is read into a CPreviewManual, how export files get their names,
// and how the output-type chooser hands its choice back. FormatDb supplies a scratch database with
// the format table and a temporary directory; open() has to succeed before addRow() or a load uses
// conn. The loading tests call LoadRepFormatOptions with a key and compare the public fields with
// the row, or with the defaults when there is none. The chooser tests queue their clicks first,
// because ShowForm returns only once the dialog is closed.
struct FormatDb {
    // Declared before conn, so the connection is destroyed before the database it is open on.
    std::unique_ptr<adotest::TestDatabase> db;
    ado::Connection conn;
    QTemporaryDir appDir;

    bool open(Engine engine) {
        Session().gstrAppPath = appDir.path();
        // The %u of a header is filled with this name: "%c|%u" loads as "Ordersann" for the
        // catalog Orders.
        Session().gstrUser = QStringLiteral("ann");
        db = std::make_unique<adotest::TestDatabase>(engine);
        // An empty connection string means the engine could not be had. db is already set by then,
        // because the callers print db->error() when false comes back.
        if (db->connectionString().isEmpty())
            return false;
        conn.Open(db->connectionString());
        conn.Execute(qztest::reportFormatTableSql(QStringLiteral("qzUserConfigFormatReport")));
        return true;
    }
    // A row with the given columns (name -> value), the rest Null.
    void addRow(const QList<QPair<QString, QVariant>>& values) {
        QStringList names, literals;
        // Names and literals grow in step, so the n-th value belongs to the n-th column.
        // SqlLiteral writes each value for the connection's engine, which lets a key with an
        // apostrophe such as O'Neil STD go through on both.
        for (const auto& [name, value] : values) {
            names << name;
            literals << ado::SqlLiteral(value, conn.Target());
        }
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigFormatReport (%1) VALUES (%2)")
                         .arg(names.join(QLatin1Char(',')), literals.join(QLatin1Char(','))));
    }
};

} // namespace

// An export's name says what it holds and when: the prefix, the catalog and the day, the
// next free number only when that name is taken (by a file of any type, or a folder).
TEST(ReportFormat, ExportNamesSayWhatTheyHoldAndWhen) {
    QTemporaryDir dir;
    const QDate day(2026, 12, 15);
    // Together these use up the plain name and "(2)", although their file types differ, so the
    // next export of Sales Orders has to be "(3)".
    for (const char* taken : {"Sales Orders 2026-12-15.pdf", "Sales Orders 2026-12-15 (2).xlsx"})
        QFile(dir.filePath(QString::fromLatin1(taken))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("Report Customers 2026-12-15"));
    // An empty prefix becomes "Report", a catalog equal to the prefix but for case is not
    // repeated, and an empty catalog adds nothing. Characters that file names cannot hold turn
    // into dashes one by one: "A/B: C?" gives "A-B- C-".
    const struct {
        const char* prefix;
        const char* catalog;
        const char* base;
    } cases[] = {
        {"Sales", "Products", "Sales Products 2026-12-15"},
        {"Sales", "Orders", "Sales Orders 2026-12-15 (3)"},
        {"Report", "Customers", "Report Customers 2026-12-15 (2)"},
        {"", "Order Report", "Report Order Report 2026-12-15"},
        {"Sales", "sales", "Sales 2026-12-15"},
        {"Sales", "", "Sales 2026-12-15"},
        {"Sales", "A/B: C?", "Sales A-B- C- 2026-12-15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports::ExportBaseName(dir.path(), QString::fromLatin1(c.prefix), QString::fromLatin1(c.catalog), day),
                  dir.filePath(QString::fromLatin1(c.base)))
            << c.prefix << " / " << c.catalog;
    // A folder that does not exist yields an empty name instead of a path into it.
    EXPECT_EQ(reports::ExportBaseName(dir.filePath(QStringLiteral("missing")), QStringLiteral("Sales"),
                                      QStringLiteral("Orders"), day),
              QString());
}

TEST(ReportFormat, NoRowGivesTheDefaults) {
    FormatDb f;
    ASSERT_TRUE(f.open(Engine::Sqlite)) << f.db->error().toStdString();
    // Has to stand before the load: it moves the user's documents below the temporary directory,
    // where the load then makes its archive folder.
    const qztest::TestHome home(f.appDir.filePath(QStringLiteral("home")));
    CPreviewManual pm;
    // A leftover from an earlier load, which the next one must clear even when it finds no row.
    pm.strSharedPicFile = QStringLiteral("old.jpg");
    // With an empty key no row is read, and the catalog and company texts passed in fill the two
    // centre headers.
    pm.LoadRepFormatOptions(QString(), QStringLiteral("Acme"), QStringLiteral("Orders"), f.conn, false);
    EXPECT_EQ(pm.strHeader1Center, QStringLiteral("Orders"));
    EXPECT_EQ(pm.strHeader2Center, QStringLiteral("Acme"));
    EXPECT_EQ(pm.strFooterLeft, vb::Format(QDateTime::currentDateTime(), QStringLiteral("Medium Date")));
    // The date on the left is formatted during the load, but %d stays as it is in the loaded
    // field.
    EXPECT_EQ(pm.strFooterRight, QStringLiteral("%d"));
    EXPECT_TRUE(pm.blnDrawBoxLines);
    EXPECT_TRUE(pm.blnIncMainEditData);
    EXPECT_FALSE(pm.blnHideChoices);
    EXPECT_TRUE(pm.strSharedPicFile.isEmpty());
    EXPECT_EQ(pm.strExportPrefix, QStringLiteral("Report"));
    // The archive lies in the user's documents, not in the program's folder.
    const QString archive = QDir(qztest::TestHome::documents()).filePath(QStringLiteral("Report_Archive"));
    EXPECT_TRUE(archive.startsWith(f.appDir.filePath(QStringLiteral("home/")))) << archive.toStdString();
    EXPECT_TRUE(QDir(archive).exists());
    EXPECT_FALSE(QFileInfo::exists(f.appDir.filePath(QStringLiteral("Report_Archive"))));
    EXPECT_TRUE(pm.strExportDir.startsWith(archive + QStringLiteral("/Rep"))) << pm.strExportDir.toStdString();
    // The load creates the archive folder but only names the export folder inside it, from the
    // first three letters of the prefix: "Rep" for Report, "Sal" for Sales.
    EXPECT_FALSE(QFileInfo::exists(pm.strExportDir));
    EXPECT_FALSE(pm.strExportDir.contains(QLatin1Char('.')));
    EXPECT_EQ(pm.lngHtmlLines, 100);
    // The navigation bar: first, previous, the part, next and last, in characters every
    // browser shows (no symbol font).
    const QString code = pm.strHtmlPageCode;
    EXPECT_FALSE(code.contains(QStringLiteral("Wingdings"))) << code.toStdString();
    qsizetype at = 0;
    for (const char* piece : {"<a%s", "&laquo;", "<a%s", "&lsaquo;", "Part %d of %d", "<a%s", "&rsaquo;", "<a%s",
                              "&raquo;"}) {
        // Searches on from the last piece found, so the pieces must come in this order. A missing
        // piece gives -1 and fails, while qMax keeps the old position for the pieces after it.
        const qsizetype next = code.indexOf(QLatin1String(piece), at);
        EXPECT_GE(next, at) << piece;
        at = qMax(at, next);
    }
    // 0x80 is the first code past ASCII. The arrows are written as entities, so the bar does not
    // depend on the page's encoding.
    for (const QChar c : code)
        EXPECT_LT(c.unicode(), 0x80) << code.toStdString();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

class ReportFormatOnEngine : public ::testing::TestWithParam<Engine> {};

TEST_P(ReportFormatOnEngine, AQuotedKeyLoadsItsRow) {
    FormatDb f;
    ASSERT_TRUE(f.open(GetParam())) << f.db->error().toStdString();
    const QString exports = f.appDir.filePath(QStringLiteral("exports"));
    // The two engines differ here only in the type name of the binary column.
    const bool pg = f.db->isPostgres();
    f.conn.Execute(pg ? QStringLiteral("CREATE TABLE qzUserConfigCatalogObjects (qzObjectID INTEGER, qzObject BYTEA)")
                      : QStringLiteral("CREATE TABLE qzUserConfigCatalogObjects (qzObjectID INTEGER, qzObject BLOB)"));
    // Object 7 is the one qzLogo refers to below. Its first byte lies outside ASCII, so the
    // picture must travel as bytes and not as text.
    f.conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogObjects VALUES (7, %1)")
                       .arg(ado::SqlLiteral(QByteArray("\x89PNG-logo", 9), f.conn.Target())));
    // Columns left out are Null and load as false or empty, as blnHideWordViewer shows. The
    // backslash at the end of the export directory does not survive: the export folder begins with
    // exports/Sal.
    f.addRow({{"qzReportFormat", "O'Neil STD"},
              {"qzReportName", "O'Neil standard"},
              {"qzIncludeMainEditData", 0},
              {"qzDrawEditBoxLines", 1},
              {"qzHideChoicesWindow", 1},
              {"qzHidePdf", 1},
              {"qzHideEmailAttachment", 1},
              {"qzEmailToName", "boss@example.com"},
              {"qzExportDirectory", QString(exports + "\\")},
              {"qzExportFilePrefix", "Sales"},
              {"qzHeader1Center", "%c|%u"},
              {"qzHeaderLeft", "%N"},
              {"qzLogo", 7},
              {"qzLogoAlignRight", 1},
              {"qzFooterRight", "Page %d"},
              {"qzHtmlGridLinesPerPage", 0}});
    f.addRow({{"qzReportFormat", "Lines"}, {"qzHtmlGridLinesPerPage", 25}});

    // Spaces around the key are ignored, and strReportFormat takes the name without them. Each
    // pass loads into a new object, so nothing is carried over from the first.
    for (const QString& key : {QStringLiteral("O'Neil STD"), QStringLiteral(" O'Neil STD ")}) {
        CPreviewManual pm;
        pm.LoadRepFormatOptions(key, QStringLiteral("Acme"), QStringLiteral("Orders"), f.conn, false);
        EXPECT_EQ(pm.strReportFormat, QStringLiteral("O'Neil STD"));
        EXPECT_EQ(pm.strFormatDesc, QStringLiteral("O'Neil standard"));
        EXPECT_FALSE(pm.blnIncMainEditData);
        EXPECT_TRUE(pm.blnDrawBoxLines && pm.blnHideChoices && pm.blnHidePdfViewer && pm.blnHideEmail);
        EXPECT_FALSE(pm.blnHideWordViewer);
        EXPECT_EQ(pm.strEmailTo, QStringLiteral("boss@example.com"));
        // %c gives Orders, %u gives ann, and the bar between them disappears. The %N below is left
        // alone.
        EXPECT_EQ(pm.strHeader1Center, QStringLiteral("Ordersann"));
        EXPECT_EQ(pm.strHeaderLeft, QStringLiteral("%N"));
        EXPECT_EQ(pm.strHeader2Center, QString()); // read as empty: no default over a row
        EXPECT_EQ(pm.strFooterRight, QStringLiteral("Page %d"));
        // The row stores 0 lines per page, which counts as not set and gives the default of 100; a
        // Null does the same, while 25 is kept.
        EXPECT_EQ(pm.lngHtmlLines, 100);
        EXPECT_EQ(pm.strExportPrefix, QStringLiteral("Sales"));
        EXPECT_TRUE(pm.strExportDir.startsWith(exports + QStringLiteral("/Sal"))) << pm.strExportDir.toStdString();
        // Nothing in the test made this folder, so the load did.
        EXPECT_TRUE(QDir(exports).exists());
        EXPECT_EQ(pm.lngLogo, 7);
        EXPECT_TRUE(pm.blnLogoAlignRight);
        EXPECT_EQ(pm.picLogo, QByteArray("\x89PNG-logo", 9));
    }
    CPreviewManual lines, nulls;
    lines.LoadRepFormatOptions(QStringLiteral("Lines"), QString(), QString(), f.conn, false);
    EXPECT_EQ(lines.lngHtmlLines, 25);
    f.addRow({{"qzReportFormat", "Nulls"}});
    nulls.LoadRepFormatOptions(QStringLiteral("Nulls"), QString(), QString(), f.conn, false);
    EXPECT_EQ(nulls.lngHtmlLines, 100);
    EXPECT_FALSE(nulls.blnIncMainEditData); // a row read replaces the defaults
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join("|").toStdString();
}

// The engine's name becomes part of the test's name, so a failure tells which database it came
// from.
INSTANTIATE_TEST_SUITE_P(Engines, ReportFormatOnEngine, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

TEST(ReportFormat, ChooserPacksOptionsAndCancelChangesNothing) {
    CPreviewManual pm;
    pm.blnHideDefaultViewer = true;
    pm.blnHideGridViewer = true;
    reports::frmPrintPreviewType dlg;
    reports::ReportRequest request;
    request.typView = reports::ReportOutputType::Pdf;
    request.blnEmailOn = true;
    request.blnGridFitWidth = false;
    // ShowForm blocks until the dialog closes, so the checks are queued beforehand and run inside
    // its event loop. They must end with a click on Cancel or OK, or the call would not return.
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_TRUE(dlg.optPdf->isChecked());
        EXPECT_TRUE(dlg.chkEmailPdf->isVisible() && dlg.chkEmailPdf->isChecked());
        EXPECT_EQ(reports::frmPrintPreviewType::topTwips(dlg.optPdf), 360);
        EXPECT_EQ(reports::frmPrintPreviewType::topTwips(dlg.optHtml), 1320);
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        dlg.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmPrintPreviewType.png"));
        dlg.optWord->click(); // Word's box shows, PDF's hides
        EXPECT_TRUE(dlg.chkEmailRtf->isVisible());
        EXPECT_FALSE(dlg.chkEmailPdf->isVisible());
        dlg.cmdCancel->click();
    });
    EXPECT_FALSE(dlg.ShowForm(nullptr, request, pm));
    EXPECT_EQ(request.typView, reports::ReportOutputType::Pdf);
    EXPECT_TRUE(request.blnEmailOn);
    // Unlike the type and the mail flag, this one does not keep its value on a cancel: it went in
    // false and comes out true. The next dialog therefore opens with the box checked.
    EXPECT_TRUE(request.blnGridFitWidth);

    CPreviewManual all;
    reports::frmPrintPreviewType grid;
    request.typView = reports::ReportOutputType::Grid;
    request.blnEmailOn = false;
    QTimer::singleShot(0, &grid, [&] {
        EXPECT_TRUE(grid.optGrid->isChecked());
        EXPECT_TRUE(grid.chkGridFitWidth->isVisible() && grid.chkGridFitWidth->isChecked());
        // The box starts checked, so one click clears it, and OK carries the false into the
        // request.
        grid.chkGridFitWidth->click();
        grid.cmdOk->click();
    });
    EXPECT_TRUE(grid.ShowForm(nullptr, request, all));
    EXPECT_EQ(request.typView, reports::ReportOutputType::Grid);
    EXPECT_FALSE(request.blnGridFitWidth);
}
