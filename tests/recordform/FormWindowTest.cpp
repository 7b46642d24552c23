// The record form built from a compiled catalog over a SQLite record: prompts, values, tab
// pages, the title panel, adding; screenshots build/screenshots/frmSingle-*.png.
#include "CatalogFixture.h"

#include "platform/widgets/tabs/TabStrip.h"
#include "recordform/form/TitlePanel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace formtest;
using recordform::frmSingle;

namespace {

// The last two lists run in parallel: the column at one position takes the value at the same
// position, so they must be changed together. Place and size are in twips.
FieldRow formWindowField(const QString& name, const QString& type, int x, int y, int w, int h, int page = 1,
               const QString& description = QString(), bool mustInput = false, const QString& deflt = QString()) {
    return {name,
            type,
            x,
            y,
            w,
            h,
            page,
            {"qzFieldDescription", "qzMustInput", "qzFieldDefaultValue"},
            {description, mustInput, deflt}};
}

// A tab page is a row of type "F" that carries its caption as the name. Fields join the page by
// giving the same page number.
FieldRow tab(int page, const QString& caption) { return {caption, "F", 100, 0, 7000, 3000, page}; }

// Keeps one Customer record and opens forms over it. The recordset and the compiled environment
// are members, so they outlive the open() call that uses them.
class FormWindow : public CatalogForm {
protected:
    void SetUp() override {
        CatalogForm::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so without this test the
        // statements below would run on a setup that had failed.
        if (HasFatalFailure())
            return;
        exec("CREATE TABLE Customer (CustNo TEXT PRIMARY KEY, Name TEXT, Notes TEXT, Active INTEGER, Amount REAL)");
        exec("INSERT INTO Customer VALUES ('C-1', 'O''Brien', 'Pays late', 1, 12.5)");
        rs = records("SELECT * FROM Customer");
    }

    // Writes catalog 12 with the given rows, compiles it and opens the form. A failed compile
    // yields null, which the callers' ASSERT_TRUE reports. It hides the base class's open, hence
    // the qualified call at its end.
    frmSingle* open(const QList<FieldRow>& rows, bool adding) {
        addCatalog(12, "M", "SELECT * FROM Customer");
        for (const FieldRow& r : rows)
            addField(12, r);
        env = compile(12);
        return env ? CatalogForm::open(env, rs, adding) : nullptr;
    }

    ado::Recordset rs;
    std::shared_ptr<cCodeEnv> env;
};

// A control that is not a label gives an empty text, so a comparison with a caption fails instead
// of crashing.
QString labelText(frmSingle* f, qint32 info) {
    auto* label = f->controls().ControlOf(info)->as<QLabel>();
    return label ? label->text() : QString();
}

TEST_P(FormWindow, PlainFormShowsTheRecordUnderItsTitle) {
    QPointer<frmSingle> f =
        open({formWindowField("CustNo", "A", 1500, 300, 1500, 315, 1, "120"),
              formWindowField("Name", "A", 1500, 700, 3000, 315, 1, "Customer name", true),
              formWindowField("Notes", "E", 1500, 1100, 4000, 1200), formWindowField("Active", "B", 1500, 2500, 1500, 315),
              formWindowField("Amount", "N", 1500, 2900, 1500, 315), formWindowField("Odd", "?", 1500, 3300, 1500, 315)},
             false);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->bFormBuilt());
    EXPECT_EQ(f->GetMode(), "C");
    EXPECT_FALSE(f->button(3)->isVisible()); // the catalog does not allow deleting
    auto& fc = f->controls();
    // prompt + formWindowField per row; the unknown data type gets nothing
    ASSERT_EQ(fc.nFieldInfoCount, 10);
    EXPECT_EQ(labelText(f, 0), "C&ustNo"); // Alt+C stays with Cancel
    // A description that is a number, here "120", becomes the help id and leaves the tooltip
    // empty. Other text, such as "Customer name" below, becomes the tooltip.
    EXPECT_EQ(fc.ControlOf(1)->HelpContextID(), 120);
    EXPECT_EQ(fc.ControlOf(1)->WhatsThisHelpID(), 120);
    EXPECT_TRUE(fc.ControlOf(1)->ToolTipText().isEmpty());
    // Name must be filled in, but its prompt has the star only while a record is being added.
    EXPECT_EQ(labelText(f, 2), "&Name");
    EXPECT_EQ(fc.ControlOf(3)->ToolTipText(), "Customer name");
    EXPECT_EQ(fc.ControlOf(3)->Left(), 1500);
    EXPECT_EQ(fc.ControlOf(3)->Height(), 300);
    EXPECT_EQ(fc.aFieldInfo[5].nLayoutClass, 1); // the memo grows
    EXPECT_EQ(fc.aFieldInfo[7].nLayoutClass, 3); // later fields move down
    // "0" stands for a form without tab pages; with a strip the first page is "1".
    EXPECT_EQ(f->GetSelectedTab(), "0");
    EXPECT_EQ(f->windowTitle(), "Catalog 12 - " + Session().gstrAppTitle);
    shoot(f, "frmSingle-plain");
    f->close();
}

