// The SQL dialect translator: one text to both engines, without and with the database's
// names, and the crosstab rewriting, as the recordset does before it runs a statement.

#include "FuzzSupport.h"

#include "platform/ado/SqlDialect.h"
#include "platform/vb/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    static const ado::SqlNames names = [] {
        ado::SqlNames n;
        n.add(QStringLiteral("Clients"), QStringLiteral("Name"), QStringLiteral("TEXT"));
        n.add(QStringLiteral("Clients"), QStringLiteral("qzBorn"), QStringLiteral("DATETIME"));
        n.add(QStringLiteral("Orders"), QStringLiteral("ID"), QStringLiteral("INTEGER"));
        n.add(QStringLiteral("Orders"), QStringLiteral("qzFlag"), QStringLiteral("BOOLEAN"));
        return n;
    }();
    const QString text = fuzz::text(data, size);
    for (const ado::SqlTarget target : {ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres}) {
        for (const ado::SqlNames* n : {static_cast<const ado::SqlNames*>(nullptr), &names}) {
            try {
                ado::TranslateSql(text, target, n);
            } catch (const vb::Error&) {}
        }
    }
    try {
        if (!ado::CrosstabValuesQuery(text).isEmpty())
            ado::TranslateSql(ado::CrosstabWithValues(text, {QStringLiteral("a'b"), 1, QVariant()}),
                              ado::SqlTarget::Sqlite);
    } catch (const vb::Error&) {}
    return 0;
}
