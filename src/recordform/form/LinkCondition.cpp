/*
 * Makes the text of a link's search condition. BuildWhereCondition pairs the given field names
 * with values it asks of a callback, and WhereLiteral turns one value into a literal chosen by
 * field kind.
 */
#include "recordform/form/LinkCondition.h"

#include "core/FieldKinds.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QStringList>

using namespace modMain;

namespace recordform {

QString WhereLiteral(qint32 nKind, const QVariant& vValue, ado::SqlTarget target) {
    // A picture's value is put as a text too.
    if (IsTextValueKind(nKind) || nKind == kindImage)
        return ado::SqlLiteral(vb::IsNull(vValue) ? QString() : vb::CStr(vValue), target);
    switch (nKind) {
        case kindDate:
        case kindTime:
        case kindDateTime:
            // A number is accepted as a date too. A value that is neither leaves the switch and
            // becomes a text literal, or Null.
            if (vb::IsNumeric(vValue) || vb::IsDate(vValue))
                return ado::SqlLiteral(vb::CDate(vValue), target);
            break;
        default:
            // Tested before the numeric case so that a Bool is passed on as a Bool, not as a
            // Double.
            if (vValue.typeId() == QMetaType::Bool)
                return ado::SqlLiteral(vValue, target);
            if (vb::IsNumeric(vValue))
                return ado::SqlLiteral(vb::CDbl(vValue), target);
            break;
    }
    // Whatever a value is, it reaches the statement only as a literal.
    return ado::SqlLiteral(vb::IsNull(vValue) ? QVariant() : QVariant(vb::CStr(vValue)), target);
}

QString BuildWhereCondition(const QString& strFilter1, const QString& strFilter2, const QString& strFilter3,
                            const std::function<QString(int)>& part) {
    if (strFilter1.isEmpty())
        return QString();
    QStringList terms;
    const QString* filters[] = {&strFilter1, &strFilter2, &strFilter3};
    // A gap is skipped without renumbering: filters "A", "", "C" give "A = p(1) AND C = p(3)".
    for (int n = 1; n <= 3; ++n)
        if (!filters[n - 1]->isEmpty())
            terms << *filters[n - 1] + QStringLiteral(" = ") + part(n);
    return terms.join(QStringLiteral(" AND "));
}

} // namespace recordform
