// The field editors' events on a record form: change events and the guards around them,
// dependent fields, Enter, the keys that open a pick list, the help text, the file
// pickers, and which editor counts as holding a value.
#include "RecordCycleFixture.h"

#include "grid/frmNowShowing.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/form/FieldEvents.h"
#include "recordform/layout/ControlArrays.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace cycletest;
using recordform::FormControl;
using recordform::frmSingle;

namespace {

// Works the field editors of an open record form and watches what the form does in answer. Scripts
// attached to field events show message boxes, so the recorded boxes tell which events ran and in
// what order. Editors are changed through setText, by emitting the control's signals, or by
// calling the form's key handlers directly. A box or file dialog has to be queued before the step
// that opens it. The last test needs no form and asks only which editor contents count as a value.
void type(frmSingle* f, const QString& name, const QString& text) {
    fieldControl(f, name)->as<widgets::MaskedEdit>()->setText(text);
}

// Each run of this script leaves one box reading "changed", which makes the events countable.
const QString kChange = QStringLiteral("DEFINE OBJECT x x.MSGBOX changed");

class FieldEvents : public Cycle {};

TEST_P(FieldEvents, ChangesRaiseEventsAndUpdateDependentsButNotAfterDeleteLeavesText) {
    // City can be used only while Name holds something, which makes City's Enabled the sign of a
    // dependent update.
    auto env = makeEnv({field("Name", "A", 300), with(field("City", "A", 700), {{cEnableIf, "Name"}})},
                       {{"On_FieldChange", "Name", kChange}});
    ado::Recordset rs = records();
    // Loading "Ann" raised nothing (an unexpected box would fail the test).
    frmSingle* f = open(env, rs, false);
    ASSERT_TRUE(f);
    EXPECT_TRUE(fieldControl(f, "City")->Enabled());

    qztest::dialogs().expectMsgBox();
    type(f, "Name", "");
    EXPECT_FALSE(fieldControl(f, "City")->Enabled());
    qztest::dialogs().expectMsgBox();
    type(f, "Name", "Bo");
    EXPECT_TRUE(fieldControl(f, "City")->Enabled());

    // Backspace that leaves text: the event, but no dependent update.
    qztest::dialogs().expectMsgBox();
    // Set by hand against the rule: Name is not empty, so a dependent update would enable City
    // again. That it stays disabled proves no update ran.
    fieldControl(f, "City")->setEnabled(false);
    // Key 8 is Backspace. The handler is told of the key first, and the text change that follows
    // is then treated as its result.
    f->OnFieldKeyDown(fieldControl(f, "Name")->Index(), 8, 0, 0);
    type(f, "Name", "B");
    EXPECT_FALSE(fieldControl(f, "City")->Enabled());
    // One that empties the field is handled in full.
    fieldControl(f, "City")->setEnabled(true);
    qztest::dialogs().expectMsgBox();
    f->OnFieldKeyDown(fieldControl(f, "Name")->Index(), 8, 0, 0);
    type(f, "Name", "");
    EXPECT_FALSE(fieldControl(f, "City")->Enabled());
    // Four changes, four boxes: to empty, to "Bo", to "B" and to empty again.
    EXPECT_EQ(qztest::dialogs().messages(), QStringList(4, "changed"));

    // The record was changed, so closing asks a question; No ends the test without saving.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
}

TEST_P(FieldEvents, TypedTextIsCompletedFromThePickListAndStandsForItsStoredValue) {
    conn.Execute("CREATE TABLE Lands (Code VARCHAR(4) PRIMARY KEY, LName VARCHAR(40))");
    conn.Execute("INSERT INTO Lands VALUES ('NO', 'Norway')");
    conn.Execute("INSERT INTO Lands VALUES ('ES', 'Spain')");
    // The record now stores the code, so the form has to look up "Norway" to show it.
    conn.Execute("UPDATE Customer SET Country = 'NO'");
    // Country stores the code and shows the land's name (columns: link 47, display 48,
    // list 50, shown type 51, shown column 54).
    auto env = makeEnv({field("Name", "A", 300),
                        with(field("Country", "A", 700),
                             {{cSubCatalog, "5"},
                              {cPickLink, "1"},
                              {48, "2"},
                              {cPickSource, "SELECT Code, LName FROM Lands"},
                              {51, "A"},
                              {54, "LName"}})},
                       {{"On_FieldChange", "Country", QStringLiteral("DEFINE OBJECT x x.MSGBOX changed")},
                        {"On_FieldPicked", "Country", QStringLiteral("DEFINE OBJECT x x.MSGBOX picked")}});
    ado::Recordset rs = records();
    frmSingle* f = open(env, rs, false);
    ASSERT_TRUE(f);
    auto* edit = fieldControl(f, "Country")->as<widgets::MaskedEdit>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "Norway");

