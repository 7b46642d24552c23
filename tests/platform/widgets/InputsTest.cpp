// Field inputs: masked text, numbers, dates and the date and time picker.

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/common/WheelGuard.h"
#include "platform/widgets/inputs/Calculator.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// A shown, active form holding `field` above a plain line edit to move the focus to.
struct Form {
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    template <class Field> Field* show(Field* field) {
        field->setParent(&window);
        other->move(0, 40);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        return field;
    }
};

} // namespace

TEST(MaskedEdit, CaseLengthMaskAndSelection) {
    MaskedEdit e;
    e.setLetterCase(LetterCase::Upper);
    e.setMaxLength(5);
    e.show();
    e.setFocus();
    QTest::keyClicks(e.lineEdit(), QStringLiteral("abcdefg"));
    EXPECT_EQ(e.text(), QStringLiteral("ABCDE"));
    e.setMaxLength(0);
    e.setLetterCase(LetterCase::Lower);
    e.setText(QStringLiteral("Hello World"));
    EXPECT_EQ(e.text(), QStringLiteral("hello world"));
    e.setSelection(6, 5);
    EXPECT_EQ(e.selStart(), 6);
    EXPECT_EQ(e.selLength(), 5);
    EXPECT_EQ(e.selText(), QStringLiteral("world"));

    MaskedEdit phone;
    phone.setMask(QStringLiteral("(###) ?A&"));
    phone.show();
    phone.setFocus();
    QTest::keyClicks(phone.lineEdit(), QStringLiteral("123b7!"));
    EXPECT_EQ(phone.text(), QStringLiteral("(123) b7!"));

    MaskedEdit secret;
    secret.setPasswordChar(QStringLiteral("*"));
    secret.setText(QStringLiteral("pw"));
    EXPECT_EQ(secret.text(), QStringLiteral("pw"));
    EXPECT_EQ(secret.lineEdit()->echoMode(), QLineEdit::Password);

    MaskedEdit memo;
    memo.setText(QStringLiteral("one"));
    memo.setMultiLine(true);
    memo.setText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(memo.text(), QStringLiteral("one\ntwo"));
}

// A paste longer than the box takes is refused whole and said, on one line and on several;
// a value set longer than that is shown whole, and may be shortened.
TEST(MaskedEdit, ALongPasteIsRefusedWholeAndSaid) {
    for (const bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "multi-line" : "one line");
        MaskedEdit e;
        e.setMultiLine(multiLine);
        e.setMaxLength(5);
        e.setText(QStringLiteral("ab"));
        e.show();
        e.setFocus();
        QSignalSpy tooLong(&e, &MaskedEdit::textTooLong);
        QSignalSpy changed(&e, &MaskedEdit::change);
        QWidget* part = multiLine ? static_cast<QWidget*>(e.findChild<QPlainTextEdit*>()) : e.lineEdit();
        QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
        QTest::keyClick(part, Qt::Key_End);
        QTest::keyClick(part, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e.text(), QStringLiteral("ab"));
        ASSERT_EQ(tooLong.size(), 1);
        EXPECT_EQ(tooLong.at(0).at(0).toInt(), 302);
        EXPECT_EQ(tooLong.at(0).at(1).toInt(), 5);
        EXPECT_EQ(changed.size(), 0);
        // What fits goes in; a key past the length does nothing and says nothing.
        QApplication::clipboard()->setText(QStringLiteral("cde"));
        QTest::keyClick(part, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(part, QStringLiteral("f"));
        EXPECT_EQ(e.text(), QStringLiteral("abcde"));
        EXPECT_EQ(tooLong.size(), 1);

        e.setText(QStringLiteral("abcdefgh"));
        EXPECT_EQ(e.text(), QStringLiteral("abcdefgh"));
        QTest::keyClick(part, Qt::Key_End);
        QTest::keyClick(part, Qt::Key_Backspace);
        EXPECT_EQ(e.text(), QStringLiteral("abcdefg"));
    }
}

