#include "framework/core/CommandBars.h"

#include "framework/core/CmdTarget.h"

CMenuItemDesc CMenuItemDesc::Command(UINT id, const CString& text) {
  CMenuItemDesc item;
  item.kind = Kind::Command;
  item.id = id;
  item.text = text;
  return item;
}

std::vector<CMenuItemDesc> CMenuItemDesc::RecentFiles() {
  std::vector<CMenuItemDesc> items;
  for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id) items.push_back(Command(id, "Recent File"));
  return items;
}

CMenuItemDesc CMenuItemDesc::Separator() {
  CMenuItemDesc item;
  item.kind = Kind::Separator;
  return item;
}

CMenuItemDesc CMenuItemDesc::WindowList() {
  CMenuItemDesc item;
  item.kind = Kind::WindowList;
  return item;
}

CMenuItemDesc CMenuItemDesc::Popup(const CString& text, std::vector<CMenuItemDesc> items) {
  CMenuItemDesc item;
  item.kind = Kind::Popup;
  item.text = text;
  item.items = std::move(items);
  return item;
}

namespace {
const CMenuItemDesc* FindIn(const std::vector<CMenuItemDesc>& items, UINT id) {
  for (const CMenuItemDesc& item : items) {
    if (item.kind == CMenuItemDesc::Kind::Command && item.id == id) return &item;
    if (item.kind == CMenuItemDesc::Kind::Popup)
      if (const CMenuItemDesc* found = FindIn(item.items, id)) return found;
  }
  return nullptr;
}
}  // namespace

const CMenuItemDesc* CMenuDesc::FindCommand(UINT id) const { return FindIn(items, id); }

const CMenuItemDesc* CMenuDesc::FindPopup(const std::vector<CString>& path) const {
  const std::vector<CMenuItemDesc>* level = &items;
  const CMenuItemDesc* found = nullptr;
  for (const CString& title : path) {
    found = nullptr;
    for (const CMenuItemDesc& item : *level) {
      if (item.kind == CMenuItemDesc::Kind::Popup && item.text == title) {
        found = &item;
        break;
      }
    }
    if (!found) return nullptr;
    level = &found->items;
  }
  return found;
}

UINT CAcceleratorTable::Find(UINT key, UINT modifiers) const {
  const UINT wanted = modifiers & (FSHIFT | FCONTROL | FALT);
  for (const CAccel& entry : m_entries)
    if (entry.key == key && (entry.modifiers & (FSHIFT | FCONTROL | FALT)) == wanted) return entry.id;
  return 0;
}

std::vector<CCmdUI> QueryPopupState(const CMenuItemDesc& popup, CCmdTarget* target) {
  std::vector<CCmdUI> states;
  for (const CMenuItemDesc& item : popup.items) {
    if (item.kind != CMenuItemDesc::Kind::Command) continue;
    states.emplace_back(item.id);
    if (target) states.back().DoUpdate(target, true);
  }
  return states;
}
