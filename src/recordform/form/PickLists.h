#pragma once
// The pick lists of one record form: a read-only recordset per field with a drop-down
// catalog, opened once while the form is built and kept for its life. A list the main
// window already shows in one of its drop-down grids is taken as a clone of that grid's
// recordset (never the grid's own cursor); any other is opened with a keyset cursor.
//
//   const qint32 n = lists.Reserve();          // the field's nPickRecordset
//   lists.Open(n, expandedSql, env.conn());    // throws vb::Error; the element stays empty
//   FindPickDisplayValue(link - 1, replace - 1, lists.item(n), stored, kind, empty);

#include "platform/ado/Recordset.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace ado {
class Connection;
}

namespace recordform {

class PickLists {
public:
    void clear() { m_lists.clear(); }
    // Index of the last element; -1 when there is none.
    qint32 nPickListCount() const { return qint32(m_lists.size()) - 1; }
    // Adds an empty element and returns its index.
    qint32 Reserve();
    // Fills element n for the SQL (already expanded): a clone of the first main-window
    // drop-down grid bound to exactly this text, requeried first; else a new recordset.
    void Open(qint32 n, const QString& expandedSql, const ado::Connection& conn);
    // The element, or nullptr outside the array.
    ado::Recordset* item(qint32 n);

private:
    std::vector<ado::Recordset> m_lists;
};

// The text a pick-replace field shows for its stored value: the display column of the
// list row whose link column holds the value. Columns are 0-based. bValueEmpty is set as
// FormatCriteriaLiteral judges the value; a numeric or currency 0 that matches no row
// shows Null and counts as empty. Without a match, a list or a usable value, or when the
// row's display text is blank, the stored value itself. Never reports.
QVariant FindPickDisplayValue(qint32 linkCol, qint32 displayCol, ado::Recordset* rs, const QVariant& stored,
                              qint32 storedKind, bool& bValueEmpty);

} // namespace recordform
