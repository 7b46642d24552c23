/*
 * Calculates formulas given as text, and turns the result into a number, a date or a formatted
 * string. SolveFormula first takes plain numbers and dates directly; the rest goes to a fresh
 * CExpressionEvaluator. Its setExpression splits the text into tokens and lets a recursive-descent
 * parser write them in postfix order, and Evaluate then runs that list over a stack of doubles, so
 * setExpression has to come first. Constants, functions and the tool commands are resolved during
 * evaluation, not while parsing. Errors of type vb::Error are shown in a box where they are
 * caught, and the work ends with a substitute result.
 */
#include "catalog/Formula.h"

#include "catalog/Placeholders.h"
#include "core/ValueReaders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Each character here ends a token and becomes one itself, so none of them can be part of a name
// or a number. The brackets are for the parser and are not written to the postfix list.
const QString kOperators = QStringLiteral("*/+-%^()");
// Far beyond any real formula; a text nested deeper is refused before it exhausts the stack.
constexpr int kMaxNesting = 600;

bool isFunction(QStringView t) {
    static const char* const names[] = {"year",   "month",  "day",    "hour",    "minute",  "second",
                                        "fix",    "round0", "round1", "round2",  "round3",  "round4",
                                        "round5", "round6", "toolon", "tooloff", "toolpush"};
    // A quick way out for most tokens: the shortest names have 3 letters and "toolpush" has 8. A
    // longer or shorter new name needs these limits changed too. Names are compared in lower case,
    // as GetNextToken delivers them.
    if (t.size() < 3 || t.size() > 8)
        return false;
    for (const char* name : names)
        if (t == QLatin1String(name))
            return true;
    return false;
}

// The clock is read once per evaluation, and only when a formula names it.
class Clock {
public:
    // Sharing one reading keeps "now - date" consistent, even if midnight passes during the
    // evaluation.
    const QDateTime& now() {
        if (!m_now.isValid())
            m_now = QDateTime::currentDateTime();
        return m_now;
    }

private:
    QDateTime m_now;
};

bool constantValue(QStringView t, double& value, Clock& clock) {
    if (t == QLatin1String("true")) {
        // True is -1, as in Visual Basic, so "true + 1" gives 0.
        value = -1;
        return true;
    }
    if (t == QLatin1String("false")) {
        value = 0;
        return true;
    }
    if (t != QLatin1String("now") && t != QLatin1String("date") && t != QLatin1String("time") &&
        t != QLatin1String("timer"))
        return false;
    // Reached for the four clock names alone, so other tokens do not cause a reading. "time" is a
    // fraction of a day (18:00 is 0.75); "timer" counts hours since midnight, cut to two decimals
    // (13:45 is 13.75).
    const QDateTime& now = clock.now();
    if (t == QLatin1String("now"))
        value = vb::DateToSerial(now);
    else if (t == QLatin1String("date"))
        value = std::floor(vb::DateToSerial(QDateTime(now.date(), QTime(0, 0))));
    else if (t == QLatin1String("time"))
        value = now.time().msecsSinceStartOfDay() / 86400000.0;
    else if (t == QLatin1String("timer"))
        value = modMain::TruncateTwoDecimals(now.time().msecsSinceStartOfDay() / 1000.0 / 60 / 60);
    return true;
}

bool readsAsNumber(const QString& text) { return vb::IsNumeric(QVariant(text)); }

double checked(double value) {
    // Turns infinity and NaN into an overflow error, so that no later step calculates with them.
    if (!std::isfinite(value))
        throw vb::Error::overflow();
    return value;
}

// Plain decimals ("12", "12.5") read straight; anything else takes the general reading.
bool plainNumber(QStringView t, double& value) {
    qsizetype i = 0, dot = -1;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' && dot < 0)
            dot = i;
        else if (c < u'0' || c > u'9')
            return false;
    }
    // Forms such as ".5" and "5." are left to the general reading. A sign does not get this far,
    // because Evaluate has already taken it off.
    if (t.isEmpty() || dot == 0 || dot == t.size() - 1)
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

// A name nobody knows counts as 0, so "abc + 2" gives 2 without an error.
double numberOrZero(QStringView t) {
    const QVariant text(t.toString());
    return readsAsNumber(text.toString()) ? vb::CDbl(text) : 0.0;
}

