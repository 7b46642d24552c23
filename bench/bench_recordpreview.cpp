// The record's print preview with a 10,000-row sub-grid, against reading those rows, in
// the same run (goal: at most 2 times). The preview is measured up to the output window:
// the grid's page shown and read again and the report model of the record and its grid;
// the Regular preview's page layout of those rows is the report engine's and is shown
// for information.
//   bench_recordpreview [runs]   (default 5)

#include "BenchAppDatabase.h"
#include "BenchTiming.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "recordform/form/frmSingle.h"
#include "reports/CPreviewManual.h"
#include "reports/frmPrintPreview2.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRows = 10000;
// Serves as the data source of the sub-grid's catalog and as the reference query, so both sides
// read the same rows.
const char* const kLineSql = "SELECT * FROM OrderLine WHERE OrderId = 1";

// Adds one field to a catalog, with its name also used as the prompt. Type G gets an area of 7000
// by 3000, other types one of 2400 by 315. A subCatalog of 0 means that the field has no catalog
// below it.
void detail(ado::Connection& conn, int catalog, const QString& name, const QString& type, int order, int y,
            int subCatalog = 0) {
    // The two-argument arg fills %2 and %3 in one step, and each later call fills the lowest
    // marker left, so their order matters. %6 appears twice and gives field and prompt the same y.
    conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName, qzFieldPrompt, "
                                "qzFieldDataType, qzFieldTabOrder, qzFieldTabDialogPage, qzSubCatalogId, "
                                "qzVisibleInEdit, qzPromptVisible, qzFieldX, qzFieldY, qzFieldWidth, qzFieldHeight, "
                                "qzFieldPromptX, qzFieldPromptY, qzFieldPromptWidth, qzFieldPromptHeight) "
                                "VALUES (%1, '%2', '%2', '%3', %4, 1, %5, 1, 1, 1800, %6, %7, %8, 300, %6, 1400, 285)")
                     .arg(catalog)
                     .arg(name, type)
                     .arg(order)
                     .arg(subCatalog)
                     .arg(y)
                     .arg(type == QLatin1String("G") ? 7000 : 2400)
                     .arg(type == QLatin1String("G") ? 3000 : 315));
}

// Creates one order with 10,000 lines, the main catalog 12, the catalog 13 for the lines and one
// view of it. A single transaction spares a commit for each of the many inserts.
void fill(ado::Connection& conn) {
    conn.BeginTrans();
    conn.Execute("CREATE TABLE Orders (Id INTEGER PRIMARY KEY, Customer VARCHAR(40), Code VARCHAR(20))");
    conn.Execute("INSERT INTO Orders VALUES (1, 'Ann', 'secret')");
    conn.Execute("CREATE TABLE OrderLine (Id INTEGER PRIMARY KEY, OrderId INTEGER, Item VARCHAR(40), Qty INTEGER, "
                 "Price REAL)");
    // Every line belongs to order 1, so the query returns them all. Quantities run from 1 to 17
    // and prices from 0.25 to 99.25: row 100 gets quantity 100 % 17 + 1 = 16 and price 0.25.
    for (int r = 1; r <= kRows; ++r)
        conn.Execute(QStringLiteral("INSERT INTO OrderLine VALUES (%1, 1, 'Item %1', %2, %3)")
                         .arg(r)
                         .arg(r % 17 + 1)
                         .arg(r % 100 + 0.25));
    conn.Execute("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, qzDisplayName) "
                 "VALUES (12, 'M', 'SELECT * FROM Orders', 'Orders')");
    conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                "qzDisplayName) VALUES (13, 'C', '%1', 'Lines')")
                     .arg(QString::fromLatin1(kLineSql)));
    detail(conn, 12, "Id", "N", 1, 300);
    detail(conn, 12, "Customer", "A", 2, 700);
    detail(conn, 12, "Code", "P", 3, 1100);
    // This field ties the two catalogs together: it is of type G in catalog 12 and names 13 as its
    // sub-catalog.
    detail(conn, 12, "Lines", "G", 4, 1500, 13);
    const std::pair<const char*, const char*> lineFields[] = {
        {"Id", "N"}, {"OrderId", "N"}, {"Item", "A"}, {"Qty", "N"}, {"Price", "N"}};
    // The five columns get tab orders 1 to 5 and are placed 400 apart, from y = 300 to 1900.
    for (int i = 0; i < 5; ++i)
        detail(conn, 13, lineFields[i].first, lineFields[i].second, i + 1, 300 + 400 * i);
    conn.Execute("INSERT INTO qzUserConfigCatalogViews (qzCatalogId, qzViewStyle, qzDisplayName) "
                 "VALUES (13, 'D', 'All lines')");
    conn.CommitTrans();
}

