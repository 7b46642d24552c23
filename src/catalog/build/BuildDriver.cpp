/*
 * Runs catalog builds over a configuration set and finds the catalogs whose record source has lost
 * fields. BuildSelectedCatalogs does the housekeeping once, then takes ids from the front of the
 * list, reads the settings of each and hands them to BuildOneCatalog, which runs a frmBuildProc
 * and rewrites the start-up record. A catalog that fails to build does not stop the run: its
 * reason goes to m_failures, which Run weighs together with the loop's answer. Notes and failures
 * gather over the driver's lifetime, so a second run on the same driver still holds those of the
 * first.
 */
#include "catalog/build/BuildDriver.h"

#include "catalog/ConfigSchema.h"
#include "catalog/build/StartupRecord.h"
#include "catalog/build/BuildErrors.h"
#include "catalog/build/Housekeeping.h"
#include "catalog/build/FieldKindRules.h"
#include "catalog/build/frmBuildProc.h"
#include "catalog/Placeholders.h"
#include "catalog/SqlText.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace catalog::build {

namespace {

// Whether a group of the application may open the catalog (the designer's own group
// does not count: it is not the catalog's users).
bool AnyGroupMayOpen(const ado::Connection& conn, long mCat) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogGroups WHERE qzCatalogId = %1 AND qzSelect <> 0 "
                           "AND qzGroup <> 'System'")
                .arg(mCat),
            conn, ado::adOpenKeyset, ado::adLockReadOnly);
    return !rs.IsEOF() && rs.Fields(0).Value().toLongLong() > 0;
}

} // namespace

// One new GUID serves as the form instance for every catalog this driver builds.
BuildDriver::BuildDriver(const ado::Connection& conn, bool bSystemMode)
    : m_conn(conn), m_bSystemMode(bSystemMode), m_strFormInstance(modMain::NewGUID()) {}

void BuildDriver::status(const QString& text) const {
    if (m_status)
        m_status(text);
}

bool BuildDriver::BuildSelectedCatalogs(BuildList& list) {
    // Declared outside the try so that the handler can name the catalog it was at. 0 in the
    // message means that the failure came before the first id, for example in InitializeBuild.
    long lastRead = 0;
    try {
        status(QStringLiteral("Clearing Orphans ..."));
        InitializeBuild(m_conn, m_bSystemMode);
        status(QString());

        // Only the last id built is remembered: 12, 7, 12 builds catalog 12 twice, while 12, 12
        // stops at the second. An id without a row does not change it, so 12, a missing id, 12
        // stops as well.
        long lastBuilt = 0;
        while (const std::optional<long> id = list.First()) {
            lastRead = *id;
            const std::optional<CatalogBuildSettings> s = ReadCatalogBuildSettings(m_conn, m_bSystemMode, *id);
            if (!s) {
                ui::MsgBox(QStringLiteral("Catalog %1 does not exist; it is taken off the build list.").arg(*id),
                           ui::vbExclamation);
                list.RemoveFirst();
                continue;
            }
            // The one just built again: listed twice, or kept by a list that would never empty.
            if (s->mCat == lastBuilt) {
                ui::MsgBox(QStringLiteral("Build Error for catalog ") + QString::number(lastBuilt) +
                               QStringLiteral(": it came up again right after it was built, so the build stopped."),
                           ui::vbExclamation);
                return false;
            }
            lastBuilt = s->mCat;
            if (s->strCatalogType.isEmpty()) {
                ui::MsgBox(QStringLiteral("Catalog type for catalog ") + QString::number(s->mCat) +
                               QStringLiteral(" is manditory.  Aborting update."),
                           ui::vbCritical);
                return false;
            }
            BuildOneCatalog(*s);
            // Taken off even when the build failed, as the reason is already in failures(). The id
            // stays at the front until this point, so an exception leaves it listed.
            list.RemoveFirst();
            // Lets windows repaint between catalogs; a run without an application object has no
            // events to handle.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
        }
        return true;
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error updating views for catalog ") + QString::number(lastRead) +
                       QStringLiteral(".\r") + ErrorDescription(e),
                   ui::vbExclamation);
        return false;
    }
}

bool BuildDriver::BuildOneCatalog(CatalogBuildSettings s) {
    const auto failed = [&](const QString& why) {
        m_failures << QStringLiteral("%1 (catalog %2): %3")
                          .arg(s.strDisplayName.isEmpty() ? QStringLiteral("Catalog") : s.strDisplayName)
                          .arg(s.mCat)
                          .arg(why);
    };
    bool built = false;
    try {
        status(QStringLiteral("Building Catalog ") + QString::number(s.mCat) + QStringLiteral(" ..."));
        // A new frmBuildProc for each catalog, so that the failure text and the notes read below
        // belong to this one alone.
        frmBuildProc proc;
        proc.InitializeUserViews(s, m_bSystemMode, m_conn, m_strFormInstance);
        // A failure reported as text does not throw; the handler below is for the steps that do.
        built = proc.failure().isEmpty();
        if (!built)
            failed(proc.failure());
        QStringList notes = proc.notes();
        // Only menu catalogs outside system mode are asked about. The note is given whether or not
        // the build succeeded.
        if (!m_bSystemMode && s.strCatalogType == QLatin1String("M") && !AnyGroupMayOpen(m_conn, s.mCat))
            notes << QStringLiteral("No group may open \"%1\" yet: tick May Open for the groups that should see it "
                                    "on its Groups page (or on a group's Catalog Rights page), then build it again.")
                         .arg(s.strDisplayName.isEmpty() ? QString::number(s.mCat) : s.strDisplayName);
        // A catalog listed twice says it once.
        for (const QString& note : notes)
            if (!m_notes.contains(note))
                m_notes << note;
    } catch (const std::exception& e) {
        built = false;
        failed(ErrorDescription(e));
        status(QString());
        ui::MsgBox(QStringLiteral("Error updating views for catalog ") + QString::number(s.mCat) +
                       QStringLiteral(" (Group loop).\r") + ErrorDescription(e),
                   ui::vbExclamation);
    }
    // Reached after a failed build too. It stands outside the try, so an exception from here goes
    // to the caller: BuildSelectedCatalogs then ends the run with this catalog still on the list.
    status(QStringLiteral("Updating Config ..."));
    WriteStartupConfig(m_bSystemMode, m_conn);
    status(QString());
    return built;
}

