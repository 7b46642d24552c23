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

// The access key a caption marks, in lower case; a null QChar when it marks none.
QChar accessKeyOf(const QString& caption);

// A caption that marks an access key, with one that is not in `taken` (lower-case keys of
// the window's other captions): its own while that is free, else the first free letter or
// digit that starts a word, else any free one; with none free it marks none. The text
// stays as it is; the key given joins `taken`. A caption without a key stays without.
QString captionWithFreeKey(const QString& caption, QString& taken);

} // namespace widgets
