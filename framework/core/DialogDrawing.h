#pragma once
// A picture in a dialog's form. The dialog describes a read-only text member in its place and
// binds a paint function to that member; a form with windows paints the picture there (on a
// white background, repainted whenever the form refreshes what it only shows), a headless
// form sees the text. The binding lasts until cleared, so a dialog clears it before it goes.

#include <functional>

#include "framework/core/Gdi.h"

struct DialogDrawing {
  std::function<void(CDC& dc, const CRect& area)> paint;
  int width = 200;  // the least size shown
  int height = 200;
};

void SetDialogDrawing(const void* member, DialogDrawing drawing);
void ClearDialogDrawing(const void* member);
// A copy of the binding; false when the member has none.
bool FindDialogDrawing(const void* member, DialogDrawing* drawing);
