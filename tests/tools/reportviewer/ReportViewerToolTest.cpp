// The report viewer as its caller drives it: the entry object's store and commands, a report
// shown for a record (link parameters, formula fields, group tree, toolbar states, exports),
// the failure box, the flush wait, the automatic print, the modal run and page setup.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Shell.h"
#include "reports/ReportViewer.h"
#include "support/TestSupport.h"
#include "tools/reportviewer/CRunRep.h"
#include "tools/reportviewer/ReportSettings.h"
#include "tools/reportviewer/frmPageSetup.h"
#include "tools/reportviewer/frmRepView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using namespace reportviewer;

namespace {

const QString kPassword = QStringLiteral("Sesame");

// Gives each test its own temporary folder, a database with a password and a fresh settings store.
// What outlives a test in the process (the printer pointer, the desktop opener, open windows, the
// current folder) is put back in TearDown.
class ReportViewerTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is shared by the whole process, so values left by an earlier test would
        // otherwise leak into this one.
        Settings() = ReportSettings();
        // A run leaves the process in the application folder, so the folder it started from is
        // kept for TearDown.
        m_oldDir = QDir::currentPath();
        m_appDir = m_dir.filePath(QStringLiteral("app"));
        QDir().mkpath(m_appDir);
        // A database file with a database password, customers in three countries.
        const QString file = m_dir.filePath(QStringLiteral("shop.db"));
        const QString plain = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
        ado::Connection::CreateDatabase(plain);
        ado::Connection conn;
        conn.Open(plain);
        conn.Execute(QStringLiteral("CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name VARCHAR(40), "
                                    "Country VARCHAR(20))"));
        const char* const countries[] = {"Argentina", "Chile", "Peru"};
        // Ids 0 to 59 take the countries in turn, 20 each: Chile has 1, 4, 7 up to 58, Peru ends
        // with 59. Later tests rely on these numbers. The first arg fills both %1 places, the
        // second the country.
        for (int i = 0; i < 60; ++i)
            conn.Execute(QStringLiteral("INSERT INTO Customers VALUES (%1, 'Customer %1', '%2')")
                             .arg(i)
                             .arg(QLatin1String(countries[i % 3])));
        conn.SetDatabasePassword(kPassword, QString());
        conn.Close();
        // The viewer gets the string with the password, so its reports have to open the protected
        // file.
        m_conn = plain + QStringLiteral(";Jet OLEDB:Database Password=") + kPassword;
        // Records the files instead of starting a desktop program. The lambda holds this, so
        // TearDown must remove it before the fixture goes.
        win::setDesktopOpener([this](const QUrl& url) {
            m_opened << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override {
        // Tests pass the address of a local QPrinter, which no longer exists at this point, so the
        // pointer is cleared before the windows are closed.
        frmRepView::setPrinter(nullptr);
        win::setDesktopOpener(nullptr);
        qztest::closeAllWindows();
        settle();
        // The temporary folder is removed after TearDown, when the fixture is destroyed; the
        // process should have left it by then.
        QDir::setCurrent(m_oldDir);
    }

    // The events posted so far, deletions included.
    static void settle() {
        // Several rounds, since handling one event or deletion can post another.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            // processEvents alone does not deliver deletions posted with deleteLater from this
            // level, so they are sent explicitly; without this a closed window could still exist
            // when a test looks for it.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Writes a report definition into the temporary folder and returns its path. The file is
    // closed when f goes out of scope, before the caller uses the path. A second call with the
    // same name overwrites the first report.
    QString writeReport(const QByteArray& text, const QString& name = QStringLiteral("customers.qzr")) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }

    // An entry object with the settings the program hands over, set by name.
    std::unique_ptr<CRunRep> entry(const QString& report) {
        // The caller must keep the returned object for as long as the run needs its link lists,
        // because destroying an entry object empties them.
        auto rep = std::make_unique<CRunRep>();
        // ValueOne carries a quote to test its doubling in a formula. ExportDir is used as the
        // start of a file name, not as a folder: "Inv" becomes "Inv.pdf", "Inv.doc" and so on.
        const QList<QPair<const char*, QVariant>> settings = {
            {"Key", QStringLiteral("ExternqzReports.CRunRep")},
            {"strConn", m_conn},
            {"CompanyName", QStringLiteral("Acme")},
            {"User", QStringLiteral("ann")},
            {"Password", QStringLiteral("pw")},
            {"Secure", false},
            {"ParamOne", report},
            {"ValueOne", QStringLiteral("a\"b")},
            {"DisplayName", QStringLiteral("Customers")},
            {"CurAppPath", m_appDir},
            {"ExportDir", m_dir.filePath(QStringLiteral("Inv"))},
            {"TextFile", QStringLiteral("File")},
            {"TextFilePageSetup", QStringLiteral("Page Setup")},
            {"TextFilePrint", QStringLiteral("Print")},
            {"TextFileExit", QStringLiteral("Exit")},
            {"TextView", QStringLiteral("View")},
            {"TextOk", QStringLiteral("OK")},
            {"TextCancel", QStringLiteral("Cancel")},
            {"TextItemSelectedSingle", QStringLiteral("1 record")},
            {"TextItemSelectedMultiple", QStringLiteral("%1 records")},
        };
        for (const auto& [name, value] : settings)
            com::SetProperty(rep.get(), QLatin1String(name), value);
        // List indexes count from 0 but the report's parameters from 1, so index 1 arrives as
        // LINKFIELD2 and LINKVALUE2. Index 0 is not set here.
        com::CallMethod(rep.get(), QStringLiteral("LoadField"), {1, QStringLiteral("Country")});
        com::CallMethod(rep.get(), QStringLiteral("LoadValue"), {1, QStringLiteral("Chile")});
        return rep;
    }

    // Needs an open viewer window: instance() is null before a run and after the window has gone.
    static widgets::Tool* tool(const char* id) { return frmRepView::instance()->toolbar()->tool(QLatin1String(id)); }

    // The tools usable now, in creation order.
    static QStringList enabledTools() {
        QStringList out;
        widgets::ToolbarManager* tlb = frmRepView::instance()->toolbar();
        // Tools are counted from 1 up to and including toolCount(). Menus are left out so that the
        // list holds commands only.
        for (int i = 1; i <= tlb->toolCount(); ++i)
            if (tlb->toolAt(i)->isEnabled() && tlb->toolAt(i)->kind() != widgets::ToolKind::Menu)
                out << tlb->toolAt(i)->id();
        return out;
    }

    static QString pdfText(const QString& path, const QString& tool = QStringLiteral("pdftotext")) {
        QProcess p;
        // pdftotext writes to a file unless it is given "-" for standard output; pdfinfo prints
        // there by itself and takes just the path.
        p.start(tool, tool == QLatin1String("pdftotext") ? QStringList{path, QStringLiteral("-")} : QStringList{path});
        // Waits up to 30 seconds. If the tool does not start, the result is an empty text.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Saves a picture of a widget for people to look at; the tests compare nothing with it, and a
    // failed save does not fail a test.
    static void shot(QWidget* w, const QString& name) {
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
    }

    QTemporaryDir m_dir;
    QString m_conn, m_appDir, m_oldDir;
    // Local paths the viewer asked the desktop to open, in that order.
    QStringList m_opened;
};

// Selects customers by the second link value. The parameter names are in mixed case on purpose: a
// test looks up linkfield2 as LINKFIELD2. The formula fields start with placeholder values, such
// as 5 for VALUEONE, so that a replacement by the caller's value shows.
const QByteArray kByCountry = "Title={@REPORTTITLE}\n"
                              "Source=SELECT Country, Name FROM Customers WHERE Country = {?LINKVALUE2} ORDER BY Id\n"
                              "Parameter={?linkfield2}\n"
                              "Parameter={?LINKVALUE2}\n"
                              "Formula={@REPORTTITLE}=\"\"\n"
                              "Formula={@VALUEONE_QUOTED}=\"\"\n"
                              "Formula={@VALUEONE}=5\n"
                              "Group=Country\n";

} // namespace

// Checks what entry objects share and what they keep for themselves. The steps build on each
// other: first and second work on one store, and later expectations depend on the indexes loaded
// before.
TEST_F(ReportViewerTool, EntryObjectKeepsOneStoreAndItsLinkLists) {
    auto first = std::make_unique<CRunRep>();
    EXPECT_TRUE(com::GetProperty(first.get(), QStringLiteral("IsRunning")).toBool());
    // Set by hand so that only the construction of second can turn it back to true.
    Settings().running = false;
    // Another entry object marks the library running again and shares the store.
    CRunRep second;
    EXPECT_TRUE(first->isRunning());
    com::SetProperty(first.get(), QStringLiteral("DisplayName"), QStringLiteral("Orders"));
    EXPECT_EQ(com::GetProperty(&second, QStringLiteral("DisplayName")).toString(), QStringLiteral("Orders"));
    com::SetProperty(&second, QStringLiteral("Key"), QStringLiteral("K2"));
    // Key belongs to the object it was set on, unlike DisplayName, which both objects read from
    // the shared store.
    EXPECT_EQ(first->key(), QString());

    // A reference to the live store, so the checks below see each change without fetching it
    // again.
    const ReportSettings& s = Settings();
    first->LoadField(0, QStringLiteral("a"));
    first->LoadField(1, QStringLiteral("b"));
    second.LoadField(2, QStringLiteral("c"));
    EXPECT_EQ(s.linkFields, (QStringList{"a", "b", "c"}));
    // The top is the highest index loaded, not a count: three entries give 2.
    EXPECT_EQ(s.linkFieldTop, 2);
    // A lower index after a higher one shortens the list; the top stays.
    first->LoadField(0, QStringLiteral("x"));
    EXPECT_EQ(s.linkFields, QStringList{"x"});
    EXPECT_EQ(s.linkFieldTop, 2);
    // An index past the cap (it would ask for gigabytes) or below 0 changes nothing.
    first->LoadValue(0, QStringLiteral("v"));
    // 65536 is the first index refused and 65535, loaded further down, the last one taken. That
    // one makes the list grow from 1 entry to 65536.
    first->LoadValue(65536, QStringLiteral("huge"));
    first->LoadValue(-1, QStringLiteral("neg"));
    EXPECT_EQ(s.linkValues, QStringList{"v"});
    EXPECT_EQ(s.linkValueTop, 0);
    first->LoadValue(65535, QStringLiteral("last"));
    EXPECT_EQ(s.linkValues.size(), 65536);
    EXPECT_EQ(s.linkValueTop, 65535);

    // The command word is kept upper-cased and sets the modal flag.
    com::SetProperty(first.get(), QStringLiteral("Cmd"), QStringLiteral("load_modal"));
    EXPECT_EQ(first->cmd(), QStringLiteral("LOAD_MODAL"));
    EXPECT_TRUE(s.modal);
    // A word the object does not know still clears the modal flag set by LOAD_MODAL; Run then
    // returns an empty text and shows no box.
    com::SetProperty(&second, QStringLiteral("Cmd"), QStringLiteral("Frob"));
    EXPECT_FALSE(s.modal);
    EXPECT_EQ(com::CallMethod(&second, QStringLiteral("Run")).toString(), QString());
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    // The caller's members that the object lacks fail without effect.
    EXPECT_THROW(com::SetProperty(&second, QStringLiteral("hWndParent"), 0), vb::Error);

    // ACTIVATE with no window: the "Execute" box, and Run still returns "".
    qztest::dialogs().expectMsgBox();
    // The box is announced before Run, which shows it and needs the answer while it is still
    // running.
    com::SetProperty(&second, QStringLiteral("Cmd"), QStringLiteral("ACTIVATE"));
    EXPECT_EQ(second.Run(), QString());
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Execute"));
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, int(ui::vbOKOnly));

    // Destroying an entry object empties both lists; the tops stay.
    first.reset();
    // second is still alive here, yet the lists it shares are emptied as well.
    EXPECT_TRUE(s.linkFields.isEmpty() && s.linkValues.isEmpty());
    EXPECT_EQ(s.linkValueTop, 65535);
}

// A run that cannot open its report must still end properly: one box, no window left, not running,
// and the process in the folder given as CurAppPath.
TEST_F(ReportViewerTool, AMissingReportFileShowsOneBoxAndEndsTheRun) {
    const QString missing = m_dir.filePath(QStringLiteral("none.qzr"));
    auto rep = entry(missing);
    qztest::dialogs().expectMsgBox();
    rep->setCmd(QStringLiteral("LOAD"));
    rep->Run();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    const ui::DialogCall& box = qztest::dialogs().calls()[0];
    EXPECT_EQ(box.title, QStringLiteral("Report Error"));
    EXPECT_EQ(box.flags, int(ui::vbOKOnly));
    // The text joins the cause, a general line and the file name with carriage returns; the single
    // arg fills in the path at both places.
    EXPECT_EQ(box.text, QStringLiteral("File not found: %1\rError with report source file.\rFile: %1").arg(missing));
    // The window is looked for only after posted events and deletions have been handled, since it
    // need not be gone when Run returns.
    settle();
    EXPECT_EQ(frmRepView::instance(), nullptr);
    EXPECT_FALSE(rep->isRunning());
    EXPECT_EQ(QDir::currentPath(), m_appDir);
}

// Takes one window through loading, its tools and the exports to closing. The steps share that
// window, so the state a step leaves (zoom, tree, views) is what the next one starts from.
TEST_F(ReportViewerTool, AReportForARecordShowsItsGroupsAndExports) {
    auto rep = entry(writeReport(kByCountry));
    // An empty command word shows the report too, without a modal window. The modal flag is set
    // after the word, so only Run itself can have cleared it.
    rep->setCmd(QString());
    Settings().modal = true; // an empty word clears it
    EXPECT_EQ(com::CallMethod(rep.get(), QStringLiteral("Run")).toString(), QString());
    EXPECT_FALSE(Settings().modal);
    frmRepView* window = frmRepView::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Customers"));
    // Until the viewer has loaded the report only Close Current View and Stop work.
    EXPECT_EQ(enabledTools(), (QStringList{"ID_CLOSE_VIEW", "ID_VCR_STOP"}));
    // Run returns before the report is loaded; the loading happens in the event loop. That is why
    // the tools are checked both before and after this call.
    settle();
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty()) << qztest::dialogs().messages().join("|").toStdString();
    EXPECT_FALSE(tool("ID_VCR_STOP")->isEnabled());
    EXPECT_TRUE(tool("ID_PRINT")->isEnabled() && tool("ID_REFRESH")->isEnabled());
    EXPECT_FALSE(window->busyTimerActive());

