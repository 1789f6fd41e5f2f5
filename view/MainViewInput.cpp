// The command-line interpreter of the model view and its small commands: the prompt shown is
// the interpreter's state, the text after it is a keyword, a node list or a point.
#include <cmath>
#include <set>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ICommandBar.h"
#include "document/RecordLookups.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqParse.h"
#include "view/CommandLine.h"
#include "view/MainView.h"

namespace {

void PostToMainFrame(UINT id)
{
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, id, 0);
}

// What the menu item of the command shows, asked as the framework asks before it runs one.
bool CommandEnabled(UINT id)
{
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return true;
    CCmdUI ui(id);
    ui.DoUpdate(main, true);
    return ui.m_enabled;
}

// The prompts in the order they are recognised.
const char* const Prompts[] = {PROMPT_COMMAND, PROMPT_COORDINATES, PROMPT_NODE_OR_COORDINATES, PROMPT_2_NODES,
                               PROMPT_4_NODES, PROMPT_8_NODES,     PROMPT_DISTANCE_NODES};

const char* RecognisedPrompt(const CString& text)
{
    for (const char* prompt : Prompts) {
        const CString p(prompt);
        if (text.GetLength() >= p.GetLength() && text.Left(p.GetLength()).CompareNoCase(prompt) == 0)
            return prompt;
    }
    return nullptr;
}

// --- the states ---------------------------------------------------------------------------

void RunKeyword(CMainDoc& doc, ICommandBar& bar, const CString& text, CString input)
{
    if (input.IsEmpty())
        input = doc.CommandState.LastCommand;
    CommandRecord record;
    if (!input.IsEmpty() && bar.FindCommand(record, input)) {
        // The framework would drop a disabled command without a word: the user is told here.
        if (!CommandEnabled(record.CommandId))
            AddCommandHistoryLine(
                doc,
                text + (doc.ModelLocked != 0 ? " (Refused: the model is locked)" : " (Refused: not available now)"));
        else
            PostToMainFrame(record.CommandId);
        if (record.Keyword != "select")
            doc.CommandState.LastCommand = record.Keyword;
    } else {
        AddCommandHistoryLine(doc, text + " (Invalid)");
    }
    SetCommandPrompt(doc, PROMPT_COMMAND);
}

void RunDrawNode(CMainView& view, CMainDoc& doc, const CString& input)
{
    double x = 0, y = 0, z = 0;
    if (!read_xyz_from_string(x, y, z, input.str(), doc.CommandState.LastPickedPoint)) {
        AddCommandHistoryLine(doc, "Invalid coordinates: " + input);
    } else {
        bool tooClose = false;
        for (const pqNd& node : doc.Nodes)
            if (calc_distance(node.x, node.y, node.z, x, y, z) <= doc.DataOptions.ModelTolerance)
                tooClose = true;
        if (tooClose) {
            AddCommandHistoryLine(doc, "Invalid coordinates: " + input + " (too close to an existing node)");
        } else {
            pqNd node;
            node.Id = doc.Nodes.empty() ? 1 : doc.Nodes.back().Id + 1;
            node.RenumberTarget = -1;
            node.Flags = 0;
            node.x = x;
            node.y = y;
            node.z = z;
            node.StoryDrift = 0;
            doc.Nodes.push_back(node);
            doc.CommandState.PickedNodes.push_back(node);
            AddCommandHistoryLine(doc, "Nodal Coordinates: " + input);
            view.FeedPickedNode(true);
        }
    }
    SetCommandPrompt(doc, PROMPT_COORDINATES);
}

