#pragma once
// The commands that take a point from a clicked node, on the offscreen view: three nodes far
// apart on the screen, the node clicks and the message pump between them.
#include <initializer_list>

#include "commands/DocumentCommands.h"
#include "framework/core/Threads.h"
#include "tests/view/CameraFixture.h"

namespace viewtest {

class PickCycleFixture : public CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        RegisterDocumentCommands();
    }
    // Nodes 1 (0, 0, 0), 2 (10, 3, 4) and 3 (20, 6, 8) with member 1 from 1 to 2, the nodes at
    // these indices selected; States holds the state count before the command.
    LoggingView* ThreeNodes(std::initializer_list<int> selected)
    {
        LoggingView* view = Model({{1, 0, 0, 0}, {2, 10, 3, 4}, {3, 20, 6, 8}}, {{1, 1, 2}});
        CMainDoc* doc = view->GetDocument();
        for (int index : selected)
            doc->Nodes[index].Flags |= RECORD_SELECTED;
        Activate(view);
        Frame->Bar.Attached = doc;
        States = doc->GetStateCount();
        return view;
    }
    static CPoint At(CMainView* view, int nodeIndex)
    {
        const pqNd n = view->ProjectNodes().at(nodeIndex);
        return {static_cast<int>(n.x), static_cast<int>(n.y)};
    }
    static void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg))
            DispatchMessage(&msg);
    }
    int States = 0;
};

}  // namespace viewtest
