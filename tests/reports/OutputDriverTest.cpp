// The report output driver: page set-up and PDF texts (read back with pdfinfo), the files
// of each output type and the links that open them, the cancelled chooser, Grid output,
// the Regular preview, and mailing through the loopback SMTP server.
#include "../platform/ado/AdoTestDatabase.h"
#include "../platform/widgets/GridFixtures.h"
#include "support/MailAccounts.h"
#include "support/MailServers.h"
#include "support/TestSupport.h"

#include "catalog/UserPasswords.h"
#include "core/SessionState.h"
#include "platform/crypt/Cipher.h"
#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"
#include "platform/widgets/pagedoc/PagePreview.h"
#include "reports/CPreviewManual.h"
#include "reports/ReportOutput.h"
#include "reports/ReportOutputType.h"
#include "reports/ReportRequest.h"
#include "reports/frmEmailFrom.h"
#include "reports/frmPrintPreview.h"
#include "reports/frmPrintPreview2.h"
#include "reports/frmPrintPreviewType.h"
#include "web/frmNewMessage.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using reports::CPreviewManual;
using reports::frmPrintPreview2;

namespace {

// A report source with at most one column, as wide as asked, and rows "Row 1" up to "Row n". The
// column's width is what sets the report's widest line; with width 0 there is no column.
std::shared_ptr<reports::ListGridSource> gridOfWidth(int width, int rows = 3) {
    auto g = std::make_shared<reports::ListGridSource>();
    if (width > 0)
        g->columns = {{1, true, "Name", "Name", width, {}, false}};
    for (int i = 1; i <= rows; ++i)
        g->rows.push_back({QStringLiteral("Row %1").arg(i)});
    return g;
}

// Runs the pdfinfo program on the file and returns its output. If it cannot start, the result is
// empty; infoLine() then finds nothing and the comparison fails instead of the test crashing.
QString pdfinfo(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks for a line that starts with the key and a colon and returns the rest without the padding:
// "Title:   Open Orders" gives "Open Orders". A key that is not there gives an empty string.
QString infoLine(const QString& info, const QString& key) {
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// A stand-in RTF writer: a file with an empty document in it.
bool writeStubRtf(const widgets::PageDocument&, const QString& path) {
    // True only if the file opened and bytes were written, because the export takes the writer's
    // result as success or failure.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("{\\rtf1 }") > 0;
}

// One run of ShowForm with everything it needs.
struct DriverRun {
    // Holds everything a run leaves on disk, and is removed with the run.
    QTemporaryDir dir;
    CPreviewManual pm;
    ado::Connection conn;
    // Every link the driver asks to open, in order: "DOC," or "URL," followed by the path.
    QStringList links;
    reports::ReportOutputType type = reports::ReportOutputType::Pdf;
    bool emailOn = false;
    QString from;
    // The number of the current run. An existing file is refused, so each run needs a path of its
    // own.
    int n = 0;

    // Sets the session values the driver reads and hides the chooser and the mailing, so a run
    // goes straight to the output. The application folder "app" is made inside dir, so it is the
    // one entry left there when a run writes nothing.
    DriverRun() {
        Session().gstrUser = QStringLiteral("ann");
        Session().gstrCompanyName = QStringLiteral("Acme");
        Session().gstrAppTitle = QStringLiteral("Orders App");
        Session().gstrAppPath = dir.path() + QStringLiteral("/app");
        Session().gbInteractive = true;
        QDir().mkpath(Session().gstrAppPath);
        pm.blnHideChoices = true;
        pm.blnHideEmail = true;
        pm.strExportPrefix = QStringLiteral("Report");
        pm.strHeader1Center = QStringLiteral("Open Orders");
        pm.strHeader2Center = QStringLiteral("March");
        // Records the link instead of opening a viewer. The runner is kept outside this object and
        // captures it.
        reports::SetReportLinkRunner([this](QWidget*, const QString& link) {
            links << link;
            return false;
        });
    }
    // Takes the runner back, since it points to this object; a later report would otherwise call
    // into a destroyed run.
    ~DriverRun() { reports::SetReportLinkRunner({}); }
    // The target without an extension: the third run gives ".../B3", from which come "B3.pdf" and
    // "B3.rtf". For HTML it is the folder that holds the pages.
    QString base() { return dir.path() + QStringLiteral("/B%1").arg(n); }
    void show(widgets::GridControl* grid = nullptr, const QString& to = QString(), const QString& body = QString(),
              const QString& suppress = QString()) {
        // Raised before base() is used, so that base() still names this run's output after show()
        // has returned.
        ++n;
        pm.strExportDir = base();
        produce(new frmPrintPreview2, nullptr, grid, to, QStringLiteral("Orders"), body, suppress);
    }
    // One request through the driver; the type, mail choice and sender come back here.
    void produce(frmPrintPreview2* w, QWidget* owner, widgets::GridControl* grid = nullptr, const QString& to = {},
                 const QString& subject = {}, const QString& body = {}, const QString& suppress = {}) {
        // ShowForm() changes the request it is given. Copying the type, mail choice and sender
        // back makes them the start of the next run, as when a user goes on with the last choice;
        // the other texts are set anew each time.
        reports::ReportRequest request;
        request.typView = type;
        request.blnEmailOn = emailOn;
        request.strEmailFrom = from;
        request.strEmailTo = to;
        request.strSubject = subject;
        request.strBody = body;
        request.strSuppressAttachment = suppress;
        w->ShowForm(owner, pm, conn, request, grid);
        type = request.typView;
        emailOn = request.blnEmailOn;
        from = request.strEmailFrom;
    }
};

} // namespace

// 10800 is the widest line that stays on a portrait page. One unit more, 10801, turns the page to
// landscape, and 20000 gives that same page rather than a larger one. With no report at all the
// width is 0 and the page stays portrait.
TEST(OutputDriver, PdfPageFollowsTheWidestLineAndCarriesTheDocumentTexts) {
    // The widest line picks the orientation; the paper keeps its size (a landscape page
    // must not come out narrower than it is tall).
    const struct {
        int width;
        const char* size;
    } cases[] = {{10800, "612 x 792 pts"}, {10801, "792 x 612 pts"}, {20000, "792 x 612 pts"}, {0, "612 x 792 pts"}};
    DriverRun run;
    for (const auto& c : cases) {
        // A fresh manual for each case, because AddGridReport() adds to what is there and an
        // earlier, wider grid would still set the width. The hide flags are lost with the old
        // manual and must be set again.
        run.pm = CPreviewManual();
        run.pm.blnHideChoices = true;
        run.pm.blnHideEmail = true;
        run.pm.strHeader1Center = QStringLiteral("Open Orders");
        if (c.width > 0)
            run.pm.AddGridReport(gridOfWidth(c.width), [](const QString&) { return QStringLiteral("T"); });
        EXPECT_EQ(run.pm.lngWidthActual(), c.width);
        run.links.clear();
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        run.show();
        const QString file = run.base() + QStringLiteral(".pdf");
        ASSERT_TRUE(QFile::exists(file)) << c.width;
        EXPECT_EQ(run.links, QStringList{QStringLiteral("DOC,") + file});
        // Opened, and said where it lies.
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("The report was saved as ") + file + "."});
        const QString info = pdfinfo(file);
        // Only the start is compared, because pdfinfo may add the name of the paper after the
        // size.
        EXPECT_TRUE(infoLine(info, QStringLiteral("Page size")).startsWith(QLatin1String(c.size)))
            << c.width << " " << info.toStdString();
        // The texts do not depend on the width, so one case is enough. The author is made of
        // gstrUser and gstrCompanyName, the title is the first header line and the subject is the
        // application title.
        if (c.width == 10800) {
            EXPECT_EQ(infoLine(info, QStringLiteral("Author")), QStringLiteral("ann, Acme"));
            EXPECT_EQ(infoLine(info, QStringLiteral("Creator")), QStringLiteral("Quillark"));
            EXPECT_EQ(infoLine(info, QStringLiteral("Title")), QStringLiteral("Open Orders"));
            EXPECT_EQ(infoLine(info, QStringLiteral("Subject")), QStringLiteral("Orders App"));
        }
    }
}

