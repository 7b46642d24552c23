// Pick lists, calculated fields and password fields of the record form over compiled
// catalogs, on SQLite and on PostgreSQL.
#include "CatalogFixture.h"

#include "catalog/CodeEnvFields.h"
#include "core/FieldKinds.h"
#include "grid/DropDownGridArray.h"
#include "grid/MainDropDownGrids.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/MaskedEdit.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace formtest;
using recordform::frmSingle;

namespace {

// Builds a small customer database with two pick-list catalogs and one form catalog, then checks
// what the record form shows for fields whose stored value is replaced by a text from a list.
// SetUp creates the tables and catalogs first, compiles catalog 12 into `env` and opens the
// customers in `rs`; the tests move `rs` to a record and open a form on it. The helpers find a
// field by the column it is stored in and read its text box. Every test runs once for each
// database engine.
class PickListForm : public CatalogForm {
protected:
    void SetUp() override {
        CatalogForm::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this one has to stop by
        // itself.
        if (HasFatalFailure())
            return;
        exec("CREATE TABLE City (CityId INTEGER PRIMARY KEY, CityName VARCHAR(40))");
        exec("INSERT INTO City VALUES (1, 'Dublin')");
        // A city that is found but has no name, for the case where the list has a row and nothing
        // to show.
        exec("INSERT INTO City VALUES (2, NULL)");
        exec("INSERT INTO City VALUES (3, 'Cork')");
        exec("CREATE TABLE Person (PersonName VARCHAR(40) PRIMARY KEY, Title VARCHAR(40))");
        exec("INSERT INTO Person VALUES ('O''Brien', 'Mr O''Brien')");
        exec("INSERT INTO Person VALUES ('Shea', 'Ms Shea')");
        exec("CREATE TABLE Customer (CustNo VARCHAR(10) PRIMARY KEY, CityId INTEGER, Contact VARCHAR(40), Code VARCHAR(10))");
        // Code holds a text 0 here and the next row's CityId a numeric 0; neither is in its list,
        // and the two are treated differently.
        exec("INSERT INTO Customer VALUES ('C-1', 1, 'O''Brien', '0')");
        exec("INSERT INTO Customer VALUES ('C-2', 0, NULL, 'Shea')");
        exec("INSERT INTO Customer VALUES ('C-3', 2, 'Nobody', NULL)");

        // The two numbers are column positions counted from 1: CityId is matched with the stored
        // value and CityName is shown.
        addCatalog(20, "C", "City", {"qzDropDownLinkColumnId", "qzDropDownLinkReplaceColumnId"}, {1, 2});
        addField(20, {"CityId", "N"});
        addField(20, {"CityName", "A"});
        // Contact and Code both use this catalog: PersonName is matched and Title shown, so a
        // stored Shea appears as Ms Shea.
        addCatalog(21, "C", "SELECT PersonName, Title FROM Person ORDER BY PersonName",
                   {"qzDropDownLinkColumnId", "qzDropDownLinkReplaceColumnId"}, {1, 2});
        addField(21, {"PersonName", "A"});
        addField(21, {"Title", "A"});
        addCatalog(12, "M", "SELECT * FROM Customer ORDER BY CustNo");
        addField(12, {"CustNo", "A", 1800, 300});
        addField(12, {"CityId", "N", 1800, 700, 2400, 315, 1, {"qzSubCatalogId"}, {20}});
        addField(12, {"Contact", "A", 1800, 1100, 2400, 315, 1, {"qzSubCatalogId"}, {21}});
        addField(12, {"Code", "A", 1800, 1500, 2400, 315, 1, {"qzSubCatalogId"}, {21}});
        // Compiling comes after all catalog rows are in place, as the fields and their lists are
        // taken from them.
        env = compile(12);
        ASSERT_TRUE(env);
        rs = records("SELECT * FROM Customer ORDER BY CustNo");
    }
    void TearDown() override {
        // One test registers a grid array that is a local variable, so the global pointer must not
        // last into the next test.
        modMain::SetMainDropDownGrids(nullptr);
        CatalogForm::TearDown();
    }

