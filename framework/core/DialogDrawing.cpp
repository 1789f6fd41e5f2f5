/*
 * Keeps the process's paint bindings in one map keyed by member address, with one mutex held for
 * each set, clear and lookup.
 */
#include "framework/core/DialogDrawing.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<const void*, DialogDrawing>& Drawings() {
  static std::map<const void*, DialogDrawing> drawings;
  return drawings;
}

}  // namespace

void SetDialogDrawing(const void* member, DialogDrawing drawing) {
  std::lock_guard lock(g_mutex);
  Drawings()[member] = std::move(drawing);
}

void ClearDialogDrawing(const void* member) {
  std::lock_guard lock(g_mutex);
  Drawings().erase(member);
}

bool FindDialogDrawing(const void* member, DialogDrawing* drawing) {
  std::lock_guard lock(g_mutex);
  auto it = Drawings().find(member);
  if (it == Drawings().end()) return false;
  // Copied under the lock, so a later clear leaves the caller's drawing intact.
  if (drawing) *drawing = it->second;
  return true;
}
