/*
 * Brings the grant, view, field-definition, last-used-view and membership tables back in line
 * before a build. InitializeBuild runs one step that adds missing grants and then five that delete
 * rows. Those five share cleanRows, which walks one table, has the step's first callback load
 * reference names and ids into memory, and asks its second callback about each row. The order
 * carries data: grants written with qzSelect 0 act as refusals when the views are judged, and
 * views deleted there take their last-used rows with them. The steps pass nothing to each other
 * except through the database tables.
 */
#include "catalog/build/Housekeeping.h"

#include "catalog/ConfigSchema.h"
#include "catalog/build/BuildErrors.h"
#include "catalog/build/DefaultViews.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/TextHash.h"
#include "platform/vb/Variant.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace catalog::build {

namespace {

// Both table sets use the same suffixes and differ only in the prefix, so one query text serves
// either mode.
QString table(const char* suffix, bool bSystemMode) {
    return ConfigSchema::prefix(bSystemMode) + QLatin1String(suffix);
}

// The cursor type is the same for both uses; reference reads pass adLockReadOnly, while cleanRows
// and the grant writer pass adLockOptimistic because they change rows.
ado::Recordset open(const QString& sql, const ado::Connection& conn, int lockType) {
    ado::Recordset rs;
    rs.Open(sql, conn, ado::adOpenKeyset, lockType);
    return rs;
}

// Reads the columns of a walk's current row through field handles found once per column
// (a look-up by name for every row would cost more than the row itself).
class RowReader {
public:
    // Holds a reference to the recordset, not a copy, so the recordset must outlive the reader.
    explicit RowReader(const ado::Recordset& rs) : m_rs(rs) {}
    QString text(const char* column) const { return modMain::ReadStringValue(field(column), QString(), true); }
    qint32 id(const char* column, qint32 defaultValue) const {
        return modMain::ReadLongValue(field(column), defaultValue, true);
    }
    QVariant value(const char* column) const { return field(column).Value(); }

private:
    // Names are compared by address first, which settles the usual case of the same literal, and
    // by content otherwise, since equal literals may have different addresses. The returned
    // reference points into m_fields and can become invalid when another new column is added, so
    // it is used at once and not kept.
    const ado::Field& field(const char* column) const {
        for (const auto& [name, f] : m_fields)
            if (name == column || std::strcmp(name, column) == 0)
                return f;
        m_fields.emplace_back(column, m_rs.Fields(QString::fromLatin1(column)));
        return m_fields.back().second;
    }
    const ado::Recordset& m_rs;
    // The names are stored as bare pointers, so callers must pass strings that live as long as the
    // reader, as literals do. It is mutable because the const read methods fill it on first use.
    mutable std::vector<std::pair<const char*, ado::Field>> m_fields;
};

// For the short reference tables.
QString text(const ado::Recordset& rs, const char* column) { return RowReader(rs).text(column); }
qint32 id(const ado::Recordset& rs, const char* column, qint32 defaultValue) {
    return RowReader(rs).id(column, defaultValue);
}

// The event loop runs now and then during a walk, so the screen repaints; once per row
// would cost more than the walk itself.
class EventPump {
public:
    void operator()() {
        // The first call runs the events at once because the timer has not started; after that,
        // calls within 30 ms return here. Without an application object there is no event loop to
        // run.
        if (!QCoreApplication::instance() || (m_timer.isValid() && m_timer.elapsed() < 30))
            return;
        // Handlers for pending events, user input included, can run here between two rows of an
        // open walk.
        QCoreApplication::processEvents();
        // Restarted after the events are handled, so a slow handler does not use up the next
        // interval.
        m_timer.start();
    }

private:
    QElapsedTimer m_timer;
};

// Names matched in a walk, once a row: Qt's seeded string hash would cost more than the row.
using NameSet = std::unordered_set<QString, vb::TextHash, std::equal_to<>>;
template <class T> using ByName = std::unordered_map<QString, T, vb::TextHash, std::equal_to<>>;

// The texts of one column of every row.
NameSet names(const QString& sql, const ado::Connection& conn, const char* column) {
    NameSet out;
    ado::Recordset rs = open(sql, conn, ado::adLockReadOnly);
    const RowReader row(rs);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.insert(row.text(column));
    return out;
}

// The query must select qzCatalogId; a row whose id falls back to the default puts 0 into the set.
QSet<qint32> ids(const QString& sql, const ado::Connection& conn) {
    QSet<qint32> out;
    ado::Recordset rs = open(sql, conn, ado::adLockReadOnly);
    const RowReader row(rs);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.insert(row.id("qzCatalogId", 0));
    return out;
}

// Asked for every row a walk reads: compared in place, without an upper-case copy.
bool isSystemName(const QString& name) { return name.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0; }

// Walks the rows of sql (updatable), deleting each for which doomed holds; the reference
// rows (prepare) are read only when there is a row to judge. A failure ends the walk with
// "<sentence>\r<description>"; rows deleted before it stay deleted.
void cleanRows(const ado::Connection& conn, const QString& sql, const char* sentence,
               const std::function<void(const ado::Connection&)>& prepare,
               const std::function<bool(const RowReader&)>& doomed) {
    // The open, the reference reads and the walk share one try, so a failure while the reference
    // sets are loading ends the step before any row is judged against a half-filled set.
    try {
        ado::Recordset rs = open(sql, conn, ado::adLockOptimistic);
        if (!rs.IsEOF())
            prepare(conn);
        const RowReader row(rs);
        EventPump pump;
        // In ADO a deleted row stays current until the cursor moves, so MoveNext follows a
        // deletion just as it follows a kept row, and no row is passed over.
        for (; !rs.IsEOF(); rs.MoveNext()) {
            pump();
            if (doomed(row))
                rs.Delete();
        }
        rs.Close();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromLatin1(sentence) + QLatin1Char('\r') + ErrorDescription(e), ui::vbCritical);
    }
}

