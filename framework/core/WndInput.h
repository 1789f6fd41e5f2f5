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
