// Printing the grid: title, optional subtitle and date on every page, column headers,
// then all or the selected rows as shown, group headers included.

#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridColor.h"
#include "platform/widgets/grid/GridControl.h"

#include <QDate>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace widgets {

bool GridControl::printTo(QPagedPaintDevice* device, const GridPrintOptions& opts, QString* error)
{
    device->setPageOrientation(opts.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter p;
    if (!p.begin(device)) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    const QRect page = p.viewport();
    // Lay out in points (1/72 inch) whatever the device resolution.
    const double scale = device->logicalDpiX() / 72.0;
    p.scale(scale, scale);
    const int width = int(page.width() / scale), height = int(page.height() / scale);

    std::vector<int> shown;
    int total = 0;
    for (int c : m_layout.displayOrder())
        if (m_layout.column(c)->visible()) {
            shown.push_back(c);
            total += m_layout.column(c)->width();
        }
    const double wscale = total > 0 ? std::min(1.0, double(width) / (total / 20.0)) : 1.0;   // twips to points
    std::vector<int> xs;
    double x = 0;
    for (int c : shown) {
        xs.push_back(int(x));
        x += m_layout.column(c)->width() / 20.0 * wscale;
    }
    xs.push_back(int(x));

    std::vector<int> rows;
    if (opts.selectedOnly)
        rows = selectedRows();
    else
        for (int r = 1, n = rowCount(); r <= n; ++r)
            rows.push_back(r);

    QFont body = m_layout.options.font;
    body.setPointSizeF(9);
    QFont head = m_layout.options.columnHeaderFont;
    head.setPointSizeF(9);
    head.setBold(true);
    QFont title = body;
    title.setPointSizeF(14);
    title.setBold(true);
    const int line = QFontMetrics(body, device).height() * 72 / device->logicalDpiY() + 4;
    // The footer line keeps its room at the foot of every page; the page count is known
    // before the first page, so a footer can read "2 / 7".
    const int rowsBottom = height - line - 4;
    const int headHeight = 24 + (opts.subtitle.isEmpty() ? 0 : line) + 4 + line;
    int pageCount = 1;
    for (int yy = headHeight, i = 0; i < int(rows.size()); ++i) {
        if (yy + line > rowsBottom) {
            ++pageCount;
            yy = headHeight;
        }
        yy += line;
    }
    int pageNo = 0;
    int y = 0;
    auto startPage = [&] {
        if (pageNo++ > 0)
            device->newPage();
        emit beforePrintPage(pageNo, pageCount);
        p.setFont(body);
        p.setPen(Qt::black);
        const QRect foot(0, height - line, width, line);
        p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_footerParts.value(0));
        p.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter, m_footerParts.value(1));
        p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, m_footerParts.value(2));
        y = 0;
        p.setFont(title);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y, width, 22), Qt::AlignLeft | Qt::AlignVCenter, opts.title);
        if (opts.printDate)
            p.setFont(body), p.drawText(QRect(0, y, width, 22), Qt::AlignRight | Qt::AlignVCenter,
                                         QLocale(QLocale::English, QLocale::UnitedStates)
                                             .toString(QDate::currentDate(), "M/d/yyyy"));
        y += 24;
        if (!opts.subtitle.isEmpty()) {
            p.setFont(body);
            p.drawText(QRect(0, y, width, line), Qt::AlignLeft | Qt::AlignVCenter, opts.subtitle);
            y += line;
        }
        y += 4;
        p.setFont(head);
        p.fillRect(QRect(0, y, xs.back(), line), QColor(230, 230, 230));
        for (size_t i = 0; i < shown.size(); ++i)
            p.drawText(QRect(xs[i] + 2, y, xs[i + 1] - xs[i] - 4, line), Qt::AlignLeft | Qt::AlignVCenter,
                       m_layout.column(shown[i])->caption());
        y += line;
        p.drawLine(0, y, xs.back(), y);
        p.setFont(body);
    };
    startPage();
    for (int r : rows) {
        if (y + line > rowsBottom)
            startPage();
        const GridRowData d = rowData(r);
        if (d.rowType == RowGroupHeader) {
            QFont f = body;
            f.setBold(true);
            p.setFont(f);
            p.fillRect(QRect(0, y, xs.back(), line), QColor(240, 240, 240));
            p.drawText(QRect((d.groupLevel - 1) * 12 + 2, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                       d.groupCaption);
            p.setFont(body);
        } else if (d.rowType == RowRecord) {
            const GridFormatStyle* s = m_layout.findStyle(d.rowStyle);
            if (s && s->backColor)
                p.fillRect(QRect(0, y, xs.back(), line), gridColor(*s->backColor));
            p.setPen(s && s->foreColor ? gridColor(*s->foreColor) : QColor(Qt::black));
            for (size_t i = 0; i < shown.size(); ++i) {
                const GridColumn* c = m_layout.column(shown[i]);
                const int a = c->textAlignment();
                p.drawText(QRect(xs[i] + 2, y, xs[i + 1] - xs[i] - 4, line),
                           (a == AlignRight ? Qt::AlignRight : a == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft)
                               | Qt::AlignVCenter,
                           d.cellText(shown[i]));
            }
            p.setPen(Qt::black);
        }
        y += line;
    }
    p.end();
    return true;
}

bool GridControl::exportPdf(const QString& path, const GridPrintOptions& opts, QString* error)
{
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    pdf.setTitle(opts.title);
    pdf.setCreator(QStringLiteral("Quillark"));
    return printTo(&pdf, opts, error);
}

bool GridControl::pageSetup() { return ui::PrintSetup(); }

bool GridControl::printGrid(const GridPrintOptions& opts)
{
    if (!ui::PrintSetup())
        return false;
    QPrinter printer;
    QString error;
    if (!printTo(&printer, opts, &error)) {
        ui::MsgBox(error, ui::vbCritical);
        return false;
    }
    return true;
}

} // namespace widgets
