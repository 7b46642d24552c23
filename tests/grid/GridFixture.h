/*
 * Builds a configured and bound grid in one call. open() creates the tables, fills them with
 * values computed from the row number, assembles the configuration as lines of text, zips these
 * into one table row, has the cCodeEnv read that row back, and then makes the window and binds the
 * grid. The free functions produce lines or pieces of that text. Afterwards a test works with the
 * grid, env and rs, and reaches the database directly through exec() and scalar().
 */
#pragma once
// A catalog 12 "Items" over a throwaway database (SQLite or the PostgreSQL of
// scripts/services): its configuration object loaded from a hand-made compiled record,
// a colour list "Colours" as its pick list, and a catalog grid bound to the items.

#include "../platform/ado/AdoTestDatabase.h"

#include "catalog/CompiledValues.h"
#include "catalog/cCodeEnv.h"
#include "core/CZipTool.h"
#include "core/SessionState.h"
#include "grid/DropDownGridArray.h"
#include "platform/widgets/grid/GridControl.h"

#include <QMap>
#include <QStringList>
#include <memory>

namespace gridtest {

inline QString enc(const QString& t) { return catalog::compiled::encodeText(t); }

// An XD line with the given columns (1-based) set.
inline QString field(int n, const QMap<int, QString>& columns) {
    // Columns that are not in the map go out as encoded empty texts, so each value keeps its
    // position. Keys outside 1 to 66 are ignored.
    QString out = QStringLiteral("XD,") + QString::number(n);
    for (int k = 1; k <= 66; ++k)
        out += QLatin1Char(',') + enc(columns.value(k));
    return out;
}

// Nine parts of one pick column: name, short prompt, letter, format name, grid format,
// width, max chars, display chars, grid column width.
inline QString pickColumn(const QString& name, const QString& letter, const QString& formatName = QString(),
                          const QString& gridFormat = QString(), int width = 1200) {
    // addColourList joins several of these with the same '^', so only the position tells the parts
    // apart: each column has to supply exactly nine.
    return QStringList{enc(name),
                       enc(name),
                       letter,
                       enc(formatName),
                       enc(gridFormat),
                       QString::number(width),
                       QStringLiteral("20"),
                       QStringLiteral("10"),
                       QStringLiteral("-1")}
        .join(QLatin1Char('^'));
}

inline QString commandLine(int n, const QString& event, const QString& script) {
    QString out = QStringLiteral("XL,") + QString::number(n);
    for (const QString& v :
         {QStringLiteral("Items"), QString::number(n), QString(), event, QString(), QStringLiteral("c"), script})
        out += QLatin1Char(',') + enc(v);
    return out;
}

// An XR line: rows whose `field` (a placeholder such as "{{Quantity}}") meets `op` `value`
// take the rule's style.
inline QString rowFormatRule(int n, const QString& field, const QString& op, const QString& value) {
    // The indexes count from 0, so the three settings are the fifth to seventh of 17 values. The
    // number is filled in before the values are appended, so a percent sign in them is not taken
    // for a placeholder.
    QStringList values(17);
    values[4] = field;
    values[5] = op;
    values[6] = value;
    for (QString& v : values)
        v = enc(v);
    return QStringLiteral("XR,%1,").arg(n) + values.join(QLatin1Char(','));
}

// Members are destroyed from the last to the first, so the order matters: the drop-downs go before
// the window they were given, the recordset before its connection, and the database last. The grid
// is a plain pointer because the window, as its Qt parent, deletes it.
struct Catalog {
    std::unique_ptr<adotest::TestDatabase> db;
    ado::Connection conn;
    cCodeEnv env;
    ado::Recordset rs;
    std::unique_ptr<QWidget> window;
    widgets::GridControl* grid = nullptr;
    std::unique_ptr<DropDownGridArray> dropDowns;
    // Set before open(): further columns of field definitions (field number -> column ->
    // value), catalog values by slot, form-generator values by position, quick filters
    // (name, expression), row-format rule lines (XR) and the default layout bytes (qzLD).
    QMap<int, QMap<int, QString>> fieldExtras;
    QMap<int, QString> catalogExtras;
    QMap<int, QString> general;
    QList<QPair<QString, QString>> filters;
    QStringList rules;
    QByteArray defaultLayout;

