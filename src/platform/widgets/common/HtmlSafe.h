#pragma once
// HTML made from data: texts escaped, and stored HTML cut down to what cannot run
// (no scripts, frames or embedded objects, no event attributes, no script links).

#include <QString>

namespace widgets {

// "<", ">", "&" and quotes as entities; line breaks as <br> when asked.
QString htmlEscaped(const QString& text, bool lineBreaks = true);

// Stored HTML with script, style, frame, object and form-control elements removed (with
// their content where it is code), "on..." attributes dropped, and links and sources
// that would run script (javascript:, vbscript:, data: other than pictures) removed.
// Comments and declarations go; text and ordinary markup stay.
QString sanitizedHtml(const QString& html);

} // namespace widgets
