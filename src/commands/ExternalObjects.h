#pragma once
// Starting tool plug-ins (query designer, report viewer, wizard, bulk mailer, any object a
// catalog or a WIZ link names) by programmatic identifier through src/platform/com. The
// caller sets the current settings by name, a command word ("LOAD", "LOAD_MODAL",
// "ACTIVATE") and calls Run. A member the tool lacks, or a value it refuses, is skipped.
// A running tool is kept in gcolRunning under "Extern<key>", owned by the collection, so the
// next request re-activates it; PruneExternalObjects drops and deletes finished ones.
//
// Members set, in order: Key, strConn, CompanyName, User, Password, Secure, ParamOne,
// ValueOne, ParamTwo, ValueTwo, ParamThree, ValueThree (link positions 3 to 8),
// LoadField(i, name)/LoadValue(i, value) per pair, DisplayName, CurAppPath, hWndParent
// (the calling form's window as a QObject*), CalledFromCatalogId, CalledFromTool,
// ExportDir, ExportPrefix, DataFontName/Charset/Size, CaptionFontName/Charset/Size,
// MenuFontName, TextOk … TextItemSelectedMultiple, then Cmd and Run. IsRunning is read.

#include "platform/ado/Connection.h"
#include "platform/vb/Collection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class ScriptRecordForm;

namespace modMain {

void RunExternalObject(ScriptRecordForm* frmCur, bool bModal, long lngCalledFromCatalog, long lngCalledFromTool,
                       const QString& strProgId, const QString& strKey, const QString& strDisplayName,
                       const QStringList& LinkArgs, const ado::Connection& conn, bool bSystemMode);

// The export folder and file prefix of the session's default report format, as loading
// the format gives them: a free name in the format's export folder (default
// Report_Archive in the user's documents folder) and the file prefix (default "Report").
void GetExportSettings(const ado::Connection& conn, bool bSystemMode, const QString& strDisplayName,
                       QString& strExportDir, QString& strExportPrefix);

// The query designer for a catalog ("Extern<catalog>"): re-activated when running, else
// started on the session's connection with the SQL text (line breaks as blanks).
void RunQueryDesigner(vb::Collection<QPointer<QObject>>& colRunning, long lngCatalog, const QString& strSQL);

// Drops (and deletes) every "Extern..." item whose IsRunning is False or unreadable.
void PruneExternalObjects(vb::Collection<QPointer<QObject>>& colRunning);

} // namespace modMain
