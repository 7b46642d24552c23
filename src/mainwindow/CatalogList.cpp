/*
 * Turns the start-up text into the list of catalogs and reads from the database which views each
 * catalog offers a user. The text is split into lines and comma-separated fields, whose numbers
 * and flags are converted leniently. The views come from one query over the user's groups and are
 * gathered into one array per catalog. Views a user lacks can be made beforehand; as the views are
 * read only once per call, those made later show up only at the next read.
 */
#include "mainwindow/CatalogList.h"

#include "catalog/build/frmBuildProc.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Error.h"

#include <QHash>
#include <QRegularExpression>

namespace mainwindow {

namespace {

// Goes through a double, so a fraction is rounded rather than refused: "2.6" gives 3.
long toLong(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? long(qRound64(d)) : 0;
}

// Any number that does not round to 0 counts as set: "-1" is true, "0.4" is false.
bool toFlag(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    return toLong(t) != 0;
}

} // namespace

// The set of ids mirrors the entries, so a duplicate is found without walking the list; both must
// change together.
bool CatalogList::add(const CatalogEntry& e) {
    if (m_ids.contains(e.id))
        return false;
    m_ids.insert(e.id);
    m_entries.append(e);
    return true;
}

void AddCatalogEntries(const QStringList& fields, CatalogList& list) {
    const clsEncodeEncr codec;
    // The bound asks for all six fields of a group: 15 fields give two catalogs (from 3 and 9), 14
    // give only one.
    for (qsizetype i = 3; i + 5 < fields.size(); i += 6) {
        CatalogEntry e;
        e.id = toLong(fields[i]);
        e.icon = toLong(fields[i + 1]);
        e.group = toLong(fields[i + 2]);
        e.smallIcons = toFlag(fields[i + 3]);
        e.description = codec.DecodeString(fields[i + 4]);
        e.name = codec.DecodeString(fields[i + 5]);
        // The result is ignored on purpose of the first-entry rule: a repeated id is dropped here,
        // and so is a second id that reads as 0.
        list.add(e);
    }
}

// Several SC lines add up in one list, while a later SI line replaces an earlier one. Lines of
// another kind, blank ones included, are passed over. The split comes before any decoding, so an
// encoded text must not contain a comma.
QStringList ParseStartupText(const QString& text, CatalogList& list) {
    QStringList icons;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const QStringList fields = line.split(QLatin1Char(','));
        const QString kind = fields.value(0).trimmed();
        if (kind.compare(QLatin1String("SC"), Qt::CaseInsensitive) == 0)
            AddCatalogEntries(fields, list);
        else if (kind.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0)
            icons = fields;
    }
    return icons;
}

bool LoadUserViews(const ado::Connection& conn, vb::Collection<QVariant>& views, bool bSystemMode,
                   const QString& userId, QString* error) {
    static const QRegularExpression kSet(QStringLiteral("%1_"), QRegularExpression::CaseInsensitiveOption);
    QString sql =
        QStringLiteral("SELECT qzGroupUsersContainer.qzUserId, %1_CatalogViews.qzViewId, %1_CatalogViews.qzViewStyle, "
                       "%1_CatalogViews.qzDisplayName, %1_CatalogViews.qzCatalogId, %1_CatalogViews.qzUserId "
                       "FROM qzGroupUsersContainer, %1_CatalogViews "
                       "WHERE (UCASE(qzGroupUsersContainer.qzGroup) = UCASE(%1_CatalogViews.qzGroup)) AND "
                       "((UCASE(qzGroupUsersContainer.qzUserId) = UCASE(?)) AND "
                       "((%1_CatalogViews.qzUserId = '') OR (UCASE(%1_CatalogViews.qzUserId) = UCASE(?)) OR "
                       "(%1_CatalogViews.qzUserId IS NULL))) ORDER BY %1_CatalogViews.qzViewId");
    // Every "%1_" becomes the table set's name directly before "_CatalogViews"; the user id stays
    // out of the text and is bound to the two question marks.
    sql.replace(kSet, bSystemMode ? QStringLiteral("qzZSystemConfig") : QStringLiteral("qzUserConfig"));
    ado::Recordset rs;
    try {
        rs.Open(sql, conn, ado::adOpenKeyset, ado::adLockReadOnly, QVariantList{userId, userId});
    } catch (const vb::Error& e) {
        if (error)
            *error = e.description();
        return false;
    }
    if (rs.State() != ado::adStateOpen) {
        if (error)
            *error = QStringLiteral("The user views could not be read.");
        return false;
    }
    // Cleared only now that the query is open, so a failed open leaves the caller's views as they
    // were.
    views.Clear();
    const QString prefix = bSystemMode ? QStringLiteral("S") : QStringLiteral("K");
    // Arrays are gathered first so each view costs one append, not a copy.
    QList<QVariantList> arrays;
    // Rows come in view-id order, not by catalog, so a catalog's rows may lie apart; the hash
    // gives the place of its array. Rows (5, 10, "A"), (7, 11, "B"), (5, 12, "C") become K5 = [5,
    // 10, "A", 12, "C"] and K7 = [7, 11, "B"].
    QHash<long, qsizetype> byCatalog;
    QStringList keys;
    try {
        while (!rs.IsEOF()) {
            const QVariant cat = rs.Fields(QStringLiteral("qzCatalogId")).Value();
            const QVariant view = rs.Fields(QStringLiteral("qzViewId")).Value();
            const QVariant name = rs.Fields(QStringLiteral("qzDisplayName")).Value();
            const long catalogId = cat.isNull() ? 0 : long(cat.toLongLong());
            auto it = byCatalog.constFind(catalogId);
            if (it == byCatalog.constEnd()) {
                // The array and its key are appended together, so both lists share one index, and
                // each catalog gets its key only once.
                it = byCatalog.insert(catalogId, arrays.size());
                arrays.append(QVariantList{qint32(catalogId)});
                keys << prefix + QString::number(catalogId);
            }
            QVariantList& a = arrays[*it];
            a << qint32(view.isNull() ? 0 : view.toLongLong()) << (name.isNull() ? QString() : name.toString());
            rs.MoveNext();
        }
        rs.Close();
    } catch (const vb::Error&) {
        // Reading stops quietly; what was read stays.
    }
    // Runs after a read error as well, which is how the views read so far reach the caller.
    for (qsizetype i = 0; i < arrays.size(); ++i)
        views.Add(arrays[i], keys[i]);
    return true;
}

