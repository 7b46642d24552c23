// Opening record forms by link and by grid request, their keys in the open-forms
// collection, and the stand-in form, on SQLite and the PostgreSQL of scripts/services.
#include "CommandsFixture.h"

#include "../core/Screenshots.h"
#include "commands/RecordFormLaunch.h"
#include "commands/StandInRecordForm.h"
#include "core/SessionState.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "support/TestSupport.h"

#include <QTableWidget>
#include <gtest/gtest.h>

using adotest::Engine;
using commandstest::Fixture;
using qztest::dialogs;

namespace {

// The field values a stand-in form lists, as "Name=value".
QStringList shown(CommandRecordForm* form) {
    // Without a form, or with a window that has no table, the list stays empty, so a contains()
    // check on it fails instead of crashing.
    QStringList out;
    auto* table = form ? form->window()->findChild<QTableWidget*>() : nullptr;
    // Column 0 holds the field name and column 1 its value. The table is tested in the loop
    // condition, so a null one ends the loop before the first row.
    for (int r = 0; table && r < table->rowCount(); ++r)
        out << table->item(r, 0)->text() + QLatin1Char('=') + table->item(r, 1)->text();
    return out;
}

// Runs its tests once for each engine, with a database opened anew for each test.
class LinkedRecords : public ::testing::TestWithParam<Engine> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a database
    // that did not open.
    void SetUp() override { ASSERT_TRUE(f.open(GetParam())) << f.db->error().toStdString(); }

    // Opens a record of catalog 12 with no grid, record or calling form behind it. The record is
    // chosen by row or by where; the title "Items link" comes back as the title of error boxes.
    void open(bool add, long row, const QString& where) {
        modMain::OpenLinkedRecord(12, f.conn, false, 0, QStringLiteral("F1"), false, nullptr, ado::Recordset(), nullptr,
                                  f.mainWindow.get(), QStringLiteral("Items link"), add, QIcon(), row, where);
    }

    Fixture f;
};

} // namespace

// The three forms stay open side by side, so their keys count up from Sub1 to Sub3 and show that a
// link opens a new form each time.
TEST_P(LinkedRecords, ConditionRowAndAddOpenTheRightRecord) {
    // Quantities are 1,2,0,1,2,0: the source keeps items 1, 2, 4, 5.
    open(false, 0, QStringLiteral("Name = 'Item 4'"));
    EXPECT_EQ(Fixture::keys(), QStringList({"Sub1"}));
    EXPECT_TRUE(shown(Fixture::form("Sub1")).contains("Name=Item 4"));
    EXPECT_EQ(Fixture::form("Sub1")->window()->windowTitle(), "Items");

    // Rows count from 0. Among the kept items 1, 2, 4, 5, row 3 is therefore item 5, not item 3 or
    // 4.
    open(false, 3, QString()); // row 3 is the fourth record
    EXPECT_TRUE(shown(Fixture::form("Sub2")).contains("Name=Item 5"));

    // An add request needs neither row nor condition. The form comes up in mode "A", and the list
    // entry "Name=" matches as a whole, so the field must be there and empty.
    open(true, 0, QString());
    CommandRecordForm* added = Fixture::form("Sub3");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetMode(), "A");
    EXPECT_TRUE(shown(added).contains("Name="));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// With four records the rows run from 0 to 3, so row 4 is the first one past the end. Quantity = 2
// fits items 2 and 5 and Quantity = 9 fits none; both give the same message, which quotes the
// condition.
TEST_P(LinkedRecords, MissingRowsAndAmbiguousConditionsAreReported) {
    for (const auto& [row, where, message] :
         {std::tuple{5L, QString(), QString("No Item.")}, std::tuple{4L, QString(), QString("No Item.")},
          std::tuple{0L, QString("Quantity = 2"), QString("Error Finding Row:\r\rQuantity = 2")},
          std::tuple{0L, QString("Quantity = 9"), QString("Error Finding Row:\r\rQuantity = 9")}}) {
        // Has to come before the open, because the message box is shown inside that call.
        dialogs().expectMsgBox();
        open(false, row, where);
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_EQ(dialogs().messages().last(), message);
        EXPECT_EQ(dialogs().calls().last().title, "Items link");
        dialogs().clear();
    }
    // Checked after the whole loop: none of the four failed requests may leave a form in the
    // collection.
    EXPECT_TRUE(Fixture::keys().isEmpty());
}

