#include "tools/jethelper/clsWizDAO.h"

#include "catalog/ConfigSchema.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "tools/jethelper/clsJetDb.h"

#include <QFileInfo>
#include <QHash>
#include <QList>

namespace {

const QString kPropertyTable = QStringLiteral("qzZSystemFieldProperty");

QString lit(const QVariant& v) { return ado::SqlLiteral(v, ado::SqlTarget::Sqlite); }
QString quote(const QString& name) { return ado::QuoteIdentifier(name, ado::SqlTarget::Sqlite); }

struct Column {
    QString name;
    bool required = false;
    QVariant defaultValue; // the DEFAULT expression's text; Null for none
};

struct UserProperty {
    QString name;
    int type = 10;
    QVariant value;
};

ado::Connection openFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw vb::Error(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    ado::Connection c;
    c.Open(modMain::JetConnectionString(QFileInfo(path).absoluteFilePath()));
    return c;
}

// The table's name as stored; error 3265 when the database has no such table.
QString storedTableName(ado::Connection& c, const QString& table) {
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ") +
                                  lit(table) + QStringLiteral(" COLLATE NOCASE"));
    if (rs.IsEOF())
        throw vb::Error(3265, QStringLiteral("Item not found in this collection: table '%1'.").arg(table));
    return rs.Fields().Item(0).Value().toString();
}

QList<Column> columnsOf(ado::Connection& c, const QString& table) {
    QList<Column> out;
    ado::Recordset rs = c.Execute(QStringLiteral("PRAGMA table_info(") + quote(table) + QLatin1Char(')'));
    for (; !rs.IsEOF(); rs.MoveNext())
        out.push_back({rs.Fields().Item(QStringLiteral("name")).Value().toString(),
                       rs.Fields().Item(QStringLiteral("notnull")).Value().toInt() != 0,
                       rs.Fields().Item(QStringLiteral("dflt_value")).Value()});
    return out;
}

const Column* findColumn(const QList<Column>& columns, const QString& name) {
    for (const Column& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool hasPropertyTable(ado::Connection& c) {
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ") +
                                  lit(kPropertyTable) + QStringLiteral(" COLLATE NOCASE"));
    return !rs.IsEOF();
}

// The user properties of every field of `table`, by field name (lower case).
QHash<QString, QList<UserProperty>> userProperties(ado::Connection& c, const QString& table) {
    QHash<QString, QList<UserProperty>> out;
    if (!hasPropertyTable(c))
        return out;
    ado::Recordset rs = c.Execute(
        QStringLiteral("SELECT qzFieldName, qzPropertyName, qzPropertyType, qzPropertyValue FROM ") + kPropertyTable +
        QStringLiteral(" WHERE qzTableName = ") + lit(table) + QStringLiteral(" ORDER BY qzFieldName, qzPropertyName"));
    for (; !rs.IsEOF(); rs.MoveNext())
        out[rs.Fields().Item(0).Value().toString().toLower()].push_back(
            {rs.Fields().Item(1).Value().toString(), rs.Fields().Item(2).Value().toInt(), rs.Fields().Item(3).Value()});
    return out;
}

// Properties the engine keeps itself: never copied as user properties.
bool builtIn(const QString& name) {
    static const QStringList names{QStringLiteral("Name"),     QStringLiteral("Type"),
                                   QStringLiteral("Size"),     QStringLiteral("OrdinalPosition"),
                                   QStringLiteral("Required"), QStringLiteral("DefaultValue")};
    return names.contains(name, Qt::CaseInsensitive);
}

// Sets one property of the target field: the value of an existing one, else a new one
// with the source's type.
void setUserProperty(ado::Connection& c, const QString& table, const QString& field, const UserProperty& p) {
    const QString where = QStringLiteral(" WHERE qzTableName = ") + lit(table) + QStringLiteral(" AND qzFieldName = ") +
        lit(field) + QStringLiteral(" AND qzPropertyName = ") + lit(p.name);
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT qzPropertyName FROM ") + kPropertyTable + where);
    if (!rs.IsEOF())
        c.Execute(QStringLiteral("UPDATE ") + kPropertyTable + QStringLiteral(" SET qzPropertyValue = ") +
                  lit(p.value) + where);
    else
        c.Execute(QStringLiteral("INSERT INTO ") + kPropertyTable +
                  QStringLiteral(" (qzTableName, qzFieldName, qzPropertyName, qzPropertyType, qzPropertyValue) "
                                 "VALUES (") +
                  lit(table) + QLatin1Char(',') + lit(field) + QLatin1Char(',') + lit(p.name) + QLatin1Char(',') +
                  lit(p.type) + QLatin1Char(',') + lit(p.value) + QLatin1Char(')'));
}

// ---- Rebuilding a table with other NOT NULL and DEFAULT clauses ----

// A token of a CREATE statement and where it stands: quoted texts and names whole,
// brackets and other marks alone.
struct Token {
    QString text;
    int begin = 0;
    int end = 0;
};

QList<Token> tokens(const QString& sql) {
    QList<Token> out;
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const QChar ch = sql[i];
        if (ch.isSpace()) {
            ++i;
            continue;
        }
        int j = i + 1;
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
        } else if (ch == QLatin1Char('-') && j < n && sql[j] == QLatin1Char('-')) {
            while (j < n && sql[j] != QLatin1Char('\n'))
                ++j;
            i = j;
            continue;
        } else if (ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.')) {
            while (j < n &&
                   (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('.') ||
                    sql[j] == QLatin1Char('$')))
                ++j;
        }
        out.push_back({sql.mid(i, j - i), i, j});
        i = j;
    }
    return out;
}

