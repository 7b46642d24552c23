// Find criteria and the filters of the main grid and of sub-grids: tab expressions, typed
// values checked against the column's type, pick columns resolved to their keys.
#include "ViewsFixture.h"

#include "grid/FilterBuilding.h"
#include "grid/FindValue.h"
#include "grid/PickLists.h"
#include "grid/frmFilterMultiple.h"
#include "grid/GridRefresh.h"
#include "grid/ViewToolbars.h"
#include "support/GridPicture.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using adotest::Engine;
using gridtest::Catalog;
using qztest::dialogs;

namespace {

QString filterOf(const Catalog& cat) {
    const QVariant f = cat.grid->adoRecordset() ? cat.grid->adoRecordset()->Filter() : QVariant();
    return f.typeId() == QMetaType::QString ? f.toString() : QString();
}

// The main find bar on one field with an operator (-1: none selected) and a value.
void setFind(viewtest::MainTools& tools, const QString& field, int op, const QString& value) {
    widgets::Tool* fields = tools.tool("ID_FINDFIELD");
    for (int i = 0; i < fields->entryCount(); ++i)
        if (fields->entryText(i) == field)
            fields->setSelectedIndex(i);
    tools.tool("ID_FINDOPERATOR")->setSelectedIndex(op);
    tools.tool("ID_FINDVALUE")->setText(value);
    tools.tool("ID_FINDBUTTON")->setChecked(1);
}

struct FindCatalog {
    Catalog cat;
    viewtest::MainTools tools;
    bool open(int items = 30, int colours = 15, Engine engine = Engine::Sqlite) {
        viewtest::dressForFind(cat);
        cat.filters = {{"Low", "[Quantity] < {@FORMID}"}, {"Broken", "[Quantity] <<< 3"}};
        if (!cat.open(engine, items, colours))
            return false;
        modMain::LoadOperatorList(tools.tlb);
        modMain::LoadFilterFieldList(tools.tlb, cat.env);
        Session().gstrFindValuePrefix.clear();
        return true;
    }
    void build(int tab, bool chooser = false, const std::function<void()>& takenBack = {}) {
        modMain::BuildFilterFromFindBar(*cat.grid, tools.tlb, cat.env, tab, chooser, "10", 0, takenBack);
    }
};

} // namespace

TEST(FindCriteria, TypedValuesBecomeCriteriaOrNoMatchLiterals) {
    struct Case {
        const char* type;
        const char* op;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        // Texts as typed: apostrophes doubled, "*" and "?" the only wildcards.
        {"STRING", "=", "o'brien", "[F] LIKE '*o''brien*'"},
        {"STRING", "=", "O'Brien; DROP TABLE x --", "[F] LIKE '*O''Brien; DROP TABLE x --*'"},
        {"STRING", "LIKE", "O*", "[F] LIKE 'O*'"},
        {"STRING", "=", "sm?th", "[F] LIKE 'sm?th'"},
        {"STRING", "=", "50%_[x],", "[F] LIKE '*50[%]_[[]x],*'"},
        {"STRING", ">", "m", "[F] > 'm'"},
        {"STRING", "<>", "O'Brien", "[F] <> 'O''Brien'"},
        {"STRING", "=", "", "[F] = '^N-O^-^M^A^T^C^H^'"},
        {"NUMERIC", "LIKE", "12", "[F] = 12"},
        {"NUMERIC", ">", "1,234", "[F] > 1234"},
        {"NUMERIC", ">=", "12abc", "[F] = 0.000000000001232100013"},
        {"DATE", "<", "2024-03-05", "[F] < #3/5/2024#"},
        {"DATE", ">", "3/5/2024 14:30", "[F] > #3/5/2024 2:30:00 PM#"},
        {"DATE", "<>", "soon", "[F] = #12/12/1897#"},
        {"OTHER", "=", "x", ""},
    };
    for (const Case& c : cases) {
        QString criteria;
        modMain::BuildCriteriaText(c.type, c.op, c.value, "F", criteria);
        EXPECT_EQ(criteria, c.expected) << c.type << " " << c.value;
    }
}

