// The demo walked as its users walk it: the program's own start-up on a fresh demo
// database, SYSTEM's designer session, then the user Demo with the Sales catalogs; the
// log-on dialog filled in with the keyboard, the main window and the record form worked
// through their buttons and keys: an order found, changed and saved, one added and
// deleted, a change cancelled, the Orders report previewed, written as PDF and mailed to
// the tests' SMTP server. Every step is checked in the window and in the database, and
// leaves a numbered screenshot under build/screenshots/e2e/ (one folder per engine and test).
#include "WalkSupport.h"
#include "support/MailServers.h"

#include "catalog/seed/DemoApplication.h"
#include "commands/Links.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "core/frmLogin.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Registry.h"
#include "recordform/form/frmSingle.h"
#include "reports/ReportOutput.h"
#include "reports/frmEmailFrom.h"
#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"
#include "platform/widgets/pagedoc/PagePreview.h"
#include "reports/frmPrintPreview.h"
#include "reports/frmPrintPreview2.h"
#include "reports/frmPrintPreviewType.h"
#include "support/TestSupport.h"
#include "web/frmNewMessage.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QAction>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLocale>
#include <QTabBar>
#include <QDate>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using ado::SqlTarget;
using recordform::frmSingle;

namespace {

const QString kPassword = qztest::kWalkPassword;

using qztest::closeWith;
using qztest::engineName;
using qztest::findInBar;
using qztest::openForm;
using qztest::pickWithKeys;
using qztest::toolButton;
using qztest::viewList;

class DemoWalk : public qztest::Walk {
protected:
    DemoWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR)) {}
    void mailTheReport(frmMain* main, const QStringList& opened);
};

// Answers the report's output chooser while it lives: the wanted output, e-mail or not.
class ChooserAnswer {
public:
    enum Output { Regular, Grid, Pdf };
    // `seen` is shown the dialog as answered, before OK.
    explicit ChooserAnswer(Output output, bool mail = false, std::function<void(QWidget*)> seen = {}) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, output, mail, seen] {
            auto* d = qobject_cast<reports::frmPrintPreviewType*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // On the round mark: a wide option's middle may lie past its text.
            QRadioButton* option = output == Pdf ? d->optPdf : output == Grid ? d->optGrid : d->optRegular;
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            if (output == Pdf && d->chkEmailPdf->isChecked() != mail)
                QTest::mouseClick(d->chkEmailPdf, Qt::LeftButton);
            answered = true;
            if (seen)
                seen(d);
            QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        });
        m_timer.start();
    }
    bool answered = false;

private:
    QTimer m_timer;
};

// Print Preview clicked and the output chooser answered; false when no chooser came.
bool previewAs(frmMain* main, ChooserAnswer::Output output) {
    const ChooserAnswer chooser(output);
    QTest::mouseClick(toolButton(main, "ID_PRINTPREVIEW"), Qt::LeftButton);
    QApplication::processEvents();
    return chooser.answered;
}

// The window of that kind now shown, null when none is.
template <class Window> Window* shownWindow() {
    Window* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Window*>(w); p && p->isVisible())
            shown = p;
    return shown;
}

