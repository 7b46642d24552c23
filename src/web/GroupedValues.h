#pragma once
// The whole numbers a computed column (see GroupedColumn) takes, read in one grouped pass and
// kept for each connection while what it reads stays as it was (ado::Connection::DataVersion):
// a whole number searched in the column is then a look-up, and the pass over the other table
// is made again only after its data changed. Many threads may ask at once, each on its own
// connection.

#include "platform/ado/Connection.h"
#include "web/GroupedColumn.h"

#include <QByteArray>
#include <QHash>
#include <QVariantList>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace web {

class GroupedValues {
public:
    // The naming values (the column's `key`) of the rows whose computed `column` equals
    // `number`, the rows its grouped statement finds on `conn`. None when the engine cannot
    // tell a change of its data, when the column has more whole values than are kept, or when
    // the engine refuses the pass: the caller searches as before. A failure of the database
    // itself is thrown.
    std::optional<QVariantList> rowsOf(const ado::Connection& conn, const GroupedColumn& column, qint64 number);

    // The most whole values kept for one column of one connection (some 48 bytes each).
    static constexpr qsizetype kMostKept = 1000000;

private:
    struct Kept {
        QByteArray version; // the connection's data version they were read at; empty: none read
        bool usable = false; // read whole and every value understood
        std::vector<std::pair<qint64, QVariant>> values; // whole value, naming value; by value
    };
    struct OfConnection {
        std::weak_ptr<ado::detail::ConnectionData> owner; // expired: another connection now at its address
        QHash<QString, std::shared_ptr<Kept>> columns;
    };
    std::shared_ptr<Kept> keptFor(const ado::Connection& conn, const GroupedColumn& column);

    std::mutex m_lock; // over m_connections; a connection's own values are used by its one thread
    std::unordered_map<const ado::detail::ConnectionData*, std::shared_ptr<OfConnection>> m_connections;
};

} // namespace web
