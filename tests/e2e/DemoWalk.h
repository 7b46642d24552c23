#pragma once
// What the walks through the demo share: a new demo database on each engine (a file, or a
// database on the tests' server dropped again at the end), the program started on it as
// its entry starts it, and the steps a user's hands take in the main window and the
// record forms. Each walk leaves its numbered screenshots in a folder of its own under
// build/screenshots/e2e/.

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
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Registry.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace e2e {

using ado::SqlTarget;
using recordform::frmSingle;

inline const QString kPassword = QStringLiteral("Walk-Pw1");

// A demo database that does not exist yet: a file, or a database on the tests' server
// (dropped again at the end).
class DemoTarget {
public:
    DemoTarget(SqlTarget target, const QString& folder)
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
    ~DemoTarget()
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
    DemoTarget(const DemoTarget&) = delete;
    DemoTarget& operator=(const DemoTarget&) = delete;
    const QString& connection() const { return m_connection; }

private:
    QString pg(const QString& database) const
    {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
            .arg(m_server, database, qEnvironmentVariable("QZ_TEST_PG_USER"));
    }
    QString m_connection, m_server, m_name;
};

inline QString engineName(SqlTarget target) { return target == SqlTarget::Sqlite ? "sqlite" : "postgres"; }
class DemoSession : public ::testing::TestWithParam<SqlTarget> {
protected:
    // `walk` names the walk's screenshot folder, beside the others (empty: the engine's
    // name alone).
    explicit DemoSession(QString walk = QString()) : m_walk(std::move(walk)) {}

    void SetUp() override
    {
        m_target = std::make_unique<DemoTarget>(GetParam(), m_dir.path());
        ASSERT_FALSE(m_target->connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
        catalog::CreateDemoDatabase(m_target->connection(), kPassword);
        m_db.Open(m_target->connection());

        m_shots = QDir(QStringLiteral(QZ_SCREENSHOT_DIR "/") + (m_walk.isEmpty() ? QString() : m_walk + QLatin1Char('-')) +
                       engineName(GetParam()));
        m_shots.removeRecursively();
        m_shots.mkpath(QStringLiteral("."));

        // The program as its entry sets it up, with its settings in the test's folder.
        win::RegistryKey::setRootFolder(m_dir.filePath(QStringLiteral("registry")));
        m_home = std::make_unique<qztest::TestHome>(m_dir.filePath(QStringLiteral("home")));
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        modMain::InstallScriptLinkExecutor();
        recordform::RegisterRecordForm();
        modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
        modMain::SetCommandArguments({QStringLiteral("-D"), m_target->connection()});
    }
    void TearDown() override
    {
        Session().gcolRunning.Clear();
        modMain::SetCommandArguments({});
        modMain::SetStartUpParts({});
        qztest::closeAllWindows();
        while (modMain::TakeNewSessionRequest()) {
        }
        win::RegistryKey::setRootFolder(QString());
        m_home.reset();
        m_db.Close();
    }

    // The step's picture, numbered in walking order.
    void shot(QWidget* w, const QString& step)
    {
        QApplication::processEvents();
        const QString file = m_shots.filePath(QStringLiteral("%1-%2.png").arg(++m_step, 2, 10, QLatin1Char('0')).arg(step));
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }

    long count(const QString& sql) { return long(scalar(sql).toLongLong()); }

    QVariant scalar(const QString& sql)
    {
        ado::Recordset rs = m_db.Execute(sql);
        return rs.IsEOF() ? QVariant(-1) : rs.Fields(0).Value();
    }

    // Starts the program; `dialog` works the log-on dialog as the user would.
    frmMain* start(const std::function<void(LoginDialog&)>& dialog)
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

    QString m_walk;
    QTemporaryDir m_dir;
    std::unique_ptr<qztest::TestHome> m_home;
    std::unique_ptr<DemoTarget> m_target;
    ado::Connection m_db;
    QDir m_shots;
    int m_step = 0;
};
// The view list of the main toolbar: the combo box whose entries hold `entry`.
inline QComboBox* viewList(frmMain* main, const QString& entry)
{
    for (QComboBox* c : main->findChildren<QComboBox*>())
        if (c->isVisible() && c->findText(entry) >= 0)
            return c;
    return nullptr;
}

// The button a user clicks for a main toolbar tool.
inline QToolButton* toolButton(frmMain* main, const char* id)
{
    const widgets::Tool* tool = main->tlbMain()->findTool(QString::fromLatin1(id));
    for (QToolButton* b : main->findChildren<QToolButton*>())
        if (tool && b->isVisible() && b->defaultAction() == tool->action())
            return b;
    return nullptr;
}

// The record form a main toolbar button opens.
inline frmSingle* openForm(frmMain* main, const char* tool)
{
    QToolButton* button = toolButton(main, tool);
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmSingle*>(w); f && w != main && w->isVisible())
            return f;
    return nullptr;
}

// Clicks one of the record form's bottom buttons; true when the form then closed.
inline bool closeWith(frmSingle* form, const char* caption)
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
// Picks an entry of a combo box with the arrow keys, as a user does.
inline void pickWithKeys(QComboBox* combo, const QString& entry)
{
    const int wanted = combo->findText(entry);
    combo->setFocus();
    while (combo->currentIndex() != wanted)
        QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
}

// Opens the pick list of the form's first field with a pick button, as its button does:
// the list's part that has the focus, or nullptr when no list opened.
inline QWidget* openPickList(frmSingle* form)
{
    auto* pick = form->findChild<QPushButton*>(QStringLiteral("fldStrButton_0"));
    if (!pick)
        return nullptr;
    QTest::mouseClick(pick, Qt::LeftButton);
    QApplication::processEvents();
    QWidget* list = QApplication::focusWidget();
    return list && list->window() != form ? list : nullptr;
}

// Picks the entry below the list's current one with Down and Enter.
inline void pickNextWithKeys(QWidget* list)
{
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

// Finds `value` in the find bar's field `field` (its short prompt): the field chosen with
// the keys, the value typed over the box's text and Enter. The value box, or nullptr
// without such a field or box.
inline QLineEdit* findInBar(frmMain* main, const QString& field, const QString& value)
{
    QComboBox* fields = viewList(main, field);
    if (!fields)
        return nullptr;
    pickWithKeys(fields, field);
    QLineEdit* box = nullptr;
    for (QLineEdit* e : main->findChildren<QLineEdit*>())
        if (e->isVisible() && !qobject_cast<QComboBox*>(e->parentWidget()))
            box = e;
    if (!box)
        return nullptr;
    box->selectAll();
    QTest::keyClicks(box, value);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    return box;
}

} // namespace e2e
