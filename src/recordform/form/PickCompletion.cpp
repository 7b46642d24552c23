/*
 * Turns what the user typed in a pick field into a row of the list and then into the value to
 * store and the text to show. The functions keep no state of their own; what links them is the
 * current row of the recordset passed in. A successful search leaves the list on the matching row
 * and SettlePick reads that row, so nothing may move the list between the two calls.
 */
#include "recordform/form/PickCompletion.h"

#include "core/FieldKinds.h"
#include "platform/ado/Field.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

#include <algorithm>

using namespace modMain;

namespace recordform {

bool IsPickNumberKind(qint32 kind) { return kind == kindNumeric || kind == kindCurrency; }

bool PickSearchValue(qint32 kind, const QVariant& read, QVariant& search) {
    search = QVariant();
    if (vb::IsNull(read) || vb::IsEmpty(read))
        return false;
    if (IsPickNumberKind(kind)) {
        // Tested before the conversion, so half-typed input such as "12a" ends as an empty search
        // and never reaches CDbl.
        if (read.toString().isEmpty() || !vb::IsNumeric(read))
            return false;
        search = vb::CDbl(read);
        return true;
    }
    const QString text = vb::CStr(read);
    if (text.isEmpty())
        return false;
    search = text;
    return true;
}

ado::ColumnFind PickCriterion(int displayColumn, bool bExact, const QVariant& search) {
    ado::ColumnFind find;
    find.column = displayColumn;
    find.prefix = !bExact;
    find.value = search;
    return find;
}

bool FindPickRow(ado::Recordset& rs, int displayColumn, qint32 kind, const QVariant& search) {
    if (rs.RecordCount() < 1)
        return false;
    ado::ColumnFind find = PickCriterion(displayColumn, true, search);
    // From where the last search left the list: a repeated name keeps its row.
    if (rs.FindValue(find))
        return true;
    // Second pass for matches above the current row: with the list on row 5 and the name only on
    // row 2, the first search misses it and this one finds it.
    find.startRow = 1;
    if (rs.FindValue(find))
        return true;
    // A number is not completed: a typed 1 must not select 12.
    if (!IsTypedTextKind(kind))
        return false;
    find = PickCriterion(displayColumn, false, search);
    find.startRow = 1;
    return rs.FindValue(find);
}

bool FindPickKeyRow(ado::Recordset& rs, int linkColumn, const QVariant& typed) {
    const QString key = vb::IsNull(typed) ? QString() : vb::CStr(typed).trimmed();
    if (key.isEmpty() || linkColumn < 0 || rs.RecordCount() < 1)
        return false;
    // Keys are compared as text, so a numeric key 7 matches a typed " 7 " but not "07". After a
    // miss the list stands past its last row.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QVariant v = rs.Fields(linkColumn).Value();
        if (!vb::IsNull(v) && vb::CStr(v).trimmed() == key)
            return true;
    }
    return false;
}

PickOutcome SettlePick(ado::Recordset* rs, bool bFound, bool bEmpty, const QVariant& read, qint32 nPickLink,
                       qint32 nPickReplace, bool bEnforced) {
    PickOutcome o;
    if (bEmpty)
        return o;
    if (!bFound || !rs) {
        // A list that is not enforced accepts free input. With an enforced one the outcome keeps
        // its defaults, so the unknown text is not stored.
        if (!bEnforced && !vb::IsNull(read)) {
            o.vPickValue = read;
            o.bPickValueEmpty = false;
        }
        return o;
    }
    const QVariant display = rs->Fields(nPickReplace - 1).Value();
    o.strDisplay = vb::IsNull(display) ? QString() : vb::CStr(display);
    // A pick-replace field without a link column stores its first column.
    const QVariant link = rs->Fields(std::max<qint32>(nPickLink, 1) - 1).Value();
    if (!vb::IsNull(link)) {
        o.vPickValue = link;
        o.bPickValueEmpty = false;
    }
    // Typing "Ber" and finding "Berlin" gives 3 typed characters against 6, so the rest is
    // completed; typing the whole name leaves bComplete false.
    o.nTyped = vb::CStr(read).size();
    o.bComplete = o.strDisplay.size() > o.nTyped;
    return o;
}

} // namespace recordform