    // The link value selected Chile's rows; the formula fields took the caller's values.
    const reports::StoredReportPtr report = window->report();
    ASSERT_TRUE(report);
    // 60 customers over three countries leave 20 for Chile.
    EXPECT_EQ(report->recordCount(), 20);
    EXPECT_EQ(report->parameterValue(QStringLiteral("LINKFIELD2")).toString(), QStringLiteral("Country"));
    // The text a"b becomes a formula literal: its quote is doubled and quotes are put around it,
    // giving "a""b". FormulaValue must turn that back into a"b.
    EXPECT_EQ(report->formulaText(QStringLiteral("VALUEONE_QUOTED")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(reports::StoredReport::FormulaValue(report->formulaText(QStringLiteral("VALUEONE_QUOTED"))).toString(),
              QStringLiteral("a\"b"));
    // The field without quotes ends up as 0 in place of the report's own 5; a"b is not a number.
    EXPECT_EQ(report->formulaText(QStringLiteral("VALUEONE")), QStringLiteral("0"));
    EXPECT_EQ(report->runTitle(), QStringLiteral("Customers"));
    // Put together from User and CompanyName.
    EXPECT_EQ(report->author, QStringLiteral("ann (Acme)"));
    QTreeWidget* tree = window->viewer()->groupTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Chile"));
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(tool("ID_CURRENT_PAGE")->text(), QStringLiteral("1"));
    EXPECT_EQ(tool("ID_CURRENT_PAGE")->caption(), QStringLiteral("of 1"));
    EXPECT_EQ(window->statusText(), QStringLiteral("20 records"));
    window->resize(1000, 700);
    shot(window, QStringLiteral("reportviewer-window"));
    QMenu* file = tool("ID_mnuFile")->menu();
    // popup returns at once, where exec would wait for a choice, so the open menu can be drawn and
    // photographed here.
    file->popup(window->mapToGlobal(QPoint(0, 20)));
    settle();
    shot(file, QStringLiteral("reportviewer-filemenu"));
    file->close();

    // A drill-down view can be closed; the report's own view cannot.
    EXPECT_TRUE(tool("ID_CLOSE_VIEW")->isEnabled());
    // DrillDown returns the view to make active. Closing it brings the count back to one, and only
    // then is the close tool expected to be off.
    window->viewer()->setActiveView(window->viewer()->DrillDown(0));
    EXPECT_TRUE(tool("ID_CLOSE_VIEW")->isEnabled());
    tool("ID_CLOSE_VIEW")->action()->trigger();
    EXPECT_EQ(window->viewer()->viewCount(), 1);
    EXPECT_FALSE(tool("ID_CLOSE_VIEW")->isEnabled());

    // The group tree tool switches the tree; Refresh is one tool on the menu and the bar.
    tool("ID_GROUP_TREE")->action()->trigger();
    EXPECT_FALSE(tree->isVisible());
    widgets::ToolbarManager* tlb = window->toolbar();
    EXPECT_TRUE(tlb->menuEntries(QStringLiteral("ID_mnuView")).contains(QStringLiteral("ID_REFRESH")));
    // The button is found through the tool's action. Disabling the tool has to grey this button
    // too, or the menu and the bar would disagree. The tool is enabled again for the steps below.
    QWidget* refreshButton =
        tlb->toolBar(QStringLiteral("TOOL_STANDARD"))->widgetForAction(tool("ID_REFRESH")->action());
    ASSERT_NE(refreshButton, nullptr);
    tool("ID_REFRESH")->setEnabled(false);
    EXPECT_FALSE(refreshButton->isEnabled());
    tool("ID_REFRESH")->setEnabled(true);

    // The zoom box: a typed percentage, a fit choice, anything else the page width.
    const std::pair<QString, int> zooms[] = {
        {"150%", 150}, {" 75 ", 75}, {"Whole Page", 2}, {"Whole Pages", 1}, {"abc", 1}};
    // Levels 1 and 2 are the page width and the whole page; larger numbers are percentages. Blanks
    // around a number and a missing % are accepted. "Whole Pages" resembles a choice but is not
    // one, so it falls back to 1.
    for (const auto& [text, level] : zooms) {
        tool("ID_ZOOM")->setText(text);
        window->ApplyZoomText();
        EXPECT_EQ(window->viewer()->zoomLevel(), level) << text.toStdString();
    }
    tool("ID_ZOOM")->setText(QStringLiteral("75%"));
    // The other direction: a zoom set in the viewer must replace the 75% typed in the box.
    window->viewer()->Zoom(200);
    EXPECT_EQ(tool("ID_ZOOM")->text(), QStringLiteral("200%"));

    // Exports into ExportDir, each opened on the desktop and its file named.
    for (const char* id : {"ID_APP_PDF", "ID_APP_WORD", "ID_APP_EXCEL"}) {
        // Each export reports its file in a box of its own, so one answer is queued per trigger.
        qztest::dialogs().expectMsgBox();
        tool(id)->action()->trigger();
    }
    const QString base = m_dir.filePath(QStringLiteral("Inv"));
    EXPECT_EQ(qztest::dialogs().messages(),
              (QStringList{"The report was saved as " + base + ".pdf.", "The report was saved as " + base + ".doc.",
                           "The report was saved as " + base + ".xlsx."}));
    EXPECT_EQ(m_opened, (QStringList{base + ".pdf", base + ".doc", base + ".xlsx"}));
    const QString text = pdfText(base + ".pdf");
    // The word boundary matters: Customer 10, 13, 16 and 19 are Chilean too and would satisfy a
    // plain search for "Customer 1".
    EXPECT_TRUE(text.contains(QStringLiteral("Chile")) &&
                text.contains(QRegularExpression(QStringLiteral("Customer 1\\b"))));
    // Customer 2 is from Peru, but 22, 25 and 28 are from Chile, so without the boundary this
    // check would fail on a correct report.
    EXPECT_FALSE(text.contains(QStringLiteral("Peru")) || text.contains(QStringLiteral("Argentina")) ||
                 text.contains(QRegularExpression(QStringLiteral("Customer 2\\b"))));
    EXPECT_TRUE(pdfText(base + ".pdf", QStringLiteral("pdfinfo")).contains(QStringLiteral("Customers")));
    QFile doc(base + ".doc"), xls(base + ".xlsx");
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly) && xls.open(QIODevice::ReadOnly));
    // The Word export holds RTF under a .doc name. The .xlsx file is a zip archive, which begins
    // with PK.
    EXPECT_TRUE(doc.readAll().startsWith("{\\rtf1"));
    EXPECT_EQ(xls.read(2), QByteArray("PK"));

