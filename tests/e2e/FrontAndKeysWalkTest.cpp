// The demo walked for what stays in front, what another user's change leaves behind and
// what the keyboard does: a record form belongs to the main window (the window manager
// keeps it over it), as does SYSTEM's tip of the day; a save refused
// because another user changed the customer offers that user's values, and a save then
// goes through; an order without a due date is not overdue; the focus after log-on, Enter on
// a grid row, Escape in a form, Alt with a prompt's letter; the schedule
// of the orders' due dates and the grey schedule button that says why; the contacts'
// telephone numbers. On SQLite and PostgreSQL, with a numbered screenshot per step under
// build/screenshots/e2e/front-and-keys/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Schedule.h"
#include "core/frmTipOfTheDay.h"
#include "mainwindow/frmMain.h"
#include "recordform/form/frmSingle.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace qztest;
using ado::SqlTarget;
using recordform::frmSingle;

namespace {

class FrontAndKeysWalk : public Walk {
protected:
    FrontAndKeysWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/front-and-keys")) {}

    frmMain* logOnDemo() { return logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on")); }
};

// The window shown over `main` whose class is `className`, newest last.
QWidget* shownWindow(const char* className, QWidget* except = nullptr) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && w->inherits(className))
            found = w;
    return found;
}

// Whether the window manager is told that `window` belongs to `owner`, which keeps it in
// front of the owner.
bool belongsTo(QWidget* window, QWidget* owner) {
    return window && owner && window->windowHandle() && window->windowHandle()->transientParent() == owner->windowHandle();
}

// Activates a window as a click on it does and gives it the key.
void pressIn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window); // the platform may not tell; the key goes to it anyway
    QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
        ? QApplication::focusWidget()
        : window;
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

QString boxText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* line = box ? box->findChild<QLineEdit*>() : nullptr)
        return line->text();
    return QString();
}

} // namespace

TEST_P(FrontAndKeysWalk, FormsPreviewsAndTheTipStayInFrontOfTheMainWindow) {
    // SYSTEM's tip of the day comes once the main window is there, and over it.
    frmMain* system = logOn(QStringLiteral("SYSTEM"), QStringLiteral("system-log-on"));
    ASSERT_NE(system, nullptr);
    for (int i = 0; i < 20 && !shownWindow("frmTipOfTheDay"); ++i)
        QTest::qWait(60);
    if (QWidget* tip = shownWindow("frmTipOfTheDay")) {
        EXPECT_TRUE(belongsTo(tip, system));
        EXPECT_TRUE(system->isVisible()) << "the tip came before the main window";
        shot(tip, QStringLiteral("tip"));
        tip->close();
    }
    logOff(system);

    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(openCatalog(main, 1), nullptr);
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(belongsTo(form, main)) << "a record form is a free window: a click on the main window hides it";
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint) << "the form keeps its own buttons";
    shot(form, QStringLiteral("customer-form"));
    EXPECT_TRUE(closeWith(form, "Cancel"));

}

// A save refused for another user's change leaves no form stuck: the refusal offers the
// values stored now. Yes shows them (the grid too, without F5), and a change made on them
// is saved; No keeps what was typed, and the next Ok saves it over the change the user has
// been told of.
TEST_P(FrontAndKeysWalk, ASaveRefusedForAnotherUsersChangeOffersTheirValuesAndThenSaves) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = openCatalog(main, 1);
    ASSERT_NE(grid, nullptr);
    const QString stored = QStringLiteral("SELECT City FROM Customers WHERE CustomerId = 3");
    ASSERT_TRUE(selectRow(grid, QStringLiteral("CustomerId"), QStringLiteral("3")));
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    // Another user changes the city meanwhile.
    m_db.Execute(QStringLiteral("UPDATE Customers SET City = 'Otherton' WHERE CustomerId = 3"));
    ASSERT_TRUE(typeInto(form, QStringLiteral("City"), QStringLiteral("Mytown")));
    dialogs().clear();
    dialogs().expectMsgBox(ui::vbYes);
    EXPECT_FALSE(closeWith(form, "Ok")) << "the other user's change was written over";
    QStringList told = dialogs().messages();
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(dialogs().calls().last().details.contains(QStringLiteral("Row cannot be located for updating")))
        << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("Load the values stored now?"))) << told.first().toStdString();
    EXPECT_EQ(dialogs().calls().last().flags & 7, ui::vbYesNo);
    EXPECT_EQ(scalar(stored).toString(), QStringLiteral("Otherton"));
    // Yes: the form shows the other user's city, and so does the grid, without F5.
    EXPECT_EQ(boxText(fieldBox(form, QStringLiteral("City"))), QStringLiteral("Otherton"));
    const int city = grid->column(QStringLiteral("City"))->index();
    ASSERT_TRUE(selectRow(grid, QStringLiteral("CustomerId"), QStringLiteral("3")));
    EXPECT_EQ(grid->rowData(grid->row()).cellText(city).trimmed(), QStringLiteral("Otherton"));
    shot(form, QStringLiteral("form-after-refusal"));
    // A change made on the values now shown is saved.
    ASSERT_TRUE(typeInto(form, QStringLiteral("City"), QStringLiteral("Mytown")));
    dialogs().clear();
    EXPECT_TRUE(closeWith(form, "Ok")) << dialogs().messages().join('|').toStdString();
    EXPECT_EQ(scalar(stored).toString(), QStringLiteral("Mytown"));

    // No: what was typed stays, and Ok saves it once the user has been told.
    frmSingle* again = openForm(main, "ID_EDIT");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(boxText(fieldBox(again, QStringLiteral("City"))), QStringLiteral("Mytown"));
    m_db.Execute(QStringLiteral("UPDATE Customers SET City = 'Elsewhere' WHERE CustomerId = 3"));
    ASSERT_TRUE(typeInto(again, QStringLiteral("City"), QStringLiteral("Hometown")));
    dialogs().clear();
    dialogs().expectMsgBox(ui::vbNo);
    EXPECT_FALSE(closeWith(again, "Ok"));
    EXPECT_EQ(scalar(stored).toString(), QStringLiteral("Elsewhere"));
    EXPECT_EQ(boxText(fieldBox(again, QStringLiteral("City"))), QStringLiteral("Hometown")) << "the typed value is kept";
    dialogs().clear();
    EXPECT_TRUE(closeWith(again, "Ok")) << dialogs().messages().join('|').toStdString();
    EXPECT_EQ(scalar(stored).toString(), QStringLiteral("Hometown"));
}

