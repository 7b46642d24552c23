// Set-ups by field kind: text masks, number formats, dates and times, check boxes,
// colours, pictures and large objects.
#include "FormFixture.h"

#include "controls/colour/ColorCombo.h"
#include "controls/colour/frmDropdown.h"
#include "core/FieldKinds.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/editors/FieldFormats.h"
#include "recordform/editors/FieldSetup.h"
#include "recordform/editors/PictureView.h"
#include "core/CLang.h"
#include "platform/vb/DateTime.h"
#include "platform/win/OleColor.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using namespace formtest;
using namespace modMain;
using formtest::FormTest;
using recordform::FieldSetupInput;

namespace {

using FieldSetup = FormTest;

// Builds an input with a cell format switched on and a fixed font, and leaves the value unset. A
// test that wants a value fills in.value itself, while one that wants no cell format starts from a
// plain FieldSetupInput.
FieldSetupInput withFormat(const QString& displayEdit, const QString& mask = QString(), qint32 decimals = 0) {
    FieldSetupInput in;
    in.format = {true, displayEdit, mask, decimals};
    in.dataFont.Name = QStringLiteral("Tahoma");
    in.dataFont.Size = 9;
    // A charset other than the usual default, so the check on the control's font shows that it was
    // carried over.
    in.dataFont.Charset = 238;
    return in;
}

// Runs the set-up on text fields and reads the result back from the MaskedEdit. A display format
// gives a letter case, an input mask or both, while the descriptor gives the length limit.
TEST_F(FieldSetup, TextCaseMaskAndLength) {
    struct Case {
        QString format;
        widgets::LetterCase letterCase;
        QString mask;
        int displayMode;
    };
    // A lone > or < only sets the letter case, so the mask stays empty and the display mode 0.
    // Placeholders make a mask in which @ turns into &. In the last case > does both jobs: it sets
    // Upper and stays in front of the mask, so ">@@-@@" becomes ">&&-&&".
    const Case cases[] = {
        {QStringLiteral(">"), widgets::LetterCase::Upper, QString(), 0},
        {QStringLiteral("<"), widgets::LetterCase::Lower, QString(), 0},
        {QStringLiteral("(@@@) @@@-@@@@"), widgets::LetterCase::AsTyped, QStringLiteral("(&&&) &&&-&&&&"), 1},
        {QStringLiteral(">@@-@@"), widgets::LetterCase::Upper, QStringLiteral(">&&-&&"), 1},
    };
    for (const Case& c : cases) {
        // Each case gets a control of its own on the same form, so nothing set for one format can
        // leak into the next.
        const qint32 f = addField({kindAlpha});
        FieldSetupInput in = withFormat(c.format);
        in.value.bHasText = true;
        in.value.strText = QStringLiteral("abc");
        ASSERT_TRUE(recordform::SetUpFieldControl(form, f, in));
        auto* edit = control(f)->as<widgets::MaskedEdit>();
        EXPECT_EQ(edit->letterCase(), c.letterCase) << c.format.toStdString();
        EXPECT_EQ(edit->mask(), c.mask) << c.format.toStdString();
        EXPECT_EQ(control(f)->get(QStringLiteral("MaskDisplayMode")).toInt(), c.displayMode);
        EXPECT_EQ(control(f)->Tag(), QStringLiteral("0"));
        EXPECT_EQ(control(f)->Font().Charset, 238);
    }

    // A password with a length limit, tall enough for several lines.
    const qint32 p = addField({kindPassword, 1, 3, QRect(0, 0, 2000, 315)});
    // addField has no argument for the length limit, so it goes straight into the descriptor. It
    // must be there before the set-up runs, because that is when the box takes it over.
    form.aFieldInfo[size_t(p)].nMaxChars = 5;
    FieldSetupInput in;
    in.value.bHasText = true;
    in.value.strText = QStringLiteral("secret");
    ASSERT_TRUE(recordform::SetUpFieldControl(form, p, in));
    auto* edit = control(p)->as<widgets::MaskedEdit>();
    EXPECT_EQ(edit->passwordChar(), QStringLiteral("*"));
    EXPECT_EQ(edit->maxLength(), 5);
    EXPECT_TRUE(edit->isMultiLine());
    // The button has the same index in its own array as the text box has in its array. It is no
    // tab stop, so the Tab key goes past it.
    EXPECT_FALSE(control("fldStrButton", control(p)->Index())->TabStop());
    // A Null value empties what the last record left.
    ASSERT_TRUE(recordform::SetUpFieldControl(form, p, FieldSetupInput()));
    // The edit pointer from the first set-up is still good, since a second set-up refills the same
    // control instead of making another.
    EXPECT_EQ(edit->text(), QString());
}

// A number shows every decimal it holds, however few its format shows: what is shown is what
// is stored.
TEST_F(FieldSetup, NumbersShowTheValueHeldAndKeepItExactly) {
    const qint32 f = addField({kindNumeric});
    // Three decimals in the format against five in the value: rounding to the format would show
    // 2.346, and the test expects 2.34567.
    FieldSetupInput in = withFormat(QString(), QString(), 3);
    in.value.bHasNumber = true;
    in.value.dNumber = 2.34567;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, f, in));
    auto* box = control(f)->as<widgets::NumberEdit>();
    EXPECT_EQ(box->text(), QStringLiteral("2.34567"));
    EXPECT_DOUBLE_EQ(box->value().toDouble(), 2.34567);
    // Passing through the field without typing keeps the value.
    window.show();
    // Qt gives the keyboard focus only to widgets that are shown, so both the window and the
    // control must be visible before the focus moves in and out.
    control(f)->setVisible(true);
    box->lineEdit()->setFocus();
    // Lets pending events run before the focus leaves again, so that whatever the box does on
    // entering is over before it has to deal with leaving.
    QCoreApplication::processEvents();
    box->lineEdit()->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(box->value().toDouble(), 2.34567);

    // Without a cell format: whole numbers shown, a fraction held too; empty clears to Null.
    const qint32 g = addField({kindNumeric});
    // No format is switched on here, so the number is shown by the plain rules: 12.7 keeps its
    // fraction and is not cut to 12 or raised to 13.
    FieldSetupInput plain;
    plain.value.bHasNumber = true;
    plain.value.dNumber = 12.7;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, g, plain));
    EXPECT_EQ(control(g)->as<widgets::NumberEdit>()->text(), QStringLiteral("12.7"));
    EXPECT_FALSE(control(g)->as<widgets::NumberEdit>()->keepsZero());

    // Spin limits apply only when both are numbers; otherwise no wrap.
    const qint32 h = addField({kindCurrency});
    FieldSetupInput spin = withFormat(QString());
    // The limits arrive as text and are read as the numbers 1 and 10. The increment 40000 is out
    // of range and falls back to 1, the same answer SpinIncrement gives below.
    spin.row = {true, QStringLiteral("1"), QStringLiteral("10"), true, true, 40000};
    ASSERT_TRUE(recordform::SetUpFieldControl(form, h, spin));
    auto* sbox = control(h)->as<widgets::NumberEdit>();
    EXPECT_TRUE(sbox->keepsZero());
    EXPECT_EQ(sbox->spinIncrement(), 1);
    EXPECT_EQ(sbox->minValue(), 1);
    EXPECT_EQ(sbox->maxValue(), 10);
    EXPECT_EQ(sbox->dropDown(), widgets::NumberDropDown::Calculator);
    // The minimum is still a good number, but "lots" is not, and one bad limit is enough to turn
    // wrapping off. The set-up runs again on the same box, so it has to write this setting anew.
    spin.row.strMaximumValue = QStringLiteral("lots");
    ASSERT_TRUE(recordform::SetUpFieldControl(form, h, spin));
    EXPECT_FALSE(sbox->spinWraps());

    // A pick list keeps the drop-down for itself.
    const qint32 k = addField({kindNumeric, 1, 4});
    FieldSetupInput pick;
    pick.row.bCalculator = true;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, k, pick));
    EXPECT_EQ(control(k)->as<widgets::NumberEdit>()->dropDown(), widgets::NumberDropDown::PickList);
}

