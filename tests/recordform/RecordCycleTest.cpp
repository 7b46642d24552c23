// The record form's data cycle on SQLite and PostgreSQL: the checks before a write, what
// is written (and what is not), closing and deleting, the enable and disable rules, the
// typed field values, reloading, and two forms over one row.
#include "RecordCycleFixture.h"

#include "core/FieldKinds.h"
#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "recordform/form/FieldValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QEventLoop>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <signal.h>

using namespace cycletest;
using recordform::frmSingle;

namespace {

// The index counts the field definitions of the catalog. The same number selects an entry of
// aFieldInfo, a control through ControlOf and the field whose rules CheckFieldSetRule runs.
qint32 infoOf(frmSingle* f, const QString& name) { return f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(name); }

recordform::FormControl* recordCycleControlOf(frmSingle* f, const QString& name) {
    return f->controls().ControlOf(infoOf(f, name));
}

// Sets the text by code, with no key presses, and so works on a disabled control too. It is for
// text fields alone: number and memo fields hold other widgets, which tests set directly.
void recordCycleType(frmSingle* f, const QString& name, const QString& text) {
    recordCycleControlOf(f, name)->as<widgets::MaskedEdit>()->setText(text);
}

QString recordCycleTextOf(frmSingle* f, const QString& name) { return recordCycleControlOf(f, name)->as<widgets::MaskedEdit>()->text(); }

void click(frmSingle* f, int button) { f->button(button)->click(); }
// Positions of the form's buttons. OK closes the form when the write succeeds, APPLY leaves it
// open.
enum { OK = 0, CANCEL = 1, APPLY = 2, DELETE = 3 };

// A later pair for column 4 replaces the prompt that field made with an ampersand, so a message
// can be compared with the bare word.
Row named(Row row, const QString& prompt) {
    row << std::pair<int, QString>{4, prompt};
    return row;
}

} // namespace

// Takes one form through two refusals and a success: two faults told in one box, a value missing
// from its list, then a write that goes through. A refused click must leave the table as it was,
// which is why Name is still Ann after Bob was typed beside a wrong Country.
TEST_P(Cycle, ChecksRefuseTheWriteWithOneBoxInFieldOrder) {
    auto env = makeEnv({with(named(field("Name", "A", 300), "Name"), {{cMustInput, "True"}}),
                        with(named(field("Qty", "N", 700), "Qty"), {{cMin, "1"}, {cMax, "10"}}),
                        with(field("Country", "A", 1100),
                             {{cSubCatalog, "5"}, {cPickLink, "1"}, {cPickSource, "SELECT CName FROM Countries"}})});
    env->DDAddNext("Country", 5, 0, 1, "SELECT CName FROM Countries", true, QString(), 0, false, QString());
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);

    // Two blanks count as no input, and 12 lies outside 1 to 10. Both faults come in one box,
    // parted by a carriage return and in the order of the fields.
    recordCycleType(f, "Name", "  ");
    recordCycleControlOf(f, "Qty")->as<widgets::NumberEdit>()->setValue(12);
    qztest::dialogs().expectMsgBox();
    click(f, OK);
    ASSERT_TRUE(f);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Name Is Required.\rQty Is Out Of Range. (1 - 10)"});
    EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbExclamation);
    EXPECT_EQ(qztest::dialogs().calls().last().title, f->windowTitle());
    EXPECT_EQ(recordCycleTextOf(f, "Name"), "  "); // the input stays

    qztest::dialogs().clear();
    recordCycleType(f, "Name", "Bob");
    recordCycleControlOf(f, "Qty")->as<widgets::NumberEdit>()->setValue(5);
    recordCycleType(f, "Country", "Narnia");
    qztest::dialogs().expectMsgBox();
    click(f, APPLY);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Country Narnia is not in the list."});
    EXPECT_EQ(stored("Name"), "Ann");
    EXPECT_TRUE(owner.calls.isEmpty());

    // Not in the list as it was opened, but there when it is run again.
    conn.Execute("INSERT INTO Countries VALUES ('Atlantis')");
    recordCycleType(f, "Country", "Atlantis");
    click(f, OK);
    // The form may already be deleted after closing, so a null pointer passes as well as a hidden
    // form.
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_EQ(stored("Country"), "Atlantis");
    EXPECT_EQ(stored("Name"), "Bob");
    EXPECT_EQ(stored("Qty").toInt(), 5);
}

// A field could change its value just by being shown and read back: three decimals would turn
// 2.34567 into 2.346, and a Null date could become a value. The stored values must be as before,
// while the two scripts still run, first validate and then ok.
TEST_P(Cycle, UnchangedRecordWritesNothingButRaisesItsEvents) {
    auto env = makeEnv(
        {field("Name", "A", 300), with(field("Price", "N", 700), {{cFormatSet, "True"}, {cDecimals, "3"}}),
         field("Joined", "D", 1100), field("Notes", "H", 1500), field("Active", "B", 2900), field("City", "R", 3300)},
        {{"On_ValidateChange", "", "DEFINE OBJECT x x.MSGBOX validate"},
         {"On_ClickButtonOk", "", "DEFINE OBJECT x x.MSGBOX ok"}});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    click(f, OK);
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{"validate", "ok"}));
    EXPECT_TRUE(owner.calls.isEmpty());
    EXPECT_DOUBLE_EQ(stored("Price").toDouble(), 2.34567);
    EXPECT_TRUE(vb::IsNull(stored("Joined")));
    EXPECT_EQ(stored("Notes"), "<p>old</p>");
    EXPECT_EQ(stored("City"), "Oslo");
}