void RunNodeOrCoordinates(CMainView& view, CMainDoc& doc, const CString& input)
{
    std::vector<int32_t> ids;
    pqNd node;
    if (read_nodes_from_string(ids, input.str()) && ids.size() == 1 && FindNodeById(node, doc.Nodes, ids[0], false)) {
        doc.CommandState.PickedNodes.push_back(node);
        AddCommandHistoryLine(doc, "Node Number: " + input);
        view.FeedPickedNode(false);
    } else {
        double x = 0, y = 0, z = 0;
        if (!read_xyz_from_string(x, y, z, input.str(), doc.CommandState.LastPickedPoint)) {
            AddCommandHistoryLine(doc, "Invalid coordinates: " + input);
        } else {
            pqNd templateNode;
            templateNode.Id = -1;
            templateNode.RenumberTarget = -1;
            templateNode.Flags = 0;
            templateNode.StoryDrift = 0;
            bool created = false;
            if (!doc.SnapOrCreateNode(templateNode, created, x, y, z)) {
                AddCommandHistoryLine(doc, "Invalid coordinates: " + input + " (duplicate element nodes)");
            } else {
                doc.CommandState.PickedNodes.push_back(templateNode);
                AddCommandHistoryLine(doc, "Nodal Coordinates: " + input);
                view.FeedPickedNode(created);
            }
        }
    }
    SetCommandPrompt(doc, PROMPT_NODE_OR_COORDINATES);
}

// The ids typed, as node records; a history line and false when they are not `count` distinct
// existing nodes. `missing` is the text for unknown or repeated ids.
bool ReadNodeIds(CMainDoc& doc, const CString& input, std::size_t count, const char* missing, bool distinct,
                 std::vector<pqNd>& nodes)
{
    std::vector<int32_t> ids;
    if (!read_nodes_from_string(ids, input.str())) {
        AddCommandHistoryLine(doc, "Invalid nodes: " + input);
        return false;
    }
    if (ids.size() != count) {
        AddCommandHistoryLine(doc, "Invalid number of nodes: " + input);
        return false;
    }
    nodes.assign(count, pqNd {});
    for (std::size_t i = 0; i < count; ++i) {
        if (!FindNodeById(nodes[i], doc.Nodes, ids[i], false)) {
            AddCommandHistoryLine(doc, missing + input);
            return false;
        }
    }
    if (distinct && std::set<int32_t>(ids.begin(), ids.end()).size() != count) {
        AddCommandHistoryLine(doc, missing + input);
        return false;
    }
    return true;
}


void RunQuickDraw(CMainDoc& doc, const CString& input, const char* prompt, std::size_t count)
{
    std::vector<pqNd> nodes;
    if (ReadNodeIds(doc, input, count, "Invalid or nonexistent node(s) specified: ", true, nodes)) {
        const int32_t material = doc.CurrentMaterial + 1;
        int hint = 0;
        if (count == 2) {
            pqBm member = NewElementOver(doc.Beams, nodes, material);
            member.Sect = doc.CurrentSection + 1;
            doc.Beams.push_back(member);
            hint = 0x4434C2;
        } else if (count == 4) {
            pqShell4 shell = NewElementOver(doc.Shell4s, nodes, material);
            shell.Thick = doc.CurrentThickness + 1;
            doc.Shell4s.push_back(shell);
            hint = 0x4250C;
        } else {
            doc.Bricks.push_back(NewElementOver(doc.Bricks, nodes, material));
            hint = 0x40410;
        }
        doc.NotifyModelChanged(hint);
        SetLastPoint(doc, nodes.back());
        AddCommandHistoryLine(doc, "Nodes" + input);
        if (doc.CommandState.DrawCommand != "select")
            doc.CommandState.LastCommand = doc.CommandState.DrawCommand;
    }
    SetCommandPrompt(doc, prompt);
}

void RunDistance(CMainDoc& doc, const CString& input)
{
    std::vector<pqNd> nodes;
    if (ReadNodeIds(doc, input, 2, "Nonexistent node(s) specified: ", false, nodes)) {
        const NodeDistance d = MeasureDistance(nodes[0], nodes[1]);
        AddCommandHistoryLine(doc, "Nodes" + input);
        CString line;
        line.Format("Distance = %.4f, Angle in XY Plane = %.4f, Angle from XY Plane = %f", d.Length, d.AngleInXY,
                    d.AngleFromXY);
        AddCommandHistoryLine(doc, line);
        line.Format("Delta X = %.4f, Delta Y = %.4f, Delta Z = %.4f", d.dx, d.dy, d.dz);
        AddCommandHistoryLine(doc, line);
    }
    SetCommandPrompt(doc, PROMPT_DISTANCE_NODES);
}

}  // namespace

