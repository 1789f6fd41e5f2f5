#pragma once
// Undo/redo history of model snapshots.
//
// The history holds the state of the model after each checkpoint, oldest first, and a cursor
// on the state that matches the model. A checkpoint drops every state after the cursor (the
// redo branch), stores a new snapshot and moves the cursor onto it. Undo and Redo move the
// cursor and load that state back into the model.
//
// The owner supplies the snapshots: StoreSnapshot returns a frozen copy of the model's input
// (null when it cannot), LoadSnapshot copies one back. Snapshots never change once stored, so
// the owner may share unchanged parts between them. When a snapshot cannot be loaded the
// owner's DeleteContents leaves it with an empty model rather than a half-loaded one.
//
// Undo levels are the number of undo steps kept: the history keeps levels + 1 states (the
// current one included). With 0 levels a checkpoint keeps only the current state, so neither
// Undo nor Redo is available until the next checkpoint.
#include <deque>
#include <memory>

class CpqInputSnapshot;

class CUndo {
public:
    // undoLevels: the depth to start with; maxLevels: the ceiling that SetUndoLevels never
    // exceeds, which bounds the memory that a careless depth setting can take.
    CUndo(int undoLevels, int maxLevels);
    virtual ~CUndo();

    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;

    void CheckPoint();
    void Undo();
    void Redo();
    int CanUndo() const;
    int CanRedo() const;
    void SetUndoLevels(int levels);
    int GetUndoLevels() const { return m_levels; }
    // Number of states held (current one included); for diagnostics and tests.
    int GetStateCount() const { return static_cast<int>(m_states.size()); }

protected:
    virtual int LoadSnapshot(const std::shared_ptr<const CpqInputSnapshot>& snapshot) = 0;
    virtual std::shared_ptr<const CpqInputSnapshot> StoreSnapshot() = 0;
    virtual void DeleteContents() = 0;

private:
    void Load(int index);
    void Trim();

    std::deque<std::shared_ptr<const CpqInputSnapshot>> m_states;
    int m_current = -1;
    int m_levels = 0;
    int m_maxLevels = 0;
};
