// The writes of a recordset: generated, parameterised INSERT, UPDATE and DELETE on the
// base table of its fields, keyed by the key columns, with an optimistic check.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/DeleteProgress.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <functional>
#include <optional>

namespace ado {
namespace detail {

namespace {
const QString kRowChanged =
    QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Fields that belong to the write table, by position.
std::vector<int> writeFields(const SharedRows& s) {
    std::vector<int> out;
    const auto& columns = s.rows.columns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (!columns[c].baseColumn.isEmpty() && sameName(columns[c].baseTable, s.writeTable))
            out.push_back(int(c));
    return out;
}

void requireWritable(RecordsetData& rs) {
    rs.requireOpen();
    if (rs.lockType == adLockReadOnly || rs.lockType == adLockUnspecified)
        raise(3251,
              QStringLiteral("Current Recordset does not support updating. This may be a limitation of the "
                             "provider, or of the selected locktype."));
    prepareWrites(rs);
    if (rs.shared->writeTable.isEmpty())
        raise(ErrCommand, QStringLiteral("Insufficient base table information for updating or refreshing."));
}

// "k1 IS ? AND k2 IS ?" over the row's original key values (every write column when the
// table has no key among the fields), with the values appended to params.
QString whereRow(RecordsetData& rs, Backend& engine, quint32 id, QVariantList& params,
                 const std::vector<int>& alsoCheck = {}) {
    const SharedRows& s = *rs.shared;
    const auto& columns = s.rows.columns();
    std::vector<int> cols = s.keyFields.empty() ? writeFields(s) : s.keyFields;
    for (int c : alsoCheck)
        if (std::find(cols.begin(), cols.end(), c) == cols.end())
            cols.push_back(c);
    QStringList parts;
    const QString same =
        engine.target() == SqlTarget::Postgres ? QStringLiteral(" IS NOT DISTINCT FROM ") : QStringLiteral(" IS ");
    for (int c : cols) {
        const RawValue raw = s.rows.value(id, c);
        params << rawToVariant(raw);
        parts << QuoteIdentifier(columns[size_t(c)].baseColumn, engine.target()) + same +
                engine.marker(int(params.size()), columns[size_t(c)]);
    }
    return parts.join(QStringLiteral(" AND "));
}

// Without a key among the fields a row is found by its values, which other rows may share:
// a write that would reach more than the one row is refused before it runs.
void requireOneRow(RecordsetData& rs, Backend& engine, quint32 id, const std::vector<int>& alsoCheck = {}) {
    if (!rs.shared->keyFields.empty())
        return;
    QVariantList params;
    const QString where = whereRow(rs, engine, id, params, alsoCheck);
    const QVariantList count = queryColumn(engine,
                                           QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                               .arg(QuoteIdentifier(rs.shared->writeTable, engine.target()), where),
                                           params);
    if (!count.isEmpty() && count[0].toLongLong() > 1)
        raise(-2147467259,
              QStringLiteral(
                  "Key column information is insufficient or incorrect. Too many rows were affected by update."));
}

// "OrderLines" as "order lines" in a sentence; one of them without the plural's "s".
QString tableWords(const QString& table, bool one) {
    QString out;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QChar c = table[i];
        if (c == QLatin1Char('_')) {
            out += QLatin1Char(' ');
            continue;
        }
        if (c.isUpper() && i > 0 && table[i - 1].isLower())
            out += QLatin1Char(' ');
        out += c.toLower();
    }
    if (!one)
        return out;
    // The common English plurals; a word that is none of them stays as it is.
    static const char* const esEndings[] = {"sses", "xes", "ches", "shes", "zzes"};
    if (out.endsWith(QLatin1String("ies")) && out.size() > 3)
        return out.chopped(3) + QLatin1Char('y');
    for (const char* ending : esEndings)
        if (out.endsWith(QLatin1String(ending)))
            return out.chopped(2);
    if (out.endsWith(QLatin1Char('s')) && !out.endsWith(QLatin1String("ss")) && !out.endsWith(QLatin1String("us")) &&
        !out.endsWith(QLatin1String("is")))
        out.chop(1);
    return out;
}

// "3 contacts and 4 orders" of the counts, in order.
QString inWords(QStringList counted) {
    const QString last = counted.takeLast();
    return counted.isEmpty() ? last : counted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Why the row cannot go: the rows of every table whose foreign key names it, counted
// ("This customer is used by 3 orders and 1 contact, so it cannot be deleted."). Empty
// when none could be counted.
QString usedByText(RecordsetData& rs, Backend& engine, quint32 id) {
    const SharedRows& s = *rs.shared;
    const auto& columns = s.rows.columns();
    const auto valueOf = [&](const QString& name) -> std::optional<QVariant> {
        for (size_t c = 0; c < columns.size(); ++c)
            if (sameName(columns[c].baseColumn, name) && sameName(columns[c].baseTable, s.writeTable))
                return rawToVariant(s.rows.value(id, int(c)));
        return std::nullopt;
    };
    struct Use {
        QString table;
        QStringList parts;
        QVariantList params;
        bool known = true;
    };
    QList<Use> uses;
    for (const QVariantList& r : engine.schema().foreignKeys(engine, QString())) {
        if (!sameName(r.value(2).toString(), s.writeTable))
            continue;
        const QString table = r.value(6).toString();
        if (r.value(8).toInt() <= 1 || uses.isEmpty() || uses.last().table != table)
            uses.append({table, {}, {}});
        Use& use = uses.last();
        const std::optional<QVariant> v = valueOf(r.value(3).toString());
        use.known = use.known && v.has_value();
        use.params << v.value_or(QVariant());
        use.parts << QuoteIdentifier(r.value(7).toString(), engine.target()) + QStringLiteral(" = ") +
                engine.marker(int(use.params.size()), ColumnInfo());
    }
    QStringList counted;
    for (const Use& use : uses) {
        if (!use.known)
            return QString();
        const qint64 n = queryColumn(engine,
                                     QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                         .arg(QuoteIdentifier(use.table, engine.target()),
                                              use.parts.join(QStringLiteral(" AND "))),
                                     use.params)
                             .value(0)
                             .toLongLong();
        if (n > 0)
            counted << QStringLiteral("%1 %2").arg(n).arg(tableWords(use.table, n == 1));
    }
    if (counted.isEmpty())
        return QString();
    return QStringLiteral("This %1 is used by %2, so it cannot be deleted.")
        .arg(tableWords(s.writeTable, true), inWords(counted));
}

// The columns the record source computes (a sum of other rows, an expression) read again
// for one row: the source itself, narrowed to the row by its key. Left as they were when
// the source cannot be narrowed so, or the read fails.
void refreshComputed(RecordsetData& rs, Backend& engine, quint32 id, const std::vector<int>& fields) {
    SharedRows& s = *rs.shared;
    const auto& columns = s.rows.columns();
    if (fields.size() >= columns.size() || s.keyFields.empty() || !rs.parameters.isEmpty() ||
        rs.options == adCmdTable || rs.options == adCmdTableDirect ||
        !rs.source.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        return;
    // A refused read would end a transaction on some engines.
    if (rs.conn->transactionLevel > 0 && engine.target() == SqlTarget::Postgres)
        return;
    try {
        QVariantList params;
        QStringList parts;
        for (int k : s.keyFields) {
            params << rawToVariant(s.rows.value(id, k));
            parts << QStringLiteral("qz_row.") + QuoteIdentifier(columns[size_t(k)].name, engine.target()) +
                    QStringLiteral(" = ") + engine.marker(int(params.size()), columns[size_t(k)]);
        }
        auto st = engine.prepare(QStringLiteral("SELECT * FROM (%1) qz_row WHERE %2")
                                     .arg(rs.conn->translate(rs.source), parts.join(QStringLiteral(" AND "))));
        st->execute(params);
        if (st->columns().size() != columns.size())
            return;
        RowSet fresh(st->columns());
        RowBuilder row;
        if (!st->next(row))
            return;
        fresh.append(row);
        std::vector<RawValue> computed, old;
        fresh.values(0, computed);
        s.rows.values(id, old);
        RowBuilder merged;
        for (size_t c = 0; c < columns.size(); ++c)
            merged.addRaw(std::find(fields.begin(), fields.end(), int(c)) != fields.end() ? old[c] : computed[c]);
        s.rows.replace(id, merged);
    } catch (const vb::Error&) {
        // The written columns are fresh; the computed ones show what they showed.
    }
}

QString returningList(const SharedRows& s, Backend& engine, const std::vector<int>& fields) {
    QStringList out;
    for (int c : fields)
        out << QuoteIdentifier(s.rows.columns()[size_t(c)].baseColumn, engine.target());
    return out.join(QStringLiteral(", "));
}

// Runs a generated statement whose RETURNING row holds the write fields; false when no row came back.
bool runReturning(Backend& engine, const QString& sql, const QVariantList& params, std::vector<RawValue>& values,
                  std::unique_ptr<RowSet>& holder) {
    auto st = engine.prepare(sql);
    st->execute(params);
    RowBuilder row;
    if (!st->next(row))
        return false;
    holder = std::make_unique<RowSet>(st->columns());
    const quint32 id = holder->append(row);
    holder->values(id, values);
    RowBuilder rest;
    while (st->next(rest))
        rest.clear();
    return true;
}

// The stored row after a write: the write table's columns as the database returned them,
// the others from `other`.
RowBuilder mergedRow(const std::vector<int>& fields, const std::vector<RawValue>& back, size_t count,
                     const std::function<void(size_t, RowBuilder&)>& other) {
    RowBuilder row;
    for (size_t c = 0; c < count; ++c) {
        const auto it = std::find(fields.begin(), fields.end(), int(c));
        if (it != fields.end())
            row.addRaw(back[size_t(it - fields.begin())]);
        else
            other(c, row);
    }
    return row;
}

void beginEdit(RecordsetData& rs) {
    rs.sync();
    const quint32 id = rs.currentId();
    const auto& columns = rs.shared->rows.columns();
    rs.buffer.assign(columns.size(), QVariant());
    for (size_t c = 0; c < columns.size(); ++c)
        rs.buffer[c] = toVariant(rs.shared->rows.value(id, int(c)), columns[c]);
    rs.dirty.assign(columns.size(), false);
    rs.editMode = adEditInProgress;
}

void checkAssignable(const RecordsetData& rs, int index) {
    const ColumnInfo& col = rs.shared->rows.columns()[size_t(index)];
    if (col.baseColumn.isEmpty() || col.generated || !sameName(col.baseTable, rs.shared->writeTable))
        raise(-2147217887, QStringLiteral("Field '%1' cannot be updated.").arg(col.name));
}

// A text holding NUL is refused with its field named, before anything is sent.
void checkStorable(const RecordsetData& rs, int index) {
    const QVariant& v = rs.buffer[size_t(index)];
    if (v.metaType().id() == QMetaType::QString && v.toString().contains(QChar(u'\0')))
        raise(ErrCommand, nulText(rs.shared->rows.columns()[size_t(index)].name));
}

void insertRow(RecordsetData& rs, Backend& engine) {
    SharedRows& s = *rs.shared;
    const auto& columns = s.rows.columns();
    QStringList names, markers;
    QVariantList params;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!rs.dirty[c])
            continue;
        checkAssignable(rs, int(c));
        checkStorable(rs, int(c));
        params << rs.buffer[c];
        names << QuoteIdentifier(columns[c].baseColumn, engine.target());
        markers << engine.marker(int(params.size()), columns[c]);
    }
    const std::vector<int> fields = writeFields(s);
    QString sql = QStringLiteral("INSERT INTO ") + QuoteIdentifier(s.writeTable, engine.target());
    sql += names.isEmpty()
        ? QStringLiteral(" DEFAULT VALUES")
        : QStringLiteral(" (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    std::vector<RawValue> back;
    std::unique_ptr<RowSet> holder;
    bool added = false;
    if (engine.supportsReturning()) {
        added = runReturning(engine, sql + QStringLiteral(" RETURNING ") + returningList(s, engine, fields), params,
                             back, holder);
    } else {
        engine.prepare(sql)->execute(params);
        added = runReturning(engine,
                             QStringLiteral("SELECT %1 FROM %2 WHERE rowid = last_insert_rowid()")
                                 .arg(returningList(s, engine, fields), QuoteIdentifier(s.writeTable, engine.target())),
                             {}, back, holder);
    }
    if (!added)
        raise(ErrCommand, QStringLiteral("The new row was not added."));
    // The identity and defaults come back from the database; other fields keep what was set.
    s.rows.append(
        mergedRow(fields, back, columns.size(), [&](size_t c, RowBuilder& row) { variantToRaw(rs.buffer[c], row); }));
    rs.editMode = adEditNone;
    rs.sync();
    rs.pos = qsizetype(rs.view.size()) - 1; // the new row is current
    rs.currentDeleted = false;
}

void updateRow(RecordsetData& rs, Backend& engine) {
    SharedRows& s = *rs.shared;
    const auto& columns = s.rows.columns();
    const quint32 id = rs.currentId();
    QStringList sets;
    QVariantList params;
    std::vector<int> changed;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!rs.dirty[c])
            continue;
        checkAssignable(rs, int(c));
        checkStorable(rs, int(c));
        params << rs.buffer[c];
        sets << QuoteIdentifier(columns[c].baseColumn, engine.target()) + QStringLiteral(" = ") +
                engine.marker(int(params.size()), columns[c]);
        changed.push_back(int(c));
    }
    if (sets.isEmpty()) {
        rs.editMode = adEditNone;
        return;
    }
    const std::vector<int> fields = writeFields(s);
    requireOneRow(rs, engine, id, changed);
    // The changed columns must still hold what was read: someone else's change is refused.
    const QString where = whereRow(rs, engine, id, params, changed);
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(QuoteIdentifier(s.writeTable, engine.target()), sets.join(QStringLiteral(", ")), where);
    std::vector<RawValue> back;
    std::unique_ptr<RowSet> holder;
    if (engine.supportsReturning()) {
        if (!runReturning(engine, sql + QStringLiteral(" RETURNING ") + returningList(s, engine, fields), params, back,
                          holder))
            raise(ErrRowChanged, kRowChanged);
    } else {
        auto st = engine.prepare(sql);
        st->execute(params);
        if (st->rowsAffected() == 0)
            raise(ErrRowChanged, kRowChanged);
        // Read the row back by its key as it is now (a changed key by its new value).
        QVariantList keyParams;
        QStringList keyParts;
        for (int k : s.keyFields) {
            keyParams << (rs.dirty[size_t(k)] ? rs.buffer[size_t(k)] : rawToVariant(s.rows.value(id, k)));
            keyParts << QuoteIdentifier(columns[size_t(k)].baseColumn, engine.target()) + QStringLiteral(" = ") +
                    engine.marker(int(keyParams.size()), columns[size_t(k)]);
        }
        if (keyParts.isEmpty() ||
            !runReturning(engine,
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                              .arg(returningList(s, engine, fields), QuoteIdentifier(s.writeTable, engine.target()),
                                   keyParts.join(QStringLiteral(" AND "))),
                          keyParams, back, holder)) {
            std::vector<RawValue> old;
            s.rows.values(id, old);
            s.rows.replace(id, mergedRow({}, {}, columns.size(), [&](size_t c, RowBuilder& row) {
                               rs.dirty[c] ? variantToRaw(rs.buffer[c], row) : row.addRaw(old[c]);
                           }));
            rs.editMode = adEditNone;
            return;
        }
    }
    std::vector<RawValue> old;
    s.rows.values(id, old);
    s.rows.replace(id, mergedRow(fields, back, columns.size(), [&](size_t c, RowBuilder& row) { row.addRaw(old[c]); }));
    rs.editMode = adEditNone;
}


// Why a written row was refused by a foreign key: the row it names in another table is not
// there, which another user's delete left ("The order of this line was deleted by another
// user."), or, for a new row, was never there. Empty when no such row can be told (the engine's words then stand).
QString missingParentText(RecordsetData& rs, Backend& engine) {
    const SharedRows& s = *rs.shared;
    const auto& columns = s.rows.columns();
    const bool adding = rs.editMode == adEditAdd;
    const quint32 id = adding ? 0 : rs.currentId();
    for (const QVariantList& r : engine.schema().foreignKeys(engine, s.writeTable)) {
        if (!sameName(r.value(6).toString(), s.writeTable) || r.value(8).toInt() != 1)
            continue;
        QVariant value;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!sameName(columns[c].baseTable, s.writeTable) || !sameName(columns[c].baseColumn, r.value(7).toString()))
                continue;
            // A value changed in an existing row was given now, not taken away by a delete.
            if (c < rs.dirty.size() && rs.dirty[c])
                value = adding ? rs.buffer[c] : QVariant();
            else if (!adding)
                value = rawToVariant(s.rows.value(id, int(c)));
        }
        if (!value.isValid() || vb::IsNull(value) || vb::IsEmpty(value))
            continue;
        const QString parent = r.value(2).toString();
        const QVariantList found =
            queryColumn(engine,
                        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                            .arg(QuoteIdentifier(parent, engine.target()),
                                 QuoteIdentifier(r.value(3).toString(), engine.target()), engine.marker(1, ColumnInfo())),
                        {value});
        if (found.isEmpty() || found[0].toLongLong() > 0)
            continue;
        const QString owner = tableWords(parent, true);
        QString self = tableWords(s.writeTable, true);
        if (self.startsWith(owner + QLatin1Char(' ')))
            self = self.mid(owner.size() + 1); // an order's "line", not its "order line"
        // A new row's value was given now (typed, or taken from the form it was opened from):
        // whether it ever stood for a row is not known.
        if (adding)
            return QStringLiteral("The %1 of this %2 does not exist; another user may have deleted it.").arg(owner, self);
        return QStringLiteral("The %1 of this %2 was deleted by another user.").arg(owner, self);
    }
    return QString();
}

