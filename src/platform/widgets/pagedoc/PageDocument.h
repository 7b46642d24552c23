#pragma once
// The page-layout document the reports draw into: pages in twips, a current position
// that moves with text, tables and new pages, measured text boxes, tables that are held
// from their start to their end and then laid out (breaking over pages and repeating
// their heading row), and "left|centre|right" headers and footers with "%d" for the
// page number. Every call also goes into an ordered stream (text boxes, paragraphs,
// tables, pictures, raw HTML, page breaks) from which the HTML and RTF writers work.
//
// Text is laid out on a fixed 1440-dpi grid with hinting off (fonts are sized in twips),
// so the preview, the printer and the PDF break every line at the same place. Drawing a
// page fills the document's glyph cache: one thread at a time draws a document.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace widgets {

// A header or footer is "left|centre|right": its parts, always at least three, and
// whether it has any text at all.
QStringList bandParts(const QString& text);
bool blankParts(const QString& text);

// Text and table-cell alignment.
enum PageAlign { PageAlignLeft = 0, PageAlignCenter = 1, PageAlignRight = 2 };

// A header or footer part broken into its lines: a carriage return (with or without a
// line feed) or a line feed starts the next. Print and every export break it alike.
QStringList bandPartLines(const QString& part);

// Cell settings of PageDocument::setTableCell (row 0 = the heading row). The numbers below
// 1000 are the printer control's, which reports give as their format says; the others are
// this layer's own and never meet them.
enum PageTableSetting {
    TableRows = 1, // number of body rows (any cell address)
    TableRowHeight = 7, // fixed row height in twips, 0 = fits the text
    TableRowEmphasis = 8, // 1: the row's text is bold (a report's outermost group rows)
    TableKeepWithNext = 11, // true: no page break between this row and the next
    TableColWidth = 13, // column width in twips
    TableColSpan = 17, // the cell spans this many columns
    TableCellText = 18,
    TableCellAlign = 19, // PageAlign
    TableBackColor = 20, // QRgb; -1 = none
    TableForeColor = 21, // QRgb
    TableCellPicture = 29, // QImage
    TablePictureFit = 30, // 0: the picture keeps its proportions inside the cell; else it fills it
    TableKeepTogether = 32, // true: the row is never split over two pages (RTF keeps it so)
    TableRuleAbove = 36, // 1: a rule over the row's top edge (between a report's outermost groups)
    // Ours, no control setting.
    TableFontBold = 1030,
    TableFontSize = 1032, // points
    TableFontItalic = 1036,
    TableCellPictureFile = 1029, // HTML output shows this picture file (beside the pages) in the cell
};

struct PageTableCell {
    QString text;
    int align = -1; // -1: the column's alignment
    int span = 1;
    QRgb back = 0;
    bool hasBack = false;
    QRgb fore = 0xff000000;
    QImage picture;
    QString pictureFile; // HTML: a picture file beside the pages
    signed char bold = -1; // -1: the table's font
    signed char italic = -1;
    float fontSize = 0; // 0: the table's font
    bool stretchPicture = false;
};

// Row settings of a table (TableKeepWithNext, TableKeepTogether, TableRuleAbove).
struct PageTableRow {
    bool keepWithNext = false;
    bool keepTogether = false;
    bool ruleAbove = false;
};

// A table as the caller gave it; row 0 is the heading row (empty when there are no headings).
struct PageTable {
    QVector<int> colWidths; // once laid out, as drawn (see addTable)
    QVector<int> colAligns;
    QVector<QVector<PageTableCell>> rows; // rows[0] = headings
    QVector<int> rowHeights; // 0 = fits the text
    QVector<PageTableRow> rowSettings; // one per row, headings included
    bool hasHeadings = false;
    int align = 0; // PageAlign of the whole table on the page
    QFont font;
    int left = 0; // where it was laid out
    int columnCount() const { return colWidths.size(); }
    int bodyRows() const { return rows.size() - 1; }
    // The table's font with the cell's own bold, italic and size.
    QFont cellFont(const PageTableCell& cell) const;
};

// One entry of the ordered stream.
struct PageStreamItem {
    enum Kind { TextBox, Paragraph, Table, Picture, RawHtml, PageBreak };
    Kind kind = TextBox;
    QString text;
    QRectF rect; // twips; page-relative for boxes and pictures
    int page = 0; // 0-based page it starts on
    int align = PageAlignLeft;
    QFont font;
    QRgb color = 0xff000000;
    QRgb fill = 0; // text boxes drawn filled
    bool filled = false;
    bool framed = false;
    std::shared_ptr<const PageTable> table;
    QImage picture;
};

// A run of simple text (one glyph a character) on one line in one font and colour: its
// glyphs, their places in twips and the character each stands for.
struct PageGlyphRun {
    const QRawFont& font;
    QRgb color;
    const QList<quint32>& glyphs;
    const QList<QPointF>& positions;
    const QString& chars;
};
// Takes a run in place of the painter (true) or leaves it to be painted (false).
using PageGlyphSink = std::function<bool(const PageGlyphRun&)>;