// Opened with no form or record behind it, as the direct start opens it, a source that
// finds nothing says so; one that takes a field of its opener says where it opens from.
TEST_P(LinkedRecords, ASourceThatFindsNothingOnItsOwnSaysWhereItOpensFrom) {
    // The extra text is expected for the first three sources, which take a field of the opener in
    // one of three notations. A fixed condition, or {@USER}, which needs no opener, gives the
    // short message.
    const QString why = QStringLiteral("\r\rParts shows the records of the form that opens it; opened on its own, "
                                       "it has none to show.");
    const struct {
        const char* source;
        QString message;
    } cases[] = {
        {"SELECT * FROM Items WHERE Name = '{Name}'", "No Item." + why},
        {"SELECT * FROM Items WHERE Quantity = {{{Quantity, N, -1}}}", "No Item." + why},
        {"SELECT * FROM Items WHERE Name = '\u00ABName\u00BB'", "No Item." + why},
        {"SELECT * FROM Items WHERE Quantity > 5", "No Item."},
        {"SELECT * FROM Items WHERE Name = '{@USER}'", "No Item."},
    };
    // Grants catalog 15 to the user. Without the entry the request would be refused as not
    // configured before its source is looked at.
    Session().gdicUserViews.Add(QVariantList{qint32(15)}, QStringLiteral("K15"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Catalog 15 gets a new source on each pass. An environment kept from the pass before
        // could still carry the old one, so they are dropped first.
        modMain::RemoveAllCodeEnvs();
        // Clears the row of the pass before, so that just one configuration for catalog 15 exists
        // when the link is opened.
        f.conn.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalogXe WHERE qzCatalogId = 15"));
        ado::Recordset xe = f.records(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"));
        xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig")},
                  {15, commandstest::compiledCatalog(15, QString::fromUtf8(c.source), false, QStringLiteral("Parts"), {})});
        dialogs().expectMsgBox();
        modMain::OpenLinkedRecord(15, f.conn, false, 0, QStringLiteral("F1"), false, nullptr, ado::Recordset(), nullptr,
                                  f.mainWindow.get(), QStringLiteral("Direct"), false, QIcon(), 0, QString());
        // Comparing the whole list also proves that a single box came up, not one for the missing
        // record and another for the reason.
        EXPECT_EQ(dialogs().messages(), QStringList{c.message});
        EXPECT_TRUE(Fixture::keys().isEmpty());
        dialogs().clear();
    }
}

// Two checks are told apart: the grant in gdicUserViews, which SYSTEM does not need, and what the
// catalog itself allows. Catalog 14 is granted in both of its cases, so there the refusal comes
// from the catalog.
TEST_P(LinkedRecords, OnlyWhatTheUsersGroupsMayOpenAndTheCatalogAllowsOpens) {
    SessionState& s = Session();
    const struct {
        const char* user;
        long catalog;
        bool granted, add;
        const char* refusal; // empty: the form opens
    } cases[] = {
        {"ann", 12, true, false, ""},
        {"ann", 12, false, false, "Catalog 12 is not configured for this user."},
        {"ann", 12, false, true, "Catalog 12 is not configured for this user."},
        {"SYSTEM", 12, false, false, ""}, // the designer opens every catalog
        {"ann", 14, true, true, "Adding to Stock is not allowed."},
        {"ann", 14, true, false, "Changing Stock is not allowed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.catalog) + (c.add ? " add" : " edit"));
        s.gstrUser = QString::fromLatin1(c.user);
        const QString key = QStringLiteral("K%1").arg(c.catalog);
        // The collection belongs to the session and outlasts a case. The key is removed first, so
        // that a case without a grant does not inherit one and a case with a grant does not add
        // the key twice.
        if (s.gdicUserViews.Contains(key))
            s.gdicUserViews.Remove(key);
        if (c.granted)
            s.gdicUserViews.Add(QVariantList{qint32(c.catalog)}, key);
        // Set up for the cases that open a form too; clear() at the end of the pass drops an
        // answer that was not used.
        dialogs().expectMsgBox();
        modMain::OpenLinkedRecord(c.catalog, f.conn, false, 0, QStringLiteral("F1"), false, nullptr, ado::Recordset(),
                                  nullptr, f.mainWindow.get(), QStringLiteral("Link"), c.add, QIcon(), 0,
                                  c.add ? QString() : QStringLiteral("Name = 'Item 1'"));
        // Tells about this case alone because closeForms() empties the collection at the end of
        // each pass.
        const bool opened = !Fixture::keys().isEmpty();
        EXPECT_EQ(opened, QString::fromLatin1(c.refusal).isEmpty());
        EXPECT_EQ(dialogs().messages(),
                  QString::fromLatin1(c.refusal).isEmpty() ? QStringList()
                                                           : QStringList{QString::fromLatin1(c.refusal)});
        dialogs().clear();
        f.closeForms();
    }
}

// A table without a key: the condition finds its row (also by a date another program wrote
// as "1996-05-20", and when the row is there twice, as nothing tells the copies apart), the
// form opens on it, and adding to it is refused saying why. Two different rows stay an error.
TEST_P(LinkedRecords, ATableWithoutAKeyOpensItsRowAndRefusesAdding) {
    // 'second' is there twice with the same day, so its rows are equal in every column. The two
    // 'third' rows differ in Day, so the choice between them matters.
    f.conn.Execute(QStringLiteral("CREATE TABLE Notes (Body VARCHAR(40), Day DATE)"));
    f.conn.Execute(QStringLiteral("INSERT INTO Notes VALUES ('first', '1996-05-20'), ('second', '1996-05-21'), "
                                  "('second', '1996-05-21'), ('third', '1996-05-22'), ('third', '1996-05-23')"));
    ado::Recordset xe = f.records(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"));
    xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig")},
              {16, commandstest::compiledCatalog(16, QStringLiteral("SELECT * FROM Notes"), false,
                                                 QStringLiteral("Notes"), {})});
    // The grant for catalog 16; the user's rights are thus not what decides the outcomes below.
    Session().gdicUserViews.Add(QVariantList{qint32(16)}, QStringLiteral("K16"));
    // The second condition writes the date as #month/day/year#, while the row was stored from
    // '1996-05-20'. Both have to be understood as the same day on either engine.
    for (const char* where : {"Body = 'second'", "Day = #5/20/1996#"}) {
        SCOPED_TRACE(where);
        modMain::OpenLinkedRecord(16, f.conn, false, 0, QStringLiteral("F1"), false, nullptr, ado::Recordset(),
                                  nullptr, f.mainWindow.get(), QStringLiteral("Notes link"), false, QIcon(), 0,
                                  QString::fromLatin1(where));
        EXPECT_EQ(dialogs().messages(), QStringList());
        ASSERT_EQ(Fixture::keys().size(), 1);
        // The expected record follows from the condition's first letter: "Body = ..." must show
        // the row 'second', "Day = ..." the row 'first'.
        EXPECT_TRUE(shown(Fixture::form(Fixture::keys().first()))
                        .contains(QString::fromLatin1(where).startsWith(u'B') ? "Body=second" : "Body=first"));
        f.closeForms();
    }
    // Two rows fit and are not copies of each other, so the condition is reported as an error
    // instead of opening whichever comes first.
    dialogs().expectMsgBox();
    modMain::OpenLinkedRecord(16, f.conn, false, 0, QStringLiteral("F1"), false, nullptr, ado::Recordset(), nullptr,
                              f.mainWindow.get(), QStringLiteral("Notes link"), false, QIcon(), 0,
                              QStringLiteral("Body = 'third'"));
    EXPECT_EQ(dialogs().messages(), QStringList{"Error Finding Row:\r\rBody = 'third'"});
    dialogs().clear();
    // Adding fails for a different reason than finding, and its message must name the missing key.
    dialogs().expectMsgBox();
    modMain::OpenLinkedRecord(16, f.conn, false, 0, QStringLiteral("F1"), false, nullptr, ado::Recordset(), nullptr,
                              f.mainWindow.get(), QStringLiteral("Notes link"), true, QIcon(), 0, QString());
    EXPECT_TRUE(Fixture::keys().isEmpty());
    ASSERT_EQ(dialogs().messages().size(), 1);
    // Just the beginning is compared, which leaves the rest of the explanation free to change.
    EXPECT_TRUE(dialogs().messages().first().startsWith(
        "Adding to Notes is not allowed.\r\rRead-only: Notes has no key among the fields shown"))
        << dialogs().messages().first().toStdString();
}

// The script path to the same form: the argument of EDITITEM is the catalog number, a comma, and
// the condition that picks the record.
TEST_P(LinkedRecords, ScriptEditItemOpensTheStandInForm) {
    modMain::CodeEnvPtr env = f.env(12);
    ASSERT_TRUE(env);
    ScriptContext ctx;
    ctx.frmParentShow = f.mainWindow.get();
    // Filled by RunScript with the script's result; this script is run for its effect, so neither
    // is looked at.
    bool set = false;
    QVariant value;
    env->RunScript(QStringLiteral("DEFINE OBJECT x x.EDITITEM '12,Id = 2'"), ctx, false, set, value);
    CommandRecordForm* form = Fixture::form("Sub1");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->window()->isVisible());
    EXPECT_TRUE(shown(form).contains("Name=Item 2"));
    // The arguments are pairs of target name and form field. Id takes the number 2 bare, Title
    // takes the value of Name in quotes, and the pair with the empty target name is left out.
    EXPECT_EQ(form->BuildWhere("Id", "Id", "Title", "Name", "", "x"), "Id = 2 AND Title = 'Item 2'");
    qztest::saveScreenshot(form->window(),
                           QStringLiteral("commands_standin_form_") + adotest::engineName(GetParam()).toLower());
    // Events are worked off before the keys are read, so that whatever closing has posted is done
    // by then.
    form->window()->close();
    QApplication::processEvents();
    EXPECT_TRUE(Fixture::keys().isEmpty()) << "closing drops the key";
}

// The engine name becomes the suffix of the test name, so it may hold nothing but letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, LinkedRecords, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

// The opening script shows a box each time it runs, so the number of messages counts its runs
// apart from the number of forms.
TEST(RecordFormKeys, GridRequestsReuseFormsOtherRequestsOpenNewOnes) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite, {{"On_BeginForm", "MSGBOX 'Opening'"}}));
    modMain::CodeEnvPtr env = f.env(12);
    ado::Recordset rs = f.records("SELECT * FROM Items ORDER BY Id");
    widgets::GridControl grid(f.mainWindow.get());
    grid.setAdoRecordset(rs);
    // One request as a grid makes it when caller is null, or as an open record form makes it
    // otherwise. The box of the opening script is expected on each call.
    auto edit = [&](bool add, ScriptRecordForm* caller) {
        dialogs().expectMsgBox();
        modMain::EditFormSingle(env, rs, &grid, add, caller, "F1", 0, f.mainWindow.get());
    };
    // Added records have no row to be known by, so their keys are numbered and a second add opens
    // a second form.
    edit(true, nullptr);
    edit(true, nullptr);
    EXPECT_EQ(Fixture::keys(), QStringList({"Cat12-1", "Cat12-2"}));

    // The key of an edited record is built from the catalog and the row's bookmark. The same row
    // gives the same key, which is how the second request finds the first form.
    rs.Move(2);
    const QString key = "Cat12-" + vb::CStr(rs.Bookmark());
    edit(false, nullptr);
    CommandRecordForm* first = Fixture::form(key);
    ASSERT_TRUE(first);
    // Minimized so that the next request has something visible to do: it must restore this form
    // and not open another.
    first->window()->showMinimized();
    edit(false, nullptr); // brought back, after its opening script ran again
    // Two adds and two edits ran the script four times, though the second edit opened nothing:
    // three forms are open.
    EXPECT_EQ(dialogs().messages().size(), 4);
    EXPECT_FALSE(first->window()->isMinimized());
    EXPECT_EQ(Fixture::keys().size(), 3);

    // From a record form: always a new form.
    edit(false, first);
    edit(false, first);
    // Skips the two added forms and the edited one. The row is the one already open, yet both
    // requests get new Sub keys because a form made them.
    EXPECT_EQ(Fixture::keys().mid(3), QStringList({"Sub1", "Sub2"}));
    // The mode is kept in the session, so it must not stay set once the requests are done.
    EXPECT_EQ(Session().gstrEditMode, "");
}