// The keys of a delete of many rows go in statements of this many values each.
constexpr size_t kKeysPerStatement = 2000;
// Blocked rows named in a refusal, the others counted.
constexpr int kNamedRows = 5;

bool isTextColumn(const ColumnInfo& c) {
    return c.type == adVarWChar || c.type == adWChar || c.type == adLongVarWChar || c.type == adVarChar ||
        c.type == adChar || c.type == adLongVarChar;
}

// What the user calls a row: its first text of the write table that is not a key, else its key.
QString rowName(const SharedRows& s, quint32 id) {
    const auto& columns = s.rows.columns();
    // A key of texts is what people know the row by ("AF"); a numbered one says nothing, and
    // the row's first text names it instead.
    const bool textKey = !s.keyFields.empty() && std::all_of(s.keyFields.begin(), s.keyFields.end(), [&](int k) {
        return isTextColumn(columns[size_t(k)]);
    });
    for (int c : textKey ? std::vector<int>() : writeFields(s)) {
        if (!isTextColumn(columns[size_t(c)]) ||
            std::find(s.keyFields.begin(), s.keyFields.end(), c) != s.keyFields.end())
            continue;
        const QString text = rawToVariant(s.rows.value(id, c)).toString().simplified();
        if (!text.isEmpty())
            return text;
    }
    QStringList key;
    for (int k : s.keyFields)
        key << rawToVariant(s.rows.value(id, k)).toString();
    return key.join(QStringLiteral(", "));
}

