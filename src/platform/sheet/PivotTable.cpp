// An empty pivot table added to a finished workbook: its cache definition (no records kept;
// the spreadsheet program refreshes it on opening) and its table, with the relationships and
// content types that tie them in.
#include "platform/sheet/SheetWriter.h"
#include "platform/win/WholeFile.h"
#include "platform/zip/Archive.h"

#include <QFile>
#include <QSet>

namespace sheet {

namespace {

// The ampersand is replaced first; done later, it would escape the ampersands that the other three
// replacements bring in. The double quote is covered because the values passed here land inside
// double-quoted attributes.
QString xmlText(QString s) {
    return s.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

// A column's letters: 1 A, 27 AA.
QString columnName(int n) {
    // The letters come out last first, in a base 26 without a zero, hence the n - 1 in both
    // places: 28 gives B (27 % 26 = 1) and leaves 1, which gives A, so AB. Zero or less gives an
    // empty text.
    QString out;
    for (; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Inserts `text` before `marker` (its first occurrence); false when the marker is missing.
bool insertBefore(QByteArray& doc, const QByteArray& marker, const QByteArray& text) {
    const qsizetype at = doc.indexOf(marker);
    if (at < 0)
        return false;
    doc.insert(at, text);
    return true;
}

// The cache's field names, each once: a spreadsheet program refuses a cache that names a
// field twice. A repeated name takes the first free number, as the program itself would
// ("Name", "Name2"), and no column's own name is taken from it.
QStringList uniqueFieldNames(const QStringList& names) {
    // Names that differ only in case count as equal, so both sets hold case-folded forms: `taken`
    // has the names asked for, `used` those given out so far. For Name, name, Name2 the second
    // column finds name2 taken and becomes name3, and the third keeps Name2.
    QSet<QString> taken;
    for (const QString& n : names)
        taken.insert(n.toCaseFolded());
    QSet<QString> used;
    QStringList out;
    for (const QString& n : names) {
        QString name = n;
        if (used.contains(name.toCaseFolded()))
            for (int i = 2;; ++i) {
                name = n + QString::number(i);
                if (!taken.contains(name.toCaseFolded()) && !used.contains(name.toCaseFolded()))
                    break;
            }
        used.insert(name.toCaseFolded());
        out << name;
    }
    return out;
}

} // namespace

// The workbook is read into memory, the new parts are built as text, zip::editArchive ties them
// in, and the result goes back to the same path. Until that last step the file on disk is only
// read, so an earlier failure leaves it as it was.
bool addPivotTable(const QString& path, const QString& dataSheet, int pivotSheet, const QString& name,
                   const QStringList& fieldNames, int rowCount, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Without a column columnName would return no letters, and the source range would have no end
    // column.
    if (fieldNames.isEmpty())
        return fail(QStringLiteral("The query has no columns."));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    const QByteArray stored = in.readAll();
    in.close();

    // rowCount leaves out the caption row, hence the + 1: three fields and ten records give
    // A1:C11.
    const QString ref = QStringLiteral("A1:%1%2").arg(columnName(int(fieldNames.size()))).arg(rowCount + 1);
    QByteArray fields;
    for (const QString& f : uniqueFieldNames(fieldNames))
        fields += QStringLiteral("<cacheField name=\"%1\" numFmtId=\"0\"><sharedItems/></cacheField>")
                      .arg(xmlText(f))
                      .toUtf8();
    // uniqueFieldNames returns one name per column in column order, so fieldNames.size() is the
    // right count for the fields joined on below. No records are stored, so refreshOnLoad is what
    // gets the data read from the range.
    const QByteArray cache =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<pivotCacheDefinition xmlns=\"%1\" xmlns:r=\"%2\" refreshOnLoad=\"1\" saveData=\"0\" "
                       "createdVersion=\"3\" refreshedVersion=\"3\" minRefreshableVersion=\"3\" recordCount=\"0\">"
                       "<cacheSource type=\"worksheet\"><worksheetSource ref=\"%3\" sheet=\"%4\"/></cacheSource>"
                       "<cacheFields count=\"%5\">")
            .arg(QLatin1String(kMain), QLatin1String(kRel), ref, xmlText(dataSheet))
            .arg(fieldNames.size())
            .toUtf8() +
        fields + "</cacheFields></pivotCacheDefinition>";
    // Pivot fields are matched to the cache fields by position, so there must be exactly as many
    // here as in the cache. They carry no axis, which keeps them off the rows and columns.
    QByteArray pivotFields;
    for (qsizetype i = 0; i < fieldNames.size(); ++i)
        pivotFields += "<pivotField showAll=\"0\"/>";
    // The cacheId here must equal the one entered in workbook.xml further down; that number is how
    // the table finds its cache.
    const QByteArray table =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<pivotTableDefinition xmlns=\"%1\" name=\"%2\" cacheId=\"1\" applyNumberFormats=\"0\" "
                       "applyBorderFormats=\"0\" applyFontFormats=\"0\" applyPatternFormats=\"0\" "
                       "applyAlignmentFormats=\"0\" applyWidthHeightFormats=\"1\" dataCaption=\"Values\" "
                       "updatedVersion=\"3\" minRefreshableVersion=\"3\" createdVersion=\"3\" "
                       "useAutoFormatting=\"1\" indent=\"0\" outline=\"1\" outlineData=\"1\">"
                       "<location ref=\"A1:C18\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"1\"/>"
                       "<pivotFields count=\"%3\">")
            .arg(QLatin1String(kMain), xmlText(name))
            .arg(fieldNames.size())
            .toUtf8() +
        pivotFields +
        "</pivotFields><pivotTableStyleInfo name=\"PivotStyleLight16\" showRowHeaders=\"1\" showColHeaders=\"1\" "
        "showRowStripes=\"0\" showColStripes=\"0\" showLastColumn=\"1\"/></pivotTableDefinition>";
    // The root element is left open: whoever uses this text appends its relationship and the
    // closing tag.
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

    // The part is found by the sheet's number alone: pivotSheet 2 edits sheet2.xml.rels, so the
    // number has to follow the order in which the sheets were written.
    const QString sheetRels = QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(pivotSheet);
    // Makes an edit that replaces whatever the part held. The inner lambda keeps its own copy of
    // the text, so it does not depend on the argument's lifetime.
    const auto put = [](const QByteArray& text) {
        return [text](QByteArray& data) {
            data = text;
            return true;
        };
    };
    bool unexpected = false; // a part lacks the place the pivot table goes in
    // Passes the result through to editArchive and remembers a miss. A later success does not
    // clear the flag, which is read after the edits have run to choose the error message.
    const auto expect = [&unexpected](bool found) {
        unexpected = unexpected || !found;
        return found;
    };
    // Only these small parts are inflated and written again; the sheets are copied as they are.
    const QList<std::pair<QString, zip::EntryEdit>> edits = {
        {QStringLiteral("xl/workbook.xml"),
         [&](QByteArray& data) {
             // The r:id must match the relationship added to workbook.xml.rels in the next edit,
             // and the cacheId the one in the table definition.
             const QByteArray caches = "<pivotCaches><pivotCache cacheId=\"1\" r:id=\"rIdQzPivot1\"/></pivotCaches>";
             // The caches follow the calculation settings when there are any.
             const qsizetype calc = data.indexOf("<calcPr");
             // Finds the end of the self-closing calcPr element; the + 2 below steps over its two
             // closing characters. Without such an element the caches go in just before the
             // workbook's end tag.
             const qsizetype end = calc < 0 ? -1 : data.indexOf("/>", calc);
             if (end < 0)
                 return expect(insertBefore(data, "</workbook>", caches));
             data.insert(end + 2, caches);
             return true;
         }},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         [&](QByteArray& data) {
             // The target is relative to the xl folder, where workbook.xml lies, not to the _rels
             // folder that holds this part.
             return expect(insertBefore(data, "</Relationships>",
                                        "<Relationship Id=\"rIdQzPivot1\" Type=\"" + relType +
                                            "pivotCacheDefinition\" Target=\"pivotCache/pivotCacheDefinition1.xml\"/>"));
         }},
        {QStringLiteral("[Content_Types].xml"),
         [&](QByteArray& data) {
             // Part names start with a slash here, unlike the entry names in the archive, but must
             // otherwise agree with the two parts put in below.
             return expect(insertBefore(
                 data, "</Types>",
                 "<Override PartName=\"/xl/pivotCache/pivotCacheDefinition1.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml\"/>"
                 "<Override PartName=\"/xl/pivotTables/pivotTable1.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml\"/>"));
         }},
        {sheetRels,
         [&](QByteArray& data) {
             // The pivot sheet, written empty, has no relationships of its own yet.
             if (data.isEmpty()) {
                 // A new part has no other ids, so rId1 is free. The target climbs out of
                 // xl/worksheets to reach xl/pivotTables.
                 data = rels + "<Relationship Id=\"rId1\" Type=\"" + relType +
                     "pivotTable\" Target=\"../pivotTables/pivotTable1.xml\"/></Relationships>";
                 return true;
             }
             // Existing relationships are kept, and as rId1 may be among them, the new one gets an
             // id of its own.
             return expect(insertBefore(data, "</Relationships>",
                                        "<Relationship Id=\"rIdQzPivot1\" Type=\"" + relType +
                                            "pivotTable\" Target=\"../pivotTables/pivotTable1.xml\"/>"));
         }},
        {QStringLiteral("xl/pivotCache/pivotCacheDefinition1.xml"), put(cache)},
        {QStringLiteral("xl/pivotTables/pivotTable1.xml"), put(table)},
        {QStringLiteral("xl/pivotTables/_rels/pivotTable1.xml.rels"),
         put(rels + "<Relationship Id=\"rId1\" Type=\"" + relType +
             "pivotCacheDefinition\" Target=\"../pivotCache/pivotCacheDefinition1.xml\"/></Relationships>")},
    };
    QString zipError;
    // An empty result means failure. The `unexpected` flag then tells a missing insertion point
    // from the archive's own error, which is in zipError.
    const QByteArray bytes = zip::editArchive(stored, edits, 6, &zipError);
    if (bytes.isEmpty())
        return fail(unexpected ? QStringLiteral("The workbook has an unexpected form.") : zipError);
    QString writeError;
    if (!win::WriteWholeBytes(path, bytes, &writeError))
        return fail(writeError);
    return true;
}

} // namespace sheet
