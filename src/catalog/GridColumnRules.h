#pragma once
// The per-type rules that give a grid column its alignment, sort type and width from a
// field's data-type letter. The catalog build lays out a catalog's own grid with them and
// the drop-down grids use them too, so their results live on in the stored layouts.

#include <QString>

namespace modMain {

// 2 (right) for N, C and R; 1 (centred) for B; 0 (left) for any other letter.
qint32 ColumnAlignmentForType(const QString& strType);
// 3 date (D), 4 date and time (S), 5 time (T), 2 numeric (N, B, C, R), 1 text otherwise.
qint32 SortTypeForType(const QString& strType);
// Width in twips: the override in characters times 90, else the form width; less the
// room a date, time or date-time picker does not need, plus a button for dates and pick
// lists. Without the override the width is held to (caption + 2) characters and at most
// 5000 twips in a drop-down grid ("C"), 2000 in any other.
qint32 ColumnWidthForField(bool bOverride, qint32 nOverrideChars, qint32 nFormWidth, const QString& strType,
                           const QString& strGridKind, qint32 nCaptionLength, qint32 nPickList);

} // namespace modMain