// The catalog was built when its source still returned Summary: its field takes no typing,
// and Apply and Ok write what was typed and say nothing of the field that is gone.
TEST_P(Cycle, AFieldTheSourceNoLongerReturnsIsLeftOutOfTheWrite) {
    // The table has no column Summary, so this definition is left without a source. The text set
    // below by code gets past the disabled control and must still be left out.
    auto env = makeEnv({field("Name", "A", 300), field("Summary", "A", 700), field("City", "A", 1100)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    EXPECT_FALSE(recordCycleControlOf(f, "Summary")->Enabled()) << "nothing typed there would be kept";
    EXPECT_TRUE(recordCycleControlOf(f, "City")->Enabled());
    recordCycleType(f, "Name", "Bea");
    recordCycleType(f, "Summary", "typed where nothing keeps it");
    click(f, APPLY);
    EXPECT_TRUE(f && f->isVisible());
    EXPECT_EQ(stored("Name"), "Bea");
    recordCycleType(f, "City", "Rome");
    click(f, OK);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_EQ(stored("City"), "Rome");
}

// The test types in neither City nor Total. The script for City returns Paris, and that alone
// makes the column change; Total is calculated and has no column in the table, so its returned
// value must not disturb the write.
TEST_P(Cycle, EditedHtmlAndScriptValuesAreWritten) {
    auto env = makeEnv({field("Name", "A", 300), field("City", "A", 700), field("Notes", "H", 1100),
                        with(field("Total", "A", 2500), {{cCalculated, "True"}})},
                       {{"On_BeforeWriteFieldChanged2", "City", "DEFINE STRING s s = 'Paris' RETURN s"},
                        {"On_BeforeWriteFieldChanged2", "Total", "DEFINE STRING s s = 'x' RETURN s"}});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    recordCycleControlOf(f, "Notes")->as<QTextEdit>()->setHtml("<b>bold news</b>");
    click(f, OK);
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_TRUE(stored("Notes").toString().contains("bold news"));
    EXPECT_EQ(stored("City"), "Paris");
    EXPECT_EQ(stored("Name"), "Ann");
    ASSERT_EQ(owner.calls.size(), 1);
    EXPECT_FALSE(owner.calls[0].bAdd);
    EXPECT_FALSE(owner.calls[0].bDelete);
    EXPECT_EQ(owner.calls[0].grid, &grid);
}

TEST_P(Cycle, HtmlFieldKeepsEveryLinkKindThroughSaveAndReload) {
    const QString memo =
        QStringLiteral("Hi <a href=\"http://x.org\">Go</a> <a href=\"mailto:b@x.org\">Bob</a><BR>"
                       "<form action=\"http://x.org/b\"><input recordCycleType=\"submit\" value=\"B\" name=\"B1\"></form>"
                       "<form action=\"/f.zip\" method=\"get\" ENCTYPE=\"application/x-www-form-urlencoded\"><p><input "
                       "type=\"submit\" name=\"submit\" value=\"Download Now\"></p></form>"
                       "<img src=\"file://///srv/p.png\" border=\"0\"> ««Name»» «City» x &lt; y");
    {
        // The memo is put in through a recordset, so its quotes need no escaping in a statement.
        // The block lets go of the recordset before the form opens its own.
        ado::Recordset row;
        row.Open(QStringLiteral("SELECT * FROM Customer WHERE Id = 1"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
        row.Update({QStringLiteral("Notes")}, {memo});
    }
    auto env = makeEnv({field("Name", "A", 300), field("Notes", "H", 1100)});
    // The second round loads what the first one stored, so a loss that builds up would show. Name
    // goes to Anna and back to Ann, which gives each round something to write while Notes must
    // stay the same to the character.
    for (int round = 0; round < 2; ++round) {
        ado::Recordset rs = records();
        QPointer<frmSingle> f = open(env, rs, false);
        ASSERT_TRUE(f);
        auto* notes = recordCycleControlOf(f, "Notes")->as<RichTextEdit>();
        EXPECT_EQ(notes->FieldNumbers().size(), 6);
        recordCycleType(f, "Name", round ? "Ann" : "Anna");
        click(f, OK);
        EXPECT_EQ(stored("Notes").toString(), memo);
    }
}

// A memo edited on the form keeps the line breaks it was stored with, as the grid's memo
// does: the editor gives its lines back joined by LF alone.
TEST_P(Cycle, AnEditedMemoKeepsItsStoredLineBreaks) {
    // The same edit runs on both kinds of break. With CR LF the stored text is Deliver Monday, CR
    // LF, Call first X, CR LF, Gate code: the LF inserted by the test takes the form of the break
    // already there.
    for (const QString brk : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        SCOPED_TRACE(brk.size() == 2 ? "CR LF" : "LF");
        const QString held = QStringLiteral("Deliver Monday") + brk + QStringLiteral("Call first");
        {
            ado::Recordset row;
            row.Open(QStringLiteral("SELECT * FROM Customer WHERE Id = 1"), conn, ado::adOpenKeyset,
                     ado::adLockOptimistic);
            row.Update({QStringLiteral("Notes")}, {held});
        }
        auto env = makeEnv({field("Name", "A", 300), field("Notes", "E", 700)});
        ado::Recordset rs = records();
        QPointer<frmSingle> f = open(env, rs, false);
        ASSERT_TRUE(f);
        auto* notes = recordCycleControlOf(f, "Notes")->as<QTextEdit>();
        // textCursor gives a copy, but inserting through it edits the document itself, so it need
        // not be set back on the editor.
        QTextCursor end = notes->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral(" X\nGate code"));
        click(f, OK);
        EXPECT_EQ(stored("Notes").toString(), held + QStringLiteral(" X") + brk + QStringLiteral("Gate code"));
    }
}

TEST_P(Cycle, ChangedPictureAloneIsWrittenWithoutNotification) {
    auto env = makeEnv({field("Name", "A", 300), field("Pic", "I", 700)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    // The signature of a PNG and three more bytes, 8 + 3 = 11. The test sets the field's bytes and
    // flag itself, as an import would, so no dialog is needed.
    const QByteArray bytes("\x89PNG\r\n\x1a\nxyz", 11);
    auto& fi = f->controls().aFieldInfo[size_t(infoOf(f, "Pic"))];
    fi.bytImage = bytes;
    fi.bImageChanged = true;
    click(f, APPLY);
    EXPECT_FALSE(fi.bImageChanged);
    EXPECT_EQ(stored("Pic").toByteArray(), bytes);
    EXPECT_TRUE(owner.calls.isEmpty());
    f->close();
}

// A picture and a text changed together are written in one statement: when the picture
// cannot be written, the text is not written either.
TEST_P(Cycle, ARowWithALargeValueIsWrittenWholeOrNotAtAll) {
    // Both engines are made to refuse a write of Pic: SQLite by a trigger that aborts, PostgreSQL
    // by a check that allows only Null. The existing row has a Null there, so the constraint can
    // be added.
    conn.Execute(db->pick("CREATE TRIGGER NoPictures BEFORE UPDATE OF Pic ON Customer "
                          "BEGIN SELECT RAISE(ABORT, 'no pictures'); END",
                          "ALTER TABLE Customer ADD CONSTRAINT NoPictures CHECK (Pic IS NULL)"));
    auto env = makeEnv({field("Name", "A", 300), field("Pic", "I", 700)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    recordCycleType(f, "Name", "Bea");
    auto& fi = f->controls().aFieldInfo[size_t(infoOf(f, "Pic"))];
    fi.bytImage = QByteArray("\x89PNG\r\n\x1a\nxyz", 11);
    fi.bImageChanged = true;
    qztest::dialogs().expectMsgBox();
    click(f, APPLY);
    EXPECT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_EQ(stored("Name"), "Ann");
    EXPECT_TRUE(vb::IsNull(stored("Pic")));
    qztest::dialogs().expect(QStringLiteral("MsgBox"), int(ui::vbNo)); // leave without saving
    f->close();
}

// The two worked examples of docs/event-scripts.md, word for word: a new record's City
// starts as London, and a write with more than 40 in Qty is refused with two lines.
// The guide's examples as the guide writes them: its indented blocks, in order.
QStringList guideBlocks() {
    QFile guide(QStringLiteral(QZ_EVENT_SCRIPT_GUIDE));
    // A guide that cannot be read gives an empty list, and the callers' check of the number of
    // blocks then fails.
    if (!guide.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList blocks;
    bool inBlock = false;
    for (const QString& line : QString::fromUtf8(guide.readAll()).split(QLatin1Char('\n'))) {
        // A blank line ends a block even when it is indented, so two examples parted by one become
        // two entries. Four spaces are cut off each line, and deeper indentation stays in the
        // text.
        const bool code = line.startsWith(QLatin1String("    ")) && !line.trimmed().isEmpty();
        if (code && inBlock)
            blocks.last() += QLatin1Char('\n') + line.mid(4);
        else if (code)
            blocks << line.mid(4);
        inBlock = code;
    }
    return blocks;
}

// Indexes into the list of guideBlocks, so the order has to be that of the guide. The last name is
// the number of blocks, 7, and both tests check it before they index.
enum GuideBlock { LimitScript, LimitMessage, CityScript, UsedByOne, UsedByMany, DeclareKey, GuideBlocks };

TEST_P(Cycle, TheEventScriptGuidesExamplesWorkAsWritten) {
    const QStringList guide = guideBlocks();
    ASSERT_EQ(guide.size(), GuideBlocks) << guide.join("\n--\n").toStdString();
    // "Quantity limit" and its copy "Quantity limit on change"; the field Qty has its own prompt.
    auto env = makeEnv(
        {field("Name", "A", 300), field("City", "A", 700), named(field("Qty", "N", 1100), "Quantity")},
        {{"On_BeginFieldAdd", "City", guide[CityScript]},
         {"On_ValidateAdd", "", guide[LimitScript]},
         {"On_ValidateChange", "", guide[LimitScript]}});
    // The guide has its lines parted by LF and a message box text has CR. The text is copied
    // first, because replace changes the string it is called on.
    const QStringList refusal{QString(guide[LimitMessage]).replace('\n', '\r')};
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, true);
    ASSERT_TRUE(f);
    EXPECT_EQ(recordCycleTextOf(f, "City"), "London");
    recordCycleType(f, "Name", "Zed");
    // The limit is tried from both sides: 50 is refused, 40 is written, and 41 is refused again,
    // this time by the script for changes, since the form has left add mode.
    recordCycleControlOf(f, "Qty")->as<widgets::NumberEdit>()->setValue(50);
    qztest::dialogs().expectMsgBox();
    click(f, APPLY);
    EXPECT_EQ(qztest::dialogs().messages(), refusal);
    EXPECT_TRUE(f && f->isVisible()) << "the form stays open with what was typed";
    EXPECT_EQ(count(), 1) << "nothing was written";
    qztest::dialogs().clear();
    recordCycleControlOf(f, "Qty")->as<widgets::NumberEdit>()->setValue(40);
    click(f, APPLY);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(count(), 2);
    ASSERT_TRUE(f && !f->bAddMode());
    // The same limit on a change.
    recordCycleControlOf(f, "Qty")->as<widgets::NumberEdit>()->setValue(41);
    qztest::dialogs().expectMsgBox();
    click(f, OK);
    EXPECT_EQ(qztest::dialogs().messages(), refusal);
    EXPECT_TRUE(f && f->isVisible());
    EXPECT_EQ(stored("Qty", 2).toInt(), 40) << "the change was not written";
    qztest::dialogs().expectMsgBox(ui::vbNo); // leaving without the refused change
    f->close();
}

// The guide's delete refusal: a country used by 34 subdivisions, its key declared as the
// guide declares it (on SQLite, where a table takes no key afterwards, with the table).
TEST_P(Cycle, TheEventScriptGuidesDeleteRefusalIsWhatTheUserSees) {
    const QStringList guide = guideBlocks();
    ASSERT_EQ(guide.size(), GuideBlocks);
    conn.Execute("DROP TABLE Countries"); // the fixture's list of names makes way for the guide's table
    conn.Execute("CREATE TABLE \"Countries\" (\"Code\" VARCHAR(2) PRIMARY KEY, \"Name\" VARCHAR(40))");
    if (db->isPostgres()) {
        conn.Execute("CREATE TABLE \"Subdivisions\" (\"Id\" INTEGER PRIMARY KEY, \"Country\" VARCHAR(2))");
        conn.ExecuteNative(guide[DeclareKey]);
    } else {
        conn.Execute("CREATE TABLE \"Subdivisions\" (\"Id\" INTEGER PRIMARY KEY, "
                     "\"Country\" VARCHAR(2) REFERENCES \"Countries\" (\"Code\"))");
    }
    conn.Execute("INSERT INTO \"Countries\" VALUES ('AF', 'Afghanistan'), ('AX', 'Aland Islands')");
    for (int i = 1; i <= 34; ++i)
        conn.Execute(QStringLiteral("INSERT INTO \"Subdivisions\" VALUES (%1, 'AF')").arg(i));
    ado::Recordset countries;
    countries.Open(QStringLiteral("SELECT * FROM \"Countries\" ORDER BY \"Code\""), conn, ado::adOpenKeyset,
                   ado::adLockOptimistic);
    // Gives the text of the error that the delete raised, or an empty string when none came. A
    // delete that went through therefore fails the comparison with the guide's text.
    const auto refusal = [&](auto&& remove) {
        try {
            remove();
        } catch (const vb::Error& e) {
            return e.description();
        }
        return QString();
    };
    // The recordset stands on its first row, AF by the order on Code, which all 34 subdivisions
    // use. Nothing refers to AX.
    EXPECT_EQ(refusal([&] { countries.Delete(); }), guide[UsedByOne]);
    EXPECT_EQ(refusal([&] { countries.Delete(ado::adAffectGroup); }), guide[UsedByMany]);
    // Requery reads the rows again, so the count comes from the table and not from a recordset
    // that has just tried to delete.
    countries.Requery();
    EXPECT_EQ(countries.RecordCount(), 2) << "nothing was deleted";
}

TEST_P(Cycle, AddEditAndDeleteTellTheOwner) {
    auto env = makeEnv({field("Name", "A", 300), field("City", "A", 700)},
                       {{"On_ClickButtonDelete", "", "DEFINE OBJECT x x.MSGBOX deleted"}});
    ado::Recordset rs = records();
    // Opened for adding under a key, the form is also entered in gcolRunning. After the first
    // write the key is made from the new bookmark, and the entry in the list must follow it.
    QPointer<frmSingle> f = open(env, rs, true, true, "Cat12-900");
    ASSERT_TRUE(f);
    click(f, APPLY); // nothing entered: an empty row
    EXPECT_EQ(count(), 2);
    ASSERT_EQ(owner.calls.size(), 1);
    EXPECT_TRUE(owner.calls[0].bAdd);
    EXPECT_FALSE(f->bAddMode());
    EXPECT_EQ(f->Key(), "Cat12-" + f->vBookmark().toString());
    EXPECT_TRUE(Session().gcolRunning.Contains(f->Key()));
    // The number is given by the database and not by the form, so the form has to have read its
    // new row back. Ann holds 1, and the new row gets 2.
    const int id = f->rsForm().Fields("Id").Value().toInt(); // read back from the database
    EXPECT_EQ(id, 2);

    recordCycleType(f, "Name", "Zed");
    click(f, OK);
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_EQ(stored("Name", id), "Zed");
    ASSERT_EQ(owner.calls.size(), 2);
    EXPECT_FALSE(owner.calls[1].bAdd);

    rs.MoveLast();
    QPointer<frmSingle> g = open(env, rs, false);
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->button(DELETE)->isEnabled());
    // With No the count stays at 2 and the form stays open, so the same form can be used for the
    // second try.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    click(g, DELETE);
    ASSERT_FALSE(qztest::dialogs().calls().isEmpty());
    const ui::DialogCall ask = qztest::dialogs().calls().last();
    EXPECT_EQ(ask.text, "Are you sure?");
    EXPECT_EQ(ask.title, "Delete Confirmation");
    EXPECT_EQ(ask.flags, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_EQ(count(), 2);
    ASSERT_TRUE(g && g->isVisible());

    qztest::dialogs().clear();
    // The first answer is for the question, the second for the box of the delete event's script.
    // The bookmark is taken before the click, as the form closes during it.
    qztest::dialogs().expectMsgBox(ui::vbYes);
    qztest::dialogs().expectMsgBox();
    const QVariant bookmark = g->vBookmark();
    click(g, DELETE);
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(g && g->isVisible());
    ASSERT_EQ(owner.calls.size(), 3);
    EXPECT_EQ(owner.calls[2].bookmark, bookmark);
    EXPECT_FALSE(owner.calls[2].bAdd);
    EXPECT_TRUE(owner.calls[2].bDelete);
    // The owner hears of it before the delete event's script runs.
    EXPECT_EQ(owner.calls[2].messagesBefore, 1);
    EXPECT_EQ(qztest::dialogs().messages().last(), "deleted");
}

TEST_P(Cycle, AFormWithoutOwnerNotifiesNobody) {
    auto env = makeEnv({field("Name", "A", 300)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false, false);
    ASSERT_TRUE(f);
    recordCycleType(f, "Name", "Nora");
    click(f, OK);
    EXPECT_EQ(stored("Name"), "Nora");
    EXPECT_TRUE(owner.calls.isEmpty());
}

TEST_P(Cycle, ClosingAsksAboutChangesAndCancelDoesNot) {
    auto env = makeEnv({with(named(field("Name", "A", 300), "Name"), {{cMustInput, "True"}})});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    // The three answers in turn: Cancel keeps the form and its input, No closes and drops the
    // input, Yes writes it. Yes needs a form of its own, since No has already closed the first
    // one.
    recordCycleType(f, "Name", "Cleo");
    qztest::dialogs().expectMsgBox(ui::vbCancel);
    f->close();
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(qztest::dialogs().calls().last().text, "Do you want to save the changes you made?");
    EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbYesNoCancel | ui::vbInformation);
    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_EQ(stored("Name"), "Ann");

    QPointer<frmSingle> g = open(env, rs, false);
    recordCycleType(g, "Name", "Cleo");
    qztest::dialogs().expectMsgBox(ui::vbYes);
    g->close();
    EXPECT_EQ(stored("Name"), "Cleo");

    QPointer<frmSingle> h = open(env, rs, false);
    // Name must be filled and is empty here, yet the Cancel button closes the form: it makes
    // neither the checks nor a write.
    recordCycleType(h, "Name", "");
    click(h, CANCEL); // no question, nothing written
    EXPECT_FALSE(h && h->isVisible());
    EXPECT_EQ(stored("Name"), "Cleo");
}

TEST_P(Cycle, TheQuestionAndTheRefusalComeWithTheDefaultPointer) {
    auto env = makeEnv({with(named(field("Name", "A", 300), "Name"), {{cMustInput, "True"}}),
                        with(named(field("Qty", "N", 700), "Qty"), {{cMin, "1"}, {cMax, "10"}})});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    // Notes for each dialog from now on whether the pointer was an hourglass at that moment. Two
    // dialogs come, the question on closing and the refusal, and both must find the normal
    // pointer.
    qztest::PointerAtDialogs pointer;
    recordCycleType(f, "Name", "Cleo");
    {
        // Waits nested two deep: the box ends them both, and they change nothing later.
        ui::WaitCursor outer;
        ui::WaitCursor inner;
        qztest::dialogs().expectMsgBox(ui::vbCancel);
        f->close();
    }
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    recordCycleType(f, "Name", " ");
    recordCycleControlOf(f, "Qty")->as<widgets::NumberEdit>()->setValue(12);
    {
        ui::WaitCursor wait;
        qztest::dialogs().expectMsgBox();
        click(f, APPLY);
    }
    EXPECT_EQ(qztest::dialogs().messages().size(), 2);
    EXPECT_EQ(pointer.hourglass, (QList<bool>{false, false}));
    click(f, CANCEL);
}

TEST_P(Cycle, AReadOnlySourceKeepsTheInput) {
    auto env = makeEnv({field("Name", "A", 300)}, {{"On_ValidateChange", "", "DEFINE OBJECT x x.MSGBOX validate"}});
    ado::Recordset rs = records(ado::adLockReadOnly);
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    // With a read-only recordset the change is refused before validation: the script's box does
    // not come, and the single message is the refusal.
    recordCycleType(f, "Name", "Vera");
    qztest::dialogs().expectMsgBox();
    click(f, OK);
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Unable to update.\rThe record source is read-only."});
    recordCycleType(f, "Name", "Ann"); // as loaded: nothing to write, no validation
    click(f, OK);
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_EQ(qztest::dialogs().messages().size(), 1);
}

TEST_P(Cycle, TwoFormsOnOneRowNeverLoseAnEditSilently) {
    auto env = makeEnv({field("Name", "A", 300), field("City", "A", 700)});
    ado::Connection other;
    other.Open(db->connectionString());
    // In the first round both forms share one recordset, in the second each has its own on its own
    // connection. The row is set back at the start because the round before leaves Alma and Bergen
    // in it.
    for (bool twoConnections : {false, true}) {
        SCOPED_TRACE(twoConnections ? "two connections" : "one row set");
        conn.Execute("UPDATE Customer SET Name = 'Ann', City = 'Oslo' WHERE Id = 1");
        ado::Recordset rsA = records();
        ado::Recordset rsB = twoConnections ? records(ado::adLockOptimistic, &other) : rsA;
        QPointer<frmSingle> a = open(env, rsA, false);
        QPointer<frmSingle> b = open(env, rsB, false);
        recordCycleType(a, "Name", "Alma");
        click(a, OK);
        EXPECT_EQ(stored("Name"), "Alma");

        recordCycleType(b, "Name", "Bea");
        qztest::dialogs().clear();
        // No keeps what was typed and leaves the form open, so the test can go on with the same
        // form.
        qztest::dialogs().expectMsgBox(ui::vbNo);
        click(b, OK);
        ASSERT_TRUE(b && b->isVisible());
        EXPECT_EQ(qztest::dialogs().messages(),
                  QStringList{"Unable to update.\r\rAnother user has changed this record since it was "
                              "loaded. Load the values stored now? What you typed is then dropped.\rNo keeps what "
                              "you typed: Ok then saves it over the other user's change."});
        // The data layer's own words are for whoever supports the user: under the details.
        EXPECT_EQ(qztest::dialogs().calls().last().details,
                  "Row cannot be located for updating. Some values may have been changed since it was last read.");
        EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbYesNo | ui::vbExclamation);
        EXPECT_EQ(stored("Name"), "Alma");
        EXPECT_EQ(recordCycleTextOf(b, "Name"), "Bea");

        // Only City changed: A's name stays.
        recordCycleType(b, "Name", "Ann");
        // Ann is the name that b loaded, so Name counts as unchanged again and City alone is
        // written. The row ends as Alma and Bergen, the first from a and the second from b.
        recordCycleType(b, "City", "Bergen");
        click(b, OK);
        EXPECT_FALSE(b && b->isVisible());
        EXPECT_EQ(stored("Name"), "Alma");
        EXPECT_EQ(stored("City"), "Bergen");

        const qsizetype heard = owner.calls.size();
        ado::Recordset rsC = twoConnections ? records(ado::adLockOptimistic, &other) : rsA;
        QPointer<frmSingle> c = open(env, rsC, false);
        click(c, OK);
        EXPECT_EQ(owner.calls.size(), heard); // nothing written
    }
}

// A record another user deleted while its form was open: Ok says so, and says so once more
// (no question that loops), Delete says so too, nothing is written back, Cancel closes.
TEST_P(Cycle, ARecordAnotherUserDeletedIsSaidToBeGoneAndNothingIsWrittenBack) {
    auto env = makeEnv({field("Name", "A", 300), field("City", "A", 700)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    recordCycleType(f, "Name", "Bea");
    // The delete comes over a second connection, so the form and its recordset learn nothing of it
    // until the click.
    ado::Connection other;
    other.Open(db->connectionString());
    other.Execute("DELETE FROM Customer WHERE Id = 1");
    const QString gone = QStringLiteral("This record was deleted by another user.");
    const qsizetype heard = owner.calls.size();
    // The form must stay open after each click. Ok twice shows that the message can come again,
    // and Delete brings two messages, since its question comes before the finding that the row is
    // gone.
    for (int button : {OK, OK, DELETE}) {
        qztest::dialogs().clear();
        if (button == DELETE)
            qztest::dialogs().expectMsgBox(ui::vbYes); // "Are you sure?"
        qztest::dialogs().expectMsgBox();
        click(f, button);
        ASSERT_TRUE(f && f->isVisible());
        ASSERT_FALSE(qztest::dialogs().calls().isEmpty());
        EXPECT_EQ(qztest::dialogs().messages().last(), gone) << qztest::dialogs().messages().join('|').toStdString();
        EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbOKOnly | ui::vbExclamation);
        EXPECT_EQ(qztest::dialogs().messages().size(), button == DELETE ? 2 : 1);
    }
    qztest::dialogs().clear();
    click(f, CANCEL);
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    EXPECT_EQ(count(), 0) << "the deleted record was written back";
    EXPECT_EQ(owner.calls.size(), heard);
}

TEST_P(Cycle, RulesEnableAndDisableDependentFields) {
    // Ghost has a rule but no control, and City comes after it; City's own rule must still be
    // applied. A bare name such as Qty asks whether that field has a value, and City=Paris asks
    // for that exact text.
    auto env = makeEnv({field("Qty", "N", 300), field("Ghost", "?", 500) << std::pair<int, QString>{cEnableIf, "Qty"},
                        with(field("City", "A", 700), {{cEnableIf, "Qty"}}),
                        with(field("Country", "A", 1100), {{cEnableIf, "City=Paris"}}), field("Name", "A", 1500),
                        with(field("Active", "B", 1900), {{cEnableIf, "Name"}, {cDisableIf, "Name"}}),
                        field("Notes", "E", 2300), with(field("Price", "N", 3700), {{cEnableIf, "Notes"}})});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    EXPECT_TRUE(recordCycleControlOf(f, "City")->Enabled()); // Qty 3: the rule past the field without control applies
    EXPECT_FALSE(recordCycleControlOf(f, "Country")->Enabled()); // Oslo
    EXPECT_FALSE(recordCycleControlOf(f, "Active")->Enabled()); // the disable rule comes later
    EXPECT_TRUE(recordCycleControlOf(f, "Price")->Enabled());
    recordCycleControlOf(f, "Notes")->as<QTextEdit>()->setPlainText("");
    // The test runs the rules itself after a change made by code, passing the field that changed;
    // the fields that name it in a rule are then enabled or disabled anew.
    f->CheckFieldSetRule(infoOf(f, "Notes"));
    EXPECT_FALSE(recordCycleControlOf(f, "Price")->Enabled());
    recordCycleControlOf(f, "Notes")->as<QTextEdit>()->setPlainText("   ");
    f->CheckFieldSetRule(infoOf(f, "Notes"));
    EXPECT_TRUE(recordCycleControlOf(f, "Price")->Enabled()); // blanks in a memo count

    // Zero counts as no value, so City is disabled. Its text can still be set by code, and
    // Country's rule looks at that text alone.
    recordCycleControlOf(f, "Qty")->as<widgets::NumberEdit>()->setValue(0);
    f->CheckFieldSetRule(infoOf(f, "Qty"));
    EXPECT_FALSE(recordCycleControlOf(f, "City")->Enabled());
    recordCycleType(f, "City", "Paris");
    f->CheckFieldSetRule(infoOf(f, "City"));
    EXPECT_TRUE(recordCycleControlOf(f, "Country")->Enabled());
    shoot(f, "frmSingle-rules");
    // The comparison minds the case: paris is not Paris.
    recordCycleType(f, "City", "paris");
    f->CheckFieldSetRule(infoOf(f, "City"));
    EXPECT_FALSE(recordCycleControlOf(f, "Country")->Enabled());
    // Active has both rules on Name, and the disable rule is applied second. With Ann, enable
    // turns it on and disable turns it off. With blanks, enable turns it off and disable turns it
    // on again.
    recordCycleType(f, "Name", "   ");
    f->CheckFieldSetRule(infoOf(f, "Name"));
    EXPECT_TRUE(recordCycleControlOf(f, "Active")->Enabled()); // blanks in a text do not count

    // FindControlValue also returns a kind: 1 for the number box, 5 for the check box and 0 for
    // Id, which has no control and is taken from the record as text. A Null in the number box is
    // read as 0.
    qint32 kind = -1;
    recordCycleControlOf(f, "Qty")->as<widgets::NumberEdit>()->setValue(vb::Null());
    EXPECT_EQ(f->FindControlValue("Qty", kind, false), QVariant(0));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(f->FindControlValue("Id", kind, false), QVariant("1"));
    EXPECT_EQ(kind, 0);
    recordCycleControlOf(f, "Active")->as<QCheckBox>()->setChecked(true);
    EXPECT_EQ(f->FindControlValue("Active", kind, false), QVariant(true));
    EXPECT_EQ(kind, 5);
    f->button(CANCEL)->click();

    QPointer<frmSingle> g = open(env, rs, true);
    EXPECT_EQ(g->FindControlValue("Id", kind, false), QVariant(QString()));
    EXPECT_EQ(g->FindControlValue("Active", kind, false), QVariant(false));
    g->button(CANCEL)->click();
}

TEST_P(Cycle, LoadingFollowsTheRecord) {
    // The first row has no column name: its prompt holds {{Name}}, which is filled from the record
    // and shown as the caption of the tab. After Apply the caption has to show the new name.
    auto env = makeEnv(
        {{{3, ""}, {4, "About {{Name}}"}, {14, "F"}, {11, "1"}, {24, "100"}, {25, "0"}, {27, "7000"}, {26, "3000"}},
         field("Name", "A", 800),
         field("City", "A", 1200),
         with(field("Notes", "E", 1600), {{cAmendOnly, "True"}})});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tabStrip()->caption(1), "About Ann");
    auto* notes = recordCycleControlOf(f, "Notes")->as<QTextEdit>();
    EXPECT_TRUE(notes->toPlainText().isEmpty()); // amend-only: the load puts nothing in
    notes->setPlainText("called back");
    recordCycleType(f, "Name", "Ines");
    click(f, APPLY);
    EXPECT_EQ(f->tabStrip()->caption(1), "About Ines");
    EXPECT_EQ(notes->toPlainText(), "called back");
    EXPECT_EQ(stored("Notes"), "called back");
    shoot(f, "frmSingle-after-apply");

    f->ReLoadField("Nope", "x");
    f->ReLoadField("City", "Rome");
    EXPECT_EQ(recordCycleTextOf(f, "City"), "Rome");
    click(f, OK); // a script's value counts as a change
    EXPECT_EQ(stored("City"), "Rome");
}

// A link to the server that breaks under an open form: the values typed stay, one message
// says so while the database cannot be reached, and the next Ok writes them once.
TEST_P(Cycle, ALostServerKeepsTheValuesAndTheNextOkWritesThemOnce) {
    if (!db->isPostgres())
        GTEST_SKIP() << "a file has no link to lose";
    // From the server's own database: a database cannot be closed to sessions from inside.
    const QString name = ado::ConnectionStringValue(db->connectionString(), QStringLiteral("Initial Catalog"));
    // The connection string is the test's own with the database name changed to postgres, the
    // database that a PostgreSQL server normally comes with.
    ado::Connection admin;
    admin.Open(QString(db->connectionString()).replace(QStringLiteral("Initial Catalog=") + name,
                                                       QStringLiteral("Initial Catalog=postgres")));
    // Asks conn for the number of its server process and has admin end it. The server only sends
    // that process a signal, so the pause gives the link time to break before the form uses it.
    // conn must be connected when this is called.
    const auto endSession = [&] {
        ado::Recordset pid = conn.Execute(QStringLiteral("SELECT pg_backend_pid()"));
        admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.Fields(0).Value().toLongLong()));
        QThread::msleep(200);
    };
    auto env = makeEnv({field("Name", "A", 300), field("City", "A", 700)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);

    // The session ended by the administrator: Ok connects again and writes, without a word.
    recordCycleType(f, "Name", "Bea");
    endSession();
    click(f, APPLY);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    EXPECT_EQ(stored("Name"), "Bea");

    // The database cannot be reached at all (as while its server restarts): one message, in
    // the user's words, and what was typed stays.
    admin.ExecuteNative(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(name));
    recordCycleType(f, "City", "Lima");
    // The ALTER above bars new sessions but leaves open ones alone, so this one has to be ended
    // too. In the other order the form could connect again before the database was closed.
    endSession();
    qztest::dialogs().expectMsgBox();
    click(f, APPLY);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{ado::detail::connectionLostText()});
    EXPECT_EQ(recordCycleTextOf(f, "City"), "Lima");
    // The timer gives the loop an event to return on; WaitForMoreEvents could otherwise block.
    QTimer::singleShot(1, [] {}); // the user's next action
    QEventLoop().processEvents(QEventLoop::WaitForMoreEvents);
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    click(f, APPLY);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{ado::detail::connectionLostText()});

    admin.ExecuteNative(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(name));
    click(f, OK);
    EXPECT_FALSE(f && f->isVisible());
    ado::Recordset lima = conn.Execute(QStringLiteral("SELECT count(*) FROM Customer WHERE City = 'Lima'"));
    EXPECT_EQ(lima.Fields(0).Value().toLongLong(), 1);
    EXPECT_EQ(count(), 1);
}

// The database does not answer under Ok (its server's process stopped, or the file held by
// another program's write): the user stops the wait from its box, is back in the form with
// what he typed, and nothing is written; the next Ok, which the database answers once it
// goes on, writes the record once.
TEST_P(Cycle, AWaitForTheDatabaseCanBeStoppedAndTheNextOkWritesOnce) {
    // The test looks at the table through this connection, because conn is the one that stalls. On
    // SQLite it also holds the lock that makes conn wait.
    ado::Connection other;
    other.Open(db->connectionString());
    pid_t stopped = 0;
    // On PostgreSQL the server process of conn is stopped by a signal, so the server must run on
    // the same machine and under a user that the test may signal. On SQLite an open transaction
    // with a write holds the lock on the file; the update sets CName to itself and is rolled back.
    const auto stall = [&] {
        if (db->isPostgres()) {
            stopped = pid_t(conn.Execute(QStringLiteral("SELECT pg_backend_pid()")).Fields(0).Value().toLongLong());
            ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
        } else {
            other.BeginTrans();
            other.Execute(QStringLiteral("UPDATE Countries SET CName = CName"));
        }
    };
    const auto resume = [&] {
        if (db->isPostgres())
            ::kill(stopped, SIGCONT);
        else
            other.RollbackTrans();
    };
    const auto named = [&](const char* name) {
        ado::Recordset rs = other.Execute(QStringLiteral("SELECT count(*) FROM Customer WHERE Name = '%1'").arg(name));
        return rs.Fields(0).Value().toLongLong();
    };
    auto env = makeEnv({field("Name", "A", 300), field("City", "A", 700)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, true);
    ASSERT_TRUE(f);
    recordCycleType(f, "Name", "Bea");
    stall();
    // The wait box is answered with Cancel, which ends the wait; the second answer is for the
    // message that follows.
    qztest::dialogs().expect(QStringLiteral("Wait"), int(ui::vbCancel));
    qztest::dialogs().expectMsgBox();
    click(f, OK);
    resume();
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_TRUE(qztest::dialogs().allAnswered());
    const QString told = qztest::dialogs().messages().value(0);
    // The user's own stop on both engines, not another program's lock.
    EXPECT_EQ(told, ado::detail::waitStoppedText());
    EXPECT_EQ(recordCycleTextOf(f, "Name"), "Bea");
    // Waits up to 1000 times 10 ms, ten seconds, until the stopped session is gone from the
    // server's list. Only then can the write it was given no longer turn up after the count.
    if (db->isPostgres()) // the server reads the cut link after the write, and drops it
        for (int i = 0; i < 1000 && other.Execute(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1")
                                                      .arg(stopped))
                                            .Fields(0)
                                            .Value()
                                            .toLongLong() > 0;
             ++i)
            QThread::msleep(10);
    EXPECT_EQ(named("Bea"), 0);

    // Stalled again; the database goes on while the Ok waits.
    qztest::dialogs().clear();
    stall();
    int calls = 0;
    // The hook is called while the database keeps the form waiting. The second call lets the
    // database go on, so the write was truly held first; true means keep waiting. Calls with a
    // negative number are not counted.
    ado::SetWaitHook([&](int waited) {
        if (waited >= 0 && ++calls == 2)
            resume();
        return true;
    });
    click(f, OK);
    // The hook refers to locals of this test, so the normal one is put back before they go.
    ado::SetWaitHook(ui::WaitForDatabase);
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_FALSE(f && f->isVisible());
    EXPECT_EQ(named("Bea"), 1);
    EXPECT_EQ(count(), 2);
}

// The file's faults are told with the file named, and what was typed stays.
TEST_P(Cycle, AFullDiskIsToldWithTheFileNamedAndKeepsTheValues) {
    if (db->isPostgres())
        GTEST_SKIP() << "the embedded file's fault";
    const QString file = ado::ConnectionStringValue(db->connectionString(), QStringLiteral("Data Source"));
    // Notes is given type A here, a text box, so recordCycleType can fill it.
    auto env = makeEnv({field("Name", "A", 300), field("Notes", "A", 700)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    ado::Recordset pages = conn.Execute(QStringLiteral("PRAGMA page_count"));
    // The file may have no more pages than it has now, so it cannot grow. A text of 5000
    // characters needs new pages, and SQLite answers as it does on a full disk.
    conn.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.Fields(0).Value().toLongLong()));
    const QString notes(5000, QLatin1Char('n'));
    recordCycleType(f, "Notes", notes);
    qztest::dialogs().expectMsgBox();
    click(f, OK);
    ASSERT_TRUE(f);
    const QStringList lines = qztest::dialogs().messages().value(0).split(QLatin1Char('\r'));
    EXPECT_TRUE(lines.contains(QStringLiteral("The disk holding %1 is full.").arg(file))) << lines.join('|').toStdString();
    EXPECT_EQ(recordCycleTextOf(f, "Notes"), notes);
    EXPECT_EQ(stored("Notes"), "<p>old</p>");
    qztest::dialogs().expect(QStringLiteral("MsgBox"), int(ui::vbNo)); // leave without saving
    f->close();
}

// The suite is expanded when the tests are registered, so the TEST_P further down is included as
// well.
INSTANTIATE_TEST_SUITE_P(Engines, Cycle, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

TEST(FieldWrite, DatesAreTypedValuesAndZeroIsBlank) {
    using namespace recordform;
    EXPECT_TRUE(PrepareFieldWrite(modMain::kindDate, QString("0")).bBlank);
    EXPECT_TRUE(vb::IsNull(PrepareFieldWrite(modMain::kindDate, QString("0")).vWrite));
    // Seconds are rounded, not cut: 7.6 s becomes 8. A time alone, as in the next case, is carried
    // on 30 December 1899, the zero day of Automation dates.
    const FieldWrite d = PrepareFieldWrite(modMain::kindDateTime, QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 600)));
    EXPECT_EQ(d.vWrite.toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 8)));
    EXPECT_EQ(PrepareFieldWrite(modMain::kindTime, QString("6:30 PM")).vWrite.toDateTime(),
              QDateTime(QDate(1899, 12, 30), QTime(18, 30)));
    EXPECT_TRUE(PrepareFieldWrite(modMain::kindNumeric, QString("abc")).bBlank);
    // A number column shown in a text box is compared as a number; texts exactly.
    EXPECT_FALSE(DiffersFromRecord(modMain::kindAlpha, PrepareFieldWrite(modMain::kindAlpha, QString("12")), 12));
    EXPECT_TRUE(DiffersFromRecord(modMain::kindAlpha, PrepareFieldWrite(modMain::kindAlpha, QString("ann")), "Ann"));
    EXPECT_TRUE(DiffersFromRecord(modMain::kindAlpha, PrepareFieldWrite(modMain::kindAlpha, QString()), "Ann"));
    EXPECT_FALSE(DiffersFromRecord(modMain::kindTime, PrepareFieldWrite(modMain::kindTime, QString("6:30 PM")),
                                   QDateTime(QDate(1899, 12, 30), QTime(18, 30))));
}

// The steps of a write that need no form: what a pick-replace field stores in its link
// column, which must-input values refuse the write, and which passwords are never stored
// as typed.
TEST(FieldWrite, PickReplaceValuesMustInputAndSecrets) {
    using namespace recordform;
    using namespace modMain;
    struct PickCase {
        qint32 storedKind;
        bool empty;
        QVariant pick;
        QVariant expected;
    };
    // Each line gives the kind of the link column, whether the box is empty, the value picked and
    // what is to be stored. The kind of the column decides the type: a text column gets text, the
    // others a number.
    const PickCase picks[] = {
        {kindAlpha, false, 42, QString("42")}, // a number key stored in a text column
        {kindMemo, false, QString("x"), QString("x")},
        {kindNumeric, false, QString("7.5"), 7.5},
        {kindNumeric, false, QString("abc"), 0}, // no number: 0, never the text
        {kindDate, false, QVariant(), 0},
        {kindBoolean, false, QString("1"), 1.0},
        {kindNumeric, true, 12, vb::Null()}, // an empty box stores Null, whatever the list held
        {kindAlpha, true, QString("x"), vb::Null()},
    };
    for (const PickCase& c : picks) {
        const QVariant v = PickReplaceWriteValue(c.storedKind, c.empty, c.pick);
        SCOPED_TRACE(QString("kind %1 pick %2").arg(c.storedKind).arg(c.pick.toString()).toStdString());
        EXPECT_EQ(vb::IsNull(v), vb::IsNull(c.expected));
        // Null is checked first and apart. The rest are compared by being text or not, then as
        // text, so 7.5 as a string for a number column fails, while 1 and 1.0 both read as 1.
        if (!vb::IsNull(c.expected)) {
            EXPECT_EQ(v.typeId() == QMetaType::QString, c.expected.typeId() == QMetaType::QString);
            EXPECT_EQ(v.toString(), c.expected.toString());
        }
    }

    // Zero is missing only for dates: a text 0 and a number 0 are values.
    EXPECT_TRUE(MustInputMissing(kindDate, QString("0")));
    EXPECT_TRUE(MustInputMissing(kindDateTime, QString("0")));
    EXPECT_FALSE(MustInputMissing(kindAlpha, QString("0"))); // a text "0" is a value
    EXPECT_FALSE(MustInputMissing(kindNumeric, 0));
    EXPECT_TRUE(MustInputMissing(kindAlpha, QString()));
    EXPECT_TRUE(MustInputMissing(kindNumeric, vb::Null()));

    // The range check needs a type to compare in: yes/no values go as numbers, times as dates and
    // file names as texts.
    EXPECT_EQ(RangeTypeOf(kindBoolean), "Numeric");
    EXPECT_EQ(RangeTypeOf(kindTime), "Date");
    EXPECT_EQ(RangeTypeOf(kindFileName), "String");

    // Both the kind and the column decide. The name is matched without regard to case, but a
    // password field with another name, or the log-on column shown as plain text, gives None.
    EXPECT_EQ(SecretOf(kindPassword, "QZUSERPASSWORD"), FieldSecret::LogOn);
    EXPECT_EQ(SecretOf(kindPassword, "qzPassword"), FieldSecret::Mail);
    EXPECT_EQ(SecretOf(kindAlpha, "qzUserPassword"), FieldSecret::None); // shown as text: the catalog's choice
    EXPECT_EQ(SecretOf(kindPassword, "PinCode"), FieldSecret::None);
}

// After a box the form's keys are its own again: each Alt+O after a refusal is the form's Ok
// (three in a row), nothing of it is typed into the memo that had the keys, and once the
// refusal is mended Alt+O writes the record as it was typed.
TEST_P(Cycle, AfterARefusalBoxAltOIsTheFormsOkAndTypesNothing) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the keys are the window's, whatever the engine";
    auto env = makeEnv({with(named(field("Name", "A", 300), "Name"), {{cMustInput, "True"}}), field("Notes", "E", 700)});
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    f->show();
    f->activateWindow();
    // The keys reach the form only as the active window, so the test goes no further until it is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    recordCycleType(f, "Name", " ");
    // The widget that takes the focus may be an inner one of the field, so the test asks Qt which
    // it is and sends the keys there.
    recordCycleControlOf(f, "Notes")->widget()->setFocus();
    QWidget* memo = QApplication::focusWidget();
    ASSERT_NE(memo, nullptr);
    // Reads either kind of editor. Any other widget gives an empty text, and the check below then
    // stops the test.
    const auto memoText = [&] {
        if (auto* rich = qobject_cast<QTextEdit*>(memo))
            return rich->toPlainText();
        auto* plain = qobject_cast<QPlainTextEdit*>(memo);
        return plain ? plain->toPlainText() : QString();
    };
    QTest::keyClicks(memo, QStringLiteral("timeout note"));
    const QString typed = memoText();
    ASSERT_TRUE(typed.contains(QStringLiteral("timeout note"))) << typed.toStdString();

    // The real boxes, closed with their OK once they show, as a user closes them.
    ui::Answerer* scripted = ui::answerer();
    // Without an answerer the boxes are real and block in their own event loop, so a timer has to
    // close them from inside it.
    ui::setAnswerer(nullptr);
    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->accept();
        }
    });
    closer.start(10);
    for (int round = 1; round <= 3; ++round) {
        // Sent to the window and not to the memo, so Qt itself chooses between the shortcut and
        // the focused widget.
        QTest::keyClick(f->windowHandle(), Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == round; }, 2000)) << "Alt+O " << round;
        EXPECT_TRUE(QTest::qWaitForWindowActive(f)) << round;
        EXPECT_EQ(QApplication::focusWidget(), memo) << round;
        EXPECT_EQ(memoText(), typed) << round;
    }
    EXPECT_EQ(boxes, QStringList(3, QStringLiteral("Name Is Required.")));
    recordCycleType(f, "Name", "Bob");
    QTest::keyClick(f->windowHandle(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f || !f->isVisible(); }, 2000));
    closer.stop();
    ui::setAnswerer(scripted);
    EXPECT_EQ(boxes.size(), 3);
    EXPECT_EQ(stored("Name"), "Bob");
    // The memo is written as it stood before the first refusal, so none of the Alt+O presses left
    // a letter in it.
    EXPECT_EQ(stored("Notes").toString(), typed);
}
