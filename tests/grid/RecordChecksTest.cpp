// Refreshing a catalog grid and the checks and write of its records, on SQLite and the
// PostgreSQL of scripts/services (those cases fail without it).
#include "GridFixture.h"

#include "catalog/GridServices.h"
#include "grid/CellDisplay.h"
#include "grid/GridRefresh.h"
#include "grid/PickLists.h"
#include "grid/RecordChecks.h"
#include "platform/ado/Backend.h"
#include "platform/vb/Variant.h"
#include "support/TestSupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using adotest::Engine;
using gridtest::Catalog;
using qztest::dialogs;

namespace {

// Each test gets a freshly opened catalog. A failed assertion in SetUp ends the case before its
// body, so the tests may use cat.grid and cat.rs without asking whether they are there.
class GridRecords : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { ASSERT_TRUE(cat.open(GetParam())) << cat.db->error().toStdString(); }

    int col(const char* key) { return cat.grid->column(key)->index(); }
    // Reads what the grid shows in its current row, not what the recordset holds, so a grid that
    // was not refreshed is noticed.
    QVariant current(const char* key) { return cat.grid->rowData(cat.grid->row()).value(col(key)); }
    // Sets cells of the grid's current row as the user would, without writing them.
    void type(const QList<QPair<QString, QVariant>>& cells) {
        const int index = cat.grid->rowIndex(cat.grid->row());
        if (cat.rs.EditMode() == ado::adEditNone)
            cat.rs.setBookmark(cat.grid->rowBookmark(cat.grid->row()));
        for (const auto& [key, v] : cells)
            cat.rs.Fields(key).setValue(v);
        cat.grid->refetch();
        cat.grid->moveToRowIndex(index);
    }

    // A record form deletes the grid's current record, and the grid follows.
    void deleteByForm() {
        ado::Recordset form = cat.rs.Clone();
        form.setBookmark(cat.grid->rowBookmark(cat.grid->row()));
        // Taken before the delete, since afterwards there is no current record to ask for its
        // bookmark. The refresh needs it to know which row has gone.
        const QVariant gone = form.Bookmark();
        form.Delete();
        bool moveFailed = true;
        // The two flags after moveFailed tell what was done: true and false for a delete, false
        // and true for an added record, false twice for a change.
        modMain::RefreshGridAfterUpdate(gone, moveFailed, true, false, *cat.grid, cat.env, nullptr, nullptr, "F1", 0);
    }

    Catalog cat;
};

} // namespace

TEST_P(GridRecords, RefreshKeepsThePlaceThroughRequeryAddChangeAndDelete) {
    ASSERT_TRUE(cat.grid->moveToRowIndex(40));
    // The statement reads all the rows anew, so the grid must find index 40 again by itself.
    modMain::RefreshGrid(*cat.grid, modMain::RefreshRequery, "SELECT * FROM Items ORDER BY Id");
    EXPECT_EQ(cat.grid->rowIndex(cat.grid->row()), 40);
    EXPECT_EQ(current("Name"), "Item 040");

    // Added through a clone, as a record form writes.
    ado::Recordset form = cat.rs.Clone();
    form.AddNew({"Name", "Quantity"}, {"Added", 5});
    // Starts as true, so the false expected below proves that the refresh set it after reaching
    // the new record.
    bool moveFailed = true;
    modMain::RefreshGridAfterUpdate(form.Bookmark(), moveFailed, false, true, *cat.grid, cat.env, nullptr, nullptr,
                                    "F1", 0);
    EXPECT_FALSE(moveFailed);
    EXPECT_EQ(current("Name"), "Added");

    // Changed.
    ASSERT_TRUE(cat.grid->moveToRowIndex(10));
    // A bookmark from the grid also fits the clone, which is how the form gets to the row the user
    // stands on.
    form.setBookmark(cat.grid->rowBookmark(cat.grid->row()));
    form.Fields("Name").setValue("Changed");
    form.Update();
    modMain::RefreshGridAfterUpdate(form.Bookmark(), moveFailed, false, false, *cat.grid, cat.env, nullptr, nullptr,
                                    "F1", 0);
    EXPECT_FALSE(moveFailed);
    EXPECT_EQ(current("Name"), "Changed");

    // Deleted: the row is gone, the grid stays at its place.
    ASSERT_TRUE(cat.grid->moveToRowIndex(20));
    const int rows = cat.grid->recordCount();
    form.setBookmark(cat.grid->rowBookmark(cat.grid->row()));
    const QVariant gone = form.Bookmark();
    form.Delete();
    modMain::RefreshGridAfterUpdate(gone, moveFailed, true, false, *cat.grid, cat.env, nullptr, nullptr, "F1", 0);
    EXPECT_EQ(cat.grid->recordCount(), rows - 1);
    // The index stays and the record changes: with Item 020 gone, place 20 now holds Item 021.
    EXPECT_EQ(cat.grid->rowIndex(cat.grid->row()), 20);
    EXPECT_EQ(current("Name"), "Item 021");
    // Asks the database itself, since the grid could drop a row that was never deleted there.
    EXPECT_EQ(cat.scalar("SELECT COUNT(*) FROM Items WHERE Name = 'Item 020'"), "0");
}

