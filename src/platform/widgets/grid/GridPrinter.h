#pragma once
// Printing a grid as the grid itself shows it: the printer settings (header and footer
// texts by part, fit to the page width, the job name), the rows taken when printing
// starts (all or the selected ones, group rows included), pages laid out in points and
// painted for the printer and the print preview alike.

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPrinter;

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
    QPageLayout page = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                                   QPageLayout::Point);
};

class GridPrinter {
public:
    // Takes the rows now: the selected ones with selectedOnly, else all.
    GridPrinter(const GridControl& grid, const GridPrinterSettings& settings, bool selectedOnly);

    const GridPrinterSettings& settings() const { return m_settings; }
    void setPageLayout(const QPageLayout& page);
    int pageCount() const { return int(m_pageStarts.size()); }
    int rowCount() const { return int(m_rows.size()); }
    // Paints page (1-based) with the painter in points, the page's top left at 0,0.
    void paintPage(QPainter& painter, int page) const;
    // Prints every page; false with the reason when the printer cannot start.
    bool print(QPrinter& printer, QString* error = nullptr) const;

private:
    struct Row {
        int kind = 0;  // 0 record, 1 group
        int level = 0;
        QStringList cells;
        QString caption;
    };
    void paginate();
    double headerHeight() const;

    GridPrinterSettings m_settings;
    QStringList m_captions;
    std::vector<int> m_aligns;
    std::vector<double> m_widths;  // points, before fitting
    std::vector<Row> m_rows;
    std::vector<int> m_pageStarts;
    double m_scale = 1.0;
    int m_rowsPerPage = 1;
};

} // namespace widgets
