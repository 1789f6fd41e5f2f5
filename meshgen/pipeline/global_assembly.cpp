#include "meshgen/pipeline/global_assembly.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "meshgen/library_state.h"

namespace tessaline {

namespace {

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Nodes on curves made by splitting take the input curve's name back. PLANE subregions match
// by coordinates alone, with a looser tolerance and without the diagnostics.
bool restore_split_names(bool plane, int num_curves, const Curve* curves, const Point* new_points, int num_local,
                         QuadGenNode* nodes2d, Point* local)
{
    for (int k = 1; k <= num_local; ++k) {
        Point& node = local[k];
        if (node.name[1] != '@' && nodes2d[k].name[1] != '@')
            continue;
        if (!plane)
            print_formatted("add_to_global: unrestored node name detected:\n nodes3D[%8i]=%s (%+14.7g,%+14.7g,%+14.7g)\n",
                            k, node.name, node.x, node.y, node.z);
        bool found = false;
        for (int c = 1; c <= num_curves && !found; ++c) {
            const Curve& cv = curves[c];
            for (int j = 1; j <= cv.num_nodes && !found; ++j) {
                const Point& g = new_points[cv.nodes_id[j]];
                double dist = distance(g, node);
                double rel = (plane ? 1e-4 : COINCIDENCE_TOL_) * cv.step;
                bool match = false;
                if (!plane && same(g.name, node.name)) {
                    print_message("Coincidence found BY NAME.\n");
                    match = true;
                } else {
                    if (!plane && dist < 0.1 * cv.step) {
                        print_formatted("curve=%s (original=%s)  \nnew_points_name=%s (original=%s) (%+14.7g,%+14.7g,%+14.7g)\n",
                                        cv.name, cv.name_original, g.name, g.name_original, g.x, g.y, g.z);
                        print_formatted("dist=%g   COINCIDENCE_TOL_*step=%g\n", dist, rel);
                    }
                    if (dist < rel) {
                        if (!plane)
                            print_message("Coincidence found by COORDINATES.\n");
                        match = true;
                    }
                }
                if (!match)
                    continue;
                copy_name(node.name, cv.name_original);
                copy_name(nodes2d[k].name, cv.name_original);
                print_formatted("point (%g,%g,%g) on curve %s:\n     name_original=%s\n     dist=%21.14e step=%g "
                                "abs_tol=%g rel_tol=%g\n",
                                g.x, g.y, g.z, cv.name, cv.name_original, dist, cv.step,
                                plane ? 0.0001 : COINCIDENCE_TOL_, rel);
                print_formatted("\tName replacement found:  %s\n", cv.name_original);
                found = true;
            }
        }
        if (!found) {
            print_message("Error: no name replacement found.\n");
            return false;
        }
    }
    return true;
}

// A node made inside the subregion at an input arc's middle point takes that point's name.
void name_arc_midpoints(int num_curves, const Curve* curves, int num_local, QuadGenNode* nodes2d, Point* local)
{
    print_message("Special check for arcs' midpoints...\n");
    for (int c = 1; c <= num_curves; ++c) {
        const Curve& cv = curves[c];
        if (cv.name[0] != 'C' || cv.name[1] == '@' || cv.name[1] == '$')
            continue;
        Point mid{};
        mid.x = cv.second_point[0], mid.y = cv.second_point[1], mid.z = cv.second_point[2];
        for (int k = 1; k <= num_local; ++k) {
            if (nodes2d[k].name[0] != 'R')
                continue;
            double dist = distance(local[k], mid);
            if (!(dist < COINCIDENCE_TOL_ * cv.step))
                continue;
            copy_name(local[k].name, cv.second_point_name);
            copy_name(nodes2d[k].name, cv.second_point_name);
            print_message("Coincidence if an arc midpoint and a node found by COORDINATES.\n");
            print_formatted("point (%g,%g,%g) on arc %s:\n     name=%s\n     dist=%21.14e step=%g abs_tol=%g rel_tol=%g\n",
                            mid.x, mid.y, mid.z, cv.name, cv.second_point_name, dist, cv.step, COINCIDENCE_TOL_,
                            COINCIDENCE_TOL_ * cv.step);
            break;
        }
    }
}

// Lookup of the global nodes present when a subregion is merged: by P-name over all of them, by
// coordinates over those near the subregion (a hash grid), so that merging stays linear in the
// global count per subregion. Answers what a scan in global order would: the first match.
class GlobalNodeIndex {
public:
    GlobalNodeIndex(int entry_count, const Point* nodes3D, int num_local, const Point* local,
                    const std::vector<double>& tolerance)
        : nodes_(nodes3D), entry_count_(entry_count)
    {
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (int k = 1; k <= num_local; ++k) {
            const double v[3] = {local[k].x, local[k].y, local[k].z};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
            cell_ = std::max(cell_, tolerance[static_cast<size_t>(k)]);
        }
        if (!(cell_ > 0) || !std::isfinite(cell_))
            cell_ = 1.0;
        for (int l = 1; l <= entry_count; ++l) {
            const Point& g = nodes3D[l];
            if (g.name[0] == 'P')
                by_name_.emplace(g.name, l);  // keeps the first
            if (g.x < lo[0] - cell_ || g.x > hi[0] + cell_ || g.y < lo[1] - cell_ || g.y > hi[1] + cell_ ||
                g.z < lo[2] - cell_ || g.z > hi[2] + cell_)
                continue;
            grid_[key(cell_of(g.x), cell_of(g.y), cell_of(g.z))].push_back(l);
        }
    }