// A record form deletes a row of a grid sorted by a pick list's text: recalculating the
// lists orders the rows again, and the grid stays at the sorted place, on the row that
// followed the deleted one there (not on the row that followed it in the source's order).
TEST_P(GridRecords, DeleteInAGridSortedByAPickListKeepsTheSortedPlace) {
    // The lists must be loaded before the sort, as the rows are to be ordered by the text a
    // ColourId stands for and not by its number.
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
    cat.grid->addSortKey(col("ColourId"), 1);
    ASSERT_TRUE(cat.grid->moveToRowIndex(20));
    // Read while the deleted row is still there. Its follower in the sorted order moves up to
    // index 20, while the follower by Id may be somewhere else entirely.
    const QString next = cat.grid->rowData(cat.grid->row() + 1).value(col("Name")).toString();
    deleteByForm();
    EXPECT_EQ(cat.grid->rowIndex(cat.grid->row()), 20);
    EXPECT_EQ(current("Name").toString(), next);
}

// In a grid sorted by a pick list's text every row's key is that of the record it shows,
// after a record form deletes one, the grid deletes one and another user deletes one
// before F5, which keeps the current record.
TEST_P(GridRecords, RowsSortedByAPickListNameTheirOwnRecordsAfterADelete) {
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
    cat.grid->addSortKey(col("ColourId"), 1);
    // Makes each row current in turn and compares the key found for it with the Id it shows. Wrong
    // rows are gathered, so one failure lists them all. An assertion in here leaves just this
    // lambda, not the test.
    const auto rowsNameTheirRecords = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_EQ(cat.grid->rowCount(), cat.grid->recordCount());
        const int standing = cat.grid->row();
        // Puts the current row back when the lambda ends, because the steps that follow go on from
        // it.
        const auto back = qScopeGuard([&] { cat.grid->setRow(standing); });
        QStringList wrong;
        for (int row = 1; row <= cat.grid->rowCount(); ++row) {
            cat.grid->setRow(row);
            const modMain::GridRowKey key = modMain::CurrentRowKey(*cat.grid);
            const QVariant shown = cat.grid->rowData(row).value(col("Id"));
            // The size is tested first, so front() is not reached for a row without a key.
            if (key.values.size() != 1 || key.values.front().second.toLongLong() != shown.toLongLong())
                wrong << QStringLiteral("row %1 shows %2, its key %3")
                             .arg(row)
                             .arg(shown.toString(), key.empty() ? "none" : key.values.front().second.toString());
        }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
    };

    ASSERT_TRUE(cat.grid->moveToRowIndex(20));
    deleteByForm();
    rowsNameTheirRecords("a delete from a record form");

    ASSERT_TRUE(cat.grid->moveToRowIndex(10));
    const QVariant after = cat.grid->rowData(cat.grid->row() + 1).value(col("Id"));
    // A delete in the grid has to be allowed and is confirmed with a box, here answered with Yes.
    cat.grid->options().allowDelete = true;
    dialogs().expectMsgBox(ui::vbYes);
    ASSERT_TRUE(cat.grid->deleteSelectedRows());
    EXPECT_EQ(current("Id"), after);
    rowsNameTheirRecords("a delete in the grid");

    // A second connection deletes behind the grid's back: the grid's own recordset hears nothing
    // of it until the rows are read again.
    ado::Connection other;
    other.Open(cat.db->connectionString());
    ASSERT_TRUE(cat.grid->moveToRowIndex(30));
    const QVariant standing = current("Id");
    // A row three places above the current one. Its loss moves the current record up by one, so a
    // refresh that kept the index would land on the next record; the Id must be kept instead.
    const QString name = cat.grid->rowData(cat.grid->row() - 3).value(col("Name")).toString();
    other.Execute(QStringLiteral("DELETE FROM Items WHERE Name = '%1'").arg(name));
    // F5: the lists, then the rows read again.
    modMain::RecalculateGridPickLists(*cat.grid, cat.env, &cat.rs, nullptr, nullptr, "F1", 0, 0);
    modMain::RefreshGrid(*cat.grid, modMain::RefreshRequery);
    EXPECT_EQ(current("Id"), standing);
    rowsNameTheirRecords("another user's delete and F5");
}

