// The file picker control on its own, a record form's file pickers on screen, and how a
// number field shows zero and no value.
#include "FormFixture.h"

#include "core/FieldKinds.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/editors/FieldSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

using namespace formtest;
using namespace modMain;
using recordform::FieldPicker;

namespace {

// Checks the file picker alone first, then two of them on a form, and last what a number field
// shows for zero and for no value. The picker is a text box with a button beside it: setters
// choose its look, and RefreshField, given a height in twips, lays the two parts out again. On a
// form, SetUpFieldControl fills the editor from a FieldSetupInput, which carries the value and the
// field's settings. The form test also saves a picture of the window.
TEST(FieldPicker, StartsEmptyDisabledAndOutOfTheTabOrder) {
    QWidget host;
    FieldPicker picker(&host);
    EXPECT_TRUE(picker.Text().isEmpty());
    EXPECT_FALSE(picker.lineEdit()->isEnabled());
    EXPECT_FALSE(picker.button()->isEnabled());
    EXPECT_EQ(picker.lineEdit()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(picker.ShowButton(), 0);
    EXPECT_EQ(picker.Appearance(), 1);

    picker.setPickerEnabled(true);
    EXPECT_TRUE(picker.button()->isEnabled());
    EXPECT_TRUE(picker.lineEdit()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(picker.button()->focusPolicy(), Qt::NoFocus); // never by Tab
    picker.setPickerEnabled(false);
    EXPECT_FALSE(picker.lineEdit()->focusPolicy() & Qt::TabFocus);
}

TEST(FieldPicker, UnknownAppearanceAlignmentAndShowButtonOnlyStore) {
    QWidget host;
    FieldPicker picker(&host);
    picker.resize(200, 21);
    picker.setAppearance(2);
    picker.setAlignment(2);
    picker.setShowButton(1);
    // 315 twips are 21 pixels, the height the picker was resized to.
    picker.RefreshField(315);
    // Taken as the layout to compare with after the values that should change nothing.
    const QRect box = picker.textBox()->geometry(), button = picker.button()->geometry();
    const int shape = picker.textBox()->frameStyle();

    // 7 is no known appearance: the property reads back 7, while the border and the frame stay as
    // appearance 2 left them.
    picker.setAppearance(7);
    picker.setAlignment(3);
    EXPECT_EQ(picker.Appearance(), 7);
    EXPECT_EQ(picker.borderStyle(), 1);
    EXPECT_EQ(picker.textBox()->frameStyle(), shape);
    // An unknown alignment is treated differently from an unknown appearance: 3 is not kept, and
    // the property still reads 2.
    EXPECT_EQ(picker.alignment(), 2);
    // ShowButton 2: room for a button whose caption and visibility stay as they were.
    picker.setShowButton(2);
    picker.RefreshField(315);
    EXPECT_EQ(picker.textBox()->geometry(), box);
    EXPECT_EQ(picker.button()->geometry(), button);
    EXPECT_FALSE(picker.button()->isHidden());
    EXPECT_EQ(picker.button()->text(), "...");

    // Appearance 0 is flat: no border of its own and a flat button.
    picker.setAppearance(0);
    // Border style 3 goes with appearance 0 and style 2 with appearance 3; the button's autoRaise
    // goes back off as the flat look is left.
    EXPECT_EQ(picker.borderStyle(), 3);
    EXPECT_TRUE(picker.button()->autoRaise());
    picker.setAppearance(3);
    EXPECT_EQ(picker.borderStyle(), 2);
    EXPECT_FALSE(picker.button()->autoRaise());
}

using PickerScreens = FormTest;

TEST_F(PickerScreens, FilePickersWithAndWithoutTheirButton) {
    const qint32 file = addField({kindFileName, 1, 0, {120, 120, 3600, 315}});
    const qint32 blob = addField({kindBlob, 1, 0, {120, 600, 3600, 315}});
    recordform::FieldSetupInput in;
    in.value.bHasText = true;
    in.value.strText = QStringLiteral("/home/ann/letters/offer.odt");
    ASSERT_TRUE(recordform::SetUpFieldControl(form, file, in));
    // A default FieldSetupInput has no text, so this picker is set up without a value.
    ASSERT_TRUE(recordform::SetUpFieldControl(form, blob, recordform::FieldSetupInput()));
    control(file)->setEnabled(true);
    auto* picker = control(file)->as<FieldPicker>();
    picker->setShowButton(1);
    picker->RefreshField(315);
    auto* off = control(blob)->as<FieldPicker>();
    // Without its button the text box takes the whole width, checked below against the picker's
    // own.
    off->setShowButton(0);
    off->RefreshField(315);
    control(file)->setVisible(true);
    control(blob)->setVisible(true);
    window.show();
    // Lets pending layout and paint events run before the parts are measured and the window is
    // grabbed.
    QCoreApplication::processEvents();
    const int w = picker->width();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge where
    // the button must begin, without gap or overlap.
    EXPECT_EQ(picker->textBox()->geometry().right() + 1, picker->button()->geometry().left());
    EXPECT_EQ(picker->button()->geometry().right() + 1, w);
    EXPECT_EQ(off->textBox()->width(), off->width());
    // Saving does not create folders, and its result is not checked, so the folder is made first.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    window.grab(QRect(0, 0, 300, 80)).save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmSingle-file-picker.png"));
}

using NumberFields = FormTest;

TEST_F(NumberFields, ZeroShowsAsZeroAndNoValueByTheClearAction) {
    struct Case {
        bool hasValue;
        bool dbZero; // clear action 0: a cleared box holds 0
        const char* shown;
    };
    // The four combinations of value and clear action. A stored zero shows "0" either way; with no
    // value the box is blank unless the clear action is 0.
    const Case cases[] = {{true, false, "0"}, {true, true, "0"}, {false, false, ""}, {false, true, "0"}};
    for (const Case& c : cases) {
        const qint32 f = addField({kindNumeric});
        recordform::FieldSetupInput in;
        // Only the flag is set, the number itself stays at its default, and the expected "0" rests
        // on that default.
        in.value.bHasNumber = c.hasValue;
        in.row.bDBZero = c.dbZero;
        ASSERT_TRUE(recordform::SetUpFieldControl(form, f, in));
        EXPECT_EQ(control(f)->as<widgets::NumberEdit>()->text(), QString::fromLatin1(c.shown))
            << c.hasValue << c.dbZero;
    }
}

} // namespace
