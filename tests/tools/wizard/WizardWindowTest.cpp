// The wizard window: its steps and navigation, the data link run on "dbother.udl" and the
// tree of the external database's tables, on SQLite files and on the test PostgreSQL server.
#include "WizardFixture.h"

#include "catalog/CatalogTestDb.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/win/Twips.h"
#include "tools/wizard/CShellExecute.h"
#include "tools/wizard/frmDataLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

using namespace wizardtest;
using qzWizardDB::frmDataLink;
using qzWizardDB::frmWizard;

namespace {

// Drives the real widgets with mouse and keyboard events, then reads the result from the widgets,
// the connection object and the recorded message boxes. The link file lies in m_libFolder, which
// SetUp makes anew, so a link written by one test does not reach the next. The tests that need a
// PostgreSQL server fail with a hint if there is none.
class WizardWindowTest : public WizardTest {
protected:
    // The index is that of cmdNav: in these tests 1 goes back, 2 goes forward and 3 finishes. A
    // disabled button ignores the click, so a wrong enabled state shows up as a step that did not
    // change.
    void press(frmWizard* w, int button) { QTest::mouseClick(w->cmdNav[button], Qt::LeftButton); }
    QString udl() const { return QDir(m_libFolder).filePath(QStringLiteral("dbother.udl")); }

    // Clicks "..." and, once the data link dialog is up, lets `fill` work it.
    void runDataLink(frmWizard* w, const std::function<void(frmDataLink*)>& fill) {
        // Queued before the click, because the dialog is worked from its event loop while the
        // click is still being handled. The captures by reference hold only as long as the timer
        // fires before this method returns. A failing ASSERT in here leaves the lambda alone, not
        // the test, and `fill` is then not run.
        QTimer::singleShot(0, [&] {
            frmDataLink* dialog = w->findChild<frmDataLink*>();
            ASSERT_NE(dialog, nullptr);
            fill(dialog);
        });
        // The callers read the connect string and the connection right after this returns, so
        // `fill` has to finish the dialog itself; each one ends with a click on cmdOK.
        QTest::mouseClick(w->cmdFindDb, Qt::LeftButton);
    }
    // The PostgreSQL page filled for the test server, as a user types it.
    static void typeServer(frmDataLink* dialog, const QString& database, const QString& password) {
        // The provider page comes first, since the fields typed into belong to it. A variable that
        // is not set yields an empty string, so nothing is typed into its field.
        dialog->cboProvider->setCurrentIndex(frmDataLink::PagePostgres);
        QTest::keyClicks(dialog->txtServer, qEnvironmentVariable("QZ_TEST_PG_HOST"));
        QTest::keyClicks(dialog->txtPort, qEnvironmentVariable("QZ_TEST_PG_PORT"));
        QTest::keyClicks(dialog->txtDatabase, database);
        QTest::keyClicks(dialog->txtUser, qEnvironmentVariable("QZ_TEST_PG_USER"));
        QTest::keyClicks(dialog->txtPassword, password);
    }
    // Runs the statements on `connection`, as the engine takes them.
    static void build(const QString& connection, std::initializer_list<const char*> statements) {
        // Uses a connection of its own and closes it, so the wizard later opens the database by
        // itself. The statements run in the order given: a view has to follow the table it selects
        // from.
        ado::Connection c;
        c.Open(connection);
        for (const char* sql : statements)
            c.ExecuteNative(QString::fromLatin1(sql));
        c.Close();
    }
    // A new database on the test server, dropped at the end.
    std::unique_ptr<qztest::NewDatabaseTarget> newServerDatabase() {
        // The result is null when there is no test server, so a caller must check it before use.
        // It must also hold on to the pointer for the whole test, because the database lasts only
        // as long as the target object.
        auto target = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
        if (target)
            ado::Connection::CreateDatabase(target->connectionString());
        return target;
    }
    // Lists the children of the first root in tree order, or nothing if the tree is empty. It does
    // not tell tables from other children: a root whose tables are still unread has one child too,
    // so tests of that state look at childCount() instead.
    QStringList tableNodes(frmWizard* w) {
        QStringList out;
        if (QTreeWidgetItem* root = w->tvwBrowser->topLevelItem(0))
            for (int i = 0; i < root->childCount(); ++i)
                out << root->child(i)->text(0);
        return out;
    }
};

TEST_F(WizardWindowTest, NavigationOverTheThreeSteps) {
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    // The state on opening: import is on, and on step 0 there is nothing to go back to and nothing
    // to finish yet.
    EXPECT_TRUE(w->chkImportExternal->isChecked());
    EXPECT_FALSE(w->cmdNav[1]->isEnabled());
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
    EXPECT_EQ(w->ButtonBar1->groupCaption(1), QStringLiteral("Items"));
    shot(w, QStringLiteral("wizard-step0"));

    // Checked and empty: the message, and no step.
    qztest::dialogs().expectMsgBox();
    press(w, 2);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Please specify a connect string before continuing.")});
    // An empty connect string is only a reminder, so the box has the information icon; a
    // connection that fails further down gets the critical one.
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, int(ui::vbInformation));
    EXPECT_EQ(w->CurrentStep(), 0);