// Used both where grants are added and where they are cleaned. If the two conditions differed, the
// cleaning step could delete grants the step before it had just added. The text in front of it
// must end with a space.
const QString kCatalogsMS = QStringLiteral("WHERE qzCatalogType = 'M' OR qzCatalogType = 'S'");

} // namespace

// Grants come before views because CleanCatalogViews reads the rows with qzSelect 0, and views
// come before last-used views because those are dropped when their view is gone. For example,
// outside system mode a catalog of type 'M' for which a group has no grant gets a refusing one in
// step 1; that group's views of it then go in step 3, and last-used rows for those views in step
// 5.
void InitializeBuild(const ado::Connection& conn, bool bSystemMode) {
    try {
        UpdateAllCatalogGroups(conn, bSystemMode);
        CleanCatalogGroups(conn, bSystemMode);
        CleanCatalogViews(conn, bSystemMode);
        CleanCatalogDetails(conn, bSystemMode);
        CleanLastUsedViews(conn);
        CleanGroupUsers(conn);
    } catch (const std::exception& e) {
        // Reached only by an exception that a step did not catch itself, such as one thrown while
        // the step is still putting its query text together.
        ui::MsgBox(QStringLiteral("Error initializing build.\r") + ErrorDescription(e), ui::vbCritical);
    }
}