// What a page is drawn onto, in twips: a painter (preview, printer, Qt's PDF writer) or a
// writer of our own. Fills and pictures come first, then the frames, then the text.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    virtual void fill(const QRectF& rect, QRgb color) = 0;
    virtual void picture(const QRectF& rect, const QImage& image) = 0;
    virtual void frames(const QVector<QRectF>& rects, double penWidth) = 0;
    virtual void glyphs(const PageGlyphRun& run) = 0;
    // Text to be shaped (other scripts, a font without outlines to read, the header and
    // footer), its baseline starting at `at`.
    virtual void text(const QPointF& at, const QFont& font, QRgb color, const QString& text) = 0;
};

// The glyphs of simple text (Latin without marks: one glyph a character) appended to a
// run starting at `origin`, with their places; false (nothing appended) for other text.
bool appendSimpleGlyphs(const QRawFont& font, const QString& text, const QPointF& origin, QList<quint32>& glyphs,
                        QList<QPointF>& positions, QString& chars);

// The glyphs of simple text looked up once a character and font, kept by the document
// for its layout and every drawing of its pages: a long table repeats a few dozen characters.
class PageGlyphCache {
public:
    PageGlyphCache();
    ~PageGlyphCache();
    PageGlyphCache(const PageGlyphCache&) = delete;
    PageGlyphCache& operator=(const PageGlyphCache&) = delete;

    struct Font;

private:
    friend class PageDocument;
    std::vector<std::unique_ptr<Font>> m_fonts; // by the document's font index
};

class PageDocument {
public:
    PageDocument();
    ~PageDocument();
    PageDocument(const PageDocument&) = delete;
    PageDocument& operator=(const PageDocument&) = delete;

    // ---- page set-up (twips; Letter portrait with one-inch margins by default) ----
    void setOrientation(int landscape); // 0 portrait, 1 landscape: swaps width and height to fit
    int orientation() const { return m_pageW > m_pageH ? 1 : 0; }
    void setPageWidth(int twips) { m_pageW = twips; }
    void setPageHeight(int twips) { m_pageH = twips; }
    int pageWidth() const { return m_pageW; }
    int pageHeight() const { return m_pageH; }
    void setMargins(int left, int top, int right, int bottom);
    int marginLeft() const { return m_marginL; }
    int marginTop() const { return m_marginT; }
    int marginRight() const { return m_marginR; }
    int marginBottom() const { return m_marginB; }
    // Heights kept for the header and the footer (0 when they are empty).
    int headerHeight() const;
    int footerHeight() const;
    int bodyTop() const { return m_marginT + headerHeight(); }
    int bodyBottom() const { return m_pageH - m_marginB - footerHeight(); }
    int bodyWidth() const { return m_pageW - m_marginL - m_marginR; }

    // ---- document ----
    void startDoc();
    void endDoc(); // lays out an open table; writes the export file when one is set
    void newPage();
    bool isOpen() const { return m_open; }
    int pageCount() const { return m_pages.size(); }
    int currentPage() const { return m_pages.size() - 1; }

    // "left|centre|right"; "%d" is the page number. Applies to the current page and later ones.
    void setHeader(const QString& text);
    void setFooter(const QString& text);
    QString header() const { return m_header; }
    QString footer() const { return m_footer; }
    void setHeaderFont(const QFont& font) { m_headerFont = font; }
    QFont headerFont() const { return m_headerFont; }
    void setFont(const QFont& font) { m_font = font; }
    QFont font() const { return m_font; }

