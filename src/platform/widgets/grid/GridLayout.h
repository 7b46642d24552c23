#pragma once
// The grid's layout as a plain data object: every column, style, group, sort key and
// option the grid shows. The grid widget keeps its state in one of these, and code with
// no window (the catalog build) fills one directly and serialises it; a layout saved from
// one grid loads into any other. Widths are twips, colours OLE colours.

#include "platform/win/Twips.h"

#include <QFont>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace widgets {

class GridControl;

// Cell editors by column.
enum GridEditType {
    EditNone = 0,
    EditTextBox = 1,
    EditCheckBox = 2,
    EditCalendarCombo = 4,
    EditDropDown = 5,
    EditCustom = -1
};
// Typed comparisons for sorting and grouping; anything else compares as text.
enum GridSortType { SortText = 1, SortNumeric = 2, SortDate = 3, SortDateTime = 4, SortTime = 5 };
// Column kinds: a column of type 1 is never offered for grouping; 3 is a check box.
enum GridColumnType { ColumnText = 0, ColumnNoGroup = 1, ColumnCheckBox = 3 };
enum GridAlignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
enum GridViewMode { ViewTable = 0, ViewCard = 1 };
// A row that is none (status 0) also reads as RowOther.
enum GridRowType { RowRecord = 0, RowGroupHeader = 1, RowGroupFooter = 2, RowOther = 2 };
// Footer totals.
enum GridAggregate {
    AggNone = 0,
    AggCount = 1,
    AggSum = 2,
    AggAverage = 3,
    AggMin = 4,
    AggMax = 5,
    AggStdDev = 6,
    AggValueCount = 7
};

// What a layout change was about; the grid widget listens through this.
class GridLayoutObserver {
public:
    virtual ~GridLayoutObserver() = default;
    virtual void layoutTouched(bool structural) = 0;
};

class GridLayout;

// One column. Setters tell the owning layout's observer (the widget) to repaint or rebuild.
class GridColumn {
public:
    QString key() const { return m_key; } // the data field's name, as created
    void setKey(const QString& v) {
        m_key = v;
        touch(true);
    }
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& v) {
        m_dataField = v;
        touch(true);
    }
    QString caption() const { return m_caption; }
    void setCaption(const QString& v) {
        m_caption = v;
        touch(false);
    }
    // The second caption the view dialogs list.
    QString markerText() const { return m_markerText; }
    void setMarkerText(const QString& v) {
        m_markerText = v;
        touch(false);
    }
    int width() const { return m_width; } // twips
    void setWidth(int twips) {
        m_width = twips < 0 ? 0 : twips;
        touch(false);
    }
    bool visible() const { return m_visible; }
    void setVisible(bool v) {
        m_visible = v;
        touch(false);
    }
    int columnType() const { return m_columnType; }
    void setColumnType(int v) {
        m_columnType = v;
        touch(false);
    }
    int editType() const { return m_editType; }
    void setEditType(int v) {
        m_editType = v;
        touch(false);
    }
    int sortType() const { return m_sortType; }
    void setSortType(int v) {
        m_sortType = v;
        touch(true);
    }
    int textAlignment() const { return m_textAlignment; }
    void setTextAlignment(int v) {
        m_textAlignment = v;
        touch(false);
    }
    int headerAlignment() const { return m_headerAlignment; }
    void setHeaderAlignment(int v) {
        m_headerAlignment = v;
        touch(false);
    }
    QString format() const { return m_format; }
    void setFormat(const QString& v) {
        m_format = v;
        touch(false);
    }
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int v) {
        m_maxLength = v < 0 ? 0 : v;
        touch(false);
    }
    QVariant defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QVariant& v) {
        m_defaultValue = v;
        touch(false);
    }
    // How an empty value is stored: 0 zero, 1 null, 2 empty text.
    int emptyValue() const { return m_emptyValue; }
    void setEmptyValue(int v) {
        m_emptyValue = v;
        touch(false);
    }
    int valueKind() const { return m_valueKind; }
    void setValueKind(int v) {
        m_valueKind = v;
        touch(false);
    }
    bool isText() const { return m_isText; }
    void setIsText(bool v) {
        m_isText = v;
        touch(false);
    }
    int wordWrapLines() const { return m_lines; }
    int maxLines() const { return m_maxLines; }
    void setLines(int lines, int maxLines) {
        m_lines = lines;
        m_maxLines = maxLines;
        touch(false);
    }
    bool calculated() const { return m_calculated; }
    void setCalculated(bool v) {
        m_calculated = v;
        touch(false);
    }
    int aggregate() const { return m_aggregate; }
    void setAggregate(int v) {
        m_aggregate = v;
        touch(false);
    }
    QString totalFormat() const { return m_totalFormat; }
    void setTotalFormat(const QString& v) {
        m_totalFormat = v;
        touch(false);
    }
    QString totalPrefix() const { return m_totalPrefix; }
    void setTotalPrefix(const QString& v) {
        m_totalPrefix = v;
        touch(false);
    }
    // Display position, 1-based, among all columns.
    int position() const;
    void setPosition(int pos);
    // 1-based index in the column collection.
    int index() const;
    bool isGrouped() const;

    // A grid acting as drop-down under this column (not owned, not saved with the layout).
    // Null once the drop-down grid is gone. A column whose drop-down replaces its values
    // sorts and groups by what it shows (as the list's replacing column sorts), unless it
    // is told to keep to its stored values.
    GridControl* dropDown() const;
    void setDropDown(GridControl* g, bool sortByStoredValue = false);
    bool sortsByShownValue() const;
    // In the group levels or sort keys.
    bool isOrdered() const;