TEST_P(GridRecords, CollapsedGroupsKeepTheFirstVisibleRow) {
    cat.grid->options().defaultGroupExpansion = 1;
    cat.grid->applyOptions();
    cat.grid->addGroup(col("Quantity"));
    cat.grid->applyGroupExpansion();
    // Makes sure there are enough collapsed groups for the grid to scroll to row 10.
    ASSERT_GT(cat.grid->rowCount(), 30);
    cat.grid->setFirstRow(10);
    // Read back instead of taken as 10, so the comparison is with the row the grid really put
    // first.
    const int first = cat.grid->firstRow();
    for (const int mode : {1, 2, 3, 4}) {
        modMain::RefreshGrid(*cat.grid, mode);
        EXPECT_EQ(cat.grid->firstRow(), first) << mode;
        // Row 1 is a group header. A refresh that opened the groups would change the row numbers
        // and with them the meaning of the first row.
        EXPECT_FALSE(cat.grid->isGroupExpanded(1)) << mode;
    }
}

TEST_P(GridRecords, SaveRecordWritesNullBooleansAsFalseAndReportsARefusedWrite) {
    cat.rs.AddNew();
    cat.rs.Fields("Name").setValue("New");
    // A yes or no field left Null is to be stored as False. The value is read back through a new
    // query, where both a true value and a Null would fail the test.
    cat.rs.Fields("Active").setValue(vb::Null());
    EXPECT_TRUE(modMain::SaveRecord(cat.rs, "Items"));
    ado::Recordset check = cat.conn.Execute("SELECT Active FROM Items WHERE Name = 'New'");
    ASSERT_FALSE(check.IsEOF());
    EXPECT_EQ(check.Fields(0).Value().toBool(), false);
    EXPECT_FALSE(vb::IsNull(check.Fields(0).Value()));

    // Someone else changed the row since it was read: the optimistic check refuses.
    cat.rs.MoveFirst();
    // Changes the row in the database after the recordset read it. The recordset still holds the
    // old Name as its original value, so its own write no longer matches the row.
    cat.exec("UPDATE Items SET Name = 'Theirs' WHERE Id = 1");
    cat.rs.Fields("Name").setValue("Mine");
    dialogs().expectMsgBox();
    EXPECT_FALSE(modMain::SaveRecord(cat.rs, "Items"));
    ASSERT_EQ(dialogs().calls().size(), 1);
    EXPECT_TRUE(dialogs().calls().first().text.startsWith("Unable to update.\r"));
    // Longer than the fixed opening, so a reason follows it.
    EXPECT_GT(dialogs().calls().first().text.size(), QString("Unable to update.\r").size());
    EXPECT_EQ(dialogs().calls().first().title, "Items");
    EXPECT_EQ(cat.scalar("SELECT Name FROM Items WHERE Id = 1"), "Theirs");
    // The refused edit is given up as well. Left open, it would still be pending when the user
    // goes on to another record.
    EXPECT_EQ(cat.rs.EditMode(), ado::adEditNone);
}

TEST_P(GridRecords, RangeAndMustInputChecksListEveryFailingFieldInOneBox) {
    ASSERT_TRUE(cat.grid->moveToRowIndex(3));
    // Both checks return true when something is wrong, so false means the row may be written.
    EXPECT_FALSE(modMain::CheckGridRangeValues(*cat.grid, "F1", cat.env));
    EXPECT_FALSE(modMain::CheckGridMustInput(*cat.grid, "F1", cat.env));

    // Quantity 120 lies outside 1 to 99 and Price 150.5 above 100. One box is expected for the
    // two, with a line for each, parted by a carriage return.
    type({{"Quantity", 120}, {"Price", 150.5}});
    dialogs().expectMsgBox();
    EXPECT_TRUE(modMain::CheckGridRangeValues(*cat.grid, "F1", cat.env));
    EXPECT_EQ(dialogs().messages().last(), "Quantity Is Out Of Range. (1 - 99)\rPrice Is Above The Maximum. (100)");

    // Blanks alone count as no input. The edit of Quantity and Price is still open, and this joins
    // it.
    type({{"Name", "  "}});
    dialogs().expectMsgBox();
    EXPECT_TRUE(modMain::CheckGridMustInput(*cat.grid, "F1", cat.env));
    EXPECT_EQ(dialogs().messages().last(), "Name Is Required.");
    cat.grid->column("Name")->setEditType(widgets::EditNone);
    EXPECT_FALSE(modMain::CheckGridMustInput(*cat.grid, "F1", cat.env)) << "a column not edited is not asked for";
    cat.rs.CancelUpdate();
}

