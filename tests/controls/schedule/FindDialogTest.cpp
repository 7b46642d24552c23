#include "controls/schedule/Globals.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleFindOwner.h"
#include "controls/schedule/frmFind.h"

#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

constexpr double kFindDialogMinute = 1.0 / 1440;
// Turns a clock time into a fraction of a day, the unit of the time part of a date value: 9:00 is
// 540 / 1440 = 0.375. Adding the result to a whole day number gives a moment on that day.
double findDialogHm(int h, int m) { return (h * 60 + m) * kFindDialogMinute; }

// Stands in for the schedule control: its appointments, its search texts, and a hook
// that runs each time the dialog asks for the appointments.
class TestOwner : public QObject, public ScheduleFindOwner {
    Q_OBJECT
    Q_INTERFACES(ScheduleFindOwner)
public:
    // Handed out as shared pointers, so whoever holds the collection or the texts can go on using
    // them after the owner is deleted.
    std::shared_ptr<CScheduleCol> items = std::make_shared<CScheduleCol>();
    std::shared_ptr<CIdNameCol> searchTexts = std::make_shared<CIdNameCol>();
    // Gets the number of the call, counting from 1. It runs before the collection is returned, so
    // a change it makes is already visible to the very call that triggered it.
    std::function<void(int call)> onItems;
    int calls = 0;
    QList<int> edited;

    std::shared_ptr<CScheduleCol> ScheduleItems() override {
        ++calls;
        if (onItems)
            onItems(calls);
        return items;
    }
    std::function<void()> onEdit;
    void GoEdit(int lngId) override {
        // The id is recorded before the hook runs, so it counts even when the hook closes the
        // dialog.
        edited << lngId;
        if (onEdit)
            onEdit();
    }

    // The defaults give a half-hour appointment at 9:00 on day 38414, which is 3 March 2005.
    // Category, room and provider come here in another order than AddSpecial takes them, so keep
    // them matched when changing either list. An event is passed on as -1, anything else as 0.
    void add(int id, const QString& text, double time = findDialogHm(9, 0), int length = 30, double date = 38414,
             const QString& category = QString(), const QString& room = QString(), const QString& provider = QString(),
             bool isEvent = false) {
        items->AddSpecial(id, date, room, time, length, text, category, provider, isEvent ? -1 : 0);
    }
};

class FindDialog : public ::testing::Test {
protected:
    // Runs after the test body has ended, so an owner declared in the body is already destroyed
    // and the dialog has to close without it. Unload only schedules the deletion; no event loop
    // runs between tests, so the posted deletes are sent by hand to keep a dialog from reaching
    // the next test.
    void TearDown() override {
        frmFind::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmFind::existing(), nullptr);
    }

    // Prepares the shared instance as a host would: headings, texts and time format first, then
    // ShowForm with the owner. Opening must not ask the owner for appointments, because the call
    // numbers in the hooks below count from the first search.
    frmFind* open(TestOwner& owner, const QString& cat = QStringLiteral("Category"),
                  const QString& room = QStringLiteral("Room"), const QString& provider = QStringLiteral("Provider"),
                  int timeFormat = Hour24) {
        frmFind* f = frmFind::instance();
        f->setCatHeading(cat);
        f->setProviderHeading(provider);
        f->setRoomsHeading(room);
        f->setSearchStrings(owner.searchTexts);
        f->setAppointmentsSingular(QStringLiteral("Item"));
        f->setAppointmentsPlural(QStringLiteral("Items"));
        f->setTimeFormat(timeFormat);
        f->ShowForm(&owner);
        return f;
    }

    // ASSERT macros need a void function, so a wrong object name is reported here with the name,
    // and the null pointer still goes back to the caller.
    template <typename W> static W* child(frmFind* f, const char* name) {
        W* w = f->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // click does nothing on a disabled button, so Find must be enabled here. It returns only when
    // the search has ended, although the search lets events run in between, so the rows can be
    // read straight after.
    static void search(frmFind* f, const QString& text) {
        child<QComboBox>(f, "cboSearch")->setEditText(text);
        child<QPushButton>(f, "cmdFind")->click();
    }

    // The first column of every result row, in list order.
    static QStringList rows(frmFind* f) {
        auto* list = child<QTreeWidget>(f, "lvwAppointment");
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }

    // findText gives -1 for a text that is not listed, and setCurrentIndex(-1) clears the choice,
    // so a misspelt field or condition shows up as nothing selected. For a date or time field the
    // value comes from the picker instead of this text.
    static void chooseAdvanced(frmFind* f, const QString& field, const QString& condition, const QString& value) {
        auto* fields = child<QComboBox>(f, "cboAdvancedField");
        fields->setCurrentIndex(fields->findText(field));
        auto* conditions = child<QComboBox>(f, "cboAdvancedCondition");
        conditions->setCurrentIndex(conditions->findText(condition));
        child<QLineEdit>(f, "txtAdvancedValue")->setText(value);
    }
};

