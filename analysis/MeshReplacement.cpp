/*
 * Takes an old mesh of Shell4s out of the model in favour of a new one, and hands on what the old
 * one held. FindShell4sUnderMesh picks the Shell4s whose centres lie on the new mesh. ReplaceMesh
 * then passes properties, facing, angles, loads and springs to the new Shell4s and lets new nodes
 * take the ids of old ones at the same place. The old records are read before they are erased, and
 * RepaireData runs last. What cannot be handed on is named in the MeshReplacement, from which
 * DescribeMeshReplacement makes the text for the user.
 */
#include "analysis/MeshReplacement.h"

#include "analysis/BoxTree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelTools/pqFormat.h"

namespace {

struct Point {
    double x = 0, y = 0, z = 0;
};

Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point Cross(const Point& a, const Point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Point& a) { return std::sqrt(Dot(a, a)); }

// Whether `p` lies on triangle abc: near its plane and inside it, both within `tolerance`.
bool OnTriangle(const Point& p, const Point& a, const Point& b, const Point& c, double tolerance)
{
    const Point normal = Cross(b - a, c - a);
    // The length of the normal, twice the triangle's area. Dividing by it turns the products below
    // into distances, so that they can be compared with a tolerance in model units.
    const double area2 = Length(normal);
    // A triangle with no area holds no point. For a quadrilateral with two corners at one place,
    // the other half still answers.
    if (area2 <= 0)
        return false;
    if (std::abs(Dot(p - a, normal)) / area2 > tolerance)
        return false;
    // Each edge's signed distance, in the triangle's own plane.
    const Point* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const Point& from = *corners[i];
        const Point& to = *corners[(i + 1) % 3];
        const Point edge = to - from;
        const double edgeLength = Length(edge);
        if (edgeLength <= 0)
            return false;
        // Negative means outside this edge. For a (0, 0), b (4, 0), c (0, 3) and p (1, -0.5), the
        // first edge gives -2 * 12 / (12 * 4) = -0.5, so p lies half a unit outside. The normal
        // comes from the same corners, so the sign holds whichever way round they run.
        if (Dot(Cross(edge, p - from), normal) / (area2 * edgeLength) < -tolerance)
            return false;
    }
    return true;
}

using Quad = std::array<Point, 4>;

// Quadrilaterals in a box tree, so that a point meets only the quadrilaterals near it however
// their sizes are graded.
class QuadGrid {
public:
    explicit QuadGrid(std::vector<Quad> quads) : Quads(std::move(quads)), Tree(BoxesOf(Quads)) { }

    // The first quadrilateral that `p` lies on, within a thousandth of its size; -1 when none.
    long Find(const Point& p) const
    {
        // The box searched for is the point itself, and a result equal to Quads.size() is read as
        // no hit.
        const std::size_t found = Tree.First({{p.x, p.y, p.z}, {p.x, p.y, p.z}}, Quads.size(), [&](std::size_t i) {
            const Quad& q = Quads[i];
            const double tolerance = Tolerance(q);
            // The quadrilateral is cut along the diagonal from corner 0 to corner 2, so a warped
            // one is taken as two flat triangles.
            return OnTriangle(p, q[0], q[1], q[2], tolerance) || OnTriangle(p, q[0], q[2], q[3], tolerance);
        });
        return found < Quads.size() ? static_cast<long>(found) : -1;
    }

private:
    // Goes by the diagonal from corner 0 to corner 2: one 5 long gives 0.005.
    static double Tolerance(const Quad& q) { return 1e-3 * Length(q[2] - q[0]); }

    // Each box grown by the quadrilateral's tolerance, so that a point near it meets its box.
    static BoxTree BoxesOf(const std::vector<Quad>& quads)
    {
        std::vector<BoxTree::Box> boxes;
        boxes.reserve(quads.size());
        for (const Quad& q : quads) {
            const double t = Tolerance(q);
            // Starts as the bare point of corner 0; the loop visits that corner too and so gives
            // it the margin as well.
            BoxTree::Box b {{q[0].x, q[0].y, q[0].z}, {q[0].x, q[0].y, q[0].z}};
            for (const Point& c : q) {
                const double at[3] = {c.x, c.y, c.z};
                for (int a = 0; a < 3; ++a) {
                    b.lo[a] = std::min(b.lo[a], at[a] - t);
                    b.hi[a] = std::max(b.hi[a], at[a] + t);
                }
            }
            boxes.push_back(b);
        }
        return BoxTree(std::move(boxes));
    }

