/*
 * Gives each test a fresh database with one Customer row and builds the compiled catalog text that
 * a record form reads. A test passes rows made by field and with to makeEnv, which stores the
 * zipped lines in qzUserConfigCatalogXe and loads them back through cCodeEnv; open then shows a
 * form over a recordset, as a rule the one from records. stored and count run their own queries,
 * so they see what reached the table and not what a form holds. The connection, grid and owner are
 * shared by the forms of one test.
 */
#pragma once
// A record form over a throwaway database (SQLite, or the PostgreSQL of scripts/services):
// catalog 12 "Customers" over the table Customer, its fields given as definition rows,
// its event scripts as (event, qualifier, script). The owner window records every
// OnRecordUpdate it hears, with the number of message boxes shown before it.

#include "../platform/ado/AdoTestDatabase.h"

#include "catalog/CompiledValues.h"
#include "catalog/cCodeEnv.h"
#include "commands/RecordUpdateReceiver.h"
#include "core/CZipTool.h"
#include "core/SessionState.h"
#include "platform/widgets/grid/GridControl.h"
#include "recordform/form/frmSingle.h"
#include "recordform/layout/FormControls.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPointer>
#include <gtest/gtest.h>

namespace cycletest {

using adotest::Engine;

// One field-definition row: (1-based column of the compiled record, value) pairs.
using Row = QList<std::pair<int, QString>>;

// y goes into columns 25 and 30, so the two boxes of a field start at the same height. The order
// of the pairs does not matter, since makeEnv places each by its column.
inline Row field(const QString& name, const QString& type, int y, const QString& prompt = QString()) {
    return {{3, name},
            {4, prompt.isEmpty() ? "&" + name : prompt},
            {14, type},
            {11, "1"},
            {22, "True"},
            {23, "True"},
            {28, "True"},
            {24, "1500"},
            {25, QString::number(y)},
            {27, "3000"},
            {26, "315"},
            {29, "100"},
            {30, QString::number(y)},
            {32, "1300"},
            {31, "285"}};
}

// The compiled catalog record of a catalog over a record source.
inline QString catalogLine(int number, const QString& source, const QString& name) {
    QStringList xc(19);
    xc[0] = QString::number(number);
    xc[1] = QStringLiteral("M");
    xc[2] = source;
    xc[12] = name;
    QString line = QStringLiteral("XC,1");
    for (const QString& v : xc)
        line += QLatin1Char(',') + catalog::compiled::encodeText(v);
    return line;
}

// The control of the field stored in the column `name`.
inline recordform::FormControl* fieldControl(recordform::frmSingle* f, const QString& name) {
    return f->controls().ControlOf(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(name));
}

// The pairs are appended, not merged: makeEnv stores them in order, so a later pair for the same
// column replaces the earlier one. The row comes by value, and the caller's stays as it was.
inline Row with(Row row, const QList<std::pair<int, QString>>& more) {
    row << more;
    return row;
}

// Column numbers of the definition rows used by the tests.
enum Col {
    cDefault = 13,
    cCalculated = 16,
    cMustInput = 19,
    cMustMsg = 20,
    cAmendOnly = 33,
    cMin = 39,
    cMax = 40,
    cEnableIf = 41,
    cDisableIf = 42,
    cSubCatalog = 8,
    cPickLink = 47,
    cPickSource = 50,
    cFormatSet = 59,
    cDecimals = 63,
};

struct Script {
    QString event, qualifier, script;
};

// messagesBefore lets a test prove an order: 1 in a delete means that the owner heard of it after
// the question and before the script's box.
struct Call {
    QVariant bookmark;
    bool bAdd, bDelete;
    widgets::GridControl* grid;
    qsizetype messagesBefore;
};

class Owner : public QWidget, public RecordUpdateReceiver {
public:
    void OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                        cCodeEnv*) override {
        calls.append({Bookmark, bAdd, bDelete, grGrid, qztest::dialogs().calls().size()});
    }
    QList<Call> calls;
};

