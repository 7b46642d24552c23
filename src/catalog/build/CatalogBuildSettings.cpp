/*
 * Turns a catalog row into CatalogBuildSettings through a callback that gives a column's value by
 * name. The overload with a connection opens the stored row and supplies a callback over its
 * fields, so that a stored row and values held elsewhere go through the same conversions. The type
 * is read early because it decides which of the remaining columns are read.
 */
#include "catalog/build/CatalogBuildSettings.h"

#include "catalog/ConfigReaders.h"
#include "catalog/SqlText.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

namespace catalog {

CatalogBuildSettings ReadCatalogBuildSettings(const std::function<QVariant(const char* column)>& value) {
    const auto str = [&](const char* c) {
        return modMain::ReadStringValueFrom([&] { return value(c); }, QLatin1String(c), QString(), true);
    };
    const auto num = [&](const char* c, qint32 def = 0) {
        return long(modMain::ReadLongValueFrom([&] { return value(c); }, QLatin1String(c), def, true));
    };
    // A form gives the columns it does not show as the text of the stored value: there a
    // blank is no value and "True" or "False" is the flag itself.
    const auto flag = [&](const char* c) {
        return modMain::ReadBooleanValueFrom(
            [&] {
                // The text "-1" is numeric and goes to the reader as it is, "False" is turned into
                // a flag by CBool, and a text of blanks becomes Null. Values that are not text are
                // passed on untouched.
                const QVariant v = value(c);
                if (v.typeId() != QMetaType::QString || vb::IsNumeric(v))
                    return v;
                return v.toString().trimmed().isEmpty() ? vb::Null() : QVariant(vb::CBool(v));
            },
            QLatin1String(c), true);
    };
    CatalogBuildSettings s;
    s.mCat = num("qzCatalogId");
    s.strCatalogType = str("qzCatalogType");
    s.strDataSource = modMain::NormalizeWhitespace(str("qzDataSource"));
    s.strFormGenerator = str("qzFormGenerator");
    s.strTabs = str("qzTabs");
    s.strToolbarName = str("qzToolbarName");
    s.strRowFormat = str("qzFormatRowName");
    s.strCollection = str("qzCollection");
    s.nLockColumns = num("qzLockColumns");
    s.lngDescColumn = num("qzDescriptionColumn", 1);
    s.strDefaultGroupBy = str("qzGroupColumn");
    s.strDisplayName = str("qzDisplayName");
    // Columns of another type are not even asked for, so values left in the row from an earlier
    // type cannot reach the build.
    if (s.strCatalogType == QLatin1String("M")) {
        s.strFilter = str("qzFilter");
        s.lngSchedule = num("qzWebSettingId");
        s.nIcon = num("qzIconIndex", 1);
        s.bObjectFlag = flag("qzObjectFlag");
        s.lngIconSort = num("qzIconSortOrder");
        s.lngButtonGroup = num("qzButtonGroup");
    } else if (s.strCatalogType == QLatin1String("C")) {
        s.lngLinkCol = num("qzDropDownLinkColumnId");
        s.lngLinkRepCol = num("qzDropDownLinkReplaceColumnId");
        s.blnEnforce = flag("qzEnforceValidation");
    }
    return s;
}

std::optional<CatalogBuildSettings> ReadCatalogBuildSettings(const ado::Connection& conn, bool bSystemMode,
                                                             long nCatalog) {
    modMain::OptionalRecordset rs = modMain::OpenCatalogInfo(nCatalog, conn, bSystemMode);
    // Answers with nothing instead of default settings, so that the caller can tell a missing row
    // from a row whose type is blank.
    if (!rs || rs->IsEOF())
        return std::nullopt;
    return ReadCatalogBuildSettings([&](const char* c) { return rs->Fields(QLatin1String(c)).Value(); });
}

} // namespace catalog
