// The interactive drawing commands: each arms a mode, a draw command and a prompt; the nodes
// then picked or typed are turned into nodes, members, Shell4s, bricks, area loads and
// diaphragms by FeedPickedNode.
#include "document/CMainDoc.h"
#include "document/ICommandBar.h"
#include "libs/zelTrelvoDlgs/CDiaphragmDlg.h"
#include "view/CommandLine.h"
#include "view/DisplayLists.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"

namespace {

enum DrawMode {
    MODE_NODE = 8,
    MODE_MEMBER = 9,
    MODE_SHELL4 = 10,
    MODE_BRICK = 11,
    MODE_AREA_LOAD = 13,
    MODE_DIAPHRAGM = 14,
    MODE_DISTANCE = 30,
};

// The change hints of what a pick makes.
constexpr int HINT_NODE = 0x4EA21;
constexpr int HINT_NODE_AND_TRACE = 0x5EA21;
constexpr int HINT_MEMBER = 0x44FEE3;
constexpr int HINT_SHELL4 = 0x5EF2D;
constexpr int HINT_BRICK = 0x5EE31;
constexpr int HINT_DIAPHRAGMS_AT_NODES = 0x4001;

template <class Record>
void SetNodeIds(Record& record, const std::vector<pqNd>& nodes)
{
    for (int i = 0; i < Record::NodeCount; ++i)
        record.Nodes[i] = nodes[i].Id;
}

void ArmNodeDrawing(CMainView& view, CMainDoc& doc, int mode, const char* command)
{
    view.MouseMode = mode;
    doc.CommandState.DrawCommand = command;
    doc.CommandState.PickedNodes.clear();
    SetCommandPrompt(doc, PROMPT_NODE_OR_COORDINATES);
}

void ArmQuickDraw(CMainDoc& doc, const char* command, const char* prompt)
{
    doc.CommandState.DrawCommand = command;
    SetCommandPrompt(doc, prompt);
}

}  // namespace

// --- arming -------------------------------------------------------------------------------

void CMainView::OnDrawNode()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    MouseMode = MODE_NODE;
    doc->CommandState.DrawCommand = "node";
    SetCommandPrompt(*doc, PROMPT_COORDINATES);
}

void CMainView::OnDrawMember()
{
    if (CMainDoc* doc = GetDocument())
        ArmNodeDrawing(*this, *doc, MODE_MEMBER, "member");
}

void CMainView::OnDrawShell4()
{
    if (CMainDoc* doc = GetDocument())
        ArmNodeDrawing(*this, *doc, MODE_SHELL4, "shell");
}

void CMainView::OnDrawBrick()
{
    if (CMainDoc* doc = GetDocument())
        ArmNodeDrawing(*this, *doc, MODE_BRICK, "brick");
}

void CMainView::OnDrawAreaLoads()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    CAreaLoadDlg& dialog = doc->AreaLoadDlg;
    dialog.UnitIds = doc->Units.UnitIds;
    dialog.LoadCase = doc->CurrentLoadCase;
    dialog.LoadCases = &doc->LoadCases;
    if (dialog.DoModal() != IDOK)
        return;
    doc->CurrentLoadCase = dialog.LoadCase;
    ArmNodeDrawing(*this, *doc, MODE_AREA_LOAD, "areaload");
}

void CMainView::OnDiaphragms()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    CDiaphragmDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.DrawByNodes) {
        ArmNodeDrawing(*this, *doc, MODE_DIAPHRAGM, "diaphragm");
        return;
    }
    for (pqNd& node : doc->Nodes) {
        if (!IsRecordSelected(node))
            continue;
        pqDiaphragm diaphragm;
        diaphragm.Id = -1;
        diaphragm.Flags = 0;
        diaphragm.Type = dialog.Plane + 1;
        for (int32_t& id : diaphragm.Nodes)
            id = node.Id;
        doc->Diaphragms.push_back(diaphragm);
        node.Flags &= ~RECORD_SELECTED;
    }
    doc->NotifyModelChanged(HINT_DIAPHRAGMS_AT_NODES);
}

void CMainView::OnQuickMember()
{
    if (CMainDoc* doc = GetDocument())
        ArmQuickDraw(*doc, "qmember", PROMPT_2_NODES);
}

void CMainView::OnQuickShell4()
{
    if (CMainDoc* doc = GetDocument())
        ArmQuickDraw(*doc, "qshell", PROMPT_4_NODES);
}

void CMainView::OnQuickBrick()
{
    if (CMainDoc* doc = GetDocument())
        ArmQuickDraw(*doc, "qbrick", PROMPT_8_NODES);
}

void CMainView::OnDistance()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    MouseMode = MODE_DISTANCE;
    doc->CommandState.PickedNodes.clear();
}

