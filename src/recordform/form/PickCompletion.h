#pragma once
// Type-ahead in a pick-replace field, apart from its control: the value searched for, the
// three searches of the pick list and what the field stores and shows afterwards. The
// searches run on the list's rows in memory (ado::Recordset::FindValue): a typed "*", "%"
// or apostrophe is a letter like any other, and no key sends SQL.
//
//   QVariant search;
//   const bool empty = !PickSearchValue(kind, typed, search);
//   const bool found = !empty && FindPickRow(list, replace - 1, kind, search);
//   const PickOutcome o = SettlePick(&list, found, empty, typed, link, replace, enforced);
//   if (o.bComplete) { show o.strDisplay, select from o.nTyped; the list stands on the row }

#include "platform/ado/Recordset.h"

#include <QString>
#include <QVariant>

namespace recordform {

// Kinds searched by number: numeric and currency. The typed-text kinds (IsTypedTextKind)
// are searched by their text and by prefix; no other kind is.
bool IsPickNumberKind(qint32 kind);

// The value a control's reading is searched for: the text as read, or the number. False
// (empty) for Null, Empty, the empty text, and for a number kind a value that is no number.
bool PickSearchValue(qint32 kind, const QVariant& read, QVariant& search);

// The search a criterion stands for: the display column (0-based), equal or prefix.
ado::ColumnFind PickCriterion(int displayColumn, bool bExact, const QVariant& search);

// The three searches in their order: equal from the current row, equal from the first row,
// then (text kinds only) the first row starting with the value. The list stands on the row
// found. A list without rows finds nothing.
bool FindPickRow(ado::Recordset& rs, int displayColumn, qint32 kind, const QVariant& search);
// Moves the list to the first row whose link column reads `typed` exactly (blanks around
// it aside): a replace field typed with the key the list shows beside the text. False,
// the position undefined, when no row does.
bool FindPickKeyRow(ado::Recordset& rs, int linkColumn, const QVariant& typed);

struct PickOutcome {
    QVariant vPickValue = QString();
    bool bPickValueEmpty = true;
    QString strDisplay; // the found row's display text
    qsizetype nTyped = 0; // characters read from the control
    bool bComplete = false; // the display text is longer: shown whole, the rest selected
};

// What the field stores and shows after the search. Found: the row's link column (1-based
// nPickLink; none when Null) and its display text; not found: the value read itself unless
// the list is enforced or the value is Null. Columns out of range throw vb::Error.
PickOutcome SettlePick(ado::Recordset* rs, bool bFound, bool bEmpty, const QVariant& read, qint32 nPickLink,
                       qint32 nPickReplace, bool bEnforced);

} // namespace recordform
