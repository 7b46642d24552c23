// The first showing of a record form's sub-grid page over 100,000 child rows (views list,
// last-used view, the rows opened with the record's key and bound, the toolbar and find
// bar) against opening the same rows and binding them to a grid alone, in the same run.
// Goal: at most 1.5 times.

#include "BenchCatalog.h"
#include "BenchTiming.h"

#include "platform/ado/Recordset.h"
#include "platform/ui/ScriptedAnswerer.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "recordform/form/frmSingle.h"

#include <QApplication>
#include <QPushButton>

#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;
// Has to match catalog 13's statement with {Id} filled in as 1, or the two timings would cover
// different rows.
const char* const kLines = "SELECT * FROM OrderLine WHERE CustomerId = 1 ORDER BY Id";

// Builds the whole script in memory and runs it in one sqlite3_exec call; the inserts share one
// transaction, so SQLite does not commit after each row.
bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    QByteArray sql = "CREATE TABLE qzUserConfigCatalogXe(qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB);"
                     "CREATE TABLE Customer(Id INTEGER PRIMARY KEY, Name TEXT);"
                     "INSERT INTO Customer VALUES(1, 'Ann');INSERT INTO Customer VALUES(2, 'Bea');"
                     "CREATE TABLE OrderLine(Id INTEGER PRIMARY KEY, CustomerId INTEGER, Item TEXT, Qty INTEGER,"
                     " Price REAL);BEGIN;";
    // Row 1234, for example, becomes 'item 237', quantity 34 and price 234.25, all owned by
    // customer 1.
    for (int r = 1; r <= rows; ++r)
        sql += "INSERT INTO OrderLine VALUES(" + QByteArray::number(r) + ", 1, 'item " + QByteArray::number(r % 997) +
            "', " + QByteArray::number(r % 50) + ", " + QByteArray::number(r % 1000) + ".25);";
    // One more row, for customer 2: a sub-grid that ignored the customer would count rows + 1, and
    // the check in main would fail.
    sql += "INSERT INTO OrderLine VALUES(" + QByteArray::number(rows + 1) + ", 2, 'other', 1, 1.0);COMMIT;";
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

using Pairs = QList<std::pair<int, QString>>;

// Builds one comma-separated line of `width` columns, leaving those without a pair empty. A pair's
// number is one less than its column's index, because the kind takes index 0: {3, "Id"} lands in
// cols[4]. With a width of 70 the highest usable number is therefore 68.
QString line(const QString& kind, int n, const Pairs& pairs, int width) {
    QStringList cols(width);
    cols[0] = kind;
    cols[1] = QString::number(n);
    for (const auto& [col, v] : pairs)
        cols[col + 1] = bench::enc(v);
    return cols.join(QLatin1Char(','));
}

// The 19 values follow the "XC,1" prefix, so xc[0] is the third item of the finished line.
QString catalogLine(int number, const QString& source, const QString& name) {
    QStringList xc(19);
    xc[0] = QString::number(number);
    xc[1] = QStringLiteral("M");
    xc[2] = source;
    xc[12] = name;
    QString out = QStringLiteral("XC,1");
    for (const QString& v : xc)
        out += QLatin1Char(',') + bench::enc(v);
    return out;
}

// The indexes here are places in the finished line, without the shift by one that line() applies.
QString rights() {
    QStringList xg(68);
    xg[0] = QStringLiteral("XG");
    xg[1] = QStringLiteral("1");
    xg[24] = xg[25] = xg[26] = bench::enc(QStringLiteral("True"));
    return xg.join(QLatin1Char(','));
}