// The opening script returns 1, which stops the form from opening. The second half turns to
// catalog 13, whose records start tool objects instead of forms.
TEST(RecordFormKeys, VetoAndObjectCatalogs) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite, {{"On_BeginForm", "DEFINE NUMBER n n = 1 RETURN n"}}));
    ado::Recordset rs = f.records("SELECT * FROM Items ORDER BY Id");
    modMain::EditFormSingle(f.env(12), rs, nullptr, false, nullptr, "F1", 0, f.mainWindow.get());
    EXPECT_TRUE(Fixture::keys().isEmpty());
    EXPECT_TRUE(dialogs().messages().isEmpty()) << "a veto is silent";

    ado::Recordset tools = f.records("SELECT * FROM Tools");
    dialogs().expectMsgBox();
    // An object catalog cannot add: the request ends in an error box that carries the ADD NOT
    // SUPPORTED text.
    modMain::EditFormSingle(f.env(13), tools, nullptr, true, nullptr, "F1", 0, f.mainWindow.get());
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(
        dialogs().messages()[0].startsWith("RunDll Error.\rUnable to create external object: ADD NOT SUPPORTED\r"
                                           "Please ensure you have the appropriate software installed.\r"))
        << dialogs().messages()[0].toStdString();

    // Editing a tool record starts its class with the record's parameters.
    modMain::EditFormSingle(f.env(13), tools, nullptr, false, nullptr, "F1", 0, f.mainWindow.get());
    // A running tool is held under its class name, not under a catalog and row as a grid's form
    // is.
    EXPECT_EQ(Fixture::keys(), QStringList({"Externtest.Tool"}));
    EXPECT_TRUE(RecorderTool::calls().contains("ParamOne=one"));
    EXPECT_TRUE(RecorderTool::calls().contains("ParamTwo=two"));
    EXPECT_TRUE(RecorderTool::calls().contains("DisplayName=Recorder"));
}

