// The formula evaluator and the typed solving of formulas.

#include "catalog/Formula.h"

#include "platform/vb/DateTime.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

namespace {

double solveN(const QString& formula) { return modMain::SolveFormula(formula, QStringLiteral("N")).toDouble(); }

// A record form with an action toolbar of five tools.
class ToolbarForm : public catalog::RecordForm {
public:
    // Every name gives kind 0 and an empty string, so the formulas run against this form can
    // depend on its toolbar alone.
    QVariant FindControlValue(const QString&, qint32& kind, bool) override {
        kind = 0;
        return QString();
    }
    QString GetSelectedTab() override { return QStringLiteral("0"); }
    QString GetMode() override { return QStringLiteral("C"); }
    int actionToolCount() override { return 5; }
    void setActionToolEnabled(int tool, bool enabled) override {
        changes << QStringLiteral("%1=%2").arg(tool).arg(enabled ? "true" : "false");
    }
    void tlbSinglePushButton(qint32 button) override { changes << QStringLiteral("push %1").arg(button); }
    // Enable calls and pushes share one list, so comparing the whole list also proves that no
    // other tool was touched.
    QStringList changes;
};

} // namespace

TEST(Formula, ExamplesGiveTheirValues) {
    // The whole part of a date serial counts days and the fraction is the time of day, so floor
    // gives today at midnight.
    const double today = std::floor(vb::DateToSerial(QDateTime::currentDateTime()));
    // Powers group from the left, so 2^3^2 is 8^2 = 64. The % operator rounds its operands first:
    // 7.5 becomes 8, and 8%2 is 0, where cutting off would leave 1. Halves round to the even
    // digit, so round0(2.5) is 2 and round1(0.25) is 0.2. True is -1, unknown names count as 0,
    // and unfinished input such as "2+" or "(1+2" still gives a value.
    const struct {
        const char* formula;
        double value;
    } cases[] = {
        {"2+3*4", 14},
        {"2*3^2", 36},
        {"2^3^2", 64},
        {"8/2*4", 16},
        {"10-2-3", 5},
        {"7%3", 1},
        {"-7%3", -1},
        {"7.5%2", 0},
        {"0.3-0.1", 0.2},
        {"-(2*3)", -6},
        {"-(1+2)", -3},
        {"-(1+(2)+3)", -6},
        {"-round0(2.5)", -2},
        {"-5", -5},
        {"round2(3.14159)", 3.14},
        {"round1(0.25)", 0.2},
        {"fix(-2.7)", -2},
        {"month 45000", 3},
        {"day(45000)", 15},
        {"year(45000.75)", 2023},
        {"hour(45000.75)", 18},
        {"minute(0.5 + 1/1440)", 1},
        {"second(1/86400*7)", 7},
        {"true", -1},
        {"TRUE", -1},
        {"false", 0},
        {"abc", 0},
        {"2+", 2},
        {"2 3", 2},
        {"(1+2", 3},
        {"1e3", 1000},
        {"2 * 19.5 + 1", 40},
        {"2*(A+ 3)", 6},
        {"date - date", 0},
        {"year(date) - year(now)", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(solveN(QString::fromUtf8(c.formula)), c.value) << c.formula;
    EXPECT_DOUBLE_EQ(solveN(QStringLiteral("date")), today);
    // The clock is read once by the solver and once here, so the values may differ slightly; 0.001
    // of a day allows about 86 seconds.
    EXPECT_NEAR(solveN(QStringLiteral("-now")), -vb::DateToSerial(QDateTime::currentDateTime()), 0.001);
    // The incomplete formulas in the table must give their values silently, without a message box.
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST(Formula, ExponentSignSplitsInTheEvaluatorOnly) {
    CExpressionEvaluator ev;
    ev.setExpression(QStringLiteral("1.5e-3"));
    // The minus sign therefore acts as a subtraction with 0 on its left: 0 - 3 = -3.
    EXPECT_EQ(ev.Evaluate(), -3); // "1.5e" alone is no number
    EXPECT_EQ(solveN(QStringLiteral("1.5e-3")), 0.0015); // a plain number never reaches it
    // Inside a formula, numbers in exponent form are spelled out before the evaluator sees them.
    const struct {
        const char* formula;
        double value;
    } cases[] = {
        {"1E-05 * 2", 0.00002},
        {"2*1.5e+20", 3e20},
        {"(1e3)-1", 999},
        {"x1e5 + 1", 1},
    };
    // In the last case x1e5 is a name rather than a number, so it counts as 0 and the sum is 1.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(solveN(QString::fromUtf8(c.formula)), c.value) << c.formula;
}

TEST(Formula, DifferenceKeepsEightDecimalsExactly) {
    // Plain binary subtraction gives 0.19999999999999998, so this exact comparison holds only
    // because the difference is rounded.
    EXPECT_EQ(solveN(QStringLiteral("0.3-0.1")), 0.2);
    // 0.999999999 has nine decimals, and rounding it to eight gives 1.
    EXPECT_EQ(solveN(QStringLiteral("1-0.000000001")), 1.0);
}

TEST(Formula, RuntimeErrorsShowTheEvaluateMessageAndGiveZero) {
    // The cases are a zero divisor for % and for /, a root of a negative number, an operand of %
    // beyond the signed 32-bit limit of 2147483647, and a tool function solved without a form.
    const char* const formulas[] = {"5%0", "5/0", "(-8)^0.5", "3000000000%7", "toolpush(1)"};
    for (const char* f : formulas) {
        // Earlier calls are dropped for each formula, so the count of one below belongs to this
        // formula alone.
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        EXPECT_EQ(solveN(QString::fromUtf8(f)), 0) << f;
        ASSERT_EQ(qztest::dialogs().calls().size(), 1) << f;
        EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Evaluate"));
        // Only the start of the text is fixed: the formula as it was written, then a carriage
        // return.
        EXPECT_TRUE(qztest::dialogs().calls()[0].text.startsWith(QStringLiteral("Error in expression: ") + f + "\r"))
            << qztest::dialogs().calls()[0].text.toStdString();
    }
}

TEST(Formula, NestingTooDeepIsReportedInsteadOfOverflowingTheStack) {
    // Depth can come from parentheses or from functions applied without them, so both are tried.
    // The missing closing parentheses are not what fails here, since "(1+2" is accepted and gives
    // 3.
    const QString formulas[] = {QStringLiteral("(").repeated(1000000) + QStringLiteral("1"),
                                QStringLiteral("fix ").repeated(1000000) + QStringLiteral("1")};
    for (const QString& f : formulas) {
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        EXPECT_EQ(solveN(f), 0);
        ASSERT_EQ(qztest::dialogs().calls().size(), 1);
        // This title differs from the "Evaluate" of runtime errors: the depth is refused while the
        // postfix form is being built, before any value is computed.
        EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("ConvertToPostfix"));
    }
    qztest::dialogs().clear();
    // Ordinary nesting must keep working, so the limit has to lie above 200 levels.
    EXPECT_EQ(solveN(QStringLiteral("(").repeated(200) + QStringLiteral("1+2") + QStringLiteral(")").repeated(200)), 3);
}

TEST(Formula, ToolFunctionsActOnTheFormsActionToolbar) {
    ToolbarForm form;
    // Tools are numbered from 1 to 5 here. A number outside that range gives 0 and must leave the
    // form alone, which a null change stands for. The argument 2.5 is rounded to the even 2 before
    // the push.
    const struct {
        const char* formula;
        double value;
        const char* change;
    } cases[] = {
        {"toolon(2)", 1, "2=true"}, {"tooloff(5)", 1, "5=false"},   {"toolon(6)", 0, nullptr},
        {"toolon(0)", 0, nullptr},  {"toolpush(2.5)", 1, "push 2"},
    };
    for (const auto& c : cases) {
        form.changes.clear();
        EXPECT_EQ(modMain::SolveFormula(QString::fromUtf8(c.formula), QStringLiteral("N"), &form).toDouble(), c.value)
            << c.formula;
        EXPECT_EQ(form.changes, c.change ? QStringList{QString::fromUtf8(c.change)} : QStringList()) << c.formula;
    }
}

TEST(Formula, SolvingIsTypedAndHonoursTheFormatWrapper) {
    EXPECT_EQ(modMain::SolveFormula(QStringLiteral("12.5"), QStringLiteral("N")), QVariant(12.5));
    // The unknown name x counts as 0, which makes the product 0 and not an error.
    EXPECT_EQ(modMain::SolveFormula(QStringLiteral("2*x"), QStringLiteral("N")).toDouble(), 0.0);
    EXPECT_EQ(modMain::SolveFormula(QStringLiteral("45000"), QStringLiteral("D")).toDateTime(),
              QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    // Text that reads as a date is taken as one; its slashes are not divisions.
    EXPECT_EQ(modMain::SolveFormula(QStringLiteral("3/15/2023 1:30 PM"), QStringLiteral("D")).toDateTime(),
              QDateTime(QDate(2023, 3, 15), QTime(13, 30)));
    // Half a day after midnight is noon.
    EXPECT_EQ(modMain::SolveFormula(QStringLiteral("45000+0.5"), QStringLiteral("D")).toDateTime(),
              QDateTime(QDate(2023, 3, 15), QTime(12, 0)));
    EXPECT_EQ(modMain::SolveFormula(QStringLiteral("FORMAT(3.14159,0.00)"), QStringLiteral("S")), QVariant("3.14"));
    EXPECT_EQ(modMain::SolveFormula(QStringLiteral("abc"), QStringLiteral("S")), QVariant("abc"));
    // With type N the pattern has no effect on the result: the inner 2*3 is solved and stays the
    // number 6.
    EXPECT_EQ(modMain::SolveFormula(QStringLiteral("FORMAT(2*3,0.00)"), QStringLiteral("N")).toDouble(), 6.0);
    // Type letters are case-sensitive, and an unknown one gives an invalid variant, not 0.
    EXPECT_FALSE(modMain::SolveFormula(QStringLiteral("12"), QStringLiteral("n")).isValid());

    // A named string is needed here because the call changes it and the text is checked
    // afterwards.
    QString formula = QStringLiteral("format(45000, yyyy-mm-dd)");
    EXPECT_EQ(modMain::SolveFormula(formula, QStringLiteral("S")), QVariant("2023-03-15"));
    EXPECT_EQ(formula, QStringLiteral("45000")); // the wrapper is removed from the caller's text
}

TEST(Formula, PostfixListsTheTokensInEvaluationOrder) {
    CExpressionEvaluator ev;
    ev.setExpression(QStringLiteral("2*(A+ 3)"));
    // Names come out in lower case, parentheses disappear, and each token is followed by a space,
    // the last one included. The 2 waits until a 3 + has been formed, then * joins them.
    EXPECT_EQ(ev.Postfix(), QStringLiteral("2 a 3 + * "));
    // Building the postfix form leaves the stored expression as it was given, with its case and
    // spacing.
    EXPECT_EQ(ev.Expression(), QStringLiteral("2*(A+ 3)"));
}