TEST(FindCriteria, MainFindBarFiltersTheGridByTabAndCriterion) {
    FindCatalog f;
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.tools.tool("ID_FINDFIELD")->entryCount(), 3) << "Name, Qty, Colour";

    // A text field without an operator: the value anywhere in the text, its apostrophe kept;
    // with "*" or "?" the pattern matches the whole text.
    const struct {
        const char* value;
        const char* filter;
        int rows;
    } texts[] = {
        {"o'brien", "[Name] LIKE '*o''brien*'", 0},
        {"item 00?", "[Name] LIKE 'item 00?'", 9},
        {"I*1", "[Name] LIKE 'I*1'", 3},
        {"tem 02", "[Name] LIKE '*tem 02*'", 10},
        {"T*", "[Name] LIKE 'T*'", 0},
    };
    for (const auto& t : texts) {
        setFind(f.tools, "Name", -1, t.value);
        f.build(0);
        EXPECT_EQ(filterOf(f.cat), t.filter);
        EXPECT_EQ(f.cat.grid->rowCount(), t.rows) << t.value;
    }

    // A value that does not fit a numeric field: the message, the value out of the box, and
    // the rows found before stay, as does what shows their filter.
    for (const char* refused : {"12abc", "13,75"}) {
        setFind(f.tools, "Name", -1, "tem 02");
        f.build(0);
        ASSERT_EQ(f.cat.grid->rowCount(), 10);
        dialogs().clear();
        setFind(f.tools, "Qty", 0, refused);
        dialogs().expectMsgBox();
        int takenBack = 0;
        f.build(1, false, [&] { ++takenBack; });
        ASSERT_EQ(dialogs().messages(), QStringList{"Error - Numeric Value Required"}) << refused;
        EXPECT_EQ(dialogs().calls().first().flags, ui::vbExclamation);
        EXPECT_EQ(f.tools.tool("ID_FINDVALUE")->text(), "");
        EXPECT_EQ(filterOf(f.cat), "[Name] LIKE '*tem 02*'");
        EXPECT_EQ(f.cat.grid->rowCount(), 10);
        EXPECT_EQ(takenBack, 1) << "the tab clicked goes back to that of the rows";
    }

    // Tab expression (expanded) and criterion joined with AND; the grid stands on row 1.
    setFind(f.tools, "Qty", 3, "5");
    f.build(1);
    EXPECT_EQ(filterOf(f.cat), "[Quantity] < 10 AND [Quantity] >= 5");
    EXPECT_EQ(f.cat.grid->rowCount(), 5);
    EXPECT_EQ(f.cat.grid->row(), 1);

    // Find bar off: the tab alone; a tab beyond the filters: nothing.
    f.tools.tool("ID_FINDBUTTON")->setChecked(0);
    f.build(1);
    EXPECT_EQ(filterOf(f.cat), "[Quantity] < 10");
    f.build(7);
    EXPECT_EQ(filterOf(f.cat), "");
    EXPECT_EQ(f.cat.grid->rowCount(), 30);
}

TEST(FindCriteria, ARejectedTabExpressionLeavesTheGridEmpty) {
    FindCatalog f;
    ASSERT_TRUE(f.open());
    setFind(f.tools, "Name", 0, "Item");
    dialogs().expectMsgBox();
    f.build(2);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(
        dialogs().messages().first().startsWith("Filter Error With [Quantity] <<< 3 AND [Name] LIKE '*Item*'.\r"))
        << dialogs().messages().first().toStdString();
    EXPECT_EQ(dialogs().calls().first().flags, ui::vbCritical);
    EXPECT_EQ(f.cat.grid->rowCount(), 0);
    // The next find shows the records again.
    f.build(0);
    EXPECT_EQ(filterOf(f.cat), "[Name] LIKE '*Item*'");
    EXPECT_EQ(f.cat.grid->rowCount(), 30);
}