    // Cleared: straight to the menu and back, Finish then enabled on step 0; no tree.
    w->chkImportExternal->click();
    EXPECT_FALSE(w->chkImportExternal->isChecked());
    EXPECT_TRUE(w->txtConnectString->isHidden());
    EXPECT_TRUE(w->cmdFindDb->isHidden());
    press(w, 2);
    // Next goes from step 0 to step 2. Step 1 chooses among external tables, and without an import
    // there are none to choose from, so Back also returns straight to 0.
    EXPECT_EQ(w->CurrentStep(), 2);
    EXPECT_TRUE(w->cmdNav[3]->isEnabled());
    EXPECT_FALSE(w->cmdNav[2]->isEnabled());
    // The frame of the current step sits at the left edge of the window.
    EXPECT_EQ(w->fraStep[2]->x(), 0);
    shot(w, QStringLiteral("wizard-step2"));
    press(w, 1);
    EXPECT_EQ(w->CurrentStep(), 0);
    EXPECT_TRUE(w->cmdNav[3]->isEnabled());
    EXPECT_EQ(w->tvwBrowser->topLevelItemCount(), 0);

    // A typed text passes the check, but the tree finds no connection: a critical box and
    // a root still waiting for its tables. Back leaves the choice open (it can be mended),
    // and Next reads the tables again.
    w->chkImportExternal->click();
    w->txtConnectString->setPlainText(QStringLiteral("typed by hand"));
    // Drops the boxes recorded so far, so that the count and calls()[0] below refer to this press
    // alone.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    press(w, 2);
    EXPECT_EQ(w->CurrentStep(), 1);
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, int(ui::vbCritical));
    ASSERT_EQ(w->tvwBrowser->topLevelItemCount(), 1);
    EXPECT_EQ(w->tvwBrowser->topLevelItem(0)->text(0), QStringLiteral("Tables"));
    // The one child is not a table, since no connection was found to read any from. It keeps the
    // place until the tables are read.
    EXPECT_EQ(w->tvwBrowser->topLevelItem(0)->childCount(), 1);
    press(w, 1);
    EXPECT_EQ(w->CurrentStep(), 0);
    // Finish was enabled on step 0 a moment ago, when the import was off. With the import on and
    // step 2 not yet reached again, it stays disabled.
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
    EXPECT_TRUE(w->chkImportExternal->isEnabled());
    EXPECT_TRUE(w->txtConnectString->isEnabled());
    EXPECT_TRUE(w->cmdFindDb->isEnabled());

    // Finish imports from the text typed, says why it cannot, and unloads the window.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(); // the tables read again
    press(w, 2);
    EXPECT_EQ(qztest::dialogs().calls().size(), 1);
    // Going on from step 1 to step 2 raises no further box, although the tables could not be read;
    // no box is expected for this press.
    press(w, 2);
    EXPECT_EQ(w->CurrentStep(), 2);
    qztest::dialogs().clear();
    // Two boxes are announced because Finish does not stop at the failed import but carries on
    // with the next step. Only the text of the first is checked.
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox(); // the properties step after it
    press(w, 3);
    ASSERT_FALSE(qztest::dialogs().messages().isEmpty());
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(
        QStringLiteral("Error importing tables/views.\rProvider cannot be found")))
        << qztest::dialogs().messages()[0].toStdString();
    // The window is gone after Finish even though the import failed, so `w` must not be used from
    // here on.
    EXPECT_EQ(frmWizard::instance(), nullptr);
    EXPECT_FALSE(qzWizardDB::Settings().running);
}

