// The wizard's Finish over a large menu: 500 menu items in 20 sections with 10 groups,
// written into the configuration tables of a SQLite application database by the update
// run, against the same catalog and rights rows written by single-row INSERTs through the
// data layer, one statement each, in one transaction as the Finish writes them, in the
// same run. Every round starts from the same emptied menu tables (untimed).
// Goal: at most 4 times, judged on the median of interleaved rounds.
//   bench_wizardfinish [rounds]   (default and least 7)

#include "BenchAnswerer.h"
#include "BenchTiming.h"

#include "catalog/seed/CreateDatabase.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/frmProgress.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Both sides have to end up with 500 x 10 = 5000 rights rows, one for each pair of item and group;
// main checks its row counts against this product.
constexpr int kItems = 500;
constexpr int kSections = 20;
constexpr int kGroups = 10;

// Clears what the previous round wrote, whichever side ran it. Catalog rows of other types than
// 'M' and the group 'System' stay, while the rights table is emptied completely, so a later
// COUNT(*) on it sees this round's rows alone.
void emptyMenuTables(ado::Connection& conn) {
    for (const char* sql : {"DELETE FROM qzUserConfigCatalogGroups",
                            "DELETE FROM qzUserConfigCatalog WHERE "
                            "qzCatalogType='M'",
                            "DELETE FROM qzUserConfigButtonGroup", "DELETE FROM qzUserConfigCatalogGenerator",
                            "DELETE FROM qzGroup WHERE qzGroup <> 'System'"})
        conn.Execute(QString::fromLatin1(sql));
}

// Both sides take their names from here, numbered from 0, so the rights rows they write name the
// same groups.
QString groupName(int g) { return QStringLiteral("Group %1").arg(g); }

// Every item is granted the groups whose number shares its remainder by 3.
bool granted(int item, int group) { return item % 3 == group % 3; }

long count(ado::Connection& conn, const char* sql) {
    ado::Recordset rs = conn.Execute(QString::fromLatin1(sql));
    const long n = rs.Fields(0).Value().toInt();
    rs.Close();
    return n;
}

} // namespace

