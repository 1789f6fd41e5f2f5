#pragma once
// One paint at a time. A window's paint runs inside a CPaintScope (CWnd's WM_PAINT holds one);
// what would run a nested event loop meanwhile (a message box) waits until the outermost paint
// of the thread has finished, so the loop cannot start the same paint again inside it.

#include <functional>

#include "framework/core/WinTypes.h"

class CPaintScope {
 public:
  CPaintScope();
  ~CPaintScope();
  CPaintScope(const CPaintScope&) = delete;
  CPaintScope& operator=(const CPaintScope&) = delete;
};

// True while a paint runs on the calling thread.
bool IsPaintRunning();

// Runs 'work' at once when no paint runs; otherwise once the outermost paint has finished,
// through the poster (in order of asking).
void RunWhenNotPainting(std::function<void()> work);

// How work that waited for a paint is handed on when the paint ends. The Qt backend posts it
// to its event loop; with none installed it runs as the outermost paint ends.
using AfterPaintPoster = std::function<void(std::function<void()>)>;
void SetAfterPaintPoster(AfterPaintPoster poster);

// A message box asked for while a paint runs: shown through AfxMessageBox once the paint has
// finished, the caller answered at once with the box's default button. FALSE (nothing done)
// when no paint runs.
BOOL DeferMessageBoxWhilePainting(const char* text, UINT type, UINT helpId, int* answer);