// Covers the wording for none, one and several results, built from the singular and plural set in
// open. The result list stays hidden until the first search and then shows even without a match.
// Nine, Three, Seven is neither id order nor alphabetical: rows come in the order of the
// collection until a header is clicked.
TEST_F(FindDialog, EmptySearchListsEveryAppointmentInPositionOrderWithStatus) {
    TestOwner owner;
    frmFind* f = open(owner);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(child<QTreeWidget>(f, "lvwAppointment")->isHidden());
    EXPECT_EQ(child<QTabWidget>(f, "TabStrip1")->tabText(0), QStringLiteral("Items"));

    search(f, QString());
    EXPECT_EQ(f->StatusText(), QStringLiteral("No items found."));
    EXPECT_FALSE(child<QTreeWidget>(f, "lvwAppointment")->isHidden());

    owner.add(9, QStringLiteral("Nine"));
    search(f, QString());
    EXPECT_EQ(f->StatusText(), QStringLiteral("1 item found."));

    owner.add(3, QStringLiteral("Three"));
    owner.add(7, QStringLiteral("Seven"));
    search(f, QString());
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Nine"), QStringLiteral("Three"), QStringLiteral("Seven")}));
    EXPECT_EQ(f->StatusText(), QStringLiteral("3 items found."));
    EXPECT_TRUE(child<QPushButton>(f, "cmdFind")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(f, "cmdStop")->isEnabled());

    search(f, QStringLiteral("nothing like it"));
    EXPECT_EQ(f->StatusText(), QStringLiteral("No items found."));
    EXPECT_TRUE(rows(f).isEmpty());

    // Enter in the search box runs Find, the default button.
    auto* box = child<QComboBox>(f, "cboSearch");
    box->setEditText(QString());
    // The box was cleared first, so the typed word is the whole search text. It finds Seven
    // because case is ignored unless chkMatchCase is set.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("seven"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("Seven")});
}

// One matching word in one checked field is enough: blue, smith finds the first appointment by its
// category and the third by its provider.
TEST_F(FindDialog, WordsSearchTheCheckedFields) {
    TestOwner owner;
    owner.add(1, QStringLiteral("Annual Checkup"), findDialogHm(9, 0), 30, 38414, QStringLiteral("Blue"));
    owner.add(2, QStringLiteral("Lunch"), findDialogHm(12, 0), 30, 38414, QString(), QStringLiteral("R1"));
    owner.add(3, QStringLiteral("Call"), findDialogHm(15, 0), 30, 38414, QString(), QString(), QStringLiteral("Smith"));
    owner.add(4, QString(), findDialogHm(16, 0)); // nothing to find words in
    frmFind* f = open(owner);

    struct Case {
        QString text;
        bool matchCase;
        QStringList found;
    };
    // The last case splits into zzz, an empty word and yyy. Only the empty word matches, and it
    // matches appointments 1 to 3. Appointment 4 has no text, category, room or provider, so it
    // has no field to hold even that.
    const QList<Case> cases = {
        {QStringLiteral("checkup"), false, {QStringLiteral("Annual Checkup")}},
        {QStringLiteral("checkup"), true, {}},
        {QStringLiteral("blue, smith"), false, {QStringLiteral("Annual Checkup"), QStringLiteral("Call")}},
        {QStringLiteral("r1"), false, {QStringLiteral("Lunch")}},
        // An empty word is in every field that is not empty.
        {QStringLiteral("zzz,,yyy"),
         false,
         {QStringLiteral("Annual Checkup"), QStringLiteral("Lunch"), QStringLiteral("Call")}},
    };
    for (const Case& c : cases) {
        child<QCheckBox>(f, "chkMatchCase")->setChecked(c.matchCase);
        search(f, c.text);
        EXPECT_EQ(rows(f), c.found) << c.text.toStdString();
    }

    child<QCheckBox>(f, "chkMatchCase")->setChecked(false);
    // With the four fields unchecked there is nothing left to look in; otherwise a would be found
    // in Annual Checkup and Call.
    for (const char* name : {"chkText", "chkProvider", "chkCategory", "chkRoom"})
        child<QCheckBox>(f, name)->setChecked(false);
    search(f, QStringLiteral("a"));
    EXPECT_TRUE(rows(f).isEmpty());
}

