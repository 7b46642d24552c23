#pragma once
// The stored find value of a find bar: the pick-list key the clarification chooser gave,
// "^" and the typed text; and the find box of a sub-grid, whose tag keeps that key.

#include <QString>

class QLineEdit;

namespace modMain {

// Key and text of a stored value, split at its first "^"; without one the whole value is text.
struct FindValueParts {
    QString key;
    QString text;
};
FindValueParts SplitFindValue(const QString& strStored);

// The value to store: key "^" text when both are there. A text holding "^" without a key
// is stored behind an empty key ("^" text), so that it comes back whole.
QString JoinFindValue(const QString& strKey, const QString& strText);

// The chosen key kept in a sub-grid's find box ("" when none).
QString FindBoxTag(const QLineEdit& findBox);
void SetFindBoxTag(QLineEdit& findBox, const QString& strKey);

} // namespace modMain