TEST_P(GridRecords, CheckFailuresShowTheirBoxWithTheDefaultPointer) {
    ASSERT_TRUE(cat.grid->moveToRowIndex(3));
    type({{"Quantity", 120}, {"Name", "  "}});
    // Notes for each box whether the hourglass was showing when it came up; the list is compared
    // at the end.
    qztest::PointerAtDialogs pointer;
    {
        // Waits nested two deep: the failure's box ends them both.
        ui::WaitCursor outer;
        ui::WaitCursor inner;
        dialogs().expectMsgBox();
        EXPECT_TRUE(modMain::CheckGridRangeValues(*cat.grid, "F1", cat.env));
        // The first box ended both waits, so no pointer is left over from either of them, although
        // both objects are still in scope.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // A wait begun after the others were ended counts afresh, and the next box must end it
        // too. The EndWait below then has nothing left to undo and must not upset the count.
        ui::BeginWait();
        dialogs().expectMsgBox();
        EXPECT_TRUE(modMain::CheckGridMustInput(*cat.grid, "F1", cat.env));
        ui::EndWait();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the waits that ended early change nothing later";
    {
        // A broken grid: the error box comes with the default pointer too.
        ui::WaitCursor wait;
        // A grid with no recordset bound to it, so the sync fails and reports it in a box.
        widgets::GridControl empty;
        dialogs().expectMsgBox();
        modMain::SyncGridToRecordset(empty);
    }
    // One entry for each of the three boxes: the range check, the required input and the failed
    // sync.
    EXPECT_EQ(pointer.hourglass, (QList<bool>{false, false, false}));
    ui::WaitCursor later;
    EXPECT_NE(QApplication::overrideCursor(), nullptr) << "a new wait shows the hourglass again";
    // Ends the wait before the object goes out of scope, so that the pointer can be checked here.
    later.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    cat.rs.CancelUpdate();
}

TEST_P(GridRecords, EnableRulesFollowTheControlCellAndAConditionMatchesExactly) {
    const qint16 quantity = qint16(col("Quantity"));
    ASSERT_TRUE(cat.grid->moveToRowIndex(7));
    EXPECT_EQ(current("Name"), "Item 007");
    // True means that the edit is to be cancelled. Quantity may be edited while Name is exactly
    // "Item 007", and Price while Active is set; row 7 meets both.
    EXPECT_FALSE(modMain::CheckEditCancel(quantity, *cat.grid, cat.env));
    EXPECT_FALSE(modMain::CheckEditCancel(qint16(col("Price")), *cat.grid, cat.env)) << "Active is set";
    type({{"Name", "item 007"}});
    EXPECT_TRUE(modMain::CheckEditCancel(quantity, *cat.grid, cat.env)) << "case counts";
    ASSERT_TRUE(cat.grid->moveToRowIndex(8));
    // Row 8 fails both conditions: its Name is another one and its Active is False.
    EXPECT_TRUE(modMain::CheckEditCancel(quantity, *cat.grid, cat.env));
    EXPECT_TRUE(modMain::CheckEditCancel(qint16(col("Price")), *cat.grid, cat.env)) << "Active is False";
    EXPECT_FALSE(modMain::CheckEditCancel(qint16(col("Name")), *cat.grid, cat.env)) << "no rule for it";
    cat.rs.CancelUpdate();
}

TEST_P(GridRecords, SyncMovesTheRecordsetToTheGridRowAndBack) {
    ASSERT_TRUE(cat.grid->moveToRowIndex(12));
    ASSERT_TRUE(modMain::SyncRecordsetToGrid(*cat.grid));
    EXPECT_EQ(cat.rs.Fields("Name").Value(), "Item 012");
    // Moves the recordset alone, from record 12 to 13. The grid follows when it is synced, not
    // before.
    cat.rs.MoveNext();
    modMain::SyncGridToRecordset(*cat.grid);
    EXPECT_EQ(cat.grid->rowIndex(cat.grid->row()), 13);
    cat.grid->addGroup(col("Active"));
    // With the rows grouped, row 1 is a header. There is no record to move to and no cell text to
    // give, so the results are false and an empty string.
    cat.grid->setRow(1);
    EXPECT_FALSE(modMain::SyncRecordsetToGrid(*cat.grid)) << "a group row is no record";
    EXPECT_EQ(modMain::GetGridCellText(*cat.grid, col("Name")), "");
}

TEST_P(GridRecords, RequeryReturnsToTheSameRecordPosition) {
    ado::Recordset rs = cat.rs.Clone();
    rs.setAbsolutePosition(40);
    // With an empty statement the same source is read again, and the place is kept by its number.
    modMain::RequeryRecordset(rs, QString());
    EXPECT_EQ(rs.AbsolutePosition(), 40);
    rs.MoveLast();
    // One step past the last record, where there is no current record and so no place to return
    // to.
    rs.MoveNext();
    modMain::RequeryRecordset(rs, QString());
    EXPECT_EQ(rs.AbsolutePosition(), 1) << "after the last record: the first";
    rs.setAbsolutePosition(5);
    // Place 5 does not exist among three records, so the recordset goes to the first and not to
    // the last.
    modMain::RequeryRecordset(rs, "SELECT * FROM Items WHERE Id <= 3 ORDER BY Id");
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 1) << "fewer records than the place";
}

