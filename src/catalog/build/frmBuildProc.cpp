/*
 * Builds one catalog's stored field rows from its record source and, for types "M" and "S", the
 * grid layout, compiled record and default views that rest on them. InitializeUserViews drives the
 * run in a transaction: BuildFields describes the columns, binds them to m_layout and has
 * BuildField store one row per column, then the later steps read those rows back in page and tab
 * order. m_columns, the key flags and m_layout describe the same columns by position, counted from
 * 0 in the lists and from 1 in the layout. m_strLastSql follows the statements so an error box can
 * name one. CleanUp empties this working state before the transaction ends, so steps that need it
 * must run earlier.
 */
#include "catalog/build/frmBuildProc.h"

#include "catalog/ConfigReaders.h"
#include "catalog/ConfigSchema.h"
#include "catalog/GridServices.h"
#include "catalog/Placeholders.h"
#include "catalog/SqlText.h"
#include "catalog/build/BuildErrors.h"
#include "catalog/build/BuildTransaction.h"
#include "catalog/build/FieldKindRules.h"
#include "catalog/build/UnnamedColumns.h"
#include "core/ValueReaders.h"
#include "grid/GridColumns.h"
#include "platform/ado/Field.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridFieldClass.h"

#include <QCoreApplication>
#include <algorithm>

namespace catalog::build {

namespace {

const QString kDetailsTitle = QStringLiteral("Updating Catalog Details");

// The file set decides only the prefix, so one suffix such as "CatalogTabs" serves both sets of
// tables.
QString buildProcTable(const char* suffix, bool bSystemFileSet) {
    return ConfigSchema::prefix(bSystemFileSet) + QString::fromLatin1(suffix);
}

// The statements here are put together as text, so values enter them as literals written for the
// connection's own SQL dialect.
QString literal(const QVariant& value, const ado::Connection& conn) { return ado::SqlLiteral(value, conn.Target()); }

// The caller picks the lock: read-only for generator and tab rows, optimistic for the detail rows,
// which are added, edited and deleted.
ado::Recordset openRows(const QString& sql, const ado::Connection& conn, int lockType) {
    ado::Recordset rs;
    rs.Open(sql, conn, ado::adOpenKeyset, lockType);
    return rs;
}

void buildProcSet(ado::Recordset& rs, const char* column, const QVariant& value) {
    rs.Fields(QString::fromLatin1(column)).setValue(value);
}

QString readText(const ado::Recordset& rs, const char* column) {
    return modMain::ReadStringValue(&rs, QString::fromLatin1(column), QString(), true);
}

// Falls back to 0. BuildField turns the error display off for qzSkipLinesBefore, which a new row
// holds as Null.
qint32 readLong(const ado::Recordset& rs, const char* column, bool showErrors = true) {
    return modMain::ReadLongValue(&rs, QString::fromLatin1(column), 0, showErrors);
}

bool readFlag(const ado::Recordset* rs, const char* column) {
    return modMain::ReadBooleanValue(rs, QString::fromLatin1(column), true);
}

// Moves to the first row whose qzFieldName is exactly strName; false (at the end) when none.
bool findField(ado::Recordset& rs, int nameIndex, const QString& strName) {
    // ADO raises an error from MoveFirst on an empty recordset, so this test has to come first.
    if (rs.IsBOF() && rs.IsEOF())
        return false;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QVariant v = rs.Fields(nameIndex).Value();
        // The comparison is case-sensitive: a row named "price" does not match the column "Price".
        // On a match the recordset stays on that row, and BuildField edits it there.
        if (!vb::IsNull(v) && v.toString() == strName)
            return true;
    }
    return false;
}

// Runs pending events, user input included, so other handlers can run between two fields while the
// build's transaction is open. Without an application object it does nothing.
void processEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// SQLite keeps the type a column was declared with: MEMO, LONGTEXT, CLOB and the like
// are long text, where TEXT is its one text type. PostgreSQL's text is its one unbounded
// type: nothing there is declared long.
bool DeclaredLongText(const ado::ColumnInfo& column, const ado::Connection& conn) {
    // An expression has no base table or column, so there is no declaration to look up.
    if (conn.Target() != ado::SqlTarget::Sqlite || column.baseTable.isEmpty() || column.baseColumn.isEmpty())
        return false;
    // The whole declared type must match after trimming and upper-casing: "clob" is found,
    // "CLOB(1000)" is not.
    static const QStringList kLong = {QStringLiteral("MEMO"),     QStringLiteral("LONGTEXT"),
                                      QStringLiteral("MEDIUMTEXT"), QStringLiteral("NTEXT"),
                                      QStringLiteral("CLOB"),     QStringLiteral("LONGCHAR"),
                                      QStringLiteral("LONGVARCHAR"), QStringLiteral("NOTE")};
    try {
        ado::Recordset rs;
        // Table and column names are bound as parameters, so they need no quoting. NOCASE follows
        // SQLite, whose column names ignore case.
        rs.Open(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), conn,
                ado::adOpenKeyset, ado::adLockReadOnly, QVariantList{column.baseTable, column.baseColumn});
        return !rs.IsEOF() && kLong.contains(rs.Fields(0).Value().toString().trimmed().toUpper());
    } catch (const std::exception&) {
        return false; // an unread type is plain text
    }
}

} // namespace

