/*
 * Holds the rendering rules of each output type as small classes without data of their own.
 * ReportFormatWriter::For picks the class for a type, and the renderer then asks that object. Each
 * class overrides just the answers in which it differs from its base, so a changed default in the
 * base class reaches the writers that do not override it.
 */
#include "reports/ReportFormatWriter.h"

#include "platform/widgets/common/HtmlSafe.h"
#include "platform/widgets/pagedoc/PageDocument.h"

#include <algorithm>

namespace reports {

// The stored HTML is ignored here; a format that wants it has to override this.
void ReportFormatWriter::writeHtmlField(widgets::PageDocument& vs, const QString& plain, const QString&) const {
    vs.paragraph(plain);
}

void ReportFormatWriter::breakPage(widgets::PageDocument& vs, int) const { vs.newPage(); }

namespace {

// The print preview.
class RegularWriter : public ReportFormatWriter {
public:
    ReportOutputType type() const override { return ReportOutputType::Regular; }
    Pictures logo() const override { return Pictures::Drawn; }
    bool framesEmptyPictures() const override { return true; }
};

// Takes the drawn logo and the empty picture frames from RegularWriter, so a change there changes
// the PDF too.
class PdfWriter : public RegularWriter {
public:
    ReportOutputType type() const override { return ReportOutputType::Pdf; }
    QPointF pictureOffset() const override { return {-15, -15}; }
};

// The grid's own printout: a card field's pictures and HTML are left out.
class GridWriter : public ReportFormatWriter {
public:
    ReportOutputType type() const override { return ReportOutputType::Grid; }
    // Only card pictures are dropped; pictures in tables keep the base class's Drawn.
    Pictures cardPictures() const override { return Pictures::None; }
    void writeHtmlField(widgets::PageDocument&, const QString&, const QString&) const override {}
};

class HtmlWriter : public ReportFormatWriter {
public:
    ReportOutputType type() const override { return ReportOutputType::Html; }
    Pictures cardPictures() const override { return Pictures::Html; }
    Pictures tablePictures() const override { return Pictures::Html; }
    Pictures logo() const override { return Pictures::Html; }
    double untickedExtraWidth() const override { return 30; }
    bool ticksAsTextInTables() const override { return true; }
    bool flows() const override { return true; }
    int tableRowLimit() const override { return 12; }
    bool marksGroupRows() const override { return false; }

    // Stored HTML goes into the page only with what could run taken out.
    void writeHtmlField(widgets::PageDocument& vs, const QString&, const QString& html) const override {
        // The relative position makes this block the reference for absolutely positioned elements
        // in the stored HTML, which would otherwise be placed against something further out.
        vs.rawHtml(QStringLiteral("<DIV STYLE = \"position:relative;width:600px;\">"));
        // Only the stored part passes through the sanitizer; the DIV around it is fixed text.
        vs.rawHtml(widgets::sanitizedHtml(html));
        vs.rawHtml(QStringLiteral("</DIV>"));
    }

    // The page is filled with empty lines and ruled off.
    void breakPage(widgets::PageDocument& vs, int nRowHeight) const override {
        // A row height of 45 or less would divide by zero or less: no filler lines then.
        const int div = nRowHeight - 45;
        // At currentY 5300 with a row height of 345, div is 300 and 6000 / 300 gives 20 empty
        // lines. The division drops any remainder.
        const int n = div > 0 ? int(qlonglong(qRound(vs.currentY() + 700)) / div) : 0;
        QString html;
        for (int i = 0; i < n; ++i)
            html += QLatin1String("<br>");
        // Written before newPage, so that the filler and the rule belong to the page being ended.
        vs.rawHtml(html + QLatin1String("<hr>"));
        vs.newPage();
    }
};

// Ticks become text on cards as well as in tables, unlike HTML, where only tables do so.
class WordWriter : public ReportFormatWriter {
public:
    ReportOutputType type() const override { return ReportOutputType::Word; }
    Pictures cardPictures() const override { return Pictures::RoomOnly; }
    Pictures tablePictures() const override { return Pictures::None; }
    bool ticksAsTextOnCards() const override { return true; }
    bool ticksAsTextInTables() const override { return true; }
    bool flows() const override { return true; }
    bool keepsRowsTogether() const override { return true; }
    // With six columns the caption spans four, with three it spans all three.
    int groupCaptionSpan(int n) const override { return std::min(4, n); }
};

// No type chosen: rendered as the preview would be, without its logo or frames.
class PlainWriter : public ReportFormatWriter {
public:
    ReportOutputType type() const override { return ReportOutputType::None; }
};

} // namespace

// Never returns null: None, and a value outside the listed ones, leave the switch and get the
// PlainWriter. A new output type needs its own case here, or it is rendered plain.
std::unique_ptr<ReportFormatWriter> ReportFormatWriter::For(ReportOutputType type) {
    switch (type) {
        case ReportOutputType::Regular: return std::make_unique<RegularWriter>();
        case ReportOutputType::Pdf: return std::make_unique<PdfWriter>();
        case ReportOutputType::Grid: return std::make_unique<GridWriter>();
        case ReportOutputType::Html: return std::make_unique<HtmlWriter>();
        case ReportOutputType::Word: return std::make_unique<WordWriter>();
        case ReportOutputType::None: break;
    }
    return std::make_unique<PlainWriter>();
}

} // namespace reports
