#pragma once
// Command targets: numeric command ids dispatched through per-class handler tables, searched
// from the most derived class to its bases, and the update-UI probe that asks a handler for a
// command's state (enabled, checked, text).
//
// A class registers its handlers by overriding GetCommandMap:
//
//   const CommandMap& CMainFrame::GetCommandMap() const {
//     static const CommandMap map(CMDIFrameWnd::GetCommandMap(), {
//         HandleCommand(59393, &CMainFrame::OnTogglePane),
//         HandleCommandRange(33192, 33197, &CMainFrame::OnTogglePaneId),
//         HandleUpdate(33299, &CMainFrame::OnUpdateHardwareAcceleration),
//     });
//     return map;
//   }
//
// (The qualified call CMDIFrameWnd::GetCommandMap() reaches the base class's table.)

#include <functional>
#include <utility>
#include <vector>

#include "framework/core/CString.h"
#include "framework/core/WinTypes.h"

class CObject {
 public:
  virtual ~CObject() = default;
};

class CCmdTarget;

// The state a menu item or toolbar button asks for. The backend reads the fields after the
// probe; a handler that does not want to decide sets ContinueRouting().
class CCmdUI {
 public:
  explicit CCmdUI(UINT id = 0) : m_nID(id) {}
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL on = TRUE) { m_enabled = on != 0; m_enableChanged = true; }
  virtual void SetCheck(int check = 1) { m_check = check; m_checkChanged = true; }
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const char* text) { m_text = text; m_textChanged = true; }
  // Hides or shows the menu item (items of a list that is shorter than its room, such as the
  // recent files); toolbar buttons ignore it.
  virtual void SetVisible(BOOL on = TRUE) { m_visible = on != 0; m_visibleChanged = true; }
  void ContinueRouting() { m_continueRouting = true; }

  // Asks the chain of 'target' for this command's state. Without an update handler the
  // command is enabled exactly when some handler for it exists (when disableIfNoHandler).
  void DoUpdate(CCmdTarget* target, bool disableIfNoHandler = true);

  UINT m_nID;
  bool m_enabled = true;
  bool m_enableChanged = false;
  int m_check = 0;
  bool m_checkChanged = false;
  CString m_text;
  bool m_textChanged = false;
  bool m_visible = true;
  bool m_visibleChanged = false;
  bool m_continueRouting = false;
};

// Whether update-UI over the route of 'target' disables the command now: the one question a menu
// item (greyed), a toolbar button, a key, and a sent, posted or typed command ask before it runs.
// A command that nothing in the route handles counts as disabled only with noHandlerDisables (a
// menu item or a key of it is greyed; a sent one finds no handler anyway).
bool IsCommandDisabled(CCmdTarget& target, UINT id, bool noHandlerDisables = false);

// What a probe for a handler (OnCmdMsg with a non-null info) reports back.
struct CmdHandlerInfo {
  CCmdTarget* target = nullptr;
};

class CommandMap {
 public:
  enum class Kind { Command, UpdateUI };
  struct Entry {
    UINT first;
    UINT last;
    Kind kind;
    // Command: called with the command id; returns false when it declines (routing goes on).
    std::function<bool(CCmdTarget&, UINT id, CCmdUI* ui)> call;
  };

  CommandMap(std::initializer_list<Entry> entries) : m_base(nullptr), m_entries(entries) {}
  CommandMap(const CommandMap& base, std::initializer_list<Entry> entries)
      : m_base(&base), m_entries(entries) {}
  // For tables built at run time (entries resolved from another table).
  CommandMap(const CommandMap& base, std::vector<Entry> entries)
      : m_base(&base), m_entries(std::move(entries)) {}

  // First entry for (id, kind) in this table or its bases, or null.
  const Entry* Find(UINT id, Kind kind) const;
  const CommandMap* Base() const { return m_base; }

 private:
  const CommandMap* m_base;
  std::vector<Entry> m_entries;
};

class CCmdTarget : public CObject {
 public:
  // The routing entry: executes (code CN_COMMAND, info null), probes for a handler
  // (CN_COMMAND, info non-null: fills info, runs nothing) or asks update-UI
  // (CN_UPDATE_COMMAND_UI, extra = CCmdUI*). Returns TRUE when some handler took it.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info);
  virtual const CommandMap& GetCommandMap() const;

 protected:
  // Handler registration helpers for derived classes' GetCommandMap.
  template <class T>
  static CommandMap::Entry HandleCommand(UINT id, void (T::*fn)()) {
    return {id, id, CommandMap::Kind::Command, [fn](CCmdTarget& t, UINT, CCmdUI*) {
              (static_cast<T&>(t).*fn)();
              return true;
            }};
  }
  template <class T>
  static CommandMap::Entry HandleCommandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
    return {first, last, CommandMap::Kind::Command, [fn](CCmdTarget& t, UINT id, CCmdUI*) {
              (static_cast<T&>(t).*fn)(id);
              return true;
            }};
  }
  // A handler that may decline: returning FALSE lets routing go on.
  template <class T>
  static CommandMap::Entry HandleCommandEx(UINT id, BOOL (T::*fn)(UINT)) {
    return {id, id, CommandMap::Kind::Command, [fn](CCmdTarget& t, UINT i, CCmdUI*) {
              return (static_cast<T&>(t).*fn)(i) != FALSE;
            }};
  }
  template <class T>
  static CommandMap::Entry HandleUpdate(UINT id, void (T::*fn)(CCmdUI*)) {
    return HandleUpdateRange(id, id, fn);
  }
  template <class T>
  static CommandMap::Entry HandleUpdateRange(UINT first, UINT last, void (T::*fn)(CCmdUI*)) {
    return {first, last, CommandMap::Kind::UpdateUI, [fn](CCmdTarget& t, UINT, CCmdUI* ui) {
              (static_cast<T&>(t).*fn)(ui);
              return true;
            }};
  }
  // Runs this object's own table only (no routing to other targets).
  BOOL DispatchOwnCommand(UINT id, int code, void* extra, CmdHandlerInfo* info);
};
