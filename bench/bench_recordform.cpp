// Building and showing the record form of a 200-field catalog with 40 pick lists, against
// showing a window of 200 labelled line edits at the same places and opening the same 40
// pick-list recordsets, in the same run (goal: under 3 times, judged on the median of
// interleaved rounds).
//   bench_recordform [rounds]   (default and least 7)

#include "BenchAppDatabase.h"
#include "BenchTiming.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "platform/ado/Recordset.h"
#include "recordform/form/frmSingle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The first kLists fields are the ones with a pick list: F1 to F40 are numbers that refer to List1
// to List40, and F41 to F200 are plain text.
constexpr int kFields = 200;
constexpr int kLists = 40;
constexpr int kListRows = 50;

// Places field f, counted from 0, in a grid of two columns. Field 3 is at x = 1800 + 4800 = 6600
// and y = 300 + 1 * 400 = 700. The catalog and the plain window both use it, so their layouts
// match.
QRect placeOf(int f) { return QRect(1800 + (f % 2) * 4800, 300 + (f / 2) * 400, 2700, 315); }

// Used for the list catalogs and for the reference's recordsets, so both sides open the same
// queries.
QString listSql(int l) { return QStringLiteral("SELECT Id, Name FROM List%1").arg(l); }

// Creates the data table with its single row, the 40 list tables with a catalog for each, and
// catalog 12 for the form, all in one transaction. The application's catalog tables must already
// exist, so openAppDatabase has to run first.
void fill(ado::Connection& conn) {
    conn.BeginTrans();
    QStringList columns;
    QStringList values;
    for (int f = 1; f <= kFields; ++f) {
        columns << QStringLiteral("F%1 %2").arg(f).arg(f <= kLists ? "INTEGER" : "VARCHAR(40)");
        // A list field stores f % 50 + 1, which lies between 2 and 41 for the first 40 fields, so
        // each stored number has a matching Id among the 50 rows of its list.
        values << (f <= kLists ? QString::number(f % kListRows + 1) : QStringLiteral("'Value %1'").arg(f));
    }
    conn.Execute(QStringLiteral("CREATE TABLE Big (%1)").arg(columns.join(", ")));
    conn.Execute(QStringLiteral("INSERT INTO Big VALUES (%1)").arg(values.join(", ")));
    for (int l = 1; l <= kLists; ++l) {
        conn.Execute(QStringLiteral("CREATE TABLE List%1 (Id INTEGER, Name VARCHAR(40))").arg(l));
        for (int r = 1; r <= kListRows; ++r)
            conn.Execute(QStringLiteral("INSERT INTO List%1 VALUES (%2, 'Entry %2 of list %1')").arg(l).arg(r));
        // List catalogs get the ids 101 to 140. The fields of catalog 12 refer to them by the same
        // sum further down, so the two places must change together.
        const int id = 100 + l;
        // The query text goes between single quotes unescaped, which works because listSql
        // contains none. The link values 1 and 2 are the same numbers as the tab orders given to
        // Id and Name below.
        conn.Execute(
            QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                           "qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId) VALUES (%1, 'C', '%2', 1, 2)")
                .arg(id)
                .arg(listSql(l)));
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName, "
                                    "qzFieldDataType, qzFieldTabOrder) VALUES (%1, 'Id', 'N', 1)")
                         .arg(id));
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName, "
                                    "qzFieldDataType, qzFieldTabOrder) VALUES (%1, 'Name', 'A', 2)")
                         .arg(id));
    }
    conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                "qzDisplayName) VALUES (12, 'M', 'SELECT * FROM Big', 'Big')"));
    for (int f = 1; f <= kFields; ++f) {
        // Fields are numbered from 1 here, but placeOf counts from 0.
        const QRect r = placeOf(f - 1);
        // Each arg call replaces every occurrence of the lowest marker left, so the calls must
        // stay in marker order. %5 appears twice and puts field and prompt at the same height. For
        // F3 the values are type N, sub-catalog 103, x = 1800, y = 700 and prompt x = 300.
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName, qzFieldPrompt, "
                                    "qzFieldDataType, qzFieldTabOrder, qzFieldTabDialogPage, qzSubCatalogId, "
                                    "qzVisibleInEdit, qzPromptVisible, qzFieldX, qzFieldY, qzFieldWidth, "
                                    "qzFieldHeight, qzFieldPromptX, qzFieldPromptY, qzFieldPromptWidth, "
                                    "qzFieldPromptHeight) VALUES (12, 'F%1', 'Field %1', '%2', %1, 1, %3, 1, 1, "
                                    "%4, %5, %6, %7, %8, %5, 1400, 285)")
                         .arg(f)
                         .arg(f <= kLists ? "N" : "A")
                         .arg(f <= kLists ? 100 + f : 0)
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height())
                         .arg(r.x() - 1500));
    }
    conn.CommitTrans();
}