// A difference keeps at most 8 decimals, so 0.3 - 0.1 is 0.2. Whole numbers and sixteenths
// of moderate size are kept exactly by that rounding and skip it.
double difference(double left, double right) {
    const double r = checked(left - right);
    // Sixteenths need at most 4 decimals (1/16 is 0.0625), so 8 decimals cannot alter them. A
    // negative zero does not count as exact and takes the formatting route.
    const bool exact = r == 0
        ? !std::signbit(r)
        : (std::fabs(r) < 1e15 && r == std::trunc(r)) || (std::fabs(r) < 1e10 && r * 16 == std::trunc(r * 16));
    if (exact)
        return r;
    return vb::CDbl(vb::Format(r, QStringLiteral("0.00000000")));
}

// A private routine's own error: reported under its name, then the work goes on.
void reportRoutineError(const char* routine, const vb::Error& e) {
    ui::MsgBox(QStringLiteral("Error: %1. %2").arg(e.number()).arg(e.description()), ui::vbOKOnly,
               QString::fromLatin1(routine));
}

} // namespace

void CExpressionEvaluator::SetTokenString(const QString& text) {
    m_text = text;
    m_position = 0;
}

// Splits off the next token: blanks end a token, a separator character ends it and is
// handed back on its own. False once the text is used up.
bool CExpressionEvaluator::GetNextToken(QString& token, QString& separator) {
    token.clear();
    separator.clear();
    if (m_position >= m_text.size())
        return false;
    // State 0 means no token yet, 1 inside a token, 2 blanks after a token. "12 + 3" gives "12"
    // with separator "+", then "3" with none; blanks before a separator do not detach it from the
    // token.
    int state = 0;
    while (m_position < m_text.size()) {
        const QChar c = m_text.at(m_position);
        if (c == QLatin1Char(' ')) {
            if (state == 1)
                state = 2;
            ++m_position;
        } else if (m_separators.contains(c)) {
            ++m_position;
            separator = c;
            break;
        } else {
            // A new word after blanks belongs to the next call, so the position stays on its first
            // character. "fix 2.7" therefore gives two tokens.
            if (state == 2)
                break;
            state = 1;
            token += c.toLower();
            ++m_position;
        }
    }
    return true;
}

void CExpressionEvaluator::setExpression(const QString& expression) {
    m_expression = expression;
    ConvertToPostfix();
}

void CExpressionEvaluator::ConvertToPostfix() {
    m_postfix.clear();
    m_postfixTokens.clear();
    m_tokens.clear();
    m_next = 0;
    try {
        // Blanks and operators split the text; each operator is a token of its own.
        m_separators = kOperators;
        SetTokenString(m_expression);
        QString token, separator;
        // Trailing blanks can make a call succeed with both strings empty, hence the two tests.
        // The token goes in before the separator because it stood before it in the text.
        while (GetNextToken(token, separator)) {
            if (!token.isEmpty())
                m_tokens.append(token);
            if (!separator.isEmpty())
                m_tokens.append(separator);
        }
        m_separators.clear();
        // Has to be reset here, since an error thrown while parsing leaves it at the depth
        // reached.
        m_depth = 0;
        // The Parse methods expect the first unread token in m_currentToken and leave it that way
        // when they return.
        advance();
        ParseExpression();
    } catch (const vb::Error& e) {
        m_separators.clear();
        reportRoutineError("ConvertToPostfix", e);
    }
}

void CExpressionEvaluator::advance() {
    if (m_next < m_tokens.size())
        m_currentToken = m_tokens.at(m_next++);
    else
        m_currentToken.clear();
}

void CExpressionEvaluator::append(const QString& token) {
    if (!token.isEmpty()) {
        m_postfix += token + QLatin1Char(' ');
        m_postfixTokens.append(token);
    }
}

void CExpressionEvaluator::ParseExpression() {
    ParseTerm();
    while (m_currentToken == QLatin1String("-") || m_currentToken == QLatin1String("+")) {
        const QString op = m_currentToken;
        advance();
        ParseTerm();
        // Written after both operands and inside the loop, which makes the operators group from
        // the left: "8-3-2" becomes 8 3 - 2 - and gives 3.
        append(op);
    }
}

void CExpressionEvaluator::ParseTerm() {
    ParseFactor();
    // The power shares one level with the other three, and all run from left to right: "2*3^2" is
    // 36. A formula that needs the power first has to write 2*(3^2), which is 18.
    while (m_currentToken == QLatin1String("/") || m_currentToken == QLatin1String("*") ||
           m_currentToken == QLatin1String("%") || m_currentToken == QLatin1String("^")) {
        const QString op = m_currentToken;
        advance();
        ParseFactor();
        append(op);
    }
}

