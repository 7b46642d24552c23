/*
 * Copies a grid's visible columns and rows into plain texts, cuts them into pages and paints each
 * page in points. The constructor gathers everything and ends in paginate(), which turns column
 * widths into edges and rows into page starts; a new page layout runs paginate() again over the
 * same rows. paintPage() draws from those stored results, and print() calls it page by page at the
 * device's scale. After construction the grid is used just for the footer, which its host may
 * change for each page.
 */
#include "platform/widgets/grid/GridPrinter.h"

#include "platform/ui/Dialogs.h"

#include "platform/widgets/grid/GridColor.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridModel.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

namespace widgets {

namespace {

// Body rows share this one height, so paginate() finds the rows on a page by a plain division.
constexpr double kRowHeight = 14; // points
constexpr double kFontSize = 9; // points, as pixels of the point-scaled painter
constexpr double kPad = 2; // points left and right of a cell's text
constexpr double kBox = 8; // points, the side of a printed check box
constexpr int kMostHeaderLines = 3;

// Counts line feeds, which the constructor has made the sole line break: "a\nb" takes 2 lines, an
// empty text 0.
int headerLines(const QString& text) { return text.isEmpty() ? 0 : int(text.count(QLatin1Char('\n')) + 1); }

Qt::Alignment cellAlign(int a) {
    return (a == AlignRight ? Qt::AlignRight : a == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// A caption wraps at its blanks only when each word fits the width; else it is cut short
// with an ellipsis on one line, never drawn into its neighbour.
bool wrapsWithin(const QFontMetricsF& fm, const QString& text, double width) {
    // Runs of blanks count as one break, and an empty caption passes.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(word) > width)
            return false;
    return true;
}

// The box is centred in the row's height: in a row from 0 to 14 it runs from 3 to 11. The
// painter's state is put back at the end because paintPage() goes on drawing the row's other cells
// with its own pen.
void drawCheckBox(QPainter& p, const QRectF& cell, int align, bool ticked) {
    const double x = align == AlignCenter ? cell.center().x() - kBox / 2
        : align == AlignRight             ? cell.right() - kBox
                                          : cell.left();
    const QRectF box(x, cell.center().y() - kBox / 2, kBox, kBox);
    p.save();
    p.setPen(QPen(Qt::black, 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    if (ticked) {
        QPainterPath tick;
        tick.moveTo(box.left() + 1.6, box.center().y());
        tick.lineTo(box.left() + 3.4, box.bottom() - 1.6);
        tick.lineTo(box.right() - 1.4, box.top() + 1.6);
        p.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    p.restore();
}

} // namespace

// The base font and the settings are set before the body runs, since font() measures the captions
// with the first and the row loop reads the second. Rows are stored as texts, so later changes in
// the grid do not reach the pages.
GridPrinter::GridPrinter(GridControl& grid, const GridPrinterSettings& settings, bool selectedOnly)
    : m_grid(&grid), m_settings(settings), m_base(grid.layout().options.font) {
    // Parts break into lines at a carriage return, a line feed or both.
    for (QString* text : {&m_settings.header[0], &m_settings.header[1], &m_settings.header[2], &m_settings.footer[0],
                          &m_settings.footer[1], &m_settings.footer[2]})
        text->replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const GridLayout& layout = grid.layout();
    const QFontMetricsF bold(font(true));
    std::vector<int> shown;
    for (int c : layout.displayOrder()) {
        const GridColumn* col = layout.column(c);
        if (!col->visible())
            continue;
        // The lists filled here stay parallel, one entry for each visible column in display order.
        // Row cells, ticks and column edges use the same index, so a new list must be filled here
        // too.
        shown.push_back(c);
        m_captions << col->caption();
        m_aligns.push_back(col->textAlignment());
        m_headerAligns.push_back(col->headerAlignment());
        m_checkColumns.push_back(gridShowsCheckBox(*col));
        // As wide as the grid shows it, and never narrower than its caption.
        m_widths.push_back(qMax(col->width() / 20.0, bold.horizontalAdvance(col->caption()) + 2 * kPad + 1));
        double word = 0;
        for (const QString& w : col->caption().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            word = qMax(word, bold.horizontalAdvance(w));
        // A caption's longest word plus 5 points of room is the narrowest width that keeps the
        // word whole. It is capped at the column's own width, so fitting cannot widen a column to
        // reach it.
        m_leasts.push_back(qMin(m_widths.back(), word + 2 * kPad + 1));
    }
    std::vector<int> rows;
    if (selectedOnly)
        rows = grid.selectedRows();
    else
        for (int r = 1, n = grid.rowCount(); r <= n; ++r)
            rows.push_back(r);
    // Many pages take a while to gather: after a moment their progress shows, with Cancel.
    ui::LongWork work(QStringLiteral("Preparing %1 rows for printing...").arg(rows.size()), int(rows.size()));
    int taken = 0;
    for (int r : rows) {
        // Progress is reported on the first row and every 64th after it. A cancel drops the rows
        // already taken, so no partial list remains; the flag then skips the totals row and makes
        // print() refuse.
        if (taken++ % 64 == 0 && !work.step(taken)) {
            m_cancelled = true;
            m_rows.clear();
            break;
        }
        const GridRowData d = grid.rowData(r);
        Row row;
        if (d.rowType == RowGroupHeader) {
            if (!m_settings.printGroupRows)
                continue;
            row.kind = GroupHeader;
            row.level = d.groupLevel;
            row.caption = d.groupCaption;
        } else if (d.rowType == RowRecord) {
            // Each column adds both a tick and a cell, an empty text standing beside a check box,
            // so the two lists keep the same length and paintPage() can index either.
            for (size_t i = 0; i < shown.size(); ++i) {
                row.ticks.push_back(m_checkColumns[i] ? char(gridChecked(d.value(shown[i]))) : char(-1));
                row.cells << (m_checkColumns[i] ? QString() : d.cellText(shown[i]));
            }
            // Without a matching style the colours stay unset, and the row prints black on bare
            // paper.
            if (const GridFormatStyle* s = layout.findStyle(d.rowStyle)) {
                row.backColor = s->backColor;
                row.foreColor = s->foreColor;
                row.bold = s->bold;
                row.italic = s->italic;
            }
        } else if (d.rowType == RowGroupFooter && d.status >= 2) {
            if (!m_settings.printGroupRows)
                continue;
            row.kind = GroupFooter;
            row.level = d.groupLevel;
            // Columns without an aggregate still add an empty cell, which keeps the later totals
            // under their own columns.
            for (int c : shown) {
                const GridColumn* col = layout.column(c);
                row.cells << (col->aggregate() != AggNone ? col->totalPrefix() + d.cellText(c) : QString());
            }
        } else {
            continue;
        }
        m_rows.push_back(std::move(row));
    }
    // The totals under the grid stand for all its rows: a print of some rows leaves them out.
    if (!m_cancelled && !selectedOnly && layout.options.totalsRow != 0) {
        // A totals row whose texts are all empty is left out, so it takes no line on the last
        // page.
        Row totals;
        totals.kind = Totals;
        bool any = false;
        for (int c : shown) {
            totals.cells << grid.totalText(c);
            any = any || !totals.cells.back().isEmpty();
        }
        if (any)
            m_rows.push_back(std::move(totals));
    }
    // Runs after a cancel as well, so that there is at least one page start and one column edge
    // for paintPage() to read.
    paginate();
}

// Sizes are set in pixels because the painter is scaled until one pixel is one point; a size of 0
// means the usual 9. Measuring and painting both take their fonts from here, so a caption found to
// fit in paginate() also fits on the page.
QFont GridPrinter::font(bool bold, double size) const {
    QFont f = m_base;
    f.setPixelSize(int(size > 0 ? size : kFontSize));
    f.setBold(bold);
    // Widths measured here must hold at every scale the page is painted in.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Letters stay letters: a ligature ("fi") would reach a PDF as one glyph that its
    // readers cannot search or copy as the two letters.
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

// Pages are cut anew without reading the grid again. The page count may shrink, and a page number
// kept from before may then lie past the end.
void GridPrinter::setPageLayout(const QPageLayout& page) {
    m_settings.page = page;
    paginate();
}

// The part with the most lines sets the height for all three, and half a row is added below: two
// lines give 28 + 7 = 35 points, no text gives 0.
double GridPrinter::headerHeight() const {
    int lines = 0;
    for (const QString& h : m_settings.header)
        lines = qMax(lines, headerLines(h));
    return lines * kRowHeight + (lines ? kRowHeight / 2 : 0);
}

// The order matters: column edges decide how captions wrap, and the wrapped lines decide how many
// rows fit. Letter paper with 36 point margins leaves a height of 720; without a page header, less
// 21 for the footer and 14 for one caption line, 685 remain, which is 48 rows.
void GridPrinter::paginate() {
    const QRectF body = m_settings.page.paintRect(QPageLayout::Point);
    // The edges are running sums that start at 0: widths 100 and 50 give 0, 100, 150.
    m_edges.assign(1, 0);
    for (double w : fittedWidths(body.width()))
        m_edges.push_back(m_edges.back() + w);

    m_headerLines = 1;
    const QFontMetricsF bold(font(true));
    for (int i = 0; i < m_captions.size(); ++i) {
        const double width = m_edges[size_t(i) + 1] - m_edges[size_t(i)] - 2 * kPad;
        if (bold.horizontalAdvance(m_captions[i]) <= width || !wrapsWithin(bold, m_captions[i], width))
            continue;
        const QRectF need = bold.boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, m_captions[i]);
        // The tallest caption wins, up to the limit of three lines. Taking off 0.01 absorbs
        // measuring noise: a ratio of 2.005 stays 2 lines instead of becoming 3.
        m_headerLines =
            qBound(m_headerLines, int(std::ceil(need.height() / bold.lineSpacing() - 0.01)), kMostHeaderLines);
    }

    const double footer = kRowHeight * 1.5;
    const double rowsHeight =
        body.height() - headerHeight() - footer - (m_settings.printColumnHeaders ? m_headerLines * kRowHeight : 0);
    // At least one row a page, even on very small paper; a step of 0 would keep the loop below
    // from ending.
    m_rowsPerPage = qMax(1, int(rowsHeight / kRowHeight));
    m_pageStarts.clear();
    // The second condition gives an empty print one page, with its headers and footer. With 48
    // rows a page, 100 rows start pages at 0, 48 and 96.
    for (int r = 0; r < int(m_rows.size()) || m_pageStarts.empty(); r += m_rowsPerPage)
        m_pageStarts.push_back(r);
}

// Without Fit Width the columns keep their own widths and may run past the page, where paintPage()
// clips them.
std::vector<double> GridPrinter::fittedWidths(double page) const {
    std::vector<double> widths = m_widths;
    double total = 0, least = 0;
    for (size_t i = 0; i < widths.size(); ++i)
        total += widths[i], least += m_leasts[i];
    if (!m_settings.fitWidth || total <= 0)
        return widths;
    // Fit Width spreads the columns over the page. Narrowing them keeps each caption's
    // longest word whole where the page has room for all of them; the others give way.
    std::vector<bool> held(widths.size(), false);
    // Each pass shares what the held columns leave among the others. For a page of 200, widths 300
    // and 100 and leasts 60 and 80, the first pass gives 150 and 50; the second column is then
    // held at 80, and the next pass gives 120 and 80. A held column is never released, so the loop
    // ends.
    for (bool again = true; again;) {
        again = false;
        double free = 0, fixed = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            if (held[i])
                fixed += m_leasts[i];
            else
                free += m_widths[i];
        }
        const double scale = free > 0 ? (page - fixed) / free : 1.0;
        for (size_t i = 0; i < widths.size(); ++i) {
            widths[i] = held[i] ? m_leasts[i] : m_widths[i] * scale;
            // Columns are held just when the page is narrower than the columns but wider than all
            // the leasts together; otherwise they all scale alike.
            if (!held[i] && total > page && least < page && widths[i] < m_leasts[i])
                held[i] = again = true;
        }
    }
    return widths;
}

// Each call starts from the settings' texts, so what the host wrote for one page does not carry
// into the next. The host's handler must run directly within the signal, because the parts are
// read back right after it. If the grid is gone, the settings' texts are used as they are.
QStringList GridPrinter::pageFooter(int page) const {
    QStringList parts{m_settings.footer[0], m_settings.footer[1], m_settings.footer[2]};
    if (!m_grid)
        return parts;
    // The grid holds the print's footer while its host hears of the page.
    for (int i = 0; i < 3; ++i)
        m_grid->setPrintFooterPart(i + 1, parts[i]);
    emit m_grid->beforePrintPage(page, pageCount());
    for (int i = 0; i < 3; ++i)
        parts[i] = m_grid->printFooterPart(i + 1);
    return parts;
}

// A page out of range paints nothing and raises no event. The footer is fetched first, so the
// host's handler runs before the painter's state is touched.
void GridPrinter::paintPage(QPainter& p, int page) const {
    if (page < 1 || page > pageCount())
        return;
    const QStringList footer = pageFooter(page);
    const QRectF body = m_settings.page.paintRect(QPageLayout::Point);
    p.save();
    // From here on coordinates count from the corner of the printable area, and the clip cuts off
    // columns that run past it.
    p.translate(body.topLeft());
    p.setClipRect(QRectF(QPointF(0, 0), body.size()));
    const double w = body.width();
    p.setPen(Qt::black);

    // Header parts: left, centre, right.
    const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const double hh = headerHeight();
    for (int i = 0; i < 3; ++i) {
        p.setFont(font(i == 0, i == 0 ? 11 : kFontSize));
        p.drawText(QRectF(0, 0, w, hh), aligns[i] | Qt::AlignTop, m_settings.header[i]);
    }
    double y = hh;
    const std::vector<double>& xs = m_edges;
    const double right = qMin(w, xs.back());
    const int columns = int(xs.size()) - 1;
    // Text and check boxes share this inset: a column from 0 to 100 holds them between 2 and 98.
    auto cell = [&](int i, double top, double height) {
        return QRectF(xs[size_t(i)] + kPad, top, xs[size_t(i) + 1] - xs[size_t(i)] - 2 * kPad, height);
    };
    // One line of text in a cell, cut short with an ellipsis where it is wider.
    auto drawCell = [&](const QRectF& r, int align, const QString& text) {
        if (text.isEmpty() || r.width() <= 0)
            return;
        // Measured with the painter's current font, so the caller must set the font before drawing
        // a cell.
        const QString shown = QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, r.width());
        p.save();
        // The clip reaches over the right padding to the column's edge. It is intersected with the
        // page's clip, since replacing that would let a wide column draw into the margin.
        p.setClipRect(r.adjusted(0, 0, kPad, 0), Qt::IntersectClip);
        p.drawText(r, cellAlign(align), shown);
        p.restore();
    };

    if (m_settings.printColumnHeaders) {
        const double height = m_headerLines * kRowHeight;
        const QFont bold = font(true);
        const QFontMetricsF fm(bold);
        p.setFont(bold);
        p.fillRect(QRectF(0, y, right, height), QColor(230, 230, 230));
        for (int i = 0; i < columns; ++i) {
            const QRectF r = cell(i, y, height);
            // The same test as in paginate(), so a caption wraps here just when its lines were
            // counted there. One that needs more than three lines is cut by the clip.
            if (m_headerLines > 1 && fm.horizontalAdvance(m_captions[i]) > r.width() &&
                wrapsWithin(fm, m_captions[i], r.width())) {
                p.save();
                p.setClipRect(r.adjusted(0, 0, kPad, 0), Qt::IntersectClip);
                p.drawText(r, cellAlign(m_headerAligns[size_t(i)]) | Qt::TextWordWrap, m_captions[i]);
                p.restore();
            } else {
                drawCell(r, m_headerAligns[size_t(i)], m_captions[i]);
            }
            if (i > 0) {
                p.setPen(QPen(QColor(160, 160, 160), 0.5));
                p.drawLine(QPointF(xs[size_t(i)], y + 2), QPointF(xs[size_t(i)], y + height - 2));
                // The next caption is drawn with this pen, so the separator's grey must not stay.
                p.setPen(Qt::black);
            }
        }
        y += height;
        p.drawLine(QPointF(0, y), QPointF(right, y));
    }
    const int first = m_pageStarts[size_t(page - 1)];
    const int last = qMin(int(m_rows.size()), first + m_rowsPerPage);
    for (int r = first; r < last; ++r) {
        const Row& row = m_rows[size_t(r)];
        const QRectF line(0, y, right, kRowHeight);
        switch (row.kind) {
            case GroupHeader:
                p.setFont(font(true));
                p.fillRect(line, QColor(240, 240, 240));
                // Each level moves the caption 12 points in, and the width shrinks by as much:
                // level 3 starts at 26 and still ends 2 points before the right edge.
                drawCell(QRectF((row.level - 1) * 12 + kPad, y, right - (row.level - 1) * 12 - 2 * kPad, kRowHeight),
                         AlignLeft, row.caption);
                break;
            case Record: {
                QFont f = font(row.bold);
                f.setItalic(row.italic);
                p.setFont(f);
                if (row.backColor)
                    p.fillRect(line, gridColor(*row.backColor));
                p.setPen(row.foreColor ? gridColor(*row.foreColor) : QColor(Qt::black));
                for (int i = 0; i < columns && i < row.cells.size(); ++i) {
                    if (row.ticks[size_t(i)] >= 0)
                        drawCheckBox(p, cell(i, y, kRowHeight), m_aligns[size_t(i)], row.ticks[size_t(i)] == 1);
                    else
                        drawCell(cell(i, y, kRowHeight), m_aligns[size_t(i)], row.cells[i]);
                }
                // Group captions, totals and the footer draw with the current pen and would
                // otherwise take this row's colour.
                p.setPen(Qt::black);
                break;
            }
            case GroupFooter:
            case Totals:
                p.setFont(font(true));
                if (row.kind == GroupFooter)
                    p.fillRect(line, QColor(248, 248, 248));
                else
                    p.drawLine(QPointF(0, y + 0.5), QPointF(right, y + 0.5));
                for (int i = 0; i < columns && i < row.cells.size(); ++i)
                    drawCell(cell(i, y, kRowHeight), m_aligns[size_t(i)], row.cells[i]);
                break;
        }
        y += kRowHeight;
    }

    // Footer parts along the bottom.
    p.setFont(font());
    // Takes the lower 14 of the 21 points that paginate() keeps free below the rows.
    const QRectF foot(0, body.height() - kRowHeight, w, kRowHeight);
    for (int i = 0; i < 3; ++i)
        p.drawText(foot, aligns[i] | Qt::AlignVCenter, footer.value(i));
    p.restore();
}

// On false, an empty error text means cancelled and a filled one means that the device did not
// start; on success the text is left untouched. The job name and page layout are set before the
// painter begins, because they must be in place when the first page opens.
bool GridPrinter::print(QPagedPaintDevice& device, QString* error) const {
    if (m_cancelled) {
        if (error)
            *error = QString();
        return false;
    }
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setDocName(m_settings.jobName);
    device.setPageLayout(m_settings.page);
    QPainter p;
    if (!p.begin(&device)) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    // The painter starts at the printable area; pages are painted in points from the
    // paper's corner.
    const int dpi = device.logicalDpiX();
    const QRect printable = device.pageLayout().paintRectPixels(dpi);
    const double s = dpi / 72.0;
    ui::LongWork work(QStringLiteral("Printing %1 pages...").arg(pageCount()), pageCount());
    for (int i = 1; i <= pageCount(); ++i) {
        // Cancelled: the printer's job or the export's file is dropped whole.
        if (!work.step(i - 1)) {
            p.end();
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            if (error)
                *error = QString();
            return false;
        }
        // Beginning the painter has already opened the first page, so a new one is needed just
        // between pages.
        if (i > 1)
            device.newPage();
        p.save();
        // The shift comes before the scaling, so it is in device pixels. At 600 dpi a 36 point
        // margin is 300 pixels: this moves back by 300, and paintPage() moves in again by 36
        // points. Saving and restoring around each page keeps shift and scale from adding up.
        p.translate(-printable.left(), -printable.top());
        p.scale(s, s);
        paintPage(p, i);
        p.restore();
    }
    p.end();
    return true;
}

} // namespace widgets