TEST_F(FindDialog, GetTextsSplitsAtCommas) {
    const auto words = [](const QString& text) {
        QStringList out;
        for (const auto& el : frmFind::GetTexts(text)->NewEnum())
            out << el->Name();
        return out;
    };
    // The blank after the comma is trimmed off. Empty parts are kept: a,,b gives three words, and
    // a text of blanks alone gives one empty word, while a text without characters gives none.
    EXPECT_EQ(words(QStringLiteral("smith, blue")), (QStringList{QStringLiteral("smith"), QStringLiteral("blue")}));
    EXPECT_EQ(words(QStringLiteral("a,,b")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(words(QStringLiteral("   ")), QStringList{QString()});
    EXPECT_TRUE(words(QString()).isEmpty());
    qztest::dialogs().expectMsgBox(); // the repeated word is refused by the list
    EXPECT_EQ(words(QStringLiteral("a, A, b")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// An appointment must start no earlier than the lower limit and end no later than the upper one,
// so its length decides as well as its start.
TEST_F(FindDialog, DateAndTimeLimitsIncludeTheirBounds) {
    TestOwner owner;
    owner.add(1, QStringLiteral("60 minutes"), findDialogHm(9, 0), 60);
    owner.add(2, QStringLiteral("61 minutes"), findDialogHm(9, 0), 61);
    owner.add(3, QStringLiteral("event"), findDialogHm(9, 30), 30, 38414, QString(), QString(), QString(), true);
    owner.add(4, QStringLiteral("too early"), findDialogHm(8, 59), 10);
    owner.add(5, QStringLiteral("past midnight"), findDialogHm(23, 0), 120);
    owner.add(6, QStringLiteral("next day"), findDialogHm(9, 0), 10, 38415);
    frmFind* f = open(owner);

    child<QRadioButton>(f, "optAppointment1")->click();
    search(f, QString());
    EXPECT_EQ(rows(f).size(), 6) << "Specified without a chosen limit applies none";

    // Index 1 switches a limit on, index 0 off. With 9:00 to 10:00, the 60-minute appointment ends
    // exactly at 10:00 and stays, the 61-minute one ends at 10:01 and drops out, and 8:59 starts a
    // minute early. The next day stays because no date limit is set yet.
    child<QComboBox>(f, "cboTimeStart")->setCurrentIndex(1);
    child<QComboBox>(f, "cboTimeEnd")->setCurrentIndex(1);
    child<QDateTimeEdit>(f, "dtpTimeStart")->setTime(QTime(9, 0));
    child<QDateTimeEdit>(f, "dtpTimeEnd")->setTime(QTime(10, 0));
    search(f, QString());
    EXPECT_EQ(rows(f),
              (QStringList{QStringLiteral("60 minutes"), QStringLiteral("event"), QStringLiteral("next day")}));

    // The upper time limit goes, the lower one of 9:00 remains. The dates now allow only 3 March
    // 2005, day 38414, so the appointment on 38415 drops out, while 61 minutes and past midnight
    // come back.
    child<QComboBox>(f, "cboTimeEnd")->setCurrentIndex(0);
    child<QComboBox>(f, "cboDateStart")->setCurrentIndex(1);
    child<QComboBox>(f, "cboDateEnd")->setCurrentIndex(1);
    child<QDateTimeEdit>(f, "dtpDateStart")->setDate(QDate(2005, 3, 3));
    child<QDateTimeEdit>(f, "dtpDateEnd")->setDate(QDate(2005, 3, 3));
    search(f, QString());
    EXPECT_EQ(rows(f),
              (QStringList{QStringLiteral("60 minutes"), QStringLiteral("61 minutes"), QStringLiteral("event"),
                           QStringLiteral("past midnight")}));

    // 23:00 plus 120 minutes is 25:00, later than 23:59. The end has to be compared without
    // wrapping round to 1:00, which would let the appointment through.
    child<QComboBox>(f, "cboTimeEnd")->setCurrentIndex(1);
    child<QDateTimeEdit>(f, "dtpTimeEnd")->setTime(QTime(23, 59));
    search(f, QStringLiteral(""));
    EXPECT_FALSE(rows(f).contains(QStringLiteral("past midnight")));

    // "All" switches every limit off again.
    child<QRadioButton>(f, "optAppointment0")->click();
    EXPECT_FALSE(child<QDateTimeEdit>(f, "dtpTimeStart")->isEnabled());
    search(f, QString());
    EXPECT_EQ(rows(f).size(), 6);
}

// Six searches leave three texts. A bare Add to the list would not do: it would report error 457
// for SMITH, and it would take the empty text twice, as empty names have no key. Each text
// therefore has to be looked up before it is added.
TEST_F(FindDialog, SearchTextsAreRememberedOnceForTheControl) {
    TestOwner owner;
    frmFind* f = open(owner);
    for (const char* text : {"smith", "SMITH", "", "blue", "smith", ""})
        search(f, QString::fromLatin1(text));
    QStringList remembered;
    for (const auto& el : owner.searchTexts->NewEnum())
        remembered << el->Name();
    EXPECT_EQ(remembered, (QStringList{QStringLiteral("smith"), QString(), QStringLiteral("blue")}));
    EXPECT_EQ(child<QComboBox>(f, "cboSearch")->count(), 3);

    // The texts live in the owner's list, not in the dialog, so a new dialog for the same owner
    // offers them again, and one for another owner starts empty.
    frmFind::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = open(owner);
    auto* combo = child<QComboBox>(f, "cboSearch");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("smith"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("blue"));
    // Qt makes the first item added to an empty combo box the current one, which would put smith
    // in the edit field; the dialog has to leave the field blank.
    EXPECT_EQ(combo->currentText(), QString()) << "offering texts does not type one";

    TestOwner other;
    frmFind::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = open(other);
    EXPECT_EQ(child<QComboBox>(f, "cboSearch")->count(), 0);
}

TEST_F(FindDialog, StopEndsALongSearchWithTheRowsFoundSoFar) {
    TestOwner owner;
    for (int id = 1; id <= 10000; ++id)
        owner.add(id, QStringLiteral("Visit %1").arg(id));
    frmFind* f = open(owner);
    auto* stop = child<QPushButton>(f, "cmdStop");
    // Call 1 counts; call k + 1 fetches position k. The click waits in the event queue
    // as a user's would, and the search sees it when it next lets events run.
    owner.onItems = [stop](int call) {
        if (call == 501) {
            // Checked inside the hook because Stop is enabled only while a search runs.
            EXPECT_TRUE(stop->isEnabled());
            QMetaObject::invokeMethod(stop, &QPushButton::click, Qt::QueuedConnection);
        }
    };
    // Call 501 fetches position 500. The queued click waits until events run again, by which time
    // that row is listed, and the search stops before position 501. So 500 of the 10000
    // appointments end up as rows.
    search(f, QString());
    EXPECT_EQ(rows(f).size(), 500);
    EXPECT_EQ(rows(f).last(), QStringLiteral("Visit 500"));
    EXPECT_EQ(f->StatusText(), QStringLiteral("500 items found."));
    EXPECT_TRUE(child<QPushButton>(f, "cmdFind")->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(f->isSearching());
}

TEST_F(FindDialog, SearchSurvivesTheOwnerChangingOrLeaving) {
    TestOwner owner;
    for (int id = 1; id <= 6; ++id)
        owner.add(id, QStringLiteral("Visit %1").arg(id));
    frmFind* f = open(owner);

    // The host empties its appointments and adds others while the search runs.
    std::weak_ptr<CScheduleEl> first = owner.items->Item(1);
    // The count of 6 was taken at call 1. Call 4 fetches position 3 from the refilled collection,
    // which gives Late 3, and position 4 then gives Late 4. Positions 5 and 6 no longer exist and
    // are passed over. Late 1 and Late 2 sit at positions already visited, so they are missed.
    owner.onItems = [&owner](int call) {
        if (call == 4) {
            owner.items->Clear(true);
            owner.add(20, QStringLiteral("Late 1"));
            owner.add(21, QStringLiteral("Late 2"));
            owner.add(22, QStringLiteral("Late 3"));
            owner.add(23, QStringLiteral("Late 4"));
        }
    };
    // The weak pointer watches Visit 1 without keeping it alive. Once Clear has emptied the
    // collection, only a reference left over from the search could stop it from expiring.
    search(f, QString());
    EXPECT_EQ(rows(f),
              (QStringList{QStringLiteral("Visit 1"), QStringLiteral("Visit 2"), QStringLiteral("Late 3"),
                           QStringLiteral("Late 4")}));
    EXPECT_TRUE(first.expired()) << "the search keeps no appointment after it ends";

    // The control goes away in the middle of a search: the search ends there.
    auto* leaving = new TestOwner;
    for (int id = 1; id <= 6; ++id)
        leaving->add(id, QStringLiteral("Visit %1").arg(id));
    frmFind::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = open(*leaving);
    // Call 3 fetches position 2. Deleting through a zero timer lets that call return first and
    // destroys the owner when the search next runs events, so Visit 2 is still listed and position
    // 3 is not fetched. The owner has no parent and nothing else frees it.
    leaving->onItems = [leaving](int call) {
        if (call == 3)
            QTimer::singleShot(0, [leaving] { delete leaving; });
    };
    search(f, QString());
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Visit 1"), QStringLiteral("Visit 2")}));
    EXPECT_TRUE(child<QPushButton>(f, "cmdFind")->isEnabled());
    // No control left: opening a row does nothing.
    auto* list = child<QTreeWidget>(f, "lvwAppointment");
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
}

TEST_F(FindDialog, ClosingTheDialogStopsItsSearch) {
    TestOwner owner;
    for (int id = 1; id <= 50; ++id)
        owner.add(id, QStringLiteral("Visit %1").arg(id));
    frmFind* f = open(owner);
    // Call 10 fetches position 9, and the timer unloads the dialog when events run next, while the
    // click on Find is still on the stack. The dialog object must therefore outlive the search and
    // go only with the deferred deletes below.
    owner.onItems = [](int call) {
        if (call == 10)
            QTimer::singleShot(0, [] { frmFind::Unload(); });
    };
    search(f, QString());
    // Fewer than 12 calls allows one more fetch after call 10, far from the 51 that a full search
    // of 50 appointments would make.
    EXPECT_LT(owner.calls, 12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmFind::existing(), nullptr);
}

// A control that ends closes the dialog and another opens it at once, before the closed
// one is gone: the new opening gets a dialog of its own that stays.
TEST_F(FindDialog, OpeningRightAfterClosingGivesANewDialog) {
    TestOwner first, second;
    second.add(1, QStringLiteral("Second's"));
    // The QPointer turns null by itself when the dialog is destroyed, which makes the later
    // deletion visible to the test.
    const QPointer<frmFind> closed = open(first);
    frmFind::Unload();
    frmFind* f = open(second);
    // The closed dialog still exists at this point, so comparing the two addresses is meaningful.
    // The flush then destroys it, and that must not clear the shared instance, which by now is the
    // new dialog.
    EXPECT_NE(f, closed.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    ASSERT_EQ(frmFind::existing(), f);
    EXPECT_TRUE(f->isVisible());
    search(f, QString());
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("Second's")});
}

TEST_F(FindDialog, ResultRowsAndColumns) {
    TestOwner owner;
    owner.add(1, QStringLiteral("Afternoon"), findDialogHm(14, 5), 30, 38414, QStringLiteral("Blue"), QStringLiteral("R1"),
              QStringLiteral("Smith"));
    // 23:30 plus 60 minutes ends at 24:30, shown as 00:30 or 12:30 am: the display wraps round
    // midnight although the time limits do not.
    owner.add(2, QStringLiteral("Late"), findDialogHm(23, 30), 60);
    owner.add(3, QStringLiteral("Holiday"), 0, 0, 38415, QString(), QString(), QString(), true);

    const auto headers = [](QTreeWidget* list) {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c)
            out << list->headerItem()->text(c);
        return out;
    };
    // The headings decide the columns: each empty one removes its column, which gives 4, 5 or 7
    // columns here. Room stands before Category, although open sets the category heading first.
    struct Case {
        QString cat, room, provider;
        int timeFormat;
        QStringList headers;
        QStringList first;
        QString lateEnd;
    };
    const QList<Case> cases = {
        {QString(),
         QString(),
         QString(),
         Hour24,
         {QStringLiteral("Items"), QStringLiteral("Date"), QStringLiteral("Time"), QString()},
         {QStringLiteral("Afternoon"), QStringLiteral("3/3/2005"), QStringLiteral("14:05"), QStringLiteral("14:35")},
         QStringLiteral("00:30")},
        {QStringLiteral("Category"),
         QString(),
         QString(),
         Hour12,
         {QStringLiteral("Items"), QStringLiteral("Category"), QStringLiteral("Date"), QStringLiteral("Time"),
          QString()},
         {QStringLiteral("Afternoon"), QStringLiteral("Blue"), QStringLiteral("3/3/2005"), QStringLiteral("02:05 pm"),
          QStringLiteral("02:35 pm")},
         QStringLiteral("12:30 am")},
        {QStringLiteral("Category"),
         QStringLiteral("Room"),
         QStringLiteral("Provider"),
         Hour24,
         {QStringLiteral("Items"), QStringLiteral("Room"), QStringLiteral("Category"), QStringLiteral("Provider"),
          QStringLiteral("Date"), QStringLiteral("Time"), QString()},
         {QStringLiteral("Afternoon"), QStringLiteral("R1"), QStringLiteral("Blue"), QStringLiteral("Smith"),
          QStringLiteral("3/3/2005"), QStringLiteral("14:05"), QStringLiteral("14:35")},
         QStringLiteral("00:30")},
    };
    for (const Case& c : cases) {
        frmFind* f = open(owner, c.cat, c.room, c.provider, c.timeFormat);
        search(f, QString());
        auto* list = child<QTreeWidget>(f, "lvwAppointment");
        EXPECT_EQ(headers(list), c.headers);
        QStringList first;
        for (int col = 0; col < list->columnCount(); ++col)
            first << list->topLevelItem(0)->text(col);
        EXPECT_EQ(first, c.first);
        // Counting from the right suits each layout, because the last three columns are date,
        // start time and end time. The holiday falls on day 38415, so its date reads 3/4/2005,
        // month first.
        const int n = list->columnCount();
        EXPECT_EQ(list->topLevelItem(1)->text(n - 1), c.lateEnd);
        EXPECT_EQ(list->topLevelItem(2)->text(n - 3), QStringLiteral("3/4/2005"));
        EXPECT_EQ(list->topLevelItem(2)->text(n - 2), QString()) << "an event has no times";
        EXPECT_EQ(list->topLevelItem(2)->text(n - 1), QString());
        EXPECT_EQ(list->topLevelItem(0)->toolTip(0), QStringLiteral("Afternoon"));
        // Each case needs a fresh dialog with its result list still unbuilt, so the old one is
        // closed and destroyed before the next pass.
        frmFind::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FindDialog, HeaderClicksSortAndRowsOpenThroughTheControl) {
    TestOwner owner;
    owner.add(1, QStringLiteral("b"));
    owner.add(2, QStringLiteral("c"));
    owner.add(3, QStringLiteral("a"));
    frmFind* f = open(owner);
    search(f, QString());
    auto* list = child<QTreeWidget>(f, "lvwAppointment");
    auto* header = list->header();
    // Emits the header's signal directly, which spares finding a click position inside the
    // section.
    const auto clickHeader = [&](int section) { emit header->sectionClicked(section); };

    clickHeader(0); // the current sort column: the order turns
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    clickHeader(0);
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    search(f, QString()); // a new search keeps the sort
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // Nothing selected: neither Enter nor a double click opens anything.
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Return);
    // The point lies two pixels above the lower edge of the viewport, below the three rows, so the
    // double click hits no item.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 2));
    EXPECT_TRUE(owner.edited.isEmpty());

    // The sorted rows are a, b, c with ids 3, 1, 2, so the second row opens 1 and the third opens
    // 2.
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Return);
    list->setCurrentItem(list->topLevelItem(2));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(2)).center());
    EXPECT_EQ(owner.edited, (QList<int>{1, 2}));
    EXPECT_TRUE(f->isVisible());

    // A host whose Edit event closes the dialog.
    owner.onEdit = [] { frmFind::Unload(); };
    // Enter goes to the row still current, c. The hook unloads the dialog while its key handler is
    // running; because the deletion is deferred, the handler can finish first.
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmFind::existing(), nullptr);
    EXPECT_EQ(owner.edited.size(), 3);
}