void CExpressionEvaluator::ParseFactor() {
    // Each bracket and each function argument comes back through here, so this one counter limits
    // the whole recursion. ConvertToPostfix catches the error and reports it.
    if (m_depth >= kMaxNesting)
        throw vb::Error(28, QStringLiteral("Out of stack space"));
    ++m_depth;
    const bool negative = m_currentToken == QLatin1String("-");
    if (negative || m_currentToken == QLatin1String("+"))
        advance();
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (m_currentToken == QLatin1String("(")) {
        advance();
        ParseExpression();
        // The closing bracket is optional: "(2+3" gives 5 as well.
        if (m_currentToken == QLatin1String(")"))
            advance();
        if (negative) {
            // The sign applies to the whole group.
            append(QStringLiteral("-1"));
            append(QStringLiteral("*"));
        }
    } else if (isFunction(m_currentToken)) {
        const QString name = m_currentToken;
        advance();
        // The argument is a single factor, not a whole expression: "fix 2.7*2" becomes 2.7 fix 2 *
        // and gives 4. The name follows its argument, so the value is on the stack when Evaluate
        // meets it.
        ParseFactor();
        append(sign + name);
    } else {
        if (!m_currentToken.isEmpty())
            append(sign + m_currentToken);
        advance();
    }
    --m_depth;
}

void CExpressionEvaluator::PushResult(double value) {
    try {
        // A full stack is reported here and the value is dropped. The error does not reach
        // Evaluate, which continues with the next token.
        if (m_count >= int(m_stack.size()))
            throw vb::Error::subscriptOutOfRange();
        m_stack[size_t(m_count++)] = value;
    } catch (const vb::Error& e) {
        reportRoutineError("PushResult", e);
    }
}

// An empty stack yields 0, which makes the result of an empty formula 0.
double CExpressionEvaluator::PopResult() { return m_count > 0 ? m_stack[size_t(--m_count)] : 0.0; }

double CExpressionEvaluator::function(const QString& name, double argument) {
    // The digit after "round" is the first argument of RoundValue, so "round2" passes 2.
    if (name.startsWith(QLatin1String("round")))
        return modMain::RoundValue(qint16(name.mid(5).toInt()), argument);
    if (name == QLatin1String("fix"))
        return vb::Fix(argument);
    if (name.startsWith(QLatin1String("tool"))) {
        // The tool functions act on the form and return 1 when they did so, 0 for a number outside
        // the toolbar. Without a form, error 91 ends the whole evaluation.
        if (!m_form)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        const int count = m_form->actionToolCount();
        // Written as a negated range so that NaN is refused too.
        if (!(argument > 0 && argument <= count))
            return 0;
        const qint32 tool = vb::CLng(argument);
        // Needed despite the range test above: 0.3 is greater than 0 but converts to 0.
        if (tool < 1)
            return 0;
        if (name == QLatin1String("toolpush"))
            m_form->tlbSinglePushButton(tool);
        else
            m_form->setActionToolEnabled(tool, name == QLatin1String("toolon"));
        return 1;
    }
    // Many times have no exact value as a fraction of a day, so a full hour could come out just
    // below it. Rounding to the second keeps the hour and minute right.
    const QDateTime d = vb::RoundToSecond(vb::SerialToDate(argument));
    if (name == QLatin1String("year"))
        return d.date().year();
    if (name == QLatin1String("month"))
        return d.date().month();
    if (name == QLatin1String("day"))
        return d.date().day();
    if (name == QLatin1String("hour"))
        return d.time().hour();
    if (name == QLatin1String("minute"))
        return d.time().minute();
    // The remaining name is "second". A name added to isFunction without a branch of its own above
    // would end up here.
    return d.time().second();
}

double CExpressionEvaluator::Evaluate() {
    try {
        Clock clock;
        for (const QString& token : std::as_const(m_postfixTokens)) {
            // The length separates an operator from a signed value: "-" subtracts, while "-5" is
            // an operand.
            if (token.size() == 1 && QStringView(u"+-*/^%").contains(token.at(0))) {
                // The right operand was pushed last, so it comes off first. Swapping these two
                // lines would reverse subtraction, division, power and remainder.
                const double right = PopResult();
                const double left = PopResult();
                double r = 0;
                switch (token.at(0).toLatin1()) {
                    case '+': r = left + right; break;
                    case '-': r = difference(left, right); break;
                    case '*': r = left * right; break;
                    case '/':
                        if (right == 0)
                            throw vb::Error(11, QStringLiteral("Division by zero"));
                        r = left / right;
                        break;
                    case '^':
                        // A negative base with a fractional exponent has no real result, so
                        // (-8)^0.5 is an error while (-8)^2 is 64.
                        if (left < 0 && right != std::floor(right))
                            throw vb::Error::invalidProcedureCall();
                        r = std::pow(left, right);
                        break;
                    default: {
                        // Both sides become whole numbers before the remainder is taken: 7.6 % 3
                        // is calculated as 8 % 3 and gives 2.
                        const qint32 l = vb::CLng(left), d = vb::CLng(right);
                        if (d == 0)
                            throw vb::Error(11, QStringLiteral("Division by zero"));
                        // The remainder by -1 is 0 for every whole number, and dividing the
                        // smallest 32-bit value by -1 would overflow.
                        r = d == -1 ? 0 : l % d;
                    }
                }
                PushResult(checked(r));
                continue;
            }
            const bool negate = token.startsWith(QLatin1Char('-'));
            const QStringView name = QStringView(token).mid(negate ? 1 : 0);
            double v = 0;
            // Plain numbers come first as the cheapest and commonest case. The function test has
            // to precede the others because it takes its argument off the stack.
            if (plainNumber(name, v))
                ;
            else if (isFunction(name))
                v = function(name.toString(), PopResult());
            else if (!constantValue(name, v, clock))
                v = numberOrZero(name);
            PushResult(negate ? -v : v);
        }
        return PopResult();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error in expression: ") + m_expression + QLatin1Char('\r') + e.description(),
                   ui::vbOKOnly, QStringLiteral("Evaluate"));
        // Removes operands left by the interrupted calculation, so that the next run of this
        // evaluator does not pick them up.
        m_count = 0;
        return 0;
    }
}

