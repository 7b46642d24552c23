#pragma once
// What a record form tells the window that opened it after it wrote or deleted a record.
// The main window and every record form (for its sub-grids) implement it; the record form
// holds its opener as a QObject (frmParentShow) and reaches it through NotifyRecordUpdate.

#include <QObject>
#include <QVariant>

class cCodeEnv;
namespace widgets {
class GridControl;
}

class RecordUpdateReceiver {
public:
    virtual ~RecordUpdateReceiver() = default;
    // Bookmark: the written row's bookmark in grGrid's recordset (a number; anything else
    // leaves the grid where it is). grGrid: the grid the record form was opened from.
    // oEnv: the record form's catalog configuration. Must return normally in every case:
    // the caller's save or delete is never undone by what happens here.
    virtual void OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                                cCodeEnv* oEnv) = 0;
};

// The receiver behind an opener, or nullptr when it has none.
inline RecordUpdateReceiver* AsRecordUpdateReceiver(QObject* opener) {
    return dynamic_cast<RecordUpdateReceiver*>(opener);
}

// Tells the opener, when it listens, that a record was written or deleted.
inline void NotifyRecordUpdate(QObject* opener, const QVariant& Bookmark, bool bAdd, bool bDelete,
                               widgets::GridControl* grGrid, cCodeEnv* oEnv) {
    if (auto* receiver = AsRecordUpdateReceiver(opener))
        receiver->OnRecordUpdate(Bookmark, bAdd, bDelete, grGrid, oEnv);
}
