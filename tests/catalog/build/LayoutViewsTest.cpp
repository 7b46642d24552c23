// The steps of a build after the field pass: the default grid layout stored in qzLD, the
// compiled record and the default views, on SQLite and on the PostgreSQL server of the run.
#include "BuildFixture.h"
#include "../../support/TestSupport.h"

#include "catalog/ConfigReaders.h"
#include "platform/widgets/grid/GridLayout.h"

using adotest::Engine;

namespace {

// Reads back what a build leaves in the database. The tests change configuration rows with SQL,
// build again and compare the stored layout, views and messages.
class BuildLayout : public catalog::buildtest::CatalogBuild {
protected:
    // The stored default layout of a catalog; nothing when it has none.
    std::optional<widgets::GridLayout> layout(long id) {
        ado::Recordset rs =
            conn.Execute(QStringLiteral("SELECT qzLD FROM qzUserConfigCatalogXe WHERE qzCatalogId=%1").arg(id));
        // Four cases end in nothing: no record, empty bytes, bytes that do not decode, and text
        // that is no layout. Tests that go on to use the layout therefore assert has_value()
        // first.
        if (rs.IsEOF())
            return std::nullopt;
        const QByteArray bytes = rs.Fields(0).Value().toByteArray();
        if (bytes.isEmpty())
            return std::nullopt;
        const auto text = widgets::layoutFromBytes(bytes);
        if (!text)
            return std::nullopt;
        widgets::GridLayout l;
        if (!l.fromJson(*text))
            return std::nullopt;
        return l;
    }

    // One string per view, as style|group|user|name in the order of the ids. Null and blank look
    // alike, so the directory view shared by Sales reads "D|Sales||Sales: Directory".
    QStringList views(long id) {
        QStringList out;
        ado::Recordset rs = conn.Execute(QStringLiteral("SELECT qzViewStyle, qzGroup, qzUserId, qzDisplayName FROM "
                                                        "qzUserConfigCatalogViews WHERE qzCatalogId=%1 ORDER BY "
                                                        "qzViewId")
                                             .arg(id));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList v;
            for (int i = 0; i < 4; ++i)
                v << (vb::IsNull(rs.Fields(i).Value()) ? QString() : rs.Fields(i).Value().toString());
            out << v.join('|');
        }
        return out;
    }

    void generator(const QString& name, const QString& columns, const QString& values) {
        // Columns and values go into the statement as they are given, so text values need their
        // own quotes and the two lists must match in number and order.
        exec(QStringLiteral("INSERT INTO qzUserConfigCatalogGenerator (qzFormGenerator, %1) VALUES ('%2', %3)")
                 .arg(columns, name, values));
        // Without a WHERE this assigns the generator to the catalogs that exist at this moment, so
        // call it after addCatalog.
        exec(QStringLiteral("UPDATE qzUserConfigCatalog SET qzFormGenerator='%1'").arg(name));
    }
};

// The order is key, caption, visible, sort type, alignment, edit type, width, format, aggregate;
// the expected strings below follow it.
QString columnText(const widgets::GridColumn& c) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(c.key(), c.caption(), c.visible() ? "True" : "False")
        .arg(c.sortType())
        .arg(c.textAlignment())
        .arg(c.editType())
        .arg(c.width())
        .arg(c.format())
        .arg(c.aggregate());
}

} // namespace

