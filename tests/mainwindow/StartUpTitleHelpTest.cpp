// What log-on gives the window beyond its catalogs: the designer's title and about entry,
// and the help entry, which exists only for a help file present in the application folder.
#include "../platform/ado/AdoTestDatabase.h"
#include "LogOnFixture.h"
#include "core/BrandingInfo.h"
#include "core/frmLogin.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Logs on to a fresh database whose site record names a help file for users and one for the
// designer. Neither file exists until a test writes it, so each test decides which help is
// present.
class StartUpTitleHelp : public ::testing::Test {
protected:
    void SetUp() override {
        m_db = std::make_unique<adotest::TestDatabase>(adotest::Engine::Sqlite);
        // TestDatabase reports failure by an empty connection string; its error text then says why
        // the test cannot run.
        ASSERT_FALSE(m_db->connectionString().isEmpty()) << m_db->error().toStdString();
        qztest::prepareLogOn(m_db->connectionString(), QDir(m_dir.path()));
        ado::Connection c;
        c.Open(m_db->connectionString());
        c.Execute(QStringLiteral("DELETE FROM qzUserConfigSiteInfo"));
        c.Execute(QStringLiteral("INSERT INTO qzUserConfigSiteInfo (qzAppName, qzHelpFile, qzHelpDescription, "
                                 "qzSysHelpFile, qzSysHelpDescription) VALUES ('Ledger', 'ledger.html', "
                                 "'Ledger Help', 'design.html', 'Design Help')"));
    }
    void TearDown() override { qztest::endLogOn(); }

    // Gives null when the start ends without a main window, which some tests expect.
    frmMain* logOn(const char* user, const char* password) {
        return qztest::logOnWindow(QStringList{"-U", QString::fromLatin1(user), "-P", QString::fromLatin1(password),
                                               "-D", m_db->connectionString()});
    }
    // Write the file before logging on, as that is when its presence is checked. A failed ASSERT
    // here leaves only this function; the test itself goes on.
    void writeFile(const char* name) {
        QFile f(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    // A missing entry gives an empty text, the same as an entry without a caption. A test that
    // must know the entry is absent asks findTool() itself.
    static QString caption(frmMain* w, const char* id) {
        const auto* tool = w->tlbMain()->findTool(QString::fromLatin1(id));
        return tool ? tool->action()->text() : QString();
    }

    std::unique_ptr<adotest::TestDatabase> m_db;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(StartUpTitleHelp, SystemGetsTheSetUpTitleTheDesignersAboutAndHelp) {
    // Both files are present, so the choice between them depends on the user alone.
    writeFile("design.html");
    writeFile("ledger.html");
    // SYSTEM has no views of the system set here: told so, and keeps the window.
    qztest::dialogs().expectMsgBox();
    frmMain* w = logOn("SYSTEM", "Sys-pw");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ledger - Set Up"));
    EXPECT_TRUE(Session().gbSystemMode) << "no branding record keeps SYSTEM from designing";
    EXPECT_TRUE(caption(w, "ID_ABOUT").contains(QStringLiteral("About Brackenfold's Quillark")))
        << caption(w, "ID_ABOUT").toStdString();
    EXPECT_TRUE(caption(w, "ID_HELP").contains(QStringLiteral("Design Help"))) << "the designer's help file";
    EXPECT_EQ(Session().gstrHelpFile, m_dir.filePath(QStringLiteral("design.html")));
}

TEST_F(StartUpTitleHelp, AUsersHelpEntryNeedsItsFile) {
    writeFile("design.html"); // the designer's file is no help for a user
    frmMain* w = logOn("anna", "pw");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ledger"));
    EXPECT_TRUE(Session().gstrHelpFile.isEmpty());
    EXPECT_EQ(w->tlbMain()->findTool(QStringLiteral("ID_HELP")), nullptr) << "no help file, no help entry";
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << "a missing help file shows nothing";
    // The first window was built without the help entry. A second log-on is needed to see the new
    // file.
    qztest::closeAllWindows();

    writeFile("ledger.html");
    w = logOn("anna", "pw");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Session().gstrHelpFile, m_dir.filePath(QStringLiteral("ledger.html")));
    EXPECT_TRUE(caption(w, "ID_HELP").contains(QStringLiteral("Ledger Help")));
}

TEST_F(StartUpTitleHelp, AWrongGivenPasswordIsTriedAgainAsGivenAndThenTheProgramCloses) {
    // A log-on dialog would be the fault: it is counted and cancelled.
    int logOnDialogs = 0;
    // A log-on dialog would wait for input and hang the test, so the timer is there to end it as
    // well as count it.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<LoginDialog*>(QApplication::activeModalWidget())) {
            ++logOnDialogs;
            d->reject();
        }
    });
    watch.start();
    // Without a catalog argument there are three tries, and the given password is used for each:
    // two boxes ask to try again and the third announces the end.
    for (int i = 0; i < 3; ++i)
        qztest::dialogs().expectMsgBox();
    EXPECT_EQ(logOn("anna", "wrong"), nullptr);
    watch.stop();
    EXPECT_EQ(logOnDialogs, 0);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList({"Verification Failed - Try Again", "Verification Failed - Try Again",
                           "Verification Failed - Closing Application"}));
}

