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

const QString kOperators = QStringLiteral("*/+-%^()");
// Far beyond any real formula; a text nested deeper is refused before it exhausts the stack.
constexpr int kMaxNesting = 600;

bool isFunction(const QString& t)
{
    static const QStringList names = {
        QStringLiteral("year"),   QStringLiteral("month"),  QStringLiteral("day"),    QStringLiteral("hour"),
        QStringLiteral("minute"), QStringLiteral("second"), QStringLiteral("fix"),    QStringLiteral("round0"),
        QStringLiteral("round1"), QStringLiteral("round2"), QStringLiteral("round3"), QStringLiteral("round4"),
        QStringLiteral("round5"), QStringLiteral("round6"), QStringLiteral("toolon"), QStringLiteral("tooloff"),
        QStringLiteral("toolpush")};
    return names.contains(t);
}

bool constantValue(const QString& t, double& value)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (t == QLatin1String("now"))
        value = vb::DateToSerial(now);
    else if (t == QLatin1String("date"))
        value = std::floor(vb::DateToSerial(QDateTime(now.date(), QTime(0, 0))));
    else if (t == QLatin1String("time"))
        value = now.time().msecsSinceStartOfDay() / 86400000.0;
    else if (t == QLatin1String("timer"))
        value = modMain::TruncateTwoDecimals(now.time().msecsSinceStartOfDay() / 1000.0 / 60 / 60);
    else if (t == QLatin1String("true"))
        value = -1;
    else if (t == QLatin1String("false"))
        value = 0;
    else
        return false;
    return true;
}

bool readsAsNumber(const QString& text) { return vb::IsNumeric(QVariant(text)); }

double checked(double value)
{
    if (!std::isfinite(value))
        throw vb::Error::overflow();
    return value;
}

// A private routine's own error: reported under its name, then the work goes on.
void reportRoutineError(const char* routine, const vb::Error& e)
{
    ui::MsgBox(QStringLiteral("Error: %1. %2").arg(e.number()).arg(e.description()), ui::vbOKOnly,
               QString::fromLatin1(routine));
}

} // namespace

void CExpressionEvaluator::SetTokenString(const QString& text)
{
    m_text = text;
    m_position = 0;
}

// Splits off the next token: blanks end a token, a separator character ends it and is
// handed back on its own. False once the text is used up.
bool CExpressionEvaluator::GetNextToken(QString& token, QString& separator)
{
    token.clear();
    separator.clear();
    if (m_position >= m_text.size())
        return false;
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
            if (state == 2)
                break;
            state = 1;
            token += c.toLower();
            ++m_position;
        }
    }
    return true;
}

void CExpressionEvaluator::setExpression(const QString& expression)
{
    m_expression = expression;
    ConvertToPostfix();
}

void CExpressionEvaluator::ConvertToPostfix()
{
    m_postfix.clear();
    try {
        m_separators = kOperators;
        SetTokenString(m_expression);
        QString spaced, token, separator;
        while (GetNextToken(token, separator)) {
            if (!token.isEmpty())
                spaced += token + QLatin1Char(' ');
            if (!separator.isEmpty())
                spaced += separator + QLatin1Char(' ');
        }
        m_separators.clear();
        SetTokenString(spaced);
        m_depth = 0;
        advance();
        ParseExpression();
    } catch (const vb::Error& e) {
        m_separators.clear();
        reportRoutineError("ConvertToPostfix", e);
    }
}

void CExpressionEvaluator::advance()
{
    QString separator;
    GetNextToken(m_currentToken, separator);
}

void CExpressionEvaluator::append(const QString& token)
{
    if (!token.isEmpty())
        m_postfix += token + QLatin1Char(' ');
}

void CExpressionEvaluator::ParseExpression()
{
    ParseTerm();
    while (m_currentToken == QLatin1String("-") || m_currentToken == QLatin1String("+")) {
        const QString op = m_currentToken;
        advance();
        ParseTerm();
        append(op);
    }
}

void CExpressionEvaluator::ParseTerm()
{
    ParseFactor();
    while (m_currentToken == QLatin1String("/") || m_currentToken == QLatin1String("*")
           || m_currentToken == QLatin1String("%") || m_currentToken == QLatin1String("^")) {
        const QString op = m_currentToken;
        advance();
        ParseFactor();
        append(op);
    }
}

void CExpressionEvaluator::ParseFactor()
{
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
        ParseFactor();
        append(sign + name);
    } else {
        if (!m_currentToken.isEmpty())
            append(sign + m_currentToken);
        advance();
    }
    --m_depth;
}

void CExpressionEvaluator::PushResult(double value)
{
    try {
        if (m_count >= int(m_stack.size()))
            throw vb::Error::subscriptOutOfRange();
        m_stack[size_t(m_count++)] = value;
    } catch (const vb::Error& e) {
        reportRoutineError("PushResult", e);
    }
}

