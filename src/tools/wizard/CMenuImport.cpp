// The update run's import phase: tables of the external database copied into the
// application database with their structure and rows, views re-created from their text,
// and the Jet database helper's copy of field properties between two database files.
#include "tools/wizard/CMenu.h"

#include "catalog/ConfigSchema.h"
#include "platform/ado/Adox.h"
#include "platform/ado/Backend.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/SqlLexer.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmProgress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>

namespace qzWizardDB {

namespace {

using namespace ado::adox;

constexpr int kJet = 1, kSqlServer = 2, kOdbc = 3;
// The progress bar's steps for one table or view; a table's rows move it within them.
constexpr int kEntrySteps = 1000;

// A property's value, Empty when the column lacks the property.
QVariant propertyValue(const Column& column, const QString& name) {
    try {
        return column.Properties().Item(name).Value();
    } catch (const vb::Error&) {
        return {};
    }
}

bool nonZero(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d != 0;
}

// A default of another engine that means the same on ours: a number, a quoted text, true or
// false, or the current date or time, under the casts and brackets PostgreSQL writes
// ('x'::character varying, (-1)). Anything else (nextval(...), other functions) is an
// expression of that engine alone.
bool isPortableDefault(const QString& text) {
    static const QRegularExpression literal(
        QStringLiteral("^\\(?\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?|'([^']|'')*'|true|false|"
                       "current_timestamp|now\\(\\)|current_date|current_time)\\s*\\)?"
                       "(::[A-Za-z_ ]+(\\(\\d+(,\\d+)?\\))?(\\[\\])?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return literal.match(text.trimmed()).hasMatch();
}

// A table named like one of the configuration tables would write into them (an SQLite
// target goes on into the existing table when the creation fails), so it is never imported.
bool isConfigTable(const QString& name) {
    const QString plain = PlainName(name);
    for (const QString& config : catalog::ConfigSchema::allTableNames())
        if (config.compare(plain, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// What the engine said of a refusal (its description), for a note's details.
QString detailsOf(const QString& description) {
    const QString details = vb::DetailsOf(description);
    return details.isEmpty() ? description : details;
}

// What the engine itself said of a refusal, on one line: its first line of details, else the
// description.
QString engineReason(const QString& description) {
    const QString details = vb::DetailsOf(description).trimmed();
    if (details.isEmpty())
        return vb::WithoutDetails(description);
    QString line = details.section(QLatin1Char('\n'), 0, 0).trimmed();
    line.remove(QRegularExpression(QStringLiteral("^(ERROR|FATAL):\\s*")));
    return line;
}

template <typename F> void ignoring(F&& step) {
    try {
        step();
    } catch (const vb::Error&) {}
}

void pumpOnce() { QCoreApplication::processEvents(); }

// A step of its own inside the import's transaction: a refusal undoes the step alone (a
// PostgreSQL transaction would otherwise refuse everything after it), and is thrown on.
template <typename F> void inSavepoint(ado::Connection& conn, F&& step) {
    conn.BeginTrans();
    try {
        step();
    } catch (const vb::Error&) {
        ignoring([&] { conn.RollbackTrans(); });
        throw;
    }
    conn.CommitTrans();
}

// The listed tables with every listed parent of a table's foreign keys before it (a key is
// refused while the table it refers to is missing); otherwise in the order given. Tables
// that refer to each other stay as listed.
template <typename Entry> std::vector<Entry> parentsFirst(const std::vector<Entry>& entries, ado::Connection& source) {
    Catalog catalog;
    ignoring([&] { catalog.setActiveConnection(source); });
    auto parentsOf = [&](const Entry& entry) {
        QStringList parents;
        ignoring([&] {
            const Keys keys = catalog.Tables().Item(entry.name).Keys();
            for (int k = 0; k < keys.Count(); ++k)
                if (keys.Item(k).Type() == adKeyForeign)
                    parents << keys.Item(k).RelatedTable();
        });
        return parents;
    };
    std::vector<Entry> ordered;
    std::vector<bool> placed(entries.size()), visiting(entries.size());
    std::function<void(size_t)> place = [&](size_t i) {
        if (placed[i] || visiting[i])
            return;
        visiting[i] = true;
        if (entries[i].isTable)
            for (const QString& parent : parentsOf(entries[i]))
                for (size_t j = 0; j < entries.size(); ++j)
                    if (j != i && entries[j].isTable && entries[j].name.compare(parent, Qt::CaseInsensitive) == 0)
                        place(j);
        visiting[i] = false;
        placed[i] = true;
        ordered.push_back(entries[i]);
    };
    for (size_t i = 0; i < entries.size(); ++i)
        place(i);
    return ordered;
}

// Notes a warning or an error of the table being imported, for a column or none.
using RecordNote = std::function<void(const QString& message, const QString& column)>;

// The rows go in one transaction with a savepoint per row, committed before any box and
// at the end: a refused row is that row alone, and saved rows stay after a failure.
struct RowTransaction {
    ado::Connection& conn;
    bool inTransaction = false, inRow = false;

    void begin() {
        conn.BeginTrans();
        inTransaction = true;
    }
    void beginRow() {
        conn.BeginTrans();
        inRow = true;
    }
    void commitRow() {
        inRow = false;
        conn.CommitTrans();
    }
    void commit() {
        if (inRow) {
            inRow = false;
            ignoring([&] { conn.RollbackTrans(); });
        }
        if (inTransaction) {
            inTransaction = false;
            conn.CommitTrans();
        }
    }
};

// The column's type on the target, with a warning where it had to change.
int targetColumnType(int sourceType, int targetKind, int sourceKind, const QString& name, const RecordNote& record) {
    int type = sourceType;
    QString change;
    if (targetKind == kSqlServer && sourceType == ado::adDate) {
        type = ado::adDBTimeStamp;
        change = QStringLiteral("Date to DateTime.");
    } else if (targetKind == kOdbc && sourceKind == kJet && sourceType == ado::adVarWChar) {
        type = ado::adVarChar;
        change = QStringLiteral("VarWChar to VarChar.");
    }
    if (!change.isEmpty())
        record(QStringLiteral("Warning - To avert failure, column type has been changed from ") + change, name);
    return type;
}

// A server target: the key (of one column or several), nullability and a Boolean's default.
void setServerColumnProperties(Column& column, const ado::Field& field, const Column& sourceColumn,
                               const Table& sourceTable, const RecordNote& record) {
    const QString name = field.Name();
    ignoring([&] {
        const QVariant key = propertyValue(sourceColumn, QStringLiteral("Primary Key"));
        bool isKey = vb::IsEmpty(key) ? nonZero(field.Properties(QStringLiteral("KEYCOLUMN"))) : nonZero(key);
        for (int x = 0; x < sourceTable.Indexes().Count(); ++x) {
            const Index index = sourceTable.Indexes().Item(x);
            if (!index.PrimaryKey())
                continue;
            for (int c = 0; c < index.Columns().Count(); ++c)
                if (index.Columns().Item(c).Name() == name)
                    isKey = true;
        }
        if (isKey)
            column.Properties().Item(QStringLiteral("Primary Key")).setValue(true);
        const QVariant autoNumber = propertyValue(sourceColumn, QStringLiteral("Autoincrement"));
        if (vb::IsEmpty(autoNumber) ? nonZero(field.Properties(QStringLiteral("ISAUTOINCREMENT")))
                                    : nonZero(autoNumber))
            record(QStringLiteral("Please ensure the column in this table is set as auto increment."), name);
        const bool isBoolean = field.Type() == ado::adBoolean;
        const QVariant nullable = propertyValue(sourceColumn, QStringLiteral("Nullable"));
        const bool required = !vb::IsEmpty(nullable) && !vb::IsNull(nullable) && !nullable.toBool();
        column.Properties().Item(QStringLiteral("Nullable")).setValue(!(isKey || isBoolean || required));
        // A Boolean takes no Null here: false is its default, unless the source gave one.
        if (isBoolean && vb::IsEmpty(propertyValue(column, QStringLiteral("Default"))))
            column.Properties().Item(QStringLiteral("Default")).setValue(0);
    });
}

// The source column's default where it means the same on the target (any default between two
// files, else a constant or the current date or time), else noted.
void copyDefault(Column& column, const Column& sourceColumn, int sourceKind, int targetKind, const RecordNote& record) {
    const QVariant value = propertyValue(sourceColumn, QStringLiteral("Default"));
    if (vb::IsEmpty(value) || vb::IsNull(value) || value.toString().isEmpty())
        return;
    if ((sourceKind == kJet && targetKind == kJet) || isPortableDefault(value.toString())) {
        ignoring([&] { column.Properties().Item(QStringLiteral("Default")).setValue(value); });
        return;
    }
    record(QStringLiteral("Warning - The column's default (%1) was not carried over: it is an expression of the "
                          "source's engine that the application database may not read the same.")
               .arg(value.toString()),
           column.Name());
}

// A file target: auto-numbering, nullability and a default that means the same here.
void setFileColumnProperties(Column& column, const Column& sourceColumn) {
    // The key is made with the table, of one column or several.
    ignoring([&] {
        if (nonZero(propertyValue(sourceColumn, QStringLiteral("Primary Key"))))
            column.Properties().Item(QStringLiteral("Primary Key")).setValue(true);
    });
    ignoring([&] {
        if (nonZero(propertyValue(sourceColumn, QStringLiteral("Autoincrement")))) {
            column.Properties().Item(QStringLiteral("Autoincrement")).setValue(true);
            // Numbered as the source numbers it: by the row id, or never a number twice.
            column.Properties().Item(QStringLiteral("Row Id"))
                .setValue(nonZero(propertyValue(sourceColumn, QStringLiteral("Row Id"))));
        }
    });
    // Our provider takes these before the append only, so the copy of the
    // column properties after the rows could not carry them.
    ignoring([&] {
        const QVariant nullable = propertyValue(sourceColumn, QStringLiteral("Nullable"));
        if (!vb::IsEmpty(nullable))
            column.Properties().Item(QStringLiteral("Nullable")).setValue(nullable);
    });
}

bool isText(int type) {
    return type == ado::adVarWChar || type == ado::adWChar || type == ado::adVarChar || type == ado::adChar;
}

// A column whose values go beyond what it declares: the type and length that hold them, and
// the note that says so.
struct Widened {
    int type = 0;
    qint64 size = 0;
    QString note;
};

// The smallest whole-number type holding [low, high], no smaller than `type`.
int wholeNumberType(int type, qint64 low, qint64 high) {
    if (low >= -32768 && high <= 32767 && type != ado::adInteger && type != ado::adBigInt)
        return ado::adSmallInt;
    if (low >= INT_MIN && high <= INT_MAX && type != ado::adBigInt)
        return ado::adInteger;
    return ado::adBigInt;
}

// The columns of an SQLite source whose values go beyond what they declare, by column (lower
// case): SQLite keeps a text whole whatever length its column declares, and any whole number
// in any whole-number column. Made as they are, the rows the source holds all come.
QHash<QString, Widened> widerThanDeclared(ado::Connection& conn, const QString& table, const Table& sourceTable) {
    const ado::SqlTarget t = conn.Target();
    QList<Column> columns;
    QStringList measures;
    for (int i = 0; i < sourceTable.Columns().Count(); ++i) {
        const Column c = sourceTable.Columns().Item(i);
        const QString name = ado::QuoteIdentifier(c.Name(), t);
        const QString whole = QStringLiteral("CASE WHEN typeof(%1) = 'integer' THEN %1 END").arg(name);
        if (!c.Expression().isEmpty())
            continue;
        if (isText(c.Type()) && c.DefinedSize() > 0)
            measures << QStringLiteral("MAX(LENGTH(%1)), 0").arg(name);
        else if (c.Type() == ado::adSmallInt || c.Type() == ado::adInteger || c.Type() == ado::adTinyInt ||
                 c.Type() == ado::adUnsignedTinyInt)
            measures << QStringLiteral("MIN(%1), MAX(%1)").arg(whole);
        else
            continue;
        columns << c;
    }
    QHash<QString, Widened> out;
    if (columns.isEmpty())
        return out;
    const ado::Recordset rs = conn.Execute(QStringLiteral("SELECT ") + measures.join(QStringLiteral(", ")) +
                                           QStringLiteral(" FROM ") + ado::QuoteIdentifier(PlainName(table), t));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        const qint64 first = rs.Fields().Item(int(2 * i)).Value().toLongLong();
        const qint64 second = rs.Fields().Item(int(2 * i + 1)).Value().toLongLong();
        if (isText(c.Type())) {
            if (first > c.DefinedSize())
                out.insert(c.Name().toLower(),
                           {c.Type(), first,
                            QStringLiteral("Warning - The column holds texts of up to %1 characters, more than the "
                                           "%2 it declares (the source keeps a text whole whatever its column "
                                           "declares), so it is made %1 long here.")
                                .arg(first)
                                .arg(c.DefinedSize())});
        } else if (const int type = wholeNumberType(c.Type(), first, second);
                   type != c.Type() && type != wholeNumberType(c.Type(), 0, 0)) {
            out.insert(c.Name().toLower(),
                       {type, 0,
                        QStringLiteral("Warning - The column holds whole numbers from %1 to %2, beyond what its type "
                                       "holds (the source keeps any whole number), so it is made a larger "
                                       "whole-number type here.")
                            .arg(first)
                            .arg(second)});
        }
    }
    return out;
}

// The new table's columns after the source's fields. A computed column stays computed, from
// its expression as `forTarget` writes it for the target, unless it is in `plain` (lower
// case): then it is a plain column, for the source's values. A column whose values go beyond
// what it declares (`wider`) is made to hold them.
void appendColumns(Table& newTable, const ado::Fields& fields, const Table& sourceTable, Catalog& catTarget,
                   int targetKind, int sourceKind, const QSet<QString>& plain,
                   const std::function<QString(const QString&)>& forTarget, const QHash<QString, Widened>& wider,
                   const RecordNote& record) {
    for (int i = 0; i < fields.Count(); ++i) {
        const ado::Field field = fields.Item(i);
        const QString name = field.Name();
        const Column sourceColumn = sourceTable.Columns().Item(name);
        int type = targetColumnType(field.Type(), targetKind, sourceKind, name, record);
        qint64 size = field.DefinedSize();
        if (const auto held = wider.constFind(name.toLower()); held != wider.cend()) {
            record(held->note, name);
            if (held->size)
                size = held->size;
            else
                type = held->type;
        }
        // A text of any length in the source (PostgreSQL's citext without a check) stays so.
        if (isText(type) && sourceColumn.Type() == ado::adLongVarWChar && sourceColumn.DefinedSize() == 0) {
            type = ado::adLongVarWChar;
            size = 0;
        }
        Column column = newTable.Columns().Append(name, type, size);
        column.setParentCatalog(catTarget);
        if (!plain.contains(name.toLower()) && !sourceColumn.Expression().isEmpty()) {
            column.setExpression(forTarget(sourceColumn.Expression()));
            column.setStored(sourceColumn.Stored());
        }
        // A text keeps the source's letter-case rule, whatever the target's own custom.
        ignoring([&] {
            const QVariant ignoreCase = propertyValue(sourceColumn, QStringLiteral("Ignore Case"));
            if (!vb::IsEmpty(ignoreCase))
                column.Properties().Item(QStringLiteral("Ignore Case")).setValue(ignoreCase.toBool());
        });
        if (targetKind == kJet || targetKind == kSqlServer)
            copyDefault(column, sourceColumn, sourceKind, targetKind, record);
        if (targetKind == kSqlServer)
            setServerColumnProperties(column, field, sourceColumn, sourceTable, record);
        else if (targetKind == kJet)
            setFileColumnProperties(column, sourceColumn);
    }
}

// The source's foreign keys as new keys for the target table.
std::vector<Key> foreignKeysOf(const Table& sourceTable) {
    std::vector<Key> keys;
    int keyCount = 0;
    ignoring([&] { keyCount = sourceTable.Keys().Count(); });
    for (int k = 0; k < keyCount; ++k) {
        ignoring([&] {
            const Key from = sourceTable.Keys().Item(k);
            if (from.Type() != adKeyForeign)
                return;
            Key key;
            key.setName(from.Name());
            key.setType(from.Type());
            key.setRelatedTable(PlainName(from.RelatedTable()));
            key.setUpdateRule(from.UpdateRule());
            key.setDeleteRule(from.DeleteRule());
            key.setDeferrability(from.Deferrability());
            for (int c = 0; c < from.Columns().Count(); ++c) {
                const Column fromColumn = from.Columns().Item(c);
                key.Columns().Append(fromColumn.Name()).setRelatedColumn(fromColumn.RelatedColumn());
            }
            keys.push_back(key);
        });
    }
    return keys;
}

QString keyColumnsText(const Key& key) {
    QStringList names;
    for (int c = 0; c < key.Columns().Count(); ++c)
        names << key.Columns().Item(c).Name();
    return names.join(QStringLiteral(", "));
}

// The rows of `table` whose values of the foreign key name no row of the table it refers to
// (a row with a Null among them names none, and counts not).
qint64 rowsNamingNothing(ado::Connection& conn, const QString& table, const Key& key) {
    const ado::SqlTarget t = conn.Target();
    QStringList present, match;
    for (int c = 0; c < key.Columns().Count(); ++c) {
        const Column column = key.Columns().Item(c);
        const QString own = QStringLiteral("c.") + ado::QuoteIdentifier(column.Name(), t);
        present << own + QStringLiteral(" IS NOT NULL");
        match << QStringLiteral("p.") +
                ado::QuoteIdentifier(column.RelatedColumn().isEmpty() ? column.Name() : column.RelatedColumn(), t) +
                QStringLiteral(" = ") + own;
    }
    return conn
        .Execute(QStringLiteral("SELECT COUNT(*) FROM ") + ado::QuoteIdentifier(PlainName(table), t) +
                 QStringLiteral(" c WHERE ") + present.join(QStringLiteral(" AND ")) +
                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") +
                 ado::QuoteIdentifier(PlainName(key.RelatedTable()), t) + QStringLiteral(" p WHERE ") +
                 match.join(QStringLiteral(" AND ")) + QLatin1Char(')'))
        .Fields(0)
        .Value()
        .toLongLong();
}

bool hasTable(const Catalog& catalog, const QString& name) {
    bool found = false;
    ignoring([&] { found = catalog.Tables().Item(PlainName(name)).Type() == QLatin1String("TABLE"); });
    return found;
}

// What an index is about, for a note: "name", "lower(name), vendor where vendor = '1af4'".
QString indexText(const Index& index) {
    QStringList parts;
    for (int c = 0; c < index.Columns().Count(); ++c)
        parts << index.Columns().Item(c).Name();
    return parts.join(QStringLiteral(", ")) +
        (index.Filter().isEmpty() ? QString() : QStringLiteral(" where ") + index.Filter());
}

// The source's indexes on the made table (its primary key is made with it), each with its
// expressions, order and WHERE as `forTarget` writes them for the target: a partial index
// stays partial or is not made. One the target refuses is noted before any row comes.
void copyIndexes(ado::Connection& conTarget, const Table& sourceTable, Catalog& catTarget,
                 const QString& strTargetTable, const std::function<QString(const QString&)>& forTarget,
                 const RecordNote& record) {
    int indexCount = 0;
    ignoring([&] { indexCount = sourceTable.Indexes().Count(); });
    for (int x = 0; x < indexCount; ++x) {
        const Index from = sourceTable.Indexes().Item(x);
        if (from.PrimaryKey())
            continue;
        Index index;
        QString column; // the first plain column, for the note
        try {
            index.setName(from.Name());
            if (from.IndexNulls() != index.IndexNulls())
                index.setIndexNulls(from.IndexNulls());
            index.setClustered(from.Clustered());
            index.setUnique(from.Unique());
            if (!from.Filter().isEmpty())
                index.setFilter(forTarget(from.Filter()));
            for (int c = 0; c < from.Columns().Count(); ++c) {
                const Column part = from.Columns().Item(c);
                index.Columns().Append(part.Name());
                Column made = index.Columns().Item(c);
                made.setDescending(part.Descending());
                if (!part.Expression().isEmpty())
                    made.setExpression(forTarget(part.Expression()));
                else if (column.isEmpty())
                    column = part.Name();
            }
            inSavepoint(conTarget, [&] { catTarget.Tables().Item(strTargetTable).Indexes().Append(index); });
        } catch (const vb::Error& e) {
            record((from.Unique() ? QStringLiteral("Warning - The rule that %1 is unique was not carried over. ")
                                  : QStringLiteral("Warning - The index %2 (%1) was not carried over. "))
                           .arg(indexText(from), from.Name()) +
                       e.description(),
                   column);
        }
    }
}

// The source row's values into the target's new row, but for its computed columns (lower
// case); a value the column refuses is noted.
void setRowValues(const ado::Fields& fields, ado::Recordset& rsTarget, qint32 rowNumber, const QSet<QString>& computed,
                  const RecordNote& record) {
    for (int i = 0; i < fields.Count(); ++i) {
        const ado::Field from = fields.Item(i);
        if (computed.contains(from.Name().toLower()))
            continue;
        const QVariant value = from.Value();
        if (vb::IsNull(value) || vb::IsEmpty(value)) {
            // Null stays Null: an empty text or 0 would be data, and so would the
            // column's default; only a column that refuses Null keeps its default.
            ignoring([&] {
                ado::Field to = rsTarget.Fields().Item(from.Name());
                if (to.Name() == from.Name() && (to.Attributes() & ado::adFldIsNullable))
                    to.setValue(vb::Null());
            });
            continue;
        }
        ado::Field to = rsTarget.Fields().Item(from.Name());
        if (to.Name() != from.Name())
            continue;
        try {
            to.setValue(value);
        } catch (const vb::Error& e) {
            record(QStringLiteral("Error setting the specific column value for record #") + QString::number(rowNumber) +
                       QLatin1Char(' ') + e.description(),
                   from.Name());
        }
    }
}

// The columns a source row is named by: its primary key, else its first unique index over
// plain columns and every row, else its first column.
QStringList rowKeyColumns(const Table& sourceTable, const ado::Fields& fields) {
    QStringList primary, unique;
    ignoring([&] {
        for (int x = 0; x < sourceTable.Indexes().Count(); ++x) {
            const Index index = sourceTable.Indexes().Item(x);
            QStringList& into = index.PrimaryKey() ? primary : unique;
            if (!(index.PrimaryKey() || index.Unique()) || !into.isEmpty() || !index.Filter().isEmpty())
                continue;
            QStringList names;
            for (int c = 0; c < index.Columns().Count(); ++c)
                if (index.Columns().Item(c).Expression().isEmpty())
                    names << index.Columns().Item(c).Name();
            if (names.size() == index.Columns().Count())
                into = names;
        }
    });
    if (!primary.isEmpty())
        return primary;
    if (!unique.isEmpty())
        return unique;
    return fields.Count() > 0 ? QStringList{fields.Item(0).Name()} : QStringList();
}

// Names the source's current row by its key's values: "Code AVID", "Country CI, Region S".
struct RowKey {
    QStringList columns;

    QString of(const ado::Recordset& source) const {
        QStringList parts;
        ignoring([&] {
            for (const QString& name : columns) {
                const QVariant v = source.Fields().Item(name).Value();
                // A NUL in a key is shown, not taken for the text's end.
                parts << name + QLatin1Char(' ') +
                        (vb::IsNull(v) ? QStringLiteral("Null")
                                       : v.toString().replace(QChar(u'\0'), QStringLiteral("\\0")));
            }
        });
        return parts.join(QStringLiteral(", "));
    }
};

// A row the target refused: its box (until the user silences the table's) and its note, each
// naming the row by its number and its key.
void noteRefusedRow(const vb::Error& e, const QString& table, qint32 rowNumber, const QString& key, bool& suppress,
                    const RecordNote& record) {
    const QString row = QStringLiteral("#") + QString::number(rowNumber) +
        (key.isEmpty() ? QString() : QStringLiteral(" (") + key + QLatin1Char(')'));
    if (!suppress) {
        const int answer = ui::MsgBox(e.description() + QStringLiteral("\rTable: ") + table +
                                          QStringLiteral("\rRow: ") + row +
                                          QStringLiteral("\rSuppress further errors for this table?"),
                                      ui::vbCritical | ui::vbYesNo, QStringLiteral("Import Error"));
        suppress = answer == ui::vbYes;
    }
    record(QStringLiteral("Error importing row ") + row + QStringLiteral(" into table. ") + e.description(),
           QString());
}

// Every source row into the target, until `cancelled` says stop (asked now and then, with
// the message loop let through so a click on Cancel arrives); the number of rows the
// target refused.
qint32 copyRows(ado::Recordset& rsSource, ado::Recordset& rsTarget, RowTransaction& rows, const QString& strTargetTable,
                const QSet<QString>& computed, const RecordNote& record, const RowKey& rowKey,
                const std::function<bool()>& cancelled) {
    const ado::Fields fields = rsSource.Fields();
    qint32 failedRows = 0;
    bool suppress = false;
    rows.begin();
    for (qint32 rowNumber = 1; !rsSource.IsEOF(); ++rowNumber, rsSource.MoveNext()) {
        if (rowNumber % 512 == 0 && cancelled && cancelled())
            break;
        rows.beginRow();
        rsTarget.AddNew();
        setRowValues(fields, rsTarget, rowNumber, computed, record);
        bool inUpdate = false;
        try {
            inUpdate = true;
            rsTarget.Update();
            inUpdate = false;
            rows.commitRow();
        } catch (const vb::Error& e) {
            if (!inUpdate)
                throw;
            ++failedRows;
            ignoring([&] { rsTarget.CancelUpdate(); });
            rows.commit();
            noteRefusedRow(e, strTargetTable, rowNumber, rowKey.of(rsSource), suppress, record);
            rows.begin();
        }
    }
    rows.commit();
    return failedRows;
}

// A failure that is no row's refusal: the user stopped the wait for the database, or the link
// to it broke. Sent again in parts, the rows would only meet it again.
bool endsTheRows(const vb::Error& e) {
    const int n = e.number();
    return n == ado::detail::ErrWaitStopped || n == ado::detail::ErrStillWaiting ||
        n == ado::detail::ErrConnectionLost || n == ado::detail::ErrConnectionLostUnsure;
}

// The rows in batches, each in one InsertRows (PostgreSQL's COPY) fed as the rows are read,
// all or nothing: a batch the target refuses goes again in parts, and a refused small part
// row by row, so that each refused row is that row alone, said and noted. The source holds
// every row it read, so a part goes again from there. What a refusal costs depends on the
// parts it is in, never on how many came before.
struct RowBatches {
    static constexpr qint64 kBatch = 32768, kPart = 512, kSmall = 32;

    ado::Connection& conn;
    ado::Recordset& rsTarget;
    QString table;
    const RecordNote& record;
    const RowKey& rowKey;
    std::function<bool()> cancelled;
    std::function<void(qint64, qint64)> progress;
    QSet<QString> computed; // the target's computed columns (lower case): never written
    qint64 attempts = 0; // rows handed to the target, again after a refusal too

    ado::Recordset* source = nullptr;
    QStringList names;
    QList<int> sourceIndex;
    QVariantList nullAs;
    qint32 failed = 0;
    bool suppress = false;

    // Every row of `rsSource` from its first; `total` of them, for the progress.
    qint32 copy(ado::Recordset& rsSource, qint64 total) {
        source = &rsSource;
        const ado::Fields from = rsSource.Fields();
        for (int i = 0; i < from.Count(); ++i) {
            const QString name = from.Item(i).Name();
            if (computed.contains(name.toLower()))
                continue;
            ignoring([&] {
                const ado::Field to = rsTarget.Fields().Item(name);
                if (to.Name() != name)
                    return;
                names << name;
                sourceIndex << i;
                // A server's Boolean takes no Null (false is its default), as a row by row write gives.
                nullAs << (to.Type() == ado::adBoolean && !(to.Attributes() & ado::adFldIsNullable) ? QVariant(false)
                                                                                                 : QVariant());
            });
        }
        if (names.isEmpty())
            return 0;
        qint64 done = 0;
        while (!rsSource.IsEOF()) {
            const qint64 first = rsSource.AbsolutePosition();
            qint64 given = 0;
            try {
                given = conn.InsertRows(table, names, rsSource, sourceIndex, kBatch, nullAs);
            } catch (const vb::Error& e) {
                if (endsTheRows(e))
                    throw;
                // Refused somewhere in the batch: it goes again in parts.
                given = std::min(kBatch, qint64(rsSource.RecordCount()) - first + 1);
                put(first, given, kPart);
                moveTo(first + given);
            }
            attempts += given;
            done += given;
            if (progress)
                progress(done, total);
            if (cancelled && cancelled())
                return failed;
        }
        return failed;
    }

    // The source at row `position` (1-based), or past the last.
    void moveTo(qint64 position) {
        if (position <= source->RecordCount()) {
            source->setAbsolutePosition(long(position));
        } else {
            source->MoveLast();
            source->MoveNext();
        }
    }

    // Rows [at, at + count) of a refused batch (source rows, 1-based), again in parts of
    // `part` rows (512, then 32, then one by one): a refusal costs its part of 512 and of 32
    // rows, however large the batch and however many were refused before.
    void put(qint64 at, qint64 count, qint64 part) {
        for (qint64 from = at; from < at + count; from += part) {
            const qint64 n = std::min(part, at + count - from);
            moveTo(from);
            if (part == 1) {
                putOne(qint32(from));
                continue;
            }
            attempts += n;
            try {
                conn.InsertRows(table, names, *source, sourceIndex, n, nullAs);
            } catch (const vb::Error& e) {
                if (endsTheRows(e))
                    throw;
                put(from, n, part > kSmall ? kSmall : 1);
            }
        }
    }

    // The source's current row, number `rowNumber`, through the target recordset.
    void putOne(qint32 rowNumber) {
        ++attempts;
        const ado::Fields from = source->Fields();
        conn.BeginTrans();
        try {
            rsTarget.AddNew();
            for (qsizetype c = 0; c < names.size(); ++c) {
                ado::Field to = rsTarget.Fields().Item(names[c]);
                QVariant v = from.Item(sourceIndex[c]).Value();
                const bool isNull = vb::IsNull(v) || vb::IsEmpty(v);
                if (isNull && nullAs[c].isValid())
                    v = nullAs[c];
                // Null stays Null; a column that refuses it keeps its default.
                else if (isNull && !(to.Attributes() & ado::adFldIsNullable))
                    continue;
                try {
                    to.setValue(v);
                } catch (const vb::Error& e) {
                    record(QStringLiteral("Error setting the specific column value for record #") +
                               QString::number(rowNumber) + QLatin1Char(' ') + e.description(),
                           names[c]);
                }
            }
            rsTarget.Update();
            conn.CommitTrans();
        } catch (const vb::Error& e) {
            ++failed;
            ignoring([&] { rsTarget.CancelUpdate(); });
            ignoring([&] { conn.RollbackTrans(); });
            noteRefusedRow(e, table, rowNumber, rowKey.of(*source), suppress, record);
        }
    }
};

// The rows of the attached source table into the target in one statement, for the
// columns both have but the target's computed ones (lower case); false (nothing written)
// when the target refuses any row, or a text holds NUL (the engine would store it as it
// is), so that the rows then go one by one and each refusal is said. The NUL is looked for
// in the copy's own pass: a row holding one is left out, and fewer rows written than the
// source holds takes the copy back (a pass of its own cost as much as the copy's read).
bool copyRowsAtOnce(ado::Connection& conTarget, const QString& sourceSchema, const QString& sourceTable,
                    const QString& targetTable, const ado::Fields& sourceFields, const ado::Fields& targetFields,
                    const QSet<QString>& computed) {
    QStringList columns, nul;
    for (int i = 0; i < sourceFields.Count(); ++i) {
        const QString name = sourceFields.Item(i).Name();
        if (computed.contains(name.toLower()))
            continue;
        ignoring([&] {
            if (targetFields.Item(name).Name() != name)
                return;
            const QString column = ado::QuoteIdentifier(name, ado::SqlTarget::Sqlite);
            columns << column;
            nul << QStringLiteral("(typeof(%1) = 'text' AND instr(CAST(%1 AS BLOB), CAST(char(0) AS BLOB)) > 0)")
                       .arg(column);
        });
    }
    if (columns.isEmpty())
        return false;
    const QString list = columns.join(QStringLiteral(", "));
    const QString from = QStringLiteral(" FROM ") + sourceSchema + QLatin1Char('.') +
        ado::QuoteIdentifier(PlainName(sourceTable), ado::SqlTarget::Sqlite);
    conTarget.BeginTrans();
    try {
        conTarget.ExecuteNative(QStringLiteral("INSERT INTO main.") +
                                ado::QuoteIdentifier(PlainName(targetTable), ado::SqlTarget::Sqlite) +
                                QStringLiteral(" (") + list + QStringLiteral(") SELECT ") + list + from +
                                QStringLiteral(" WHERE NOT (") + nul.join(QStringLiteral(" OR ")) +
                                QLatin1Char(')'));
        const qint64 written = conTarget.Execute(QStringLiteral("SELECT changes()")).Fields(0).Value().toLongLong();
        const qint64 held =
            conTarget.Execute(QStringLiteral("SELECT count(*)") + from).Fields(0).Value().toLongLong();
        if (written != held) {
            conTarget.RollbackTrans();
            return false;
        }
        conTarget.CommitTrans();
        return true;
    } catch (const vb::Error&) {
        conTarget.RollbackTrans();
        return false;
    }
}

// A CHECK clause of the source for the target: the table's column names quoted as the target
// quotes them (PostgreSQL would fold a bare name to lower case), and for SQLite without the
// casts PostgreSQL writes (length((vendor)::text)). What the target still cannot read, it
// refuses, and that is noted.
QString checkForTarget(const QString& clause, const ado::Fields& fields, ado::SqlTarget source, ado::SqlTarget target) {
    QHash<QString, QString> columns;
    for (int i = 0; i < fields.Count(); ++i)
        columns.insert(fields.Item(i).Name().toLower(), fields.Item(i).Name());
    static const QRegularExpression cast(
        QStringLiteral("^::\\s*[A-Za-z_]+( varying| precision| without time zone| with time zone)?"
                       "(\\(\\d+(,\\s*\\d+)?\\))?(\\[\\])?"));
    const auto nextCode = [&](qsizetype at) {
        while (at < clause.size() && clause[at].isSpace())
            ++at;
        return at < clause.size() ? clause[at] : QChar();
    };
    QString out;
    for (qsizetype i = 0; i < clause.size();) {
        const ado::SqlRunSpan run = ado::SqlRunAt(clause, i, source);
        const bool name = run.kind == ado::SqlRun::QuotedName || run.kind == ado::SqlRun::BracketName ||
            run.kind == ado::SqlRun::BackquoteName;
        const qsizetype word = run.kind == ado::SqlRun::Code ? ado::SqlWordAt(clause, i, source) : 0;
        const qsizetype end = run.kind != ado::SqlRun::Code ? run.end : word ? i + word : i + 1;
        QString text = clause.mid(i, end - i);
        const QString plain = name ? text.mid(1, text.size() - 2) : text;
        const bool column = (name || word) && columns.contains(plain.toLower()) && nextCode(end) != QLatin1Char('(') &&
            !(i > 0 && clause[i - 1] == QLatin1Char('.'));
        if (column) {
            text = ado::QuoteIdentifier(columns.value(plain.toLower()), target);
        } else if (target == ado::SqlTarget::Sqlite && run.kind == ado::SqlRun::Code &&
                   clause.mid(i, 2) == QLatin1String("::")) {
            const QRegularExpressionMatch m = cast.match(QStringView(clause).mid(i));
            if (m.hasMatch()) {
                i += m.capturedLength();
                continue;
            }
        }
        out += text;
        i = end;
    }
    return out;
}

// The columns the target computes itself (lower case), never written by the import: as the open
// table describes them (a column of the table that takes no value and is no counter), so that
// a table just made is not read again from the catalog.
QSet<QString> computedOf(const ado::Fields& fields) {
    QSet<QString> out;
    for (int i = 0; i < fields.Count(); ++i)
        ignoring([&] {
            const ado::Field f = fields.Item(i);
            if (!vb::IsNull(f.Properties(QStringLiteral("BASECOLUMNNAME"))) && !(f.Attributes() & ado::adFldUpdatable) &&
                !f.Properties(QStringLiteral("ISAUTOINCREMENT")).toBool())
                out.insert(f.Name().toLower());
        });
    return out;
}

// The source columns' properties onto the made table's columns where they match.
void copyFieldProperties(const Table& sourceTable, const Table& madeTable, const ado::Fields& fields) {
    for (int i = 0; i < fields.Count(); ++i) {
        const QString name = fields.Item(i).Name();
        const Column from = sourceTable.Columns().Item(name);
        const Column to = madeTable.Columns().Item(name);
        const ado::adox::Properties fromProperties = from.Properties();
        for (int p = 0; p < fromProperties.Count(); ++p) {
            ignoring([&] {
                const Property source = fromProperties.Item(p);
                Property own = to.Properties().Item(source.Name());
                if (own.Name() == source.Name() && own.Type() == source.Type() && !vb::IsEmpty(source.Value()))
                    own.setValue(source.Value());
            });
        }
    }
}

} // namespace

void CMenu::setProgressWindow(frmProgress* progress) { m_progress = progress; }

// One table's import in the steps it takes; `step` names the one under way for the fatal box.
class CMenu::TableImport {
public:
    TableImport(CMenu& menu, const QString& target, ado::Connection& conTarget, const QString& source,
                ado::Connection& conSource)
        : m(menu), strTargetTable(target), conTarget(conTarget), strSourceTable(source), conSource(conSource),
          targetKind(menu.m_appProviderKind), sourceKind(menu.m_externalProviderKind),
          record([&menu, target](const QString& message, const QString& column) {
              menu.ErrAdd(message, target, column);
          }) {}

    qint32 run() {
        try {
            openSource();
            planRules();
            if (!createTable()) {
                ignoring([&] { rsSource.Close(); });
                detach();
                return 0;
            }
            openTarget();
            const qint32 failedRows = copyRows();
            if (targetKind == kJet) {
                step = QStringLiteral("unable to copy field properties from the source to the target table");
                copyFieldProperties(sourceTable, catTarget.Tables().Item(strTargetTable), rsSource.Fields());
            }
            step.clear();
            rsSource.Close();
            detach();
            return failedRows;
        } catch (const vb::Error& e) {
            return fail(e);
        }
    }

private:
    void openSource() {
        if (isConfigTable(strTargetTable) || isConfigTable(strSourceTable))
            throw vb::Error(5, QStringLiteral("The name belongs to a configuration table of the application."));
        catTarget.setActiveConnection(conTarget);
        catSource.setActiveConnection(conSource);
        if (sourceKind == kOdbc)
            rsSource.setCursorLocation(ado::adUseClient);
        // The source table's definition, and its count of rows where they go in batches, are
        // read before its rows start to arrive: they arrive on the same connection, where a
        // look-up in between waits for them all. What fails here is said by the steps below.
        ignoring([&] { catSource.Tables().Item(strSourceTable).Columns().Count(); });
        ignoring([&] { catSource.Tables().Item(strSourceTable).CheckConstraints(); });
        if (conSource.Target() == ado::SqlTarget::Sqlite)
            ignoring([&] {
                wider = widerThanDeclared(conSource, strSourceTable, catSource.Tables().Item(strSourceTable));
            });
        if (m.m_importInTransaction && m.m_importSourceSchema.isEmpty())
            ignoring([&] {
                sourceRows = conSource.Execute(QStringLiteral("SELECT COUNT(*) FROM ") +
                                               ado::QuoteIdentifier(PlainName(strSourceTable), conSource.Target()))
                                 .Fields(0)
                                 .Value()
                                 .toLongLong();
            });
        step = QStringLiteral("unable to open ") + strSourceTable;
        rsSource.Open(QStringLiteral("SELECT * FROM ") +
                          ado::QuoteIdentifier(PlainName(strSourceTable), conSource.Target()),
                      conSource, ado::adOpenKeyset, ado::adLockReadOnly);
        step = QStringLiteral("unable to copy all fields from the source to target table");
        sourceTable = catSource.Tables().Item(strSourceTable);
        keyColumns = rowKeyColumns(sourceTable, rsSource.Fields());
    }

    // Foreign keys go where the target can take them: an embedded file's in its table's
    // definition when the table they name is there (or is the table itself), the rest once
    // every table has its rows, as a dump adds them. CHECK constraints go with the table.
    void planRules() {
        if (!m.m_importInTransaction || (targetKind != kJet && targetKind != kSqlServer))
            return;
        for (const Key& key : foreignKeysOf(sourceTable)) {
            const bool self = key.RelatedTable().compare(PlainName(strTargetTable), Qt::CaseInsensitive) == 0;
            if (targetKind == kJet && (self || hasTable(catTarget, key.RelatedTable())))
                inTable.push_back(key);
            else
                afterRows.push_back(key);
        }
        ignoring([&] {
            for (CheckConstraint check : sourceTable.CheckConstraints()) {
                check.clause = checkForTarget(check.clause, rsSource.Fields(), conSource.Target(), conTarget.Target());
                checks.push_back(check);
            }
        });
    }

    // A rule, index or computed column of the source as the target writes it.
    QString forTarget(const QString& expression) const {
        return checkForTarget(expression, rsSource.Fields(), conSource.Target(), conTarget.Target());
    }

    Table newTable(bool withRules, const QSet<QString>& plain = {}) {
        Table table;
        table.setName(strTargetTable);
        table.setParentCatalog(catTarget);
        ignoring([&] { table.setWithoutRowId(sourceTable.WithoutRowId()); });
        appendColumns(
            table, rsSource.Fields(), sourceTable, catTarget, targetKind, sourceKind, plain,
            [this](const QString& e) { return forTarget(e); }, wider, record);
        if (withRules) {
            for (const Key& key : inTable)
                table.Keys().Append(key);
            for (const CheckConstraint& check : checks)
                table.AppendCheckConstraint(check);
        }
        return table;
    }

    // Where a computed column of the source is not computed as there: made plain (the
    // target refused its expression, for the reason in `refused`), or stored where the source
    // computes it as it is read (PostgreSQL computes as rows are written only).
    void noteComputed(const QList<Column>& columns, const QHash<QString, QString>& refused) const {
        for (const Column& c : columns) {
            if (refused.contains(c.Name().toLower())) {
                record(vb::WithDetails(QStringLiteral("Warning - The column is computed in the source (AS (%1)); the "
                                                      "application database refused that expression, so it holds "
                                                      "the source's values as they are.")
                                           .arg(c.Expression()),
                                       detailsOf(refused.value(c.Name().toLower()))),
                       c.Name());
            } else if (!c.Stored() && targetKind == kSqlServer) {
                record(QStringLiteral("Warning - The column is computed as it is read in the source (AS (%1)); here "
                                      "it is computed when a row is written and kept with the row (STORED), the "
                                      "only way the application database computes a column.")
                           .arg(c.Expression()),
                       c.Name());
            }
        }
    }

    // The source's computed columns.
    QList<Column> computedColumns() const {
        QList<Column> out;
        ignoring([&] {
            for (int i = 0; i < sourceTable.Columns().Count(); ++i)
                if (!sourceTable.Columns().Item(i).Expression().isEmpty())
                    out << sourceTable.Columns().Item(i);
        });
        return out;
    }

    // The computed columns whose expression the target refuses, each with the reason: the
    // table is tried with each one computed alone, and taken back.
    QHash<QString, QString> refusedComputed(const QList<Column>& columns) {
        QSet<QString> all;
        for (const Column& c : columns)
            all.insert(c.Name().toLower());
        QHash<QString, QString> refused;
        for (const Column& c : columns) {
            QSet<QString> others = all;
            others.remove(c.Name().toLower());
            conTarget.BeginTrans();
            try {
                catTarget.Tables().Append(newTable(false, others));
            } catch (const vb::Error& e) {
                refused.insert(c.Name().toLower(), e.description());
            }
            ignoring([&] { conTarget.RollbackTrans(); });
            ignoring([&] { catTarget.Tables().Refresh(); });
        }
        return refused;
    }

    // The new table with the source's rules; false when it could not be made and the designer
    // chose not to go on against the table of that name.
    bool createTable() {
        bool made = false, withoutRules = false;
        QString refusal;
        try {
            catTarget.Tables().Append(newTable(true));
            made = true;
        } catch (const vb::Error& e) {
            refusal = e.description();
        }
        // A rule the engine refuses does not cost the table: it is made without, the keys are
        // tried again after the rows and each check before them, where a refusal is noted
        // with its reason. A computed column whose expression it refuses is made plain, for
        // the source's values, and noted.
        const bool anyRules = !inTable.empty() || !checks.empty();
        const QList<Column> sourceComputed = computedColumns();
        QHash<QString, QString> refusedComputed;
        if (!made && anyRules)
            ignoring([&] {
                catTarget.Tables().Append(newTable(false));
                made = withoutRules = true;
            });
        if (!made && !sourceComputed.isEmpty()) {
            refusedComputed = this->refusedComputed(sourceComputed);
            const QStringList names = refusedComputed.keys();
            const QSet<QString> plain(names.begin(), names.end());
            for (const bool withRules : {true, false})
                if (!made && !plain.isEmpty() && (withRules || anyRules))
                    ignoring([&] {
                        catTarget.Tables().Append(newTable(withRules, plain));
                        made = true;
                        withoutRules = !withRules && anyRules;
                    });
        }
        if (withoutRules) {
            afterRows.insert(afterRows.end(), inTable.begin(), inTable.end());
            for (const CheckConstraint& check : checks)
                try {
                    inSavepoint(conTarget,
                                [&] { catTarget.Tables().Item(strTargetTable).AppendCheckConstraint(check); });
                } catch (const vb::Error& e) {
                    record(vb::WithDetails(QStringLiteral("Warning - The rule CHECK (%1) was not carried "
                                                          "over: the application database refused it.")
                                               .arg(check.clause),
                                           detailsOf(e.description())),
                           QString());
                }
        }
        if (!made) {
            // The engine's own words, which say what it would not make (a name cut to its
            // length twice, a type it lacks).
            const QString reason = engineReason(refusal);
            ignoring([&] { catTarget.Tables().Refresh(); });
            if (!hasTable(catTarget, strTargetTable)) {
                // No table of that name to go on into: one box, and the table is not imported.
                ui::MsgBox(QStringLiteral("Failed to create table ") + strTargetTable + QStringLiteral(".\r") + reason,
                           ui::vbExclamation, LibraryTitle());
                m.failed(QStringLiteral("Failed to create table. ") + reason, strTargetTable);
                m.m_tableNotMade = reason;
                return false;
            }
            const int answer =
                ui::MsgBox(QStringLiteral("Failed to create table ") + strTargetTable + QStringLiteral(".\r") +
                               reason + QStringLiteral("\rDo you want to continue to import the data?"),
                           ui::vbExclamation | ui::vbOKCancel, LibraryTitle());
            if (answer == ui::vbCancel) {
                m.m_tableNotMade = vb::WithoutDetails(refusal);
                return false;
            }
            record(QStringLiteral("Warning - Failed to create table. ") + refusal, QString());
            creationRefusal = vb::WithoutDetails(refusal);
            m.m_foundTables.insert(strTargetTable);
            if (m.m_importInTransaction)
                ignoring([&] { m.m_rowsBefore = rowCount(conTarget, strTargetTable); });
            return true;
        }
        noteComputed(sourceComputed, refusedComputed);
        m.m_madeTables << strTargetTable;
        for (const Key& key : afterRows)
            m.m_keysAfterRows.push_back({strTargetTable, key});
        step = QStringLiteral("unable to copy indexes from the source to the target table");
        if (targetKind == kJet || targetKind == kSqlServer)
            copyIndexes(
                conTarget, sourceTable, catTarget, strTargetTable, [this](const QString& e) { return forTarget(e); },
                record);
        return true;
    }

    void openTarget() {
        // Inside the import's transaction the connection stays open: closing it would
        // end the transaction, and the new table is there on it at once.
        if (!m.m_importInTransaction) {
            step = QStringLiteral("unable to open the target schema");
            conTarget.OpenSchema(ado::adSchemaTables).Close();
            conTarget.OpenSchema(ado::adSchemaColumns).Close();
            catTarget.Detach();
            conTarget.Close();
            WaitSeconds(2);
            OpenApp(conTarget);
            catTarget.setActiveConnection(conTarget.ConnectionString());
        }
        step = QStringLiteral("unable to open the new table ") + strTargetTable;
        rsTarget.Open(QStringLiteral("SELECT * FROM ") + ado::QuoteIdentifier(PlainName(strTargetTable), conTarget.Target()),
                      conTarget, ado::adOpenKeyset, ado::adLockOptimistic);
        rsTarget.Requery();
        computed = computedOf(rsTarget.Fields());
        if (rsTarget.Fields().Count() == 0)
            ui::MsgBox(QStringLiteral("Field count 0 in new ") + strTargetTable, ui::vbExclamation, LibraryTitle());
    }

    qint32 copyRows() {
        step = QStringLiteral("unable to copy data from the source to the target table");
        qint32 failedRows = 0;
        if (!m.m_importSourceSchema.isEmpty() &&
            copyRowsAtOnce(conTarget, m.m_importSourceSchema, strSourceTable, strTargetTable, rsSource.Fields(),
                           rsTarget.Fields(), computed)) {
            rsTarget.Close();
            return 0;
        }
        const std::function<bool()> cancelled = [this] {
            pumpOnce();
            return m.m_importCancelled;
        };
        const RowKey rowKey{keyColumns};
        if (m.m_importInTransaction) {
            const auto progress = [this](qint64 done, qint64 total) {
                if (frmProgress* p = m.m_progress; p && total > 0)
                    p->ProgressBar1->setValue(int(m.m_progressBase + kEntrySteps * std::min(done, total) / total));
            };
            RowBatches batches{conTarget, rsTarget, PlainName(strTargetTable), record, rowKey, cancelled,
                               progress,  computed};
            failedRows = batches.copy(rsSource, sourceRows >= 0 ? sourceRows : rsSource.RecordCount());
            m.m_rowAttempts += batches.attempts;
        } else {
            failedRows = ::qzWizardDB::copyRows(rsSource, rsTarget, rows, strTargetTable, computed, record, rowKey,
                                                std::function<bool()>());
        }
        rsTarget.Close();
        return failedRows;
    }

    void detach() {
        ignoring([&] { catTarget.Detach(); });
        ignoring([&] { catSource.Detach(); });
    }

    // The fatal path: the box (once for one cause in an import) and the note; -1.
    qint32 fail(const vb::Error& e) {
        ignoring([&] { rows.commit(); });
        ignoring([&] { rsTarget.CancelUpdate(); });
        detach();
        // Cancel in the box of a wait for the database cancels the import, rolled back whole.
        if (e.number() == ado::detail::ErrWaitStopped && m.m_importInTransaction) {
            m.m_importCancelled = true;
            return 0;
        }
        // A cause that stops one table (a source locked by another program, the link to the
        // server lost) stops the next ones too: its box is shown once, the notes say the rest.
        if (!m.m_fatalCauses.contains(vb::WithoutDetails(e.description()))) {
            m.m_fatalCauses.insert(vb::WithoutDetails(e.description()));
            ui::MsgBox(QStringLiteral("Error importing table ") + strSourceTable +
                           QStringLiteral("\rAdditional info: ") + step + QLatin1Char('\r') + e.description(),
                       ui::vbCritical, LibraryTitle());
        }
        m.failed(QStringLiteral("Error importing table. ") + step + QLatin1Char(' ') + e.description(), strSourceTable);
        // A table that could not be made fails for that first of all.
        m.m_tableNotMade = creationRefusal.isEmpty() ? vb::WithoutDetails(e.description()) : creationRefusal;
        return -1;
    }

    CMenu& m;
    const QString strTargetTable;
    ado::Connection& conTarget;
    const QString strSourceTable;
    ado::Connection& conSource;
    const int targetKind, sourceKind;
    const RecordNote record;
    QString step;
    Catalog catTarget, catSource;
    Table sourceTable;
    ado::Recordset rsSource, rsTarget;
    RowTransaction rows{conTarget};
    qint64 sourceRows = -1;
    QStringList keyColumns;
    QSet<QString> computed; // the target table's computed columns (lower case)
    QString creationRefusal; // why the table could not be made, when the import went on
    QHash<QString, Widened> wider; // columns whose values go beyond what they declare
    std::vector<Key> inTable, afterRows;
    std::vector<CheckConstraint> checks;
};

qint32 CMenu::ImportTable(const QString& strTargetTable, ado::Connection& conTarget, const QString& strSourceTable,
                          ado::Connection& conSource) {
    return TableImport(*this, strTargetTable, conTarget, strSourceTable, conSource).run();
}

void CMenu::AddKeysAfterRows(ado::Connection& conTarget) {
    const std::vector<KeyAfterRows> keys = std::move(m_keysAfterRows);
    m_keysAfterRows.clear();
    Catalog catalog;
    try {
        catalog.setActiveConnection(conTarget);
    } catch (const vb::Error&) {
        return;
    }
    for (const KeyAfterRows& k : keys) {
        const QString related = k.key.RelatedTable();
        const auto lost = [&](const QString& why) {
            ErrAdd(QStringLiteral("Warning - The foreign key %1 (%2 to %3) was not carried over. ")
                           .arg(k.key.Name(), keyColumnsText(k.key), related) +
                       why,
                   k.table, QString());
        };
        if (!hasTable(catalog, related)) {
            lost(QStringLiteral("The table %1 is not in the application database.").arg(related));
            continue;
        }
        if (m_progress)
            m_progress->lblTable->setText(QStringLiteral("Adding the foreign keys of ") + k.table);
        pumpOnce();
        try {
            inSavepoint(conTarget, [&] { catalog.Tables().Item(k.table).Keys().Append(k.key); });
            continue;
        } catch (const vb::Error& e) {
            // Rows that name nothing stay, as on a file: the key holds for what is written
            // from now on, and the rows are noted.
            qint64 orphans = 0;
            ignoring([&] { inSavepoint(conTarget, [&] { orphans = rowsNamingNothing(conTarget, k.table, k.key); }); });
            if (orphans > 0 && m_appProviderKind == kSqlServer)
                try {
                    Key key = k.key;
                    key.setCheckExistingRows(false);
                    inSavepoint(conTarget, [&] { catalog.Tables().Item(k.table).Keys().Append(key); });
                    noteRowsNamingNothing(k.table, related, orphans);
                    continue;
                } catch (const vb::Error&) {
                }
            lost(e.description());
        }
    }
    // A file's keys are in its tables from the start, checked by nobody while the rows came.
    if (m_appProviderKind != kJet)
        return;
    for (const QString& table : m_madeTables)
        ignoring([&] {
            ado::Recordset rs = conTarget.Execute(
                QStringLiteral("SELECT parent, COUNT(*) FROM pragma_foreign_key_check(") +
                ado::SqlLiteral(PlainName(table), ado::SqlTarget::Sqlite) + QStringLiteral(") GROUP BY parent"));
            for (; !rs.IsEOF(); rs.MoveNext())
                noteRowsNamingNothing(table, rs.Fields().Item(0).Value().toString(),
                                      rs.Fields().Item(1).Value().toLongLong());
        });
}

void CMenu::noteRowsNamingNothing(const QString& table, const QString& parent, qint64 rows) {
    ErrAdd(QStringLiteral("Warning - %1 rows name a row of %2 that does not exist; they were imported, and the "
                          "foreign key is kept for what is written from now on.")
               .arg(rows)
               .arg(parent),
           table, QString());
}

void CMenu::ImportView(const QString& strTargetView, ado::Connection& conTarget, const QString& strSourceView,
                       ado::Connection& conSource) {
    Catalog catTarget, catSource;
    QString text;
    try {
        catTarget.setActiveConnection(conTarget);
        catSource.setActiveConnection(conSource);
        text = catSource.Views().Item(strSourceView).CommandText();
        // Views are made from one query alone: nothing else in the text may run.
        if (!IsSingleSelect(text, conTarget.Target()))
            throw vb::Error(3001, QStringLiteral("The view's statement is not a single SELECT."));
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error importing view ") + strSourceView + QLatin1Char('\r') + e.description(),
                   ui::vbCritical, LibraryTitle());
        failed(QStringLiteral("Error importing view. ") + e.description(), strSourceView);
        return;
    }
    // The earlier view of that name is replaced in one transaction, so a failed creation
    // keeps it.
    ignoring([&] {
        conTarget.BeginTrans();
        try {
            ignoring([&] { catTarget.Views().Delete(strTargetView); });
            catTarget.Views().Append(strTargetView, text);
            conTarget.CommitTrans();
        } catch (const vb::Error& e) {
            conTarget.RollbackTrans();
            failed(QStringLiteral("Error importing view. ") + e.description(), strTargetView);
        }
    });
}

namespace {

// Our Jet files are SQLite files of any name: the "Data Source" value of a kind-1 string.
QString jetPath(const QString& connectionString) {
    QString path = CMenu::MdbPathFromConnect(connectionString);
    if (!path.isEmpty() || ado::ProviderKindOf(connectionString) != ado::ProviderJet)
        return path;
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

constexpr const char* kImportSourceSchema = "qzImportSource";

} // namespace

// The import's one transaction on an embedded application file (the source attached when
// it is a file too) or on a PostgreSQL one, whose tables are made in a transaction as well.
// The progress window offers Cancel meanwhile; a cancelled import is rolled back whole, and
// so is one whose commit fails.
class CMenu::ImportTransaction {
public:
    ImportTransaction(CMenu& menu, ado::Connection& conCur) : m_menu(menu), m_conn(conCur) {}
    // Left by an error of another kind: nothing of the import stays.
    ~ImportTransaction() {
        ignoring([&] { finish(false); });
    }

    void begin(ado::Connection& conExternal) {
        const int kind = m_menu.m_appProviderKind;
        if ((kind != kJet && kind != kSqlServer) || m_conn.State() != ado::adStateOpen ||
            m_conn.TransactionLevel() > 0)
            return;
        const QString source = kind == kJet && m_menu.m_externalProviderKind == kJet
            ? jetPath(conExternal.ConnectionString())
            : QString();
        if (!source.isEmpty() && QFileInfo(source).isFile())
            ignoring([&] {
                m_conn.ExecuteNative(QStringLiteral("ATTACH DATABASE ") +
                                     ado::SqlLiteral(QFileInfo(source).absoluteFilePath(), ado::SqlTarget::Sqlite) +
                                     QStringLiteral(" AS ") + QLatin1String(kImportSourceSchema));
                m_menu.m_importSourceSchema = QLatin1String(kImportSourceSchema);
            });
        // Rows come before the keys are checked, as in a dump: a file checks its keys
        // afterwards (they are in its tables from the start), a server adds them then.
        if (kind == kJet)
            ignoring([&] {
                m_conn.ExecuteNative(QStringLiteral("PRAGMA foreign_keys = OFF"));
                m_keysOff = true;
            });
        m_conn.BeginTrans();
        m_menu.m_importInTransaction = true;
        m_notesBefore = m_menu.m_errors.size();
        if (frmProgress* progress = m_menu.m_progress) {
            m_cancel = QObject::connect(progress->cmdCancel, &QPushButton::clicked, &m_menu,
                                        [menu = &m_menu] { menu->CancelImport(); });
            progress->cmdCancel->setEnabled(true);
            progress->cmdCancel->show();
        }
    }

    // Commits, or rolls back when the import was cancelled; throws when the commit fails
    // (rolled back then).
    void end() { finish(!m_menu.m_importCancelled); }

private:
    void finish(bool commit) {
        if (!m_menu.m_importInTransaction)
            return;
        m_menu.m_importInTransaction = false;
        QObject::disconnect(m_cancel);
        if (frmProgress* progress = m_menu.m_progress)
            progress->cmdCancel->hide();
        const auto detach = [&] {
            if (!m_menu.m_importSourceSchema.isEmpty())
                ignoring(
                    [&] { m_conn.ExecuteNative(QStringLiteral("DETACH DATABASE ") + m_menu.m_importSourceSchema); });
            m_menu.m_importSourceSchema.clear();
            if (m_keysOff)
                ignoring([&] { m_conn.ExecuteNative(QStringLiteral("PRAGMA foreign_keys = ON")); });
            m_keysOff = false;
        };
        // What the import noted of tables it made or filled no longer holds once they are gone.
        const auto rollBack = [&] {
            while (m_conn.TransactionLevel() > 0)
                m_conn.RollbackTrans();
            m_menu.dropErrorsFrom(m_notesBefore);
        };
        try {
            if (!commit)
                rollBack();
            else
                while (m_conn.TransactionLevel() > 0)
                    m_conn.CommitTrans();
        } catch (const vb::Error&) {
            ignoring(rollBack);
            detach();
            throw;
        }
        detach();
    }

    CMenu& m_menu;
    ado::Connection& m_conn;
    QMetaObject::Connection m_cancel;
    size_t m_notesBefore = 0;
    bool m_keysOff = false;
};

void CMenu::ImportTablesAndViews(ado::Connection& conCur, ado::Connection& conExternal) {
    m_importCancelled = false;
    m_fatalCauses.clear();
    m_madeTables.clear();
    m_keysAfterRows.clear();
    ImportTransaction transaction(*this, conCur);
    try {
        // A source that would not open says why here, in the import's own box.
        if (conExternal.State() != ado::adStateOpen)
            OpenExternal(conExternal);
        ado::Recordset tables = conExternal.OpenSchema(ado::adSchemaTables);
        frmProgress* progress = m_progress;
        if (progress && !m_tables.empty()) {
            progress->ProgressBar1->setMaximum(int(m_tables.size()) * kEntrySteps);
            progress->ProgressBar1->setMinimum(0);
            progress->ProgressBar1->show();
        }
        transaction.begin(conExternal);
        UpdateStep(QStringLiteral("import begun"));
        bool anyStatus = false;
        const std::vector<TableEntry> entries = parentsFirst(m_tables, conExternal);
        m_progressBase = 0;
        for (const TableEntry& entry : entries) {
            progress = m_progress;
            if (progress)
                progress->lblTable->setText(QStringLiteral("Currently Importing ") + entry.name);
            pumpOnce();
            if (m_importCancelled)
                break;
            if (entry.isTable) {
                const TableOutcome outcome = importTableStep(entry.name, conCur, conExternal);
                progress = m_progress;
                if (outcome.failed != 0)
                    m_failed = true;
                // The closing list: every table, made with its rows or not made and why.
                QStringList lines;
                if (!outcome.notMade.isEmpty())
                    lines << QStringLiteral("Table %1 was not imported: %2").arg(entry.name, outcome.notMade);
                else if (outcome.rows >= 0)
                    lines << QStringLiteral("Imported %1 rows into %2").arg(outcome.rows).arg(entry.name);
                if (outcome.failed > 0)
                    lines << QStringLiteral("Failed to import ") + QString::number(outcome.failed) +
                            QStringLiteral(" rows into ") + entry.name;
                for (const QString& line : lines) {
                    if (!progress || m_importCancelled)
                        break;
                    if (!anyStatus) {
                        progress->txtStatus->show();
                        progress->txtStatus->setPlainText(line);
                    } else {
                        progress->txtStatus->appendPlainText(line);
                    }
                    anyStatus = true;
                }
            } else {
                ImportView(entry.name, conCur, entry.name, conExternal);
            }
            UpdateStep(QStringLiteral("table ") + entry.name);
            m_progressBase += kEntrySteps;
            progress = m_progress;
            if (progress && progress->ProgressBar1->maximum() >= m_progressBase) {
                progress->ProgressBar1->setValue(m_progressBase);
                pumpOnce();
            }
        }
        if (!m_importCancelled) {
            AddKeysAfterRows(conCur);
            CarryViewsAndTriggers(conCur, conExternal);
        }
        UpdateStep(QStringLiteral("keys added"));
        transaction.end();
        UpdateStep(QStringLiteral("import committed"));
        if (m_progress)
            m_progress->lblTable->clear();
        tables.Close();
    } catch (const vb::Error& e) {
        ignoring([&] { transaction.end(); });
        ui::MsgBox(QStringLiteral("Error importing tables/views.\r") + e.description(), ui::vbOKOnly, LibraryTitle());
        failed(QStringLiteral("Error importing tables/views. ") + e.description(), QString());
    }
}

// One table in a step of its own inside the import's transaction: a table that fails is
// taken back alone (a PostgreSQL transaction would otherwise refuse all that follows), and
// its keys still to come and its notes of what was made go with it.
CMenu::TableOutcome CMenu::importTableStep(const QString& table, ado::Connection& conCur,
                                           ado::Connection& conExternal) {
    TableOutcome outcome;
    m_tableNotMade.clear();
    const bool step = m_importInTransaction;
    const int level = step ? conCur.TransactionLevel() : 0;
    const size_t notes = m_errors.size(), keys = m_keysAfterRows.size();
    const qsizetype made = m_madeTables.size();
    m_rowsBefore = 0;
    if (step)
        conCur.BeginTrans();
    outcome.failed = ImportTable(table, conCur, table, conExternal);
    if (step) {
        const bool keep = outcome.failed >= 0 && !m_importCancelled;
        ignoring([&] {
            while (conCur.TransactionLevel() > level + 1)
                conCur.RollbackTrans();
            if (keep)
                conCur.CommitTrans();
            else
                conCur.RollbackTrans();
        });
        if (!keep && !m_importCancelled) {
            // Its last note says why; those before it were of what is gone now.
            if (m_errors.size() > notes) {
                const ErrEntry reason = m_errors.back();
                dropErrorsFrom(notes);
                ErrAdd(reason.message, reason.table, reason.column);
            }
            m_keysAfterRows.resize(keys);
            while (m_madeTables.size() > made)
                m_madeTables.removeLast();
        }
        if (keep && m_tableNotMade.isEmpty())
            ignoring([&] { outcome.rows = rowCount(conCur, table) - m_rowsBefore; });
    }
    outcome.notMade = m_tableNotMade;
    return outcome;
}

// The rows a table of the application database holds; throws when there is no such table
// (in a step of its own, which the failure leaves as it was). A file's own table, never the
// attached source's of that name.
qint64 CMenu::rowCount(ado::Connection& conn, const QString& table) {
    qint64 n = 0;
    const QString schema = conn.Target() == ado::SqlTarget::Sqlite ? QStringLiteral("main.") : QString();
    inSavepoint(conn, [&] {
        n = conn.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + schema +
                         ado::QuoteIdentifier(PlainName(table), conn.Target()))
                .Fields(0)
                .Value()
                .toLongLong();
    });
    return n;
}

QString CMenu::MdbPathFromConnect(const QString& strConnect) {
    static const QString item = QStringLiteral("Data Source=");
    const qsizetype at = strConnect.indexOf(item, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype start = at + item.size();
    const qsizetype end = strConnect.indexOf(QStringLiteral(".mdb;"), start, Qt::CaseInsensitive);
    if (end <= start)
        return QString();
    return strConnect.mid(start, end + 4 - start);
}

void CMenu::SyncDaoProperties(ado::Connection& conCur, ado::Connection& conExternal) {
    // A cancelled import left nothing whose properties could be copied.
    if (m_importCancelled)
        return;
    std::unique_ptr<QObject> helper;
    QString sourcePath, targetPath;
    try {
        helper = com::CreateObject(QStringLiteral("qzWizDAO.clsWizDAO"));
        sourcePath = jetPath(conExternal.ConnectionString());
        targetPath = jetPath(conCur.ConnectionString());
    } catch (const vb::Error& e) {
        ui::MsgBox(
            QStringLiteral("Error updating DAO properties.\rYou may not be able to import some properties if DAO "
                           "3.6+ is not installed.\r(Some properties are:  Required, Caption, and Default "
                           "Value)\r") +
                e.description(),
            ui::vbOKOnly, LibraryTitle());
        return;
    }
    if (sourcePath.isEmpty() || targetPath.isEmpty())
        return;
    for (const TableEntry& entry : m_tables) {
        // A table of that name that was there already keeps its own Required, Default and
        // captions: rows were added to it, its definition is the application's.
        if (!entry.isTable || isConfigTable(entry.name) || m_foundTables.contains(entry.name))
            continue;
        if (m_progress)
            m_progress->lblTable->setText(QStringLiteral("Copying the field properties of ") + entry.name);
        pumpOnce();
        ignoring([&] {
            com::CallMethod(helper.get(), QStringLiteral("ImportSyncDAOProperties"),
                            {entry.name, targetPath, entry.name, sourcePath});
        });
    }
    if (m_progress)
        m_progress->lblTable->clear();
}

} // namespace qzWizardDB
