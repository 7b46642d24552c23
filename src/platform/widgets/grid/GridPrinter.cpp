#include "platform/widgets/grid/GridPrinter.h"

#include "platform/widgets/grid/GridControl.h"

#include <QPainter>
#include <QPrinter>

namespace widgets {

namespace {

constexpr double kRowHeight = 14;  // points
constexpr double kFontSize = 9;    // points, as pixels of the point-scaled painter

QFont printFont(const QFont& base, bool bold = false, double size = kFontSize)
{
    QFont f = base;
    f.setPixelSize(int(size));
    f.setBold(bold);
    return f;
}

int headerLines(const QString& text)
{
    return text.isEmpty() ? 0 : int(text.count(QLatin1Char('\n')) + 1);
}

} // namespace

GridPrinter::GridPrinter(const GridControl& grid, const GridPrinterSettings& settings, bool selectedOnly)
    : m_settings(settings)
{
    // Parts break into lines at a carriage return, a line feed or both.
    for (QString* text : {&m_settings.header[0], &m_settings.header[1], &m_settings.header[2],
                          &m_settings.footer[0], &m_settings.footer[1], &m_settings.footer[2]})
        text->replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const GridLayout& layout = grid.layout();
    std::vector<int> shown;
    for (int c : layout.displayOrder())
        if (layout.column(c)->visible()) {
            shown.push_back(c);
            m_captions << layout.column(c)->caption();
            m_aligns.push_back(layout.column(c)->textAlignment());
            m_widths.push_back(layout.column(c)->width() / 20.0);
        }
    std::vector<int> rows;
    if (selectedOnly)
        rows = grid.selectedRows();
    else
        for (int r = 1, n = grid.rowCount(); r <= n; ++r)
            rows.push_back(r);
    for (int r : rows) {
        const GridRowData d = grid.rowData(r);
        Row row;
        if (d.rowType == RowGroupHeader) {
            if (!m_settings.printGroupRows)
                continue;
            row.kind = 1;
            row.level = d.groupLevel;
            row.caption = d.groupCaption;
        } else if (d.rowType == RowRecord) {
            for (int c : shown)
                row.cells << d.cellText(c);
        } else {
            continue;
        }
        m_rows.push_back(std::move(row));
    }
    paginate();
}

void GridPrinter::setPageLayout(const QPageLayout& page)
{
    m_settings.page = page;
    paginate();
}

double GridPrinter::headerHeight() const
{
    int lines = 0;
    for (const QString& h : m_settings.header)
        lines = qMax(lines, headerLines(h));
    return lines * kRowHeight + (lines ? kRowHeight / 2 : 0);
}

void GridPrinter::paginate()
{
    const QRectF body = m_settings.page.paintRect(QPageLayout::Point);
    double total = 0;
    for (double w : m_widths)
        total += w;
    m_scale = m_settings.fitWidth && total > body.width() && total > 0 ? body.width() / total : 1.0;
    const double footer = kRowHeight * 1.5;
    const double rowsHeight = body.height() - headerHeight() - footer
                              - (m_settings.printColumnHeaders ? kRowHeight : 0);
    m_rowsPerPage = qMax(1, int(rowsHeight / kRowHeight));
    m_pageStarts.clear();
    for (int r = 0; r < int(m_rows.size()) || m_pageStarts.empty(); r += m_rowsPerPage)
        m_pageStarts.push_back(r);
}

void GridPrinter::paintPage(QPainter& p, int page) const
{
    if (page < 1 || page > pageCount())
        return;
    const QRectF body = m_settings.page.paintRect(QPageLayout::Point);
    const QFont base = p.font();
    p.save();
    p.translate(body.topLeft());
    const double w = body.width();
    p.setPen(Qt::black);

    // Header parts: left, centre, right.
    const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const double hh = headerHeight();
    for (int i = 0; i < 3; ++i) {
        p.setFont(printFont(base, i == 0, i == 0 ? 11 : kFontSize));
        p.drawText(QRectF(0, 0, w, hh), aligns[i] | Qt::AlignTop, m_settings.header[i]);
    }
    double y = hh;
    std::vector<double> xs{0};
    for (double cw : m_widths)
        xs.push_back(xs.back() + cw * m_scale);
    const double right = qMin(w, xs.back());
    auto cellAlign = [](int a) {
        return (a == AlignRight ? Qt::AlignRight : a == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    };
    if (m_settings.printColumnHeaders) {
        p.setFont(printFont(base, true));
        p.fillRect(QRectF(0, y, right, kRowHeight), QColor(230, 230, 230));
        for (int i = 0; i < m_captions.size(); ++i)
            p.drawText(QRectF(xs[i] + 2, y, xs[i + 1] - xs[i] - 4, kRowHeight), cellAlign(AlignLeft), m_captions[i]);
        y += kRowHeight;
        p.drawLine(QPointF(0, y), QPointF(right, y));
    }
    const int first = m_pageStarts[size_t(page - 1)];
    const int last = qMin(int(m_rows.size()), first + m_rowsPerPage);
    for (int r = first; r < last; ++r) {
        const Row& row = m_rows[size_t(r)];
        if (row.kind == 1) {
            p.setFont(printFont(base, true));
            p.fillRect(QRectF(0, y, right, kRowHeight), QColor(240, 240, 240));
            p.drawText(QRectF((row.level - 1) * 12 + 2, y, w, kRowHeight), cellAlign(AlignLeft), row.caption);
        } else {
            p.setFont(printFont(base));
            for (int i = 0; i < row.cells.size() && i < int(m_aligns.size()); ++i)
                p.drawText(QRectF(xs[size_t(i)] + 2, y, xs[size_t(i) + 1] - xs[size_t(i)] - 4, kRowHeight),
                           cellAlign(m_aligns[size_t(i)]), row.cells[i]);
        }
        y += kRowHeight;
    }

    // Footer parts along the bottom.
    p.setFont(printFont(base));
    const QRectF foot(0, body.height() - kRowHeight, w, kRowHeight);
    for (int i = 0; i < 3; ++i)
        p.drawText(foot, aligns[i] | Qt::AlignVCenter, m_settings.footer[i]);
    p.restore();
}

bool GridPrinter::print(QPrinter& printer, QString* error) const
{
    printer.setDocName(m_settings.jobName);
    printer.setPageLayout(m_settings.page);
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    // The painter works in points on the whole page.
    const QRectF full = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double s = printer.resolution() / 72.0;
    for (int i = 1; i <= pageCount(); ++i) {
        if (i > 1)
            printer.newPage();
        p.save();
        p.translate(full.left() - page.left(), full.top() - page.top());
        p.scale(s, s);
        paintPage(p, i);
        p.restore();
    }
    p.end();
    return true;
}

} // namespace widgets
