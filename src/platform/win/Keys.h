#pragma once
// Windows key codes and shift masks, as key events report them to forms and scripts,
// mapped from Qt keys. Letters and digits are their upper-case ASCII codes ("A" is 65),
// F1-F24 are 112-135, keypad digits 96-105; the punctuation keys use the US layout codes.

#include <Qt>

class QKeyEvent;

namespace win {

// Shift argument of key and mouse events.
enum ShiftMask { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// Key codes with names; the letters run on from vbKeyA, digits from vbKey0, F keys from
// vbKeyF1 and keypad digits from vbKeyNumpad0.
enum KeyCode {
    vbKeyBack = 0x08,
    vbKeyTab = 0x09,
    vbKeyClear = 0x0C,
    vbKeyReturn = 0x0D,
    vbKeyShift = 0x10,
    vbKeyControl = 0x11,
    vbKeyMenu = 0x12,
    vbKeyPause = 0x13,
    vbKeyCapital = 0x14,
    vbKeyEscape = 0x1B,
    vbKeySpace = 0x20,
    vbKeyPageUp = 0x21,
    vbKeyPageDown = 0x22,
    vbKeyEnd = 0x23,
    vbKeyHome = 0x24,
    vbKeyLeft = 0x25,
    vbKeyUp = 0x26,
    vbKeyRight = 0x27,
    vbKeyDown = 0x28,
    vbKeySelect = 0x29,
    vbKeyPrint = 0x2A,
    vbKeyExecute = 0x2B,
    vbKeySnapshot = 0x2C,
    vbKeyInsert = 0x2D,
    vbKeyDelete = 0x2E,
    vbKeyHelp = 0x2F,
    vbKey0 = 0x30,
    vbKeyA = 0x41,
    vbKeyNumpad0 = 0x60,
    vbKeyMultiply = 0x6A,
    vbKeyAdd = 0x6B,
    vbKeySubtract = 0x6D,
    vbKeyDecimal = 0x6E,
    vbKeyDivide = 0x6F,
    vbKeyF1 = 0x70,
    vbKeyNumlock = 0x90,
    vbKeyScrollLock = 0x91,
};

// The key code of a Qt key; the keypad modifier picks the keypad codes. 0 when Windows has none.
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int VirtualKey(const QKeyEvent& event);
// 1 Shift + 2 Ctrl + 4 Alt.
int ShiftState(Qt::KeyboardModifiers modifiers);

} // namespace win
