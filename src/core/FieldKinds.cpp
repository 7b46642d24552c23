/*
 * Maps a data-type letter to the number that selects a field's handling, and sorts those numbers
 * into two nested text groups.
 */
#include "core/FieldKinds.h"

namespace modMain {

EditFieldKind GetFieldKind(const QString& strDataType, const QString& strFormatName) {
    // Must come before at(0), which needs a character to read; a longer text such as "AB" gives
    // kindNone too.
    if (strDataType.size() != 1)
        return kindNone;
    switch (strDataType.at(0).unicode()) {
        case 'A': return strFormatName.isEmpty() ? kindAlpha : kindFormattedAlpha;
        case 'E': return kindMemo;
        case 'H': return kindHtml;
        case 'I': return kindImage;
        case 'J': return kindImageLink;
        case 'K': return kindFileName;
        case 'D': return kindDate;
        case 'N': return kindNumeric;
        case 'B': return kindBoolean;
        case 'P': return kindPassword;
        case 'L': return kindOle;
        case 'M': return kindBlob;
        case 'T': return kindTime;
        case 'C': return kindCurrency;
        case 'S': return kindDateTime;
        case 'R': return kindColor;
        case 'F': return kindTab;
        case 'G': return kindGrid;
        default: return kindNone;
    }
}

bool IsTypedTextKind(qint32 kind) {
    return kind == kindAlpha || kind == kindMemo || kind == kindFormattedAlpha || kind == kindPassword ||
        kind == kindImageLink || kind == kindFileName;
}

bool IsTextValueKind(qint32 kind) {
    // Builds on the typed group, so a kind added there counts here as well. A number in neither
    // list gives false.
    return IsTypedTextKind(kind) || kind == kindHtml || kind == kindOle || kind == kindBlob;
}

} // namespace modMain
