#include "framework/core/CmdTarget.h"

const CommandMap::Entry* CommandMap::Find(UINT id, Kind kind) const {
  for (const CommandMap* map = this; map; map = map->m_base)
    for (const Entry& e : map->m_entries)
      if (e.kind == kind && id >= e.first && id <= e.last) return &e;
  return nullptr;
}

const CommandMap& CCmdTarget::GetCommandMap() const {
  static const CommandMap map{};
  return map;
}

BOOL CCmdTarget::DispatchOwnCommand(UINT id, int code, void* extra, CmdHandlerInfo* info) {
  const CommandMap& map = GetCommandMap();
  if (code == CN_UPDATE_COMMAND_UI) {
    const CommandMap::Entry* e = map.Find(id, CommandMap::Kind::UpdateUI);
    if (!e) return FALSE;
    if (info) {
      info->target = this;
      return TRUE;
    }
    auto* ui = static_cast<CCmdUI*>(extra);
    if (!ui) return FALSE;
    ui->m_continueRouting = false;
    e->call(*this, id, ui);
    return ui->m_continueRouting ? FALSE : TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  const CommandMap::Entry* e = map.Find(id, CommandMap::Kind::Command);
  if (!e) return FALSE;
  if (info) {
    info->target = this;
    return TRUE;
  }
  return e->call(*this, id, nullptr) ? TRUE : FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) {
  return DispatchOwnCommand(id, code, extra, info);
}

bool IsCommandDisabled(CCmdTarget& target, UINT id, bool noHandlerDisables) {
  CCmdUI state(id);
  state.DoUpdate(&target, noHandlerDisables);
  return state.m_enableChanged && !state.m_enabled;
}

void CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
  if (!target) return;
  m_enableChanged = false;
  m_continueRouting = false;
  if (target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr)) return;
  if (disableIfNoHandler && !m_enableChanged) {
    CmdHandlerInfo info;
    const BOOL found = target->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    m_enabled = found != FALSE;
    m_enableChanged = true;
  }
}