    // Closing ends the run in the application folder.
    window->close();
    settle();
    EXPECT_FALSE(rep->isRunning());
    EXPECT_EQ(QDir::currentPath(), m_appDir);
}

// Run waits before it shows the report, yet must keep handling events, or the caller's program
// would freeze. The second half prints a report straight away and checks that no window becomes
// visible.
TEST_F(ReportViewerTool, AFlushWaitKeepsTheHostRunningAndAutoPrintNeverShows) {
    auto rep = entry(writeReport(kByCountry + "Formula={@QUILLARK_DB_WAIT_FOR_FLUSH}=3\n"));
    int ticks = 0;
    QTimer host;
    // Stands for the calling program: its ticks arrive only if Run keeps the event loop going
    // while it waits.
    QObject::connect(&host, &QTimer::timeout, [&ticks] { ++ticks; });
    host.start(100);
    QString caption;
    // Fires inside Run, during the wait, since nothing else handles events before then. If no
    // progress window is visible at that moment, caption stays empty and the check below fails.
    QTimer::singleShot(600, [&caption] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmProgress") && w->isVisible()) {
                caption = w->windowTitle();
                shot(w, QStringLiteral("reportviewer-progress"));
            }
    });
    QElapsedTimer clock;
    clock.start();
    rep->setCmd(QStringLiteral("LOAD"));
    rep->Run();
    EXPECT_GE(clock.elapsed(), 1800);
    EXPECT_LT(clock.elapsed(), 6000);
    // 1800 ms at one tick per 100 ms would give 18; 15 leaves room for late ones.
    EXPECT_GE(ticks, 15);
    EXPECT_EQ(caption, QStringLiteral("Report In Progress ... Please Wait"));
    ASSERT_NE(frmRepView::instance(), nullptr);
    EXPECT_TRUE(frmRepView::instance()->isVisible());
    // The first window is closed and cleared away, so that the checks on instance() below concern
    // the second run alone.
    frmRepView::instance()->close();
    settle();

    // Printed at once: the pages go to the printer and the window never shows.
    QPrinter printer(QPrinter::HighResolution);
    // Printing into a PDF file lets the test read back what was printed. The printer is local and
    // must live until the pages are out, which settle() below sees to.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("printed.pdf")));
    frmRepView::setPrinter(&printer);
    // The field's value is False and the report is still expected to print, so the value does not
    // hold printing back. A second file name leaves the first report as it is.
    auto printing = entry(writeReport(kByCountry + "Formula={@QUILLARK_AUTO_PRINT}=False\n", "auto.qzr"));
    bool shown = false;
    printing->setCmd(QStringLiteral("LOAD"));
    // Runs at the first turn of the event loop after this line and looks whether a window is
    // visible by then.
    QTimer::singleShot(0, [&shown] { shown = frmRepView::instance() && frmRepView::instance()->isVisible(); });
    printing->Run();
    settle();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty()) << qztest::dialogs().messages().join("|").toStdString();
    EXPECT_FALSE(printing->isRunning());
    EXPECT_EQ(frmRepView::instance(), nullptr);
    // Customer 58 is the last row for Chile, so finding it shows that the printing reached the end
    // of the report.
    EXPECT_TRUE(pdfText(printer.outputFileName()).contains(QStringLiteral("Customer 58")));
}

