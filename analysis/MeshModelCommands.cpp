/*
 * Runs the commands that build and change the document's mesh model from the selected members and
 * nodes. A command checks its preconditions and asks the user before it touches the document, then
 * makes its change inside one RunModelEngine call. Regions, holes and trees are added through
 * StoreOutline, which turns members into control points and curves that the new item refers to by
 * name. The edit, delete and activate commands go through RunMeshDialog, which tries the change on
 * a copy first. Their choices arrive as positions in maps ordered by id, or as ids.
 */
#include "analysis/MeshModelCommands.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqMeshIdSource.h"
#include "libs/zelTools/pqMeshTopology.h"
#include "libs/zelTools/pqRecordSearch.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/MeshModelDialogs.h"

namespace {

constexpr int MaxCurvesPerHole = 200;
constexpr int MaxInternalPoints = 9999;
constexpr std::size_t MaxRegionNameLength = 127;
constexpr int MeshHint = -1;

// The static inside the function is created at the first call, so the deleter can be set at
// start-up whatever the order in which other statics are initialised. Until it is set it is empty,
// which ApplyAfterBoundaryOption tests before calling it.
std::function<void(CMainDoc&)>& MemberDeleter()
{
    static std::function<void(CMainDoc&)> deleter;
    return deleter;
}

void ShowBox(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); }

// Returns copies, so the list stays valid while the edit marks or deletes the document's own
// members.
std::vector<pqBm> SelectedMembers(const CMainDoc& document)
{
    std::vector<pqBm> members;
    for (const pqBm& m : document.Beams)
        if (m.Flags & RECORD_SELECTED)
            members.push_back(m);
    return members;
}

// The pointers hold only while document.Nodes is neither resized nor reordered.
// OnMeshAddInternalPoints, which uses them, adds mesh points and no nodes.
std::vector<const pqNd*> SelectedNodes(const CMainDoc& document)
{
    std::vector<const pqNd*> nodes;
    for (const pqNd& n : document.Nodes)
        if (n.Flags & RECORD_SELECTED)
            nodes.push_back(&n);
    return nodes;
}

std::vector<CString> RegionNames(const pqMesh& mesh)
{
    std::vector<CString> names;
    for (const auto& [id, region] : mesh.RegionMap)
        names.push_back(CString(region.Name));
    return names;
}

// Position 0 is the region with the lowest id: with regions 2, 5 and 9, index 1 gives 5. An index
// outside the map gives -1 instead of stepping past its end.
int32_t RegionIdAt(const pqMesh& mesh, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mesh.RegionMap.size())
        return -1;
    return std::next(mesh.RegionMap.begin(), index)->first;
}

// Steps shared by the add commands: control points at the members' end nodes (found again
// by their coordinates), then one straight curve per member (found again by its two points);
// the curve names in member order.
std::vector<std::string> StoreOutline(CMainDoc& document, const std::vector<pqBm>& members, double step)
{
    // Call this inside an edit: it writes to the document's mesh model as it goes and throws when
    // a node is missing or ids run out, by which time some points may be stored.
    pqMesh& mesh = document.MeshModel;
    // Adjoining members name their common node twice; the set lets each node make one point.
    std::set<int32_t> nodeIds;
    for (const pqBm& m : members)
        nodeIds.insert({m.Nodes[0], m.Nodes[1]});
    std::map<int32_t, int32_t> pointOfNode;
    for (int32_t nodeId : nodeIds) {
        const pqNd* node = FindRecordPointer(document.Nodes, nodeId);
        if (!node)
            throw std::runtime_error("member end node " + std::to_string(nodeId) + " is missing");
        // Taking the point that is already there lets neighbouring regions share it. Without that,
        // the search for a curve by its two points could not find their common line.
        int32_t id = FindMeshPointAt(mesh, node->x, node->y, node->z);
        if (id < 0)
            id = mesh.getNextPointId(nodeId);
        if (id < 0)
            throw std::runtime_error("no control point id is left");
        pqMeshPoint p;
        p.Name = "P" + std::to_string(id);
        p.Id = id;
        p.x = node->x, p.y = node->y, p.z = node->z;
        // The key, "P" and the id, is the one by which LineOf in MeshJoints.cpp looks up the ends
        // of a curve.
        mesh.PointMap[p.Name] = p;
        pointOfNode[nodeId] = id;
    }
    std::vector<std::string> names;
    for (const pqBm& m : members) {
        // The loop above has mapped both ends or thrown, so [] meets no unknown node here.
        const int32_t a = pointOfNode[m.Nodes[0]];
        const int32_t b = pointOfNode[m.Nodes[1]];
        int32_t id = FindMeshCurveByPoints(mesh, a, b);
        if (id < 0)
            id = mesh.getNextCurveId(m.Id);
        if (id < 0)
            throw std::runtime_error("no curve id is left");
        pqMeshCurve c;
        c.Name = "QL" + std::to_string(id);
        c.Id = id;
        c.Type = MESH_CURVE_LINE;
        c.PointIds = {a, b};
        c.STEP = step;
        // This also writes over a curve that was found again, so a line shared with an earlier
        // region takes the step of the latest command for both regions.
        mesh.CurveMap[c.Name] = c;
        names.push_back(c.Name);
    }
    return names;
}