    // ---- drawing ----
    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }
    void setTextAlign(int align) { m_align = align; }
    int textAlign() const { return m_align; }
    void setTextColor(QRgb c) { m_textColor = c; }
    void setFillColor(QRgb c) { m_fillColor = c; }
    void setFillStyle(int style) { m_fillStyle = style; } // 0 filled, 1 none

    // A text box at (left, top). width <= 0: to the right margin; height <= 0: as high as
    // the text. Measuring only sets textHeight(); drawing also moves y below the box.
    void textBox(const QString& text, double left, double top, double width, double height, bool wordWrap,
                 bool measureOnly, bool framed);
    double textHeight() const { return m_textHeight; }
    // Flowing text from the current position to the right margin, over pages as needed.
    void paragraph(const QString& text);
    void rectangle(double left, double top, double right, double bottom);
    // mode 0 stretches the picture to the box, 1 keeps its shape inside it.
    void picture(const QImage& image, double left, double top, double width, double height, int mode = 0);
    // Goes into the stream only (the HTML writer copies it).
    void rawHtml(const QString& html);

    // ---- tables ----
    // format "<1440|>900": per column an alignment ("<" left, ">" right, "^" centre; "_" and
    // other marks are ignored) and a width in twips. headings "|"-separated (empty = none);
    // body rows ";"-separated with "|" between the cells. When the table is laid out, a
    // column narrower than its widest word (headings included) is widened to hold it, with
    // room the other columns leave beyond their own widest words or the page beside the
    // table; where there is not enough, its words break as they must.
    void startTable();
    void addTable(const QString& format, const QString& headings, const QString& body);
    void endTable();
    bool tableOpen() const { return m_table != nullptr; }
    void setTableCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value);
    QVariant tableCell(int setting, int row, int col) const;

    // ---- export ----
    void setExportFile(const QString& path) { m_exportFile = path; }
    QString exportFile() const { return m_exportFile; }
    void setExportFormat(int format) { m_exportFormat = format; }
    int exportFormat() const { return m_exportFormat; }
    // The navigation bar of HTML pages: 0 above, 1 below every page.
    void setHtmlPageCode(int part, const QString& code);
    QString htmlPageCode(int part) const { return m_pageCode[part == 0 ? 0 : 1]; }
    // Export formats written by endDoc(): RTF (PageRtf.h) and HTML pages (PageHtml.h).
    enum ExportFormat { ExportNone = 0, ExportRtf = 5, ExportHtml = 6 };
    // A writer registered for a format replaces the built-in one.
    using ExportWriter = std::function<bool(const PageDocument&, const QString& path)>;
    static void registerExportWriter(int format, ExportWriter writer);
    bool lastExportOk() const { return m_exportOk; }
    QString lastExportError() const { return m_exportError; }

    const QVector<PageStreamItem>& stream() const { return m_stream; }

    // Paints page `index` (0-based) in twips onto a painter already scaled to twips; the
    // simple text runs a sink takes are left to it.
    void paintPage(QPainter& painter, int index, const PageGlyphSink& sink = {}) const;
    void drawPage(PageCanvas& canvas, int index) const;
    // The text drawn on a page (0-based), one drawn line a line, in drawing order.
    QString pageText(int index) const;
    // Told each page's number (1-based) as it begins; false stops a table's layout there,
    // keeping the pages laid out so far. startDoc keeps it.
    void setPageHandler(std::function<bool(int page)> handler) { m_onPage = std::move(handler); }
    bool stopped() const { return m_stopped; }
    // The header a page (0-based) was begun with, "%d" not yet replaced.
    QString pageHeader(int index) const {
        return index >= 0 && index < m_pages.size() ? m_pages.at(index).header : QString();
    }

    // The font as laid out: sized in twips, hinting off.
    static QFont layoutFont(const QFont& font);
    // Lines of `text` in `width` twips (no wrapping when wordWrap is off: one line per paragraph).
    static QStringList breakLines(const QFont& layoutFont, const QString& text, double width, bool wordWrap);

private:
    // One drawing of a page, in twips.
    struct Op {
        enum Kind : unsigned char { Text, Frame, Fill, Image };
        Kind kind = Text;
        unsigned char align = 0;
        int font = 0; // index into m_fonts, or into m_images for Image
        QRgb color = 0;
        QRectF rect;
        QString text;
    };
    struct Page {
        QString header, footer;
        QVector<Op> ops;
    };
    int fontIndex(const QFont& layout);
    PageGlyphCache::Font& glyphFont(int index) const;
    void addPage(bool toStream);
    void drawLines(const QStringList& lines, const QFont& layout, const QRectF& box, int align, QRgb color);
    struct TableRun;
    struct TableRowLayout;
    void layoutTable();
    void layoutTableRow(TableRun& run, int row, TableRowLayout& out);
    void drawTableRow(TableRun& run, int row, const TableRowLayout& lay, double y);
    double placeTableRows(TableRun& run);
    PageTableCell* cellAt(int row, int col);

    int m_pageW = 12240, m_pageH = 15840;
    int m_marginL = 1440, m_marginT = 1440, m_marginR = 1440, m_marginB = 1440;
    QString m_header, m_footer;
    QFont m_headerFont, m_font;
    double m_x = 0, m_y = 0, m_textHeight = 0;
    int m_align = PageAlignLeft;
    QRgb m_textColor = 0xff000000, m_fillColor = 0xffffffff;
    int m_fillStyle = 1;
    bool m_open = false;
    QVector<Page> m_pages;
    std::function<bool(int)> m_onPage;
    bool m_stopped = false;
    QVector<QFont> m_fonts; // laid-out fonts the ops point into
    mutable PageGlyphCache m_glyphs; // by the index into m_fonts
    QVector<QImage> m_images;
    QVector<PageStreamItem> m_stream;
    std::unique_ptr<PageTable> m_table;
    QString m_exportFile;
    int m_exportFormat = 0;
    QString m_pageCode[2];
    bool m_exportOk = true;
    QString m_exportError;
};

} // namespace widgets
