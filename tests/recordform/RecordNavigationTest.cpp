// Stepping a record form through the grid it was opened from, and the refusals when other
// forms of its chain or catalog are open or the grid is gone.
#include "RecordCycleFixture.h"

#include "platform/widgets/inputs/MaskedEdit.h"

#include <QToolButton>

using namespace cycletest;
using recordform::frmSingle;

namespace {

// Stands for the main window: tells the catalog it shows now.
class MainOwner : public Owner {
    Q_OBJECT
public:
    Q_INVOKABLE QString CurrentCatalogKey() const { return key; }
    QString key;
};

class Navigation : public Cycle {
protected:
    void SetUp() override {
        Cycle::SetUp();
        if (IsSkipped())
            return;
        conn.Execute("INSERT INTO Customer (Name, City) VALUES ('Bob', 'Rome')");
        conn.Execute("INSERT INTO Customer (Name, City) VALUES ('Cid', 'Nice')");
        env = makeEnv({field("Name", "A", 300), field("City", "A", 700)});
        env->setStrCollectionKey(QStringLiteral("Cat12-0"));
        main.key = QStringLiteral("Cat12-0");
        rs = records();
        grid.setAdoRecordset(rs);
        grid.setRow(1);
    }

    frmSingle* openFromGrid(const QString& key, ScriptRecordForm* caller = nullptr, const QString& instance = {}) {
        auto* form = new frmSingle;
        form->setOGlobalEnv(env);
        form->setKey(key);
        Session().gcolRunning.Add(QPointer<QObject>(form), key);
        RecordFormOpen req;
        req.rs = rs;
        req.grCallingGrid = &grid;
        req.frmParentShow = &main;
        req.frmCallingScreen = caller;
        req.strCurFormId = instance;
        form->EditRecord(req);
        return form;
    }

    static QString name(frmSingle* f) {
        const qint32 i = f->oGlobalEnv()->IXGetArrayIndexByRealFieldName("Name");
        return f->controls().ControlOf(i)->as<widgets::MaskedEdit>()->text();
    }
    static void setName(frmSingle* f, const QString& text) {
        const qint32 i = f->oGlobalEnv()->IXGetArrayIndexByRealFieldName("Name");
        f->controls().ControlOf(i)->as<widgets::MaskedEdit>()->setText(text);
    }

    std::shared_ptr<cCodeEnv> env;
    ado::Recordset rs;
    MainOwner main;
};

TEST_P(Navigation, StepsSaveWithoutAskingAndFollowTheGrid) {
    frmSingle* f = openFromGrid("Cat12-1");
    ASSERT_TRUE(f);
    EXPECT_EQ(name(f), "Ann");
    setName(f, "Anna");
    const QString firstChain = f->strFormInstance();
    f->cmdNext()->click();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    EXPECT_EQ(stored("Name", 1), "Anna");
    EXPECT_EQ(name(f), "Bob");
    EXPECT_EQ(grid.row(), 2);
    EXPECT_NE(f->strFormInstance(), firstChain); // a top-level form starts a new chain
    EXPECT_TRUE(f->cmdNext()->isEnabled());

    // The grid moved elsewhere meanwhile: the step starts from the form's row.
    grid.setRow(3);
    f->cmdPrev()->click();
    EXPECT_EQ(name(f), "Anna");
    EXPECT_EQ(grid.row(), 1);
    // Nothing before the first row: the form stays.
    f->NavigateRecord(-1);
    EXPECT_EQ(name(f), "Anna");
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

TEST_P(Navigation, RefusedWhileOtherFormsAreOpenOrTheGridIsGone) {
    frmSingle* f = openFromGrid("Cat12-1");
    ASSERT_TRUE(f);
    setName(f, "Changed");

    // A child form of this one.
    frmSingle* child = openFromGrid("Sub1", f, f->strFormInstance());
    qztest::dialogs().expectMsgBox();
    f->NavigateRecord(1);
    child->close();
    // Another top-level form of the catalog.
    frmSingle* sibling = openFromGrid("Cat12-2");
    qztest::dialogs().expectMsgBox();
    f->NavigateRecord(1);
    sibling->close();
    // The main window switched catalog.
    main.key = QStringLiteral("Cat7-0");
    qztest::dialogs().expectMsgBox();
    f->NavigateRecord(1);
    EXPECT_EQ(
        qztest::dialogs().messages(),
        (QStringList{"Please close child screens before navigating.", "Please close sibling screens before navigating.",
                     "Navigation is not possible since the parent grid is not available."}));
    EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbInformation);
    EXPECT_EQ(stored("Name", 1), "Ann");
    EXPECT_EQ(name(f), "Changed");

    // A form opened from a link has no grid.
    ado::Recordset own = records();
    frmSingle* linked = open(env, own, false, false);
    qztest::dialogs().expectMsgBox();
    linked->NavigateRecord(1);
    EXPECT_EQ(qztest::dialogs().messages().last(), "Navigation is not possible since a parent grid is not available.");
    qztest::dialogs().expectMsgBox(ui::vbNo); // closing drops the unsaved change
    f->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, Navigation, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace

#include "RecordNavigationTest.moc"
