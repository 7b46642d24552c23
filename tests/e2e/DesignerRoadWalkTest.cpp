// The designer's road walked again on the demo database, on both engines: rights that
// hold on every way in (the direct start "-C", a script's link), a user added after the
// last build who sees the catalogs at once, web settings whose number also names another
// catalog's schedule, a table of TEXT columns made a catalog, and Orders' customer picked
// from the menu catalog Customers on a form with a sub-grid that keeps its layout at any
// size. Screenshots under build/screenshots/e2e-road/<engine>/<test>/.
#include "WalkSupport.h"

#include "catalog/ScriptEnvironment.h"
#include "catalog/build/BuildDriver.h"
#include "catalog/cCodeEnv.h"
#include "catalog/seed/DemoApplication.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "grid/frmNowShowing.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "recordform/form/frmSingle.h"
#include "recordform/layout/FormControls.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <cstdlib>

using recordform::frmSingle;

namespace {

class DesignerRoadWalk : public qztest::Walk {
protected:
    DesignerRoadWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "-road")) {}

    // The build as Build Layouts runs it for these catalogs; what it had to say.
    QStringList build(const QList<long>& ids) {
        catalog::build::BuildDriver driver(m_db, false);
        catalog::build::MemoryBuildList list(ids);
        EXPECT_TRUE(driver.BuildSelectedCatalogs(list));
        return driver.notes();
    }

    // The program started as a shortcut starts it for one catalog's record form.
    void directStart(const QString& user, const QStringList& more) {
        modMain::SetExitStatus(0);
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        modMain::SetCommandArguments(
            QStringList{"-D", m_target->connection(), "-U", user, "-P", qztest::kWalkPassword} + more);
        modMain::Main();
        QApplication::processEvents();
    }

    QString letter(long catalog, const char* field) {
        return scalar(QStringLiteral("SELECT qzFieldDataType FROM qzUserConfigCatalogDetails WHERE qzCatalogId = %1 "
                                     "AND qzFieldName = '%2'")
                          .arg(catalog)
                          .arg(QLatin1String(field)))
            .toString();
    }
};

// The visible boxes of a form's fields and its bottom buttons, in the form's coordinates.
QList<QRect> visibleFields(frmSingle* form) {
    QList<QRect> out;
    const recordform::FormControls& controls = form->controls();
    // The fields of the record: not the sub-grid, its toolbar and its combo, which stand
    // on their page by design.
    for (size_t i = 0; i < controls.aFieldInfo.size(); ++i)
        if (recordform::FormControl* c = controls.ControlOf(qint32(i));
            c && c->widget() && c->widget()->isVisible() && !controls.aFieldInfo[i].strFieldName.isEmpty() &&
            controls.aFieldInfo[i].strControlName != QLatin1String("gridEditSingle"))
            out << QRect(c->widget()->mapTo(form, QPoint(0, 0)), c->widget()->size());
    return out;
}

QList<QRect> bottomButtons(frmSingle* form) {
    QList<QRect> out;
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        const QString caption = b->text().remove(QLatin1Char('&'));
        if (b->isVisible() &&
            (caption == QLatin1String("Ok") || caption == QLatin1String("Cancel") ||
             caption == QLatin1String("Apply") || caption == QLatin1String("Delete")))
            out << QRect(b->mapTo(form, QPoint(0, 0)), b->size());
    }
    return out;
}