// Works by elimination: the first pass collects the candidates by type, the second marks those
// whose values run long, and the difference is returned. Both sets hold names, so columns of the
// same name share one verdict.
QSet<QString> frmBuildProc::ShortTextColumns(const QString& strSql, const QList<ado::ColumnInfo>& columns,
                                             const ado::Connection& conn) {
    // A text column without a length (SQLite's and PostgreSQL's TEXT) is their one text
    // type, for names as for notes: it is a one-line field unless its first rows hold
    // values that run long or over lines. A memo box is for a column declared as one
    // (MEMO, LONGTEXT, CLOB, ...), or for such values; an empty column is no memo.
    QSet<QString> unbounded, longText;
    for (const ado::ColumnInfo& c : columns)
        if ((c.type == ado::adLongVarWChar || c.type == ado::adLongVarChar) && !c.name.isEmpty() &&
            !DeclaredLongText(c, conn))
            unbounded.insert(c.name);
    // Without a candidate no row is read.
    if (unbounded.isEmpty())
        return {};
    try {
        ado::Recordset rs;
        // Set before Open so that it limits this read. A long value that first turns up in row 501
        // goes unseen, and its column stays a one-line field.
        rs.setMaxRecords(500);
        rs.Open(strSql, conn, ado::adOpenKeyset, ado::adLockReadOnly);
        const ado::Fields fields = rs.Fields();
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int f = 0; f < fields.Count(); ++f) {
                const QString name = fields.Item(f).Name();
                // One long value settles a column, so its later values are not looked at.
                if (!unbounded.contains(name) || longText.contains(name))
                    continue;
                const QVariant v = fields.Item(f).Value();
                if (vb::IsNull(v))
                    continue;
                const QString text = v.toString();
                // 255 characters still count as short and 256 as long; a line break makes even a
                // three-character value long.
                if (text.size() > 255 || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
                    longText.insert(name);
            }
    } catch (const std::exception&) {
        return unbounded; // unread, the declared type alone decides
    }
    return unbounded - longText;
}

// Two results must be kept apart: nothing means that no settings row was found, an empty list
// means that the schedule fits. The names are checked against m_columns, so this is meaningful
// only after BuildFields has filled it and before CleanUp clears it.
std::optional<QStringList> frmBuildProc::MissingScheduleFields(long lngSchedule, const ado::Connection& conn) const {
    QStringList missing;
    const modMain::OptionalRecordset rs = modMain::OpenMasterSetting(lngSchedule, conn);
    if (!rs || rs->IsEOF())
        return std::nullopt;
    for (const char* column : {"qzUniqueIdColumn", "qzDescriptionColumn", "qzStartDateColumn", "qzStartTimeColumn",
                               "qzDurationHoursColumn", "qzCategoryColumn", "qzProviderColumn", "qzPivotColumn"}) {
        const QString field = modMain::ReadStringValue(&*rs, QString::fromLatin1(column), QString(), false).trimmed();
        // A setting left blank names no field and so cannot be missing. Names are compared with
        // their case.
        if (!field.isEmpty() &&
            std::none_of(m_columns.begin(), m_columns.end(), [&](const ado::ColumnInfo& c) { return c.name == field; }))
            missing << field;
    }
    return missing;
}

