// The query designer's two waits. (1) Expanding the browser's Tables folder over 500 tables
// of 10 columns, against one unrestricted read of the columns rowset through the data layer
// (goal at most 10 times on SQLite, 20 on PostgreSQL when a test server is named: source
// <(scripts/services start)). (2) The workbook export of 200,000 rows of 5 columns, against
// libxlsxwriter writing the same values from memory (goal at most 2 times).
#include "BenchPostgres.h"
#include "BenchTiming.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"
#include "tools/querydesigner/frmSQL.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <xlsxwriter.h>

namespace {

// Creates T001 to T500 in one transaction, each with Id and Col2 to Col10. Even column numbers are
// INTEGER and odd ones TEXT, so Col2 is INTEGER and Col3 is TEXT.
void makeTables(const QString& cs) {
    ado::Connection c;
    c.Open(cs);
    c.BeginTrans();
    for (int t = 1; t <= 500; ++t) {
        QStringList cols{QStringLiteral("Id INTEGER PRIMARY KEY")};
        for (int i = 2; i <= 10; ++i)
            cols << QStringLiteral("Col%1 %2").arg(i).arg(i % 2 ? QStringLiteral("TEXT") : QStringLiteral("INTEGER"));
        // The number is padded with zeros to three digits, so t = 7 gives T007.
        c.ExecuteNative(QStringLiteral("CREATE TABLE T%1 (%2)").arg(t, 3, 10, QLatin1Char('0')).arg(cols.join(", ")));
    }
    c.CommitTrans();
}

// Creates the tables, then opens the database twice: once through the form and once through ref
// for the reference read. The database must exist and must not yet hold tables of these names,
// because the CREATE TABLE statements have no IF NOT EXISTS.
void browser(const char* engine, const QString& cs, double goal) {
    makeTables(cs);
    frmSQL w;
    w.Connect(cs);
    ado::Connection ref;
    ref.Open(cs);
    const QString before = bench::loadText();
    // Both lambdas write these by reference, and they keep the counts of the last round for the
    // line printed below.
    long nodes = 0, rows = 0;
    const auto runs = bench::interleaved(bench::Rounds,
                                         {[&] {
                                              // The tree is refilled before each round and outside
                                              // the inner timer, so only the expansion is
                                              // measured. The folder item is fetched again after
                                              // the refill instead of being kept from the round
                                              // before.
                                              w.FillBrowser();
                                              QTreeWidgetItem* tables = w.tvwBrowser->topLevelItem(0);
                                              return bench::timeMs([&] {
                                                  w.tvwBrowser_Expand(tables);
                                                  nodes = tables->childCount();
                                              });
                                          },
                                          [&] {
                                              return bench::timeMs([&] {
                                                  // Reset in each round, so the printed figure is the
                                                  // count of one read and not a sum over the rounds.
                                                  rows = 0;
                                                  ado::Recordset rs = ref.OpenSchema(ado::adSchemaColumns);
                                                  // Fields count from 0, and field 3 of the ADO
                                                  // columns rowset is COLUMN_NAME. Reading it makes
                                                  // the loop touch a value in every row; a row counts
                                                  // when its name is not empty.
                                                  for (; !rs.IsEOF(); rs.MoveNext())
                                                      rows += rs.Fields(3).Value().toString().size() > 0;
                                              });
                                          }});
    std::printf("%s: %ld tables listed, %ld column rows read\n", engine, nodes, rows);
    bench::printRounds(bench::Rounds, before);
    bench::printRatio("expanding Tables", runs[0], "unrestricted columns rowset", runs[1], goal);
}

// Fills a table of 200,000 rows, copies it to memory, then times the form's export against direct
// library calls. The export is given the connection and the SELECT, while the reference starts
// from values already fetched, so the query's cost falls on the export alone.
void workbook(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("big.db"));
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
    ado::Connection::CreateDatabase(cs);
    ado::Connection c;
    c.Open(cs);
    c.ExecuteNative(QStringLiteral("CREATE TABLE Big (Id INTEGER PRIMARY KEY, Name TEXT, City TEXT, Amount DOUBLE, "
                                   "Joined DATETIME)"));
    // The recursive query counts i from 1 to 200,000 and derives each column from it. For i = 10
    // the row is 'Person 10', 'City 10', 1.0 and '2024-01-02'. The day is 1 + i % 9, so it stays
    // within 1 to 9 and the fixed '0' before it gives a valid two-digit day.
    c.ExecuteNative(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) INSERT INTO Big "
        "SELECT i, 'Person ' || i, 'City ' || (i % 50), (i % 1000) / 10.0, '2024-01-0' || (1 + i % 9) FROM n"));
    // The reference writes the values already in memory.
    std::vector<QVariantList> values;
    for (ado::Recordset rs = c.Execute(QStringLiteral("SELECT * FROM Big")); !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < 5; ++i)
            row << rs.Fields(i).Value();
        values.push_back(row);
    }
    const QString ours = QDir(folder).filePath(QStringLiteral("ours.xlsx"));
    const QByteArray theirs = QDir(folder).filePath(QStringLiteral("theirs.xlsx")).toLocal8Bit();
    const QString before = bench::loadText();
    const auto runs = bench::interleaved(
        bench::Rounds,
        {[&] { return bench::timeMs([&] { frmSQL::WriteWorkbook(c, QStringLiteral("SELECT * FROM Big"), ours); }); },
         [&] {
             return bench::timeMs([&] {
                 lxw_workbook_options options{};
                 // With constant_memory the library keeps only the current row and writes it out
                 // when a later one begins. Rows must therefore be written in ascending order, as
                 // the loop below does.
                 options.constant_memory = LXW_TRUE;
                 lxw_workbook* book = workbook_new_opt(theirs.constData(), &options);
                 lxw_worksheet* ws = workbook_add_worksheet(book, "Query Data");
                 lxw_format* date = workbook_add_format(book);
                 format_set_num_format(date, "yyyy-mm-dd hh:mm:ss");
                 const char* names[] = {"Id", "Name", "City", "Amount", "Joined"};
                 for (int i = 0; i < 5; ++i)
                     worksheet_write_string(ws, 0, lxw_col_t(i), names[i], nullptr);
                 for (size_t r = 0; r < values.size(); ++r) {
                     const QVariantList& v = values[r];
                     // Row 0 holds the column names, so the value at index r goes to row r + 1.
                     const lxw_row_t row = lxw_row_t(r + 1);
                     worksheet_write_number(ws, row, 0, v[0].toDouble(), nullptr);
                     // The UTF-8 temporary lives until the end of the full expression, so the
                     // pointer stays valid during the call.
                     worksheet_write_string(ws, row, 1, v[1].toString().toUtf8().constData(), nullptr);
                     worksheet_write_string(ws, row, 2, v[2].toString().toUtf8().constData(), nullptr);
                     worksheet_write_number(ws, row, 3, v[3].toDouble(), nullptr);
                     const QDateTime t = v[4].toDateTime();
                     // The time parts are set to zero because the Joined values were inserted as
                     // plain dates.
                     lxw_datetime d{t.date().year(), t.date().month(), t.date().day(), 0, 0, 0};
                     worksheet_write_datetime(ws, row, 4, &d, date);
                 }
                 workbook_add_worksheet(book, "Pivot Report");
                 // Closing is what assembles the file on disk, so it belongs inside the timed
                 // part. It also frees the workbook with its sheets and formats; book, ws and date
                 // must not be used afterwards.
                 workbook_close(book);
             });
         }});
    std::printf("workbook: %zu rows of 5 columns\n", values.size());
    bench::printRounds(bench::Rounds, before);
    bench::printRatio("export", runs[0], "libxlsxwriter from memory", runs[1], 2.0);
}

} // namespace

// Runs the SQLite browser test and the workbook test in a temporary folder, then the PostgreSQL
// browser test if a database is named for it.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    {
        const QString cs =
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(QStringLiteral("t.db"));
        // The database is created before browser opens its two connections to it.
        ado::Connection::CreateDatabase(cs);
        browser("SQLite", cs, 10);
    }
    workbook(dir.path());
    const QString cs = bench::postgresDatabase();
    // Without a PostgreSQL database the run ends here with success, the SQLite figures already
    // printed.
    if (cs.isEmpty())
        return 0;
    ado::Connection::CreateDatabase(cs);
    browser("PostgreSQL", cs, 20);
    // The form and the reference connection are locals of browser and end with its return.
    // PostgreSQL refuses to drop a database that still has sessions, so the drop has to come after
    // that call.
    ado::Connection::DropDatabase(cs);
    return 0;
}
