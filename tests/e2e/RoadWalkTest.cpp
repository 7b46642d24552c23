// The demo walked again where a new user met trouble: a price typed with a decimal comma
// (refused with the field's message, never stored a hundred times too high); the report
// as HTML (numbered pages with navigation every browser shows, the first page opened), as
// PDF and as Word where nothing opens those files (the user told where the file lies and
// offered its folder); a mail sender on a port of its own (a failed log-on stored only
// when the user says so) and a send refused by the server (the New Message window stays
// with what was typed); and a customer with an apostrophe found by the find bar, with "*"
// and "?" as wildcards. On SQLite and PostgreSQL, with a numbered screenshot per step
// under build/screenshots/e2e/road/.
#include "WalkSupport.h"
#include "support/MailServers.h"

#include "catalog/seed/DemoApplication.h"
#include "mainwindow/frmMain.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/win/Shell.h"
#include "recordform/form/frmSingle.h"
#include "reports/frmEmailFrom.h"
#include "reports/frmPrintPreviewType.h"
#include "support/TestSupport.h"
#include "web/frmNewMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace qztest;
using ado::SqlTarget;
using recordform::frmSingle;

namespace {

class RoadWalk : public Walk {
protected:
    RoadWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/road")) {}

    frmMain* demo() { return logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on")); }
};

enum class Output { Pdf, Word, Html };

// Print Preview clicked on the main window and the output chooser answered with `output`
// (its e-mail box ticked when `mail`); false when no chooser came.
bool printAs(frmMain* main, Output output, bool mail = false) {
    bool answered = false;
    QTimer chooser;
    chooser.setInterval(20);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* d = qobject_cast<reports::frmPrintPreviewType*>(QApplication::activeModalWidget());
        if (!d || answered)
            return;
        QRadioButton* option = output == Output::Pdf ? d->optPdf : output == Output::Word ? d->optWord : d->optHtml;
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
        if (output == Output::Pdf && d->chkEmailPdf->isChecked() != mail)
            QTest::mouseClick(d->chkEmailPdf, Qt::LeftButton);
        answered = true;
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    });
    chooser.start();
    QTest::mouseClick(toolButton(main, "ID_PRINTPREVIEW"), Qt::LeftButton);
    QApplication::processEvents();
    return answered;
}

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Types into the line of a box as a user does: click, all selected, the keys.
void typeOver(QLineEdit* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

TEST_P(RoadWalk, APriceWithADecimalCommaIsRefusedAndNothingIsStoredWrong) {
    frmMain* main = demo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = openCatalog(main, 2);
    ASSERT_NE(grid, nullptr) << "no Products grid";
    grid->setRow(1);
    const widgets::GridColumn* key = grid->column(QStringLiteral("ProductId"));
    ASSERT_NE(key, nullptr);
    const long product = long(grid->rowData(1).value(key->index()).toLongLong());
    ASSERT_GT(product, 0);
    const QString price = QStringLiteral("SELECT UnitPrice FROM Products WHERE ProductId = %1").arg(product);
    const double before = scalar(price).toDouble();
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    auto* box = qobject_cast<widgets::NumberEdit*>(fieldBox(form, QStringLiteral("UnitPrice")));
    ASSERT_NE(box, nullptr);

    // A decimal comma where the comma groups thousands: named, kept as typed, the value stays.
    dialogs().expectMsgBox();
    ASSERT_TRUE(typeInto(form, QStringLiteral("UnitPrice"), QStringLiteral("12,50")));
    EXPECT_EQ(dialogs().messages(), QStringList{"Price: \"12,50\" is not a number."});
    EXPECT_EQ(box->text(), QStringLiteral("12,50"));
    EXPECT_DOUBLE_EQ(box->value().toDouble(), before);
    shot(form, QStringLiteral("price-comma-refused"));
    // Ok with the text still there: said again, nothing written.
    dialogs().clear();
    dialogs().expectMsgBox();
    EXPECT_FALSE(closeWith(form, "Ok"));
    EXPECT_EQ(scalar(price).toDouble(), before);

    // A negative price: the price's lower limit refuses it at Ok.
    dialogs().clear();
    ASSERT_TRUE(typeInto(form, QStringLiteral("UnitPrice"), QStringLiteral("-5")));
    dialogs().expectMsgBox();
    EXPECT_FALSE(closeWith(form, "Ok"));
    EXPECT_EQ(dialogs().messages(), QStringList{"Price Is Below The Minimum. (0)"});
    EXPECT_EQ(scalar(price).toDouble(), before);
    shot(form, QStringLiteral("price-negative-refused"));

    // Thousands in their groups, with the decimal point: taken and written.
    dialogs().clear();
    ASSERT_TRUE(typeInto(form, QStringLiteral("UnitPrice"), QStringLiteral("1,250.50")));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(closeWith(form, "Ok")) << dialogs().messages().join('|').toStdString();
    EXPECT_DOUBLE_EQ(scalar(price).toDouble(), 1250.5);
    shot(main, QStringLiteral("price-written"));
}

TEST_P(RoadWalk, EveryReportOutputIsWrittenAndOpenedOrSaidWhereItLies) {
    // A browser opens pages; nothing on this desktop opens PDF, Word files or folders.
    QStringList opened;
    win::setDesktopOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return url.toLocalFile().endsWith(QLatin1String(".htm"));
    });
    frmMain* main = demo();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(openCatalog(main, 3), nullptr) << "no Orders grid";

    // HTML: numbered pages in a folder of their own, the first opened, and the user told
    // where it lies.
    dialogs().expectMsgBox();
    ASSERT_TRUE(printAs(main, Output::Html)) << "no output chooser";
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(dialogs().messages(), QStringList{"The report was saved as " + opened[0] + "."});
    const QFileInfo first(opened[0]);
    EXPECT_EQ(first.fileName(), QStringLiteral("Sales1.htm"));
    EXPECT_TRUE(first.absolutePath().startsWith(
        QDir(TestHome::documents()).filePath(QStringLiteral("Report_Archive/Sal"))));
    const QStringList pages = QDir(first.absolutePath()).entryList({QStringLiteral("Sales*.htm")}, QDir::Files);
    ASSERT_GT(pages.size(), 1);
    const QString page = readAll(first.absoluteFilePath());
    EXPECT_FALSE(page.contains(QStringLiteral("Wingdings")));
    EXPECT_FALSE(page.contains(QChar(0x00E7)));
    EXPECT_TRUE(page.contains(QStringLiteral("Part 1 of %1").arg(pages.size())));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"Sales2.htm\" style=\"color:white\">&rsaquo;")));

    // PDF and Word: written, and where no program opens them the user is told the file and
    // offered its folder, shown in the program's own file window.
    const struct {
        Output output;
        const char* suffix;
        const char* head;
        int answer;
    } files[] = {{Output::Pdf, ".pdf", "%PDF-", ui::vbYes}, {Output::Word, ".rtf", "{\\rtf", ui::vbNo}};
    for (const auto& f : files) {
        opened.clear();
        dialogs().clear();
        dialogs().expectMsgBox(f.answer);
        if (f.answer == ui::vbYes)
            dialogs().expect(QStringLiteral("Open"), QString());
        ASSERT_TRUE(printAs(main, f.output)) << "no output chooser";
        ASSERT_FALSE(opened.isEmpty());
        const QString file = opened[0];
        EXPECT_TRUE(file.endsWith(QLatin1String(f.suffix))) << file.toStdString();
        EXPECT_TRUE(readAll(file).startsWith(QLatin1String(f.head))) << file.toStdString();
        EXPECT_EQ(dialogs().messages(),
                  QStringList{"No application is set up to open this kind of file. It is saved as " + file +
                              ".\r\rOpen the folder that holds it?"});
        if (f.answer == ui::vbYes) {
            EXPECT_EQ(opened, (QStringList{file, QFileInfo(file).absolutePath()}));
            ASSERT_EQ(dialogs().calls().size(), 2);
            EXPECT_EQ(dialogs().calls()[1].extra.value(1), QFileInfo(file).absolutePath());
        } else {
            EXPECT_EQ(opened, QStringList{file});
        }
    }
    win::setDesktopOpener(nullptr);
    shot(main, QStringLiteral("reports-written"));
}

