#pragma once
// What the report model reads of a grid: view, groups, columns, font, heights, colours and
// rows. The grid control meets it through GridReportSource; tests give plain lists.

#include <QFont>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace reports {

struct ReportGridColumn {
    int index = 0; // the grid's own column index
    bool visible = true;
    QString key;
    QString caption;
    int width = 0; // twips
    QString footerPrefix;
    bool dropDown = false; // shows a drop-down list
};

class ReportGridSource {
public:
    virtual ~ReportGridSource() = default;
    virtual int viewMode() const = 0; // 0 table, otherwise cards
    virtual int groupCount() const = 0;
    virtual int groupColumn(int group) const = 0; // 1-based group -> column index
    virtual int columnCount() const = 0;
    virtual ReportGridColumn columnAt(int position) const = 0; // 1-based display position
    virtual ReportGridColumn columnByIndex(int index) const = 0;
    virtual QFont font() const = 0;
    // The font of the column captions, which the column widths were made to hold.
    virtual QFont headerFont() const { return font(); }
    virtual int rowHeight() const = 0; // twips
    virtual int headerHeight() const = 0; // twips
    virtual int groupRowBackColor() const = 0; // BGR
    // Displayed rows (1-based), group headers included.
    virtual int rowCount() const = 0;
    virtual int rowType(int row) const = 0; // 0 record, 1 group header, 2 group footer
    virtual QVariant value(int row, int column) const = 0;
    virtual QString text(int row, int column) const = 0;
    // Group header and footer rows: level (1 = outermost) and caption.
    virtual int groupLevel(int) const { return 1; }
    virtual QString groupCaption(int) const { return QString(); }
};

using ReportGridPtr = std::shared_ptr<ReportGridSource>;

// A grid given as plain values: the probe and the tests use it.
class ListGridSource : public ReportGridSource {
public:
    int mode = 0;
    std::vector<int> groups; // column indexes
    std::vector<ReportGridColumn> columns; // in display order
    QFont gridFont;
    QFont captionFont; // the column captions'
    int rowHeightTwips = 300, headerHeightTwips = 300, groupBack = 0xC0C0C0;
    std::vector<std::vector<QVariant>> rows; // values by column position - 1
    // Group header rows by 1-based row: {level, caption}.
    std::vector<std::pair<int, QString>> headers;
    // Group footer rows by 1-based row: their level (0 = no footer).
    std::vector<int> footers;

    int viewMode() const override { return mode; }
    int groupCount() const override { return int(groups.size()); }
    int groupColumn(int group) const override { return groups.at(size_t(group - 1)); }
    int columnCount() const override { return int(columns.size()); }
    ReportGridColumn columnAt(int position) const override { return columns.at(size_t(position - 1)); }
    ReportGridColumn columnByIndex(int index) const override {
        for (const auto& c : columns)
            if (c.index == index)
                return c;
        return {};
    }
    QFont font() const override { return gridFont; }
    QFont headerFont() const override { return captionFont; }
    int rowHeight() const override { return rowHeightTwips; }
    int headerHeight() const override { return headerHeightTwips; }
    int groupRowBackColor() const override { return groupBack; }
    int rowCount() const override { return int(rows.size()); }
    int rowType(int row) const override { return header(row) ? 1 : footer(row) > 0 ? 2 : 0; }
    int groupLevel(int row) const override {
        return header(row) ? header(row)->first : footer(row) > 0 ? footer(row) : 1;
    }
    int footer(int row) const { return size_t(row - 1) < footers.size() ? footers[size_t(row - 1)] : 0; }
    QString groupCaption(int row) const override { return header(row) ? header(row)->second : QString(); }
    const std::pair<int, QString>* header(int row) const {
        const size_t i = size_t(row - 1);
        return i < headers.size() && headers[i].first > 0 ? &headers[i] : nullptr;
    }
    QVariant value(int row, int column) const override {
        const auto& r = rows.at(size_t(row - 1));
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].index == column && i < r.size())
                return r[i];
        return {};
    }
    QString text(int row, int column) const override { return value(row, column).toString(); }
};

} // namespace reports