INSTANTIATE_TEST_SUITE_P(Engines, GridRecords, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

TEST(GridRecordEvents, OnValidateChangeRefusesWithTheScriptsLines) {
    // A text returned by the script refuses the write and is shown to the user; an empty one lets
    // it pass. The doubled backslash hands the script a backslash and an n, which the box shows as
    // a carriage return.
    for (const auto& [script, refused] : {std::pair{"DEFINE STRING s s = 'a\\nb' RETURN s", true},
                                          std::pair{"DEFINE STRING s s = '' RETURN s", false}}) {
        Catalog cat;
        ASSERT_TRUE(cat.open(Engine::Sqlite, 5, 3, {gridtest::commandLine(1, "On_ValidateChange", QString::fromLatin1(script))}));
        ASSERT_TRUE(cat.grid->moveToRowIndex(2));
        catalog::RecordForm *form = nullptr, *calling = nullptr;
        if (refused)
            dialogs().expectMsgBox();
        EXPECT_EQ(
            modMain::ValidateWriteEvent(cat.env, "F1", 0, form, nullptr, calling, false, cat.grid, "Items", nullptr),
            !refused);
        if (refused) {
            EXPECT_EQ(dialogs().calls().last().text, "a\rb");
            EXPECT_EQ(dialogs().calls().last().flags, ui::vbInformation);
        }
        // Clears the boxes so far, so that last() below speaks of the next call.
        dialogs().clear();

        // A row that is no record is refused.
        cat.grid->addGroup(cat.grid->column("Active")->index());
        cat.grid->setRow(1);
        dialogs().expectMsgBox();
        // Refused with either script, also with the one that has no objection: without a record
        // there is nothing to validate.
        EXPECT_FALSE(
            modMain::ValidateWriteEvent(cat.env, "F1", 0, form, nullptr, calling, false, cat.grid, "Items", nullptr));
        EXPECT_TRUE(dialogs().calls().last().text.startsWith("Error validating write event.\r"));
        dialogs().clear();
    }
}

// A grid's new row meets the add check and a changed one the change check, each bound alone:
// neither lets through what the other would refuse, and neither refuses the other's rows.
TEST(GridRecordEvents, ANewRowMeetsTheAddCheckAndAChangedRowTheChangeCheck) {
    for (const char* bound : {"On_ValidateAdd", "On_ValidateChange"}) {
        for (const bool adding : {true, false}) {
            Catalog cat;
            ASSERT_TRUE(cat.open(Engine::Sqlite, 5, 3,
                                 {gridtest::commandLine(1, bound, "DEFINE STRING s s = 'Not so' RETURN s")}));
            ASSERT_TRUE(cat.grid->moveToRowIndex(2));
            // The one difference between the two kinds of row. Which of the checks is run follows
            // from the recordset being in an add or not.
            if (adding)
                cat.rs.AddNew();
            // True when the row and the bound event are of the same kind: a new row with
            // On_ValidateAdd, or a changed row with On_ValidateChange. In the two mixed cases the
            // write passes and no box comes up.
            const bool refused = adding == (QLatin1String(bound) == QLatin1String("On_ValidateAdd"));
            catalog::RecordForm *form = nullptr, *calling = nullptr;
            if (refused)
                dialogs().expectMsgBox();
            EXPECT_EQ(modMain::ValidateWriteEvent(cat.env, "F1", 0, form, nullptr, calling, false, cat.grid, "Items",
                                                  nullptr),
                      !refused)
                << bound << (adding ? " / new row" : " / changed row");
            EXPECT_EQ(dialogs().messages(), refused ? QStringList{"Not so"} : QStringList{}) << bound;
            if (adding) {
                EXPECT_EQ(cat.rs.EditMode(), ado::adEditAdd) << "the row being added is kept";
                cat.rs.CancelUpdate();
            }
            dialogs().clear();
        }
    }
}

TEST(GridRecordBytes, APictureANullByteTextFieldCannotKeepIsRefusedWithTheReason) {
    for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
        Catalog cat;
        ASSERT_TRUE(cat.open(engine, 2)) << cat.db->error().toStdString();
        // The length is given because the bytes hold a NUL in fifth place; without it the array
        // would end after the first four.
        const QByteArray picture("\x89PNG\0\x01\xff", 7);
        cat.rs.MoveFirst();
        EXPECT_TRUE(modMain::SetFieldBytes(cat.rs, "Pic", picture));
        cat.rs.Update();
        // Setting the bytes succeeds even for the text field. The refusal comes with Update, so a
        // caller has to be ready for an error there.
        EXPECT_TRUE(modMain::SetFieldBytes(cat.rs, "Notes", picture));
        try {
            cat.rs.Update();
            ADD_FAILURE() << "bytes with NUL were written into a text";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), ado::detail::nulText(QStringLiteral("Notes")));
        }
        // Drops the refused value. The query after it reads the row from the database and shows
        // that the picture written earlier has stayed.
        cat.rs.CancelUpdate();
        ado::Recordset again = cat.conn.Execute("SELECT Notes, Pic FROM Items WHERE Id = 1");
        EXPECT_EQ(modMain::FieldValueToBytes(again.Fields("Pic").Value()), picture);
        EXPECT_EQ(again.Fields("Notes").Value().toString(), "<p><b>Note</b> 001</p>") << "left as it was";
    }
}