TEST_P(RoadWalk, AMailSenderOnItsOwnPortAndASendErrorThatKeepsTheMessage) {
    MailTestHome home;
    MailServer server(home, MailServer::Smtp, false, QStringLiteral("ann"), QStringLiteral("Pa55'word"), 3,
                      {QString(), QStringLiteral("nobody@example.org")});
    ASSERT_TRUE(server.ready());
    const int dead = freeLoopbackPort();
    const QString sender = QStringLiteral("o'hara@example.org");
    const QString accounts = QStringLiteral("SELECT COUNT(*) FROM qzZSystemWebAccounts");
    frmMain* main = demo();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(openCatalog(main, 3), nullptr) << "no Orders grid";

    // The answers, in order: No to keeping the sender that failed; OK to the send error;
    // OK to the word that the mail went.
    dialogs().expectMsgBox(ui::vbNo);
    dialogs().expectMsgBox();
    dialogs().expectMsgBox();
    int senderTries = 0, sends = 0;
    long storedAfterFailure = -1;
    bool keptWhatWasTyped = false;
    QTimer user;
    user.setInterval(30);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* from = qobject_cast<reports::frmEmailFrom*>(modal); from && from->cmdOk->isEnabled()) {
            if (senderTries == 1)
                storedAfterFailure = count(accounts);
            typeOver(from->txtServer, QStringLiteral("127.0.0.1:%1").arg(senderTries == 0 ? dead : server.port()));
            if (senderTries == 0) {
                typeOver(from->txtEmailName, sender);
                typeOver(from->txtDisplayName, QStringLiteral("Ann O'Hara"));
                shot(from, QStringLiteral("sender-with-port"));
            }
            ++senderTries;
            QTest::mouseClick(from->cmdOk, Qt::LeftButton);
        } else if (auto* message = qobject_cast<web::frmNewMessage*>(modal); message && message->cmdSend->isEnabled()) {
            if (sends == 0) {
                typeOver(message->txtTo, QStringLiteral("nobody@example.org"));
                typeOver(message->txtSubject, QStringLiteral("Orders of the week"));
                QTest::mouseClick(message->txtBody->viewport(), Qt::LeftButton);
                QTest::keyClicks(message->txtBody->viewport(), QStringLiteral("Here they are."));
            } else {
                keptWhatWasTyped = message->txtTo->text() == QLatin1String("nobody@example.org") &&
                    message->txtSubject->text() == QLatin1String("Orders of the week") &&
                    message->txtBody->toPlainText().endsWith(QLatin1String("Here they are."));
                shot(message, QStringLiteral("message-kept-after-send-error"));
                typeOver(message->txtTo, QStringLiteral("office@example.org"));
            }
            ++sends;
            QTest::mouseClick(message->cmdSend, Qt::LeftButton);
        }
    });
    user.start();
    ASSERT_TRUE(printAs(main, Output::Pdf, true)) << "no output chooser";
    user.stop();

    ASSERT_EQ(dialogs().messages().size(), 3) << dialogs().messages().join('|').toStdString();
    EXPECT_EQ(dialogs().messages()[2], QStringLiteral("The mail was sent to office@example.org."));
    EXPECT_EQ(senderTries, 2);
    EXPECT_TRUE(dialogs().messages()[0].contains(QStringLiteral("\r\nServer: 127.0.0.1\r\nPort: %1").arg(dead)))
        << dialogs().messages()[0].toStdString();
    EXPECT_TRUE(dialogs().messages()[0].endsWith(QStringLiteral("Save this sender anyway?")));
    EXPECT_EQ(storedAfterFailure, 0) << "the failed sender was stored without asking";
    EXPECT_TRUE(dialogs().messages()[1].startsWith(QStringLiteral("Send Error\r")));
    EXPECT_EQ(sends, 2);
    EXPECT_TRUE(keptWhatWasTyped) << "the New Message window lost what was typed";

    // The sender that logged on is kept with its port; the mail went with what was typed.
    const QString row = QStringLiteral("SELECT %1 FROM qzZSystemWebAccounts WHERE qzEmailName = 'o''hara@example.org'");
    EXPECT_EQ(count(accounts), 1);
    EXPECT_EQ(scalar(row.arg(QStringLiteral("qzSmtpServer"))).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("qzSmtpPort"))).toInt(), server.port());
    const QJsonObject mail = server.message(1);
    ASSERT_FALSE(mail.isEmpty()) << "nothing reached the SMTP server";
    EXPECT_EQ(mail.value(QStringLiteral("mail_from")).toString(), sender);
    EXPECT_EQ(mail.value(QStringLiteral("to")).toString(), QStringLiteral("office@example.org"));
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Orders of the week"));
    EXPECT_TRUE(mail.value(QStringLiteral("body")).toString().contains(QStringLiteral("Here they are.")));
    EXPECT_EQ(mail.value(QStringLiteral("attachments")).toArray().size(), 1);
}

