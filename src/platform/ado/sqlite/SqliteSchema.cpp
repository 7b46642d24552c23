// The schema rowsets of an SQLite database, from sqlite_master and the table pragmas; what
// the pragmas do not say (a column's collation, CHECK clauses, deferred foreign keys) from
// the table's CREATE TABLE text.

#include "platform/ado/Backend.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/SqlLexer.h"
#include "platform/vb/Variant.h"

namespace ado::detail {

namespace {

const QVariant N = vb::Null();

SchemaRows tables(Backend& e) {
    SchemaRows out;
    for (const QVariantList& r : queryRows(
             e, QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name"))) {
        const QString name = r[0].toString();
        const QString type = r[1].toString() == QLatin1String("view")        ? QStringLiteral("VIEW")
            : name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ? QStringLiteral("SYSTEM TABLE")
                                                                             : QStringLiteral("TABLE");
        out << QVariantList{N, N, name, type, N};
    }
    return out;
}

// The tables and views the pragmas are asked about (the engine's own tables left out).
QStringList tableNames(Backend& e) {
    QStringList out;
    for (const QVariantList& r : tables(e))
        if (r[3].toString() != QLatin1String("SYSTEM TABLE"))
            out << r[2].toString();
    return out;
}

// Every table, or only the one named (when it exists under exactly that name).
QStringList tableNames(Backend& e, const QString& table) {
    if (table.isEmpty())
        return tableNames(e);
    QStringList out;
    for (const QVariantList& r :
         queryRows(e,
                   QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? "
                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
                   {table}))
        out << r[0].toString();
    return out;
}

// One token of a CREATE TABLE text: a word, a quoted name or literal, or one other character.
struct Token {
    QString text;
    qsizetype begin = 0, end = 0;
    bool word = false, quoted = false;
    bool is(const char* keyword) const { return word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0; }
    bool is(char ch) const { return !word && !quoted && text.size() == 1 && text[0] == QLatin1Char(ch); }
    // The name it stands for, without its quotes.
    QString name() const {
        if (!quoted || text.size() < 2)
            return text;
        const QChar close = text[0] == QLatin1Char('[') ? QLatin1Char(']') : text[0];
        QString inner = text.mid(1, text.size() - 2);
        return close == QLatin1Char(']') ? inner : inner.replace(QString(2, close), QString(close));
    }
};

// The token of an SQLite text at `i` or after it (comments and space passed over), with `i`
// moved past it; one with an empty text at the end.
Token nextToken(const QString& sql, qsizetype& i) {
    while (i < sql.size()) {
        const SqlRunSpan run = SqlRunAt(sql, i, SqlTarget::Sqlite);
        if (run.kind == SqlRun::LineComment || run.kind == SqlRun::BlockComment) {
            i = run.end;
            continue;
        }
        Token t;
        t.begin = i;
        if (run.kind != SqlRun::Code) {
            t.end = run.end;
            t.quoted = true;
        } else if (const qsizetype n = SqlWordAt(sql, i, SqlTarget::Sqlite)) {
            t.end = i + n;
            t.word = true;
        } else if (sql[i].isSpace()) {
            ++i;
            continue;
        } else {
            t.end = i + 1;
        }
        t.text = sql.mid(t.begin, t.end - t.begin);
        i = t.end;
        return t;
    }
    return {};
}

// The column and constraint definitions of a CREATE TABLE text, each as its tokens.
QList<QList<Token>> definitionsOf(const QString& sql) {
    QList<QList<Token>> defs{{}};
    int depth = 0;
    for (qsizetype i = 0;;) {
        const Token t = nextToken(sql, i);
        if (t.text.isEmpty())
            break;
        if (t.is('('))
            ++depth;
        else if (t.is(')'))
            --depth;
        // The body is what lies inside the first parenthesis.
        if (depth == 0 && t.is(')'))
            break;
        if (depth == 1 && t.is('(') && defs.size() == 1 && defs[0].isEmpty())
            continue;
        if (depth == 1 && t.is(','))
            defs.append(QList<Token>());
        else if (depth >= 1)
            defs.last().append(t);
    }
    defs.removeIf([](const QList<Token>& d) { return d.isEmpty(); });
    return defs;
}

// The index of the parenthesis closing the one at `open`.
qsizetype closing(const QList<Token>& tokens, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens[i].is('('))
            ++depth;
        else if (tokens[i].is(')') && --depth == 0)
            return i;
    }
    return tokens.size() - 1;
}

// What a table's CREATE TABLE text says beyond the pragmas.
struct TableText {
    QHash<QString, QString> collation; // column (lower case) -> its COLLATE name
    struct Check {
        QString name, clause;
    };
    QList<Check> checks;
    // The referencing columns (lower case, joined by ",") of a foreign key -> 1 initially
    // deferred, 2 deferrable.
    QHash<QString, int> deferrability;
    // column (lower case) -> the expression a computed column is made of ("AS (...)")
    QHash<QString, QString> generated;
};

// DEFERRABLE INITIALLY DEFERRED after a REFERENCES at `from`, as OLE DB numbers it.
int deferrabilityAfter(const QList<Token>& d, qsizetype from) {
    for (qsizetype i = from; i < d.size(); ++i) {
        if (!d[i].is("DEFERRABLE") || (i > 0 && d[i - 1].is("NOT")))
            continue;
        return i + 2 < d.size() && d[i + 1].is("INITIALLY") && d[i + 2].is("DEFERRED") ? 1 : 2;
    }
    return 3;
}

TableText readTableText(Backend& e, const QString& table) {
    TableText out;
    const QString sql =
        queryColumn(e, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
            .value(0)
            .toString();
    for (const QList<Token>& d : definitionsOf(sql)) {
        qsizetype i = 0;
        QString name;
        const bool constraint = d[0].is("CONSTRAINT") || d[0].is("CHECK") || d[0].is("FOREIGN") ||
            d[0].is("PRIMARY") || d[0].is("UNIQUE");
        const QString column = constraint ? QString() : d[0].name();
        if (!constraint)
            i = 1;
        for (; i < d.size(); ++i) {
            if (d[i].is("CONSTRAINT") && i + 1 < d.size()) {
                name = d[++i].name();
            } else if (d[i].is("COLLATE") && i + 1 < d.size() && !column.isEmpty()) {
                out.collation.insert(column.toLower(), d[++i].name().toUpper());
            } else if (d[i].is("AS") && i + 1 < d.size() && d[i + 1].is('(') && !column.isEmpty()) {
                const qsizetype close = closing(d, i + 1);
                out.generated.insert(column.toLower(), sql.mid(d[i + 1].end, d[close].begin - d[i + 1].end).trimmed());
                i = close;
            } else if (d[i].is("CHECK") && i + 1 < d.size() && d[i + 1].is('(')) {
                const qsizetype close = closing(d, i + 1);
                out.checks.append({name, sql.mid(d[i + 1].end, d[close].begin - d[i + 1].end).trimmed()});
                name.clear();
                i = close;
            } else if (d[i].is('(')) {
                i = closing(d, i);
                name.clear();
            } else if (d[i].is("REFERENCES")) {
                QStringList from;
                if (!column.isEmpty()) {
                    from << column.toLower();
                } else { // FOREIGN KEY (a, b) REFERENCES ...
                    for (qsizetype k = 0; k < i; ++k)
                        if (d[k].is("KEY") && k + 1 < i && d[k + 1].is('(')) {
                            for (qsizetype c = k + 2; c < i && !d[c].is(')'); ++c)
                                if (!d[c].is(','))
                                    from << d[c].name().toLower();
                            break;
                        }
                }
                const int deferred = deferrabilityAfter(d, i);
                if (!from.isEmpty() && deferred != 3)
                    out.deferrability.insert(from.join(QLatin1Char(',')), deferred);
                break;
            } else {
                name.clear(); // a name given to another kind of constraint
            }
        }
    }
    return out;
}

SchemaRows columns(Backend& e, const QString& table) {
    SchemaRows out;
    for (const QString& t : tableNames(e, table)) {
        const TableText text = readTableText(e, t);
        // table_xinfo lists the computed columns too (hidden 2: computed when read, 3: stored).
        for (const QVariantList& r : queryRows(e,
                                               QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, hidden "
                                                              "FROM pragma_table_xinfo(?) WHERE hidden IN (0, 2, 3) "
                                                              "ORDER BY cid"),
                                               {t})) {
            const QString collation = text.collation.value(r[1].toString().toLower());
            const int hidden = r[5].toInt();
            const QString generated = hidden ? text.generated.value(r[1].toString().toLower()) : QString();
            out << schemaColumnRow(N, t, r[1], r[0].toInt() + 1, hidden ? N : r[4], r[3].toInt() == 0, r[2].toString(),
                                   collation.isEmpty() ? N : QVariant(collation),
                                   generated.isEmpty() ? N : QVariant(generated), hidden == 3);
        }
    }
    return out;
}

SchemaRows primaryKeys(Backend& e) {
    SchemaRows out;
    for (const QString& t : tableNames(e))
        for (const QVariantList& r :
             queryRows(e, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {t}))
            out << QVariantList{N, N, t, r[0], r[1].toInt(), N};
    return out;
}

SchemaRows foreignKeys(Backend& e, const QString& table) {
    SchemaRows out;
    for (const QString& t : tableNames(e, table)) {
        const TableText text = readTableText(e, t);
        // Each key's referencing columns, to find its deferrability by.
        QHash<int, QStringList> fromColumns;
        for (const QVariantList& r :
             queryRows(e, QStringLiteral("SELECT id, \"from\" FROM pragma_foreign_key_list(?) ORDER BY id, seq"), {t}))
            fromColumns[r[0].toInt()] << r[1].toString().toLower();
        for (const QVariantList& r :
             queryRows(e,
                       QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                                      "FROM pragma_foreign_key_list(?) ORDER BY id, seq"),
                       {t})) {
            QVariant pkColumn = r[4];
            if (vb::IsNull(pkColumn)) { // the referenced table's own key
                const SchemaRows pk = queryRows(e, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = ?"),
                                                {r[2], r[1].toInt() + 1});
                pkColumn = pk.isEmpty() ? N : pk[0][0];
            }
            const int deferred = text.deferrability.value(fromColumns.value(r[0].toInt()).join(QLatin1Char(',')), 3);
            out << QVariantList{N, N, r[2], pkColumn, N, N, t, r[3], r[1].toInt() + 1, r[5], r[6], N, N, deferred};
        }
    }
    return out;
}