TEST_P(BuildLayout, ColumnsFootersStylesGroupingAndPreview) {
    exec("CREATE TABLE Tasks (Id INTEGER PRIMARY KEY, Title VARCHAR(40), Due DATE, Starts DATE, "
         "Notes TEXT, Amount NUMERIC(10,2), Remarks TEXT, Cost NUMERIC(10,2))");
    // Notes that run over lines make the TEXT columns memos.
    exec("INSERT INTO Tasks (Id, Notes, Remarks) VALUES (1, 'Call first.\nThen write.', 'Two\nlines')");
    // The SELECT fixes the column numbers used below: Title 1, Due 2, Starts 3, Notes 4, Amount 5,
    // Remarks 6, Cost 7.
    addCatalog(20, "SELECT Title, Due, Starts, Notes, Amount, Remarks, Cost FROM Tasks");
    // Of this list 2 and 3 become groups and 1, 5, 6 and 7 sort keys. 'x' is no number and 9 lies
    // beyond the seven columns, so neither yields a key, and the 4 in ninth place is not used.
    exec("UPDATE qzUserConfigCatalog SET qzGroupColumn=' 2,x,9,3,1,5,6,7,4', qzFormatRowName='Late', "
         "qzLockColumns=2 WHERE qzCatalogId=20");
    generator("GridGen",
              "qzShowAutoPreview, qzAutoPreviewLines, qzAutoPreviewIndent, qzAllowAdd, "
              "qzAllowModify, qzDisplayOnlyGrid",
              "True, 4, 500, True, True, True");
    exec("INSERT INTO qzUserConfigFormat (qzFormatName, qzTypeTime, qzFooterFunction) VALUES ('Clock', True, NULL)");
    // The footer function is stored in small letters and is still recognised: Amount gets
    // aggregate 2.
    exec(
        "INSERT INTO qzUserConfigFormat (qzFormatName, qzFooterFunction, qzFooterPrefix) VALUES ('Sum', 'sum', 'T: ')");
    exec("INSERT INTO qzUserConfigFormat (qzFormatName, qzFooterFunction) VALUES ('Total', 'TOTAL')");
    for (const auto& [order, name, bold] :
         {std::tuple{1, "Late", "True"}, {2, "late", "False"}, {3, "Late", "False"}, {4, "Late", "True"}})
        exec(QStringLiteral("INSERT INTO qzUserConfigFormatRow (qzFormatName, qzOrder, qzFontBold, qzForeColor) "
                            "VALUES ('%1', %2, %3, 255)")
                 .arg(name)
                 .arg(order)
                 .arg(bold));
    // The first build creates the detail rows that the updates below change; before it they would
    // match nothing. The second build keeps those edits and makes the layout from them.
    build(20);
    exec("UPDATE qzUserConfigCatalogDetails SET qzShortPrompt='Due Date' WHERE qzFieldName='Due'");
    // The overriding width of 10 comes out as 600 in the grid, 60 for each unit.
    exec("UPDATE qzUserConfigCatalogDetails SET qzFormatName='Clock', qzOverrideGridColWidth=True, qzGridColWidth=10 "
         "WHERE qzFieldName='Starts'");
    exec("UPDATE qzUserConfigCatalogDetails SET qzFormatName='Sum' WHERE qzFieldName='Amount'");
    exec("UPDATE qzUserConfigCatalogDetails SET qzFormatName='Total' WHERE qzFieldName='Cost'");
    // A column switched off stays in the layout with visible False, so the numbers of the columns
    // after it do not shift.
    exec("UPDATE qzUserConfigCatalogDetails SET qzVisibleInGrid=False WHERE qzFieldName='Title'");
    exec("UPDATE qzUserConfigCatalogDetails SET qzCalculated=True WHERE qzFieldName='Cost'");
    build(20);

    const auto l = layout(20);
    ASSERT_TRUE(l.has_value());
    QStringList columns;
    // Columns are counted from 1, as in the group and sort keys.
    for (int i = 1; i <= l->columnCount(); ++i)
        columns << columnText(*l->column(i));
    // Notes is hidden although nothing switched it off: as the preview column its text appears
    // under the row instead. Remarks, the other memo, stays visible. Due takes its caption from
    // the short prompt, and Starts its time format from 'Clock'.
    EXPECT_EQ(columns,
              (QStringList{"Title|Title|False|1|0|1|2000||0", "Due|Due Date|True|3|0|4|1400|Short Date|0",
                           "Starts|Starts|True|5|0|1|600|Short Time|0", "Notes|Notes|False|1|0|1|2000||0",
                           "Amount|Amount|True|2|2|1|1200||2", "Remarks|Remarks|True|1|0|1|2000||0",
                           "Cost|Cost|True|2|2|1|1200||0"}))
        << columns.join('\n').toStdString();
    EXPECT_EQ(l->column("Amount")->totalPrefix(), "T: ");
    EXPECT_EQ(l->column("Amount")->totalFormat(), QString(15, '#'));
    EXPECT_EQ(l->groups, (std::vector<widgets::GridSortKey>{{2, 1}, {3, 1}}));
    EXPECT_EQ(l->sortKeys, (std::vector<widgets::GridSortKey>{{1, 1}, {5, 1}, {6, 1}, {7, 1}}));
    // Of the four stored rules those with order 1, 3 and 4 match 'Late' letter for letter, which
    // gives bold, not bold, bold.
    ASSERT_EQ(l->formatStyles.size(), 3u);
    EXPECT_EQ(l->formatStyles[0].name, "Style1");
    EXPECT_TRUE(l->formatStyles[0].bold);
    EXPECT_FALSE(l->formatStyles[1].bold) << "the rule in other case gets no style";
    EXPECT_TRUE(l->formatStyles[2].bold);
    // The rules were stored without a back colour; this is the value used then.
    EXPECT_EQ(l->formatStyles[2].backColor, 16777215);
    EXPECT_EQ(l->formatStyles[2].foreColor, 255);
    const widgets::GridOptions& o = l->options;
    EXPECT_EQ(o.totalsRow, 2);
    // The generator allows changes, but the display-only switch overrules that.
    EXPECT_FALSE(o.allowEdit) << "a display-only grid";
    EXPECT_FALSE(o.allowDelete);
    EXPECT_TRUE(o.allowAddNew) << "adding is not display-only's business";
    EXPECT_EQ(o.previewColumn, "Notes") << "the first memo in page and tab order";
    EXPECT_EQ(o.previewLines, 4);
    EXPECT_EQ(o.previewIndent, 500);
    // These two values change to -1 and 2 in the last build of this test, where preview and
    // grouping are both gone.
    EXPECT_EQ(o.gridLines, 2);
    EXPECT_EQ(o.gridLineStyle, 0);
    // Taken from qzLockColumns of the catalog row.
    EXPECT_EQ(o.frozenColumns, 2);

    // A memo kept out of the grid is no preview: the next one is.
    exec("UPDATE qzUserConfigCatalogDetails SET qzVisibleInGrid=False WHERE qzFieldName='Notes'");
    build(20);
    const auto hidden = layout(20);
    ASSERT_TRUE(hidden.has_value());
    EXPECT_EQ(hidden->options.previewColumn, "Remarks");
    EXPECT_FALSE(hidden->column("Notes")->visible());

    // Without a memo there is no preview; without a footer no totals row.
    exec("UPDATE qzUserConfigCatalog SET qzDataSource='SELECT Title, Due, Cost FROM Tasks', qzGroupColumn=NULL");
    // Cost still has its format 'Total', but that gives no aggregate, so the layout is left
    // without a totals row.
    build(20);
    const auto plain = layout(20);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->columnCount(), 3);
    EXPECT_EQ(plain->options.previewColumn, "");
    EXPECT_EQ(plain->options.gridLines, -1);
    EXPECT_EQ(plain->options.gridLineStyle, 2);
    EXPECT_EQ(plain->options.totalsRow, 0);
    EXPECT_TRUE(plain->groups.empty());
}