// An option other than these two leaves the members as they are. Deactivation goes by the
// selection marks in the document, not by the list of members the outline was made from.
void ApplyAfterBoundaryOption(CMainDoc& document, int option)
{
    if (option == MESH_DEACTIVATE_MEMBERS) {
        for (pqBm& m : document.Beams)
            if (m.Flags & RECORD_SELECTED)
                m.Inactive = 1;
    } else if (option == MESH_DELETE_MEMBERS) {
        if (!MemberDeleter())
            throw std::runtime_error("deleting members is not available here");
        MemberDeleter()(document);
    }
}

// The common end of the three outline commands, in one edit: the members' points and curves,
// the item `store` makes of the curve names, the members' option, nothing left selected.
void StoreOutlineEdit(CMainDoc& document, const std::vector<pqBm>& members, double step, int option,
                      const std::function<void(pqMesh&, std::vector<std::string>)>& store)
{
    RunModelEngine(
        document,
        [&] {
            // The argument is evaluated first, so all points and curves exist before `store` makes
            // the region, hole or tree that names them.
            store(document.MeshModel, StoreOutline(document, members, step));
            // This works on the selection, so it has to come before the selection is cleared.
            ApplyAfterBoundaryOption(document, option);
            document.SelectAll(0, 0);
        },
        ModelChange::Model, MeshHint);
}

// Upper and lower case count as the same: "region 1" is taken when "REGION 1" exists. It serves
// any map from an id to an item with a Name.
bool NameTaken(const auto& items, const std::string& name)
{
    for (const auto& [id, item] : items)
        if (pqCompareNoCase(item.Name, name) == 0)
            return true;
    return false;
}

// A hole or tree of the region under the next id of its kind.
template <class Item>
void StoreRegionItem(std::map<int32_t, Item>& items, int32_t id, const std::string& name,
                     std::vector<std::string> curves)
{
    Item item;
    item.Id = id;
    item.Name = name;
    item.CurveNames = std::move(curves);
    items[id] = std::move(item);
}

// The refusal of the selected members as a hole or a tree, "" when they pass.
std::string HoleRefusal(const std::vector<pqBm>& members)
{
    // 200 members pass and 201 are refused.
    if (members.size() > static_cast<std::size_t>(MaxCurvesPerHole))
        return pqFormat("A hole cannot contain more than %d curves", MaxCurvesPerHole);
    if (!isClosed(members))
        return "Selected members do not form a closed polygon";
    return {};
}

std::string TreeRefusal(const CMainDoc& document, const std::vector<pqBm>& members)
{
    // Unlike the limit for holes, this one is a setting of the document.
    const int maximum = document.MeshParameters.MaxCurvesPerTree;
    if (members.size() > static_cast<std::size_t>(maximum))
        return pqFormat("The number of selected members (%d) exceeds the maximum curves per tree (%d)",
                        static_cast<int>(members.size()), maximum);
    // The tree mesher takes no loop of any size.
    if (isClosed(members) || hasCycle(members))
        return "Selected members form a closed polygon which is not permitted for tree";
    if (!isConnected(members))
        return "Selected members are not all connected";
    return {};
}

enum class Outline { Hole, Tree };

