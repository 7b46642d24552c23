/*
 * Runs the real start procedure, modMain::Main(), against a small database in a temporary folder
 * and checks who is logged on, which windows come up and what the splash and the package loader
 * were asked to do. Each test sets the command arguments and then calls runMain(), where a timer
 * watches the windows while Main() is still busy and can answer a dialog. The findings come back
 * as a Seen record and are compared with the Session() state. Session, arguments, start-up parts,
 * icon class and registry root are process-wide, so the fixture sets them for each test. A restart
 * or log-off needs a second runMain() after the new session request has been taken.
 */
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "CatalogFixture.h"
#include "catalog/UserPasswords.h"
#include "core/CommandLine.h"
#include "core/Icons.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "core/WindowSettings.h"
#include "core/frmLogin.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Objects.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Stands in for the outside icon library: its pictures are the program's, and it records
// the splash commands it is given.
class IconLibrary : public clsIcons {
    Q_OBJECT
public:
    // Static because the start procedure makes its own object through the registered factory, out
    // of the test's reach. SetUp empties the list, as it would otherwise carry over between tests.
    static inline QStringList commands;
    Q_INVOKABLE void Run() { commands << strCmd(); }
};

// Notes the name and then passes the call on, so the start goes on as it would with an empty
// package.
class RecordingPackage : public EmptyPackageInfo {
public:
    static inline QStringList loaded;
    void LoadPackage(const QString& name) override {
        loaded << name;
        EmptyPackageInfo::LoadPackage(name);
    }
};

// What a run showed. mainWindow and loginDialog stay true once set, even if the window has gone
// again; modal, open and rect are overwritten at each look and hold the last state seen.
struct Seen {
    bool mainWindow = false;
    bool modal = false;
    bool open = false;
    bool loginDialog = false;
    QRect rect;
};

QList<QWidget*> shownWindows() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w;
    return out;
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry lives in this test's own folder, so a window position stored by one test
        // cannot change the first start of another.
        win::RegistryKey::setRootFolder(m_dir.filePath(QStringLiteral("registry")));
        m_previous = QDir::currentPath();
        m_db = m_dir.filePath(QStringLiteral("demo.db"));
        // An application database with one user besides SYSTEM: anna, password "pw".
        ado::Connection::CreateDatabase(conn());
        ado::Connection c;
        c.Open(conn());
        catalog::CreateConfigTables(c, QStringLiteral("Sys-pw"));
        // The name is stored as "Anna" while the tests log on as "anna" or "ANNA", which shows
        // that case does not matter and that the stored spelling wins. The password is set by the
        // next call, not in plain text here.
        c.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('Anna', '')"));
        ASSERT_TRUE(catalog::SetUserPassword(c, QStringLiteral("Anna"), QStringLiteral("pw")));
        qztest::giveCatalogs(c, QStringLiteral("anna"));
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        IconLibrary::commands.clear();
        RecordingPackage::loaded.clear();
        com::registerClass(QStringLiteral("prjIcons.clsIcons"), [] { return std::make_unique<IconLibrary>(); });
        // The parts are the maker of the main window, the maker of the package information and a
        // third one left empty. TearDown puts empty parts back.
        modMain::SetStartUpParts({[] { return new frmMain; }, [] { return std::make_shared<RecordingPackage>(); }, {}});
    }
    void TearDown() override {
        com::unregisterClass(QStringLiteral("prjIcons.clsIcons"));
        modMain::SetCommandArguments({});
        modMain::SetStartUpParts({});
        qztest::closeAllWindows();
        win::RegistryKey::setRootFolder(QString());
        // A run moves the current directory into the temporary folder. It must be left before
        // m_dir, a member, deletes that folder.
        QDir::setCurrent(m_previous);
    }
    QString conn() const { return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_db; }

    // Runs the start procedure while `act` watches the windows that come up; `act`
    // returns true once it has done its part.
    Seen runMain(const std::function<bool(Seen&)>& act = {}) {
        Seen seen;
        QTimer watch;
        watch.setInterval(5);
        // Main() does not return while a modal window is up, but the event loop of that window
        // still fires this timer. That is the test's one chance to see and answer such a window.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : shownWindows()) {
                if (auto* m = qobject_cast<frmMain*>(w)) {
                    seen.mainWindow = true;
                    seen.modal = m->isModal();
                    seen.open = m->connection().State() == ado::adStateOpen;
                    seen.rect = modMain::FormRectTwips(m);
                }
                if (qobject_cast<LoginDialog*>(w))
                    seen.loginDialog = true;
            }
            // Called after the look, so `act` already finds the current windows in `seen`. Once it
            // returns true the timer stops, and windows that come up later are seen only by the
            // look after Main().
            if (act && act(seen))
                watch.stop();
        });
        watch.start();
        modMain::Main();
        watch.stop();
        // An interactive start returns from Main() with its window still open, possibly before the
        // timer has fired at all, so the windows are looked at once more. The modal flag is not
        // refreshed here.
        for (QWidget* w : shownWindows())
            if (auto* m = qobject_cast<frmMain*>(w)) {
                seen.mainWindow = true;
                seen.open = m->connection().State() == ado::adStateOpen;
                seen.rect = modMain::FormRectTwips(m);
            }
        return seen;
    }

    QTemporaryDir m_dir;
    QString m_previous, m_db;
};

} // namespace

