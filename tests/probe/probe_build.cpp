// Probe verbs of the catalog build's field pass. The set argument is 1 for the system
// set and 0 for the user set; message boxes print first as "MsgBox: <text>".
#include "Probe.h"
#include "ProbeDialogs.h"

#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/ConfigReaders.h"
#include "catalog/build/BuildDriver.h"
#include "catalog/build/FieldKindRules.h"
#include "catalog/build/UnnamedColumns.h"
#include "catalog/build/frmBuildProc.h"
#include "platform/ado/Field.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QFile>
#include "platform/widgets/grid/GridLayout.h"

namespace {

bool setFlag(const QStringList& args, int i) {
    const QString s = probe::arg(args, i).trimmed();
    if (s != QLatin1String("0") && s != QLatin1String("1"))
        throw vb::Error(5, QStringLiteral("Set must be 1 (system) or 0 (user)"));
    return s == QLatin1String("1");
}

const char* const kFieldColumns[] = {
    "qzFieldName",        "qzFieldDataType",     "qzFieldControlType", "qzFieldPrompt",
    "qzFieldMaxChars",    "qzFieldDisplayChars", "qzFieldX",           "qzFieldY",
    "qzFieldWidth",       "qzFieldHeight",       "qzFieldPromptX",     "qzFieldPromptY",
    "qzFieldPromptWidth", "qzFieldPromptHeight", "qzFieldTabOrder",    "qzFieldTabDialogPage"};

// Prints every box like PrintingAnswerer and notes whether one was a warning or an error.
class RunAnswerer : public probe::PrintingAnswerer {
public:
    QVariant answer(const ui::DialogCall& call) override {
        const int icon = call.flags & 0x70;
        if (icon == ui::vbCritical || icon == ui::vbExclamation)
            warned = true;
        return probe::PrintingAnswerer::answer(call);
    }
    bool warned = false;
};

QString joined(const std::vector<widgets::GridSortKey>& keys) {
    QStringList out;
    for (const widgets::GridSortKey& k : keys)
        out << QString::number(k.column);
    return out.join(QLatin1Char(','));
}

QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

// build.Run <connection string> <set> (all | <catalog id>...): the list run without a
// window; every box, then "status 0" when all were built and no box warned, else "status 1".
QZ_PROBE("build.Run") {
    RunAnswerer boxes;
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    const bool system = setFlag(args, 1);
    QList<long> ids;
    for (int i = 2; i < args.size(); ++i)
        if (args.at(i) != QLatin1String("all"))
            ids << long(probe::number(args.at(i)));
    const bool built = catalog::build::Run(conn, system, ids);
    QStringList out = boxes.lines;
    out << QStringLiteral("status %1").arg(built && !boxes.warned ? 0 : 1);
    return out;
}

// build.Layout <connection string> <set> <catalog id>: the default layout stored in qzLD.
QZ_PROBE("build.Layout") {
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    const bool system = setFlag(args, 1);
    const long id = long(probe::number(probe::arg(args, 2)));
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(id, conn, system, ado::adLockReadOnly);
    if (!rs || rs->IsEOF())
        throw vb::Error(3021, QStringLiteral("No compiled record for catalog %1").arg(id));
    QString error;
    const auto text = widgets::layoutFromBytes(rs->Fields(QStringLiteral("qzLD")).Value().toByteArray(), &error);
    widgets::GridLayout l;
    if (!text || !l.fromJson(*text, &error))
        throw vb::Error(5, QStringLiteral("No layout: ") + error);
    QStringList out;
    for (int i : l.displayOrder()) {
        const widgets::GridColumn& c = *l.column(i);
        out << QStringLiteral("column %1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(c.key(), c.caption(), trueFalse(c.visible()))
                   .arg(c.sortType())
                   .arg(c.textAlignment())
                   .arg(c.editType())
                   .arg(c.width())
                   .arg(c.format())
                   .arg(c.aggregate());
    }
    QStringList styles;
    for (const widgets::GridFormatStyle& s : l.formatStyles)
        styles << s.name;
    const widgets::GridOptions& o = l.options;
    out << QStringLiteral("groups ") + joined(l.groups) << QStringLiteral("sort ") + joined(l.sortKeys)
        << QStringLiteral("styles ") + styles.join(QLatin1Char(','))
        << QStringLiteral("options totals=%1 edit=%2 delete=%3 add=%4 preview=%5 lines=%6 indent=%7 gridlines=%8 "
                          "linestyle=%9")
               .arg(o.totalsRow)
               .arg(trueFalse(o.allowEdit), trueFalse(o.allowDelete), trueFalse(o.allowAddNew), o.previewColumn)
               .arg(o.previewLines)
               .arg(o.previewIndent)
               .arg(o.gridLines)
               .arg(o.gridLineStyle);
    return out;
}

// build.Fixture <file>: a new SQLite application database with a table Demo (text of 50,
// date, memo, check box) behind catalog 5 and a table Pairs (two-column key) behind
// catalog 8, in the user set; prints its connection string.
QZ_PROBE("build.Fixture") {
    const QString file = probe::arg(args, 0);
    QFile::remove(file);
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Connection::CreateDatabase(cs);
    ado::Connection conn;
    conn.Open(cs);
    catalog::CreateConfigTables(conn, QStringLiteral("Probe-Pw1"));
    conn.Execute(QStringLiteral(
        "CREATE TABLE Demo (Id INTEGER PRIMARY KEY, Name VARCHAR(50), Born DATE, Notes TEXT, Active BOOLEAN)"));
    conn.Execute(QStringLiteral("CREATE TABLE Pairs (A INTEGER, B INTEGER, Note VARCHAR(20), PRIMARY KEY (A, B))"));
    conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                "qzFormGenerator) VALUES (5, 'M', 'SELECT Name, Born, Notes, Active FROM Demo', "
                                "'Default')"));
    conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                "qzFormGenerator) VALUES (8, 'C', 'select A FROM Pairs', 'Default')"));
    return cs;
}

