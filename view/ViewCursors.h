#pragma once
// The cursors of the model view, one per MouseMode, drawn by the program and registered under
// their resource ids on first use.
#include "framework/core/WindowPeers.h"

// The cursor resource id of a mode (-1: the pan cursor of the middle button); modes without
// their own cursor take the selection cursor, 1212.
int ViewCursorId(int mode);
HCURSOR ViewCursorForMode(int mode);
