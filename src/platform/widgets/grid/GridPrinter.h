#pragma once
// Printing a grid as the grid itself shows it: the printer settings (header and footer
// texts by part, fit to the page width, the job name), the rows taken when printing
// starts (all or the selected ones, group headers, group footers and the totals row
// included, check boxes as boxes), pages laid out in points and painted for the printer
// and the print preview alike. Before each page is painted the grid raises
// beforePrintPage, so its host can put the page number into a footer part.

#include <QFont>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace widgets {

class GridControl;

// Header and footer parts 1 to 3 stand left, centre and right.
struct GridPrinterSettings {
    bool printColumnHeaders = true;
    bool printGroupRows = true;
    QString header[3];
    QString footer[3];
    bool fitWidth = true;
    QString jobName;
    QPageLayout page =
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point);
};

class GridPrinter {
public:
    // Takes the rows now: the selected ones with selectedOnly, else all (then the totals
    // row too, when the grid shows one).
    GridPrinter(GridControl& grid, const GridPrinterSettings& settings, bool selectedOnly);

    const GridPrinterSettings& settings() const { return m_settings; }
    void setPageLayout(const QPageLayout& page);
    int pageCount() const { return int(m_pageStarts.size()); }
    // The user cancelled while the rows were taken: nothing is to be printed or shown.
    bool cancelled() const { return m_cancelled; }
    int rowCount() const { return int(m_rows.size()); }
    // Column edges in points from the left page margin, as printed (count + 1 values).
    const std::vector<double>& columnEdges() const { return m_edges; }
    // Lines the column header row takes: more than one when a caption wraps to fit.
    int headerLineCount() const { return m_headerLines; }
    // The three footer parts of a page (1-based), as the grid's host set them for it.
    QStringList pageFooter(int page) const;
    // Paints page (1-based) with the painter in points, the page's top left at 0,0.
    void paintPage(QPainter& painter, int page) const;
    // Prints every page on a printer or PDF writer; false with the reason when it cannot start,
    // false with no reason when the user cancelled it (a long print shows its progress).
    bool print(QPagedPaintDevice& device, QString* error = nullptr) const;

private:
    enum RowKind { Record, GroupHeader, GroupFooter, Totals };
    struct Row {
        RowKind kind = Record;
        int level = 0;
        QStringList cells;
        std::vector<char> ticks; // per column: -1 no box, 0 empty box, 1 ticked
        QString caption;
        std::optional<int> backColor, foreColor; // OLE colours of the row's format style
        bool bold = false, italic = false;
    };
    void paginate();
    // The columns' widths for a page that wide (points), fitted when Fit Width is on.
    std::vector<double> fittedWidths(double page) const;
    double headerHeight() const;
    QFont font(bool bold = false, double size = 0) const;

    QPointer<GridControl> m_grid;
    GridPrinterSettings m_settings;
    QFont m_base;
    QStringList m_captions;
    std::vector<int> m_aligns, m_headerAligns;
    std::vector<bool> m_checkColumns;
    std::vector<double> m_widths; // points, wide enough for each caption, before fitting
    std::vector<double> m_leasts; // points, the longest word of each caption: narrower cuts it
    std::vector<double> m_edges; // points, after fitting
    std::vector<Row> m_rows;
    bool m_cancelled = false;
    std::vector<int> m_pageStarts;
    int m_headerLines = 1;
    int m_rowsPerPage = 1;
};

} // namespace widgets
