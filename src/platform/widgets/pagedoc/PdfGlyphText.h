#pragma once
// The simple text of a page document written into a PDF by us rather than by Qt's writer,
// which places every glyph with an operator of its own and deflates all of it: for a long
// table that was most of the cost of the file. Here a run is one text object with one TJ
// array (glyph ids, and a shift only where a glyph does not follow its advance), and each
// font goes in once as a TrueType program holding only the glyphs used, with its widths
// and a map back to the characters, so the text stays selectable and searchable.
//
// Our own writer (PagePdf.cpp) puts the runs into its pages' content as they come. When a
// document goes through Qt's writer, that paints everything else and the pages get their
// text with an incremental update of the file Qt wrote: one more content stream per page
// and the fonts added to the page's resources.

#include "platform/widgets/pagedoc/PageDocument.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <vector>

namespace widgets {

class PdfGlyphText {
public:
    PdfGlyphText();
    ~PdfGlyphText();
    PdfGlyphText(const PdfGlyphText&) = delete;
    PdfGlyphText& operator=(const PdfGlyphText&) = delete;

    // Takes a run of page `page` (0-based); false when its font is not one written here
    // (no TrueType outlines, embedding not allowed, bold or italic made up by Qt).
    bool add(int page, const PageGlyphRun& run);
    bool isEmpty() const { return m_pages.empty(); }
    // The same, with the run's operators appended to `content` (in twips, y down) rather
    // than kept for objects(); the font is named /QzF<face> there.
    bool write(int page, const PageGlyphRun& run, QByteArray& content);
    // The faces the runs of a page used, by their number in the names.
    const std::vector<int>& pageFaces(int page) const;
    int faceCount() const { return int(m_faces.size()); }
    // The fonts as PDF objects: face i's font is object `fontObjects[i]` (0: not used, left
    // out); the objects it refers to are numbered from `nextObject` on.
    QByteArray fonts(const std::vector<int>& fontObjects, int& nextObject,
                     std::vector<std::pair<int, qsizetype>>& placed) const;

    // What a page gets: content streams to put before and after its own (the first saves
    // the graphics state that the last restores) and its fonts' resource entries.
    struct PageAdditions {
        int before = 0;
        int after = 0;
        QByteArray fonts; // "/Name n 0 R" lines for the /Font dictionary
    };
    // The fonts and the text streams as PDF objects numbered from `nextObject` (which comes
    // back past the last one used); `pageHeights` holds each page's height in points.
    // `placed` gets each object's number and where it starts in the result.
    QByteArray objects(int& nextObject, const std::vector<double>& pageHeights, std::map<int, PageAdditions>& pages,
                       std::vector<std::pair<int, qsizetype>>& placed) const;

private:
    struct Face;
    void putFont(size_t face, int type0, int& nextObject, QByteArray& out,
                 std::vector<std::pair<int, qsizetype>>& placed) const;
    int faceOf(const QRawFont& font);

    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<std::pair<QRawFont, int>> m_known; // fonts met, their face or -1
    std::map<int, QByteArray> m_pages; // content of a page's text
    std::map<int, std::vector<int>> m_pageFaces; // faces a page uses
    int m_lastFont = -1;
};

// A number as a PDF writes it: at most six decimals, no trailing zeros; putPdfNumber writes
// it at `p` (at most kPdfNumberRoom characters) and returns the end.
constexpr int kPdfNumberRoom = 28;
char* putPdfNumber(char* p, double v);
void appendPdfNumber(QByteArray& out, double v);
// Appends stream objects: deflated at `level` (1 to 12, 6 the usual balance), or as they
// are at level 0. A whole buffer is deflated at once, twice as fast as zlib deflates it
// and a little smaller. One writer keeps its compressor from stream to stream: setting
// one up takes fresh memory, more than deflating a page costs.
class PdfStreamWriter {
public:
    PdfStreamWriter();
    ~PdfStreamWriter();
    PdfStreamWriter(const PdfStreamWriter&) = delete;
    PdfStreamWriter& operator=(const PdfStreamWriter&) = delete;
    void append(QByteArray& out, int number, const char* data, qsizetype size, int level,
                const QByteArray& extraKeys = QByteArray());

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace widgets
