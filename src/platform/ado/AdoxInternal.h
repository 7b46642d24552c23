#pragma once
// The objects behind the schema-definition handles (Adox.h), shared by the reading side
// (Adox.cpp) and the creating side (AdoxDdl.cpp).

#include "platform/ado/Adox.h"

#include <vector>

namespace ado::adox::detail {

// Provider properties of a table column: settable before the append only.
inline const QStringList& providerProperties() {
    static const QStringList names{QStringLiteral("Autoincrement"), QStringLiteral("Default"),
                                   QStringLiteral("Fixed Length"), QStringLiteral("Ignore Case"),
                                   QStringLiteral("Nullable"), QStringLiteral("Primary Key"),
                                   QStringLiteral("Row Id")};
    return names;
}
inline const QString kDescription = QStringLiteral("Description");
// Where field properties are kept per table and field (as the Jet database helper keeps them).
inline const QString kPropertyTable = QStringLiteral("qzZSystemFieldProperty");

struct PropertyValue {
    QString name;
    int type = adVarWChar;
    QVariant value; // Empty: no value
};

struct ColumnData {
    QString name;
    int type = adVarWChar;
    qint64 definedSize = 0;
    int precision = 0;
    int scale = 0;
    QString relatedColumn;
    // A table's computed column: its expression, and whether its values are kept in the rows.
    // An index's part that is no plain column: its expression (the name holds it too).
    QString expression;
    bool stored = false;
    bool descending = false; // an index's part in descending order
    std::weak_ptr<TableData> table; // set for the columns of a table
    std::weak_ptr<CatalogData> parent;
    std::vector<PropertyValue> properties;

    ColumnData();
    PropertyValue* find(const QString& name);
    QVariant value(const QString& name) const;
    bool flag(const QString& name) const; // a Boolean property that is set and true
};

struct KeyData {
    QString name;
    int type = adKeyPrimary;
    QString relatedTable;
    int updateRule = adRINone;
    int deleteRule = adRINone;
    int deferrability = adNotDeferrable;
    bool checkExistingRows = true;
    std::vector<std::shared_ptr<ColumnData>> columns;
    bool appended = false;
};

struct IndexData {
    QString name;
    int indexNulls = adIndexNullsAllow;
    bool primaryKey = false;
    bool clustered = false;
    bool unique = false;
    QString filter; // the rows it holds: a WHERE condition, empty for all
    std::vector<std::shared_ptr<ColumnData>> columns;
    bool appended = false;
};

struct TableData {
    std::weak_ptr<CatalogData> catalog;
    QString name;
    QString type = QStringLiteral("TABLE");
    bool appended = false; // exists in the database
    bool loaded = false; // columns, keys and indexes read (or built in memory)
    std::vector<std::shared_ptr<ColumnData>> columns;
    std::vector<std::shared_ptr<KeyData>> keys;
    std::vector<std::shared_ptr<IndexData>> indexes;
    std::vector<CheckConstraint> checks;
    bool withoutRowId = false; // SQLite: the rows are kept by the key alone
};

struct ViewData {
    QString name;
    QString commandText;
    QString definition; // as the engine keeps it: the whole CREATE VIEW, or the SELECT alone
};

struct CatalogData {
    Connection connection;
    bool bound = false;
    bool owned = false; // opened by the catalog from a connection string
    bool tablesLoaded = false;
    std::vector<std::shared_ptr<TableData>> tables;
    bool viewsLoaded = false;
    std::vector<std::shared_ptr<ViewData>> views;

    Connection& open(); // error 3704 when not bound
};

// The catalog's table or view of that name (any case, "[x]" is x); null when none.
std::shared_ptr<TableData> findTable(const std::shared_ptr<CatalogData>& catalog, const QString& name);

// Reads a table's columns, keys and indexes (once) from the schema rowsets.
void load(const std::shared_ptr<TableData>& table);
[[noreturn]] void itemNotFound();
[[noreturn]] void refuse(const QString& description);

// Creating side (AdoxDdl.cpp).
void createTable(const std::shared_ptr<CatalogData>& catalog, TableData& table);
void appendKey(TableData& table, const std::shared_ptr<KeyData>& key);
void appendIndex(TableData& table, const std::shared_ptr<IndexData>& index);
void appendCheck(TableData& table, const CheckConstraint& check);
// Stores one property of a column of an existing table in kPropertyTable.
void storeProperty(CatalogData& catalog, const QString& table, const QString& column, const PropertyValue& p);
// The DAO type number kept with a stored property, and back.
int daoType(int adoType);
int adoType(int daoType);

} // namespace ado::adox::detail
