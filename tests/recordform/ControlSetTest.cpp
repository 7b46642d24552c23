// The control arrays, element numbering, field states and the time pickers' refresh.
#include "FormFixture.h"

#include "core/FieldKinds.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/editors/ObjectField.h"
#include "recordform/layout/FieldStyles.h"

#include "platform/widgets/inputs/MaskedEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>

using namespace formtest;
using namespace modMain;
using recordform::FormControl;

namespace {

using ControlSet = FormTest;

// Drives a record form's control arrays and checks each result twice, as a control property and on
// the Qt widget behind it. Most tests add fields with addField, whose result indexes aFieldInfo,
// and then reach the FormControl through that index or through an array name and element number.
// From there they follow the element's life: made or loaded, placed and numbered for Tab, put into
// a field state, and finally raising events. Positions are given in twips, 15 to the pixel.
// Message boxes are queued before the call that shows them.
TEST_F(ControlSet, DesignElementsAndLoadedElementsShareContainerAndSettings) {
    for (const QString& array : recordform::ControlArrays::ArrayNames()) {
        // Element 0 is there without a Load call; later elements have to be loaded.
        FormControl* c = form.arrays().control(array, 0);
        ASSERT_NE(c, nullptr) << array.toStdString();
        EXPECT_EQ(c->widget()->parentWidget(), container);
        // isVisibleTo asks whether the element would show if the container did, so the check holds
        // whether or not the window is on screen.
        EXPECT_FALSE(c->widget()->isVisibleTo(container));
    }
    form.arrays().Load(QStringLiteral("fpDate"), 1);
    FormControl* d = control("fpDate", 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->widget()->parentWidget(), container);
    EXPECT_FALSE(d->widget()->isVisibleTo(container));
    EXPECT_FALSE(d->Enabled());
    EXPECT_EQ(d->Font().Name, QStringLiteral("MS Sans Serif"));
    EXPECT_FALSE(d->CausesValidation());
    // find goes the other way, from a widget back to its array name and element number.
    EXPECT_EQ(form.arrays().find(d->widget()), (recordform::ControlRef{QStringLiteral("fpDate"), 1}));
    // A part inside an element finds its element too.
    EXPECT_EQ(form.arrays().find(d->widget()->findChildren<QWidget*>().value(0)).array, QStringLiteral("fpDate"));
    // 375 twips are 25 pixels.
    EXPECT_EQ(control("fldStrButton", 0)->Width(), 375);
    try {
        // Loading an element that is already there raises error 360. FAIL returns from the test
        // and does not throw, so the catch sees only what Load raised.
        form.arrays().Load(QStringLiteral("fpDate"), 1);
        FAIL() << "loaded twice";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 360);
    }
}

// Design elements are made when first asked for, yet stack as if made with the form: beneath
// every loaded element, in the order of the arrays, whatever order they were asked in.
TEST_F(ControlSet, DesignElementsMadeOnDemandStackBeneathInArrayOrder) {
    form.arrays().Load(QStringLiteral("fpDate"), 1);
    // Qt keeps a widget's children in stacking order, lowest first, so comparing this list checks
    // the stacking as well as the count.
    const auto pageWidgets = [&] { return container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); };
    EXPECT_EQ(pageWidgets().size(), 1);
    // elements lists just what has been made so far: one here, two once element 0 has been asked
    // for below.
    EXPECT_EQ(form.arrays().elements(QStringLiteral("fpDate")).size(), 1);
    // made only looks and answers null, while control makes a design element on the way. Using
    // control here would spoil the order tested next.
    EXPECT_EQ(form.arrays().made(QStringLiteral("fldStr"), 0), nullptr);

    // Asked for as label, date, text, but expected from the bottom as text, date, label, with the
    // loaded date on top. The order of these calls is deliberately not the order of the arrays.
    QWidget* label = control("lblField", 0)->widget();
    QWidget* date = control("fpDate", 0)->widget();
    QWidget* text = control("fldStr", 0)->widget();
    QWidget* loaded = control("fpDate", 1)->widget();
    EXPECT_EQ(pageWidgets(), (QList<QWidget*>{text, date, label, loaded}));
    EXPECT_EQ(control("fldStr", 0)->widget(), text); // made once
    EXPECT_EQ(form.arrays().elements(QStringLiteral("fpDate")).size(), 2);
    // An unknown array name gives null and raises nothing.
    EXPECT_EQ(control("noSuchArray", 0), nullptr);
    // Element 0 counts as loaded whether or not its widget exists yet: fldStr's was made above,
    // gridEditSingle's was not asked for.
    for (const char* array : {"fldStr", "gridEditSingle"})
        try {
            form.arrays().Load(QString::fromLatin1(array), 0);
            FAIL() << array << ": element 0 loaded";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), 360);
        }
}