// Changes s itself, so it must run before the compiled record is written from s.
void frmBuildProc::KeepScheduleThatFits(CatalogBuildSettings& s, const ado::Connection& conn) {
    if (s.lngSchedule <= 0)
        return;
    // One number names a schedule settings row and a web settings row: a catalog given
    // web settings whose number also names another catalog's schedule gets no schedule,
    // rather than one that fails at every open.
    const std::optional<QStringList> missing = MissingScheduleFields(s.lngSchedule, conn);
    // A number that names web settings alone gives no schedule, and needs no note.
    if (!missing) {
        s.lngSchedule = 0;
        return;
    }
    if (missing->isEmpty())
        return;
    // The number fills both places of %1 first. Name and field list then go in through one call,
    // so a "%3" inside a display name is not taken for a placeholder.
    m_notes << QStringLiteral("Schedule / Web Id %1 of \"%2\" names schedule settings whose fields the catalog's "
                              "record source lacks (%3): the catalog is built without a schedule; web settings %1 "
                              "still apply to it.")
                   .arg(s.lngSchedule)
                   .arg(s.strDisplayName, missing->join(QStringLiteral(", ")));
    s.lngSchedule = 0;
}

void frmBuildProc::InitializeUserViews(CatalogBuildSettings& s, bool bSystemFileSet, const ado::Connection& m_conn,
                                       const QString& strFormInstance) {
    // Nested in a run's own hourglass, this one ends without showing the arrow between catalogs.
    ui::WaitCursor wait;
    m_strFormInstance = strFormInstance;
    // Cleared along with the failure text, so an error raised before the first statement does not
    // name one from an earlier run. The notes are not cleared and add up over calls on the same
    // object.
    m_strLastSql.clear();
    m_failure.clear();
    // Declared outside the try block so that the catch block can still roll it back.
    BuildTransaction transaction(m_conn);
    try {
        const bool fields = BuildFields(s, bSystemFileSet, m_conn);
        // BuildFields sets its own reason when it refuses a catalog; this one covers the detail
        // rows that could not be reopened.
        if (!fields && m_failure.isEmpty())
            m_failure = QStringLiteral("its fields could not be read.");
        // A catalog of another type ends with its field rows. A true result from BuildFields also
        // guarantees that the generator and detail recordsets dereferenced below are open.
        if (fields &&
            (s.strCatalogType == QLatin1String("M") || s.strCatalogType == QLatin1String("S"))) {
            // The same bytes go into the compiled record and to the default views, so both start
            // from one layout.
            QByteArray layout;
            BuildGridLayout(s.mCat, m_layout, &*m_rsGenerator, *m_rsDetails, s.nLockColumns, s.strRowFormat,
                            m_rsRowFormat ? &*m_rsRowFormat : nullptr, s.strDefaultGroupBy, m_conn, bSystemFileSet,
                            layout);
            KeepScheduleThatFits(s, m_conn);
            CompiledRecordWriter writer(m_conn, bSystemFileSet);
            writer.setKeyFlags(m_keys.flags());
            writer.WriteCatalogConfig(s, layout);
            QStringList notes;
            UpdateViews(&*m_rsGenerator, s.mCat, m_conn, bSystemFileSet, layout, &notes);
            m_notes += notes;
        }
        CleanUp();
        transaction.Commit();
        return;
    } catch (const std::exception& e) {
        // Cleanup and rollback both come before the message box, so the transaction is not held
        // open while the box waits for the user.
        CleanUp();
        // Nothing of a catalog that failed is kept: its rows stay as the last build left them.
        transaction.Rollback();
        m_failure = ErrorDescription(e);
        // The statement goes under the box's details, not in its body.
        ui::MsgBox(vb::WithDetails(QStringLiteral("Initialize User Views\r") + ErrorDescription(e) +
                                       QStringLiteral("\rCatalog ") + QString::number(s.mCat),
                                   QStringLiteral("Data Source ") + m_strLastSql),
                   ui::vbExclamation);
    }
}