TEST_F(WizardWindowTest, TheNavigationStripGivesWayInANarrowWindow) {
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    // Both helpers measure afresh on each call, so the same expressions serve before and after the
    // resize.
    const auto finishLeft = [w] { return win::PixelsToTwips(w->cmdNav[3]->x()); };
    const auto innerWidth = [w] { return win::PixelsToTwips(w->width()); };
    EXPECT_TRUE(w->picNav->isVisible());
    // With the window 8625 twips wide, Finish is expected at 8625 - 550 - 1092 = 6983 and button 0
    // at 8625 - 550 - 4368 - 900 = 2807. The tolerance of 15 twips is one pixel at 96 dpi, which
    // covers the rounding between the units.
    EXPECT_NEAR(finishLeft(), innerWidth() - 550 - 1092, 15);
    EXPECT_NEAR(win::PixelsToTwips(w->cmdNav[0]->x()), innerWidth() - 550 - 4 * 1092 - 900, 15);
    // At 5700 twips the strip picNav is hidden, and the 550 and 900 twips kept for the wide layout
    // drop out: Finish moves to 5700 - 1092 = 4608 and button 0 to 5700 - 4368 = 1332.
    w->resize(win::TwipsToPixels(5700), w->height());
    EXPECT_FALSE(w->picNav->isVisible());
    EXPECT_NEAR(finishLeft(), innerWidth() - 1092, 15);
    EXPECT_NEAR(win::PixelsToTwips(w->cmdNav[0]->x()), innerWidth() - 4 * 1092, 15);
}

TEST_F(WizardWindowTest, AMissingDataLinkFileIsNamedAndTheTextKept) {
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    w->txtConnectString->setPlainText(QStringLiteral("kept"));
    // A missing file is made afresh; one that cannot be made is missing: its folder is a file.
    ASSERT_TRUE(QDir(m_libFolder).removeRecursively());
    QFile blocker(m_libFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // One failure gives two boxes: first the bare error number from the launch, then the wizard's
    // message with the path.
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    QTest::mouseClick(w->cmdFindDb, Qt::LeftButton);
    const QStringList boxes = qztest::dialogs().messages();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], QStringLiteral("Error on LaunchDocument: 2"));
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Error launching ") + udl() +
                                    QStringLiteral("\rPlease ensure this file exists.\r")))
        << boxes[1].toStdString();
    // The 33 characters are the fixed sentence with its two carriage returns: 31 + 2. A longer
    // text proves that a reason follows the sentence.
    EXPECT_GT(boxes[1].size(), (QStringLiteral("Error launching ") + udl()).size() + 33);
    EXPECT_EQ(qztest::dialogs().calls()[1].title, QStringLiteral("Application Wizard"));
    EXPECT_EQ(w->txtConnectString->toPlainText(), QStringLiteral("kept"));
}

