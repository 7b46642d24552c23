// The report viewer plug-in from the program's plug-in folder, started for a record as a
// link starts it: the report reads the session's database, selects the record's country
// through its link value, and its PDF export is opened on the desktop.
#include "WalkSupport.h"

#include "commands/ExternalObjects.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Objects.h"
#include "platform/win/Shell.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

using ado::SqlTarget;

namespace {

// Runs one pass through the viewer on each database engine: log on, add two customers, write a
// report definition to disk, start the plug-in with link items, read its group tree, export a PDF,
// then close it. The report path and the link value travel in the item list, and the rows come
// from the same database the test wrote to. Session().gcolRunning is the shared state: the tool
// sits there under the key below until a prune finds it no longer running. The order matters,
// since rows and report file must exist before the start.
const QString kProgId = QStringLiteral("qzReports.CRunRep");
const QString kReportViewerWalkKey = QStringLiteral("ExternqzReports.CRunRep");

class ReportViewerWalk : public qztest::Walk {
protected:
    // The suffix joins the directory macro without a slash, so the screenshots land in a sibling
    // of that directory, not inside it.
    ReportViewerWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "-report-viewer")) {}
};

// The action of tool `id` on the viewer's toolbar.
QAction* viewerTool(QWidget* window, const char* id) {
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("TOOL_STANDARD"));
    if (!bar)
        return nullptr;
    // Matches on the qzToolId property, so a changed caption or tip does not matter; a missing
    // toolbar or tool gives null, which the caller must check.
    for (QAction* a : bar->actions())
        if (a->property("qzToolId").toString() == QLatin1String(id))
            return a;
    return nullptr;
}

TEST_P(ReportViewerWalk, AReportForARecordSelectsItsRowsAndExports) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(com::pluginFileOf(kProgId), com::pluginFolder() + QStringLiteral("/qz_reportviewer.so"));
    m_db.Execute(
        QStringLiteral("INSERT INTO Customers (CustomerId, CustomerName, City, Country) VALUES "
                       "(901, 'Andes Traders', 'Santiago', 'Chile'), (902, 'Pacific Goods', 'Arica', 'Chile')"));
    const QString report = m_dir.filePath(QStringLiteral("by-country.qzr"));
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Title={@REPORTTITLE}\nFormula={@REPORTTITLE}=\"\"\n"
            "Source=SELECT Country, CustomerName FROM Customers WHERE Country = {?LINKVALUE2} ORDER BY CustomerName\n"
            "Parameter={?LINKVALUE2}\nGroup=Country\n");
    // Closing flushes the buffered text, so the viewer finds the complete definition when it opens
    // the path.
    f.close();
    QStringList opened;
    // Stands in for the desktop: it records each path and returns true, meaning the file was
    // opened, so no real PDF program starts.
    win::setDesktopOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });

    // Link items 3 on: ParamOne (the report), ValueOne, then ParamTwo and ValueTwo, which
    // become link pair 1.
    modMain::RunExternalObject(nullptr, false, 0, 0, kProgId, kReportViewerWalkKey, QStringLiteral("Customers"),
                               {QStringLiteral("REP"), kProgId, QStringLiteral("0"), report, QString(),
                                QStringLiteral("Country"), QStringLiteral("Chile")},
                               m_db, false);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join("|").toStdString();
    ASSERT_TRUE(Session().gcolRunning.Contains(kReportViewerWalkKey));
    QWidget* window = qztest::reportViewerWindow();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Customers"));
    auto* tree = window->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    // Both inserted customers have the country Chile and the report groups by Country, so two rows
    // make one top-level node; a second node would mean the link value did not filter.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Chile"));
    shot(window, QStringLiteral("reportviewer-walk"));

    QAction* pdf = viewerTool(window, "ID_APP_PDF");
    ASSERT_NE(pdf, nullptr);
    ASSERT_TRUE(pdf->isEnabled());
    // The answer is queued before the trigger because the box appears while the export is still
    // running.
    qztest::dialogs().expectMsgBox();
    pdf->trigger();
    // The opener writes to the local list by reference, so it is removed once the export has
    // returned.
    win::setDesktopOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(qztest::dialogs().messages().value(0), "The report was saved as " + opened[0] + ".");
    QProcess text;
    // The "-" argument sends the extracted text to standard output. The wait also fails if
    // pdftotext cannot be started, so the machine needs it installed.
    text.start(QStringLiteral("pdftotext"), {opened[0], QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QStringLiteral("Andes Traders")) && pages.contains(QStringLiteral("Pacific Goods")));
    EXPECT_FALSE(pages.contains(QStringLiteral("Germany")));

    // Closed with Escape, the viewer is no longer running and the next prune drops it.
    // The viewer deletes itself on close, so it is watched through a guard.
    QPointer<QWidget> viewer = window;
    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(viewer.isNull() || !viewer->isVisible()) << "Escape left the viewer open";
    if (viewer && viewer->isVisible())
        viewer->close();
    // processEvents can leave deferred deletions pending, so they are delivered explicitly before
    // the tool is asked for its state.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing the window does not remove the entry; only the prune below does, so the pointer must
    // not be used after it.
    QObject* tool = Session().gcolRunning.Item(kReportViewerWalkKey).data();
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(com::GetProperty(tool, QStringLiteral("IsRunning")).toBool());
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(kReportViewerWalkKey));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportViewerWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             // The engine name becomes the test name's suffix, so it must be
                             // unique and valid for GoogleTest.
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