// The report mailed as a user mails it: the PDF with its e-mail box ticked; no sender is
// stored yet, so the mail settings open on "Create New Sender:", where the server, the
// address and the name are typed; then the address typed into the new message and Send.
// A sender made there always logs on at port 25 without an account, so the tests' server
// listens on port 25 of a loopback address of its own.
void DemoWalk::mailTheReport(frmMain* main, const QStringList& opened) {
    QString why;
    const qztest::MailEndpoint at = qztest::loopbackPort25(&why);
    if (at.host.isEmpty())
        GTEST_SKIP() << "the mail step needs an SMTP server on port 25: " << why.toStdString();
    qztest::MailTestHome home;
    qztest::MailServer server(home, qztest::MailServer::Smtp, false, at);
    ASSERT_TRUE(server.ready()) << "no SMTP server at " << at.host.toStdString() << ":25";
    const QString sender = QStringLiteral("ann@example.org");
    const auto typeInto = [](QLineEdit* box, const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, text);
    };
    int senderDialogs = 0;
    bool sawNewSender = false, okClicked = false, gaveUp = false;
    QTimer mailUser;
    mailUser.setInterval(30);
    QObject::connect(&mailUser, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* from = qobject_cast<reports::frmEmailFrom*>(modal)) {
            if (!okClicked) {
                ++senderDialogs;
                okClicked = true;
                sawNewSender = from->optManual->isChecked() && !from->cboFrom->isEnabled();
                typeInto(from->txtServer, at.host);
                typeInto(from->txtEmailName, sender);
                typeInto(from->txtDisplayName, QStringLiteral("Ann Example"));
                shot(from, QStringLiteral("mail-sender-typed"));
                QTest::mouseClick(from->cmdOk, Qt::LeftButton);
            } else if (from->cmdCancel->isEnabled()) {
                // The log-on failed and the settings stayed open.
                gaveUp = true;
                QTest::mouseClick(from->cmdCancel, Qt::LeftButton);
            }
        } else if (auto* message = qobject_cast<web::frmNewMessage*>(modal)) {
            mailUser.stop();
            QTest::keyClicks(message->txtTo, QStringLiteral("office@example.org"));
            QTest::keyClicks(message->txtSubject, QStringLiteral("Orders by customer"));
            shot(message, QStringLiteral("report-mail"));
            QTest::mouseClick(message->cmdSend, Qt::LeftButton);
        }
    });
    mailUser.start();
    qztest::dialogs().expectMsgBox(); // the word that the mail went
    {
        const ChooserAnswer chooser(ChooserAnswer::Pdf, true);
        QTest::mouseClick(toolButton(main, "ID_PRINTPREVIEW"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(chooser.answered) << "no output chooser";
    }
    mailUser.stop();
    EXPECT_EQ(senderDialogs, 1) << "no sender was asked for";
    EXPECT_TRUE(sawNewSender) << "the mail settings did not open on a new sender";
    EXPECT_FALSE(gaveUp) << "the log-on failed: " << qztest::dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(opened.size(), 1) << "a mailed report is not opened";
    EXPECT_TRUE(qztest::dialogs().messages().contains(QStringLiteral("The mail was sent to office@example.org.")))
        << qztest::dialogs().messages().join(QLatin1Char('|')).toStdString();

    // The typed sender is kept for the next time: the server, port 25 and the name.
    const QString row = QStringLiteral("SELECT %1 FROM qzZSystemWebAccounts WHERE qzEmailName = 'ann@example.org'");
    EXPECT_EQ(scalar(row.arg(QStringLiteral("qzSmtpServer"))).toString(), at.host);
    EXPECT_EQ(scalar(row.arg(QStringLiteral("qzSmtpPort"))).toInt(), 25);
    EXPECT_EQ(scalar(row.arg(QStringLiteral("qzDescription"))).toString(), QStringLiteral("Ann Example"));

    const QJsonObject mail = server.message(1);
    ASSERT_FALSE(mail.isEmpty()) << "nothing reached the SMTP server";
    EXPECT_EQ(mail.value(QStringLiteral("mail_from")).toString(), sender);
    EXPECT_FALSE(mail.value(QStringLiteral("authenticated")).toBool());
    EXPECT_EQ(mail.value(QStringLiteral("to")).toString(), QStringLiteral("office@example.org"));
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Orders by customer"));
    const QJsonArray attachments = mail.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_TRUE(attachments[0].toObject().value(QStringLiteral("name")).toString().endsWith(QLatin1String(".pdf")));
    EXPECT_TRUE(server.file(attachments[0].toObject().value(QStringLiteral("file")).toString()).startsWith("%PDF-"));
}

TEST_P(DemoWalk, SystemDesignsAndDemoWorksWithTheSalesCatalogs) {
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders")), 320);

    // SYSTEM logs on in the dialog, typing as a user types: the designer's window.
    frmMain* main = start([this](LoginDialog& d) {
        d.txtUser->clear();
        QTest::keyClicks(d.txtUser, QStringLiteral("SYSTEM"));
        QTest::keyClicks(d.txtPass, kPassword);
        shot(&d, QStringLiteral("log-on-system"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_NE(main, nullptr) << "the log-on did not reach the main window";
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillark Demo - Set Up"));
    EXPECT_TRUE(main->isReady());
    // The designer's button bar holds the system set; the Sales catalogs are the users'.
    for (int g = 1; g <= main->jsbbMain()->groupCount(); ++g)
        EXPECT_NE(main->jsbbMain()->groupCaption(g), QStringLiteral("Sales"));
    shot(main, QStringLiteral("designer"));

    // Log off with the keys of the File menu: the window closes, a new session is asked.
    // On a real display the keys reach the menu only once the window is active.
    main->activateWindow();
    (void)QTest::qWaitForWindowActive(main, 2000);
    QTest::keyClick(main, Qt::Key_F11, Qt::ControlModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Session().gbLoggedOff);
    ASSERT_TRUE(modMain::TakeNewSessionRequest());

    // Demo logs on in the new session's dialog: the Sales catalogs on the button bar.
    main = start([this](LoginDialog& d) {
        d.txtUser->clear();
        QTest::keyClicks(d.txtUser, QString::fromLatin1(catalog::seed::kDemoUser));
        QTest::keyClicks(d.txtPass, kPassword);
        shot(&d, QStringLiteral("log-on-demo"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_NE(main, nullptr) << "Demo's log-on did not reach the main window";
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillark Demo"));
    widgets::ButtonBar* bar = main->jsbbMain();
    ASSERT_EQ(bar->groupCount(), 1);
    EXPECT_EQ(bar->groupCaption(1), QStringLiteral("Sales"));
    EXPECT_EQ(bar->buttonKeys(1), QStringList({"K1", "K2", "K3", "K4"}));
    shot(main, QStringLiteral("start-page"));

    // Orders from the button bar: the grid shows every order, the first filter tab "All".
    const long shown = count(QStringLiteral("SELECT COUNT(*) FROM Orders"));
    QTest::mouseClick(bar->button(QStringLiteral("K3")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(main->currentCatalog(), 3);
    widgets::GridControl* grid = main->jsgxMain();
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->recordCount(), shown);
    EXPECT_EQ(grid->groupCount(), 0);
    shot(main, QStringLiteral("orders"));

    // Group by customer with the view of that name, and back to the plain list.
    QComboBox* views = viewList(main, QStringLiteral("Users: By Customer"));
    ASSERT_NE(views, nullptr) << "no view list offering the grouped view";
    const QString plain = views->currentText();
    pickWithKeys(views, QStringLiteral("Users: By Customer"));
    EXPECT_EQ(grid->groupCount(), 1);
    EXPECT_EQ(grid->recordCount(), shown);
    shot(main, QStringLiteral("orders-by-customer"));
    pickWithKeys(views, plain);
    EXPECT_EQ(grid->groupCount(), 0);
    shot(main, QStringLiteral("orders-again"));

    // Find order 165 through the find bar: the filter button shows it, the field is
    // chosen with the keys, the number typed and Enter pressed.
    QToolButton* filter = toolButton(main, "ID_FINDBUTTON");
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(filter, Qt::LeftButton);
    QApplication::processEvents();
    QLineEdit* value = findInBar(main, QStringLiteral("Order"), QStringLiteral("165"));
    ASSERT_NE(value, nullptr) << "no find bar offering Order";
    EXPECT_EQ(grid->recordCount(), 1);
    shot(main, QStringLiteral("find-order"));

    // Open it in the record form with the Edit button.
    const QDate oldDate = scalar(QStringLiteral("SELECT OrderDate FROM Orders WHERE OrderId = 165")).toDate();
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr) << "no record form opened";
    shot(form, QStringLiteral("order-form"));

    // Its date typed a day later into the date box, as the short date the box shows while
    // it has the focus.
    const QDate newDate = oldDate.addDays(1);
    widgets::DateEdit* orderDate = form->findChild<widgets::DateEdit*>(QStringLiteral("fpDate_0"));
    ASSERT_NE(orderDate, nullptr);
    QTest::mouseClick(orderDate->lineEdit(), Qt::LeftButton);
    QTest::keyClick(orderDate->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(orderDate->lineEdit(), newDate.toString(QStringLiteral("M/d/yyyy")));
    QTest::keyClick(orderDate->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(orderDate->value().toDate(), newDate);
    shot(form, QStringLiteral("order-date-changed"));

    // The Lines page: the first line's quantity typed over in the sub-grid and Enter.
    QTabBar* tabs = form->tabStrip()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QApplication::processEvents();
    widgets::GridControl* lines = nullptr;
    for (auto* g : form->findChildren<widgets::GridControl*>())
        if (g->isVisible() && g->objectName().startsWith(QLatin1String("gridEditSingle")))
            lines = g;
    ASSERT_NE(lines, nullptr) << "the Lines page shows no order lines";
    const QString firstLine = QStringLiteral("SELECT Quantity FROM OrderLines WHERE LineId = "
                                             "(SELECT MIN(LineId) FROM OrderLines WHERE OrderId = 165)");
    const int quantity = scalar(firstLine).toInt() + 1;
    lines->setRow(1);
    lines->setCol(lines->column(QStringLiteral("Quantity"))->index());
    QAbstractItemView* cells = lines->tableView();
    cells->setFocus();
    QTest::keyClicks(cells, QString::number(quantity));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(scalar(firstLine).toInt(), quantity) << "the changed line was not written";
    const double lineAmount = scalar(QStringLiteral("SELECT Quantity * UnitPrice FROM OrderLines WHERE LineId = "
                                                    "(SELECT MIN(LineId) FROM OrderLines WHERE OrderId = 165)"))
                                  .toDouble();
    const QString lineText = QLocale(QLocale::English).toString(lineAmount, 'f', 2);
    const int amountColumn = lines->column(QStringLiteral("Amount"))->index();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lines->rowData(1).cellText(amountColumn) == lineText; }, 2000))
        << "the line's amount was not read again";
    shot(form, QStringLiteral("order-line-changed"));

    // Ok saves the order: the date is written, the form closes, and the grid shows the
    // order's new amount.
    const double amount =
        scalar(QStringLiteral("SELECT SUM(Quantity * UnitPrice) FROM OrderLines WHERE OrderId = 165")).toDouble();
    EXPECT_TRUE(closeWith(form, "Ok")) << "the record form stayed open";
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderDate FROM Orders WHERE OrderId = 165")).toDate(), newDate);
    ASSERT_EQ(grid->recordCount(), 1);
    EXPECT_EQ(grid->rowData(1).cellText(grid->column(QStringLiteral("Amount"))->index()),
              QLocale(QLocale::English).toString(amount, 'f', 2))
        << "the grid does not show the new amount";
    shot(main, QStringLiteral("order-saved"));

    // The filter button released: this year's orders again.
    QTest::mouseClick(filter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(grid->recordCount(), shown);

    // A new order: the script dates it today; the customer is picked from its list with
    // the list's button, the arrow keys and Enter; Ok writes it.
    form = openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr) << "no record form for a new order";
    orderDate = form->findChild<widgets::DateEdit*>(QStringLiteral("fpDate_0"));
    ASSERT_NE(orderDate, nullptr);
    EXPECT_EQ(orderDate->value().toDate(), QDate::currentDate()) << "the script did not date the new order";
    QWidget* list = qztest::openPickList(form);
    ASSERT_NE(list, nullptr) << "no customer list opened";
    shot(list->window(), QStringLiteral("new-order-customer-list"));
    qztest::pickNextWithKeys(list);
    shot(form, QStringLiteral("new-order"));
    const long before = count(QStringLiteral("SELECT COUNT(*) FROM Orders"));
    EXPECT_TRUE(closeWith(form, "Ok")) << "the new order's form stayed open";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders")), before + 1);
    const long added = count(QStringLiteral("SELECT MAX(OrderId) FROM Orders"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderDate FROM Orders WHERE OrderId = %1").arg(added)).toDate(),
              QDate::currentDate());
    EXPECT_GT(count(QStringLiteral("SELECT CustomerId FROM Orders WHERE OrderId = %1").arg(added)), 0);
    EXPECT_EQ(grid->recordCount(), shown + 1);
    shot(main, QStringLiteral("new-order-saved"));

    // Another change, cancelled with the Cancel button: nothing written, nothing asked.
    form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    orderDate = form->findChild<widgets::DateEdit*>(QStringLiteral("fpDate_0"));
    ASSERT_NE(orderDate, nullptr);
    QTest::mouseClick(orderDate->lineEdit(), Qt::LeftButton);
    QTest::keyClick(orderDate->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(orderDate->lineEdit(), QDate::currentDate().addDays(-7).toString(QStringLiteral("M/d/yyyy")));
    QTest::keyClick(orderDate->lineEdit(), Qt::Key_Tab);
    shot(form, QStringLiteral("change-to-cancel"));
    EXPECT_TRUE(closeWith(form, "Cancel")) << "the cancelled form stayed open";
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderDate FROM Orders WHERE OrderId = %1").arg(added)).toDate(),
              QDate::currentDate())
        << "the cancelled change was written";

    // The added order deleted with the form's Delete button once the question is answered Yes.
    form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    qztest::dialogs().expectMsgBox(ui::vbYes);
    EXPECT_TRUE(closeWith(form, "Delete")) << "the deleted order's form stayed open";
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Are you sure?"});
    qztest::dialogs().clear();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE OrderId = %1").arg(added)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders")), 320);
    EXPECT_EQ(grid->recordCount(), shown);
    shot(main, QStringLiteral("new-order-deleted"));

    // The Orders report grouped by customer, in its preview: the view picked, the preview
    // button, Regular in the output chooser.
    pickWithKeys(views, QStringLiteral("Users: By Customer"));
    EXPECT_EQ(grid->groupCount(), 1);
    QStringList opened;
    reports::SetReportLinkRunner([&opened](QWidget*, const QString& link) {
        opened << link;
        return false;
    });
    EXPECT_TRUE(previewAs(main, ChooserAnswer::Regular)) << "no output chooser";
    reports::frmPrintPreview2* preview = shownWindow<reports::frmPrintPreview2>();
    ASSERT_NE(preview, nullptr) << "no report preview";
    EXPECT_GT(preview->VSPrinter().pageCount(), 1);
    // Its foot names the user and the day on the left and numbers the page on the right.
    EXPECT_TRUE(preview->VSPrinter().footer().startsWith(QStringLiteral("Demo, ")))
        << preview->VSPrinter().footer().toStdString();
    EXPECT_TRUE(preview->VSPrinter().footer().endsWith(QStringLiteral("|Page %d")))
        << preview->VSPrinter().footer().toStdString();
    shot(preview, QStringLiteral("report-preview"));
    // The reader leaves it with Escape: it has no close button of its own.
    const QPointer<reports::frmPrintPreview2> left(preview);
    QTest::keyClick(preview->preview()->findChild<QAbstractScrollArea*>(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(left.isNull()) << "Escape left the preview open";

    // Written as PDF: the file lies in the report archive and is opened.
    {
        const ChooserAnswer chooser(ChooserAnswer::Pdf, false,
                                    [this](QWidget* d) { shot(d, QStringLiteral("report-as-pdf")); });
        qztest::dialogs().expectMsgBox(); // where the file was saved
        QTest::mouseClick(toolButton(main, "ID_PRINTPREVIEW"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(chooser.answered) << "no output chooser";
    }
    ASSERT_EQ(opened.size(), 1) << "no PDF was opened";
    EXPECT_TRUE(qztest::dialogs().messages().contains(QStringLiteral("The report was saved as ") + opened.first().mid(4) +
                                                      QLatin1Char('.')))
        << qztest::dialogs().messages().join('|').toStdString();
    // The link names the kind of file and its path.
    ASSERT_TRUE(opened.first().startsWith(QLatin1String("DOC,"))) << opened.first().toStdString();
    QFile pdf(opened.first().mid(4));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << opened.first().toStdString();
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // The archive lies in the user's documents, never in the program's folder; the file is
    // named after the application, whatever catalog was shown.
    EXPECT_TRUE(
        pdf.fileName().startsWith(QDir(qztest::TestHome::documents()).filePath(QStringLiteral("Report_Archive/Sal"))))
        << pdf.fileName().toStdString();
    pdf.close();

    // As the grid prints it: the columns over the page's width, the group rows, the totals
    // the grid shows and the page's number.
    EXPECT_TRUE(previewAs(main, ChooserAnswer::Grid)) << "no output chooser";
    reports::frmPrintPreview* gridPreview = shownWindow<reports::frmPrintPreview>();
    ASSERT_NE(gridPreview, nullptr) << "no grid preview";
    const widgets::GridPrinter* printed = gridPreview->GEXPreview1->printer();
    ASSERT_NE(printed, nullptr);
    EXPECT_NEAR(printed->columnEdges().back(), printed->settings().page.paintRect(QPageLayout::Point).width(), 0.5);
    EXPECT_EQ(printed->pageFooter(1).value(2), QStringLiteral("1 / %1").arg(printed->pageCount()));
    gridPreview->resize(1000, 1200);
    shot(gridPreview, QStringLiteral("grid-preview"));
    gridPreview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    mailTheReport(main, opened);
    reports::SetReportLinkRunner({});

    // Log off again, with the File menu's entry.
    main->tlbMain()->findTool(QStringLiteral("ID_LOGOFF"))->action()->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modMain::TakeNewSessionRequest());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmMain*>(w) && w->isVisible()) << "the main window is still open";
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return engineName(info.param).toStdString();
                         });

} // namespace
