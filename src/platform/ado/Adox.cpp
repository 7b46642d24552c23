// The schema-definition objects and their reading side: everything a catalog lists is read
// through the connection's schema rowsets.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/AdoxInternal.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/SqlLexer.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <algorithm>

namespace ado::adox {

namespace detail {

// Ends every failed lookup here, by index or by name. It always throws, so byIndex, required and
// the Property methods go on after the call as if the item had been found.
void itemNotFound() {
    throw vb::Error(
        3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

// Tables::Append reports a table name already in use through this one; the caller supplies the
// whole message.
void refuse(const QString& description) { throw vb::Error(-2147217900, description); }

// Every column starts with one entry for each provider property, without a value, and Description
// last. The reading code can therefore set these by name at once, and their order fixes what
// Properties::Item(index) returns first.
ColumnData::ColumnData() {
    for (const QString& n : providerProperties())
        properties.push_back({n, n == QLatin1String("Default") ? int(adVarWChar) : int(adBoolean), QVariant()});
    properties.push_back({kDescription, adVarWChar, QVariant()});
}

// Compares names without regard to case. The pointer leads into the properties vector, so it must
// not be kept across a push_back on that vector.
PropertyValue* ColumnData::find(const QString& n) {
    for (PropertyValue& p : properties)
        if (p.name.compare(n, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// The const_cast only gives access to the non-const find; nothing is changed. The name must be one
// the column has, such as those the constructor adds, because the result of find is dereferenced
// directly.
QVariant ColumnData::value(const QString& n) const { return const_cast<ColumnData*>(this)->find(n)->value; }

// A property that was never given a value, or that holds Null, counts as false.
bool ColumnData::flag(const QString& n) const {
    const QVariant v = value(n);
    return !vb::IsEmpty(v) && !vb::IsNull(v) && v.toBool();
}

// The one way to the connection for the loaders and for the methods that change the database. An
// unbound catalog and a closed connection fail alike with 3704. The reference points into the
// catalog data, so callers hold the catalog while they use it.
Connection& CatalogData::open() {
    if (!bound || connection.State() != adStateOpen)
        throw vb::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    return connection;
}

namespace {

// Takes the brackets off the wanted name only, since the setters and the schema rowsets give the
// items plain names. "[orders]" thus finds an item named "Orders". The first match wins, and no
// match gives a null pointer.
template <typename T> std::shared_ptr<T> byName(const std::vector<std::shared_ptr<T>>& items, const QString& name) {
    const QString plain = PlainName(name);
    for (const auto& item : items)
        if (item->name.compare(plain, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Indexes count from 0. The result is a reference into the vector and holds only until that vector
// changes.
template <typename T> const std::shared_ptr<T>& byIndex(const std::vector<std::shared_ptr<T>>& items, int index) {
    if (index < 0 || size_t(index) >= items.size())
        itemNotFound();
    return items[size_t(index)];
}

// byName for callers that need the item: a missing one becomes error 3265 instead of a null
// pointer.
template <typename T> std::shared_ptr<T> required(const std::vector<std::shared_ptr<T>>& items, const QString& name) {
    auto item = byName(items, name);
    if (!item)
        itemNotFound();
    return item;
}

// Null becomes an empty string, which is why the loaders test for a missing name or expression
// with isEmpty.
QString text(Recordset& rs, const char* field) {
    const QVariant v = rs.Fields().Item(QString::fromLatin1(field)).Value();
    return vb::IsNull(v) ? QString() : v.toString();
}

// Any text but these three, such as "NO ACTION" or an empty one, gives adRINone.
int rule(const QString& text) {
    const QString t = text.toUpper();
    if (t == QLatin1String("CASCADE"))
        return adRICascade;
    if (t == QLatin1String("SET NULL"))
        return adRISetNull;
    if (t == QLatin1String("SET DEFAULT"))
        return adRISetDefault;
    return adRINone;
}

// Columns of keys and indexes use the same ColumnData as table columns, but only the names are
// filled in. Type, size and the rest keep their defaults and say nothing of the table's column.
std::shared_ptr<ColumnData> keyColumn(const QString& name, const QString& related = QString()) {
    auto c = std::make_shared<ColumnData>();
    c->name = name;
    c->relatedColumn = related;
    return c;
}

// Restrictions go by position: the table name is the third one, and the empty values before it
// leave the catalog and schema open.
bool hasTable(Connection& c, const QString& name) {
    Recordset rs = c.OpenSchema(adSchemaTables, {QVariant(), QVariant(), name});
    return !rs.IsEOF();
}

// The stored field properties of a table: field (lower case) -> properties.
QHash<QString, std::vector<PropertyValue>> storedProperties(Connection& c, const QString& table) {
    QHash<QString, std::vector<PropertyValue>> out;
    // A database in which no field property was ever stored may lack this table, and the SELECT
    // below would then fail.
    if (!hasTable(c, kPropertyTable))
        return out;
    const SqlTarget t = c.Target();
    const auto q = [t](const char* n) { return QuoteIdentifier(QString::fromLatin1(n), t); };
    // The values are read by position below, 0 to 3, so that code depends on the order of this
    // select list. The table's name goes in as a literal, as it is data here and not an
    // identifier.
    Recordset rs = c.Execute(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = %7")
                                 .arg(q("qzFieldName"), q("qzPropertyName"), q("qzPropertyType"), q("qzPropertyValue"),
                                      QuoteIdentifier(kPropertyTable, t), q("qzTableName"), SqlLiteral(table, t)));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QVariant value = rs.Fields().Item(3).Value();
        // Keyed in lower case because loadColumns looks the fields up that way; the case of the
        // stored name may differ from that of the column.
        out[rs.Fields().Item(0).Value().toString().toLower()].push_back({rs.Fields().Item(1).Value().toString(),
                                                                         adoType(rs.Fields().Item(2).Value().toInt()),
                                                                         vb::IsNull(value) ? QVariant() : value});
    }
    return out;
}

// Puts each column together from four sources: the prepared SELECT, the primary key rowset, the
// stored field properties and the columns rowset. The last one decides which columns there are and
// in what order; the other three are read beforehand and looked up by lower-case name.
void loadColumns(Connection& c, TableData& t) {
    QHash<QString, ColumnInfo> described;
    for (const ColumnInfo& info :
         c.DescribeColumns(QStringLiteral("SELECT * FROM ") + QuoteIdentifier(t.name, c.Target())))
        described.insert(info.name.toLower(), info);
    // Collected before the columns are read, since both Nullable and Primary Key of each column
    // depend on it.
    QSet<QString> keyColumns;
    for (Recordset rs = c.OpenSchema(adSchemaPrimaryKeys, {QVariant(), QVariant(), t.name}); !rs.IsEOF(); rs.MoveNext())
        keyColumns.insert(text(rs, "COLUMN_NAME").toLower());
    const auto stored = storedProperties(c, t.name);
    for (Recordset rs = c.OpenSchema(adSchemaColumns, {QVariant(), QVariant(), t.name}); !rs.IsEOF(); rs.MoveNext()) {
        auto col = std::make_shared<ColumnData>();
        col->name = text(rs, "COLUMN_NAME");
        col->type = rs.Fields().Item(QStringLiteral("DATA_TYPE")).Value().toInt();
        // A column the prepared statement did not describe gets a default ColumnInfo, so its size,
        // precision and scale come out as 255 and it is not autoincrement.
        const ColumnInfo info = described.value(col->name.toLower());
        const QVariant length = rs.Fields().Item(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Value();
        // A text of no length in the rowset (PostgreSQL's citext without a check) holds any.
        const bool anyLength = vb::IsNull(length) &&
            (col->type == adVarWChar || col->type == adWChar || col->type == adLongVarWChar);
        if (anyLength)
            col->type = adLongVarWChar;
        // A text column with Null length gets size 0 and has just become adLongVarWChar. A column
        // of another type with Null length, such as an integer, takes the described size. A length
        // of 50 in the rowset stays 50.
        col->definedSize = anyLength ? 0 : vb::IsNull(length) ? info.definedSize : length.toLongLong();
        col->precision = info.precision;
        col->scale = info.numericScale;
        // Here and below the result of find is used unchecked, which holds as long as
        // providerProperties lists these names.
        col->find(QStringLiteral("Autoincrement"))->value = info.autoIncrement;
        // A key column counts as required, as on the other engines (SQLite lets some hold Null).
        col->find(QStringLiteral("Nullable"))->value =
            rs.Fields().Item(QStringLiteral("IS_NULLABLE")).Value().toBool() &&
            !keyColumns.contains(col->name.toLower());
        col->find(QStringLiteral("Primary Key"))->value = keyColumns.contains(col->name.toLower());
        // Tested after the type may have changed above: an adWChar column without a length is
        // adLongVarWChar by now and does not count as fixed.
        col->find(QStringLiteral("Fixed Length"))->value = col->type == adWChar || col->type == adBinary;
        const QVariant collation = rs.Fields().Item(QStringLiteral("COLLATION_NAME")).Value();
        // Only text columns get a value here; for other types the property stays empty. A Null
        // collation gives false.
        if (col->type == adVarWChar || col->type == adWChar || col->type == adLongVarWChar)
            col->find(QStringLiteral("Ignore Case"))->value =
                !vb::IsNull(collation) && collation.toString().compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
        const QVariant generation = rs.Fields().Item(QStringLiteral("GENERATION_EXPRESSION")).Value();
        // A Null generation expression marks an ordinary column, whose expression and stored flag
        // keep their defaults.
        if (!vb::IsNull(generation)) {
            col->expression = generation.toString();
            col->stored = rs.Fields().Item(QStringLiteral("GENERATION_STORED")).Value().toBool();
        }
        const QVariant dflt = rs.Fields().Item(QStringLiteral("COLUMN_DEFAULT")).Value();
        // The default of an autoincrement column is left out because it can be the engine's own
        // numbering, such as nextval for a serial column in PostgreSQL, and not a value set for
        // the column.
        if (!vb::IsNull(dflt) && !info.autoIncrement)
            col->find(QStringLiteral("Default"))->value = dflt.toString();
        // Of the names the column already has, only Description takes the stored value, so a
        // stored row cannot override what the engine reports. Other names are added as new
        // properties. If a name is stored twice in different case, the second finds the first and
        // is dropped.
        for (const PropertyValue& p : stored.value(col->name.toLower())) {
            if (PropertyValue* own = col->find(p.name)) {
                if (own->name == kDescription)
                    own->value = p.value;
            } else {
                col->properties.push_back(p);
            }
        }
        t.columns.push_back(col);
    }
}

// Lists the primary key first, then the foreign keys. Both rowsets give one row per key column, so
// rows have to be gathered into keys.
void loadKeys(Connection& c, TableData& t) {
    std::shared_ptr<KeyData> primary;
    for (Recordset rs = c.OpenSchema(adSchemaPrimaryKeys, {QVariant(), QVariant(), t.name}); !rs.IsEOF();
         rs.MoveNext()) {
        // Created at the first row, so a table without a primary key gets no entry. All rows go to
        // this one key, as a table has at most one.
        if (!primary) {
            primary = std::make_shared<KeyData>();
            primary->name = text(rs, "PK_NAME").isEmpty() ? QStringLiteral("PrimaryKey") : text(rs, "PK_NAME");
            primary->appended = true;
            t.keys.push_back(primary);
        }
        primary->columns.push_back(keyColumn(text(rs, "COLUMN_NAME")));
    }
    std::shared_ptr<KeyData> key;
    int unnamed = 0;
    for (Recordset rs =
             c.OpenSchema(adSchemaForeignKeys, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), t.name});
         !rs.IsEOF(); rs.MoveNext()) {
        const QString name = text(rs, "FK_NAME");
        const int ordinal = rs.Fields().Item(QStringLiteral("ORDINAL")).Value().toInt();
        // A new key begins at ordinal 1 or when the name changes. The ordinal is what separates
        // keys without names: rows with ordinals 1, 2, 1 give one key of two columns and one of a
        // single column.
        if (!key || ordinal == 1 || (!name.isEmpty() && name != key->name)) {
            key = std::make_shared<KeyData>();
            key->type = adKeyForeign;
            // SQLite keeps no names for foreign keys: one is made from both tables.
            key->name = !name.isEmpty()
                ? name
                : text(rs, "PK_TABLE_NAME") + t.name + (unnamed ? QString::number(unnamed + 1) : QString());
            if (name.isEmpty())
                ++unnamed;
            key->relatedTable = text(rs, "PK_TABLE_NAME");
            key->updateRule = rule(text(rs, "UPDATE_RULE"));
            key->deleteRule = rule(text(rs, "DELETE_RULE"));
            const int deferrability = rs.Fields().Item(QStringLiteral("DEFERRABILITY")).Value().toInt();
            key->deferrability = deferrability == 1 ? adInitiallyDeferred
                : deferrability == 2                ? adInitiallyImmediate
                                                    : adNotDeferrable;
            key->appended = true;
            t.keys.push_back(key);
        }
        // Pairs the column of this table with the one it refers to, so the order of the rows is
        // the order of the pairs in a key of several columns.
        key->columns.push_back(keyColumn(text(rs, "FK_COLUMN_NAME"), text(rs, "PK_COLUMN_NAME")));
    }
}

void loadIndexes(Connection& c, TableData& t) {
    std::shared_ptr<IndexData> index;
    for (Recordset rs = c.OpenSchema(adSchemaIndexes, {QVariant(), QVariant(), QVariant(), QVariant(), t.name});
         !rs.IsEOF(); rs.MoveNext()) {
        const QString name = text(rs, "INDEX_NAME");
        // Rows are grouped by a change of name, so the rows of one index must follow each other in
        // the rowset. The facts about the index as a whole are taken from its first row.
        if (!index || index->name != name) {
            index = std::make_shared<IndexData>();
            index->name = name;
            index->primaryKey = rs.Fields().Item(QStringLiteral("PRIMARY_KEY")).Value().toBool();
            index->unique = rs.Fields().Item(QStringLiteral("UNIQUE")).Value().toBool();
            index->clustered = rs.Fields().Item(QStringLiteral("CLUSTERED")).Value().toBool();
            index->indexNulls = rs.Fields().Item(QStringLiteral("NULLS")).Value().toInt();
            index->filter = text(rs, "FILTER_CONDITION");
            index->appended = true;
            t.indexes.push_back(index);
        }
        const QString expression = text(rs, "EXPRESSION");
        // An indexed expression has no column name, so its text serves as the name as well. It can
        // then be found by name like any other, while the expression field tells the two kinds
        // apart.
        auto column = keyColumn(expression.isEmpty() ? text(rs, "COLUMN_NAME") : expression);
        column->expression = expression;
        column->descending = rs.Fields().Item(QStringLiteral("DESCENDING")).Value().toBool();
        index->columns.push_back(column);
    }
}

void loadChecks(Connection& c, TableData& t) {
    for (Recordset rs = c.OpenSchema(adSchemaCheckConstraints, {QVariant(), QVariant(), QVariant(), QVariant(),
                                                                QVariant(), t.name});
         !rs.IsEOF(); rs.MoveNext())
        t.checks.push_back({text(rs, "CONSTRAINT_NAME"), text(rs, "CHECK_CLAUSE")});
}

// WITHOUT ROWID, and a key numbered as the row id (without AUTOINCREMENT: numbers come again).
void loadTraits(Connection& c, TableData& t) {
    // Has to run after loadColumns, because it corrects the Autoincrement values set there. The
    // traits come from the engine's schema reader as plain words, not from a rowset.
    const QStringList traits = c.data()->engine().schema().tableTraits(c.data()->engine(), t.name);
    t.withoutRowId = traits.contains(QStringLiteral("WITHOUT ROWID"));
    for (auto& col : t.columns) {
        // Only a numbered column can be affected. It either loses the flag or is also marked as
        // Row Id.
        if (!col->flag(QStringLiteral("Autoincrement")))
            continue;
        // A key without a row id is numbered by nobody.
        if (t.withoutRowId)
            col->find(QStringLiteral("Autoincrement"))->value = false;
        else if (traits.contains(QStringLiteral("ROWID KEY")))
            col->find(QStringLiteral("Row Id"))->value = true;
    }
}

// The SELECT of a view whose stored text is the whole CREATE VIEW statement (SQLite).
QString selectOfView(const QString& sql) {
    // Text that does not begin with CREATE is taken to be the SELECT already and is returned
    // unchanged.
    if (!sql.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
        return sql;
    // Counts open parentheses, so that nothing inside a column list after the view's name is taken
    // for the keyword.
    int depth = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            // Jumps to the closing quote, so an "as" within a quoted name is passed over. A
            // doubled quote closes and opens again at once, which leads to the same place. Without
            // a closing quote the search stops and the whole text is returned.
            i = int(sql.indexOf(close, i + 1));
            if (i < 0)
                break;
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && i > 0 && sql[i - 1].isSpace() && i + 2 < sql.size() &&
                   sql.mid(i, 2).compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0 && sql[i + 2].isSpace()) {
            // The first free-standing AS belongs to the view, since aliases in the SELECT come
            // later. In "CREATE VIEW v AS SELECT 1" it is found at i = 14, and the text from 17 on
            // is "SELECT 1".
            return sql.mid(i + 3).trimmed();
        }
    }
    return sql;
}

} // namespace

// Fills a table's lists at their first use; after that the call returns at once. A table made by
// the caller counts as loaded from the start and so needs no catalog here.
void load(const std::shared_ptr<TableData>& table) {
    TableData& t = *table;
    if (t.loaded)
        return;
    // The table holds its catalog weakly, so the catalog may be gone by now. Keys, Indexes,
    // Columns and Table each hold a strong pointer beside the table to prevent this while they are
    // in use.
    auto catalog = t.catalog.lock();
    if (!catalog)
        throw vb::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    Connection& c = catalog->open();
    // loaded is set only at the very end, so a load that failed halfway is repeated on the next
    // call. Without clearing, what the failed one had read would appear twice.
    t.columns.clear();
    t.keys.clear();
    t.indexes.clear();
    t.checks.clear();
    loadColumns(c, t);
    loadKeys(c, t);
    loadIndexes(c, t);
    loadChecks(c, t);
    loadTraits(c, t);
    // Property::setValue reaches the table and its catalog through these links. They are weak
    // because the table owns its columns, and strong ones would keep both alive for ever.
    for (auto& col : t.columns) {
        col->parent = catalog;
        col->table = table;
    }
    t.loaded = true;
}

} // namespace detail

using namespace detail;

// "[Order Details]" becomes Order Details, and "[a]]b]" becomes a]b, since a doubled bracket
// stands for one. A name not enclosed on both sides stays as it is.
QString PlainName(const QString& name) {
    if (name.size() >= 2 && name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2).replace(QLatin1String("]]"), QLatin1String("]"));
    return name;
}

// Views::Append asks this before it joins the text to CREATE VIEW. "SELECT 1; -- done" passes;
// "SELECT 1; SELECT 2" does not, because a word follows the semicolon.
bool IsSingleSelect(const QString& text, SqlTarget target) {
    QStringList words;
    bool ended = false; // a ";" was seen: only space and comments may follow
    for (qsizetype i = 0; i < text.size();) {
        const SqlRunSpan run = SqlRunAt(text, i, target);
        // Strings, quoted names and comments are passed over as whole runs, so a semicolon or the
        // word DELETE inside one has no effect. After the closing semicolon only comments are
        // accepted among them.
        if (run.kind != SqlRun::Code) {
            if (ended && run.kind != SqlRun::LineComment && run.kind != SqlRun::BlockComment)
                return false;
            i = run.end;
            continue;
        }
        const QChar ch = text[i];
        if (const qsizetype n = SqlWordAt(text, i, target)) {
            if (ended)
                return false;
            // Words are kept in upper case because the tests below compare exactly.
            words << text.mid(i, n).toUpper();
            i += n;
        } else {
            if (ch == QLatin1Char(';'))
                ended = true;
            else if (ended && !ch.isSpace())
                return false;
            ++i;
        }
    }
    if (words.isEmpty() || (words.first() != QLatin1String("SELECT") && words.first() != QLatin1String("WITH")))
        return false;
    // A WITH may carry statements that write (PostgreSQL).
    static const QStringList writes{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                    QStringLiteral("MERGE")};
    // The words count wherever they stand in the code, not only at the start of a statement. An
    // unquoted column named update therefore makes the text fail too.
    for (const QString& w : writes)
        if (words.contains(w))
            return false;
    return true;
}

// ---- Property ----

namespace {
ColumnData& column(const std::shared_ptr<ColumnData>& c) { return *c; }

// False also for a column that belongs to no table, or whose table is gone; setting a property
// then changes memory only.
bool tableAppended(const ColumnData& c) {
    const auto t = c.table.lock();
    return t && t->appended;
}
} // namespace

// A Property holds the column and a name, not a pointer to the entry, as the vector may move its
// entries when it grows. Each call looks the name up again, and a name no longer there gives
// adEmpty.
int Property::Type() const {
    PropertyValue* p = column(m_column).find(m_name);
    return p ? p->type : adEmpty;
}

QVariant Property::Value() const {
    PropertyValue* p = column(m_column).find(m_name);
    return p ? p->value : QVariant();
}

// For a table not yet created the value simply waits in memory. Once the table exists, provider
// properties are refused and the others go to storeProperty.
void Property::setValue(const QVariant& value) {
    ColumnData& c = column(m_column);
    PropertyValue* p = c.find(m_name);
    if (!p)
        itemNotFound();
    if (tableAppended(c)) {
        if (providerProperties().contains(p->name, Qt::CaseInsensitive))
            throw vb::Error(-2147217887,
                            QStringLiteral("Multiple-step operation generated errors. Check each status value."));
        auto t = c.table.lock();
        auto catalog = t->catalog.lock();
        if (!catalog)
            throw vb::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        // Runs before the value in memory changes, so if it throws, the column still shows the old
        // value.
        storeProperty(*catalog, t->name, c.name, {p->name, p->type, value});
    }
    p->value = value;
}

int Properties::Count() const { return int(m_column->properties.size()); }

// The order is that of the vector: provider properties, Description, then any stored ones.
Property Properties::Item(int index) const {
    if (index < 0 || size_t(index) >= m_column->properties.size())
        itemNotFound();
    return Property(m_column, m_column->properties[size_t(index)].name);
}

Property Properties::Item(const QString& name) const {
    PropertyValue* p = m_column->find(name);
    if (!p)
        itemNotFound();
    // Uses the property's own spelling, not the one the caller asked with.
    return Property(m_column, p->name);
}

// ---- Column ----

Column::Column() : d(std::make_shared<ColumnData>()) {}
QString Column::Name() const { return d->name; }
// Names are kept without brackets, as byName strips them from the wanted name and compares it with
// this one.
void Column::setName(const QString& name) { d->name = PlainName(name); }
int Column::Type() const { return d->type; }
void Column::setType(int type) { d->type = type; }
qint64 Column::DefinedSize() const { return d->definedSize; }
void Column::setDefinedSize(qint64 size) { d->definedSize = size; }
int Column::Precision() const { return d->precision; }
void Column::setPrecision(int precision) { d->precision = precision; }
int Column::NumericScale() const { return d->scale; }
void Column::setNumericScale(int scale) { d->scale = scale; }
QString Column::RelatedColumn() const { return d->relatedColumn; }
void Column::setRelatedColumn(const QString& name) { d->relatedColumn = PlainName(name); }
QString Column::Expression() const { return d->expression; }
void Column::setExpression(const QString& expression) { d->expression = expression; }
bool Column::Stored() const { return d->stored; }
void Column::setStored(bool stored) { d->stored = stored; }
bool Column::Descending() const { return d->descending; }
void Column::setDescending(bool descending) { d->descending = descending; }
// Without a catalog, or when it is gone, the caller gets a new unbound one, not an error.
Catalog Column::ParentCatalog() const {
    auto c = d->parent.lock();
    return c ? Catalog(c) : Catalog();
}
void Column::setParentCatalog(const Catalog& catalog) { d->parent = catalog.data(); }
// The full name is needed because the method Properties hides the class of that name inside
// Column.
Properties Column::Properties() const { return ado::adox::Properties(d); }

// ---- Columns ----

struct Columns::Owner {
    // Exactly one of table, key and index is set, and list and appended choose by it.
    std::shared_ptr<TableData> table;
    // Held only to keep the catalog alive, since the table's own pointer to it is weak and list
    // may still have to load. Key and index columns are in memory already and go without it.
    std::shared_ptr<CatalogData> keep;
    std::shared_ptr<KeyData> key;
    std::shared_ptr<IndexData> index;
    std::vector<std::shared_ptr<ColumnData>>& list() {
        if (table) {
            load(table);
            return table->columns;
        }
        return key ? key->columns : index->columns;
    }
    bool appended() const { return table ? table->appended : key ? key->appended : index->appended; }
};

int Columns::Count() const { return int(m_owner->list().size()); }
Column Columns::Item(int index) const { return Column(byIndex(m_owner->list(), index)); }
Column Columns::Item(const QString& name) const { return Column(required(m_owner->list(), name)); }

// Columns can be added only before the table, key or index exists in the database; afterwards the
// call fails with 3251. The shared data itself goes into the list, so later changes through the
// caller's Column show there too.
void Columns::Append(const Column& column) {
    if (m_owner->appended())
        throw vb::Error(3251,
                        QStringLiteral("Operation requested by the application is not supported by the provider."));
    if (column.d->name.isEmpty())
        throw vb::Error(
            3001,
            QStringLiteral(
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    auto& list = m_owner->list();
    if (byName(list, column.d->name))
        throw vb::Error(-2147217858, QStringLiteral("Object '%1' is already in the collection.").arg(column.d->name));
    // Gives the column its way back to the table, which Property::setValue needs to tell whether
    // the table exists yet.
    if (m_owner->table)
        column.d->table = m_owner->table;
    list.push_back(column.d);
}

// The returned column shares its data with the one in the list, so the caller can go on to set its
// properties.
Column Columns::Append(const QString& name, int type, qint64 definedSize) {
    Column c;
    c.setName(name);
    c.setType(type);
    c.setDefinedSize(definedSize);
    Append(c);
    return c;
}

// ---- Key, Index ----

Key::Key() : d(std::make_shared<KeyData>()) {}
QString Key::Name() const { return d->name; }
void Key::setName(const QString& name) { d->name = PlainName(name); }
int Key::Type() const { return d->type; }
void Key::setType(int type) { d->type = type; }
QString Key::RelatedTable() const { return d->relatedTable; }
void Key::setRelatedTable(const QString& name) { d->relatedTable = PlainName(name); }
int Key::UpdateRule() const { return d->updateRule; }
void Key::setUpdateRule(int rule) { d->updateRule = rule; }
int Key::DeleteRule() const { return d->deleteRule; }
void Key::setDeleteRule(int rule) { d->deleteRule = rule; }
int Key::Deferrability() const { return d->deferrability; }
void Key::setDeferrability(int deferrability) { d->deferrability = deferrability; }
bool Key::CheckExistingRows() const { return d->checkExistingRows; }
void Key::setCheckExistingRows(bool check) { d->checkExistingRows = check; }
// The third member of Owner is the key; table and catalog stay empty, so nothing is loaded.
Columns Key::Columns() const {
    return ado::adox::Columns(std::make_shared<Columns::Owner>(Columns::Owner{{}, {}, d, {}}));
}

Index::Index() : d(std::make_shared<IndexData>()) {}
QString Index::Name() const { return d->name; }
void Index::setName(const QString& name) { d->name = PlainName(name); }
int Index::IndexNulls() const { return d->indexNulls; }
void Index::setIndexNulls(int nulls) { d->indexNulls = nulls; }
bool Index::PrimaryKey() const { return d->primaryKey; }
void Index::setPrimaryKey(bool on) { d->primaryKey = on; }
bool Index::Clustered() const { return d->clustered; }
void Index::setClustered(bool on) { d->clustered = on; }
bool Index::Unique() const { return d->unique; }
void Index::setUnique(bool on) { d->unique = on; }
QString Index::Filter() const { return d->filter; }
void Index::setFilter(const QString& condition) { d->filter = condition; }
Columns Index::Columns() const {
    return ado::adox::Columns(std::make_shared<Columns::Owner>(Columns::Owner{{}, {}, {}, d}));
}

// ---- Keys, Indexes ----

Keys::Keys(std::shared_ptr<TableData> table) : m_table(std::move(table)), m_keep(m_table->catalog.lock()) {}
// m_keep is taken from m_table, not from the parameter, which has been moved from by then. It lets
// load find the catalog even if the caller has let go of it.
Indexes::Indexes(std::shared_ptr<TableData> table) : m_table(std::move(table)), m_keep(m_table->catalog.lock()) {}

int Keys::Count() const {
    load(m_table);
    return int(m_table->keys.size());
}
Key Keys::Item(int index) const {
    load(m_table);
    return Key(byIndex(m_table->keys, index));
}
Key Keys::Item(const QString& name) const {
    load(m_table);
    return Key(required(m_table->keys, name));
}
// A key that is already part of a table cannot be added again. Two foreign or unique keys may not
// share a name, while a primary key is exempt from the comparison of names.
void Keys::Append(const Key& key) {
    load(m_table);
    if (key.d->appended || (key.d->type != adKeyPrimary && byName(m_table->keys, key.d->name)))
        throw vb::Error(-2147217858, QStringLiteral("Object '%1' is already in the collection.").arg(key.d->name));
    // On an existing table the key is handed to appendKey at once; on a new one it waits in the
    // list until Tables::Append creates the table.
    if (m_table->appended)
        appendKey(*m_table, key.d);
    else
        m_table->keys.push_back(key.d);
}

int Indexes::Count() const {
    load(m_table);
    return int(m_table->indexes.size());
}
Index Indexes::Item(int index) const {
    load(m_table);
    return Index(byIndex(m_table->indexes, index));
}
Index Indexes::Item(const QString& name) const {
    load(m_table);
    return Index(required(m_table->indexes, name));
}
void Indexes::Append(const Index& index) {
    load(m_table);
    // A primary key is checked by its columns (the one it has already is no second one).
    if (index.d->appended || (!index.d->primaryKey && byName(m_table->indexes, index.d->name)))
        throw vb::Error(-2147217858, QStringLiteral("Object '%1' is already in the collection.").arg(index.d->name));
    // The same two ways as for keys: straight to appendIndex for an existing table, or into the
    // list for one still to be created.
    if (m_table->appended)
        appendIndex(*m_table, index.d);
    else
        m_table->indexes.push_back(index.d);
}

// ---- Table, Tables ----

Table::Table() : d(std::make_shared<TableData>()) { d->loaded = true; }
// The catalog is read from d because data has been moved from. m_keep holds it as long as this
// Table lives.
Table::Table(std::shared_ptr<TableData> data) : d(std::move(data)), m_keep(d->catalog.lock()) {}
QString Table::Name() const { return d->name; }
// The name is free only until the table is created; after that a change is refused with 3251.
void Table::setName(const QString& name) {
    if (d->appended)
        throw vb::Error(3251,
                        QStringLiteral("Operation requested by the application is not supported by the provider."));
    d->name = PlainName(name);
}
QString Table::Type() const { return d->type; }
Catalog Table::ParentCatalog() const {
    auto c = d->catalog.lock();
    return c ? Catalog(c) : Catalog();
}
// Has no effect on a table already in a catalog, and raises no error either.
void Table::setParentCatalog(const Catalog& catalog) {
    if (!d->appended)
        d->catalog = catalog.data();
}
Columns Table::Columns() const {
    return ado::adox::Columns(std::make_shared<Columns::Owner>(Columns::Owner{d, d->catalog.lock(), {}, {}}));
}
Keys Table::Keys() const { return ado::adox::Keys(d); }
std::vector<CheckConstraint> Table::CheckConstraints() const {
    load(d);
    return d->checks;
}
// Is const although it adds a check, because it changes the shared data behind d and not the Table
// object. A clause of nothing but spaces is refused before any other step.
void Table::AppendCheckConstraint(const CheckConstraint& check) const {
    load(d);
    if (check.clause.trimmed().isEmpty())
        throw vb::Error(
            3001,
            QStringLiteral(
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    if (d->appended)
        appendCheck(*d, check);
    else
        d->checks.push_back(check);
}
Indexes Table::Indexes() const { return ado::adox::Indexes(d); }
// Read from the engine on every call and not kept. A table not yet created, or one whose catalog
// is gone, has an empty list, but a closed connection throws 3704.
std::vector<Trigger> Table::Triggers() const {
    auto catalog = d->catalog.lock();
    if (!catalog || !d->appended)
        return {};
    Connection& c = catalog->open();
    std::vector<Trigger> out;
    const auto textOf = [](const QVariant& v) { return vb::IsNull(v) ? QString() : v.toString(); };
    // Each row must have at least four values in the order of Trigger's members; Null ones become
    // empty strings.
    for (const QVariantList& r : c.data()->engine().schema().triggers(c.data()->engine(), d->name))
        out.push_back({textOf(r[0]), textOf(r[1]), textOf(r[2]), textOf(r[3])});
    return out;
}
// For an existing table the answer comes from loadTraits, so it has to be loaded first. A new
// table just returns what was set.
bool Table::WithoutRowId() const {
    if (d->appended)
        load(d);
    return d->withoutRowId;
}
void Table::setWithoutRowId(bool on) {
    if (d->appended)
        throw vb::Error(3251,
                        QStringLiteral("Operation requested by the application is not supported by the provider."));
    d->withoutRowId = on;
}

namespace {
// Reads only names and types; the columns, keys and indexes of a table wait for load. The list is
// built aside and moved in at the end, so a failure on the way leaves the catalog's list as it
// was.
void loadTables(const std::shared_ptr<CatalogData>& catalog) {
    if (catalog->tablesLoaded)
        return;
    Connection& c = catalog->open();
    std::vector<std::shared_ptr<TableData>> tables;
    for (Recordset rs = c.OpenSchema(adSchemaTables); !rs.IsEOF(); rs.MoveNext()) {
        auto t = std::make_shared<TableData>();
        t->catalog = catalog;
        t->name = text(rs, "TABLE_NAME");
        t->type = text(rs, "TABLE_TYPE");
        t->appended = true;
        tables.push_back(t);
    }
    catalog->tables = std::move(tables);
    catalog->tablesLoaded = true;
}
} // namespace

namespace detail {
// Gives a null pointer for an unknown name, where Tables::Item throws.
std::shared_ptr<TableData> findTable(const std::shared_ptr<CatalogData>& catalog, const QString& name) {
    loadTables(catalog);
    return byName(catalog->tables, name);
}
} // namespace detail

int Tables::Count() const {
    loadTables(m_catalog);
    return int(m_catalog->tables.size());
}
Table Tables::Item(int index) const {
    loadTables(m_catalog);
    return Table(byIndex(m_catalog->tables, index));
}
Table Tables::Item(const QString& name) const {
    loadTables(m_catalog);
    return Table(required(m_catalog->tables, name));
}
// Takes a table built in memory, checks it and has createTable make it in the database. The flags
// change only after that, so if it throws, the table can be corrected and appended again.
void Tables::Append(const Table& table) {
    loadTables(m_catalog);
    TableData& t = *table.d;
    if (t.appended)
        throw vb::Error(-2147217858, QStringLiteral("Object '%1' is already in the collection.").arg(t.name));
    if (t.name.isEmpty())
        throw vb::Error(
            3001,
            QStringLiteral(
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    if (byName(m_catalog->tables, t.name))
        refuse(QStringLiteral("Table '%1' already exists.").arg(t.name));
    createTable(m_catalog, t);
    t.catalog = m_catalog;
    t.appended = true;
    // Marks the keys and indexes as existing, which closes their column lists and keeps them from
    // being appended to another table.
    for (auto& k : t.keys)
        k->appended = true;
    for (auto& i : t.indexes)
        i->appended = true;
    // Read back as the engine keeps it (types, names of keys) at the next use.
    auto stored = std::make_shared<TableData>();
    stored->catalog = m_catalog;
    stored->name = t.name;
    stored->appended = true;
    // The catalog lists this separate entry, not the caller's object. The caller's Table keeps
    // what was put into it, while Item returns one that loads from the database.
    m_catalog->tables.push_back(stored);
}
void Tables::Delete(const QString& name) {
    loadTables(m_catalog);
    auto t = required(m_catalog->tables, name);
    Connection& c = m_catalog->open();
    // The tables rowset lists views too, so the type decides which statement is needed.
    c.ExecuteNative((t->type == QLatin1String("VIEW") ? QStringLiteral("DROP VIEW ") : QStringLiteral("DROP TABLE ")) +
                    QuoteIdentifier(t->name, c.Target()));
    // Reached only if the DROP did not throw, so a table that could not be dropped stays listed.
    // The entry is found by its pointer, not by name.
    m_catalog->tables.erase(std::find(m_catalog->tables.begin(), m_catalog->tables.end(), t));
}
void Tables::Refresh() {
    // Every entry is replaced by a new one, so a Table fetched earlier keeps its old data,
    // including columns already loaded.
    m_catalog->tablesLoaded = false;
    loadTables(m_catalog);
}

// ---- View, Views ----

QString View::Name() const { return d->name; }
QString View::CommandText() const { return d->commandText; }
QString View::Definition() const { return d->definition; }

namespace {
void loadViews(const std::shared_ptr<CatalogData>& catalog) {
    if (catalog->viewsLoaded)
        return;
    Connection& c = catalog->open();
    std::vector<std::shared_ptr<ViewData>> views;
    for (Recordset rs = c.OpenSchema(adSchemaViews); !rs.IsEOF(); rs.MoveNext()) {
        const QString name = text(rs, "TABLE_NAME"), kept = text(rs, "VIEW_DEFINITION");
        // Engines keep either the whole statement or only the SELECT. Both forms end up the same:
        // for a view v kept as "SELECT 1", definition gets the CREATE VIEW text built around it
        // and commandText stays "SELECT 1".
        const QString definition = kept.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
            ? kept
            : QStringLiteral("CREATE VIEW ") + QuoteIdentifier(name, c.Target()) + QStringLiteral(" AS ") + kept;
        views.push_back(std::make_shared<ViewData>(ViewData{name, selectOfView(kept), definition}));
    }
    catalog->views = std::move(views);
    catalog->viewsLoaded = true;
}
} // namespace

int Views::Count() const {
    loadViews(m_catalog);
    return int(m_catalog->views.size());
}
View Views::Item(int index) const {
    loadViews(m_catalog);
    return View(byIndex(m_catalog->views, index));
}
View Views::Item(const QString& name) const {
    loadViews(m_catalog);
    return View(required(m_catalog->views, name));
}
void Views::Append(const QString& name, const QString& commandText) {
    Connection& c = m_catalog->open();
    // The text is joined to the statement below as it stands, so it has to be one SELECT and
    // nothing more.
    if (!IsSingleSelect(commandText, c.Target()))
        throw vb::Error(3001, QStringLiteral("The view's statement is not a single SELECT."));
    c.Execute(QStringLiteral("CREATE VIEW ") + QuoteIdentifier(PlainName(name), c.Target()) + QStringLiteral(" AS ") +
              commandText);
    // Both lists are marked for reading again, because a view also appears among the tables.
    m_catalog->viewsLoaded = false;
    m_catalog->tablesLoaded = false;
}
// The name is looked up first, so an unknown view gives 3265 and no statement is sent. The DROP
// uses the name as the catalog lists it.
void Views::Delete(const QString& name) {
    loadViews(m_catalog);
    auto v = required(m_catalog->views, name);
    Connection& c = m_catalog->open();
    c.ExecuteNative(QStringLiteral("DROP VIEW ") + QuoteIdentifier(v->name, c.Target()));
    m_catalog->viewsLoaded = false;
    m_catalog->tablesLoaded = false;
}
void Views::Refresh() {
    m_catalog->viewsLoaded = false;
    loadViews(m_catalog);
}

// ---- Catalog ----

Catalog::Catalog() : d(std::make_shared<CatalogData>()) {}

// The connection stays the caller's: Detach has cleared owned, so the catalog will not close it
// later.
void Catalog::setActiveConnection(const Connection& connection) {
    Detach();
    d->connection = connection;
    d->bound = true;
}

// Detaches before opening, so if Open throws, the catalog is left unbound and not on its former
// connection. Setting owned makes Detach close this connection later.
void Catalog::setActiveConnection(const QString& connectionString) {
    Detach();
    Connection c;
    c.Open(connectionString);
    d->connection = c;
    d->bound = true;
    d->owned = true;
}

void Catalog::Detach() {
    // Only a connection the catalog opened itself is closed here; one handed in by the caller
    // stays open.
    if (d->owned && d->connection.State() == adStateOpen)
        d->connection.Close();
    d->connection = Connection();
    d->bound = false;
    d->owned = false;
    // What was read belongs to the old connection, so the flags and both lists go together, and
    // the next use reads from the new one.
    d->tablesLoaded = false;
    d->viewsLoaded = false;
    d->tables.clear();
    d->views.clear();
}

bool Catalog::IsBound() const { return d->bound; }
// Throws 3704 if nothing is bound or the connection is closed; IsBound answers without an error,
// but tells nothing of whether the connection is open.
Connection Catalog::ActiveConnection() const { return d->open(); }
Tables Catalog::Tables() const { return ado::adox::Tables(d); }
Views Catalog::Views() const { return ado::adox::Views(d); }

} // namespace ado::adox
