#pragma once
// Writing a page-layout document as PDF, and printing it, with the layout of the preview.

#include <QString>

#include <functional>

class QPrinter;

namespace widgets {

class PageDocument;

// The four document texts of the PDF's information dictionary.
struct PdfDocumentInfo {
    QString title;
    QString creator;
    QString author;
    QString subject;
};

// Writes every page at 1440 dpi with the document's page size and no margins; false
// (with the reason in *error) when the file cannot be written.
// The pages' fills, frames, pictures and simple text are written by us; a document with
// anything else (text to be shaped, a font that cannot be embedded) goes through Qt's
// writer as a whole.
bool writePdf(const PageDocument& doc, const QString& path, const PdfDocumentInfo& info, QString* error = nullptr);
// The same through Qt's writer, whatever the document holds.
bool writePdfWithQt(const PageDocument& doc, const QString& path, const PdfDocumentInfo& info,
                    QString* error = nullptr);

// Prints pages fromPage..toPage (1-based; 0 = all) on the printer, each page scaled from
// twips to the printer's resolution. `progress` is told each page before it prints and
// stops the run when it returns false. Returns the number of pages printed.
int printDocument(const PageDocument& doc, QPrinter& printer, int fromPage = 0, int toPage = 0,
                  const std::function<bool(int page)>& progress = {});

} // namespace widgets
