// The recordset Filter and Find language: criteria parsed, bound to a row's columns and
// tested against rows of every kind of value, as Recordset::Filter and Find do.

#include "FuzzSupport.h"

#include "platform/ado/FilterExpression.h"
#include "platform/vb/Error.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    static const QStringList columns{QStringLiteral("ID"),     QStringLiteral("Name"), QStringLiteral("Born"),
                                     QStringLiteral("Amount"), QStringLiteral("Flag"), QStringLiteral("Notes")};
    static const QVariant rows[][6] = {
        {42, QStringLiteral("Smith"), QDateTime(QDate(2003, 12, 31), QTime(13, 5)), 12.5, true, QVariant()},
        {-1, QString(), QDateTime(), 0.0, false, QVariant(QMetaType::fromType<QString>())},
        {QVariant(), QStringLiteral("O'Brien *%?"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)), -1e300, QVariant(),
         QStringLiteral("#1/1/2000#")},
    };
    try {
        ado::FilterExpression e = ado::FilterExpression::parse(fuzz::text(data, size));
        e.columnNames();
        e.bind([](const QString& name) { return int(columns.indexOf(name, 0)); });
        for (const auto& row : rows) {
            try {
                e.matches(row, 6);
            } catch (const vb::Error&) {}
        }
    } catch (const vb::Error&) {}
    return 0;
}