TEST_P(FormWindow, AddingMarksMustInputAndNeverShowsDelete) {
    QPointer<frmSingle> f = open({formWindowField("Name", "A", 1500, 300, 3000, 315, 1, QString(), true),
                                  formWindowField("Active", "B", 1500, 700, 1500, 315, 1, QString(), false, "yes")},
                                 true);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetMode(), "A");
    EXPECT_EQ(labelText(f, 0), "&Name*");
    EXPECT_FALSE(f->button(3)->isVisible());
    EXPECT_FALSE(f->strFormInstance().isEmpty());
    shoot(f, "frmSingle-new");
    f->button(1)->click(); // Cancel: the default typed in would be saved on close
    // The form may be hidden or already deleted after Cancel. The QPointer turns null in the
    // second case, so both outcomes pass.
    EXPECT_FALSE(f && f->isVisible());
}

TEST_P(FormWindow, TabPagesShowTheirOwnFields) {
    QPointer<frmSingle> f = open({tab(1, "General"), formWindowField("Name", "A", 1500, 800, 3000, 315, 1), tab(2, "Notes"),
                                  formWindowField("Notes", "E", 1500, 800, 4000, 1200, 2)},
                                 false);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->bHasTabStrip());
    EXPECT_EQ(f->GetSelectedTab(), "1");
    // The tab rows take no entry of their own in the control list, so Name is still 1 and Notes 3.
    auto& fc = f->controls();
    EXPECT_TRUE(fc.ControlOf(1)->Visible());
    EXPECT_FALSE(fc.ControlOf(3)->Visible());
    shoot(f, "frmSingle-tabs-page1");
    // Pages are selected by their number from 1 on. The switch must hide the old page's field as
    // well as show the new one's.
    f->tabStrip()->setSelected(2);
    EXPECT_FALSE(fc.ControlOf(1)->Visible());
    EXPECT_TRUE(fc.ControlOf(3)->Visible());
    shoot(f, "frmSingle-tabs-page2");
    f->close();
}

// Two short fields make a narrow page: the form is still wide enough for its four buttons
// and for its whole title beside the record buttons.
TEST_P(FormWindow, ASmallFormShowsItsButtonsAndItsWholeTitle) {
    // This test does not use open() because the display name has to be changed between adding the
    // catalog and compiling it.
    addCatalog(14, "M", "SELECT CustNo, Name FROM Customer");
    exec("UPDATE qzUserConfigCatalog SET qzDisplayName = 'Short Sections of the Register' WHERE qzCatalogId = 14");
    addField(14, formWindowField("CustNo", "A", 1500, 300, 600, 315));
    addField(14, formWindowField("Name", "A", 1500, 700, 600, 315));
    env = compile(14);
    ASSERT_TRUE(env);
    QPointer<frmSingle> f = CatalogForm::open(env, rs, false);
    ASSERT_TRUE(f);
    shoot(f, "frmSingle-small");
    for (int n = 0; n < 3; ++n) { // Ok, Cancel, Apply; the catalog does not allow deleting
        SCOPED_TRACE(n);
        const QRect b = f->button(n)->geometry();
        EXPECT_TRUE(f->button(n)->isVisible());
        EXPECT_GE(b.left(), 0);
        EXPECT_LE(b.right(), f->button(n)->parentWidget()->width());
    }
    auto* title = f->findChild<recordform::TitlePanel*>();
    ASSERT_TRUE(title && title->isVisible());
    // The caption is the display name followed by a blank, and that blank counts in the width
    // measured below.
    EXPECT_EQ(title->caption(), "Short Sections of the Register ");
    const QFontMetrics fm(title->font());
    // The text width is measured in the title's own font. The panel must be at least 60 pixels
    // wider than that.
    EXPECT_GE(title->width(), fm.horizontalAdvance(title->caption()) + 2 * 22 + 16) << "the title is cut";
    f->close();
}

TEST_P(FormWindow, NoRecordsetShowsTheWarningAndNoWindow) {
    qztest::dialogs().expectMsgBox();
    // The form is created without an owner and is not deleted by the test: with no recordset to
    // show, it has to dispose of itself.
    auto* f = new frmSingle;
    QPointer<frmSingle> guard(f);
    f->setOGlobalEnv(std::make_shared<cCodeEnv>());
    f->EditRecord(RecordFormOpen());
    EXPECT_FALSE(f->isVisible());
    // A deletion asked for with deleteLater waits for the event loop, which does not run here.
    // Sending those events by hand lets the QPointer show whether the form is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

INSTANTIATE_TEST_SUITE_P(Engines, FormWindow, ::testing::Values(adotest::Engine::Sqlite), engineName);

} // namespace
