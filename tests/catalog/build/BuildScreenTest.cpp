// The build screen, offscreen, over an SQLite application database.
#include "BuildFixture.h"
#include "../../support/TestSupport.h"

#include "catalog/build/BuildDriver.h"
#include "catalog/build/frmBuild.h"
#include "platform/widgets/grid/GridControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>
#include <QToolBar>

namespace {

// grab() renders the widget into an image itself, so a shot can be taken with no visible screen. A
// second shot of the same name replaces the first.
void screenshot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

// Three catalogs over one table, one each of types M, S and C. Their ids (12, 13, 14) and their
// display names sort differently, so an expected id list shows which order was used.
class BuildScreen : public catalog::buildtest::CatalogBuild {
protected:
    // The base SetUp runs first: it opens the connection and creates the configuration tables the
    // inserts below need.
    void SetUp() override {
        CatalogBuild::SetUp();
        exec("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name VARCHAR(40))");
        addCatalog(12, "SELECT Id, Name FROM Items", QString(), "M");
        addCatalog(13, "SELECT Name FROM Items", QString(), "S");
        addCatalog(14, "SELECT Id FROM Items", QString(), "C");
        // Names each catalog after its type: 12 becomes "Items M", 13 "Items S" and 14 "Items C".
        // A catalog a test adds later gets no name from this and must set its own.
        exec("UPDATE qzUserConfigCatalog SET qzDisplayName='Items ' || qzCatalogType");
    }
    // Counts the list's rows in the database, so a test can check what was written apart from what
    // the form reports through listedIds().
    int listRows() { return conn.Execute("SELECT COUNT(*) FROM qzZSystemTempDetails").Fields(0).Value().toInt(); }
};

// Matches the whole caption, the ampersand of the shortcut included: "&Build" finds the button,
// "Build" does not. Gives nullptr when no caption fits.
QAction* button(catalog::build::frmBuild& f, const QString& caption) {
    for (QAction* a : f.toolBar()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

} // namespace

TEST_P(BuildScreen, AddAllThenBuildEmptiesTheList) {
    catalog::build::frmBuild f;
    // With false as the third argument the form waits for the designer to fill the list;
    // AutoStartBuildsOneCatalogAndSaysSo passes true and gets its build at once.
    f.Build(conn, false, false);
    EXPECT_EQ(f.statusText(), "Add one or more catalogs to the grid then press the build button.");
    f.show();
    // The hint is longer than the window is wide: it wraps, whole, below the grid.
    QApplication::processEvents();
    const auto* hint = f.findChild<QLabel*>(QStringLiteral("Help"));
    ASSERT_NE(hint, nullptr);
    // heightForWidth() is the height the wrapped text needs at the label's present width, so a
    // label at least that high shows every line.
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << "the hint is cut";
    EXPECT_LT(f.listGrid()->geometry().bottom(), hint->parentWidget()->y());
    screenshot(&f, "build_screen_hint");
    ASSERT_NE(button(f, "&Add All"), nullptr);
    // Each catalog once, however often Add All is pressed or a listed one is picked again.
    f.AddCatalogRow(12);
    // 12 is listed already, so the first press appends just 14 and 13. The second press and the
    // later pick of 13 add nothing, which leaves 12, 14, 13.
    button(f, "&Add All")->trigger();
    button(f, "&Add All")->trigger();
    f.AddCatalogRow(13);
    EXPECT_EQ(f.listedIds(), (QList<long>{12, 14, 13}));
    EXPECT_EQ(f.listGrid()->recordCount(), 3) << "the new-row line is no catalog of the list";
    screenshot(&f, "build_screen_list");

    f.AddCatalogRow("not a number");
    EXPECT_EQ(f.listedIds().size(), 3) << "a row without a catalog is not written";

    // The grid must take the window's whole gain in width. Both sides use the same twips
    // conversion, so rounding cannot make them differ.
    const int before = f.listGrid()->width();
    f.resize(f.width() + widgets::twipsToPixels(1000), f.height());
    EXPECT_EQ(f.listGrid()->width(), before + widgets::twipsToPixels(1000));

    bool shot = false;
    bool disabled = false;
    // Connected after the list is filled, so the texts heard are those of the run. The slot runs
    // inside the build, the one moment when the buttons can be seen disabled.
    QObject::connect(&f, &catalog::build::frmBuild::statusChanged, [&](const QString& text) {
        // Each text takes the room it needs below the grid, whole, and no more.
        const int needed = std::max(hint->fontMetrics().height(), hint->heightForWidth(hint->width()));
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << text.toStdString();
        EXPECT_LE(hint->parentWidget()->height(), needed + 12) << text.toStdString();
        // Takes the first catalog's text only; later ones would overwrite the picture and the
        // state of the buttons.
        if (!shot && text.startsWith("Building Catalog")) {
            shot = true;
            disabled = !button(f, "&Build")->isEnabled() && !button(f, "&Add All")->isEnabled();
            screenshot(&f, "build_screen_running");
        }
    });
    // The menu catalog no group may open yet is named once, with what to do about it.
    qztest::dialogs().expectMsgBox();
    // trigger() returns when the run is over, message box included, so the box has to be expected
    // before the press and everything can be checked right after it.
    button(f, "&Build")->trigger();
    // Just the type M catalog is named. The S and C catalogs were built with no group rights
    // either and draw no remark.
    EXPECT_EQ(
        qztest::dialogs().messages(),
        QStringList{"Build complete.\r\rNo group may open \"Items M\" yet: tick May Open for the groups that "
                    "should see it on its Groups page (or on a group's Catalog Rights page), then build it again."});
    EXPECT_EQ(f.statusText(), "Build complete. Users see the changes at their next log-on.");
    EXPECT_TRUE(shot);
    EXPECT_TRUE(disabled) << "Build and Add All wait for the run";
    // The list must be empty both in the form and in its table, checked on the next line.
    EXPECT_TRUE(f.listedIds().isEmpty());
    EXPECT_EQ(listRows(), 0);
    EXPECT_TRUE(button(f, "&Build")->isEnabled());
    screenshot(&f, "build_screen_built");
}

// A run that could not build a catalog never ends saying it is complete: the catalog is named
// with the reason.
TEST_P(BuildScreen, ABuildThatMetFailuresSaysSoAndNamesThem) {
    // The table does not exist, so this catalog cannot be built while the three of SetUp can: the
    // run has to get past one failure.
    addCatalog(15, "SELECT Nothing FROM Nowhere", QString(), "C");
    // SetUp named its catalogs before this one was added, so the name the message should show is
    // set here.
    exec("UPDATE qzUserConfigCatalog SET qzDisplayName='Broken' WHERE qzCatalogId=15");
    catalog::build::frmBuild f;
    f.Build(conn, false, false);
    f.show();
    button(f, "&Add All")->trigger();
    qztest::dialogs().expectMsgBox(); // the catalog's own box, as it fails
    qztest::dialogs().expectMsgBox(); // the run's end
    button(f, "&Build")->trigger();
    const QStringList said = qztest::dialogs().messages();
    // Stops here unless there are exactly two messages, since said[1] is read below.
    ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
    // Only the start is compared: the reason after the colon depends on what the failing source
    // reports.
    EXPECT_TRUE(said[1].startsWith("The build met failures. These catalogs were not built:\rBroken (catalog 15): "))
        << said[1].toStdString();
    EXPECT_FALSE(said[1].contains("complete"));
    EXPECT_EQ(f.statusText(), "The build met failures: not every catalog was built.");
    EXPECT_TRUE(f.listedIds().isEmpty()) << "the others were built, the failed one taken off too";
}

// Records each status text together with the pointer shown at that moment, then compares the whole
// sequence.
TEST_P(BuildScreen, TheHourglassStaysForTheWholeRunAndEachCatalogShowsItsProgress) {
    catalog::build::frmBuild f;
    f.Build(conn, false, false);
    // The override cursor belongs to the whole application, so one left behind by an earlier test
    // would spoil the checks below.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    f.show();
    // On an empty list Add All gives 14, 12, 13, which is Items C, Items M, Items S by name. The
    // steps expected below follow that order.
    button(f, "&Add All")->trigger();
    QStringList steps;
    QObject::connect(&f, &catalog::build::frmBuild::statusChanged, [&](const QString& text) {
        const bool hourglass =
            QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // A cleared status is logged as "-" so that it keeps its place in the sequence, and a step
        // is marked only when the wait pointer is missing.
        steps << (text.isEmpty() ? QStringLiteral("-") : text) + (hourglass ? "" : " (no hourglass)");
    });
    // Has to exist before the run, as it notes for each message box whether the hourglass was
    // showing. One entry of false means one box, with the default pointer.
    qztest::PointerAtDialogs pointer;
    qztest::dialogs().expectMsgBox();
    button(f, "&Build")->trigger();
    // Between two catalogs the hourglass stays: the step's own wait ends inside the run's;
    // what the build says at the end comes with the default pointer.
    EXPECT_EQ(steps,
              (QStringList{"Clearing Orphans ...", "-", "Building Catalog 14 ...", "Updating Config ...", "-",
                           "Building Catalog 12 ...", "Updating Config ...", "-", "Building Catalog 13 ...",
                           "Updating Config ...", "-",
                           "Build complete. Users see the changes at their next log-on. (no hourglass)"}));
    EXPECT_EQ(pointer.hourglass, QList<bool>{false});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the default pointer after the run";
}

TEST_P(BuildScreen, OneCatalogsBuildShowsTheHourglassAndGivesThePointerBack) {
    // The record form builds one catalog with no screen: its message comes while it works.
    addCatalog(15, "SELECT Id, Id + 1 FROM Items", QString(), "M");
    qztest::PointerAtDialogs pointer;
    qztest::dialogs().expectMsgBox();
    // The fixture's build() calls the build procedure directly, with no form around it. The
    // unnamed Id + 1 is the second column and raises the box in mid-work, hence true below where
    // the screen's closing box gave false.
    build(15);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Catalog 15 SQL column 2 has no name or alias."});
    EXPECT_EQ(pointer.hourglass, QList<bool>{true});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Walks the list's last line, the one that takes a new catalog, through choosing, sorting and
// editing.
TEST_P(BuildScreen, OnlyTheNewRowLineTakesACatalog) {
    catalog::build::frmBuild f;
    f.Build(conn, false, false);
    f.show();
    widgets::GridControl* grid = f.listGrid();
    // The grid counts rows and columns from 1, the Qt model from 0: grid row 1, column 3 is model
    // index (0, 2).
    const auto editable = [&](int row) {
        return bool(grid->tableView()->model()->flags(grid->tableView()->model()->index(row - 1, 2)) &
                    Qt::ItemIsEditable);
    };
    // Picks a catalog the way a user does, through the drop-down of the current row, so the
    // new-row line must be current when it is called. The events run at the end let the list
    // settle before it is read.
    const auto choose = [&](long id) {
        grid->setCol(3);
        ASSERT_TRUE(grid->openDropDown(3));
        widgets::GridControl* catalogs = grid->openDropDownGrid();
        catalogs->setRow(catalogs->findRow(3, widgets::FindEqual, qint32(id)));
        catalogs->pickCurrentRow();
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(f.newRowLine(), 1) << "an empty list shows the new-row line alone";
    EXPECT_EQ(grid->row(), 1);
    EXPECT_TRUE(editable(1));

    // Chosen against the order of the names, so the list is seen to keep the order of choice until
    // a heading is clicked.
    choose(13);
    choose(12);
    EXPECT_EQ(f.listedIds(), (QList<long>{13, 12})) << "each choice is one row, the grid's own write dropped";
    EXPECT_EQ(listRows(), 2);
    EXPECT_EQ(f.newRowLine(), 3);
    EXPECT_EQ(grid->row(), 3) << "the new-row line is ready for the next choice";
    EXPECT_EQ(grid->rowData(1).cellText(3), "Items S") << "the catalog shows by its name";
    screenshot(&f, "build_screen_new_row_line");

    // Sorted by the catalog's heading, either way, the catalogs change places and the
    // new-row line stays last: it is no catalog of the list.
    QHeaderView* heading = grid->columnHeader();
    // The first click sorts the names upwards, the second click on the same heading turns them
    // round.
    for (const QStringList& names : {QStringList{"Items M", "Items S"}, QStringList{"Items S", "Items M"}}) {
        // Section 2 counts from 0 and is the grid's column 3. The click lands five pixels inside
        // it, halfway down the heading.
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                          QPoint(heading->sectionViewportPosition(2) + 5, heading->height() / 2));
        QCoreApplication::processEvents();
        SCOPED_TRACE(names.join(',').toStdString());
        EXPECT_EQ(grid->rowData(1).cellText(3), names[0]);
        EXPECT_EQ(grid->rowData(2).cellText(3), names[1]);
        EXPECT_EQ(f.newRowLine(), 3);
    }
    screenshot(&f, "build_screen_sorted");

    grid->setRow(1);
    EXPECT_FALSE(editable(1)) << "a listed catalog is changed only by deleting its row";
    // Starts editing the current row and tells whether the drop-down opened. The rounds of events
    // give a delayed opening time to happen; without them a false would prove little.
    const auto startEdit = [&] {
        grid->setCol(3);
        grid->tableView()->edit(grid->tableView()->currentIndex());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return grid->openDropDownGrid() != nullptr;
    };
    EXPECT_FALSE(startEdit());
    grid->setRow(f.newRowLine());
    EXPECT_TRUE(editable(3));
    EXPECT_TRUE(startEdit()) << "editing the new-row line opens the catalog drop-down";
}

// Sorted by a heading, the list is built in the order the grid shows; its counter counts
// the listed catalogs only, and a row deleted in the grid leaves the list.
TEST_P(BuildScreen, TheBuildFollowsTheGridsOrder) {
    catalog::build::frmBuild f;
    f.Build(conn, false, false);
    f.show();
    widgets::GridControl* grid = f.listGrid();
    // Added as 13, 12, 14, which is neither the order of the ids nor that of the names.
    f.AddCatalogRow(13);
    f.AddCatalogRow(12);
    f.AddCatalogRow(14);
    QCoreApplication::processEvents();
    const auto* counter = grid->findChild<QLabel*>(QStringLiteral("navigator"));
    ASSERT_NE(counter, nullptr);
    grid->setRow(1);
    // Three catalogs and the new-row line make four lines, yet the counter says 3. On the new-row
    // line the position reads 0.
    EXPECT_EQ(counter->text(), QStringLiteral("1 of 3"));
    grid->setRow(f.newRowLine());
    EXPECT_EQ(counter->text(), QStringLiteral("0 of 3"));

    QHeaderView* heading = grid->columnHeader();
    // One click sorts by name: Items C (14), Items M (12), Items S (13).
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                      QPoint(heading->sectionViewportPosition(2) + 5, heading->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->rowData(1).cellText(3), QStringLiteral("Items C"));
    ASSERT_EQ(grid->rowData(2).cellText(3), QStringLiteral("Items M"));

    // The first row the grid shows goes, asked first.
    grid->setRow(1);
    QAbstractItemView* view = grid->tableView();
    // Model row 0 is grid row 1, which holds catalog 14 after the sort. The whole row is selected,
    // as the deletion works on selected rows.
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    qztest::dialogs().expectMsgBox(ui::vbYes);
    EXPECT_TRUE(grid->deleteSelectedRows());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Delete the selected row?")});
    // The form still gives its ids in the order they were added, 13 before 12, while the grid
    // shows 12 first. That difference lets the build below prove which order it follows.
    EXPECT_EQ(f.listedIds(), (QList<long>{13, 12}));
    EXPECT_EQ(grid->rowData(1).cellText(3), QStringLiteral("Items M"));

    QStringList built;
    QObject::connect(&f, &catalog::build::frmBuild::statusChanged, [&](const QString& text) {
        if (text.startsWith(QStringLiteral("Building Catalog")))
            built << text;
    });
    // Drops the delete question from the record before the run's own box is expected.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(); // the menu catalog no group may open yet
    f.BuildSelected();
    EXPECT_EQ(built, (QStringList{"Building Catalog 12 ...", "Building Catalog 13 ..."}));
    EXPECT_TRUE(f.listedIds().isEmpty());
}

TEST_P(BuildScreen, AutoStartBuildsOneCatalogAndSaysSo) {
    exec("INSERT INTO qzGroup (qzGroup) VALUES ('Users')");
    // With the right to open catalog 12 given to a group, the closing message has no reason to add
    // its hint about groups.
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (12, 'Users', 1)");
    catalog::build::frmBuild f;
    qztest::dialogs().expectMsgBox();
    // The fourth argument carries the settings of the one catalog to build. The call returns with
    // the build done, so the results are checked at once.
    f.Build(conn, false, true, *catalog::ReadCatalogBuildSettings(conn, false, 12));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Build Completed for catalog 12"})
        << "a catalog a group may open needs no word more";
    EXPECT_EQ(listRows(), 0);
    // Field rows for catalog 12 show that it was really built, beyond what the message says.
    EXPECT_FALSE(rows(12, "qzFieldName").isEmpty());
    EXPECT_FALSE(f.isVisible());
}

// A column renamed under a built catalog on "SELECT *": the screen opens with that catalog
// listed and says why; the others (built and unchanged, or never built) are not.
TEST_P(BuildScreen, ACatalogWhoseSourceLostAFieldIsListedAtOnce) {
    // With * the catalog follows the table: after a rename its SQL still runs but returns the new
    // name in place of the old.
    addCatalog(15, "SELECT * FROM Items");
    exec("INSERT INTO qzGroup (qzGroup) VALUES ('Users')");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (12, 'Users', 1), "
         "(15, 'Users', 1)");
    // Builds 12 and 15, leaving 13 and 14 never built. Both have a group that may open them, so no
    // box is expected here.
    ASSERT_TRUE(catalog::build::Run(conn, false, {12, 15}));
    exec("ALTER TABLE Items ADD COLUMN Note VARCHAR(20)");
    {
        catalog::build::frmBuild f;
        // A form of its own scope, gone before the rename, so the second form makes its check
        // afresh.
        f.Build(conn, false, false);
        EXPECT_TRUE(f.listedIds().isEmpty()) << "a column more is no field lost";
    }
    exec("ALTER TABLE Items RENAME COLUMN Name TO Title");
    catalog::build::frmBuild f;
    f.Build(conn, false, false);
    // Catalog 15 still runs but has lost Name. Catalog 12 names that column in its SQL, which can
    // no longer run at all, and it is not listed.
    EXPECT_EQ(f.listedIds(), QList<long>{15});
    EXPECT_TRUE(f.statusText().startsWith("The catalogs listed no longer find every field in their source"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

// The engine's name becomes the suffix of each test's name in the results.
INSTANTIATE_TEST_SUITE_P(Engines, BuildScreen, ::testing::Values(adotest::Engine::Sqlite),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