TEST(OutputDriver, ExportFilesAndTheLinksThatOpenThem) {
    DriverRun run;
    run.pm.AddGridReport(gridOfWidth(3000, 30), [](const QString&) { return QStringLiteral("T"); });
    // Stand-in writers: they leave the files an export leaves (numbered parts only, or one file).
    bool parts = true;
    // Writers are registered for the whole program, so they are removed at the end of the test.
    // This one holds a reference to the local parts, so changing parts later changes what the next
    // run leaves.
    widgets::PageDocument::registerExportWriter(
        widgets::PageDocument::ExportHtml, [&parts](const widgets::PageDocument&, const QString& path) {
            // ".../Report.htm" becomes "Report1.htm" and "Report2.htm"; Report.htm itself is not
            // written, so the driver has to find the first numbered page.
            if (parts)
                for (const char* n : {"1.htm", "2.htm"})
                    QFile(QString(path).replace(QStringLiteral(".htm"), QLatin1String(n))).open(QIODevice::WriteOnly);
            else
                QFile(path).open(QIODevice::WriteOnly);
            return true;
        });
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportRtf, writeStubRtf);

    run.type = reports::ReportOutputType::Html;
    // One answer for each of the three exports below, queued together.
    for (int i = 0; i < 3; ++i)
        qztest::dialogs().expectMsgBox();
    run.show();
    // With numbered pages only, the link must lead to the first of them.
    EXPECT_EQ(run.links.value(0), QStringLiteral("URL,") + run.base() + QStringLiteral("/Report1.htm"));
    parts = false;
    run.show();
    // value() gives an empty string when the link is not there, so a run that opened nothing fails
    // here instead of reading past the end.
    EXPECT_EQ(run.links.value(1), QStringLiteral("URL,") + run.base() + QStringLiteral("/Report.htm"));
    run.type = reports::ReportOutputType::Word;
    run.show();
    EXPECT_EQ(run.links.value(2), QStringLiteral("DOC,") + run.base() + QStringLiteral(".rtf"));
    // Each file opened is said where it lies.
    QStringList said;
    // "DOC," and "URL," are both four characters long, so mid(4) leaves the bare path.
    for (const QString& link : run.links)
        said << QStringLiteral("The report was saved as ") + link.mid(4) + QLatin1Char('.');
    EXPECT_EQ(qztest::dialogs().messages(), said);
    qztest::dialogs().clear();

    // An existing file is never written over.
    QFile(run.dir.path() + QStringLiteral("/B4.rtf")).open(QIODevice::WriteOnly);
    // Three runs are done, so the next one is number 4 and its target is the B4.rtf just created.
    qztest::dialogs().expectMsgBox();
    run.show();
    EXPECT_EQ(run.links.size(), 3);
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error showing report.\r")));
    EXPECT_TRUE(QFile::exists(run.dir.path() + QStringLiteral("/B4.rtf"))); // left as it was
    // The stub writer puts eight bytes into its file, so size 0 shows that the existing file was
    // not touched.
    EXPECT_EQ(QFileInfo(run.dir.path() + QStringLiteral("/B4.rtf")).size(), 0);
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportRtf, {});
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportHtml, {});
}

