/*
 * Three pure functions turn a field's data-type letter into a column's alignment, sort type and
 * width. They share no state and compare the letter exactly, so a lower-case letter falls to the
 * default branch.
 */
#include "catalog/GridColumnRules.h"

#include <algorithm>

namespace modMain {

qint32 ColumnAlignmentForType(const QString& strType) {
    if (strType == QLatin1String("N") || strType == QLatin1String("C") || strType == QLatin1String("R"))
        return 2;
    if (strType == QLatin1String("B"))
        return 1;
    return 0;
}

qint32 SortTypeForType(const QString& strType) {
    if (strType == QLatin1String("D"))
        return 3;
    if (strType == QLatin1String("S"))
        return 4;
    if (strType == QLatin1String("T"))
        return 5;
    if (strType == QLatin1String("N") || strType == QLatin1String("B") || strType == QLatin1String("C") ||
        strType == QLatin1String("R"))
        return 2;
    return 1;
}

qint32 ColumnWidthForField(bool bOverride, qint32 nOverrideChars, qint32 nFormWidth, const QString& strType,
                           const QString& strGridKind, qint32 nCaptionLength, qint32 nPickList) {
    // 64-bit on the way so that extreme settings cannot wrap; the result is cut back.
    qint64 width = bOverride ? qint64(nOverrideChars) * 90 : qint64(nFormWidth);
    if (strType == QLatin1String("D"))
        width -= 1500;
    else if (strType == QLatin1String("T"))
        width -= 300;
    else if (strType == QLatin1String("S"))
        width -= 1800;
    if (strType == QLatin1String("D") || nPickList > 0)
        width += 200;
    // The floor comes before the ceiling, so the ceiling wins over a long caption. A "D" field
    // with form width 2500 and a 10-character caption gives 2500 - 1500 + 200 = 1200; the floor is
    // 12 * 90 = 1080, so 1200 stays. An override skips both limits.
    if (!bOverride) {
        width = std::max(width, (qint64(nCaptionLength) + 2) * 90);
        width = std::min<qint64>(width, strGridKind == QLatin1String("C") ? 5000 : 2000);
    }
    return qint32(std::clamp<qint64>(width, INT32_MIN, INT32_MAX));
}

} // namespace modMain
