#pragma once
// The formula evaluator: + - * / % ^ with signs and parentheses, the date-part, rounding
// and toolbar functions and the constants now, date, time, timer, true and false, over
// doubles. Words that are not numbers, functions or constants count as 0.

#include "catalog/PlaceholderSources.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

namespace modMain {

// type "N" gives a double, "D" a QDateTime, "S" a text (only a FORMAT(value, format)
// wrapper is applied); any other type gives Empty. The formula becomes the inner value
// text when a FORMAT wrapper is removed. frm may be null (the tool functions then fail).
QVariant SolveFormula(QString& formula, const QString& type, catalog::RecordForm* frm = nullptr);
inline QVariant SolveFormula(const QString& formula, const QString& type, catalog::RecordForm* frm = nullptr) {
    QString f = formula;
    return SolveFormula(f, type, frm);
}

} // namespace modMain

// One evaluator per formula: set CurrentForm and Expression, then Evaluate once.
class CExpressionEvaluator {
public:
    QString Expression() const { return m_expression; }
    // Stores the text and converts it to postfix at once.
    void setExpression(const QString& expression);
    void setCurrentForm(catalog::RecordForm* frm) { m_form = frm; }
    QString Postfix() const { return m_postfix; }
    // The value; 0 after the "Evaluate" message for a zero divisor, an impossible power,
    // a remainder operand beyond 32 bits or a tool function without a form.
    double Evaluate();

private:
    bool GetNextToken(QString& token, QString& separator);
    void SetTokenString(const QString& text);
    void ConvertToPostfix();
    void ParseExpression();
    void ParseTerm();
    void ParseFactor();
    void advance();
    void append(const QString& token);
    void PushResult(double value);
    double PopResult();
    double function(const QString& name, double argument);

    catalog::RecordForm* m_form = nullptr;
    QString m_expression;
    QString m_postfix;
    QStringList m_postfixTokens; // m_postfix split, as Evaluate runs it
    QStringList m_tokens; // the expression's tokens while converting
    qsizetype m_next = 0;
    QString m_currentToken;
    QString m_separators;
    QString m_text;
    qsizetype m_position = 0;
    std::array<double, 601> m_stack{};
    int m_count = 0;
    int m_depth = 0; // groups and function arguments open while converting
};
