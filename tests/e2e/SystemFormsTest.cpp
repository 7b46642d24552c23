// The designer's own forms on a demo database, as SYSTEM opens them: every sub-grid of a
// system catalog's form shows the rows of the record the form shows, counted against a
// direct query.
#include "WalkSupport.h"

#include "mainwindow/frmMain.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using recordform::frmSingle;

namespace {

class SystemForms : public qztest::Walk {
protected:
    SystemForms() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "-system-forms")) {}

    void SetUp() override
    {
        Walk::SetUp();
        if (HasFatalFailure())
            return;
        // Rows for the parents the demo leaves without children: a toolbar on Orders with
        // one button, a tool with a parameter, a letter sent to one subscriber.
        for (const char* sql : {
                 "UPDATE qzUserConfigCatalog SET qzToolbarName = 'OrderBar' WHERE qzCatalogId = 3",
                 "INSERT INTO qzUserConfigCatalogTool (qzToolID, qzToolMode, qzDisplayName, qzCatalogId) "
                 "VALUES (7, 'EDIT', 'Open Customer', 1)",
                 "INSERT INTO qzUserConfigCatalogToolParams (qzToolId, qzParamId, qzLinkField, qzLinkValue) "
                 "VALUES (7, 1, 'CustomerId', '{CustomerId}')",
                 "INSERT INTO qzUserConfigCatalogToolParams (qzToolId, qzParamId, qzLinkField, qzLinkValue) "
                 "VALUES (7, 2, 'Mode', 'EDIT')",
                 "INSERT INTO qzUserConfigCatalogBar (qzBarID, qzToolbarName, qzButtonRow, qzBandName) "
                 "VALUES (4, 'OrderBar', 1, 'Orders')",
                 "INSERT INTO qzUserConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, "
                 "qzSubButtonNumber) VALUES (4, 7, 0, 1, 0)",
                 "INSERT INTO qzZSystemWebMailingList (qzNameId, qzListId, qzEmail, qzFullName) "
                 "VALUES (5, 1, 'ann@example.org', 'Ann')",
                 "INSERT INTO qzZSystemWebMailingListLetters (qzLetterId, qzListId, qzLetterName) "
                 "VALUES (6, 1, 'News')",
                 "INSERT INTO qzZSystemWebMailingListSent (qzSentId, qzNameId, qzLetterId) VALUES (8, 5, 6)",
             })
            m_db.Execute(QString::fromLatin1(sql));
    }

    // SYSTEM's designer window.
    frmMain* designer()
    {
        frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on-system"));
        EXPECT_NE(main, nullptr) << "SYSTEM's log-on did not reach the main window";
        return main;
    }
};

// The system catalog `catalog` opened from the button bar.
widgets::GridControl* openCatalog(frmMain* main, int catalog)
{
    widgets::ButtonBar* bar = main->jsbbMain();
    QWidget* button = bar->hasButton(QStringLiteral("K%1").arg(catalog)) ? bar->button(QStringLiteral("K%1").arg(catalog)) : nullptr;
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return main->currentCatalog() == catalog ? main->jsgxMain() : nullptr;
}

// Moves the grid to the row whose column `key` shows `value`; false when none does.
bool selectRow(widgets::GridControl* grid, const QString& key, const QString& value)
{
    widgets::GridColumn* column = grid->column(key);
    if (!column)
        return false;
    for (int row = 1; row <= grid->rowCount(); ++row)
        if (grid->rowData(row).cellText(column->index()).trimmed() == value) {
            grid->setRow(row);
            QApplication::processEvents();
            return true;
        }
    return false;
}

// Shows the form's page of that caption as a click on its tab does; false when none.
bool showPage(frmSingle* form, const QString& caption)
{
    QTabBar* tabs = form->tabStrip() ? form->tabStrip()->tabBar() : nullptr;
    if (!tabs)
        return false;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(QLatin1Char('&')) == caption) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            QApplication::processEvents();
            return tabs->currentIndex() == i;
        }
    return false;
}

// The sub-grid on the page the form shows.
widgets::GridControl* visibleSubGrid(frmSingle* form)
{
    for (auto* g : form->findChildren<widgets::GridControl*>())
        if (g->isVisible() && g->objectName().startsWith(QLatin1String("gridEditSingle")))
            return g;
    return nullptr;
}

