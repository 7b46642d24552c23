// Type-ahead in a pick-replace field on a record form (SQLite and PostgreSQL lists), the
// keys that open its pop-up, and the date field's formats and change events.
#include "RecordCycleFixture.h"

#include "catalog/CodeEnvCollection.h"
#include "grid/frmNowShowing.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "recordform/layout/ControlArrays.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace cycletest;
using recordform::FormControl;
using recordform::frmSingle;

namespace {

class TypeAhead : public Cycle {
protected:
    // City stores a person's code and shows the name; On_FieldPicked and On_FieldChange
    // each show a box, counted below.
    frmSingle* openPeople(bool enforced = false) {
        conn.Execute("CREATE TABLE People (Code VARCHAR(10), PName VARCHAR(40))");
        for (const char* row :
             {"('1', 'AXB')", "('2', 'A*B')", "('3', 'Jones')", "('4', 'Jo')", "('7', 'Smith')", "('8', 'Null''s')"})
            conn.Execute(QStringLiteral("INSERT INTO People VALUES %1").arg(QLatin1String(row)));
        conn.Execute("INSERT INTO People VALUES (NULL, 'Smythe')");
        Row city = with(field("City", "A", 700),
                        {{cSubCatalog, "5"},
                         {cPickLink, "1"},
                         {48, "2"},
                         {cPickSource, "SELECT Code, PName FROM People ORDER BY PName"},
                         {51, "A"},
                         {54, "PName"}});
        if (enforced)
            city << std::pair{56, QStringLiteral("True")}; // qzblnPickEnforce
        env = makeEnv({field("Name", "A", 300), city},
                      {{"On_FieldPicked", "City", QStringLiteral("DEFINE OBJECT x x.MSGBOX picked")},
                       {"On_FieldChange", "City", QStringLiteral("DEFINE OBJECT x x.MSGBOX changed")}});
        modMain::LoadPickListInfo(*env);
        rs = records();
        frmSingle* f = open(env, rs, false);
        if (f)
            edit = fieldControl(f, "City")->as<widgets::MaskedEdit>();
        return f;
    }
    // Runs a step that may show a few boxes; returns their texts.
    static QStringList boxes(const std::function<void()>& step) {
        qztest::dialogs().clear();
        for (int i = 0; i < 12; ++i)
            qztest::dialogs().expectMsgBox();
        step();
        const QStringList shown = qztest::dialogs().messages();
        qztest::dialogs().clear();
        return shown;
    }
    // Sets the text as one change.
    QStringList set(const QString& text) {
        return boxes([&] { edit->setText(text); });
    }
    bool nothingStored(frmSingle* f) {
        return f->controls().aFieldInfo[size_t(env->IXGetArrayIndexByRealFieldName("City"))].bPickValueEmpty;
    }
    QVariant storedValue(frmSingle* f) {
        qint32 kind = 0;
        return f->FindControlValue("City", kind, false);
    }

