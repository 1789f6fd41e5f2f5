// The keyboard accelerators: the main frame's table (in force while a model window or no
// window is active) and the report window's. One key per line: modifiers, key, command.
#include "app/MenuBars.h"
#include "document/CommandIds.h"

namespace {
constexpr UINT None = 0;
constexpr UINT Ctrl = FCONTROL;
constexpr UINT Shift = FSHIFT;
constexpr UINT Alt = FALT;
constexpr UINT CtrlShift = FCONTROL | FSHIFT;
constexpr UINT F(int n)
{
    return VK_F1 + static_cast<UINT>(n) - 1;
}
}  // namespace

// One row per line, as the tables read.
// clang-format off
CAcceleratorTable MainAccelerators()
{
    return {
        {Ctrl, 'C', ID_DUPLICATE},
        {Ctrl, VK_INSERT, ID_DUPLICATE},
        {Shift, VK_DELETE, ID_EDIT_CUT},
        {Ctrl, 'X', ID_EDIT_CUT},
        {Ctrl, 'V', ID_EDIT_PASTE},
        {Shift, VK_INSERT, ID_EDIT_PASTE},
        {Ctrl, 'Y', ID_REDO},
        {Alt, VK_BACK, ID_UNDO},
        {Ctrl, 'Z', ID_UNDO},
        {None, F(2), ID_CAPTURE},
        {Ctrl, 'Q', ID_CLOSE},
        {Ctrl, 'N', ID_NEW},
        {Ctrl, 'O', ID_OPEN},
        {Ctrl, 'P', ID_FILE_PRINT},
        {Ctrl, 'S', ID_SAVE},
        {CtrlShift, 'S', ID_SAVEALL},
        {None, F(6), ID_NEXT_PANE},
        {Shift, F(6), ID_PREV_PANE},
        {None, F(10), ID_RUN},
        {None, F(3), ID_COMMANDBAR},
        {None, F(4), ID_COMMANDHISTORY},
        {None, F(5), ID_SHOWAXIS},
        {None, F(7), ID_SHOWGRID},
        {None, VK_DOWN, ID_DOWN},
        {None, VK_LEFT, ID_LEFT},
        {None, VK_RIGHT, ID_RIGHT},
        {None, VK_UP, ID_UP},
        {Ctrl, 'R', ID_RENDER},
        {None, F(8), ID_QRENDER},
        {None, F(12), ID_ANIMATE},
        {Shift, VK_UP, ID_MINUS_X},
        {Shift, VK_LEFT, ID_MINUS_Y},
        {CtrlShift, VK_DOWN, ID_MINUS_Z},
        {CtrlShift, VK_LEFT, ID_MINUS_Z},
        {Shift, VK_DOWN, ID_PLUS_X},
        {Shift, VK_RIGHT, ID_PLUS_Y},
        {CtrlShift, VK_RIGHT, ID_PLUS_Z},
        {CtrlShift, VK_UP, ID_PLUS_Z},
        {Ctrl, 'A', ID_SELECTALL},
        {None, F(11), ID_UNITY},
        {Ctrl, VK_RIGHT, ID_Z2X},
        {Ctrl, VK_UP, ID_Z2X},
        {Ctrl, VK_DOWN, ID_Z_HALF_X},
        {Ctrl, VK_LEFT, ID_Z_HALF_X},
        {None, F(9), ID_MESHGENERATE},
    };
}

CAcceleratorTable ReportAccelerators()
{
    return {
        {Ctrl, 'A', ID_SELECTALL},
        {Ctrl, 'C', ID_DUPLICATE},
        {Ctrl, 'N', ID_NEW},
        {Ctrl, 'O', ID_OPEN},
        {Ctrl, 'P', ID_FILE_PRINT},
        {Ctrl, 'Q', ID_CLOSE},
        {Ctrl, 'S', ID_SAVE},
    };
}
// clang-format on