TEST_P(DesignerRoadWalk, RightsHoldOnEveryWayIn) {
    // The designer takes Contacts from the group Users; the build drops its views.
    m_db.Execute(QStringLiteral("UPDATE qzUserConfigCatalogGroups SET qzSelect = 0 WHERE qzCatalogId = 4"));
    build({4});
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzCatalogId = 4 AND "
                                   "qzGroup = 'Users'")),
              0);
    const long names = count(QStringLiteral("SELECT COUNT(*) FROM Contacts WHERE ContactName = 'Walked round'"));

    // The direct start of Contacts as Demo: refused, and it says so.
    qztest::dialogs().expectMsgBox();
    directStart(QString::fromLatin1(catalog::seed::kDemoUser), {"-C", "4", "-E", "ContactId = 1"});
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Catalog 4 is not configured for this user."});
    EXPECT_EQ(qztest::openRecordForm(), nullptr) << "a form of a catalog the group may not open";
    EXPECT_EQ(modMain::ExitStatus(), modMain::kExitDirectStartRefused) << "the program ends saying so";
    qztest::dialogs().clear();

    // With "-A" too.
    qztest::dialogs().expectMsgBox();
    directStart(QString::fromLatin1(catalog::seed::kDemoUser), {"-C", "4", "-A", "True", "-E", "4"});
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Catalog 4 is not configured for this user."});
    EXPECT_EQ(qztest::openRecordForm(), nullptr);
    EXPECT_EQ(modMain::ExitStatus(), modMain::kExitDirectStartRefused);
    qztest::dialogs().clear();

    // Orders, which Users may open, opens the same way; the start waits for its one form,
    // which the user then closes.
    bool opened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (frmSingle* orders = qztest::openRecordForm(); orders && orders->isVisible()) {
            opened = true;
            shot(orders, QStringLiteral("direct-start-orders"));
            orders->close();
        }
    });
    closer.start(50);
    directStart(QString::fromLatin1(catalog::seed::kDemoUser), {"-C", "3", "-E", "OrderId = 1"});
    closer.stop();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(opened) << "the direct start of a granted catalog opened nothing";
    EXPECT_EQ(modMain::ExitStatus(), 0);
    QApplication::processEvents();

    // In a session, a script's link to Contacts is refused as well.
    modMain::SetCommandArguments({QStringLiteral("-D"), m_target->connection()});
    Session() = SessionState{};
    Session().gstrAppPath = m_dir.path();
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("demo-log-on"));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->jsbbMain()->hasButton(QStringLiteral("K4")));
    ASSERT_NE(qztest::openCatalog(main, 3), nullptr);
    ScriptContext ctx;
    ctx.frmParentShow = main;
    bool set = false;
    QVariant value;
    qztest::dialogs().expectMsgBox();
    main->codeEnv()->RunScript(QStringLiteral("DEFINE OBJECT x x.EDITITEM '4,ContactId = 1'"), ctx, false, set, value);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Catalog 4 is not configured for this user."});
    EXPECT_EQ(qztest::openRecordForm(main), nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Contacts WHERE ContactName = 'Walked round'")), names);
}