private:
    friend class GridLayout;
    void touch(bool structural);
    GridLayout* m_owner = nullptr;
    QString m_key, m_dataField, m_caption, m_markerText, m_format, m_totalFormat, m_totalPrefix;
    int m_width = 1500;
    bool m_visible = true;
    int m_columnType = ColumnText;
    int m_editType = EditTextBox;
    int m_sortType = SortText;
    int m_textAlignment = AlignLeft, m_headerAlignment = AlignLeft;
    int m_maxLength = 0;
    QVariant m_defaultValue;
    int m_emptyValue = 1;
    int m_valueKind = 1;
    bool m_isText = false;
    int m_lines = 1, m_maxLines = 1;
    bool m_calculated = false;
    int m_aggregate = AggNone;
    int m_position = 0; // display order key; normalised by the layout
    QPointer<GridControl> m_dropDown;
    bool m_sortByStoredValue = false;
};

// A named style for rows and cells (row formats, colour cells).
struct GridFormatStyle {
    QString name;
    std::optional<int> backColor; // OLE colours; unset = the grid's own
    std::optional<int> foreColor;
    bool bold = false, italic = false, strikeOut = false, underline = false;
    int predefined = 0; // kept for the layouts that set it
    bool operator==(const GridFormatStyle&) const = default;
};

// A group level or a sort key: a column (1-based index) and an order (1 ascending, -1 descending).
struct GridSortKey {
    int column = 0;
    int order = 1;
    bool operator==(const GridSortKey&) const = default;
};