    // Quads must stay declared before Tree: members are initialised in this order, and the tree's
    // boxes are built from the filled list.
    std::vector<Quad> Quads;
    BoxTree Tree;
};

Point Centre(const Quad& q)
{
    return {(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4,
            (q[0].z + q[1].z + q[2].z + q[3].z) / 4};
}

using NodePlaces = std::unordered_map<int32_t, Point>;

NodePlaces PlacesOf(const CpqStruct& model)
{
    NodePlaces where;
    where.reserve(model.Nodes.size());
    for (const pqNd& n : model.Nodes)
        where[n.Id] = {n.x, n.y, n.z};
    return where;
}

// The corners of a Shell4; false when a node is missing.
bool CornersOf(const pqShell4& s, const NodePlaces& where, Quad& quad)
{
    // When this ends early, `quad` is filled only in part, so callers must not use it after a
    // false.
    for (int k = 0; k < 4; ++k) {
        const auto p = where.find(s.Nodes[k]);
        if (p == where.end())
            return false;
        quad[k] = p->second;
    }
    return true;
}

// The list must be in ascending order, or ids can be missed. ReplaceMesh sorts its own copy of the
// replaced ids, but relies on newShell4s and newNodes arriving sorted.
bool Contains(const std::vector<int32_t>& sorted, int32_t id)
{
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A number as the user typed it: "10", "-2.5", "0.001".
std::string Figure(double value)
{
    // %g keeps six significant digits, so 1234.5678 reads 1234.57.
    return pqFormat("%g", value);
}

std::string Place(const pqNd& n)
{
    return "node " + std::to_string(n.Id) + " (" + Figure(n.x) + ", " + Figure(n.y) + ", " + Figure(n.z) + ")";
}

const char* const DirectionNames[] = {"X", "Y", "Z", "OX", "OY", "OZ"};

std::string DirectionName(int32_t direction)
{
    // Directions 0 to 5 have names; another value shows as a question mark instead of reading
    // outside the table.
    return direction >= 0 && direction < 6 ? DirectionNames[direction] : "?";
}

// What a record on a Shell4 is, for the question: "the surface load of -5 in global Z (Live)".
std::string Describe(const pqShellLoad& r, const std::string& loadCase)
{
    return "the surface load of " + Figure(r.Value) + " in " + (r.CoordSystem == COORD_LOCAL ? "local " : "global ")
           + DirectionName(r.Direction) + " (" + loadCase + ")";
}
std::string Describe(const pqThermalLoad& r, const std::string& loadCase)
{
    return "the thermal load of " + Figure(r.Temperature) + " (" + loadCase + ")";
}
std::string Describe(const pqSpring&, const std::string&) { return "the surface spring"; }

// The records a list holds for each replaced Shell4, without their ids and marks. When every
// replaced Shell4 holds the same, every new one receives a copy; otherwise they go with the old,
// each kind of record named with the number of Shell4s that held it.
template <class Record>
void PassShellRecords(std::vector<Record>& list, const std::vector<int32_t>& replaced,
                      const std::vector<int32_t>& newShell4s, const std::string& loadCase, MeshReplacement& result)
{
    std::map<int32_t, std::vector<Record>> held;
    for (const Record& r : list)
        if (Contains(replaced, r.Id)) {
            Record bare = r;
            bare.Id = -1;
            bare.Flags = 0;
            held[r.Id].push_back(bare);
        }
    if (held.empty())
        return;
    // These are copies held in the map, so appending to `list` further down cannot disturb them.
    const std::vector<Record>& first = held.begin()->second;
    // A replaced Shell4 without a record has no entry in `held`: if 3 of 4 carry the same load,
    // the sizes 3 and 4 differ and the load is not passed. Records are also compared in their
    // order, so the same two loads listed the other way round count as different.
    const bool alike = held.size() == replaced.size()
                       && std::all_of(held.begin(), held.end(), [&](const auto& h) { return h.second == first; });
    if (!alike) {
        std::vector<std::pair<Record, std::size_t>> kinds;
        for (const auto& h : held)
            for (const Record& r : h.second) {
                result.LoadsDropped += 1;
                // Equal records share a line. If Shell4s 1 and 2 carry one load and Shell4 3
                // another, the text gets two lines, "on 2 of the 3 Shell4s" and "on 1 of the 3
                // Shell4s", while LoadsDropped grows by 3.
                auto k = std::find_if(kinds.begin(), kinds.end(), [&](const auto& kind) { return kind.first == r; });
                if (k == kinds.end())
                    kinds.push_back({r, 1});
                else
                    ++k->second;
            }
        for (const auto& [r, count] : kinds)
            result.Dropped.push_back(Describe(r, loadCase) + " on " + std::to_string(count) + " of the "
                                     + Plural(replaced.size(), "Shell4", "Shell4s"));
        return;
    }
    // Counts what one Shell4 carried and not the copies: two loads given to 50 new Shell4s add 2,
    // which suits the words "each of them carried" in the description.
    result.LoadsPassed += static_cast<int>(first.size());
    for (int32_t id : newShell4s)
        for (Record r : first) {
            r.Id = id;
            list.push_back(r);
        }
    // Brings the appended records into id order; the sort is stable, so several records on one
    // Shell4 keep their order.
    std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.Id < b.Id; });
}