    std::shared_ptr<cCodeEnv> env;
    ado::Recordset rs;
    widgets::MaskedEdit* edit = nullptr;
};

TEST_P(TypeAhead, TypedTextIsCompletedFromTheListRowsOwnLetters) {
    frmSingle* f = openPeople();
    ASSERT_TRUE(f && edit);
    struct Case {
        const char* typed;
        const char* shown;
        const char* selected;
        const char* stored; // nullptr: none (Null is written)
        int picked;
    };
    const Case cases[] = {
        {"Sm", "Smith", "ith", "7", 1},
        {"sm", "Smith", "ith", "7", 1}, // the typed part takes the row's capital
        {"Smith", "Smith", "", "7", 0}, // nothing left to complete
        {"smyt", "Smythe", "he", nullptr, 1}, // a row without link: completed, nothing stored
        {"A*", "A*B", "B", "2", 1}, // the star is a letter
        {"A?", "A?", "", "A?", 0}, // no row: the list is not enforced
        {"O'B", "O'B", "", "O'B", 0},
        {"null'", "Null's", "s", "8", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        set(QString());
        const QStringList boxes = set(QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit->selText(), QString::fromUtf8(c.selected));
        if (*c.selected) {
            EXPECT_EQ(edit->lineEdit()->cursorPosition(), int(qstrlen(c.typed)));
        }
        if (c.stored) {
            EXPECT_EQ(storedValue(f), QString::fromUtf8(c.stored));
        } else {
            EXPECT_TRUE(nothingStored(f));
        }
        EXPECT_EQ(boxes.count("picked"), c.picked);
        EXPECT_EQ(boxes.count("changed"), 1);
    }
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
}

TEST_P(TypeAhead, KeysCompleteAndBackspaceDoesNotCompleteAgainUntilTheWrite) {
    frmSingle* f = openPeople();
    ASSERT_TRUE(f && edit);
    f->show();
    f->activateWindow();
    edit->lineEdit()->setFocus();
    set(QString());
    QLineEdit* line = edit->lineEdit();
    // "j" completes to Jo, "o" matches it whole, "n" completes to Jones.
    const QStringList typed = boxes([&] { QTest::keyClicks(line, "jon"); });
    EXPECT_EQ(edit->text(), "Jones");
    EXPECT_EQ(edit->selText(), "es");
    EXPECT_EQ(line->cursorPosition(), 3);
    EXPECT_EQ(storedValue(f), "3");
    EXPECT_EQ(typed.count("picked"), 2);
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    f->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmSingle-pick-completing.png"));

    // Backspace takes the completed rest away and leaves it away; the stored value stays
    // the completed row's until the next change or the write looks again.
    const QStringList back = boxes([&] {
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClick(line, Qt::Key_Backspace);
    });
    EXPECT_EQ(edit->text(), "Jo");
    EXPECT_EQ(back.count("picked"), 0);
    EXPECT_EQ(back.count("changed"), 2);
    EXPECT_EQ(storedValue(f), "3");
    boxes([&] { EXPECT_TRUE(f->ApplyChanges()); });
    EXPECT_EQ(stored("City"), "4"); // the row Jo itself
    EXPECT_EQ(edit->text(), "Jo");

    boxes([&] { QTest::keyClicks(line, "n"); });
    EXPECT_EQ(edit->text(), "Jones");
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
}

TEST_P(TypeAhead, AnEnforcedListStoresNothingForTextItDoesNotHold) {
    frmSingle* f = openPeople(true);
    ASSERT_TRUE(f && edit);
    EXPECT_TRUE(env->DDGetEnforce(env->DDFindName("City")));
    set("O'B");
    EXPECT_TRUE(nothingStored(f));
    set("Smith");
    EXPECT_FALSE(nothingStored(f));
    set(QString());
    EXPECT_TRUE(nothingStored(f));

    // Apply on a name the list lacks says so, names what was typed and keeps the
    // text for the user to mend.
    set("O'B");
    QPointer<frmSingle> alive(f);
    const QStringList said = boxes([&] { f->button(2)->click(); });
    ASSERT_TRUE(alive);
    EXPECT_EQ(said, QStringList{"City O'B is not in the list."});
    EXPECT_EQ(edit->text(), "O'B");
    set(QString());
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
}

TEST_P(TypeAhead, OnlyF4AndAltDownOpenThePopUp) {
    frmSingle* f = openPeople();
    ASSERT_TRUE(f);
    const qint32 city = fieldControl(f, "City")->Index(), name = fieldControl(f, "Name")->Index();
    // Catalog 5 does not exist here: a pop-up asked for shows or says so.
    auto asks = [&](qint32 index, int key, int shift) {
        const bool said = !boxes([&] { f->OnFieldKeyUp(index, key, shift, 0); }).isEmpty();
        const bool shown = frmNowShowing::instance().isVisible();
        frmNowShowing::unload();
        return said || shown;
    };
    EXPECT_TRUE(asks(city, 115, 0));
    EXPECT_TRUE(asks(city, 40, 4));
    EXPECT_FALSE(asks(city, 40, 5)); // Alt+Shift+Down
    EXPECT_FALSE(asks(city, 40, 0));
    EXPECT_FALSE(asks(name, 115, 0));

    // The pick button's click that closes the pop-up (it takes the activation away) does
    // not open it again; a later click does.
    f->show();
    FormControl* button = f->controls().arrays().control(QStringLiteral("fldStrButton"), city);
    ASSERT_TRUE(button && button->Enabled());
    frmNowShowing& popup = frmNowShowing::instance();
    boxes([&] { emit button->click(); });
    ASSERT_TRUE(popup.isVisible());
    popup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_FALSE(popup.isVisible());
    QTest::qWait(2);
    boxes([&] { emit button->click(); });
    EXPECT_FALSE(popup.isVisible());
    QTest::qWait(320);
    boxes([&] { emit button->click(); });
    EXPECT_TRUE(popup.isVisible());
    frmNowShowing::unload();
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
}

TEST_P(TypeAhead, DatesShowShortWhileFocusedAndTheirFormatOtherwise) {
    conn.Execute("UPDATE Customer SET Joined = '2023-03-15'");
    const struct {
        QString format, shown;
    } cases[] = {{QString(), "Wednesday, March 15, 2023"}, {"yyyy-mm-dd", "2023-03-15"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        Row joined = field("Joined", "D", 300);
        if (!c.format.isEmpty())
            joined << std::pair{int(cFormatSet), QStringLiteral("True")} << std::pair{60, c.format};
        auto env = makeEnv({joined, with(field("City", "A", 700), {{cEnableIf, "Joined"}})});
        ado::Recordset rs = records();
        frmSingle* f = open(env, rs, false);
        ASSERT_TRUE(f);
        f->show();
        f->activateWindow();
        auto* date = fieldControl(f, "Joined")->as<widgets::DateEdit>();
        ASSERT_TRUE(date);
        fieldControl(f, "City")->widget()->setFocus();
        QCoreApplication::processEvents();
        date->lineEdit()->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(date->text(), "3/15/2023");
        fieldControl(f, "City")->widget()->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(date->text(), c.shown);

        // Cleared, or set to the zero date: a change without a value.
        EXPECT_TRUE(fieldControl(f, "City")->Enabled());
        date->setValue(vb::Null());
        EXPECT_FALSE(fieldControl(f, "City")->Enabled());
        date->setValue(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
        EXPECT_TRUE(fieldControl(f, "City")->Enabled());
        date->setValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        EXPECT_FALSE(fieldControl(f, "City")->Enabled());
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox(ui::vbNo);
        f->close();
        qztest::closeAllWindows();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TypeAhead, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