TEST_F(ControlSet, GeometryIsTwipsAndPixelsOnlyAtTheWidget) {
    const qint32 f = addField({kindAlpha, 1, 0, QRect(1500, 300, 3000, 285)});
    FormControl* c = control(f);
    EXPECT_EQ(c->Left(), 1500);
    // 1500 / 15 = 100, 300 / 15 = 20, 3000 / 15 = 200 and 285 / 15 = 19. The control itself goes
    // on answering in twips.
    EXPECT_EQ(c->widget()->geometry(), QRect(100, 20, 200, 19));

    // A prompt's "&" key leads to the field after it.
    const qint32 p = addField({kindPrompt});
    const qint32 n = addField({kindNumeric});
    EXPECT_EQ(control(p)->as<QLabel>()->buddy(), control(n)->widget());
}

TEST_F(ControlSet, SecondGridOnALaterPageIsRefusedWithTheFormsMessage) {
    addField({kindAlpha});
    addField({kindAlpha, 1, 7});
    // The second field's pick button takes position 2 and the field itself 3, so one field can use
    // up more than one tab position.
    EXPECT_EQ(control("fldStr", 1)->TabIndex(), 3);
    EXPECT_EQ(control("fldStrButton", 1)->TabIndex(), 2);
    const qint32 g = addField({kindGrid, 3});
    // A grid's element follows its page: page 3 gives element 2, although this is the first grid
    // added. That is why a second grid on the same page meets an element already loaded.
    EXPECT_EQ(form.aFieldInfo[size_t(g)].nControlIndex, 2);
    EXPECT_EQ(control("tlbMain", 2)->TabIndex(), 9);

    // The error ends in a message box and not in an exception, so the answer is queued before the
    // call.
    qztest::dialogs().expectMsgBox();
    recordform::FormControl* ctl = nullptr;
    qint32 index = -1;
    form.PutControlOnPage(kindGrid, ctl, index, 3, tab);
    EXPECT_EQ(qztest::dialogs().messages().value(0),
              QStringLiteral("Error adding control on page 3\runable to load grid onto page 3\rObject already loaded"));
    EXPECT_EQ(qztest::dialogs().calls().value(0).title, QStringLiteral("Customer"));
    // The refused call hands back no control and leaves tab at 9, the position of the first grid's
    // toolbar.
    EXPECT_EQ(ctl, nullptr);
    EXPECT_EQ(tab, 9);

    // The keyboard follows the tab positions: the pick button comes before its field.
    form.ApplyTabOrder();
    // Walks the focus chain from the first field until it meets the second field's button or a
    // part of the second field. Stopping at the field too matters: with the order reversed the
    // walk ends there and the check fails, where otherwise it would run on to the button and pass.
    QWidget* afterFirst = control("fldStr", 0)->widget()->nextInFocusChain();
    while (afterFirst && !afterFirst->isAncestorOf(control("fldStrButton", 1)->widget()) &&
           afterFirst != control("fldStrButton", 1)->widget() &&
           !control("fldStr", 1)->widget()->isAncestorOf(afterFirst))
        afterFirst = afterFirst->nextInFocusChain();
    EXPECT_EQ(afterFirst, control("fldStrButton", 1)->widget());
}

