/*
 * Builds a demo application inside an open database and can write it out as text lines for
 * comparison. LoadDemo parses small CREATE TABLE statements into table definitions, creates the
 * tables with keys, checks and triggers, loads the rows, shifts the dates, compiles the catalogs
 * and then adds the start page and a grouped view. The later steps edit records that the compile
 * steps leave behind, so their order matters. It opens no transaction of its own; a failure is
 * thrown, and undoing the work is left to the caller. DemoDump reads the result back with the same
 * parsed definitions.
 */
#include "catalog/seed/DemoApplication.h"

#include "branding/CBrandingInfo.h"
#include "catalog/ConfigReaders.h"
#include "catalog/build/StartupRecord.h"
#include "catalog/seed/SeedDump.h"
#include "catalog/seed/SeedFiles.h"
#include "catalog/seed/SystemSet.h"
#include "core/CZipTool.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SchemaDdl.h"
#include "platform/ado/SqlDialect.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/richtext/PageObjects.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace catalog::seed {

namespace {

// Every error thrown directly in this file carries this number, so only the text tells the cases
// apart.
constexpr int kErrDemo = 31021;
// These statements are never run as they stand: ParseDemoTable reads them first, because clauses
// such as DELETED WITH are not SQL.
const QString kTablesFile = QStringLiteral("demo/00-tables.sql");
const QString kCommonFile = QStringLiteral("demo/10-common.sql");
const QString kSampleFile = QStringLiteral("demo/90-sample-data.sql");
// The start page's one tab, as the branding editor stores a page: its text with the
// buttons that open the Sales catalogs.
const QString kStartPageFile = QStringLiteral("demo/start-page.json");
const QString kStartPageTitle = QStringLiteral("Sales");
// The catalog shown grouped by customer, its customer column and the view's name.
constexpr long kOrdersCatalog = 3;
// Compared with the "key" of each column in the layout's JSON, so it must match in spelling and
// case.
const QString kGroupedColumn = QStringLiteral("CustomerId");
const QString kGroupedViewName = QStringLiteral("By Customer");

// The three texts are filled in by one arg call, so a percent sign followed by a digit inside the
// statement is not taken for a placeholder. Being noreturn, it lets callers use a match or an
// iterator right after the check.
[[noreturn]] void refuse(const QString& statement, const QString& what) {
    throw vb::Error(kErrDemo, QStringLiteral("%1: %2\n%3").arg(kTablesFile, what, statement));
}

// The entries of a parenthesised list, split at the commas outside inner parentheses.
QStringList topLevelEntries(const QString& list) {
    // For "Id COUNTER, Name VARCHAR(50), INDEX (A, B)" this gives three entries: the comma between
    // A and B is met at depth 1 and stays in the text.
    QStringList out;
    int depth = 0;
    QString current;
    for (const QChar c : list) {
        if (c == QLatin1Char(',') && depth == 0) {
            out << current.trimmed();
            current.clear();
            continue;
        }
        depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        current += c;
    }
    // The last entry has no comma after it. A trailing comma leaves only blanks and adds nothing,
    // while an empty entry between two commas is kept and later refused by ParseDemoTable as a
    // column.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

// Splits at every comma, which is enough here: the INDEX pattern lets no inner parentheses
// through.
QStringList namesIn(const QString& parenthesised) {
    QStringList names;
    for (const QString& n : parenthesised.split(QLatin1Char(',')))
        names << n.trimmed();
    return names;
}

// Keeps the order of the file, which is the order of creation and so decides which parents a
// foreign key can refer to. Callers that need only the columns leave both lists null, and the
// rules are then dropped.
QList<TableDef> demoTables(QList<DeletedWith>* deletedWith = nullptr, QList<References>* references = nullptr) {
    QList<TableDef> tables;
    for (const QString& statement : ReadSeedFile(kTablesFile).rows)
        tables << ParseDemoTable(statement, deletedWith, references);
    return tables;
}

// The table's CREATE TABLE with its foreign keys: each refers to an earlier table's
// one-column key (made first, so its key is there to refer to). A column also deleted with
// its parent says so in its key (ON DELETE CASCADE), so that a delete's check before it
// runs knows the rows go along; the trigger still takes them on connections that do not
// enforce foreign keys.
QString withForeignKeys(const QString& create, const TableDef& table, const QList<References>& references,
                        const QList<DeletedWith>& deletedWith, const QList<TableDef>& made,
                        ado::SqlTarget target) {
    const auto q = [target](const QString& n) { return ado::QuoteIdentifier(n, target); };
    QStringList keys;
    for (const References& r : references) {
        if (r.table != table.name)
            continue;
        // Only tables already created are searched, so a reference to a later table, or of a table
        // to itself, is refused.
        const auto parent =
            std::find_if(made.begin(), made.end(), [&](const TableDef& p) { return p.name == r.parent; });
        if (parent == made.end() || parent->primaryKey.size() != 1)
            refuse(QStringLiteral("%1.%2 REFERENCES %3").arg(r.table, r.column, r.parent),
                   QStringLiteral("the parent is no earlier table with a one-column key"));
        // The cascade is added only when table, column and parent all agree; a DELETED WITH that
        // names another parent than REFERENCES does not count.
        const bool cascade = std::any_of(deletedWith.begin(), deletedWith.end(), [&](const DeletedWith& d) {
            return d.table == r.table && d.column == r.column && d.parent == r.parent;
        });
        keys << QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)%4")
                    .arg(q(r.column), q(r.parent), q(parent->primaryKey.first()),
                         cascade ? QStringLiteral(" ON DELETE CASCADE") : QString());
    }
    // The keys go in before the closing parenthesis of the statement, so text that ends otherwise
    // is returned as it came.
    if (keys.isEmpty() || !create.endsWith(QLatin1Char(')')))
        return create;
    // "CREATE TABLE T (A INTEGER)" loses its last character, gets ", FOREIGN KEY ..." and is
    // closed again. The result still ends in a parenthesis, which withLengthChecks relies on when
    // it adds its own part.
    return create.chopped(1) + QStringLiteral(", ") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Each short text holds at most its declared length on both engines, and says so: SQLite
// keeps any length whatever the type says, and PostgreSQL's case-blind citext has no
// length of its own (the data layer reads it back from this check).
QString withLengthChecks(const QString& create, const TableDef& table, ado::SqlTarget target) {
    // Both functions count characters of a text, not bytes, so one limit means the same on either
    // engine.
    const QString length =
        target == ado::SqlTarget::Postgres ? QStringLiteral("char_length") : QStringLiteral("length");
    QStringList checks;
    // A VARCHAR(50) column Name gives, with the name quoted, CHECK (length(Name) <= 50) on SQLite.
    // Memo columns have no limit and get no check, and a null passes because SQL rejects a row
    // only when a check is false.
    for (const ColumnDef& c : table.columns)
        if (c.type == ColumnType::Text && c.size > 0)
            checks << QStringLiteral("CHECK (%1(%2) <= %3)").arg(length, ado::QuoteIdentifier(c.name, target)).arg(c.size);
    if (checks.isEmpty() || !create.endsWith(QLatin1Char(')')))
        return create;
    return create.chopped(1) + QStringLiteral(", ") + checks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A trigger on the parent, so that every way of deleting (a record form, the grid, a
// script, plain SQL) takes the child rows along on both engines, whatever a connection
// asks of foreign keys.
QStringList deletedWithStatements(const DeletedWith& rule, const QList<TableDef>& tables, ado::SqlTarget target) {
    // Searches all the demo tables, not just earlier ones, because LoadDemo makes the triggers
    // after the last table exists.
    const auto parent =
        std::find_if(tables.begin(), tables.end(), [&](const TableDef& t) { return t.name == rule.parent; });
    if (parent == tables.end() || parent->primaryKey.size() != 1)
        refuse(QStringLiteral("%1.%2 DELETED WITH %3").arg(rule.table, rule.column, rule.parent),
               QStringLiteral("the parent is no table with a one-column key"));
    const auto q = [target](const QString& n) { return ado::QuoteIdentifier(n, target); };
    // Named after the child table and column, so that several children of one parent each get a
    // trigger of their own.
    const QString name = q(QStringLiteral("%1_%2_DeletedWith").arg(rule.table, rule.column));
    // OLD is the parent row being deleted; its key value picks the child rows.
    const QString del = QStringLiteral("DELETE FROM %1 WHERE %2 = OLD.%3;")
                            .arg(q(rule.table), q(rule.column), q(parent->primaryKey.first()));
    return ado::DdlFor(target).afterDelete(name, q(rule.parent), del);
}

// No row and a null both count as 0, so a caller cannot tell them from a real zero.
long scalar(ado::Connection& conn, const QString& sql) {
    ado::Recordset rs = conn.Execute(sql);
    return rs.IsEOF() || vb::IsNull(rs.Fields(0).Value()) ? 0 : long(rs.Fields(0).Value().toLongLong());
}

// The sample dates end at a fixed day: every date moves by the same number of days so
// that the last order lies three days before today, and "This year" and the overdue
// orders show what they are for.
void moveSampleDates(ado::Connection& conn, const QList<TableDef>& tables, const QDate& today) {
    ado::Recordset last = conn.Execute(QStringLiteral("SELECT MAX(OrderDate) FROM Orders"));
    // Without a dated order there is nothing to measure from, and all sample dates stay as loaded.
    if (last.IsEOF() || vb::IsNull(last.Fields(0).Value()))
        return;
    // If the last order lies 40 days before today, the shift is 37; if it lies one day after
    // today, the shift is -4. The time of day is dropped first, so the shift is in whole days.
    const qint64 shift = last.Fields(0).Value().toDate().daysTo(today.addDays(-3));
    last.Close();
    if (shift == 0)
        return;
    for (const TableDef& t : tables) {
        QStringList dates;
        for (const ColumnDef& c : t.columns)
            if (c.type == ColumnType::DateTime)
                dates << c.name;
        // The update below finds its row by a single key column, so a table with any other key is
        // passed over.
        if (dates.isEmpty() || t.primaryKey.size() != 1)
            continue;
        const QString key = t.primaryKey.first();
        // All rows are collected and the recordset is closed before the first UPDATE, so the table
        // is not changed while it is being read.
        QList<std::pair<QVariant, QVariantList>> rows;
        ado::Recordset rs =
            conn.Execute(QStringLiteral("SELECT %1, %2 FROM %3").arg(key, dates.join(QStringLiteral(", ")), t.name));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QVariantList values;
            // Field 0 is the key, so the dates start at field 1, in the order of the dates list.
            for (int i = 0; i < dates.size(); ++i)
                values << rs.Fields(i + 1).Value();
            rows.append({rs.Fields(0).Value(), values});
        }
        rs.Close();
        for (const auto& [id, values] : rows) {
            QStringList sets;
            for (int i = 0; i < dates.size(); ++i) {
                const QVariant v = values.at(i);
                // A null date stays null. The others move by whole days and keep their time of
                // day.
                const QVariant moved = vb::IsNull(v) ? v : QVariant(v.toDateTime().addDays(shift));
                sets << dates.at(i) + QStringLiteral(" = ") + ado::SqlLiteral(moved, conn.Target());
            }
            conn.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4")
                             .arg(t.name, sets.join(QStringLiteral(", ")), key, ado::SqlLiteral(id, conn.Target())),
                         nullptr, ado::adCmdText);
        }
    }
}

// A public view of Orders grouped by customer for every group granted the catalog: the
// catalog's default layout with one group level. A rebuild of Orders drops it, as it
// drops every view.
void addGroupedView(ado::Connection& conn) {
    // Reads the layout from the compiled record, so the catalog must have been built before;
    // LoadDemo calls this after its second build pass.
    modMain::OptionalRecordset compiled = modMain::OpenCatalogConfig(kOrdersCatalog, conn, false, ado::adLockReadOnly);
    if (!compiled || compiled->IsEOF())
        throw vb::Error(kErrDemo, QStringLiteral("Orders has no compiled record."));
    QString error;
    const std::optional<QString> text =
        widgets::layoutFromBytes(compiled->Fields(QStringLiteral("qzLD")).Value().toByteArray(), &error);
    compiled->Close();
    // Edited as the layout text itself: only the group levels change.
    QJsonObject layout = text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
    // An empty object stands for three cases: bytes that give no layout, text that is not JSON,
    // and JSON that is not an object.
    if (layout.isEmpty())
        throw vb::Error(kErrDemo, QStringLiteral("The layout of Orders cannot be read: ") + error);
    const QJsonArray columns = layout.value(QStringLiteral("columns")).toArray();
    // Columns are counted from 1 here, which leaves 0 free to mean "not found": a match at array
    // index 2 gives 3 and ends the loop.
    int customer = 0;
    for (int i = 0; i < columns.size() && customer == 0; ++i)
        if (columns.at(i).toObject().value(QStringLiteral("key")).toString() == kGroupedColumn)
            customer = i + 1;
    if (customer == 0)
        throw vb::Error(kErrDemo, QStringLiteral("The layout of Orders has no column ") + kGroupedColumn);
    // insert replaces a "groups" value that is already there, so the view has exactly this one
    // level.
    layout.insert(QStringLiteral("groups"),
                  QJsonArray{QJsonObject{{QStringLiteral("column"), customer}, {QStringLiteral("order"), 1}}});
    const QByteArray bytes =
        widgets::layoutToBytes(QString::fromUtf8(QJsonDocument(layout).toJson(QJsonDocument::Compact)));

    // One row is written for each group with the select right, since a view belongs to a single
    // group. Without such a group no view is added.
    QStringList groups;
    ado::Recordset granted = conn.Execute(
        QStringLiteral("SELECT qzGroup FROM qzUserConfigCatalogGroups WHERE qzCatalogId = %1 AND qzSelect <> 0 "
                       "ORDER BY qzGroup")
            .arg(kOrdersCatalog));
    for (; !granted.IsEOF(); granted.MoveNext())
        groups << granted.Fields(0).Value().toString();
    granted.Close();
    ado::Recordset views;
    views.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogViews WHERE qzCatalogId = %1").arg(kOrdersCatalog),
               conn, ado::adOpenKeyset, ado::adLockOptimistic);
    for (const QString& group : groups) {
        views.AddNew();
        views.Fields(QStringLiteral("qzCatalogId")).setValue(qint32(kOrdersCatalog));
        views.Fields(QStringLiteral("qzGroup")).setValue(group);
        views.Fields(QStringLiteral("qzViewStyle")).setValue(QStringLiteral("D"));
        // The group's name goes in front, so a group Staff gets "Staff: By Customer" and the names
        // differ between groups.
        views.Fields(QStringLiteral("qzDisplayName")).setValue(group + QStringLiteral(": ") + kGroupedViewName);
        views.Fields(QStringLiteral("qzLayout")).setValue(bytes);
        views.Update();
    }
    views.Close();
}

// The branding record a designer saves with the branding editor: the start page's tab and
// the SYSTEM password that keeps the designer's rights in the packaged demo.
void addBranding(ado::Connection& conn, const QString& systemPassword) {
    // The page is parsed only to prove that it is a valid page document. The html and the objects
    // are not used further; the raw bytes go into the record.
    const QByteArray page = ReadSeedBytes(kStartPageFile);
    QString html;
    QList<richtext::PageObject> objects;
    if (!richtext::ParsePageDocument(page, html, objects))
        throw vb::Error(kErrDemo, kStartPageFile + QStringLiteral(" is no page document."));
    CBrandingInfo record;
    record.setStrPackageSystemPass(systemPassword);
    record.setStrPackageDisplayName(QString::fromLatin1(kDemoTitle));
    // This is the highest index, not a count: 0 means one tab, and brandingLines loops up to and
    // including it.
    record.setTabsUBound(0);
    record.SetTabPageTitle(0, kStartPageTitle);
    record.SetTab(0, page);
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe WHERE qzCatalogId = -1"), conn, ado::adOpenKeyset,
            ado::adLockOptimistic);
    // The record is edited, never added, so WriteStartupConfig has to run before this step, as it
    // does in LoadDemo.
    if (rs.IsEOF())
        throw vb::Error(kErrDemo, QStringLiteral("The start-up record is missing."));
    // Stored zipped; brandingLines unzips it the same way before loading it.
    rs.Fields(QStringLiteral("qzLD")).setValue(CZipTool().ZipUpBytes(record.ToBytes()));
    rs.Update();
    rs.Close();
}

