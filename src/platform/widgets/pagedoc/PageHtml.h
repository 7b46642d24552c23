#pragma once
// Writing a page-layout document as HTML pages, from its ordered stream.
//
// Every new page of the document starts a part; each part is one UTF-8 file: the given
// path itself ("<folder>/P.htm") when there is one part, "<folder>/P1.htm" ... "Pn.htm"
// when there are more. The document's HTML page code 0 stands above and page code 1 below
// each part, their four "%s" filled with the link attributes of the first, previous, next
// and last part (empty at the ends), their "%d of %d" with the part number and the count.
// Text boxes are placed absolutely in pixels (twips / 15); tables are <table>s with their
// widths, spans and colours; texts are escaped; raw HTML inserts pass unchanged.

#include <QString>
#include <QStringList>

namespace widgets {

class PageDocument;

// Writes the parts beside `path` (its folder must exist); false with the reason in *error
// when a file cannot be written. The document's export writer for format 6.
bool writeHtmlPages(const PageDocument& doc, const QString& path, QString* error = nullptr);

// The files writeHtmlPages writes for `parts` parts.
QStringList htmlPartFiles(const QString& path, int parts);

// The page code of part `part` (1-based) of `count`, with its links and numbers filled in.
QString fillHtmlPageCode(const QString& code, const QStringList& partNames, int part);

} // namespace widgets