// " IN (?, ?, ...)" for `count` values from marker `first` on, of the column's type.
QString inList(Backend& engine, int first, size_t count, const ColumnInfo& column) {
    QString out = QStringLiteral(" IN (");
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += engine.marker(first + int(i), column);
    }
    return out + QLatin1Char(')');
}

// Before anything of a delete of `ids` goes: the rows other tables still use (a foreign key
// that neither deletes nor clears them along), named with what uses them ("Yarelow Stores
// is used by 3 contacts and 4 orders."); empty when none is. Keys of one column are looked
// up in sets; a key of several columns is left to the engine, which refuses the delete.
QString blockedRowsText(RecordsetData& rs, Backend& engine, const std::vector<quint32>& ids) {
    const SharedRows& s = *rs.shared;
    const auto& columns = s.rows.columns();
    struct Use {
        QString table, column;
        int parentField = -1;
    };
    std::vector<Use> uses;
    bool firstTaken = false; // the last key's first column is the last of uses
    for (const QVariantList& r : engine.schema().foreignKeys(engine, QString())) {
        if (!sameName(r.value(2).toString(), s.writeTable))
            continue;
        const QString rule = r.value(10).toString().toUpper();
        if (rule == QLatin1String("CASCADE") || rule == QLatin1String("SET NULL") ||
            rule == QLatin1String("SET DEFAULT"))
            continue;
        // A key of several columns shows by its second column (its rows come together): its
        // first, taken as a key of its own, goes again.
        if (r.value(8).toInt() > 1) {
            if (r.value(8).toInt() == 2 && firstTaken)
                uses.pop_back();
            firstTaken = false;
            continue;
        }
        Use use{r.value(6).toString(), r.value(7).toString()};
        for (size_t c = 0; c < columns.size(); ++c)
            if (sameName(columns[c].baseTable, s.writeTable) && sameName(columns[c].baseColumn, r.value(3).toString()))
                use.parentField = int(c);
        firstTaken = use.parentField >= 0;
        if (firstTaken)
            uses.push_back(use);
    }
    if (uses.empty())
        return QString();
    // Per value of the parent's column, per use, how many rows use it.
    std::vector<QHash<QString, qint64>> counts(uses.size());
    for (size_t u = 0; u < uses.size(); ++u) {
        const ColumnInfo& parent = columns[size_t(uses[u].parentField)];
        const QString fk = QuoteIdentifier(uses[u].column, engine.target());
        for (size_t at = 0; at < ids.size(); at += kKeysPerStatement) {
            const size_t n = std::min(kKeysPerStatement, ids.size() - at);
            QVariantList params;
            params.reserve(qsizetype(n));
            for (size_t i = 0; i < n; ++i)
                params << rawToVariant(s.rows.value(ids[at + i], uses[u].parentField));
            const QString sql = QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %1%3 GROUP BY %1")
                                    .arg(fk, QuoteIdentifier(uses[u].table, engine.target()),
                                         inList(engine, 1, n, parent));
            for (const QVariantList& row : queryRows(engine, sql, params))
                counts[u].insert(row.value(0).toString(), row.value(1).toLongLong());
        }
    }
    QStringList named;
    qsizetype blocked = 0;
    for (quint32 id : ids) {
        QStringList counted;
        QStringList tables; // one phrase per table, where two keys of a table name the row
        for (size_t u = 0; u < uses.size(); ++u) {
            const qint64 n =
                counts[u].value(rawToVariant(s.rows.value(id, uses[u].parentField)).toString(), 0);
            if (n > 0 && !tables.contains(uses[u].table, Qt::CaseInsensitive)) {
                tables << uses[u].table;
                counted << QStringLiteral("%1 %2").arg(n).arg(tableWords(uses[u].table, n == 1));
            }
        }
        if (counted.isEmpty())
            continue;
        if (++blocked <= kNamedRows)
            named << QStringLiteral("%1 is used by %2.").arg(rowName(s, id), inWords(counted));
    }
    if (blocked == 0)
        return QString();
    if (blocked > kNamedRows)
        named << QStringLiteral("and %1 more.").arg(blocked - kNamedRows);
    return QStringLiteral("Nothing was deleted: some of the %1 are still used.\n")
               .arg(tableWords(s.writeTable, false)) +
        named.join(QLatin1Char('\n'));
}