TEST_F(FieldSetup, DatesAndTimes) {
    // An empty DBZero date shows today only while adding.
    const qint32 d = addField({kindDate});
    // No value is given, so what the box shows comes from the DBZero and adding flags alone. The
    // second set-up differs only in bAdding and must clear the date that the first one put there.
    FieldSetupInput in = withFormat(QStringLiteral("dd.mm.yyyy"));
    in.row.bDBZero = true;
    in.bAdding = true;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, d, in));
    auto* date = control(d)->as<widgets::DateEdit>();
    EXPECT_EQ(date->value().toDateTime().date(), QDate::currentDate());
    // The date box takes named formats only, so a pattern such as dd.mm.yyyy is replaced by Long
    // Date. DateBoxFormat is tested for the same rule below.
    EXPECT_EQ(date->dateFormat(), QStringLiteral("Long Date"));
    in.bAdding = false;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, d, in));
    EXPECT_TRUE(date->isNull());

    const qint32 t = addField({kindDateTime});
    FieldSetupInput gen = withFormat(QStringLiteral("General Date"));
    gen.value.bHasNumber = true;
    // Dates travel as serial numbers: whole days since 30 December 1899, with the time of day as
    // the fraction. 5 March 2024 at 14:07 is about 45356.588, and the picker must turn it back
    // into the same minute.
    gen.value.dNumber = vb::DateToSerial(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    gen.row.bSpin = true;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, t, gen));
    auto* picker = control(t)->as<widgets::DateTimePicker>();
    EXPECT_EQ(picker->format(), widgets::PickerFormat::Custom);
    // General Date shows a date and a time together, so the picker is put in custom mode and given
    // a pattern that has both.
    EXPECT_EQ(picker->customFormat(), QStringLiteral("ddd MMM dd, yyy h:m tt"));
    EXPECT_TRUE(picker->upDown());
    EXPECT_EQ(picker->value().toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 7)));

    // A must-input time: now while adding, empty allowed for a record's empty field.
    const qint32 m = addField({kindTime});
    // Must-input takes away the check box with which a user could mark the time as empty. An
    // existing record may still hold no time, and then the picker shows Null instead of making one
    // up.
    form.aFieldInfo[size_t(m)].bMustInput = true;
    FieldSetupInput lt = withFormat(QStringLiteral("Long Time"));
    lt.bAdding = true;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, m, lt));
    auto* time = control(m)->as<widgets::DateTimePicker>();
    EXPECT_EQ(time->format(), widgets::PickerFormat::Time);
    EXPECT_FALSE(time->hasCheckBox());
    EXPECT_FALSE(time->isNull());
    // Only bAdding changes between the two calls, so the time filled in by the first set-up has to
    // be removed by the second.
    lt.bAdding = false;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, m, lt));
    EXPECT_TRUE(time->isNull());
}

