/*
 * Sweeps selected nodes, members or Shell4s into entities one dimension higher, and splits members
 * at nodes. The sweep commands copy the selected records, ask their dialog, read the largest ids
 * and then change the document inside RunModelEngine. The copies are needed because the document's
 * own lists grow, lose records and are deselected during that step. Id offsets pass through
 * IdValue ahead of the sweep call, so an overflow throws while the model is still untouched.
 */
#include "commands/ExtrudeCommands.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <unordered_set>

#include "commands/CommandEntries.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "document/RecordAssignCopy.h"
#include "document/RecordSelection.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTrelvoDlgs/ExtrudeDialogs.h"

namespace {

// The list-family hints of these commands.
constexpr int ExtrudeNodesHint = 0x44FEE3;
constexpr int ExtrudeMembersHint = 0x44FFEF;
constexpr int ExtrudeShell4sHint = 0x4EF3D;
constexpr int ExplodeHint = 0x4434C3;
constexpr int RevolveMembersHint = 0x44FFEF;
constexpr int RevolveShell4sHint = 0x4EF3D;

// An id or offset computed from the model's ids; refused when it leaves the id range, before
// the model changes.
int32_t IdValue(long long value)
{
    // The sum arrives in 64 bits because it could already have wrapped in 32: with a largest id of
    // 2147483647 the next one is 2147483648, which is refused here.
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        throw pqException::Format("The new ids would pass %d.", std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

std::vector<pqNd> SelectedNodes(const CMainDoc& document)
{
    std::vector<pqNd> nodes;
    for (const pqNd& n : document.Nodes)
        if (IsRecordSelected(n))
            nodes.push_back(n);
    return nodes;
}

int32_t SmallestId(const auto& records)
{
    // Zero stands for "none found yet" and is also the result for an empty list, so this relies on
    // record ids being nonzero. Ids 7, 3, 9 go from 0 to 7 to 3 and stay there.
    int32_t smallest = 0;
    for (const auto& r : records)
        if (smallest == 0 || r.Id < smallest)
            smallest = r.Id;
    return smallest;
}

// The nodes of the elements, each once, in order of first use, fetched from the copied nodes.
template <class Element>
std::vector<pqNd> SourceNodes(const std::vector<pqNd>& copied, const IdSortedRecordVector<Element>& elements)
{
    // The lookup below expects nodes in id order. Only this private copy is sorted; the caller's
    // vector keeps its order.
    IdSortedRecordVector<pqNd> sorted(copied.begin(), copied.end());
    std::sort(sorted.begin(), sorted.end(), [](const pqNd& a, const pqNd& b) { return a.Id < b.Id; });
    std::vector<pqNd> source;
    std::unordered_set<int32_t> listed;
    for (const Element& e : elements)
        for (int32_t id : e.Nodes) {
            // Elements share nodes, and a node listed twice would be swept twice. Members (3, 5)
            // and (5, 8) give the source nodes 3, 5, 8.
            if (listed.count(id))
                continue;
            pqNd n;
            FindNodeById(n, sorted, id, true);
            source.push_back(n);
            listed.insert(id);
        }
    return source;
}

// A model whose elements refer to missing nodes cannot be swept; say so instead of failing
// without a word.
template <class Element>
bool GatherSourceNodes(const std::vector<pqNd>& copied, const IdSortedRecordVector<Element>& elements,
                       std::vector<pqNd>& source)
{
    try {
        // The caller's vector is assigned only when every node was found, so after a failure it
        // still holds what it held before.
        source = SourceNodes(copied, elements);
        return true;
    } catch (const pqException& e) {
        AfxMessageBox(e.GetText().c_str(), MB_OK);
        return false;
    }
}

void Direction(int choice, double out[3])
{
    // The comparisons convert to 0.0 or 1.0 and give a unit vector along one global axis. A choice
    // that is neither X nor Y counts as Z, so the vector is never zero.
    out[0] = choice == CExtrudeDlg::DIRECTION_X;
    out[1] = choice == CExtrudeDlg::DIRECTION_Y;
    out[2] = choice != CExtrudeDlg::DIRECTION_X && choice != CExtrudeDlg::DIRECTION_Y;
}

}  // namespace

void OnExtrudeNodes(CMainDoc& document)
{
    const std::vector<pqNd> nodes = SelectedNodes(document);
    CExtrudeDlg dialog;
    dialog.Mode = CExtrudeDlg::MODE_NODES;
    dialog.UnitIds = document.Units.UnitIds;
    // With no node selected the dialog still opens, and OK then ends without a change.
    if (dialog.DoModal() != IDOK || nodes.empty())
        return;
    double direction[3];
    Direction(dialog.Direction, direction);
    // The node offset lifts the smallest swept id to just past the last one. With nodes 5 to 8
    // selected and 20 as the last id, it is 20 - 5 + 1 = 16, so node 5 maps to 21. New members
    // start right after the largest member id.
    const long long s = SmallestId(nodes), last = LargestNodeId(document.Nodes),
                    members = LargestBeamId(document.Beams);
    RunModelEngine(
        document,
        [&] {
            document.ExtrudeNodes(nodes, dialog.StepValues, direction, IdValue(last - s + 1), IdValue(members + 1));
            // The source nodes are deselected once the sweep is done. The sweep itself works from
            // the copied nodes and does not need the selection.
            document.SelectAll(0, 0);
            if (dialog.Merge)
                document.Merge(1);
        },
        ModelChange::Model, ExtrudeNodesHint);
}

namespace {

// The steps both element extrude commands share: members sweep into Shell4s, Shell4s into bricks.
template <class Element>
void ExtrudeElements(CMainDoc& document)
{
    constexpr bool members = std::is_same_v<Element, pqBm>;
    // Selecting the end or corner nodes first is what makes SelectedNodes pick them up. This
    // happens before the dialog, so they stay selected after Cancel. Nodes the user had selected
    // besides are copied too, but GatherSourceNodes keeps only those the elements use.
    if constexpr (members)
        SelectNodesOfSelectedBeams(document.Nodes, document.Beams);
    else
        SelectNodesOfSelectedShell4s(document.Nodes, document.Shell4s);
    const std::vector<pqNd> nodes = SelectedNodes(document);
    IdSortedRecordVector<Element> elements;
    if constexpr (members)
        CopySelectedBeams(elements, document.Beams);
    else
        CopySelectedShell4s(elements, document.Shell4s);
    std::vector<pqNd> sweep;
    // Checked before the dialog opens, so the user does not fill it in for a model that cannot be
    // swept.
    if (!GatherSourceNodes(nodes, elements, sweep))
        return;
    CExtrudeDlg dialog;
    dialog.Mode = members ? CExtrudeDlg::MODE_MEMBERS : CExtrudeDlg::MODE_SHELL4S;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK || elements.empty())
        return;
    double direction[3];
    Direction(dialog.Direction, direction);
    // The smallest node id is taken from the swept nodes, not from all the selected ones, because
    // only the swept nodes are copied with the offset.
    const long long s = SmallestId(sweep), first = SmallestId(elements);
    const long long lastNode = LargestNodeId(document.Nodes);
    // Two largest ids are needed: that of the swept kind for the element offset, and that of the
    // kind being created for its first new id. Extruding members reads the member and Shell4
    // lists, extruding Shell4s the Shell4 and brick lists.
    const long long lastElement = members ? LargestBeamId(document.Beams) : LargestShell4Id(document.Shell4s);
    const long long lastNew = members ? LargestShell4Id(document.Shell4s) : LargestBrickId(document.Bricks);
    RunModelEngine(
        document,
        [&] {
            const std::vector<Element> swept(elements.begin(), elements.end());
            // Both are computed inside the engine frame, so an exception from IdValue is handled
            // there like any other failure. With first 4 and last 10 the element offset is 7, and
            // element 4 maps to 11.
            const int32_t nodeOffset = IdValue(lastNode - s + 1), elementOffset = IdValue(lastElement - first + 1);
            if constexpr (members)
                document.ExtrudeBeams(sweep, swept, dialog.StepValues, direction, nodeOffset, elementOffset,
                                      IdValue(lastNew + 1));
            else
                document.ExtrudeShell4s(sweep, swept, dialog.StepValues, direction, nodeOffset, elementOffset,
                                        IdValue(lastNew + 1));
            // The removal goes by the selection flags, so it must come before either SelectAll(0,
            // 0) below; after that call the source elements could no longer be told apart.
            if (dialog.DeleteSource) {
                if constexpr (members)
                    RemoveSelectedBeams(document.Beams);
                else
                    RemoveSelectedShell4s(document.Shell4s);
                document.RepaireData();
            }
            // Members deselect before they merge, Shell4s after.
            if (members)
                document.SelectAll(0, 0);
            // Merging is the user's choice here, while the revolve commands below merge without
            // asking.
            if (dialog.Merge)
                document.Merge(1);
            if (!members)
                document.SelectAll(0, 0);
        },
        ModelChange::Model, members ? ExtrudeMembersHint : ExtrudeShell4sHint);
}

}  // namespace

void OnExtrudeMembers(CMainDoc& document)
{
    ExtrudeElements<pqBm>(document);
}

void OnExtrudeShell4s(CMainDoc& document)
{
    ExtrudeElements<pqShell4>(document);
}

void OnExplodeMembersAtNodes(CMainDoc& document)
{
    // Needs no dialog or copies: the document's method works straight on the current member
    // selection.
    RunModelEngine(
        document, [&] { document.ExplodeSelectedBeamsAtNodes(); }, ModelChange::Model, ExplodeHint);
}

namespace {

// The steps both revolve commands share; `members` picks the member or the Shell4 form.
template <class Element>
void Revolve(CMainDoc& document, IdSortedRecordVector<Element>& list, bool members)
{
    // The flag is tested at run time here and below, while the engine calls are picked at compile
    // time from Element. Callers must pass a flag and a list that match Element, or nodes of one
    // kind would be swept with elements of the other.
    if (members)
        SelectNodesOfSelectedBeams(document.Nodes, document.Beams);
    else
        SelectNodesOfSelectedShell4s(document.Nodes, document.Shell4s);
    const std::vector<pqNd> nodes = SelectedNodes(document);
    IdSortedRecordVector<Element> elements;
    for (const Element& e : list)
        if (IsRecordSelected(e))
            elements.push_back(e);
    std::vector<pqNd> source;
    if (!GatherSourceNodes(nodes, elements, source))
        return;

    CRevolveDlg dialog;
    dialog.SourceKind = members ? CRevolveDlg::SOURCE_MEMBERS : CRevolveDlg::SOURCE_SHELL4S;
    if (dialog.DoModal() != IDOK)
        return;
    const long long s = SmallestId(source), first = SmallestId(elements);
    const long long lastNode = LargestNodeId(document.Nodes);
    // The list is kept in id order, so its last record has the largest id. An empty list gives 0.
    const long long lastElement = list.empty() ? 0 : list.back().Id;
    // The LL suffix makes the addition 64 bits wide, so a largest id of 2147483647 reaches IdValue
    // as 2147483648 instead of overflowing first.
    const long long firstNew = (members ? LargestShell4Id(document.Shell4s) : LargestBrickId(document.Bricks)) + 1LL;
    // An empty selection ends here, after the dialog. The offsets above would be meaningless then,
    // as SmallestId returned 0.
    if (elements.empty())
        return;
    const std::vector<Element> swept(elements.begin(), elements.end());
    RunModelEngine(
        document,
        [&] {
            const int32_t nodeOffset = IdValue(lastNode - s + 1), elementOffset = IdValue(lastElement - first + 1);
            // A compile-time choice is required: each call takes a vector of its own element type,
            // so the other branch would not compile for this Element.
            if constexpr (std::is_same_v<Element, pqBm>)
                document.RevolveBeams(source, swept, dialog.Sweep, dialog.Segment, dialog.Axis, nodeOffset,
                                      elementOffset, IdValue(firstNew));
            else
                document.RevolveShell4s(source, swept, dialog.Sweep, dialog.Segment, dialog.Axis, nodeOffset,
                                        elementOffset, IdValue(firstNew));
            // As with extrusion, the source elements are found by their selection flags, so they
            // have to go before the deselection below.
            if (dialog.DeleteSource) {
                if constexpr (std::is_same_v<Element, pqBm>)
                    RemoveSelectedBeams(document.Beams);
                else
                    RemoveSelectedShell4s(document.Shell4s);
                document.RepaireData();
            }
            // Members deselect before the merge and Shell4s after it, the same order as in
            // ExtrudeElements.
            if (members) {
                document.SelectAll(0, 0);
                document.Merge(1);
            } else {
                document.Merge(1);
                document.SelectAll(0, 0);
            }
        },
        ModelChange::Model, members ? RevolveMembersHint : RevolveShell4sHint);
}

}  // namespace

void OnRevolveMembers(CMainDoc& document)
{
    Revolve(document, document.Beams, true);
}

void OnRevolveShell4s(CMainDoc& document)
{
    Revolve(document, document.Shell4s, false);
}

std::vector<CommandMap::Entry> ExtrudeCommandEntries()
{
    return {
        DocumentCommandEntry<&OnExtrudeNodes>(ID_EXTRUDENODE),
        DocumentCommandEntry<&OnExtrudeMembers>(ID_EXTRUDEMEMBER),
        DocumentCommandEntry<&OnExtrudeShell4s>(ID_EXTRUDESHELL),
        DocumentCommandEntry<&OnExplodeMembersAtNodes>(ID_EXPLODE),
        DocumentCommandEntry<&OnRevolveMembers>(ID_REVOLVEMEMBER),
        DocumentCommandEntry<&OnRevolveShell4s>(ID_REVOLVESHELL),
    };
}
