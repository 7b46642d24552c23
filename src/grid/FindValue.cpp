#include "grid/FindValue.h"

#include <QLineEdit>

namespace modMain {

namespace {
const char* const kTagProperty = "tag";
} // namespace

FindValueParts SplitFindValue(const QString& strStored) {
    const qsizetype at = strStored.indexOf(QLatin1Char('^'));
    if (at < 0)
        return {QString(), strStored};
    return {strStored.left(at), strStored.mid(at + 1)};
}

QString JoinFindValue(const QString& strKey, const QString& strText) {
    if (!strKey.isEmpty() && !strText.isEmpty())
        return strKey + QLatin1Char('^') + strText;
    // Stored as typed, such a text would lose its first part to the key on the next visit.
    if (strKey.isEmpty() && strText.contains(QLatin1Char('^')))
        return QLatin1Char('^') + strText;
    return strText;
}

QString FindBoxTag(const QLineEdit& findBox) { return findBox.property(kTagProperty).toString(); }

void SetFindBoxTag(QLineEdit& findBox, const QString& strKey) { findBox.setProperty(kTagProperty, strKey); }

} // namespace modMain