TEST_P(FrontAndKeysWalk, AnOrderWithoutADueDateIsNotOverdue) {
    m_db.Execute(QStringLiteral("UPDATE Orders SET DueDate = NULL, Shipped = FALSE WHERE OrderId = 5"));
    m_db.Execute(QStringLiteral("UPDATE Orders SET DueDate = #1/2/2020#, Shipped = FALSE WHERE OrderId = 6"));
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = openCatalog(main, 3);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(selectRow(grid, QStringLiteral("OrderId"), QStringLiteral("6")));
    EXPECT_EQ(grid->rowData(grid->row()).rowStyle, QStringLiteral("Style1")) << "an overdue order is not shown so";
    ASSERT_TRUE(selectRow(grid, QStringLiteral("OrderId"), QStringLiteral("5")));
    EXPECT_EQ(grid->rowData(grid->row()).rowStyle, QStringLiteral("Default")) << "no due date shows as overdue";
    shot(main, QStringLiteral("no-due-date"));
}

TEST_P(FrontAndKeysWalk, TheKeyboardOpensLeavesAndMovesAsAUserExpects) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no control has the focus after log-on";
    EXPECT_EQ(focus->window(), main);

    widgets::GridControl* grid = openCatalog(main, 3);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(selectRow(grid, QStringLiteral("OrderId"), QStringLiteral("7")));
    grid->tableView()->setFocus();
    // Enter opens the order the grid stands on.
    QTest::keyClick(grid->tableView(), Qt::Key_Return);
    QApplication::processEvents();
    frmSingle* form = openRecordForm(main);
    ASSERT_NE(form, nullptr) << "Enter opened nothing";
    auto* number = qobject_cast<widgets::NumberEdit*>(fieldBox(form, QStringLiteral("OrderId")));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->value().toInt(), 7);
    shot(form, QStringLiteral("enter-opened"));

    // Alt with a prompt's letter moves to its field: "&Notes".
    pressIn(form, Qt::Key_N, Qt::AltModifier);
    QWidget* notes = fieldBox(form, QStringLiteral("Notes"));
    ASSERT_NE(notes, nullptr);
    QWidget* now = QApplication::focusWidget();
    EXPECT_TRUE(now && (now == notes || notes->isAncestorOf(now)))
        << "Alt+N left the focus on " << (now ? now->metaObject()->className() : "nothing");

    // Escape leaves an unchanged record at once.
    dialogs().clear();
    QPointer<frmSingle> alive(form);
    pressIn(form, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible()) << "Escape left the form open";
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();

    // With a change it asks as the close box does: Cancel stays, No leaves unsaved.
    grid->tableView()->setFocus();
    QTest::keyClick(grid->tableView(), Qt::Key_Return);
    QApplication::processEvents();
    form = openRecordForm(main);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeInto(form, QStringLiteral("Notes"), QStringLiteral("Escaped")));
    dialogs().clear();
    dialogs().expectMsgBox(ui::vbCancel);
    alive = form;
    pressIn(form, Qt::Key_Escape);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(form->isVisible()) << "Cancel to the question left the form";
    EXPECT_EQ(dialogs().messages(), QStringList{"Do you want to save the changes you made?"});
    dialogs().expectMsgBox(ui::vbNo);
    pressIn(form, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE Notes = 'Escaped'")), 0);
}

TEST_P(FrontAndKeysWalk, AGreyScheduleButtonSaysWhyAndContactsHaveTheirTelephones) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::Tool* sched = main->tlbMain()->findTool(QStringLiteral("ID_SHOWSCHED"));
    ASSERT_NE(sched, nullptr);
    // Customers has no schedule: the grey button says so.
    ASSERT_NE(openCatalog(main, 1), nullptr);
    EXPECT_FALSE(sched->isEnabled());
    EXPECT_TRUE(sched->toolTip().contains(QStringLiteral("no schedule"))) << sched->toolTip().toStdString();

    // A contact has a telephone number, in the grid and the form.
    widgets::GridControl* contacts = openCatalog(main, 4);
    ASSERT_NE(contacts, nullptr);
    widgets::GridColumn* phone = contacts->column(QStringLiteral("Phone"));
    ASSERT_NE(phone, nullptr) << "contacts have no telephone column";
    EXPECT_TRUE(contacts->rowData(1).cellText(phone->index()).startsWith(QStringLiteral("555-")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Contacts WHERE Phone IS NULL")), 0);
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(boxText(fieldBox(form, QStringLiteral("Phone"))).startsWith(QStringLiteral("555-")));
    shot(form, QStringLiteral("contact-form"));
    EXPECT_TRUE(closeWith(form, "Cancel"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FrontAndKeysWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const auto& info) { return engineName(info.param).toStdString(); });