// Adds rows only for pairs of group and catalog that have none, so a qzSelect value already stored
// is left alone. The system set is filled for the group "System" alone, the other set for the
// groups of qzGroup except that one.
void UpdateAllCatalogGroups(const ado::Connection& conn, bool bSystemMode) {
    try {
        QList<QString> groups;
        if (bSystemMode) {
            groups << QStringLiteral("System");
        } else {
            for (ado::Recordset rs =
                     open(QStringLiteral("SELECT * FROM qzGroup WHERE qzGroup <> 'System'"), conn, ado::adLockReadOnly);
                 !rs.IsEOF(); rs.MoveNext())
                groups << text(rs, "qzGroup");
        }
        QList<std::pair<qint32, QString>> catalogs;
        for (ado::Recordset rs =
                 open(QStringLiteral("SELECT qzCatalogId, qzCatalogType FROM %1 ").arg(table("Catalog", bSystemMode)) +
                          kCatalogsMS,
                      conn, ado::adLockReadOnly);
             !rs.IsEOF(); rs.MoveNext())
            catalogs.append({id(rs, "qzCatalogId", 0), text(rs, "qzCatalogType")});

        // Every grant row, by group: one read instead of one per group.
        ByName<QSet<qint32>> granted;
        ByName<int> counts;
        // Opened updatable because the same recordset is first read to its end and then takes the
        // new rows.
        ado::Recordset grants = open(QStringLiteral("SELECT * FROM %1").arg(table("CatalogGroups", bSystemMode)), conn,
                                     ado::adLockOptimistic);
        const RowReader grant(grants);
        for (; !grants.IsEOF(); grants.MoveNext()) {
            const QString group = grant.text("qzGroup");
            granted[group].insert(grant.id("qzCatalogId", 0));
            ++counts[group];
        }
        for (const QString& group : groups) {
            if (const auto count = counts.find(group); count != counts.end() && count->second >= catalogs.size())
                continue;
            // A group without any grant row gets an empty set here, so every catalog in the list
            // counts as missing for it.
            const QSet<qint32>& have = granted[group];
            for (const auto& [nCat, type] : catalogs) {
                if (have.contains(nCat))
                    continue;
                // Each grant has its own try, so one row that cannot be written does not keep the
                // remaining ones from being added.
                try {
                    grants.AddNew();
                    grants.Fields(QStringLiteral("qzCatalogId")).setValue(nCat);
                    grants.Fields(QStringLiteral("qzGroup")).setValue(group);
                    // In the system set a new grant always allows. In the other set type "M"
                    // starts refused and type "S" allowed: a new group facing one catalog of each
                    // type gets a row with qzSelect 0 for the first and 1 for the second.
                    const bool grant = bSystemMode || type != QLatin1String("M");
                    grants.Fields(QStringLiteral("qzSelect")).setValue(qint16(grant ? 1 : 0));
                    grants.Update();
                } catch (const std::exception&) {
                    try {
                        // The failed row may still be pending and has to be dropped before the
                        // next AddNew.
                        grants.CancelUpdate();
                    } catch (const std::exception&) {
                        // The grant is written again by the next build; nothing pending to cancel.
                    }
                }
            }
        }
    } catch (const std::exception&) {
        // A grant that cannot be added now is added by the next build.
    }
}

// A grant survives when its catalog exists with type M or S and its group is spelled exactly as in
// qzGroup. That holds for "System" too, so in system mode qzGroup must contain that name for its
// grants to stay. Outside system mode a grant for that group goes in whatever letter case it is
// written.
void CleanCatalogGroups(const ado::Connection& conn, bool bSystemMode) {
    QSet<qint32> catalogs;
    NameSet groups;
    cleanRows(
        conn, QStringLiteral("SELECT qzCatalogId, qzGroup FROM %1").arg(table("CatalogGroups", bSystemMode)),
        "Error cleaning catalog groups.",
        [&](const ado::Connection& c) {
            catalogs =
                ids(QStringLiteral("SELECT qzCatalogId FROM %1 ").arg(table("Catalog", bSystemMode)) + kCatalogsMS, c);
            groups = names(QStringLiteral("SELECT qzGroup FROM qzGroup"), c, "qzGroup");
        },
        [&](const RowReader& row) {
            const QString group = row.text("qzGroup");
            // The fallback is -1 because ids() falls back to 0; with the same value on both sides,
            // a grant without an id could match a catalog without one.
            return !catalogs.contains(row.id("qzCatalogId", -1)) || !groups.contains(group) ||
                (!bSystemMode && isSystemName(group));
        });
}