// Deletes the rows `ids` in one transaction of their own (a savepoint inside the caller's):
// every row goes or none does. The keys go in sets; `progress` hears how many are done.
void deleteIds(RecordsetData& rs, Backend& engine, const std::vector<quint32>& ids,
               const std::function<void(qint64, qint64)>& progress) {
    const SharedRows& s = *rs.shared;
    const qint64 total = qint64(ids.size());
    if (progress)
        progress(0, total);
    if (const QString blocked = blockedRowsText(rs, engine, ids); !blocked.isEmpty())
        raise(ErrRelatedRow, blocked);
    const QString table = QuoteIdentifier(s.writeTable, engine.target());
    if (s.keyFields.size() == 1) {
        const ColumnInfo& key = s.rows.columns()[size_t(s.keyFields.front())];
        const QString keyName = QuoteIdentifier(key.baseColumn, engine.target());
        for (size_t at = 0; at < ids.size(); at += kKeysPerStatement) {
            const size_t n = std::min(kKeysPerStatement, ids.size() - at);
            QVariantList params;
            params.reserve(qsizetype(n));
            for (size_t i = 0; i < n; ++i)
                params << rawToVariant(s.rows.value(ids[at + i], s.keyFields.front()));
            // A row another user deleted meanwhile is gone as asked: fewer rows may go.
            engine.prepare(QStringLiteral("DELETE FROM %1 WHERE %2%3").arg(table, keyName, inList(engine, 1, n, key)))
                ->execute(params);
            if (progress)
                progress(qint64(at + n), total);
        }
        return;
    }
    // No single key: row by row, each found as a lone delete finds it.
    qint64 done = 0;
    for (quint32 id : ids) {
        requireOneRow(rs, engine, id);
        QVariantList params;
        const QString where = whereRow(rs, engine, id, params);
        engine.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where))->execute(params);
        if (progress && (++done % qint64(kKeysPerStatement) == 0 || done == total))
            progress(done, total);
    }
}


} // namespace

