/*
 * Carries out commands that edit the model's records in place: they extend the lists, reassign
 * sections, angles and stiffness factors, or shift coordinates. A handler takes the document, asks
 * for input through a dialog where it needs any, works mostly on the records marked as selected,
 * and then announces the change with a hint. Work that can fail half way runs through RunModelStep
 * or RunModelEngine. The record lists are sorted by id and searched by halving, so new records
 * must take ids above the last one and go at the end. GeometryCommandEntries ties the handlers to
 * their command ids.
 */
#include "commands/GeometryCommands.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "commands/CommandEntries.h"
#include "commands/QuietNotification.h"
#include "commands/EditCommandFrame.h"
#include "commands/PickPoint.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqVectorMath.h"
#include "libs/zelTrelvoDlgs/GeometryDialogs.h"

namespace {

// Hint values handed on with the change notification, one for each kind of change.
constexpr int NodeHint = 0x4EA21;
constexpr int MembersByNodesHint = 0x2;
constexpr int Shell4sByNodesHint = 0x8;
constexpr int BricksByNodesHint = 0x10;
constexpr int IntersectionHint = 0x44FEE3;
constexpr int DriftHint = 0x1;
constexpr int RigidLinkHint = 0x4434C2;
constexpr int RigidOffsetHint = 0x4434C3;
// For changes that no single hint above covers, such as a shift of the whole model.
constexpr int AllHint = -1;

// One bit of a node's StoryDrift; the field's other bits belong to other uses and must survive a
// marking.
constexpr int32_t StoryDriftBit = 0x1;

const char* const RigidLinkSectionForMembers =
    "A new section called 'RIGID_LINK' will be created.\nYou should not modify its properties.\nThis section "
    "will then be assigned to the selected members.";
const char* const RigidLinkSectionForOffsets =
    "A new section called 'RIGID_LINK' will be created.\nYou should not modify its properties.\nThis section "
    "will then be assigned to the rigid offset members.";

// Finds the id by binary search, so the list must be in ascending id order. The id comes in as 64
// bits because callers pass a sum of a node id and an increment total.
bool HasNode(const IdSortedRecordVector<pqNd>& nodes, int64_t id)
{
    // A sum such as 2147483647 + 1 arrives here as 2147483648 and is turned down, where a 32-bit
    // sum would have overflowed.
    if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max())
        return false;
    auto it = std::lower_bound(nodes.begin(), nodes.end(), id,
                               [](const pqNd& n, int64_t key) { return n.Id < key; });
    return it != nodes.end() && it->Id == id;
}

// Shared body of the three commands that repeat elements by node increments. The dialog type must
// offer an Increments array and a Repeat count, and the selection is tested first so that the user
// is not asked for values that would have no use.
template <class Element, class Dialog>
void GenerateByNodesCommand(CMainDoc& document, IdSortedRecordVector<Element>& list, const char* noneSelected,
                            int hint)
{
    if (std::none_of(list.begin(), list.end(), [](const Element& e) { return IsRecordSelected(e); })) {
        AfxMessageBox(noneSelected);
        return;
    }
    Dialog dialog;
    if (dialog.DoModal() != IDOK)
        return;
    const std::vector<int32_t> increments(std::begin(dialog.Increments), std::end(dialog.Increments));
    // The copies are collected apart from the list: appending to it while the generator walks
    // through it could move its storage.
    std::vector<Element> made;
    if (!GenerateByNodeIncrements(made, list, document.Nodes, increments, dialog.Repeat))
        return;
    // The new ids start after the last one, so appending at the end keeps the list sorted.
    list.insert(list.end(), made.begin(), made.end());
    document.NotifyModelChanged(hint);
}

// Creates the rigid-link section when it is missing (telling the user once) and returns its id.
int32_t RigidLinkSection(CMainDoc& document, const char* message)
{
    if (document.SafeCreateRigidLinkSection())
        AfxMessageBox(message);
    return document.GetRigidLinkSection().Id;
}

