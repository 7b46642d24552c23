// The default views of a catalog: every build throws its views away and makes, from the
// generator row, a public view per granted group and a user view per member of such a
// group, for each style the generator asks for.
#include "catalog/build/frmBuildProc.h"

#include "catalog/ConfigSchema.h"
#include "catalog/GridServices.h"
#include "catalog/build/BuildErrors.h"
#include "catalog/build/BuildTransaction.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ui/Dialogs.h"

namespace catalog::build {

namespace {

// One kind of view: the letter stored as its style, the name shown to users, and whether it is
// made for groups (bPublic), for single users (bUser) or both.
struct ViewStyle {
    QString letter, name;
    bool bPublic = false, bUser = false;
};

// Reads a text column, with an empty string as the default.
QString read(const ado::Recordset& rs, const char* column)
{
    return modMain::ReadStringValue(&rs, QString::fromLatin1(column), QString(), true);
}

} // namespace

// Without a generator row nothing is touched, not even the old views. Otherwise the old rows are
// deleted first and the new ones are added through one open recordset, which AddNewView fills row
// by row. An error is shown here and does not reach the caller.
void frmBuildProc::UpdateViews(const ado::Recordset* rsGenerator, long mCat, const ado::Connection& conn,
                               bool bSystemFileSet)
{
    if (!rsGenerator || rsGenerator->IsEOF())
        return;
    try {
        const QString prefix = ConfigSchema::prefix(bSystemFileSet);
        const QString id = QString::number(mCat);
        ado::Connection c = conn;
        c.Execute(QStringLiteral("DELETE FROM %1CatalogViews WHERE qzCatalogId=%2").arg(prefix, id));
        // The last-used entries of the System user belong to the system build, the others to the
        // normal one. Each build clears only its own side, so the comparison turns with
        // bSystemFileSet.
        c.Execute(QStringLiteral("DELETE FROM qzGroupUsersViewsLastUsed WHERE qzCatalogId=%1 AND qzUserId %2 'System'")
                      .arg(id, bSystemFileSet ? QStringLiteral("=") : QStringLiteral("<>")));

        const auto text = [&](const char* column, const char* def) {
            return modMain::ReadStringValue(rsGenerator, QString::fromLatin1(column), QString::fromLatin1(def), true);
        };
        const auto on = [&](const char* column) {
            return modMain::ReadBooleanValue(rsGenerator, QString::fromLatin1(column), true);
        };
        // The order of this array is the order in which the views of one group or member are
        // added: D, C, H.
        const ViewStyle styles[3] = {
            {QStringLiteral("D"), text("qzDirectoryViewName", "Directory"), on("qzPublicDirectoryView"),
             on("qzUserDirectoryView")},
            {QStringLiteral("C"), text("qzCardViewName", "Card"), on("qzPublicCardView"), on("qzUserCardView")},
            {QStringLiteral("H"), text("qzCardHeaderViewName", "Card Header"), on("qzPublicHeaderView"),
             on("qzUserHeaderView")}};
        bool anyPublic = false, anyUser = false;
        for (const ViewStyle& s : styles) {
            anyPublic = anyPublic || s.bPublic;
            anyUser = anyUser || s.bUser;
        }
        // The deletes above have already run, so a generator that asks for no style leaves the
        // catalog without views.
        if (!anyPublic && !anyUser)
            return;

        ado::Recordset views;
        // Opened after the deletes and with a lock that allows writing, since this recordset takes
        // every new row.
        views.Open(QStringLiteral("SELECT * FROM %1CatalogViews WHERE qzCatalogId=%2").arg(prefix, id), c,
                   ado::adOpenKeyset, ado::adLockOptimistic);
        if (anyPublic) {
            // Groups with qzSelect 0 are not granted and get no views. The empty user passed to
            // AddNewView is what marks a view as the group's own.
            ado::Recordset groups;
            groups.Open(QStringLiteral("SELECT * FROM %1CatalogGroups WHERE qzCatalogId=%2 AND qzSelect <> 0")
                            .arg(prefix, id),
                        c, ado::adOpenKeyset, ado::adLockReadOnly);
            for (; !groups.IsEOF(); groups.MoveNext())
                for (const ViewStyle& s : styles)
                    if (s.bPublic)
                        AddNewView(views, mCat, s.letter, read(groups, "qzGroup"), QString(), s.name);
        }
        if (anyUser) {
            // The join gives one row per group and member, so a user in two granted groups gets
            // the views of both: with two user styles, that makes four rows.
            QString sql = QStringLiteral("SELECT %1_CatalogGroups.qzGroup, qzGroupUsersContainer.qzUserId "
                                         "FROM %1_CatalogGroups, qzGroupUsersContainer "
                                         "WHERE %1_CatalogGroups.qzGroup = qzGroupUsersContainer.qzGroup AND "
                                         "qzCatalogId=")
                          + id + QStringLiteral(" AND qzSelect <> 0");
            // The marker includes the underscore, so the text is replaced as a whole. Filling in
            // %1 alone would leave "_CatalogGroups", which is not the table the public query
            // reads.
            sql.replace(QStringLiteral("%1_"), prefix);
            ado::Recordset members;
            members.Open(sql, c, ado::adOpenKeyset, ado::adLockReadOnly);
            for (; !members.IsEOF(); members.MoveNext())
                for (const ViewStyle& s : styles)
                    if (s.bUser)
                        AddNewView(views, mCat, s.letter, read(members, "qzGroup"), read(members, "qzUserId"), s.name);
        }
        views.Close();
    } catch (const std::exception& e) {
        ui::MsgBox(ErrorDescription(e) + QLatin1Char(' ') + QString::number(ErrorNumber(e))
                       + QStringLiteral("\rCatalog Id ") + QString::number(mCat),
                   ui::vbExclamation);
    }
}

// Fills one new row and hands it to SaveBuildRow. A failure while filling is reported here and
// skips this view only, so the caller's loops go on with the next one.
void frmBuildProc::AddNewView(ado::Recordset& rsViews, long mCat, const QString& strStyle, const QString& strGroup,
                              const QString& strUser, const QString& strViewName)
{
    try {
        rsViews.AddNew();
        rsViews.Fields(QStringLiteral("qzCatalogId")).setValue(qint32(mCat));
        rsViews.Fields(QStringLiteral("qzViewStyle")).setValue(strStyle);
        rsViews.Fields(QStringLiteral("qzGroup")).setValue(strGroup);
        rsViews.Fields(QStringLiteral("qzUserId")).setValue(strUser);
        // The most specific owner gives the name: user Ann in group Sales gets "Ann: Card", the
        // group itself "Sales: Card", and a view with neither "Shared: Card".
        const QString prefix = !strUser.isEmpty() ? strUser : !strGroup.isEmpty() ? strGroup : QStringLiteral("Shared");
        rsViews.Fields(QStringLiteral("qzDisplayName")).setValue(prefix + QStringLiteral(": ") + strViewName);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Update Views Error.\r") + ErrorDescription(e) + QLatin1Char(' ')
                       + QString::number(ErrorNumber(e)),
                   ui::vbExclamation);
        // The half-filled row is dropped so that it is not still pending at the next AddNew. A
        // failure to drop it is ignored, since the real error has been shown.
        try {
            rsViews.CancelUpdate();
        } catch (const std::exception&) {
        }
        return;
    }
    // Outside the try block: what SaveBuildRow throws goes to the caller's handler and ends the
    // whole update.
    SaveBuildRow(rsViews, QStringLiteral("Adding New View"));
}

} // namespace catalog::build