void CMainView::RunCommandLine()
{
    ICommandBar* bar = FindCommandBar();
    CMainDoc* doc = GetDocument();
    if (!bar || !doc)
        return;
    const CString text = bar->GetCommandText();
    const CString prompt = bar->GetPrompt();
    // From the prompt's trailing blank on: the blanks are trimmed anyway.
    CString input;
    if (text.GetLength() > prompt.GetLength())
        input = text.Mid(std::max(prompt.GetLength() - 1, 0));
    input.Trim();

    const char* state = RecognisedPrompt(text);
    if (!state)
        return;
    const CString s(state);
    if (s == PROMPT_COMMAND)
        RunKeyword(*doc, *bar, text, input);
    else if (s == PROMPT_COORDINATES)
        RunDrawNode(*this, *doc, input);
    else if (s == PROMPT_NODE_OR_COORDINATES)
        RunNodeOrCoordinates(*this, *doc, input);
    else if (s == PROMPT_2_NODES)
        RunQuickDraw(*doc, input, PROMPT_2_NODES, 2);
    else if (s == PROMPT_4_NODES)
        RunQuickDraw(*doc, input, PROMPT_4_NODES, 4);
    else if (s == PROMPT_8_NODES)
        RunQuickDraw(*doc, input, PROMPT_8_NODES, 8);
    else
        RunDistance(*doc, input);
}

void CMainView::RepeatLastCommand()
{
    ICommandBar* bar = FindCommandBar();
    CMainDoc* doc = GetDocument();
    CommandRecord record;
    if (bar && doc && !doc->CommandState.LastCommand.IsEmpty()
        && bar->FindCommand(record, doc->CommandState.LastCommand))
        PostToMainFrame(record.CommandId);
}

void CMainView::CancelCommand()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    MouseMode = 5;
    SetCommandPrompt(*doc, PROMPT_COMMAND);
}

void CMainView::EnterSelectMode()
{
    MouseMode = 5;
    Invalidate(FALSE);
}

void CMainView::OnUpdateDistanceBetweenTwoNodes(CCmdUI* ui)
{
    ICommandBar* bar = FindCommandBar();
    ui->Enable(bar && bar->IsBarVisible());
}

const CommandMap& CMainView::InputCommandMap() const
{
    static const CommandMap map(NavigationCommandMap(),
                                {
                                    HandleCommand(ID_RUN_COMMAND_LINE, &CMainView::RunCommandLine),
                                    HandleCommand(ID_REPEAT_LAST_COMMAND, &CMainView::RepeatLastCommand),
                                    HandleCommand(ID_CANCEL_COMMAND, &CMainView::CancelCommand),
                                    HandleCommand(ID_SELECT_MODE, &CMainView::EnterSelectMode),
                                    HandleCommand(ID_NODE, &CMainView::OnDrawNode),
                                    HandleCommand(ID_MEMBER, &CMainView::OnDrawMember),
                                    HandleCommand(ID_SHELL, &CMainView::OnDrawShell4),
                                    HandleCommand(ID_BRICK, &CMainView::OnDrawBrick),
                                    HandleCommand(ID_AREALOAD, &CMainView::OnDrawAreaLoads),
                                    HandleCommand(ID_DIAPHRAGM, &CMainView::OnDiaphragms),
                                    HandleCommand(ID_QMEMBER, &CMainView::OnQuickMember),
                                    HandleCommand(ID_QSHELL, &CMainView::OnQuickShell4),
                                    HandleCommand(ID_QBRICK, &CMainView::OnQuickBrick),
                                    HandleCommand(ID_DISTANCE, &CMainView::OnDistance),
                                    HandleCommand(ID_DISTANCE_TWO_NODES, &CMainView::OnDistanceBetweenTwoNodes),
                                    HandleUpdate(ID_DISTANCE_TWO_NODES, &CMainView::OnUpdateDistanceBetweenTwoNodes),
                                });
    return map;
}