// Everything a grid shows apart from its rows.
struct GridOptions {
    int borderStyle = 1, headerStyle = 0;
    bool scrollToolTips = false, showToolTips = false;
    int scrollToolTipColumn = 1;
    bool columnHeaders = true, rowHeaders = false, groupByBoxVisible = true;
    bool useEvenOddColor = false;
    int evenRowColor = 0x00FFFFFF, oddRowColor = 0x00F0F0F0;
    bool recordNavigator = false, columnAutoResize = false, emptyRows = false;
    bool allowRowSizing = true, allowColumnDrag = true, automaticSort = true;
    int rowHeight = 0; // twips, the preview lines not counted; 0 follows the font
    int selectionStyle = 0;
    bool multiSelect = false;
    int gridLines = -1, gridLineStyle = 2;
    bool actAsDropDown = false, continuousScroll = true;
    bool allowEdit = true, allowDelete = false, allowAddNew = false;
    int lockType = 3;
    int totalsRow = 0; // 2 = a totals row under the rows
    int frozenColumns = 0; // leading visible columns that stay when scrolling
    QString previewColumn; // key of the column shown under each row
    int previewLines = 0, previewIndent = 0;
    int viewMode = ViewTable;
    int cardWidth = 3750, cardCaptionHeight = 300;
    QString cardCaptionPrefix;
    bool cardColumnHeaders = true;
    int defaultGroupExpansion = 0; // 0 all expanded, otherwise all collapsed
    QString groupByBoxInfoText = QStringLiteral("Drag a column header here to group by that column.");
    QString noneCaption = QStringLiteral("None"), todayCaption = QStringLiteral("Today");
    int backColor = int(0x80000005), backColorBkg = int(0x80000005), backColorTop = int(0x8000000C);
    int backColorHeader = int(0x8000000F), groupRowBackColor = int(0x8000000F);
    int foreColor = int(0x80000008), foreColorHeader = int(0x80000012), groupRowForeColor = int(0x80000012);
    int boundColumnIndex = 0, replaceColumnIndex = 0;
    QFont font, columnHeaderFont;
    // A font the user chose for this grid: it stays with the layout where the grid would
    // otherwise take the program's interface font.
    bool fontChosen = false, columnHeaderFontChosen = false;
    bool operator==(const GridOptions&) const = default;
};

class GridLayout {
public:
    GridLayout() = default;
    GridLayout(const GridLayout& other) { *this = other; }
    GridLayout& operator=(const GridLayout& other);

    // Columns (1-based index, or by key ignoring case). Null when missing.
    int columnCount() const { return int(m_columns.size()); }
    GridColumn* column(int index);
    const GridColumn* column(int index) const;
    GridColumn* column(const QString& key);
    const GridColumn* column(const QString& key) const;
    // Column at a 1-based display position.
    GridColumn* columnAtPosition(int position);
    int columnIndexOf(const GridColumn* c) const;
    // Appends a column keyed and bound to `key`.
    GridColumn* addColumn(const QString& key, const QString& caption = QString());
    void removeColumn(int index);
    void clearColumns();
    // Column indexes in display order.
    std::vector<int> displayOrder() const;
    void moveColumn(int index, int newPosition);

    std::vector<GridFormatStyle> formatStyles;
    // Null when missing; add fails (null) when the name exists.
    GridFormatStyle* findStyle(const QString& name);
    const GridFormatStyle* findStyle(const QString& name) const;
    GridFormatStyle* addStyle(const QString& name);
    bool removeStyle(const QString& name);
    // Drops every style whose name begins with `prefix` (case counts).
    int removeStylesWithPrefix(const QString& prefix);

    std::vector<GridSortKey> groups;
    std::vector<GridSortKey> sortKeys;
    GridOptions options;

    // The layout text: versioned JSON of every attribute. Loading replaces everything;
    // it fails (false, `error` set) on text that is not a layout.
    QString toJson() const;
    bool fromJson(const QString& text, QString* error = nullptr);
    static constexpr int kVersion = 1;

    bool operator==(const GridLayout& o) const;

    // Set by the widget that shows this layout.
    void setObserver(GridLayoutObserver* o) { m_observer = o; }
    void touch(bool structural) {
        if (m_observer)
            m_observer->layoutTouched(structural);
    }

private:
    friend class GridColumn;
    void normalisePositions();
    std::vector<std::unique_ptr<GridColumn>> m_columns;
    GridLayoutObserver* m_observer = nullptr;
};

// The stored layout container: the layout text as UTF-16LE bytes, zipped (archives start
// "PK"). Reading accepts raw UTF-16LE too; fewer than two bytes is an error.
QByteArray layoutToBytes(const QString& layoutText);
std::optional<QString> layoutFromBytes(const QByteArray& bytes, QString* error = nullptr);

// Widths: 15 twips per pixel at 96 dpi.
inline int twipsToPixels(int twips) { return win::TwipsToPixels(twips); }
inline int pixelsToTwips(int px) { return win::PixelsToTwips(px); }

} // namespace widgets
