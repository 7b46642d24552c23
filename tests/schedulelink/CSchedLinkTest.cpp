// The schedule link over a catalog: settings, filling from the grid's records, the
// toolbar's view modes, and grid and schedule kept in step.
// Runs on SQLite and on the PostgreSQL of scripts/services.
#include "../grid/GridFixture.h"

#include "catalog/ConfigSchema.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/CScheduleEl.h"
#include "controls/schedule/Schedule.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/GiveWay.h"
#include "platform/vb/DateTime.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "schedulelink/CSchedLink.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

using adotest::Engine;

double day(int y, int m, int d) { return vb::DateToSerial(QDateTime(QDate(y, m, d), QTime(0, 0))); }
QDateTime at(int y, int m, int d, int h, int n) { return QDateTime(QDate(y, m, d), QTime(h, n)); }

class SchedLink : public ::testing::TestWithParam<Engine> {
protected:
    // Catalog 12 with schedule settings row 1 over the six appointments of Appts, its grid
    // showing them, and the link attached to a schedule pane.
    bool open(const QString& keyType = QStringLiteral("INTEGER")) {
        cat.catalogExtras[6] = QStringLiteral("1");
        if (!cat.open(GetParam(), 3))
            return false;
        const bool pg = cat.db->isPostgres();
        const QString ts = pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
        cat.exec(QStringLiteral("CREATE TABLE Appts (Id %1, Title VARCHAR(40), Day %2, StartAt %2, Hours FLOAT, "
                                "CatId INTEGER)")
                     .arg(keyType, ts));
        cat.exec("CREATE TABLE Cats (Id INTEGER, Name VARCHAR(20), Clr VARCHAR(20))");
        cat.exec("INSERT INTO Cats (Id, Name, Clr) VALUES (1, 'Red', '255'), (2, 'Zero', '0'), "
                 "(3, 'system', '5'), (4, 'Blue', 'blue')");
        const QString table = QStringLiteral("qzZSystemMasterSettings");
        for (const QString& sql : catalog::ConfigSchema::createTableStatements(*catalog::ConfigSchema::find(table),
                                                                               table, cat.conn.Target()))
            cat.exec(sql);
        cat.env.DDAddNext(QStringLiteral("CatId"), 30, 2, 1,
                          QStringLiteral("SELECT Id, Name, Clr FROM Cats ORDER BY Id"), false, QString(), 2, false,
                          QString());
        return true;
    }
    void addAppt(const QVariant& id, const char* title, const QVariant& day, const QVariant& start,
                 const QVariant& hours, const QVariant& cat_) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM Appts"), cat.conn, ado::adOpenKeyset, ado::adLockOptimistic);
        rs.AddNew({QStringLiteral("Id"), QStringLiteral("Title"), QStringLiteral("Day"), QStringLiteral("StartAt"),
                   QStringLiteral("Hours"), QStringLiteral("CatId")},
                  {id, QString::fromLatin1(title), day, start, hours, cat_});
    }
    void addSix() {
        const QVariant null = vb::Null();
        addAppt(1, "Alpha", at(2026, 1, 5, 0, 0), at(2026, 1, 5, 9, 0), 1.875, 1);
        addAppt(2, "Beta", at(2026, 1, 10, 0, 0), at(2026, 1, 10, 10, 30), 0.25, 2);
        addAppt(3, "Gamma", null, null, 2.5, 3);
        addAppt(4, "Delta", at(2026, 1, 7, 0, 0), at(2026, 1, 7, 8, 0), null, 1);
        addAppt(5, "Eps", at(2026, 1, 8, 0, 0), null, null, null);
        addAppt(6, "Zeta", at(2026, 1, 6, 0, 0), at(2026, 1, 6, 13, 0), 3, 4);
    }
    // Settings row 1; `start` the daily start time, `startField` the start-time column.
    void settings(const QString& description = QStringLiteral("Title"), const QTime& start = QTime(7, 0),
                  int increment = 30, const QString& startField = QStringLiteral("StartAt"), int length = 11) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemMasterSettings"), cat.conn, ado::adOpenKeyset,
                ado::adLockOptimistic);
        rs.AddNew({QStringLiteral("qzSettingId"), QStringLiteral("qzUniqueIdColumn"),
                   QStringLiteral("qzDescriptionColumn"), QStringLiteral("qzStartDateColumn"),
                   QStringLiteral("qzStartTimeColumn"), QStringLiteral("qzDurationHoursColumn"),
                   QStringLiteral("qzCategoryColumn"), QStringLiteral("qzDateHeading"),
                   QStringLiteral("qzDailyStartTime"), QStringLiteral("qzTimeIncrementMinutes"),
                   QStringLiteral("qzDayLengthInHours"), QStringLiteral("qz24HourClock")},
                  {1, QStringLiteral("Id"), description, QStringLiteral("Day"),
                   startField.isEmpty() ? vb::Null() : QVariant(startField), QStringLiteral("Hours"),
                   QStringLiteral("CatId"), QStringLiteral("Appointments"), QDateTime(QDate(1899, 12, 30), start),
                   increment, length, 0});
    }
    // The window's parts, the grid showing `sql`, the link attached to them; `beforeRows`
    // runs before the rows are opened.
    void attach(const QString& sql = QStringLiteral("SELECT * FROM Appts ORDER BY Id"),
                const std::function<void()>& beforeRows = {}) {
        pane = std::make_unique<QWidget>();
        pane->resize(900, 600);
        sched = new Schedule(pane.get());
        sched->resize(880, 500);
        tlb = new widgets::ButtonStrip(pane.get());
        caption = new QLabel(pane.get());
        bar = new QProgressBar(pane.get());
        bar->hide();
        mainWindow = std::make_unique<QMainWindow>();
        tlbMain = new widgets::ToolbarManager(mainWindow.get());
        widgets::Tool* show = tlbMain->addTool(QStringLiteral("ID_SHOWSCHED"), widgets::ToolKind::StateButton);
        show->setChecked(1);
        link.attach({sched, cat.grid, tlb, tlbMain, caption, bar}, {[this] { return &cat.env; }, {}, {}});
        link.qzApptTlbInit();
        if (beforeRows)
            beforeRows();
        rows = ado::Recordset();
        rows.Open(sql, cat.conn, ado::adOpenKeyset, ado::adLockOptimistic);
        cat.grid->clearFields();
        cat.grid->setAdoRecordset(rows);
        pane->show();
        sched->show();
    }
    // The six appointments with the default settings, switched to and loaded.
    bool openSix() {
        if (!open())
            return false;
        addSix();
        settings();
        attach();
        fill();
        return true;
    }
    // The catalog switch and the view load, as the main window does them.
    void fill(bool on = true, int mode = 7) {
        link.qzTlbSchedSetDefaults(on, mode);
        const std::optional<ado::Recordset> rs = cat.grid->adoRecordset();
        link.LoadMainSched(rs ? &*rs : nullptr);
    }
    // Id|length|category|text per appointment, in collection order.
    QStringList appts() {
        QStringList out;
        const auto items = sched->ScheduleItems();
        for (int i = 1; i <= items->Count(); ++i) {
            const auto el = items->ItemByCount(i);
            out << QStringLiteral("%1|%2|%3|%4").arg(el->Id()).arg(el->Length()).arg(el->Category(), el->DisplayText());
        }
        return out;
    }
    QStringList categories() {
        QStringList out;
        const auto items = sched->ScheduleItems();
        for (int i = 1; i <= items->SpecialCategoryCount(); ++i)
            out << QStringLiteral("%1=%2")
                       .arg(items->SpecialCategoryName(i))
                       .arg(items->SpecialCategoryColor(i), 0, 16);
        return out;
    }
    void TearDown() override { qztest::closeAllWindows(); }

    gridtest::Catalog cat;
    ado::Recordset rows;
    std::unique_ptr<QMainWindow> mainWindow;
    std::unique_ptr<QWidget> pane;
    Schedule* sched = nullptr;
    widgets::ButtonStrip* tlb = nullptr;
    widgets::ToolbarManager* tlbMain = nullptr;
    QLabel* caption = nullptr;
    QProgressBar* bar = nullptr;
    CSchedLink link;
};

} // namespace

