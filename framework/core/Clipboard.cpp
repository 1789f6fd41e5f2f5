#include "framework/core/Clipboard.h"

#include <mutex>

namespace {
std::mutex g_mutex;
ClipboardHandler g_handler;
CString g_text;
}  // namespace

bool SetClipboardText(const CString& text) {
  std::unique_lock lock(g_mutex);
  if (g_handler.set) {
    auto set = g_handler.set;
    lock.unlock();
    return set(text);
  }
  g_text = text;
  return true;
}

bool SetClipboardText(CString&& text) {
  std::unique_lock lock(g_mutex);
  if (g_handler.set) {
    auto set = g_handler.set;
    lock.unlock();
    return set(text);
  }
  CString old = std::move(g_text);
  g_text = std::move(text);
  lock.unlock();  // the old text is freed outside the lock
  return true;
}

CString GetClipboardText() {
  std::unique_lock lock(g_mutex);
  if (g_handler.get) {
    auto get = g_handler.get;
    lock.unlock();
    return get();
  }
  return g_text;
}

void SetClipboardHandler(ClipboardHandler handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}