struct SubGridPage {
    const char* caption;
    const char* count; // the rows the page must show, as a direct query
};

struct ParentRecord {
    int catalog;
    const char* keyColumn;
    const char* key;
    std::vector<SubGridPage> pages;
};

TEST_P(SystemForms, EverySubGridShowsTheRowsOfTheRecordItsFormShows)
{
    const std::vector<ParentRecord> parents = {
        {1, "qzCatalogId", "3",
         {{"Fields", "SELECT COUNT(*) FROM qzUserConfigCatalogDetails WHERE qzCatalogId = 3"},
          {"Tab Pages", "SELECT COUNT(*) FROM qzUserConfigCatalogTabs WHERE qzTabs = "
                        "(SELECT qzTabs FROM qzUserConfigCatalog WHERE qzCatalogId = 3)"},
          {"Quick Filters", "SELECT COUNT(*) FROM qzUserConfigCatalogFilters WHERE qzFilter = "
                            "(SELECT qzFilter FROM qzUserConfigCatalog WHERE qzCatalogId = 3)"},
          {"Toolbar", "SELECT COUNT(*) FROM qzUserConfigCatalogBar WHERE qzToolbarName = 'OrderBar'"},
          {"Events", "SELECT COUNT(*) FROM qzUserConfigCatalogCollection WHERE qzCollection = "
                     "(SELECT qzCollection FROM qzUserConfigCatalog WHERE qzCatalogId = 3)"},
          {"Groups", "SELECT COUNT(*) FROM qzUserConfigCatalogGroups WHERE qzCatalogId = 3"},
          {"Views", "SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzCatalogId = 3"}}},
        {6, "qzUserId", "Demo",
         {{"Groups", "SELECT COUNT(*) FROM qzGroupUsersContainer WHERE qzUserId = 'Demo' AND qzGroup <> 'System'"}}},
        {11, "qzToolID", "7", {{"Parameters", "SELECT COUNT(*) FROM qzUserConfigCatalogToolParams WHERE qzToolId = 7"}}},
        {26, "qzLetterId", "6", {{"Sent To", "SELECT COUNT(*) FROM qzZSystemWebMailingListSent WHERE qzLetterId = 6"}}},
        {30, "qzGroup", "Users",
         {{"Members", "SELECT COUNT(*) FROM qzGroupUsersContainer WHERE qzGroup = 'Users'"},
          {"Catalog Rights", "SELECT COUNT(*) FROM qzUserConfigCatalogGroups WHERE qzGroup = 'Users'"}}},
    };
    frmMain* main = designer();
    ASSERT_NE(main, nullptr);
    for (const ParentRecord& parent : parents) {
        SCOPED_TRACE(QStringLiteral("catalog %1, %2 %3").arg(parent.catalog).arg(parent.keyColumn, parent.key).toStdString());
        widgets::GridControl* grid = openCatalog(main, parent.catalog);
        ASSERT_NE(grid, nullptr) << "the button bar does not open the catalog";
        ASSERT_TRUE(selectRow(grid, QString::fromLatin1(parent.keyColumn), QString::fromLatin1(parent.key)))
            << "no row for the record";
        frmSingle* form = qztest::openForm(main, "ID_EDIT");
        ASSERT_NE(form, nullptr) << "no record form opened";
        for (const SubGridPage& page : parent.pages) {
            SCOPED_TRACE(page.caption);
            const long expected = count(QString::fromLatin1(page.count));
            EXPECT_GT(expected, 0) << "the fixture gives the page no rows";
            ASSERT_TRUE(showPage(form, QString::fromLatin1(page.caption)));
            widgets::GridControl* rows = visibleSubGrid(form);
            ASSERT_NE(rows, nullptr) << "the page shows no sub-grid";
            EXPECT_EQ(rows->recordCount(), expected);
            shot(form, QStringLiteral("catalog-%1-%2").arg(parent.catalog).arg(QString::fromLatin1(page.caption)
                                                                                  .toLower()
                                                                                  .replace(QLatin1Char(' '), QLatin1Char('-'))));
        }
        EXPECT_TRUE(qztest::closeWith(form, "Cancel")) << "the form stayed open";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SystemForms, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<ado::SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
