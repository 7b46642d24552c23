#pragma once
// Writing a page-layout document as RTF (the Word output), from its ordered stream: font
// and colour tables, paper size, margins and orientation, header and footer with the page
// number, text boxes as framed paragraphs at their place, tables as RTF table rows (heading
// rows repeat on every page, back colours, alignment, merged cells for spans), pictures as
// PNG, a page break for every new page, and every non-ASCII character as \uN?.
// Raw HTML inserts have no place in RTF and are left out.

#include <QByteArray>
#include <QString>

namespace widgets {

class PageDocument;

// Text as RTF: control characters escaped, line breaks as \line, tabs as \tab, everything
// beyond ASCII as \uN? (UTF-16 units, signed).
QByteArray RtfText(const QString& text);
// Table rows as every RTF writer here writes them: the row start with its cell padding,
// and the single borders of a cell (each cell then ends its definition with \cellxN).
constexpr int kRtfCellGap = 60; // twips of padding on each side of a cell's text
QByteArray RtfRowStart(int left);
QByteArray RtfCellBorders(bool ruleAbove = false);

// The RTF text of the document.
QByteArray rtfOf(const PageDocument& doc);

// Writes rtfOf(doc) to `path`; false with the reason in *error when it cannot. The
// document's export writer for format 5.
bool writeRtf(const PageDocument& doc, const QString& path, QString* error = nullptr);

} // namespace widgets
