#pragma once
// The conditional row-format rules of a catalog, as its compiled record carries them
// (one XR line per rule, in rule order). The grid's row styling asks which rule holds
// first; the rule at position n (from 0) stands for the grid style "Style<n+1>".
// This header holds only the loaded data and its loader; evaluation lives elsewhere.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace catalog {

// Operator codes of a condition, from the rule's operator word (trimmed, any case).
enum RowFormatOperator {
    opContains = 0, // "CONTAINS"
    opDoesNotContain = 1, // "DOES NOT CONTAIN"
    opEqual = 2, // "="
    opNotEqual = 3, // "<>"
    opGreater = 4, // ">"
    opGreaterOrEqual = 5, // ">="
    opLess = 6, // "<"
    opLessOrEqual = 7, // "<="
    opUnknown = 8, // any other word: the condition never holds
};

// Joiner codes: with joinNone the second condition is not used.
enum RowFormatJoiner { joinAnd = 0, joinOr = 1, joinNone = 3 };

// One rule. A value that did not convert when loaded stays unset (std::nullopt) or empty.
struct RowFormatRule {
    QString strDescription; // loaded, not used at run time
    QString strField1; // text with placeholders, e.g. "{{Amount}}"
    int nOperator1 = opUnknown; // RowFormatOperator
    QString strValue1; // constant or placeholders
    int nJoiner = joinNone; // RowFormatJoiner
    QString strField2;
    int nOperator2 = opUnknown;
    QString strValue2;
    std::optional<qint32> nColor1; // the rule's two colours and four font flags serve
    std::optional<qint32> nColor2; // the build's grid styles; loaded, not used here
    std::optional<bool> bFont[4];
};

// The rule table of one configuration object. FormRowsCount() is the position of the
// last rule, -1 when there is none; a rule beyond the announced count is kept empty
// (it never holds), so positions 0 .. FormRowsCount() are always valid.
struct RowFormatRules {
    std::vector<RowFormatRule> rules;
    int FormRowsCount() const { return int(rules.size()) - 1; }
    void clear() { rules.clear(); }
};

int RowFormatOperatorCode(const QString& word);
int RowFormatJoinerCode(const QString& word);

// Loads one XR line (split at every ","; values still encoded) as the next rule.
// lngCount is the XR count the record announces; it sizes nothing but bounds the rules
// that take values. Never fails: a value that does not convert leaves its slot unset.
void LoadFormRowRecord(RowFormatRules& table, const QStringList& strCols, long lngCount);

} // namespace catalog
