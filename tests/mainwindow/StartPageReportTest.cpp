// Stored reports on the start page: the report slots, a report file opened into its viewer
// and run on the open connection, and what each failing step says.
#include "../platform/ado/AdoTestDatabase.h"
#include "core/SessionState.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ado/Connection.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePreview.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Gives each test its own SQLite database with two clients, an open connection to it, and a
// temporary folder that the session names as the application folder. A test puts a report file
// there with write() and then loads it by its bare name, so the folder must be in the session
// before any load.
class StartPageReport : public ::testing::Test {
protected:
    void SetUp() override {
        m_db = std::make_unique<adotest::TestDatabase>(adotest::Engine::Sqlite);
        // A fatal failure here ends SetUp before the connection is opened, and GoogleTest then
        // leaves the test body out.
        ASSERT_FALSE(m_db->connectionString().isEmpty()) << m_db->error().toStdString();
        m_conn.Open(m_db->connectionString());
        m_conn.Execute(
            QStringLiteral("CREATE TABLE Clients (Id INTEGER PRIMARY KEY, Name VARCHAR(40), City VARCHAR(20))"));
        m_conn.Execute(
            QStringLiteral("INSERT INTO Clients (Id, Name, City) VALUES (1, 'Ann', 'North'), (2, 'Bert', 'South')"));
        // The session outlives a single test, so it is reset before the fields are set; otherwise
        // values from an earlier test would leak in.
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        Session().gstrAppTitle = QStringLiteral("Ledger");
    }
    // The file is closed, and so flushed, when f goes out of scope, which makes it complete before
    // the test loads it. A failed open ends only this helper, not the calling test.
    void write(const char* name, const QByteArray& text) {
        QFile f(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Members are destroyed in reverse order, so the connection goes before the database it is
    // open on; keep m_db declared first.
    std::unique_ptr<adotest::TestDatabase> m_db;
    ado::Connection m_conn;
    QTemporaryDir m_dir;
};

} // namespace

TEST(ReportSlots, GrowAndShrinkKeepingTheirReportsAndEmptyTheLast) {
    // Both reports are blank, so the comparisons below tell them apart by pointer and show that
    // the very same object was kept.
    const auto a = std::make_shared<reports::StoredReport>(), b = std::make_shared<reports::StoredReport>();
    QList<reports::StoredReportPtr> held{a};
    // Preparing slot n makes the list n + 1 long with slot n empty: slot 2 turns {a} into {a,
    // null, null}.
    modMain::PrepareReportSlot(2, held);
    ASSERT_EQ(held.size(), 3);
    EXPECT_EQ(held[0], a);
    EXPECT_EQ(held[2], nullptr);
    held[1] = b;
    held[2] = a;
    // Shrinking to slot 1 leaves two entries. Slot 0 keeps a, but b is dropped, since slot 1 is
    // the one about to be filled.
    modMain::PrepareReportSlot(1, held);
    EXPECT_EQ(held, (QList<reports::StoredReportPtr>{a, nullptr}));
    qztest::dialogs().expectMsgBox();
    // A negative slot ends in a message instead of an exception reaching the caller.
    modMain::PrepareReportSlot(-1, held);
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error Loading Report.\r")));
}

TEST_F(StartPageReport, AReportFileRunsOnTheOpenConnectionIntoItsViewer) {
    // The first line is a remark marked by ' and the title key is in lower case; the title check
    // below needs the remark skipped and the key accepted in that spelling.
    write("clients.qzr", "' The clients by name\nSource=SELECT Name, City FROM Clients ORDER BY Name\ntitle=Clients\n");
    reports::StoredReportPtr slot;
    ReportViewer viewer;
    modMain::LoadReportIntoViewer(QStringLiteral("clients.qzr"), m_conn, slot, &viewer);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    ASSERT_NE(slot, nullptr);
    // Slot and viewer share one report object, and the preview below shows that report's own
    // document, not a copy.
    EXPECT_EQ(viewer.reportSource(), slot);
    EXPECT_EQ(slot->title(), QStringLiteral("Clients"));
    EXPECT_TRUE(slot->parameterPrompting());
    EXPECT_TRUE(slot->morePrintEngineErrorMessages());
    ASSERT_NE(slot->document(), nullptr);
    EXPECT_GE(slot->document()->pageCount(), 1);
    EXPECT_EQ(viewer.preview()->document(), slot->document());
    // The viewer now has a report source, so a busy flag left on would make ReportViewersBusy
    // answer true from here on.
    EXPECT_FALSE(viewer.isBusy());

    modMain::ApplyReportViewerTag(QStringLiteral("0^0^clients.qzr^1^0^0^1^0"), &viewer);
    // The viewer is never shown in this test, so isVisible() would be false for its children;
    // isVisibleTo() asks whether the toolbar would show along with it.
    EXPECT_TRUE(viewer.preview()->findChild<QToolBar*>()->isVisibleTo(&viewer));
    EXPECT_EQ(viewer.frameShape(), QFrame::Box);
    viewer.resize(600, 500);
    viewer.preview()->setZoomMode(widgets::PagePreview::ZoomPageWidth);
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    viewer.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/mainwindow-start-page-report.png"));
}

TEST_F(StartPageReport, NoFileLoadsNothingAndEachFailingStepIsNamed) {
    // Both files can be opened, so they fail at later steps: the first has no Source line to run,
    // the second a query on a table that does not exist.
    write("nosource.qzr", "Title=Nothing\n");
    write("badtable.qzr", "Source=SELECT * FROM Nowhere\n");
    // A name from a tag opens only a plain file of the application folder, even one that exists.
    const QString around = QStringLiteral("../") + QDir(m_dir.path()).dirName() + QStringLiteral("/nosource.qzr");
    for (const QString& name : {QString(), QStringLiteral("missing.qzr"), QStringLiteral("sub/"),
                                QStringLiteral("./nosource.qzr"), QStringLiteral(".\\nosource.qzr"), around}) {
        reports::StoredReportPtr slot;
        ReportViewer viewer;
        modMain::LoadReportIntoViewer(name, m_conn, slot, &viewer);
        EXPECT_EQ(slot, nullptr) << name.toStdString();
        EXPECT_FALSE(viewer.hasReportSource()) << name.toStdString();
    }
    // Reading nosource.qzr gives a message, as the cases below show, so silence here also proves
    // that the roundabout paths to it were turned away before the file was read.
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());

    const struct {
        const char* file;
        const char* step;
    } cases[] = {{"nosource.qzr", "Error with crystal report source file."},
                 {"badtable.qzr", "Unable to view the report."}};
    for (const auto& c : cases) {
        reports::StoredReportPtr slot;
        ReportViewer viewer;
        // Clearing per case keeps the previous case's message out of the count of one.
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        modMain::LoadReportIntoViewer(QString::fromLatin1(c.file), m_conn, slot, &viewer);
        ASSERT_EQ(qztest::dialogs().messages().size(), 1) << c.file;
        const QString path = QDir::toNativeSeparators(m_dir.filePath(QString::fromLatin1(c.file)));
        // The message has parts separated by \r: the full path in native form, the step that
        // failed, then further text that is not compared here.
        EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error Loading Report: ") + path +
                                                               QLatin1Char('\r') + QLatin1String(c.step) +
                                                               QLatin1Char('\r')))
            << qztest::dialogs().messages()[0].toStdString();
        // The busy flag must be off after a failure too, not only after a report that ran.
        EXPECT_FALSE(viewer.isBusy()) << c.file;
    }
}
