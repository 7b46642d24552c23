/*
 * Maps event names to numbers and back over one fixed table, and interprets what scripts return.
 * An event's number is its place in the table plus one, so both directions read the same array and
 * keep no other state. The readers of return values do not touch the table: one reduces a value to
 * yes or no, the other to a text for the user.
 */
#include "catalog/EventHooks.h"

#include "platform/vb/Convert.h"

#include <array>

namespace EventHooks {

namespace {
// The order has to follow tokEvent exactly: On_KeyDown is 15 there and stands at index 14 here. A
// name too many does not compile, but a missing one leaves a null pointer at the end without any
// error.
constexpr std::array<const char*, kLastEvent> kNames = {"On_BeginForm",
                                                        "On_BeginFormAdd",
                                                        "On_BeginFormChange",
                                                        "On_FieldLostFocus",
                                                        "On_BeginFieldAdd",
                                                        "On_BeginFieldChange",
                                                        "On_BeforeWriteFieldAdded1",
                                                        "On_BeforeWriteFieldChanged1",
                                                        "On_BeforeWriteFieldAdded2",
                                                        "On_BeforeWriteFieldChanged2",
                                                        "On_CatalogSubBefore",
                                                        "On_ClickButtonCancel",
                                                        "On_ClickButtonDelete",
                                                        "On_ClickButtonOk",
                                                        "On_KeyDown",
                                                        "On_SelectKey",
                                                        "On_SelectTab",
                                                        "On_SelectView",
                                                        "On_TerminateForm",
                                                        "On_ValidateChange",
                                                        "On_ValidateAdd",
                                                        "On_ToolClick",
                                                        "On_FieldChange",
                                                        "On_FieldGotFocus",
                                                        "On_FieldPicked"};
} // namespace

int EventNumber(const QString& strEventName) {
    for (int i = 0; i < kLastEvent; ++i)
        if (strEventName == QLatin1String(kNames[i]))
            return i + 1;
    return 0;
}

QString EventName(int nEvent) {
    // Tested before the subtraction, so that 0, EventNumber's answer for an unknown name, gives an
    // empty text instead of reading index -1.
    if (nEvent < kFirstEvent || nEvent > kLastEvent)
        return {};
    return QLatin1String(kNames[nEvent - 1]);
}

bool CancelsOpening(const QVariant& vReturnValue) {
    try {
        // Text that reads as a number counts as well, so "1" cancels like 1. A value that fails to
        // convert lets the opening go on.
        return vb::IsNumeric(vReturnValue) && !vb::IsEmpty(vReturnValue) && vb::CDbl(vReturnValue) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

QString RefusalText(const QVariant& vReturnValue) {
    if (!vReturnValue.isValid() || vb::IsNull(vReturnValue))
        return {};
    // The script's text holds a backslash and the letter n as two characters; both together are
    // replaced by CR LF. There is no catch here, so an error from CStr reaches the caller.
    return vb::CStr(vReturnValue).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

} // namespace EventHooks
