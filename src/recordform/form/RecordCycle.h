#pragma once
// The record form's record: its own clone of the caller's rows, the bookmark of the record
// on show, whether it is a new one, and what the last load put into each control and read
// from the row. Loading, writing, checking, navigating and deleting run here; the form
// keeps the widgets, answers what the cycle asks through RecordCycleForm and forwards its
// procedures of the same names to its one cycle. Writing is in RecordWrite.cpp.

#include "platform/ado/Recordset.h"
#include "recordform/form/RecordCycleForm.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace recordform {

class RecordCycle {
public:
    explicit RecordCycle(RecordCycleForm& form);

    // The form's clone of the caller's rows, on the form's record.
    const ado::Recordset& rsForm() const { return m_rsForm; }
    // The record's bookmark in rsForm; empty while a new record is unsaved.
    QVariant vBookmark() const { return m_vBookmark; }
    // True while the form holds a new record never saved; the first write clears it.
    bool bAddMode() const { return m_bAddMode; }
    // The record scripts and placeholders see: none while adding.
    ado::Recordset GetCurrentRecordset() const { return m_bAddMode ? ado::Recordset() : m_rsForm; }

    // Closing saves only while this is True: from opening until Cancel or Delete.
    bool bSaveOnUnload() const { return m_bSaveOnUnload; }
    // The bottom button being handled: 0 none, 1 OK (and navigation), 2 Cancel, 3 Apply,
    // 4 Delete. The write asks whether to save only at 0.
    qint32 nButtonInProgress() const { return m_nButtonInProgress; }
    void setButtonInProgress(qint32 n) { m_nButtonInProgress = n; }
    // The field editors' change events are ignored (building, loading, completing).
    bool bIgnoreChange() const { return m_bIgnoreChange; }
    void setIgnoreChange(bool on) { m_bIgnoreChange = on; }
    // A record is being put into the editors: the change handler does nothing.
    bool bLoading() const { return m_bLoading; }
    void setLoading(bool on) { m_bLoading = on; }
    // The next change of a field does no type-ahead completion.
    bool bSkipCompletion() const { return m_bSkipCompletion; }
    void setSkipCompletion(bool on) { m_bSkipCompletion = on; }

    // Opening: the clone of `source` on its current record (none when adding) and the
    // flags of a form being built. Throws what the clone or the move throws.
    void open(const ado::Recordset& source, bool adding);
    // The opening finished: change events count, rules apply, loading is over.
    void finishOpening();
    // The form unloads: the rows and what was loaded are let go.
    void release();

    // Loading: the record into every control, the pick-replace texts
    // again, one field again (bByScript: a script's value counts as a change), and the
    // computed columns of the record source read afresh.
    void LoadRecord();
    void LoadRecord_RefreshOverlay();
    void ReLoadFieldAs(const QString& strUpdateField, const QVariant& varOverride, bool bByScript);
    void RereadComputedFields();
    // What the load put into control nInfo (bByLoad: a default or a script's value), and
    // the row as read; a write compares against both.
    void NoteLoadedValue(qint32 nInfo, bool bByLoad);
    void NoteLoadedRow();
    bool UnchangedSinceLoad(qint32 nInfo);
    // Every control still shows what the load put there, defaults and scripts' values
    // included: the user has given the record nothing.
    bool NothingTypedSinceLoad();
    // The control nInfo has been given its value by this load.
    bool bValueSetUp(qint32 nInfo) const;

    // Writing: the sub-grids and the record saved, the OK event raised,
    // reloaded after Apply; false when anything stopped it (the user has been told).
    bool ApplyChanges();
    bool WriteRecord();
    // A column about to be written no longer holds what this form loaded.
    bool RowChangedElsewhere(const QStringList& columns) const;
    // A write was refused: the row is read again and the user told why (changed, or deleted
    // by another user).
    void ReadRowAfterRefusal();
    // The write value of a read value, and whether it differs from the record.
    bool ValidateFieldValue(const QString& vFieldName, QVariant& vWrite, bool& bBlank, const QVariant& vValue,
                            qint32 nInfo, qint32 nKind);

    // Navigation: saved as OK saves, then the calling grid's
    // previous (0 or below) or next row; refused while other forms of the chain are open.
    void NavigateRecord(int nDirection);
    bool RefuseNavigation();

    // Cancel and Delete; either ends the saving on close.
    void CancelRecord();
    void DeleteRecord();
    // Closing: saves while bSaveOnUnload; false keeps the form open.
    bool SaveOnUnload();

private:
    struct LoadedValue {
        bool bSetUp = false; // the control has been given its value
        bool bNoted = false;
        bool bByLoad = false; // a default or a script's value: a change the load made
        QVariant vShown; // what the control held after the load
        QVariant vPickValue;
        bool bPickValueEmpty = true;
    };

    struct FieldReading;
    struct PendingWrite;
    enum class Go { On, Stop, Done };
    // The steps of WriteRecord: each field read, checked and, when changed, added to the
    // write; the user asked and the refusals shown; the scripts' before-write events; the
    // row written; the form and its opener brought up to date.
    bool ReadForWrite(qint32 nInfo, FieldReading& field, PendingWrite& write);
    void CheckForWrite(const FieldReading& field, PendingWrite& write);
    void AddChangeToWrite(const FieldReading& field, PendingWrite& write);
    Go ConfirmWrite(const PendingWrite& write);
    bool ShowsWhatTheLoadPut(qint32 nInfo, bool bDefaultsToo);
    bool RaiseBeforeWrite(PendingWrite& write);
    bool WriteRow(const PendingWrite& write, bool& writing);
    void AfterWrite(const PendingWrite& write);

    RecordCycleForm& m_form;
    ado::Recordset m_rsForm;
    QVariant m_vBookmark;
    bool m_bAddMode = false;
    bool m_bSaveOnUnload = true;
    bool m_bRowGone = false; // another user deleted the record: nothing is written back
    qint32 m_nButtonInProgress = 0;
    bool m_bIgnoreChange = true;
    bool m_bLoading = true;
    bool m_bSkipCompletion = false;
    std::vector<LoadedValue> m_loaded;
    QHash<QString, QVariant> m_loadedRow; // column (lower case) -> value as loaded
};

} // namespace recordform
