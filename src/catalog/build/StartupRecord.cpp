/*
 * Composes the start-up text of a table set and stores it, zipped and plain, in one configuration
 * row. WriteStartupConfig asks BuildStartupText for the text, which lists the catalogs and then
 * has BuildIconRecord add the icon line. An empty string is the failure signal passed up this
 * chain, and it stops the writing before the stored row is opened. Both queries are ordered, so
 * the entries come out in a defined order.
 */
#include "catalog/build/StartupRecord.h"

#include "catalog/CompiledValues.h"
#include "catalog/ConfigReaders.h"
#include "catalog/ConfigSchema.h"
#include "core/CZipTool.h"
#include "platform/ado/Recordset.h"

namespace catalog {

using namespace compiled;

QString BuildIconRecord(bool bSystemMode, const ado::Connection& m_conn) {
    // Ordered, so the line is the same on every backend.
    std::optional<ado::Recordset> rs =
        openQuiet(ConfigSchema::expandTemplate(QStringLiteral("SELECT DISTINCT qzIconIndex FROM %1_Catalog "
                                                              "WHERE qzCatalogType = 'M' ORDER BY qzIconIndex"),
                                               bSystemMode),
                  m_conn);
    if (!rs)
        return QString();
    QString icons;
    int count = 0;
    try {
        // The count stands in front of the list but is known only after the walk, so the list is
        // collected apart. Icons 2 and 5 outside system mode give "SI,1,A,2,2,5"; no rows give
        // "SI,1,A,0", which is not empty and so differs from a failure.
        for (; !rs->IsEOF(); rs->MoveNext(), ++count)
            icons += QLatin1Char(',') + QString::number(readLong(*rs, QStringLiteral("qzIconIndex"), 1));
    } catch (const std::exception&) {
        return QString();
    }
    return QStringLiteral("SI,1,") + (bSystemMode ? QStringLiteral("S,") : QStringLiteral("A,")) +
        QString::number(count) + icons;
}

QString BuildStartupText(bool bSystemMode, const ado::Connection& m_conn) {
    // The condition joins the two tables, so a catalog whose button group has no matching row is
    // left out.
    std::optional<ado::Recordset> rs =
        openQuiet(ConfigSchema::expandTemplate(QStringLiteral("SELECT * FROM %1_Catalog, %1_ButtonGroup "
                                                              "WHERE qzButtonGroup = qzUserConfigButtonGroup AND "
                                                              "qzCatalogType = 'M' "
                                                              "ORDER BY qzButtonGroup, qzIconSortOrder, qzCatalogId"),
                                               bSystemMode),
                  m_conn);
    if (!rs)
        return QString();
    QString catalogs;
    int count = 0;
    try {
        for (; !rs->IsEOF(); rs->MoveNext(), ++count) {
            const ado::Recordset& r = *rs;
            catalogs += QLatin1Char(',') + QString::number(readLong(r, QStringLiteral("qzCatalogId"), 0));
            catalogs += QLatin1Char(',') + QString::number(readLong(r, QStringLiteral("qzIconIndex"), 1));
            catalogs += QLatin1Char(',') + QString::number(readLong(r, QStringLiteral("qzButtonGroup"), 1));
            catalogs +=
                readBool(r, QStringLiteral("qzUseSmallIcons")) ? QStringLiteral(",True") : QStringLiteral(",False");
            // Only the two free texts are encoded; the numbers and True or False cannot contain a
            // comma.
            catalogs += QLatin1Char(',') + encodeText(readString(r, QStringLiteral("qzUserConfigButtonDesc")));
            catalogs += QLatin1Char(',') + encodeText(readString(r, QStringLiteral("qzDisplayName")));
        }
    } catch (const std::exception&) {
        return QString();
    }
    // Without the icon line the whole text is given up, so a caller does not receive half a
    // record.
    const QString icons = BuildIconRecord(bSystemMode, m_conn);
    if (icons.isEmpty())
        return QString();
    return QStringLiteral("SC,1,") + QString::number(count) + catalogs + QStringLiteral("\r\n") + icons;
}

void WriteStartupConfig(bool bSystemMode, const ado::Connection& m_conn) {
    const QString text = BuildStartupText(bSystemMode, m_conn);
    if (text.isEmpty())
        return;
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(-1, m_conn, bSystemMode, ado::adLockOptimistic);
    if (!rs)
        return;
    try {
        // The first run creates the row; later runs overwrite the existing one.
        if (rs->IsEOF()) {
            rs->AddNew();
            rs->Fields(QStringLiteral("qzCatalogId")).setValue(-1);
        }
        // Both columns go out in one Update, so the zipped and the plain text stay in step. If
        // zipping throws, nothing has been saved yet.
        rs->Fields(QStringLiteral("qzConfig")).setValue(CZipTool().ZipUpData(text));
        rs->Fields(QStringLiteral("qzPage")).setValue(text);
        rs->Update();
    } catch (const std::exception&) {
        try {
            rs->CancelUpdate();
        } catch (const std::exception&) {
            // Nothing pending to cancel; the previous start-up record stays in place.
        }
    }
}

} // namespace catalog