// The properties every replaced Shell4 shares, given to the new ones. The local-axis angle is
// each shell's own (Match Local x-Axes writes a slightly different one to each): it does not
// count, and FollowOldAxes gives each new Shell4 its own.
bool PassProperties(CpqStruct& model, const std::vector<int32_t>& replaced, const std::vector<int32_t>& newShell4s)
{
    // Blanks what belongs to the single shell, so that == compares only the properties that can be
    // shared.
    auto bare = [](pqShell4 s) {
        s.Id = -1;
        s.RenumberTarget = 0;
        s.Flags = 0;
        s.Angle = 0;
        std::fill(std::begin(s.Nodes), std::end(s.Nodes), 0);
        return s;
    };
    const pqShell4* first = nullptr;
    for (const pqShell4& s : model.Shell4s)
        if (Contains(replaced, s.Id)) {
            // The first difference ends the search before a new Shell4 is written, so the new ones
            // then keep the properties they came with.
            if (first && !(bare(s) == bare(*first)))
                return false;
            if (!first)
                first = &s;
        }
    if (!first)
        return false;
    // A copy, because `first` points into the list that the next loop writes to.
    const pqShell4 shared = bare(*first);
    for (pqShell4& s : model.Shell4s)
        if (Contains(newShell4s, s.Id)) {
            pqShell4 given = shared;
            // The new shell's own identity, marks, angle and nodes are put back on top of the
            // shared properties.
            given.Id = s.Id;
            given.RenumberTarget = s.RenumberTarget;
            given.Flags = s.Flags;
            given.Angle = s.Angle;
            std::copy(std::begin(s.Nodes), std::end(s.Nodes), std::begin(given.Nodes));
            s = given;
        }
    return true;
}

// X serves to measure the angle and Z to compare the facing; the y axis is not needed for either.
struct Axes {
    Point X, Z;
};

// GetLocalAxis works on nodes, so the corners are put into temporary ones that carry coordinates
// only. Rows 0 and 2 of its result are taken as x and z. On false, `axes` is left as it was.
bool AxesOf(const Quad& q, double angle, Axes& axes)
{
    pqNd c[4];
    for (int k = 0; k < 4; ++k) {
        c[k].x = q[k].x;
        c[k].y = q[k].y;
        c[k].z = q[k].z;
    }
    pqLocalAxes local;
    if (!CpqShell4Group::GetLocalAxis(local, c[0], c[1], c[2], c[3], angle))
        return false;
    axes.X = {local[0][0], local[0][1], local[0][2]};
    axes.Z = {local[2][0], local[2][1], local[2][2]};
    return true;
}

// The angle that turns a shell's local x axis at angle 0 onto `wanted` (projected on its plane).
double AngleTowards(const Axes& atZero, const Point& wanted)
{
    // In radians, from 0 up to a full turn. With X along x, Z along z and `wanted` along -y,
    // atan2(-1, 0) is a quarter turn back, which becomes three quarters forward. A part of
    // `wanted` along Z adds nothing to either term, and this does the projection.
    const double a = std::atan2(Dot(Cross(atZero.X, wanted), atZero.Z), Dot(atZero.X, wanted));
    return a < 0 ? a + 2 * 3.141592653589793 : a;
}

