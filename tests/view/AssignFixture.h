#pragma once
// The program's main frame and command bar with one model view painted offscreen over a small
// model, for the assign tool, the load commands and deletion: menu commands with scripted
// dialogs, clicks and scripted drags at the projected node positions.
#include "framework/core/HeadlessPeers.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/view/CommandLineFixture.h"

namespace assigntest {

class AssignFixture : public cmdtest::CommandLineFixture {
protected:
    // Members 1 (1-2), 2 (2-3) along x; a Shell4 1 (4 5 6 7) beside them; node 8 alone;
    // a Shell3 1 (9 10 11) apart; two load cases "Dead" and "Live".
    void SetUp() override
    {
        CommandLineFixture::SetUp();
        StructBuilder b(*Doc);
        Doc->Nodes.clear();
        b.Node(1, 0, 0, 0);
        b.Node(2, 4, 0, 0);
        b.Node(3, 8, 0, 0);
        b.Node(4, 0, 3, 0);
        b.Node(5, 3, 3, 0);
        b.Node(6, 3, 6, 0);
        b.Node(7, 0, 6, 0);
        b.Node(8, 8, 6, 0);
        b.Node(9, 5, 4, 0);
        b.Node(10, 7, 4, 0);
        b.Node(11, 6, 5, 0);
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3);
        pqShell4 q;
        q.Id = 1;
        for (int i = 0; i < 4; ++i)
            q.Nodes[i] = 4 + i;
        Doc->Shell4s = {q};
        pqShell3 t;
        t.Id = 1;
        t.Nodes[0] = 9, t.Nodes[1] = 10, t.Nodes[2] = 11;
        Doc->Shell3s = {t};
        Doc->LoadCases.clear();
        Doc->CaseLoads.clear();
        b.LoadCase("Dead");
        b.LoadCase("Live");
        Paint();
        View->Hints.clear();
    }

    void Paint()
    {
        View->Settings.ShowDrawingGrid = false;
        View->Settings.ShowGlobalAxes = false;
        View->OnZoomExtent();
        View->BuildDisplayLists(-1);
        View->GetGLPeer()->GrabImage();
    }
    CPoint At(int nodeId)
    {
        const std::vector<pqNd> projected = View->ProjectNodes();
        for (std::size_t i = 0; i < projected.size(); ++i)
            if (Doc->Nodes[i].Id == nodeId)
                return {static_cast<int>(projected[i].x), static_cast<int>(projected[i].y)};
        ADD_FAILURE() << "no node " << nodeId;
        return {};
    }
    static CPoint Mid(CPoint a, CPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
    void Click(CPoint p) { View->OnLButtonDown(0, p); }
    void Drag(CPoint from, CPoint to)
    {
        dynamic_cast<HeadlessWindowPeer*>(View->GetViewPeer())->m_dragReleases.push_back(to);
        View->OnLButtonDown(0, from);
    }
    template <class Record>
    static std::vector<int> Ids(const std::vector<Record>& list)
    {
        std::vector<int> ids;
        for (const Record& r : list)
            ids.push_back(r.Id);
        return ids;
    }
    template <class Record>
    static std::vector<int> SelectedIds(const std::vector<Record>& list)
    {
        std::vector<int> ids;
        for (const Record& r : list)
            if (IsRecordSelected(r))
                ids.push_back(r.Id);
        return ids;
    }
    template <class Record>
    static void Select(std::vector<Record>& list, std::initializer_list<int> ids)
    {
        for (Record& r : list)
            for (int id : ids)
                if (r.Id == id)
                    r.Flags |= RECORD_SELECTED;
    }
    CString LastHistory() const { return History().empty() ? CString() : History().back(); }
};

}  // namespace assigntest