// The member's local angle that turns its local y axis into the plane of its two nodes and P.
// False when P lies on the member's line (the member keeps its angle).
bool AngleTowardsPoint(const pqNd ends[2], const double p[3], bool zUp, double& angle)
{
    const double a0[3] = {ends[0].x, ends[0].y, ends[0].z};
    const double b0[3] = {ends[1].x, ends[1].y, ends[1].z};
    double axes[3][3];
    // The axes are taken for a local angle of 0, so the angle found below is the member's whole
    // new Beta and not an addition to its present one.
    CpqBmGroup::GetLocalAxis(axes, ends[0], ends[1], 0.0, zUp);
    double a[3], b[3], v[3], w[3];
    calc_vector(a, a0, b0);
    calc_vector(b, a0, p);
    // The limit grows with the member, because a still has its full length here: for a member 10
    // long, a point closer than 0.000005 to its line counts as lying on it. Normalizing a before
    // this test would turn the limit into a fixed distance.
    if (calc_distance(p, a0, b0) < 5e-7 * vector_length(a))
        return false;
    // w is normal to the plane through the member and P; v is then perpendicular to the member and
    // inside that plane, which is the direction local y has to take.
    cross(w, b, a);
    cross(v, w, a);
    normalize(a);
    normalize(v);
    normalize(w);
    double theta = calc_angle(v, axes[1]);
    // The angle between two vectors has no sign, so the sign comes from the turning direction:
    // when the cross product of local y and v points against the member's axis, 0.5 becomes -0.5.
    // At an angle of 0 the cross product has no direction, hence the test.
    if (theta > 0) {
        double turn[3];
        cross(turn, axes[1], v);
        // The program's own quarter turn, not the exact pi / 2.
        if (calc_angle(turn, axes[0]) >= 1.570796327)
            theta = -theta;
    }
    angle = theta;
    return true;
}

// Gives each selected, unfrozen member the angle towards the point, in one engine run. The engine
// gets the kind of change and the hint, so there is no separate notification here.
void ApplyThreePointOrientation(CMainDoc& document, const double point[3])
{
    // A member with a missing node ends the command with nothing changed.
    RunModelEngine(
        document,
        [&] {
            for (pqBm& b : document.Beams) {
                if (!IsRecordSelected(b) || IsRecordFrozen(b))
                    continue;
                pqNd ends[2];
                FindBeamNodes(ends, document.Nodes, b);
                double angle = 0;
                // A member in line with the point keeps its angle and also its selection mark, so
                // it remains selected for another point.
                if (!AngleTowardsPoint(ends, point, document.VerticalAxis != 0, angle))
                    continue;
                b.Beta = angle;
                // A turned member leaves the selection; a second point then acts only on the
                // members that are still marked.
                b.Flags &= ~RECORD_SELECTED;
            }
        },
        ModelChange::Model, AllHint);
}

// Overwrites the factors of the selected records, with no multiplying into the old ones, and takes
// them out of the selection. N follows from the dialog's array, so the record's StiffnessFactors
// must have room for at least that many values.
template <class Element, std::size_t N>
void AssignStiffnessFactors(IdSortedRecordVector<Element>& list, const double (&factors)[N])
{
    for (Element& e : list)
        if (IsRecordSelected(e)) {
            std::copy(std::begin(factors), std::end(factors), std::begin(e.StiffnessFactors));
            e.Flags &= ~RECORD_SELECTED;
        }
}

}  // namespace

