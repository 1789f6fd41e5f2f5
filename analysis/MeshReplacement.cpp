#include "analysis/MeshReplacement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "libs/zelFEM/CpqStruct.h"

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
    const double area2 = Length(normal);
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
        if (Dot(Cross(edge, p - from), normal) / (area2 * edgeLength) < -tolerance)
            return false;
    }
    return true;
}

// The mesh's elements in cubic cells, so that a point meets only the elements near it.
class ElementGrid {
public:
    ElementGrid(const M3dMesh& mesh) : Mesh(mesh)
    {
        for (const M3dNode& n : mesh.Nodes)
            Where[n.Number] = {n.x, n.y, n.z};
        double sum = 0;
        for (const M3dElement& e : mesh.Elements)
            sum += Length(Corner(e, 2) - Corner(e, 0));
        Cell = mesh.Elements.empty() ? 1 : std::max(sum / mesh.Elements.size(), 1e-9);
        for (std::size_t i = 0; i < mesh.Elements.size(); ++i) {
            Point low = Corner(mesh.Elements[i], 0), high = low;
            for (int k = 1; k < 4; ++k) {
                const Point c = Corner(mesh.Elements[i], k);
                low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
                high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
            }
            const Key from = KeyOf(low), to = KeyOf(high);
            for (long x = std::get<0>(from); x <= std::get<0>(to); ++x)
                for (long y = std::get<1>(from); y <= std::get<1>(to); ++y)
                    for (long z = std::get<2>(from); z <= std::get<2>(to); ++z)
                        Cells[{x, y, z}].push_back(i);
        }
    }

    // Whether `p` lies on one of the elements, within a thousandth of an element's size.
    bool Covers(const Point& p) const
    {
        const auto found = Cells.find(KeyOf(p));
        if (found == Cells.end())
            return false;
        for (std::size_t i : found->second) {
            const M3dElement& e = Mesh.Elements[i];
            const Point a = Corner(e, 0), b = Corner(e, 1), c = Corner(e, 2), d = Corner(e, 3);
            const double tolerance = 1e-3 * Length(c - a);
            if (OnTriangle(p, a, b, c, tolerance) || OnTriangle(p, a, c, d, tolerance))
                return true;
        }
        return false;
    }

private:
    using Key = std::tuple<long, long, long>;

    Point Corner(const M3dElement& e, int k) const { return Where.at(e.Nodes[k]); }
    Key KeyOf(const Point& p) const
    {
        return {std::lround(std::floor(p.x / Cell)), std::lround(std::floor(p.y / Cell)),
                std::lround(std::floor(p.z / Cell))};
    }

    const M3dMesh& Mesh;
    std::unordered_map<int32_t, Point> Where;
    double Cell = 1;
    std::map<Key, std::vector<std::size_t>> Cells;
};

bool Contains(const std::vector<int32_t>& sorted, int32_t id)
{
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// The records a list holds for each replaced Shell4, without their ids and marks. When every
// replaced Shell4 holds the same, every new one receives a copy; otherwise they go with the old.
template <class Record>
void PassShellRecords(std::vector<Record>& list, const std::vector<int32_t>& replaced,
                      const std::vector<int32_t>& newShell4s, MeshReplacement& result)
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
    const std::vector<Record>& first = held.begin()->second;
    const bool alike = held.size() == replaced.size()
                       && std::all_of(held.begin(), held.end(), [&](const auto& h) { return h.second == first; });
    if (!alike) {
        for (const auto& h : held)
            result.LoadsDropped += static_cast<int>(h.second.size());
        return;
    }
    result.LoadsPassed += static_cast<int>(first.size());
    for (int32_t id : newShell4s)
        for (Record r : first) {
            r.Id = id;
            list.push_back(r);
        }
    std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.Id < b.Id; });
}

// The properties every replaced Shell4 shares, given to the new ones.
bool PassProperties(CpqStruct& model, const std::vector<int32_t>& replaced, const std::vector<int32_t>& newShell4s)
{
    auto bare = [](pqShell4 s) {
        s.Id = -1;
        s.RenumberTarget = 0;
        s.Flags = 0;
        std::fill(std::begin(s.Nodes), std::end(s.Nodes), 0);
        return s;
    };
    const pqShell4* first = nullptr;
    for (const pqShell4& s : model.Shell4s)
        if (Contains(replaced, s.Id)) {
            if (first && !(bare(s) == bare(*first)))
                return false;
            if (!first)
                first = &s;
        }
    if (!first)
        return false;
    const pqShell4 shared = bare(*first);
    for (pqShell4& s : model.Shell4s)
        if (Contains(newShell4s, s.Id)) {
            pqShell4 given = shared;
            given.Id = s.Id;
            given.RenumberTarget = s.RenumberTarget;
            given.Flags = s.Flags;
            std::copy(std::begin(s.Nodes), std::end(s.Nodes), std::begin(given.Nodes));
            s = given;
        }
    return true;
}

template <class Record>
int CountOn(const std::vector<Record>& list, const std::vector<int32_t>& nodes)
{
    return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const Record& r) { return Contains(nodes, r.Id); }));
}