// An export that cannot be written says so naming the file or folder the user is given,
// never the copy it was filling, and leaves nothing of either behind.
TEST(OutputDriver, AFailedExportNamesTheChosenFileAndLeavesNothing) {
    // Leaves a file behind before it reports failure, so the driver has something to clear away.
    const auto failing = [](const widgets::PageDocument&, const QString& path) {
        QFile(path).open(QIODevice::WriteOnly); // a part, then the failure
        return false;
    };
    struct Case {
        reports::ReportOutputType type;
        widgets::PageDocument::ExportFormat format;
        // Empty for HTML, where the user is given a folder, so the message names base() itself;
        // Word adds ".rtf" to it.
        const char* chosen; // after the run's base
    };
    for (const Case& c : {Case{reports::ReportOutputType::Html, widgets::PageDocument::ExportHtml, ""},
                          Case{reports::ReportOutputType::Word, widgets::PageDocument::ExportRtf, ".rtf"}}) {
        SCOPED_TRACE(int(c.type));
        widgets::PageDocument::registerExportWriter(c.format, failing);
        // A new run for each case starts in an empty folder, and its export is B1 again.
        DriverRun run;
        run.type = c.type;
        run.pm.AddGridReport(gridOfWidth(3000), [](const QString&) { return QStringLiteral("T"); });
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        run.show();
        EXPECT_EQ(qztest::dialogs().messages(),
                  QStringList{QStringLiteral("Error showing report.\rThe export file could not be written: ") +
                              run.base() + QLatin1String(c.chosen)});
        EXPECT_TRUE(run.links.isEmpty());
        // Hidden entries are listed too, so a leftover copy with a leading dot would also show.
        // Only the folder made by DriverRun may remain.
        EXPECT_EQ(QDir(run.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("app")});
        widgets::PageDocument::registerExportWriter(c.format, {});
    }
}

