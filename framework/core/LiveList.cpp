/*
 * Guards a growing list of lines and its watchers with one mutex, kept in a state that several
 * holders can share.
 */
#include "framework/core/LiveList.h"

size_t CLiveList::State::Count() const {
  std::lock_guard lock(mutex);
  return lines.size();
}

CString CLiveList::State::Line(size_t index) const {
  std::lock_guard lock(mutex);
  return index < lines.size() ? lines[index] : CString();
}

int CLiveList::State::Watch(Watcher watcher) {
  std::lock_guard lock(mutex);
  watchers.emplace_back(nextWatcher, std::move(watcher));
  return nextWatcher++;
}

void CLiveList::State::Unwatch(int id) {
  std::lock_guard lock(mutex);
  std::erase_if(watchers, [id](const auto& w) { return w.first == id; });
}

void CLiveList::Append(const CString& line) {
  // Callbacks are copied under the lock, so a watcher may add or remove watchers while being told.
  // One removed after the copy is still called this once.
  std::vector<Watcher> toTell;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->lines.push_back(line);
    for (const auto& w : m_state->watchers) toTell.push_back(w.second);
  }
  // Told outside the lock: a watcher reads the lines.
  for (const Watcher& w : toTell) w();
}

std::vector<CString> CLiveList::Lines() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->lines;
}