// Each view passes a chain of tests and is deleted at the first it fails: its catalog exists, the
// catalog's generator is known, the style is acceptable, its user exists, its group is not
// refused, and outside system mode its group is not the system one.
void CleanCatalogViews(const ado::Connection& conn, bool bSystemMode) {
    // The switches and view names of one generator. The public switches apply to shared views, the
    // user switches to views that belong to one user. A default Offer has every switch off and the
    // standard names; catalogs without a generator are judged with it.
    struct Offer {
        bool publicD = false, publicC = false, publicH = false, userD = false, userC = false, userH = false;
        QString nameD = QStringLiteral("Directory"), nameC = QStringLiteral("Card"),
                nameH = QStringLiteral("Card Header");
    };
    QHash<qint32, QString> catalogs; // id -> generator name
    NameSet users;
    ByName<QSet<qint32>> refusals; // group -> catalogs it may not open
    ByName<Offer> generators;
    cleanRows(
        conn,
        QStringLiteral("SELECT qzViewId, qzCatalogId, qzUserId, qzGroup, qzViewStyle, qzDisplayName FROM %1")
            .arg(table("CatalogViews", bSystemMode)),
        "Error cleaning catalog views.",
        [&](const ado::Connection& c) {
            // Catalogs of every type are loaded here, unlike for the grants, because a view only
            // needs its catalog to exist.
            for (ado::Recordset rs = open(
                     QStringLiteral("SELECT qzCatalogId, qzFormGenerator FROM %1").arg(table("Catalog", bSystemMode)),
                     c, ado::adLockReadOnly);
                 !rs.IsEOF(); rs.MoveNext())
                catalogs.insert(id(rs, "qzCatalogId", 0), text(rs, "qzFormGenerator"));
            users = names(QStringLiteral("SELECT qzUserId FROM qzGroupUsers"), c, "qzUserId");
            // Only explicit refusals are loaded: a group with no grant row at all for a catalog
            // does not lose its view through this table.
            for (ado::Recordset rs = open(QStringLiteral("SELECT qzCatalogId, qzGroup FROM %1 WHERE qzSelect=0")
                                              .arg(table("CatalogGroups", bSystemMode)),
                                          c, ado::adLockReadOnly);
                 !rs.IsEOF(); rs.MoveNext())
                refusals[text(rs, "qzGroup")].insert(id(rs, "qzCatalogId", 0));
            for (ado::Recordset rs =
                     open(QStringLiteral("SELECT * FROM %1").arg(table("CatalogGenerator", bSystemMode)), c,
                          ado::adLockReadOnly);
                 !rs.IsEOF(); rs.MoveNext()) {
                const auto on = [&rs](const char* column) {
                    return modMain::ReadBooleanValue(&rs, QString::fromLatin1(column), true);
                };
                const auto name = [&rs](const char* column, const char* fallback) {
                    return modMain::ReadStringValue(&rs, QString::fromLatin1(column), QString::fromLatin1(fallback),
                                                    true);
                };
                // If a generator name occurs twice, the row read last counts.
                generators.insert_or_assign(
                    text(rs, "qzFormGenerator"),
                    Offer{on("qzPublicDirectoryView"), on("qzPublicCardView"), on("qzPublicHeaderView"),
                          on("qzUserDirectoryView"), on("qzUserCardView"), on("qzUserHeaderView"),
                          name("qzDirectoryViewName", "Directory"), name("qzCardViewName", "Card"),
                          name("qzCardHeaderViewName", "Card Header")});
            }
        },
        [&](const RowReader& row) {
            const qint32 nCat = row.id("qzCatalogId", -1);
            const auto catalog = catalogs.constFind(nCat);
            if (catalog == catalogs.constEnd())
                return true;
            const QString& generator = *catalog;
            // With an empty generator name this is only a placeholder that must not be
            // dereferenced, so the code below tests the name before using it.
            const auto offer = generator.isEmpty() ? generators.end() : generators.find(generator);
            if (!generator.isEmpty() && offer == generators.end())
                return true;
            const QString user = row.text("qzUserId");
            // A user id made only of blanks counts as none: the view is shared, and the look-up in
            // qzGroupUsers is left out for it.
            const bool shared = user.trimmed().isEmpty();
            const QString style = row.text("qzViewStyle");
            const Offer o = generator.isEmpty() ? Offer{} : offer->second;
            // known tells whether the style is acceptable at all, offered whether the switches
            // allow it. An unknown style is deleted outright; a known one that is not offered goes
            // only if IsBuildView accepts it. So a shared "D" view with qzPublicDirectoryView off
            // is deleted when IsBuildView returns true, and otherwise moves on to the user and
            // group tests.
            bool offered = false, known = true;
            QString viewName;
            // Without a generator only the directory style exists: a "D" row passes this test,
            // while a "C" or "H" row is deleted whatever its name.
            if (generator.isEmpty()) {
                offered = style == QLatin1String("D");
                known = offered;
                viewName = o.nameD;
            } else if (style == QLatin1String("D")) {
                offered = shared ? o.publicD : o.userD;
                viewName = o.nameD;
            } else if (style == QLatin1String("C")) {
                offered = shared ? o.publicC : o.userC;
                viewName = o.nameC;
            } else if (style == QLatin1String("H")) {
                offered = shared ? o.publicH : o.userH;
                viewName = o.nameH;
            } else {
                known = false;
            }
            // The switches rule the views the build makes; a view made and named by a
            // designer or user stays while its group may open the catalog.
            if (!known || (!offered && IsBuildView(row.text("qzDisplayName"), row.text("qzGroup"), user, viewName)))
                return true;
            if (!shared && !users.contains(user))
                return true;
            const QString group = row.text("qzGroup");
            if (const auto refused = refusals.find(group); refused != refusals.end() && refused->second.contains(nCat))
                return true;
            return !bSystemMode && isSystemName(group);
        });
}