// Copies the selected elements first and then tries every repetition of each one. Results are
// appended to out, which is not cleared, and the element list itself stays unchanged.
template <class Element>
bool GenerateByNodeIncrements(std::vector<Element>& out, const IdSortedRecordVector<Element>& elements,
                              const IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& increments,
                              int repeat)
{
    std::vector<Element> selected;
    for (const Element& e : elements)
        if (IsRecordSelected(e))
            selected.push_back(e);
    if (selected.empty())
        return false;
    // In a list sorted by id the last record has the highest one: after 40 the first copy gets 41.
    // The counter moves on only when a copy is made, so skipped repetitions leave no gaps.
    int32_t nextId = elements.empty() ? 1 : elements.back().Id + 1;
    constexpr int count = Element::NodeCount;
    for (const Element& e : selected) {
        // The totals live outside the repetition loop and grow by one increment a time. Nodes 1
        // and 2 with increments 10 and 10 give 11-12, then 21-22, then 31-32. They are 64 bits
        // wide so that many repetitions do not overflow.
        int64_t totals[count] = {};
        for (int r = 1; r <= repeat; ++r) {
            bool exist = true;
            for (int i = 0; i < count; ++i) {
                // A node position without an increment stays where it is. This addition must run
                // for every position even after a node was found missing, or the next repetition
                // would start from totals that are too small.
                totals[i] += i < int(increments.size()) ? increments[i] : 0;
                exist = exist && HasNode(nodes, int64_t(e.Nodes[i]) + totals[i]);
            }
            if (!exist)
                continue;
            // Each copy starts from the original element and not from the previous copy, in
            // keeping with the totals, which also count from the original.
            Element copy = e;
            copy.Id = nextId++;
            copy.Flags &= ~RECORD_SELECTED;
            // HasNode has matched each of these sums to an existing node id, so the narrowing to
            // 32 bits loses nothing.
            for (int i = 0; i < count; ++i)
                copy.Nodes[i] = static_cast<int32_t>(e.Nodes[i] + totals[i]);
            out.push_back(copy);
        }
    }
    return true;
}

// The template's body is in this source file, so other sources can link only against the element
// types instantiated here. A further element type needs its own line.
template bool GenerateByNodeIncrements(std::vector<pqBm>&, const IdSortedRecordVector<pqBm>&,
                                       const IdSortedRecordVector<pqNd>&, const std::vector<int32_t>&, int);
template bool GenerateByNodeIncrements(std::vector<pqShell4>&, const IdSortedRecordVector<pqShell4>&,
                                       const IdSortedRecordVector<pqNd>&, const std::vector<int32_t>&, int);
template bool GenerateByNodeIncrements(std::vector<pqBrick>&, const IdSortedRecordVector<pqBrick>&,
                                       const IdSortedRecordVector<pqNd>&, const std::vector<int32_t>&, int);

bool GenerateMembersByNodeIncrements(std::vector<pqBm>& out, const IdSortedRecordVector<pqBm>& elements,
                                     const IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& increments,
                                     int repeat)
{
    return GenerateByNodeIncrements(out, elements, nodes, increments, repeat);
}

bool GenerateShell4sByNodeIncrements(std::vector<pqShell4>& out, const IdSortedRecordVector<pqShell4>& elements,
                                     const IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& increments,
                                     int repeat)
{
    return GenerateByNodeIncrements(out, elements, nodes, increments, repeat);
}

bool GenerateBricksByNodeIncrements(std::vector<pqBrick>& out, const IdSortedRecordVector<pqBrick>& elements,
                                    const IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& increments,
                                    int repeat)
{
    return GenerateByNodeIncrements(out, elements, nodes, increments, repeat);
}

// Appends a copy of every drawing grid point to the nodes. The grid itself is only read, so
// running the command twice adds the points twice.
void OnNodesFromGrid(CMainDoc& document)
{
    // Read before the loop, since the last id changes with each append. With a last id of 12,
    // three grid points become nodes 13, 14 and 15; in an empty model the numbering starts at 1.
    const int32_t last = document.Nodes.empty() ? 0 : document.Nodes.back().Id;
    int32_t position = 1;
    document.Nodes.reserve(document.Nodes.size() + document.DrawingGridNodes.size());
    for (const pqNd& point : document.DrawingGridNodes) {
        pqNd node = point;
        node.Id = last + position++;
        document.Nodes.push_back(node);
    }
    document.NotifyModelChanged(NodeHint);
}

void OnGenerateMembersByNodes(CMainDoc& document)
{
    GenerateByNodesCommand<pqBm, CGenerateMembersByNodesDlg>(document, document.Beams, "No beams are selected",
                                                             MembersByNodesHint);
}

