// The default views of a catalog: every build makes, from the generator row, a public view
// per granted group and a user view per member of such a group, for each style the
// generator asks for, and keeps the views there are while their group may open the
// catalog.
#include "catalog/build/DefaultViews.h"

#include "catalog/ConfigSchema.h"
#include "catalog/GridServices.h"
#include "catalog/build/BuildErrors.h"
#include "catalog/build/BuildTransaction.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridLayout.h"

#include <QSet>
#include <optional>

namespace catalog::build {

namespace {

struct ViewStyle {
    QString letter, name;
    bool bPublic = false, bUser = false;
};

QString read(const ado::Recordset& rs, const char* column) {
    return modMain::ReadStringValue(&rs, QString::fromLatin1(column), QString(), true);
}

} // namespace

QString ViewDisplayName(const QString& strGroup, const QString& strUser, const QString& strViewName) {
    const QString owner = !strUser.isEmpty() ? strUser : !strGroup.isEmpty() ? strGroup : QStringLiteral("Shared");
    return owner + QStringLiteral(": ") + strViewName;
}

bool IsBuildView(const QString& strName, const QString& strGroup, const QString& strUser, const QString& strViewName) {
    return strName.trimmed().isEmpty() || strName == ViewDisplayName(strGroup, strUser, strViewName);
}

bool LayoutFits(const QByteArray& stored, const QByteArray& defaultLayout) {
    if (stored.isEmpty() || defaultLayout.isEmpty())
        return true;
    const auto keys = [](const QByteArray& bytes) -> std::optional<QSet<QString>> {
        const std::optional<QString> text = widgets::layoutFromBytes(bytes);
        widgets::GridLayout layout;
        if (!text || !layout.fromJson(*text))
            return std::nullopt;
        QSet<QString> out;
        for (int i = 1; i <= layout.columnCount(); ++i)
            out.insert(layout.column(i)->key().toUpper());
        return out;
    };
    const std::optional<QSet<QString>> now = keys(defaultLayout);
    const std::optional<QSet<QString>> then = keys(stored);
    return !now || (then && *then == *now);
}

void UpdateViews(const ado::Recordset* rsGenerator, long mCat, const ado::Connection& conn, bool bSystemFileSet,
                 const QByteArray& defaultLayout, QStringList* notes) {
    if (!rsGenerator || rsGenerator->IsEOF())
        return;
    try {
        const QString prefix = ConfigSchema::prefix(bSystemFileSet);
        const QString id = QString::number(mCat);
        ado::Connection c = conn;

        const auto text = [&](const char* column, const char* def) {
            return modMain::ReadStringValue(rsGenerator, QString::fromLatin1(column), QString::fromLatin1(def), true);
        };
        const auto on = [&](const char* column) {
            return modMain::ReadBooleanValue(rsGenerator, QString::fromLatin1(column), true);
        };
        const ViewStyle styles[3] = {
            {QStringLiteral("D"), text("qzDirectoryViewName", "Directory"), on("qzPublicDirectoryView"),
             on("qzUserDirectoryView")},
            {QStringLiteral("C"), text("qzCardViewName", "Card"), on("qzPublicCardView"), on("qzUserCardView")},
            {QStringLiteral("H"), text("qzCardHeaderViewName", "Card Header"), on("qzPublicHeaderView"),
             on("qzUserHeaderView")}};

        // The views the generator and the grants ask for: style, group, user, name.
        struct Wanted {
            QString style, group, user, name, viewName;
        };
        QList<Wanted> wanted;
        QSet<QString> granted; // groups that may open the catalog
        QSet<std::pair<QString, QString>> members; // (group, user) of those groups
        {
            ado::Recordset groups;
            groups.Open(
                QStringLiteral("SELECT * FROM %1CatalogGroups WHERE qzCatalogId=%2 AND qzSelect <> 0").arg(prefix, id),
                c, ado::adOpenKeyset, ado::adLockReadOnly);
            for (; !groups.IsEOF(); groups.MoveNext()) {
                const QString group = read(groups, "qzGroup");
                granted.insert(group);
                for (const ViewStyle& s : styles)
                    if (s.bPublic)
                        wanted.append({s.letter, group, QString(), ViewDisplayName(group, QString(), s.name), s.name});
            }
        }
        {
            QString sql = QStringLiteral("SELECT %1_CatalogGroups.qzGroup, qzGroupUsersContainer.qzUserId "
                                         "FROM %1_CatalogGroups, qzGroupUsersContainer "
                                         "WHERE %1_CatalogGroups.qzGroup = qzGroupUsersContainer.qzGroup AND "
                                         "qzCatalogId=") +
                id + QStringLiteral(" AND qzSelect <> 0");
            sql.replace(QStringLiteral("%1_"), prefix);
            ado::Recordset rs;
            rs.Open(sql, c, ado::adOpenKeyset, ado::adLockReadOnly);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const QString group = read(rs, "qzGroup"), user = read(rs, "qzUserId");
                members.insert({group, user});
                for (const ViewStyle& s : styles)
                    if (s.bUser)
                        wanted.append({s.letter, group, user, ViewDisplayName(group, user, s.name), s.name});
            }
        }

        // The views there are stay with their ids and stored layouts while their group may
        // still open the catalog and their style is still offered: what users stored
        // (last-used view, column order, sort) survives the build. A stored layout whose
        // columns no longer are the catalog's is reset to the default, and the build says so.
        ado::Recordset views;
        views.Open(
            QStringLiteral("SELECT * FROM %1CatalogViews WHERE qzCatalogId=%2 ORDER BY qzViewId").arg(prefix, id), c,
            ado::adOpenKeyset, ado::adLockOptimistic);
        for (; !views.IsEOF(); views.MoveNext()) {
            const QString style = read(views, "qzViewStyle"), group = read(views, "qzGroup");
            const QString user = read(views, "qzUserId"), name = read(views, "qzDisplayName");
            const bool shared = user.trimmed().isEmpty();
            const ViewStyle* own = nullptr;
            for (const ViewStyle& s : styles)
                if (s.letter == style)
                    own = &s;
            // The generator's switches rule the views the build makes; a view a designer
            // or user made and named stays while its group may open the catalog.
            const bool offered = own && (shared ? own->bPublic : own->bUser);
            const bool made = own && IsBuildView(name, group, user, own->name);
            const bool entitled = granted.contains(group) && (shared || members.contains({group, user}));
            if (!own || !entitled || (made && !offered)) {
                views.Delete();
                continue;
            }
            wanted.removeIf([&](const Wanted& w) {
                return w.style == style && w.group == group && w.user == user && w.name == name;
            });
            const QVariant layout = views.Fields(QStringLiteral("qzLayout")).Value();
            if (!vb::IsNull(layout) && !LayoutFits(layout.toByteArray(), defaultLayout)) {
                views.Fields(QStringLiteral("qzLayout")).setValue(vb::Null());
                SaveBuildRow(views, QStringLiteral("Resetting View"));
                if (notes)
                    notes->append(QStringLiteral("The stored layout of the view \"%1\" of catalog %2 no longer fits "
                                                 "its fields; the view shows the default layout again.")
                                      .arg(name)
                                      .arg(mCat));
            }
        }
        for (const Wanted& w : wanted)
            AddNewView(views, mCat, w.style, w.group, w.user, w.viewName);
        views.Close();

        // A last-used row whose view is gone would point nowhere.
        c.Execute(QStringLiteral("DELETE FROM qzGroupUsersViewsLastUsed WHERE qzCatalogId=%1 AND qzUserId %2 'System' "
                                 "AND qzViewId NOT IN (SELECT qzViewId FROM %3CatalogViews WHERE qzCatalogId=%1)")
                      .arg(id, bSystemFileSet ? QStringLiteral("=") : QStringLiteral("<>"), prefix));
    } catch (const std::exception& e) {
        ui::MsgBox(ErrorDescription(e) + QLatin1Char(' ') + QString::number(ErrorNumber(e)) +
                       QStringLiteral("\rCatalog Id ") + QString::number(mCat),
                   ui::vbExclamation);
    }
}

void AddNewView(ado::Recordset& rsViews, long mCat, const QString& strStyle, const QString& strGroup,
                const QString& strUser, const QString& strViewName) {
    try {
        rsViews.AddNew();
        rsViews.Fields(QStringLiteral("qzCatalogId")).setValue(qint32(mCat));
        rsViews.Fields(QStringLiteral("qzViewStyle")).setValue(strStyle);
        rsViews.Fields(QStringLiteral("qzGroup")).setValue(strGroup);
        rsViews.Fields(QStringLiteral("qzUserId")).setValue(strUser);
        rsViews.Fields(QStringLiteral("qzDisplayName")).setValue(ViewDisplayName(strGroup, strUser, strViewName));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Update Views Error.\r") + ErrorDescription(e) + QLatin1Char(' ') +
                       QString::number(ErrorNumber(e)),
                   ui::vbExclamation);
        try {
            rsViews.CancelUpdate();
        } catch (const std::exception&) {
            // The box above reported the failure; nothing is left pending to cancel.
        }
        return;
    }
    SaveBuildRow(rsViews, QStringLiteral("Adding New View"));
}

} // namespace catalog::build
