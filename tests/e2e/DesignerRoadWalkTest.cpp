// The designer's road walked again on the demo database, on both engines: rights that
// hold on every way in (the direct start "-C", a script's link), a user added after the
// last build who sees the catalogs at once, web settings whose number also names another
// catalog's schedule, a table of TEXT columns made a catalog, and Orders' customer picked
// from the menu catalog Customers on a form with a sub-grid that keeps its layout at any
// size; and an application over ISO-like code lists (countries, their subdivisions,
// currencies) whose key no write path can change, whose empty text column still gets its
// pick button, whose two- and three-letter codes show whole, whose sub-catalog is refused
// on the direct start like any other, and whose new group's first member gets in.
// Screenshots under build/screenshots/e2e-road/<engine>/<test>/.
#include "WalkSupport.h"

#include "catalog/CodeEnvCollection.h"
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
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <cstdlib>
#include <functional>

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
        // A new process: no catalog configuration of an earlier start (another database's).
        modMain::RemoveAllCodeEnvs();
        Session().gstrAppPath = m_dir.path();
        modMain::SetCommandArguments(
            QStringList{"-D", m_target->connection(), "-U", user, "-P", qztest::kWalkPassword} + more);
        modMain::Main();
        QApplication::processEvents();
    }

    // The designer's "world reference": countries keyed by their two letters, with a
    // currency column nobody has filled yet and notes of which one runs over lines, their
    // subdivisions (a sub-catalog), and the currencies as a pick-list source. Countries is
    // catalog 61 in the menu, its subdivisions 63, the currencies' list 62.
    void isoApplication() {
        m_db.Execute(QStringLiteral("CREATE TABLE IsoCurrencies (code VARCHAR(3) PRIMARY KEY, name TEXT)"));
        m_db.Execute(QStringLiteral("CREATE TABLE IsoCountries (alpha2 VARCHAR(2) PRIMARY KEY, alpha3 VARCHAR(3), "
                                    "numeric3 VARCHAR(3), name TEXT, official_name TEXT, currency TEXT, notes TEXT)"));
        m_db.Execute(
            QStringLiteral("CREATE TABLE IsoSubdivisions (code VARCHAR(6) PRIMARY KEY, country VARCHAR(2), name TEXT)"));
        for (const char* row : {"('EUR', 'Euro')", "('GBP', 'Pound Sterling')", "('GBX', 'Penny')", "('AWG', 'Florin')"})
            m_db.Execute(QStringLiteral("INSERT INTO IsoCurrencies (code, name) VALUES ") + QLatin1String(row));
        for (const char* row :
             {"('AW', 'ABW', '533', 'Aruba', NULL, NULL, NULL)",
              "('DE', 'DEU', '276', 'Germany', 'Federal Republic of Germany', NULL, NULL)",
              "('GB', 'GBR', '826', 'United Kingdom', 'United Kingdom of Great Britain and Northern Ireland', NULL, "
              "'Four countries.\nOne crown.')"})
            m_db.Execute(QStringLiteral("INSERT INTO IsoCountries VALUES ") + QLatin1String(row));
        for (const char* row : {"('GB-ENG', 'GB', 'England')", "('GB-SCT', 'GB', 'Scotland')",
                                "('GB-WLS', 'GB', 'Wales')", "('DE-BY', 'DE', 'Bavaria')"})
            m_db.Execute(QStringLiteral("INSERT INTO IsoSubdivisions VALUES ") + QLatin1String(row));
        const auto catalog = [&](int id, const char* type, const char* name, const char* source, int link) {
            m_db.Execute(QStringLiteral(
                             "INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, "
                             "qzFormGenerator, qzButtonGroup, qzIconIndex, qzLockColumns, qzObjectFlag, qzWebSettingId, "
                             "qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId) VALUES (%1, '%2', '%3', '%4', "
                             "'Default', 2, 19, 0, FALSE, 0, %5, 0)")
                             .arg(id)
                             .arg(QLatin1String(type), QLatin1String(name), QLatin1String(source))
                             .arg(link));
        };
        catalog(61, "M", "Countries",
                "SELECT alpha2, alpha3, numeric3, name, official_name, currency, notes FROM IsoCountries ORDER BY name",
                0);
        catalog(62, "C", "Currencies", "SELECT code, name FROM IsoCurrencies ORDER BY code", 1);
        catalog(63, "S", "Subdivisions", "SELECT code, country, name FROM IsoSubdivisions ORDER BY code", 0);
        m_db.Execute(
            QStringLiteral("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (61, 'Users', 1)"));
        build({61, 62, 63});
        // The designer gives the currency and the notes the currencies' pick list.
        m_db.Execute(QStringLiteral("UPDATE qzUserConfigCatalogDetails SET qzSubCatalogId = 62 WHERE qzCatalogId = 61 "
                                    "AND qzFieldName IN ('currency', 'notes')"));
        build({61});
    }

    // The Countries form of `alpha2` as Demo edits it from the grid.
    frmSingle* editCountry(frmMain* main, const QString& alpha2) {
        widgets::GridControl* grid = qztest::openCatalog(main, 61);
        if (!grid || !qztest::selectRow(grid, QStringLiteral("alpha2"), alpha2))
            return nullptr;
        return qztest::openForm(main, "ID_EDIT");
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
    // SQLite keeps the declared type of a column: one declared as long text is a memo.
    const bool sqlite = GetParam() == ado::SqlTarget::Sqlite;
    m_db.Execute(QStringLiteral("CREATE TABLE Suppliers (SupplierId INTEGER PRIMARY KEY, Name TEXT, Remarks TEXT, "
                                "Spare TEXT, Story %1)")
                     .arg(sqlite ? QStringLiteral("CLOB") : QStringLiteral("TEXT")));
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
        "'SELECT SupplierId, Name, Remarks, Spare, Story FROM Suppliers ORDER BY Name', 'Default', 2, 19, 0, FALSE, 0)"));
    m_db.Execute(QStringLiteral(
        "INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (60, 'Users', 1)"));
    build({60});
    // Short one-line values: a one-line field; a value over lines: a memo; no value yet: a
    // one-line field, for TEXT is the engines' one text type; declared long text: a memo.
    EXPECT_EQ(letter(60, "Name"), QStringLiteral("A"));
    EXPECT_EQ(letter(60, "Remarks"), QStringLiteral("E"));
    EXPECT_EQ(letter(60, "Spare"), QStringLiteral("A"));
    EXPECT_EQ(letter(60, "Story"), sqlite ? QStringLiteral("E") : QStringLiteral("A"));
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