void CleanCatalogDetails(const ado::Connection& conn, bool bSystemMode) {
    QSet<qint32> catalogs;
    cleanRows(
        conn, QStringLiteral("SELECT qzCatalogId, qzFieldId FROM %1").arg(table("CatalogDetails", bSystemMode)),
        "Error cleaning catalog details.",
        [&](const ado::Connection& c) {
            // No filter on the type: field definitions are kept for any existing catalog, while
            // grants are kept only for types M and S.
            catalogs = ids(QStringLiteral("SELECT qzCatalogId FROM %1").arg(table("Catalog", bSystemMode)), c);
        },
        [&](const RowReader& row) {
            // A definition without a catalog id belongs to no catalog.
            const QVariant v = row.value("qzCatalogId");
            // The null test has to come first, because id() would turn the missing value into 0
            // and that could match an entry 0 in the set.
            return vb::IsNull(v) || !catalogs.contains(row.id("qzCatalogId", 0));
        });
}

// The last-used table is shared by both table sets, so there is no mode parameter: the user name
// decides in which set a row's view is looked up.
void CleanLastUsedViews(const ado::Connection& conn) {
    QHash<qint32, qint32> userViews, systemViews; // view id -> catalog id
    NameSet users;
    cleanRows(
        conn, QStringLiteral("SELECT qzUserId, qzCatalogId, qzViewId FROM qzGroupUsersViewsLastUsed"),
        "Error cleaning last catalog view settings.",
        [&](const ado::Connection& c) {
            // Both sets are read into separate maps, since the same view id may occur in each with
            // a different catalog.
            for (bool system : {false, true}) {
                QHash<qint32, qint32>& views = system ? systemViews : userViews;
                ado::Recordset rs =
                    open(QStringLiteral("SELECT qzViewId, qzCatalogId FROM %1").arg(table("CatalogViews", system)), c,
                         ado::adLockReadOnly);
                const RowReader view(rs);
                for (; !rs.IsEOF(); rs.MoveNext())
                    views.insert(view.id("qzViewId", 0), view.id("qzCatalogId", 0));
            }
            users = names(QStringLiteral("SELECT qzUserId FROM qzGroupUsers"), c, "qzUserId");
        },
        [&](const RowReader& row) {
            const QString user = row.text("qzUserId");
            const QHash<qint32, qint32>& views = isSystemName(user) ? systemViews : userViews;
            const auto view = views.constFind(row.id("qzViewId", 0));
            // The view must exist and still belong to the stored catalog. A row with view 7 and
            // catalog 3 stays only if view 7 maps to 3; if it now maps to 4, or is gone, the row
            // is deleted.
            if (view == views.constEnd() || *view != row.id("qzCatalogId", 0))
                return true;
            // This applies to the system user as well, whose name must appear in qzGroupUsers
            // spelled as it is in the row.
            return !users.contains(user);
        });
}

// A membership needs both ends: it is deleted when either its user or its group is missing, and
// neither of those two tables is changed.
void CleanGroupUsers(const ado::Connection& conn) {
    NameSet users, groups;
    cleanRows(
        conn, QStringLiteral("SELECT qzUserId, qzGroup FROM qzGroupUsersContainer"), "Error cleaning groups and users.",
        [&](const ado::Connection& c) {
            users = names(QStringLiteral("SELECT qzUserId FROM qzGroupUsers"), c, "qzUserId");
            groups = names(QStringLiteral("SELECT qzGroup FROM qzGroup"), c, "qzGroup");
        },
        [&](const RowReader& row) {
            return !users.contains(row.text("qzUserId")) || !groups.contains(row.text("qzGroup"));
        });
}

} // namespace catalog::build