// The file is there but the database it names does not answer: the box names that database,
// not the link file, and does not send the designer looking for the file; the wizard stays.
TEST_F(WizardWindowTest, ADatabaseThatDoesNotAnswerIsNotCalledAMissingFile) {
    // The parent folder does not exist either, so SQLite cannot simply create an empty database at
    // this path.
    const QString nowhere = m_dir.filePath(QStringLiteral("no-such-folder/external.db"));
    const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Makes 4100 bytes of plain text. The file can be opened, but SQLite finds no database header
    // in it, which is a different failure from a path that leads nowhere.
    text.write(QByteArray("These are notes, and no database at all.\n").repeated(100));
    text.close();
    const struct {
        const char* engine;
        std::function<void(frmDataLink*)> fill;
        QString named; // what the box names as the database
        const char* reason; // in the box or its details, when the engine is sure
    } cases[] = {
        {"SQLite",
         [&](frmDataLink* dialog) {
             dialog->cboProvider->setCurrentIndex(frmDataLink::PageSqlite);
             QTest::keyClicks(dialog->txtFile, nowhere);
         },
         nowhere, ""},
        {"a text file",
         [&](frmDataLink* dialog) {
             dialog->cboProvider->setCurrentIndex(frmDataLink::PageSqlite);
             QTest::keyClicks(dialog->txtFile, notes);
         },
         notes, "not a database"},
        {"PostgreSQL",
         [](frmDataLink* dialog) {
             dialog->cboProvider->setCurrentIndex(frmDataLink::PagePostgres);
             // The name ending .invalid is reserved and does not resolve, so the case needs no
             // test server and does not depend on the network.
             QTest::keyClicks(dialog->txtServer, QStringLiteral("no-such-server.invalid"));
             QTest::keyClicks(dialog->txtDatabase, QStringLiteral("demo"));
             QTest::keyClicks(dialog->txtUser, QStringLiteral("demo"));
         },
         QStringLiteral("Provider=SQLOLEDB;Data Source=no-such-server.invalid"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        // The three cases share one link file, and the dialog starts from what that file holds.
        // Emptying it keeps the entries of one case out of the next, where keyClicks would type on
        // to them.
        ado::WriteDataLink(udl(), QString());
        frmWizard* w = openWizard();
        ASSERT_NE(w, nullptr);
        w->txtConnectString->setPlainText(QStringLiteral("kept"));
        qztest::dialogs().clear();
        // The box appears while runDataLink is still at work, so it has to be announced before the
        // dialog is opened.
        qztest::dialogs().expectMsgBox();
        runDataLink(w, [&](frmDataLink* dialog) {
            c.fill(dialog);
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        });
        const QStringList boxes = qztest::dialogs().messages();
        ASSERT_EQ(boxes.size(), 1);
        const QString head = QStringLiteral("Error connecting to the database in ") + c.named;
        EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
        // One character more than the head could be a mere separator; the text must be longer than
        // that, so a reason follows the name.
        EXPECT_GT(boxes[0].size(), head.size() + 1);
        // The engine's own words, under the box's details.
        const ui::DialogCall& box = qztest::dialogs().calls().last();
        // The engine's words may stand in the text or in the details, so both are searched as one
        // string.
        EXPECT_TRUE((box.text + box.details).contains(QLatin1String(c.reason))) << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains(QStringLiteral("dbother.udl")));
        EXPECT_FALSE(boxes[0].contains(QStringLiteral("ensure this file exists")));
        EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Application Wizard"));
        EXPECT_EQ(w->txtConnectString->toPlainText(), QStringLiteral("kept"));
        EXPECT_TRUE(w->isVisible()) << "the wizard stays open";
        // Closes the window so that openWizard() makes a new one for the next case.
        w->close();
    }
}

// A connection string typed into the box, or typed over the data link's, names the
// external database.
TEST_F(WizardWindowTest, AConnectionStringTypedIntoTheBoxListsItsTables) {
    const QString typed = m_dir.filePath(QStringLiteral("typed.db"));
    const QString linked = m_dir.filePath(QStringLiteral("linked.db"));
    // Each database has one table with a name of its own, so the tree shows at once which of the
    // two files was read.
    for (const auto& [file, table] : {std::pair{typed, "Typed"}, std::pair{linked, "Linked"}}) {
        ado::Connection::CreateDatabase(jet(file));
        // The pointer from constData() belongs to a temporary QByteArray. It lives until the end
        // of the full expression, so it is valid throughout build() but must not be kept in a
        // variable.
        build(jet(file), {(QByteArray("CREATE TABLE ") + table + " (id INTEGER)").constData()});
    }
    // The first pass types into an empty box. The second makes a link to linked.db first, so that
    // a connection is already set which the typed text has to replace.
    for (const bool overLink : {false, true}) {
        SCOPED_TRACE(overLink ? "over the data link's" : "typed alone");
        ado::WriteDataLink(udl(), QString());
        frmWizard* w = openWizard();
        ASSERT_NE(w, nullptr);
        w->chkImportExternal->setChecked(true);
        if (overLink) {
            runDataLink(w, [&](frmDataLink* dialog) {
                dialog->cboProvider->setCurrentIndex(frmDataLink::PageSqlite);
                dialog->txtFile->setText(linked);
                QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
            });
            // Makes sure that the link really took effect; without it, the second pass would prove
            // no more than the first.
            ASSERT_EQ(w->txtConnectString->toPlainText(), jet(linked));
        }
        qztest::dialogs().clear();
        w->txtConnectString->setPlainText(jet(typed));
        press(w, 2);
        EXPECT_EQ(w->CurrentStep(), 1);
        EXPECT_EQ(tableNodes(w), QStringList{QStringLiteral("Typed")});
        // The tree alone could be right by chance of timing; this shows that the connection itself
        // now names the typed file and not the linked one.
        EXPECT_EQ(w->externalConnection().ConnectionString(), jet(typed));
        EXPECT_TRUE(qztest::dialogs().calls().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
        w->close();
    }
}

TEST_F(WizardWindowTest, AnSqliteFileChosenInTheDataLinkDialogListsItsTables) {
    const QString external = m_dir.filePath(QStringLiteral("external.db"));
    ado::Connection::CreateDatabase(jet(external));
    // Of these four only Customers and Orders may be listed: qzUserConfigX is left out for its
    // prefix, and BigOrders because it is a view.
    build(jet(external),
          {"CREATE TABLE Customers (id INTEGER)", "CREATE TABLE Orders (id INTEGER)",
           "CREATE TABLE qzUserConfigX (id INTEGER)", "CREATE VIEW BigOrders AS SELECT * FROM Orders"});
    ado::WriteDataLink(udl(), QString());
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    runDataLink(w, [&](frmDataLink* dialog) {
        EXPECT_TRUE(w->isEnabled()); // the wizard stays usable while the dialog is open
        dialog->cboProvider->setCurrentIndex(frmDataLink::PageSqlite);
        dialog->txtFile->setText(external);
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(w->txtConnectString->toPlainText(), jet(external));
    EXPECT_EQ(w->externalConnection().ConnectionString(), jet(external));
    // The dialog leaves the connection string set but the connection closed, so the external file
    // is not held open between the steps.
    EXPECT_EQ(w->externalConnection().State(), ado::adStateClosed);

    press(w, 2);
    EXPECT_EQ(w->CurrentStep(), 1);
    EXPECT_EQ(tableNodes(w), (QStringList{QStringLiteral("Customers"), QStringLiteral("Orders")}));
    // A node's key is the letter k followed by the table name, so Orders gives kOrders.
    EXPECT_EQ(frmWizard::nodeKey(w->tvwBrowser->topLevelItem(0)->child(1)), QStringLiteral("kOrders"));
    EXPECT_TRUE(w->tvwBrowser->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST_F(WizardWindowTest, APostgresServerWithASavedPasswordListsItsBaseTables) {
    const auto target = newServerDatabase();
    ASSERT_NE(target, nullptr) << "no PostgreSQL test server (scripts/services start)";
    // The quotes keep the capitals, which PostgreSQL would otherwise fold to lower case. The
    // prefix test minds the case: qzUserConfigX and qzGroupY are left out, while QZGROUPZ stays in
    // the list expected below.
    build(target->connectionString(),
          {"CREATE TABLE \"Customers\" (id integer)", "CREATE TABLE \"Orders\" (id integer)",
           "CREATE TABLE \"qzUserConfigX\" (id integer)", "CREATE TABLE \"qzGroupY\" (id integer)",
           "CREATE TABLE \"QZGROUPZ\" (id integer)", "CREATE VIEW \"BigOrders\" AS SELECT * FROM \"Orders\""});
    // The name of the new database is taken from its connection string, where it is the Initial
    // Catalog, because the dialog wants it as a field of its own.
    const QString database = ado::ConnectionStringValue(target->connectionString(), QStringLiteral("Initial Catalog"));
    ado::WriteDataLink(udl(), QString());
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    runDataLink(w, [&](frmDataLink* dialog) {
        EXPECT_FALSE(dialog->chkSavePassword->isChecked());
        // The semicolon separates the entries of a connection string. Unless the password is
        // quoted there, it would be cut to a single s.
        typeServer(dialog, database, QStringLiteral("s;cret"));
        dialog->chkSavePassword->click();
        shot(dialog, QStringLiteral("wizard-datalink"));
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    const QString shown = w->txtConnectString->toPlainText();
    // The box shows four asterisks for the password while the connection keeps the real one. The
    // masked text is therefore not a string one could connect with.
    EXPECT_TRUE(shown.contains(QStringLiteral("Password=****"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("s;cret")));
    EXPECT_EQ(ado::ConnectionStringValue(w->externalConnection().ConnectionString(), QStringLiteral("Password")),
              QStringLiteral("s;cret"));

    press(w, 2);
    EXPECT_EQ(tableNodes(w),
              (QStringList{QStringLiteral("Customers"), QStringLiteral("Orders"), QStringLiteral("QZGROUPZ")}));
    QTreeWidgetItem* root = w->tvwBrowser->topLevelItem(0);
    // Ticking the root ticks all its tables, and clearing it clears them again.
    root->setCheckState(0, Qt::Checked);
    for (int i = 0; i < root->childCount(); ++i)
        EXPECT_EQ(root->child(i)->checkState(0), Qt::Checked);
    shot(w, QStringLiteral("wizard-step1"));
    root->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(root->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

// "Allow saving password" off: the file gets no password, yet the wizard's connection logs on
// with the one typed for as long as the wizard runs.
TEST_F(WizardWindowTest, APasswordNotSavedServesTheWizardButStaysOutOfTheFile) {
    const auto target = newServerDatabase();
    ASSERT_NE(target, nullptr) << "no PostgreSQL test server (scripts/services start)";
    build(target->connectionString(), {"CREATE TABLE \"Customers\" (id integer)"});
    const QString database = ado::ConnectionStringValue(target->connectionString(), QStringLiteral("Initial Catalog"));
    ado::WriteDataLink(udl(), QString());
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    runDataLink(w, [&](frmDataLink* dialog) {
        // The password holds a quote and a semicolon, so it survives only if the quote inside the
        // quoted value is handled as well.
        typeServer(dialog, database, QStringLiteral("s\"c;ret"));
        EXPECT_FALSE(dialog->chkSavePassword->isChecked());
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    // Reads the file back from disk, because the connect string box masks the password and could
    // not show whether it was saved.
    const QString saved = ado::ReadDataLink(udl());
    EXPECT_TRUE(ado::ConnectionStringValue(saved, QStringLiteral("Password")).isEmpty()) << saved.toStdString();
    // Looks for the end of the password only: a quote may be written doubled, and a search for the
    // whole text would then miss it.
    EXPECT_FALSE(w->txtConnectString->toPlainText().contains(QStringLiteral("c;ret")));
    EXPECT_EQ(ado::ConnectionStringValue(w->externalConnection().ConnectionString(), QStringLiteral("Password")),
              QStringLiteral("s\"c;ret"));
    // The tables can be read only if the connection logs on with the password held in memory, as
    // the file has none.
    press(w, 2);
    EXPECT_EQ(tableNodes(w), QStringList{QStringLiteral("Customers")});
}

TEST_F(WizardWindowTest, ATableNamedTwiceInTwoSchemasStopsTheTree) {
    const auto target = newServerDatabase();
    ASSERT_NE(target, nullptr) << "no PostgreSQL test server (scripts/services start)";
    // Both Beta tables would get the key kBeta. The tree takes Alpha and the first Beta, stops at
    // the second with the error, and never gets to Gamma.
    build(target->connectionString(),
          {"CREATE TABLE \"Alpha\" (id integer)", "CREATE SCHEMA other", "CREATE TABLE \"Beta\" (id integer)",
           "CREATE TABLE other.\"Beta\" (id integer)", "CREATE TABLE \"Gamma\" (id integer)"});
    // The link file is written complete, so the dialog needs no more than a click on OK.
    ado::WriteDataLink(udl(), target->connectionString());
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    runDataLink(w, [](frmDataLink* dialog) { QTest::mouseClick(dialog->cmdOK, Qt::LeftButton); });
    qztest::dialogs().expectMsgBox();
    press(w, 2);
    ASSERT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Key is not unique in collection")});
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, int(ui::vbCritical));
    EXPECT_EQ(tableNodes(w), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // The connection is closed even when filling the tree breaks off halfway.
    EXPECT_EQ(w->externalConnection().State(), ado::adStateClosed);
}

} // namespace