    // One box for the pick and one for the change.
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    // "sp" matches Spain without regard to case. The two typed letters become "Sp" and the added
    // "ain" is left selected, so that further typing replaces it.
    edit->setText("sp");
    EXPECT_EQ(edit->text(), "Spain"); // the typed part takes the row's own letters
    EXPECT_EQ(edit->selText(), "ain");
    qint32 kind = 0;
    // The value is the linked code, not the text on screen.
    EXPECT_EQ(f->FindControlValue("Country", kind, false), "ES");
    // The pick is told first (by the completion), then the change, under the field's own name.
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{"picked", "changed"}));

    qztest::dialogs().expectMsgBox();
    // One box is queued this time: without a match there is no pick, just the change.
    edit->setText("Narnia"); // not in the list, not enforced: the text itself
    EXPECT_EQ(f->FindControlValue("Country", kind, false), "Narnia");
    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
}

TEST_P(FieldEvents, EnterHelpTextAndPickListKeys) {
    auto env = makeEnv({field("Name", "A", 300),
                        with(field("Country", "A", 700),
                             {{cSubCatalog, "5"}, {cPickLink, "1"}, {cPickSource, "SELECT CName FROM Countries"}}),
                        field("Active", "B", 1100), field("City", "A", 1500)});
    ado::Recordset rs = records();
    frmSingle* f = open(env, rs, false);
    ASSERT_TRUE(f);
    f->activateWindow();
    FormControl* name = fieldControl(f, "Name");
    FormControl* country = fieldControl(f, "Country");

    name->setToolTipText("Who it is");
    // The signals are emitted directly, so this part does not depend on where the real focus is.
    emit name->gotFocus();
    EXPECT_EQ(f->statusBar()->text("HelpMessage"), "Who it is");
    emit name->lostFocus();
    EXPECT_EQ(f->statusBar()->text("HelpMessage"), "");

    auto focused = [&](FormControl* c) {
        // The focus may sit on a part inside the control's widget, so an inner widget counts as
        // the control having it.
        return f->focusWidget() && (f->focusWidget() == c->widget() || c->widget()->isAncestorOf(f->focusWidget()));
    };
    name->widget()->setFocus();
    ASSERT_TRUE(focused(name));
    // 13 is Enter, which moves the focus on from a text field.
    emit name->keyDown(13, 0);
    EXPECT_FALSE(focused(name));
    // A check box does not move on.
    FormControl* active = fieldControl(f, "Active");
    active->widget()->setFocus();
    ASSERT_TRUE(focused(active));
    emit active->keyDown(13, 0);
    EXPECT_TRUE(focused(active));

    // Keys on a field without a drop-down catalog, and the wrong keys on one with it: the
    // pop-up is not asked. (Catalog 5 does not exist here, so an asked pop-up reports it.)
    f->OnFieldKeyUp(name->Index(), 115, 0, 0);
    // 40 is Down, and it asks for the list only together with Alt alone (4): neither 0 nor 6, Ctrl
    // with Alt, will do.
    f->OnFieldKeyUp(country->Index(), 40, 0, 0);
    f->OnFieldKeyUp(country->Index(), 40, 6, 0);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    // 115 is F4, tried here with Shift (1) and with Ctrl (2); 40 with 4 is Alt+Down.
    for (auto [key, shift] : {std::pair{40, 4}, std::pair{115, 1}, std::pair{115, 2}}) {
        // One request may show more than one box, so three answers are queued per key. The count
        // below takes only the boxes that name catalog 5, one for each key.
        for (int i = 0; i < 3; ++i)
            qztest::dialogs().expectMsgBox();
        f->OnFieldKeyUp(country->Index(), key, shift, 0);
    }
    const auto& calls = qztest::dialogs().calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const ui::DialogCall& c) { return c.details.endsWith("Drop down catalog 5"); }),
              3);
    frmNowShowing::unload();
}

