// The demo's stored report walked as Demo on both engines: Orders, an order, the form's
// button "Order Report", that order's report in the viewer, its export to a PDF file and
// where the file went; and the report refused with a message when its file is missing.
// Screenshots under build/screenshots/e2e-stored-report/<engine>/<test>/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "commands/ExternalObjects.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/win/Shell.h"
#include "recordform/form/frmSingle.h"
#include "reports/ReportViewer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

using recordform::frmSingle;

namespace {

class StoredReportWalk : public qztest::Walk {
protected:
    StoredReportWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "-stored-report")) {}

    // The viewer's tool object stays among the running ones until a prune drops it.
    void TearDown() override {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modMain::PruneExternalObjects(Session().gcolRunning);
        Walk::TearDown();
    }

    // Demo's Orders form of order `id`, opened from the grid as a user opens it.
    frmSingle* orderForm(frmMain* main, const QString& id) {
        widgets::GridControl* grid = qztest::openCatalog(main, 3);
        if (!grid || !qztest::selectRow(grid, QStringLiteral("OrderId"), id))
            return nullptr;
        return qztest::openForm(main, "ID_EDIT");
    }
};

// The viewer's report once its pages are laid out, or null.
reports::StoredReportPtr shownReport(QWidget* window) {
    auto* viewer = window ? window->findChild<ReportViewer*>() : nullptr;
    const QDeadlineTimer deadline(30000);
    while (viewer && !deadline.hasExpired()) {
        if (viewer->reportSource() && viewer->reportSource()->HasSavedData() && !viewer->isBusy())
            return viewer->reportSource();
        QTest::qWait(20);
    }
    return nullptr;
}

// The viewer's menu or toolbar command `id`.
QAction* viewerCommand(QWidget* window, const char* id) {
    for (QAction* a : window->findChildren<QAction*>())
        if (a->property("qzToolId").toString() == QLatin1String(id))
            return a;
    return nullptr;
}

TEST_P(StoredReportWalk, TheOrderButtonShowsThatOrdersReportAndExportsItToPdf) {
    const QString order = QStringLiteral("3");
    const QString lineProduct =
        scalar(QStringLiteral("SELECT MIN(ProductName) FROM Products JOIN OrderLines ON OrderLines.ProductId = "
                              "Products.ProductId WHERE OrderLines.OrderId = 3"))
            .toString();
    const QString otherProduct =
        scalar(QStringLiteral("SELECT MIN(ProductName) FROM Products WHERE ProductId NOT IN "
                              "(SELECT ProductId FROM OrderLines WHERE OrderId = 3)"))
            .toString();
    const QString customer = scalar(QStringLiteral("SELECT CustomerName FROM Customers JOIN Orders ON "
                                                   "Orders.CustomerId = Customers.CustomerId WHERE OrderId = 3"))
                                 .toString();
    const long lines = count(QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderId = 3"));
    ASSERT_GT(lines, 0);
    ASSERT_FALSE(otherProduct.isEmpty());

    // The program folder, where the build puts the demo's reports, as the program has it.
    Session().gstrAppPath = QCoreApplication::applicationDirPath();
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("demo-log-on"));
    ASSERT_NE(main, nullptr);
    frmSingle* form = orderForm(main, order);
    ASSERT_NE(form, nullptr);
    shot(form, QStringLiteral("order-form"));
    QStringList opened;
    win::setDesktopOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    ASSERT_TRUE(qztest::clickFormTool(form, QStringLiteral("Order Report")));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    QWidget* window = qztest::reportViewerWindow();
    ASSERT_NE(window, nullptr) << "no report viewer";
    const reports::StoredReportPtr report = shownReport(window);
    ASSERT_NE(report, nullptr) << "the report was not laid out";
    shot(window, QStringLiteral("order-report"));

    // That order's lines, a total, under its customer; nothing of another order.
    EXPECT_EQ(report->runTitle(), QStringLiteral("Order 3"));
    EXPECT_EQ(report->recordCount(), lines + 1);
    ASSERT_EQ(report->groupTree().size(), 1);
    EXPECT_EQ(report->groupTree().first().value, customer);
    auto* viewer = window->findChild<ReportViewer*>();
    EXPECT_TRUE(viewer->SearchForText(lineProduct)) << lineProduct.toStdString();
    EXPECT_TRUE(viewer->SearchForText(QStringLiteral("Total")));
    EXPECT_FALSE(viewer->SearchForText(otherProduct)) << otherProduct.toStdString();

    // File > Export..., a PDF file chosen: saved there, and the user is told so.
    QAction* exportCommand = viewerCommand(window, "ID_EXPORT");
    ASSERT_NE(exportCommand, nullptr);
    const QString pdf = m_dir.filePath(QStringLiteral("order-3.pdf"));
    qztest::dialogs().expect(QStringLiteral("Save"), QVariantList{pdf, 1});
    qztest::dialogs().expectMsgBox();
    exportCommand->trigger();
    win::setDesktopOpener(nullptr);
    EXPECT_TRUE(qztest::dialogs().allAnswered());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"The report was saved as " + pdf + "."});
    EXPECT_EQ(opened, QStringList{pdf});
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(lineProduct) && pages.contains(customer)) << pages.toStdString();
    EXPECT_FALSE(pages.contains(otherProduct));
    window->close();
}

TEST_P(StoredReportWalk, AMissingReportFileIsNamedAndNothingOpens) {
    // An application folder without the demo's reports.
    ASSERT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("reports/order.qzr"))));
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("demo-log-on"));
    ASSERT_NE(main, nullptr);
    frmSingle* form = orderForm(main, QStringLiteral("3"));
    ASSERT_NE(form, nullptr);
    qztest::dialogs().expectMsgBox();
    ASSERT_TRUE(qztest::clickFormTool(form, QStringLiteral("Order Report")));
    const QString missing = m_dir.filePath(QStringLiteral("reports/order.qzr"));
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Report Error"));
    EXPECT_EQ(qztest::dialogs().messages().value(0),
              QStringLiteral("File not found: %1\rError with report source file.\rFile: %1").arg(missing));
    EXPECT_EQ(qztest::reportViewerWindow(), nullptr);
    shot(form, QStringLiteral("order-form-after-refusal"));

    // The form goes on, and once the file is there the button shows the report.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("reports")));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/reports/order.qzr"), missing));
    qztest::dialogs().clear();
    ASSERT_TRUE(qztest::clickFormTool(form, QStringLiteral("Order Report")));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    const reports::StoredReportPtr report = shownReport(qztest::reportViewerWindow());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->runTitle(), QStringLiteral("Order 3"));
    qztest::reportViewerWindow()->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredReportWalk, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<ado::SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
