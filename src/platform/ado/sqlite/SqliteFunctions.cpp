/*
 * Supplies SQLite with scalar and aggregate functions that compute their results through the vb
 * runtime and Qt. SQLite calls each scalar through a C callback, which in general answers Null for
 * a Null value, turns the argument into a QString or QVariant, computes, and hands back the
 * result. A vb::Error caught on the way becomes the error of the SQL statement. Aggregates gather
 * rows in a step callback and give their result in a final one. RegisterSqliteFunctions ties these
 * callbacks to their SQL names on one connection, so it must run before a statement there uses
 * them.
 */
#include "platform/ado/sqlite/SqliteFunctions.h"

#include "platform/ado/DateText.h"
#include "platform/ado/SqlFunctions.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace ado {
namespace {

QString text(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// A value as the runtime sees it; dates arrive as the text SQLite keeps them in.
QVariant variant(sqlite3_value* v) {
    // Decides by the storage class of the value itself, not by a declared column type. A blob
    // takes the default branch and is read as text.
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return vb::Null();
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
        case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
        default: {
            const QString s = text(v);
            // A cheap shape test before the costlier parse: "2024-03-05 14:30:00" has 19
            // characters, a dash at index 4 and a space at index 10. Text of that shape that is no
            // real date, such as month 13, stays a string.
            if (s.size() == 19 && s[4] == u'-' && s[10] == u' ') {
                const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (dt.isValid())
                    return dt;
            }
            return s;
        }
    }
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; they belong to u, which is gone when
    // this function returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}
void resultDate(sqlite3_context* ctx, const QDateTime& dt) { resultText(ctx, SqliteDateText(dt.date(), dt.time())); }

void resultError(sqlite3_context* ctx, const vb::Error& e) {
    sqlite3_result_error(ctx, e.description().toUtf8().constData(), -1);
}

// A function of one value: Null gives Null, a runtime error becomes the statement's error.
template <void (*F)(sqlite3_context*, const QVariant&)> void unary(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A C++ exception must not unwind through SQLite's C frames, so the runtime's error is caught
    // here and passed on as a result.
    try {
        F(ctx, variant(argv[0]));
    } catch (const vb::Error& e) {
        resultError(ctx, e);
    }
}
void cdate(sqlite3_context* ctx, const QVariant& v) { resultDate(ctx, vb::CDate(v)); }
void dateValue(sqlite3_context* ctx, const QVariant& v) {
    resultDate(ctx, QDateTime(vb::CDate(v).date(), QTime(0, 0)));
}
void timeValue(sqlite3_context* ctx, const QVariant& v) {
    // Day zero of the runtime's dates is 1899-12-30, so a time alone is a date and time on that
    // day.
    resultDate(ctx, QDateTime(QDate(1899, 12, 30), vb::CDate(v).time()));
}
void cstr(sqlite3_context* ctx, const QVariant& v) { resultText(ctx, vb::CStr(v)); }
void clng(sqlite3_context* ctx, const QVariant& v) { sqlite3_result_int(ctx, vb::CLng(v)); }
void cint(sqlite3_context* ctx, const QVariant& v) { sqlite3_result_int(ctx, vb::CInt(v)); }

struct Scalar {
    const char* name;
    int args;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
};

// Format of Null is Null, as in a query on Jet.
void format(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        QString pattern = argc > 1 ? text(argv[1]) : QString();
        // A currency style is replaced only for numbers; text that merely looks like a number
        // keeps the pattern as written.
        const int type = sqlite3_value_type(argv[0]);
        if (const auto decimals = detail::CurrencyStyle(pattern);
            decimals && (type == SQLITE_INTEGER || type == SQLITE_FLOAT))
            pattern = detail::CurrencyPattern(*decimals); // SQL Server's FORMAT(x, 'c')
        resultText(ctx, vb::Format(variant(argv[0]), pattern));
    } catch (const vb::Error& e) {
        resultError(ctx, e);
    }
}

void datePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        // Without the optional arguments weeks start on Sunday and week 1 is the one holding
        // January 1.
        const auto day = argc > 2 ? vb::FirstDayOfWeek(sqlite3_value_int(argv[2])) : vb::vbSunday;
        const auto week = argc > 3 ? vb::FirstWeekOfYear(sqlite3_value_int(argv[3])) : vb::vbFirstJan1;
        sqlite3_result_int(ctx, vb::DatePart(text(argv[0]), vb::CDate(variant(argv[1])), day, week));
    } catch (const vb::Error& e) {
        resultError(ctx, e);
    }
}

// REGEXP: a LIKE pattern with character lists, translated to a regular expression.
void regexp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite turns "x REGEXP p" into regexp(p, x), so the pattern comes first and the text second.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Compiled patterns are kept per thread, since a query calls this for row after row with the
    // same pattern; no lock is needed.
    static thread_local QHash<QString, QRegularExpression> cache;
    const QString pattern = text(argv[0]);
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        // Checked before the insert, so the cache holds at most 65 patterns and is then emptied
        // whole.
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(pattern,
                          QRegularExpression(pattern,
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption));
    }
    if (!it->isValid()) {
        sqlite3_result_error(ctx, "Invalid pattern string", -1);
        return;
    }
    // The match may lie anywhere in the text; a pattern meant for the whole text must carry its
    // own anchors.
    sqlite3_result_int(ctx, it->match(text(argv[1])).hasMatch() ? 1 : 0);
}