// A cell emptied in the grid is stored as the record form stores it: Null for a text (which
// may refer to another table or be unique), Null or zero for a number as the field says.
TEST_P(BuildLayout, AnEmptiedCellIsStoredAsTheFormStoresIt) {
    // Makers must exist before Brands, whose Maker column refers to it.
    exec("CREATE TABLE Makers (Code VARCHAR(4) PRIMARY KEY)");
    exec("CREATE TABLE Brands (Name VARCHAR(40) PRIMARY KEY, Maker VARCHAR(4) UNIQUE REFERENCES Makers (Code), "
         "Notes TEXT, Rank INTEGER, Score INTEGER)");
    addCatalog(25, "SELECT Name, Maker, Notes, Rank, Score FROM Brands");
    build(25);
    // Rank and Score are both INTEGER and differ in this switch alone, so it accounts for their
    // different results. The detail row exists only after the first build, hence the second one.
    exec("UPDATE qzUserConfigCatalogDetails SET qzDBZero=True WHERE qzFieldName='Score'");
    build(25);
    const auto l = layout(25);
    ASSERT_TRUE(l.has_value());
    QStringList stored;
    // An emptyValue of 1 stands for Null; the label for the rest covers any other value.
    for (int i = 1; i <= l->columnCount(); ++i)
        stored << l->column(i)->key() + u'=' + (l->column(i)->emptyValue() == 1 ? "Null" : "zero or empty text");
    EXPECT_EQ(stored, (QStringList{"Name=Null", "Maker=Null", "Notes=Null", "Rank=Null", "Score=zero or empty text"}));
}

