/*
 * Turns a Qt key and its modifiers into one Windows key code, and a set of modifiers into a shift
 * mask. Keypad presses go first through a small switch of their own; what it does not claim, and
 * the keys pressed elsewhere, are looked up in a hash. The mapping loses detail: several Qt keys
 * share a code, so a code cannot be turned back into its Qt key.
 */
#include "platform/win/Keys.h"

#include <QHash>
#include <QKeyEvent>

namespace win {
namespace {

const QHash<int, int>& keyTable() {
    // Built by the lambda on the first call and constant after that, so later key events pay only
    // for a lookup.
    static const QHash<int, int> table = [] {
        QHash<int, int> t{
            {Qt::Key_Backspace, vbKeyBack},
            {Qt::Key_Tab, vbKeyTab},
            {Qt::Key_Backtab, vbKeyTab},
            {Qt::Key_Clear, vbKeyClear},
            {Qt::Key_Return, vbKeyReturn},
            {Qt::Key_Enter, vbKeyReturn},
            {Qt::Key_Shift, vbKeyShift},
            {Qt::Key_Control, vbKeyControl},
            {Qt::Key_Alt, vbKeyMenu},
            {Qt::Key_AltGr, vbKeyMenu},
            {Qt::Key_Pause, vbKeyPause},
            {Qt::Key_CapsLock, vbKeyCapital},
            {Qt::Key_Escape, vbKeyEscape},
            {Qt::Key_Space, vbKeySpace},
            {Qt::Key_PageUp, vbKeyPageUp},
            {Qt::Key_PageDown, vbKeyPageDown},
            {Qt::Key_End, vbKeyEnd},
            {Qt::Key_Home, vbKeyHome},
            {Qt::Key_Left, vbKeyLeft},
            {Qt::Key_Up, vbKeyUp},
            {Qt::Key_Right, vbKeyRight},
            {Qt::Key_Down, vbKeyDown},
            {Qt::Key_Select, vbKeySelect},
            {Qt::Key_Printer, vbKeyPrint},
            {Qt::Key_Execute, vbKeyExecute},
            {Qt::Key_Print, vbKeySnapshot},
            {Qt::Key_SysReq, vbKeySnapshot},
            {Qt::Key_Insert, vbKeyInsert},
            {Qt::Key_Delete, vbKeyDelete},
            {Qt::Key_Help, vbKeyHelp},
            {Qt::Key_Meta, 0x5B},
            {Qt::Key_Menu, 0x5D},
            {Qt::Key_Sleep, 0x5F},
            {Qt::Key_NumLock, vbKeyNumlock},
            {Qt::Key_ScrollLock, vbKeyScrollLock},
            // The digit row with and without Shift (US layout).
            {Qt::Key_ParenRight, '0'},
            {Qt::Key_Exclam, '1'},
            {Qt::Key_At, '2'},
            {Qt::Key_NumberSign, '3'},
            {Qt::Key_Dollar, '4'},
            {Qt::Key_Percent, '5'},
            {Qt::Key_AsciiCircum, '6'},
            {Qt::Key_Ampersand, '7'},
            {Qt::Key_Asterisk, '8'},
            {Qt::Key_ParenLeft, '9'},
            // Punctuation keys with and without Shift.
            {Qt::Key_Semicolon, 0xBA},
            {Qt::Key_Colon, 0xBA},
            {Qt::Key_Equal, 0xBB},
            {Qt::Key_Plus, 0xBB},
            {Qt::Key_Comma, 0xBC},
            {Qt::Key_Less, 0xBC},
            {Qt::Key_Minus, 0xBD},
            {Qt::Key_Underscore, 0xBD},
            {Qt::Key_Period, 0xBE},
            {Qt::Key_Greater, 0xBE},
            {Qt::Key_Slash, 0xBF},
            {Qt::Key_Question, 0xBF},
            {Qt::Key_QuoteLeft, 0xC0},
            {Qt::Key_AsciiTilde, 0xC0},
            {Qt::Key_BracketLeft, 0xDB},
            {Qt::Key_BraceLeft, 0xDB},
            {Qt::Key_Backslash, 0xDC},
            {Qt::Key_Bar, 0xDC},
            {Qt::Key_BracketRight, 0xDD},
            {Qt::Key_BraceRight, 0xDD},
            {Qt::Key_Apostrophe, 0xDE},
            {Qt::Key_QuoteDbl, 0xDE},
        };
        // These ranges run without gaps in Qt as in the Windows codes, so an offset carries over:
        // Qt::Key_C is two past Qt::Key_A and gives 65 + 2 = 67.
        for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
            t.insert(k, vbKey0 + (k - Qt::Key_0));
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            t.insert(k, vbKeyA + (k - Qt::Key_A));
        // The last one, F24, gives 112 + 23 = 135.
        for (int k = Qt::Key_F1; k <= Qt::Key_F24; ++k)
            t.insert(k, vbKeyF1 + (k - Qt::Key_F1));
        return t;
    }();
    return table;
}

// Keys that report a code of their own on the keypad.
int keypadKey(int qtKey) {
    // A keypad 7 gives 96 + 7 = 103, where the digit row's 7 gives 55.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return vbKeyNumpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk: return vbKeyMultiply;
        case Qt::Key_Plus: return vbKeyAdd;
        case Qt::Key_Minus: return vbKeySubtract;
        // The decimal key types a point or a comma depending on the layout; both report the same
        // code.
        case Qt::Key_Period:
        case Qt::Key_Comma: return vbKeyDecimal;
        case Qt::Key_Slash: return vbKeyDivide;
        // 0 sends the caller on to the general table; no keypad code is 0, so it cannot be
        // mistaken for one.
        default: return 0;
    }
}

} // namespace

int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Must come before the table, which knows these keys too: an asterisk is 106 from the keypad
    // but 56, the code of the 8 key, otherwise. Keypad Enter and Home get 0 here and take their
    // ordinary codes from the table.
    if (modifiers & Qt::KeypadModifier)
        if (const int k = keypadKey(qtKey))
            return k;
    return keyTable().value(qtKey, 0);
}

int VirtualKey(const QKeyEvent& event) { return VirtualKey(event.key(), event.modifiers()); }

// Each modifier has its own bit, so Shift with Alt gives 1 | 4 = 5. Meta and the keypad modifier
// are left out.
int ShiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? vbShiftMask : 0) | (modifiers & Qt::ControlModifier ? vbCtrlMask : 0) |
        (modifiers & Qt::AltModifier ? vbAltMask : 0);
}

} // namespace win