// The checks a loaded demo must pass.
void checkDemo(ado::Connection& conn) {
    // Faults are collected and thrown together, one per line, so a single run shows everything
    // that is wrong. In CreateDemoDatabase the throw also rolls the whole creation back.
    QStringList faults;
    const auto expect = [&](const QString& what, const QString& sql, long wanted) {
        const long got = scalar(conn, sql);
        if (got != wanted)
            faults << QStringLiteral("%1: %2 instead of %3.").arg(what).arg(got).arg(wanted);
    };
    const long catalogs = scalar(conn, QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalog"));
    // Every catalog whose type is not 'C' should have a compiled record with a positive id. Only
    // the two counts are compared, not the ids.
    expect(QStringLiteral("Compiled menu and sub-catalogs"),
           QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId > 0"),
           scalar(conn, QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalog WHERE qzCatalogType <> 'C'")));
    expect(QStringLiteral("The start-up record"),
           QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId = -1"), 1);
    expect(QStringLiteral("Orders without lines"),
           QStringLiteral("SELECT COUNT(*) FROM Orders WHERE OrderId NOT IN (SELECT OrderId FROM OrderLines)"), 0);
    // Needs its own check, because an empty catalog table would pass the first one with 0 equal to
    // 0.
    if (catalogs == 0)
        faults << QStringLiteral("No catalogs were loaded.");
    if (!faults.isEmpty())
        throw vb::Error(
            kErrDemo,
            (QStringList{QStringLiteral("The demo application is incomplete:")} + faults).join(QLatin1Char('\n')));
}

// Compiled records are zipped UTF-8, layouts zipped UTF-16LE; other bytes in hex.
QString zippedText(const QByteArray& bytes) {
    if (!bytes.startsWith("PK"))
        return QString::fromLatin1(bytes.toHex());
    // Only text that begins with a brace, as a JSON object does, is accepted as a layout; all
    // other zipped bytes are unzipped as a compiled record.
    if (const std::optional<QString> layout = widgets::layoutFromBytes(bytes); layout && layout->startsWith(u'{'))
        return *layout;
    return CZipTool().UnZipData(bytes);
}

// A value as one line; zipped bytes (compiled records, layouts) unzipped.
QString dumpText(const QVariant& v) {
    // Null comes out like an empty text, so a dump does not tell the two apart.
    if (!v.isValid() || vb::IsNull(v))
        return QString();
    QString s;
    if (v.metaType().id() == QMetaType::Bool)
        s = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else if (v.metaType().id() == QMetaType::QByteArray)
        s = zippedText(v.toByteArray());
    else
        s = v.toString();
    // The backslash must be doubled first, or the backslashes added by the later steps would be
    // doubled too. The text a|b becomes a\|b, so a bar inside a value differs from the bar that
    // separates values.
    return s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('|'), QLatin1String("\\|"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

QStringList tableLines(ado::Connection& conn, const QString& table, const QStringList& columns) {
    QStringList out;
    ado::Recordset rs =
        conn.Execute(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList values{table};
        for (int i = 0; i < columns.size(); ++i)
            values << dumpText(rs.Fields(i).Value());
        out << values.join(QLatin1Char('|'));
    }
    // The query asks for no order, so the lines are sorted as text to make the dump independent of
    // the order in which an engine returns rows.
    out.sort();
    return out;
}

// The branding record without its password: the start page's tabs, title and page.
QStringList brandingLines(ado::Connection& conn) {
    ado::Recordset rs = conn.Execute(QStringLiteral("SELECT qzLD FROM qzUserConfigCatalogXe WHERE qzCatalogId = -1"));
    const QByteArray zipped = rs.IsEOF() ? QByteArray() : rs.Fields(0).Value().toByteArray();
    rs.Close();
    CBrandingInfo record;
    // A missing row or a value of at most one byte is not loaded; the first line then reports a
    // record that was never filled.
    if (zipped.size() > 1)
        record.LoadBranding(CZipTool().UnZipBytes(zipped));
    QStringList out{QStringLiteral("branding|%1|%2").arg(record.IsLoaded()).arg(record.strPackageDisplayName())};
    for (int i = 0; i <= record.TabsUBound(); ++i)
        out << QStringLiteral("branding tab|%1|%2")
                   .arg(record.GetTabPageTitle(i), dumpText(QString::fromUtf8(record.GetTab(i))));
    return out;
}

} // namespace

// Turns one statement into a table definition by matching each entry against a fixed pattern, and
// refuses whatever does not fit instead of guessing. Rules that a definition has no place for go
// to the two lists, when given: "OrderId INTEGER DELETED WITH Orders REFERENCES Orders" appends
// one rule to each.
TableDef ParseDemoTable(const QString& statement, QList<DeletedWith>* deletedWith, QList<References>* references) {
    // The statement spans several lines, so the dot must match line breaks as well. The greedy
    // body runs to the last parenthesis, which keeps those of VARCHAR(50) inside it.
    static const QRegularExpression shape(QStringLiteral("^\\s*CREATE TABLE (\\w+) \\((.*)\\)\\s*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Groups: 1 name, 2 type, 3 length, 4 PRIMARY KEY, 6 the DELETED WITH parent, 8 the REFERENCES
    // parent; 5 and 7 hold the whole clauses. The clauses must come in this order and in capitals.
    // A new pair of parentheses shifts the numbers used below.
    static const QRegularExpression column(
        QStringLiteral("^(\\w+)\\s+(COUNTER|INTEGER|VARCHAR\\((\\d+)\\)|MEMO|DOUBLE|BOOLEAN|DATETIME|BLOB)"
                       "(\\s+PRIMARY KEY)?(\\s+DELETED WITH (\\w+))?(\\s+REFERENCES (\\w+))?$"));
    static const QRegularExpression index(QStringLiteral("^INDEX\\s*\\(([\\w\\s,]+)\\)$"));
    const QRegularExpressionMatch m = shape.match(statement);
    if (!m.hasMatch())
        refuse(statement, QStringLiteral("not a CREATE TABLE statement"));
    TableDef t;
    t.name = m.captured(1);
    for (const QString& entry : topLevelEntries(m.captured(2))) {
        // Runs of blanks and line breaks become one space, so the layout of the file does not
        // affect the match.
        const QString e = QString(entry).simplified();
        if (const QRegularExpressionMatch i = index.match(e); i.hasMatch()) {
            t.indexes << namesIn(i.captured(1));
            continue;
        }
        const QRegularExpressionMatch c = column.match(e);
        if (!c.hasMatch())
            refuse(statement, QStringLiteral("a column it does not understand: ") + e);
        ColumnDef def;
        def.name = c.captured(1);
        const QString type = c.captured(2);
        if (type == QLatin1String("COUNTER")) {
            def.type = ColumnType::Integer;
            def.identity = true;
            // COUNTER makes the column the key even without PRIMARY KEY.
            t.primaryKey = {def.name};
        } else if (type == QLatin1String("INTEGER")) {
            def.type = ColumnType::Integer;
        } else if (type.startsWith(QLatin1String("VARCHAR"))) {
            def.type = ColumnType::Text;
            def.size = c.captured(3).toInt();
        } else if (type == QLatin1String("MEMO")) {
            def.type = ColumnType::Memo;
        } else if (type == QLatin1String("DOUBLE")) {
            def.type = ColumnType::Double;
        } else if (type == QLatin1String("BOOLEAN")) {
            def.type = ColumnType::Boolean;
            def.defaultValue = QStringLiteral("0");
        } else if (type == QLatin1String("DATETIME")) {
            def.type = ColumnType::DateTime;
        } else {
            // BLOB is the one type of the pattern left over here; a type newly added to the
            // pattern would also end up as Binary unless it gets its own branch.
            def.type = ColumnType::Binary;
        }
        if (!c.captured(4).isEmpty())
            t.primaryKey = {def.name};
        if (!c.captured(5).isEmpty() && deletedWith)
            deletedWith->append({t.name, def.name, c.captured(6)});
        if (!c.captured(7).isEmpty() && references)
            references->append({t.name, def.name, c.captured(8)});
        t.columns.push_back(def);
    }
    // Foreign keys, delete triggers and the moving of dates all work with a one-column key. The
    // assignments above replace the key rather than extend it, so it never has more than one
    // column.
    if (t.primaryKey.isEmpty())
        refuse(statement, QStringLiteral("the table has no key"));
    t.naturalOrder = t.primaryKey;
    return t;
}

void LoadDemo(ado::Connection& conn, const QDate& today, const QString& demoPassword) {
    const QString hash = cipher::hashPassword(demoPassword);
    // An empty hash means that hashing failed; both cases stop here, before anything is written.
    if (demoPassword.isEmpty() || hash.isEmpty())
        throw vb::Error(kErrDemo, QStringLiteral("The demo user needs a password."));
    QList<DeletedWith> deletedWith;
    QList<References> references;
    const QList<TableDef> tables = demoTables(&deletedWith, &references);
    QList<TableDef> made;
    for (const TableDef& t : tables) {
        QStringList statements = ConfigSchema::createTableStatements(t, t.name, conn.Target());
        // Relies on the CREATE TABLE being the first statement of the list. Keys and checks are
        // added to it before it runs, and the other statements run unchanged.
        statements.first() = withForeignKeys(statements.first(), t, references, deletedWith, made, conn.Target());
        statements.first() = withLengthChecks(statements.first(), t, conn.Target());
        for (const QString& s : statements)
            conn.ExecuteNative(s);
        // Added only after its statements ran, so withForeignKeys finds nothing but tables that
        // exist.
        made << t;
    }
    for (const DeletedWith& rule : deletedWith)
        for (const QString& s : deletedWithStatements(rule, tables, conn.Target()))
            conn.ExecuteNative(s);
    LoadRows(
        conn, kCommonFile,
        {{QStringLiteral("demo_password_hash"), hash}, {QStringLiteral("demo_user"), QString::fromLatin1(kDemoUser)}});
    // The same files are used twice: their rows are loaded here, and their field settings are
    // applied between the two build passes.
    const QStringList catalogFiles = SeedFilesIn(QStringLiteral("demo/catalogs"));
    for (const QString& file : catalogFiles)
        LoadRows(conn, file);
    LoadRows(conn, kSampleFile);
    // Comes after the last rows are loaded into these tables; moveSampleDates only updates rows
    // and leaves the keys alone.
    for (const TableDef& t : tables)
        for (const QString& s : ConfigSchema::resyncIdentityStatements(t, t.name, conn.Target()))
            conn.Execute(s, nullptr, ado::adCmdText);
    ResyncSequences(conn);
    moveSampleDates(conn, tables, today);

    // ApplyFields runs after the first pass, and the second pass is what brings its changes into
    // the compiled records.
    BuildPass(conn, false, 1);
    for (const QString& file : catalogFiles)
        ApplyFields(conn, ReadSeedFile(file));
    BuildPass(conn, false, 2);
    // The creation already wrote this record before the demo existed, so it is written again with
    // the demo's catalogs in place. It must come before addBranding, which puts the start page
    // into it.
    WriteStartupConfig(false, conn);
    addBranding(conn, demoPassword);
    addGroupedView(conn);
    checkDemo(conn);
}

// The sample dates depend on the day given to LoadDemo, so two dumps can agree only when both
// demos were made for the same day.
QStringList DemoDump(ado::Connection& conn) {
    QStringList out = Dump(conn);
    for (const QString& name : ConfigSchema::allTableNames()) {
        if (name.startsWith(ConfigSchema::prefix(true)))
            continue;
        QStringList columns = ConfigSchema::find(name)->columnNames();
        // A salted hash differs with every creation: the users' and the branding record's.
        columns.removeAll(QStringLiteral("qzUserPassword"));
        // This drops the compiled text of every record in the table, not only the branding;
        // brandingLines below gives back the part of the branding that can be compared.
        if (name == QLatin1String("qzUserConfigCatalogXe"))
            columns.removeAll(QStringLiteral("qzLD"));
        out << tableLines(conn, name, columns);
    }
    out << brandingLines(conn);
    for (const TableDef& t : demoTables())
        out << tableLines(conn, t.name, t.columnNames());
    return out;
}

} // namespace catalog::seed