void OnGenerateShell4sByNodes(CMainDoc& document)
{
    GenerateByNodesCommand<pqShell4, CGenerateShellsByNodesDlg>(document, document.Shell4s,
                                                                "No shells are selected", Shell4sByNodesHint);
}

void OnGenerateBricksByNodes(CMainDoc& document)
{
    GenerateByNodesCommand<pqBrick, CGenerateBricksByNodesDlg>(document, document.Bricks,
                                                               "No bricks are selected", BricksByNodesHint);
}

void OnInsertNodesAtIntersections(CMainDoc& document)
{
    // Copies of the selected members, so the list passed on does not depend on the document's own
    // list while the model is being changed.
    std::vector<pqBm> selected;
    for (const pqBm& b : document.Beams)
        if (IsRecordSelected(b))
            selected.push_back(b);
    if (selected.size() < 2) {
        AfxMessageBox("At least two members need to be selected");
        return;
    }
    std::size_t count = 0;
    // The new nodes and the merge form one step, and the merge runs only if nodes were added. The
    // count is kept outside because the messages below need it.
    const bool done = RunModelStep(document, [&] {
        count = document.InsertNodesAtBeamIntersectionsForBeams(selected).size();
        if (count > 0)
            document.Merge(0);
    });
    // A failed step brings no count message and no change notification; the views are only
    // redrawn.
    if (!done) {
        document.UpdateAllViews(nullptr, AllHint);
        return;
    }
    CString message;
    message.Format("%d new nodes are inserted at member intersections", int(count));
    AfxMessageBox(message.c_str());
    // The user is told about a count of 0 as well, but a model without new nodes is not announced
    // as changed.
    if (count == 0)
        return;
    document.NotifyModelChanged(IntersectionHint);
    AfxMessageBox("You may want to explode members at nodes.\nTo do that, go to Edit | Explode Members at Nodes");
}

void OnMarkDriftNodes(CMainDoc& document)
{
    int count = 0;
    for (pqNd& n : document.Nodes)
        if (IsRecordSelected(n)) {
            // Set with OR, so that other bits in the field stay and marking a node again has no
            // further effect.
            n.StoryDrift |= StoryDriftBit;
            n.Flags &= ~RECORD_SELECTED;
            ++count;
        }
    CString message;
    message.Format("%d nodes are assigned as drift nodes.\nYou may view all the drift nodes from Input Data -> "
                   "Drift Nodes.",
                   count);
    AfxMessageBox(message.c_str());
    if (count == 0)
        return;
    // The marks only choose what the drift table lists: the results stay.
    NotifyQuietly(document, DriftHint);
}

// Gives the selected, unfrozen members the rigid-link section; their selection marks stay. The
// notification does not depend on the selection, since the section itself may be new even when no
// member takes it.
void OnConvertToRigidLinks(CMainDoc& document)
{
    const int32_t section = RigidLinkSection(document, RigidLinkSectionForMembers);
    for (pqBm& b : document.Beams)
        if (IsRecordSelected(b) && !IsRecordFrozen(b))
            b.Sect = section;
    document.NotifyModelChanged(RigidLinkHint);
}

void OnRigidOffset(CMainDoc& document)
{
    CRigidOffsetDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    if (CountSelectedBeams(document.Beams) == 0) {
        SayNothingSelected(document, "No members are selected: no rigid offsets were made.");
        return;
    }
    // The section is created inside the step, together with the offsets that use its id. The
    // selection is reset last, once the offsets and the optional merge are done.
    const bool done = RunModelStep(document, [&] {
        const int32_t section = RigidLinkSection(document, RigidLinkSectionForOffsets);
        document.CreateBeamRigidOffset(dialog.OffsetI, dialog.OffsetJ, section);
        if (dialog.Merge)
            document.Merge(1);
        document.SelectAll(0, 0);
    });
    if (done)
        document.NotifyModelChanged(RigidOffsetHint);
}

