/*
 * Compiles a catalog's settings and its rows in the configuration tables into one text of tagged
 * lines and stores it, compressed, in the catalog's configuration row. WriteCatalogConfig is the
 * entry; it calls BuildConfigText, which starts with the XC line, appends the other sections in a
 * fixed order and closes with the XA line of counts. The lines before XA hold a tag, a running
 * number and comma-separated values. Where a block of values does not apply, commas keep its place
 * so that later values do not shift. A section whose rows cannot be opened is left out and does
 * not fail the build.
 */
#include "catalog/build/CompiledRecordWriter.h"

#include "catalog/CompiledValues.h"
#include "catalog/ConfigReaders.h"
#include "catalog/ConfigSchema.h"
#include "catalog/FieldDefaults.h"
#include "catalog/SqlText.h"
#include "core/CZipTool.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "richtext/CGenerateHTML.h"

namespace catalog {

using namespace compiled;

namespace {

// Put between lines only, so the text does not end with a line break.
const QString kCrLf = QStringLiteral("\r\n");

QString lit(const QVariant& v, const ado::Connection& conn) { return ado::SqlLiteral(v, conn.Target()); }

QString table(const char* suffix, bool bSystemMode) {
    return ConfigSchema::prefix(bSystemMode) + QLatin1String(suffix);
}

// n empty values: n - 1 commas.
QString emptyValues(int n) { return QString(n - 1, QLatin1Char(',')); }

} // namespace

CompiledRecordWriter::CompiledRecordWriter(const ado::Connection& conn, bool bSystemFileSet)
    : m_conn(conn), m_bSystemFileSet(bSystemFileSet) {}

// Writes the catalog's configuration row and adds it when there is none. An exception does not
// reach the caller: the pending edit is cancelled, a message names the catalog, and the answer is
// false.
bool CompiledRecordWriter::WriteCatalogConfig(const CatalogBuildSettings& s, const QByteArray& layout) {
    // Declared outside the try so that the handler can cancel the edit of a recordset that was
    // already opened.
    std::optional<ado::Recordset> rs;
    try {
        rs = modMain::OpenCatalogConfig(s.mCat, m_conn, m_bSystemFileSet, ado::adLockOptimistic);
        if (!rs)
            throw vb::Error(3709, QStringLiteral("The catalog's configuration row cannot be opened."));
        if (rs->IsEOF()) {
            // The id is set on a new row only; an existing one was found by it.
            rs->AddNew();
            rs->Fields(QStringLiteral("qzCatalogId")).setValue(qint32(s.mCat));
        }
        // Kept in a variable because the web page below is made from the same text as the stored
        // configuration, so the two agree.
        const QString text = BuildConfigText(s);
        rs->Fields(QStringLiteral("qzConfig")).setValue(CZipTool().ZipUpData(text));
        // A null QByteArray is replaced by an empty one that is not null, so that the field is
        // given a zero-length value.
        rs->Fields(QStringLiteral("qzLD")).setValue(layout.isEmpty() ? QByteArray("") : layout);
        // Only catalogs of the button bar get a page of the web site.
        if (s.strCatalogType == QLatin1String("M"))
            rs->Fields(QStringLiteral("qzPage"))
                .setValue(CGenerateHTML::MakePageData(qint32(s.mCat), m_bSystemFileSet, text));
        rs->Update();
        rs->Close();
        return true;
    } catch (const std::exception& e) {
        if (rs) {
            // Guarded on its own: an exception leaving this handler would skip the message and the
            // false answer.
            try {
                rs->CancelUpdate();
            } catch (const std::exception&) {
                // Nothing pending to cancel; the failure is reported below.
            }
        }
        const auto* v = dynamic_cast<const vb::Error*>(&e);
        ui::MsgBox(QStringLiteral("ConfigCatalogXe Error\r") +
                       (v ? v->description() : QString::fromLocal8Bit(e.what())) + QStringLiteral("\rCatalog ") +
                       QString::number(s.mCat),
                   ui::vbExclamation);
        return false;
    }
}

QString CompiledRecordWriter::BuildConfigText(const CatalogBuildSettings& s) {
    // Each builder sets its count by reference. They start at 0 because the field section is
    // skipped altogether when its rows cannot be opened. With 12 fields, 2 tabs and nothing else
    // the last line is XA,12,0,0,0,0,0,2; the generator line has no count there.
    int nXD = 0, nXT = 0, nXR = 0, nXB = 0, nXS = 0, nXF = 0, nXL = 0;
    QString text = BuildCatalogRecord(s);
    // A section without lines adds nothing, not even an empty line.
    const auto append = [&text](const QString& part) {
        if (!part.isEmpty())
            text += kCrLf + part;
    };
    if (modMain::OptionalRecordset details =
            modMain::OpenCatalogDetails(s.mCat, m_conn, m_bSystemFileSet, ado::adLockReadOnly))
        append(BuildFieldRecords(*details, nXD));
    append(BuildTabRecords(s.strTabs, nXT));
    append(BuildGeneratorRecord(s.strFormGenerator));
    append(BuildRowFormatRecords(s.strRowFormat, nXR));
    append(BuildToolBarRecords(s.strToolbarName, nXB));
    append(BuildScheduleRecord(s.lngSchedule, nXS));
    append(BuildFilterRecords(s.strFilter, nXF));
    append(BuildCommandRecords(s.strCollection, nXL));
    // The counts are those of the lines written, so they always agree with the text.
    append(QStringLiteral("XA,%1,%2,%3,%4,%5,%6,%7").arg(nXD).arg(nXF).arg(nXL).arg(nXS).arg(nXB).arg(nXR).arg(nXT));
    return text;
}

// Writes the XC line with 19 values in a fixed order. Inserting one in the middle would move all
// those after it to another position for whoever reads the line. The two flags are written here as
// the words True and False, while the other records use BoolDigit.
QString CompiledRecordWriter::BuildCatalogRecord(const CatalogBuildSettings& s) const {
    // No schedule is written as an empty value and not as 0.
    const QString schedule = s.lngSchedule == 0 ? QString() : QString::number(s.lngSchedule);
    // Only a negative index is replaced by 1; a 0 that reaches this point is written as 0.
    const long icon = s.nIcon < 0 ? 1 : s.nIcon;
    const auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    const QStringList values = {QString::number(s.mCat),
                                s.strCatalogType,
                                s.strDataSource,
                                s.strToolbarName,
                                s.strCollection,
                                s.strFilter,
                                schedule,
                                QString::number(icon),
                                flag(s.bObjectFlag),
                                QString::number(s.nLockColumns),
                                QString::number(s.lngDescColumn),
                                s.strDefaultGroupBy,
                                s.strDisplayName,
                                QString::number(s.lngIconSort),
                                QString::number(s.lngLinkCol),
                                QString::number(s.lngLinkRepCol),
                                flag(s.blnEnforce),
                                QString::number(s.lngButtonGroup),
                                s.strRowFormat};
    QString line = QStringLiteral("XC,1");
    for (const QString& v : values)
        line += QLatin1Char(',') + encodeText(v);
    return line;
}

// Looks the field up among the source columns in m_keyFlags, without regard to case. A field that
// is not among them gives an empty value, which stays distinct from a column known not to be a
// key.
QString CompiledRecordWriter::keyFlagFor(const QString& fieldName) const {
    for (const KeyFlag& k : m_keyFlags)
        if (k.column.compare(fieldName, Qt::CaseInsensitive) == 0)
            return BoolDigit(k.isKey);
    return QString();
}

// Writes one XD line per field row: the row's own columns, then the key flag, 12 pick-list values
// and 8 cell format values, so 21 values follow the columns on each line. A line is added only
// once it is complete, so the count matches the text even when a row fails halfway.
QString CompiledRecordWriter::BuildFieldRecords(ado::Recordset& details, int& count) {
    QStringList lines;
    try {
        // BOF and EOF are both set when there are no rows, and MoveFirst raises an error on an
        // empty recordset.
        if (!details.IsBOF() || !details.IsEOF())
            details.MoveFirst();
        for (; !details.IsEOF(); details.MoveNext()) {
            QString line = QStringLiteral("XD,") + QString::number(lines.size() + 1) + encodedRow(details);
            const long subCatalog = readLong(details, QStringLiteral("qzSubCatalogId"), 0);
            const QString dataType = readString(details, QStringLiteral("qzFieldDataType"));
            const QString formatName = readString(details, QStringLiteral("qzFormatName"));
            const bool tabOrGrid = dataType == QLatin1String("F") || dataType == QLatin1String("G");
            // Matched by name: a positional match flags the wrong field once the
            // definitions are ordered differently from the record source's columns.
            const QString key =
                tabOrGrid ? QStringLiteral("F") : keyFlagFor(readString(details, QStringLiteral("qzFieldName")));
            line += QLatin1Char(',') + encodeText(key);
            // BuildPickFields has to run before BuildCellFormatFields. It replaces these two with
            // the type and format of the linked field that is shown, and the cell format must suit
            // that value: a numeric key that shows a date is formatted as a date.
            QString effType = dataType, effFormat = formatName;
            line += QLatin1Char(',') + BuildPickFields(subCatalog, dataType, formatName, effType, effFormat);
            line += QLatin1Char(',') + BuildCellFormatFields(effType, effFormat);
            lines << line;
        }
    } catch (const std::exception&) {
        // A row that cannot be reached ends the walk.
    }
    count = int(lines.size());
    return lines.join(kCrLf);
}

// Gives the 12 values that describe a field's pick list, or 11 commas when it has none. The
// effective type and format start as the field's own and change only when the linked catalog has a
// field at the replace position.
QString CompiledRecordWriter::BuildPickFields(long nLinkedCatalog, const QString& strDataType,
                                              const QString& strFormatName, QString& strEffDataType,
                                              QString& strEffFormatName) {
    strEffDataType = strDataType;
    strEffFormatName = strFormatName;
    if (nLinkedCatalog <= 0 || strDataType == QLatin1String("F") || strDataType == QLatin1String("G"))
        return emptyValues(12);
    modMain::OptionalRecordset info = modMain::OpenCatalogInfo(nLinkedCatalog, m_conn, m_bSystemFileSet);
    // Anything but exactly one catalog row counts as no pick list, and the field keeps its own
    // type and format.
    if (!info || info->RecordCount() != 1)
        return emptyValues(12);

    long linkCol = readLong(*info, QStringLiteral("qzDropDownLinkColumnId"), 0);
    long replaceCol = readLong(*info, QStringLiteral("qzDropDownLinkReplaceColumnId"), 0);
    if (linkCol <= 0 && readString(*info, QStringLiteral("qzCatalogType")) != QLatin1String("C")) {
        // A menu catalog named as a pick list has no link columns of its own: it lists its
        // records, stores the first column (its key, as a record source lists it first) and
        // shows its description column, when it has one, in the field.
        linkCol = 1;
        const long description = readLong(*info, QStringLiteral("qzDescriptionColumn"), 0);
        // Column 1 is already the one stored, so a description column of 1 or less leaves nothing
        // to replace: 3 gives 3, while 1 gives 0.
        replaceCol = description > 1 ? description : 0;
    }
    // The sign of the replace column carries a flag of its own: -3 means column 3 with underSort
    // set. It has to be read before abs drops it.
    const bool underSort = replaceCol < 0;
    replaceCol = std::abs(replaceCol);
    const QString dataSource = readString(*info, QStringLiteral("qzDataSource"));
    const QString formatRow = readString(*info, QStringLiteral("qzFormatRowName"));
    const bool enforce = readBool(*info, QStringLiteral("qzEnforceValidation"));

    // colorCol stays -1 when no field of type R is found, and replaceMax stays 0 unless the shown
    // field is of type A.
    long colorCol = -1, replaceMax = 0;
    QString replaceField;
    QStringList pickData;
    if (modMain::OptionalRecordset fields =
            modMain::OpenCatalogDetails(nLinkedCatalog, m_conn, m_bSystemFileSet, ado::adLockReadOnly)) {
        try {
            // The position is the row's place in the result, counted from 1, and replaceCol is
            // matched against it and not against qzFieldTabOrder. The order in which
            // OpenCatalogDetails returns the rows therefore decides which field is shown.
            for (long position = 1; !fields->IsEOF(); fields->MoveNext(), ++position) {
                const ado::Recordset& f = *fields;
                const QString name = readString(f, QStringLiteral("qzFieldName"));
                const QString type = readString(f, QStringLiteral("qzFieldDataType"));
                const QString format = readString(f, QStringLiteral("qzFormatName"));
                const long width = readLong(f, QStringLiteral("qzFieldWidth"), 0);
                const long maxChars = readLong(f, QStringLiteral("qzFieldMaxChars"), 0);
                const long displayChars = readLong(f, QStringLiteral("qzFieldDisplayChars"), 0);
                // -1 stands for no override, which keeps it apart from an override width of 0.
                const long gridWidth = readBool(f, QStringLiteral("qzOverrideGridColWidth"))
                    ? readLong(f, QStringLiteral("qzGridColWidth"), 0)
                    : -1;
                // The first field of type R gives the column, as its tab order less one: 4 becomes
                // 3. A tab order of 0 gives -1 again, so a later R field can still set it.
                if (colorCol == -1 && type == QLatin1String("R"))
                    colorCol = readLong(f, QStringLiteral("qzFieldTabOrder"), 0) - 1;
                if (replaceCol > 0 && replaceCol == position) {
                    strEffDataType = type;
                    strEffFormatName = format;
                    replaceMax = type == QLatin1String("A") ? maxChars : 0;
                    replaceField = name;
                }
                // Each field adds nine values to one flat list, so two fields give 18 values
                // joined by carets. A reader has to count in nines, and a value added here changes
                // that step. The texts are encoded one by one before joining; the type and the
                // numbers go in as they are.
                pickData << encodeText(name) << encodeText(readString(f, QStringLiteral("qzShortPrompt"))) << type
                         << encodeText(format) << encodeText(GetPickGridFormat(type, format)) << QString::number(width)
                         << QString::number(maxChars) << QString::number(displayChars) << QString::number(gridWidth);
            }
        } catch (const std::exception&) {
            // A linked catalog whose fields cannot be read builds without pick data, as one without fields does.
        }
    }
    const QStringList values = {QString::number(linkCol),
                                QString::number(replaceCol),
                                formatRow,
                                dataSource,
                                strEffDataType,
                                strEffFormatName,
                                QString::number(replaceMax),
                                replaceField,
                                BoolDigit(underSort),
                                BoolDigit(enforce),
                                QString::number(colorCol),
                                pickData.join(QLatin1Char('^'))};
    return encodeJoined(values);
}

// The display formats a cell format gives a field of a data type: the built-in formats
// of dates, times and currency, replaced by the format's own string when it has one.
CompiledRecordWriter::CellFormat CompiledRecordWriter::cellFormat(const QString& strDataType,
                                                                  const QString& strFormatName) {
    // Without exactly one matching format row the format string stays empty and the other members
    // keep their defaults, so the data type alone decides the result.
    CellFormat c;
    modMain::OptionalRecordset rs = modMain::OpenCellFormat(m_conn, m_bSystemFileSet, strFormatName);
    const bool found = rs && rs->RecordCount() == 1;
    QString formatString;
    if (found) {
        formatString = readString(*rs, QStringLiteral("qzFormatString"));
        c.inputMask = readString(*rs, QStringLiteral("qzInputMask"));
        c.decimals = readLong(*rs, QStringLiteral("qzNumericDecimals"), 0);
        c.calculator = readBool(*rs, QStringLiteral("qzCalculator"));
        c.spin = readBool(*rs, QStringLiteral("qzNumericSpin"));
        c.spinIncrement = readLong(*rs, QStringLiteral("qzSpinIncrement"), 1);
    }
    // The grid services' rule, so the record and the grid format a field alike.
    const modMain::CellFormat f = modMain::CellFormatForType(strDataType, formatString, c.decimals, c.inputMask);
    // The decimals go into the rule as stored and are taken back from it, so the record holds the
    // number the rule settled on and not necessarily the row's.
    c.set = f.bSet;
    c.dispEdit = f.strFormEdit;
    c.dispGrid = f.strGrid;
    c.decimals = f.nDecimals;
    return c;
}

QString CompiledRecordWriter::BuildCellFormatFields(const QString& strDataType, const QString& strFormatName) {
    const CellFormat c = cellFormat(strDataType, strFormatName);
    // Seven commas keep the place of the eight values. The first value is 1 when a format is
    // present, so an empty one tells a reader that there is none.
    if (!c.set)
        return emptyValues(8);
    const QStringList values = {QStringLiteral("1"),
                                c.dispEdit,
                                c.dispGrid,
                                c.inputMask,
                                QString::number(c.decimals),
                                BoolDigit(c.calculator),
                                BoolDigit(c.spin),
                                QString::number(c.spinIncrement)};
    return encodeJoined(values);
}

// Goes through all of cellFormat for the grid's display format alone, and does so for each field
// of a linked catalog.
QString CompiledRecordWriter::GetPickGridFormat(const QString& strDataType, const QString& strFormatName) {
    const CellFormat c = cellFormat(strDataType, strFormatName);
    return c.set ? c.dispGrid : QString();
}

// An empty name is not skipped here as it is for row formats, filters and commands: it selects the
// rows whose qzTabs is empty. The sort order comes from the table definition.
QString CompiledRecordWriter::BuildTabRecords(const QString& strTabs, int& count) {
    count = 0;
    const TableDef* t = ConfigSchema::find(QStringLiteral("CatalogTabs"));
    std::optional<ado::Recordset> rs = openQuiet(
        QStringLiteral("SELECT * FROM %1 WHERE qzTabs=%2").arg(t->fullName(m_bSystemFileSet), lit(strTabs, m_conn)) +
            t->orderByClause(),
        m_conn);
    return rs ? dumpRows(*rs, QStringLiteral("XT"), count) : QString();
}

// Writes one XG line at most: when several rows match, the first is taken, and without a match the
// section is left out.
QString CompiledRecordWriter::BuildGeneratorRecord(const QString& strFormGenerator) {
    std::optional<ado::Recordset> rs =
        openQuiet(QStringLiteral("SELECT * FROM %1 WHERE qzFormGenerator=%2")
                      .arg(table("CatalogGenerator", m_bSystemFileSet), lit(strFormGenerator, m_conn)),
                  m_conn);
    if (!rs || rs->IsEOF())
        return QString();
    return QStringLiteral("XG,1") + encodedRow(*rs);
}

// A catalog without a row format opens no table and gets no XR lines.
QString CompiledRecordWriter::BuildRowFormatRecords(const QString& strRowFormat, int& count) {
    count = 0;
    if (strRowFormat.isEmpty())
        return QString();
    modMain::OptionalRecordset rs = modMain::OpenRowFormat(m_conn, m_bSystemFileSet, strRowFormat);
    if (!rs)
        return QString();
    // Only rules of exactly this name: the grid styles are numbered over the same rows,
    // so line n and "Style<n>" stay together whatever the database's text comparison.
    return dumpRows(*rs, QStringLiteral("XR"), count, [&strRowFormat](const ado::Recordset& r) {
        // QString compares with case, so for the format "Late" a row named "LATE" that the
        // database also returned is dropped.
        return readString(r, QStringLiteral("qzFormatName")) == strRowFormat;
    });
}

// Joins the bar, its buttons and their tools into one row per button, then adds what the query
// does not return: the display name and icon of the tool's catalog and up to three pairs of link
// field and value. That makes 8 added values on each XB line, present or empty.
QString CompiledRecordWriter::BuildToolBarRecords(const QString& strToolbarName, int& count) {
    count = 0;
    // The query text is put on one line with the name in it, so the name is folded too.
    QString sql = modMain::NormalizeWhitespace(QStringLiteral(
        "SELECT %1_CatalogBar.*, %1_CatalogBarDet.qzSubID, %1_CatalogBarDet.qzButtonNumber, "
        "%1_CatalogBarDet.qzSubButtonNumber, %1_CatalogTool.* "
        "FROM %1_CatalogBar, %1_CatalogBarDet, %1_CatalogTool "
        "WHERE %1_CatalogBar.qzBarID = %1_CatalogBarDet.qzBarID AND %1_CatalogTool.qzToolID = %1_CatalogBarDet.qzToolID "
        "AND %1_CatalogBar.qzToolbarName = @name "
        "ORDER BY %1_CatalogBar.qzButtonRow, %1_CatalogBarDet.qzButtonNumber, %1_CatalogBarDet.qzSubButtonNumber"));
    // The template is expanded before the name goes in, so that a toolbar name containing "%1" is
    // not expanded along with it.
    sql = ConfigSchema::expandTemplate(sql, m_bSystemFileSet);
    sql.replace(QStringLiteral("@name"), lit(modMain::NormalizeWhitespace(strToolbarName), m_conn));
    std::optional<ado::Recordset> rs = openQuiet(sql, m_conn);
    if (!rs)
        return QString();

    // The tool's columns are addressed by position, because a name can occur more than once in a
    // join and a lookup by name could find the wrong one. If the bar had 6 columns, the tool's
    // would start at field 9, and its column with index 2 would be field 11. This holds only while
    // the tables have their columns in the order of ConfigSchema, as the starred selects return
    // them in table order.
    const int barColumns = int(ConfigSchema::find(QStringLiteral("CatalogBar"))->columns.size());
    const TableDef* tool = ConfigSchema::find(QStringLiteral("CatalogTool"));
    // The tool's columns follow the bar's and the three button columns.
    const int toolBase = barColumns + 3;
    const int catalogPos = toolBase + tool->columnIndex(QStringLiteral("qzCatalogId"));
    const int toolIdPos = toolBase + tool->columnIndex(QStringLiteral("qzToolID"));
    // Gives 0 for Null, Empty and anything that cannot be read or converted; both uses below take
    // 0 as no link.
    const auto longAt = [](const ado::Recordset& r, int pos) {
        try {
            const QVariant v = r.Fields(pos).Value();
            return vb::IsNull(v) || vb::IsEmpty(v) ? 0L : long(vb::CLng(v));
        } catch (const std::exception&) {
            return 0L;
        }
    };

    QStringList lines;
    try {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QString line = QStringLiteral("XB,") + QString::number(lines.size() + 1) + encodedRow(*rs);
            QString displayName;
            long icon = 0;
            // A tool without a catalog, or with one whose row is missing, keeps the empty name and
            // icon 0, so its line has the same number of values as the others.
            if (const long catalogId = longAt(*rs, catalogPos); catalogId > 0) {
                if (modMain::OptionalRecordset info = modMain::OpenCatalogInfo(catalogId, m_conn, m_bSystemFileSet);
                    info && !info->IsEOF()) {
                    displayName = readString(*info, QStringLiteral("qzDisplayName"));
                    icon = readLong(*info, QStringLiteral("qzIconIndex"), 0);
                }
            }
            line += QLatin1Char(',') + encodeText(displayName) + QLatin1Char(',') + encodeText(QString::number(icon));
            // Counts over both loops: with one parameter row the first loop writes one pair and
            // the second adds two empty ones. Parameter rows after the third are not written.
            int pairs = 0;
            if (const long toolId = longAt(*rs, toolIdPos); toolId > 0) {
                if (modMain::OptionalRecordset params = modMain::OpenToolParams(toolId, m_conn, m_bSystemFileSet)) {
                    for (; !params->IsEOF() && pairs < 3; params->MoveNext(), ++pairs)
                        line += QLatin1Char(',') + encodeText(readString(*params, QStringLiteral("qzLinkField"))) +
                            QLatin1Char(',') + encodeText(readString(*params, QStringLiteral("qzLinkValue")));
                }
            }
            for (; pairs < 3; ++pairs)
                line += QStringLiteral(",,");
            // Added only when complete, so a failure in the middle of a row leaves no partial line
            // behind and the count below stays right.
            lines << line;
        }
    } catch (const std::exception&) {
        // A tool row that cannot be read ends the walk; the buttons built so far stay in the record.
    }
    count = int(lines.size());
    return lines.join(kCrLf);
}

