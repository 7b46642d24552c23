#pragma once
// The numbered events that record forms, grids and the main window raise into a catalog's
// configuration object, and their names as command records bind scripts to them.

#include <QString>
#include <QVariant>

namespace EventHooks {

enum tokEvent {
    On_BeginForm = 1,
    On_BeginFormAdd,
    On_BeginFormChange,
    On_FieldLostFocus,
    On_BeginFieldAdd,
    On_BeginFieldChange,
    On_BeforeWriteFieldAdded1,
    On_BeforeWriteFieldChanged1,
    On_BeforeWriteFieldAdded2,
    On_BeforeWriteFieldChanged2,
    On_CatalogSubBefore,
    On_ClickButtonCancel,
    On_ClickButtonDelete,
    On_ClickButtonOk,
    On_KeyDown,
    On_SelectKey,
    On_SelectTab,
    On_SelectView,
    On_TerminateForm,
    On_ValidateChange,
    On_ValidateAdd,
    On_ToolClick,
    On_FieldChange,
    On_FieldGotFocus,
    On_FieldPicked
};

constexpr int kFirstEvent = On_BeginForm;
constexpr int kLastEvent = On_FieldPicked;

// The number of an event name (exact, case-sensitive); 0 for a name that is none.
int EventNumber(const QString& strEventName);
// The name of an event number; empty outside 1-25.
QString EventName(int nEvent);

// What callers make of a value the scripts hand back:
// On_BeginForm: a numeric value other than 0 cancels the opening.
bool CancelsOpening(const QVariant& vReturnValue);
// On_ValidateAdd and On_ValidateChange: a non-empty text refuses the write and is shown,
// each "\n" written in the script as a line break; empty when the write may go on.
QString RefusalText(const QVariant& vReturnValue);

} // namespace EventHooks