void OnNewOrigin(CMainDoc& document)
{
    COriginDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.Nodes = &document.Nodes;
    if (dialog.DoModal() != IDOK)
        return;
    const double ox = dialog.Origin[0], oy = dialog.Origin[1], oz = dialog.Origin[2];
    // One generic shift serves every record type that has x, y and z. With a new origin of (5, 0,
    // 0), a point at (5, 2, 0) moves to (0, 2, 0). A list that stores coordinates of its own needs
    // its own loop below, or it would stay behind when the nodes move.
    auto shift = [&](auto& p) {
        p.x -= ox;
        p.y -= oy;
        p.z -= oz;
    };
    for (pqNd& n : document.Nodes)
        shift(n);
    for (auto& [name, point] : document.MeshModel.PointMap)
        shift(point);
    // Internal points are stored by value in each region, apart from the point map, so the loop
    // above does not reach them.
    for (auto& [id, region] : document.MeshModel.RegionMap)
        for (pqMeshInternalPoint& p : region.InternalPoints)
            shift(p);
    for (pqComment& c : document.CommentList)
        shift(c);
    for (pqResultantGroup& g : document.ResultantGroupList)
        shift(g);
    document.NotifyModelChanged(AllHint);
}

void OnThreePointOrientation(CMainDoc& document)
{
    // The first callback fills in the units, the second receives the point. Both hold a reference
    // to the document, which therefore has to outlive the dialog they are attached to.
    RunPickPointCommand<CThreePointMemberOrientationDlg>(
        document, std::make_shared<CThreePointMemberOrientationDlg>(),
        {[&document](CThreePointMemberOrientationDlg& d) { d.UnitIds = document.Units.UnitIds; },
         [&document](CThreePointMemberOrientationDlg&, const double point[3]) {
             ApplyThreePointOrientation(document, point);
         }});
}

void OnMemberStiffnessModification(CMainDoc& document)
{
    CMemberStiffnessModificationDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    AssignStiffnessFactors(document.Beams, dialog.Factors);
    document.NotifyModelChanged(AllHint);
}

void OnShellStiffnessModification(CMainDoc& document)
{
    CShellStiffnessModificationDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    AssignStiffnessFactors(document.Shell4s, dialog.Factors);
    document.NotifyModelChanged(AllHint);
}

std::vector<CommandMap::Entry> GeometryCommandEntries()
{
    // Three commands also get a lock update entry under the same id; the command entry runs the
    // handler, the other one concerns only the command's state.
    return {
        DocumentCommandEntry<&OnNodesFromGrid>(ID_GENNODESFROMGRID),
        DocumentCommandEntry<&OnGenerateMembersByNodes>(ID_GENMEMBERSBYNODES),
        DocumentCommandEntry<&OnGenerateShell4sByNodes>(ID_GENSHELLSBYNODES),
        DocumentCommandEntry<&OnGenerateBricksByNodes>(ID_GENBRICKSBYNODES),
        DocumentCommandEntry<&OnInsertNodesAtIntersections>(ID_INTERSECTION),
        DocumentCommandEntry<&OnMarkDriftNodes>(ID_DRIFTNODES),
        DocumentCommandEntry<&OnConvertToRigidLinks>(ID_RIGIDLINK),
        DocumentCommandEntry<&OnRigidOffset>(ID_RIGIDOFFSET),
        DocumentCommandEntry<&OnNewOrigin>(ID_NEWORIGIN),
        DocumentCommandEntry<&OnThreePointOrientation>(ID_THREEPOINTORIENTATION),
        DocumentCommandEntry<&OnMemberStiffnessModification>(ID_MEMBERSTIFFNESSMODIFY),
        DocumentCommandEntry<&OnShellStiffnessModification>(ID_SHELLSTIFFNESSMODIFY),
        ModelLockUpdateEntry(ID_THREEPOINTORIENTATION),
        ModelLockUpdateEntry(ID_MEMBERSTIFFNESSMODIFY),
        ModelLockUpdateEntry(ID_SHELLSTIFFNESSMODIFY),
    };
}