// The forms are put into the collection by hand and show no record, since rekeying works on the
// keys alone.
TEST(RecordFormKeys, RekeyFollowsTheRecordUnlessAnotherFormHoldsIt) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite));
    auto& running = Session().gcolRunning;
    // A form knows its own key besides the one it is held under. The two are set alike here, and
    // rekeying has to change both.
    auto* a = new StandInRecordForm;
    auto* b = new StandInRecordForm;
    a->setKey("Cat12-7");
    b->setKey("Cat12-Row2");
    running.Add(a, "Cat12-7");
    running.Add(b, "Cat12-Row2");

    // The new key is made of "Cat", the catalog number and the new row: Cat12-7 becomes
    // Cat12-Row5. The form now comes last because it is entered anew.
    modMain::RekeyRecordForm("Cat12-7", running, 12, "Row5");
    EXPECT_EQ(Fixture::keys(), QStringList({"Cat12-Row2", "Cat12-Row5"}));
    EXPECT_EQ(a->Key(), "Cat12-Row5");

    // Row2 is taken by b. The form keeps its old key, as two forms cannot be held under one.
    modMain::RekeyRecordForm("Cat12-Row5", running, 12, "Row2");
    EXPECT_EQ(a->Key(), "Cat12-Row5") << "another form shows that record";
    EXPECT_EQ(Fixture::keys(), QStringList({"Cat12-Row2", "Cat12-Row5"}));

    modMain::RekeyRecordForm("Sub3", running, 12, "Row9"); // not a grid key
    EXPECT_EQ(Fixture::keys().size(), 2);
}

