// Recordset over a 1,000,000-row, 10-column SQLite table, measured the way a user meets it:
// a process of its own opens the recordset (static, read-only) and reads every field of
// every row, against a process of its own running a minimal C reader on the sqlite3 API
// (bench_ado_reader) over the same file; the two run in interleaved rounds, each timed from
// its start to its end (the open returns after the first rows; the others arrive while the
// walk reads them). Also: the memory the rows take against their raw size, and a Filter over
// the rows against the same WHERE run by the C reader.
// The same rows on PostgreSQL when a test server is named (source <(scripts/services start)):
// the recordset's process against libpq in single-row mode (which holds no whole result).
// Goals, judged on the median round: time <= 1.3x the C reader, memory <= 1.3x the raw data,
// Filter <= 1.3x the WHERE.
//   --loaded: each round also runs both sides with a busy thread on every core beside them
//   (threads of this process, so at the bench's own priority), and that time is judged on
//   its own median: <= 1.5x the C reader under the same load. Prints how busy the cores were.
//   QZ_BENCH_ROWS=n runs it on fewer rows; QZ_BENCH_ROUNDS=n on more rounds (at least 7).
//   QZ_BENCH_OTHER=path: the recordset's process of another build of bench_ado (the tree
//   before a change) runs as one more side in the same rounds, for a before and after.
// Run as a user's program runs: TZ is left as it is.

#include "BenchTiming.h"

#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace {

const int Rows = qEnvironmentVariableIntValue("QZ_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("QZ_BENCH_ROWS")
                                                                   : 1000000;
const int Rounds = std::max(bench::Rounds, qEnvironmentVariableIntValue("QZ_BENCH_ROUNDS"));

bool loaded = false; // --loaded

// A busy thread on every core while switched on: the load a user's busy machine puts beside
// the recordset (a build, an indexer).
class Load {
public:
    Load() {
        for (int i = 0; i < QThread::idealThreadCount(); ++i)
            m_threads.emplace_back([this] { spin(); });
    }
    ~Load() {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
            m_on = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    int threads() const { return int(m_threads.size()); }
    // Runs `work` with every core busy; the share of the machine's time the cores were busy
    // while it ran is added to `busy`.
    double during(const std::function<double()>& work, std::vector<double>& busy) {
        {
            const std::lock_guard lock(m_mutex);
            m_on = true;
        }
        m_changed.notify_all();
        const Stat before = stat();
        const double ms = work();
        const Stat after = stat();
        {
            const std::lock_guard lock(m_mutex);
            m_on = false;
        }
        if (after.total > before.total)
            busy.push_back(1.0 - double(after.idle - before.idle) / double(after.total - before.total));
        return ms;
    }

private:
    struct Stat {
        qint64 total = 0, idle = 0;
    };
    // The machine's time so far from /proc/stat, all of it and the idle part.
    static Stat stat() {
        QFile f(QStringLiteral("/proc/stat"));
        Stat s;
        if (!f.open(QIODevice::ReadOnly))
            return s;
        const QList<QByteArray> fields = f.readLine().simplified().split(' ');
        for (int i = 1; i < fields.size(); ++i)
            s.total += fields[i].toLongLong();
        s.idle = fields.value(4).toLongLong() + fields.value(5).toLongLong(); // idle and iowait
        return s;
    }
    void spin() {
        volatile std::uint64_t x = 1;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_on.load(); });
                if (m_quit)
                    return;
            }
            while (m_on.load(std::memory_order_relaxed) && !m_quit.load(std::memory_order_relaxed))
                for (int i = 0; i < 100000; ++i)
                    x = x * 6364136223846793005ull + 1;
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_on{false};
    std::atomic<bool> m_quit{false};
    std::vector<std::thread> m_threads;
};

qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Walks every value of an open recordset to its end.
void walk(ado::Recordset& rs) {
    const int fields = rs.Fields().Count();
    qint64 touched = 0;
    while (!rs.IsEOF()) {
        for (int f = 0; f < fields; ++f)
            touched += rs.Fields(f).Value().isValid();
        rs.MoveNext();
    }
    if (touched == 0)
        std::printf("no values read\n");
}