    // False (with the reason in error) when the engine cannot be reached.
    bool open(adotest::Engine engine, int items = 60, int colours = 15, const QStringList& commands = {}) {
        // These settings belong to the session, not to this catalog, and open() does not put them
        // back.
        Session().glngCursorLocation = ado::adUseClient;
        Session().glngGridCursorLocation = ado::adUseClient;
        db = std::make_unique<adotest::TestDatabase>(engine);
        if (db->connectionString().isEmpty())
            return false;
        conn.Open(db->connectionString());
        const bool pg = db->isPostgres();
        exec(pg ? "CREATE TABLE Colours (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Rgb INTEGER)"
                : "CREATE TABLE Colours (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Rgb INTEGER)");
        // Both engines number the rows of the new table from 1 in order of insertion, so item i
        // has Id i.
        exec(pg ? "CREATE TABLE Items (Id SERIAL PRIMARY KEY, Name VARCHAR(40), Quantity INTEGER, Price FLOAT, "
                  "Active BOOLEAN, ColourId INTEGER, Colour INTEGER, Secret VARCHAR(20), Notes TEXT, Pic BYTEA)"
                : "CREATE TABLE Items (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(40), Quantity INTEGER, "
                  "Price FLOAT, Active BOOLEAN, ColourId INTEGER, Colour INTEGER, Secret VARCHAR(20), Notes TEXT, "
                  "Pic BLOB)");
        for (int i = 1; i <= colours; ++i)
            exec(QStringLiteral("INSERT INTO Colours (Id, Name, Rgb) VALUES (%1, 'Colour %1', %2)")
                     .arg(i)
                     .arg(i * 4000));
        // Item 7 becomes "Item 007" with Quantity 8, Price 10.5 and, with 15 colours, ColourId 8.
        // Quantity starts at 2 and wraps to 1 at item 50, so of 30 items eight are below 10. Every
        // third item has Colour 65280, the others 255. `colours` is a divisor and must not be 0
        // when there are items.
        for (int i = 1; i <= items; ++i)
            exec(QStringLiteral("INSERT INTO Items (Name, Quantity, Price, Active, ColourId, Colour, Secret, Notes) "
                                "VALUES ('Item %1', %2, %3, %4, %5, %6, 'pw%1', '<p><b>Note</b> %1</p>')")
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(i % 50 + 1)
                     .arg(i * 1.5)
                     .arg(pg ? (i % 2 ? "TRUE" : "FALSE") : (i % 2 ? "1" : "0"))
                     .arg(i % colours + 1)
                     .arg(i % 3 ? 255 : 65280));
        // A field's number is its place in this list counted from 1, so fieldExtras[3] adds to
        // Quantity.
        QList<QMap<int, QString>> defs{
            {{3, "Id"}, {4, "Id"}, {14, "N"}, {22, "1"}},
            {{3, "Name"}, {4, "Name"}, {14, "A"}, {19, "1"}, {22, "1"}},
            {{3, "Quantity"}, {4, "Quantity"}, {14, "N"}, {22, "1"}, {39, "1"}, {40, "99"}, {41, "Name=Item 007"}},
            {{3, "Price"}, {4, "Price"}, {14, "N"}, {22, "1"}, {40, "100"}, {41, "Active"}},
            {{3, "Active"}, {4, "Active"}, {14, "B"}, {22, "1"}},
            {{3, "ColourId"}, {4, "Colour list"}, {14, "N"}, {22, "1"}},
            {{3, "Colour"}, {4, "Colour"}, {14, "R"}, {22, "1"}},
            {{3, "Secret"}, {4, "Secret"}, {14, "P"}, {22, "1"}},
            {{3, "Notes"}, {4, "Notes"}, {14, "H"}, {22, "1"}},
            {{3, "Pic"}, {4, "Pic"}, {14, "I"}, {22, "1"}},
        };
        QStringList catalogValues{enc("12"), enc("M"), enc("Items")};
        for (auto it = catalogExtras.cbegin(); it != catalogExtras.cend(); ++it) {
            // Fills the gap up to the slot with empty values: for slot 5, three values grow to six
            // before the last is set.
            while (catalogValues.size() <= it.key())
                catalogValues << QString();
            catalogValues[it.key()] = enc(it.value());
        }
        QStringList lines{QStringLiteral("XC,1,") + catalogValues.join(QLatin1Char(','))};
        for (int n = 1; n <= defs.size(); ++n) {
            // Works on a copy of the defaults; an extra with the same column number replaces the
            // default.
            QMap<int, QString> columns = defs[n - 1];
            for (auto it = fieldExtras.value(n).cbegin(); it != fieldExtras.value(n).cend(); ++it)
                columns[it.key()] = it.value();
            lines << field(n, columns);
        }
        if (!general.isEmpty()) {
            QStringList g{QStringLiteral("XG"), QStringLiteral("1")};
            // Starts at 2 because "XG" and "1" take places 0 and 1, so a key in `general` is the
            // place in the line. Keys below 2 or above 67 are ignored.
            for (int p = 2; p < 68; ++p)
                g << enc(general.value(p));
            lines << g.join(QLatin1Char(','));
        }
        // The line number counts from 1 but the encoded index from 0: the first filter has 1 and
        // 0. The four texts are filled in by one arg() call, so none of them is searched for
        // placeholders.
        for (int f = 0; f < filters.size(); ++f)
            lines << QStringLiteral("XF,%1,%2,%3,%4,%5")
                         .arg(f + 1)
                         .arg(enc("F"), enc(QString::number(f)), enc(filters[f].first), enc(filters[f].second));
        lines += commands;
        lines += rules;
        // Carries the numbers of filters, commands and rules, so each entry of `commands` and
        // `rules` has to be one whole line.
        lines << QStringLiteral("XA,10,%1,%2,0,0,%3,0").arg(filters.size()).arg(commands.size()).arg(rules.size());
        QByteArray bytes = CZipTool().ZipUpData(lines.join(QStringLiteral("\r\n")));
        exec(pg ? "CREATE TABLE qzUserConfigCatalogXe (qzCatalogId INTEGER, qzConfig BYTEA, qzLD BYTEA)"
                : "CREATE TABLE qzUserConfigCatalogXe (qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB)");
        ado::Recordset xe;
        xe.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
        // Given fields and values, AddNew posts the row at once, as in ADO, so InitCatConfig can
        // read it below without an Update. Both use catalog id 12.
        xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig"), QStringLiteral("qzLD")},
                  {12, bytes, defaultLayout.isEmpty() ? QVariant(QByteArray("")) : QVariant(defaultLayout)});
        if (!env.InitCatConfig(12, conn, false))
            return false;
        env.EventsStart();
        // Only registers the list in env; the grid column gets its drop-down when a test calls
        // LoadPickList.
        addColourList();