TEST_F(StartUpTitleHelp, AnEmptyApplicationNameGivesAnEmptyTitleAndTheScheduleCaptionIsFourteenPoints) {
    ado::Connection c;
    c.Open(m_db->connectionString());
    c.Execute(QStringLiteral("UPDATE qzUserConfigSiteInfo SET qzAppName = ''"));
    frmMain* w = logOn("anna", "pw");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Session().gstrAppTitle, QString());
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(w->lblSched()->font().pointSize(), 14);
    // The bar must grow with the larger font; a fixed height could cut the text off.
    EXPECT_GE(w->lblSched()->height(), w->lblSched()->sizeHint().height()) << "the caption bar holds its text";
    qztest::closeAllWindows();

    qztest::dialogs().expectMsgBox(); // no catalogs of the system set for SYSTEM here
    w = logOn("SYSTEM", "Sys-pw");
    ASSERT_NE(w, nullptr);
    // " - Set Up" is added to whatever the name is, so an empty name leaves the leading blank.
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" - Set Up"));
}

TEST_F(StartUpTitleHelp, ADatabaseWithoutTheViewTableEndsWithErrorLoadingCatalogSettings) {
    ado::Connection c;
    c.Open(m_db->connectionString());
    // The log-on itself still works, as the user table is untouched; the failure comes when the
    // catalogs are loaded.
    c.Execute(QStringLiteral("DROP TABLE qzUserConfigCatalogViews"));
    c.Close();
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(logOn("anna", "pw"), nullptr);
    const QStringList shown = qztest::dialogs().messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error loading catalog settings.\r"))) << shown[0].toStdString();
    // The reason comes from the database and its wording is not fixed, so the test asks only that
    // some text follows the heading.
    EXPECT_GT(shown[0].size(), QStringLiteral("Error loading catalog settings.\r").size()) << "with the reason";
}

namespace {

// A packaged application's branding record whose system password is "Packaged-pw".
class PackagedBranding : public EmptyBrandingInfo {
public:
    bool IsLoaded() const override { return true; }
    // The user table still holds "Sys-pw" for SYSTEM. That password therefore logs on but fails
    // this second check, and the designer rights depend on the second one.
    bool IsSystemPassword(const QString& password) const override { return password == QLatin1String("Packaged-pw"); }
};

} // namespace