TEST(OutputDriver, ACancelledChooserWritesNothing) {
    DriverRun run;
    run.pm.blnHideChoices = false;
    run.pm.AddGridReport(gridOfWidth(3000), [](const QString&) { return QStringLiteral("T"); });
    // show() does not return while the chooser is open, so the click has to be queued first; the
    // timer fires within the chooser's own event loop. If another window is modal, the cast gives
    // null and nothing is clicked.
    QTimer::singleShot(0, [] {
        if (auto* chooser = qobject_cast<reports::frmPrintPreviewType*>(QApplication::activeModalWidget()))
            chooser->cmdCancel->click();
    });
    run.show();
    EXPECT_TRUE(run.links.isEmpty());
    EXPECT_FALSE(QFile::exists(run.base() + QStringLiteral(".pdf")));
}

// Cancel in the progress window of a report: no preview opens and no file is left, of any type.
TEST(OutputDriver, ACancelledReportOpensNothingAndLeavesNoFile) {
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportRtf, writeStubRtf);
    for (auto type : {reports::ReportOutputType::Pdf, reports::ReportOutputType::Word, reports::ReportOutputType::Html,
                      reports::ReportOutputType::Regular}) {
        SCOPED_TRACE(int(type));
        DriverRun run;
        run.type = type;
        run.pm.AddGridReport(gridOfWidth(3000, 30), [](const QString&) { return QStringLiteral("T"); });
        qztest::dialogs().clear();
        // Answers the window titled "Progress" by pressing its Cancel button.
        qztest::dialogs().expect(QStringLiteral("Progress"), QStringLiteral("Cancel"));
        // These two lines do what show() would do. The test calls produce() itself because it
        // needs to keep hold of the window.
        ++run.n;
        run.pm.strExportDir = run.base();
        QPointer<frmPrintPreview2> w = new frmPrintPreview2;
        run.produce(w, nullptr);
        // A window released with deleteLater() goes only when its deferred delete event is
        // handled. No event loop runs here, so the event is sent by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either outcome is accepted: the window is deleted, which sets the QPointer to null, or
        // it still exists but is not shown.
        EXPECT_FALSE(w && w->isVisible());
        // Shows that the progress window did come up and was cancelled; without this, a report
        // that never showed it would go unnoticed.
        EXPECT_TRUE(qztest::dialogs().allAnswered());
        EXPECT_EQ(qztest::dialogs().messages(), QStringList());
        EXPECT_TRUE(run.links.isEmpty());
        EXPECT_EQ(QDir(run.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("app")});
    }
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportRtf, {});
}

TEST(OutputDriver, GridOutputGoesToTheGridPreview) {
    DriverRun run;
    run.type = reports::ReportOutputType::Grid;
    // Declared before the grid, so the recordset is destroyed after the grid that was given a
    // plain pointer to it.
    auto src = gridtest::people(120);
    widgets::GridControl grid;
    grid.setRecordset(src.get());
    // No grid to preview: nothing at all.
    run.show();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<reports::frmPrintPreview*>(w) && w->isVisible());

    QWidget owner;
    owner.showMaximized();
    // With the second header line empty, the joined header below must still end in a line break:
    // "Open Orders\n".
    run.pm.strHeader2Center.clear();
    run.produce(new frmPrintPreview2, &owner, &grid);
    reports::frmPrintPreview* preview = nullptr;
    // ShowForm() hands no preview back, so it is looked up among the top-level windows. Hidden
    // ones are passed over.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<reports::frmPrintPreview*>(top); p && p->isVisible())
            preview = p;
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isMaximized());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Print Preview"));
    EXPECT_EQ(preview->GEXPreview1->cmdClose->text(), QStringLiteral("&Cancel"));
    const widgets::GridPrinterSettings& printed = preview->GEXPreview1->printer()->settings();
    EXPECT_EQ(printed.header[0], QStringLiteral("Open Orders\n")); // joined even with no second line
    EXPECT_FALSE(printed.footer[1].isEmpty()); // today's date
    EXPECT_TRUE(printed.fitWidth);
    const int pages = preview->GEXPreview1->pageCount();
    // More than two pages are needed, so that "1 - 2" and the last page are different texts below.
    ASSERT_GT(pages, 2);
    EXPECT_EQ(preview->stbPreview->currentMessage(), QStringLiteral("1 / %1").arg(pages));
    // With two pages side by side the status names both, for example "1 - 2 / 4".
    preview->GEXPreview1->setTwoPages(true);
    EXPECT_EQ(preview->stbPreview->currentMessage(), QStringLiteral("1 - 2 / %1").arg(pages));
    preview->GEXPreview1->goToPage(pages);
    // The two-page view is still on, yet the last page is named alone. One arg() fills both
    // places, so four pages give "4 / 4".
    EXPECT_EQ(preview->stbPreview->currentMessage(), QStringLiteral("%1 / %1").arg(pages));
    preview->GEXPreview1->goToPage(1);
    preview->resize(900, 700);
    gridtest::screenshot(preview, QStringLiteral("grid_print_preview"));
    preview->GEXPreview1->cmdClose->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(run.links.isEmpty());
}