TEST_P(BuildLayout, ViewsFollowTheSwitchesAndTheGrants) {
    exec("CREATE TABLE People (Id INTEGER PRIMARY KEY, Name VARCHAR(40))");
    addCatalog(30, "SELECT Id, Name FROM People");
    // Four views are switched on: three shared styles and a card for each user. The directory name
    // is NULL, so the view falls back to "Directory".
    generator("Views",
              "qzPublicDirectoryView, qzPublicCardView, qzPublicHeaderView, qzUserCardView, "
              "qzDirectoryViewName",
              "True, True, True, True, NULL");
    // Sales and Support will be granted the catalog, Closed will be refused it, and O'Brien gets
    // no grant row at all; the last two must end up without views.
    for (const char* g : {"Sales", "Support", "Closed", "O'Brien"})
        exec(QStringLiteral("INSERT INTO qzGroup (qzGroup) VALUES ('%1')").arg(QString(g).replace("'", "''")));
    exec("INSERT INTO qzGroupUsers (qzUserId) VALUES ('anna')");
    exec("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('anna', 'Sales')");
    exec("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('anna', 'Support')");
    exec("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('anna', 'Closed')");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (30, 'Sales', 1)");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (30, 'Support', 1)");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (30, 'Closed', 0)");
    // A grant to the blank group counts as one, and its views are named "Shared".
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (30, '', 1)");
    // A directory view of anna's that no switch offers and that names no group, so the build must
    // remove it.
    exec("INSERT INTO qzUserConfigCatalogViews (qzCatalogId, qzViewStyle, qzUserId, qzDisplayName) "
         "VALUES (30, 'D', 'anna', 'saved')");
    exec("INSERT INTO qzGroupUsersViewsLastUsed (qzUserId, qzCatalogId, qzViewId) VALUES ('anna', 30, 1)");
    exec("INSERT INTO qzGroupUsersViewsLastUsed (qzUserId, qzCatalogId, qzViewId) VALUES ('System', 30, 1)");
    build(30);
    QStringList all = views(30);
    // Three granted groups with three shared styles make nine views. anna adds a card for each
    // granted group she belongs to, which leaves out Closed, so eleven are expected.
    QStringList expected;
    for (const QString g : {"Sales", "Support", ""})
        for (const auto& [style, name] :
             {std::pair<QString, QString>{"D", "Directory"}, {"C", "Card"}, {"H", "Card Header"}})
            expected << QStringLiteral("%1|%2||%3: %4").arg(style, g, g.isEmpty() ? "Shared" : g, name);
    expected << "C|Sales|anna|anna: Card"
             << "C|Support|anna|anna: Card";
    // Both lists are sorted because the order in which the build adds views is not part of this
    // test.
    all.sort();
    expected.sort();
    EXPECT_EQ(all, expected);
    EXPECT_EQ(conn.Execute("SELECT qzUserId FROM qzGroupUsersViewsLastUsed").Fields(0).Value().toString(), "System")
        << "a last-used row whose view is gone goes; System's rows are the system set's";

    exec("UPDATE qzUserConfigCatalogGenerator SET qzPublicDirectoryView=False, qzPublicCardView=False, "
         "qzPublicHeaderView=False, qzUserCardView=False WHERE qzFormGenerator='Views'");
    // With the four switches off the views made by the build before are removed again, the shared
    // ones as well as anna's.
    build(30);
    EXPECT_TRUE(views(30).isEmpty());
}

