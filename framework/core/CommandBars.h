#pragma once
// Plain descriptions of the main frame's menu bar, toolbars and keyboard accelerators. Every
// item carries a numeric command id; backends build their widgets from these and hand each
// command back through WM_COMMAND, so the command routing and update-UI decide what happens.

#include <utility>
#include <vector>

#include "framework/core/CString.h"
#include "framework/core/WinTypes.h"

class CCmdTarget;
class CCmdUI;

// One entry of a menu: a command, a separator or a sub-menu.
struct CMenuItemDesc {
  enum class Kind { Command, Separator, Popup, WindowList };
  Kind kind = Kind::Command;
  // "&Open...\tCtrl+O": "&" marks the mnemonic ("&&" shows one ampersand); the text after a tab
  // is shown as the item's key. The key itself is bound only by an accelerator table.
  CString text;
  UINT id = 0;                       // commands only
  std::vector<CMenuItemDesc> items;  // popups only

  static CMenuItemDesc Command(UINT id, const CString& text);
  // The ten recent-file items; update-UI gives their texts and hides the unused ones.
  static std::vector<CMenuItemDesc> RecentFiles();
  static CMenuItemDesc Separator();
  // The open document windows, numbered, the active one checked; choosing one activates it.
  static CMenuItemDesc WindowList();
  static CMenuItemDesc Popup(const CString& text, std::vector<CMenuItemDesc> items);
};

// A menu bar: its top-level entries, normally popups.
struct CMenuDesc {
  std::vector<CMenuItemDesc> items;

  // The command item with this id anywhere in the menu (first in menu order), or null.
  const CMenuItemDesc* FindCommand(UINT id) const;
  // The popup reached by following sub-menu titles from the top ("&File", "Batch Run"), or null.
  // Titles compare as written, mnemonic marks included.
  const CMenuItemDesc* FindPopup(const std::vector<CString>& path) const;
};

// A button of a toolbar; id 0 is a separator.
struct CToolBarButtonDesc {
  UINT id = 0;
  CString text;  // the tooltip ("Fast V && M Diagrams"), shown as the button's text without an image
  // A drop-down button: clicking opens this menu instead of running the button's command.
  std::vector<CMenuItemDesc> dropDown;
  // The button's picture (an SVG or PNG file); empty: the text is shown.
  CString image;
  // Above 0: a drop-down list of this width (pixels) in place of a button. The frame fills it
  // (CMDIFrameWnd::FindToolBarCombo) and hears of a choice (OnToolBarComboNotify).
  int comboWidth = 0;

  static CToolBarButtonDesc Button(UINT id, const CString& text, const CString& image = CString()) {
    CToolBarButtonDesc b;
    b.id = id;
    b.text = text;
    b.image = image;
    return b;
  }
  static CToolBarButtonDesc Separator() { return {}; }
  static CToolBarButtonDesc DropDown(UINT id, const CString& text, std::vector<CMenuItemDesc> menu,
                                     const CString& image = CString()) {
    CToolBarButtonDesc b = Button(id, text, image);
    b.dropDown = std::move(menu);
    return b;
  }
  static CToolBarButtonDesc ComboBox(UINT id, const CString& text, int width) {
    CToolBarButtonDesc b = Button(id, text);
    b.comboWidth = width;
    return b;
  }
};

struct CToolBarDesc {
  enum class Side { Left, Top, Right, Bottom };
  UINT id = 0;      // the pane id, which is also the command that shows and hides it
  CString caption;  // "Standard"
  Side side = Side::Top;
  std::vector<CToolBarButtonDesc> buttons;
  // Starts a new row (or column) of its side instead of following the bars before it.
  bool newRow = false;
};

// Accelerator modifier flags (as stored in accelerator resources).
inline constexpr UINT FVIRTKEY = 0x01;
inline constexpr UINT FSHIFT = 0x04;
inline constexpr UINT FCONTROL = 0x08;
inline constexpr UINT FALT = 0x10;

// A key with modifiers that sends a command. 'key' is a virtual-key code: 'A'..'Z', '0'..'9',
// VK_F1 + n - 1 for Fn, the arrow, editing and navigation keys of WinTypes.h.
struct CAccel {
  UINT modifiers = 0;  // FSHIFT | FCONTROL | FALT
  UINT key = 0;
  UINT id = 0;
  bool operator==(const CAccel&) const = default;
};

class CAcceleratorTable {
 public:
  CAcceleratorTable() = default;
  CAcceleratorTable(std::initializer_list<CAccel> entries) : m_entries(entries) {}
  void Add(UINT modifiers, UINT key, UINT id) { m_entries.push_back({modifiers & ~FVIRTKEY, key, id}); }
  const std::vector<CAccel>& Entries() const { return m_entries; }
  bool IsEmpty() const { return m_entries.empty(); }
  // The command of the first entry for this key and exactly these modifiers; 0 when none.
  UINT Find(UINT key, UINT modifiers) const;
  bool operator==(const CAcceleratorTable&) const = default;

 private:
  std::vector<CAccel> m_entries;
};

// What update-UI says about each command of a popup (not its sub-menus), as a menu asks when
// it opens: one probe per command item, in menu order.
std::vector<CCmdUI> QueryPopupState(const CMenuItemDesc& popup, CCmdTarget* target);