TEST_P(SchedLink, TheSixRowFixtureFillsTheSchedule) {
    if (!openSix())
        GTEST_SKIP() << cat.db->error().toStdString();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
    EXPECT_EQ(appts(),
              (QStringList{"1|112|Red|Alpha", "2|30|Zero|Beta", "3|150||Gamma", "4|120|Red|Delta", "5|120||Eps",
                           "6|180|Blue|Zeta"}));
    EXPECT_EQ(categories(), (QStringList{"Red=ff", "Zero=ffff00", "Blue=ffff00"}));
    EXPECT_EQ(sched->MinDate(), day(2026, 1, 5));
    EXPECT_EQ(sched->MaxDate(), day(2026, 1, 10));
    EXPECT_EQ(caption->text(), QStringLiteral("  Appointments"));
    EXPECT_EQ(sched->ViewMode(), 7);
    EXPECT_EQ(tlb->value(QStringLiteral("DAY31")), 1);
    EXPECT_TRUE(tlb->isButtonVisible(QStringLiteral("DAYSACROSS")));
    const auto el = sched->ScheduleItems()->Item(2);
    ASSERT_TRUE(el);
    EXPECT_EQ(el->StartDate(), day(2026, 1, 10));
    EXPECT_NEAR(el->StartTime(), 10.5 / 24.0, 1e-9);
    EXPECT_FALSE(el->IsEvent());

    // Choosing an appointment moves the grid to its row; a key without a row does not.
    EXPECT_TRUE(link.SyncGridToSchedItem(4));
    EXPECT_EQ(link.GetSchedIndexFromGrid(), 4);
    EXPECT_FALSE(link.SyncGridToSchedItem(99));
    EXPECT_EQ(link.GetSchedIndexFromGrid(), 4);

    // A changed row updates its appointment: text, length and category with its colour.
    cat.exec("UPDATE Appts SET Title = 'Delta 2', Hours = 4, CatId = 2 WHERE Id = 4");
    rows.Requery();
    cat.grid->setAdoRecordset(rows);
    ASSERT_TRUE(link.SyncGridToSchedItem(4));
    link.SchedUpdateItem(*cat.grid);
    const auto four = sched->ScheduleItems()->Item(4);
    EXPECT_EQ(four->DisplayText(), QStringLiteral("Delta 2"));
    EXPECT_EQ(four->Length(), 240);
    EXPECT_EQ(four->Category(), QStringLiteral("Zero"));
    EXPECT_EQ(four->CategoryIndex(), sched->ScheduleItems()->SpecialCategoryIndex(QStringLiteral("Zero")));
    EXPECT_EQ(four->ToolTipText(), QStringLiteral("Category: Zero\r\rDelta 2"));

    // An added row becomes an appointment and widens the range; its start time is read
    // to the minute, while a whole load keeps the seconds.
    addAppt(7, "Eta", at(2026, 1, 12, 0, 0), QDateTime(QDate(2026, 1, 12), QTime(11, 0, 40)), 1, 1);
    rows.Requery();
    cat.grid->setAdoRecordset(rows);
    ASSERT_TRUE(link.SyncGridToSchedItem(7));
    link.SchedAddItem(*cat.grid);
    ASSERT_TRUE(sched->ScheduleItems()->Item(7));
    EXPECT_EQ(sched->ScheduleItems()->Item(7)->Category(), QStringLiteral("Red"));
    EXPECT_EQ(sched->MaxDate(), day(2026, 1, 12));
    EXPECT_NEAR(sched->ScheduleItems()->Item(7)->StartTime(), 11.0 / 24.0, 1e-9);
    link.RebuildSchedItems(*cat.grid);
    ASSERT_TRUE(sched->ScheduleItems()->Item(7));
    EXPECT_NEAR(sched->ScheduleItems()->Item(7)->StartTime(), (11 * 3600 + 40) / 86400.0, 1e-9);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
}