    // The descriptor of the field stored in `column`.
    const recordform::EditFieldInfo* info(frmSingle* f, const QString& column) {
        auto& fc = f->controls();
        for (qint32 i = 0; i < fc.nFieldInfoCount; ++i) {
            const auto& fi = fc.aFieldInfo[size_t(i)];
            // A link field name takes precedence; the field's own name counts only when there is
            // no link name. Prompts are skipped, since they are not the field that holds the
            // value.
            if (fi.nKind != modMain::kindPrompt &&
                (fi.strLinkFieldName == column || (fi.strLinkFieldName.isEmpty() && fi.strFieldName == column)))
                return &fi;
        }
        return nullptr;
    }
    QString text(frmSingle* f, const QString& column) {
        auto& fc = f->controls();
        // ControlOf needs an index, so the descriptor is found again by its address. An unknown
        // column gives a null descriptor, which matches no entry, and the placeholder text is
        // returned.
        for (qint32 i = 0; i < fc.nFieldInfoCount; ++i)
            if (&fc.aFieldInfo[size_t(i)] == info(f, column))
                if (auto* edit = fc.ControlOf(i)->as<widgets::MaskedEdit>())
                    return edit->text();
        return QStringLiteral("<no text box>");
    }
    frmSingle* openRecord(int position) {
        // Positions count from 1 and the recordset is shared between calls, so each call starts at
        // the first row: record 3 is a move by 2.
        rs.MoveFirst();
        rs.Move(position - 1);
        return open(env, rs, false);
    }