// Each round's lambda returns just the milliseconds measured inside timeMs; emptying the tables,
// building the menu model and counting the rows happen outside it and so stay out of the ratio.
int main(int argc, char** argv) {
    // Has to be set before the QApplication is constructed, because Qt chooses its platform plugin
    // there; without it the run would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::PrintingAnswerer answerer;
    ui::setAnswerer(&answerer);
    const int rounds = bench::roundsFrom(argc, argv);
    QTemporaryDir dir;
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("app.db");
    catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));
    ado::Connection conn;
    conn.Open(cs);

    long wizardRows = 0, insertRows = 0;
    const QString load = bench::loadText();
    // The order of the two lambdas fixes the meaning of the results: runs[0] is the INSERTs,
    // runs[1] the Finish.
    const auto runs = bench::interleaved(
        rounds,
        {[&] {
             emptyMenuTables(conn);
             const double ms = bench::timeMs([&] {
                 // One transaction spans all 500 x (1 + 1 + 10) = 6000 statements; without it each
                 // INSERT would commit on its own and the reference would be far slower.
                 conn.BeginTrans();
                 for (int i = 0; i < kItems; ++i) {
                     // The first arg fills both places of %1, the second fills %2 with the
                     // section: items 0 to 19 go to sections 1 to 20, and item 20 starts again at
                     // 1.
                     conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogType, qzDisplayName, "
                                                 "qzIconIndex, qzFormGenerator, qzDataSource, qzButtonGroup) VALUES "
                                                 "('M', 'Item %1', 4, 'Standard', 'SELECT * FROM Table%1', %2)")
                                      .arg(i)
                                      .arg(i % kSections + 1));
                     // The rights rows need the id of the catalog row just inserted; it is read
                     // back as the highest one, inside the same transaction.
                     ado::Recordset id =
                         conn.Execute(QStringLiteral("SELECT MAX(qzCatalogId) FROM qzUserConfigCatalog"));
                     const qint32 catalogId = id.Fields(0).Value().toInt();
                     id.Close();
                     // A denied group gets a row too, with 0. Item 4 has remainder 1, so groups 1,
                     // 4 and 7 get 1 and the other seven get 0.
                     for (int g = 0; g < kGroups; ++g)
                         conn.Execute(
                             QStringLiteral("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, "
                                            "qzSelect) VALUES (%1, '%2', %3)")
                                 .arg(catalogId)
                                 .arg(groupName(g), granted(i, g) ? QStringLiteral("1") : QStringLiteral("0")));
                 }
                 conn.CommitTrans();
             });
             insertRows = count(conn, "SELECT COUNT(*) FROM qzUserConfigCatalogGroups");
             return ms;
         },
         [&] {
             emptyMenuTables(conn);
             auto menu = std::make_shared<qzWizardDB::CMenu>();
             widgets::ButtonBar bar;
             // The items below address their section by the numbers 1 to 20, so the groups must be
             // added in this order to an empty bar.
             for (int s = 1; s <= kSections; ++s) {
                 const int g = bar.addGroup(QStringLiteral("Section %1").arg(s));
                 bar.setGroupTag(g, QStringLiteral("0"));
             }
             // The loading gives the model every stored group, System among them.
             menu->GroupAdd(QStringLiteral("System"));
             for (int g = 0; g < kGroups; ++g)
                 menu->GroupAdd(groupName(g));
             menu->GeneratorAdd(QStringLiteral("Standard"), true, true, true);
             for (int i = 0; i < kItems; ++i) {
                 qzWizardDB::MenuItemFields f;
                 f.strDisplayName = QStringLiteral("Item %1").arg(i);
                 f.intIcon = 4;
                 f.strGenerator = QStringLiteral("Standard");
                 // The model is handed the granted groups alone, yet the final check expects ten
                 // rights rows an item, so the update run has to write the denied ones itself and
                 // add none for System.
                 for (int g = 0; g < kGroups; ++g)
                     if (granted(i, g))
                         f.vararrGroups << groupName(g);
                 // The highest index in the list, not its length: item 4 with three groups gives
                 // 2, and an empty list would give -1.
                 f.lngGroupTop = qint32(f.vararrGroups.size()) - 1;
                 f.blnUseTable = true;
                 f.strTableName = QStringLiteral("Table%1").arg(i);
                 const qint32 index = menu->MenuAdd(f);
                 const int section = i % kSections + 1;
                 const int position = bar.addItem(section, f.strDisplayName, QString(), QString());
                 // The tag ties the bar's item to its entry in the model: it carries the index
                 // MenuAdd returned, as text.
                 bar.setItemTag(section, position, QString::number(index));
             }
             // The benchmark's own connection is closed while the Finish works on the file through
             // conCur, and opened again afterwards for the count and for the next round's
             // clearing.
             conn.Close();
             // conCur is given just its connection string and is not opened here; conExternal
             // stays without one, as this menu imports nothing.
             ado::Connection conCur, conExternal;
             conCur.setConnectionString(cs);
             const double ms = bench::timeMs([&] { menu->WizUpdNow(&bar, conCur, conExternal); });
             if (menu->progressWindow())
                 menu->progressWindow()->close();
             conn.Open(cs);
             wizardRows = count(conn, "SELECT COUNT(*) FROM qzUserConfigCatalogGroups");
             return ms;
         }});
    std::printf("%d items in %d sections, %d groups: Finish wrote %ld rights rows, the INSERTs %ld\n", kItems,
                kSections, kGroups, wizardRows, insertRows);
    bench::printRounds(rounds, load);
    bench::printRatio("Finish", runs[1], "single-row INSERTs", runs[0], 4);
    const double ratio = runs[1].median() / runs[0].median();
    // Succeeds when both sides wrote 5000 rows, no message came up in any round and the ratio of
    // medians is at most 4. The row counts are those of each side's last round.
    return wizardRows == insertRows && wizardRows == kItems * kGroups && answerer.messages == 0 && ratio <= 4 ? 0 : 1;
}
