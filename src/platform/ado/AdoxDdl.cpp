// The creating side of the schema-definition objects: a new table as one CREATE TABLE in
// the engine's own dialect, keys and indexes appended to tables that exist, and the field
// properties kept per table and field.

#include "platform/ado/AdoxInternal.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/SqlLexer.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QRegularExpression>

namespace ado::adox::detail {

namespace {

bool isPg(SqlTarget t) { return t == SqlTarget::Postgres; }

QString q(const QString& name, SqlTarget t) { return QuoteIdentifier(name, t); }

// With related set, each column gives its relatedColumn, or its own name where that is empty:
// columns a (related id) and b (none) come out as "id", "b". The order follows the vector, so the
// two lists of a foreign key pair up position by position.
QString quotedList(const std::vector<std::shared_ptr<ColumnData>>& columns, SqlTarget t, bool related = false) {
    QStringList names;
    for (const auto& c : columns)
        names << q(related && !c->relatedColumn.isEmpty() ? c->relatedColumn : c->name, t);
    return names.join(QStringLiteral(", "));
}

// Lower-cased names with the order kept. Comparing two such lists is how keys are held to be the
// same: (ID, Line) equals (id, line) but not (line, id). indexName also builds its generated names
// from this, so those parts come out in lower case.
QStringList namesOf(const std::vector<std::shared_ptr<ColumnData>>& columns) {
    QStringList names;
    for (const auto& c : columns)
        names << c->name.toLower();
    return names;
}

// Decides which columns createTable lets number themselves; any other type, adNumeric with scale 0
// included, is refused there.
bool isInteger(int type) {
    return type == adSmallInt || type == adInteger || type == adBigInt || type == adTinyInt ||
        type == adUnsignedTinyInt;
}

// A declared type that the layer reads back as the same type code; where an engine has no
// such type, the nearest (PostgreSQL: no one-byte integers, no fixed binaries).
// A text column's letter-case rule: as the column says, else the engine's custom (an SQLite
// text ignores case, a PostgreSQL one heeds it).
bool ignoresCase(const ColumnData& c, SqlTarget t) {
    // An Empty or Null rule falls to the engine's custom; the conditional covers both tests, since
    // || binds tighter than ?:. sqlType and textLength both ask here, so a column typed CITEXT and
    // its length check follow the same decision.
    const QVariant rule = c.value(QStringLiteral("Ignore Case"));
    return vb::IsEmpty(rule) || vb::IsNull(rule) ? !isPg(t) : rule.toBool();
}

// Gives the bare type, plus the COLLATE NOCASE of an SQLite text; createTable adds identity, NOT
// NULL, DEFAULT and the length check after it. An unknown type code throws 3001, and as
// createTable builds its text before it opens the transaction, nothing has been changed by then.
QString sqlType(const ColumnData& c, SqlTarget t) {
    const bool pg = isPg(t);
    const qint64 size = c.definedSize;
    const bool caseless = ignoresCase(c, t);
    // PostgreSQL's text without regard to case has no length: a check holds it (textLength).
    if (pg && caseless &&
        (c.type == adChar || c.type == adWChar || c.type == adVarChar || c.type == adVarWChar ||
         c.type == adLongVarChar || c.type == adLongVarWChar))
        return QStringLiteral("CITEXT");
    const QString nocase = !pg && caseless ? QStringLiteral(" COLLATE NOCASE") : QString();
    switch (c.type) {
        case adBoolean: return QStringLiteral("BOOLEAN");
        case adTinyInt:
        case adUnsignedTinyInt: return pg ? QStringLiteral("SMALLINT") : QStringLiteral("TINYINT");
        case adSmallInt: return QStringLiteral("SMALLINT");
        case adInteger: return QStringLiteral("INTEGER");
        case adBigInt: return QStringLiteral("BIGINT");
        case adSingle: return pg ? QStringLiteral("REAL") : QStringLiteral("SINGLE");
        case adDouble: return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE");
        case adCurrency: return pg ? QStringLiteral("MONEY") : QStringLiteral("CURRENCY");
        case adDecimal:
        case adNumeric: {
            // Without a precision given, any number fits (a default of 18,0 would round).
            if (c.precision <= 0 || c.precision > 1000)
                return QStringLiteral("NUMERIC");
            // A scale outside 1 to the precision becomes 0: precision 10 with scale 2 gives
            // NUMERIC(10,2), while precision 10 with scale 12 gives NUMERIC(10,0).
            const int scale = c.scale > 0 && c.scale <= c.precision ? c.scale : 0;
            return QStringLiteral("NUMERIC(%1,%2)").arg(c.precision).arg(scale);
        }
        case adDate:
        case adDBTimeStamp: return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
        case adDBDate: return QStringLiteral("DATE");
        case adDBTime: return QStringLiteral("TIME");
        case adGUID: return pg ? QStringLiteral("UUID") : QStringLiteral("GUID");
        case adChar:
        case adWChar: return QStringLiteral("CHAR(%1)").arg(size > 0 ? size : 1) + nocase;
        case adVarChar:
        case adVarWChar:
            // A size not given, or given as zero or less, becomes 255 rather than an unlimited
            // text.
            if (size <= 0)
                return QStringLiteral("VARCHAR(255)") + nocase;
            if (size > 10485760) // beyond any engine's limit: a long text, so nothing is cut
                return QStringLiteral("TEXT") + nocase;
            return QStringLiteral("VARCHAR(%1)").arg(size) + nocase;
        case adLongVarChar:
        case adLongVarWChar: return QStringLiteral("TEXT") + nocase;
        case adBinary:
            return pg      ? QStringLiteral("BYTEA")
                : size > 0 ? QStringLiteral("BINARY(%1)").arg(size)
                           : QStringLiteral("BLOB");
        case adVarBinary:
            return pg      ? QStringLiteral("BYTEA")
                : size > 0 ? QStringLiteral("VARBINARY(%1)").arg(size)
                           : QStringLiteral("BLOB");
        case adLongVarBinary: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
        default:
            throw vb::Error(3001, QStringLiteral("Column '%1': type %2 cannot be created.").arg(c.name).arg(c.type));
    }
}

// A default given as a value, or as an engine's default expression, as a literal for the
// target. Only constants and the current date or time are carried; another expression
// could change what the statement does, and is left out.
QString defaultSql(const ColumnData& c, const QVariant& value, SqlTarget t) {
    // An empty string returned from here means "no DEFAULT clause" to createTable; an empty text
    // as default is different, as it comes back as a quoted literal.
    if (vb::IsEmpty(value) || vb::IsNull(value))
        return QString();
    // Reads the spellings of yes and no, -1 among them, in any case. Anything else gives an empty
    // string, so a default that is not understood is dropped and not guessed.
    const auto truth = [&](const QString& text) -> QString {
        const QString s = text.toLower();
        if (s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("no"))
            return SqlLiteral(false, t);
        if (s == QLatin1String("-1") || s == QLatin1String("1") || s == QLatin1String("true") ||
            s == QLatin1String("yes"))
            return SqlLiteral(true, t);
        return QString();
    };
    // A value that is not text needs no parsing. For a Boolean column it goes through toBool
    // first, so a numeric -1 or 1 is written as the engine's true literal and not as a number.
    if (value.metaType().id() != QMetaType::QString)
        return c.type == adBoolean ? SqlLiteral(value.toBool(), t) : SqlLiteral(value, t);
    QString s = value.toString().trimmed();
    // PostgreSQL's casts ('x'::character varying) and brackets around the whole.
    static const QRegularExpression cast(QStringLiteral("::[A-Za-z_ ]+(\\(\\d+(,\\d+)?\\))?(\\[\\])?$"));
    // Peels one layer at a time because brackets and casts can be nested: ('abc'::character
    // varying)::text loses ::text, then the brackets, then ::character varying, and leaves 'abc'.
    // The cast pattern is anchored at the end, so a cast inside a call such as
    // nextval('s'::regclass) stays where it is.
    for (;;) {
        if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')))
            s = s.mid(1, s.size() - 2).trimmed();
        else if (s.contains(cast))
            s = s.remove(cast).trimmed();
        else
            break;
    }
    if (c.type == adBoolean)
        return truth(s);
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (number.match(s).hasMatch())
        return s;
    // The whole text must be one quoted literal, in single or double quotes. The doubled quotes
    // inside are undone before SqlLiteral quotes the text again for the target; without that
    // 'it''s' would end up with two apostrophes stored.
    static const QRegularExpression quoted(QStringLiteral("^'((?:[^']|'')*)'$|^\"((?:[^\"]|\"\")*)\"$"));
    const auto m = quoted.match(s);
    if (m.hasMatch())
        return m.capturedLength(1) || m.captured(2).isNull()
            ? SqlLiteral(m.captured(1).replace(QLatin1String("''"), QLatin1String("'")), t)
            : SqlLiteral(m.captured(2).replace(QLatin1String("\"\""), QLatin1String("\"")), t);
    const QString upper = s.toUpper();
    const bool textColumn = c.type == adVarWChar || c.type == adVarChar || c.type == adWChar || c.type == adChar ||
        c.type == adLongVarWChar || c.type == adLongVarChar;
    // The spellings of the different sources are brought to the standard keyword, which both
    // engines take as a column default; NOW() as such is no function of SQLite.
    if (upper == QLatin1String("CURRENT_TIMESTAMP") || upper == QLatin1String("NOW()") || upper == QLatin1String("NOW"))
        return QStringLiteral("CURRENT_TIMESTAMP");
    if (upper == QLatin1String("CURRENT_DATE") || upper == QLatin1String("DATE()"))
        return QStringLiteral("CURRENT_DATE");
    if (upper == QLatin1String("CURRENT_TIME") || upper == QLatin1String("TIME()"))
        return QStringLiteral("CURRENT_TIME");
    // Any other text is the text itself for a text column.
    return textColumn ? SqlLiteral(value.toString(), t) : truth(s);
}

// adRINone and any unknown number give NO ACTION, so the clause is complete whatever the rule
// holds.
QString ruleSql(int rule) {
    switch (rule) {
        case adRICascade: return QStringLiteral("CASCADE");
        case adRISetNull: return QStringLiteral("SET NULL");
        case adRISetDefault: return QStringLiteral("SET DEFAULT");
        default: return QStringLiteral("NO ACTION");
    }
}

// Called before a column list is put into SQL, as an empty one would give text such as PRIMARY KEY
// () that only the engine would reject, with a less helpful message.
void needColumns(const QString& what, const std::vector<std::shared_ptr<ColumnData>>& columns) {
    if (columns.empty())
        refuse(QStringLiteral("%1 has no columns.").arg(what));
}

// The foreign key clause; the related table must be in the catalog (or be the table itself).
QString foreignKeySql(const std::shared_ptr<CatalogData>& catalog, const QString& table, const KeyData& k,
                      SqlTarget t) {
    needColumns(QStringLiteral("Foreign key '%1'").arg(k.name), k.columns);
    QString related = PlainName(k.relatedTable);
    // The table itself is tested first because, while it is being created, the catalog does not
    // list it yet. For another table the catalog's spelling replaces the caller's: the name goes
    // out quoted, and PostgreSQL heeds the case of quoted names, so "customers" would not find
    // "Customers".
    if (related.compare(table, Qt::CaseInsensitive) != 0) {
        const auto r = findTable(catalog, related);
        if (!r || r->type == QLatin1String("VIEW"))
            refuse(QStringLiteral("Foreign key '%1' refers to table '%2', which does not exist.").arg(k.name, related));
        related = r->name;
    } else {
        related = table;
    }
    const QString deferred = k.deferrability == adInitiallyDeferred ? QStringLiteral(" DEFERRABLE INITIALLY DEFERRED")
        : k.deferrability == adInitiallyImmediate                    ? QStringLiteral(" DEFERRABLE INITIALLY IMMEDIATE")
                                                                     : QString();
    // A key on CustomerID to Customers, named fk, with a cascading delete reads: CONSTRAINT "fk"
    // FOREIGN KEY ("CustomerID") REFERENCES "Customers" ("CustomerID") ON UPDATE NO ACTION ON
    // DELETE CASCADE. The same text serves in a CREATE TABLE and after ALTER TABLE ... ADD, so
    // nothing that fits only one of them belongs here; appendKey adds NOT VALID itself.
    return (k.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + q(k.name, t) + QLatin1Char(' ')) +
        QStringLiteral("FOREIGN KEY (") + quotedList(k.columns, t) + QStringLiteral(") REFERENCES ") + q(related, t) +
        QStringLiteral(" (") + quotedList(k.columns, t, true) + QStringLiteral(") ON UPDATE ") + ruleSql(k.updateRule) +
        QStringLiteral(" ON DELETE ") + ruleSql(k.deleteRule) + deferred;
}

// An expression of the designer's (or the source database's) rule, index or computed column,
// taken as a whole inside the parentheses it is put in: a text that would close them early,
// or end the statement, is refused.
const QString& wholeExpression(const QString& expression, SqlTarget t) {
    const auto notWhole = [&] { refuse(QStringLiteral("The rule (%1) is not a whole expression.").arg(expression)); };
    int depth = 0;
    for (qsizetype i = 0; i < expression.size();) {
        // Runs that are not code are stepped over as a whole, so the bracket in x = ')' does not
        // count. A run that is never closed is refused, since it would swallow the closing
        // parenthesis written after the expression.
        const SqlRunSpan run = SqlRunAt(expression, i, t);
        if (run.kind != SqlRun::Code) {
            if (!run.closed)
                notWhole();
            i = run.end;
            continue;
        }
        const QChar ch = expression[i++];
        // The depth may not fall below zero even for a moment: a > 0) OR (b > 0 has as many
        // opening as closing brackets, yet its first ")" would end the CHECK early. Testing the
        // total alone would let it pass.
        if ((ch == QLatin1Char(')') && --depth < 0) || ch == QLatin1Char(';'))
            notWhole();
        if (ch == QLatin1Char('('))
            ++depth;
    }
    // What is left open, such as (a > 0, would take the caller's own ")" as its end; a blank
    // expression would leave empty parentheses.
    if (depth != 0 || expression.trimmed().isEmpty())
        notWhole();
    return expression;
}

// A CHECK constraint's clause.
QString checkSql(const CheckConstraint& check, SqlTarget t) {
    return (check.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + q(check.name, t) + QLatin1Char(' ')) +
        QStringLiteral("CHECK (") + wholeExpression(check.clause, t) + QLatin1Char(')');
}

// A PostgreSQL text without regard to case keeps its length by a check (which the layer
// reads back as the column's size); empty where none is needed.
QString textLength(const ColumnData& c, SqlTarget t) {
    if (!isPg(t) || !ignoresCase(c, t) || c.definedSize <= 0 || c.definedSize > 10485760 ||
        !(c.type == adChar || c.type == adWChar || c.type == adVarChar || c.type == adVarWChar))
        return QString();
    // A caseless column City of size 40 gets CHECK (char_length("City") <= 40) after its CITEXT
    // type. Long text types are left out, as are sizes above the limit at which sqlType also gives
    // up VARCHAR for a TEXT.
    return QStringLiteral(" CHECK (char_length(%1) <= %2)").arg(q(c.name, t)).arg(c.definedSize);
}

void secondPrimaryKey(const QString& table) {
    refuse(QStringLiteral("Table '%1' already has a primary key.").arg(table));
}

// An index shares its name space with tables and views as well as with other indexes, so both
// schema lists are asked.
bool relationExists(Connection& c, const QString& name) {
    if (!c.OpenSchema(adSchemaTables, {QVariant(), QVariant(), name}).IsEOF())
        return true;
    return !c.OpenSchema(adSchemaIndexes, {QVariant(), QVariant(), name}).IsEOF();
}

// Index names are one name space per database on both engines, and SQLite keeps "sqlite_"
// names to itself: a name taken, or one of those, gets the table's name before it.
QString indexName(Connection& c, const QString& table, const IndexData& ix) {
    QString name = ix.name;
    // An unnamed index on CustomerID of Orders becomes Orders_customerid. Names starting with
    // sqlite_ turn up when the source was an SQLite file whose engine made the index itself;
    // SQLite refuses them in a CREATE INDEX.
    if (name.isEmpty() || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        name = table + QLatin1Char('_') + namesOf(ix.columns).join(QLatin1Char('_'));
    // Looked up on the live database, so indexes made a moment before in the same transaction
    // count too: a second unnamed index on the same column of Orders becomes
    // Orders_Orders_customerid.
    if (relationExists(c, name))
        name = table + QLatin1Char('_') + name;
    return name;
}

// Each part a column by name or an expression in parentheses, in its order; the rows it
// holds after WHERE.
QString createIndexSql(Connection& c, const QString& table, const IndexData& ix) {
    needColumns(QStringLiteral("Index '%1'").arg(ix.name), ix.columns);
    const SqlTarget t = c.Target();
    QStringList parts;
    for (const auto& col : ix.columns)
        parts << (col->expression.isEmpty()
                      ? q(col->name, t)
                      : QLatin1Char('(') + wholeExpression(col->expression, t) + QLatin1Char(')')) +
                (col->descending ? QStringLiteral(" DESC") : QString());
    // For example CREATE UNIQUE INDEX "ix" ON "Orders" ("Day" DESC) WHERE (Open = 1). Filter and
    // expressions are the engine's own text and cannot be quoted, so they pass wholeExpression
    // first; names go through q.
    return (ix.unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) +
        q(indexName(c, table, ix), t) + QStringLiteral(" ON ") + q(table, t) + QStringLiteral(" (") +
        parts.join(QStringLiteral(", ")) + QLatin1Char(')') +
        (ix.filter.trimmed().isEmpty() ? QString()
                                       : QStringLiteral(" WHERE (") + wholeExpression(ix.filter, t) + QLatin1Char(')'));
}

// The first field of every row as text. No rows give an empty list, on which the callers use
// value(0) to get an empty string instead of failing.
QStringList column0(Connection& c, const QString& sql) {
    QStringList out;
    for (Recordset rs = c.Execute(sql); !rs.IsEOF(); rs.MoveNext())
        out << rs.Fields().Item(0).Value().toString();
    return out;
}

// Where the column list of a CREATE TABLE text opens and closes.
std::pair<int, int> bodyOf(const QString& sql) {
    // Returns the positions of the first outer "(" and of the ")" that matches it. Quoted names
    // and strings are jumped over, so a bracket in a name or a default does not upset the depth; a
    // doubled quote is simply read as one quoted piece ending and the next beginning. The "(10,2)"
    // of a type only raises the depth to 2 and back.
    int open = -1, depth = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            const int end = int(sql.indexOf(ch == QLatin1Char('[') ? QLatin1Char(']') : ch, i + 1));
            if (end < 0)
                break;
            i = end;
        } else if (ch == QLatin1Char('(')) {
            if (depth++ == 0 && open < 0)
                open = i;
        } else if (ch == QLatin1Char(')') && --depth == 0) {
            return {open, i};
        }
    }
    throw vb::Error(3001, QStringLiteral("The table's definition could not be read."));
}

// SQLite cannot add constraints to a table: it is made again with the constraint, its rows,
// indexes, triggers and auto-number carried over, in one transaction.
void rebuildWith(Connection& c, const QString& table, const QString& constraint) {
    const SqlTarget t = c.Target();
    const QString lit = SqlLiteral(table, t);
    // A table that is not there gives an empty text, on which bodyOf throws before anything has
    // been changed.
    const QString sql =
        column0(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ") + lit).value(0);
    const auto [open, close] = bodyOf(sql);
    const QString temp = QStringLiteral("qzRebuild_") + table;
    // A computed column is made by the new table itself, never written.
    QStringList written;
    // table_xinfo lists computed columns with a hidden value other than 0, and an INSERT that
    // names one is refused. The same list is used for the INSERT and its SELECT, so the values
    // cannot shift between columns.
    for (Recordset rs = c.Execute(QStringLiteral("SELECT name FROM pragma_table_xinfo(") + lit +
                                  QStringLiteral(") WHERE hidden = 0 ORDER BY cid"));
         !rs.IsEOF(); rs.MoveNext())
        written << q(rs.Fields().Item(0).Value().toString(), t);
    const QString columns = written.join(QStringLiteral(", "));
    // Read before the drop, which removes the table's indexes and triggers along with it. Rows
    // without sql are the indexes SQLite makes for PRIMARY KEY and UNIQUE; the new CREATE TABLE
    // brings those about again.
    const QStringList dependants =
        column0(c,
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT NULL "
                               "AND tbl_name = ") +
                    lit);
    // sqlite_sequence exists only once some table with AUTOINCREMENT has been made, so its
    // presence is asked first; selecting from it otherwise would be an error. The number must be
    // read now, since dropping the table deletes its row.
    const QStringList seq =
        column0(c, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty()
        ? QStringList()
        : column0(c, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ") + lit);
    // Dropping the table must not delete rows that refer to it (when the engine enforces
    // foreign keys), and renaming must not trip over views of it.
    const bool enforced = column0(c, QStringLiteral("PRAGMA foreign_keys")).value(0) == QLatin1String("1");
    if (enforced)
        c.ExecuteNative(QStringLiteral("PRAGMA foreign_keys = OFF"));
    c.BeginTrans();
    try {
        c.ExecuteNative(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        // Puts the constraint just before the closing bracket: t (a INT) WITHOUT ROWID becomes
        // "qzRebuild_t" (a INT, CHECK (a > 0)) WITHOUT ROWID. All after the bracket is kept, and
        // table constraints may stand only after the last column, which is why it goes to the end.
        c.ExecuteNative(QStringLiteral("CREATE TABLE ") + q(temp, t) + QLatin1Char(' ') + sql.mid(open, close - open) +
                        QStringLiteral(", ") + constraint + sql.mid(close));
        // The new constraint meets the old rows here: a row that breaks a CHECK or repeats a
        // primary key makes the INSERT fail, and the rollback leaves the old table as it was.
        // Foreign keys are not tested, as enforcement is off.
        c.ExecuteNative(QStringLiteral("INSERT INTO ") + q(temp, t) + QStringLiteral(" (") + columns +
                        QStringLiteral(") SELECT ") + columns + QStringLiteral(" FROM ") + q(table, t));
        c.ExecuteNative(QStringLiteral("DROP TABLE ") + q(table, t));
        c.ExecuteNative(QStringLiteral("ALTER TABLE ") + q(temp, t) + QStringLiteral(" RENAME TO ") + q(table, t));
        // Their texts name the table by its real name, so they can run only after the rename.
        // Running triggers any earlier would also have let them fire on the copied rows.
        for (const QString& d : dependants)
            c.ExecuteNative(d);
        if (!seq.isEmpty()) { // the numbers given out stay given out, rows or none
            const QString last = SqlLiteral(seq.first().toLongLong(), t);
            // Copying sets the counter to the highest key present. If 12 had been given out and
            // rows 8 to 12 deleted, the copy leaves 7 and MAX(7, 12) puts 12 back, so the next
            // number is 13. A table without rows has no counter row yet, for which the INSERT
            // below is there.
            c.ExecuteNative(QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, ") + last +
                            QStringLiteral(") WHERE name = ") + lit);
            c.ExecuteNative(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ") + lit +
                            QStringLiteral(", ") + last +
                            QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ") + lit +
                            QLatin1Char(')'));
        }
        c.ExecuteNative(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        c.CommitTrans();
    } catch (...) {
        c.RollbackTrans();
        c.ExecuteNative(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        if (enforced)
            c.ExecuteNative(QStringLiteral("PRAGMA foreign_keys = ON"));
        throw;
    }
    if (enforced)
        c.ExecuteNative(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// Adds a constraint to a table that exists.
void addConstraint(Connection& c, const QString& table, const QString& constraint) {
    // PostgreSQL alters the table in place with one statement; SQLite goes through the full
    // rebuild, whose cost grows with the rows. The constraint text is the same for both.
    if (isPg(c.Target()))
        c.ExecuteNative(QStringLiteral("ALTER TABLE ") + q(table, c.Target()) + QStringLiteral(" ADD ") + constraint);
    else
        rebuildWith(c, table, constraint);
}

std::shared_ptr<KeyData> primaryKeyOf(const TableData& table) {
    for (const auto& k : table.keys)
        if (k->type == adKeyPrimary)
            return k;
    return nullptr;
}

// A primary key for a table that exists: none there yet, or the same columns (nothing to do).
bool needPrimaryKey(const TableData& table, const std::vector<std::shared_ptr<ColumnData>>& columns) {
    needColumns(QStringLiteral("The primary key of '%1'").arg(table.name), columns);
    // Returns true when the key must be added, false when the table has the same columns as key in
    // the same order. Asking for (ID) where (id) is the key does nothing; asking for (Line, ID)
    // where (ID, Line) is the key is refused.
    const auto existing = primaryKeyOf(table);
    if (!existing)
        return true;
    if (namesOf(existing->columns) != namesOf(columns))
        secondPrimaryKey(table.name);
    return false;
}

// Replaces one property by deleting its row and inserting it anew, which works whether or not it
// was stored before and keeps the three-part primary key from being hit twice. The property table
// is made on first use. On PostgreSQL the names in it are compared with their case, on SQLite
// without.
void store(Connection& c, const QString& table, const QString& column, const PropertyValue& p) {
    const SqlTarget t = c.Target();
    const auto n = [t](const char* name) { return q(QString::fromLatin1(name), t); };
    if (c.OpenSchema(adSchemaTables, {QVariant(), QVariant(), kPropertyTable}).IsEOF()) {
        const QString text = isPg(t) ? QStringLiteral("VARCHAR(64)") : QStringLiteral("VARCHAR(64) COLLATE NOCASE");
        c.ExecuteNative(
            QStringLiteral("CREATE TABLE %1 (%2 %7 NOT NULL, %3 %7 NOT NULL, %4 %7 NOT NULL, %5 INTEGER DEFAULT 10, "
                           "%6 TEXT, PRIMARY KEY (%2, %3, %4))")
                .arg(q(kPropertyTable, t), n("qzTableName"), n("qzFieldName"), n("qzPropertyName"), n("qzPropertyType"),
                     n("qzPropertyValue"), text));
    }
    const QString where = QStringLiteral(" WHERE %1 = %2 AND %3 = %4 AND %5 = %6")
                              .arg(n("qzTableName"), SqlLiteral(table, t), n("qzFieldName"), SqlLiteral(column, t),
                                   n("qzPropertyName"), SqlLiteral(p.name, t));
    c.ExecuteNative(QStringLiteral("DELETE FROM ") + q(kPropertyTable, t) + where);
    // An Empty or Null value ends here with the old row deleted: clearing a property means having
    // no row for it.
    if (vb::IsEmpty(p.value) || vb::IsNull(p.value))
        return;
    // The first arg call fills %1 to %9 and the second %10 and %11. The value is kept as text
    // whatever its type, with the type's number beside it.
    c.ExecuteNative(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (%7, %8, %9, %10, %11)")
                        .arg(q(kPropertyTable, t), n("qzTableName"), n("qzFieldName"), n("qzPropertyName"),
                             n("qzPropertyType"), n("qzPropertyValue"), SqlLiteral(table, t), SqlLiteral(column, t),
                             SqlLiteral(p.name, t))
                        .arg(SqlLiteral(daoType(p.type), t), SqlLiteral(p.value.toString(), t)));
}

} // namespace

// The mapping to the stored numbers is many to one, and types without a number of their own become
// 10. A round trip through adoType may thus change the code: adDBTimeStamp goes to 8 and comes
// back as adDate, adChar goes to 10 and comes back as adVarWChar.
int daoType(int type) {
    switch (type) {
        case adBoolean: return 1;
        case adUnsignedTinyInt: return 2;
        case adSmallInt: return 3;
        case adInteger: return 4;
        case adCurrency: return 5;
        case adSingle: return 6;
        case adDouble: return 7;
        case adDate:
        case adDBTimeStamp: return 8;
        case adLongVarBinary: return 11;
        case adLongVarWChar: return 12;
        case adGUID: return 15;
        default: return 10;
    }
}

// Must be kept in step with daoType: a number added there without a case here would be read back
// as adVarWChar, which is also what 10 and unknown numbers give.
int adoType(int dao) {
    switch (dao) {
        case 1: return adBoolean;
        case 2: return adUnsignedTinyInt;
        case 3: return adSmallInt;
        case 4: return adInteger;
        case 5: return adCurrency;
        case 6: return adSingle;
        case 7: return adDouble;
        case 8: return adDate;
        case 11: return adLongVarBinary;
        case 12: return adLongVarWChar;
        case 15: return adGUID;
        default: return adVarWChar;
    }
}

// Does the same replacing as the append of a table, but begins no transaction of its own, unlike
// createTable, which has one open around its calls of store.
void storeProperty(CatalogData& catalog, const QString& table, const QString& column, const PropertyValue& p) {
    store(catalog.open(), table, column, p);
}

// Works in two halves: the key is settled and every part of the CREATE TABLE built first, and only
// then does the transaction begin. A column, key or check that is refused therefore leaves the
// database untouched; a new test of the table definition belongs in the first half.
void createTable(const std::shared_ptr<CatalogData>& catalog, TableData& table) {
    Connection& c = catalog->open();
    const SqlTarget t = c.Target();
    const bool pg = isPg(t);

    // The primary key: the columns marked "Primary Key", a primary key or a primary-key
    // index; all that are given must agree.
    std::vector<std::shared_ptr<ColumnData>> key;
    std::vector<std::shared_ptr<ColumnData>> marked;
    for (const auto& col : table.columns)
        if (col->flag(QStringLiteral("Primary Key")))
            marked.push_back(col);
    // The first list that is not empty becomes the key and each later one must match it, order
    // included. Columns A and B marked "Primary Key" give (A, B) in table order, so a key object
    // listing (B, A) is refused as a second primary key.
    const auto agree = [&](const std::vector<std::shared_ptr<ColumnData>>& columns) {
        if (columns.empty())
            return;
        if (key.empty())
            key = columns;
        else if (namesOf(key) != namesOf(columns))
            secondPrimaryKey(table.name);
    };
    agree(marked);
    for (const auto& k : table.keys)
        if (k->type == adKeyPrimary) {
            needColumns(QStringLiteral("Key '%1'").arg(k->name), k->columns);
            agree(k->columns);
        }
    for (const auto& ix : table.indexes)
        if (ix->primaryKey) {
            needColumns(QStringLiteral("Index '%1'").arg(ix->name), ix->columns);
            agree(ix->columns);
        }
    const QStringList keyNames = namesOf(key);

    QStringList defs;
    QString rowIdKey; // SQLite: the auto-number column, which is the key itself
    for (const auto& col : table.columns) {
        QString def = q(col->name, t) + QLatin1Char(' ');
        if (col->flag(QStringLiteral("Autoincrement"))) {
            if (!isInteger(col->type))
                refuse(QStringLiteral("Column '%1' cannot be auto-incrementing: it is not a whole number.")
                           .arg(col->name));
            if (!pg) {
                // SQLite numbers rows by itself only through a single-column key. A second
                // auto-number column is refused, and so is one beside a key of other columns; with
                // no key given at all, the column becomes the key.
                if (!rowIdKey.isEmpty() || (!keyNames.isEmpty() && keyNames != QStringList{col->name.toLower()}))
                    refuse(QStringLiteral("Column '%1' cannot be auto-incrementing: only a key of its own can be.")
                               .arg(col->name));
                rowIdKey = col->name;
                // The row id alone takes one past the highest key: a deleted last number comes again.
                defs << def +
                        (col->flag(QStringLiteral("Row Id")) ? QStringLiteral("INTEGER PRIMARY KEY")
                                                              : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
                continue;
            }
            // BY DEFAULT lets an INSERT give its own number, as copying existing rows requires.
            // The column is not made the key here; PRIMARY KEY is written further down if the
            // table asks for it.
            def += sqlType(*col, t) + QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        } else if (!pg && col->type == adInteger && keyNames == QStringList{col->name.toLower()}) {
            def += QStringLiteral("INT"); // INTEGER would make it the row id, numbered by the engine
        } else {
            def += sqlType(*col, t);
        }
        // PostgreSQL keeps every computed column stored.
        if (!col->expression.trimmed().isEmpty())
            def += QStringLiteral(" GENERATED ALWAYS AS (") + wholeExpression(col->expression, t) +
                (col->stored || pg ? QStringLiteral(") STORED") : QStringLiteral(") VIRTUAL"));
        // Empty leaves the column nullable; only an explicit false gives NOT NULL. Key columns get
        // it regardless, because SQLite otherwise lets NULL into a primary key that is not the row
        // id.
        const QVariant nullable = col->value(QStringLiteral("Nullable"));
        if (keyNames.contains(col->name.toLower()) ||
            (!vb::IsEmpty(nullable) && !vb::IsNull(nullable) && !nullable.toBool()))
            def += QStringLiteral(" NOT NULL");
        // A computed column can have no default in either engine, so a "Default" set on one is
        // passed over.
        const QString dflt = col->expression.trimmed().isEmpty()
            ? defaultSql(*col, col->value(QStringLiteral("Default")), t)
            : QString();
        if (!dflt.isEmpty())
            def += QStringLiteral(" DEFAULT ") + dflt;
        defs << def + textLength(*col, t);
    }
    // With an auto-number column on SQLite, PRIMARY KEY already stands in that column's
    // definition, and a second one would make the statement fail.
    if (!key.empty() && rowIdKey.isEmpty())
        defs << QStringLiteral("PRIMARY KEY (") + quotedList(key, t) + QLatin1Char(')');
    // Foreign and unique keys become parts of the CREATE TABLE because SQLite could add them later
    // only by a rebuild or an index. A unique key goes in without its name; primary keys were
    // dealt with above.
    for (const auto& k : table.keys) {
        if (k->type == adKeyForeign)
            defs << foreignKeySql(catalog, table.name, *k, t);
        else if (k->type == adKeyUnique) {
            needColumns(QStringLiteral("Key '%1'").arg(k->name), k->columns);
            defs << QStringLiteral("UNIQUE (") + quotedList(k->columns, t) + QLatin1Char(')');
        }
    }
    for (const CheckConstraint& check : table.checks)
        defs << checkSql(check, t);

    c.BeginTrans();
    try {
        c.ExecuteNative(QStringLiteral("CREATE TABLE ") + q(table.name, t) + QStringLiteral(" (") +
                        defs.join(QStringLiteral(", ")) + QLatin1Char(')') +
                        (table.withoutRowId && !pg ? QStringLiteral(" WITHOUT ROWID") : QString()));
        // A primary-key index is already in the CREATE TABLE. Names are worked out one by one as
        // the indexes are made, so that each sees the ones before it.
        for (const auto& ix : table.indexes)
            if (!ix->primaryKey)
                c.ExecuteNative(createIndexSql(c, table.name, *ix));
        // Provider properties such as "Default" have shaped the CREATE TABLE and are not stored;
        // the rest that have a value go into the property table, in the same transaction, so a
        // failed append leaves no rows there for a table that does not exist.
        for (const auto& col : table.columns)
            for (const PropertyValue& p : col->properties)
                if (!providerProperties().contains(p.name) && !vb::IsEmpty(p.value) && !vb::IsNull(p.value))
                    store(c, table.name, col->name, p);
        c.CommitTrans();
    } catch (...) {
        c.RollbackTrans();
        throw;
    }
}

void appendKey(TableData& table, const std::shared_ptr<KeyData>& key) {
    // The table holds its catalog weakly, so the lock may come back empty once the catalog is
    // gone; that is reported as a closed object. The local shared pointer then keeps the catalog
    // alive until the statements are done.
    auto catalog = table.catalog.lock();
    if (!catalog)
        throw vb::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    Connection& c = catalog->open();
    const SqlTarget t = c.Target();
    switch (key->type) {
        case adKeyPrimary:
            // If the table already has this very key, no statement is run, yet the key still
            // counts as appended below.
            if (needPrimaryKey(table, key->columns))
                addConstraint(c, table.name,
                              QStringLiteral("PRIMARY KEY (") + quotedList(key->columns, t) + QLatin1Char(')'));
            break;
        case adKeyForeign:
            addConstraint(c, table.name,
                          foreignKeySql(catalog, table.name, *key, t) +
                              (key->checkExistingRows || !isPg(t) ? QString() : QStringLiteral(" NOT VALID")));
            break;
        // Made as a unique index, not a constraint, which spares an SQLite table the rebuild. The
        // key's name passes through indexName and may therefore come out changed if it is taken.
        case adKeyUnique: {
            IndexData ix;
            ix.name = key->name;
            ix.unique = true;
            ix.columns = key->columns;
            c.ExecuteNative(createIndexSql(c, table.name, ix));
            break;
        }
        default: throw vb::Error(3001, QStringLiteral("Key '%1': type %2 is unknown.").arg(key->name).arg(key->type));
    }
    // Reached only when the statements went through; after a throw the key stays not appended and
    // the table's loaded flag stays as it was.
    key->appended = true;
    table.loaded = false;
}

void appendCheck(TableData& table, const CheckConstraint& check) {
    auto catalog = table.catalog.lock();
    if (!catalog)
        throw vb::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    Connection& c = catalog->open();
    // The rows that exist must meet the check on both engines: PostgreSQL tests them in the ALTER
    // TABLE, SQLite as they are copied into the rebuilt table. With a row whose Price is 0,
    // appending Price > 0 fails and the table stays as it was.
    addConstraint(c, table.name, checkSql(check, c.Target()));
    table.loaded = false;
}

void appendIndex(TableData& table, const std::shared_ptr<IndexData>& index) {
    auto catalog = table.catalog.lock();
    if (!catalog)
        throw vb::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    Connection& c = catalog->open();
    // A primary-key index is added as a constraint, so only its columns count; its name, filter
    // and descending order are not carried into the SQL. Other indexes are made directly, without
    // a rebuild on SQLite.
    if (index->primaryKey) {
        if (needPrimaryKey(table, index->columns))
            addConstraint(c, table.name,
                          QStringLiteral("PRIMARY KEY (") + quotedList(index->columns, c.Target()) + QLatin1Char(')'));
    } else {
        c.ExecuteNative(createIndexSql(c, table.name, *index));
    }
    index->appended = true;
    table.loaded = false;
}

} // namespace ado::adox::detail