TEST_F(ReportViewerTool, AModalRunReturnsOnceTheWindowCloses) {
    auto rep = entry(writeReport(kByCountry));
    // Starts the run from another folder, so that the last check proves the run itself moved to
    // the application folder.
    QDir::setCurrent(m_dir.path());
    bool wasModal = false;
    // Must be scheduled before Run, which does not return while the modal window is open. This
    // closes the window from inside that wait; without it the test would hang.
    QTimer::singleShot(300, [&wasModal] {
        frmRepView* w = frmRepView::instance();
        wasModal = w && w->isVisible() && w->isModal();
        if (w)
            w->close();
    });
    rep->setCmd(QStringLiteral("LOAD_MODAL"));
    rep->Run();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(rep->isRunning());
    EXPECT_EQ(QDir::currentPath(), m_appDir);
}

// Margins are stored in twips, 1440 to the inch, and shown in inches. Three passes through the
// dialog follow (OK, Cancel and a bad entry), each starting from the margins the last one left.
TEST_F(ReportViewerTool, PageSetupShowsInchesAndWritesTwips) {
    auto rep = entry(writeReport(kByCountry));
    rep->setCmd(QStringLiteral("LOAD"));
    rep->Run();
    settle();
    frmRepView* window = frmRepView::instance();
    ASSERT_NE(window, nullptr);
    const reports::StoredReportPtr report = window->report();
    // Known starting values: 720 twips must show as 0.5. The left margin is not set because the
    // first pass writes it.
    report->setTopMargin(720);
    report->setBottomMargin(1440);
    report->setRightMargin(1440);

    // Works the dialog once it shows: the boxes' texts, then the edits and a button.
    const auto answer = [](std::function<void(frmPageSetup*)> work) {
        // The dialog blocks inside trigger(), so the work is queued first and runs in the dialog's
        // own event loop. It is captured by value because answer has returned by then. Call it
        // right before the trigger.
        QTimer::singleShot(50, [work] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<frmPageSetup*>(w); d && d->isVisible())
                    work(d);
        });
    };
    QString top, caption;
    // Captures by reference are fine here: top and caption outlive the trigger() call during which
    // this runs.
    answer([&](frmPageSetup* d) {
        top = d->txtTop->text();
        caption = d->windowTitle();
        d->txtLeft->setText(QStringLiteral("1.25"));
        shot(d, QStringLiteral("reportviewer-pagesetup"));
        d->cmdOK->click();
    });
    tool("ID_PAGE_CONFIG")->action()->trigger();
    EXPECT_EQ(top, QStringLiteral("0.5"));
    EXPECT_EQ(caption, QStringLiteral("Page Setup"));
    // 1.25 inches times 1440 gives 1800; the top box was left alone and keeps its 720.
    EXPECT_EQ(report->leftMargin(), 1800);
    EXPECT_EQ(report->topMargin(), 720);

    // Cancel writes nothing.
    answer([](frmPageSetup* d) {
        // 2 inches would be 2880 twips, so an unwanted write would show in the check below.
        d->txtTop->setText(QStringLiteral("2"));
        d->cmdCancel->click();
    });
    tool("ID_PAGE_CONFIG")->action()->trigger();
    EXPECT_EQ(report->topMargin(), 720);

    // Letters in the bottom box: the box, top and left written, the viewer refreshed.
    QSignalSpy loads(window->viewer(), &ReportViewer::loadingFinished);
    // The spy above starts after the first loading, so it counts only the refresh caused by this
    // pass.
    qztest::dialogs().expectMsgBox();
    answer([](frmPageSetup* d) {
        d->txtTop->setText(QStringLiteral("0.75"));
        d->txtLeft->setText(QStringLiteral("1"));
        d->txtBottom->setText(QStringLiteral("abc"));
        d->txtRight->setText(QStringLiteral("2"));
        d->cmdOK->click();
    });
    tool("ID_PAGE_CONFIG")->action()->trigger();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("frmPageSetup"));
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, int(ui::vbCritical));
    // The boxes are written in the order top, left, bottom, right until one fails. 0.75 gives 1080
    // and 1 gives 1440; "abc" stops the rest, so bottom keeps its 1440 and right does too,
    // although its 2 would be a valid 2880.
    EXPECT_EQ(report->topMargin(), 1080);
    EXPECT_EQ(report->leftMargin(), 1440);
    EXPECT_EQ(report->bottomMargin(), 1440);
    EXPECT_EQ(report->rightMargin(), 1440);
    EXPECT_EQ(loads.size(), 1);
}