TEST_F(FindDialog, AdvancedConditionsHoldAsTabled) {
    // A code without a condition, such as 29, gives an empty text instead of an error.
    EXPECT_EQ(frmFind::GetAdvancedConditionString(2), QStringLiteral("is (exactly)"));
    EXPECT_EQ(frmFind::GetAdvancedConditionString(24), QStringLiteral("<>"));
    EXPECT_EQ(frmFind::GetAdvancedConditionString(29), QString());

    // Gives a date as a whole day number, so that a clock time can be added to it as a fraction.
    const auto day = [](int y, int m, int d) { return ScheduleDates::fromDate(QDate(y, m, d)); };
    // Weeks run from Sunday to Saturday. With today on Wednesday the 9th, this week is the 6th to
    // the 12th, last week 29 November to 5 December, and next week the 13th to the 19th. Today is
    // also tried on the Sunday and the Saturday, where a slip of one day would pick the wrong
    // week.
    const double wednesday = day(2026, 12, 9), sunday = day(2026, 12, 6), saturday = day(2026, 12, 12);
    const QString e;
    // today is passed in, so the relative conditions do not depend on the day the test runs. A
    // criterion of {} goes with conditions that need no value.
    struct Case {
        QVariant value;
        int code;
        QVariant criterion;
        double today;
        bool holds;
    };
    // Code 9 takes today and the six days before it: with the 9th as today, the 3rd holds and the
    // 2nd does not. Code 10 looks equally far ahead, up to the 15th. Codes 14 to 16 are last, this
    // and next month; 14 and 16 are tried across the turn of the year, where the month number
    // alone would mislead. Codes 6 and 17 drop the time of day, so 23:59 yesterday is still
    // yesterday. Code 20 works to the minute, so 10:30:45 equals 10:30.
    const QList<Case> cases = {
        {QStringLiteral("Dentist"), 1, QStringLiteral("TIST"), wednesday, true},
        {e, 1, e, wednesday, true},
        {QStringLiteral("x"), 3, e, wednesday, false},
        {QStringLiteral("Blue"), 2, QStringLiteral("blue"), wednesday, true},
        {QStringLiteral("Blue"), 2, QStringLiteral("blu"), wednesday, false},
        {QStringLiteral(" "), 4, QStringLiteral("typed"), wednesday, false},
        {e, 4, QStringLiteral("typed"), wednesday, true},
        {QStringLiteral(" "), 5, e, wednesday, true},
        {day(2026, 12, 8) + findDialogHm(23, 59), 6, {}, wednesday, true},
        {wednesday, 7, {}, wednesday, true},
        {day(2026, 12, 10), 8, {}, wednesday, true},
        {day(2026, 12, 3), 9, {}, wednesday, true},
        {day(2026, 12, 2), 9, {}, wednesday, false},
        {day(2026, 12, 15), 10, {}, wednesday, true},
        {day(2026, 12, 16), 10, {}, wednesday, false},
        {sunday, 12, {}, wednesday, true},
        {day(2026, 12, 5), 12, {}, wednesday, false},
        {saturday, 12, {}, wednesday, true},
        {day(2026, 12, 13), 12, {}, wednesday, false},
        {sunday, 12, {}, sunday, true},
        {day(2026, 12, 5), 12, {}, sunday, false},
        {saturday, 12, {}, saturday, true},
        {day(2026, 12, 13), 12, {}, saturday, false},
        {day(2026, 11, 29), 11, {}, wednesday, true},
        {day(2026, 12, 5), 11, {}, wednesday, true},
        {day(2026, 12, 19), 13, {}, wednesday, true},
        {day(2026, 12, 20), 13, {}, wednesday, false},
        {day(2026, 12, 31), 14, {}, day(2027, 1, 1), true},
        {day(2026, 11, 30), 15, {}, day(2026, 11, 1), true},
        {day(2027, 1, 1), 16, {}, day(2026, 12, 31), true},
        {day(2005, 3, 3) + findDialogHm(10, 0), 17, day(2005, 3, 3), wednesday, true},
        {day(2005, 3, 3), 18, day(2005, 3, 3), wednesday, true},
        {day(2005, 3, 2), 18, day(2005, 3, 3), wednesday, false},
        {day(2005, 3, 2), 19, day(2005, 3, 3), wednesday, true},
        {findDialogHm(10, 30) + 45.0 / 86400, 20, findDialogHm(10, 30), wednesday, true},
        {findDialogHm(10, 29), 21, findDialogHm(10, 30), wednesday, false},
        {findDialogHm(10, 30), 22, findDialogHm(10, 30), wednesday, true},
        {2, 23, QStringLiteral("2.5"), wednesday, true},
        {4, 23, QStringLiteral("3.5"), wednesday, true},
        {3, 23, QStringLiteral("3.5"), wednesday, false},
        {0, 23, QStringLiteral("0"), wednesday, true},
        {61, 25, QStringLiteral("60"), wednesday, true},
        {60, 28, QStringLiteral("60"), wednesday, true},
        {60, 24, QStringLiteral("60"), wednesday, false},
        {5, 23, QStringLiteral("abc"), wednesday, false},
        {5, 23, e, wednesday, false},
        {5, 27, QStringLiteral("3000000000"), wednesday, false},
        {5, 0, e, wednesday, false},
        {5, 29, e, wednesday, false},
    };
    // A numeric criterion is rounded half to even: 2.5 becomes 2 and 3.5 becomes 4, so 3 does not
    // match 3.5. Letters, an empty text and 3000000000, which exceeds the 32-bit limit of
    // 2147483647, make the condition fail, and so do codes 0 and 29. Code 4 ignores its criterion
    // and accepts a text only if it has no characters, so a single blank does not count as empty.
    for (const Case& c : cases)
        EXPECT_EQ(frmFind::CheckAdvancedField(c.value, c.code, c.criterion, c.today), c.holds)
            << "code " << c.code << " value " << c.value.toString().toStdString() << " criterion "
            << c.criterion.toString().toStdString();
}