// A required time or date-and-time field's default: now as its format shows it, read back.
TEST(FieldFormats, NowAsShownKeepsWhatTheFormatShows) {
    // Every part of the time is non-zero, down to the milliseconds, so a part that gets dropped
    // can be seen. The 345 milliseconds are lost in every case.
    const QDateTime now(QDate(2026, 5, 12), QTime(18, 45, 12, 345));
    // Day zero of the serial dates, which stands for "no date" when a value holds only a time.
    const QDate zero(1899, 12, 30);
    // A format that shows only a time puts it on day zero, and one that shows only a date gives
    // midnight. "hh:nn" alone drops the 12 seconds, while a date together with "hh:nn" keeps them.
    // For dd/mm/yyyy, now is shown as 12/05/2026, which read month first would be 5 December. With
    // timeField set the date is always day zero, so "Short Date" leaves nothing but midnight.
    const struct {
        const char* format;
        bool timeField;
        QDateTime expected;
    } cases[] = {
        {"Long Time", false, QDateTime(zero, QTime(18, 45, 12))},
        {"Short Time", false, QDateTime(zero, QTime(18, 45))},
        {"hh:nn", false, QDateTime(zero, QTime(18, 45))},
        {"Short Date", false, QDateTime(QDate(2026, 5, 12), QTime(0, 0))},
        {"Long Date", false, QDateTime(QDate(2026, 5, 12), QTime(0, 0))},
        {"General Date", false, QDateTime(QDate(2026, 5, 12), QTime(18, 45, 12))},
        {"", false, QDateTime(QDate(2026, 5, 12), QTime(18, 45, 12))},
        // Day first reads back as another day: what the format shows of now is kept.
        {"dd/mm/yyyy", false, QDateTime(QDate(2026, 5, 12), QTime(0, 0))},
        {"dd.mm.yyyy hh:nn", false, QDateTime(QDate(2026, 5, 12), QTime(18, 45, 12))},
        // A time field holds no date, whatever its format shows.
        {"General Date", true, QDateTime(zero, QTime(18, 45, 12))},
        {"Short Date", true, QDateTime(zero, QTime(0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordform::NowAsShown(QString::fromLatin1(c.format), c.timeField, now), c.expected)
            << c.format << " " << c.timeField;
}

TEST_F(FieldSetup, CheckBoxColourAndLargeObject) {
    const qint32 b = addField({kindBoolean});
    FieldSetupInput on;
    on.value.bHasNumber = true;
    // True is stored as -1, as in Visual Basic, and must tick the box. The empty input afterwards
    // must untick it, so a Null never keeps the state of the record before.
    on.value.dNumber = -1;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, b, on));
    EXPECT_TRUE(control(b)->as<QCheckBox>()->isChecked());
    ASSERT_TRUE(recordform::SetUpFieldControl(form, b, FieldSetupInput()));
    EXPECT_FALSE(control(b)->as<QCheckBox>()->isChecked());

    const qint32 c = addField({kindColor});
    FieldSetupInput red;
    red.value.bHasNumber = true;
    // An OLE colour holds red in its lowest byte, so 255 is pure red.
    red.value.dNumber = 255;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, c, red));
    auto* combo = control(c)->as<TnColorCombo::ColorCombo>();
    EXPECT_EQ(combo->Color(), 255);
    EXPECT_FALSE(combo->AllowAutomatic());
    EXPECT_TRUE(combo->AllowMoreColors());

    const qint32 o = addField({kindBlob});
    FieldSetupInput blob;
    blob.value.bHasBytes = true;
    // 2048 bytes divided by 1024 give the "2 kb" in the picker.
    blob.value.bytes = QByteArray(2048, 'x');
    ASSERT_TRUE(recordform::SetUpFieldControl(form, o, blob));
    EXPECT_EQ(control(o)->as<recordform::FieldPicker>()->Text(), QStringLiteral("BLOB: 2 kb"));
    // An object of a single byte counts as empty for the picker, which shows no text. The
    // descriptor still notes the size as "BLOB: 1 byte", so the two texts must not be taken for
    // one another.
    blob.value.bytes = QByteArray(1, 'x');
    ASSERT_TRUE(recordform::SetUpFieldControl(form, o, blob));
    EXPECT_EQ(control(o)->as<recordform::FieldPicker>()->Text(), QString());
    EXPECT_EQ(form.aFieldInfo[size_t(o)].strImageFile, QStringLiteral("BLOB: 1 byte"));
}