TEST_F(ReportViewerTool, TypedBoxesLoadingEventsAndAFailingCommand) {
    // Without a condition the report lists all 60 customers and runs over several pages. It
    // declares no parameters or formula fields, though the entry object still passes values for
    // them.
    QByteArray many = "Title=Many\nSource=SELECT Country, Name FROM Customers ORDER BY Id\n";
    auto rep = entry(writeReport(many));
    rep->setCmd(QStringLiteral("LOAD"));
    rep->Run();
    settle();
    frmRepView* window = frmRepView::instance();
    ASSERT_NE(window, nullptr);
    window->resize(900, 700);
    settle();
    const int last = window->viewer()->lastPageNumber();
    // The paging checks below mean nothing on a single page, so the test stops here if there is
    // only one.
    ASSERT_GT(last, 1);
    EXPECT_EQ(tool("ID_CURRENT_PAGE")->caption(), QStringLiteral("of %1").arg(last));
    EXPECT_FALSE(tool("ID_VCR_FIRST")->isEnabled() || tool("ID_VCR_PREV")->isEnabled());

    // Typed into the page box and taken with Enter; a text that is no number shows page 1.
    QToolBar* bar = window->toolbar()->toolBar(QStringLiteral("TOOL_STANDARD"));
    // The toolbar wraps the box in a widget of its own, so the edit field is looked up inside it.
    // Typing real keys there tests the same path a user takes.
    QLineEdit* pageBox = bar->widgetForAction(tool("ID_CURRENT_PAGE")->action())->findChild<QLineEdit*>();
    ASSERT_NE(pageBox, nullptr);
    pageBox->setFocus();
    // Selecting the old number makes the typed text replace it rather than join it.
    pageBox->selectAll();
    QTest::keyClicks(pageBox, QString::number(last));
    QTest::keyClick(pageBox, Qt::Key_Return);
    EXPECT_EQ(window->viewer()->currentPage(), last);
    EXPECT_FALSE(tool("ID_VCR_NEXT")->isEnabled() || tool("ID_VCR_LAST")->isEnabled());
    EXPECT_TRUE(tool("ID_VCR_FIRST")->isEnabled());
    pageBox->selectAll();
    QTest::keyClicks(pageBox, QStringLiteral("abc"));
    // Leaving the box with Tab takes the text just as Enter does.
    QTest::keyClick(pageBox, Qt::Key_Tab);
    EXPECT_EQ(window->viewer()->currentPage(), 1);
    EXPECT_EQ(tool("ID_CURRENT_PAGE")->text(), QStringLiteral("1"));

    // The find box: blanks do nothing; a word is found, and again further on with F3.
    tool("ID_SEARCH")->setText(QStringLiteral("   "));
    window->FindInReport();
    EXPECT_EQ(window->viewer()->currentPage(), 1);
    // Customer 59 is the last row, so the search that starts on page 1 has to end on the last
    // page.
    tool("ID_SEARCH")->setText(QStringLiteral("Customer 59"));
    tool("ID_SEARCH")->action()->trigger();
    EXPECT_EQ(window->viewer()->currentPage(), last);

    // Two loadings begun and one ended: still loading; the second end brings the tools back.
    emit window->viewer()->loadingStarted();
    // The signals are sent by hand to imitate overlapping loadings. The window must count them:
    // with a plain on/off flag the first end would already bring the tools back.
    emit window->viewer()->loadingStarted();
    EXPECT_TRUE(tool("ID_VCR_STOP")->isEnabled());
    EXPECT_TRUE(window->busyTimerActive());
    EXPECT_FALSE(tool("ID_PRINT")->isEnabled());
    emit window->viewer()->loadingFinished();
    EXPECT_TRUE(tool("ID_VCR_STOP")->isEnabled());
    emit window->viewer()->loadingFinished();
    EXPECT_FALSE(tool("ID_VCR_STOP")->isEnabled());
    EXPECT_FALSE(window->busyTimerActive());
    EXPECT_TRUE(tool("ID_PRINT")->isEnabled());

    // A command that fails says so in the viewer's own box and leaves the window open.
    Settings().ExportDir = m_dir.filePath(QStringLiteral("missing/Inv"));
    // The folder "missing" does not exist, so the export cannot create its file. The failed file
    // must not be opened on the desktop either.
    qztest::dialogs().expectMsgBox();
    tool("ID_APP_RTF")->action()->trigger();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    // Refers into the recorded calls, so it has to be read before clear() below empties them.
    const ui::DialogCall& box = qztest::dialogs().calls()[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Viewer Toolbar Error.\rThe export file could not be written: ")))
        << box.text.toStdString();
    EXPECT_EQ(box.title, QStringLiteral("External Reports"));
    EXPECT_EQ(box.flags, int(ui::vbCritical));
    EXPECT_TRUE(m_opened.isEmpty());

    // Printer set-up confirmed lays the pages out again; cancelled, it does not. The print
    // dialog prints to the chosen printer; Export asks for the file and its format.
    QSignalSpy loads(window->viewer(), &ReportViewer::loadingFinished);
    qztest::dialogs().clear();
    qztest::dialogs().expect(QStringLiteral("Print"), true);
    tool("ID_PRINTER_CONFIG")->action()->trigger();
    qztest::dialogs().expect(QStringLiteral("Print"), false);
    tool("ID_PRINTER_CONFIG")->action()->trigger();
    // Checked after both dialogs: one loading for the confirmed set-up and none for the cancelled
    // one.
    EXPECT_EQ(loads.size(), 1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("dialog.pdf")));
    frmRepView::setPrinter(&printer);
    qztest::dialogs().expect(QStringLiteral("Print"), true);
    tool("ID_SELECT_PRINTER_AND_PRINT")->action()->trigger();
    // The last customer is in the file, so the pages were printed to the end.
    EXPECT_TRUE(pdfText(printer.outputFileName()).contains(QStringLiteral("Customer 59")));
    const QString asked = m_dir.filePath(QStringLiteral("asked.rtf"));
    // The answer is the chosen file and the number of its format; 2 goes with the .rtf name here.
    qztest::dialogs().expect(QStringLiteral("Save"), QVariantList{asked, 2});
    qztest::dialogs().expectMsgBox();
    window->toolbar()->tool(QStringLiteral("ID_EXPORT"))->action()->trigger();
    EXPECT_EQ(qztest::dialogs().messages().last(), "The report was saved as " + asked + ".");
    // Only this file is listed, because the failed export above opened nothing.
    EXPECT_EQ(m_opened, QStringList{asked});
    // Fails if a dialog announced above never appeared.
    EXPECT_TRUE(qztest::dialogs().allAnswered());

    // Exit closes the window and ends the run.
    tool("ID_EXIT")->action()->trigger();
    settle();
    EXPECT_EQ(frmRepView::instance(), nullptr);
    EXPECT_FALSE(rep->isRunning());
}

