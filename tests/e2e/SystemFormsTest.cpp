// The designer's own forms on a demo database, as SYSTEM opens them: every sub-grid of a
// system catalog's form shows the rows of the record the form shows, counted against a
// direct query, and every field of every system form is wide enough to show its value.
#include "WalkSupport.h"

#include "mainwindow/frmMain.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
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

    void SetUp() override {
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
    frmMain* designer() {
        frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on-system"));
        EXPECT_NE(main, nullptr) << "SYSTEM's log-on did not reach the main window";
        return main;
    }
};

// The text a field box must show at least: its value's first word, or one letter when it
// is empty.
QString shortestText(const QString& value) {
    const QString word = value.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return word.isEmpty() ? QStringLiteral("M") : word.left(12);
}

// The fields of the page the form shows that are narrower than their shortest text.
QStringList tooNarrow(frmSingle* form) {
    QStringList faults;
    static const char* const arrays[] = {"fldStr_", "fldNumeric_", "fpDate_", "fldTime_"};
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        bool field = false;
        for (const char* a : arrays)
            field = field || w->objectName().startsWith(QLatin1String(a));
        if (!field)
            continue;
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (!edit)
            edit = w->findChild<QLineEdit*>();
        if (!edit || !edit->isVisible())
            continue;
        const QString text = shortestText(edit->text());
        const QFontMetrics fm(edit->font());
        // Frame and margins as the box itself counts them for its smallest size.
        const int chrome = edit->minimumSizeHint().width() - fm.maxWidth();
        const int needed = fm.horizontalAdvance(text) + qMax(chrome, 4);
        if (edit->width() < needed)
            faults
                << QStringLiteral("%1 (\"%2\": %3 < %4 px)").arg(w->objectName(), text).arg(edit->width()).arg(needed);
    }
    return faults;
}

// Shows every page of the form in turn and expects no field narrower than its value.
void expectFieldsWideEnough(frmSingle* form, const QString& what) {
    QTabBar* tabs = form->tabStrip() ? form->tabStrip()->tabBar() : nullptr;
    const int pages = tabs ? tabs->count() : 1;
    for (int i = 0; i < pages; ++i) {
        if (tabs) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            QApplication::processEvents();
        }
        const QStringList faults = tooNarrow(form);
        EXPECT_TRUE(faults.isEmpty()) << what.toStdString() << " page " << i + 1 << ": "
                                      << faults.join(QStringLiteral(", ")).toStdString();
    }
}