// Draws an enabled and a read-only colour field with the same value and compares them pixel by
// pixel. The read-only flag in the descriptor is what makes the set-up disable the second one.
TEST_F(FieldSetup, ADisabledColourFieldLooksDisabled) {
    FieldSetupInput red;
    red.value.bHasNumber = true;
    red.value.dNumber = 255;
    // The tops are 480 twips apart and the fields are 315 high, so the two do not overlap. Both
    // have the same size, which the pixel counts rely on.
    const qint32 on = addField({kindColor, 1, 0, QRect(120, 120, 2400, 315), false, QStringLiteral("Shade")});
    const qint32 off = addField({kindColor, 1, 0, QRect(120, 600, 2400, 315), true, QStringLiteral("Locked")});
    ASSERT_TRUE(recordform::SetUpFieldControl(form, on, red));
    ASSERT_TRUE(recordform::SetUpFieldControl(form, off, red));
    window.show();
    auto* enabled = control(on)->as<TnColorCombo::ColorCombo>();
    auto* disabled = control(off)->as<TnColorCombo::ColorCombo>();
    EXPECT_TRUE(enabled->isEnabled());
    EXPECT_FALSE(disabled->isEnabled());
    // The combo has an Enabled of its own beside Qt's isEnabled, and the two must agree.
    EXPECT_FALSE(disabled->Enabled());
    const QImage a = enabled->grab().toImage();
    const QImage b = disabled->grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    // The same red in both; the disabled one stands on button shadow with a grey arrow.
    const auto count = [](const QImage& img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    };
    // The two colours are system colours, looked up when the test runs, so it follows the palette
    // of the machine instead of fixed values.
    const QRgb shadow = win::OleToColor(win::vbButtonShadow).rgb();
    const QRgb grey = win::OleToColor(win::vbGrayText).rgb();
    const QRgb bar = qRgb(255, 0, 0);
    EXPECT_EQ(count(a, bar), count(b, bar));
    // The margin of one full row of pixels makes sure that a stray line in the shadow colour is
    // not taken for a changed surround.
    EXPECT_GT(count(b, shadow), count(a, shadow) + a.width()) << "the surround turns to button shadow";
    EXPECT_GE(count(b, grey) - count(a, grey), 9) << "the arrow turns grey";
    // Enabled above, disabled below, three times their size.
    QImage shot(a.width() + 8, 2 * a.height() + 12, QImage::Format_RGB32);
    shot.fill(QColor(240, 240, 240));
    QPainter p(&shot);
    p.drawImage(4, 4, a);
    p.drawImage(4, a.height() + 8, b);
    // The painter has to let go of the image before it is scaled and saved.
    p.end();
    // Saving does not create folders, so the path is made first. No check depends on the saved
    // picture.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    shot.scaled(shot.size() * 3).save(QStringLiteral(QZ_SCREENSHOT_DIR "/colour-field-enabled-and-disabled.png"));
}

