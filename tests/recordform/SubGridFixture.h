/*
 * Prepares a database, a stored catalog definition and session state so that a test can open a
 * real record form with a working sub-grid. SetUp creates the tables and session values,
 * makeOrders builds the parent's environment and stores catalog 13, and addView offers the user a
 * view; openCustomer comes last, because the form reads what the others have stored. A view lives
 * both as a table row and in Session().gdicUserViews, and addView writes the two together.
 * TearDown restores the cursor locations and empties the collections, since that state outlives a
 * test.
 */
#pragma once
// Customers (catalog 12) with their order lines (catalog 13 over OrderLine) in a sub-grid
// on the record form, on SQLite and PostgreSQL: three lines of customer 1, one of
// customer 2; Qty must be given and lie between 1 and 99; the user's views of catalog 13.

#include "RecordCycleFixture.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/ConfigSchema.h"
#include "platform/widgets/grid/GridLayout.h"

#include <QApplication>

namespace subgridtest {

using namespace cycletest;

// Record forms on the screen.
inline int openForms() {
    int n = 0;
    // Only visible forms count, as a closed form waiting for its deferred deletion is still
    // listed. A form opened by another form counts too: Qt lists every window here, whatever its
    // parent.
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<recordform::frmSingle*>(w) && w->isVisible() ? 1 : 0;
    return n;
}

class SubGrids : public Cycle {
protected:
    void SetUp() override {
        Cycle::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the connection is used.
        if (IsSkipped())
            return;
        conn.Execute(db->pick("CREATE TABLE OrderLine (Id INTEGER PRIMARY KEY AUTOINCREMENT, CustomerId INTEGER, "
                              "Item VARCHAR(40), Qty INTEGER)",
                              "CREATE TABLE OrderLine (Id SERIAL PRIMARY KEY, CustomerId INTEGER, Item VARCHAR(40), "
                              "Qty INTEGER)"));
        // The insert order matters: the sub-grid sorts by the generated Id, so customer 1 has Bolt
        // in row 1, Nut in row 2 and Gear in row 3, and tests pick rows by these numbers.
        for (const char* v : {"1, 'Bolt', 3", "1, 'Nut', 5", "1, 'Gear', 1", "2, 'Cog', 9"})
            conn.Execute(QStringLiteral("INSERT INTO OrderLine (CustomerId, Item, Qty) VALUES (%1)").arg(v));
        const ado::SqlTarget target = conn.Target();
        for (const QString& name :
             {QStringLiteral("qzUserConfigCatalogViews"), QStringLiteral("qzZSystemConfigCatalogViews"),
              QStringLiteral("qzGroupUsersViewsLastUsed")}) {
            const catalog::TableDef* t = catalog::ConfigSchema::find(name);
            for (const QString& sql : catalog::ConfigSchema::createTableStatements(*t, name, target))
                conn.Execute(sql);
        }
        Session().gstrUser = QStringLiteral("ann");
        m_cursors = {Session().glngCursorLocation, Session().glngGridCursorLocation};
        Session().glngCursorLocation = ado::adUseClient;
        Session().glngGridCursorLocation = ado::adUseClient;
        Session().gdicUserViews.Clear();
        // ann's groups may open the form's catalog and the sub-grid's, without views yet.
        for (const qint32 id : {12, 13})
            Session().gdicUserViews.Add(QVariantList{id}, QStringLiteral("K%1").arg(id));
        modMain::RemoveAllCodeEnvs();
    }
    void TearDown() override {
        Cycle::TearDown();
        std::tie(Session().glngCursorLocation, Session().glngGridCursorLocation) = m_cursors;
        Session().gdicUserViews.Clear();
        modMain::RemoveAllCodeEnvs();
    }

    // The customer form: Id, Name and the lines grid on page 1.
    std::shared_ptr<cCodeEnv> makeOrders(const QList<Script>& scripts = {}, bool allowAdd = true,
                                         bool allowEdit = true) {
        auto env = makeEnv({field("Id", "N", 300), field("Name", "A", 700),
                            with(field("Lines", "G", 1500), {{cSubCatalog, "13"}, {27, "7000"}, {26, "2500"}})},
                           scripts);
        addLines(allowAdd, allowEdit);
        return env;
    }