// A search that finds nothing says so; without an export folder the export tools ask for
// the file (the format chosen) instead of writing a bare ".pdf" beside the program.
TEST_F(ReportViewerTool, ANotFoundSearchSaysSoAndAnExportWithoutFolderAsks) {
    // No condition again, so that there is more than one page and a search could move the view.
    auto rep = entry(writeReport("Title=Many\nSource=SELECT Country, Name FROM Customers ORDER BY Id\n"));
    rep->setCmd(QStringLiteral("LOAD"));
    rep->Run();
    settle();
    frmRepView* window = frmRepView::instance();
    ASSERT_NE(window, nullptr);
    // Starting on the last page shows that a failed search leaves the view where it was, not on
    // page 1.
    tool("ID_VCR_LAST")->action()->trigger();
    const int last = window->viewer()->currentPage();
    ASSERT_GT(last, 1);
    qztest::dialogs().expectMsgBox();
    // Names stop at Customer 59, so this text is nowhere in the report.
    tool("ID_SEARCH")->setText(QStringLiteral("Customer 600"));
    window->FindInReport();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    // A copy, not a reference, since more dialogs are recorded later and the list may move when it
    // grows.
    const ui::DialogCall box = qztest::dialogs().calls()[0];
    EXPECT_EQ(box.text, QStringLiteral("\"Customer 600\" was not found in the report."));
    EXPECT_EQ(box.title, QStringLiteral("External Reports"));
    EXPECT_EQ(window->viewer()->currentPage(), last);
    // Found text says nothing.
    tool("ID_SEARCH")->setText(QStringLiteral("Customer 3"));
    window->FindInReport();
    EXPECT_EQ(qztest::dialogs().calls().size(), 1);

    // With no file name to start from, an export tool would otherwise have only its extension left
    // as a name.
    Settings().ExportDir = QString();
    // Each tool is paired with the format number the Save dialog returns for it: 1 for PDF and 4
    // for .xlsx.
    const struct {
        const char* id;
        int filter;
        QString file;
    } exports[] = {{"ID_APP_PDF", 1, m_dir.filePath(QStringLiteral("chosen.pdf"))},
                   {"ID_APP_EXCEL", 4, m_dir.filePath(QStringLiteral("chosen.xlsx"))}};
    for (const auto& e : exports) {
        // Clearing per round keeps the count at two: the Save dialog, then the box that names the
        // file.
        qztest::dialogs().clear();
        qztest::dialogs().expect(QStringLiteral("Save"), QVariantList{e.file, e.filter});
        qztest::dialogs().expectMsgBox();
        tool(e.id)->action()->trigger();
        ASSERT_EQ(qztest::dialogs().calls().size(), 2) << e.id;
        EXPECT_EQ(qztest::dialogs().calls()[0].kind, QStringLiteral("Save")) << e.id;
        EXPECT_EQ(qztest::dialogs().calls()[1].text, "The report was saved as " + e.file + ".") << e.id;
        EXPECT_TRUE(QFile::exists(e.file)) << e.id;
    }
    EXPECT_EQ(m_opened, (QStringList{exports[0].file, exports[1].file}));
    // The patterns hold no wildcards, so they match only files named exactly ".pdf" and the like.
    // Hidden is needed because a leading dot hides a file on Unix.
    EXPECT_TRUE(QDir(QDir::currentPath())
                    .entryList({QStringLiteral(".pdf"), QStringLiteral(".xls"), QStringLiteral(".xlsx")}, QDir::Hidden | QDir::Files)
                    .isEmpty());
    EXPECT_FALSE(QFile::exists(m_appDir + QStringLiteral("/.pdf")));

    // Print with no printer set up offers a PDF file instead and says where it went;
    // declined, nothing is written.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Depends on the machine having no printer, so this part is skipped where one is
        // installed.
        const QString pdf = m_dir.filePath(QStringLiteral("instead.pdf"));
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox(ui::vbYes);
        qztest::dialogs().expect(QStringLiteral("Save"), QVariantList{pdf, 1});
        qztest::dialogs().expectMsgBox();
        tool("ID_PRINT")->action()->trigger();
        EXPECT_TRUE(qztest::dialogs().allAnswered());
        // Three dialogs were answered, but only the two message boxes have a text here; the Save
        // dialog adds none.
        EXPECT_EQ(qztest::dialogs().messages(),
                  (QStringList{"No printer is set up. Save the report as a PDF file instead?",
                               "The report was saved as " + pdf + "."}));
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Customer 3")));
        qztest::dialogs().clear();
        // Declining must end the command: one box, and no Save dialog after it.
        qztest::dialogs().expectMsgBox(ui::vbNo);
        tool("ID_PRINT")->action()->trigger();
        EXPECT_EQ(qztest::dialogs().calls().size(), 1);
    }
}