// A field placed on a page of the record form.
Pairs field(const QString& name, const QString& type, int page, int y, int width = 3000, int height = 315) {
    // The same y goes in under 25 and 30, which keeps the two placements level. Width is 27 and
    // height 26, the reverse of the parameter order.
    return {{3, name},
            {4, name},
            {14, type},
            {11, QString::number(page)},
            {22, "True"},
            {23, "True"},
            {28, "True"},
            {24, "1500"},
            {25, QString::number(y)},
            {27, QString::number(width)},
            {26, QString::number(height)},
            {29, "100"},
            {30, QString::number(y)},
            {32, "1300"},
            {31, "285"}};
}

// Customers (12) with two pages, the second holding the grid of their order lines (13).
void storeCatalogs(ado::Connection& conn) {
    // The lines go in a fixed order: the catalog line, the rights, the numbered XD rows, then an
    // XA line with the number of XD rows. The grid's row carries the extra pair {8, "13"}, which
    // ties it to the catalog stored below.
    QStringList lines{catalogLine(12, QStringLiteral("SELECT * FROM Customer"), QStringLiteral("Customers")), rights()};
    const QList<Pairs> rows{
        {{3, ""}, {4, "Main"}, {14, "F"}, {11, "1"}, {24, "100"}, {25, "0"}, {27, "9000"}, {26, "5000"}},
        field("Id", "N", 1, 300),
        field("Name", "A", 1, 700),
        {{3, ""}, {4, "Lines"}, {14, "F"}, {11, "2"}, {24, "100"}, {25, "0"}, {27, "9000"}, {26, "5000"}},
        field("Lines", "G", 2, 600, 8000, 4000) << std::pair<int, QString>{8, "13"},
    };
    for (int i = 0; i < rows.size(); ++i)
        lines << line(QStringLiteral("XD"), i + 1, rows[i], 70);
    lines << QStringLiteral("XA,%1,0,0,0,0,0,0").arg(rows.size());
    bench::storeCatalog(conn, 12, lines);

    // {Id} stands for the key of the customer on the form; for customer 1 the statement equals
    // kLines.
    QStringList sub{catalogLine(13, QStringLiteral("SELECT * FROM OrderLine WHERE CustomerId = {Id} ORDER BY Id"),
                                QStringLiteral("Lines")),
                    rights()};
    const char* columns[][2] = {{"Id", "N"}, {"CustomerId", "N"}, {"Item", "A"}, {"Qty", "N"}, {"Price", "N"}};
    widgets::GridLayout layout;
    // Each column goes into both the XD rows and the layout, under the same name and in the same
    // order. A sixth column would need this bound and the count in the XA line changed too.
    for (int i = 0; i < 5; ++i) {
        sub << line(QStringLiteral("XD"), i + 1,
                    {{3, columns[i][0]}, {4, columns[i][0]}, {14, columns[i][1]}, {5, columns[i][0]}, {15, "1"}}, 70);
        layout.addColumn(QString::fromLatin1(columns[i][0]), QString::fromLatin1(columns[i][0]));
    }
    sub << QStringLiteral("XA,5,0,0,0,0,0,0");
    ado::Recordset xe;
    xe.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    // Names and values pair up by position. The zipped configuration and the layout go into the
    // same row, and no Update follows, unlike in addView.
    xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig"), QStringLiteral("qzLD")},
              {13, CZipTool().ZipUpData(sub.join(QStringLiteral("\r\n"))), widgets::layoutToBytes(layout.toJson())});
}