void prepareWrites(RecordsetData& rs) {
    SharedRows& s = *rs.shared;
    if (s.writeInfoReady)
        return;
    const auto& columns = s.rows.columns();
    for (const ColumnInfo& c : columns)
        if (!c.baseTable.isEmpty() && !c.baseColumn.isEmpty()) {
            s.writeTable = c.baseTable;
            break;
        }
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].key && sameName(columns[c].baseTable, s.writeTable))
            s.keyFields.push_back(int(c));
    s.writeInfoReady = true;
}

// A whole number given exactly (an integer, or a text of digits) keeps every digit, which a
// double's 53 bits cannot.
std::optional<qlonglong> exactWhole(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::UChar:
        case QMetaType::UShort: return value.toLongLong();
        case QMetaType::QString: {
            bool ok = false;
            const qlonglong v = value.toString().trimmed().toLongLong(&ok);
            return ok ? std::optional<qlonglong>(v) : std::nullopt;
        }
        default: return std::nullopt;
    }
}

// A value takes the field's type when it is assigned, as the field will hold it: "5" in a
// number field is 5, "12/31/2003" in a date field a date (never a text the engine would keep
// as it is). A value that does not convert is refused here.
QVariant coerce(const QVariant& value, const ColumnInfo& column) {
    if (vb::IsEmpty(value) || vb::IsNull(value))
        return vb::Null();
    try {
        switch (column.type) {
            case adBoolean: return vb::CBool(value);
            case adSmallInt:
            case adInteger:
            case adTinyInt:
            case adUnsignedTinyInt: {
                if (const auto whole = exactWhole(value))
                    return *whole >= INT_MIN && *whole <= INT_MAX ? QVariant(int(*whole)) : QVariant(*whole);
                const double d = vb::CDbl(value);
                return d == std::nearbyint(d) && std::fabs(d) < 2147483648.0 ? QVariant(vb::CLng(value)) : QVariant(d);
            }
            case adBigInt: {
                if (const auto whole = exactWhole(value))
                    return *whole;
                const double d = vb::CDbl(value);
                return d == std::nearbyint(d) && std::fabs(d) < 9223372036854775808.0 ? QVariant(qlonglong(d))
                                                                                      : QVariant(d);
            }
            case adSingle:
            case adDouble:
            case adCurrency:
            case adNumeric:
            case adDecimal: return vb::CDbl(value);
            case adDate:
            case adDBDate:
            case adDBTime:
            case adDBTimeStamp: return vb::CDate(value);
            case adBinary:
            case adVarBinary:
            case adLongVarBinary:
                return value.metaType().id() == QMetaType::QByteArray ? value : QVariant(vb::CStr(value).toUtf8());
            default: return value.metaType().id() == QMetaType::QByteArray ? value : QVariant(vb::CStr(value));
        }
    } catch (const vb::Error& e) {
        // A year typed outside the dates' years says so, rather than "Type mismatch".
        const bool years = value.metaType().id() == QMetaType::QString && vb::IsDateOutsideYears(value.toString());
        raise(-2147217887, QStringLiteral("Field '%1' cannot take the value given: %2")
                               .arg(column.name, years ? vb::DateYearsText() : e.description()));
    }
}