// Closes the window from inside the layout of the report, when the viewer is still working on it.
// The run must end as after a normal close, with no box.
TEST_F(ReportViewerTool, ClosingWhileTheReportLoadsEndsTheRunSafely) {
    auto rep = entry(writeReport("Title=Many\nSource=SELECT Country, Name FROM Customers ORDER BY Id\n"));
    rep->setCmd(QStringLiteral("LOAD"));
    rep->Run();
    // Run has returned but the layout waits for the event loop, which leaves time to connect to
    // the report before its pages are made.
    frmRepView* window = frmRepView::instance();
    ASSERT_NE(window, nullptr);
    // The window closes while the viewer lays out page 2, as an event handled meanwhile would.
    QObject::connect(window->report().get(), &reports::StoredReport::pageStarting, window, [window](int page) {
        // Page 2 is reached only because this report lists the whole table. Naming window as the
        // receiver ends the connection when the window is destroyed.
        if (page == 2)
            window->close();
    });
    // The loading, the closing in the middle of it and the deletion of the window happen in here.
    settle();
    EXPECT_EQ(frmRepView::instance(), nullptr);
    EXPECT_FALSE(rep->isRunning());
    EXPECT_EQ(QDir::currentPath(), m_appDir);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty()) << qztest::dialogs().messages().join("|").toStdString();
}