TEST_P(FieldEvents, FilePickersKeepThePathOrTheBytes) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // The file is closed when the local QFile goes out of scope, so its bytes are on disk
        // before the picker reads them.
        return file.fileName();
    };
    const QString one = write("one.bin", "x"), empty = write("empty.bin", ""), pic = write("p.txt", "not a picture");
    auto env = makeEnv({field("Pic", "M", 300), field("Notes", "J", 700), field("City", "K", 1500)});
    ado::Recordset rs = records();
    frmSingle* f = open(env, rs, false);
    ASSERT_TRUE(f);
    // A picture link's field control is its viewer; the picker shares its index.
    FormControl* linkPicker =
        f->controls().arrays().control(QStringLiteral("fldImageBrowse"), fieldControl(f, "Notes")->Index());
    ASSERT_TRUE(linkPicker);
    auto picker = [&](const QString& n) {
        return (n == "Notes" ? linkPicker : fieldControl(f, n))->as<recordform::FieldPicker>();
    };

    // Queues the path that the next Open dialog will answer with.
    qztest::dialogs().expect("Open", one);
    emit fieldControl(f, "Pic")->buttonUp();
    EXPECT_EQ(picker("Pic")->Text(), "BLOB: 1 byte");
    qztest::dialogs().expect("Open", empty);
    emit fieldControl(f, "Pic")->buttonUp();
    // An empty file is still a choice: it replaces the one byte picked before and counts as a
    // change, with the plural "bytes" for 0.
    EXPECT_EQ(picker("Pic")->Text(), "BLOB: 0 bytes");
    const auto& blob = f->controls().aFieldInfo[size_t(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName("Pic"))];
    EXPECT_TRUE(blob.bImageChanged);
    // The field keeps a fixed word here, not the path of the file chosen.
    EXPECT_EQ(blob.strImageFile, "BLOB");

    qztest::dialogs().expect("Open", pic);
    emit linkPicker->buttonUp();
    // A picture link keeps the path alone. No bytes are taken in, so a file that is not a picture
    // is accepted too.
    EXPECT_EQ(picker("Notes")->Text(), pic);
    const auto& link = f->controls().aFieldInfo[size_t(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName("Notes"))];
    EXPECT_FALSE(link.bImageChanged);
    EXPECT_TRUE(link.bytImage.isEmpty());

    qztest::dialogs().expect("Open", QString()); // cancelled: nothing changes
    emit fieldControl(f, "City")->buttonUp();
    // "Oslo" is the record's own value, still shown after the cancelled dialog.
    EXPECT_EQ(picker("City")->Text(), "Oslo");
    const auto calls = qztest::dialogs().calls();
    // Pic opened dialogs 0 and 1, Notes 2 and City 3, the cancelled one included.
    EXPECT_EQ(calls.at(0).title, "Import");
    EXPECT_EQ(calls.at(2).title, "Select Image");
    EXPECT_EQ(calls.at(3).title, "Select File Name");

    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
}

TEST(FieldEditors, WhichEditorsHoldAValue) {
    QWidget page;
    // The arrays need just a parent widget. It is declared first and so outlives them.
    recordform::ControlArrays arrays(&page);
    for (const char* a : {"fldNumeric", "fldTime", "fldCheckBox", "fldColor", "fldStr"})
        arrays.Load(QLatin1String(a), 1);
    auto at = [&](const char* a) { return arrays.control(QLatin1String(a), 1); };
    auto* number = at("fldNumeric")->as<widgets::NumberEdit>();
    // Zero counts as no value, although the box has a number in it.
    number->setValue(0);
    EXPECT_FALSE(recordform::EditorHoldsValue("fldNumeric", at("fldNumeric")));
    number->setValue(2);
    EXPECT_TRUE(recordform::EditorHoldsValue("fldNumeric", at("fldNumeric")));
    // 30 December 1899 is day zero of OLE dates, so midnight on it is a time of zero and counts as
    // no value.
    at("fldTime")->as<widgets::DateTimePicker>()->setValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_FALSE(recordform::EditorHoldsValue("fldTime", at("fldTime")));
    auto* box = at("fldCheckBox")->as<QCheckBox>();
    box->setTristate(true);
    // The third state of a check box counts as a value; only the unchecked box does not.
    box->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(recordform::EditorHoldsValue("fldCheckBox", at("fldCheckBox")));
    box->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(recordform::EditorHoldsValue("fldCheckBox", at("fldCheckBox")));
    // The colour editor holds a value although nothing has been set in it.
    EXPECT_TRUE(recordform::EditorHoldsValue("fldColor", at("fldColor")));
    // Spaces alone count as empty.
    at("fldStr")->as<widgets::MaskedEdit>()->setText("   ");
    EXPECT_FALSE(recordform::EditorHoldsValue("fldStr", at("fldStr")));
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldEvents, ::testing::Values(Engine::Sqlite),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