TEST_F(FieldSetup, PicturesWithoutBytesHoldOneZeroByte) {
    // The first picture is there only to shift the numbering: its links take 0 to 3 of
    // fldImageOpt, so those of the second start at 4.
    addField({kindImage, 1, 0, QRect(0, 0, 1500, 1500)});
    const qint32 p = addField({kindImage, 1, 0, QRect(0, 0, 1500, 1500)});
    // Set beforehand so that the check below shows the set-up clearing it, and not just a default
    // that was false all along.
    form.aFieldInfo[size_t(p)].bImageChanged = true;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, p, FieldSetupInput()));
    // This reference points into the descriptor array, which addField resizes, so no field may be
    // added while it is in use.
    const recordform::EditFieldInfo& fi = form.aFieldInfo[size_t(p)];
    EXPECT_EQ(fi.bytImage, QByteArray(1, '\0'));
    EXPECT_FALSE(fi.bImageChanged);
    EXPECT_EQ(control("fldImageOpt", 4)->get(QStringLiteral("BorderStyle")).toInt(), 2);
    // Null means that the property was never set, which is as good as 0 here. Either way, setting
    // up the second picture has not touched the links of the first.
    EXPECT_TRUE(control("fldImageOpt", 0)->get(QStringLiteral("BorderStyle")).isNull() ||
                control("fldImageOpt", 0)->get(QStringLiteral("BorderStyle")).toInt() == 0)
        << "the first picture's links are left alone";
}

TEST_F(FieldSetup, FailureNamesFieldPageAndStep) {
    // A descriptor whose kind does not match its control's array.
    const qint32 f = addField({kindAlpha});
    form.aFieldInfo[size_t(f)].nKind = kindNumeric;
    form.aFieldInfo[size_t(f)].strFieldName = QStringLiteral("Price");
    // Has to be announced before the set-up, which opens the message box while it runs.
    qztest::dialogs().expectMsgBox();
    // The failure comes back as false after the message, so the caller is not left with an
    // exception. The text takes the field name and page from the descriptor.
    EXPECT_FALSE(recordform::SetUpFieldControl(form, f, FieldSetupInput()));
    EXPECT_EQ(qztest::dialogs().messages().value(0),
              QStringLiteral("Error with control Price on page 1\r\rObject doesn't support this property or method"));
}

} // namespace