// The course that holes and trees have in common; they differ in their texts, refusal test, dialog
// and the map that takes the new item. The returns before StoreOutlineEdit leave the document as
// it was.
void AddOutline(CMainDoc& document, Outline kind)
{
    pqMesh& mesh = document.MeshModel;
    const bool hole = kind == Outline::Hole;
    if (mesh.RegionMap.empty())
        return ShowBox(hole ? "There is no region to add a hole" : "There is no region to add tree");
    const std::vector<pqBm> members = SelectedMembers(document);
    if (members.empty())
        return ShowBox(hole ? "No members are selected as the boundary of mesh hole" : "No members are selected as tree");
    if (const std::string refusal = hole ? HoleRefusal(members) : TreeRefusal(document, members); !refusal.empty())
        return ShowBox(refusal);
    // Held by the base class, whose fields are all that the code below needs from either dialog.
    std::unique_ptr<CMeshAddOutlineDlg> dialog;
    if (hole)
        dialog = std::make_unique<CMeshAddHoleDlg>();
    else
        dialog = std::make_unique<CMeshAddTreeDlg>();
    dialog->UnitIds = document.Units.UnitIds;
    dialog->RegionNames = RegionNames(mesh);
    if (dialog->DoModal() != IDOK)
        return;
    // The chosen name is turned into an id here, and the edit below knows the region by that id
    // alone.
    const int32_t regionId = mesh.findRegionId(std::string(dialog->RegionNames[dialog->RegionIndex]));
    const std::string name(dialog->Name);
    const pqMeshRegion& region = mesh.RegionMap.at(regionId);
    // A name must be new only within this region and kind: a tree may bear the name of a hole, and
    // two regions may each have a hole of the same name.
    if (hole ? NameTaken(region.Holes, name) : NameTaken(region.Trees, name))
        return ShowBox(hole ? "Hole name already exists" : "tree name already exists");
    StoreOutlineEdit(document, members, dialog->STEP, dialog->AfterBoundaryOption,
                     [&](pqMesh& target, std::vector<std::string> curves) {
                         // Found again by id in the model under edit, so the edit does not lean on
                         // the reference taken before it.
                         pqMeshRegion& r = target.RegionMap.at(regionId);
                         if (hole)
                             StoreRegionItem(r.Holes, r.getNextHoleId(), name, std::move(curves));
                         else
                             StoreRegionItem(r.Trees, r.getNextTreeId(), name, std::move(curves));
                     });
}

// The frame of the edit, delete and activate commands: nothing while the mesh model has no
// region; the dialog on a copy of the mesh model; on OK `apply` in one edit.
template <class Dialog, class Apply>
void RunMeshDialog(CMainDoc& document, Apply apply)
{
    if (document.MeshModel.RegionMap.empty())
        return;
    Dialog dialog;
    // Decided at compile time, so that dialogs without a UnitIds field can use this frame as well.
    if constexpr (requires { dialog.UnitIds; })
        dialog.UnitIds = document.Units.UnitIds;
    dialog.Mesh = document.MeshModel;
    if (dialog.DoModal() != IDOK)
        return;
    // An OK that changes nothing keeps the results and takes no checkpoint.
    pqMesh edited = document.MeshModel;
    // `apply` runs here on the copy and, if that made a difference, once more on the document. It
    // must therefore depend only on the dialog and the mesh it is given, and have no effect
    // outside that mesh.
    apply(dialog, edited);
    if (edited == document.MeshModel)
        return;
    RunModelEngine(document, [&] { apply(dialog, document.MeshModel); }, ModelChange::Model, MeshHint);
}

// A step belongs to the curve, not to the region, hole or tree that names it, so changing a shared
// line changes it for each of its users. Names without a curve are passed over.
void SetCurveSteps(pqMesh& mesh, const std::vector<std::string>& names, double step)
{
    for (const std::string& name : names) {
        auto it = mesh.CurveMap.find(name);
        if (it != mesh.CurveMap.end())
            it->second.STEP = step;
    }
}

// `index` counts in id order and must lie inside the map, since the step to it is not checked.
template <class Map>
auto& ItemAt(Map& items, int index)
{
    return std::next(items.begin(), index)->second;
}

// The copy and the document hold the same regions when `apply` starts, so the position picks the
// same region in both passes of RunMeshDialog.
pqMeshRegion& ChosenRegion(pqMesh& mesh, const auto& dialog) { return ItemAt(mesh.RegionMap, dialog.RegionIndex); }

// Delete Holes, Trees and Internal Points: `remove` takes the ticked ids out of the region.
template <class Dialog, class Remove>
void DeleteRegionParts(CMainDoc& document, Remove remove)
{
    RunMeshDialog<Dialog>(document, [&](const Dialog& dialog, pqMesh& mesh) {
        const std::vector<int32_t> ids = dialog.TickedIds();
        // Ids, unlike positions, still fit after the first part is erased, so the order of removal
        // does not matter.
        remove(ChosenRegion(mesh, dialog), std::set<int32_t>(ids.begin(), ids.end()));
    });
}

}  // namespace

