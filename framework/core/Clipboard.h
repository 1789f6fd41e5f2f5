#pragma once
// The clipboard's text. The GUI backend installs a handler for the desktop clipboard; without
// one the text stays inside the process (headless runs and tests).

#include <functional>

#include "framework/core/CString.h"

// FALSE when the clipboard cannot be had (nothing changes then).
bool SetClipboardText(const CString& text);
// The same, keeping the text's storage when the clipboard is the process's own (a copied
// table can be tens of megabytes).
bool SetClipboardText(CString&& text);
CString GetClipboardText();

struct ClipboardHandler {
  std::function<bool(const CString&)> set;
  std::function<CString()> get;
};
// An empty handler goes back to the in-process clipboard.
void SetClipboardHandler(ClipboardHandler handler);