// The box of a field and the index of its control in its array.
recordform::FormControl* fieldControl(frmSingle* form, const QString& field) {
    const recordform::FormControls& controls = form->controls();
    for (size_t i = 0; i < controls.aFieldInfo.size(); ++i)
        if (controls.aFieldInfo[i].strFieldName.compare(field, Qt::CaseInsensitive) == 0)
            return controls.ControlOf(qint32(i));
    return nullptr;
}

QString fieldText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* line = box ? box->findChild<QLineEdit*>() : nullptr)
        return line->text();
    return QString();
}

TEST_P(DesignerRoadWalk, ACountrysKeyRefusesEveryWriteAndItsCodesShowWhole) {
    isoApplication();
    // The currency column was empty at the build: a one-line field with its pick button;
    // the notes run over lines: a memo.
    EXPECT_EQ(letter(61, "currency"), QStringLiteral("A"));
    EXPECT_EQ(letter(61, "notes"), QStringLiteral("E"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT qzFieldPrompt FROM qzUserConfigCatalogDetails WHERE qzCatalogId = 61 "
                                    "AND qzFieldName = 'official_name'"))
                  .toString(),
              QStringLiteral("official name"));

    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("demo-log-on"));
    ASSERT_NE(main, nullptr);
    frmSingle* form = editCountry(main, QStringLiteral("GB"));
    ASSERT_NE(form, nullptr);
    shot(form, QStringLiteral("united-kingdom"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();

    recordform::FormControl* key = fieldControl(form, QStringLiteral("alpha2"));
    recordform::FormControl* currency = fieldControl(form, QStringLiteral("currency"));
    recordform::FormControl* notes = fieldControl(form, QStringLiteral("notes"));
    ASSERT_TRUE(key && currency && notes);
    auto* pick = form->findChild<QPushButton*>(QStringLiteral("fldStrButton_%1").arg(currency->Index()));
    ASSERT_NE(pick, nullptr) << "no pick button on the currency";
    EXPECT_TRUE(pick->isVisible());

    // Two- and three-letter codes show whole in their boxes.
    for (const char* code : {"alpha2", "alpha3", "numeric3"}) {
        QWidget* box = qztest::fieldBox(form, QLatin1String(code));
        ASSERT_NE(box, nullptr) << code;
        QLineEdit* line = qobject_cast<QLineEdit*>(box) ? qobject_cast<QLineEdit*>(box) : box->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr) << code;
        const QString text = line->text();
        EXPECT_FALSE(text.isEmpty()) << code;
        QStyleOptionFrame option;
        option.initFrom(line);
        const QRect room = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
        EXPECT_GE(room.width() - 4, line->fontMetrics().horizontalAdvance(text))
            << code << " \"" << text.toStdString() << "\" is clipped";
    }

    // Every way of writing into the stored key is refused, and says so.
    const QString refusal = QStringLiteral("alpha2 cannot be changed.");
    struct Path {
        const char* name;
        std::function<void()> write;
        bool says;
    };
    const Path paths[] = {
        {"the memo's pick list (F4, Down, Enter)",
         [&] {
             notes->widget()->setFocus();
             QTest::keyClick(notes->widget(), Qt::Key_F4);
             QApplication::processEvents();
             if (QWidget* list = QApplication::focusWidget(); list && list->window() != form)
                 qztest::pickNextWithKeys(list);
         },
         false},
        {"a pick list's write into the key's box",
         [&] { form->setField(QStringLiteral("fldStr"), key->Index(), recordform::frmSingle::Text, QStringLiteral("GBP")); },
         true},
        {"a script",
         [&] {
             ScriptContext ctx;
             ctx.frmCur = form;
             ctx.frmParentShow = main;
             bool set = false;
             QVariant value;
             main->codeEnv()->RunScript(QStringLiteral("DEFINE STRING SCREEN_alpha2 SCREEN_alpha2 = 'GBP'"), ctx, false,
                                        set, value);
         },
         true},
        {"a paste", [&] {
             QApplication::clipboard()->setText(QStringLiteral("GBP"));
             key->widget()->setFocus();
             QTest::keySequence(key->widget(), QKeySequence::Paste);
         },
         false},
    };
    for (const Path& path : paths) {
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        path.write();
        QApplication::processEvents();
        EXPECT_EQ(fieldText(key->widget()), QStringLiteral("GB")) << path.name;
        if (path.says)
            EXPECT_EQ(qztest::dialogs().messages(), QStringList{refusal}) << path.name;
        else
            EXPECT_TRUE(qztest::dialogs().messages().isEmpty())
                << path.name << ": " << qztest::dialogs().messages().join('|').toStdString();
    }
    // The memo's list wrote into the memo.
    EXPECT_TRUE(qobject_cast<QTextEdit*>(notes->widget()) &&
                !qobject_cast<QTextEdit*>(notes->widget())->toPlainText().contains(QLatin1String("One crown")))
        << "the pick did not reach the notes";
    shot(form, QStringLiteral("after-the-writes"));

    // A key changed behind the form's back is still not written.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    QLineEdit* keyLine = qobject_cast<QLineEdit*>(key->widget()) ? qobject_cast<QLineEdit*>(key->widget())
                                                                  : key->widget()->findChild<QLineEdit*>();
    ASSERT_NE(keyLine, nullptr);
    keyLine->setText(QStringLiteral("GBP"));
    qztest::closeWith(form, "Apply");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IsoCountries WHERE alpha2 = 'GB'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IsoCountries WHERE alpha2 = 'GBP'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IsoSubdivisions WHERE country = 'GB'")), 3);
    // The refused write keeps the form open with what it holds; leaving it asks, and No writes nothing.
    const QPointer<frmSingle> alive = form;
    ASSERT_TRUE(form->isVisible());
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Do you want to save the changes you made?")});
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IsoCountries WHERE alpha2 = 'GBP'")), 0);
    qztest::dialogs().clear();
}