namespace {

using FieldSetupMore = FormTest;

TEST(FieldFormats, LocaleSeparatorsAndMasks) {
    struct Case {
        const char* sample;
        const char* thousands;
        const char* decimal;
    };
    // The thousands separator is the character after the first digit, so a number without grouping
    // yields a digit: "-1234.56" gives "2". In the samples with digits, the decimal separator is
    // the character before the last two digits.
    const Case cases[] = {
        {"($1,234.56)", ",", "."},  {"-1.234,56 \u20ac", ".", ","},
        {"-1 234,56 kr", " ", ","}, {"-1234.56", "2", "."}, // no grouping: the digit after the 1
        {"n/a", "n", "n"}, // no digits: the first character
    };
    for (const Case& c : cases) {
        QString thousands, decimal;
        recordform::SeparatorsFromSample(QString::fromUtf8(c.sample), thousands, decimal);
        EXPECT_EQ(thousands, QString::fromUtf8(c.thousands)) << c.sample;
        EXPECT_EQ(decimal, QString::fromUtf8(c.decimal)) << c.sample;
    }
    // The two signs trade places, so they cannot be replaced one after the other over the whole
    // mask: turning "." into "," and then "," into "." would leave only dots. The mask is changed
    // in place.
    QString mask = QStringLiteral("#.###.##0,00");
    recordform::NormalizeMaskSeparators(QStringLiteral("."), QStringLiteral(","), mask);
    EXPECT_EQ(mask, QStringLiteral("#,###,##0.00"));
    // Zero would never move the value and 40000 is too large, so both become 1, while 250 is used
    // as it is.
    EXPECT_EQ(recordform::SpinIncrement(0), 1);
    EXPECT_EQ(recordform::SpinIncrement(40000), 1);
    EXPECT_EQ(recordform::SpinIncrement(250), 250);
    // Named formats are matched without regard to case and returned as written. A pattern is no
    // name and becomes Long Date.
    EXPECT_EQ(recordform::DateBoxFormat(QStringLiteral("short date")), QStringLiteral("short date"));
    EXPECT_EQ(recordform::DateBoxFormat(QStringLiteral("dd.mm.yyyy")), QStringLiteral("Long Date"));
    EXPECT_EQ(recordform::TimePickerDisplay(QStringLiteral("medium time")).nFormat, 2);
    // Unlike the date box, the time picker takes a pattern and keeps it unchanged.
    EXPECT_EQ(recordform::TimePickerDisplay(QStringLiteral("HH:mm")).strCustom, QStringLiteral("HH:mm"));
    // The height in twips decides: 285 gives one line that scrolls sideways, 315 is enough for
    // several lines.
    EXPECT_TRUE(recordform::TextEditRules(false, QString(), 285).bAutoHScroll);
    EXPECT_TRUE(recordform::TextEditRules(false, QString(), 315).bMultiLine);
}

TEST_F(FieldSetupMore, MemoFontsAndPictureLinks) {
    // The default data font is shared by the whole program, so the old one is kept here and put
    // back once the memo checks are done.
    const QString previousFont = Lang().DefaultDataFont();
    Lang().setDefaultDataFont(QStringLiteral("DejaVu Sans"));
    const qint32 m = addField({kindMemo, 1, 0, QRect(0, 0, 3000, 900)});
    FieldSetupInput in;
    // MS Sans Serif is replaced by the default data font, while Tahoma below keeps its name. The
    // size grows by 2 in both cases, from 8 to 10 and from 9 to 11.
    in.dataFont.Name = QStringLiteral("MS Sans Serif");
    in.dataFont.Size = 8;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, m, in));
    EXPECT_EQ(control(m)->Font().Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(control(m)->Font().Size, 10);
    EXPECT_FALSE(control("txMemoButtonBar", 0)->Visible());
    in.dataFont.Name = QStringLiteral("Tahoma");
    in.dataFont.Size = 9;
    ASSERT_TRUE(recordform::SetUpFieldControl(form, m, in));
    EXPECT_EQ(control(m)->Font().Name, QStringLiteral("Tahoma"));
    EXPECT_EQ(control(m)->Font().Size, 11);
    Lang().setDefaultDataFont(previousFont);

    // A missing picture file: no picture, the path stays in the picker.
    const qint32 p = addField({kindImageLink, 1, 0, QRect(0, 0, 2000, 1200)});
    FieldSetupInput link;
    link.value.bHasText = true;
    link.value.strText = QStringLiteral("/no/such/picture.png");
    ASSERT_TRUE(recordform::SetUpFieldControl(form, p, link));
    EXPECT_TRUE(control(p)->as<recordform::PictureView>()->picture().isNull());
    EXPECT_EQ(control("fldImageBrowse", 0)->as<recordform::FieldPicker>()->Text(), link.value.strText);
    EXPECT_EQ(control("fldImageBrowse", 0)->Tag(), QStringLiteral("14"));
    // With no value the path must go as well, or the picker would still show the file of the
    // record before.
    ASSERT_TRUE(recordform::SetUpFieldControl(form, p, FieldSetupInput()));
    EXPECT_EQ(control("fldImageBrowse", 0)->as<recordform::FieldPicker>()->Text(), QString());
}

} // namespace