void MakeMissingUserViews(const ado::Connection& conn, const QString& userId) {
    // A built catalog (it has its compiled record) that the user's group may open and that
    // gives the user no view of that group is missing the user's. A catalog whose generator
    // makes views per user has none at all while its groups have no members: the group's
    // first member is one of those too.
    static const QString kMissing = QStringLiteral(
        "SELECT DISTINCT g.qzCatalogId, c.qzFormGenerator FROM qzUserConfigCatalogGroups g, qzGroupUsersContainer u, "
        "qzUserConfigCatalog c WHERE UCASE(g.qzGroup) = UCASE(u.qzGroup) AND UCASE(u.qzUserId) = UCASE(?) AND "
        "g.qzSelect <> 0 AND c.qzCatalogId = g.qzCatalogId AND "
        "g.qzCatalogId IN (SELECT qzCatalogId FROM qzUserConfigCatalogXe) AND NOT EXISTS (SELECT 1 FROM "
        "qzUserConfigCatalogViews v WHERE v.qzCatalogId = g.qzCatalogId AND UCASE(v.qzGroup) = UCASE(g.qzGroup) AND "
        "(v.qzUserId IS NULL OR v.qzUserId = '' OR UCASE(v.qzUserId) = UCASE(?)))");
    // All rows are gathered and the recordset is gone before any view is renewed, so the renewal
    // does not change tables under an open read. DISTINCT keeps a catalog reached through two
    // groups from being renewed twice.
    QList<std::pair<long, QString>> missing;
    try {
        ado::Recordset rs;
        rs.Open(kMissing, conn, ado::adOpenKeyset, ado::adLockReadOnly, QVariantList{userId, userId});
        for (; rs.State() == ado::adStateOpen && !rs.IsEOF(); rs.MoveNext()) {
            const QVariant generator = rs.Fields(QStringLiteral("qzFormGenerator")).Value();
            missing.append({long(rs.Fields(QStringLiteral("qzCatalogId")).Value().toLongLong()),
                            generator.isNull() ? QString() : generator.toString()});
        }
    } catch (const vb::Error&) {
        // An error halfway through the read also drops the catalogs found so far, unlike in
        // LoadUserViews.
        return; // the log-on goes on with the views there are
    }
    for (const auto& [id, generator] : missing) {
        // Each catalog has its own try, so a failure with one does not keep the next from getting
        // its views.
        try {
            ado::Recordset rsGenerator;
            rsGenerator.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogGenerator WHERE qzFormGenerator=") +
                                 ado::SqlLiteral(generator, conn.Target()),
                             conn, ado::adOpenKeyset, ado::adLockReadOnly);
            catalog::build::frmBuildProc::UpdateViews(&rsGenerator, id, conn, false, QByteArray(), nullptr);
        } catch (const vb::Error&) {
            // That catalog stays without the user's views until its next build.
        }
    }
}

} // namespace mainwindow