std::string Plural(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::vector<int32_t> FindShell4sUnderMesh(const CpqStruct& model, const M3dMesh& mesh)
{
    std::vector<int32_t> found;
    if (mesh.Elements.empty() || model.Shell4s.empty())
        return found;
    const ElementGrid grid(mesh);
    std::unordered_map<int32_t, Point> where;
    where.reserve(model.Nodes.size());
    for (const pqNd& n : model.Nodes)
        where[n.Id] = {n.x, n.y, n.z};
    for (const pqShell4& s : model.Shell4s) {
        Point centre;
        bool complete = true;
        for (int32_t id : s.Nodes) {
            const auto p = where.find(id);
            if (p == where.end()) {
                complete = false;
                break;
            }
            centre = {centre.x + p->second.x / 4, centre.y + p->second.y / 4, centre.z + p->second.z / 4};
        }
        if (complete && grid.Covers(centre))
            found.push_back(s.Id);
    }
    return found;
}

MeshReplacement ReplaceMesh(CpqStruct& model, const std::vector<int32_t>& replaced,
                            const std::vector<int32_t>& newShell4s, std::vector<int32_t>& newNodes)
{
    MeshReplacement result;
    result.Shell4s = replaced;
    std::sort(result.Shell4s.begin(), result.Shell4s.end());
    if (result.Shell4s.empty())
        return result;
    const std::vector<int32_t>& old = result.Shell4s;

    // The nodes the old mesh alone used.
    std::unordered_set<int32_t> kept, candidates;
    for (const pqBm& b : model.Beams)
        kept.insert(std::begin(b.Nodes), std::end(b.Nodes));
    for (const pqShell3& s : model.Shell3s)
        kept.insert(std::begin(s.Nodes), std::end(s.Nodes));
    for (const pqBrick& b : model.Bricks)
        kept.insert(std::begin(b.Nodes), std::end(b.Nodes));
    for (const pqShell4& s : model.Shell4s)
        if (!Contains(old, s.Id))
            kept.insert(std::begin(s.Nodes), std::end(s.Nodes));
        else
            candidates.insert(std::begin(s.Nodes), std::end(s.Nodes));
    std::vector<int32_t> only;
    for (int32_t id : candidates)
        if (!kept.count(id))
            only.push_back(id);
    std::sort(only.begin(), only.end());

    result.PropertiesPassed = PassProperties(model, old, newShell4s);
    for (pqCaseLoad& c : model.CaseLoads) {
        PassShellRecords(c.Shell4Loads, old, newShell4s, result);
        PassShellRecords(c.Shell4ThermalLoads, old, newShell4s, result);
    }
    PassShellRecords(model.Shell4Springs, old, newShell4s, result);

    // A new node at the place of an old one takes its id, so that the supports, springs, loads
    // and masses there stay where the user put them.
    const double tolerance = std::max(model.DataOptions.ModelTolerance, 1e-9);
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
            if (!reused.count(o.Id) && std::hypot(o.x - n.x, o.y - n.y, o.z - n.z) <= tolerance) {
                reuse[n.Id] = o.Id;
                reused.insert(o.Id);
                break;
            }
        }
    }
    for (pqShell4& s : model.Shell4s)
        if (Contains(newShell4s, s.Id))
            for (int32_t& id : s.Nodes)
                if (const auto r = reuse.find(id); r != reuse.end())
                    id = r->second;
    for (int32_t id : only)
        if (!reused.count(id))
            result.Nodes.push_back(id);

    const std::vector<int32_t>& gone = result.Nodes;
    result.NodeItemsDropped = CountOn(model.Supports, gone) + CountOn(model.NodalSprings, gone)
                              + CountOn(model.CoupledSprings, gone) + CountOn(model.Masses, gone);
    for (const pqCaseLoad& c : model.CaseLoads)
        result.NodeItemsDropped += CountOn(c.NodalLoads, gone);

    std::erase_if(model.Shell4s, [&](const pqShell4& s) { return Contains(old, s.Id); });
    std::erase_if(model.Nodes, [&](const pqNd& n) {
        return Contains(gone, n.Id) || (Contains(newNodes, n.Id) && reuse.count(n.Id));
    });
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
    std::string text = "The new mesh replaces the " + Plural(static_cast<int>(r.Shell4s.size()), "Shell4", "Shell4s")
                       + " meshed there before";
    if (!r.Nodes.empty())
        text += " and the " + Plural(static_cast<int>(r.Nodes.size()), "node", "nodes") + " only they used";
    text += ".\n";
    text += r.PropertiesPassed ? "The new Shell4s take their thickness, material and other properties"
                               : "Their properties differed: the new Shell4s have the default ones";
    if (r.LoadsPassed > 0)
        text += ", and the " + Plural(r.LoadsPassed, "load or spring", "loads and springs") + " each of them carried";
    text += ".\n";
    if (r.LoadsDropped > 0)
        text += Plural(r.LoadsDropped, "shell load or spring that differed from shell to shell was",
                       "shell loads and springs that differed from shell to shell were")
                + " removed with them.\n";
    if (r.NodeItemsDropped > 0)
        text += Plural(r.NodeItemsDropped, "support, spring, load or mass on the removed nodes was",
                       "supports, springs, loads and masses on the removed nodes were")
                + " removed with them.\n";
    return text + "\n";
}
