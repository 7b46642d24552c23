/*
 * Drives the application's windows for end-to-end tests. Walk::SetUp builds a demo database
 * through DemoTarget and resets the process-wide state (session, registry root, start-up parts,
 * arguments); Walk::start then runs the program's own Main while a timer answers its log-on
 * dialog, and TearDown clears that state for the next test. The free helpers look up visible
 * widgets, send them mouse and key events and process the event queue, so that the next lookup
 * sees the resulting windows. They mostly report a missing widget as nullptr or false, leaving the
 * test to decide whether that is a failure. runProgram works differently: it starts the built
 * program as a separate process and reads back what it printed.
 */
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
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcessEnvironment>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using ado::SqlTarget;
using recordform::frmSingle;

namespace qztest {

// Composes names only; the database itself is created later by SetUp. Without a PostgreSQL host
// the connection string stays empty, which SetUp turns into a failure. m_name is set for
// PostgreSQL alone, and the destructor relies on that.
DemoTarget::DemoTarget(SqlTarget target, const QString& folder) {
    if (target == SqlTarget::Sqlite) {
        m_connection = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
            QDir(folder).filePath(QStringLiteral("demo.db"));
        return;
    }
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST");
    if (host.isEmpty())
        return;
    m_server = QStringLiteral("%1,%2").arg(host, qEnvironmentVariable("QZ_TEST_PG_PORT"));
    // A random name keeps tests that share one server apart. The number is written in hex without
    // padding: 255 would give qz_e2e_ff.
    m_name = QStringLiteral("qz_e2e_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    m_connection = pg(m_name);
}

// An empty m_name means that there is no server database to drop.
DemoTarget::~DemoTarget() {
    if (m_name.isEmpty())
        return;
    // An exception must not leave a destructor, so a failed drop is ignored and the database stays
    // on the server.
    try {
        ado::Connection admin;
        // A database can't be dropped over a connection to itself, hence the detour through the
        // server's postgres database. FORCE ends sessions that are still connected, which would
        // otherwise block the drop.
        admin.Open(pg(QStringLiteral("postgres")));
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
    } catch (const vb::Error&) {}
}

// Needs m_server, so the constructor fills that first.
QString DemoTarget::pg(const QString& database) const {
    return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
        .arg(m_server, database, qEnvironmentVariable("QZ_TEST_PG_USER"));
}

// The result serves as a folder name and as the suffix of parameterized test names, where
// GoogleTest accepts only letters, digits and underscores.
QString engineName(SqlTarget target) { return target == SqlTarget::Sqlite ? "sqlite" : "postgres"; }

void Walk::SetUp() {
    m_target = std::make_unique<DemoTarget>(GetParam(), m_dir.path());
    // A fatal assertion leaves just this function, so a derived SetUp has to check HasFatalFailure
    // before it uses m_db.
    ASSERT_FALSE(m_target->connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    catalog::CreateDemoDatabase(m_target->connection(), kWalkPassword);
    m_db.Open(m_target->connection());

    m_shots = QDir(shotFolder());
    // Pictures of an earlier run would otherwise mix with the new ones. The folder itself goes
    // too, so it is made again before the first shot is saved.
    m_shots.removeRecursively();
    m_shots.mkpath(QStringLiteral("."));

    // The program as its entry sets it up, with its settings in the test's folder.
    win::RegistryKey::setRootFolder(m_dir.filePath(QStringLiteral("registry")));
    m_home = std::make_unique<TestHome>(m_dir.filePath(QStringLiteral("home")));
    // Tests in one process share the session object; without a fresh one, flags such as
    // gbLoggedOff would carry over.
    Session() = SessionState{};
    Session().gstrAppPath = m_dir.path();
    modMain::InstallScriptLinkExecutor();
    recordform::RegisterRecordForm();
    modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
    // Points the program at the same database that m_db queries directly.
    modMain::SetCommandArguments({QStringLiteral("-D"), m_target->connection()});
}

// A folder per test: tests of one suite run side by side, and each empties its own.
QString Walk::shotFolder() const {
    // A parameterized test is called "Name/sqlite" here; the part before the slash is kept, since
    // the engine already has its own folder level.
    const QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    return m_screenshots + QLatin1Char('/') + engineName(GetParam()) + QLatin1Char('/') +
        test.section(QLatin1Char('/'), 0, 0);
}

void Walk::TearDown() {
    // Tools kept running are released while the windows and the database connection still exist.
    Session().gcolRunning.Clear();
    modMain::SetCommandArguments({});
    modMain::SetStartUpParts({});
    closeAllWindows();
    // Repeats until no request is left, so a log-off in this test can't start a session in the
    // next.
    while (modMain::TakeNewSessionRequest()) {}
    win::RegistryKey::setRootFolder(QString());
    m_home.reset();
    // TearDown also runs when SetUp failed before opening the connection.
    if (m_db.State() == ado::adStateOpen)
        m_db.Close();
}

// Pending events are processed first so the picture shows the finished state. The number is raised
// before use and padded to two digits: with m_step at 4, "tool-kept" is saved as 05-tool-kept.png.
// A failed save is recorded, but the test goes on.
void Walk::shot(QWidget* w, const QString& step) {
    QApplication::processEvents();
    const QString file = m_shots.filePath(QStringLiteral("%1-%2.png").arg(++m_step, 2, 10, QLatin1Char('0')).arg(step));
    EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
}

// Returns the first field of the first row, or -1 when there is no row, which a count of 0 can't
// be confused with.
QVariant Walk::scalar(const QString& sql) {
    ado::Recordset rs = m_db.Execute(sql);
    return rs.IsEOF() ? QVariant(-1) : rs.Fields(0).Value();
}

// Main blocks while the log-on dialog is modal, so the dialog has to be handled from inside its
// event loop, by a timer. The callback must end the dialog, or Main won't return. The result is
// nullptr if no main window is visible afterwards.
frmMain* Walk::start(const std::function<void(LoginDialog&)>& dialog) {
    bool seen = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* d = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        if (!d || seen)
            return;
        // Set before the callback runs: the callback may process events, as shot does, and the
        // timer would then fire again and enter it a second time.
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

frmMain* Walk::logOn(const QString& user, const QString& step) {
    return start([&](LoginDialog& d) {
        // Typing adds to the text already in the box, so a prefilled user name has to go first.
        d.txtUser->clear();
        QTest::keyClicks(d.txtUser, user);
        QTest::keyClicks(d.txtPass, kWalkPassword);
        shot(&d, step);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
}

// Treat `main` as gone afterwards: deferred deletions are carried out here explicitly. Taking the
// new-session request also consumes it, so the test itself decides when to call start again.
void Walk::logOff(frmMain* main) {
    main->tlbMain()->findTool(QStringLiteral("ID_LOGOFF"))->action()->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Session().gbLoggedOff);
    EXPECT_TRUE(modMain::TakeNewSessionRequest());
}

// The steps go into a file that the qzwalk plug-in receives by path, and the stdout lines starting
// with "walk: " come back in `done`. If the program can't be started, `output` holds the error
// text and the other results keep their defaults.
Ended runProgram(const QTemporaryDir& dir, const ProgramWalk& walk, const QStringList& arguments) {
    QFile file(dir.filePath(QStringLiteral("walk.txt")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(walk.steps.join(QLatin1Char('\n')).toUtf8());
    file.close();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home, settings and data all lie in the test's folder, so the run neither reads nor changes
    // those of the user.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QZ_WALK_PLUGINS));
    // Qt takes the part before the colon as the plug-in's name and the rest as its argument.
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("qzwalk:") + file.fileName());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(QZ_TEST_BUILD_DIR "/bin/Quillark"), arguments);
    Ended out;
    if (!program.waitForStarted()) {
        out.output = program.errorString().toStdString();
        return out;
    }
    // Waits up to four minutes. A program that hangs is killed and waited for, so the output it
    // had written can still be read below.
    out.ended = program.waitForFinished(240000);
    if (!out.ended) {
        program.kill();
        program.waitForFinished();
    }
    const QString text = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    out.output = (text + QStringLiteral("\n--- stderr ---\n") + err).toStdString();
    out.status = program.exitStatus();
    out.code = program.exitCode();
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("walk: ")))
            out.done << line;
    return out;
}

// Recognizes the list by its content: the entry must match exactly, including case.
QComboBox* viewList(QWidget* main, const QString& entry) {
    for (QComboBox* c : main->findChildren<QComboBox*>())
        if (c->isVisible() && c->findText(entry) >= 0)
            return c;
    return nullptr;
}

// The button is found through the action it shares with the tool; an unknown id gives nullptr.
QToolButton* toolButton(frmMain* main, const char* id) {
    const widgets::Tool* tool = main->tlbMain()->findTool(QString::fromLatin1(id));
    for (QToolButton* b : main->findChildren<QToolButton*>())
        if (tool && b->isVisible() && b->defaultAction() == tool->action())
            return b;
    return nullptr;
}

// The active window comes first, because the order of the top-level widgets doesn't tell which of
// several open forms is in front. `except` keeps a parent form from being taken for the one it
// opened.
frmSingle* openRecordForm(QWidget* except) {
    if (auto* f = qobject_cast<frmSingle*>(QApplication::activeWindow()); f && f != except && f->isVisible())
        return f;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmSingle*>(w); f && w != except && w->isVisible())
            return f;
    return nullptr;
}

frmSingle* openForm(frmMain* main, const char* tool) {
    QToolButton* button = toolButton(main, tool);
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return openRecordForm(main);
}

bool closeWith(frmSingle* form, const char* caption) {
    QPushButton* button = nullptr;
    // Captions carry mnemonics, so "&Cancel" is compared as "Cancel".
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QLatin1String(caption))
            button = b;
    if (!button)
        return false;
    // The form may be deleted by its own button; the guarded pointer then turns null, which counts
    // as closed just as a hidden form does.
    QPointer<QWidget> closing(form);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !closing || !closing->isVisible();
}

// Moves one entry per key press, as a user would: from index 1 to 4 takes three Downs. The loop
// ends only on reaching the wanted index, so the entry must be one the keys can select.
void pickWithKeys(QComboBox* combo, const QString& entry) {
    const int wanted = combo->findText(entry);
    EXPECT_GE(wanted, 0) << "no entry " << entry.toStdString();
    if (wanted < 0)
        return;
    combo->setFocus();
    while (combo->currentIndex() != wanted)
        QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
}

QWidget* openPickList(recordform::frmSingle* form) {
    auto* pick = form->findChild<QPushButton*>(QStringLiteral("fldStrButton_0"));
    if (!pick)
        return nullptr;
    QTest::mouseClick(pick, Qt::LeftButton);
    QApplication::processEvents();
    // The opened list is recognized by the focus having moved to another window; if it stayed in
    // the form, nothing opened.
    QWidget* list = QApplication::focusWidget();
    return list && list->window() != form ? list : nullptr;
}

void pickNextWithKeys(QWidget* list) {
    QTest::keyClick(list, Qt::Key_Down);
    // Return goes to whatever has the focus now, as the Down key may have moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

void clickHeader(widgets::GridControl* grid, int column) {
    QHeaderView* header = grid->columnHeader();
    // Grid columns count from 1, header sections from 0. The click hits the middle: a section at
    // 100 that is 60 wide is clicked at 130.
    const int x = header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QApplication::processEvents();
}

QLineEdit* findInBar(frmMain* main, const QString& field, const QString& value) {
    QComboBox* fields = viewList(main, field);
    if (!fields)
        return nullptr;
    pickWithKeys(fields, field);
    QLineEdit* box = nullptr;
    // An editable combo box contains a line edit of its own, which must not be mistaken for the
    // search box.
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

widgets::GridControl* openCatalog(frmMain* main, int catalog) {
    widgets::ButtonBar* bar = main->jsbbMain();
    QWidget* button =
        bar->hasButton(QStringLiteral("K%1").arg(catalog)) ? bar->button(QStringLiteral("K%1").arg(catalog)) : nullptr;
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    // The click alone proves nothing; the grid is returned only if the main window now shows the
    // requested catalog.
    return main->currentCatalog() == catalog ? main->jsgxMain() : nullptr;
}

// Rows count from 1 and the first match wins. Cell text is trimmed before comparing, so `value`
// must have no surrounding blanks.
bool selectRow(widgets::GridControl* grid, const QString& key, const QString& value) {
    widgets::GridColumn* column = grid->column(key);
    if (!column)
        return false;
    for (int row = 1; row <= grid->rowCount(); ++row)
        if (grid->rowData(row).cellText(column->index()).trimmed() == value) {
            grid->setRow(row);
            QApplication::processEvents();
            return true;
        }
    return false;
}

bool showPage(frmSingle* form, const QString& caption) {
    QTabBar* tabs = form->tabStrip() ? form->tabStrip()->tabBar() : nullptr;
    if (!tabs)
        return false;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(QLatin1Char('&')) == caption) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            QApplication::processEvents();
            // True only if the click really turned to the page.
            return tabs->currentIndex() == i;
        }
    return false;
}

// Grids on pages that are not showing are skipped, so call showPage first.
widgets::GridControl* visibleSubGrid(frmSingle* form) {
    for (auto* g : form->findChildren<widgets::GridControl*>())
        if (g->isVisible() && g->objectName().startsWith(QLatin1String("gridEditSingle")))
            return g;
    return nullptr;
}

// The grid's qzSubGrid property tells which of the form's button strips belongs to it. A hidden or
// disabled button gives false without a click.
bool clickStripButton(frmSingle* form, widgets::GridControl* rows, const char* key) {
    widgets::ButtonStrip* strip = form->tlbMain(rows->property("qzSubGrid").toInt());
    const QString k = QString::fromLatin1(key);
    if (!strip || !strip->isButtonVisible(k) || !strip->isButtonEnabled(k))
        return false;
    const QRect twips = strip->rectTwips(k);
    const QPoint at(widgets::twipsToPixels(twips.center().x()), widgets::twipsToPixels(twips.center().y()));
    // The strip gives its geometry in twips, so the centre is converted to pixels before looking
    // for the child there. mapFrom then makes it relative to the button: 60 in the strip is 10 in
    // a button that starts at 50.
    QWidget* button = strip->childAt(at);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFrom(strip, at));
    QApplication::processEvents();
    return true;
}

