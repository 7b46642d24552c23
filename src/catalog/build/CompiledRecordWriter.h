#pragma once
// The writer of a catalog's compiled configuration record: one text of comma-separated
// lines (XC, XD, XT, XG, XR, XB, XS, XF, XL, then the counts line XA) with every value
// through the field encoder, zipped into qzConfig of the catalog's CatalogXe row.
// The runtime reads only this record (cCodeEnv), by position, so the column order of
// the copied configuration tables (ConfigSchema) is part of the format.
//
//   catalog::CompiledRecordWriter w(conn, bSystemMode);
//   w.setKeyFlags(flags);                       // key flags of the record source's columns
//   if (auto s = catalog::ReadCatalogBuildSettings(conn, bSystemMode, 12)) w.WriteCatalogConfig(*s, layout);

#include "catalog/build/CatalogBuildSettings.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace catalog {

// A result column of the catalog's record source and whether it is a key column.
struct KeyFlag {
    QString column;
    bool isKey = false;
};

class CompiledRecordWriter {
public:
    CompiledRecordWriter(const ado::Connection& conn, bool bSystemFileSet);

    // The key flags of the record source's result columns. A field definition takes the
    // flag of the column of its own name (case-insensitive), none when there is none.
    void setKeyFlags(const QList<KeyFlag>& flags) { m_keyFlags = flags; }

    // Builds the record and stores it with the layout bytes in the catalog's row (adding
    // the row when missing). False after "ConfigCatalogXe Error" when it cannot be stored;
    // the row then keeps its previous content.
    bool WriteCatalogConfig(const CatalogBuildSettings& s, const QByteArray& layout);
    // The record text. Parts that cannot be built are left out; the XA line always ends it.
    QString BuildConfigText(const CatalogBuildSettings& s);

    QString BuildCatalogRecord(const CatalogBuildSettings& s) const;
    QString BuildFieldRecords(ado::Recordset& details, int& count);
    QString BuildTabRecords(const QString& strTabs, int& count);
    QString BuildGeneratorRecord(const QString& strFormGenerator);
    QString BuildRowFormatRecords(const QString& strRowFormat, int& count);
    QString BuildToolBarRecords(const QString& strToolbarName, int& count);
    QString BuildScheduleRecord(long lngSchedule, int& count);
    QString BuildFilterRecords(const QString& strFilter, int& count);
    QString BuildCommandRecords(const QString& strCollection, int& count);

    // Values 47 to 58 of an XD line; sets the effective type and cell format that the
    // cell-format values describe (the replacing pick column's, when there is one).
    QString BuildPickFields(long nLinkedCatalog, const QString& strDataType, const QString& strFormatName,
                            QString& strEffDataType, QString& strEffFormatName);
    // Values 59 to 66 of an XD line.
    QString BuildCellFormatFields(const QString& strDataType, const QString& strFormatName);
    // The grid display format a cell format gives a field of the type; "" when none.
    QString GetPickGridFormat(const QString& strDataType, const QString& strFormatName);

private:
    struct CellFormat {
        bool set = false;
        QString dispEdit, dispGrid, inputMask;
        long decimals = 0;
        bool calculator = false, spin = false;
        long spinIncrement = 0;
    };
    CellFormat cellFormat(const QString& strDataType, const QString& strFormatName);
    QString keyFlagFor(const QString& fieldName) const;

    ado::Connection m_conn;
    bool m_bSystemFileSet;
    QList<KeyFlag> m_keyFlags;
};

} // namespace catalog