// An appointment's text is read from its own row when shown: a row deleted in the grid
// before the schedule is drawn again moves the rows after it up, not their texts.
TEST_P(SchedLink, ADeletedGridRowLeavesTheOtherAppointmentsTheirTexts) {
    if (!openSix())
        GTEST_SKIP() << cat.db->error().toStdString();
    const auto items = sched->ScheduleItems();
    ASSERT_EQ(items->HeldCount(), 0) << "the texts were read before the delete";
    cat.grid->options().allowDelete = true;
    cat.grid->applyOptions();
    cat.grid->setRow(2);
    QAbstractItemView* view = cat.grid->tableView();
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    qztest::dialogs().expectMsgBox(ui::vbYes);
    ASSERT_TRUE(cat.grid->deleteSelectedRows());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Delete the selected row?")});
    EXPECT_EQ(cat.grid->rowData(2).cellText(cat.grid->column(QStringLiteral("Title"))->index()),
              QStringLiteral("Gamma"));
    // Not drawn again yet: the deleted row's appointment has no text left, the others theirs.
    EXPECT_EQ(appts(), (QStringList{"1|112|Red|Alpha", "2|30|Zero|", "3|150||Gamma", "4|120|Red|Delta", "5|120||Eps",
                                    "6|180|Blue|Zeta"}));
    EXPECT_EQ(items->Item(6)->ToolTipText(), QStringLiteral("Category: Blue\r\rZeta"));
    // Drawn again, as the window does after a delete.
    link.RebuildSchedItems(*cat.grid);
    EXPECT_EQ(appts(), (QStringList{"1|112|Red|Alpha", "3|150||Gamma", "4|120|Red|Delta", "5|120||Eps",
                                    "6|180|Blue|Zeta"}));
}