// The recordset's process: opens `sql` on the connection string and reads every field;
// prints the open's and the walk's milliseconds, the bytes the rows hold and the peak
// growth, both once every row is in (a large result's rows after its first ones arrive
// during the walk).
int openAndWalk(const QString& cs, const QString& sql) {
    try {
        const qint64 before = residentBytes(), peakBefore = bench::peakBytes();
        QElapsedTimer t;
        t.start();
        ado::Connection conn;
        conn.Open(cs);
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenStatic, ado::adLockReadOnly);
        const double opened = double(t.nsecsElapsed()) / 1e6;
        walk(rs);
        const double walked = double(t.nsecsElapsed()) / 1e6 - opened;
        const qint64 held = residentBytes() - before, peak = bench::peakBytes() - peakBefore;
        std::printf("%.3f %.3f %lld %lld\n", opened, walked, qlonglong(held), qlonglong(peak));
        return 0;
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "bench_ado: %s\n", e.what());
        return 1;
    }
}

struct Child {
    double ms = 0; // start to end of the process
    QList<QByteArray> output; // its printed figures
};

Child runChild(const QString& program, const QStringList& arguments) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    p.waitForFinished(-1);
    Child c;
    c.ms = double(t.nsecsElapsed()) / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
    c.output = p.readAllStandardOutput().simplified().split(' ');
    return c;
}

// Interleaved rounds of the recordset's process and the C reader's; prints the ratios.
// `raw` is the data's own size; `memoryGoal` is judged on `peak` (growth while opening)
// when set, else on the bytes the rows hold. With --loaded each round runs both sides quiet
// and then both with every core busy.
void compareProcesses(const char* engine, const QString& cs, const QString& sql, const QString& readerMode,
                      const QString& readerTarget, const QString& readerSql, qint64 raw, double memoryGoal,
                      bool judgePeak) {
    const QString self = QCoreApplication::applicationFilePath();
    const QString reader = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_ado_reader");
    bench::Runs opens, walks;
    qint64 held = 0, peak = 0;
    const auto readerSide = [&] { return runChild(reader, {readerMode, readerTarget, readerSql}).ms; };
    const auto recordsetSide = [&] {
        const Child c = runChild(self, {QStringLiteral("--open"), cs, sql});
        opens.ms.push_back(c.output.value(0).toDouble());
        walks.ms.push_back(c.output.value(1).toDouble());
        held = std::max(held, c.output.value(2).toLongLong());
        peak = std::max(peak, c.output.value(3).toLongLong());
        return c.ms;
    };
    std::vector<std::function<double()>> sides = {readerSide, recordsetSide};
    const QString other = qEnvironmentVariable("QZ_BENCH_OTHER");
    bench::Runs otherOpens, otherWalks;
    qint64 otherHeld = 0, otherPeak = 0;
    if (!other.isEmpty())
        sides.push_back([&] {
            const Child c = runChild(other, {QStringLiteral("--open"), cs, sql});
            otherOpens.ms.push_back(c.output.value(0).toDouble());
            otherWalks.ms.push_back(c.output.value(1).toDouble());
            otherHeld = std::max(otherHeld, c.output.value(2).toLongLong());
            otherPeak = std::max(otherPeak, c.output.value(3).toLongLong());
            return c.ms;
        });
    const size_t otherSide = sides.size() - 1;
    std::unique_ptr<Load> load;
    std::vector<double> busy;
    if (loaded) {
        load = std::make_unique<Load>();
        sides.push_back([&] { return load->during(readerSide, busy); });
        sides.push_back([&] { return load->during(recordsetSide, busy); });
    }
    const QString loadBefore = bench::loadText();
    const auto runs = bench::interleaved(Rounds, sides);
    std::printf("%s: open and walk %d rows x 10 fields, each side a process of its own\n", engine, Rows);
    bench::printRounds(Rounds, loadBefore);
    const char* floorName = readerMode == QLatin1String("pq") ? "libpq single-row reader" : "C reader";
    bench::printRatio("  recordset process", runs[1], floorName, runs[0], 1.3);
    if (load) {
        std::sort(busy.begin(), busy.end());
        std::printf("  with a busy thread on each of the %d cores beside both sides (cores busy %.0f%% to %.0f%% of "
                    "the time, median %.0f%%):\n",
                    load->threads(), 100 * busy.front(), 100 * busy.back(), 100 * busy[busy.size() / 2]);
        bench::printRatio("  recordset process loaded", runs[3], floorName, runs[2], 1.5);
    }
    std::printf("  in the recordset's process: open median %.0f ms, walk reading every value median %.0f ms (the "
                "rows after the first 10,000 arrive during the walk)\n",
                opens.median(), walks.median());
    const qint64 judged = judgePeak ? peak : held;
    std::printf("  memory: %s %.1f MB, raw data %.1f MB, ratio %.2f (goal <= %.2f): %s\n",
                judgePeak ? "peak growth, all rows in" : "rows held", double(judged) / 1048576.0,
                double(raw) / 1048576.0, double(judged) / double(raw), memoryGoal,
                double(judged) <= memoryGoal * double(raw) ? "met" : "MISSED");
    if (!other.isEmpty()) {
        bench::printRatio("  the other build's recordset process", runs[otherSide], floorName, runs[0], 1.3);
        std::printf("  in its process: open median %.0f ms, walk median %.0f ms; memory %.1f MB, ratio %.2f\n",
                    otherOpens.median(), otherWalks.median(), double(judgePeak ? otherPeak : otherHeld) / 1048576.0,
                    double(judgePeak ? otherPeak : otherHeld) / double(raw));
    }
}