SchemaRows views(Backend& e) {
    SchemaRows out;
    for (const QVariantList& r :
         queryRows(e, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name")))
        out << QVariantList{N, N, r[0], r[1], N, false, N};
    return out;
}

// One part of an index as its CREATE INDEX text gives it: a column by name, or an
// expression kept as written, and its order.
struct IndexPart {
    QString column, expression;
    bool descending = false;
};

// The parts and the WHERE of a CREATE INDEX text.
struct IndexText {
    QList<IndexPart> parts;
    QString filter;
};

// `collation`: the table's columns (lower case) -> their own COLLATE; a part that names a
// column with that same collation is the column.
IndexText readIndexText(const QString& sql, const QHash<QString, QString>& collation) {
    IndexText out;
    QList<Token> part;
    const auto endPart = [&] {
        if (part.isEmpty())
            return;
        IndexPart p;
        if (part.size() > 1 && (part.last().is("DESC") || part.last().is("ASC"))) {
            p.descending = part.last().is("DESC");
            part.removeLast();
        }
        const auto isName = [](const Token& t) { return t.word || (t.quoted && t.text[0] != QLatin1Char('\'')); };
        const bool name = isName(part[0]) &&
            (part.size() == 1 ||
             (part.size() == 3 && part[1].is("COLLATE") &&
              part[2].name().compare(collation.value(part[0].name().toLower(), QStringLiteral("BINARY")),
                                     Qt::CaseInsensitive) == 0));
        if (name)
            p.column = part[0].name();
        else
            p.expression = sql.mid(part.first().begin, part.last().end - part.first().begin).trimmed();
        out.parts << p;
        part.clear();
    };
    int depth = 0;
    bool inList = false, after = false;
    for (qsizetype i = 0;;) {
        const Token t = nextToken(sql, i);
        if (t.text.isEmpty())
            break;
        if (after) {
            if (t.is("WHERE")) {
                out.filter = sql.mid(i).trimmed();
                break;
            }
            continue;
        }
        if (t.is('(') && depth++ == 0 && !inList) {
            inList = true;
            continue;
        }
        if (t.is(')') && --depth == 0 && inList) {
            endPart();
            after = true;
            continue;
        }
        if (!inList)
            continue;
        if (depth == 1 && t.is(','))
            endPart();
        else
            part << t;
    }
    return out;
}

// Indexes by pragma; a primary key is always "PrimaryKey" (a row-id key has no index of
// its own, and the engine's names for the others cannot be used again). An index made by
// CREATE INDEX is read from its text as well: its expressions, order and WHERE.
SchemaRows indexes(Backend& e) {
    SchemaRows out;
    const auto row = [](const QString& t, const QVariant& name, bool pk, bool unique, int ordinal,
                        const QVariant& column, const QString& filter = QString(),
                        const QString& expression = QString(), bool descending = false) {
        return QVariantList{N,
                            N,
                            t,
                            N,
                            N,
                            name,
                            pk,
                            unique,
                            false,
                            pk ? 1 : 0,
                            ordinal,
                            column,
                            filter.isEmpty() ? N : QVariant(filter),
                            expression.isEmpty() ? N : QVariant(expression),
                            descending};
    };
    for (const QString& t : tableNames(e)) {
        bool keyIndexed = false;
        const QHash<QString, QString> collation = readTableText(e, t).collation;
        // A column as the table names it, however the index text writes it.
        QHash<QString, QString> columnNames;
        for (const QVariantList& c : queryRows(e, QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), {t}))
            columnNames.insert(c[0].toString().toLower(), c[0].toString());
        for (const QVariantList& ix :
             queryRows(e,
                       QStringLiteral("SELECT l.name, l.\"unique\", l.origin, m.sql FROM pragma_index_list(?) l "
                                      "LEFT JOIN sqlite_master m ON m.type = 'index' AND m.name = l.name "
                                      "ORDER BY l.name"),
                       {t})) {
            const bool pk = ix[2].toString() == QLatin1String("pk");
            keyIndexed = keyIndexed || pk;
            const QVariant name = pk ? QVariant(QStringLiteral("PrimaryKey")) : ix[0];
            const bool unique = pk || ix[1].toInt() != 0;
            if (ix[2].toString() == QLatin1String("c") && !vb::IsNull(ix[3])) {
                const IndexText text = readIndexText(ix[3].toString(), collation);
                int ordinal = 0;
                for (const IndexPart& p : text.parts)
                    out << row(t, name, pk, unique, ++ordinal,
                               p.column.isEmpty() ? N : QVariant(columnNames.value(p.column.toLower(), p.column)),
                               text.filter, p.expression, p.descending);
                continue;
            }
            // A constraint's column compared by another collation than its own is that expression.
            for (const QVariantList& c :
                 queryRows(e,
                           QStringLiteral("SELECT seqno, name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key = 1 "
                                          "ORDER BY seqno"),
                           {ix[0]})) {
                const QString own = collation.value(c[1].toString().toLower(), QStringLiteral("BINARY"));
                const bool other = !pk && c[3].toString().compare(own, Qt::CaseInsensitive) != 0;
                out << row(t, name, pk, unique, c[0].toInt() + 1, other ? N : c[1], QString(),
                           other ? QuoteIdentifier(c[1].toString(), SqlTarget::Sqlite) + QStringLiteral(" COLLATE ") +
                                   c[3].toString()
                                 : QString(),
                           c[2].toInt() != 0);
            }
        }
        if (!keyIndexed)
            for (const QVariantList& c : queryRows(
                     e, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {t}))
                out << row(t, QStringLiteral("PrimaryKey"), true, true, c[1].toInt(), c[0]);
    }
    return out;
}

SchemaRows checks(Backend& e, const QString& table) {
    SchemaRows out;
    for (const QString& t : tableNames(e, table))
        for (const TableText::Check& c : readTableText(e, t).checks)
            out << QVariantList{N, N, c.name.isEmpty() ? N : QVariant(c.name), c.clause, N, t};
    return out;
}

SchemaRows triggers(Backend& e, const QString& table) {
    SchemaRows out;
    for (const QVariantList& r :
         queryRows(e,
                   QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND sql IS NOT NULL "
                                  "AND tbl_name = ? COLLATE NOCASE ORDER BY name"),
                   {table}))
        out << QVariantList{r[0], r[1], N, N};
    return out;
}