// Over many rows the filter is worked out on a thread, the window answering: the same rows
// and the same message for a refused expression, and a cancel leaves the grid as it was.
TEST(FindCriteria, AFilterOverManyRowsIsWorkedOutAsideAndACancelKeepsTheGrid) {
    FindCatalog f;
    ASSERT_TRUE(f.open());
    modMain::SetFilterAsideRows(1);
    const auto restore = qScopeGuard([] { modMain::SetFilterAsideRows(200000); });
    setFind(f.tools, "Name", -1, "tem 02");
    f.build(0);
    EXPECT_EQ(filterOf(f.cat), "[Name] LIKE '*tem 02*'");
    EXPECT_EQ(f.cat.grid->rowCount(), 10);

    dialogs().expectMsgBox();
    f.build(2);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith("Filter Error With [Quantity] <<< 3"));
    EXPECT_EQ(f.cat.grid->rowCount(), 0);

    f.build(0);
    ASSERT_EQ(f.cat.grid->rowCount(), 10);
    setFind(f.tools, "Name", -1, "item 00?");
    QTimer::singleShot(0, [&] {
        if (auto* cancel = f.cat.grid->findChild<QPushButton*>(QStringLiteral("cancelWork")))
            cancel->click();
    });
    int takenBack = 0;
    f.build(0, false, [&] { ++takenBack; });
    EXPECT_EQ(takenBack, 1) << "what shows the filter goes back too";
    EXPECT_EQ(filterOf(f.cat), "[Name] LIKE '*tem 02*'");
    EXPECT_EQ(f.cat.grid->rowCount(), 10);
    EXPECT_FALSE(f.cat.grid->arranging());

    // A row written meanwhile through another cursor (a record form's) stops the thread
    // first, and the filter is worked out again over the rows as written.
    setFind(f.tools, "Name", -1, "tem 0");
    bool written = false;
    QTimer::singleShot(0, [&] {
        ado::Recordset form = f.cat.grid->adoRecordset()->Clone();
        form.Find("Name = 'Item 030'");
        form.Fields("Name").setValue(QStringLiteral("Renamed"));
        form.Update();
        written = true;
    });
    f.build(0);
    EXPECT_TRUE(written);
    EXPECT_EQ(filterOf(f.cat), "[Name] LIKE '*tem 0*'");
    EXPECT_EQ(f.cat.grid->rowCount(), 29);
}

// A grouped or sorted grid orders the rows a find, a filter tab or a refresh gives it once they
// are in; a Cancel of that order shows again what the grid showed before the step: the same
// rows under the same filter, grouped or sorted as they were, on the same row.
class OrderAfterAStep : public ::testing::TestWithParam<Engine> {};

