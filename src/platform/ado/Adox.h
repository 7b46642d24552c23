#pragma once
// Schema definition over the data layer, as programs written against ADOX use it: a
// catalog bound to a connection lists the tables (views included, Type "VIEW") with their
// columns, keys and indexes, and the views with their text; a table built in memory is
// appended as one CREATE TABLE in the engine's own dialect, and keys and indexes are
// appended to tables that exist.
//
// Every object is a handle: copies refer to the same object, as object references do.
// Names written "[x]" mean x. Names reach SQL only quoted (QuoteIdentifier).
// Failures throw vb::Error: 3265 for an item not in a collection, the engine's message
// for a statement it refuses.
//
// Column properties: "Autoincrement", "Nullable", "Primary Key", "Fixed Length", "Ignore
// Case", "Row Id" (Boolean) and "Default" (the engine's default expression as text) can be
// set only before the table is appended. "Row Id": an auto-numbered key that is SQLite's row
// id without AUTOINCREMENT, so a new row takes one past the highest key and the numbers of
// the last rows deleted come again; PostgreSQL never gives a number twice and ignores it. "Ignore Case" is a text's letter-case rule: read as the
// engine keeps it (COLLATE NOCASE, citext); left Empty, a new SQLite text ignores case and a
// new PostgreSQL one heeds it; "Description" and the field properties stored per table and field in
// qzZSystemFieldProperty (Caption, Format, ... where the Jet database helper keeps them)
// are read from there, and "Description" is written there (at the append for a new table).

#include "platform/ado/Connection.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace ado::adox {

enum KeyTypeEnum { adKeyPrimary = 1, adKeyForeign = 2, adKeyUnique = 3 };
enum RuleEnum { adRINone = 0, adRICascade = 1, adRISetNull = 2, adRISetDefault = 3 };
// A foreign key checked at the commit (initially deferred), deferrable, or at each statement.
enum DeferrabilityEnum { adNotDeferrable = 0, adInitiallyDeferred = 1, adInitiallyImmediate = 2 };
enum AllowNullsEnum {
    adIndexNullsAllow = 0,
    adIndexNullsDisallow = 1,
    adIndexNullsIgnore = 2,
    adIndexNullsIgnoreAny = 4
};

namespace detail {
struct CatalogData;
struct TableData;
struct ColumnData;
struct KeyData;
struct IndexData;
struct ViewData;
} // namespace detail

class Catalog;

// A CHECK constraint of a table: its name (empty: the engine names it) and its expression as
// the engine wrote it, without "CHECK (...)" around it.
struct CheckConstraint {
    QString name;
    QString clause;
};

// A trigger of a table as the engine keeps it: its name and the statement that makes it; on
// PostgreSQL also the function it runs and the statement that makes that.
struct Trigger {
    QString name;
    QString definition;
    QString function;
    QString functionDefinition;
};

// One property of a column. Value() is Empty when the property has no value.
class Property {
public:
    QString Name() const { return m_name; }
    int Type() const; // DataTypeEnum
    QVariant Value() const;
    // Error -2147217887 for a provider property of an appended table's column.
    void setValue(const QVariant& value);

private:
    friend class Properties;
    Property(std::shared_ptr<detail::ColumnData> column, QString name)
        : m_column(std::move(column)), m_name(std::move(name)) {}
    std::shared_ptr<detail::ColumnData> m_column;
    QString m_name;
};

class Properties {
public:
    int Count() const;
    Property Item(int index) const; // error 3265 when out of range
    Property Item(const QString& name) const; // any case; error 3265 when unknown
    Property operator()(const QString& name) const { return Item(name); }

private:
    friend class Column;
    explicit Properties(std::shared_ptr<detail::ColumnData> column) : m_column(std::move(column)) {}
    std::shared_ptr<detail::ColumnData> m_column;
};