QString unquoted(const QString& token) {
    if (token.size() < 2)
        return token;
    const QChar q = token.front();
    if (q == QLatin1Char('['))
        return token.mid(1, token.size() - 2);
    if (q == QLatin1Char('"') || q == QLatin1Char('`'))
        return token.mid(1, token.size() - 2).replace(QString(2, q), QString(q));
    return token;
}

bool is(const Token& token, const char* word) {
    return token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// A column definition (tokens of `sql`) without its NOT NULL, NULL and DEFAULT clauses,
// then with the wanted ones; everything else as it was written.
QString rewriteColumn(const QString& sql, const QList<Token>& def, const Column& wanted) {
    QList<QPair<int, int>> cuts; // token index ranges, end exclusive
    int depth = 0;
    for (int i = 0; i < def.size(); ++i) {
        // Inside brackets (CHECK, a type's size) nothing is a clause of the column's own.
        if (def[i].text == QLatin1String("(")) {
            ++depth;
            continue;
        }
        if (def[i].text == QLatin1String(")")) {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (is(def[i], "NOT") && i + 1 < def.size() && is(def[i + 1], "NULL")) {
            cuts.push_back({i, i + 2});
            ++i;
        } else if (is(def[i], "NULL") && !(i > 0 && is(def[i - 1], "SET"))) {
            cuts.push_back({i, i + 1});
        } else if (is(def[i], "DEFAULT") && i + 1 < def.size()) {
            int j = i + 1;
            if (def[j].text == QLatin1String("+") || def[j].text == QLatin1String("-"))
                ++j;
            if (j < def.size() && def[j].text == QLatin1String("(")) {
                for (int d = 0; j < def.size(); ++j) {
                    d += def[j].text == QLatin1String("(") ? 1 : def[j].text == QLatin1String(")") ? -1 : 0;
                    if (d == 0)
                        break;
                }
            }
            cuts.push_back({i, j + 1});
            i = j;
        }
    }
    QString out;
    int from = def.first().begin;
    for (const auto& [first, last] : cuts) {
        out += sql.mid(from, def[first].begin - from);
        from = def[qMin(int(def.size()), last) - 1].end;
    }
    out += sql.mid(from, def.last().end - from);
    out = out.simplified();
    if (wanted.required)
        out += QStringLiteral(" NOT NULL");
    if (!wanted.defaultValue.isNull()) {
        // As the source stores it, so both read alike; an expression needs its brackets.
        const QString expr = wanted.defaultValue.toString();
        const QList<Token> t = tokens(expr);
        const bool plain =
            t.size() == 1 || (t.size() == 2 && (t[0].text == QLatin1String("-") || t[0].text == QLatin1String("+")));
        out += QStringLiteral(" DEFAULT ") +
            (plain || expr.startsWith(QLatin1Char('(')) ? expr : QLatin1Char('(') + expr + QLatin1Char(')'));
    }
    return out;
}

// The CREATE TABLE text under `newName` with the wanted columns' clauses.
QString rewriteCreate(const QString& sql, const QString& newName, const QHash<QString, Column>& wanted) {
    const QList<Token> t = tokens(sql);
    int open = -1;
    for (int i = 0; i < t.size() && open < 0; ++i)
        if (t[i].text == QLatin1String("("))
            open = i;
    if (open < 0)
        throw vb::Error(3001, QStringLiteral("The table's definition could not be read."));
    QList<QList<Token>> parts{{}};
    int depth = 0;
    int close = -1;
    for (int i = open + 1; i < t.size(); ++i) {
        if (t[i].text == QLatin1String("("))
            ++depth;
        else if (t[i].text == QLatin1String(")") && depth-- == 0) {
            close = i;
            break;
        } else if (t[i].text == QLatin1String(",") && depth == 0) {
            parts.push_back({});
            continue;
        }
        parts.back().push_back(t[i]);
    }
    if (close < 0)
        throw vb::Error(3001, QStringLiteral("The table's definition could not be read."));
    QStringList defs;
    for (const QList<Token>& p : parts) {
        if (p.isEmpty())
            continue;
        const auto w = wanted.find(unquoted(p.first().text).toLower());
        defs << (w != wanted.end() ? rewriteColumn(sql, p, *w)
                                   : sql.mid(p.first().begin, p.last().end - p.first().begin));
    }
    return QStringLiteral("CREATE TABLE ") + quote(newName) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
        QLatin1Char(')') + sql.mid(t[close].end);
}

QStringList column0(ado::Connection& c, const QString& sql) {
    QStringList out;
    for (ado::Recordset rs = c.Execute(sql); !rs.IsEOF(); rs.MoveNext())
        out << rs.Fields().Item(0).Value().toString();
    return out;
}

// Rebuilds `table` with the wanted NOT NULL and DEFAULT clauses, its rows, indexes,
// triggers and auto-number kept, in one transaction; throws (all rolled back) when the
// rows do not fit the new clauses.
void rebuildTable(ado::Connection& c, const QString& table, const QHash<QString, Column>& wanted) {
    const QString create =
        column0(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ") + lit(table))
            .value(0);
    const QString temp = QStringLiteral("qzRebuild_") + table;
    const QString newCreate = rewriteCreate(create, temp, wanted);
    // The rows go back as they were, so no relation can break; with relations enforced,
    // dropping a parent would look up its children row by row (and refuse the drop).
    // The engine takes this switch outside a transaction only.
    const bool enforced = column0(c, QStringLiteral("PRAGMA foreign_keys")).value(0) == QLatin1String("1");
    if (enforced)
        c.ExecuteNative(QStringLiteral("PRAGMA foreign_keys = OFF"));
    struct Restore {
        ado::Connection& c;
        bool on;
        ~Restore() {
            if (on)
                try {
                    c.ExecuteNative(QStringLiteral("PRAGMA foreign_keys = ON"));
                } catch (const vb::Error&) {} // the connection is closed after this table anyway
        }
    } restore{c, enforced};
    c.BeginTrans();
    try {
        const QStringList dependants =
            column0(c,
                    QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS "
                                   "NOT NULL AND tbl_name = ") +
                        lit(table));
        const bool counted =
            !column0(c, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty();
        const QStringList seq = counted
            ? column0(c, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ") + lit(table))
            : QStringList();
        // Views of the table must not stop the rename: they read it again once it is back.
        c.ExecuteNative(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        c.ExecuteNative(newCreate);
        c.ExecuteNative(QStringLiteral("INSERT INTO ") + quote(temp) + QStringLiteral(" SELECT * FROM ") +
                        quote(table));
        c.ExecuteNative(QStringLiteral("DROP TABLE ") + quote(table));
        c.ExecuteNative(QStringLiteral("ALTER TABLE ") + quote(temp) + QStringLiteral(" RENAME TO ") + quote(table));
        for (const QString& sql : dependants)
            c.ExecuteNative(sql);
        if (!seq.isEmpty())
            c.ExecuteNative(QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, ") + seq.first() +
                            QStringLiteral(") WHERE name = ") + lit(table));
        c.ExecuteNative(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        c.CommitTrans();
    } catch (...) {
        c.RollbackTrans();
        c.ExecuteNative(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
}

} // namespace

void clsWizDAO::ImportSyncDAOProperties(const QString& strTargetTable, const QString& strDbTarget,
                                        const QString& strSourceTable, const QString& strDbSource) {
    ado::Connection source, target;
    QString sourceTable, targetTable;
    QList<Column> sourceColumns, targetColumns;
    QHash<QString, QList<UserProperty>> properties;
    try {
        source = openFile(strDbSource);
        target = openFile(strDbTarget);
        sourceTable = storedTableName(source, strSourceTable);
        targetTable = storedTableName(target, strTargetTable);
        sourceColumns = columnsOf(source, sourceTable);
        targetColumns = columnsOf(target, targetTable);
        properties = userProperties(source, sourceTable);
        source.Close();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error updating DAO properties for ") + strTargetTable + QLatin1Char('\r') +
                       e.description(),
                   ui::vbOKOnly, modMain::JetHelperTitle());
        return;
    }

    // From here on a property that cannot be set is passed over.
    QHash<QString, Column> wanted;
    bool propertyTableReady = false;
    for (const Column& sc : sourceColumns) {
        const Column* tc = findColumn(targetColumns, sc.name);
        if (!tc)
            continue;
        if (tc->required != sc.required || tc->defaultValue != sc.defaultValue)
            wanted.insert(tc->name.toLower(), {tc->name, sc.required, sc.defaultValue});
        for (const UserProperty& p : properties.value(sc.name.toLower())) {
            if (builtIn(p.name))
                continue;
            try {
                // Created on first use in a file that was made without it.
                if (!propertyTableReady && !hasPropertyTable(target)) {
                    const catalog::TableDef* def = catalog::ConfigSchema::find(kPropertyTable);
                    for (const QString& sql :
                         catalog::ConfigSchema::createTableStatements(*def, def->name, ado::SqlTarget::Sqlite))
                        target.ExecuteNative(sql);
                }
                propertyTableReady = true;
                setUserProperty(target, targetTable, tc->name, p);
            } catch (const vb::Error&) {
                // A property the target cannot hold is left out; the table and its rows are copied all the same.
            }
        }
    }
    if (!wanted.isEmpty()) {
        // All columns in one rebuild; should the rows refuse that, each column alone, so
        // one column's failure does not hold back the others.
        try {
            rebuildTable(target, targetTable, wanted);
        } catch (const vb::Error&) {
            if (wanted.size() > 1)
                for (auto w = wanted.cbegin(); w != wanted.cend(); ++w) {
                    try {
                        rebuildTable(target, targetTable, {{w.key(), w.value()}});
                    } catch (const vb::Error&) {
                        // That one change is left out; the table keeps its rows and the others are made.
                    }
                }
        }
    }
    try {
        target.Close();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error updating DAO properties for ") + strTargetTable + QLatin1Char('\r') +
                       e.description(),
                   ui::vbOKOnly, modMain::JetHelperTitle());
    }
}

#include "moc_clsWizDAO.cpp"
