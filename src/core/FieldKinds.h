#pragma once
// Field kinds: the one mapping from a field's data-type letter (and, for text, whether it
// has a cell-format name) to the kind that selects its editor, display and handling.

#include <QString>

namespace modMain {

// Carried as a 32-bit whole number wherever a kind is stored.
enum EditFieldKind : qint32 {
    kindAlpha = 0,
    kindNumeric = 1,
    kindDate = 2,
    kindMemo = 3,
    kindFormattedAlpha = 4,
    kindBoolean = 5,
    kindCurrency = 6,
    kindOle = 7,
    kindTime = 8,
    kindPassword = 9,
    kindDateTime = 10,
    kindColor = 11,
    kindHtml = 12,
    kindImage = 13,
    kindImageLink = 14,
    kindFileName = 15,
    kindGrid = 16,
    kindTab = 17,
    kindPrompt = 18, // given by the record form to its prompt labels, never derived from a letter
    kindNone = 19,
    kindBlob = 20,
};

// The kind of a field with data-type letter strDataType (compared exactly: case matters,
// no trimming) and cell-format name strFormatName (only tested for being empty, and only
// for "A"). Any other text, the empty text included, gives kindNone.
EditFieldKind GetFieldKind(const QString& strDataType, const QString& strFormatName);

// Kinds whose value the user types or picks as a text: text boxes, formatted texts, memos,
// passwords, picture links and file names (what type-ahead completes and a pick-replace
// field stores as text).
bool IsTypedTextKind(qint32 kind);
// Kinds whose value is handled as a text (found values, placeholders, criteria): the typed
// text kinds, HTML, objects and large objects. Pictures are not.
bool IsTextValueKind(qint32 kind);

} // namespace modMain
