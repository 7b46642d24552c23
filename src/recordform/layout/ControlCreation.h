#pragma once
// Which control elements a field of each kind gets, and their tab positions. Every kind has
// its main control array and its companions' arrays; element 0 of each is the design
// element, element n > 0 is loaded the first time it is handed out. A kind's counter grows
// only once all its elements were loaded; a grid takes the element of its tab page.

#include "platform/vb/Error.h"

#include <QList>
#include <QString>

namespace recordform {

// The next free element of each kind's arrays; all 0 at the start of a build.
struct ControlCounters {
    qint32 nFldStrCount = 0; // fldStr, fldStrButton
    qint32 nFldNumericCount = 0; // fldNumeric
    qint32 nFldCheckBoxCount = 0; // fldCheckBox
    qint32 nFpDateCount = 0; // fpDate
    qint32 nFldTimeCount = 0; // fldTime
    qint32 nTxMemoCount = 0; // txMemo, txMemoButtonBar
    qint32 nFldImageCount = 0; // fldImage n, fldImageOpt 4n to 4n + 3
    qint32 nFldImageBrowseCount = 0; // fldImageBrowse, fldImageView
    qint32 nFldBrowseCount = 0; // fldBrowse
    qint32 nFldColorCount = 0; // fldColor
    qint32 nFldOleCount = 0; // fldOLE, cmdImportOLE
    qint32 nGridEditIndex = 0; // the last sub-grid's element (page - 1)
    qint32 nGridToolIndex = 0; // its companions' element, always the same
    qint32 nLblFieldCount = 0; // lblField
};

struct ControlRef {
    QString array;
    qint32 index = -1;
    bool isNull() const { return array.isEmpty(); }
    bool operator==(const ControlRef&) const = default;
};

struct TabAssignment {
    ControlRef control;
    qint32 tab = 0;
};

// Loads elements n > 0; throws vb::Error (360 "Object already loaded" for an element that
// exists) when it cannot.
class ControlLoader {
public:
    virtual ~ControlLoader() = default;
    virtual void Load(const QString& array, qint32 index) = 0;
};

struct PlacedControls {
    ControlRef ctl; // the main control; null when no kind or a failure came first
    QList<TabAssignment> tabs; // in the order given
    QString strError; // the message shown, empty on success
    bool bCritical = true;
};

// Adds 1 to the running tab position and returns it.
qint32 NextTabIndex(qint32& nTabIndex);

// Hands out the elements of a control of kind nKind on page nPage (from 1). nIndex gets the
// main element's index (unchanged for a kind without controls); nTabIndex runs on. On a
// failure the counter is unchanged and strError holds the form's message.
PlacedControls PutControlOnPage(ControlCounters& counters, ControlLoader& loader, qint32 nKind, qint32 nPage,
                                bool bHasPickList, qint32& nIndex, qint32& nTabIndex);

// The main control array of a kind ("" for kinds without controls).
QString MainArrayOfKind(qint32 nKind);

} // namespace recordform