TEST_P(SchedLink, AMissingFieldIsReportedAndNothingIsAdded) {
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    addSix();
    settings();
    attach(QStringLiteral("SELECT Id, Day, StartAt, Hours, CatId FROM Appts ORDER BY Id"));
    qztest::dialogs().expectMsgBox();
    fill();
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Schedule Error.\r\rSchedule description field Title does not exist in the "
                                         "recordset.\r")});
    EXPECT_EQ(sched->ScheduleItems()->Count(), 0);
}

TEST_P(SchedLink, KeysThatAreNoWholeNumbersAreLeftOutWithANotice) {
    if (!open(QStringLiteral("VARCHAR(10)")))
        GTEST_SKIP() << cat.db->error().toStdString();
    for (const char* key : {"x", "2", "2.5", "3"})
        addAppt(QString::fromLatin1(key), "Row", at(2026, 1, 5, 0, 0), at(2026, 1, 5, 9, 0), 1, 1);
    addAppt(QStringLiteral("3"), "Again", at(2026, 1, 6, 0, 0), at(2026, 1, 6, 9, 0), 1, 1);
    settings();
    attach();
    qztest::dialogs().expectMsgBox();
    fill();
    QStringList ids;
    const auto items = sched->ScheduleItems();
    for (int i = 1; i <= items->Count(); ++i)
        ids << QString::number(items->ItemByCount(i)->Id());
    EXPECT_EQ(ids, (QStringList{"2", "3"}));
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Notice"));
    EXPECT_EQ(qztest::dialogs().calls()[0].text,
              QStringLiteral("Note - Only 2 of 5 items\rhave been drawn in the schedule window.\r3 rows have no usable "
                             "key in Id or repeat another row's key."));
}

