#pragma once
// What every walk through the real program needs: a fresh demo database on either engine,
// the program's own start-up with its log-on dialog, numbered screenshots, and the
// buttons, forms and lists a user works with.

#include "core/frmLogin.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqlDialect.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;
class frmMain;
namespace recordform {
class frmSingle;
}
namespace widgets {
class GridControl;
}

namespace qztest {

inline const QString kWalkPassword = QStringLiteral("Walk-Pw1");

// A demo database that does not exist yet: a file, or a database on the tests' server
// (dropped again at the end).
class DemoTarget {
public:
    DemoTarget(ado::SqlTarget target, const QString& folder);
    ~DemoTarget();
    DemoTarget(const DemoTarget&) = delete;
    DemoTarget& operator=(const DemoTarget&) = delete;
    const QString& connection() const { return m_connection; }

private:
    QString pg(const QString& database) const;
    QString m_connection, m_server, m_name;
};

QString engineName(ado::SqlTarget target);
// A walk's test name ends in its engine's name.
inline std::string engineOf(const ::testing::TestParamInfo<ado::SqlTarget>& info) {
    return engineName(info.param).toStdString();
}

// A walk on a new demo database, its screenshots under `<screenshots>/<engine>/`.
class Walk : public ::testing::TestWithParam<ado::SqlTarget> {
protected:
    explicit Walk(QString screenshots) : m_screenshots(std::move(screenshots)) {}
    void SetUp() override;
    void TearDown() override;
    // Where the screenshots of this test go: <engine>/<test> under the walk's folder.
    QString shotFolder() const;

    // The step's picture, numbered in walking order.
    void shot(QWidget* w, const QString& step);
    long count(const QString& sql) { return long(scalar(sql).toLongLong()); }
    QVariant scalar(const QString& sql);

    // Starts the program; `dialog` works the log-on dialog as the user would.
    frmMain* start(const std::function<void(LoginDialog&)>& dialog);
    // Starts the program and logs `user` on, typing name and password.
    frmMain* logOn(const QString& user, const QString& step);
    // File > Log Off: the window closes and a new session is asked for.
    void logOff(frmMain* main);

    QTemporaryDir m_dir;
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<DemoTarget> m_target;
    ado::Connection m_db;
    QDir m_shots;
    int m_step = 0;

private:
    QString m_screenshots;
};

// The walk file for the walk driver of a program run in a process of its own, and the
// lines the driver writes as it does each step.
struct ProgramWalk {
    QStringList steps;
    QStringList done;
    void logOn(const QString& user, const QString& password) {
        steps << QStringLiteral("logon %1 %2").arg(user, password);
        done << QStringLiteral("walk: logon ") + user;
    }
    void step(const QString& step) {
        steps << step;
        done << QStringLiteral("walk: ") + step;
    }
};

struct Ended {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QStringList done; // the driver's lines of the steps done
    std::string output;
};

// Quillark as a user starts it, in a process of its own with its settings and documents
// in `dir`, worked by the driver through the walk.
Ended runProgram(const QTemporaryDir& dir, const ProgramWalk& walk, const QStringList& arguments);

// The visible combo box of `main` whose entries hold `entry`.
QComboBox* viewList(QWidget* main, const QString& entry);
// The button a user clicks for a main toolbar tool.
QToolButton* toolButton(frmMain* main, const char* id);
// The record form a main toolbar button opens.
recordform::frmSingle* openForm(frmMain* main, const char* tool);
// The record form open beside `main` (the last one shown), or null.
recordform::frmSingle* openRecordForm(QWidget* except = nullptr);
// Clicks one of the record form's bottom buttons; true when the form then closed.
bool closeWith(recordform::frmSingle* form, const char* caption);
// Picks an entry of a combo box with the arrow keys, as a user does.
void pickWithKeys(QComboBox* combo, const QString& entry);
// Opens the pick list of the form's first field with a pick button, as its button does:
// the list's part that has the focus, or null when no list opened.
QWidget* openPickList(recordform::frmSingle* form);
// Picks the entry below the list's current one with Down and Enter.
void pickNextWithKeys(QWidget* list);
// Clicks the header of the grid's column (1-based) in its middle, as a user sorts.
void clickHeader(widgets::GridControl* grid, int column);
// Finds `value` in the find bar's field `field` (its short prompt): the field chosen with
// the keys, the value typed over the box's text and Enter. The value box, or null without
// such a field or box.
QLineEdit* findInBar(frmMain* main, const QString& field, const QString& value);

// The catalog `catalog` opened with its button-bar button; its grid, or null.
widgets::GridControl* openCatalog(frmMain* main, int catalog);
// Moves the grid to the row whose column `key` shows `value`; false when none does.
bool selectRow(widgets::GridControl* grid, const QString& key, const QString& value);
// Shows the form's page of that caption as a click on its tab does; false when none.
bool showPage(recordform::frmSingle* form, const QString& caption);
// The sub-grid on the page the form shows.
widgets::GridControl* visibleSubGrid(recordform::frmSingle* form);
// Clicks the button `key` ("NEW", "EDIT", ...) of the toolbar over the form's sub-grid
// `rows`; false when the toolbar does not offer it.
bool clickStripButton(recordform::frmSingle* form, widgets::GridControl* rows, const char* key);
// Shows the form's page `page` and clicks `key` on its sub-grid's toolbar: the record
// form that opens, or null.
recordform::frmSingle* openPageRecord(recordform::frmSingle* form, const QString& page, const char* key);
// Clicks the form's own toolbar button of that caption; false when there is none.
bool clickFormTool(recordform::frmSingle* form, const QString& caption);
// Types `text` over the value of the form's field `field` (its page shown first) and
// leaves the box with Tab; false when the form has no such box.
bool typeInto(recordform::frmSingle* form, const QString& field, const QString& text);
// The box of the form's field `field`, or null.
QWidget* fieldBox(recordform::frmSingle* form, const QString& field);
// The report viewer's window while it shows, or null.
QWidget* reportViewerWindow();
// The Delete key in the grid on its selected rows, "Delete the selected row?" answered Yes;
// `refused`: a message saying why nothing was deleted follows, answered OK.
void pressDeleteAndConfirm(widgets::GridControl* grid, bool refused = false);

} // namespace qztest
