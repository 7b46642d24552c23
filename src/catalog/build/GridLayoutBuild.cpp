// The default grid layout of a catalog: its columns and options from the field rows and
// the generator row, the row styles of its row format, and the footers of its cell formats.
#include "catalog/build/frmBuildProc.h"

#include "catalog/ConfigReaders.h"
#include "catalog/FieldDefaults.h"
#include "catalog/GridColumnRules.h"
#include "catalog/GridServices.h"
#include "catalog/Placeholders.h"
#include "catalog/build/BuildErrors.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridFieldClass.h"

#include <QCoreApplication>
#include <cstdlib>

namespace catalog::build {

namespace {

bool flag(const ado::Recordset* rs, const char* column) {
    return modMain::ReadBooleanValue(rs, QString::fromLatin1(column), true);
}

qint32 number(const ado::Recordset* rs, const char* column, qint32 defaultValue) {
    return modMain::ReadLongValue(rs, QString::fromLatin1(column), defaultValue, true);
}

QString text(const ado::Recordset* rs, const char* column) {
    return modMain::ReadStringValue(rs, QString::fromLatin1(column), QString(), true);
}

// What the generator row says of the grid; a missing row reads as every default.
struct GridGeneratorValues {
    bool bAllowAdd = false, bAllowModify = false, bAllowDelete = false, bDisplayOnlyGrid = false;
    bool bShowGroupByBox = false, bShowRecordNavigator = false, bShowEvenOddColors = false;
    bool bShowRowHeaders = false, bShowColumnHeaders = true, bShowAutoPreview = false;
    bool bOverrideDefaultRowColors = false, bOverrideGridColors = false;
    qint32 nColorRowEven = 16777215, nColorRowOdd = 16777215;
    // The order of the eight colours is shared by three places: these defaults, the column names
    // in Read and the indexes in applyGridOptions. The casts are needed because literals with the
    // high bit set are unsigned and do not fit a qint32 in a braced list.
    qint32 gridColors[8] = {qint32(0x80000005), qint32(0x80000005), qint32(0x8000000C), qint32(0x8000000F),
                            qint32(0x8000000F), qint32(0x80000008), qint32(0x80000012), qint32(0x80000012)};
    qint32 nAutoPreviewIndent = 2000, nAutoPreviewLines = 3;

