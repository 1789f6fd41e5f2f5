/*
 * Keeps the keyboard and cursor state that window code asks for through free functions: a table of
 * held keys, the current cursor and the cursors registered by id. The table changes only when
 * SetKeyStateDown or ResetKeyStates is called. Cursor handles are pointers to descriptions held
 * here, so callers must not free them.
 */
#include "framework/core/WndInput.h"

#include <array>
#include <map>
#include <memory>

#include "framework/core/CommandBars.h"
#include "framework/core/Wnd.h"

namespace {
std::array<bool, 256> g_keysDown{};
HCURSOR g_cursor = nullptr;

std::map<UINT, std::unique_ptr<CCursorDesc>>& Registered() {
  static std::map<UINT, std::unique_ptr<CCursorDesc>> cursors;
  return cursors;
}
}  // namespace

short GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= static_cast<int>(g_keysDown.size())) return 0;
  // 0x8000 becomes negative as a short, which is why callers test for < 0. No toggle state is
  // reported.
  return g_keysDown[static_cast<size_t>(virtualKey)] ? static_cast<short>(0x8000) : 0;
}

void SetKeyStateDown(UINT virtualKey, bool down) {
  if (virtualKey < g_keysDown.size()) g_keysDown[virtualKey] = down;
}

void ResetKeyStates() { g_keysDown.fill(false); }

UINT GetKeyboardModifiers() {
  UINT modifiers = 0;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= FSHIFT;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= FCONTROL;
  if (GetKeyState(VK_MENU) < 0) modifiers |= FALT;
  // A modifier counts when either the table or the backend reports it.
  return modifiers | GetWindowBackend().QueryKeyboardModifiers();
}

HCURSOR LoadStandardCursor(CCursorDesc::Shape shape) {
  static const auto shapes = [] {
    std::array<CCursorDesc, 10> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i].shape = static_cast<CCursorDesc::Shape>(i);
    return all;
  }();
  const auto i = static_cast<size_t>(shape);
  // Image has no standard description, so it gives null, as does a value beyond the table.
  return i < shapes.size() && shape != CCursorDesc::Shape::Image ? &shapes[i] : nullptr;
}

void RegisterCursor(UINT id, const CCursorDesc& cursor) {
  // Handles stay valid: a re-registration changes the description in place.
  auto& slot = Registered()[id];
  if (slot)
    *slot = cursor;
  else
    slot = std::make_unique<CCursorDesc>(cursor);
}

HCURSOR LoadCursor(UINT id) {
  const auto it = Registered().find(id);
  return it == Registered().end() ? nullptr : it->second.get();
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR old = g_cursor;
  // Only records the handle; nothing is drawn here.
  g_cursor = cursor;
  return old;
}

HCURSOR GetCursor() { return g_cursor; }

BOOL ReleaseCapture() {
  CWnd* holder = CWnd::GetCapture();
  if (!holder) return FALSE;
  holder->ReleaseCaptureOf();
  return TRUE;
}