    // Catalog 13 as the catalog build stores it, with its default layout.
    void addLines(bool allowAdd, bool allowEdit) {
        using catalog::compiled::encodeText;
        QStringList lines{catalogLine(13, QStringLiteral("SELECT * FROM OrderLine WHERE CustomerId = {Id} ORDER BY Id"),
                                      QStringLiteral("Lines"))};
        // A definition line is a comma-joined list with a tag in slot 0; slots not set stay empty.
        // Slots 24 and 26 carry the add and edit rights, and "False" there leaves the toolbar's
        // NEW and EDIT disabled.
        QStringList xg(68);
        xg[0] = QStringLiteral("XG");
        xg[1] = QStringLiteral("1");
        xg[24] = encodeText(allowAdd ? QStringLiteral("True") : QStringLiteral("False"));
        xg[25] = encodeText(QStringLiteral("True"));
        xg[26] = encodeText(allowEdit ? QStringLiteral("True") : QStringLiteral("False"));
        lines << xg.join(QLatin1Char(','));
        const QList<Row> defs{
            field("Id", "N", 300, "Id"),
            field("CustomerId", "N", 700, "Customer"),
            with(field("Item", "A", 1100, "Item"), {{5, "Item"}, {15, "1"}}),
            with(field("Qty", "N", 1500, "Qty"), {{5, "Qty"}, {15, "1"}, {19, "1"}, {39, "1"}, {40, "99"}}),
        };
        for (int i = 0; i < defs.size(); ++i) {
            QStringList cols(70);
            cols[0] = QStringLiteral("XD");
            cols[1] = QString::number(i + 1);
            // Attribute n goes to slot n + 1, because slot 0 holds the tag: Qty's {40, "99"} lands
            // in slot 41. With 70 slots the highest attribute that fits is 68.
            for (const auto& [col, v] : defs[i])
                cols[col + 1] = encodeText(v);
            lines << cols.join(QLatin1Char(','));
        }
        lines << QStringLiteral("XA,%1,0,0,0,0,0,0").arg(defs.size());
        widgets::GridLayout layout;
        for (const char* c : {"Id", "CustomerId", "Item", "Qty"})
            layout.addColumn(c, c);
        ado::Recordset xe;
        xe.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
        // AddNew with names and values posts the row at once, as in ADO, so no Update follows. The
        // values stand in the order of the names.
        xe.AddNew(
            {QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig"), QStringLiteral("qzLD")},
            {13, CZipTool().ZipUpData(lines.join(QStringLiteral("\r\n"))), widgets::layoutToBytes(layout.toJson())});
    }

    // A view of catalog 13 offered to the user; returns its id.
    qint32 addView(const QString& name) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogViews"), conn, ado::adOpenKeyset,
                ado::adLockOptimistic);
        rs.AddNew();
        rs.Fields("qzCatalogId").setValue(13);
        rs.Fields("qzViewStyle").setValue(QStringLiteral("D"));
        rs.Fields("qzDisplayName").setValue(name);
        rs.Update();
        // The database generates the id, so it is read only after Update.
        const qint32 id = rs.Fields("qzViewId").Value().toInt();
        m_views << id << name;
        QVariantList entry{13};
        entry << m_views;
        if (Session().gdicUserViews.Contains(QStringLiteral("K13")))
            Session().gdicUserViews.Remove(QStringLiteral("K13"));
        // The entry is rebuilt whole as one flat list, the catalog id followed by id and name
        // pairs: views 1 and 2 give {13, 1, "First", 2, "Second"}.
        Session().gdicUserViews.Add(entry, QStringLiteral("K13"));
        return id;
    }

    QVariant single(const QString& sql) {
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenStatic, ado::adLockReadOnly);
        // Without a row the result is an invalid QVariant, whose toInt() is 0, just like a stored
        // 0.
        return rs.IsEOF() ? QVariant() : rs.Fields(0).Value();
    }

    // The form on customer id.
    recordform::frmSingle* openCustomer(const std::shared_ptr<cCodeEnv>& env, int id = 1) {
        if (id != 1)
            conn.Execute(QStringLiteral("INSERT INTO Customer (Id, Name) VALUES (%1, 'Bea')").arg(id));
        // The form opens on the record set's current row, so the set is moved to the customer
        // first; false means an existing record, not a new one.
        ado::Recordset rs = records();
        while (!rs.IsEOF() && rs.Fields("Id").Value().toInt() != id)
            rs.MoveNext();
        return open(env, rs, false);
    }

private:
    QVariantList m_views;
    // decltype of a member access names the member's declared type, so the pair holds copies that
    // later assignments to the session leave alone.
    std::pair<decltype(Session().glngCursorLocation), decltype(Session().glngGridCursorLocation)> m_cursors;
};

} // namespace subgridtest