void CMainView::OnDistanceBetweenTwoNodes()
{
    if (CMainDoc* doc = GetDocument())
        SetCommandPrompt(*doc, PROMPT_DISTANCE_NODES);
}

// --- building -------------------------------------------------------------------------------

void CMainView::FeedPickedNode(bool created)
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    ::CommandState& state = doc->CommandState;
    std::vector<pqNd>& picked = state.PickedNodes;
    const std::size_t n = picked.size();
    if (n == 0)
        return;
    if (state.DrawCommand != "select")
        state.LastCommand = state.DrawCommand;

    // The trace of the picked polyline is drawn anew from the second pick of the modes that
    // collect more than two nodes. Only a new node or element is a change of the model: a pick
    // of an existing node must neither take an undo checkpoint nor clear the results.
    const bool trace = (MouseMode == MODE_SHELL4 || MouseMode == MODE_BRICK || MouseMode == MODE_AREA_LOAD
                        || MouseMode == MODE_DIAPHRAGM)
                       && n >= 2;
    int hint = created ? (trace ? HINT_NODE_AND_TRACE : HINT_NODE) : 0;
    bool changed = created;
    bool redraw = trace;
    bool repaint = false;  // the distance shows in the status bar only

    SetLastPoint(*doc, picked.back());

    const int32_t material = doc->CurrentMaterial + 1;
    switch (MouseMode) {
    case MODE_NODE:
        picked.clear();
        break;
    case MODE_MEMBER:
        if (n != 2)
            break;
        if (picked[0].Id != picked[1].Id) {
            pqBm member = NewElementOver(doc->Beams, picked, material);
            member.Sect = doc->CurrentSection + 1;
            doc->Beams.push_back(member);
            picked.erase(picked.begin());
            hint = HINT_MEMBER;
            changed = true;
        } else {
            picked.pop_back();
        }
        break;
    case MODE_SHELL4:
        if (n != 4)
            break;
        if (picked[0].Id != picked[3].Id) {
            pqShell4 shell = NewElementOver(doc->Shell4s, picked, material);
            shell.Thick = doc->CurrentThickness + 1;
            doc->Shell4s.push_back(shell);
            picked.clear();
            hint = HINT_SHELL4;
            changed = true;
        } else {
            picked.pop_back();
        }
        break;
    case MODE_BRICK:
        if (n != 8)
            break;
        {
            pqBrick brick = NewElementOver(doc->Bricks, picked, material);
            brick.RenumberTarget = -1;
            brick.Flags = 0;
            doc->Bricks.push_back(brick);
        }
        picked.clear();
        hint = HINT_BRICK;
        changed = true;
        break;
    case MODE_AREA_LOAD:
        if (n != 4)
            break;
        if (doc->CurrentLoadCase >= 0 && static_cast<std::size_t>(doc->CurrentLoadCase) < doc->CaseLoads.size()) {
            const CAreaLoadDlg& dialog = doc->AreaLoadDlg;
            pqAreaload load;
            load.Id = -1;
            load.Flags = 0;
            SetNodeIds(load, picked);
            load.CoordSystem = dialog.CoordSystem;
            load.Direction = dialog.Direction;
            load.Distribution = dialog.Distribution;
            load.Value = dialog.Value;
            doc->CaseLoads[doc->CurrentLoadCase].AreaLoads.push_back(load);
            hint = HINT_NODE_AND_TRACE;
            changed = true;
        } else {
            // Announcing a load that was not added would clear the results for nothing.
            AddCommandHistoryLine(*doc, "Area load not added: no valid load case is chosen");
        }
        picked.clear();
        break;
    case MODE_DIAPHRAGM:
        if (n != 4)
            break;
        {
            pqDiaphragm diaphragm;
            diaphragm.Id = -1;
            diaphragm.Type = DIAPHRAGM_GENERIC;
            diaphragm.Flags = 0;
            SetNodeIds(diaphragm, picked);
            doc->Diaphragms.push_back(diaphragm);
        }
        picked.clear();
        hint = HINT_NODE_AND_TRACE;
        changed = true;
        break;
    case MODE_DISTANCE:
        if (n != 2)
            break;
        {
            const NodeDistance d = MeasureDistance(picked[0], picked[1]);
            CString text;
            text.Format("Dist: %g, Angle in XY Plane: %g, Angle from XY Plane: %g; DX: %g, DY: %g, DZ: %g", d.Length,
                        d.AngleInXY, d.AngleFromXY, d.dx, d.dy, d.dz);
            if (IMainViewHost* host = GetMainViewHost())
                host->SetStatusPaneText(PANE_MESSAGE, text);
        }
        picked.clear();
        repaint = true;
        break;
    default:
        break;
    }

    if (changed)
        doc->NotifyModelChanged(hint);
    else if (redraw)
        doc->UpdateAllViews(nullptr, LF_DRAWING_TRACE);
    if (changed || redraw || repaint)
        UpdateWindow();
}
