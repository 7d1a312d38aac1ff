#pragma once
// Key codes and modifier masks as the windows' key handlers expect them: the Windows virtual-key
// numbers (Enter 13, Down 40, F4 115 ...) and the mask 1 Shift, 2 Ctrl, 4 Alt.
#include <Qt>

namespace vbKey {
enum : int {
    Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
    PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
    Insert = 45, Delete = 46, F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F8 = 119, F9 = 120, F12 = 123,
};
enum : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };
}

// The virtual-key number of a Qt key; letters and digits keep their character code, keys without
// a Windows counterpart give 0.
int vbKeyCode(int qtKey);

// The 1/2/4 modifier mask of Qt modifiers.
int vbShiftMask(Qt::KeyboardModifiers modifiers);