TEST_P(SchedLink, ViewModesFollowTheSettings) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    addSix();
    // Without a start-time field the time-based views go and a saved mode 3 opens as 7.
    settings(QStringLiteral("Title"), QTime(7, 0), 30, QString(), 11);
    attach();
    fill(true, 3);
    EXPECT_EQ(sched->ViewMode(), 7);
    EXPECT_FALSE(tlb->isButtonVisible(QStringLiteral("DAYSACROSS")));
    EXPECT_FALSE(tlb->isButtonVisible(QStringLiteral("DATETIMEPIVOTACROSS")));
    EXPECT_TRUE(tlb->isButtonVisible(QStringLiteral("PIVOTDOWN")));
    EXPECT_EQ(sched->DayLength(), 1);
    EXPECT_EQ(sched->ScheduleIncrement(), 30);
    EXPECT_TRUE(sched->ScheduleItems()->Item(1)->IsEvent());
    for (int saved : {0, 9, -1}) {
        fill(true, saved);
        EXPECT_EQ(sched->ViewMode(), 7) << saved;
    }
    // The toolbar: keys compared exactly; a view key selects the grid's appointment.
    fill(true, 7);
    link.qzProcTlbSched(QStringLiteral("planner"));
    EXPECT_EQ(sched->ViewMode(), 7);
    link.qzProcTlbSched(QStringLiteral("PLANNER"));
    EXPECT_EQ(sched->ViewMode(), 8);
    EXPECT_FALSE(tlbMain->findTool(QStringLiteral("ID_SHOWSCHED"))->checked() == 0);
    fill(false, 7);
    EXPECT_EQ(tlbMain->findTool(QStringLiteral("ID_SHOWSCHED"))->checked(), 0);
}

TEST_P(SchedLink, AnIncrementOf45AndAStartAtHalfPast) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    addSix();
    settings(QStringLiteral("Title"), QTime(7, 0), 45);
    attach();
    fill();
    EXPECT_EQ(sched->ScheduleIncrement(), 30);
    EXPECT_EQ(sched->ScheduleItems()->Item(2)->Length(), 45) << "0.25 hours last the increment";

    // A refused start time is told; the settings after it still apply.
    cat.exec("UPDATE qzZSystemMasterSettings SET qzDateHeading = 'Half past', qz24HourClock = 1");
    ado::Recordset s;
    s.Open(QStringLiteral("SELECT * FROM qzZSystemMasterSettings"), cat.conn, ado::adOpenKeyset, ado::adLockOptimistic);
    s.Fields(QStringLiteral("qzDailyStartTime")).setValue(QDateTime(QDate(1899, 12, 30), QTime(7, 30)));
    s.Update();
    qztest::dialogs().expectMsgBox();
    fill();
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Error initializing the schedule view.\rThe daily start time must be at the "
                                         "top of an hour.")});
    EXPECT_EQ(sched->Title(), QStringLiteral("Half past"));
    EXPECT_EQ(sched->TimeFormat(), 2);
}

TEST_P(SchedLink, ARebuildFollowsTheGridsFilterAndKeepsItsRecord) {
    if (!openSix())
        GTEST_SKIP() << cat.db->error().toStdString();
    rows.setFilter(QStringLiteral("CatId=1"));
    cat.grid->setAdoRecordset(rows);
    ASSERT_TRUE(link.SyncGridToSchedItem(4));
    link.RebuildSchedItems(*cat.grid);
    QStringList ids;
    const auto items = sched->ScheduleItems();
    for (int i = 1; i <= items->Count(); ++i)
        ids << QString::number(items->ItemByCount(i)->Id());
    EXPECT_EQ(ids, (QStringList{"1", "4"}));
    EXPECT_EQ(link.GetSchedIndexFromGrid(), 4);
    EXPECT_EQ(sched->SelectedItemId(), 4);
    EXPECT_FALSE(sched->EventsFrozen());
    EXPECT_TRUE(cat.grid->redraw());
}

