#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "commands/Links.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Registry.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using ado::SqlTarget;
using recordform::frmSingle;

namespace qztest {

DemoTarget::DemoTarget(SqlTarget target, const QString& folder)
{
    if (target == SqlTarget::Sqlite) {
        m_connection = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                       QDir(folder).filePath(QStringLiteral("demo.db"));
        return;
    }
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST");
    if (host.isEmpty())
        return;
    m_server = QStringLiteral("%1,%2").arg(host, qEnvironmentVariable("QZ_TEST_PG_PORT"));
    m_name = QStringLiteral("qz_e2e_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    m_connection = pg(m_name);
}

DemoTarget::~DemoTarget()
{
    if (m_name.isEmpty())
        return;
    try {
        ado::Connection admin;
        admin.Open(pg(QStringLiteral("postgres")));
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
    } catch (const vb::Error&) {
    }
}

QString DemoTarget::pg(const QString& database) const
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
        .arg(m_server, database, qEnvironmentVariable("QZ_TEST_PG_USER"));
}

QString engineName(SqlTarget target) { return target == SqlTarget::Sqlite ? "sqlite" : "postgres"; }

void Walk::SetUp()
{
    m_target = std::make_unique<DemoTarget>(GetParam(), m_dir.path());
    ASSERT_FALSE(m_target->connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    catalog::CreateDemoDatabase(m_target->connection(), kWalkPassword);
    m_db.Open(m_target->connection());

    m_shots = QDir(shotFolder());
    m_shots.removeRecursively();
    m_shots.mkpath(QStringLiteral("."));

    // The program as its entry sets it up, with its settings in the test's folder.
    win::RegistryKey::setRootFolder(m_dir.filePath(QStringLiteral("registry")));
    Session() = SessionState{};
    Session().gstrAppPath = m_dir.path();
    modMain::InstallScriptLinkExecutor();
    recordform::RegisterRecordForm();
    modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
    modMain::SetCommandArguments({QStringLiteral("-D"), m_target->connection()});
}

QString Walk::shotFolder() const { return m_screenshots + QLatin1Char('/') + engineName(GetParam()); }

void Walk::TearDown()
{
    Session().gcolRunning.Clear();
    modMain::SetCommandArguments({});
    modMain::SetStartUpParts({});
    closeAllWindows();
    while (modMain::TakeNewSessionRequest()) {
    }
    win::RegistryKey::setRootFolder(QString());
    if (m_db.State() == ado::adStateOpen)
        m_db.Close();
}

void Walk::shot(QWidget* w, const QString& step)
{
    QApplication::processEvents();
    const QString file = m_shots.filePath(QStringLiteral("%1-%2.png").arg(++m_step, 2, 10, QLatin1Char('0')).arg(step));
    EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
}

QVariant Walk::scalar(const QString& sql)
{
    ado::Recordset rs = m_db.Execute(sql);
    return rs.IsEOF() ? QVariant(-1) : rs.Fields(0).Value();
}

frmMain* Walk::start(const std::function<void(LoginDialog&)>& dialog)
{
    bool seen = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* d = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        if (!d || seen)
            return;
        seen = true;
        dialog(*d);
    });
    watch.start();
    modMain::Main();
    watch.stop();
    EXPECT_TRUE(seen) << "no log-on dialog";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

frmMain* Walk::logOn(const QString& user, const QString& step)
{
    return start([&](LoginDialog& d) {
        d.txtUser->clear();
        QTest::keyClicks(d.txtUser, user);
        QTest::keyClicks(d.txtPass, kWalkPassword);
        shot(&d, step);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
}

void Walk::logOff(frmMain* main)
{
    main->activateWindow();
    QTest::keyClick(main, Qt::Key_F11, Qt::ControlModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Session().gbLoggedOff);
    EXPECT_TRUE(modMain::TakeNewSessionRequest());
}

QComboBox* viewList(QWidget* main, const QString& entry)
{
    for (QComboBox* c : main->findChildren<QComboBox*>())
        if (c->isVisible() && c->findText(entry) >= 0)
            return c;
    return nullptr;
}

QToolButton* toolButton(frmMain* main, const char* id)
{
    const widgets::Tool* tool = main->tlbMain()->findTool(QString::fromLatin1(id));
    for (QToolButton* b : main->findChildren<QToolButton*>())
        if (tool && b->isVisible() && b->defaultAction() == tool->action())
            return b;
    return nullptr;
}

frmSingle* openRecordForm(QWidget* except)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmSingle*>(w); f && w != except && w->isVisible())
            return f;
    return nullptr;
}

frmSingle* openForm(frmMain* main, const char* tool)
{
    QToolButton* button = toolButton(main, tool);
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return openRecordForm(main);
}

bool closeWith(frmSingle* form, const char* caption)
{
    QPushButton* button = nullptr;
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QLatin1String(caption))
            button = b;
    if (!button)
        return false;
    QPointer<QWidget> closing(form);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !closing || !closing->isVisible();
}

void pickWithKeys(QComboBox* combo, const QString& entry)
{
    const int wanted = combo->findText(entry);
    EXPECT_GE(wanted, 0) << "no entry " << entry.toStdString();
    if (wanted < 0)
        return;
    combo->setFocus();
    while (combo->currentIndex() != wanted)
        QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
}

} // namespace qztest
