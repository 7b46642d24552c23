// The record form's tab pages on SQLite and PostgreSQL: what a change of tab does and in
// which order, the page kept after Apply, a form without tabs, a sub-grid's find bar and
// the container's scroll bars, a picture's own links, and an object left open.
#include "SubGridFixture.h"

#include "grid/frmNowShowing.h"
#include "platform/ui/ScriptedAnswerer.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "recordform/editors/ObjectField.h"

#include <QComboBox>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>

using namespace subgridtest;
using recordform::frmSingle;

namespace {

// Defines a tab itself; attribute 11 holds the number of the page it stands for.
Row tabPagesTabRow(int page, const QString& caption) {
    return {{3, ""},     {4, caption}, {14, "F"},    {11, QString::number(page)},
            {24, "100"}, {25, "0"},    {27, "7000"}, {26, "3000"}};
}

// Puts a field on a page through the same attribute 11 that a tab row uses. Fields that do not
// pass through here show on page 1.
Row tabPagesOnPage(Row row, int page) { return with(std::move(row), {{11, QString::number(page)}}); }

recordform::FormControl* tabPagesControlOf(frmSingle* f, const QString& name) {
    return f->controls().ControlOf(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(name));
}

// Notes what the form shows at each message box a script raises.
class Tracer : public ui::ScriptedAnswerer {
public:
    // May stay unset; each box then adds an empty string to seen, so seen still has one entry per
    // box.
    std::function<QString()> snapshot;
    QStringList seen;
    QVariant answer(const ui::DialogCall& call) override {
        // The snapshot is taken before the box is answered, while the script is still waiting, so
        // it shows the form exactly as it stands when the event fires.
        seen << (snapshot ? snapshot() : QString());
        return ScriptedAnswerer::answer(call);
    }
};

// Stands for the main window showing the catalog.
class TabPagesMainOwner : public Owner {
    Q_OBJECT
public:
    // The key is the one openFromGrid gives the environment, so this window counts as showing the
    // same catalog. Q_INVOKABLE lets it be called by name through Qt's meta-object.
    Q_INVOKABLE QString CurrentCatalogKey() const { return QStringLiteral("Cat12-0"); }
};

// Adds a calling grid and a main window to the sub-grid fixture, so that a form can step through
// the records of the grid that opened it. The record set is a member because grid and form go on
// using it after openFromGrid returns.
class TabPages : public SubGrids {
protected:
    // The form on the first customer, opened from the grid over all customers.
    frmSingle* openFromGrid(const std::shared_ptr<cCodeEnv>& env) {
        env->setStrCollectionKey(QStringLiteral("Cat12-0"));
        rs = records();
        grid.setAdoRecordset(rs);
        // The grid has to stand on the first customer before EditRecord, as the form takes its
        // record from the shared record set.
        grid.setRow(1);
        auto* form = new frmSingle;
        form->setOGlobalEnv(env);
        RecordFormOpen req;
        req.rs = rs;
        req.grCallingGrid = &grid;
        req.frmParentShow = &main;
        form->EditRecord(req);
        return form;
    }