// A tab or a find filters the rows on show: the schedule drawn from them takes the lists the
// catalog already read (no round trips on the window's thread); a refresh or a catalog shown
// again reads them anew.
TEST_P(SchedLink, AFilterKeepsTheListsReadAndARefreshReadsThemAgain) {
    if (!openSix())
        GTEST_SKIP() << cat.db->error().toStdString();
    cat.exec("INSERT INTO Cats (Id, Name, Clr) VALUES (5, 'Green', '65280')");
    const auto green = [&] { return categories().filter(QStringLiteral("Green=")).size(); };
    const auto tab = [&](const QString& filter, bool fresh) {
        link.ReadPickListsAhead(fresh);
        rows.setFilter(filter);
        cat.grid->setAdoRecordset(rows);
        link.RebuildSchedItems(*cat.grid);
    };
    tab(QStringLiteral("CatId=1"), false);
    EXPECT_EQ(green(), 0) << categories().join(' ').toStdString();
    tab(QString(), false);
    EXPECT_EQ(green(), 0);
    EXPECT_EQ(appts().size(), 6);
    link.ForgetPickLists(); // the catalog refreshed
    tab(QStringLiteral("CatId=1"), false);
    EXPECT_EQ(green(), 1) << categories().join(' ').toStdString();
    // Shown again (the catalog switched to): its lists are read, not kept from before.
    cat.exec("INSERT INTO Cats (Id, Name, Clr) VALUES (6, 'Plum', '255')");
    fill();
    EXPECT_EQ(categories().filter(QStringLiteral("Plum=")).size(), 1) << categories().join(' ').toStdString();
}

// A grid emptied by a filter leaves nothing to date the schedule by: every view shows
// today, not the zero date of December 1899.
TEST_P(SchedLink, AnEmptyScheduleShowsToday) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    if (!openSix())
        GTEST_SKIP() << cat.db->error().toStdString();
    const double today = vb::DateToSerial(QDateTime(QDate::currentDate(), QTime(0, 0)));
    for (const char* key : {"DAY31", "PLANNER", "DAYSACROSS", "PIVOTDOWN"}) {
        link.qzProcTlbSched(QString::fromLatin1(key));
        rows.setFilter(QStringLiteral("CatId=99"));
        cat.grid->setAdoRecordset(rows);
        link.RebuildSchedItems(*cat.grid);
        EXPECT_EQ(sched->ScheduleItems()->Count(), 0) << key;
        EXPECT_TRUE(sched->IsDayVisible(today)) << key;
        EXPECT_GT(sched->GetFirstVisibleDay(), day(2000, 1, 1)) << key;
        // Records back: the range is theirs again.
        rows.setFilter(QVariant());
        cat.grid->setAdoRecordset(rows);
        link.RebuildSchedItems(*cat.grid);
        EXPECT_EQ(sched->MinDate(), day(2026, 1, 5)) << key;
    }
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
}