// Leaves its results in members for the caller: bound layout columns, key flags, and the
// generator, row format and detail recordsets. s.strDataSource is changed to its normalized form,
// which the later steps then see.
bool frmBuildProc::BuildFields(CatalogBuildSettings& s, bool bSystemFileSet, const ado::Connection& conn) {
    const long mCat = s.mCat;
    // Only the all-lower-case keyword is refused: "select Id FROM Orders" stops here, "SELECT Id
    // FROM Orders" goes on.
    if (s.strDataSource.size() > 6 && s.strDataSource.left(6) == QLatin1String("select")) {
        m_failure = QStringLiteral("SQL Keywords need to be in upper case.");
        ui::MsgBox(QStringLiteral("Catalog ") + QString::number(mCat) + QLatin1Char(' ') + m_failure);
        return false;
    }

    // The record source: only prepared, for its columns.
    s.strDataSource = modMain::NormalizeWhitespace(s.strDataSource);
    // m_strLastSql is set before the statement is used, here and below, so that the error box
    // shows the one that failed.
    m_strLastSql = modMain::ExpandPlaceholders(nullptr, nullptr, nullptr, nullptr,
                                               modMain::MakeSelectStatement(s.strDataSource), m_strFormInstance, false,
                                               0, nullptr, modMain::ExpandMode::Sql, nullptr, conn.Target());
    // conn is const here, so the columns are described through a copy of it.
    ado::Connection describing = conn;
    m_columns = describing.DescribeColumns(m_strLastSql);
    // The error is caught in InitializeUserViews, which rolls back and shows it with the
    // statement.
    if (m_columns.isEmpty())
        throw vb::Error(3709, QStringLiteral("The record source returns no columns."));
    // An expression without an alias has no name, whatever the engine calls it.
    ClearGeneratedNames(m_strLastSql, m_columns, conn.Target());
    // BuildField finds a column's key flag by its position, so the flags must come from this same
    // column list.
    ReadKeyColumns(conn, m_columns);
    // For the system file set no rows are sampled and no column counts as short text, so the
    // described size alone decides.
    m_shortText = bSystemFileSet ? QSet<QString>() : ShortTextColumns(m_strLastSql, m_columns, conn);

    // Must come before the pruning and the field loop, which both look columns up in m_layout.
    BindLayoutColumns(m_layout);

    m_strLastSql = modMain::MakeSelectStatement(
        QStringLiteral("SELECT * FROM %1 WHERE qzFormGenerator=%2")
            .arg(buildProcTable("CatalogGenerator", bSystemFileSet), literal(s.strFormGenerator, conn)));
    m_rsGenerator = openRows(m_strLastSql, conn, ado::adLockReadOnly);
    m_rsRowFormat = modMain::OpenRowFormat(conn, bSystemFileSet, s.strRowFormat);
    m_strLastSql =
        modMain::MakeSelectStatement(QStringLiteral("SELECT * FROM %1 WHERE qzTabs=%2 ORDER BY qzTabId")
                                         .arg(buildProcTable("CatalogTabs", bSystemFileSet), literal(s.strTabs, conn)));
    m_rsTabs = openRows(m_strLastSql, conn, ado::adLockReadOnly);
    m_strLastSql = modMain::MakeSelectStatement(
        QStringLiteral("SELECT * FROM %1 WHERE qzCatalogId=%2 ORDER BY qzFieldTabDialogPage, qzFieldTabOrder")
            .arg(buildProcTable("CatalogDetails", bSystemFileSet), literal(qint64(mCat), conn)));
    m_rsDetails = openRows(m_strLastSql, conn, ado::adLockOptimistic);
    // Refers into m_rsDetails and is valid only until that is reset at the end of this method.
    ado::Recordset& rsDetails = *m_rsDetails;

    const GeneratorValues gen = GeneratorValues::Read(&*m_rsGenerator);
    PruneFieldRows(rsDetails);

    LastFieldTable lastFields;
    qint32 nPageCount = 0;
    // The "F" pass comes before the layout is made, because FormLayout takes the page count and
    // the last-field table that it fills.
    UpdateTabsAndGrids(&*m_rsTabs, rsDetails, &*m_rsGenerator, mCat, nPageCount, QStringLiteral("F"), lastFields);
    FormLayout layout(gen, nPageCount, lastFields);

    for (int i = 1; i <= m_layout.columnCount(); ++i) {
        // Reached by an expression whose generated name was cleared above: in "SELECT Id, Qty * 2
        // FROM Lines" the second column stops the build with "SQL column 2 has no name or alias."
        if (m_layout.column(i)->dataField().isEmpty()) {
            m_failure = QStringLiteral("SQL column ") + QString::number(i) + QStringLiteral(" has no name or alias.");
            ui::MsgBox(QStringLiteral("Catalog ") + QString::number(mCat) + QLatin1Char(' ') + m_failure);
            return false;
        }
        BuildField(i, s, bSystemFileSet, conn, rsDetails, layout);
        processEvents();
    }

    qint32 nGrids = 0;
    // The "G" pass waits until the loop has stored a row for every result column.
    UpdateTabsAndGrids(&*m_rsTabs, rsDetails, &*m_rsGenerator, mCat, nGrids, QStringLiteral("G"), lastFields);

    // The steps after this one read the rows in page and tab order.
    m_rsDetails.reset();
    m_rsDetails = modMain::OpenCatalogDetails(mCat, conn, bSystemFileSet, ado::adLockOptimistic);
    return m_rsDetails.has_value();
}

