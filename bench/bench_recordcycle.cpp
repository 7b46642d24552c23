// The record form's data cycle over a 100-field record with 20 pick lists:
//   LoadRecord against running the same 20 pick-list queries and reading the row once;
//   an Apply writing 10 changed fields against the one parameterised UPDATE of the data
//   layer writing the same 10 values.
// Both in the same run; goal: at most 2 times each.

#include "BenchCatalog.h"
#include "BenchTiming.h"

#include "platform/ui/ScriptedAnswerer.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "recordform/form/frmSingle.h"

#include <QApplication>
#include <QPushButton>

#include <sqlite3.h>

namespace {

// Every fifth field gets a pick list, so kPicks must stay kFields / 5: field 5 uses group 1 and
// field 100 uses group 20.
constexpr int kFields = 100;
constexpr int kPicks = 20;

// Builds the whole database as one SQL script and runs it in a single call. It is handed to
// openDatabase as a callback; the int belongs to that signature and is not needed here.
bool makeDatabase(const QString& path, int) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    QByteArray sql = "CREATE TABLE qzUserConfigCatalogXe(qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB);"
                     "CREATE TABLE Picks(Grp INTEGER, Code TEXT);"
                     "CREATE TABLE Wide(Id INTEGER PRIMARY KEY";
    for (int i = 1; i <= kFields; ++i)
        sql += ", F" + QByteArray::number(i) + " TEXT";
    // Ends the column list of Wide and opens a transaction around all the inserts. Without it
    // SQLite would commit each INSERT separately.
    sql += ");BEGIN;";
    for (int g = 1; g <= kPicks; ++g)
        for (int c = 0; c < 40; ++c)
            sql += "INSERT INTO Picks VALUES(" + QByteArray::number(g) + ", 'code " + QByteArray::number(c) + "');";
    // All 200 rows have the same texts and differ only in Id. Field i holds 'code ' and i % 40, so
    // F5 and F45 both hold 'code 5', and each value is among the 40 codes of every pick group.
    for (int r = 1; r <= 200; ++r) {
        sql += "INSERT INTO Wide(Id";
        for (int i = 1; i <= kFields; ++i)
            sql += ", F" + QByteArray::number(i);
        sql += ") VALUES(" + QByteArray::number(r);
        for (int i = 1; i <= kFields; ++i)
            sql += ", 'code " + QByteArray::number(i % 40) + "'";
        sql += ");";
    }
    sql += "COMMIT;";
    // sqlite3_exec stops at the first failing statement, which makes ok false; the handle is
    // closed in either case.
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The catalog lines and the reference loop both take their text from here, so the two sides run
// the same queries.
QString pickSql(int g) { return QStringLiteral("SELECT Code FROM Picks WHERE Grp = %1").arg(g); }

// The catalog's lines: field Fi placed at a row of its own; every fifth one has a pick list.
QStringList catalogLines() {
    using bench::enc;
    QStringList lines;
    // The list starts as 19 empty strings, so the entries not set below still take up their place
    // in the line.
    QStringList xc(19);
    xc[0] = QStringLiteral("12");
    xc[1] = QStringLiteral("M");
    xc[2] = QStringLiteral("SELECT * FROM Wide");
    xc[12] = QStringLiteral("Wide");
    QString line = QStringLiteral("XC,1");
    for (const QString& v : xc)
        line += QLatin1Char(',') + enc(v);
    lines << line;
    for (int i = 1; i <= kFields; ++i) {
        // As with the XC line, unset columns stay empty and keep their commas. Column 24
        // alternates between 5500 for odd and 1500 for even fields, and column 25 grows by 330 at
        // every even one: field 2 gets 1500 and 630, field 3 gets 5500 and 630.
        QStringList cols(70);
        cols[0] = QStringLiteral("XD");
        cols[1] = QString::number(i);
        // Column numbers passed to set are one lower than the index in the list, because the
        // line's tag comes first: set(3, ...) fills cols[4]. Values are encoded here, while the
        // tag and field number above stay plain.
        const auto set = [&](int col, const QString& v) { cols[col + 1] = enc(v); };
        set(3, QStringLiteral("F%1").arg(i));
        set(4, QStringLiteral("F%1").arg(i));
        set(14, QStringLiteral("A"));
        set(11, QStringLiteral("1"));
        set(23, QStringLiteral("True"));
        set(24, QString::number(1500 + (i % 2) * 4000));
        set(25, QString::number(300 + (i / 2) * 330));
        set(26, QStringLiteral("315"));
        set(27, QStringLiteral("3000"));
        // Multiples of five get three more columns, among them the query of their group: field 10
        // reads group 2.
        if (i % 5 == 0) {
            set(8, QStringLiteral("7"));
            set(47, QStringLiteral("1"));
            set(50, pickSql(i / 5));
        }
        lines << cols.join(QLatin1Char(','));
    }
    lines << QStringLiteral("XA,%1,0,0,0,0,0,0").arg(kFields);
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ado::Connection conn;
    if (!bench::openDatabase(dir, 0, makeDatabase, conn))
        return 1;
    auto env = std::make_shared<cCodeEnv>();
    if (!bench::loadCatalog12(conn, catalogLines(), *env))
        return 1;
    Session().gbInteractive = true;
    ui::ScriptedAnswerer answers(
        [](const QString& m) { std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(m)); });
    // Installs the scripted answers for the rest of main. A dialog nobody scripted is reported on
    // stderr by the callback above.
    ui::ScopedAnswerer scope(answers);