// Aggregates keep their state in SQLite's per-group memory.
struct Pick {
    sqlite3_value* value; // a copy owned by the state
    // Set by the first row even if its value is Null, so qz_first does not move on to a later row.
    bool seen;
};
template <bool last> void pickStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite zeroes this memory on the group's first call, so value starts as null and seen as
    // false.
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, sizeof(Pick)));
    if (!p || (!last && p->seen))
        return;
    sqlite3_value_free(p->value);
    // The argument lives only for this call, hence the copy. For rows 7, 3, 9 qz_first keeps 7,
    // while qz_last frees each earlier copy and ends with 9.
    p->value = sqlite3_value_dup(argv[0]);
    p->seen = true;
}
void pickFinal(sqlite3_context* ctx) {
    // Size 0 allocates nothing, so p is null for a group without rows and the result is Null.
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, 0));
    if (p && p->value) {
        sqlite3_result_value(ctx, p->value);
        // SQLite releases the state's memory but not what it points to; the result has its own
        // copy by now.
        sqlite3_value_free(p->value);
    } else {
        sqlite3_result_null(ctx);
    }
}

// Welford's running mean and sum of squares: stable for large values.
struct Spread {
    qint64 n;
    double mean, m2;
};
void spreadStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s)
        return;
    const double x = sqlite3_value_double(argv[0]);
    ++s->n;
    // The deviation from the old mean is multiplied by the one from the new mean, so d must be
    // taken before the mean moves. For 2, 4, 6 the mean goes 2, 3, 4 and m2 goes 0, 2, 8.
    const double d = x - s->mean;
    s->mean += d / double(s->n);
    s->m2 += d * (x - s->mean);
}
template <bool population, bool root> void spreadFinal(sqlite3_context* ctx) {
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    const qint64 n = s ? s->n : 0;
    // A sample needs two values and a population one. This also returns before s is used when it
    // is null.
    if (n < (population ? 1 : 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    // With m2 = 8 from 2, 4, 6 the sample variance is 8 / 2 = 4 and its deviation 2; the
    // population variance is 8 / 3.
    const double v = s->m2 / double(population ? n : n - 1);
    sqlite3_result_double(ctx, root ? std::sqrt(v) : v);
}

// UCase and LCase of every letter, as PostgreSQL and the runtime change them; SQLite's own
// upper and lower change only ASCII letters ("Côte" would be "CôTE").
template <bool up> void changeCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = text(argv[0]);
    resultText(ctx, up ? s.toUpper() : s.toLower());
}

} // namespace

bool RegisterSqliteFunctions(sqlite3* db) {
    // SQLite picks a function by name and argument count, so each accepted count has its own row.
    // upper and lower replace the built-in ones on this connection.
    const Scalar scalars[] = {
        {"qz_cdate", 1, unary<cdate>},
        {"qz_datevalue", 1, unary<dateValue>},
        {"qz_timevalue", 1, unary<timeValue>},
        {"qz_cstr", 1, unary<cstr>},
        {"qz_clng", 1, unary<clng>},
        {"qz_cint", 1, unary<cint>},
        {"qz_format", 1, format},
        {"qz_format", 2, format},
        {"qz_datepart", 2, datePart},
        {"qz_datepart", 3, datePart},
        {"qz_datepart", 4, datePart},
        {"regexp", 2, regexp},
        {"upper", 1, changeCase<true>},
        {"lower", 1, changeCase<false>},
    };
    // Deterministic lets SQLite compute a call with constant arguments once per statement; a
    // function added to this table must depend on its arguments alone.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // In both loops the call stands before "&& ok", so one refusal does not keep the remaining
    // functions from being registered.
    bool ok = true;
    for (const Scalar& s : scalars)
        ok = sqlite3_create_function_v2(db, s.name, s.args, flags, nullptr, s.call, nullptr, nullptr, nullptr) ==
                SQLITE_OK &&
            ok;
    const struct {
        const char* name;
        void (*step)(sqlite3_context*, int, sqlite3_value**);
        void (*final)(sqlite3_context*);
    } aggregates[] = {
        {"qz_first", pickStep<false>, pickFinal},           {"qz_last", pickStep<true>, pickFinal},
        {"qz_stdev", spreadStep, spreadFinal<false, true>}, {"qz_stdevp", spreadStep, spreadFinal<true, true>},
        {"qz_var", spreadStep, spreadFinal<false, false>},  {"qz_varp", spreadStep, spreadFinal<true, false>},
    };
    for (const auto& a : aggregates)
        ok = sqlite3_create_function_v2(db, a.name, 1, SQLITE_UTF8, nullptr, nullptr, a.step, a.final, nullptr) ==
                SQLITE_OK &&
            ok;
    return ok;
}

} // namespace ado