// A schedule larger than one block is drawn in turns of the event loop: the rebuild returns
// at once, the window answers, and the last row selects the grid's record; what needs an
// item meanwhile draws the rest first, and a clear gives the drawing up.
TEST_P(SchedLink, ALargeScheduleIsDrawnInTurns) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the drawing does not depend on the engine";
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    settings();
    const long n = 8 * CSchedLink::kRowsDrawnAtOnce;
    cat.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                            "INSERT INTO Appts (Id, Title, Day, StartAt, Hours, CatId) SELECT i, 'A' || i, "
                            "date('2026-01-01', '+' || (i % 300) || ' days'), NULL, 1, 1 + i % 4 FROM k")
                 .arg(n));
    attach();
    link.qzTlbSchedSetDefaults(true, 7);
    const auto drawnNow = [&] { return long(sched->ScheduleItems()->Count()); };

    cat.grid->setRow(5);
    link.RebuildSchedItems(*cat.grid);
    ASSERT_TRUE(link.isDrawing());
    EXPECT_LT(drawnNow(), n);
    EXPECT_TRUE(cat.grid->redraw()) << "the grid waited for the schedule";
    bool synced = false;
    link.WhenDrawn([&] { synced = true; });
    EXPECT_FALSE(synced);
    while (link.isDrawing())
        QCoreApplication::processEvents();
    EXPECT_TRUE(synced);
    EXPECT_EQ(drawnNow(), n);
    EXPECT_EQ(sched->SelectedItemId(), 5);
    EXPECT_FALSE(sched->EventsFrozen());
    EXPECT_EQ(sched->MinDate(), day(2026, 1, 1));
    EXPECT_EQ(sched->MaxDate(), day(2026, 1, 1) + 299);
    // The schedule keeps a record a row; appointments are made for what is asked for, with
    // the text of their own row, and a month shown holds a few lines a day.
    const auto items = sched->ScheduleItems();
    EXPECT_LT(items->HeldCount(), n / 10);
    EXPECT_EQ(items->Item(int(n))->DisplayText(), QStringLiteral("A%1").arg(n));
    EXPECT_EQ(items->Item(int(n) - 1)->ToolTipText(), QStringLiteral("Category: Blue\r\rA%1").arg(n - 1));
    sched->grab();
    EXPECT_LT(items->HeldCount(), n / 10);

    // An update of an item not drawn yet draws the rest first.
    link.RebuildSchedItems(*cat.grid);
    ASSERT_TRUE(link.isDrawing());
    cat.grid->setRow(int(n));
    link.SchedUpdateItem(*cat.grid);
    EXPECT_FALSE(link.isDrawing());
    EXPECT_EQ(drawnNow(), n);

    // The grid's recordset moved meanwhile (the user at the last row) cuts nothing short, and
    // the drawing leaves the grid's cursor where the user put it.
    fill();
    ASSERT_TRUE(link.isDrawing());
    rows.MoveLast();
    while (link.isDrawing())
        QCoreApplication::processEvents();
    EXPECT_EQ(drawnNow(), n);
    EXPECT_EQ(sched->MaxDate(), day(2026, 1, 1) + 299);
    EXPECT_EQ(rows.AbsolutePosition(), n);

    // A clear gives the drawing up; nothing is drawn into the emptied schedule afterwards.
    link.RebuildSchedItems(*cat.grid);
    ASSERT_TRUE(link.isDrawing());
    synced = false;
    link.WhenDrawn([&] { synced = true; });
    link.SchedClear();
    EXPECT_FALSE(link.isDrawing());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(drawnNow(), 0);
    EXPECT_FALSE(synced);
    EXPECT_FALSE(sched->EventsFrozen());

    // The drawing gives way to a step the user waits for: no block in the turn the grid takes
    // its rows in, nor while the step is worked out aside.
    cat.grid->rebind();
    link.RebuildSchedItems(*cat.grid);
    ASSERT_TRUE(link.isDrawing());
    EXPECT_EQ(drawnNow(), 0) << "a block in the grid's turn";
    EXPECT_EQ(categories(), QStringList()) << "the pick list's query in the grid's turn";
    {
        const ui::StepAwaited awaited;
        QElapsedTimer waiting;
        waiting.start();
        while (waiting.elapsed() < 100)
            QCoreApplication::processEvents();
        EXPECT_EQ(drawnNow(), 0) << "a block while a step was awaited";
    }
    while (link.isDrawing())
        QCoreApplication::processEvents();
    EXPECT_EQ(drawnNow(), n);
    EXPECT_EQ(categories(), (QStringList{"Red=ff", "Zero=ffff00", "Blue=ffff00"}));

    // Its pick list still to read, a drawing asked for an item reads it and draws the rest.
    cat.grid->rebind();
    link.RebuildSchedItems(*cat.grid);
    ASSERT_TRUE(link.isDrawing());
    ASSERT_EQ(categories(), QStringList());
    cat.grid->setRow(int(n));
    link.SchedUpdateItem(*cat.grid);
    EXPECT_FALSE(link.isDrawing());
    EXPECT_EQ(drawnNow(), n);
    EXPECT_EQ(categories(), (QStringList{"Red=ff", "Zero=ffff00", "Blue=ffff00"}));
    EXPECT_EQ(items->Item(int(n) - 1)->ToolTipText(), QStringLiteral("Category: Blue\r\rA%1").arg(n - 1));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
}