TEST(GridUnload, RowDataSizesAndUnloadingLeaveMemberZeroEmpty) {
    Catalog cat;
    ASSERT_TRUE(cat.open(Engine::Sqlite, 6));
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
    cat.dropDowns->Load(1);
    cat.dropDowns->Load(2);
    // The column number counts from 1 and the recordset's fields from 0, so column 2 is Fields(1).
    // A number beyond the fields gives 255, and so does true as the last argument.
    EXPECT_EQ(modMain::GetFieldDefinedSize(cat.rs, 2, false), cat.rs.Fields(1).DefinedSize());
    EXPECT_EQ(modMain::GetFieldDefinedSize(cat.rs, 99, false), 255);
    EXPECT_EQ(modMain::GetFieldDefinedSize(cat.rs, 2, true), 255);

    cat.grid->addGroup(cat.grid->column("Active")->index());
    // Row 1 is the header of the first group and row 2 its first record. With true as the last
    // argument a header gives no data; with false it does.
    cat.grid->setRow(2);
    EXPECT_FALSE(modMain::GetGridRowData(*cat.grid, 1, true).has_value()) << "a group header";
    ASSERT_TRUE(modMain::GetGridRowData(*cat.grid, 1, false).has_value());
    EXPECT_EQ(modMain::GetGridRowData(*cat.grid, 2, true)->rowType, widgets::RowRecord);

    modMain::UnloadGridArray(*cat.dropDowns);
    // Members 1 and 2 are gone. Member zero stays as an object, but without its recordset and
    // columns.
    EXPECT_EQ(cat.dropDowns->Count(), 1);
    ASSERT_NE(cat.dropDowns->item(0), nullptr);
    EXPECT_FALSE(cat.dropDowns->item(0)->adoRecordset().has_value());
    EXPECT_EQ(cat.dropDowns->item(0)->columnCount(), 0);
    // The column must point to a member that still exists, since a pointer to an unloaded one
    // would be used the next time the cell is shown.
    EXPECT_EQ(cat.grid->column("ColourId")->dropDown(), cat.dropDowns->item(0));
    modMain::UnloadGrid(*cat.grid);
    EXPECT_EQ(cat.grid->columnCount(), 0);
    EXPECT_TRUE(cat.grid->adoRecordset().has_value()) << "the binding stays";
}
