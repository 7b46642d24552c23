#pragma once
// The record form as the commands drive it, and the open-forms collection.
//
// A record form is a top-level QWidget that also implements CommandRecordForm; it deletes
// itself when closed (WA_DeleteOnClose) and then calls modMain::UnloadRunningForm with its
// Key. The record form registers a factory with SetRecordFormFactory; until one is
// registered EditFormSingle opens the read-only stand-in form (StandInRecordForm.h).
//
// gcolRunning (SessionState) holds every open record form (its window) and every running
// tool object under its key. Keys ignore case: "Cat<catalog>-<record key>" for a form opened
// from a grid, "Sub<n>" for every other form, "Extern..." for tools.

#include "catalog/ScriptEnvironment.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class cCodeEnv;
namespace widgets {
class GridControl;
}

// What EditRecord and NewRecord receive.
struct RecordFormOpen {
    ado::Recordset rs; // positioned on the record (ignored when adding)
    QString strCurFormId; // instance id of the calling screen
    double nCurBeginTime = 0; // its begin time (date serial)
    ScriptRecordForm* frmCallingScreen = nullptr; // the record form the request came from
    widgets::GridControl* grCallingGrid = nullptr; // the grid showing rs
    QObject* frmParentShow = nullptr; // receives the record-update call on save
};

// What the report output of a record form receives (VIEW links).
struct RecordFormViewRequest {
    QString strHeaderLine1; // company name
    QString strHeaderLine2; // display name
    QString strRepFormatOverride;
    QString strPrtCat;
    long lngDefIndex = -1; // sub-grid or tab page, -1 for none
    int enuPreferedView = 0;
    QString strField1, strField2, strField3; // the form may change them
    QString strSuppressAttachment;
};

class CommandRecordForm : public ScriptRecordForm {
public:
    // The form's key in gcolRunning; set before the form is added, changed by RekeyRecordForm.
    virtual QString Key() const = 0;
    virtual void setKey(const QString& key) = 0;
    // The catalog's configuration object; set before EditRecord or NewRecord.
    virtual std::shared_ptr<cCodeEnv> oGlobalEnv() const = 0;
    virtual void setOGlobalEnv(std::shared_ptr<cCodeEnv> env) = 0;
    // Open on the record at open.rs's current position, or for a new record. They show their
    // own messages ("No table specified." without a recordset, then the form drops its key).
    virtual void EditRecord(const RecordFormOpen& open) = 0;
    virtual void NewRecord(const RecordFormOpen& open) = 0;
    // "" when strFilter1 is empty; else "<filter> = <literal of the named field's value>"
    // for each non-empty filter, joined by " AND ".
    virtual QString BuildWhere(const QString& strFilter1, const QString& strValue1, const QString& strFilter2,
                               const QString& strValue2, const QString& strFilter3, const QString& strValue3) = 0;
    // Produces the form's report output.
    virtual void ViewSubHandler(RecordFormViewRequest& request) = 0;
    // The form's window: the item kept in gcolRunning, the parent of what its links open.
    virtual QWidget* window() = 0;
};

// Makes a new, not yet shown record form. The form owns itself.
using RecordFormFactory = std::function<CommandRecordForm*()>;

namespace modMain {

// Installs the record form's factory (nullptr: the stand-in form again).
void SetRecordFormFactory(RecordFormFactory factory);
CommandRecordForm* CreateRecordForm();

// The record form behind an item of gcolRunning, or nullptr for a tool or a closed form.
CommandRecordForm* RunningRecordForm(QObject* item);
// The item's key: a record form's Key, a tool's Key property. Throws vb::Error when it has none.
QString RunningItemKey(QObject* item);
// Removes the key from gcolRunning; an unknown key does nothing. A closing record form calls it.
void UnloadRunningForm(const QString& formKey);

} // namespace modMain
