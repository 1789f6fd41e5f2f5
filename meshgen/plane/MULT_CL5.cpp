// divide_line_2_on_tree: a long straight tree curve cut two mesh steps from its start.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "meshgen/input_checks.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

// Outcome of the latest divide_line_2_on_tree call: cleared on entry and set to 1 once the new
// curve is entered in the tree and the patches.
int last_cut = 0;

// The first pair (in index order) of distinct points closer than a ten-millionth of the model's
// size, PINT points left out.
bool report_coincident_points(int num_points, const Point* points)
{
    const double tol = model_length(1e-7);
    std::unordered_map<unsigned long long, std::vector<int>> cells;
    // The cell side equals the tolerance, so two points closer than that differ by at most one
    // cell along an axis, and the 27 cells around a point are enough to search.
    auto cell = [tol](double v) { return static_cast<long long>(std::floor(v / tol)); };
    auto key = [](long long i, long long j, long long k) {
        unsigned long long h = static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<unsigned long long>(j) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        h ^= static_cast<unsigned long long>(k) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
        return h;
    };
    int best_i = 0, best_j = 0;
    for (int j = 1; j <= num_points; ++j) {
        const Point& q = points[j];
        // Also drops NaN and huge coordinates, which have no usable cell index.
        if (std::strncmp(q.name, "PINT", 4) == 0 || !(std::fabs(q.x) < 1e15 && std::fabs(q.y) < 1e15 && std::fabs(q.z) < 1e15))
            continue;
        long long cx = cell(q.x), cy = cell(q.y), cz = cell(q.z);
        for (long long a = cx - 1; a <= cx + 1; ++a)
            for (long long b = cy - 1; b <= cy + 1; ++b)
                for (long long c = cz - 1; c <= cz + 1; ++c) {
                    auto it = cells.find(key(a, b, c));
                    if (it == cells.end())
                        continue;
                    for (int i : it->second) {
                        const Point& p = points[i];
                        double d = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
                        // Keeps the lowest pair whatever order the cells come in: (2,9) gives way
                        // to (2,5) but not to (3,4). The distance test also discards points that
                        // share a hash key by chance.
                        if (d < tol && (best_i == 0 || i < best_i || (i == best_i && j < best_j))) {
                            best_i = i;
                            best_j = j;
                        }
                    }
                }
        // Filed after its own search, so a point isn't compared with itself and i < j holds.
        cells[key(cx, cy, cz)].push_back(j);
    }
    if (best_i == 0)
        return false;
    const Point& p = points[best_i];
    const Point& q = points[best_j];
    print_formatted("In MULT_CL5: two coincident points:\n%s(%25.15lf,%25.10lf,%25.10lf)\n%s(%25.15lf,%25.10lf,%25.10lf)\n",
                    p.name, p.x, p.y, p.z, q.name, q.x, q.y, q.z);
    return true;
}

}  // namespace

// Tells a caller whether the last call cut anything, which the return value can't: that is 1 with
// or without a cut.
int tree_curve_cut() { return last_cut; }

// Cuts the curve, adds the new piece to the tree, then has the patches that list the curve
// updated. Returns 0 after an error message.
int divide_line_2_on_tree(int patch, int tree, int curve, int* num_points, Point* points, int* num_curves,
                          Curve* curves, int num_patches, Patch* patches)
{
    int cut = 0;
    last_cut = 0;
    if (!cut_straight_curve(curve, 2, 2, "P@%06i", "Increase MAX_CONTROL_POINTS (curr.%i) (MULT_CL5)\n", num_points,
                            points, num_curves, curves, &cut))
        return 0;
    // Leaving the curve whole is a success, and the tree and patches need no update.
    if (!cut)
        return 1;
    Patch& p = patches[patch];
    if (p.num_edges != 1) {
        print_formatted("MULT_CL5 internal error: patches[%i].num_edges=%i; must be =1\n", patch, p.num_edges);
        return 0;
    }
    Tree& t = p.trees[tree];
    // Two bounds apply: the fixed maximum and the slots this tree really has, where the new index
    // must stay below curve_slots().
    if (t.num_curves + 1 > MAX_CURVES_PER_TREE || t.num_curves + 1 >= t.curve_slots()) {
        print_formatted("Increase MAX_CURVES_PER_TREE(currently=%i)\n", MAX_CURVES_PER_TREE);
        return 0;
    }
    // The new piece is the last curve in the table and goes to the end of the tree's list, so list
    // order needn't follow the order along the tree. The old curve keeps its slot.
    ++t.num_curves;
    copy_name(t.curves_name[t.num_curves], curves[*num_curves].name);
    t.id_curves_in_tree[t.num_curves] = *num_curves;
    insert_split_curve_into_patches(curve, num_curves, curves, patch, num_patches, patches);
    last_cut = 1;
    // The cut is already recorded by now, so tree_curve_cut() gives 1 even when this check makes
    // the call fail.
    if (report_coincident_points(*num_points, points))
        return 0;
    return 1;
}

}  // namespace tessaline