QStringList tableTraits(Backend& e, const QString& table) {
    const QString sql =
        queryColumn(e, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                    {table})
            .value(0)
            .toString();
    // The words after the column list, and whether AUTOINCREMENT is said anywhere.
    bool autoincrement = false, withoutRowId = false;
    int depth = 0;
    Token last;
    for (qsizetype i = 0;;) {
        const Token t = nextToken(sql, i);
        if (t.text.isEmpty())
            break;
        autoincrement = autoincrement || t.is("AUTOINCREMENT");
        if (t.is('('))
            ++depth;
        else if (t.is(')'))
            --depth;
        else if (depth == 0 && t.is("ROWID") && last.is("WITHOUT"))
            withoutRowId = true;
        last = t;
    }
    if (withoutRowId)
        return {QStringLiteral("WITHOUT ROWID")};
    const QVariantList key = queryColumn(e, QStringLiteral("SELECT upper(type) FROM pragma_table_info(?) WHERE pk > 0"),
                                         {table});
    if (!autoincrement && key.size() == 1 && key[0].toString() == QLatin1String("INTEGER"))
        return {QStringLiteral("ROWID KEY")};
    return {};
}

} // namespace

const SchemaHooks& sqliteSchema() {
    static const SchemaHooks hooks{tables,  columns, primaryKeys, foreignKeys, views,
                                   indexes, checks,  triggers,    tableTraits};
    return hooks;
}

} // namespace ado::detail
