#pragma once
// What the wizard tests share: an application database file for the library's settings,
// a library folder of the test's own, screenshots, and waiting on the event loop.

#include "support/TestSupport.h"
#include "catalog/ConfigSchema.h"
#include "core/Icons.h"
#include "platform/ado/Connection.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmCatalog.h"
#include "tools/wizard/frmWizard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace wizardtest {

inline QString jet(const QString& file) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
}

inline void shot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

// Lets the event loop run until `done` holds or `ms` have passed; returns `done()`.
template <typename F> bool waitFor(F&& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

// Runs `work` on the menu item editor once it shows; the command that opens it runs after.
inline void onItemEditor(std::function<void(qzWizardDB::frmCatalog*)> work) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        qzWizardDB::frmCatalog* d = qzWizardDB::frmCatalog::current();
        if (!d || !d->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        work(d);
    });
    timer->start();
}

// The configuration tables the wizard loads its menu from, empty.
inline void addMenuTables(const QString& connection) {
    ado::Connection c;
    c.Open(connection);
    for (const char* name : {"qzUserConfigButtonGroup", "qzGroup", "qzUserConfigCatalogGenerator",
                             "qzUserConfigCatalog", "qzUserConfigCatalogGroups"})
        for (const QString& sql : catalog::ConfigSchema::createTableStatements(
                 *catalog::ConfigSchema::find(QString::fromLatin1(name)), QString::fromLatin1(name), c.Target()))
            c.ExecuteNative(sql);
    c.Close();
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program serves the icon library the bar's items take their pictures from.
        modMain::RegisterIconLibrary();
        m_appDb = m_dir.filePath(QStringLiteral("app.db"));
        ado::Connection::CreateDatabase(jet(m_appDb));
        addMenuTables(jet(m_appDb));
        m_libFolder = m_dir.filePath(QStringLiteral("lib"));
        QDir().mkpath(m_libFolder);
        qzWizardDB::setLibraryFolder(m_libFolder);
        qzWizardDB::Settings() = {};
        qzWizardDB::Settings().strConn = jet(m_appDb);
        m_oldCurrent = QDir::currentPath();
    }
    void TearDown() override {
        if (qzWizardDB::frmWizard* w = qzWizardDB::frmWizard::instance())
            w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qztest::closeAllWindows();
        QDir::setCurrent(m_oldCurrent);
        qzWizardDB::setLibraryFolder(QString());
    }
    // The wizard window, opened as "LOAD" opens it.
    qzWizardDB::frmWizard* openWizard() {
        qzWizardDB::frmWizard::ShowForm();
        return qzWizardDB::frmWizard::instance();
    }

    QTemporaryDir m_dir;
    QString m_appDb;
    QString m_libFolder;
    QString m_oldCurrent;
};

} // namespace wizardtest