// The reference: the same labels and boxes as plain widgets, and the same lists opened.
long plainWindow(const ado::Connection& conn) {
    QScrollArea window;
    auto* page = new QWidget;
    // All coordinates are divided by 15 in whole numbers, so the page becomes 666 by 2686.
    page->resize(10000 / 15, (300 + kFields / 2 * 400) / 15);
    for (int f = 0; f < kFields; ++f) {
        const QRect r = placeOf(f);
        // The page is the parent of every label and edit, so they are deleted together with it.
        auto* label = new QLabel(QStringLiteral("&Field %1").arg(f + 1), page);
        label->setGeometry((r.x() - 1500) / 15, r.y() / 15, 1400 / 15, 285 / 15);
        auto* edit = new QLineEdit(QStringLiteral("Value %1").arg(f + 1), page);
        edit->setGeometry(r.x() / 15, r.y() / 15, r.width() / 15, r.height() / 15);
        // With a buddy set, the shortcut marked by & in the label moves the focus to this edit.
        label->setBuddy(edit);
    }
    // The scroll area takes ownership of the page. As the area is a local, each round builds the
    // widgets and destroys them again within its own time.
    window.setWidget(page);
    long rows = 0;
    for (int l = 1; l <= kLists; ++l) {
        ado::Recordset rs;
        rs.Open(listSql(l), conn, ado::adOpenKeyset, ado::adLockReadOnly);
        // The 40 lists of 50 rows add up to 2,000, the figure printed at the end.
        rows += rs.RecordCount();
    }
    window.resize(700, 425);
    window.show();
    // Showing only queues work; handling the events here brings the layout and painting into the
    // measured time.
    QApplication::processEvents();
    return rows;
}

// Builds, shows and closes one form and returns how many pick lists it opened. The catalog and the
// recordset come from main and are shared by all rounds.
long recordForm(const std::shared_ptr<cCodeEnv>& env, ado::Recordset& rs) {
    auto* form = new recordform::frmSingle;
    QPointer<recordform::frmSingle> guard(form);
    form->setOGlobalEnv(env);
    RecordFormOpen req;
    req.rs = rs;
    form->EditRecord(req);
    QApplication::processEvents();
    // The addition treats the returned number as a highest index counted from 0, so 39 stands for
    // 40 lists. It is read before the form is closed.
    const long lists = form->pickLists().nPickListCount() + 1;
    form->close();
    // processEvents does not carry out deferred deletions posted outside an event loop, so they
    // are requested by type. A form that deletes itself on closing is then gone before the next
    // round, and its destruction counts in this one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return lists;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The argument can only raise the number of rounds. Text that is not a number is read by atoi
    // as 0 and leaves the default.
    const int rounds = argc > 1 ? std::max(bench::Rounds, std::atoi(argv[1])) : bench::Rounds;
    Session().gbInteractive = true;
    Session().glngCursorLocation = 3;
    QTemporaryDir dir;
    ado::Connection conn;
    bench::openAppDatabase(dir, conn);
    fill(conn);
    // Compiling comes after fill, which writes the catalog rows, and before GetCodeEnv asks for
    // catalog 12.
    if (!bench::compileCatalogs(conn, {12}))
        return 1;
    const std::shared_ptr<cCodeEnv> env = modMain::GetCodeEnv(conn, 12, false);
    // Top is used as the highest index, so 199 means all 200 fields are there. A partly loaded
    // catalog would give a smaller form and a misleadingly good ratio.
    if (!env || env->CatDet.Top() + 1 != kFields) {
        std::fprintf(stderr, "cannot load the catalog\n");
        return 1;
    }
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Big"), conn, ado::adOpenKeyset, ado::adLockOptimistic);

    long rows = 0, lists = 0;
    const QString load = bench::loadText();
    // Interleaving spreads any change in the machine's load over both sides. Entry 0 is the plain
    // window and entry 1 the record form, which is why printRatio below takes them in reverse
    // order.
    const auto runs = bench::interleaved(rounds,
                                         {[&] { return bench::timeMs([&] { rows = plainWindow(conn); }); },
                                          [&] { return bench::timeMs([&] { lists = recordForm(env, rs); }); }});
    std::printf("fields %d, pick lists %ld (%ld list rows)\n", kFields, lists, rows);
    bench::printRounds(rounds, load);
    bench::printRatio("record form built and shown", runs[1], "plain labelled edits + 40 recordsets", runs[0], 3, "<");
    return 0;
}
