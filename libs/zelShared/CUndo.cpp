#include "libs/zelShared/CUndo.h"

#include <algorithm>

CUndo::CUndo(int undoLevels, int maxLevels)
    : m_maxLevels(std::max(0, maxLevels))
{
    m_levels = std::clamp(undoLevels, 0, m_maxLevels);
}

CUndo::~CUndo() = default;

void CUndo::CheckPoint()
{
    std::shared_ptr<const CpqInputSnapshot> snapshot = StoreSnapshot();
    if (!snapshot)
        return;
    m_states.erase(m_states.begin() + (m_current + 1), m_states.end());
    m_states.push_back(std::move(snapshot));
    m_current = static_cast<int>(m_states.size()) - 1;
    Trim();
}

void CUndo::Undo()
{
    if (CanUndo())
        Load(m_current - 1);
}

void CUndo::Redo()
{
    if (CanRedo())
        Load(m_current + 1);
}

int CUndo::CanUndo() const
{
    return m_current > 0 ? 1 : 0;
}

int CUndo::CanRedo() const
{
    return m_current >= 0 && m_current + 1 < static_cast<int>(m_states.size()) ? 1 : 0;
}

void CUndo::SetUndoLevels(int levels)
{
    m_levels = std::clamp(levels, 0, m_maxLevels);
    Trim();
}

void CUndo::Load(int index)
{
    m_current = index;
    if (!LoadSnapshot(m_states[index]))
        DeleteContents();
}

void CUndo::Trim()
{
    const std::size_t keep = static_cast<std::size_t>(m_levels) + 1;
    // Oldest undo states go first; redo states only when the current one is the oldest left.
    while (m_states.size() > keep && m_current > 0) {
        m_states.pop_front();
        --m_current;
    }
    while (m_states.size() > keep)
        m_states.pop_back();
}