double CExpressionEvaluator::PopResult()
{
    return m_count > 0 ? m_stack[size_t(--m_count)] : 0.0;
}

double CExpressionEvaluator::function(const QString& name, double argument)
{
    if (name.startsWith(QLatin1String("round")))
        return modMain::RoundValue(qint16(name.mid(5).toInt()), argument);
    if (name == QLatin1String("fix"))
        return vb::Fix(argument);
    if (name.startsWith(QLatin1String("tool"))) {
        if (!m_form)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        const int count = m_form->actionToolCount();
        if (!(argument > 0 && argument <= count))
            return 0;
        const qint32 tool = vb::CLng(argument);
        if (tool < 1)
            return 0;
        if (name == QLatin1String("toolpush"))
            m_form->tlbSinglePushButton(tool);
        else
            m_form->setActionToolEnabled(tool, name == QLatin1String("toolon"));
        return 1;
    }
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
    return d.time().second();
}

double CExpressionEvaluator::Evaluate()
{
    try {
        SetTokenString(m_postfix);
        QString token, separator;
        while (GetNextToken(token, separator)) {
            if (token.isEmpty())
                continue;
            if (token.size() == 1 && QStringLiteral("+-*/^%").contains(token)) {
                const double right = PopResult();
                const double left = PopResult();
                double r = 0;
                switch (token.at(0).toLatin1()) {
                case '+': r = left + right; break;
                case '-':
                    // A difference keeps at most 8 decimals, so 0.3 - 0.1 is 0.2.
                    r = vb::CDbl(vb::Format(checked(left - right), QStringLiteral("0.00000000")));
                    break;
                case '*': r = left * right; break;
                case '/':
                    if (right == 0)
                        throw vb::Error(11, QStringLiteral("Division by zero"));
                    r = left / right;
                    break;
                case '^':
                    if (left < 0 && right != std::floor(right))
                        throw vb::Error::invalidProcedureCall();
                    r = std::pow(left, right);
                    break;
                default: {
                    const qint32 l = vb::CLng(left), d = vb::CLng(right);
                    if (d == 0)
                        throw vb::Error(11, QStringLiteral("Division by zero"));
                    r = d == -1 ? 0 : l % d;
                }
                }
                PushResult(checked(r));
                continue;
            }
            const bool negate = token.startsWith(QLatin1Char('-'));
            const QString name = negate ? token.mid(1) : token;
            double v = 0;
            if (isFunction(name))
                v = function(name, PopResult());
            else if (!constantValue(name, v))
                v = readsAsNumber(name) ? vb::CDbl(QVariant(name)) : 0.0;
            PushResult(negate ? -v : v);
        }
        return PopResult();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error in expression: ") + m_expression + QLatin1Char('\r') + e.description(),
                   ui::vbOKOnly, QStringLiteral("Evaluate"));
        m_count = 0;
        return 0;
    }
}

namespace {

// A very small or very large number reads as text in exponent form ("1E-05"), and the
// evaluator's operators would split it at its sign: inside a formula such numbers are
// spelled out first. Names holding digits and "e" are left alone.
QString spelledOut(const QString& formula)
{
    static const QRegularExpression number(
        QStringLiteral("(?<![\\w.])(?:\\d+(?:\\.\\d*)?|\\.\\d+)[eE][+-]?\\d+(?![\\w.])"));
    QString out;
    qsizetype last = 0;
    for (auto it = number.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const double value = m.captured(0).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            continue;
        out += formula.mid(last, m.capturedStart() - last);
        out += QString::number(value, 'f', QLocale::FloatingPointShortest);
        last = m.capturedEnd();
    }
    return last == 0 ? formula : out + formula.mid(last);
}

} // namespace

namespace modMain {

QVariant SolveFormula(QString& formula, const QString& type, catalog::RecordForm* frm)
{
    QVariant result;
    try {
        QString format;
        if (formula.endsWith(QLatin1Char(')')) && formula.left(7).toUpper() == QLatin1String("FORMAT(")) {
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
            result = readsAsNumber(formula) ? vb::CDbl(QVariant(formula)) : evaluate();
        } else if (type == QLatin1String("D")) {
            if (readsAsNumber(formula))
                result = vb::SerialToDate(vb::CDbl(QVariant(formula)));
            else if (vb::IsDate(QVariant(formula)))
                result = vb::CDate(QVariant(formula));
            else
                result = vb::SerialToDate(evaluate());
        } else if (type == QLatin1String("S")) {
            result = format.isEmpty() ? formula : vb::Format(QVariant(formula), format.trimmed());
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error solving formula: ") + formula + QLatin1Char('\r') + e.description()
                       + QLatin1Char(' ') + QString::number(e.number()),
                   ui::vbExclamation);
    }
    return result;
}

} // namespace modMain
