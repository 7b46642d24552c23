#pragma once
// HTML made from data: texts escaped, and stored HTML cut down to what cannot run
// (no scripts, frames or embedded objects, no event attributes, no script links).

#include <QString>

namespace widgets {

// "<", ">", "&" and quotes as entities; line breaks as <br> when asked.
QString htmlEscaped(const QString& text, bool lineBreaks = true);

// Stored HTML cut down to an allow-list: formatting elements (b, i, u, s, em, strong, br,
// p, div, span, font, headings, lists, tables, hr, sub, sup) and the link markups (a,
// img, and the form and input of button links) stay live, as written. Scripts, styles,
// frames and embedded objects go with their content, document tags (html, head, body,
// meta, ...) alone; "on..." attributes and addresses that would run script (javascript:,
// vbscript:, data: other than pictures) are dropped from the tags kept. Any other tag,
// and a "<" that opens no complete tag, stays as text ("&lt;"). Comments and
// declarations go.
// With `UnsafeMarkup::ShowAsText` nothing is taken out: a tag that would lose an element,
// its content or an attribute, a comment and a declaration are shown as the text they are
// (for pages where the reader must see what the data holds).
enum class UnsafeMarkup { Drop, ShowAsText };
QString sanitizedHtml(const QString& html, UnsafeMarkup unsafe = UnsafeMarkup::Drop);

} // namespace widgets