namespace {

// A very small or very large number reads as text in exponent form ("1E-05"), and the
// evaluator's operators would split it at its sign: inside a formula such numbers are
// spelled out first. Names holding digits and "e" are left alone.
QString spelledOut(const QString& formula) {
    if (!formula.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return formula;
    // The look-around on both sides keeps the match off parts of names or longer numbers, such as
    // the "2e5" in "x2e5".
    static const QRegularExpression number(
        QStringLiteral("(?<![\\w.])(?:\\d+(?:\\.\\d*)?|\\.\\d+)[eE][+-]?\\d+(?![\\w.])"));
    QString out;
    qsizetype last = 0;
    for (auto it = number.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const double value = m.captured(0).toDouble(&ok);
        // A number beyond the range of a double stays as it was written; last does not move, so
        // the text is copied with the next piece.
        if (!ok || !std::isfinite(value))
            continue;
        out += formula.mid(last, m.capturedStart() - last);
        // "1E-05" becomes "0.00001". Left as it was, it would be split into "1e", "-" and "05".
        out += QString::number(value, 'f', QLocale::FloatingPointShortest);
        last = m.capturedEnd();
    }
    // A replaced number ends after position 0, so last is still 0 only if nothing was replaced.
    return last == 0 ? formula : out + formula.mid(last);
}

} // namespace

namespace modMain {

QVariant SolveFormula(QString& formula, const QString& type, catalog::RecordForm* frm) {
    QVariant result;
    try {
        QString format;
        if (formula.endsWith(QLatin1Char(')')) && formula.left(7).toUpper() == QLatin1String("FORMAT(")) {
            // Takes off the 7 characters of "FORMAT(" and the closing bracket. The parameter is a
            // reference, so the caller's text is changed as well.
            formula = formula.mid(7, formula.size() - 8);
            SplitNameAndFormat(formula, format);
        }
        const auto evaluate = [&] {
            CExpressionEvaluator ev;
            ev.setCurrentForm(frm);
            ev.setExpression(spelledOut(formula));
            return ev.Evaluate();
        };
        if (type == QLatin1String("N")) {
            // The format split off above has no effect for N and D; only S uses it.
            result = readsAsNumber(formula) ? vb::CDbl(QVariant(formula)) : evaluate();
        } else if (type == QLatin1String("D")) {
            // The order matters: a number is taken as a date serial, then a date text is tried,
            // and the evaluator comes last. It would read "1/2/2024" as two divisions.
            if (readsAsNumber(formula))
                result = vb::SerialToDate(vb::CDbl(QVariant(formula)));
            else if (vb::IsDate(QVariant(formula)))
                result = vb::CDate(QVariant(formula));
            else
                result = vb::SerialToDate(evaluate());
        } else if (type == QLatin1String("S")) {
            // S does not calculate; the text itself is returned or formatted.
            result = format.isEmpty() ? formula : vb::Format(QVariant(formula), format.trimmed());
        }
    } catch (const vb::Error& e) {
        // Evaluate handles its own vb::Error, so what arrives here comes from the conversions and
        // formatting around it. The result then stays an invalid QVariant, as it does for an
        // unknown type.
        ui::MsgBox(QStringLiteral("Error solving formula: ") + formula + QLatin1Char('\r') + e.description() +
                       QLatin1Char(' ') + QString::number(e.number()),
                   ui::vbExclamation);
    }
    return result;
}

} // namespace modMain