// The record form the sub-grid's Edit button opens on its first row, beside `parent`.
frmSingle* openSubRecord(frmSingle* parent, widgets::GridControl* rows) {
    rows->setRow(1);
    return qztest::clickStripButton(parent, rows, "EDIT") ? qztest::openRecordForm(parent) : nullptr;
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

TEST_P(SystemForms, EverySubGridShowsTheRowsOfTheRecordItsFormShows) {
    const std::vector<ParentRecord> parents = {
        {1,
         "qzCatalogId",
         "3",
         {{"Fields", "SELECT COUNT(*) FROM qzUserConfigCatalogDetails WHERE qzCatalogId = 3"},
          {"Tab Pages",
           "SELECT COUNT(*) FROM qzUserConfigCatalogTabs WHERE qzTabs = "
           "(SELECT qzTabs FROM qzUserConfigCatalog WHERE qzCatalogId = 3)"},
          {"Quick Filters",
           "SELECT COUNT(*) FROM qzUserConfigCatalogFilters WHERE qzFilter = "
           "(SELECT qzFilter FROM qzUserConfigCatalog WHERE qzCatalogId = 3)"},
          {"Toolbar", "SELECT COUNT(*) FROM qzUserConfigCatalogBar WHERE qzToolbarName = 'OrderBar'"},
          {"Events",
           "SELECT COUNT(*) FROM qzUserConfigCatalogCollection WHERE qzCollection = "
           "(SELECT qzCollection FROM qzUserConfigCatalog WHERE qzCatalogId = 3)"},
          {"Groups", "SELECT COUNT(*) FROM qzUserConfigCatalogGroups WHERE qzCatalogId = 3"},
          {"Views", "SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzCatalogId = 3"}}},
        {6,
         "qzUserId",
         "Demo",
         {{"Groups", "SELECT COUNT(*) FROM qzGroupUsersContainer WHERE qzUserId = 'Demo' AND qzGroup <> 'System'"}}},
        {11,
         "qzToolID",
         "7",
         {{"Parameters", "SELECT COUNT(*) FROM qzUserConfigCatalogToolParams WHERE qzToolId = 7"}}},
        {26, "qzLetterId", "6", {{"Sent To", "SELECT COUNT(*) FROM qzZSystemWebMailingListSent WHERE qzLetterId = 6"}}},
        {30,
         "qzGroup",
         "Users",
         {{"Members", "SELECT COUNT(*) FROM qzGroupUsersContainer WHERE qzGroup = 'Users'"},
          {"Catalog Rights", "SELECT COUNT(*) FROM qzUserConfigCatalogGroups WHERE qzGroup = 'Users'"}}},
    };
    frmMain* main = designer();
    ASSERT_NE(main, nullptr);
    for (const ParentRecord& parent : parents) {
        SCOPED_TRACE(
            QStringLiteral("catalog %1, %2 %3").arg(parent.catalog).arg(parent.keyColumn, parent.key).toStdString());
        widgets::GridControl* grid = qztest::openCatalog(main, parent.catalog);
        ASSERT_NE(grid, nullptr) << "the button bar does not open the catalog";
        ASSERT_TRUE(qztest::selectRow(grid, QString::fromLatin1(parent.keyColumn), QString::fromLatin1(parent.key)))
            << "no row for the record";
        frmSingle* form = qztest::openForm(main, "ID_EDIT");
        ASSERT_NE(form, nullptr) << "no record form opened";
        for (const SubGridPage& page : parent.pages) {
            SCOPED_TRACE(page.caption);
            const long expected = count(QString::fromLatin1(page.count));
            EXPECT_GT(expected, 0) << "the fixture gives the page no rows";
            ASSERT_TRUE(qztest::showPage(form, QString::fromLatin1(page.caption)));
            widgets::GridControl* rows = qztest::visibleSubGrid(form);
            ASSERT_NE(rows, nullptr) << "the page shows no sub-grid";
            EXPECT_EQ(rows->recordCount(), expected);
            const QString name =
                QString::fromLatin1(page.caption).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
            shot(form, QStringLiteral("catalog-%1-%2").arg(parent.catalog).arg(name));
            // The sub-catalog's own form on the page's first row: its fields wide enough too
            // (a read-only page offers no Edit button).
            widgets::ButtonStrip* strip = form->tlbMain(rows->property("qzSubGrid").toInt());
            if (!strip || !strip->isButtonVisible(QStringLiteral("EDIT")) ||
                !strip->isButtonEnabled(QStringLiteral("EDIT")))
                continue;
            if (frmSingle* row = openSubRecord(form, rows)) {
                expectFieldsWideEnough(row, QStringLiteral("the form of ") + QString::fromLatin1(page.caption));
                shot(row, QStringLiteral("catalog-%1-%2-row").arg(parent.catalog).arg(name));
                EXPECT_TRUE(qztest::closeWith(row, "Cancel")) << "the row's form stayed open";
            } else {
                ADD_FAILURE() << "the Edit button of the page opens no form";
            }
        }
        EXPECT_TRUE(qztest::closeWith(form, "Cancel")) << "the form stayed open";
    }
}

TEST_P(SystemForms, EveryFieldOfEverySystemFormIsWideEnoughForItsValue) {
    frmMain* main = designer();
    ASSERT_NE(main, nullptr);
    widgets::ButtonBar* bar = main->jsbbMain();
    QStringList keys;
    for (int g = 1; g <= bar->groupCount(); ++g)
        keys << bar->buttonKeys(g);
    ASSERT_FALSE(keys.isEmpty());
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        const int catalog = key.mid(1).toInt();
        // An object catalog starts its tool instead of a form.
        if (scalar(
                QStringLiteral("SELECT qzObjectFlag FROM qzZSystemConfigCatalog WHERE qzCatalogId = %1").arg(catalog))
                .toBool())
            continue;
        widgets::GridControl* grid = qztest::openCatalog(main, catalog);
        if (!grid || grid->recordCount() == 0)
            continue; // nothing to show a value of
        // The first record, below its group's header where the grid is grouped.
        int row = 1;
        while (row < grid->rowCount() && grid->rowData(row).rowType != 0)
            ++row;
        grid->setRow(row);
        QApplication::processEvents();
        frmSingle* form = qztest::openForm(main, "ID_EDIT");
        ASSERT_NE(form, nullptr) << "no record form opened";
        shot(form, QStringLiteral("catalog-%1").arg(catalog));
        expectFieldsWideEnough(form, QStringLiteral("catalog %1").arg(catalog));
        EXPECT_TRUE(qztest::closeWith(form, "Cancel")) << "the form stayed open";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SystemForms, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<ado::SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