// Each new Shell4 faces as the old Shell4 at its centre did, so that loads in local z keep
// their sense; and when the old ones were turned by angles, its local x axis follows the old
// one's there. True when an angle was given.
bool FollowOldAxes(CpqStruct& model, const std::vector<int32_t>& old, const std::vector<int32_t>& newShell4s)
{
    const NodePlaces where = PlacesOf(model);
    std::vector<Quad> oldQuads;
    std::vector<double> oldAngles;
    bool turned = false;
    for (const pqShell4& s : model.Shell4s)
        if (Contains(old, s.Id)) {
            Quad q;
            if (!CornersOf(s, where, q))
                continue;
            // Both lists grow together, so that an index found by the grid fits the corners and
            // the angle alike. A shell with a missing node enters neither.
            oldQuads.push_back(q);
            oldAngles.push_back(s.Angle);
            turned = turned || s.Angle != 0;
        }
    // The grid gets a copy, as the old corners are needed again below to work out their axes.
    const QuadGrid grid(oldQuads);
    for (pqShell4& s : model.Shell4s) {
        if (!Contains(newShell4s, s.Id))
            continue;
        Quad q;
        if (!CornersOf(s, where, q))
            continue;
        const long at = grid.Find(Centre(q));
        Axes before, mine;
        // A new Shell4 whose centre lies on no old one, or whose axes cannot be worked out, keeps
        // its node order and angle.
        if (at < 0 || !AxesOf(oldQuads[at], oldAngles[at], before) || !AxesOf(q, 0, mine))
            continue;
        // Opposed z axes mean opposite facing. Reversing nodes 1, 2, 3, 4 to 4, 3, 2, 1 turns the
        // shell over.
        if (Dot(mine.Z, before.Z) < 0) {
            std::reverse(std::begin(s.Nodes), std::end(s.Nodes));
            std::reverse(q.begin(), q.end());
            // The reversed order may have another x axis, and the angle below has to be measured
            // from that one.
            AxesOf(q, 0, mine);
        }
        // One turned old Shell4 is enough: the new ones over unturned shells get an angle too, as
        // their own x axis at angle 0 may point elsewhere than the old one's.
        if (turned)
            s.Angle = AngleTowards(mine, before.X);
    }
    return turned;
}

// `list` must be sorted by Id: lower_bound finds the first record of a node, and the loop goes on
// through the following ones with the same id, so a node with several records gets a line for
// each.
template <class Record>
void NameOn(const std::vector<Record>& list, const std::vector<const pqNd*>& gone, const std::string& what,
            MeshReplacement& result)
{
    for (const pqNd* n : gone)
        for (auto r = std::lower_bound(list.begin(), list.end(), n->Id,
                                       [](const Record& a, int32_t id) { return a.Id < id; });
             r != list.end() && r->Id == n->Id; ++r) {
            result.NodeItemsDropped += 1;
            result.Dropped.push_back(what + " at " + Place(*n));
        }
}

// Does for nodal loads what NameOn does for the other lists, but for each load case and with the
// value and direction of each load. The loads of a case must be sorted by Id in the same way.
void NameNodalLoads(const CpqStruct& model, const std::vector<const pqNd*>& gone, MeshReplacement& result)
{
    for (std::size_t c = 0; c < model.CaseLoads.size(); ++c) {
        // A case without an entry in LoadCases goes by its number counted from 1, so index 2 reads
        // "3".
        const std::string loadCase = c < model.LoadCases.size() ? model.LoadCases[c].Label : std::to_string(c + 1);
        const auto& loads = model.CaseLoads[c].NodalLoads;
        for (const pqNd* n : gone)
            for (auto r = std::lower_bound(loads.begin(), loads.end(), n->Id,
                                           [](const pqNdLoad& a, int32_t id) { return a.Id < id; });
                 r != loads.end() && r->Id == n->Id; ++r) {
                result.NodeItemsDropped += 1;
                result.Dropped.push_back("the nodal load of " + Figure(r->Value) + " in " + DirectionName(r->Direction)
                                         + " (" + loadCase + ") at " + Place(*n));
            }
    }
}

}  // namespace