    ado::Recordset rs;
    // The order by Id puts the recordset on the row with Id 1, the same row the LoadRecord
    // reference selects.
    rs.Open(QStringLiteral("SELECT * FROM Wide ORDER BY Id"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    auto* form = new recordform::frmSingle;
    form->setOGlobalEnv(env);
    RecordFormOpen req;
    req.rs = rs;
    form->EditRecord(req); // opens its 20 pick lists

    long result = 0;
    const double load = bench::bestOf(
        15,
        [&] {
            form->LoadRecord();
            return 1L;
        },
        result);
    // The reference opens the 20 lists and the single row afresh in each run, and takes the row
    // count of each recordset into its result.
    const double loadRef = bench::bestOf(
        15,
        [&] {
            long n = 0;
            for (int g = 1; g <= kPicks; ++g) {
                ado::Recordset pick;
                pick.Open(pickSql(g), conn, ado::adOpenStatic, ado::adLockReadOnly);
                n += pick.RecordCount();
            }
            ado::Recordset row;
            row.Open(QStringLiteral("SELECT * FROM Wide WHERE Id = 1"), conn, ado::adOpenStatic, ado::adLockReadOnly);
            return n + row.RecordCount();
        },
        result);

    // Ten fields changed, then the write (asked as on closing, answered Yes; no reload).
    int round = 0;
    // Puts the new text into the controls of F1 to F10, each found through the catalog's index for
    // its field name. The recordset is not touched here; the values reach it through ApplyChanges.
    const auto change = [&](int r) {
        for (int i = 1; i <= 10; ++i) {
            auto* edit = form->controls()
                             .ControlOf(env->IXGetArrayIndexByRealFieldName(QStringLiteral("F%1").arg(i)))
                             ->as<widgets::MaskedEdit>();
            edit->setText(QStringLiteral("v%1-%2").arg(r).arg(i));
        }
    };
    // Larger than any real time, so the first round replaces it in the minimum.
    double apply = 1e300;
    for (int k = 0; k < 15; ++k) {
        change(++round);
        // One Yes is queued per round, since each ApplyChanges asks its question again. The edits
        // and the queued answer come before the timer starts, so only the write is measured.
        answers.expectMsgBox(ui::vbYes);
        QElapsedTimer t;
        t.start();
        form->ApplyChanges();
        apply = std::min(apply, t.nsecsElapsed() / 1e6);
    }
    ado::Recordset other;
    other.Open(QStringLiteral("SELECT * FROM Wide ORDER BY Id"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    // Moves to the second row, so the reference updates Id 2 and leaves the form's starting row
    // alone.
    other.MoveNext();
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("F%1").arg(i);
    const double applyRef = bench::bestOf(
        15,
        [&] {
            // The new texts are built inside the timed function, so their small cost counts
            // towards the reference.
            QVariantList values;
            ++round;
            for (int i = 1; i <= 10; ++i)
                values << QStringLiteral("v%1-%2").arg(round).arg(i);
            other.Update(names, values);
            return 1L;
        },
        result);

    std::printf("LoadRecord (100 fields, 20 pick lists): %.3f ms, reference %.3f ms, ratio %.2f (goal <= 2)\n", load,
                loadRef, load / loadRef);
    std::printf("ApplyChanges of 10 changed fields: %.3f ms, reference UPDATE %.3f ms, ratio %.2f (goal <= 2)\n", apply,
                applyRef, apply / applyRef);
    form->button(1)->click();
    return 0;
}
