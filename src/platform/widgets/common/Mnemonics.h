#pragma once
// Access-key markers in captions. Buttons, tabs and menus read an "&" as the marker of
// the next letter; a text taken from data ("Formats & Settings") shows its "&" as it is,
// and a caption shown where no access key works ("&Ascending" in a sentence) without it.

#include <QString>

namespace widgets {

// The text as a button, tab or menu caption that shows every "&" of it.
QString literalCaption(const QString& text);

// A caption whose "&" before a letter or digit stays the access-key marker, while an "&"
// that can mark nothing (before a blank, a sign or at the end: "Records & Views") shows.
QString captionWithStrayAmpersands(const QString& caption);

// The caption as plain text: a single "&" goes, "&&" becomes one "&".
QString withoutMnemonic(const QString& caption);

} // namespace widgets