std::vector<int32_t> FindShell4sUnderMesh(const CpqStruct& model, const M3dMesh& mesh)
{
    std::vector<int32_t> found;
    if (mesh.Elements.empty() || model.Shell4s.empty())
        return found;
    std::unordered_map<int32_t, Point> meshPlaces;
    for (const M3dNode& n : mesh.Nodes)
        meshPlaces[n.Number] = {n.x, n.y, n.z};
    std::vector<Quad> quads;
    quads.reserve(mesh.Elements.size());
    // Each element's nodes must be among the mesh's own: at() throws for a number that is not.
    for (const M3dElement& e : mesh.Elements)
        quads.push_back({meshPlaces.at(e.Nodes[0]), meshPlaces.at(e.Nodes[1]), meshPlaces.at(e.Nodes[2]),
                         meshPlaces.at(e.Nodes[3])});
    const QuadGrid grid(std::move(quads));
    const NodePlaces where = PlacesOf(model);
    for (const pqShell4& s : model.Shell4s) {
        Quad q;
        // The centre decides, so an old Shell4 that only touches the new mesh along an edge is not
        // taken. A Shell4 with a missing node is not taken either. The ids come in the order of
        // model.Shell4s.
        if (CornersOf(s, where, q) && grid.Find(Centre(q)) >= 0)
            found.push_back(s.Id);
    }
    return found;
}

// The new Shell4s and nodes must already be in the model beside the old ones. On return `newNodes`
// holds the ids in force, with those of old nodes where a new node took one over.
MeshReplacement ReplaceMesh(CpqStruct& model, const std::vector<int32_t>& replaced,
                            const std::vector<int32_t>& newShell4s, std::vector<int32_t>& newNodes)
{
    MeshReplacement result;
    result.Shell4s = replaced;
    std::sort(result.Shell4s.begin(), result.Shell4s.end());
    // With nothing to replace, the model and `newNodes` stay untouched.
    if (result.Shell4s.empty())
        return result;
    const std::vector<int32_t>& old = result.Shell4s;

    // The nodes the old mesh alone used.
    std::unordered_set<int32_t> kept, candidates;
    // Only elements hold on to a node. One that has just a support, spring, mass or load left is
    // not kept for it, and these items are named further down if the node goes.
    for (const pqBm& b : model.Beams)
        kept.insert(std::begin(b.Nodes), std::end(b.Nodes));
    for (const pqShell3& s : model.Shell3s)
        kept.insert(std::begin(s.Nodes), std::end(s.Nodes));
    for (const pqBrick& b : model.Bricks)
        kept.insert(std::begin(b.Nodes), std::end(b.Nodes));
    // The new Shell4s fall on the kept side, so an old node that they already use is not up for
    // removal.
    for (const pqShell4& s : model.Shell4s)
        if (!Contains(old, s.Id))
            kept.insert(std::begin(s.Nodes), std::end(s.Nodes));
        else
            candidates.insert(std::begin(s.Nodes), std::end(s.Nodes));
    std::vector<int32_t> only;
    for (int32_t id : candidates)
        if (!kept.count(id))
            only.push_back(id);
    // The set gives no order, and Contains needs one.
    std::sort(only.begin(), only.end());

    // This and the steps down to the springs read the old Shell4s and their nodes, so they must
    // come before the erasing below.
    result.PropertiesPassed = PassProperties(model, old, newShell4s);
    result.AnglesFollowed = FollowOldAxes(model, old, newShell4s);
    for (std::size_t c = 0; c < model.CaseLoads.size(); ++c) {
        const std::string loadCase = c < model.LoadCases.size() ? model.LoadCases[c].Label : std::to_string(c + 1);
        PassShellRecords(model.CaseLoads[c].Shell4Loads, old, newShell4s, loadCase, result);
        PassShellRecords(model.CaseLoads[c].Shell4ThermalLoads, old, newShell4s, loadCase, result);
    }
    // Springs stand outside the load cases, and their Describe makes no use of the case name.
    PassShellRecords(model.Shell4Springs, old, newShell4s, std::string(), result);

    // A new node at the place of an old one takes its id, so that the supports, springs, loads
    // and masses there stay where the user put them.
    const double tolerance = std::max(model.DataOptions.ModelTolerance, 1e-9);
    // Sorted by x, so that each new node is compared only with old ones in a narrow band. With a
    // tolerance of 0.01 and n.x = 5, the search starts at the first x not below 4.99 and ends past
    // 5.01.
    std::vector<const pqNd*> byX;
    for (const pqNd& n : model.Nodes)
        if (Contains(only, n.Id))
            byX.push_back(&n);
    std::sort(byX.begin(), byX.end(), [](const pqNd* a, const pqNd* b) { return a->x < b->x; });
    std::unordered_map<int32_t, int32_t> reuse;
    std::unordered_set<int32_t> reused;
    for (const pqNd& n : model.Nodes) {
        if (!Contains(newNodes, n.Id))
            continue;
        auto from = std::lower_bound(byX.begin(), byX.end(), n.x - tolerance,
                                     [](const pqNd* a, double x) { return a->x < x; });
        for (; from != byX.end() && (*from)->x <= n.x + tolerance; ++from) {
            const pqNd& o = **from;
            // Each old id is given out once; otherwise two new nodes at one place would become the
            // same node. The first free one within the tolerance is taken, not the nearest.
            if (!reused.count(o.Id) && std::hypot(o.x - n.x, o.y - n.y, o.z - n.z) <= tolerance) {
                reuse[n.Id] = o.Id;
                reused.insert(o.Id);
                break;
            }
        }
    }
    // The new Shell4s switch to the old node, whose record and exact place remain; the new node's
    // record is erased below.
    for (pqShell4& s : model.Shell4s)
        if (Contains(newShell4s, s.Id))
            for (int32_t& id : s.Nodes)
                if (const auto r = reuse.find(id); r != reuse.end())
                    id = r->second;
    // `only` is sorted, so result.Nodes is as well, which Contains relies on below.
    for (int32_t id : only)
        if (!reused.count(id))
            result.Nodes.push_back(id);

    const std::vector<int32_t>& gone = result.Nodes;
    // Pointers into model.Nodes, good only until the nodes are erased, so the naming has to be
    // finished before that.
    std::vector<const pqNd*> goneNodes;
    for (const pqNd& n : model.Nodes)
        if (Contains(gone, n.Id))
            goneNodes.push_back(&n);
    NameOn(model.Supports, goneNodes, "the support", result);
    NameOn(model.NodalSprings, goneNodes, "the nodal spring", result);
    NameOn(model.CoupledSprings, goneNodes, "the coupled spring", result);
    NameOn(model.Masses, goneNodes, "the mass", result);
    NameNodalLoads(model, goneNodes, result);

    std::erase_if(model.Shell4s, [&](const pqShell4& s) { return Contains(old, s.Id); });
    // Two kinds of node go: old ones that no element uses any more, and new ones whose place an
    // old id has taken.
    std::erase_if(model.Nodes, [&](const pqNd& n) {
        return Contains(gone, n.Id) || (Contains(newNodes, n.Id) && reuse.count(n.Id));
    });
    // The exchanged ids stay at their positions, so the list may no longer be in ascending order
    // afterwards.
    for (int32_t& id : newNodes)
        if (const auto r = reuse.find(id); r != reuse.end())
            id = r->second;
    // Loads, springs and selections of what went go with it.
    model.RepaireData();
    return result;
}