    static GridGeneratorValues Read(const ado::Recordset* rs) {
        GridGeneratorValues g;
        // The row is read where the recordset stands, without moving it; one standing before the
        // first or past the last row counts as missing.
        if (!rs || rs->IsBOF() || rs->IsEOF())
            return g;
        // flag passes no default of its own, so the initialisers above, such as true for
        // bShowColumnHeaders, hold only when Read has returned early.
        g.bAllowAdd = flag(rs, "qzAllowAdd");
        g.bAllowModify = flag(rs, "qzAllowModify");
        g.bAllowDelete = flag(rs, "qzAllowDelete");
        g.bDisplayOnlyGrid = flag(rs, "qzDisplayOnlyGrid");
        g.bShowGroupByBox = flag(rs, "qzShowGroupByBox");
        g.bShowRecordNavigator = flag(rs, "qzShowRecordNavigator");
        g.bShowEvenOddColors = flag(rs, "qzShowEvenOddColors");
        g.bShowRowHeaders = flag(rs, "qzShowRowHeaders");
        g.bShowColumnHeaders = flag(rs, "qzShowColumnHeaders");
        g.bShowAutoPreview = flag(rs, "qzShowAutoPreview");
        g.bOverrideDefaultRowColors = flag(rs, "qzOverrideDefaultRowColors");
        g.nColorRowEven = number(rs, "qzColorRowEven", g.nColorRowEven);
        g.nColorRowOdd = number(rs, "qzColorRowOdd", g.nColorRowOdd);
        g.bOverrideGridColors = flag(rs, "qzOverrideGridColors");
        const char* const colours[8] = {"qzGridBackColor",       "qzGridBackColorArea",     "qzGridBackColorTop",
                                        "qzGridBackColorHeader", "qzGridBackColorGroupRow", "qzGridForeColor",
                                        "qzGridForeColorHeader", "qzGridForeColorGroupRow"};
        // Each colour falls back on its own default, so a row may set just some of the eight.
        for (int i = 0; i < 8; ++i)
            g.gridColors[i] = number(rs, colours[i], g.gridColors[i]);
        g.nAutoPreviewIndent = number(rs, "qzAutoPreviewIndent", g.nAutoPreviewIndent);
        g.nAutoPreviewLines = number(rs, "qzAutoPreviewLines", g.nAutoPreviewLines);
        return g;
    }
};

bool isTextKind(const QString& letter) {
    // Lists the kinds that are not text, leaving A, E, H, P and unknown letters as text. The
    // length test is needed because contains looks for a substring: an empty letter would be found
    // in the list, and so would "DN".
    static const QString kOther = QStringLiteral("DNBLMTSCRIJK");
    return letter.size() != 1 || !kOther.contains(letter);
}

int editTypeFor(const QString& letter) {
    static const QHash<QString, int> kinds = {{"A", 1}, {"E", 1}, {"H", 1}, {"I", 0},  {"J", 1}, {"K", 1},
                                              {"D", 4}, {"N", 1}, {"B", 2}, {"P", -1}, {"L", 0}, {"M", 0},
                                              {"T", 1}, {"S", 1}, {"C", 1}, {"R", -1}};
    // The letter can come from a sub-catalog's row and be empty or unknown; such a column gets a
    // text box.
    return kinds.value(letter, widgets::EditTextBox);
}

// Moves rs to its nth row (1-based); false when it has fewer.
bool moveToRow(ado::Recordset& rs, long n) {
    // BOF and EOF together mean an empty recordset, on which MoveFirst would fail.
    if (rs.IsBOF() && rs.IsEOF())
        return false;
    rs.MoveFirst();
    // MoveFirst already stands on row 1, so n = 3 needs two moves; with only two rows the second
    // move reaches EOF and the result is false.
    for (long i = 1; i < n && !rs.IsEOF(); ++i)
        rs.MoveNext();
    return !rs.IsEOF();
}

void firstRow(ado::Recordset& rs) {
    if (!(rs.IsBOF() && rs.IsEOF()))
        rs.MoveFirst();
}

} // namespace

void frmBuildProc::BindLayoutColumns(widgets::GridLayout& grid) const {
    grid.clearColumns();
    // The result type settles each column first; what BuildGridLayout later takes from the field
    // rows goes on top of it.
    for (const ado::ColumnInfo& c : m_columns)
        widgets::ApplyFieldClass(*grid.addColumn(c.name), c.type);
    SetTinyIntColumns(grid, m_columns);
}

namespace {

// How a field shows in the grid: a pick column shows, formats and may sort as the
// sub-catalog's replacing column.
struct ColumnKinds {
    // strDisplayType drives alignment, format, editor and width, strSortType the sort alone. The
    // two differ when a pick column shows the replacing column but sorts by the field's own type.
    QString strDisplayType, strSortType, strFormatName;
    bool bReplaced = false;
};

// Starts from the field's own letter and format and replaces them only when the sub-catalog names
// a replacing column that its details really have. With no sub-catalog, a link of 0 or too few
// detail rows, the field's own kinds stand.
ColumnKinds columnKinds(const ado::Recordset& rsDetails, const QString& strType, qint32 nSubCatalog,
                        const ado::Connection& conn, bool bSystemFileSet) {
    ColumnKinds k{strType, strType, text(&rsDetails, "qzFormatName")};
    if (nSubCatalog <= 0)
        return k;
    modMain::OptionalRecordset small = modMain::OpenSmallCatalogInfo(nSubCatalog, conn, bSystemFileSet);
    // The link's size is the 1-based row in the sub-catalog's details, and its sign chooses the
    // sort: 3 shows and sorts as row 3, while -3 shows as row 3 but sorts by the field's own type.
    const qint32 nReplace = small && !small->IsEOF() ? number(&*small, "qzDropDownLinkReplaceColumnId", 0) : 0;
    if (std::abs(nReplace) == 0)
        return k;
    modMain::OptionalRecordset sub =
        modMain::OpenCatalogDetails(nSubCatalog, conn, bSystemFileSet, ado::adLockReadOnly);
    // moveToRow leaves sub standing on the replacing row, which the reads below depend on.
    if (sub && moveToRow(*sub, std::abs(nReplace))) {
        k.bReplaced = true;
        k.strFormatName = text(&*sub, "qzFormatName");
        k.strDisplayType = text(&*sub, "qzFieldDataType");
        if (nReplace > 0)
            k.strSortType = k.strDisplayType;
    }
    return k;
}

// Only checked here: a default that cannot be converted is reported now.
void checkDefaultValue(const ado::Recordset& rsDetails, const QString& strType, const QString& strFormInstance) {
    // The converted value is dropped. An exception from either call travels to the handler in
    // BuildGridLayout and ends the layout of this catalog.
    const QString strDefault = text(&rsDetails, "qzFieldDefaultValue");
    if (strDefault.isEmpty())
        return;
    QVariant v =
        modMain::ExpandPlaceholders(nullptr, nullptr, nullptr, nullptr, strDefault, strFormInstance, false, 0, nullptr);
    modMain::SetFieldDefault(v, strType, true);
}

// The column's display format, footer and empty-value handling from its cell format;
// true when the column got a footer.
bool applyCellFormat(const ado::Recordset& rsDetails, const ColumnKinds& kinds, qint32 nSubCatalog,
                     const GridGeneratorValues& gen, const ado::Connection& conn, bool bSystemFileSet,
                     widgets::GridColumn& column) {
    modMain::OptionalRecordset format;
    bool bFound = false;
    if (!kinds.strFormatName.isEmpty()) {
        format = modMain::OpenCellFormat(conn, bSystemFileSet, kinds.strFormatName);
        // A format counts only when exactly one row has the name; with none or with duplicates the
        // column is treated as having no format.
        bFound = format && format->RecordCount() == 1;
    }
    bool bSet = false;
    QString strFormEdit, strMask, strGrid;
    qint32 nDecimals = 0;
    // Called without a format too; bSet then decides whether strGrid is used below. The edit
    // format, mask and decimals come back as well but play no part in the grid column.
    modMain::FormatGridCell(bFound ? &*format : nullptr, bFound, kinds.strDisplayType, bSet, strFormEdit, strMask,
                            strGrid, nDecimals);
    const bool bFooter = frmBuildProc::SetColumnFooter(bFound ? &*format : nullptr, bFound, column);

    const QString strPrompt = text(&rsDetails, "qzShortPrompt");
    column.setCaption(strPrompt);
    column.setMarkerText(strPrompt);
    column.setDefaultValue(QVariant());
    column.setMaxLength(number(&rsDetails, "qzFieldMaxChars", 0));
    QString strDisplay = bSet ? strGrid : QString();
    // In a text column the placeholders #, A and ? all become @: "##-A?" turns into "@@-@@".
    if (isTextKind(kinds.strDisplayType)) {
        strDisplay.replace(QLatin1Char('#'), QLatin1Char('@'))
            .replace(QLatin1Char('A'), QLatin1Char('@'))
            .replace(QLatin1Char('?'), QLatin1Char('@'));
        // An emptied text cell is stored as Null, as the record form stores it: an empty
        // text would name no row of a table the column refers to, and repeat in a unique one.
        column.setEmptyValue(1);
        // For a replaced pick column the letter tested above is the replacing column's, not the
        // field's, so the column itself is not marked as text.
        column.setIsText(!(nSubCatalog > 0 && kinds.bReplaced));
        column.setLines(1, gen.nAutoPreviewLines);
    } else {
        // As above, 1 stores an emptied cell as Null; a field with qzDBZero gets 0 instead.
        column.setEmptyValue(flag(&rsDetails, "qzDBZero") ? 0 : 1);
        column.setIsText(false);
    }
    column.setFormat(strDisplay);
    return bFooter;
}

// Visibility, the preview memo, calculation, editing and width of the column.
void applyColumnBehaviour(const ado::Recordset& rsDetails, const QString& strType, const ColumnKinds& kinds,
                          qint32 nSubCatalog, const GridGeneratorValues& gen, widgets::GridColumn& column,
                          QString& strPreview) {
    // A memo kept out of the grid is not shown under its rows either.
    const bool bInGrid = flag(&rsDetails, "qzVisibleInGrid");
    // The first E or H field shown in the grid becomes the preview. strPreview is held by the
    // caller across fields, so later memos stay ordinary columns. The preview's own column is
    // hidden because its text appears under the rows.
    if ((strType == QLatin1String("E") || strType == QLatin1String("H")) && gen.bShowAutoPreview &&
        strPreview.isEmpty() && bInGrid) {
        strPreview = column.key();
        column.setVisible(false);
    }
    if (!bInGrid)
        column.setVisible(false);

    const bool bCalculated = flag(&rsDetails, "qzCalculated");
    column.setCalculated(bCalculated);
    // Replaces the sort type and alignments that BuildGridLayout has already set from the letters,
    // so this has to run after them.
    if (bCalculated) {
        column.setSortType(widgets::SortNumeric);
        column.setTextAlignment(widgets::AlignRight);
        column.setHeaderAlignment(widgets::AlignRight);
    }
    // Any one of the three flags closes the cell to editing; otherwise the editor follows the
    // display letter, which for a replaced pick column is the replacing column's.
    const bool bNoEdit =
        flag(&rsDetails, "qzDisplayOnly") || flag(&rsDetails, "qzNoChange") || flag(&rsDetails, "qzNoGridEdit");
    column.setEditType(bNoEdit ? widgets::EditNone : editTypeFor(kinds.strDisplayType));
    const bool bOverride = flag(&rsDetails, "qzOverrideGridColWidth");
    column.setWidth(modMain::ColumnWidthForField(
        bOverride, number(&rsDetails, "qzGridColWidth", 0), number(&rsDetails, "qzFieldWidth", 0), kinds.strDisplayType,
        QStringLiteral("M"), qint32(text(&rsDetails, "qzShortPrompt").size()), nSubCatalog));
}

void applyGridOptions(widgets::GridOptions& o, const GridGeneratorValues& gen, bool bFooter, const QString& strPreview,
                      long nLockColumns) {
    o.totalsRow = bFooter ? 2 : 0;
    // A display-only grid overrides the generator row's own permissions to edit and delete.
    o.allowEdit = gen.bDisplayOnlyGrid ? false : gen.bAllowModify;
    o.allowDelete = gen.bDisplayOnlyGrid ? false : gen.bAllowDelete;
    o.allowAddNew = gen.bAllowAdd;
    o.multiSelect = true;
    o.columnHeaderFont.setBold(false);
    o.font.setBold(false);
    o.viewMode = widgets::ViewTable;
    o.columnHeaders = gen.bShowColumnHeaders;
    o.rowHeaders = gen.bShowRowHeaders;
    o.groupByBoxVisible = gen.bShowGroupByBox;
    o.useEvenOddColor = gen.bShowEvenOddColors;
    // Both flags are needed to replace the colours; with even-odd colours alone the grid keeps
    // those already in its options.
    if (gen.bShowEvenOddColors && gen.bOverrideDefaultRowColors) {
        o.evenRowColor = gen.nColorRowEven;
        o.oddRowColor = gen.nColorRowOdd;
    }
    o.recordNavigator = gen.bShowRecordNavigator;
    o.columnAutoResize = false;
    // A negative lock count freezes no columns.
    o.frozenColumns = qint16(nLockColumns) < 0 ? 0 : qint16(nLockColumns);
    o.previewColumn = strPreview;
    // strPreview is empty when no memo qualified; lines, indent and grid-line settings all turn on
    // that one test, so they change together.
    o.previewLines = strPreview.isEmpty() ? 0 : qint16(gen.nAutoPreviewLines);
    o.previewIndent = strPreview.isEmpty() ? 0 : gen.nAutoPreviewIndent;
    o.gridLines = strPreview.isEmpty() ? -1 : 2;
    o.gridLineStyle = strPreview.isEmpty() ? 2 : 0;
    if (gen.bOverrideGridColors) {
        o.backColor = gen.gridColors[0];
        o.backColorBkg = gen.gridColors[1];
        o.backColorTop = gen.gridColors[2];
        o.backColorHeader = gen.gridColors[3];
        o.groupRowBackColor = gen.gridColors[4];
        o.foreColor = gen.gridColors[5];
        o.foreColorHeader = gen.gridColors[6];
        o.groupRowForeColor = gen.gridColors[7];
    }
}

} // namespace

// Builds the layout in a working grid and hands it back as bytes: the columns are bound, each
// field row is applied to its column, then styles, options and grouping are set and the whole is
// serialised. A std::exception during this ends in a message box and does not reach the caller.
void frmBuildProc::BuildGridLayout(long mCat, widgets::GridLayout& grid, const ado::Recordset* rsGenerator,
                                   ado::Recordset& rsDetails, long nLockColumns, const QString& strRowFormat,
                                   ado::Recordset* rsRowFormat, const QString& strDefaultGroupBy,
                                   const ado::Connection& conn, bool bSystemFileSet, QByteArray& layoutBytes) {
    // Cleared before anything can fail, so the blank-name exit and an error during the build leave
    // no bytes of an earlier layout with the caller.
    layoutBytes.clear();
    try {
        const GridGeneratorValues gen = GridGeneratorValues::Read(rsGenerator);
        // Columns made afresh from the result columns, with no setting of an earlier pass.
        BindLayoutColumns(grid);
        modMain::ApplyGridFonts(grid);

        // Both are gathered over all the fields, so applyGridOptions has to wait until the loop is
        // done.
        bool bFooter = false;
        QString strPreview;
        // The recordset is the caller's, so its cursor is put back on the first row after the
        // loop, on the blank-name exit and in the handler.
        for (firstRow(rsDetails); !rsDetails.IsEOF(); rsDetails.MoveNext()) {
            // Lets waiting events run between fields, and is left out when no application object
            // exists. Handlers may run here, so they must not move rsDetails or change grid.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            const QString strName = text(&rsDetails, "qzFieldName");
            if (strName.isEmpty()) {
                ui::MsgBox(QStringLiteral("SQL Field name is blank in catalog ") + QString::number(mCat) +
                           QStringLiteral("."));
                firstRow(rsDetails);
                grid.clearColumns();
                return;
            }
            const QString strType = text(&rsDetails, "qzFieldDataType");
            // These rows must be left out before the lookup below, which throws when the grid has
            // no column of that name.
            if (strType.isEmpty() || strType == QLatin1String("F") || strType == QLatin1String("G"))
                continue;
            widgets::GridColumn* column = grid.column(strName);
            if (!column)
                throw vb::Error(3265, QStringLiteral("The grid has no column %1.").arg(strName));

            const qint32 nSubCatalog = number(&rsDetails, "qzSubCatalogId", 0);
            // Read once here, so that sort type, alignment, format, editor and width all follow
            // the same kinds.
            const ColumnKinds kinds = columnKinds(rsDetails, strType, nSubCatalog, conn, bSystemFileSet);
            column->setSortType(modMain::SortTypeForType(kinds.strSortType));
            const qint32 nAlign = modMain::ColumnAlignmentForType(kinds.strDisplayType);
            column->setTextAlignment(nAlign);
            column->setHeaderAlignment(nAlign);
            checkDefaultValue(rsDetails, strType, m_strFormInstance);
            // Set only to true: assigning the result would let a later column without a footer
            // clear it, and a short-circuit test would skip the formatting of later columns.
            if (applyCellFormat(rsDetails, kinds, nSubCatalog, gen, conn, bSystemFileSet, *column))
                bFooter = true;
            applyColumnBehaviour(rsDetails, strType, kinds, nSubCatalog, gen, *column, strPreview);
        }
        firstRow(rsDetails);
        // SetRowStyles reports its own errors, so a failing style does not cost the catalog its
        // layout.
        SetRowStyles(rsRowFormat, strRowFormat, grid);
        applyGridOptions(grid.options, gen, bFooter, strPreview, nLockColumns);
        SetDefaultGrouping(grid, strDefaultGroupBy);

        // Serialised before the columns are cleared; from here on they live in the bytes, not in
        // grid.
        layoutBytes = widgets::layoutToBytes(grid.toJson());
        grid.clearColumns();
    } catch (const std::exception& e) {
        // Rewinding can fail too, for instance on the very recordset whose error led here; the
        // inner handler keeps that from leaving the outer one before the first error is shown.
        try {
            firstRow(rsDetails);
        } catch (const std::exception&) {
            // The error is reported below; the details stay where they were.
        }
        ui::MsgBox(QStringLiteral("Update Views:  Catalog Id ") + QString::number(mCat) + QLatin1Char('\r') +
                       ErrorDescription(e),
                   ui::vbExclamation);
    }
}

// Entries are 1-based column numbers split by commas: the first four places become groups, the
// next four sort keys, and the rest is ignored. The columns must still be in the grid, as the
// numbers are checked against columnCount.
void frmBuildProc::SetDefaultGrouping(widgets::GridLayout& grid, const QString& strDefaultGroupBy) {
    grid.groups.clear();
    grid.sortKeys.clear();
    if (strDefaultGroupBy.trimmed().isEmpty())
        return;
    const QStringList entries = strDefaultGroupBy.trimmed().split(QLatin1Char(','));
    for (int i = 0; i < entries.size() && i < 8; ++i) {
        const QString entry = entries.at(i).trimmed();
        // A skipped entry still uses up its place: in "x,1,2,3,4" columns 1 to 3 become groups and
        // 4, in the fifth place, a sort key. The test also keeps plain text from CDbl, which
        // raises an error on it.
        if (!vb::IsNumeric(entry))
            continue;
        const double n = vb::CDbl(entry);
        // Checked as a double, before the cast to int could overflow or cut off the fraction: with
        // 5 columns 5.5 is refused, while 2.7 gives column 2.
        if (n < 1 || n > grid.columnCount())
            continue;
        const widgets::GridSortKey key{int(n), 1};
        (i < 4 ? grid.groups : grid.sortKeys).push_back(key);
    }
}

void frmBuildProc::SetRowStyles(ado::Recordset* rsRules, const QString& strRowFormat, widgets::GridLayout& grid) {
    try {
        // Styles of an earlier layout go even when there are no rules to put in their place.
        grid.formatStyles.clear();
        if (!rsRules || rsRules->RecordCount() <= 0)
            return;
        int n = 0;
        for (rsRules->MoveFirst(); !rsRules->IsEOF(); rsRules->MoveNext()) {
            // The database may compare without case; the run time does not.
            if (text(rsRules, "qzFormatName") != strRowFormat)
                continue;
            // n counts the rules that match the format, not the rows read, so the keys run Style1,
            // Style2 and on in rule order.
            widgets::GridFormatStyle* style = grid.addStyle(QStringLiteral("Style") + QString::number(++n));
            if (!style)
                continue;
            style->bold = flag(rsRules, "qzFontBold");
            style->italic = flag(rsRules, "qzFontItalic");
            style->strikeOut = flag(rsRules, "qzFontStrikeThru");
            style->underline = flag(rsRules, "qzFontUnderline");
            style->foreColor = number(rsRules, "qzForeColor", 0);
            style->backColor = number(rsRules, "qzBackColor", 16777215);
        }
    } catch (const std::exception& e) {
        // Styles added before the error stay, and the build goes on with them.
        ui::MsgBox(QStringLiteral("Error setting row styles.\r") + ErrorDescription(e), ui::vbExclamation);
    }
}

// The result tells whether the column got a footer, which in the end decides the grid's totals
// row; an error is shown and counts as none.
bool frmBuildProc::SetColumnFooter(const ado::Recordset* rsFormat, bool& bFound, widgets::GridColumn& column) {
    try {
        int code = widgets::AggNone;
        if (bFound && rsFormat) {
            static const QHash<QString, int> codes = {{"COUNT", widgets::AggCount},
                                                      {"SUM", widgets::AggSum},
                                                      {"AVERAGE", widgets::AggAverage},
                                                      {"MINIMUM", widgets::AggMin},
                                                      {"MAXIMUM", widgets::AggMax},
                                                      {"STANDARD DEVIATION", widgets::AggStdDev},
                                                      {"NON NULL COUNT", widgets::AggValueCount}};
            // Compared in capitals; an unknown or empty function name gives AggNone and so no
            // footer.
            code = codes.value(text(rsFormat, "qzFooterFunction").toUpper(), widgets::AggNone);
        }
        if (code != widgets::AggNone) {
            column.setAggregate(code);
            column.setTotalFormat(modMain::ReadStringValue(rsFormat, QStringLiteral("qzFooterFormat"),
                                                           QString(15, QLatin1Char('#')), true));
            column.setTotalPrefix(text(rsFormat, "qzFooterPrefix"));
            return true;
        }
        // Reset explicitly, so a column without a footer function keeps no total from earlier
        // settings.
        column.setTotalFormat(QString());
        column.setTotalPrefix(QString());
        column.setAggregate(widgets::AggNone);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error setting footer for ") + column.caption() + QLatin1Char('\r') +
                       ErrorDescription(e),
                   ui::vbExclamation);
    }
    return false;
}

} // namespace catalog::build