// Regular output opens no link and writes no file: the window passed to the driver is itself the
// preview and stays open after ShowForm() returns.
TEST(OutputDriver, RegularOutputStaysOpenAsThePreview) {
    DriverRun run;
    run.type = reports::ReportOutputType::Regular;
    run.pm.AddGridReport(gridOfWidth(9000, 60), [](const QString&) { return QStringLiteral("T"); });
    ++run.n;
    QPointer<frmPrintPreview2> w = new frmPrintPreview2;
    run.produce(w, nullptr);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->preview()->document(), &w->VSPrinter());
    // Sixty rows are enough to run past the first page.
    EXPECT_GT(w->VSPrinter().pageCount(), 1);
    // The bars part the header into left, centre and right. Both header lines stand in the centre
    // with a carriage return between them, whereas the grid preview joins them with a line feed.
    EXPECT_EQ(w->VSPrinter().header(), QStringLiteral("|Open Orders\rMarch|"));
    EXPECT_TRUE(run.links.isEmpty());
    w->resize(900, 700);
    gridtest::screenshot(w, QStringLiteral("report_regular_preview"));
    // It has no close button: Escape on the pages leaves it.
    QTest::keyClick(w->preview()->findChild<QAbstractScrollArea*>(), Qt::Key_Escape);
    // Closing only posts the deletion; it has to be carried out before the QPointer can turn null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

namespace {

// Stored enciphered for the account below, then searched for in the protocol log at the end of the
// test.
const QString kOutputDriverPassword = QStringLiteral("Pa55'word");

// The sender dialog and the New Message window answered as they come up.
class MailUser {
public:
    // The driver's dialogs are modal and show() waits in them, so the answers come from a timer
    // that ticks in their event loops. Every 30 ms it looks at the active modal window and presses
    // the button that goes on; windows of other kinds are left alone.
    MailUser() {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A tick that finds cmdOk disabled is passed over, so the dialog is neither counted
            // nor clicked a second time while it is busy.
            if (auto* from = qobject_cast<reports::frmEmailFrom*>(modal); from && from->cmdOk->isEnabled()) {
                // Counted before the click, because click() runs the dialog's handler before it
                // returns.
                ++senderDialogs;
                from->cmdOk->click();
            } else if (auto* msg = qobject_cast<web::frmNewMessage*>(modal)) {
                ++newMessages;
                msg->cmdSend->click();
            }
        });
        m_timer.start();
    }
    int senderDialogs = 0;
    int newMessages = 0;

private:
    // Destroyed before the counters, as it is declared last. Its connection ends with it, so no
    // tick can reach a MailUser that is gone.
    QTimer m_timer;
};

} // namespace