// The reference: the rows read as the grid reads them, every value touched.
long readRows(const ado::Connection& conn) {
    ado::Recordset rs;
    // The cursor location applies to the recordset when it is opened, so it is set before Open.
    rs.setCursorLocation(ado::adUseClient);
    rs.Open(QString::fromLatin1(kLineSql), conn, ado::adOpenStatic, ado::adLockReadOnly);
    long n = 0;
    while (!rs.IsEOF()) {
        // Counts the values that are valid; 10,000 rows of five filled columns give 50,000.
        for (int f = 0; f < rs.Fields().Count(); ++f)
            n += rs.Fields(f).Value().isValid() ? 1 : 0;
        rs.MoveNext();
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The session settings are made before the database is opened and the form is built. The
    // application path points into the temporary folder.
    SessionState& s = Session();
    s.gbInteractive = true;
    s.glngCursorLocation = ado::adUseClient;
    s.glngGridCursorLocation = ado::adUseClient;
    s.gstrUser = QStringLiteral("ann");
    QTemporaryDir dir;
    s.gstrAppPath = dir.path();
    ado::Connection conn;
    bench::openAppDatabase(dir, conn);
    fill(conn);
    // Both catalogs are compiled, the main one and that of the sub-grid, and this must follow
    // fill, which writes their rows.
    if (!bench::compileCatalogs(conn, {12, 13}))
        return 1;
    // The layout's columns carry the names of the OrderLine columns.
    widgets::GridLayout layout;
    for (const char* c : {"Id", "OrderId", "Item", "Qty", "Price"})
        layout.addColumn(c, c);
    {
        // Stores the layout in the compiled row of catalog 13, so it can only run after
        // compileCatalogs. The block's end releases both recordsets before the form is opened.
        ado::Recordset xe;
        xe.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe WHERE qzCatalogId = 13"), conn, ado::adOpenKeyset,
                ado::adLockOptimistic);
        xe.Fields("qzLD").setValue(widgets::layoutToBytes(layout.toJson()));
        xe.Update();
        ado::Recordset view;
        view.Open(QStringLiteral("SELECT qzViewId FROM qzUserConfigCatalogViews"), conn, ado::adOpenStatic,
                  ado::adLockReadOnly);
        // Registers the view created by fill under the key K13, with its id read back from the
        // table because the INSERT did not set one.
        s.gdicUserViews.Add(QVariantList{13, view.Fields(0).Value(), QStringLiteral("All lines")},
                            QStringLiteral("K13"));
    }
    // Loaded after the layout and the view are in place, so that the form opens with both
    // available.
    const std::shared_ptr<cCodeEnv> env = modMain::GetCodeEnv(conn, 12, false);
    if (!env) {
        std::fprintf(stderr, "cannot load the catalog\n");
        return 1;
    }
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Orders"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    auto* form = new recordform::frmSingle;
    QPointer<recordform::frmSingle> guard(form);
    form->setOGlobalEnv(env);
    RecordFormOpen req;
    req.rs = rs;
    form->EditRecord(req);
    // Lets queued events run, so that work the form has put off is done before the check below.
    QApplication::processEvents();
    // Checked before any timing: with an unloaded or partly filled grid the preview would have
    // fewer rows to handle than the reference, and the ratio would mean nothing.
    if (!form->gridSlot(0).bGridLoaded || form->gridEditSingle(0)->rowCount() != kRows) {
        std::fprintf(stderr, "the sub-grid did not load its %d rows\n", kRows);
        return 1;
    }

    long values = 0, reports = 0, pages = 0;
    const double read = bench::bestOf(
        runs, [&] { return readRows(conn); }, values);
    // A new CPreviewManual is made in each run, so reports do not pile up from one run to the next
    // and the printed count is that of a single preview.
    const double model = bench::bestOf(
        runs,
        [&] {
            reports::CPreviewManual pm;
            pm.blnIncMainEditData = true;
            form->AddPreviewReports(pm, QString());
            return long(pm.Reports.size());
        },
        reports);
    // Limited to two runs even if more are asked for. Each run builds the report model again
    // before the pages, so this time includes the work measured above and is not just the extra
    // cost of the layout.
    const double regular = bench::bestOf(
        std::min(runs, 2),
        [&] {
            reports::CPreviewManual pm;
            pm.blnIncMainEditData = true;
            form->AddPreviewReports(pm, QString());
            widgets::PageDocument doc;
            // The page is set up before the report is drawn into the document, and the document is
            // ended before its pages are counted.
            reports::frmPrintPreview2::SetUpPage(doc, pm, reports::ReportOutputType::Regular);
            pm.DoReport(doc, reports::ReportOutputType::Regular);
            doc.endDoc();
            return long(doc.pageCount());
        },
        pages);
    std::printf("sub-grid rows %d, reports %ld, %ld values read\n", kRows, reports, values);
    std::printf("reading the rows (ref)                      %9.1f ms\n", read);
    std::printf("record preview up to the output window      %9.1f ms  ratio %.2f  (goal <= 2)\n", model, model / read);
    std::printf("with the Regular preview's pages (%ld pages) %9.1f ms  ratio %.2f  (information)\n", pages, regular,
                regular / read);
    // The form stays open through all the timings, because AddPreviewReports is called on it in
    // each run.
    form->close();
    return 0;
}