    int first_match(const char* name2d, const Point& node, double tol) const
    {
        int best = 0;
        if (name2d[0] == 'P') {
            auto it = by_name_.find(name2d);
            if (it != by_name_.end())
                best = it->second;
        }
        long long cx = cell_of(node.x), cy = cell_of(node.y), cz = cell_of(node.z);
        long long reach = static_cast<long long>(std::ceil(tol / cell_));
        for (long long i = cx - reach; i <= cx + reach; ++i)
            for (long long j = cy - reach; j <= cy + reach; ++j)
                for (long long k = cz - reach; k <= cz + reach; ++k) {
                    auto it = grid_.find(key(i, j, k));
                    if (it == grid_.end())
                        continue;
                    for (int l : it->second) {
                        if (best != 0 && l >= best)
                            break;
                        if (distance(nodes_[l], node) < tol)
                            best = l;
                    }
                }
        return best;
    }

    // Global node l is about to lose its P-name: the first holder of that name is looked up again.
    void renamed(int l)
    {
        std::string name = nodes_[l].name;
        auto it = by_name_.find(name);
        if (it == by_name_.end() || it->second != l)
            return;
        by_name_.erase(it);
        for (int m = l + 1; m <= entry_count_; ++m)
            if (name == nodes_[m].name) {
                by_name_.emplace(name, m);
                break;
            }
    }

private:
    long long cell_of(double v) const
    {
        double c = std::floor(v / cell_);
        return c > 4e18 ? 4000000000000000000LL : c < -4e18 ? -4000000000000000000LL : static_cast<long long>(c);
    }
    static unsigned long long key(long long i, long long j, long long k)
    {
        unsigned long long h = static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<unsigned long long>(j) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        h ^= static_cast<unsigned long long>(k) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
        return h;
    }

    const Point* nodes_;
    int entry_count_;
    double cell_ = 0;
    std::unordered_map<std::string, int> by_name_;
    std::unordered_map<unsigned long long, std::vector<int>> grid_;
};

// The global nodes present when a PLANE subregion is merged, by name and by original name, and
// by place for the matches that must lie within a hundred-millionth of the model's size (every interior node of a split region
// carries one name, so a scan of that name's nodes would grow with the whole mesh). Each local
// node finds the first global node a scan in global order would find.
class PlaneNameIndex {
public:
    PlaneNameIndex(int entry_count, const Point* nodes3D) : nodes_(nodes3D), cell_of_node_(static_cast<size_t>(entry_count) + 1)
    {
        for (int l = 1; l <= entry_count; ++l) {
            by_name_[nodes3D[l].name].insert(l);
            by_original_[nodes3D[l].name_original].insert(l);
            place(l);
        }
    }