// A column of a table, or a column of a key or index (name and, for a foreign key, the
// related column).
class Column {
public:
    Column(); // a new column, in memory
    QString Name() const;
    void setName(const QString& name);
    int Type() const; // DataTypeEnum
    void setType(int type);
    qint64 DefinedSize() const;
    void setDefinedSize(qint64 size);
    int Precision() const;
    void setPrecision(int precision);
    int NumericScale() const;
    void setNumericScale(int scale);
    QString RelatedColumn() const;
    void setRelatedColumn(const QString& name);
    // A table's computed column: the expression its values are made of (empty for a column
    // written to), and Stored when they are kept in the rows rather than made when read. An
    // index column that is an expression: its text (Name gives it too).
    QString Expression() const;
    void setExpression(const QString& expression);
    bool Stored() const;
    void setStored(bool stored);
    bool Descending() const; // an index column in descending order
    void setDescending(bool descending);
    Catalog ParentCatalog() const;
    void setParentCatalog(const Catalog& catalog);
    ado::adox::Properties Properties() const;

    std::shared_ptr<detail::ColumnData> data() const { return d; }

private:
    friend class Columns;
    explicit Column(std::shared_ptr<detail::ColumnData> data) : d(std::move(data)) {}
    std::shared_ptr<detail::ColumnData> d;
};

class Columns {
public:
    int Count() const;
    Column Item(int index) const;
    Column Item(const QString& name) const;
    Column operator()(const QString& name) const { return Item(name); }
    // A column of a table not yet appended, or of a key or index not yet appended.
    void Append(const Column& column);
    Column Append(const QString& name, int type = adVarWChar, qint64 definedSize = 0);

private:
    friend class Table;
    friend class Key;
    friend class Index;
    struct Owner;
    explicit Columns(std::shared_ptr<Owner> owner) : m_owner(std::move(owner)) {}
    std::shared_ptr<Owner> m_owner;
};

class Key {
public:
    Key();
    QString Name() const;
    void setName(const QString& name);
    int Type() const; // KeyTypeEnum
    void setType(int type);
    QString RelatedTable() const;
    void setRelatedTable(const QString& name);
    int UpdateRule() const; // RuleEnum
    void setUpdateRule(int rule);
    int DeleteRule() const;
    void setDeleteRule(int rule);
    int Deferrability() const; // DeferrabilityEnum
    void setDeferrability(int deferrability);
    // False: a foreign key appended to a table with rows holds for what is written from then
    // on, its rows as they are (an SQLite file never checks them; PostgreSQL: NOT VALID).
    bool CheckExistingRows() const;
    void setCheckExistingRows(bool check);
    ado::adox::Columns Columns() const;

    std::shared_ptr<detail::KeyData> data() const { return d; }

private:
    friend class Keys;
    explicit Key(std::shared_ptr<detail::KeyData> data) : d(std::move(data)) {}
    std::shared_ptr<detail::KeyData> d;
};

class Index {
public:
    Index();
    QString Name() const;
    void setName(const QString& name);
    int IndexNulls() const; // AllowNullsEnum
    void setIndexNulls(int nulls);
    bool PrimaryKey() const;
    void setPrimaryKey(bool on);
    bool Clustered() const;
    void setClustered(bool on);
    bool Unique() const;
    void setUnique(bool on);
    // The rows the index holds (a partial index): a condition as the engine wrote it, empty
    // for every row. A unique index with one holds its rule among those rows only.
    QString Filter() const;
    void setFilter(const QString& condition);
    ado::adox::Columns Columns() const;

    std::shared_ptr<detail::IndexData> data() const { return d; }

private:
    friend class Indexes;
    explicit Index(std::shared_ptr<detail::IndexData> data) : d(std::move(data)) {}
    std::shared_ptr<detail::IndexData> d;
};

// Keys of a table: its primary key, foreign keys and unique keys. Appending to a table that
// exists changes it at once (an SQLite table is rebuilt with its rows); a foreign key to a
// table the catalog lacks, or a second primary key, is refused.
class Keys {
public:
    int Count() const;
    Key Item(int index) const;
    Key Item(const QString& name) const;
    void Append(const Key& key);

private:
    friend class Table;
    explicit Keys(std::shared_ptr<detail::TableData> table);
    std::shared_ptr<detail::TableData> m_table;
    std::shared_ptr<detail::CatalogData> m_keep; // the catalog lives while its objects do
};

// Indexes of a table; a primary-key index appended is the table's primary key.
class Indexes {
public:
    int Count() const;
    Index Item(int index) const;
    Index Item(const QString& name) const;
    void Append(const Index& index);

private:
    friend class Table;
    explicit Indexes(std::shared_ptr<detail::TableData> table);
    std::shared_ptr<detail::TableData> m_table;
    std::shared_ptr<detail::CatalogData> m_keep; // the catalog lives while its objects do
};

