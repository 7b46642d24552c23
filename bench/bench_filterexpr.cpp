// The recordset filter language over 1,000,000 rows of 10 typed columns held in memory,
// against SQLite running the same WHERE over the same rows in an in-memory table.
// Prints both times and their ratio (goal: the filter no slower than SQLite's WHERE).
// The sides run in interleaved rounds and the goal is judged on the median: the best of
// three on each side, one side after the other, gave 0.79 to 1.58 in three runs of the
// same build on a shared machine, as a burst of load fell on one side or the other.
//   bench_filterexpr [rounds]   (default 7, least 7)
#include "platform/ado/FilterExpression.h"
#include "platform/ado/SqlDialect.h"

#include <QDateTime>
#include "BenchTiming.h"

#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int rowCount = 1000000;
constexpr int columnCount = 10;
const char* const names[columnCount] = {"Id",   "Name", "Amount", "Stamp", "Flag",
                                        "City", "Qty",  "Code",   "Note",  "Price"};

QVariant value(int row, int col) {
    switch (col) {
        case 0: return row;
        case 1: return QStringLiteral("Name %1").arg(row % 5000);
        case 2: return (row % 1000) * 1.25;
        case 3: return QDateTime(QDate(2000, 1, 1).addDays(row % 3650), QTime(row % 24, 0));
        case 4: return row % 3 == 0;
        case 5: return QStringLiteral("City%1").arg(row % 97);
        case 6: return row % 50;
        case 7: return QStringLiteral("C%1").arg(row % 13);
        case 8: return row % 10 == 0 ? QVariant::fromValue(nullptr) : QVariant(QStringLiteral("note"));
        default: return row * 0.5;
    }
}

} // namespace

int main(int argc, char** argv) {
    const QString criteria = QStringLiteral(
        "Amount > 500 AND [Stamp] >= #1/1/2004# AND (Name LIKE '*7*' OR City = 'city5') AND Note Is Not Null");
    std::vector<QVariant> rows;
    rows.reserve(size_t(rowCount) * columnCount);
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE t (Id INTEGER, Name TEXT COLLATE NOCASE, Amount REAL, Stamp TEXT, Flag INTEGER,"
                 " City TEXT COLLATE NOCASE, Qty INTEGER, Code TEXT, Note TEXT, Price REAL); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            rows.push_back(value(r, c));
            const QVariant& v = rows.back();
            if (c == 8 && !v.isValid())
                sqlite3_bind_null(insert, c + 1);
            else if (c == 3)
                sqlite3_bind_text(insert, c + 1,
                                  v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(),
                                  -1, SQLITE_TRANSIENT);
            else if (v.metaType().id() == QMetaType::QString)
                sqlite3_bind_text(insert, c + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else if (v.metaType().id() == QMetaType::Double)
                sqlite3_bind_double(insert, c + 1, v.toDouble());
            else if (v.metaType().id() == QMetaType::Nullptr)
                sqlite3_bind_null(insert, c + 1);
            else
                sqlite3_bind_int64(insert, c + 1, v.toLongLong());
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    const QByteArray where =
        ado::TranslateSql(QStringLiteral("SELECT Id FROM t WHERE ") + criteria, ado::SqlTarget::Sqlite).toUtf8();
    long filtered = 0, selected = 0;
    const QString loadBefore = bench::loadText();
    const std::vector<bench::Runs> runs = bench::interleaved(
        bench::roundsFrom(argc, argv),
        {[&] {
             return bench::timeMs([&] {
                 ado::FilterExpression f = ado::FilterExpression::parse(criteria);
                 f.bind([](const QString& name) {
                     for (int c = 0; c < columnCount; ++c)
                         if (name.compare(QLatin1String(names[c]), Qt::CaseInsensitive) == 0)
                             return c;
                     return -1;
                 });
                 long n = 0;
                 for (int r = 0; r < rowCount; ++r)
                     n += f.matches(rows.data() + size_t(r) * columnCount, columnCount);
                 filtered = n;
             });
         },
         [&] {
             return bench::timeMs([&] {
                 sqlite3_stmt* st = nullptr;
                 sqlite3_prepare_v2(db, where.constData(), -1, &st, nullptr);
                 long n = 0;
                 while (sqlite3_step(st) == SQLITE_ROW)
                     ++n;
                 sqlite3_finalize(st);
                 selected = n;
             });
         }});
    sqlite3_close(db);

    std::printf("filter language: %ld of %d rows; SQLite WHERE: %ld rows%s\n", filtered, rowCount, selected,
                filtered == selected ? "" : "  ROW COUNTS DIFFER");
    bench::printRounds(int(runs[0].ms.size()), loadBefore);
    bench::printRatio("filter language", runs[0], "SQLite WHERE", runs[1], 1.0);
    return filtered == selected ? 0 : 1;
}
