// A record form saving a customer with a picture and a row of its order-line sub-grid,
// again and again, killed at random points: the customer row is always one save's whole
// self (its name and picture from the same save, or both as before), and the order lines
// keep every row with a quantity one of the saves wrote.

#include "KillRun.h"

#include "../recordform/SubGridFixture.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/inputs/MaskedEdit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QProcess>
#include <csignal>
#include <iostream>

using namespace subgridtest;

namespace {

// Kill points for each engine; the test's last check wants more than half of them, so at least 26,
// to come after a first save.
constexpr int kRecordSaveKillKillPoints = 50;

// Save 12 gives "12" 4000 times, 8000 bytes, so a picture from another save or one cut short
// compares unequal.
QByteArray pictureOf(int save) { return QByteArray::number(save).repeated(4000); }

// The child: saves until it is killed. It prints the database's connection string (left
// behind by the kill for the parent to look at), then "saving".
class RecordSaveChild : public SubGrids {};

// Puts the same save number into the name, the picture and one quantity, so that one ApplyChanges
// carries them all and the parent can tell from the stored name which save the picture must come
// from. The form stays open between saves.
TEST_P(RecordSaveChild, DISABLED_SavesUntilKilled) {
    auto env = makeEnv({field("Id", "N", 300), field("Name", "A", 700), field("Pic", "I", 1100),
                        with(field("Lines", "G", 1500), {{cSubCatalog, "13"}, {27, "7000"}, {26, "2500"}})});
    addLines(true, true);
    addView("All lines");
    QPointer<recordform::frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* lines = f->gridEditSingle(0);
    ASSERT_TRUE(lines);
    const int qty = lines->column(QStringLiteral("Qty"))->index();
    auto& picture = f->controls().aFieldInfo[size_t(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName("Pic"))];
    auto* name =
        f->controls().ControlOf(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName("Name"))->as<widgets::MaskedEdit>();
    killtest::GoOnAnswerer answers;
    // std::endl flushes, which the parent needs: it starts its clock only when it has read
    // "saving" through the pipe.
    std::cout << "database " << db->connectionString().toStdString() << std::endl << "saving" << std::endl;
    for (int save = 1; save < 1000000; ++save) {
        name->setText(QStringLiteral("v%1").arg(save));
        picture.bytImage = pictureOf(save);
        picture.bImageChanged = true;
        lines->setRow(1);
        lines->setCol(qty);
        ASSERT_TRUE(lines->editCurrentCell());
        auto* editor = qobject_cast<QLineEdit*>(lines->tableView()->indexWidget(lines->tableView()->currentIndex()));
        ASSERT_TRUE(editor);
        // Quantities run from 5 to 94: save 1 writes 6, save 89 writes 94 and save 90 writes 5.
        editor->setText(QString::number(save % 90 + 5));
        ASSERT_TRUE(f->ApplyChanges()) << answers.boxes.join(QStringLiteral(" / ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordSaveChild, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

class RecordSaveKill : public ::testing::TestWithParam<Engine> {};

TEST_P(RecordSaveKill, EachRecordIsItsOldOrNewSelf) {
    if (GetParam() == Engine::Postgres && qgetenv("QZ_TEST_PG_HOST").isEmpty())
        FAIL() << "No PostgreSQL test server: start one with scripts/services start";
    // The name is put together from the prefix, suite and parameter name of the INSTANTIATE above
    // and must change with them.
    const QString child = QStringLiteral("--gtest_filter=Engines/RecordSaveChild.DISABLED_SavesUntilKilled/") +
        adotest::engineName(GetParam());
    killtest::KillPoints points(GetParam() == Engine::Sqlite ? "record save (SQLite)" : "record save (PostgreSQL)");
    int caughtSaving = 0; // kill points after the first save
    for (int point = 0; point < kRecordSaveKillKillPoints; ++point) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Not runChild, because its delay would count from the start of the process; here the
        // output is read first and the delay counts from the moment the saves begin.
        killtest::startChild(p, QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--gtest_also_run_disabled_tests"), child});
        QString database;
        QByteArray output;
        // Output can arrive in pieces, so it is collected, and the database line is used only once
        // its line end is there. The 9 is the length of "database ": found at 0 with the line end
        // at 29, 20 characters are taken. The loop also ends, without "saving", when the child
        // ends or is silent for a minute.
        while (!output.contains("saving\n") && p.waitForReadyRead(60000)) {
            output += p.readAll();
            if (const qsizetype at = output.indexOf("database ");
                at >= 0 && database.isEmpty() && output.indexOf('\n', at) > 0)
                database = QString::fromUtf8(output.mid(at + 9, output.indexOf('\n', at) - at - 9));
        }
        ASSERT_TRUE(output.contains("saving\n")) << output.toStdString();
        const int delay = points.delayMs(400);
        const bool ended = p.waitForFinished(delay);
        if (!ended && p.processId() > 0)
            ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(30000);
        const QString where = points.where(point, delay);
        // A child whose own assertion fails ends by itself, so its output is shown with the
        // failure.
        ASSERT_FALSE(ended) << where.toStdString() << ": the saves stopped by themselves\n"
                            << (output + p.readAll()).toStdString();
        {
            // The block closes the connection before dropLeftBehind removes the database. With
            // SQLite, the first read after the kill also rolls back an unfinished transaction.
            ado::Connection conn;
            conn.Open(database);
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT Name, Pic FROM Customer WHERE Id = 1"), conn, ado::adOpenStatic,
                    ado::adLockReadOnly);
            ASSERT_FALSE(rs.IsEOF()) << where.toStdString();
            const QString name = rs.Fields(0).Value().toString();
            const QVariant pic = rs.Fields(1).Value();
            caughtSaving += name == QLatin1String("Ann") ? 0 : 1;
            // Ann is the name before the first save, when there is no picture yet; a later name
            // such as v17 gives 17, the number its picture must be made of.
            if (name == QLatin1String("Ann"))
                EXPECT_TRUE(vb::IsNull(pic)) << where.toStdString() << ": a picture without its name";
            else
                EXPECT_TRUE(pic.toByteArray() == pictureOf(name.mid(1).toInt()))
                    << where.toStdString() << ": " << name.toStdString() << " with another save's picture";
            rs.Close();
            rs.Open(QStringLiteral("SELECT Item, Qty FROM OrderLine ORDER BY Id"), conn, ado::adOpenStatic,
                    ado::adLockReadOnly);
            QStringList rows;
            for (; !rs.IsEOF(); rs.MoveNext())
                rows << rs.Fields(0).Value().toString() + QLatin1Char('=') + rs.Fields(1).Value().toString();
            ASSERT_EQ(rows.size(), 4) << where.toStdString() << ": " << rows.join(' ').toStdString();
            // The child edits one row, so the other three must still hold their starting values.
            EXPECT_EQ(rows.mid(1), (QStringList{"Nut=5", "Gear=1", "Cog=9"})) << where.toStdString();
            const int first = rows.value(0).section('=', 1).toInt();
            EXPECT_TRUE(rows.value(0).startsWith("Bolt=") && first >= 3 && first <= 94)
                << where.toStdString() << ": " << rows.value(0).toStdString();
        }
        killtest::dropLeftBehind(database);
    }
    // Without this the test could pass with kills that all came too early to interrupt a save.
    EXPECT_GT(caughtSaving, kRecordSaveKillKillPoints / 2) << "most kill points came before the first save";
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordSaveKill, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