void postgresBench() {
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST"), port = qEnvironmentVariable("QZ_TEST_PG_PORT"),
                  user = qEnvironmentVariable("QZ_TEST_PG_USER");
    if (host.isEmpty()) {
        std::printf("PostgreSQL: skipped, no server named (source <(scripts/services start) first)\n");
        return;
    }
    const QString name = QStringLiteral("qz_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    const QString server = port.isEmpty() ? host : host + QLatin1Char(',') + port;
    const QString cs =
        QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3").arg(server, name, user);
    const QString conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(host, port, name, user);
    ado::Connection::CreateDatabase(cs);
    {
        ado::Connection conn;
        conn.Open(cs);
        conn.Execute(QStringLiteral(
            "CREATE TABLE Big (Id INTEGER PRIMARY KEY, Qty INTEGER, Code INTEGER, Price DOUBLE PRECISION, Weight DOUBLE PRECISION, "
            "Name VARCHAR(30), City VARCHAR(20), Tag VARCHAR(8), Created TIMESTAMP, Active BOOLEAN)"));
        conn.Execute(
            QStringLiteral(
                "INSERT INTO Big SELECT i, i % 1000, (i::bigint * 7919) % 100003, (i % 997) * 1.25, (i % 89) / 7.0, "
                "'Customer ' || i, CASE i % 4 WHEN 0 THEN 'London' WHEN 1 THEN 'Paris' WHEN 2 THEN 'Berlin' ELSE 'Rome' END, "
                "chr(97 + i % 26) || chr(97 + i % 7), timestamp '2003-01-01' - (i % 5000) * interval '-1 minute', i % 2 = 1 "
                "FROM generate_series(1, %1) AS i")
                .arg(Rows));
        ado::Recordset sizes = conn.Execute(QStringLiteral(
            "SELECT sum(8 + 8 + 8 + 8 + 8 + octet_length(Name) + octet_length(City) + octet_length(Tag) + 19 + 8) FROM Big"));
        const qint64 raw = sizes.Fields(0).Value().toLongLong();
        sizes.Close();
        conn.Close();
        // The table was made through the data layer, which names it in its exact case.
        compareProcesses("PostgreSQL", cs, QStringLiteral("SELECT * FROM Big"), QStringLiteral("pq"), conninfo,
                         QStringLiteral("SELECT * FROM \"Big\""), raw, 1.3, true);
    }
    ado::Connection::DropDatabase(cs);
}

// Milliseconds a minimal sqlite3 program in this process takes to run `sql` and read every
// value of every row; `rows` gets the row count.
double readerMs(const QString& file, const QString& sql, long& rows) {
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sqlite3_column_text(st, c);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    rows = n;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--open") == 0) {
        QCoreApplication app(argc, argv);
        return openAndWalk(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    }
    loaded = argc > 1 && qstrcmp(argv[1], "--loaded") == 0;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    try {
        ado::Connection::CreateDatabase(cs);
        ado::Connection conn;
        conn.Open(cs);
        conn.Execute(QStringLiteral(
            "CREATE TABLE Big (Id INTEGER PRIMARY KEY, Qty INTEGER, Code INTEGER, Price DOUBLE, Weight DOUBLE, "
            "Name VARCHAR(30) COLLATE NOCASE, City VARCHAR(20) COLLATE NOCASE, Tag VARCHAR(8) COLLATE NOCASE, "
            "Created DATETIME, Active BOOLEAN)"));
        conn.Execute(
            QStringLiteral(
                "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) "
                "INSERT INTO Big SELECT i, i % 1000, (i * 7919) % 100003, (i % 997) * 1.25, (i % 89) / 7.0, "
                "'Customer ' || i, CASE i % 4 WHEN 0 THEN 'London' WHEN 1 THEN 'Paris' WHEN 2 THEN 'Berlin' ELSE 'Rome' END, "
                "char(97 + i % 26) || char(97 + i % 7), datetime('2003-01-01', '+' || (i % 5000) || ' minutes'), i % 2 FROM r")
                .arg(Rows));
        qint64 raw = 0;
        {
            ado::Recordset sizes = conn.Execute(QStringLiteral(
                "SELECT sum(8 + 8 + 8 + 8 + 8 + length(CAST(Name AS BLOB)) + length(CAST(City AS BLOB)) + "
                "length(CAST(Tag AS BLOB)) + length(CAST(Created AS BLOB)) + 8) FROM Big"));
            raw = sizes.Fields(0).Value().toLongLong();
        }
        conn.Close();

        const QString all = QStringLiteral("SELECT * FROM Big");
        compareProcesses("SQLite", cs, all, QStringLiteral("sqlite"), file, all, raw, 1.3, false);

        // The Filter works on rows already held: it is timed in this process, against the
        // same WHERE run by the C reader here.
        conn.Open(cs);
        ado::Recordset rs;
        rs.Open(all, conn, ado::adOpenStatic, ado::adLockReadOnly);
        const QString where = QStringLiteral("Qty > 500 AND City = 'paris' AND Tag LIKE 'b%'");
        long matched = 0, readerMatched = 0;
        const QString load = bench::loadText();
        const auto runs = bench::interleaved(
            Rounds,
            {[&] { return readerMs(file, QStringLiteral("SELECT * FROM Big WHERE ") + where, readerMatched); },
             [&] {
                 rs.setFilter(0);
                 const double ms = bench::timeMs(
                     [&] { rs.setFilter(QStringLiteral("Qty > 500 AND City = 'paris' AND Tag LIKE 'b*'")); });
                 matched = rs.RecordCount();
                 return ms;
             }});
        std::printf("SQLite: Filter over %d rows (%ld match; the C reader's WHERE %ld)\n", Rows, matched,
                    readerMatched);
        bench::printRounds(Rounds, load);
        bench::printRatio("  recordset Filter", runs[1], "C reader WHERE", runs[0], 1.3);
        rs.Close();
        conn.Close();
        postgresBench();
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "bench_ado: %s\n", e.what());
        return 1;
    }
    return 0;
}
