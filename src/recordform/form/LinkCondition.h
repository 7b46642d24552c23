#pragma once
// The search condition a link builds from this form's field values to find its record:
// "Field = value" pairs joined by " AND ", every value a literal of the data layer.

#include "platform/ado/SqlDialect.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace recordform {

// The literal of a value found for a field of kind nKind (as FindControlValue types it):
// numbers, check boxes, colours and the layout kinds as the engine writes them, dates and
// times (kinds 2, 8, 10) as dates, the text, picture, file and object kinds as text.
QString WhereLiteral(qint32 nKind, const QVariant& vValue, ado::SqlTarget target);

// "F1 = p(1) AND F2 = p(2) AND F3 = p(3)" over the filters that are given; empty when the
// first is not. part(n) gives the value of pair n (1 to 3).
QString BuildWhereCondition(const QString& strFilter1, const QString& strFilter2, const QString& strFilter3,
                            const std::function<QString(int)>& part);

} // namespace recordform