// A one-line box holding a value with line breaks keeps them when the user types into it;
// only the lines of a paste are joined, as there is no other way to show them.
TEST(MaskedEdit, AOneLineBoxKeepsTheLinesItWasGivenAndJoinsOnlyPastedOnes) {
    const QString held = QStringLiteral("Deliver Monday\r\nCall first\nGate code 1234");
    MaskedEdit e;
    e.setText(held);
    e.show();
    e.setFocus();
    QTest::keyClick(e.lineEdit(), Qt::Key_End);
    QTest::keyClicks(e.lineEdit(), QStringLiteral(" X"));
    EXPECT_EQ(e.text(), held + QStringLiteral(" X"));
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\n"));
    QTest::keyClick(e.lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.text(), held + QStringLiteral(" Xone two"));
    // Ctrl+Z takes the paste back whole, and a redo brings it back joined.
    QSignalSpy changed(&e, &MaskedEdit::change);
    QTest::keyClick(e.lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.text(), held + QStringLiteral(" X"));
    QTest::keyClick(e.lineEdit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.text(), held + QStringLiteral(" Xone two"));
    EXPECT_EQ(changed.size(), 2);
    // Lines as a memo copies them, the last without a break.
    QApplication::clipboard()->setText(QStringLiteral(" a\nb"));
    QTest::keyClick(e.lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.text(), held + QStringLiteral(" Xone two a b"));
    QTest::keyClick(e.lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.text(), held + QStringLiteral(" Xone two"));
    QTest::keyClicks(e.lineEdit(), QStringLiteral("!"));
    EXPECT_EQ(e.text(), held + QStringLiteral(" Xone two!")); // the caret stayed behind the paste
    QTest::keyClick(e.lineEdit(), Qt::Key_Home);
    QTest::keyClick(e.lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(e.text(), held.mid(1) + QStringLiteral(" Xone two!"));
}

// A memo on a form gives back the line breaks it was set with, as the grid's memo does:
// typing at its end must not turn a stored CR LF into LF, and a new line takes the same.
TEST(MaskedEdit, AMultiLineBoxKeepsTheLineBreaksItWasGiven) {
    for (const QString brk : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        SCOPED_TRACE(brk == QLatin1String("\r\n") ? "CR LF" : brk == QLatin1String("\n") ? "LF" : "CR");
        const QString held = QStringLiteral("Deliver Monday") + brk + QStringLiteral("Call first");
        MaskedEdit e;
        e.setMultiLine(true);
        e.setText(held);
        e.show();
        e.setFocus();
        QSignalSpy changed(&e, &MaskedEdit::change);
        auto* part = e.findChild<QPlainTextEdit*>();
        QTest::keyClick(part, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(part, QStringLiteral(" X"));
        EXPECT_EQ(e.text(), held + QStringLiteral(" X"));
        EXPECT_EQ(changed.size(), 2);
        QTest::keyClick(part, Qt::Key_Return);
        QTest::keyClicks(part, QStringLiteral("Gate"));
        EXPECT_EQ(e.text(), held + QStringLiteral(" X") + brk + QStringLiteral("Gate"));
        e.setSelection(0, 7);
        EXPECT_EQ(e.selText(), QStringLiteral("Deliver"));
    }
}

// One part shows at a time, filling the box at every size, and the focus goes along when
// the box turns multi-line and back.
TEST(MaskedEdit, ShownPartFillsTheBoxAndKeepsTheFocus) {
    QWidget window;
    auto* box = new MaskedEdit(&window);
    box->setGeometry(10, 10, 120, 22);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->lineEdit()->hasFocus(); }));
    EXPECT_EQ(box->lineEdit()->geometry(), box->rect());

    box->setMultiLine(true);
    auto* multi = box->findChild<QPlainTextEdit*>();
    ASSERT_NE(multi, nullptr);
    EXPECT_TRUE(multi->isVisible());
    EXPECT_FALSE(box->lineEdit()->isVisible());
    EXPECT_TRUE(multi->hasFocus());
    box->resize(200, 60);
    EXPECT_EQ(multi->geometry(), box->rect());

    box->setMultiLine(false);
    EXPECT_TRUE(box->lineEdit()->isVisible());
    EXPECT_FALSE(multi->isVisible());
    EXPECT_TRUE(box->lineEdit()->hasFocus());
    EXPECT_EQ(box->lineEdit()->geometry(), QRect(0, 0, 200, 60));
}

