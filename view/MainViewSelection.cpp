// Commands on the selection as a whole. Frozen records are hidden: the pickers and the
// selection commands pass over them until Thaw.
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "view/MainView.h"

namespace {

// Swaps one mark for the other in a single assignment, so a record frozen here does not stay
// selected. Records without the selection mark are left as they are, including those frozen
// earlier.
template <class Record>
void FreezeSelected(std::vector<Record>& list)
{
    for (Record& r : list)
        if (r.Flags & RECORD_SELECTED)
            r.Flags = (r.Flags & ~RECORD_SELECTED) | RECORD_FROZEN;
}

// Clears the frozen bit alone. The selection mark that FreezeSelected took away is not put back,
// so thawed records do not return to the selection they had before.
template <class Record>
void Thaw(std::vector<Record>& list)
{
    for (Record& r : list)
        r.Flags &= ~RECORD_FROZEN;
}

void FreezeSelectedRecords(CMainDoc& doc)
{
    FreezeSelected(doc.Nodes);
    FreezeSelected(doc.Beams);
    FreezeSelected(doc.Shell3s);
    FreezeSelected(doc.Shell4s);
    FreezeSelected(doc.Bricks);
}

// Adds one to a node's RenumberTarget for each element corner that names it. The binary search
// needs the nodes sorted by Id. The caller must zero the counts first, because this function only
// adds, which lets several element lists be counted one after another.
template <class Element>
void CountUses(std::vector<pqNd>& nodes, const std::vector<Element>& elements)
{
    for (const Element& e : elements)
        for (int k = 0; k < Element::NodeCount; ++k) {
            auto it = std::lower_bound(nodes.begin(), nodes.end(), e.Nodes[k],
                                       [](const pqNd& n, int32_t id) { return n.Id < id; });
            // lower_bound gives the first node whose id is not smaller, so with nodes 3 and 7 a
            // search for 5 lands on 7. The comparison keeps such a missing node from being counted
            // on its neighbour.
            if (it != nodes.end() && it->Id == e.Nodes[k])
                ++it->RenumberTarget;
        }
}

} // namespace

const CommandMap& CMainView::SelectionCommandMap() const
{
    // Built on the first call and chained to the snap commands' map. Both selection modes share
    // one update handler, which tells them apart by command id.
    static const CommandMap map(SnapCommandMap(),
                                {
                                    HandleCommand(ID_SELECT, &CMainView::OnWindowPointSelect),
                                    HandleUpdate(ID_SELECT, &CMainView::OnUpdateSelectMode),
                                    HandleCommand(ID_LINESELECT, &CMainView::OnLineSelect),
                                    HandleUpdate(ID_LINESELECT, &CMainView::OnUpdateSelectMode),
                                    HandleCommand(ID_FREEZE, &CMainView::OnFreezeSelected),
                                    HandleCommand(ID_FREEZEEXCEPTSELECTED, &CMainView::OnFreezeAllExceptSelected),
                                    HandleCommand(ID_THAW, &CMainView::OnThaw),
                                    HandleCommand(ID_SELECTORPHAN, &CMainView::OnSelectOrphanedNodes),
                                    HandleCommand(ID_SELECTALL, &CMainView::OnSelectAll),
                                    HandleCommand(ID_UNSELECTALL, &CMainView::OnUnselectAll),
                                    HandleCommand(ID_SELECTFLIP, &CMainView::OnFlipSelection),
                                });
    return map;
}

void CMainView::OnWindowPointSelect()
{
    GetDocument()->SetModifiedFlag(TRUE);
    // The mode number must match the one OnUpdateSelectMode tests for ID_SELECT, or the command's
    // check mark goes wrong; the same holds for 15 and the line selection.
    MouseMode = 5;
}

void CMainView::OnLineSelect()
{
    GetDocument()->SetModifiedFlag(TRUE);
    MouseMode = 15;
}

void CMainView::OnUpdateSelectMode(CCmdUI* ui)
{
    ui->SetCheck(MouseMode == (ui->m_nID == ID_SELECT ? 5 : 15));
}

void CMainView::OnFreezeSelected()
{
    CMainDoc* doc = GetDocument();
    doc->SetModifiedFlag(TRUE);
    FreezeSelectedRecords(*doc);
    doc->UpdateAllViews(nullptr, -1);
}

void CMainView::OnFreezeAllExceptSelected()
{
    CMainDoc* doc = GetDocument();
    doc->SetModifiedFlag(TRUE);
    // The same call as in OnFlipSelection: it has to come before the freeze, so that what was not
    // selected becomes the selection that is then frozen.
    doc->SelectAll(1, 1);
    FreezeSelectedRecords(*doc);
    doc->UpdateAllViews(nullptr, -1);
}

void CMainView::OnThaw()
{
    CMainDoc* doc = GetDocument();
    doc->SetModifiedFlag(TRUE);
    Thaw(doc->Nodes);
    Thaw(doc->Beams);
    Thaw(doc->Shell3s);
    Thaw(doc->Shell4s);
    Thaw(doc->Bricks);
    doc->UpdateAllViews(nullptr, -1);
}

void CMainView::OnSelectOrphanedNodes()
{
    CMainDoc* doc = GetDocument();
    // Drops the earlier selection, so that it does not mix with the nodes marked below.
    doc->SelectAll(0, 0);
    // The use count lives in the node's second field, where it stays after the command.
    for (pqNd& n : doc->Nodes)
        n.RenumberTarget = 0;
    // All four element kinds must be counted before the test below. A node used by bricks alone
    // would otherwise still stand at 0 and be selected as an orphan.
    CountUses(doc->Nodes, doc->Beams);
    CountUses(doc->Nodes, doc->Shell3s);
    CountUses(doc->Nodes, doc->Shell4s);
    CountUses(doc->Nodes, doc->Bricks);
    for (pqNd& n : doc->Nodes)
        if (n.RenumberTarget == 0)
            n.Flags |= RECORD_SELECTED;
    doc->UpdateAllViews(nullptr, -1);
}

void CMainView::OnSelectAll()
{
    CMainDoc* doc = GetDocument();
    doc->SetModifiedFlag(TRUE);
    doc->SelectAll(1, 0);
    doc->UpdateAllViews(nullptr, -1);
}

void CMainView::OnUnselectAll()
{
    CMainDoc* doc = GetDocument();
    doc->SetModifiedFlag(TRUE);
    doc->SelectAll(0, 0);
    doc->UpdateAllViews(nullptr, -1);
}

void CMainView::OnFlipSelection()
{
    CMainDoc* doc = GetDocument();
    doc->SetModifiedFlag(TRUE);
    doc->SelectAll(1, 1);
    doc->UpdateAllViews(nullptr, -1);
}