// The view of catalog 13 the user is offered.
void addView(ado::Connection& conn) {
    // The table is made from the program's own schema for the connection's target, which may take
    // several statements. The result of find is dereferenced unchecked, so the name must be one
    // the schema knows.
    for (const QString& sql : catalog::ConfigSchema::createTableStatements(
             *catalog::ConfigSchema::find(QStringLiteral("qzZSystemConfigCatalogViews")),
             QStringLiteral("qzZSystemConfigCatalogViews"), conn.Target()))
        conn.Execute(sql);
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogViews"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields("qzCatalogId").setValue(13);
    rs.Fields("qzViewStyle").setValue(QStringLiteral("D"));
    rs.Fields("qzDisplayName").setValue(QStringLiteral("All lines"));
    rs.Update();
    // qzViewId is not set above, so it can be read only after Update has stored the row. The
    // session entry must carry the same id as the table, and its key holds the catalog number, 13.
    Session().gdicUserViews.Add(QVariantList{13, rs.Fields("qzViewId").Value().toInt(), QStringLiteral("All lines")},
                                QStringLiteral("K13"));
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : kRows;
    QTemporaryDir dir;
    ado::Connection conn;
    if (!bench::openDatabase(dir, rows, makeDatabase, conn))
        return 1;
    bench::prepareViewSession(conn);
    storeCatalogs(conn);
    addView(conn);
    auto env = std::make_shared<cCodeEnv>();
    // Reads what storeCatalogs has just written, so it has to come after it. The one environment
    // then serves all five forms.
    if (!env->InitCatConfig(12, conn, false)) {
        std::fprintf(stderr, "cannot load the catalog\n");
        return 1;
    }
    env->EventsStart();
    Session().gbInteractive = true;
    // No answers are prepared, so a dialog during the run is reported on stderr.
    ui::ScriptedAnswerer answers(
        [](const QString& m) { std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(m)); });
    ui::ScopedAnswerer scope(answers);

    // The form opens on page 1; the lines' page is shown for the first time.
    long result = 0;
    double first = 1e300;
    // Each round makes a new form, because a page already shown would not be loading for the first
    // time. The best of the five counts.
    for (int k = 0; k < 5; ++k) {
        ado::Recordset rs;
        // Sorting by Id puts customer 1, who owns the lines, first.
        rs.Open(QStringLiteral("SELECT * FROM Customer ORDER BY Id"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
        auto* form = new recordform::frmSingle;
        form->setOGlobalEnv(env);
        RecordFormOpen req;
        req.rs = rs;
        form->EditRecord(req);
        form->resize(1000, 700);
        // Finishes the work left from opening the form, so that it does not fall into the timed
        // part.
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        form->tabStrip()->setSelected(2); // as a click on the tab: the strip tells the form
        // Inside the timing, so that events queued by the tab change are counted as well.
        QApplication::processEvents();
        first = std::min(first, t.nsecsElapsed() / 1e6);
        // The time is already taken here; waiting only makes the row count below complete.
        if (form->gridEditSingle(1))
            form->gridEditSingle(1)->waitForRows(); // the rows after the first page arrive meanwhile
        // Without a grid the result is -1, which fails the check after the loop. Each round
        // overwrites it, so the check sees the last round.
        result = form->gridEditSingle(1) ? form->gridEditSingle(1)->recordCount() : -1;
        form->button(1)->click();
        QApplication::processEvents();
    }
    if (result != rows) {
        std::fprintf(stderr, "the sub-grid shows %ld rows, not %d\n", result, rows);
        return 1;
    }

    // Created and shown once before the timing, so the reference covers only opening and binding
    // the rows.
    widgets::GridControl grid;
    grid.resize(1000, 600);
    grid.show();
    const double alone = bench::bestOf(
        5,
        [&] {
            ado::Recordset rs;
            // The cursor location has to be chosen before Open; ADO does not let it change on an
            // open recordset.
            rs.setCursorLocation(ado::adUseClient);
            rs.Open(QString::fromLatin1(kLines), conn, ado::adOpenKeyset, ado::adLockOptimistic);
            grid.setAdoRecordset(rs);
            QApplication::processEvents();
            return long(grid.recordCount());
        },
        result);

    std::printf("First showing of a sub-grid page (%d rows): %.3f ms, opening and binding the rows alone %.3f ms, "
                "ratio %.2f (goal <= 1.5)\n",
                rows, first, alone, first / alone);
    // The goal is only printed: a ratio of 2.0 still exits with 0, while a failed set-up or a
    // wrong row count exits with 1.
    return 0;
}
