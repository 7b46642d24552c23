// The designer's commands on a catalog row: the quick build's check, and TEST building the
// catalog and opening it on a new record.
#include "RecordCycleFixture.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/seed/CreateDatabase.h"
#include "commands/RecordFormHost.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

using namespace cycletest;
using recordform::frmSingle;

namespace {

// Sets up the designer at work: catalog row 30 exists in fresh configuration tables, and a record
// form with the designer's fields is open on a new record. The test types values into those fields
// and presses toolbar buttons, then reads the detail table to see whether a build took place. The
// TEST button also opens the built catalog in a second form, which is found among the running
// forms and closed before the first. The suite runs once on SQLite and once on PostgreSQL.
class Designer : public Cycle {
protected:
    void SetUp() override {
        Cycle::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked about
        // here before the connection is used.
        if (IsSkipped())
            return;
        recordform::RegisterRecordForm();
        // The statement has no IF EXISTS, so the table must already be there when this runs.
        conn.Execute("DROP TABLE qzUserConfigCatalogXe");
        catalog::CreateConfigTables(conn, QStringLiteral("Build-Pw1"));
        conn.Execute("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, qzFormGenerator) "
                     "VALUES (30, 'M', 'SELECT * FROM Customer', 'Default')");
        // The command goes before the mode, in any case.
        toolbarRecords = {{{0, "1"}, {13, "1"}, {23, "test"}, {16, "URL"}, {10, "True"}},
                          {{0, "1"}, {13, "2"}, {23, "Quick Build"}, {10, "True"}}};
        env = makeEnv({field("qzCatalogId", "A", 300), field("qzDataSource", "A", 700),
                       field("qzFormGenerator", "A", 1100), field("qzCatalogType", "A", 1500),
                       field("qzDisplayName", "A", 1900)});
        ado::Recordset rs = records();
        form = open(env, rs, true);
    }

    void TearDown() override {
        // Code environments and the form factory outlive the fixture object, so they are cleared
        // here or the next test would find them.
        modMain::RemoveAllCodeEnvs();
        modMain::SetRecordFormFactory(nullptr);
        Cycle::TearDown();
    }

    // Sets the text through the field's own editor, so the form's change handling runs. The field
    // must be one edited in a MaskedEdit.
    void type(const QString& name, const QString& text) {
        const qint32 i = env->IXGetArrayIndexByRealFieldName(name);
        form->controls().ControlOf(i)->as<widgets::MaskedEdit>()->setText(text);
    }

    // Counts the detail rows of a catalog; 0 means that nothing has been built.
    long builtFields(long id) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT count(*) FROM qzUserConfigCatalogDetails WHERE qzCatalogId = %1").arg(id), conn,
                ado::adOpenStatic, ado::adLockReadOnly);
        return long(rs.Fields(0).Value().toLongLong());
    }

    std::shared_ptr<cCodeEnv> env;
    QPointer<frmSingle> form;
};

TEST_P(Designer, QuickBuildNeedsTheRecordSourceAndTestOpensTheBuiltCatalog) {
    ASSERT_TRUE(form);
    type("qzCatalogId", "30");
    type("qzFormGenerator", "Default");
    type("qzCatalogType", "M");
    qztest::dialogs().expectMsgBox();
    // The data source is still empty, so the command stops at the message and writes no detail
    // rows.
    form->tlbSinglePushButton(2); // QUICK BUILD
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Please enter the manditory fields before building details."});
    EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbExclamation);
    EXPECT_EQ(builtFields(30), 0);

    type("qzDataSource", "SELECT * FROM Customer");
    // Only the designer, SYSTEM, has the Test command; a new catalog is granted to no group yet.
    Session().gstrUser = QStringLiteral("SYSTEM");
    // Puts catalog 12 among the kept environments, so that its absence after TEST shows they were
    // dropped.
    const auto before = modMain::GetCodeEnv(conn, 12, false);
    ASSERT_TRUE(before);
    form->tlbSinglePushButton(1); // TEST: quick build, then the catalog on a new record
    EXPECT_GT(builtFields(30), 0);
    EXPECT_FALSE(modMain::FindCodeEnv(modMain::CodeEnvKey(12, false)));
    frmSingle* tested = nullptr;
    auto& running = Session().gcolRunning;
    // The collection counts from 1. The designer form is in view of the same search, so it is
    // ruled out by its pointer.
    for (int i = 1; i <= running.Count(); ++i)
        if (auto* f = qobject_cast<frmSingle*>(running.Item(i).data()); f && f != form)
            tested = f;
    ASSERT_TRUE(tested);
    EXPECT_EQ(tested->oGlobalEnv()->nCatalog(), 30);
    EXPECT_TRUE(tested->bAddMode());
    EXPECT_TRUE(tested->Key().startsWith("Sub"));
    EXPECT_EQ(tested->parentWidget(), form.data());
    EXPECT_NE(tested->strFormInstance(), form->strFormInstance());
    // The tested form is a child of the designer form and is closed first, while its pointer is
    // still good.
    tested->close();
    qztest::dialogs().expectMsgBox(ui::vbNo); // the designer row is not kept
    form->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, Designer, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