void setFieldValue(RecordsetData& rs, int index, const QVariant& value) {
    requireWritable(rs);
    checkAssignable(rs, index);
    const QVariant typed = coerce(value, rs.shared->rows.columns()[size_t(index)]);
    if (rs.editMode == adEditNone)
        beginEdit(rs);
    rs.buffer[size_t(index)] = typed;
    rs.dirty[size_t(index)] = true;
}

QString relatedRowText(bool deleting, const QString& table) {
    if (deleting)
        return table.isEmpty() ? QStringLiteral("The record cannot be deleted: records of another table use it.")
                               : QStringLiteral("The record cannot be deleted: records of %1 use it.").arg(table);
    return table.isEmpty()
        ? QStringLiteral("The record was not saved: it refers to a record of another table that does not exist.")
        : QStringLiteral("The record was not saved: it refers to a record of %1 that does not exist.").arg(table);
}

} // namespace detail

using namespace detail;

void Recordset::AddNew() {
    requireWritable(*d);
    if (d->editMode != adEditNone)
        Update();
    d->sync();
    const size_t n = d->shared->rows.columns().size();
    d->buffer.assign(n, vb::Null());
    d->dirty.assign(n, false);
    d->posBeforeAdd = d->pos;
    d->editMode = adEditAdd;
}