void SetMeshMemberDeleter(std::function<void(CMainDoc&)> deleter)
{
    MemberDeleter() = std::move(deleter);
}

void OnMeshAddRegion(CMainDoc& document)
{
    const std::vector<pqBm> members = SelectedMembers(document);
    if (members.empty())
        return ShowBox("No members are selected as the boundary of mesh region");
    if (!isClosed(members))
        return ShowBox("Selected members do not form a closed polygon");
    pqMesh& mesh = document.MeshModel;
    // Taken before the dialog because the suggested name contains it: id 3 suggests "REGION 3".
    // The edit then stores the region under this same id, even if the user types another name.
    const int32_t regionId = mesh.getNextRegionId();
    CMeshAddRegionDlg dialog;
    dialog.Name = CString("REGION " + std::to_string(regionId));
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    std::string name(dialog.Name);
    if (NameTaken(mesh.RegionMap, name))
        return ShowBox("Region name already exists");
    if (name.size() > MaxRegionNameLength)
        name.resize(MaxRegionNameLength);
    StoreOutlineEdit(document, members, dialog.STEP, dialog.AfterBoundaryOption,
                     [&](pqMesh& target, std::vector<std::string> curves) {
                         pqMeshRegion region;
                         region.Id = regionId;
                         region.Name = name;
                         region.REF = dialog.REF;
                         region.BoundaryCurves = std::move(curves);
                         target.RegionMap[regionId] = std::move(region);
                     });
}

void OnMeshAddHole(CMainDoc& document) { AddOutline(document, Outline::Hole); }

void OnMeshAddTree(CMainDoc& document) { AddOutline(document, Outline::Tree); }

void OnMeshAddInternalPoints(CMainDoc& document)
{
    pqMesh& mesh = document.MeshModel;
    if (mesh.RegionMap.empty())
        return ShowBox("There is no region to add internal points");
    const std::vector<const pqNd*> nodes = SelectedNodes(document);
    if (nodes.empty())
        return ShowBox("No nodes are selected as internal points");
    // The limit is for the points of all regions together: with 9990 stored, 9 more are accepted
    // and 10 are refused.
    std::size_t existing = 0;
    for (const auto& [id, region] : mesh.RegionMap)
        existing += region.InternalPoints.size();
    if (nodes.size() + existing > static_cast<std::size_t>(MaxInternalPoints))
        return ShowBox(pqFormat("The number of internal points (%d) cannnot exceed %d", static_cast<int>(nodes.size()),
                                MaxInternalPoints));
    CMeshAddInternalPointsDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.RegionNames = RegionNames(mesh);
    if (dialog.DoModal() != IDOK)
        return;
    const int32_t regionId = mesh.findRegionId(std::string(dialog.RegionNames[dialog.RegionIndex]));
    RunModelEngine(
        document,
        [&] {
            pqMesh& target = document.MeshModel;
            // One source serves the whole loop, so it is made once, inside the edit, from the mesh
            // model that receives the points.
            pqMeshIdSource ids = InternalPointIds(target);
            std::vector<pqMeshInternalPoint>& points = target.RegionMap.at(regionId).InternalPoints;
            for (const pqNd* node : nodes) {
                const int32_t id = ids.take(node->Id);
                // A node for which no id is given is left out and the others are still added,
                // whereas StoreOutline stops with an exception.
                if (id < 0)
                    continue;
                pqMeshInternalPoint p;
                p.Name = "PINT" + std::to_string(id);
                p.Id = id;
                p.x = node->x, p.y = node->y, p.z = node->z;
                p.RegionId = regionId;
                p.STEP = dialog.STEP;
                p.RAD = dialog.RAD;
                points.push_back(p);
            }
            document.SelectAll(0, 0);
        },
        ModelChange::Model, MeshHint);
}

void OnMeshEditRegion(CMainDoc& document)
{
    RunMeshDialog<CMeshEditRegionDlg>(document, [](const CMeshEditRegionDlg& dialog, pqMesh& mesh) {
        pqMeshRegion& region = ChosenRegion(mesh, dialog);
        region.REF = dialog.REF;
        // The boundary curves may have different steps; they keep them unless the user typed a new
        // one, while REF is written in either case.
        if (dialog.StepTyped())
            SetCurveSteps(mesh, region.BoundaryCurves, dialog.STEP);
    });
}