TEST_P(BuildLayout, ABuildKeepsStoredLayoutsUntilTheFieldsChange) {
    exec("CREATE TABLE People (Id INTEGER PRIMARY KEY, Name VARCHAR(40), City VARCHAR(40))");
    addCatalog(30, "SELECT Id, Name, City FROM People");
    generator("Views", "qzPublicDirectoryView, qzUserDirectoryView", "True, True");
    exec("INSERT INTO qzGroup (qzGroup) VALUES ('Sales')");
    exec("INSERT INTO qzGroupUsers (qzUserId) VALUES ('anna')");
    exec("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('anna', 'Sales')");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (30, 'Sales', 1)");
    // build() returns the messages of the run, so an empty list means it had nothing to report.
    EXPECT_TRUE(build(30).isEmpty());
    const auto viewId = [&](const char* name) {
        return conn
            .Execute(
                QStringLiteral("SELECT qzViewId FROM qzUserConfigCatalogViews WHERE qzDisplayName = '%1'").arg(name))
            .Fields(0)
            .Value()
            .toInt();
    };
    const int annas = viewId("anna: Directory");
    // The id goes into the statements below, so the test cannot go on without it.
    ASSERT_GT(annas, 0);

    // anna's own order and sort: City first, sorted by Name; she left the catalog there.
    std::optional<widgets::GridLayout> stored = layout(30);
    ASSERT_TRUE(stored);
    // The changes are made to a copy of the default layout in memory and reach anna's view through
    // the recordset below. Name's index is read after the move, so it fits the new order of the
    // columns.
    stored->moveColumn(stored->column("City")->index(), 1);
    stored->sortKeys = {{stored->column("Name")->index(), 2}};
    const QByteArray bytes = widgets::layoutToBytes(stored->toJson());
    {
        // The layout is binary and is set as a field value rather than spelled out in SQL. The
        // block ends the recordset before the build works on the same row.
        ado::Recordset rs;
        rs.Open(
            QStringLiteral("SELECT qzViewId, qzLayout FROM qzUserConfigCatalogViews WHERE qzViewId = %1").arg(annas),
            conn, ado::adOpenKeyset, ado::adLockOptimistic);
        rs.Fields("qzLayout").setValue(bytes);
        rs.Update();
    }
    exec("INSERT INTO qzUserConfigCatalogViews (qzCatalogId, qzViewStyle, qzGroup, qzDisplayName) "
         "VALUES (30, 'D', 'Sales', 'Sales: By City')");
    // The row points to anna's view by its id, so it stays valid only if a build keeps that id
    // instead of making the view anew.
    exec(QStringLiteral("INSERT INTO qzGroupUsersViewsLastUsed (qzUserId, qzCatalogId, qzViewId, qzFilterOn) "
                        "VALUES ('anna', 30, %1, True)")
             .arg(annas));
    // Taken after the extra view is added, so the comparison covers the build's own views and the
    // one named by hand.
    const QStringList before = views(30);

    // A build with the same fields keeps the views, their ids, the layout and the last-used row.
    exec("UPDATE qzUserConfigCatalogDetails SET qzFieldPrompt = 'Town' WHERE qzFieldName = 'City'");
    // A new prompt changes the detail row but not the set of fields, so the stored layout still
    // fits.
    EXPECT_TRUE(build(30).isEmpty());
    EXPECT_EQ(views(30), before) << "no view lost, renamed or added twice";
    EXPECT_EQ(viewId("anna: Directory"), annas);
    // The bytes are compared rather than the parsed layout, so even writing the same layout back
    // in another form would fail here.
    EXPECT_EQ(
        conn.Execute(QStringLiteral("SELECT qzLayout FROM qzUserConfigCatalogViews WHERE qzViewId = %1").arg(annas))
            .Fields(0)
            .Value()
            .toByteArray(),
        bytes);
    EXPECT_EQ(conn.Execute("SELECT qzViewId FROM qzGroupUsersViewsLastUsed WHERE qzUserId = 'anna'")
                  .Fields(0)
                  .Value()
                  .toInt(),
              annas);

    // A column gone: the stored layout no longer fits, is reset and the build says so.
    exec("UPDATE qzUserConfigCatalog SET qzDataSource = 'SELECT Id, Name FROM People' WHERE qzCatalogId = 30");
    // The message names anna's view alone: it is the one that was given a layout with City in it.
    EXPECT_EQ(build(30),
              QStringList{"The stored layout of the view \"anna: Directory\" of catalog 30 no longer fits "
                          "its fields; the view shows the default layout again."});
    // Null in qzLayout is what makes the view fall back to the default layout.
    EXPECT_TRUE(vb::IsNull(
        conn.Execute(QStringLiteral("SELECT qzLayout FROM qzUserConfigCatalogViews WHERE qzViewId = %1").arg(annas))
            .Fields(0)
            .Value()));
    EXPECT_EQ(viewId("anna: Directory"), annas) << "the view itself stays, with the user's last use of it";

    // Shared views switched off: the build's own goes, the one a designer named stays.
    exec("UPDATE qzUserConfigCatalogGenerator SET qzPublicDirectoryView = False WHERE qzFormGenerator = 'Views'");
    build(30);
    // Both are directory views of Sales without a user, so the name is what tells them apart.
    EXPECT_FALSE(views(30).contains("D|Sales||Sales: Directory"));
    EXPECT_TRUE(views(30).contains("D|Sales||Sales: By City"));

    // Taken from the group, the catalog's views of that group go, and anna's last use with them.
    exec("UPDATE qzUserConfigCatalogGroups SET qzSelect = 0 WHERE qzCatalogId = 30");
    // A refused grant outweighs the rest: the view named by a designer goes too, although it
    // survived the switch.
    build(30);
    EXPECT_TRUE(views(30).isEmpty());
    EXPECT_EQ(conn.Execute("SELECT COUNT(*) FROM qzGroupUsersViewsLastUsed WHERE qzUserId = 'anna'")
                  .Fields(0)
                  .Value()
                  .toInt(),
              0);
}