frmSingle* openPageRecord(frmSingle* form, const QString& page, const char* key) {
    if (!showPage(form, page))
        return nullptr;
    widgets::GridControl* rows = visibleSubGrid(form);
    return rows && clickStripButton(form, rows, key) ? openRecordForm(form) : nullptr;
}

bool clickFormTool(frmSingle* form, const QString& caption) {
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == caption) {
            QTest::mouseClick(b, Qt::LeftButton);
            QApplication::processEvents();
            // Leaves the loop at once, as the click may have changed or deleted the remaining
            // buttons in the list.
            return true;
        }
    return false;
}

namespace {

// A pick-list box shows its list's text column: its column is the link field.
bool names(const recordform::EditFieldInfo& info, const QString& field) {
    // With link field "CustomerId" and field name "Name", "customerid" matches and "Name" does
    // not.
    return (info.strLinkFieldName.isEmpty() ? info.strFieldName : info.strLinkFieldName)
               .compare(field, Qt::CaseInsensitive) == 0;
}

} // namespace

// A field's position in aFieldInfo is also the number of its control. Visibility is not checked,
// so a box on another page can be returned.
QWidget* fieldBox(frmSingle* form, const QString& field) {
    const recordform::FormControls& controls = form->controls();
    for (size_t i = 0; i < controls.aFieldInfo.size(); ++i)
        if (names(controls.aFieldInfo[i], field))
            if (recordform::FormControl* c = controls.ControlOf(qint32(i)); c && c->widget())
                return c->widget();
    return nullptr;
}