TEST_P(DesignerRoadWalk, TheDirectStartOfASubCatalogAsksForTheRightsToo) {
    isoApplication();
    // Subdivisions, a sub-catalog, is one Users may not open: the designer unticks it.
    m_db.Execute(QStringLiteral("UPDATE qzUserConfigCatalogGroups SET qzSelect = 0 WHERE qzCatalogId = 63"));
    build({63});
    bool wronglyOpened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (frmSingle* form = qztest::openRecordForm(); form && form->isVisible()) {
            wronglyOpened = true;
            form->close();
        }
    });
    guard.start(50);
    qztest::dialogs().expectMsgBox();
    directStart(QString::fromLatin1(catalog::seed::kDemoUser), {"-C", "63", "-E", "code = 'GB-ENG'"});
    guard.stop();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Catalog 63 is not configured for this user."});
    EXPECT_FALSE(wronglyOpened) << "a sub-catalog the group may not open was opened";
    qztest::dialogs().clear();

    // Granted to Users and built, it opens on the record asked for.
    m_db.Execute(QStringLiteral("UPDATE qzUserConfigCatalogGroups SET qzSelect = 1 WHERE qzCatalogId = 63"));
    build({63});
    bool opened = false;
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (frmSingle* form = qztest::openRecordForm(); form && form->isVisible()) {
            opened = true;
            shown = fieldText(qztest::fieldBox(form, QStringLiteral("name")));
            shot(form, QStringLiteral("england"));
            form->close();
        }
    });
    closer.start(50);
    directStart(QString::fromLatin1(catalog::seed::kDemoUser), {"-C", "63", "-E", "code = 'GB-ENG'"});
    closer.stop();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown, QStringLiteral("England"));

    // With no rows to show (the designer emptied the table to load it again), the direct
    // start with no record asked for says so, where a form on no record would fail.
    m_db.Execute(QStringLiteral("DELETE FROM IsoSubdivisions"));
    opened = false;
    qztest::dialogs().expectMsgBox();
    closer.start(50);
    directStart(QString::fromLatin1(catalog::seed::kDemoUser), {"-C", "63"});
    closer.stop();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"No Item."});
    EXPECT_FALSE(opened);
    qztest::dialogs().clear();
}

TEST_P(DesignerRoadWalk, TheFirstMemberOfAGroupAddedAfterTheBuildGetsIn) {
    isoApplication();
    // A group for readers of the code lists, granted Countries; built while it has nobody.
    m_db.Execute(QStringLiteral("INSERT INTO qzGroup (qzGroup, qzDescription) VALUES ('Readers', 'Code lists')"));
    m_db.Execute(
        QStringLiteral("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (61, 'Readers', 1)"));
    build({61});
    // Then its first member.
    m_db.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('Rita', '%1')")
                     .arg(cipher::hashPassword(qztest::kWalkPassword)));
    m_db.Execute(QStringLiteral("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('Rita', 'Readers')"));

    frmMain* main = logOn(QStringLiteral("Rita"), QStringLiteral("rita-log-on"));
    ASSERT_NE(main, nullptr) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(main->jsbbMain()->hasButton(QStringLiteral("K61")));
    EXPECT_FALSE(main->jsbbMain()->hasButton(QStringLiteral("K3")));
    EXPECT_NE(qztest::openCatalog(main, 61), nullptr);
    shot(main, QStringLiteral("rita-sees-countries"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DesignerRoadWalk, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<ado::SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