// Settings read by ReadCatalogBuildSettings hold a schedule for type M only, so other catalogs get
// no XS line. The setting is opened without the set flag, unlike the rows of the other sections.
QString CompiledRecordWriter::BuildScheduleRecord(long lngSchedule, int& count) {
    count = 0;
    if (lngSchedule <= 0)
        return QString();
    modMain::OptionalRecordset rs = modMain::OpenMasterSetting(lngSchedule, m_conn);
    if (!rs || rs->IsEOF())
        return QString();
    // Set only once the row is known to exist, so that XA does not announce a line that is not
    // there.
    count = 1;
    return QStringLiteral("XS,1") + encodedRow(*rs);
}

// An empty name opens no table. Together with a recordset that cannot be opened, it leaves the
// count at 0 and the section out.
QString CompiledRecordWriter::BuildFilterRecords(const QString& strFilter, int& count) {
    count = 0;
    if (strFilter.isEmpty())
        return QString();
    modMain::OptionalRecordset rs = modMain::OpenCatalogFilter(strFilter, m_conn, m_bSystemFileSet);
    return rs ? dumpRows(*rs, QStringLiteral("XF"), count) : QString();
}

// The collection name is read for every catalog type, unlike the filter, so XL lines are not
// limited to menu catalogs.
QString CompiledRecordWriter::BuildCommandRecords(const QString& strCollection, int& count) {
    count = 0;
    if (strCollection.isEmpty())
        return QString();
    modMain::OptionalRecordset rs = modMain::OpenCatalogCollection(strCollection, m_conn, m_bSystemFileSet);
    return rs ? dumpRows(*rs, QStringLiteral("XL"), count) : QString();
}

} // namespace catalog