TEST_F(StartUp, SingleCatalogStartLogsOnOnceWithoutSplashAndEnds) {
    // A catalog by name: the window shows modal (a catalog number opens its record form instead).
    modMain::SetCommandArguments({"-U", "anna", "-P", "pw", "-D", conn(), "-C", "Orders"});
    const Seen seen = runMain([](Seen& s) {
        if (!s.mainWindow)
            return false;
        // Main() is held by the modal window; closing it lets the procedure go on to its end.
        QApplication::activeModalWidget()->close(); // the single-catalog work ends
        return true;
    });
    EXPECT_TRUE(seen.mainWindow);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.open);
    EXPECT_FALSE(seen.loginDialog);
    // This is the number of tries allowed, not the number used: one for a start with a catalog,
    // three for an interactive start, even though the first try succeeds in both.
    EXPECT_EQ(Session().glngLoginAttempts, 1);
    EXPECT_FALSE(Session().gbInteractive);
    EXPECT_EQ(Session().gstrStartCatalog, QStringLiteral("Orders"));
    EXPECT_TRUE(IconLibrary::commands.isEmpty()); // no splash
    EXPECT_TRUE(RecordingPackage::loaded.isEmpty()); // no package file read
    EXPECT_TRUE(shownWindows().isEmpty());
    EXPECT_EQ(modMain::frmBase(), nullptr);
}

TEST_F(StartUp, InteractiveStartLogsOnGivenUserAndKeepsItsWindowAcrossRestart) {
    modMain::SetCommandArguments({"-U", "anna", "-P", "pw", "-D", conn()});
    Seen seen = runMain();
    EXPECT_TRUE(seen.mainWindow);
    EXPECT_TRUE(seen.open);
    EXPECT_FALSE(seen.loginDialog);
    EXPECT_EQ(Session().glngLoginAttempts, 3);
    EXPECT_EQ(IconLibrary::commands, QStringList({"SPLASH_ON", "SPLASH_OFF"}));
    EXPECT_EQ(RecordingPackage::loaded, QStringList{QDir(m_dir.path()).filePath(QStringLiteral("dblic.qzl"))});
    EXPECT_EQ(modMain::frmIDE(), nullptr);
    EXPECT_FALSE(Session().gbUserGiven);
    // A first start: the window's own size, most of the screen, never below the least.
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The sizes are in twips, 15 to a pixel. An area of 1920 x 1040 gives 1536 x 832 pixels, or
    // 23040 x 12480 twips; one of 800 x 600 would give 9600 x 7200, so the least size of 10035 x
    // 7575 applies.
    EXPECT_EQ(seen.rect.size(),
              QSize(std::max(area.width() * 4 / 5 * 15, 10035), std::max(area.height() * 4 / 5 * 15, 7575)));

    // The user moves the window, then restarts: a new session brings it back there.
    auto* window = qobject_cast<frmMain*>(shownWindows().value(0));
    ASSERT_NE(window, nullptr);
    // All four values are multiples of 15, so they survive the change to pixels and back without
    // rounding: 10500 x 7800 twips is 700 x 520 pixels. The size also lies above the least one,
    // which would otherwise replace it.
    modMain::SetFormRectTwips(window, QRect(300, 450, 10500, 7800));
    window->Restart();
    // Windows given to deleteLater() wait for an event loop, and none is running here, so the
    // pending deletions are carried out by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shownWindows().isEmpty());
    // Restart() only leaves a request behind. Whoever called Main() has to take it and call Main()
    // again.
    ASSERT_TRUE(modMain::TakeNewSessionRequest());
    seen = runMain();
    EXPECT_TRUE(seen.open);
    EXPECT_FALSE(seen.loginDialog);
    EXPECT_EQ(seen.rect, QRect(300, 450, 10500, 7800));
}

TEST_F(StartUp, CancelledLogOnLeavesNoWindow) {
    modMain::SetCommandArguments({"-D", conn()});
    const Seen seen = runMain([](Seen& s) {
        if (auto* d = qobject_cast<LoginDialog*>(QApplication::activeModalWidget())) {
            d->reject();
            return true;
        }
        return false;
    });
    EXPECT_TRUE(seen.loginDialog);
    EXPECT_FALSE(seen.mainWindow);
    EXPECT_TRUE(shownWindows().isEmpty());
    // The splash is switched off on the cancelled path too, or it would stay on the screen.
    EXPECT_EQ(IconLibrary::commands, QStringList({"SPLASH_ON", "SPLASH_OFF"}));
}