// Three runs over one stored account and one TLS server: a plain body with the PDF, an HTML body
// without attachment, and a body that only looks like a file, with a Word document. Each depends
// on the run before it, through the run number, the sender copied back and the counters of
// MailUser.
TEST(OutputDriver, MailsThePdfFromTheStoredAccount) {
    qztest::MailTestHome home;
    qztest::MailServer server(home, qztest::MailServer::Smtp, true);
    ASSERT_TRUE(server.ready());
    // Must come before StoredMailPassword() below, so that the password is enciphered and later
    // deciphered with the same key.
    cipher::setKeyFile(home.path() + QStringLiteral("/cipher.key"));
    adotest::TestDatabase db(adotest::Engine::Sqlite);
    DriverRun run;
    run.conn.Open(db.connectionString());
    qztest::createMailAccountsTable(run.conn);
    run.conn.Execute(QStringLiteral("INSERT INTO qzZSystemWebAccounts (qzEmailName, qzAccountName, qzPassword, "
                                    "qzSmtpServer, qzSmtpPort, qzDomainName) VALUES ('ann@example.org', 'ann', '") +
                     catalog::StoredMailPassword(kOutputDriverPassword) + QStringLiteral("', '127.0.0.1', ") +
                     QString::number(server.port()) + QStringLiteral(", 'example.org')"));

    run.pm.blnHideEmail = false; // hidden chooser, e-mail allowed: PDF and Word are mailed
    // A recipient set in the manual, apart from the strEmailTo of each request.
    run.pm.strEmailTo = QStringLiteral("office@example.org");
    run.pm.AddGridReport(gridOfWidth(3000), [](const QString&) { return QStringLiteral("T"); });
    // Written in another case than the stored address; after the first run it has come back in the
    // stored spelling.
    run.from = QStringLiteral("ANN@example.org");
    // The file exists, but in the mail home and not under gstrAppPath, so in the third mail it is
    // the place that counts and not a missing file.
    const QString outside = home.path() + QStringLiteral("/secret.txt");
    QFile(outside).open(QIODevice::WriteOnly);
    const QString htmlBody = Session().gstrAppPath + QStringLiteral("/letter.html");
    {
        // The inner block closes the file, so its text is on disk before the driver reads it.
        QFile f(htmlBody);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>The report is attached.</p>");
    }

    // Has to exist before the first show(), which would otherwise wait in the sender dialog.
    MailUser user;
    // Each mail that went says so (answered OK).
    for (int i = 0; i < 3; ++i)
        qztest::dialogs().expectMsgBox();
    // 1. A plain body through the New Message window, with the PDF attached.
    run.show(nullptr, QStringLiteral("bob@example.org"), QStringLiteral("See the report."));
    const QString pdf = run.base() + QStringLiteral(".pdf");
    EXPECT_TRUE(run.emailOn);
    EXPECT_TRUE(run.links.isEmpty()) << "a mailed file is not opened";
    EXPECT_EQ(user.newMessages, 1);
    EXPECT_EQ(run.from, QStringLiteral("ann@example.org"));
    QJsonObject m = server.message(1);
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m.value(QStringLiteral("authenticated")).toBool());
    EXPECT_EQ(m.value(QStringLiteral("to")).toString(), QStringLiteral("bob@example.org"));
    EXPECT_TRUE(m.value(QStringLiteral("rcpt_tos")).toArray().contains(QStringLiteral("office@example.org")));
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Orders"));
    const QJsonArray atts = m.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(atts.size(), 1);
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // Byte for byte the same: what arrives is the exported file, which is still on disk after
    // mailing.
    EXPECT_EQ(server.file(atts[0].toObject().value(QStringLiteral("file")).toString()), pdfFile.readAll());

    // 2. An HTML body file of the application goes at once; "True" suppresses the file.
    run.show(nullptr, QString(), htmlBody, QStringLiteral("True"));
    // Still 1: a mail with an HTML body file goes out without the New Message window.
    EXPECT_EQ(user.newMessages, 1);
    m = server.message(2);
    EXPECT_EQ(m.value(QStringLiteral("body_type")).toString(), QStringLiteral("text/html"));
    EXPECT_TRUE(m.value(QStringLiteral("body")).toString().contains(QStringLiteral("attached")));
    EXPECT_TRUE(m.value(QStringLiteral("attachments")).toArray().isEmpty());

    // 3. A body path outside the application folder is sent as the text it is.
    run.type = reports::ReportOutputType::Word;
    // Word output needs a writer, and the stub serves for this one run; it is removed straight
    // after.
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportRtf, writeStubRtf);
    run.show(nullptr, QStringLiteral("bob@example.org"), outside);
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportRtf, {});
    EXPECT_EQ(user.newMessages, 2);
    m = server.message(3);
    // The body is the path itself and not what the file holds. trimmed() drops the line end that
    // mail adds.
    EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), outside);
    // This is the third run, so the attachment is named after B3.
    EXPECT_EQ(m.value(QStringLiteral("attachments")).toArray()[0].toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("B3.rtf"));
    // The sender dialog comes up for every mail, also for the second one, which skipped the New
    // Message window.
    EXPECT_EQ(user.senderDialogs, 3);

    const QByteArray log = home.protocolLog();
    EXPECT_FALSE(log.contains(kOutputDriverPassword.toUtf8()));
    EXPECT_FALSE(log.contains(kOutputDriverPassword.toUtf8().toBase64()));
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList({"The mail was sent to bob@example.org.", "The mail was sent.",
                           "The mail was sent to bob@example.org."}));
}
