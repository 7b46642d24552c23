/*
 * Picks the style name for a grid row by testing the row against an ordered list of rules. Each
 * condition has its field and value texts filled in from the row through
 * modMain::ExpandMarkerPair, then compared as strings or as numbers depending on the type that the
 * expansion reports. A condition that cannot be evaluated counts as not met, so a bad rule does
 * not stop the search. No state is kept between calls.
 */
#include "catalog/RowFormat.h"

#include "catalog/Formula.h"
#include "catalog/Placeholders.h"
#include "platform/vb/Error.h"

namespace catalog {

namespace {

// The text with its "{{ }}" and "«« »»" references taken from the row; typeWord reports
// the type of the last field replaced.
QString expandFromRow(const QString& text, const modMain::ExpansionSources& sources, QString& typeWord, bool& ok) {
    bool closed = true;
    QString out = modMain::ExpandMarkerPair(QStringLiteral("{{"), QStringLiteral("}}"), modMain::MarkerSource::GridRow,
                                            false, sources, text, typeWord, &closed);
    // A failed first pass returns partial or empty text, so the second pass is skipped and the
    // caller must check ok before using the result.
    ok = closed;
    if (ok) {
        out = modMain::ExpandMarkerPair(QStringLiteral("\u00AB\u00AB"), QStringLiteral("\u00BB\u00BB"),
                                        modMain::MarkerSource::GridRow, true, sources, out, typeWord, &closed);
        ok = closed;
    }
    return out;
}

// An operator without a case here gives false, so opContains on a numeric or date condition never
// holds.
template <typename T> bool compare(int op, const T& field, const T& value) {
    switch (op) {
        case opEqual: return field == value;
        case opNotEqual: return field != value;
        case opGreater: return field > value;
        case opGreaterOrEqual: return field >= value;
        case opLess: return field < value;
        case opLessOrEqual: return field <= value;
        default: return false;
    }
}

} // namespace

bool RowFormatConditionHolds(const QString& strField, int nOperator, const QString& strValue,
                             const GridRowValues& RowBuffer, GridColumns* ColData, const CatalogFields* oEnv) {
    try {
        modMain::ExpansionSources sources;
        sources.gridRow = &RowBuffer;
        sources.gridColumns = ColData;
        sources.env = oEnv;
        QString t1, t2;
        bool ok1 = true, ok2 = true, sawNull = false;
        // Both expansions share this flag, so a missing value on either side sets it.
        sources.sawNull = &sawNull;
        const QString field = expandFromRow(strField, sources, t1, ok1);
        const QString value = expandFromRow(strValue, sources, t2, ok2);
        if (!ok1 || !ok2)
            return false;
        // The field side decides the type, and the value side counts only when the field text held
        // no reference. With no reference on either side the type stays empty and the comparison
        // is numeric.
        const QString type = t1.isEmpty() ? t2 : t1;
        if (type.compare(QLatin1String("STRING"), Qt::CaseInsensitive) == 0) {
            if (nOperator == opContains)
                return field.contains(value);
            if (nOperator == opDoesNotContain)
                return !field.contains(value);
            // String conditions return before the null check, so a field without a value is
            // compared through its default text.
            return compare(nOperator, field, value);
        }
        // A number or date without a value is neither less nor more than anything (a row
        // without a due date is not overdue), whatever its stand-in zero would compare as.
        if (sawNull)
            return false;
        // Dates take this path as well, since anything but STRING is compared as a double.
        const double f = modMain::SolveFormula(field, QStringLiteral("N")).toDouble();
        const double v = modMain::SolveFormula(value, QStringLiteral("N")).toDouble();
        return compare(nOperator, f, v);
    } catch (const vb::Error&) {
        return false;
    }
}

// The first rule that holds wins, so rule order is priority. Style names count from 1: a match at
// index 0 gives "Style1", at index 2 "Style3". An empty strRowFormat gives an empty name, whereas
// "Default" means that no rule matched.
QString FormRowsGetStyleName(const QString& strRowFormat, const RowFormatRules& rules, const GridRowValues& RowBuffer,
                             GridColumns* ColData, const CatalogFields* oEnv) {
    if (strRowFormat.isEmpty())
        return QString();
    for (int i = 0; i <= rules.FormRowsCount(); ++i) {
        const RowFormatRule& r = rules.rules[size_t(i)];
        bool holds = RowFormatConditionHolds(r.strField1, r.nOperator1, r.strValue1, RowBuffer, ColData, oEnv);
        // With any other joiner the first condition decides alone. A first condition that failed
        // to evaluate is simply false, so under joinOr the second can still select the style.
        if (r.nJoiner == joinAnd)
            holds = holds && RowFormatConditionHolds(r.strField2, r.nOperator2, r.strValue2, RowBuffer, ColData, oEnv);
        else if (r.nJoiner == joinOr)
            holds = holds || RowFormatConditionHolds(r.strField2, r.nOperator2, r.strValue2, RowBuffer, ColData, oEnv);
        if (holds)
            return QStringLiteral("Style") + QString::number(i + 1);
    }
    return QStringLiteral("Default");
}

} // namespace catalog
