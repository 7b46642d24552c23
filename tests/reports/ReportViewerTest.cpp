// The report viewer over a stored report: group tree, drill-down views, pages, zoom and
// search; a long run watched and cancelled; margins, printing and the exports.
#include "../platform/ado/AdoTestDatabase.h"
#include "platform/ado/Connection.h"
#include "platform/vb/Error.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePreview.h"
#include "platform/win/Shell.h"
#include "reports/ReportViewer.h"
#include "reports/StoredReport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using adotest::Engine;
using reports::StoredReport;

namespace {

// Runs stored reports against a SQLite table of 240 customers and drives the viewer through its
// public calls and signals. The fixture fills the table, open() turns a report text into a
// StoredReport, and setReportSource followed by ViewReport runs it and shows the pages. Tests
// without a viewer call Run on the report and then print or export its document. errorNumber runs
// a call and gives the number of the vb::Error it raised, or 0 if it raised none, so refused
// values can be compared by number.
int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

class ViewerFixture : public ::testing::Test {
protected:
    // Runs before each test, so every test has a fresh database and may add tables or change rows.
    void SetUp() override {
        m_db = std::make_unique<adotest::TestDatabase>(Engine::Sqlite);
        ASSERT_FALSE(m_db->connectionString().isEmpty()) << m_db->error().toStdString();
        m_conn.Open(m_db->connectionString());
        m_conn.Execute(QStringLiteral(
            "CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name VARCHAR(40), Country VARCHAR(20), Credit REAL)"));
        // 40 customers a country over six countries: several pages, groups across pages.
        const QStringList countries{QStringLiteral("Argentina"), QStringLiteral("Brazil"), QStringLiteral("Chile"),
                                    QStringLiteral("Denmark"),   QStringLiteral("Egypt"),  QStringLiteral("France")};
        // One transaction around all the inserts; otherwise SQLite would commit each of the 240 on
        // its own, which is far slower.
        m_conn.BeginTrans();
        int id = 0;
        // id runs on across the countries, so each holds a block of 40: Argentina 0 to 39, Brazil
        // 40 to 79, Chile 80 to 119. Credit is 1.5 times the id.
        for (const QString& c : countries)
            for (int i = 0; i < 40; ++i, ++id)
                m_conn.Execute(QStringLiteral("INSERT INTO Customers VALUES (%1, 'Customer %1', '%2', %3)")
                                   .arg(id)
                                   .arg(c)
                                   .arg(id * 1.5));
        // Both ids lie in Chile's block. They give the search test exactly two hits, some pages
        // into the report.
        m_conn.Execute(QStringLiteral("UPDATE Customers SET Name = 'Zebrafish' WHERE Id IN (85, 90)"));
        m_conn.CommitTrans();
    }
    reports::StoredReportPtr open(const QByteArray& text) {
        const QString path = m_dir.filePath(QStringLiteral("r.qzr"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        // Closing writes out the buffered text, which Open then reads back by its path. The same
        // file is used each time, so a second call in one test replaces the first text.
        f.close();
        return StoredReport::Open(path, 1);
    }
    // Declared before the connection, so it outlives it when the fixture is torn down.
    std::unique_ptr<adotest::TestDatabase> m_db;
    ado::Connection m_conn;
    QTemporaryDir m_dir;
};

// Rows are sorted by the group column first, which keeps each country's rows together. Id then
// orders them within the country.
const QByteArray kByCountry =
    "Title=Customers by country\n"
    "Source=SELECT Country, Name, Credit FROM Customers ORDER BY Country, Id\nGroup=Country\n";

} // namespace

TEST_F(ViewerFixture, GroupTreeShowsGroupsAndDrillDownViewsOpenAndClose) {
    ReportViewer viewer;
    viewer.resize(900, 640);
    viewer.setDisplay(true, true, true, true, false);
    viewer.setReportSource(open(kByCountry), m_conn);
    // The spies must exist before ViewReport, which has finished loading by the time it returns.
    QSignalSpy started(&viewer, &ReportViewer::loadingStarted), finished(&viewer, &ReportViewer::loadingFinished);
    QSignalSpy views(&viewer, &ReportViewer::viewChanged);
    viewer.ViewReport();
    // isVisible() is true only for children of a shown window, so the check on the tree needs
    // this.
    viewer.show();
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(finished.size(), 1);
    ASSERT_EQ(viewer.groupTree()->topLevelItemCount(), 6);
    EXPECT_TRUE(viewer.groupTree()->isVisible() && viewer.groupTree()->isEnabled());
    QTreeWidgetItem* chile = viewer.groupTree()->topLevelItem(2);
    EXPECT_EQ(chile->text(0), QStringLiteral("Chile"));

    // A click shows the group's first page, which carries its heading.
    const int chilePage = viewer.reportSource()->groupTree()[2].firstPage;
    // If the group began on page 1, the click would prove nothing, since the viewer already stands
    // there.
    EXPECT_GT(chilePage, 1);
    // Emits the tree's own signal, which reaches the viewer as a mouse click on the item would.
    emit viewer.groupTree()->itemClicked(chile, 0);
    EXPECT_EQ(viewer.currentPage(), chilePage);
    EXPECT_TRUE(viewer.preview()->document()->pageText(chilePage - 1).contains(QStringLiteral("Chile")));
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    viewer.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/reportviewer_grouptree.png"));

    emit viewer.groupTree()->itemDoubleClicked(chile, 0);
    EXPECT_EQ(viewer.viewCount(), 2);
    EXPECT_EQ(viewer.activeView(), 2);
    EXPECT_EQ(views.last().at(0).toInt(), 2);
    // Each view has its own preview, and the newest child is the one of the drill-down.
    const widgets::PageDocument* drill = viewer.findChildren<widgets::PagePreview*>().last()->document();
    ASSERT_NE(drill, nullptr);
    QString all;
    for (int p = 0; p < drill->pageCount(); ++p)
        all += drill->pageText(p);
    // The first and last ids of Chile's block, 2 * 40 = 80 and 3 * 40 - 1 = 119: the whole group
    // is there, and the next check finds none of its neighbours.
    EXPECT_TRUE(all.contains(QStringLiteral("Customer 80")) && all.contains(QStringLiteral("Customer 119")));
    EXPECT_FALSE(all.contains(QStringLiteral("Brazil")) || all.contains(QStringLiteral("Denmark")));
    // The viewer answers for the active view, so this is now the drill-down's page count and not
    // the main report's.
    EXPECT_EQ(viewer.lastPageNumber(), drill->pageCount());
    viewer.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/reportviewer_drilldown.png"));

    viewer.CloseView(2);
    EXPECT_EQ(viewer.viewCount(), 1);
    EXPECT_EQ(viewer.activeView(), 1);
    // The main view cannot be closed; the call leaves it in place and raises no error.
    viewer.CloseView(1);
    EXPECT_EQ(viewer.viewCount(), 1);
    // A second drill-down gets the next number.
    emit viewer.groupTree()->itemDoubleClicked(chile, 0);
    EXPECT_EQ(viewer.activeView(), 3);
}

TEST_F(ViewerFixture, PagesZoomAndSearch) {
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setReportSource(open("Source=SELECT Name, Country FROM Customers ORDER BY Id\n"), m_conn);
    viewer.ViewReport();
    viewer.show();
    // The report has no Group line, so there is no tree to use.
    EXPECT_FALSE(viewer.groupTree()->isEnabled());
    bool final = false;
    const int last = viewer.lastPageNumber(&final);
    // The steps below go to page 3 and one further, so four pages are the least that will do.
    ASSERT_GE(last, 4);
    EXPECT_TRUE(final);
    QSignalSpy pages(&viewer, &ReportViewer::pageChanged);
    viewer.ShowLastPage();
    EXPECT_EQ(viewer.currentPage(), last);
    viewer.ShowPreviousPage();
    EXPECT_EQ(viewer.currentPage(), last - 1);
    viewer.ShowFirstPage();
    // On the first page there is nothing before it, and the call stays where it is.
    viewer.ShowPreviousPage();
    EXPECT_EQ(viewer.currentPage(), 1);
    viewer.ShowNthPage(3);
    viewer.ShowNextPage();
    EXPECT_EQ(viewer.currentPage(), 4);
    EXPECT_FALSE(pages.isEmpty());

    QSignalSpy zooms(&viewer, &ReportViewer::zoomChanged);
    // Small numbers can name a mode: 2 means the whole page and not two percent, while 75 is taken
    // as a percentage.
    viewer.Zoom(2);
    EXPECT_EQ(viewer.preview()->zoomMode(), widgets::PagePreview::ZoomWholePage);
    viewer.Zoom(75);
    EXPECT_EQ(viewer.preview()->zoomMode(), widgets::PagePreview::ZoomPercent);
    EXPECT_EQ(viewer.preview()->zoomPercent(), 75);
    for (int bad : {5000, 9, 0, -1, 401})
        EXPECT_EQ(errorNumber([&] { viewer.Zoom(bad); }), 380) << bad;
    // A refused zoom changes nothing and sends no signal: after five bad values the level is still
    // 75, and the two signals belong to the two accepted calls.
    EXPECT_EQ(viewer.zoomLevel(), 75);
    EXPECT_EQ(zooms.size(), 2);

    // "Zebrafish" stands on the rows of ids 85 and 90; find their pages.
    int first = 0, second = 0;
    for (int p = 1; p <= last; ++p) {
        const qsizetype n = viewer.preview()->document()->pageText(p - 1).count(QStringLiteral("Zebrafish"));
        if (n > 0 && !first)
            first = p;
        // The second hit may share the first one's page or come later. With both on page 3, n is 2
        // and second becomes 3; with one each on pages 3 and 4, page 3 sets only first and page 4
        // sets second.
        if (n > 1 || (n > 0 && first != p))
            second = p;
    }
    // The first hit must lie past page 1, or the search would not have to move the viewer.
    ASSERT_GT(first, 1);
    ASSERT_GT(second, 0);
    viewer.ShowFirstPage();
    // The search ignores case: the table holds "Zebrafish". A further call with the same text goes
    // on after the last hit, even on the same page.
    EXPECT_TRUE(viewer.SearchForText(QStringLiteral("zebrafish")));
    EXPECT_EQ(viewer.currentPage(), first);
    EXPECT_TRUE(viewer.SearchForText(QStringLiteral("zebrafish")));
    EXPECT_EQ(viewer.currentPage(), second);
    // After the last occurrence it starts again from page 1.
    EXPECT_TRUE(viewer.SearchForText(QStringLiteral("zebrafish")));
    EXPECT_EQ(viewer.currentPage(), first);
    EXPECT_FALSE(viewer.SearchForText(QStringLiteral("no such text")));
}

TEST_F(ViewerFixture, ALongRunGrowsItsPagesAndACancelKeepsThem) {
    m_conn.Execute(QStringLiteral("CREATE TABLE Many (N INTEGER)"));
    // The recursive query counts from 1 to 5000 inside SQLite, so the rows need no separate
    // inserts.
    m_conn.Execute(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 5000) "
                                  "INSERT INTO Many SELECT n FROM c"));
    ReportViewer viewer;
    const auto report = open("Source=SELECT N FROM Many ORDER BY N\n");
    viewer.setReportSource(report, m_conn);
    QVector<int> seen;
    bool anyFinal = false;
    QObject::connect(report.get(), &StoredReport::pageStarting, &viewer, [&](int) {
        // Starts as true, so the viewer has to set it to false while the run goes on; one true
        // answer would stay in anyFinal.
        bool final = true;
        seen << viewer.lastPageNumber(&final);
        anyFinal = anyFinal || final;
    });
    viewer.ViewReport();
    ASSERT_GT(seen.size(), 10);
    EXPECT_LT(seen.first(), seen.last());
    EXPECT_FALSE(anyFinal);
    bool final = false;
    // Once the run is over the page count is final, and it can only have grown since the last page
    // started.
    EXPECT_GE(viewer.lastPageNumber(&final), seen.last());
    EXPECT_TRUE(final);
    EXPECT_EQ(report->printingStatus(), 3);
    EXPECT_EQ(report->recordCount(), 5000);