TEST_F(StartUp, AfterLogOffTheDialogKeepsTheUserButNotThePassword) {
    modMain::SetCommandArguments({"-D", conn()});
    QString shownUser, shownPassword;
    // Makes the callback that fills in and ends one log-on dialog. User, password and accept are
    // copied into it because they are gone when this lambda returns; the two result strings
    // outlive it and are held by reference.
    const auto answer = [&](const QString& user, const QString& password, bool accept) {
        return [&, user, password, accept](Seen&) {
            auto* d = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
            if (!d)
                return false;
            // Read before anything is typed, so these are the texts the program itself put in the
            // dialog.
            shownUser = d->txtUser->text();
            shownPassword = d->txtPass->text();
            d->txtUser->setText(user);
            d->txtPass->setText(password);
            accept ? d->cmdOK->click() : d->reject();
            return true;
        };
    };
    Seen seen = runMain(answer(QStringLiteral("anna"), QStringLiteral("pw"), true));
    ASSERT_TRUE(seen.open);
    qobject_cast<frmMain*>(shownWindows().value(0))->LogOff();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(modMain::TakeNewSessionRequest());
    // The second dialog is only looked at and then cancelled, hence no main window at the end.
    seen = runMain(answer(QString(), QString(), false));
    EXPECT_EQ(shownUser, QStringLiteral("Anna")); // as the user table holds it
    EXPECT_EQ(shownPassword, QString());
    EXPECT_FALSE(seen.mainWindow);
}

TEST_F(StartUp, WithoutConnectionFilesTheStartSaysWhereItLookedAndEnds) {
    modMain::SetCommandArguments({"-U", "anna", "-C", "1"});
    // Announced beforehand, because the box comes up inside Main().
    qztest::dialogs().expectMsgBox();
    const Seen seen = runMain();
    EXPECT_FALSE(seen.mainWindow);
    EXPECT_TRUE(shownWindows().isEmpty());
    // Nothing to connect to: no log-on is tried, so no connection error follows.
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Can not find ./qzTrusted.txt or ./qzSecured.txt.\rCurrent Directory Is ") +
                          QDir::toNativeSeparators(m_dir.path())});
}

TEST_F(StartUp, DeveloperRunLooksForTheFilesInTheDeveloperFolder) {
    const QString folder = m_dir.filePath(QStringLiteral("dev"));
    QDir().mkpath(folder);
    // Must be set before Main() runs and removed afterwards, since the environment is shared with
    // the tests that follow.
    qputenv("QZ_DEVELOPER", folder.toUtf8());
    modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
    // The whole content of the file is the connection string. No -D is given, so an open
    // connection proves that the file was found in this folder.
    QFile f(QDir(folder).filePath(QStringLiteral("qzTrusted.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conn().toUtf8());
    f.close();
    modMain::SetCommandArguments({"-U", "anna", "-P", "pw"});
    const Seen seen = runMain();
    qunsetenv("QZ_DEVELOPER");
    EXPECT_TRUE(Session().gbRunningFromIDE);
    EXPECT_TRUE(seen.open);
    EXPECT_FALSE(Session().gbSecure);
}

#include "StartUpTest.moc"

TEST_F(StartUp, TheUserTableDecidesWhoLogsOn) {
    modMain::SetCommandArguments({"-D", conn()});
    // Taken in pairs, user first: the first dialog gets "anna" and "wrong", the second "ANNA" and
    // "pw".
    QStringList typed = {"anna", "wrong", "ANNA", "pw"}; // a wrong password, then the right one
    qztest::dialogs().expectMsgBox();
    const Seen seen = runMain([&](Seen&) {
        auto* d = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        // With no dialog up yet the timer keeps waiting; with all pairs used up it stops.
        if (!d || typed.isEmpty())
            return typed.isEmpty();
        d->txtUser->setText(typed.takeFirst());
        d->txtPass->setText(typed.takeFirst());
        d->cmdOK->click();
        // Keeps the timer running, as the next try has to be answered as well.
        return false;
    });
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Verification Failed - Try Again"});
    EXPECT_EQ(Session().gstrUser, QStringLiteral("Anna")); // as the user table holds it
}

// The catalog argument allows one try, so the first failure already closes the program. An unknown
// user gets the same message as a wrong password and so cannot be told from it.
TEST_F(StartUp, AnUnknownUserOrWrongPasswordEndsTheStartAfterItsAttempts) {
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{"nobody", "pw"}, {"anna", "nope"}};
    for (const auto& c : cases) {
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        modMain::SetCommandArguments({"-U", c.user, "-P", c.password, "-D", conn(), "-C", "1"});
        qztest::dialogs().expectMsgBox();
        const Seen seen = runMain();
        EXPECT_FALSE(seen.mainWindow) << c.user;
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Verification Failed - Closing Application"}) << c.user;
        // The messages add up otherwise, and the second case would find two instead of one.
        qztest::dialogs().clear();
    }
}