std::string DescribeMeshReplacement(const MeshReplacement& r)
{
    if (r.Shell4s.empty())
        return "";
    std::string text = "The new mesh replaces the " + Plural(r.Shell4s.size(), "Shell4", "Shell4s") + " meshed there before";
    if (!r.Nodes.empty())
        text += " and the " + Plural(r.Nodes.size(), "node", "nodes") + " only they used";
    text += ".\n";
    // Both versions leave the sentence open, so that the loads and springs passed on can be added
    // before the full stop.
    text += r.PropertiesPassed ? "The new Shell4s take their thickness, material and other properties"
                               : "Their properties differed: the new Shell4s have the default ones";
    if (r.LoadsPassed > 0)
        text += ", and the " + Plural(static_cast<std::size_t>(r.LoadsPassed), "load or spring", "loads and springs")
                + " each of them carried";
    text += ".\n";
    text += "Each new Shell4 faces as the old one at its place did";
    if (r.AnglesFollowed)
        text += ", and its local x-axis follows the old one's there (after Align Local y-Axes with a reference "
                "point, align them again)";
    text += ".\n";
    if (!r.Dropped.empty()) {
        text += "Removed with them, as the new mesh has no place for them:\n";
        // Long lists are cut: 15 dropped items give 12 lines and then "- and 3 more".
        constexpr std::size_t Shown = 12;
        for (std::size_t i = 0; i < r.Dropped.size() && i < Shown; ++i)
            text += "- " + r.Dropped[i] + "\n";
        if (r.Dropped.size() > Shown)
            text += "- and " + std::to_string(r.Dropped.size() - Shown) + " more\n";
    }
    return text + "\n";
}
