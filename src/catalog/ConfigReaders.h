#pragma once
// The readers of the configuration tables: each opens one SQL text on the given
// connection (keyset cursor, the lock stated) and returns the open recordset, or
// shows the reader's message (error icon, application title) and returns none.
// Values are put into the SQL only through the data layer's literal routine, so a
// name with an apostrophe finds its row. bSystemMode picks the table set.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QString>
#include <optional>

class QObject;

namespace modMain {

using OptionalRecordset = std::optional<ado::Recordset>;

// Field definitions of a catalog, by page and tab order.
OptionalRecordset OpenCatalogDetails(long nCatalog, const ado::Connection& conn, bool bSystemMode, int lockType);
OptionalRecordset OpenCatalogInfo(long nCatalog, const ado::Connection& conn, bool bSystemMode);
// The compiled configuration row (catalog -1: the start-up record).
OptionalRecordset OpenCatalogConfig(long nCatalog, const ado::Connection& conn, bool bSystemMode, int lockType);
// A schedule settings row; one table for both sets.
OptionalRecordset OpenMasterSetting(long settingId, const ado::Connection& conn);
OptionalRecordset OpenToolParams(long toolId, const ado::Connection& conn, bool bSystemMode);
OptionalRecordset OpenCatalogFilter(const QString& filterName, const ado::Connection& conn, bool bSystemMode);
// Event bindings of a command collection joined with their scripts. An empty name
// runs no query and gives none.
OptionalRecordset OpenCatalogCollection(const QString& collectionName, const ado::Connection& conn, bool bSystemMode);
OptionalRecordset OpenSmallCatalogInfo(long nCatalog, const ado::Connection& conn, bool bSystemMode);
// A named cell format; an empty name runs no query and gives none.
OptionalRecordset OpenCellFormat(const ado::Connection& conn, bool bSystemMode, const QString& formatName);
OptionalRecordset OpenRowFormat(const ado::Connection& conn, bool bSystemMode, const QString& formatName);

// Called with each record form just before it is shown; does nothing.
void RecordFormHook(QObject* form);

} // namespace modMain
