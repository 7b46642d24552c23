#pragma once
// One grid row as the row-format event and callers see it: its kind, values and cell
// texts, and the display settings a handler may change (texts, cell and row styles,
// pictures, a group header's caption).

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <vector>

namespace widgets {

class GridRowData {
public:
    int rowType = 0; // GridRowType: 0 record, 1 group header, 2 other
    int status = 0; // 2 and above for rows that stand for a record or a group
    int position = 0; // 1-based displayed row
    int rowIndex = 0; // 1-based record position in the grid's order (records only)
    double bookmark = 0; // records only
    int sourceRow = -1;

    // Columns are 1-based layout indexes.
    QVariant value(int column) const { return valid(column) ? m_values[size_t(column - 1)] : QVariant(); }
    QString cellText(int column) const;
    void setDisplayText(int column, const QString& text) { m_texts.insert(column, text); }
    bool hasDisplayText(int column) const { return m_texts.contains(column); }
    QString cellStyle(int column) const { return m_cellStyles.value(column); }
    void setCellStyle(int column, const QString& style) { m_cellStyles.insert(column, style); }
    QPixmap cellPicture(int column) const { return m_pictures.value(column); }
    void setCellPicture(int column, const QPixmap& p) { m_pictures.insert(column, p); }
    QString rowStyle;

    // Group header rows.
    int groupColumn = 0; // 1-based column index
    int groupLevel = 0; // 1 = outermost
    QVariant groupValue;
    QString groupValueText;
    int groupRowCount = 0;
    QString groupCaption; // what the header shows; the hook may set it

    // Filled by the grid.
    void setValues(std::vector<QVariant> values, std::vector<QString> texts) {
        m_values = std::move(values);
        m_baseTexts = std::move(texts);
    }
    int columnCount() const { return int(m_values.size()); }

private:
    bool valid(int c) const { return c >= 1 && c <= int(m_values.size()); }
    std::vector<QVariant> m_values;
    std::vector<QString> m_baseTexts;
    QHash<int, QString> m_texts, m_cellStyles;
    QHash<int, QPixmap> m_pictures;
};

inline QString GridRowData::cellText(int column) const {
    if (m_texts.contains(column))
        return m_texts.value(column);
    return column >= 1 && column <= int(m_baseTexts.size()) ? m_baseTexts[size_t(column - 1)] : QString();
}

} // namespace widgets