TEST_F(FindDialog, AdvancedCriteriaAreCheckedWhenAddedNotPerAppointment) {
    TestOwner owner;
    owner.add(1, QStringLiteral("two"), findDialogHm(9, 0), 2);
    owner.add(2, QStringLiteral("three"), findDialogHm(9, 0), 3);
    owner.add(3, QStringLiteral("event"), findDialogHm(9, 0), 3, 38414, QString(), QString(), QString(), true);
    frmFind* f = open(owner);
    child<QTabWidget>(f, "TabStrip1")->setCurrentIndex(2);
    auto* add = child<QPushButton>(f, "cmdAdvancedAdd");
    auto* criteria = child<QTreeWidget>(f, "lvwAdvanced");

    EXPECT_FALSE(add->isEnabled()) << "no field and no condition chosen";
    auto* fields = child<QComboBox>(f, "cboAdvancedField");
    // A field alone is not enough: Add stays disabled until a condition is chosen too.
    fields->setCurrentIndex(fields->findText(QStringLiteral("Duration")));
    EXPECT_FALSE(add->isEnabled()) << "no condition chosen";

    qztest::dialogs().expectMsgBox();
    // The value is checked when Add is clicked. two is a word, not a number, so the message
    // appears and no row is added.
    chooseAdvanced(f, QStringLiteral("Duration"), QStringLiteral("="), QStringLiteral("two"));
    add->click();
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("The value for Duration must be a whole number.")});
    EXPECT_EQ(criteria->topLevelItemCount(), 0);

    // 2.5 passes as a whole number because it is rounded to 2, so the search finds the two-minute
    // appointment and neither of those lasting 3.
    chooseAdvanced(f, QStringLiteral("Duration"), QStringLiteral("="), QStringLiteral("2.5"));
    add->click();
    ASSERT_EQ(criteria->topLevelItemCount(), 1);
    EXPECT_EQ(criteria->topLevelItem(0)->text(1), QStringLiteral("="));
    EXPECT_EQ(child<QComboBox>(f, "cboAdvancedField")->currentIndex(), -1) << "the edit area is cleared";
    search(f, QString());
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("two")});

    // Words win over the criteria.
    search(f, QStringLiteral("three"));
    // This appointment lasts 3 minutes and fails the Duration criterion, so it could not be listed
    // if the criterion were applied as well.
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("three")});

    // A second criterion must hold too; "contains" with no value holds for all.
    chooseAdvanced(f, QStringLiteral("Text"), QStringLiteral("contains"), QString());
    add->click();
    search(f, QString());
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("two")});
    // The one call is the refused Duration value from the beginning.
    EXPECT_EQ(qztest::dialogs().calls().size(), 1) << "no message during the searches";
}