void OnMeshEditHole(CMainDoc& document)
{
    RunMeshDialog<CMeshEditHoleDlg>(document, [](const CMeshEditHoleDlg& dialog, pqMesh& mesh) {
        // Without a typed step the copy stays equal to the document, and RunMeshDialog ends
        // without an edit.
        if (dialog.StepTyped())
            SetCurveSteps(mesh, ItemAt(ChosenRegion(mesh, dialog).Holes, dialog.ItemIndex).CurveNames, dialog.STEP);
    });
}

void OnMeshEditTree(CMainDoc& document)
{
    RunMeshDialog<CMeshEditTreeDlg>(document, [](const CMeshEditTreeDlg& dialog, pqMesh& mesh) {
        pqMeshRegion& region = ChosenRegion(mesh, dialog);
        if (!dialog.All) {
            if (dialog.StepTyped())
                SetCurveSteps(mesh, ItemAt(region.Trees, dialog.ItemIndex).CurveNames, dialog.STEP);
            return;
        }
        // All means the trees of the chosen region, not those of other regions.
        for (const auto& [id, tree] : region.Trees)
            SetCurveSteps(mesh, tree.CurveNames, dialog.STEP);
    });
}

void OnMeshEditInternalPoints(CMainDoc& document)
{
    RunMeshDialog<CMeshEditInternalPointsDlg>(document, [](const CMeshEditInternalPointsDlg& dialog, pqMesh& mesh) {
        std::vector<pqMeshInternalPoint>& points = ChosenRegion(mesh, dialog).InternalPoints;
        // Internal points are kept in a list, so ItemIndex is a position in that list and not an
        // id. STEP and RAD are set together.
        for (std::size_t i = 0; i < points.size(); ++i)
            if (dialog.All || static_cast<int>(i) == dialog.ItemIndex) {
                points[i].STEP = dialog.STEP;
                points[i].RAD = dialog.RAD;
            }
    });
}

// There is nothing to choose here, so a yes or no question takes the place of RunMeshDialog, with
// the same rule that an empty mesh model ends the command silently.
void OnMeshClear(CMainDoc& document)
{
    if (document.MeshModel.RegionMap.empty())
        return;
    if (AfxMessageBox("Do you really want to clear the mesh model?", MB_YESNO) != IDYES)
        return;
    RunModelEngine(document, [&] { document.MeshModel.clear(); }, ModelChange::Model, MeshHint);
}

void OnMeshDeleteRegion(CMainDoc& document)
{
    RunMeshDialog<CMeshDeleteRegionDlg>(document, [](const CMeshDeleteRegionDlg& dialog, pqMesh& mesh) {
        // The region goes with the holes, trees and internal points it contains. Its curves and
        // control points stay in their own maps, where other regions may use them and StoreOutline
        // can find them again.
        mesh.RegionMap.erase(RegionIdAt(mesh, dialog.RegionIndex));
    });
}

void OnMeshDeleteHoles(CMainDoc& document)
{
    DeleteRegionParts<CMeshDeleteHoleDlg>(document, [](pqMeshRegion& region, const std::set<int32_t>& ids) {
        // Only the hole's entry is erased; the curves it named stay in CurveMap. An id that the
        // map does not hold is ignored by erase.
        for (int32_t id : ids)
            region.Holes.erase(id);
    });
}

void OnMeshDeleteTrees(CMainDoc& document)
{
    DeleteRegionParts<CMeshDeleteTreeDlg>(document, [](pqMeshRegion& region, const std::set<int32_t>& ids) {
        for (int32_t id : ids)
            region.Trees.erase(id);
    });
}

void OnMeshDeleteInternalPoints(CMainDoc& document)
{
    DeleteRegionParts<CMeshDeleteInternalPointsDlg>(document, [](pqMeshRegion& region,
                                                                 const std::set<int32_t>& ids) {
        // Holes and trees are maps that erase by id; internal points are a list, so one pass
        // compares each point's id with the ticked ones.
        std::erase_if(region.InternalPoints, [&](const pqMeshInternalPoint& p) { return ids.count(p.Id) != 0; });
    });
}

void OnMeshActivateRegions(CMainDoc& document)
{
    RunMeshDialog<CMeshActivateRegionsDlg>(document, [](const CMeshActivateRegionsDlg& dialog, pqMesh& mesh) {
        const std::vector<int32_t> ids = dialog.ActiveIds();
        const std::set<int32_t> active(ids.begin(), ids.end());
        // Each region is written, not just the ticked ones: a region missing from the ids becomes
        // inactive. FindOpenMeshJoints later reads this flag to tell the two sides of a shared
        // line apart.
        for (auto& [id, region] : mesh.RegionMap)
            region.MeshInactive = active.count(id) ? 0 : 1;
    });
}