    // Without this the first handler would go on recording during the refresh.
    QObject::disconnect(report.get(), &StoredReport::pageStarting, nullptr, nullptr);
    QObject::connect(report.get(), &StoredReport::pageStarting, &viewer, [&](int page) {
        // The cancel comes as page 2 begins, so page 1 is complete and is all that is kept.
        if (page == 2)
            report->CancelPrinting();
    });
    viewer.Refresh(false);
    EXPECT_EQ(viewer.lastPageNumber(), 1);
    // The line breaks on both sides make this the record 1 itself and not a digit of 10 or 21.
    EXPECT_TRUE(viewer.preview()->document()->pageText(0).contains(QStringLiteral("\n1\n")));
    // Status 3 belongs to a run that reached its end, as above; a cancelled one must not report
    // it.
    EXPECT_NE(report->printingStatus(), 3);
}

TEST_F(ViewerFixture, MarginsPrintingAndExports) {
    const auto report = open("Title=Customers\nSource=SELECT Name, Country, Credit FROM Customers ORDER BY Id\n");
    report->setTopMargin(720);
    EXPECT_EQ(report->topMargin(), 720);
    // A negative margin and one of 20000 are refused. So is a bottom margin of 15120, which with
    // the 720 already set on top makes 15840.
    for (const auto& bad :
         std::vector<std::function<void()>>{[&] { report->setTopMargin(-1); }, [&] { report->setLeftMargin(20000); },
                                            [&] { report->setBottomMargin(15840 - 720); }})
        EXPECT_EQ(errorNumber(bad), 380);
    // The refused values left the earlier margin alone, and the run below takes it over into the
    // document.
    EXPECT_EQ(report->topMargin(), 720);
    report->Run(m_conn);
    EXPECT_EQ(report->document()->marginTop(), 720);
    EXPECT_EQ(report->topMargin(), 720);

    // A PDF-file printer gets every page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("printed.pdf")));
    EXPECT_TRUE(report->PrintOut(false, &printer));
    QFile printed(printer.outputFileName());
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray printedBytes = printed.readAll();
    // The text "/Type /Page" also begins "/Type /Pages", the entries of the page tree, so those
    // are taken off: 6 matches with 1 tree entry mean 5 pages.
    EXPECT_EQ(printedBytes.count("/Type /Page") - printedBytes.count("/Type /Pages"), report->document()->pageCount());
    printed.close();
    // Through the print dialog: cancelled, nothing is printed.
    qztest::dialogs().expect(QStringLiteral("Print"), false);
    EXPECT_FALSE(report->PrintOut(true, &printer));
    qztest::dialogs().expect(QStringLiteral("Print"), true);
    // The answer to the dialog is queued before the call that raises it. Here 0 means accepted and
    // 1 cancelled, the other way round from PrintOut, which returns false on a cancel.
    EXPECT_EQ(report->PrinterSetup(), 0);
    qztest::dialogs().expect(QStringLiteral("Print"), false);
    EXPECT_EQ(report->PrinterSetup(), 1);

    QStringList opened;
    // Stands in for the desktop, so each finished export is noted and no program is started for
    // it.
    win::setDesktopOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    report->author = QStringLiteral("Ann Author");
    report->applicationName = QStringLiteral("Ledger");
    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf")), doc = m_dir.filePath(QStringLiteral("out.doc")),
                  xls = m_dir.filePath(QStringLiteral("out.xlsx"));
    EXPECT_TRUE(report->Export(reports::ExportPdf, pdf));
    EXPECT_TRUE(report->Export(reports::ExportWord, doc));
    // Without a format the file is asked for; the filter chosen (4: the spreadsheet) decides.
    qztest::dialogs().expect(QStringLiteral("Save"), QVariantList{xls, 4});
    EXPECT_TRUE(report->Export(reports::ExportAsk));
    // The opener refers to a local list, so it has to be taken out before the test ends.
    win::setDesktopOpener(nullptr);
    EXPECT_EQ(opened, (QStringList{pdf, doc, xls}));

    QProcess pdfinfo;
    // Reads the finished file with an outside tool, which must be installed. The title comes from
    // the report's Title line, the other two from the fields set above.
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Customers\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author: +Ann Author\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +Ledger\n"))));
    QFile d(doc);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    // The Word export is RTF text, whatever the .doc ending suggests.
    EXPECT_TRUE(d.readAll().startsWith("{\\rtf1"));

    QFile x(xls);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // A spreadsheet of this type is a zip archive, and those begin with PK.
    EXPECT_TRUE(x.read(2) == "PK");
    x.close();
    QProcess unzip;
    // With -p, unzip writes the one sheet to its standard output, so no file is unpacked.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xls, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QByteArray sheet = unzip.readAllStandardOutput();
    // Text cells are written inline; numbers as values.
    EXPECT_TRUE(sheet.contains("<t>Name</t>") && sheet.contains("<t>Credit</t>") &&
                sheet.contains("<t>Customer 0</t>"));
    EXPECT_EQ(sheet.count("<row "), 241); // captions and 240 records
    // The credit of customer 1, stored as a number; the next check makes sure that it is not
    // written as text too.
    EXPECT_TRUE(sheet.contains("<v>1.5</v>"));
    EXPECT_FALSE(sheet.contains("<t>1.5</t>"));

    // A file that cannot be written is an error and leaves nothing behind.
    const QString bad = m_dir.filePath(QStringLiteral("missing/out.pdf"));
    // A failed write is raised as an error and does not come back as false.
    EXPECT_EQ(errorNumber([&] { report->Export(reports::ExportPdf, bad); }), 75);
    EXPECT_FALSE(QFile::exists(bad));
}