TEST_F(StartUpTitleHelp, ABrandingRecordWithAnotherSystemPasswordLeavesSystemWithoutDesignerRights) {
    // Replaces the start-up parts before the log-on. The branding maker has to be on the window
    // from the moment it is made, because the log-on reads the branding.
    modMain::SetStartUpParts({[] {
                                  auto* w = new frmMain;
                                  w->setBrandingMaker([] { return std::make_shared<PackagedBranding>(); });
                                  return w;
                              },
                              {},
                              {}});
    writeFile("design.html");
    qztest::dialogs().expectMsgBox(); // no catalogs of the system set for SYSTEM here
    frmMain* w = logOn("SYSTEM", "Sys-pw");
    ASSERT_NE(w, nullptr);
    // The pointer is tested first, so a missing branding object fails the test and does not crash
    // it.
    EXPECT_TRUE(Session().goBranding && Session().goBranding->IsLoaded()) << "the supplied branding object is read";
    EXPECT_FALSE(Session().gbSystemMode);
    EXPECT_FALSE(Session().gbDesignerMode);
    // The title follows the user SYSTEM and not the designer rights, which are off here.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ledger - Set Up"));
    EXPECT_FALSE(caption(w, "ID_ABOUT").contains(QStringLiteral("Brackenfold's Quillark")));
    EXPECT_TRUE(Session().gstrHelpFile.isEmpty()) << "the user's help file, absent here; never the designer's";
}

TEST_F(StartUpTitleHelp, SystemWithoutDesignerRightsSeesOnlyTheCatalogsSixAndThirty) {
    // The system set's start-up record lists 5, 6 and 30, and SYSTEM has a view of each.
    ado::Connection c;
    c.Open(m_db->connectionString());
    // The views below name the group 'Design' and no user, so SYSTEM gets them through this
    // membership.
    c.Execute(QStringLiteral("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('SYSTEM', 'Design')"));
    c.Execute(QStringLiteral("INSERT INTO qzZSystemConfigCatalogViews (qzViewId, qzCatalogId, qzUserId, qzGroup, "
                             "qzDisplayName) VALUES (901, 5, '', 'Design', 'All'), (902, 6, '', 'Design', 'All'), "
                             "(903, 30, '', 'Design', 'All')"));
    const QString group = qztest::enc("Design");
    // The record takes the group three times as %1 and the captions as %2 to %4, for catalogs 5, 6
    // and 30. Group and captions are encoded with enc() first, while the view rows above hold the
    // group in plain text.
    qztest::writeStartupRecord(c,
                               QStringLiteral("SC,1,3,5,5,1,False,%1,%2,6,5,1,False,%1,%3,30,5,1,False,%1,%4")
                                   .arg(group, qztest::enc("Five"), qztest::enc("Six"), qztest::enc("Thirty")),
                               true);
    c.Close();
    // Without branding SYSTEM is the designer and sees all three catalogs; with it, catalog 5
    // drops out although its view and its entry in the record are still there.
    const struct {
        bool packaged;
        QStringList nodes;
    } cases[] = {{false, {"K5", "K6", "K30"}}, {true, {"K6", "K30"}}};
    for (const auto& t : cases) {
        const bool packaged = t.packaged;
        // The flag is captured by value, as the maker is stored and called later, during logOn().
        modMain::SetStartUpParts({[packaged] {
                                      auto* w = new frmMain;
                                      if (packaged)
                                          w->setBrandingMaker([] { return std::make_shared<PackagedBranding>(); });
                                      return w;
                                  },
                                  {},
                                  {}});
        // The rights found in the first round must not reach the second. The reset clears the
        // application path too, so it is set again.
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        frmMain* w = logOn("SYSTEM", "Sys-pw");
        ASSERT_NE(w, nullptr) << packaged;
        EXPECT_EQ(Session().gbSystemMode, !packaged);
        QStringList nodes;
        const QTreeWidgetItem* root = w->tvwCatalog()->topLevelItem(0);
        // If the tree has no root the loop does not run, and the empty list fails the comparison
        // below. The data of each node is its key, "K" and the catalog number.
        for (int i = 0; root && i < root->childCount(); ++i)
            nodes << root->child(i)->data(0, Qt::UserRole).toString();
        EXPECT_EQ(nodes, t.nodes) << packaged;
        // SYSTEM has views here, so the box about missing catalogs that the other SYSTEM tests
        // expect must not appear.
        EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join(" | ").toStdString();
        qztest::closeAllWindows();
    }
}
