#pragma once
// Lines that only grow (the solver's messages), shown by a form as they come. Watchers are told
// after each append on the appending thread; the lines live as long as any holder of the shared
// state, so a window that goes after its dialog still finds them.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/core/CString.h"

class CLiveList {
 public:
  using Watcher = std::function<void()>;

  struct State {
    mutable std::mutex mutex;
    std::vector<CString> lines;
    std::vector<std::pair<int, Watcher>> watchers;
    int nextWatcher = 1;

    size_t Count() const;
    CString Line(size_t index) const;
    int Watch(Watcher watcher);
    void Unwatch(int id);
  };

  CLiveList() : m_state(std::make_shared<State>()) {}
  CLiveList(const CLiveList&) = delete;
  CLiveList& operator=(const CLiveList&) = delete;

  void Append(const CString& line);
  size_t Count() const { return m_state->Count(); }
  CString Line(size_t index) const { return m_state->Line(index); }
  bool empty() const { return Count() == 0; }
  std::vector<CString> Lines() const;

  const std::shared_ptr<State>& Shared() const { return m_state; }

 private:
  std::shared_ptr<State> m_state;
};