TEST_F(ControlSet, FieldStatesWithoutCatalogStyles) {
    const qint32 f = addField({kindAlpha});
    // The second argument is the state wanted, the third forces it to be applied even if the field
    // already has it.
    form.SetFieldState(f, false, true);
    FormControl* c = control(f);
    EXPECT_FALSE(c->Enabled());
    // Without catalog styles a disabled field is bold grey text on the window background with
    // border 3; enabled, it is plain window text with border 0.
    EXPECT_TRUE(c->Font().Bold);
    EXPECT_EQ(c->ForeColor(), win::vbGrayText);
    EXPECT_EQ(c->BackColor(), win::vbWindowBackground);
    EXPECT_EQ(c->BorderStyle(), 3);
    EXPECT_FALSE(c->widget()->isEnabled());
    // The widget shows both colours in every state, and the properties read back.
    for (auto group : {QPalette::Active, QPalette::Disabled}) {
        // Both palette groups are checked because Qt draws a disabled widget from the Disabled
        // group, which could otherwise show other colours than the properties say.
        EXPECT_EQ(c->widget()->palette().color(group, QPalette::Text), win::OleToColor(win::vbGrayText));
        EXPECT_EQ(c->widget()->palette().color(group, QPalette::Base), win::OleToColor(win::vbWindowBackground));
    }
    // System colours have the top bit set, so they are compared at 64 bits, where a sign-extended
    // value would differ from an unsigned one.
    EXPECT_EQ(c->get(QStringLiteral("ForeColor")).toLongLong(), qint64(win::vbGrayText));
    EXPECT_EQ(c->get(QStringLiteral("BackColor")).toLongLong(), qint64(win::vbWindowBackground));

    form.SetFieldState(f, true, true);
    EXPECT_TRUE(c->Enabled());
    EXPECT_FALSE(c->Font().Bold);
    EXPECT_EQ(c->ForeColor(), win::vbWindowText);
    EXPECT_EQ(c->BorderStyle(), 0);

    // Not forced and already in that state: nothing changes.
    c->setForeColor(0xFF);
    form.SetFieldState(f, true, false);
    EXPECT_EQ(c->ForeColor(), 0xFFu);

    // Placed left of the form: stays disabled, with the enabled style's border.
    c->setLeft(-500);
    form.SetFieldState(f, true, true);
    EXPECT_FALSE(c->Enabled());
    EXPECT_FALSE(c->TabStop());
    EXPECT_EQ(c->BorderStyle(), 0);
}

// A field that takes no input (a key the database numbers) shows it: the line typed into
// is drawn flat, unlike the fields that take input.
TEST_F(ControlSet, TypedFieldsTakingNoInputAreDrawnFlat) {
    for (const qint32 kind : {kindAlpha, kindNumeric, kindDate}) {
        SCOPED_TRACE(kind);
        const qint32 f = addField({kind});
        FormControl* c = control(f);
        // Only a direct child is taken, so a line edit nested deeper in the widget cannot stand in
        // for the one typed into.
        const auto* line = c->widget()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(line, nullptr);
        form.SetFieldState(f, false, true);
        EXPECT_TRUE(line->styleSheet().contains(QStringLiteral("border: 1px solid"))) << line->styleSheet().toStdString();
        form.SetFieldState(f, true, true);
        // An empty style sheet means the line is back to its normal drawing, so nothing of the
        // flat look stays behind after enabling.
        EXPECT_TRUE(line->styleSheet().isEmpty()) << line->styleSheet().toStdString();
    }
}

TEST(FieldStyles, FlatInLowerCaseMakesBothStatesFlat) {
    // The fourth argument is false, so the colours and weights after it are ignored: disabledBold
    // comes out true although false was passed.
    const recordform::EditStyleSet s = recordform::EditStylesFrom(true, QStringLiteral("flat"), QStringLiteral("flat"),
                                                                  false, 0, 0, 0, 0, false, false);
    EXPECT_TRUE(s.enabledFlat);
    EXPECT_TRUE(s.disabledFlat);
    EXPECT_TRUE(s.disabledBold) << "the default colours and weights stay";
    // With the first argument false the styles fall back to the defaults, and there the disabled
    // state is flat.
    EXPECT_TRUE(recordform::EditStylesFrom(false, {}, {}, false, 0, 0, 0, 0, false, false).disabledFlat);
    // With own colours on, 1 to 4 differ from one another so that a swapped colour would show; the
    // last one must land in disabledOther.
    const recordform::EditStyleSet own =
        recordform::EditStylesFrom(true, QStringLiteral("3D"), QStringLiteral("Flat"), true, 1, 2, 3, 4, true, false);
    EXPECT_FALSE(own.enabledFlat);
    EXPECT_TRUE(own.disabledFlat);
    EXPECT_EQ(own.disabledOther, 4u);
    EXPECT_TRUE(own.enabledBold);
}