class Table {
public:
    Table(); // a new table, in memory
    QString Name() const;
    void setName(const QString& name); // before the append only
    QString Type() const; // "TABLE", "VIEW" or "SYSTEM TABLE"
    Catalog ParentCatalog() const;
    void setParentCatalog(const Catalog& catalog);
    ado::adox::Columns Columns() const;
    ado::adox::Keys Keys() const;
    ado::adox::Indexes Indexes() const;
    // The table's CHECK constraints. One appended before the table is part of its CREATE
    // TABLE; after, it is added to the table (its rows must meet it), or refused.
    std::vector<CheckConstraint> CheckConstraints() const;
    void AppendCheckConstraint(const CheckConstraint& check) const;
    // The table's triggers, read from the database.
    std::vector<Trigger> Triggers() const;
    // SQLite's WITHOUT ROWID: the rows are kept by the key alone. Set before the append; a
    // PostgreSQL table has no row id either way.
    bool WithoutRowId() const;
    void setWithoutRowId(bool on);

    std::shared_ptr<detail::TableData> data() const { return d; }

private:
    friend class Tables;
    explicit Table(std::shared_ptr<detail::TableData> data);
    std::shared_ptr<detail::TableData> d;
    std::shared_ptr<detail::CatalogData> m_keep; // the catalog lives while its tables do
};

class Tables {
public:
    int Count() const;
    Table Item(int index) const;
    Table Item(const QString& name) const; // any case
    Table operator()(const QString& name) const { return Item(name); }
    // Creates the table in one transaction: one CREATE TABLE with its columns, primary,
    // foreign and unique keys, then its other indexes; "Description" values are stored.
    void Append(const Table& table);
    void Delete(const QString& name);
    void Refresh();

private:
    friend class Catalog;
    explicit Tables(std::shared_ptr<detail::CatalogData> catalog) : m_catalog(std::move(catalog)) {}
    std::shared_ptr<detail::CatalogData> m_catalog;
};

class View {
public:
    QString Name() const;
    QString CommandText() const; // the SELECT, without any CREATE VIEW before it
    // The statement that makes the view in its own engine, as that engine keeps it.
    QString Definition() const;

private:
    friend class Views;
    explicit View(std::shared_ptr<detail::ViewData> data) : d(std::move(data)) {}
    std::shared_ptr<detail::ViewData> d;
};

class Views {
public:
    int Count() const;
    View Item(int index) const;
    View Item(const QString& name) const;
    View operator()(const QString& name) const { return Item(name); }
    // CREATE VIEW name AS text (the text translated for the engine, as Execute does). Only
    // one SELECT (or WITH ... SELECT) is taken: any other text is refused (3001) unrun.
    void Append(const QString& name, const QString& commandText);
    void Delete(const QString& name);
    void Refresh();

private:
    friend class Catalog;
    explicit Views(std::shared_ptr<detail::CatalogData> catalog) : m_catalog(std::move(catalog)) {}
    std::shared_ptr<detail::CatalogData> m_catalog;
};

class Catalog {
public:
    Catalog(); // not bound
    explicit Catalog(std::shared_ptr<detail::CatalogData> data) : d(std::move(data)) {}
    // Binds to an open connection, or opens one of its own by a connection string.
    void setActiveConnection(const Connection& connection);
    void setActiveConnection(const QString& connectionString);
    // Unbinds (closes a connection the catalog opened itself); Tables and Views fail with
    // 3704 until it is bound again.
    void Detach();
    bool IsBound() const;
    Connection ActiveConnection() const; // error 3704 when not bound
    ado::adox::Tables Tables() const;
    ado::adox::Views Views() const;

    std::shared_ptr<detail::CatalogData> data() const { return d; }
    bool operator==(const Catalog& other) const { return d == other.d; }

private:
    std::shared_ptr<detail::CatalogData> d;
};

// "[x]" (with "]]" for "]") is x; any other name as it is.
QString PlainName(const QString& name);

// True when the text is one SELECT, or WITH ... SELECT that changes nothing, as the engine
// reads it (a ";" at its end allowed).
bool IsSingleSelect(const QString& text, SqlTarget target);

} // namespace ado::adox