// Replaces the field's content by real key presses: turns to its page, finds the editor inside its
// box, clears it, types and leaves it. Returns false if the box is missing or not visible.
bool typeInto(frmSingle* form, const QString& field, const QString& text) {
    const recordform::FormControls& controls = form->controls();
    for (const recordform::EditFieldInfo& info : controls.aFieldInfo)
        if (names(info, field) && form->tabStrip() && info.nPage > 0) {
            QTabBar* tabs = form->tabStrip()->tabBar();
            // Pages count from 1 and tabs from 0, so nPage 3 is tab 2; a field with nPage 0 needs
            // no turning.
            if (tabs && info.nPage - 1 < tabs->count() && tabs->currentIndex() != info.nPage - 1) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(info.nPage - 1).center());
                QApplication::processEvents();
            }
            break;
        }
    QWidget* box = fieldBox(form, field);
    if (!box || !box->isVisible())
        return false;
    QWidget* editor = box;
    // The box may be a composite with the real editor inside; if none is found, the box itself
    // gets the input.
    if (!qobject_cast<QLineEdit*>(box) && !qobject_cast<QPlainTextEdit*>(box) && !qobject_cast<QTextEdit*>(box)) {
        if (auto* line = box->findChild<QLineEdit*>())
            editor = line;
        else if (auto* plain = box->findChild<QPlainTextEdit*>())
            editor = plain;
        else if (auto* rich = box->findChild<QTextEdit*>())
            editor = rich;
    }
    // Text edits receive mouse events on their viewport, not on the outer widget.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        editor = plain->viewport();
    else if (auto* rich = qobject_cast<QTextEdit*>(editor))
        editor = rich->viewport();
    editor->window()->activateWindow();
    QTest::mouseClick(editor, Qt::LeftButton);
    // Looked up again for each key, since the focus may move while typing; without a focus widget
    // the keys go to the editor.
    const auto focused = [editor] { return QApplication::focusWidget() ? QApplication::focusWidget() : editor; };
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_Delete);
    QTest::keyClicks(focused(), text);
    // Tab moves the focus on, so whatever the form does on leaving a field happens before the
    // caller looks.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QApplication::processEvents();
    return true;
}

QWidget* reportViewerWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmRepView") && w->isVisible())
            return w;
    return nullptr;
}

// The answers are queued before the key press, because the questions come up while it is being
// handled: Yes to the confirmation and, if a refusal is expected, OK to its message. Clearing
// first keeps earlier messages out of what the test checks afterwards.
void pressDeleteAndConfirm(widgets::GridControl* grid, bool refused) {
    QAbstractItemView* view = grid->tableView();
    view->setFocus();
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbYes);
    if (refused)
        qztest::dialogs().expectMsgBox(ui::vbOK);
    QTest::keyClick(view, Qt::Key_Delete);
    QApplication::processEvents();
}

} // namespace qztest
