#pragma once
// What differs between the output types while a report is rendered: how pages break,
// where pictures, ticks and stored HTML go, how table rows keep together. The renderer
// picks one writer for the run's output type and asks it; it never tests the type itself.

#include "reports/ReportOutputType.h"

#include <QPointF>
#include <QString>
#include <memory>

namespace widgets {
class PageDocument;
}

namespace reports {

class ReportFormatWriter {
public:
    virtual ~ReportFormatWriter() = default;
    // The writer of an output type (None and unknown types write as the preview does).
    static std::unique_ptr<ReportFormatWriter> For(ReportOutputType type);
    virtual ReportOutputType type() const = 0;

    // How a picture goes into the document: not at all, only as room on the line (Word
    // keeps no pictures), as an HTML picture file, or drawn on the page.
    enum class Pictures { None, RoomOnly, Html, Drawn };
    virtual Pictures cardPictures() const { return Pictures::Drawn; }
    virtual Pictures tablePictures() const { return Pictures::Drawn; }
    // The logo above the first line: drawn in the top margin, as HTML, or left out.
    virtual Pictures logo() const { return Pictures::None; }
    // Where a drawn picture sits against its frame.
    virtual QPointF pictureOffset() const { return {15, 0}; }
    // A picture field without a picture shows its empty frame.
    virtual bool framesEmptyPictures() const { return false; }
    // The extra width of an unticked check box's empty picture.
    virtual double untickedExtraWidth() const { return 0; }
    // A ticked check box as the text "Y" on a card, and in a table, in place of the tick.
    virtual bool ticksAsTextOnCards() const { return false; }
    virtual bool ticksAsTextInTables() const { return false; }

    // A stored HTML field: its plain text as a paragraph (HTML writes the stored HTML).
    virtual void writeHtmlField(widgets::PageDocument& vs, const QString& plain, const QString& html) const;
    // Ends the page. nRowHeight: the section's row height, for formats that fill the page.
    virtual void breakPage(widgets::PageDocument& vs, int nRowHeight) const;
    // Documents that flow (HTML, Word) start each report after the first on a new page.
    virtual bool flows() const { return false; }

    // Tables: rows before a new table begins (0: one table whatever its length); the
    // row count the table is told at its start (-1: the grid's).
    virtual int tableRowLimit() const { return 0; }
    // Word rows: a detail row may break over pages, a group row may not.
    virtual bool keepsRowsTogether() const { return false; }
    // The columns a group row's caption spans, of n.
    virtual int groupCaptionSpan(int n) const { return n; }
    // First-level group rows emphasised with a rule above; the row before a footer kept
    // with it on one page.
    virtual bool marksGroupRows() const { return true; }
};

} // namespace reports