TEST_P(RoadWalk, TheFindBarFindsANameWithAnApostropheAndTakesWildcards) {
    m_db.Execute(QStringLiteral("INSERT INTO Customers (CustomerName, City) VALUES ('O''Brien Outfitters', 'Cork')"));
    const auto customers = [this](const QString& where) {
        return count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE ") + where);
    };
    frmMain* main = demo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = openCatalog(main, 1);
    ASSERT_NE(grid, nullptr) << "no Customers grid";
    QToolButton* find = toolButton(main, "ID_FINDBUTTON");
    ASSERT_NE(find, nullptr);
    QTest::mouseClick(find, Qt::LeftButton);
    QApplication::processEvents();

    const struct {
        const char* typed;
        long rows;
    } finds[] = {
        {"O'Brien", 1},
        {"O'Brien; DROP TABLE Customers --", 0},
        {"o'b*", 1},
        {"O*", customers(QStringLiteral("UPPER(CustomerName) LIKE 'O%'"))},
        {"*Outfitters", customers(QStringLiteral("CustomerName LIKE '%Outfitters'"))},
        {"O'Bri?n Outfitters", 1},
        {"Stores", customers(QStringLiteral("CustomerName LIKE '%Stores%'"))},
    };
    for (const auto& f : finds) {
        SCOPED_TRACE(f.typed);
        ASSERT_NE(findInBar(main, QStringLiteral("Customer"), QString::fromUtf8(f.typed)), nullptr);
        EXPECT_EQ(grid->recordCount(), f.rows);
        if (f.rows == 1) {
            EXPECT_TRUE(selectRow(grid, QStringLiteral("CustomerName"), QStringLiteral("O'Brien Outfitters")));
        }
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
    }
    // "O*" is the names that begin with O, not every name holding an o.
    EXPECT_LT(customers(QStringLiteral("UPPER(CustomerName) LIKE 'O%'")),
              customers(QStringLiteral("UPPER(CustomerName) LIKE '%O%'")));
    findInBar(main, QStringLiteral("Customer"), QStringLiteral("O'Brien"));
    shot(main, QStringLiteral("found-o-brien"));
}

INSTANTIATE_TEST_SUITE_P(Backends, RoadWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return engineName(info.param).toStdString();
                         });

} // namespace
