#pragma once
// Input state shared by every window: the keys held down (GetKeyState), the mouse cursor and
// the cursors a program loads by id.

#include "framework/core/WindowPeers.h"
#include "framework/core/WinTypes.h"

// Negative while the key (or mouse button, VK_LBUTTON ...) is held down.
short GetKeyState(int virtualKey);
// The input path keeps the table current; tests press keys through it.
void SetKeyStateDown(UINT virtualKey, bool down);
// Releases every key (the program lost the keyboard).
void ResetKeyStates();
// Shift, Ctrl and Alt held down now (FSHIFT | FCONTROL | FALT): the key table, and the window
// system's own answer where the backend has one, so a key pressed while another program or a
// toolbar had the keyboard still counts.
UINT GetKeyboardModifiers();

// Cursors: the window system's shapes, and images the program registers under resource ids.
HCURSOR LoadStandardCursor(CCursorDesc::Shape shape);
void RegisterCursor(UINT id, const CCursorDesc& cursor);
// Null for an id nothing registered.
HCURSOR LoadCursor(UINT id);
// The cursor a WM_SETCURSOR handler chose; returns the one before. Null: none chosen.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Ends the mouse capture of whichever window holds it.
BOOL ReleaseCapture();