TEST_P(DesignerRoadWalk, AUserAddedAfterTheBuildSeesTheCatalogsAtOnce) {
    // The designer adds Nora to Users; nobody runs Build Layouts.
    m_db.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('Nora', '%1')")
                     .arg(cipher::hashPassword(qztest::kWalkPassword)));
    m_db.Execute(QStringLiteral("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('Nora', 'Users')"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzUserId = 'Nora'")), 0);

    frmMain* main = logOn(QStringLiteral("Nora"), QStringLiteral("nora-log-on"));
    ASSERT_NE(main, nullptr) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    for (int catalog : {1, 2, 3, 4})
        EXPECT_TRUE(main->jsbbMain()->hasButton(QStringLiteral("K%1").arg(catalog))) << catalog;
    EXPECT_NE(qztest::openCatalog(main, 3), nullptr);
    shot(main, QStringLiteral("nora-sees-orders"));
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzUserId = 'Nora'")), 0);
    // Demo's own views are left as they were.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzUserId = 'Demo'")), 0);
}

TEST_P(DesignerRoadWalk, WebSettingsOfCustomersLeaveTheOrdersScheduleWithOrders) {
    // The demo's own settings 1 make way for these, by order date.
    m_db.Execute(QStringLiteral("DELETE FROM qzZSystemMasterSettings WHERE qzSettingId = 1"));
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzZSystemMasterSettings"), m_db, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew({QStringLiteral("qzSettingId"), QStringLiteral("qzSettingDescription"),
               QStringLiteral("qzUniqueIdColumn"), QStringLiteral("qzDescriptionColumn"),
               QStringLiteral("qzStartDateColumn")},
              {1, QStringLiteral("Orders by date"), QStringLiteral("OrderId"), QStringLiteral("CustomerId"),
               QStringLiteral("OrderDate")});
    rs.Close();
    m_db.Execute(QStringLiteral("UPDATE qzUserConfigCatalog SET qzWebSettingId = 1 WHERE qzCatalogId IN (1, 3)"));
    const QStringList notes = build({1, 3});
    ASSERT_EQ(notes.size(), 1) << notes.join('|').toStdString();
    EXPECT_TRUE(notes.first().startsWith(QStringLiteral("Schedule / Web Id 1 of \"Customers\"")))
        << notes.first().toStdString();
    EXPECT_TRUE(notes.first().contains(QStringLiteral("OrderId"))) << notes.first().toStdString();
    // The web pages still find Customers' settings by the same number.
    EXPECT_EQ(count(QStringLiteral("SELECT qzWebSettingId FROM qzUserConfigCatalog WHERE qzCatalogId = 1")), 1);

    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("demo-log-on"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(qztest::openCatalog(main, 1), nullptr);
    EXPECT_TRUE(main->codeEnv()->strSchedule().isEmpty());
    ASSERT_NE(qztest::openCatalog(main, 3), nullptr);
    EXPECT_EQ(main->codeEnv()->strSchedule(), QStringLiteral("1"));
    ASSERT_NE(qztest::openCatalog(main, 1), nullptr);
    shot(main, QStringLiteral("customers-without-schedule"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(DesignerRoadWalk, TextColumnsBecomeOneLineFieldsUnlessTheyRunLong) {
    m_db.Execute(
        QStringLiteral("CREATE TABLE Suppliers (SupplierId INTEGER PRIMARY KEY, Name TEXT, Remarks TEXT, Spare TEXT)"));
    ado::Recordset rows;
    rows.Open(QStringLiteral("SELECT * FROM Suppliers"), m_db, ado::adOpenKeyset, ado::adLockOptimistic);
    rows.AddNew({QStringLiteral("SupplierId"), QStringLiteral("Name"), QStringLiteral("Remarks")},
                {1, QStringLiteral("Hallberg Papier"), QStringLiteral("Delivers on Mondays")});
    rows.AddNew({QStringLiteral("SupplierId"), QStringLiteral("Name"), QStringLiteral("Remarks")},
                {2, QStringLiteral("Nordlicht Tinten"), QStringLiteral("Call first.\nAsk for Jana.")});
    rows.Close();
    m_db.Execute(QStringLiteral(
        "INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, "
        "qzButtonGroup, qzIconIndex, qzLockColumns, qzObjectFlag, qzWebSettingId) VALUES (60, 'M', 'Suppliers', "
        "'SELECT SupplierId, Name, Remarks, Spare FROM Suppliers ORDER BY Name', 'Default', 2, 19, 0, FALSE, 0)"));
    m_db.Execute(QStringLiteral(
        "INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (60, 'Users', 1)"));
    build({60});
    // Short one-line values: a one-line field; a value over lines: a memo; nothing to go
    // by: a memo, as before.
    EXPECT_EQ(letter(60, "Name"), QStringLiteral("A"));
    EXPECT_EQ(letter(60, "Remarks"), QStringLiteral("E"));
    EXPECT_EQ(letter(60, "Spare"), QStringLiteral("E"));
}

TEST_P(DesignerRoadWalk, OrdersPickTheirCustomerFromTheMenuCatalogAndKeepTheirLayout) {
    // The designer points Orders' customer at the menu catalog Customers.
    m_db.Execute(QStringLiteral(
        "UPDATE qzUserConfigCatalogDetails SET qzSubCatalogId = 1 WHERE qzCatalogId = 3 AND qzFieldName = 'CustomerId'"));
    build({3});

    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("demo-log-on"));
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = qztest::openCatalog(main, 3);
    ASSERT_NE(grid, nullptr);
    frmSingle* form = qztest::openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    shot(form, QStringLiteral("orders-form"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();

    // The field has a button, and the list drops down under the field.
    QWidget* list = qztest::openPickList(form);
    ASSERT_NE(list, nullptr) << "no pick list from the field's button";
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    QWidget* popup = list->window();
    QWidget* field = qztest::fieldBox(form, QStringLiteral("CustomerId"));
    ASSERT_NE(field, nullptr);
    const QPoint under = field->mapToGlobal(QPoint(0, field->height()));
    EXPECT_LE(std::abs(popup->geometry().top() - under.y()), 40) << "not under the field";
    // A list wider than the room right of the field moves left to stay on the screen.
    const int right = popup->screen()->availableGeometry().right();
    const int left = std::min(under.x(), right + 1 - popup->frameGeometry().width());
    EXPECT_LE(std::abs(popup->geometry().left() - left), 40) << "not under the field";
    shot(popup, QStringLiteral("pick-list-under-field"));
    qztest::pickNextWithKeys(list);
    QApplication::processEvents();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();

    // Every field of the first page is there, none on the Lines page.
    ASSERT_TRUE(qztest::showPage(form, QStringLiteral("Lines")));
    EXPECT_NE(qztest::visibleSubGrid(form), nullptr);
    EXPECT_TRUE(visibleFields(form).isEmpty()) << "fields spilt onto the sub-grid's page";
    ASSERT_TRUE(qztest::showPage(form, QStringLiteral("Order")));

    // At any size the buttons stay clear of the fields.
    for (const QSize size : {form->size(), form->size() + QSize(200, 150), form->size() - QSize(120, 80)}) {
        form->resize(size);
        QApplication::processEvents();
        const QList<QRect> fields = visibleFields(form);
        EXPECT_FALSE(fields.isEmpty());
        for (const QRect& b : bottomButtons(form))
            for (const QRect& f : fields)
                EXPECT_FALSE(b.intersects(f)) << "a button over a field at " << size.width() << "x" << size.height();
        shot(form, QStringLiteral("orders-form-%1x%2").arg(size.width()).arg(size.height()));
    }
    qztest::closeWith(form, "Cancel");
}

INSTANTIATE_TEST_SUITE_P(Engines, DesignerRoadWalk, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<ado::SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