TEST_P(BuildLayout, OtherTypesGetNoLayoutRecordOrViews) {
    exec("CREATE TABLE Things (Id INTEGER PRIMARY KEY, Name VARCHAR(40))");
    addCatalog(40, "SELECT Id, Name FROM Things", QString(), "C");
    // The small "m" is not the type "M": this catalog is treated like the "C" one.
    addCatalog(41, "SELECT Id, Name FROM Things", QString(), "m");
    addCatalog(42, "SELECT Id, Name FROM Things", QString(), "S");
    // Called after the three catalogs are added, so they share the generator; with the grants
    // below they differ in their type alone.
    generator("Views", "qzPublicDirectoryView", "True");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) SELECT qzCatalogId, 'Sales', 1 "
         "FROM qzUserConfigCatalog");
    for (long id : {40L, 41L, 42L})
        build(id);
    for (long id : {40L, 41L}) {
        // The field pass still runs for these types; what they lack is the compiled record and the
        // views.
        EXPECT_EQ(rows(id, "qzFieldName"), (QStringList{"Id", "Name"}));
        EXPECT_EQ(
            conn.Execute(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId=%1").arg(id))
                .Fields(0)
                .Value()
                .toInt(),
            0);
        EXPECT_TRUE(views(id).isEmpty());
    }
    EXPECT_TRUE(layout(42).has_value());
    EXPECT_EQ(views(42), QStringList{"D|Sales||Sales: Directory"});
    // Opened through the reader as well, to show that the record of an "S" catalog can be found
    // that way. The result is optional, so it is tested before IsEOF() is asked.
    modMain::OptionalRecordset xe = modMain::OpenCatalogConfig(42, conn, false, ado::adLockReadOnly);
    ASSERT_TRUE(xe && !xe->IsEOF());
}

// Runs each BuildLayout test on both engines, so the SQL written in them must be understood by
// both.
INSTANTIATE_TEST_SUITE_P(Engines, BuildLayout, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