// A schedule over rows still arriving is drawn as they come, so that the last row leaves
// only the rest to draw; its pick list, read before the rows were opened, waits for no row
// on the connection they come through.
TEST_P(SchedLink, AScheduleIsDrawnAsItsRowsArrive) {
    const bool pg = GetParam() == Engine::Postgres;
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    settings();
    cat.exec(pg ? QStringLiteral("INSERT INTO Appts (Id, Title, Day, StartAt, Hours, CatId) SELECT i, 'A' || i, "
                                 "DATE '2026-01-01' + i % 300, NULL, 1, 1 + i % 4 FROM generate_series(1, 12030) AS i")
                : QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 12030) "
                                 "INSERT INTO Appts (Id, Title, Day, StartAt, Hours, CatId) SELECT i, 'A' || i, "
                                 "date('2026-01-01', '+' || (i % 300) || ' days'), NULL, 1, 1 + i % 4 FROM k"));
    // Ids 1 to 12,000 at once, 12,030 well after them.
    const QString late = pg ? QStringLiteral("SELECT * FROM Appts WHERE Id <= 12000 OR (Id = 12030 AND "
                                             "(SELECT true FROM pg_sleep(4)))")
                            : QStringLiteral("SELECT * FROM Appts WHERE Id <= 12000 OR (Id = 12030 AND NOT EXISTS "
                                             "(SELECT 1 FROM Appts b, Appts c WHERE c.Id <= 2000 AND "
                                             "b.Id + c.Id = -1))");
    // As the window does: the catalog's settings, its pick lists, then its rows.
    attach(late, [&] {
        link.qzTlbSchedSetDefaults(true, 7);
        link.ReadPickListsAhead();
    });
    ASSERT_TRUE(rows.RowsArriving());
    const auto drawnNow = [&] { return long(sched->ScheduleItems()->Count()); };
    cat.grid->setRow(3);
    link.RebuildSchedItems(*cat.grid);
    ASSERT_TRUE(link.isDrawing()) << "the schedule waited for the last row";
    // The open read the first 10,000 (PostgreSQL: its cursor's first fetch); more may have
    // come since.
    const long atOpen = pg ? 1000 : 10000;
    while (drawnNow() < atOpen && link.isDrawing())
        QCoreApplication::processEvents();
    link.qzProcTlbSched(QStringLiteral("DAY31")); // a view chosen meanwhile shows what is drawn
    EXPECT_TRUE(rows.RowsArriving()) << "the schedule waited for the last row";
    EXPECT_GE(drawnNow(), atOpen);
    EXPECT_LE(drawnNow(), 12000);
    // The rows' dates are shown while they arrive, not the empty schedule's zero date.
    EXPECT_GE(sched->MinDate(), day(2026, 1, 1));
    EXPECT_TRUE(sched->IsDayVisible(day(2026, 1, 1)));
    const auto items = sched->ScheduleItems();
    EXPECT_EQ(items->Item(atOpen)->ToolTipText(), QStringLiteral("Category: Red\r\rA%1").arg(atOpen));
    while (link.isDrawing())
        QCoreApplication::processEvents();
    EXPECT_FALSE(rows.RowsArriving());
    EXPECT_EQ(drawnNow(), 12001);
    EXPECT_EQ(items->Item(12030)->DisplayText(), QStringLiteral("A12030"));
    EXPECT_EQ(sched->SelectedItemId(), 3);
    EXPECT_FALSE(sched->EventsFrozen());
    EXPECT_EQ(sched->MinDate(), day(2026, 1, 1));
    EXPECT_EQ(sched->MaxDate(), day(2026, 1, 1) + 299);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
}

TEST_P(SchedLink, SettingsWithoutARowAreTheDefaults) {
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    attach();
    link.settings().strFldKey = QStringLiteral("Left over");
    link.LoadScheduleSettings(QStringLiteral("7"), cat.conn);
    EXPECT_EQ(CSchedLink::SettingLines(link.settings()), CSchedLink::SettingLines(CSchedLink::DefaultSettings()));
    qztest::dialogs().expectMsgBox();
    link.LoadScheduleSettings(QStringLiteral("1; DROP TABLE Cats"), cat.conn);
    EXPECT_EQ(qztest::dialogs().messages().value(0).left(32), QStringLiteral("Error initializing the schedule."));
    EXPECT_EQ(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM Cats")), QStringLiteral("4"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SchedLink, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