        window = std::make_unique<QWidget>();
        window->resize(900, 500);
        grid = new widgets::GridControl(window.get());
        grid->resize(880, 480);
        dropDowns = std::make_unique<DropDownGridArray>(window.get());
        // Ordered by Id so that grid row n is item n.
        rs.Open(QStringLiteral("SELECT * FROM Items ORDER BY Id"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
        grid->setAdoRecordset(rs);
        // Columns count from 1, and the first is Id, which the database assigns. The check box for
        // Active is set after this loop, which would otherwise overwrite it.
        for (int c = 1; c <= grid->columnCount(); ++c)
            grid->column(c)->setEditType(c == 1 ? widgets::EditNone : widgets::EditTextBox);
        // Compared as text, 10 would sort before 9.
        grid->column(QStringLiteral("Quantity"))->setSortType(widgets::SortNumeric);
        grid->column(QStringLiteral("Price"))->setSortType(widgets::SortNumeric);
        grid->column(QStringLiteral("Active"))->setEditType(widgets::EditCheckBox);
        window->show();
        return true;
    }

    // The pick list of ColourId: Id, Name (text, grid format "##-AA-??"), Rgb (a colour).
    void addColourList(const QString& fieldName = QStringLiteral("ColourId")) {
        const QString data = QStringList{pickColumn("Id", "N"), pickColumn("Name", "A", "", "##-AA-??"),
                                         pickColumn("Rgb", "R", "Colour")}
                                 .join(QLatin1Char('^'));
        env.DDAddNext(fieldName, 30, 2, 1, QStringLiteral("SELECT Id, Name, Rgb FROM Colours ORDER BY Id"), false,
                      QString(), 3, false, data);
    }

    void exec(const QString& sql) { conn.Execute(sql); }
    void exec(const char* sql) { conn.Execute(QString::fromUtf8(sql)); }
    // The first field of the first row. No row and a NULL value both give an empty string, so a
    // caller cannot tell them apart.
    QString scalar(const QString& sql) {
        ado::Recordset r = conn.Execute(sql);
        return r.IsEOF() ? QString() : r.Fields(0).Value().toString();
    }
};

} // namespace gridtest
