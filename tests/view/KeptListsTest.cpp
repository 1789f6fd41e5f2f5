// Lists kept from one rebuild to the next: an analysis leaves the model's own lists compiled,
// and every change that a kept list draws from shows as if everything had been built anew.
#include <functional>
#include <string>
#include <vector>

#include "framework/core/Registry.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/view/ViewFixture.h"
#include "view/ColorItems.h"

namespace {

using viewtest::LoggingView;

class KeptListsView : public viewtest::ViewFixture {
protected:
    // One shell from (-1, -1) to (1, 1), supported at its first corner, under a pressure along
    // x, its nodes labelled, on a camera over the -2 .. 2 square; everything built once.
    CMainDoc* Model()
    {
        CMainDoc* doc = NewModel();
        doc->LoadCases.clear();
        doc->CaseLoads.clear();
        StructBuilder b(*doc);
        b.Node(1, -1, -1, 0);
        b.Node(2, 1, -1, 0);
        b.Node(3, 1, 1, 0);
        b.Node(4, -1, 1, 0);
        b.Shell4(1, 1, 2, 3, 4);
        b.Support(1);
        b.Shell4Load("Live", 1, DIR_X, 1);
        doc->OnLoadCasesChanged();
        doc->CaseColorList = {0x0000FF};
        doc->LoadCombinations = {pqLoadComb {}};
        doc->ColorTable[COLOR_NODE] = 0x00FFFF;
        doc->ColorTable[COLOR_SELECTED_NODE] = 0xFF00FF;
        doc->ColorTable[COLOR_SHELL] = 0x00FF00;
        View = ViewOf(doc);
        PlainCamera(View);
        View->Settings.LoadCaseShown = {1};
        View->Settings.GraphicScales[AreaLoadScale] = 4;
        View->Settings.GraphicScales[NodePointSize] = 4;
        View->Settings.LabelFlags[0] = 1;
        doc->CheckPoint();  // as opening the file does
        View->BuildDisplayLists(LF_ALL);
        return doc;
    }
    // What an analysis leaves in the model: displacements of every node in the combination.
    static void AddResults(CMainDoc* doc, double dx)
    {
        doc->CombinationResults.assign(1, pqCombResult {});
        for (const pqNd& n : doc->Nodes) {
            pqResult6Val r;
            r.Id = n.Id;
            r.Values[0] = dx;
            doc->CombinationResults[0].NodalDisplacements.push_back(r);
        }
    }
    // The picture after the rebuild of 'mask', against the picture with every list built anew.
    void ExpectAsIfBuiltAnew(CMainDoc* doc, int mask)
    {
        doc->UpdateAllViews(nullptr, mask);
        const fwgl::GLImage shown = Grab(View);
        View->Kept.ForgetAll();
        View->BuildDisplayLists(LF_ALL);
        const fwgl::GLImage anew = Grab(View);
        EXPECT_TRUE(shown.Rgba == anew.Rgba);
    }

    LoggingView* View = nullptr;
};

TEST_F(KeptListsView, AnAnalysisKeepsTheModelsListsAndADeformedShapeRebuildsThem)
{
    CMainDoc* doc = Model();
    AddResults(doc, 0.5);
    doc->UpdateAllViews(nullptr, -1);
    for (int slot : {SLOT_NODES, SLOT_SHELLS, SLOT_SUPPORTS, SLOT_SURFACE_LOADS, SLOT_NODE_LABELS})
        EXPECT_TRUE(View->Kept.IsKept(slot)) << slot;
    const fwgl::GLImage undeformed = Grab(View);
    ExpectAsIfBuiltAnew(doc, 0);

    // The shape drawn deformed: the node copy moves and nothing may stay.
    View->Settings.DeflectionScale = 1;
    View->BuildDisplayLists(LF_ALL);
    EXPECT_FALSE(View->Kept.IsKept(SLOT_SHELLS));
    const fwgl::GLImage deformed = Grab(View);
    EXPECT_FALSE(deformed.Rgba == undeformed.Rgba);
    ExpectAsIfBuiltAnew(doc, -1);

    View->Settings.DeflectionScale = 0;
    View->BuildDisplayLists(LF_ALL);
    EXPECT_TRUE(Grab(View).Rgba == undeformed.Rgba);

    // A selection takes no checkpoint: its lists are not kept (keeping them would cost a copy
    // of the model's lists), until a change that takes one.
    doc->Shell4s[0].Flags |= RECORD_SELECTED;
    doc->UpdateAllViews(nullptr, -1);
    EXPECT_FALSE(View->Kept.IsKept(SLOT_SHELLS));
    doc->CheckPoint();
    doc->UpdateAllViews(nullptr, -1);
    EXPECT_TRUE(View->Kept.IsKept(SLOT_SHELLS));
}

TEST_F(KeptListsView, EveryChangeAKeptListDrawsFromShowsAsIfBuiltAnew)
{
    struct Case {
        const char* Name;
        std::function<void(CMainDoc*, LoggingView*)> Change;
    };
    const std::vector<Case> cases = {
        // Select All and the like mark records without a checkpoint.
        {"selection mark", [](CMainDoc* d, LoggingView*) { d->Nodes[2].Flags |= RECORD_SELECTED; }},
        {"node moved", [](CMainDoc* d, LoggingView*) { d->Nodes[2].x = 1.6; }},
        {"support added", [](CMainDoc* d, LoggingView*) { StructBuilder(*d).Support(3); }},
        {"pressure doubled", [](CMainDoc* d, LoggingView*) { d->CaseLoads[0].Shell4Loads[0].Value = 2; }},
        {"shell colour", [](CMainDoc* d, LoggingView*) { d->ColorTable[COLOR_SHELL] = 0xFF0000; }},
        {"load case colour", [](CMainDoc* d, LoggingView*) { d->CaseColorList[0] = 0x00FF00; }},
        {"node labels with coordinates", [](CMainDoc*, LoggingView* v) { v->Settings.LabelFlags[1] = 1; }},
        {"symbol size", [](CMainDoc*, LoggingView* v) { v->Settings.GraphicScales[SymbolSize] *= 3; }},
        // The scale was set before there were results: only their coming turns the member
        // into its shadow.
        {"deformed shape of no displacement",
         [](CMainDoc* d, LoggingView* v) {
             StructBuilder b(*d);
             b.Section(1, 1, 1, 1, 1);
             b.Beam(1, 1, 2);
             d->ColorTable[COLOR_MEMBER] = 0x0000FF;
             d->ColorTable[COLOR_SHADOW] = 0xFFFFFF;
             v->Settings.DeflectionScale = 1;
             v->Settings.HideMemberLinesWhenDeformed = 1;
             d->CombinationResults.clear();
             d->CheckPoint();
             v->BuildDisplayLists(LF_ALL);
             AddResults(d, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CMainDoc* doc = Model();
        const fwgl::GLImage before = Grab(View);
        c.Change(doc, View);
        ExpectAsIfBuiltAnew(doc, -1);
        EXPECT_FALSE(Grab(View).Rgba == before.Rgba) << "the change shows nothing";
    }
}

TEST_F(KeptListsView, NewFontsRebuildTheLabels)
{
    CMainDoc* doc = Model();
    const fwgl::GLImage before = Grab(View);
    Registry().WriteInt("Preferences", "GraphicsFontSize", 40);
    ASSERT_TRUE(View->RecreateFontsAndRebuild());
    EXPECT_FALSE(Grab(View).Rgba == before.Rgba);
    ExpectAsIfBuiltAnew(doc, 0);
    Registry().WriteInt("Preferences", "GraphicsFontSize", 16);
}

}  // namespace