// build.Fields <connection string> <set> <catalog id>: builds the catalog's fields and
// prints its field rows in page and tab order (a Null as the empty text).
QZ_PROBE("build.Fields") {
    probe::PrintingAnswerer boxes;
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    const bool system = setFlag(args, 1);
    const long id = long(probe::number(probe::arg(args, 2)));
    auto settings = catalog::ReadCatalogBuildSettings(conn, system, id);
    if (!settings)
        throw vb::Error(3021, QStringLiteral("No catalog %1").arg(id));
    catalog::build::frmBuildProc().InitializeUserViews(*settings, system, conn, QString());
    QStringList out = boxes.lines;
    modMain::OptionalRecordset rs = modMain::OpenCatalogDetails(id, conn, system, ado::adLockReadOnly);
    for (; rs && !rs->IsEOF(); rs->MoveNext()) {
        QStringList values;
        for (const char* column : kFieldColumns) {
            const QVariant v = rs->Fields(QString::fromLatin1(column)).Value();
            values << (vb::IsNull(v) ? QString() : vb::CStr(v));
        }
        out << values.join(QLatin1Char(','));
    }
    return out;
}

// build.KeyFlags <connection string> <sql>: each result column and whether it is a key.
QZ_PROBE("build.KeyFlags") {
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    catalog::build::frmBuildProc proc;
    proc.ReadKeyColumns(conn, conn.DescribeColumns(probe::arg(args, 1)));
    QStringList out;
    for (const catalog::KeyFlag& k : proc.KeyFlags())
        out << k.column + (k.isKey ? QStringLiteral(" True") : QStringLiteral(" False"));
    return out;
}

// build.Caption <column name>: the caption a result column gets.
QZ_PROBE("build.Caption") { return catalog::build::ColumnCaption(probe::arg(args, 0)); }

// build.Unnamed <sql> <columns>: per result column, "unnamed" for an expression the SQL
// gave no name, else "named".
QZ_PROBE("build.Unnamed") {
    QStringList out;
    for (const bool unnamed :
         catalog::build::UnnamedColumns(probe::arg(args, 0), probe::arg(args, 1).toInt(), ado::SqlTarget::Sqlite))
        out << (unnamed ? QStringLiteral("unnamed") : QStringLiteral("named"));
    return out;
}
