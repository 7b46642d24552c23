// The pick-list pop-up over a record form's fields, on SQLite and the PostgreSQL of
// scripts/services.
#include "GridFixture.h"
#include "ViewDialogFixture.h"

#include "core/SessionState.h"
#include "grid/frmNowShowing.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using adotest::Engine;
using gridtest::Catalog;
using qztest::dialogs;

namespace {

// A record form with a text field (fldStr 0, kind 0) and a number field (fldNumeric 0, kind 1).
class TestForm : public QWidget, public PickHost {
public:
    TestForm() {
        resize(640, 400);
        text = new QLineEdit(this);
        text->setGeometry(20, 40, 200, 24);
        number = new QLineEdit(this);
        number->setGeometry(20, 80, 200, 24);
    }
    QWidget* formWindow() override { return this; }
    catalog::RecordForm* recordForm() override { return nullptr; }
    // The editor for a field name, or null for an index other than 0 or an unknown name. The
    // pop-up takes its place on the screen from this widget, as the first test checks for the
    // number field.
    QWidget* fieldEditor(const QString& name, int index) override {
        return index != 0 ? nullptr : name == "fldStr" ? text : name == "fldNumeric" ? number : nullptr;
    }
    int fieldKind(const QString& name, int) override { return name == "fldStr" ? 0 : 1; }
    // The text field is read live from its editor. Another field comes from values under its name
    // and index joined, so index 0 of fldNumeric is "fldNumeric0", and a key not set gives an
    // invalid QVariant.
    QVariant fieldValue(const QString& name, int index) override {
        return name == "fldStr" ? QVariant(text->text()) : values.value(name + QString::number(index));
    }
    // Logs "name target value", with the target as its number, so a test can compare a whole write
    // as one string. The editors are left alone: after a pick the text editor still shows what it
    // held before.
    void setField(const QString& name, int index, Target target, const QVariant& value) override {
        written << QStringLiteral("%1 %2 %3").arg(name).arg(target).arg(value.toString());
        values[name + QString::number(index)] = value;
    }
    // Logs index, kind and the first field of the record that rs stands on. The last part shows
    // whether the list was moved to the chosen row before it was handed over.
    void ProcessPickit(int index, int kind, ado::Recordset& rs) override {
        picked << QStringLiteral("%1 %2 %3").arg(index).arg(kind).arg(rs.Fields(0).Value().toString());
    }
    QLineEdit* text;
    QLineEdit* number;
    QMap<QString, QVariant> values;
    QStringList written, picked;
};

// What one pop-up needs around it. The pop-up is a shared instance, but the form and rsData it is
// given belong to this struct and end with it.
struct Popup {
    Catalog cat;
    TestForm form;
    std::optional<ado::Recordset> rsData;
    catalog::RecordForm* calling = nullptr;

    // Opens the list for index 0 of a field. In these tests link 1 with rep 0 writes the Id of the
    // picked row, and link 1 with rep 2 writes its Name.
    frmNowShowing& open(const QString& field, long link, long rep, const QString& source) {
        frmNowShowing& p = frmNowShowing::instance();
        p.ShowForm(&form, cat.env, calling, nullptr, field, 0, 0, link, rep, 30, source, "F1", 0, rsData);
        return p;
    }
};

// The order by Id makes the row number equal the Id, which the tests rely on when they set row 4
// and expect the value 4.
const QString kColours = QStringLiteral("SELECT Id, Name, Rgb FROM Colours ORDER BY Id");

} // namespace

class PickPopup : public ::testing::TestWithParam<Engine> {
protected:
    // The session is shared by the whole test program, so TearDown sets this flag back for the
    // tests that follow.
    void SetUp() override { Session().gbInteractive = true; }
    void TearDown() override {
        frmNowShowing::unload();
        Session().gbInteractive = false;
    }
};

TEST_P(PickPopup, FindBoxFromSixteenRowsFiltersOnTheFirstField) {
    // One row count on each side of the limit: 15 rows show no find box, 16 do.
    for (int colours : {15, 16}) {
        Popup t;
        ASSERT_TRUE(t.cat.open(GetParam(), 2, colours)) << t.cat.db->error().toStdString();
        t.form.show();
        frmNowShowing& p = t.open("fldNumeric", 1, 0, kColours);
        ASSERT_TRUE(p.isVisible()) << colours;
        EXPECT_EQ(p.findBoxUsed(), colours > 15) << colours;
        EXPECT_EQ(p.txtFind->isVisible(), colours > 15) << colours;
        ASSERT_TRUE(t.rsData.has_value());
        EXPECT_EQ(t.rsData->RecordCount(), colours);
        if (colours == 16) {
            // Under the field.
            EXPECT_EQ(p.geometry().top(), t.form.number->mapToGlobal(QPoint(0, t.form.number->height())).y());
            QTest::keyClicks(p.txtFind, QStringLiteral("1"));
            EXPECT_EQ(p.grDD()->rowCount(), 8); // 1 and 10 to 16
            viewtest::screenshot(&p, QStringLiteral("frmNowShowing"));
            // The find text must not break the filter when it holds a quote. It finds no row, and
            // no error box may come up.
            p.txtFind->setText(QStringLiteral("O'")); // a quote is a text like any other
            EXPECT_EQ(p.grDD()->rowCount(), 0);
            EXPECT_TRUE(dialogs().messages().isEmpty());
            p.txtFind->clear();
            EXPECT_EQ(p.grDD()->rowCount(), 16);
            // Enter in the find box picks the row it found.
            QTest::keyClicks(p.txtFind, QStringLiteral("12"));
            ASSERT_EQ(p.grDD()->rowCount(), 1);
            QTest::keyClick(p.txtFind, Qt::Key_Return);
            EXPECT_FALSE(p.isVisible());
            // Id 12 is written, not the row number: the filtered list has one row, so a pick by
            // position would have given 1.
            EXPECT_EQ(t.form.written, QStringList{"fldNumeric 1 12"});
        }
        // Unloaded here and not just in TearDown, because the form and recordset of this round end
        // with t and the next round brings its own catalog.
        frmNowShowing::unload();
    }
}

