/*
 * Translates Qt key codes and modifier flags into the virtual-key numbers and the 1/2/4 mask that
 * the windows' key handlers compare against; every key without an entry here gives 0, which no
 * handler matches.
 */
#include "platform/KeyCodes.h"

int vbKeyCode(int qtKey)
{
    // Qt numbers letters and digits by their upper-case character code, as Windows does, so Key_A
    // stays 65.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // F1..F24 lie in one unbroken run on both sides, so an offset works: Key_F4 gives 112 + 3 =
    // 115.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vbKey::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vbKey::Back;
    case Qt::Key_Tab:
    // Shift+Tab reaches Qt as Backtab; it maps to Tab and the Shift shows in the mask.
    case Qt::Key_Backtab: return vbKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKey::Return;
    case Qt::Key_Shift: return vbKey::Shift;
    case Qt::Key_Control: return vbKey::Control;
    case Qt::Key_Alt: return vbKey::Menu;
    case Qt::Key_Escape: return vbKey::Escape;
    case Qt::Key_Space: return vbKey::Space;
    case Qt::Key_PageUp: return vbKey::PageUp;
    case Qt::Key_PageDown: return vbKey::PageDown;
    case Qt::Key_End: return vbKey::End;
    case Qt::Key_Home: return vbKey::Home;
    case Qt::Key_Left: return vbKey::Left;
    case Qt::Key_Up: return vbKey::Up;
    case Qt::Key_Right: return vbKey::Right;
    case Qt::Key_Down: return vbKey::Down;
    case Qt::Key_Insert: return vbKey::Insert;
    case Qt::Key_Delete: return vbKey::Delete;
    default: return 0;
    }
}

int vbShiftMask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= vbKey::ShiftMask;
    if (modifiers & Qt::ControlModifier) mask |= vbKey::CtrlMask;
    if (modifiers & Qt::AltModifier) mask |= vbKey::AltMask;
    return mask;
}