TEST_P(OrderAfterAStep, ACancelOfTheOrderShowsWhatWasShownBeforeTheStep) {
    enum Step { Find, Tab, Requery, Refetch };
    const struct {
        const char* name;
        Step step;
        bool group; // else a sort
        bool closeFirst; // the first group closed by the user before the step
        const char* filter; // after the step done
        int rows; // records after the step done
    } cases[] = {
        {"find, then group", Find, true, true, "[Name] LIKE '*tem 02*'", 10},
        {"filter tab, then sort", Tab, false, false, "[Quantity] < 10", 8},
        {"filter tab, then group", Tab, true, true, "[Quantity] < 10", 8},
        {"requery, then group", Requery, true, false, "", 31},
        {"refetch, then sort", Refetch, false, false, "", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FindCatalog f;
        if (!f.open(30, 15, GetParam()))
            GTEST_SKIP() << "engine not reachable";
        widgets::GridControl& g = *f.cat.grid;
        const int name = g.column("Name")->index();
        if (c.group)
            g.addGroup(g.column("Active")->index(), -1);
        else
            g.addSortKey(g.column("Price")->index(), -1);
        ASSERT_FALSE(g.arranging());
        int closed = 0;
        if (c.closeFirst) {
            closed = g.rowData(1).groupRowCount;
            g.setGroupExpanded(1, false);
        }
        // The keys in the grid, as a user working in it has them.
        f.cat.window->show();
        f.cat.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.cat.window.get()));
        g.tableView()->setFocus();
        g.setRow(5);
        // Scrolled on, the row current out of view.
        g.setFirstRow(g.rowCount());
        const int firstBefore = g.firstRow();
        QApplication::processEvents();
        const auto place = [&] { return QRect(g.tableView()->mapTo(&g, QPoint(0, 0)), g.tableView()->size()); };
        const QRect placeBefore = place();
        // Each row as drawn: a group's value or a record's name.
        const auto picture = [&] { return qztest::gridPicture(g, name); };
        const QStringList before = picture();
        ASSERT_EQ(before.size(), (c.group ? 32 : 30) - closed);
        const int rowBefore = g.row();
        const QString nameBefore = g.rowData(rowBefore).cellText(name);

        f.cat.exec("INSERT INTO Items (Name, Quantity) VALUES ('Item 031', 1)");
        g.setThreadRows(1);
        // What shows the filter (the tab strip, the find bar) goes back with the rows.
        int takenBack = 0;
        const auto back = [&] { ++takenBack; };
        const auto step = [&] {
            if (c.step == Find) {
                setFind(f.tools, "Name", -1, "tem 02");
                f.build(0, false, back);
            } else if (c.step == Tab) {
                f.build(1, false, back);
            } else {
                modMain::RefreshGrid(g, c.step == Requery ? modMain::RefreshRequery : modMain::RefreshRefetch);
            }
        };
        step();
        ASSERT_TRUE(g.arranging()) << "the order is left to a thread";
        auto* cancel = g.findChild<QPushButton*>(QStringLiteral("cancelWork"));
        ASSERT_TRUE(cancel);
        cancel->click();
        EXPECT_FALSE(g.arranging());
        EXPECT_EQ(picture(), before);
        EXPECT_EQ(filterOf(f.cat), "");
        EXPECT_EQ(g.adoRecordset()->RecordCount(), 30);
        EXPECT_EQ(g.groupCount(), c.group ? 1 : 0);
        EXPECT_EQ(g.sortKeyCount(), c.group ? 0 : 1);
        EXPECT_EQ(g.row(), rowBefore);
        EXPECT_EQ(g.rowData(g.row()).cellText(name), nameBefore);
        EXPECT_EQ(g.firstRow(), firstBefore) << "the rows in view as the user left them";
        EXPECT_EQ(takenBack, c.step == Find || c.step == Tab ? 1 : 0);
        QApplication::processEvents();
        EXPECT_TRUE(g.tableView()->hasFocus()) << "the keys stay in the grid";
        EXPECT_EQ(place(), placeBefore);
        if (c.group) {
            EXPECT_EQ(g.isGroupExpanded(1), !c.closeFirst) << "groups open and closed as the user left them";
            EXPECT_TRUE(g.isGroupExpanded(c.closeFirst ? 2 : 1));
        }

        // Taken again and let be, the step shows its rows in the order.
        step();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 20000));
        EXPECT_EQ(filterOf(f.cat), c.filter);
        EXPECT_EQ(g.recordCount(), c.rows);
        EXPECT_EQ(g.groupCount(), c.group ? 1 : 0);
        EXPECT_EQ(g.sortKeyCount(), c.group ? 0 : 1);
        if (c.group) {
            EXPECT_EQ(g.rowData(1).rowType, widgets::RowGroupHeader);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderAfterAStep, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

TEST(FindCriteria, PickColumnsResolveToKeys) {
    FindCatalog f;
    ASSERT_TRUE(f.open(30, 15));
    modMain::LoadPickList(*f.cat.grid, *f.cat.dropDowns, "F1", f.cat.env, 0, 0, nullptr, nullptr);

    // One match: its key, silently, and remembered.
    setFind(f.tools, "Colour", 0, "Colour 12");
    f.build(0);
    EXPECT_EQ(filterOf(f.cat), "[ColourId] = 12");
    EXPECT_EQ(Session().gstrFindValuePrefix, "12");
    // The remembered key is used again without a lookup.
    f.tools.tool("ID_FINDVALUE")->setText("Colour 1");
    f.build(0);
    EXPECT_EQ(filterOf(f.cat), "[ColourId] = 12");

    // Several matches during a rebuild: the first one's key.
    Session().gstrFindValuePrefix.clear();
    f.build(0);
    EXPECT_EQ(filterOf(f.cat), "[ColourId] = 1");

    // An explicit find asks; the chooser's key wins, a closed chooser keeps the first.
    for (const bool choose : {true, false}) {
        Session().gstrFindValuePrefix.clear();
        QTimer::singleShot(0, [choose] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* chooser = qobject_cast<frmFilterMultiple*>(w); chooser && chooser->isVisible()) {
                    if (!choose) {
                        chooser->reject();
                        return;
                    }
                    chooser->rowGrid()->setRow(3);
                    chooser->ChooseCurrentRow();
                }
        });
        f.build(0, true);
        EXPECT_EQ(filterOf(f.cat), choose ? "[ColourId] = 11" : "[ColourId] = 1");
        EXPECT_EQ(Session().gstrFindValuePrefix, choose ? "11" : "1");
    }

    // No match: the no-match literal of the key's type.
    Session().gstrFindValuePrefix.clear();
    f.tools.tool("ID_FINDVALUE")->setText("Purple");
    f.build(0);
    EXPECT_EQ(filterOf(f.cat), "[ColourId] = 0.000000000001232100013");
    EXPECT_EQ(f.cat.grid->rowCount(), 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST(FindCriteria, AnEmptyValueFoundExplicitlyTakesTheFindAway) {
    FindCatalog f;
    ASSERT_TRUE(f.open(30, 15));
    modMain::LoadPickList(*f.cat.grid, *f.cat.dropDowns, "F1", f.cat.env, 0, 0, nullptr, nullptr);
    // A plain numeric field, a text field and a pick column, each found first and then
    // emptied (blanks count as empty) and found again with Enter: every row, no question.
    for (const auto& [field, value] : {std::pair{"Qty", "5"}, {"Name", "Item 1"}, {"Colour", "Colour 12"}}) {
        SCOPED_TRACE(field);
        Session().gstrFindValuePrefix.clear();
        setFind(f.tools, field, 0, value);
        f.build(0, true);
        EXPECT_LT(f.cat.grid->rowCount(), 30);
        f.tools.tool("ID_FINDVALUE")->setText(" ");
        f.build(0, true);
        EXPECT_EQ(filterOf(f.cat), "");
        EXPECT_EQ(f.cat.grid->rowCount(), 30);
    }
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST(FindCriteria, SubGridsKeepTheirKeyInTheFindBoxAndFilterOnEveryCall) {
    FindCatalog f;
    ASSERT_TRUE(f.open(30, 15));
    modMain::LoadPickList(*f.cat.grid, *f.cat.dropDowns, "F1", f.cat.env, 1, 1, nullptr, nullptr);
    viewtest::SubGridTools sub;
    modMain::InitOperatorList(*sub.cboOperator);
    modMain::InitFilterFieldList(*sub.cboField, f.cat.env);
    ASSERT_EQ(sub.cboField->count(), 3);
    sub.cboField->setCurrentIndex(2);
    sub.txtValue->setText("Colour 7");
    modMain::FilterSingleGrid(*f.cat.grid, *sub.cboField, *sub.cboOperator, *sub.txtValue, f.cat.env, false);
    EXPECT_EQ(filterOf(f.cat), "[ColourId] = 7");
    EXPECT_EQ(modMain::FindBoxTag(*sub.txtValue), "7");

    // Filtered again although nothing changed: rows written since show up.
    f.cat.rs.setFilter(0);
    modMain::FilterSingleGrid(*f.cat.grid, *sub.cboField, *sub.cboOperator, *sub.txtValue, f.cat.env, false);
    EXPECT_EQ(filterOf(f.cat), "[ColourId] = 7");
    EXPECT_EQ(f.cat.grid->rowCount(), 2);
}