// Deletes the field rows whose column has left the record source. If Qty is now selected as
// Quantity, the Qty row goes with its prompt and format, and BuildField adds Quantity as a new
// field. Rows whose type is not a field letter are kept whatever their name.
void frmBuildProc::PruneFieldRows(ado::Recordset& rs) {
    if (rs.IsBOF() && rs.IsEOF())
        return;
    const int nameIndex = rs.Fields().IndexOf(QStringLiteral("qzFieldName"));
    const int typeIndex = rs.Fields().IndexOf(QStringLiteral("qzFieldDataType"));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QString letter = rs.Fields(typeIndex).Value().toString();
        // In ADO a deleted row stays current until the next move, so the loop's MoveNext does not
        // skip the row after it.
        if (IsFieldLetter(letter) && modMain::FindGridColumn(rs.Fields(nameIndex).Value().toString(), m_layout) == -1)
            rs.Delete();
    }
    // Tested again because the loop may have deleted the last row.
    if (!(rs.IsBOF() && rs.IsEOF()))
        rs.MoveFirst();
}

// Finds or adds the row, then edits it in place and saves it once at the end. An existing row
// keeps its prompts, format name and visibility; type letter, control type, character limit and
// geometry are derived anew in each build.
void frmBuildProc::BuildField(int i, const CatalogBuildSettings& s, bool bSystemFileSet, const ado::Connection& conn,
                              ado::Recordset& rs, FormLayout& layout) {
    widgets::GridColumn* column = m_layout.column(i);
    const ado::ColumnInfo& info = m_columns.at(i - 1);
    const QString name = column->dataField();
    const QString caption = ColumnCaption(name);
    column->setCaption(caption);

    const int nameIndex = rs.Fields().IndexOf(QStringLiteral("qzFieldName"));
    const bool matched = findField(rs, nameIndex, name);
    if (matched) {
        // The stored prompt replaces the caption made from the name. Prompt "Weight" with
        // description "net, in kg" gives "Weight: net, in kg"; a description that is only a
        // number, such as "12", is left out.
        QString prompt = readText(rs, "qzFieldPrompt");
        if (modMain::IsBlank(prompt))
            prompt = readText(rs, "qzShortPrompt");
        const QVariant description = rs.Fields(QStringLiteral("qzFieldDescription")).Value();
        column->setCaption(!modMain::IsBlank(description) && !vb::IsNumeric(description)
                               ? prompt + QStringLiteral(": ") + description.toString()
                               : prompt);
        // Must precede the type letter, which is derived from the sort type: a calculated field
        // then no longer counts as text.
        if (readFlag(&rs, "qzCalculated"))
            column->setSortType(widgets::SortNumeric);
    }

    // A result column without a base column is an expression, with nothing in a table to write to.
    const bool computed = info.baseColumn.isEmpty();
    const bool autoNumbered = info.autoIncrement;
    // A table column whose values the engine computes from the row takes no input either.
    const bool generated = info.generated;
    const bool text = column->sortType() == widgets::SortText;
    // Computed text and text found to be short are treated as 255 characters wide, whatever size
    // was described. Columns that are not text keep their described size.
    const qint64 nDefinedSize = (computed || m_shortText.contains(info.name)) && text ? 255 : info.definedSize;
    QString letter = LetterFromColumn(column->sortType(), column->editType() == widgets::EditCheckBox, nDefinedSize);

    if (!matched) {
        rs.AddNew();
        buildProcSet(rs, "qzCatalogId", qint64(s.mCat));
        buildProcSet(rs, "qzFieldName", name);
        // A copied namesake brings its own settings; the defaults below apply only when nothing
        // was copied.
        if (!CopyNamesake(conn, s.mCat, bSystemFileSet, name, rs)) {
            // A caption of 34 characters is cut to its first 30.
            const QString prompt = caption.left(30);
            buildProcSet(rs, "qzFieldPrompt", prompt);
            buildProcSet(rs, "qzShortPrompt", prompt);
            for (const char* c : {"qzVisibleInGrid", "qzVisibleInEdit", "qzPromptVisible", "qzFilterable"})
                buildProcSet(rs, c, 1);
            buildProcSet(rs, "qzDBZero", 0);
            buildProcSet(rs, "qzOverrideGridColWidth", 0);
            // Null stands for "not set": the display width is filled from the character limit
            // further down, and the layout asks whether the sub-catalog is Null.
            for (const char* c : {"qzFieldDisplayChars", "qzGridColWidth", "qzSkipLinesBefore", "qzSubCatalogId"})
                buildProcSet(rs, c, vb::Null());
        } else if (!computed && !autoNumbered && !generated) {
            // A namesake is display only where its own column was numbered by the database or
            // computed (an order's key, where an order line's order is typed): a column that
            // takes input here stays fillable.
            buildProcSet(rs, "qzDisplayOnly", 0);
        }
    }
    // A sub-catalog of 0 is stored as Null, because the layout input below tests only for Null.
    const QVariant sub = rs.Fields(QStringLiteral("qzSubCatalogId")).Value();
    if (!vb::IsNull(sub) && vb::IsNumeric(sub) && vb::CDbl(sub) == 0)
        buildProcSet(rs, "qzSubCatalogId", vb::Null());

    // Read after a namesake may have been copied, so a format name that came with it takes effect
    // at once.
    const QString formatName = readText(rs, "qzFormatName");
    const modMain::OptionalRecordset format = modMain::OpenCellFormat(conn, bSystemFileSet, formatName);
    // Only a format name that gives exactly one row counts. With none or two, the letter derived
    // from the column stands.
    const bool found = format && format->RecordCount() == 1;
    if (found) {
        CellFormatFlags flags;
        flags.bPassword = readFlag(&*format, "qzTypePassword");
        flags.bOle = readFlag(&*format, "qzTypeOLE");
        flags.bHtml = readFlag(&*format, "qzTypeHtml");
        flags.bTime = readFlag(&*format, "qzTypeTime");
        flags.bDateTime = readFlag(&*format, "qzTypeDateTime");
        flags.bCurrency = readFlag(&*format, "qzTypeCurrency");
        flags.bColor = readFlag(&*format, "qzTypeColor");
        letter = RefineLetter(letter, flags, formatName);
    }

    buildProcSet(rs, "qzFieldDataType", letter);
    buildProcSet(rs, "qzFieldControlType", ControlTypeForLetter(letter));
    // Comes after the defaults, which make a new field filterable; the flag is only switched off
    // here, never on.
    if (IsUnfilterableLetter(letter))
        buildProcSet(rs, "qzFilterable", 0);

    // A column beyond the end of the flag list counts as no key.
    const bool key = i - 1 < m_keys.flags().size() && m_keys.flags().at(i - 1).isKey;
    if (computed || generated)
        buildProcSet(rs, "qzDisplayOnly", 1);
    // Tested before the key: a key numbered by the database is shown only, while one that is typed
    // must be filled in and cannot be changed afterwards.
    if (autoNumbered) {
        buildProcSet(rs, "qzDisplayOnly", 1);
        buildProcSet(rs, "qzDBZero", 0);
    } else if (key && !generated) {
        buildProcSet(rs, "qzMustInput", 1);
        buildProcSet(rs, "qzNoChange", 1);
    } else if (!matched && readFlag(&rs, "qzNoChange")) {
        // The namesake was its own table's key (a vendor's code where a brand names its
        // vendor): here the column is not the key, so it can be changed, and left empty
        // where the table lets it.
        buildProcSet(rs, "qzNoChange", 0);
        if (info.nullable)
            buildProcSet(rs, "qzMustInput", 0);
    }
    if (readFlag(&rs, "qzCalculated"))
        buildProcSet(rs, "qzFilterable", 0);

    // Cleared first, so a column that was text in the last build and is a number now does not keep
    // its old limit.
    buildProcSet(rs, "qzFieldMaxChars", vb::Null());
    if (HoldsMaxChars(letter)) {
        // The described size is 64 bits wide and the stored one 32, so 3000000000 is stored as
        // 2147483647.
        const qint32 maxChars = nDefinedSize > INT_MAX ? INT_MAX : qint32(nDefinedSize);
        buildProcSet(rs, "qzFieldMaxChars", maxChars);
        const QVariant display = rs.Fields(QStringLiteral("qzFieldDisplayChars")).Value();
        // A display width already set is kept: with a limit of 50, a stored 40 stays 40, while 0
        // or blank becomes 50.
        if (modMain::IsBlank(display) || (vb::IsNumeric(display) && vb::CDbl(display) == 0))
            buildProcSet(rs, "qzFieldDisplayChars", maxChars);
    }

    FieldLayoutInput in;
    in.strName = name;
    in.strLetter = letter;
    in.bFormatFound = found;
    in.nFormatDecimals = found ? modMain::ReadLongValue(&*format, QStringLiteral("qzNumericDecimals"), 0, false) : 0;
    in.bSubCatalogNull = vb::IsNull(rs.Fields(QStringLiteral("qzSubCatalogId")).Value());
    // Read after the default width was stored above, so the layout gets the filled-in value.
    in.nDisplayChars = readLong(rs, "qzFieldDisplayChars");
    in.bVisible = readFlag(&rs, "qzVisibleInEdit");
    // For a field hidden in the edit form these three keep the input's initial values.
    if (in.bVisible) {
        in.nSkipLinesBefore = readLong(rs, "qzSkipLinesBefore", false);
        in.bBuddy = readFlag(&rs, "qzFieldBuddy");
        in.bAlignRight = readFlag(&rs, "qzAlignRight");
    }
    in.strPrompt = readText(rs, "qzFieldPrompt");
    // Fields are placed one after another in result-column order, so the order of the select list
    // shapes the form.
    const FieldGeometry g = layout.Place(in);
    buildProcSet(rs, "qzFieldX", g.nX);
    buildProcSet(rs, "qzFieldY", g.nY);
    buildProcSet(rs, "qzFieldWidth", g.nWidth);
    buildProcSet(rs, "qzFieldHeight", g.nHeight);
    buildProcSet(rs, "qzFieldPromptX", g.nPromptX);
    buildProcSet(rs, "qzFieldPromptY", g.nPromptY);
    buildProcSet(rs, "qzFieldPromptWidth", g.nPromptWidth);
    buildProcSet(rs, "qzFieldPromptHeight", g.nPromptHeight);
    buildProcSet(rs, "qzFieldTabOrder", g.nTabOrder);
    buildProcSet(rs, "qzFieldTabDialogPage", g.nPage);
    SaveBuildRow(rs, kDetailsTitle);
    // Hands the placed field back to the layout, which must happen before the next column is
    // placed.
    layout.Advance(in, g);
}

// Runs on success and on failure alike. Notes and failure text are left alone, since the caller
// reads them after the build.
void frmBuildProc::CleanUp() {
    try {
        // An exception leaving this method would escape the catch block of InitializeUserViews
        // before its rollback, so it is held here.
        m_layout.clearColumns();
    } catch (const std::exception&) {
        // A layout already cleared has nothing left to lose.
    }
    m_rsGenerator.reset();
    m_rsRowFormat.reset();
    m_rsTabs.reset();
    m_rsDetails.reset();
    m_columns.clear();
    m_keys.clear();
}

} // namespace catalog::build