class Cycle : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // The session is shared state, so what an earlier test may have left in it is reset here.
        Session().gbInteractive = true;
        Session().gstrAppTitle = QStringLiteral("Quillark Test");
        Session().gcolRunning.Clear();
        db = std::make_unique<adotest::TestDatabase>(GetParam());
        // No connection string means that the engine cannot be used here, and the test is skipped
        // with the reason. A derived SetUp has to check IsSkipped, as this return ends only this
        // function.
        if (db->connectionString().isEmpty())
            GTEST_SKIP() << db->error().toStdString();
        conn.Open(db->connectionString());
        conn.Execute(db->pick(
            "CREATE TABLE Customer (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(40), City VARCHAR(40), "
            "Qty INTEGER, Price REAL, Joined DATE, Country VARCHAR(40), Notes TEXT, Pic BLOB, Active INTEGER)",
            "CREATE TABLE Customer (Id SERIAL PRIMARY KEY, Name VARCHAR(40), City VARCHAR(40), Qty INTEGER, "
            "Price DOUBLE PRECISION, Joined DATE, Country VARCHAR(40), Notes TEXT, Pic BYTEA, Active INTEGER)"));
        // The first row gets Id 1, the default of stored. Joined and Pic stay Null, and Price has
        // five decimals, so a value rounded on its way would show.
        conn.Execute("INSERT INTO Customer (Name, City, Qty, Price, Country, Notes, Active) "
                     "VALUES ('Ann', 'Oslo', 3, 2.34567, 'Norway', '<p>old</p>', 1)");
        conn.Execute("CREATE TABLE Countries (CName VARCHAR(40) PRIMARY KEY)");
        conn.Execute("INSERT INTO Countries VALUES ('Norway')");
        conn.Execute("INSERT INTO Countries VALUES ('Spain')");
        conn.Execute(db->pick("CREATE TABLE qzUserConfigCatalogXe (qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB)",
                              "CREATE TABLE qzUserConfigCatalogXe (qzCatalogId INTEGER, qzConfig BYTEA, qzLD BYTEA)"));
    }

    // Forms are given pointers to grid and owner, so they are closed while the fixture's members
    // still exist.
    void TearDown() override {
        qztest::closeAllWindows();
        Session().gcolRunning.Clear();
    }

    ado::Recordset records(int lockType = ado::adLockOptimistic, const ado::Connection* on = nullptr) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM Customer ORDER BY Id"), on ? *on : conn, ado::adOpenKeyset, lockType);
        return rs;
    }

    // A separate query reads the table itself. The column is set into the text as given, so it
    // must be a plain column name.
    QVariant stored(const QString& column, int id = 1) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT %1 FROM Customer WHERE Id = %2").arg(column).arg(id), conn, ado::adOpenStatic,
                ado::adLockReadOnly);
        return rs.Fields(0).Value();
    }

    long count() {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT count(*) FROM Customer"), conn, ado::adOpenStatic, ado::adLockReadOnly);
        return long(rs.Fields(0).Value().toLongLong());
    }

    std::shared_ptr<cCodeEnv> makeEnv(const QList<Row>& rows, const QList<Script>& scripts = {}) {
        using catalog::compiled::encodeText;
        QStringList lines{catalogLine(12, QStringLiteral("SELECT * FROM Customer"), QStringLiteral("Customers"))};
        QStringList xg(68);
        xg[0] = QStringLiteral("XG");
        xg[1] = QStringLiteral("1");
        // Set before the loop, so a test can override them through general, whose numbers are
        // positions as they stand, unlike the columns of a field row.
        xg[24] = xg[25] = xg[26] = encodeText(QStringLiteral("True"));
        for (const auto& [at, v] : general)
            xg[at] = encodeText(v);
        lines << xg.join(QLatin1Char(','));
        for (int i = 0; i < rows.size(); ++i) {
            QStringList cols(70);
            cols[0] = QStringLiteral("XD");
            cols[1] = QString::number(i + 1);
            // Positions 0 and 1 hold the mark and the row number, so column c sits at c + 1:
            // column 3, the name, goes to 4.
            for (const auto& [col, v] : rows[i])
                cols[col + 1] = encodeText(v);
            lines << cols.join(QLatin1Char(','));
        }
        for (int i = 0; i < scripts.size(); ++i) {
            QString l = QStringLiteral("XL,") + QString::number(i + 1);
            for (const QString& v : {QStringLiteral("Customers"), QString::number(i + 1), QString(), scripts[i].event,
                                     scripts[i].qualifier, QStringLiteral("c%1").arg(i), scripts[i].script})
                l += QLatin1Char(',') + encodeText(v);
            lines << l;
        }
        // Toolbar button records: column c of the record sits at position c + 4, c + 5 from
        // column 13 and c + 6 from column 15.
        for (int i = 0; i < toolbarRecords.size(); ++i) {
            QStringList cols(44);
            cols[0] = QStringLiteral("XB");
            cols[1] = QString::number(i + 1);
            // Column 12 goes to position 16, 13 to 18, 14 to 19 and 15 to 21, so 17 and 20 stay
            // empty.
            for (const auto& [col, v] : toolbarRecords[i])
                cols[col + (col <= 12 ? 4 : col <= 14 ? 5 : 6)] = encodeText(v);
            lines << cols.join(QLatin1Char(','));
        }
        // Two fields, one script and no toolbar button give XA,2,0,1,0,0,0,0.
        lines << QStringLiteral("XA,%1,0,%2,0,%3,0,0").arg(rows.size()).arg(scripts.size()).arg(toolbarRecords.size());
        // Stored as the catalog build stores it, so the object reads it with its connection.
        conn.Execute("DELETE FROM qzUserConfigCatalogXe");
        ado::Recordset xe;
        xe.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
        xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig")},
                  {12, CZipTool().ZipUpData(lines.join(QStringLiteral("\r\n")))});
        auto env = std::make_shared<cCodeEnv>();
        EXPECT_TRUE(env->InitCatConfig(12, conn, false));
        env->EventsStart();
        return env;
    }

    // Opens a form on rs (at its current row, or adding) with the grid and owner given.
    recordform::frmSingle* open(const std::shared_ptr<cCodeEnv>& env, const ado::Recordset& rs, bool adding,
                                bool withOwner = true, const QString& key = QString()) {
        // The form has no parent here and may be gone after it closes, which is why tests hold it
        // in a QPointer and ask for f && f->isVisible().
        auto* form = new recordform::frmSingle;
        form->setOGlobalEnv(env);
        if (!key.isEmpty()) {
            form->setKey(key);
            Session().gcolRunning.Add(QPointer<QObject>(form), key);
        }
        RecordFormOpen req;
        req.rs = rs;
        if (withOwner) {
            req.grCallingGrid = &grid;
            req.frmParentShow = &owner;
        }
        if (adding)
            form->NewRecord(req);
        else
            form->EditRecord(req);
        return form;
    }

    static void shoot(QWidget* w, const QString& name) {
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
    }

    // Declared before conn, so it is destroyed after it: the connection ends before its database
    // goes.
    std::unique_ptr<adotest::TestDatabase> db;
    ado::Connection conn;
    // Read while makeEnv runs, so a test fills this and general before the call.
    QList<Row> toolbarRecords; // (column, value) pairs of each toolbar button record
    Row general; // (position, value) pairs of the catalog's general record
    widgets::GridControl grid;
    Owner owner;
};

} // namespace cycletest