    // First l with: the node's internal-point name as its original name; or the node's name or
    // original name shared and (a P-node of the subregion, or within NEAR).
    int first_match(const Point& node, bool by_name_alone) const
    {
        int best = 0;
        auto consider = [&](int l) {
            if (best == 0 || l < best)
                best = l;
        };
        if (node.match_name[0] != '\0')
            if (auto it = by_original_.find(node.match_name); it != by_original_.end() && !it->second.empty())
                consider(*it->second.begin());
        if (by_name_alone) {
            for (const auto* set : {find(by_name_, node.name), find(by_original_, node.name_original)})
                if (set != nullptr && !set->empty())
                    consider(*set->begin());
            return best;
        }
        const double r = NEAR * (1 + 1e-9);
        const long long x0 = cell(node.x - r), x1 = cell(node.x + r), y0 = cell(node.y - r), y1 = cell(node.y + r),
                        z0 = cell(node.z - r), z1 = cell(node.z + r);
        for (long long i = x0; i <= x1; ++i)
            for (long long j = y0; j <= y1; ++j)
                for (long long k = z0; k <= z1; ++k) {
                    auto it = grid_.find(key(i, j, k));
                    if (it == grid_.end())
                        continue;
                    for (int l : it->second) {
                        if (best != 0 && l >= best)
                            continue;
                        const Point& g = nodes_[l];
                        if ((same(g.name, node.name) || same(g.name_original, node.name_original)) &&
                            distance(g, node) < NEAR)
                            consider(l);
                    }
                }
        return best;
    }