QList<long> AllCatalogIds(const ado::Connection& conn, bool bSystemMode) {
    QList<long> ids;
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT qzCatalogId FROM %1Catalog ORDER BY qzCatalogType, qzCatalogId")
                .arg(ConfigSchema::prefix(bSystemMode)),
            conn, ado::adOpenKeyset, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        ids << modMain::ReadLongValue(&rs, QStringLiteral("qzCatalogId"), 0, true);
    return ids;
}

// Collects the ids that have a compiled row, then the field names of those catalogs, then the
// record sources, and last compares the names with the columns each source describes now. A
// catalog left without any field to compare has no entry in fields and is passed over.
QList<long> CatalogsWhoseSourceChanged(const ado::Connection& conn, bool bSystemMode) {
    const QString prefix = ConfigSchema::prefix(bSystemMode);
    QSet<long> built;
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT qzCatalogId FROM %1CatalogXe WHERE qzCatalogId > 0").arg(prefix), conn,
                ado::adOpenKeyset, ado::adLockReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            built.insert(modMain::ReadLongValue(&rs, QStringLiteral("qzCatalogId"), 0, true));
    }
    QHash<long, QStringList> fields; // the built fields of each catalog, by the source's names
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT qzCatalogId, qzFieldName, qzFieldDataType, qzCalculated FROM %1CatalogDetails")
                    .arg(prefix),
                conn, ado::adOpenKeyset, ado::adLockReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const long id = modMain::ReadLongValue(&rs, QStringLiteral("qzCatalogId"), 0, true);
            const QString name = modMain::ReadStringValue(&rs, QStringLiteral("qzFieldName"), QString(), true);
            // Calculated fields and the types that IsFieldLetter refuses are left out, so that
            // they are not reported as lost columns.
            if (built.contains(id) && !name.isEmpty() &&
                IsFieldLetter(modMain::ReadStringValue(&rs, QStringLiteral("qzFieldDataType"), QString(), true)) &&
                !modMain::ReadBooleanValue(&rs, QStringLiteral("qzCalculated"), true))
                fields[id] << name;
        }
    }
    QHash<long, QString> sources;
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT qzCatalogId, qzDataSource FROM %1Catalog").arg(prefix), conn, ado::adOpenKeyset,
                ado::adLockReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            sources.insert(modMain::ReadLongValue(&rs, QStringLiteral("qzCatalogId"), 0, true),
                           modMain::ReadStringValue(&rs, QStringLiteral("qzDataSource"), QString(), true));
    }
    QList<long> changed;
    // Walks the ordered ids and not the hash, because a QHash has no order of its own and the
    // result promises one.
    for (long id : AllCatalogIds(conn, bSystemMode)) {
        if (!fields.contains(id))
            continue;
        try {
            // The source as the build reads it: only prepared, for its columns.
            const QString sql = modMain::ExpandPlaceholders(
                nullptr, nullptr, nullptr, nullptr,
                modMain::MakeSelectStatement(modMain::NormalizeWhitespace(sources.value(id))), modMain::NewGUID(),
                false, 0, nullptr, modMain::ExpandMode::Sql, nullptr, conn.Target());
            // A copy to call DescribeColumns on, since conn is const here.
            ado::Connection describing = conn;
            QSet<QString> names;
            for (const ado::ColumnInfo& c : describing.DescribeColumns(sql))
                names.insert(c.name.toLower());
            // Compared in lower case: a field built as "CustomerName" is still found when the
            // source now returns "customername", but not when it returns "Customer". The first
            // missing name settles it, so that an id is listed once.
            for (const QString& name : fields.value(id))
                if (!names.contains(name.toLower())) {
                    changed << id;
                    break;
                }
        } catch (const std::exception&) {
            // Not described now: the build of that catalog reports why.
        }
    }
    return changed;
}

bool Run(const ado::Connection& conn, bool bSystemMode, const QList<long>& ids) {
    try {
        MemoryBuildList list(ids.isEmpty() ? AllCatalogIds(conn, bSystemMode) : ids);
        BuildDriver driver(conn, bSystemMode);
        // The list can be emptied although some of its catalogs failed, so both answers are
        // needed.
        return driver.BuildSelectedCatalogs(list) && driver.failures().isEmpty();
    } catch (const std::exception& e) {
        // Catches what fails outside the driver's own handler, such as reading the ids; no catalog
        // is known at that point, hence the fixed 0.
        ui::MsgBox(QStringLiteral("Error updating views for catalog 0.\r") + ErrorDescription(e), ui::vbExclamation);
        return false;
    }
}

} // namespace catalog::build
