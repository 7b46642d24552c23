#pragma once
// The database and session a log-on test starts from: SYSTEM (password "Sys-pw") and
// Anna ("pw"), who sees the catalogs of giveCatalogs; the main window is the start-up's
// window and the registry lives in the test's folder.
#include "../platform/ado/AdoTestDatabase.h"
#include "CatalogFixture.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/UserPasswords.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

namespace qztest {

inline void prepareLogOn(const QString& connectionString, const QDir& folder, bool builtCatalogs = false) {
    win::RegistryKey::setRootFolder(folder.filePath(QStringLiteral("registry")));
    ado::Connection c;
    c.Open(connectionString);
    catalog::CreateConfigTables(c, QStringLiteral("Sys-pw"));
    c.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('Anna', '')"));
    ASSERT_TRUE(catalog::SetUserPassword(c, QStringLiteral("Anna"), QStringLiteral("pw")));
    if (builtCatalogs)
        buildCatalogs(c);
    giveCatalogs(c, QStringLiteral("anna"));
    c.Close();
    Session() = SessionState{};
    Session().gstrAppPath = folder.path();
    modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
}

// Starts the program with these arguments; the main window it shows, else null.
inline frmMain* logOnWindow(const QStringList& arguments) {
    modMain::SetCommandArguments(arguments);
    modMain::Main();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible()) {
            QApplication::processEvents();
            return m;
        }
    return nullptr;
}

inline void endLogOn() {
    Session().gcolRunning.Clear();
    modMain::SetCommandArguments({});
    modMain::SetStartUpParts({});
    closeAllWindows();
    win::RegistryKey::setRootFolder(QString());
}

// Filter tab `number` clicked as a user clicks it.
inline void clickFilterTab(frmMain* w, int number) {
    QTabBar* bar = w->tabFilters()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(number - 1).center());
    QApplication::processEvents();
}

// The widget with the keys, for a failure's message.
inline std::string focusName() {
    const QWidget* f = QApplication::focusWidget();
    return f ? f->metaObject()->className() + std::string(" ") + f->objectName().toStdString() : "nothing";
}

// A test that logs Anna on to a fresh database of one engine; with catalogs, 12, 13 and
// 14 are built over the Clients table (buildCatalogs).
class LogOnTest : public ::testing::Test {
protected:
    void start(adotest::Engine engine, bool builtCatalogs = true) {
        m_db = std::make_unique<adotest::TestDatabase>(engine);
        if (m_db->connectionString().isEmpty())
            GTEST_SKIP() << m_db->error().toStdString();
        prepareLogOn(m_db->connectionString(), QDir(m_dir.path()), builtCatalogs);
    }
    void TearDown() override { endLogOn(); }
    frmMain* logOn() { return logOnWindow(QStringList{"-U", "anna", "-P", "pw", "-D", m_db->connectionString()}); }

    std::unique_ptr<adotest::TestDatabase> m_db;
    QTemporaryDir m_dir;
};

// The same on each engine a suite is instantiated with.
class LogOnEngineTest : public LogOnTest, public ::testing::WithParamInterface<adotest::Engine> {
protected:
    void SetUp() override { start(GetParam()); }
};

} // namespace qztest