    ado::Recordset rs;
    TabPagesMainOwner main;
};

TEST_P(TabPages, ATabChangeHidesThenFiresThenLoadsThenShowsAndApplyKeepsThePage) {
    auto env = makeEnv({tabPagesTabRow(1, "General"), field("Name", "A", 800), tabPagesTabRow(2, "Where"),
                        tabPagesOnPage(field("City", "A", 800), 2), tabPagesTabRow(3, "Lines"),
                        tabPagesOnPage(with(field("Lines", "G", 800), {{cSubCatalog, "13"}, {27, "6000"}, {26, "2000"}}), 3)},
                       {{"On_SelectTab", "3", "DEFINE OBJECT x x.MSGBOX three"}});
    // This environment comes from makeEnv and not from makeOrders, so catalog 13 has to be stored
    // here.
    addLines(true, true);
    addView("All lines");
    // The second customer gets Id 2 and so owns the Cog line, which the step to the next record
    // relies on further down.
    conn.Execute("INSERT INTO Customer (Name) VALUES ('Bea')");
    QPointer<frmSingle> f = openFromGrid(env);
    ASSERT_TRUE(f);
    widgets::TabStrip* tabs = f->tabStrip();
    EXPECT_EQ(f->GetSelectedTab(), "1");
    EXPECT_TRUE(tabPagesControlOf(f, "Name")->Visible());
    EXPECT_FALSE(tabPagesControlOf(f, "City")->Visible());
    EXPECT_FALSE(f->gridSlot(2).bGridLoaded);
    EXPECT_EQ(f->pageContainer()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    tabs->setSelected(2);
    EXPECT_FALSE(tabPagesControlOf(f, "Name")->Visible());
    EXPECT_TRUE(tabPagesControlOf(f, "City")->Visible());

    Tracer tracer;
    tracer.snapshot = [&] {
        return QStringLiteral("city %1 loaded %2 grid %3")
            .arg(tabPagesControlOf(f, "City")->Visible())
            .arg(f->gridSlot(2).bGridLoaded)
            .arg(f->gridEditSingle(2)->isVisible());
    };
    {
        // The tracer takes the boxes only inside this block. Its "three" is therefore missing from
        // the messages that qztest::dialogs() collects later.
        const ui::ScopedAnswerer use(tracer);
        tracer.expectMsgBox();
        tabs->setSelected(3);
    }
    // This fixes the order: when the event fires, City of the page being left is already hidden,
    // while the grid of the new page is neither loaded nor shown.
    EXPECT_EQ(tracer.seen, QStringList{"city 0 loaded 0 grid 0"});
    EXPECT_EQ(tracer.messages(), QStringList{"three"});
    EXPECT_EQ(f->GetSelectedTab(), "3");
    EXPECT_TRUE(f->gridSlot(2).bGridLoaded);
    EXPECT_TRUE(f->gridEditSingle(2)->isVisible());
    EXPECT_TRUE(f->tlbMain(2)->isVisible());
    EXPECT_EQ(f->gridEditSingle(2)->recordCount(), 3);
    // The find bar stays hidden while its button is up.
    EXPECT_FALSE(f->cboFind(2)->isVisible());
    // A page with a sub-grid turns the container's scroll bars off; going back to a page without
    // one must bring them back as needed.
    EXPECT_EQ(f->pageContainer()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f->pageContainer()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    shoot(f, "frmSingle-tabs-subgrid");

    // Later showings read the rows again; the pressed find button brings the bar along.
    conn.Execute("INSERT INTO OrderLine (CustomerId, Item, Qty) VALUES (1, 'Pin', 2)");
    // Pressing the button through setValue alone does not call the toolbar's click handler, so the
    // bar that appears later comes from showing the page.
    f->tlbMain(2)->setValue("FINDBUTTON", 1);
    tabs->setSelected(1);
    EXPECT_FALSE(f->gridEditSingle(2)->isVisible());
    EXPECT_FALSE(f->cboFind(2)->isVisible());
    EXPECT_EQ(f->pageContainer()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    qztest::dialogs().expectMsgBox();
    tabs->setSelected(3);
    // Customer 1's three lines and the new Pin make 4, which a grid that kept its first load would
    // miss.
    EXPECT_EQ(f->gridEditSingle(2)->recordCount(), 4);
    EXPECT_TRUE(f->cboFind(2)->isVisible());
    EXPECT_TRUE(f->cboOperator(2)->isVisible());

    // Apply keeps tab 3 and fires its event again.
    qztest::dialogs().expectMsgBox();
    f->button(2)->click();
    EXPECT_EQ(f->GetSelectedTab(), "3");
    // One box came from returning to tab 3 and one from Apply.
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{"three", "three"}));
    EXPECT_TRUE(f->gridEditSingle(2)->isVisible());
    EXPECT_FALSE(tabPagesControlOf(f, "Name")->Visible());

    // So does the next record, its lines read for it.
    qztest::dialogs().expectMsgBox();
    f->cmdNext()->click();
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(f->GetSelectedTab(), "3");
    EXPECT_EQ(qztest::dialogs().messages().size(), 3);
    // Bea has only the Cog line; a grid still reading for customer 1 would show 4.
    EXPECT_EQ(f->gridEditSingle(2)->recordCount(), 1);
    EXPECT_FALSE(tabPagesControlOf(f, "Name")->Visible());
    EXPECT_TRUE(qztest::dialogs().allAnswered());
}

TEST_P(TabPages, AFormClosedByItsTabScriptEndsTheSwitchQuietly) {
    auto env =
        makeEnv({tabPagesTabRow(1, "General"), field("Name", "A", 800), tabPagesTabRow(2, "Where"), tabPagesOnPage(field("City", "A", 800), 2)},
                {{"On_SelectTab", "2", "DEFINE OBJECT x x.MSGBOX closing"}});
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    Tracer tracer;
    tracer.snapshot = [&] {
        // Closes the form from within its own tab event, while the switch is still under way; the
        // rest of the switch must then leave the form alone.
        f->close();
        return QString();
    };
    {
        const ui::ScopedAnswerer use(tracer);
        tracer.expectMsgBox();
        f->tabStrip()->setSelected(2);
    }
    // No event loop runs here to carry out deferred deletions, so they are delivered by hand; only
    // then can the QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f);
    EXPECT_EQ(tracer.messages(), QStringList{"closing"});
}

TEST_P(TabPages, WithoutTabsPageOneShowsAndNoTabEventFires) {
    // Either script would raise a box if a tab event fired, so the empty message list at the end
    // shows that neither ran, at opening or at Apply.
    auto env = makeEnv(
        {field("Name", "A", 300), tabPagesOnPage(field("City", "A", 700), 2)},
        {{"On_SelectTab", "1", "DEFINE OBJECT x x.MSGBOX one"}, {"On_SelectTab", "", "DEFINE OBJECT x x.MSGBOX any"}});
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    // A form without tabs answers "0", although the fields of page 1 are the ones shown.
    EXPECT_EQ(f->GetSelectedTab(), "0");
    EXPECT_TRUE(tabPagesControlOf(f, "Name")->Visible());
    f->button(2)->click();
    EXPECT_TRUE(tabPagesControlOf(f, "Name")->Visible());
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(TabPages, APictureShowsItsOwnLinksAndAnOpenObjectIsToldOncePerOpening) {
    auto env = makeEnv({tabPagesTabRow(1, "First"), with(field("Pic", "I", 800), {{26, "1500"}}), tabPagesTabRow(2, "Second"),
                        tabPagesOnPage(with(field("Notes", "I", 800), {{26, "1500"}}), 2), tabPagesTabRow(3, "Object"),
                        tabPagesOnPage(with(field("Country", "L", 800), {{26, "1500"}}), 3)});
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    auto link = [&](int n) { return f->controls().arrays().control("fldImageOpt", n)->Visible(); };
    // The links of all pictures share one control array, four to a picture: 0 to 3 belong to Pic
    // on page 1 and 4 to 7 to Notes on page 2.
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(link(n), n < 4) << n;
    f->tabStrip()->setSelected(2);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(link(n), n >= 4) << n;

    f->tabStrip()->setSelected(3);
    auto* object = tabPagesControlOf(f, "Country")->as<recordform::ObjectField>();
    ASSERT_TRUE(object);
    recordform::ObjectField::setOpener([](const QString&) { return true; });
    object->LoadBytes(recordform::ObjectField::Pack("Text", "notes.txt", "hello"));
    ASSERT_TRUE(object->OpenCopy());
    qztest::dialogs().expectMsgBox();
    f->tabStrip()->setSelected(1);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Please close notes.txt before changing tabs."});
    EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbInformation);
    EXPECT_FALSE(object->isVisible()); // the page is left all the same
    f->tabStrip()->setSelected(3);
    // Leaving the page a second time without a new OpenCopy stays silent, so the count remains 1;
    // the OpenCopy below starts a new opening and brings the second message.
    f->tabStrip()->setSelected(1); // told once for that opening
    EXPECT_EQ(qztest::dialogs().messages().size(), 1);
    f->tabStrip()->setSelected(3);
    ASSERT_TRUE(object->OpenCopy());
    qztest::dialogs().expectMsgBox();
    f->tabStrip()->setSelected(2);
    EXPECT_EQ(qztest::dialogs().messages().size(), 2);
    recordform::ObjectField::setOpener({});
    f->button(1)->click();
}

TEST_P(TabPages, ClosingLetsGoOfOpenObjectsAndUnloadsThePickPopup) {
    auto env = makeEnv({field("Name", "A", 300), with(field("Country", "L", 800), {{26, "1500"}})});
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    // The field goes with its form, so a QPointer is needed to ask about it after closing.
    QPointer<recordform::ObjectField> object = tabPagesControlOf(f, "Country")->as<recordform::ObjectField>();
    ASSERT_TRUE(object);
    recordform::ObjectField::setOpener([](const QString&) { return true; });
    object->LoadBytes(recordform::ObjectField::Pack("Text", "notes.txt", "hello"));
    ASSERT_TRUE(object->OpenCopy());
    EXPECT_TRUE(object->IsRunning());
    // Fetching the instance before closing makes sure there is a pop-up to unload, so that the
    // null check below means something.
    QPointer<frmNowShowing> popup = &frmNowShowing::instance();
    f->button(1)->click();
    // The field may already be gone with its form; while it stands it no longer watches.
    EXPECT_FALSE(object && object->IsRunning()) << "the closed form still reads the copy's saves";
    EXPECT_FALSE(popup) << "the pick-list pop-up outlived the form";
    recordform::ObjectField::setOpener({});
}

// TabPages needs its own instantiation although it derives from SubGrids. The tests of the base
// suite are not repeated, as TEST_P ties each test to the suite it names.
INSTANTIATE_TEST_SUITE_P(Engines, TabPages, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace

#include "TabPagesTest.moc"