TEST_F(FindDialog, AdvancedRowsAreEditedRemovedAndRestored) {
    TestOwner owner;
    frmFind* f = open(owner, QStringLiteral("Category"), QStringLiteral("Room"), QStringLiteral("Provider"), Hour12);
    child<QTabWidget>(f, "TabStrip1")->setCurrentIndex(2);
    auto* add = child<QPushButton>(f, "cmdAdvancedAdd");
    auto* criteria = child<QTreeWidget>(f, "lvwAdvanced");
    auto* picker = child<QDateTimeEdit>(f, "dtpAdvancedValue");

    chooseAdvanced(f, QStringLiteral("Room"), QStringLiteral("is (exactly)"), QStringLiteral("R1"));
    add->click();
    // A time field swaps the text box for the picker, which supplies the value, so the empty text
    // given here plays no part.
    chooseAdvanced(f, QStringLiteral("Time"), QStringLiteral("on or after"), QString());
    EXPECT_FALSE(picker->isHidden());
    EXPECT_TRUE(child<QLineEdit>(f, "txtAdvancedValue")->isHidden());
    picker->setTime(QTime(14, 15));
    add->click();
    // The condition this week needs no value, so the picker is disabled and the value column stays
    // empty.
    chooseAdvanced(f, QStringLiteral("Date"), QStringLiteral("this week"), QString());
    EXPECT_FALSE(picker->isEnabled());
    add->click();
    ASSERT_EQ(criteria->topLevelItemCount(), 3);
    EXPECT_EQ(criteria->topLevelItem(1)->text(2), QStringLiteral("02:15 pm"));
    EXPECT_EQ(criteria->topLevelItem(2)->text(2), QString());

    // Double click takes the row back into the edit area; adding puts it at the end.
    criteria->setCurrentItem(criteria->topLevelItem(0));
    QTest::mouseDClick(criteria->viewport(), Qt::LeftButton, {},
                       criteria->visualItemRect(criteria->topLevelItem(0)).center());
    EXPECT_EQ(criteria->topLevelItemCount(), 2);
    EXPECT_EQ(child<QComboBox>(f, "cboAdvancedField")->currentText(), QStringLiteral("Room"));
    EXPECT_EQ(child<QComboBox>(f, "cboAdvancedCondition")->currentText(), QStringLiteral("is (exactly)"));
    EXPECT_EQ(child<QLineEdit>(f, "txtAdvancedValue")->text(), QStringLiteral("R1"));
    add->click();
    EXPECT_EQ(criteria->topLevelItem(2)->text(0), QStringLiteral("Room"));

    // The first row is now Time. It reads 02:15 pm, and the picker has to get back 14:15, not
    // 2:15.
    criteria->setCurrentItem(criteria->topLevelItem(0));
    QTest::mouseDClick(criteria->viewport(), Qt::LeftButton, {},
                       criteria->visualItemRect(criteria->topLevelItem(0)).center());
    EXPECT_EQ(picker->time(), QTime(14, 15));
    EXPECT_EQ(child<QComboBox>(f, "cboAdvancedCondition")->currentText(), QStringLiteral("on or after"));

    // Removing the last row selects the new last row; the only row leaves nothing selected.
    auto* remove = child<QPushButton>(f, "cmdAdvancedRemove");
    // Time has gone back to the edit area, so Date and Room remain, and Room is the last row.
    criteria->setCurrentItem(criteria->topLevelItem(1));
    remove->click();
    ASSERT_EQ(criteria->topLevelItemCount(), 1);
    EXPECT_EQ(criteria->selectedItems().value(0), criteria->topLevelItem(0));
    remove->click();
    EXPECT_EQ(criteria->topLevelItemCount(), 0);
    EXPECT_TRUE(criteria->selectedItems().isEmpty());
    remove->click(); // nothing selected: nothing happens
}