TEST_F(ControlSet, DisabledMemoStaysEnabledAndObjectImportFollowsTheObject) {
    const qint32 memo = addField({kindMemo, 1, 0, QRect(120, 120, 3000, 900)});
    form.SetFieldState(memo, false, true);
    FormControl* m = control(memo);
    // A memo shows its disabled state through EditMode 1 and the missing tab stop, not through
    // Enabled. A click can still put the focus in it.
    EXPECT_TRUE(m->Enabled());
    EXPECT_EQ(m->get(QStringLiteral("EditMode")).toInt(), 1);
    EXPECT_FALSE(m->TabStop());
    EXPECT_EQ(m->widget()->focusPolicy(), Qt::ClickFocus);

    const qint32 ole = addField({kindOle, 1, 0, QRect(120, 1200, 3000, 1500)});
    auto* field = control(ole)->as<recordform::ObjectField>();
    // Pack joins the type, the file name and the bytes into the one block that LoadBytes takes.
    field->LoadBytes(recordform::ObjectField::Pack(QStringLiteral("TXT"), QStringLiteral("a.txt"), "abc"));
    form.SetFieldState(ole, true, true);
    EXPECT_TRUE(form.HasOleObject(0));
    // Import is offered only while the field holds no object. The button is set as part of
    // SetFieldState, so the test calls it again after Delete.
    EXPECT_FALSE(control("cmdImportOLE", 0)->Enabled());
    field->Delete();
    form.SetFieldState(ole, true, true);
    EXPECT_TRUE(control("cmdImportOLE", 0)->Enabled());
}

TEST_F(ControlSet, RefreshTimePickersLeavesLaterPagesHidden) {
    const qint32 first = addField({kindTime, 1});
    const qint32 later = addField({kindDateTime, 3});
    // Stands for page 1 being on display; the picker on page 3 stays as addField left it.
    control(first)->setVisible(true);
    // A refresh that simply showed each picker would bring page 3's onto the page in view.
    form.RefreshTimePickers();
    EXPECT_TRUE(control(first)->Visible());
    EXPECT_FALSE(control(later)->Visible());
    EXPECT_FALSE(control(later)->widget()->isVisibleTo(container));
}

TEST_F(ControlSet, ControlsRaiseFocusChangeAndKeyEvents) {
    const qint32 f = addField({kindBoolean});
    FormControl* c = control(f);
    c->setEnabled(true);
    // One counter serves both controls: the check box brings it to 1, the typed letter to 2.
    int changes = 0;
    QObject::connect(c, &FormControl::change, [&] { ++changes; });
    c->as<QCheckBox>()->setChecked(true);
    EXPECT_EQ(changes, 1);

    const qint32 t = addField({kindAlpha});
    FormControl* text = control(t);
    QList<QPair<int, int>> downs;
    QObject::connect(text, &FormControl::keyDown, [&](int code, int shift) { downs.append({code, shift}); });
    QObject::connect(text, &FormControl::change, [&] { ++changes; });
    window.show();
    text->setVisible(true);
    // The key goes to the line edit inside the control, so the control has to pick up events from
    // its parts.
    QWidget* part = text->as<widgets::MaskedEdit>()->lineEdit();
    QTest::keyClick(part, Qt::Key_A, Qt::ShiftModifier);
    // 65 is the key code of A and 1 the mask for Shift. The list is searched, not compared,
    // because the test library also sends Shift's own key press.
    EXPECT_TRUE(downs.contains(QPair<int, int>(65, 1)));
    EXPECT_EQ(changes, 2);

    // The picture links and the picker's button.
    addField({kindImage});
    FormControl* link = control("fldImageOpt", 2);
    link->setVisible(true);
    link->setEnabled(true);
    // 1575 by 285 twips make 105 by 19 pixels, which gives the click, sent to the middle of the
    // widget, something to hit.
    link->Move(0, 0, 1575, 285);
    int clicks = 0;
    QObject::connect(link, &FormControl::click, [&] { ++clicks; });
    QTest::mouseClick(link->widget(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    const qint32 b = addField({kindFileName, 1, 0, QRect(0, 600, 2400, 285)});
    FormControl* browse = control(b);
    browse->setVisible(true);
    int ups = 0;
    QObject::connect(browse, &FormControl::buttonUp, [&] { ++ups; });
    // The click lands on the inner tool button, yet the event expected is the control's buttonUp.
    QTest::mouseClick(browse->as<recordform::FieldPicker>()->button(), Qt::LeftButton);
    EXPECT_EQ(ups, 1);
}

} // namespace