// One form on item 2 serves three kinds of link: a program, an edit of a named catalog, and a tool
// object.
TEST(LinkNames, FormLinksResolveNamesAndHandTheFormWindowToTools) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite));
    modMain::CodeEnvPtr env = f.env(12);
    env->IXAddNext(0, 0, 0, "Name", 0);
    ado::Recordset rs = f.records("SELECT * FROM Items WHERE Id = 2");
    // Not entered in the collection of open forms by this test, which therefore deletes it itself
    // at the end.
    auto* form = new StandInRecordForm;
    form->setOGlobalEnv(env);
    form->EditRecord({rs, "F1", 0, nullptr, nullptr, f.mainWindow.get()});

    QStringList launched;
    // Catches the arguments a PROG link would start its program with, so that nothing is started
    // and the list can be compared.
    modMain::SetLinkLauncher([&](const modMain::LinkLaunch& l) { launched = l.arguments; });
    modMain::LinkContext ctx;
    ctx.frmCur = form;
    ctx.rsCur = rs;
    ctx.bFromForm = true;
    ctx.oEnv = env.get();
    QStringList args;
    // Positions 5, 7 are names (resolved), 6, 8 values (as written); placeholders expand.
    modMain::ParseLink("PROG,viewer,Name,Name,{Quantity},Other", args);
    // For item 2 the first Name becomes "Item 2", the second stays "Name", {Quantity} becomes "2"
    // and Other stays as written.
    modMain::ExecuteLink(args, ctx);
    EXPECT_EQ(launched, QStringList({"Item 2", "Name", "2", "Other"}));

    // A catalog given: names stay field names.
    args = QStringList({"Id = 99", "EDIT", "12", "Name", "Name"}); // as a form's tool builds it
    dialogs().expectMsgBox();
    modMain::ExecuteLink(args, ctx);
    // Under the same context that turned Name into "Item 2" above, the entry after the catalog
    // number must still read "Name".
    EXPECT_EQ(args[3], "Name");

    // For a tool the name is resolved again, so the object receives the value of the field as its
    // first parameter.
    modMain::ParseLink("WIZ,test.Tool,Name", args);
    modMain::ExecuteLink(args, ctx);
    EXPECT_TRUE(RecorderTool::calls().contains("ParamOne=Item 2"));
    // "window" is the log's word for an object pointer that is not null: the tool was given a
    // parent.
    EXPECT_TRUE(RecorderTool::calls().contains("hWndParent=window"));
    delete form;
}