TEST_F(FindDialog, TimeFormatSetsThePickers) {
    TestOwner owner;
    frmFind* f = open(owner, QStringLiteral("Category"), QStringLiteral("Room"), QStringLiteral("Provider"), Hour12);
    EXPECT_EQ(child<QDateTimeEdit>(f, "dtpTimeStart")->displayFormat(), QStringLiteral("hh:mm AP"));
    // The dialog is already open, so a later change of format has to reach its pickers too. In a
    // Qt format AP asks for a 12-hour clock and HH for a 24-hour one.
    f->setTimeFormat(Hour24);
    EXPECT_EQ(child<QDateTimeEdit>(f, "dtpTimeEnd")->displayFormat(), QStringLiteral("HH:mm"));
    EXPECT_EQ(child<QDateTimeEdit>(f, "dtpDateStart")->date(), QDate::currentDate());
}

TEST_F(FindDialog, LayoutFollowsTheRulesInTwips) {
    // Sizes are in twips, 15 to the pixel. Three columns of 1305 take 3915 of the 4095, leaving
    // 180. Three edit fields of 1245 with two gaps of 120 take 3975, leaving 120.
    EXPECT_EQ(frmFind::AdvancedColumnWidth(4095), 1305);
    EXPECT_EQ(frmFind::AdvancedEditWidth(4095), 1245);

    TestOwner owner;
    owner.add(1, QStringLiteral("a"));
    frmFind* f = open(owner);
    EXPECT_EQ(f->formHeight(), 4395);
    auto* find = child<QPushButton>(f, "cmdFind");
    auto* tabs = child<QTabWidget>(f, "TabStrip1");
    // QRect::right is the last pixel inside the rectangle, one less than x plus width, hence the
    // extra - 1 in the gaps here and the + 1 after bottom further down.
    EXPECT_EQ(f->width() - find->geometry().right() - 1, 8); // 120 twips
    EXPECT_EQ(child<QPushButton>(f, "cmdStop")->x(), find->x());
    EXPECT_EQ(find->x() - tabs->geometry().right() - 1, 8);

    // Pending events are processed first, so that a resize has reached the page before it is
    // measured. The list leaves 16 pixels, or 240 twips, of the page width free. The list width is
    // returned so that calls before and after a resize can be compared.
    const auto checkAdvancedPage = [&] {
        QCoreApplication::processEvents();
        auto* list = child<QTreeWidget>(f, "lvwAdvanced");
        const QRect field = child<QComboBox>(f, "cboAdvancedField")->geometry();
        const QRect condition = child<QComboBox>(f, "cboAdvancedCondition")->geometry();
        const QRect value = child<QLineEdit>(f, "txtAdvancedValue")->geometry();
        EXPECT_EQ(field.width(), condition.width());
        EXPECT_EQ(condition.width(), value.width());
        // 120 twips apart, give or take the rounding of each place to whole pixels.
        EXPECT_NEAR(condition.x() - field.right() - 1, 8, 1);
        EXPECT_NEAR(value.x() - condition.right() - 1, 8, 1);
        EXPECT_EQ(child<QPushButton>(f, "cmdAdvancedRemove")->geometry().right(), list->geometry().right());
        EXPECT_EQ(child<QPushButton>(f, "cmdAdvancedAdd")->geometry().right(), list->geometry().right());
        EXPECT_EQ(list->width(), child<QWidget>(f, "picBack3")->width() - 16);
        return list->width();
    };
    // The criteria page has to be the current tab before it is measured, since Qt does not lay out
    // a hidden page until it is shown.
    tabs->setCurrentIndex(2);
    const int narrow = checkAdvancedPage();

    // The first search shows the result list and grows the dialog by 0.6 of the tab strip.
    search(f, QString());
    // 2097 is 0.6 of a tab strip 3495 twips high, which is 233 pixels. 2097 / 15 gives 139.8
    // pixels, so whole pixels cannot hit it exactly, and one pixel, 15 twips, of tolerance is
    // allowed.
    EXPECT_NEAR(f->formHeight() - 4395, 2097, 15);
    auto* results = child<QTreeWidget>(f, "lvwAppointment");
    EXPECT_FALSE(results->isHidden());
    EXPECT_EQ(results->y(), tabs->geometry().bottom() + 1 + 8);
    EXPECT_EQ(results->geometry().bottom() + 1, child<QWidget>(f, "StatusBar1")->y());
    const int grown = f->formHeight();
    search(f, QString());
    EXPECT_EQ(f->formHeight(), grown) << "later searches keep the size";

    // resize works in pixels while formHeight is in twips, so this adds 150 pixels. The list must
    // take up some of the new width, and Find must keep its distance from the right edge.
    f->resize(f->width() + 150, f->height());
    EXPECT_GT(checkAdvancedPage(), narrow);
    EXPECT_EQ(f->width() - find->geometry().right() - 1, 8);

    // Far too small: steps that cannot be carried out are skipped, nothing is reported.
    f->resize(20, 20);
    QCoreApplication::processEvents();
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST_F(FindDialog, AUserSizedDialogKeepsItsHeightOnTheFirstSearch) {
    TestOwner owner;
    frmFind* f = open(owner);
    f->setFormHeight(5000);
    // 5000 twips are 333.3 pixels, so the height is read back rather than compared with 5000
    // itself. It differs from the opening height of 4395, and the first search must then show the
    // result list without adding to the height.
    const int height = f->formHeight();
    search(f, QString());
    EXPECT_EQ(f->formHeight(), height);
    EXPECT_FALSE(child<QTreeWidget>(f, "lvwAppointment")->isHidden());
}

} // namespace

#include "FindDialogTest.moc"