    // Global node l takes a new name; its place may have moved as well.
    void rename(int l, const char* name)
    {
        auto it = by_name_.find(nodes_[l].name);
        if (it != by_name_.end())
            it->second.erase(l);
        by_name_[name].insert(l);
        auto& old_cell = grid_[cell_of_node_[static_cast<size_t>(l)]];
        old_cell.erase(std::find(old_cell.begin(), old_cell.end(), l));
        place(l);
    }

private:
    // The same node reached from two subregions: apart by round-off only, whatever the unit,
    // and far less than any step of a graded mesh.
    const double NEAR = model_length(1e-8);
    static const std::set<int>* find(const std::unordered_map<std::string, std::set<int>>& map, const char* key)
    {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    }
    long long cell(double v) const
    {
        double c = std::floor(v / NEAR);
        return c > 4e18 ? 4000000000000000000LL : c < -4e18 ? -4000000000000000000LL : static_cast<long long>(c);
    }
    static unsigned long long key(long long i, long long j, long long k)
    {
        unsigned long long h = static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<unsigned long long>(j) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        h ^= static_cast<unsigned long long>(k) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
        return h;
    }
    void place(int l)
    {
        const Point& g = nodes_[l];
        const unsigned long long k = key(cell(g.x), cell(g.y), cell(g.z));
        cell_of_node_[static_cast<size_t>(l)] = k;
        grid_[k].push_back(l);
    }
    const Point* nodes_;
    std::unordered_map<std::string, std::set<int>> by_name_;
    std::unordered_map<std::string, std::set<int>> by_original_;
    std::unordered_map<unsigned long long, std::vector<int>> grid_;
    std::vector<unsigned long long> cell_of_node_;
};

bool append_node(const Point& node, const QuadGenNode* node2d, bool keep_original, int* num_global, Point* nodes3D,
                 const char* where, const char* internal_error)
{
    if (*num_global + 1 > MAX_NODEL_3D) {
        node_limit_reached = 1;
        print_formatted("Increase MAX_NODEL_3D(currently=%i)\n", MAX_NODEL_3D);
        print_formatted("(Identified in %s for *globalNumNodes)\n", where);
        return false;
    }
    if (node.name[1] == '@') {
        print_formatted(internal_error, *num_global + 1, node.name);
        return false;
    }
    int g = ++*num_global;
    Point& out = nodes3D[g];
    out = Point{};
    out.x = node.x, out.y = node.y, out.z = node.z;
    out.index = g;
    copy_name(out.name, node.name);
    if (keep_original)
        copy_name(out.name_original, node.name_original);
    if (node2d != nullptr) {
        out.u = node2d->u;
        out.v = node2d->v;
    } else {
        out.u = node.u;
        out.v = node.v;
    }
    return true;
}

bool append_elements(const Patch& patch, int num_local_elements, const QuadGenElement* local_elements,
                     const std::vector<int>& to_global, int* num_global_elements, Quad4Element* elements)
{
    for (int e = 1; e <= num_local_elements; ++e) {
        const QuadGenElement& le = local_elements[e];
        if (le.nodes[0] < 0)
            continue;  // deleted by the generator
        if (*num_global_elements + 1 > MAX_NODEL_3D) {
            node_limit_reached = 1;
            print_formatted("Increase MAX_NODEL_3D(currently=%i)\n", MAX_NODEL_3D);
            return false;
        }
        Quad4Element& ge = elements[++*num_global_elements];
        for (int k = 0; k < 4; ++k)
            ge.nodes[k] = to_global[static_cast<size_t>(le.nodes[k])];
        copy_name(ge.name, le.name);
        ge.patch = patch.index;
    }
    return true;
}

}  // namespace

int add_to_global(Patch& patch, int num_curves, Curve* curves, const Point* new_points, int num_local_nodes,
                  QuadGenNode* nodes2d, Point* local_nodes, int num_local_elements, const QuadGenElement* local_elements,
                  int* num_global_nodes, Point* nodes3D, int* num_global_elements, Quad4Element* elements)
{
    auto fail = [] {
        print_message("Unsuccessful completion of add_to_global\n");
        return 0;
    };
    if (patch.type == PATCH_PLANE)
        print_message("Warning: PLANE patch passed into add_to_global.\n");
    print_formatted("\n\nadd_to_global() entered\n  num_nodes=%i globalNumNodes=%i\n", num_local_nodes, *num_global_nodes);
    if (!restore_split_names(false, num_curves, curves, new_points, num_local_nodes, nodes2d, local_nodes))
        return fail();
    name_arc_midpoints(num_curves, curves, num_local_nodes, nodes2d, local_nodes);

    std::vector<int> to_global;
    try {
        to_global.assign(static_cast<size_t>(num_local_nodes) + 1, 0);
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory in add_to_global() for array  nodes_global[].\n");
        return fail();
    }
    const int entry_count = *num_global_nodes;
    std::vector<double> tolerance(static_cast<size_t>(num_local_nodes) + 1, 0.0);
    for (int k = 1; k <= num_local_nodes; ++k) {
        int neighbour = (k == 1) ? (num_local_nodes >= 2 ? 2 : 1) : k - 1;
        tolerance[static_cast<size_t>(k)] = COINCIDENCE_TOL_ * distance(local_nodes[k], local_nodes[neighbour]);
    }
    GlobalNodeIndex index(entry_count, nodes3D, num_local_nodes, local_nodes, tolerance);
    for (int k = 1; k <= num_local_nodes; ++k) {
        const Point& node = local_nodes[k];
        // The first global node (in global order) that has the node's P-name or lies within the tolerance.
        int match = index.first_match(nodes2d[k].name, node, tolerance[static_cast<size_t>(k)]);
        if (match != 0) {
            Point& g = nodes3D[match];
            if (g.name[0] == 'P' && (node.name[0] == 'C' || node.name[0] == 'Q')) {
                index.renamed(match);
                copy_name(g.name, node.name);
                print_message("\nInfo in ADDTOGLO(): 2nd section detection.\n");
            }
        } else {
            if (!append_node(node, &nodes2d[k], false, num_global_nodes, nodes3D, "ADDTOGLO.C",
                             "Internal error in ADDTOGLO.C: \n  nodes3D[%i].name=%s\n"))
                return fail();
            match = *num_global_nodes;
        }
        to_global[static_cast<size_t>(k)] = match;
    }
    if (!append_elements(patch, num_local_elements, local_elements, to_global, num_global_elements, elements))
        return fail();
    return 1;
}

int add_to_global_plane(Patch& patch, int num_curves, Curve* curves, const Point* new_points, int num_local_nodes,
                        QuadGenNode* nodes2d, Point* local_nodes, int num_local_elements,
                        const QuadGenElement* local_elements, int* num_global_nodes, Point* nodes3D,
                        int* num_global_elements, Quad4Element* elements, int* num_pending, Point* pending)
{
    auto fail = [] {
        print_message("Unsuccessful completion of add_to_global_plane()\n");
        return 0;
    };
    print_formatted("add_to_global_plane() entered.   globalNumNodes=%i\n", *num_global_nodes);
    if (!restore_split_names(true, num_curves, curves, new_points, num_local_nodes, nodes2d, local_nodes))
        return fail();
    name_arc_midpoints(num_curves, curves, num_local_nodes, nodes2d, local_nodes);
    for (int l = 1; l <= *num_global_nodes; ++l)
        if (nodes3D[l].name[1] == '@')
            print_formatted("Error detected in ADDTOG_P.C: globalNodes3D[%5i].name=%s\n", l, nodes3D[l].name);

    // Local nodes first, then the pending records, go through one merge.
    const int total = num_local_nodes + *num_pending;
    std::vector<int> to_global;
    std::vector<char> unprocessed;
    try {
        to_global.assign(static_cast<size_t>(total) + 1, 0);
        unprocessed.assign(static_cast<size_t>(num_local_nodes) + 1, 0);
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory in add_to_global() for array\n  local_indexes_of_unprocessed_PINT_nodes[].\n");
        return fail();
    }
    for (int k = 1; k <= num_local_nodes; ++k)
        unprocessed[static_cast<size_t>(k)] = local_nodes[k].match_name[0] != '\0';

    const int entry_count = *num_global_nodes;
    PlaneNameIndex index(entry_count, nodes3D);
    for (int i = 1; i <= total; ++i) {
        bool is_local = i <= num_local_nodes;
        Point& node = is_local ? local_nodes[i] : pending[i - num_local_nodes];
        const bool by_name_alone = is_local && nodes2d[i].name[0] == 'P';
        int match = index.first_match(node, by_name_alone);
        if (match != 0 && node.match_name[0] != '\0' && same(node.match_name, nodes3D[match].name_original)) {
            Point& g = nodes3D[match];
            g.x = node.x, g.y = node.y, g.z = node.z;
            index.rename(match, node.name);
            copy_name(g.name, node.name);
            node.match_name[0] = '\0';
        }
        if (match == 0) {
            if (!append_node(node, is_local ? &nodes2d[i] : nullptr, true, num_global_nodes, nodes3D, "QUAD_QGI.C",
                             "Internal error in ADDTOG_P.C:\n---- nodes3D[%i].name=%s\n"))
                return fail();
            match = *num_global_nodes;
        }
        to_global[static_cast<size_t>(i)] = match;
    }
    if (!append_elements(patch, num_local_elements, local_elements, to_global, num_global_elements, elements))
        return fail();

    // The pending list keeps the internal-point nodes that are still unmatched.
    for (int k = 1; k <= num_local_nodes; ++k) {
        if (!unprocessed[static_cast<size_t>(k)] || local_nodes[k].match_name[0] == '\0')
            continue;
        if (*num_pending >= PENDING_PINT_CAPACITY) {
            print_formatted("Increase the capacity of the pending PINT list (currently %i) in ADDTOG_P.C\n",
                            PENDING_PINT_CAPACITY);
            return fail();
        }
        pending[++*num_pending] = local_nodes[k];
    }
    auto compact = [&] {
        int kept = 0;
        for (int r = 1; r <= *num_pending; ++r)
            if (pending[r].match_name[0] != '\0')
                pending[++kept] = pending[r];
        *num_pending = kept;
    };
    compact();
    for (int r = 1; r <= *num_pending; ++r) {
        Point& rec = pending[r];
        for (int l = 1; l <= *num_global_nodes; ++l) {
            Point& g = nodes3D[l];
            if (!same(rec.match_name, g.name_original))
                continue;
            g.x = rec.x, g.y = rec.y, g.z = rec.z;
            copy_name(g.name, rec.name);
            rec.match_name[0] = '\0';
            break;
        }
    }
    compact();
    return 1;
}

}  // namespace tessaline
