#pragma once
// Opening record forms: by record from a grid or a form (EditFormSingle), by catalog and
// condition from a link or the direct start (OpenLinkedRecord), and keeping a form's key
// in step with the record it shows (RekeyRecordForm).

#include "catalog/CodeEnvCollection.h"
#include "commands/RecordFormHost.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Collection.h"

#include <QPointer>

#include <QIcon>
#include <QString>

namespace modMain {

// Every record form opens here. Refused, with a message, for a catalog the user may not
// open (MayOpenCatalog) and for adding (changing) where the catalog allows none. Then it
// runs the catalog's On_BeginForm (a numeric value other than 0 vetoes silently), then:
// an object catalog starts its tool through a WIZ link; a request from a grid with no
// calling form reuses the form open under "Cat<catalog>-<record key>" (brought to the
// front) or opens one under that key; any other request opens a new form under "Sub<n>".
// Failures show "Error starting edit form." and the description. False when no form was
// opened or brought to the front and no tool started.
bool EditFormSingle(const CodeEnvPtr& oEnv, const ado::Recordset& rsCur, widgets::GridControl* grGrid, bool bAdd,
                    ScriptRecordForm* frmCallingScreen, const QString& strFormInstance, double nBeginTime,
                    QObject* frmParentShow);

// Whether the user's groups may open the catalog: it has a view of theirs, as the catalog
// tree lists it; the user SYSTEM and the designer's own set open every catalog.
bool MayOpenCatalog(long lngCatalog, bool bSystemMode);
// What a refused open says.
QString CatalogRefusal(long lngCatalog);

// Opens catalog lngCatalog's record in a new form: its record source narrowed by strWhere
// ("1=0" when adding), after On_SelectView may replace or extend the statement; lngRow > 0
// moves that many records on from the first. "No Item." when the row is not there, or when
// nothing is asked for and the record source has no rows;
// "Error Finding Row:" when a condition does not find exactly one record. False when no
// form was opened (each refusal has said why).
bool OpenLinkedRecord(long lngCatalog, const ado::Connection& conn, bool bSystemMode, double nBeginTime,
                      const QString& strFormInstance, bool bFromForm, ScriptRecordForm* frmCur,
                      const ado::Recordset& rsCur, ScriptRecordForm* frmCallingScreen, QObject* frmParentShow,
                      const QString& strDisplayName, bool bAdd, const QIcon& icoPicture, long lngRow,
                      const QString& strWhere);

// Moves a "Cat..." form to the key of the record it now shows. When another form holds
// that key the form stays under its old key. Never reports.
void RekeyRecordForm(const QString& strOldKey, vb::Collection<QPointer<QObject>>& colRunning, long lngCatalog,
                     const QVariant& vBookmark);

} // namespace modMain