TEST_P(PickPopup, PickWritesByKindAndHandsTheListOnTheChosenRow) {
    Popup t;
    ASSERT_TRUE(t.cat.open(GetParam(), 2, 5)) << t.cat.db->error().toStdString();
    t.form.show();
    t.form.values["fldNumeric0"] = 3;
    frmNowShowing& p = t.open("fldNumeric", 1, 0, kColours);
    EXPECT_EQ(p.grDD()->rowData(p.grDD()->row()).value(1).toInt(), 3) << "opens on the present value";
    // The list stood on row 3, so the 4 written and the 4 in the recordset handed over can come
    // from this move alone.
    p.grDD()->setRow(4);
    p.cmdClose->click();
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(t.form.written, QStringList{"fldNumeric 1 4"});
    EXPECT_EQ(t.form.picked, QStringList{"0 1 4"});
    // The time belongs to the field that last had the list, matched by both index and name. A
    // different name or a different index gives -1.
    EXPECT_EQ(p.TimeDown(0, "fldStr"), -1);
    EXPECT_EQ(p.TimeDown(1, "fldNumeric"), -1);
    EXPECT_GT(p.TimeDown(0, "fldNumeric"), 300) << "closed by a pick";

    // A text field showing the name: found whole first, written as text.
    t.form.text->setText(QStringLiteral("colour 2"));
    // No unload came between, so open uses the same instance again and p stays valid.
    t.open("fldStr", 1, 2, kColours);
    EXPECT_EQ(p.grDD()->row(), p.grDD()->findRow(2, widgets::FindEqual, "Colour 2"));
    QTest::keyClick(p.grDD()->tableView(), Qt::Key_Return);
    EXPECT_EQ(t.form.written.last(), "fldStr 0 Colour 2");

    // A click chooses a row and picks nothing; a double click picks it.
    t.form.written.clear();
    t.open("fldNumeric", 1, 0, kColours);
    QAbstractItemView* view = p.grDD()->tableView();
    // Row 5 is made current just to learn where it lies on the screen. Going back to row 1 then
    // means that the click itself has to change the row.
    p.grDD()->setRow(5);
    const QPoint fifth = view->visualRect(view->currentIndex()).center();
    p.grDD()->setRow(1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fifth);
    EXPECT_TRUE(p.isVisible());
    EXPECT_TRUE(t.form.written.isEmpty());
    EXPECT_EQ(p.grDD()->row(), 5);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, fifth);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(t.form.written, QStringList{"fldNumeric 1 5"});

    // No current row: only closes.
    t.form.written.clear();
    t.open("fldNumeric", 1, 0, kColours);
    // Takes the rows away while the list is open, so that PickIt finds nothing to write. It must
    // still close the pop-up and leave the form unchanged.
    p.grDD()->clearAdoRecordset();
    p.PickIt();
    EXPECT_FALSE(p.isVisible());
    EXPECT_TRUE(t.form.written.isEmpty());
}

TEST_P(PickPopup, LosingActivationClosesAndGuardsTheDropButton) {
    Popup t;
    ASSERT_TRUE(t.cat.open(GetParam(), 2, 5)) << t.cat.db->error().toStdString();
    t.form.show();
    frmNowShowing& p = t.open("fldStr", 1, 2, kColours);
    p.activateWindow();
    // The pop-up must really be active before the form takes over, or there would be no activation
    // to lose and it would stay open.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    t.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.form));
    EXPECT_FALSE(p.isVisible());
    QTest::qWait(2); // the guard counts from the first millisecond after
    // Less than 300 ms since closing keeps the same field's button from opening the list again.
    // Without this the click that closed the list by taking the focus would open it at once.
    const qint64 since = p.TimeDown(0, "fldStr");
    EXPECT_GT(since, 0);
    EXPECT_LT(since, 300);
    EXPECT_FALSE(p.DropButtonMayOpen(0, "fldStr"));
    EXPECT_TRUE(p.DropButtonMayOpen(1, "fldStr")) << "another field's button";
    // Escape closes and clears the guard.
    t.open("fldStr", 1, 2, kColours);
    QTest::keyClick(p.grDD()->tableView(), Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
    // Escape leaves a time above 300 right away, without waiting, so the next press of the button
    // opens the list.
    EXPECT_GT(p.TimeDown(0, "fldStr"), 300);
    EXPECT_TRUE(p.DropButtonMayOpen(0, "fldStr"));
}

TEST_P(PickPopup, AListThatCannotOpenIsLost) {
    Popup t;
    ASSERT_TRUE(t.cat.open(GetParam(), 2, 5)) << t.cat.db->error().toStdString();
    for (int box = 0; box < 3; ++box) // the set-up's two, then ours
        dialogs().expectMsgBox();
    frmNowShowing& p = t.open("fldStr", 1, 2, "SELECT * FROM Missing");
    EXPECT_FALSE(p.isVisible());
    EXPECT_FALSE(t.rsData.has_value());
    // Stops here if a box is missing, since the lines below read the third entry, index 2.
    ASSERT_EQ(dialogs().calls().size(), 3);
    EXPECT_EQ(dialogs().calls()[2].text, "List Lost");
    EXPECT_EQ(dialogs().calls()[2].flags, ui::vbCritical);
}

INSTANTIATE_TEST_SUITE_P(Engines, PickPopup, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