TEST(FieldInput, KeysAndFocusAreReportedWithWindowsCodes) {
    Form form;
    auto* b = new NumberEdit(&form.window);
    b->move(0, 80);
    auto* a = form.show(new MaskedEdit);
    QSignalSpy downs(a, &FieldInput::keyDown);
    QSignalSpy ups(a, &FieldInput::keyUp);
    QSignalSpy in(b, &FieldInput::gotFocus);
    QSignalSpy out(a, &FieldInput::lostFocus);
    a->setFocus();
    QTest::keyPress(a->lineEdit(), Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyRelease(a->lineEdit(), Qt::Key_F2, Qt::ShiftModifier);
    ASSERT_FALSE(downs.isEmpty());
    EXPECT_EQ(downs.last().at(0).toInt(), 113); // after the Shift key itself
    EXPECT_EQ(downs.last().at(1).toInt(), 1);
    EXPECT_EQ(downs.size(), ups.size());
    b->setFocus();
    EXPECT_EQ(out.size(), 1);
    EXPECT_EQ(in.size(), 1);
}

TEST(NumberEdit, DisplayFormatLimitsAndEmptying) {
    Form form;
    auto* n = form.show(new NumberEdit);
    QLineEdit* other = form.other;
    n->setDisplayFormat(QStringLiteral("#,##0.00"));
    n->setEditFormat(QStringLiteral("#############.##"));
    EXPECT_TRUE(n->setValue(1234.5));
    EXPECT_EQ(n->text(), QStringLiteral("1,234.50"));

    n->setLimits(1, 10);
    EXPECT_FALSE(n->setValue(11));
    EXPECT_DOUBLE_EQ(n->value().toDouble(), 1234.5); // set before the limits: kept
    EXPECT_TRUE(n->setValue(5));
    n->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(n->text(), QStringLiteral("5"));
    // Beyond the limits and letters: refused, kept as typed, the value stays.
    QSignalSpy refused(n, &FieldInput::inputRefused);
    for (const QString typed : {QStringLiteral("11"), QStringLiteral("2,50"), QStringLiteral("12abc")}) {
        n->lineEdit()->selectAll();
        QTest::keyClicks(n->lineEdit(), typed);
        QTest::keyClick(n->lineEdit(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(n->value().toDouble(), 5);
        EXPECT_EQ(n->text(), typed);
        EXPECT_EQ(n->refusedText(), typed);
    }
    QTest::keyClick(n->lineEdit(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("12abc"));
    EXPECT_EQ(n->text(), QStringLiteral("12abc"));
    n->setFocus();
    QCoreApplication::processEvents();
    n->lineEdit()->selectAll();
    QTest::keyClicks(n->lineEdit(), QStringLiteral("7.256"));
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(n->value().toDouble(), 7.256);
    EXPECT_EQ(n->text(), QStringLiteral("7.256")) << "the format rounded away a decimal held";
    EXPECT_EQ(n->refusedText(), QString());

    // Emptied: Null, or 0 when the field keeps zero.
    EXPECT_TRUE(n->setValue(QString()));
    EXPECT_TRUE(vb::IsNull(n->value()));
    EXPECT_EQ(n->text(), QString());
    n->setKeepZero(true);
    n->setLimits(-5, 10);
    n->setFocus();
    n->lineEdit()->clear();
    QTest::keyClick(n->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(n->value().toDouble(), 0.0);
    EXPECT_FALSE(vb::IsNull(n->value()));

    n->setSeparators(QLatin1Char(','), QLatin1Char('.'));
    n->setLimits(-1e9, 1e9);
    n->setValue(-1234.5);
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(n->text(), QStringLiteral("-1.234,50"));
}

// What a number field takes beside what the runtime's conversion reads: the field refuses
// only a text whose group separator stands where groups of three cannot put it.
TEST(NumberEdit, TypedTextAgainstTheRuntimesConversion) {
    constexpr double no = -999.25; // "refused" / "Type mismatch"
    const struct {
        const char* typed;
        double cdbl;
        double field;
    } cases[] = {
        {"12,50", 1250, no},      {"1,2345", 12345, no},   {"1234,567", 1234567, no}, {",5", no, no},
        {"1,,000", 1000, no},     {"1.5,0", no, no},       {"1,000,00", 100000, no},  {"1,000", 1000, 1000},
        {"1,250.50", 1250.5, 1250.5}, {"12,345,678", 12345678, 12345678}, {"-1,000", -1000, -1000},
        {"12.50", 12.5, 12.5},    {"1e3", 1000, 1000},     {"-5", -5, -5},            {"+5", 5, 5},
        {"(7)", -7, -7},          {"$5", 5, 5},            {"&H10", 16, 16},          {" 42 ", 42, 42},
        {".5", 0.5, 0.5},         {"12abc", no, no},       {"1 000", no, no},         {"nan", no, no},
        {"inf", no, no},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        SCOPED_TRACE(c.typed);
        double cdbl = no;
        try {
            cdbl = vb::CDbl(typed);
        } catch (const vb::Error&) {
            // stays "no"
        }
        EXPECT_EQ(cdbl, c.cdbl);
        EXPECT_EQ(TypedNumber(typed, QLatin1Char('.'), QLatin1Char(',')).value_or(no), c.field);
    }
    // A field with a decimal comma: "." groups and the comma is the decimal character.
    const struct {
        const char* typed;
        double field;
    } comma[] = {{"12,50", 12.5}, {"1.250,5", 1250.5}, {"1.5", no}, {"1,2,3", no}, {"-3", -3}};
    for (const auto& c : comma) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TypedNumber(QString::fromLatin1(c.typed), QLatin1Char(','), QLatin1Char('.')).value_or(no), c.field);
    }
}

TEST(NumberEdit, SpinStepsWrapAndAnEmptyFieldTakesItsStartValue) {
    NumberEdit n;
    n.setLimits(1, 10);
    n.setSpin(true, 40000, true, true);
    EXPECT_EQ(n.spinIncrement(), 1);
    QSignalSpy ups(&n, &NumberEdit::spinUp);
    n.stepUp(); // empty: the owner gives a start value, nothing else happens
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(ups.size(), 1);
    QObject::connect(&n, &NumberEdit::spinDown, &n, [&] {
        if (n.isNull())
            n.setValue(n.maxValue());
    });
    n.stepDown();
    EXPECT_EQ(n.value().toDouble(), 10.0);
    n.stepUp();
    EXPECT_EQ(n.value().toDouble(), 1.0); // wrapped
    n.setSpinWrap(false);
    n.stepDown();
    EXPECT_EQ(n.value().toDouble(), 1.0);
    n.show();
    n.setFocus();
    QTest::keyClick(n.lineEdit(), Qt::Key_Up);
    EXPECT_EQ(n.value().toDouble(), 2.0);
}

TEST(NumberEdit, TheDropDownAsksForAPickListOrOpensTheCalculator) {
    NumberEdit n;
    n.show();
    QSignalSpy asks(&n, &NumberEdit::dropDownRequest);
    n.setDropDown(NumberDropDown::PickList);
    n.setFocus();
    QTest::keyClick(n.lineEdit(), Qt::Key_F4);
    EXPECT_EQ(asks.size(), 1);

    n.setDropDown(NumberDropDown::Calculator);
    n.setValue(12);
    n.openDropDown();
    Calculator* calc = n.calculator();
    ASSERT_TRUE(calc);
    EXPECT_TRUE(calc->isVisible());
    EXPECT_EQ(calc->display(), QStringLiteral("12"));
    for (const char* k : {"*", "3", "+", "4", "="})
        calc->press(QString::fromLatin1(k));
    EXPECT_EQ(calc->display(), QStringLiteral("40"));
    QTest::keyClick(calc, Qt::Key_Return);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(n.value().toDouble(), 40.0);
    EXPECT_EQ(asks.size(), 1);
}

TEST(DateEdit, NullAllowedStartsEmptyAndNoneEmptiesIt) {
    DateEdit d;
    d.show();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.text(), QString());
    EXPECT_TRUE(d.setValue(QDateTime(QDate(2023, 3, 15), QTime(14, 0))));
    EXPECT_EQ(d.value().toDateTime(), QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    EXPECT_EQ(d.text(), QStringLiteral("Wednesday, March 15, 2023"));
    d.setDateFormat(QStringLiteral("SHORT DATE"));
    EXPECT_EQ(d.text(), QStringLiteral("3/15/2023"));
    d.setDateFormat(QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(d.text(), QStringLiteral("15.03.2023"));
    d.setDateFormat(QString());
    EXPECT_EQ(d.dateFormat(), QStringLiteral("Long Date"));

    EXPECT_FALSE(d.setValue(QStringLiteral("no date")));
    EXPECT_EQ(d.value().toDateTime().date(), QDate(2023, 3, 15));

    d.openCalendar();
    auto buttons = d.calendarPopup()->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("Today"));
    EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("None"));
    buttons.at(1)->click();
    EXPECT_TRUE(d.isNull());
    EXPECT_FALSE(d.calendarPopup()->isVisible());

    d.setAllowNull(false);
    EXPECT_FALSE(d.setValue(vb::Null()));
    d.openCalendar();
    EXPECT_FALSE(buttons.at(1)->isVisible());
    buttons.at(0)->click();
    EXPECT_EQ(d.value().toDateTime().date(), QDate::currentDate());
}

TEST(DateEdit, TypedTextThatIsNoDateIsRefusedAndKept) {
    Form form;
    auto* d = form.show(new DateEdit);
    QLineEdit* other = form.other;
    QSignalSpy refused(d, &FieldInput::inputRefused);
    d->setValue(QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    d->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->text(), QStringLiteral("3/15/2023"));
    // Left with the mouse: the value stays, the typed text too, nothing is said yet.
    d->lineEdit()->selectAll();
    QTest::keyClicks(d->lineEdit(), QStringLiteral("31/31/2023"));
    other->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->value().toDateTime().date(), QDate(2023, 3, 15));
    EXPECT_EQ(d->text(), QStringLiteral("31/31/2023"));
    EXPECT_EQ(d->refusedText(), QStringLiteral("31/31/2023"));
    EXPECT_EQ(refused.count(), 0);
    // Enter does not take it either; Tab tells the owner, with the text as typed.
    d->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->text(), QStringLiteral("31/31/2023"));
    QTest::keyClick(d->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(d->text(), QStringLiteral("31/31/2023"));
    QTest::keyClick(d->lineEdit(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("31/31/2023"));
    EXPECT_EQ(d->text(), QStringLiteral("31/31/2023"));
    // A good date typed over it is taken and shown in the field's format.
    d->setFocus();
    d->lineEdit()->selectAll();
    QTest::keyClicks(d->lineEdit(), QStringLiteral("4/1/2024"));
    QTest::keyClick(d->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(d->value().toDateTime().date(), QDate(2024, 4, 1));
    EXPECT_EQ(d->refusedText(), QString());

    // A format set while typed text waits (a lost-focus handler running first) keeps the text.
    d->lineEdit()->selectAll();
    QTest::keyClicks(d->lineEdit(), QStringLiteral("5/2/2024"));
    d->setDateFormat(QStringLiteral("Long Date"));
    EXPECT_EQ(d->value().toDateTime().date(), QDate(2024, 5, 2));
}

TEST(DateEdit, ALongDateIsNeverCutByANarrowPlace) {
    // A form places date boxes by a width of its own; the longest long date must still show whole.
    QWidget form;
    auto* d = new DateEdit(&form);
    d->setValue(QDateTime(QDate(QDate::currentDate().year(), 9, 27), QTime(0, 0)));
    for (const int points : {8, 12}) {
        QFont f = d->font();
        f.setPointSize(points);
        d->setFont(f);
        d->setGeometry(0, 0, 120, 24);
        form.show();
        QCoreApplication::processEvents();
        const QLineEdit* edit = d->lineEdit();
        const int shown = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right();
        EXPECT_GE(shown, QFontMetrics(edit->font()).horizontalAdvance(d->text()))
            << points << " " << d->text().toStdString();
    }
}

TEST(DateTimePicker, FormatsNullAndLimits) {
    DateTimePicker p;
    p.setFormat(PickerFormat::Custom);
    p.setCustomFormat(QStringLiteral("ddd MMM dd, yyy h:m tt"));
    ASSERT_TRUE(p.setValue(45000.75));
    EXPECT_EQ(p.text(), QStringLiteral("Wed Mar 15, 2023 6:0 PM"));
    p.setCustomFormat(QStringLiteral("'Day' d 'of' MMMM yy, HH:mm:ss"));
    EXPECT_EQ(p.text(), QStringLiteral("Day 15 of March 23, 18:00:00"));
    p.setFormat(PickerFormat::LongDate);
    EXPECT_EQ(p.text(), QStringLiteral("Wednesday, March 15, 2023"));
    p.setFormat(PickerFormat::ShortDate);
    EXPECT_EQ(p.text(), QStringLiteral("3/15/2023"));
    p.setFormat(PickerFormat::Time);
    EXPECT_EQ(p.text(), QStringLiteral("6:00:00 PM"));
    EXPECT_FALSE(p.editor()->calendarPopup());

    EXPECT_FALSE(p.setValue(vb::Null())); // no check box: never Null
    p.setCheckBox(true);
    QSignalSpy changes(&p, &DateTimePicker::change);
    EXPECT_TRUE(p.setValue(vb::Null()));
    EXPECT_TRUE(p.isNull());
    EXPECT_FALSE(p.editor()->isEnabled());
    EXPECT_EQ(changes.size(), 1);

    p.setMinimum(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    p.setMaximum(QDateTime(QDate(2023, 12, 31), QTime(23, 59)));
    EXPECT_FALSE(p.setValue(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    EXPECT_FALSE(p.setValue(QStringLiteral("no date")));
    EXPECT_TRUE(p.isNull());
    EXPECT_TRUE(p.setValue(QDateTime(QDate(2023, 6, 1), QTime(8, 0))));
    EXPECT_FALSE(p.isNull());

    p.setFormat(PickerFormat::ShortDate);
    p.setUpDown(true);
    EXPECT_FALSE(p.editor()->calendarPopup());
    p.setUpDown(false);
    EXPECT_TRUE(p.editor()->calendarPopup());
}

// In a form or a grid the wheel changes no value, focused or not: it scrolls what the editor
// lies in. Outside them a box takes the wheel as it always does.
TEST(WheelGuard, TheWheelScrollsPastEditorsOfAFormAndChangesNoValue) {
    const auto wheel = [](QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    QScrollArea form;
    widgets::KeepValuesFromWheel(&form);
    auto* body = new QWidget;
    body->setMinimumHeight(2000);
    auto* picker = new widgets::DateTimePicker(body);
    picker->setValue(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    auto* list = new QComboBox(body);
    list->addItems({"One", "Two", "Three"});
    list->move(0, 60);
    form.setWidget(body);
    form.resize(300, 200);
    form.show();
    for (bool focused : {false, true}) {
        if (focused)
            picker->editor()->setFocus();
        wheel(picker->editor());
        wheel(list);
        EXPECT_EQ(picker->value().toDateTime(), QDateTime(QDate(2025, 3, 5), QTime(10, 0))) << focused;
        EXPECT_EQ(list->currentIndex(), 0) << focused;
    }
    EXPECT_GT(form.verticalScrollBar()->value(), 0) << "the wheel did not scroll the form";

    QComboBox outside;
    outside.addItems({"One", "Two"});
    outside.show();
    wheel(&outside);
    EXPECT_EQ(outside.currentIndex(), 1);
}