    std::shared_ptr<cCodeEnv> env;
    ado::Recordset rs;
};

TEST_P(PickListForm, ReplacedFieldsShowTheirListText) {
    struct Case {
        int record;
        const char* column;
        const char* shown;
        bool empty;
    };
    const Case cases[] = {
        {1, "CityId", "Dublin", false},  {1, "Contact", "Mr O'Brien", false}, // the apostrophe is doubled in the search
        {1, "Code", "0", false}, // a text 0 without a match stays
        {2, "CityId", "", true}, // a numeric 0 without a match is empty
        {2, "Contact", "", true}, // Null: nothing is looked up
        {2, "Code", "Ms Shea", false},   {3, "CityId", "2", false}, // the list shows nothing for 2: the value itself
        {3, "Contact", "Nobody", false}, // no match: the stored text
    };
    for (const Case& c : cases) {
        QPointer<frmSingle> f = openRecord(c.record);
        ASSERT_TRUE(f);
        SCOPED_TRACE(QStringLiteral("record %1 %2").arg(c.record).arg(c.column).toStdString());
        const recordform::EditFieldInfo* fi = info(f, c.column);
        ASSERT_TRUE(fi);
        EXPECT_EQ(text(f, c.column), QString::fromUtf8(c.shown));
        // The flag is not a sign of a missing match: customer C-3 has a city without a name and an
        // unknown contact, and it is false for both.
        EXPECT_EQ(fi->bPickValueEmpty, c.empty);
        f->close();
    }
}

TEST_P(PickListForm, EachFieldGetsItsOwnReadOnlyList) {
    QPointer<frmSingle> f = openRecord(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->pickLists().nPickListCount(), 2);
    const auto* contact = info(f, "Contact");
    const auto* code = info(f, "Code");
    ASSERT_TRUE(contact && code);
    // Both fields use catalog 21, yet each must have a recordset of its own.
    EXPECT_NE(contact->nPickRecordset, code->nPickRecordset);
    ado::Recordset* city = f->pickLists().item(info(f, "CityId")->nPickRecordset);
    ASSERT_TRUE(city);
    EXPECT_EQ(city->Source(), "SELECT * FROM City"); // a bare table name is completed
    EXPECT_EQ(city->RecordCount(), 3);
    EXPECT_EQ(city->LockType(), ado::adLockReadOnly);
    f->close();
}

TEST_P(PickListForm, AListTheMainWindowHoldsIsTakenAsAClone) {
    QWidget mainWindow;
    DropDownGridArray grids(&mainWindow);
    ado::Recordset shown;
    // The text equals the completed source of the form's city list, which lets the form recognise
    // the grid's recordset as the same list. Keyset and optimistic locking allow the row to be
    // added below.
    shown.Open("SELECT * FROM City", conn, ado::adOpenKeyset, ado::adLockOptimistic);
    grids.Load(1)->setAdoRecordset(shown);
    // The grids must be registered before the form opens, because it sets up its lists while
    // opening.
    modMain::SetMainDropDownGrids(&grids);
    QPointer<frmSingle> f = openRecord(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(text(f, "CityId"), "Dublin");
    ado::Recordset* city = f->pickLists().item(info(f, "CityId")->nPickRecordset);
    ASSERT_TRUE(city);
    const long before = city->RecordCount();
    // A row added through the grid's recordset is seen by a clone, not by a list of its own.
    std::optional<ado::Recordset> bound = grids.item(1)->adoRecordset();
    ASSERT_TRUE(bound);
    // Given fields and values together, AddNew posts the row at once, without a call to Update.
    bound->AddNew({"CityId", "CityName"}, {9, "Galway"});
    EXPECT_EQ(city->RecordCount(), before + 1);
    f->close();
}

TEST_P(PickListForm, RecordValuesInAListsSqlStayValues) {
    // The contact's value lands in the SQL; a quote in it must not end the literal.
    exec("UPDATE qzUserConfigCatalog SET qzDataSource='SELECT PersonName, Title FROM Person WHERE PersonName <> "
         "''{{Contact}}''' WHERE qzCatalogId=21");
    // The stored contact becomes x' OR '1'='1, with quotes that would end the literal if they were
    // put in unchanged.
    exec("UPDATE Customer SET Contact='x'' OR ''1''=''1' WHERE CustNo='C-2'");
    // The environment compiled in SetUp still has the old list source, so it is dropped before
    // compiling again.
    modMain::RemoveAllCodeEnvs();
    env = compile(12);
    ASSERT_TRUE(env);
    // The recordset was opened before the update, so it is read again to bring in the new contact.
    rs.Requery();
    QPointer<frmSingle> f = openRecord(1);
    ASSERT_TRUE(f);
    ado::Recordset* people = f->pickLists().item(info(f, "Contact")->nPickRecordset);
    ASSERT_TRUE(people);
    // Record 1 holds O'Brien, so the condition removes that person and one of the two rows
    // remains.
    EXPECT_EQ(people->RecordCount(), 1); // only Shea: O'Brien is left out, quote and all
    f->close();
    f = openRecord(2);
    ASSERT_TRUE(f);
    people = f->pickLists().item(info(f, "Contact")->nPickRecordset);
    ASSERT_TRUE(people);
    EXPECT_EQ(people->RecordCount(), 2); // the injected OR never became SQL
    f->close();
}

// GoogleTest joins suites and tests when the program starts, so the F5 test defined further down
// runs on both engines too.
INSTANTIATE_TEST_SUITE_P(Engines, PickListForm, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         engineName);

} // namespace

namespace {

// F5 on a page without a sub-grid reads the replaced fields' texts again, once the form is built.
TEST_P(PickListForm, F5RefreshesTheReplacedFields) {
    QPointer<frmSingle> f = openRecord(1);
    ASSERT_TRUE(f);
    exec("UPDATE City SET CityName = 'Galway' WHERE CityId = 1");
    // The open form keeps its old text after the table changes, which proves that the later text
    // comes from the key press.
    EXPECT_EQ(text(f, "CityId"), "Dublin");
    auto& fc = f->controls();
    QWidget* custNo = fc.ControlOf(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName("CustNo"))->widget();
    auto* edit = custNo->findChild<QLineEdit*>();
    // The key goes to the inner line edit where there is one, as that is the widget that would
    // have the focus, and otherwise to the control itself.
    QTest::keyClick(edit ? static_cast<QWidget*>(edit) : custNo, Qt::Key_F5);
    EXPECT_EQ(text(f, "CityId"), "Galway");
    f->close();
}

} // namespace