void Recordset::AddNew(const QStringList& names, const QVariantList& values) {
    if (names.size() != values.size())
        raise(
            3001,
            QStringLiteral(
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    AddNew();
    try {
        for (qsizetype i = 0; i < names.size(); ++i)
            Fields(names[i]).setValue(values[i]);
    } catch (...) {
        CancelUpdate();
        throw;
    }
    Update();
}

void Recordset::Update(const QStringList& names, const QVariantList& values) {
    if (names.size() != values.size())
        raise(
            3001,
            QStringLiteral(
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    for (qsizetype i = 0; i < names.size(); ++i)
        Fields(names[i]).setValue(values[i]);
    Update();
}

void Recordset::Update() {
    d->requireOpen();
    if (d->editMode == adEditNone)
        return;
    d->conn->engine();
    try {
        // Sent again only where the server surely did not do it the first time.
        d->conn->retrying(true, [&](Backend& engine) {
            if (d->editMode == adEditAdd)
                insertRow(*d, engine);
            else
                updateRow(*d, engine);
        });
        d->conn->errors.clear();
    } catch (const vb::Error& e) {
        if (e.number() == ErrRelatedRow && d->conn->transactionLevel == 0) {
            QString why;
            try {
                why = missingParentText(*d, d->conn->engine());
            } catch (const vb::Error&) {
                // Not to be told: the engine's refusal says enough.
            }
            if (!why.isEmpty())
                d->conn->fail(vb::Error(ErrRelatedRow, why, e.source()));
        }
        d->conn->fail(e); // the edit stays pending: CancelUpdate gives the row back
    }
}

void Recordset::CancelUpdate() {
    d->requireOpen();
    if (d->editMode == adEditAdd)
        d->pos = d->posBeforeAdd;
    d->editMode = adEditNone;
    d->buffer.clear();
    d->dirty.clear();
}

void Recordset::Delete(int affect) {
    requireWritable(*d);
    // Every row the filter shows, in one transaction (a savepoint inside the caller's): all
    // of them go or none does. Rows other tables still use are found first and named.
    if (affect == adAffectGroup) {
        if (d->editMode != adEditNone)
            CancelUpdate();
        d->sync();
        std::vector<quint32> ids;
        ids.reserve(d->view.size());
        for (size_t i = 0; i < d->view.size(); ++i)
            ids.push_back(d->view[i]);
        if (ids.empty())
            return;
        Backend& engine = d->conn->engine();
        const bool outer = d->conn->transactionLevel == 0;
        try {
            if (outer)
                engine.begin();
            else
                engine.prepare(QStringLiteral("SAVEPOINT qz_delete_rows"))->execute({});
        } catch (const vb::Error& e) {
            d->conn->fail(e);
        }
        try {
            deleteIds(*d, engine, ids, deleteProgress());
            if (outer)
                engine.commit();
            else
                engine.prepare(QStringLiteral("RELEASE SAVEPOINT qz_delete_rows"))->execute({});
            d->conn->errors.clear();
        } catch (const vb::Error& e) {
            try {
                if (outer) {
                    engine.rollback();
                } else {
                    engine.prepare(QStringLiteral("ROLLBACK TO SAVEPOINT qz_delete_rows"))->execute({});
                    engine.prepare(QStringLiteral("RELEASE SAVEPOINT qz_delete_rows"))->execute({});
                }
            } catch (const vb::Error&) {
                // The engine ended the transaction itself: nothing of it stands.
            }
            d->conn->fail(e);
        }
        for (quint32 id : ids)
            d->shared->rows.remove(id);
        d->sync();
        return;
    }
    if (affect != adAffectCurrent)
        raise(3251, QStringLiteral("Operation requested by the application is not supported by the provider."));
    if (d->editMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    d->editMode = adEditNone;
    d->sync();
    const quint32 id = d->currentId();
    Backend& engine = d->conn->engine();
    // Inside a transaction a refused statement would end the whole transaction on some
    // engines: the delete gets a savepoint of its own, so a refusal changes nothing else.
    const bool savepoint = d->conn->transactionLevel > 0 && engine.target() == SqlTarget::Postgres;
    try {
        requireOneRow(*d, engine, id);
        QVariantList params;
        const QString where = whereRow(*d, engine, id, params);
        if (savepoint)
            engine.prepare(QStringLiteral("SAVEPOINT qz_delete"))->execute({});
        auto st = engine.prepare(QStringLiteral("DELETE FROM %1 WHERE %2")
                                     .arg(QuoteIdentifier(d->shared->writeTable, engine.target()), where));
        st->execute(params);
        if (savepoint)
            engine.prepare(QStringLiteral("RELEASE SAVEPOINT qz_delete"))->execute({});
        if (st->rowsAffected() == 0)
            raise(ErrRowChanged, kRowChanged);
        d->conn->errors.clear();
    } catch (const vb::Error& e) {
        if (savepoint) {
            try {
                engine.prepare(QStringLiteral("ROLLBACK TO SAVEPOINT qz_delete"))->execute({});
                engine.prepare(QStringLiteral("RELEASE SAVEPOINT qz_delete"))->execute({});
            } catch (const vb::Error&) {
                // The savepoint never came to be: the refusal itself is what the caller hears.
            }
        }
        if (e.number() == ErrRelatedRow) {
            QString why;
            try {
                why = usedByText(*d, engine, id);
            } catch (const vb::Error&) {
                // Uncounted, the engine's refusal says enough.
            }
            if (!why.isEmpty())
                d->conn->fail(vb::Error(ErrRelatedRow, why, e.source()));
        }
        d->conn->fail(e);
    }
    d->shared->rows.remove(id);
    d->sync();
}

void Recordset::Resync(int affect, int resyncValues) {
    Q_UNUSED(resyncValues);
    d->requireOpen();
    prepareWrites(*d);
    SharedRows& s = *d->shared;
    if (s.writeTable.isEmpty())
        raise(ErrCommand, QStringLiteral("Insufficient base table information for updating or refreshing."));
    d->sync();
    std::vector<quint32> ids;
    if (affect == adAffectCurrent)
        ids.push_back(d->currentId());
    else
        for (size_t i = 0; i < d->view.size(); ++i)
            ids.push_back(d->view[i]);
    Backend& engine = d->conn->engine();
    const std::vector<int> fields = writeFields(s);
    const auto& columns = s.rows.columns();
    try {
        // Many rows: the table is read once and its rows are matched to ours by key.
        if (ids.size() > 16 && !s.keyFields.empty()) {
            std::vector<size_t> keyAt; // positions of the key columns among the fields read
            for (int k : s.keyFields)
                keyAt.push_back(size_t(std::find(fields.begin(), fields.end(), k) - fields.begin()));
            const auto keyOf = [&](const std::vector<QVariant>& values) {
                QStringList parts;
                for (const QVariant& v : values)
                    parts << v.toString();
                return parts.join(QChar(0x1f));
            };
            auto st = engine.prepare(
                QStringLiteral("SELECT %1 FROM %2")
                    .arg(returningList(s, engine, fields), QuoteIdentifier(s.writeTable, engine.target())));
            st->execute({});
            RowSet fresh(st->columns());
            for (RowBuilder row;; row.clear()) {
                if (!st->next(row))
                    break;
                fresh.append(row);
            }
            QHash<QString, quint32> byKey;
            for (quint32 f = 0; f < fresh.idCount(); ++f) {
                std::vector<QVariant> key;
                for (size_t k : keyAt)
                    key.push_back(rawToVariant(fresh.value(f, int(k))));
                byKey.insert(keyOf(key), f);
            }
            std::vector<RawValue> back, old;
            for (quint32 id : ids) {
                std::vector<QVariant> key;
                for (int k : s.keyFields)
                    key.push_back(rawToVariant(s.rows.value(id, k)));
                const auto it = byKey.constFind(keyOf(key));
                if (it == byKey.constEnd()) {
                    s.rows.remove(id);
                    continue;
                }
                fresh.values(*it, back);
                s.rows.values(id, old);
                s.rows.replace(id, mergedRow(fields, back, columns.size(), [&](size_t c, RowBuilder& row) {
                                   row.addRaw(old[c]);
                               }));
            }
            ids.clear();
        }
        for (quint32 id : ids) {
            QVariantList params;
            const QString where = whereRow(*d, engine, id, params);
            const QString sql =
                QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                    .arg(returningList(s, engine, fields), QuoteIdentifier(s.writeTable, engine.target()), where);
            std::vector<RawValue> back;
            std::unique_ptr<RowSet> holder;
            if (!runReturning(engine, sql, params, back, holder)) {
                if (affect == adAffectCurrent)
                    raise(ErrRowChanged,
                          QStringLiteral("Key value for this row was changed or deleted at the data store. "
                                         "The local row is now deleted."));
                s.rows.remove(id);
                continue;
            }
            std::vector<RawValue> old;
            s.rows.values(id, old);
            s.rows.replace(
                id, mergedRow(fields, back, columns.size(), [&](size_t c, RowBuilder& row) { row.addRaw(old[c]); }));
            if (affect == adAffectCurrent)
                refreshComputed(*d, engine, id, fields);
        }
        d->conn->errors.clear();
    } catch (const vb::Error& e) {
        d->conn->fail(e);
    }
    d->sync();
}

void Recordset::Requery() {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    const QVariant filter = d->filter;
    const QString sort = d->sort;
    d->open = false;
    d->shared.reset();
    Open();
    if (filter != QVariant(0))
        setFilter(filter);
    if (!sort.isEmpty())
        setSort(sort);
}

namespace {
thread_local const DeleteProgress* tInnermostProgress = nullptr;
} // namespace

DeleteProgress::DeleteProgress(Listener listener) : m_listener(std::move(listener)), m_outer(tInnermostProgress) {
    tInnermostProgress = this;
}

DeleteProgress::~DeleteProgress() { tInnermostProgress = m_outer; }

const DeleteProgress::Listener& deleteProgress() {
    static const DeleteProgress::Listener none;
    return tInnermostProgress ? tInnermostProgress->m_listener : none;
}

} // namespace ado
