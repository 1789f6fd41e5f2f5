// A straight connector curve between two existing points, its steps graded linearly from one
// end to the other over an even number of segments, and its clearance test. The hole removal
// and the trees use both.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

// Points the mesher places closer than this fraction of the model's size coincide (a connector
// through a point): the model's own size, so that a kilometre model's millimetre steps pass as
// its metre drawing's do.
constexpr double COINCIDENT_FRACTION = 1e-7;
// Cells much wider than the distance looked for: a query mostly touches one cell.
constexpr double COINCIDENCE_CELL_FRACTION = 1e-4;
// Upper limit on the segments of one connector. It is even because the grading loop accepts an
// even k alone, and the loop writes T up to index MAX_T_STEPS + 1, which the buffer's size must
// cover.
constexpr int MAX_T_STEPS = 1998;

// Goes by the first four characters, so a longer name that starts with PINT counts as well.
bool is_pint(const Point& p) { return std::strncmp(p.name, "PINT", 4) == 0; }
// A NaN coordinate fails as well, since comparisons with NaN are false. Such a value must not
// reach the cell computation, where its conversion to an integer has no defined result.
bool finite(const Point& p) { return std::fabs(p.x) < 1e15 && std::fabs(p.y) < 1e15 && std::fabs(p.z) < 1e15; }

// Mixes three cell indices into one key in unsigned arithmetic, where wrap-around is well defined.
// Two different cells may share a key; that merely adds candidates to a bucket, so whoever visits
// them must still test the real distance.
unsigned long long cell_key(long long i, long long j, long long k)
{
    unsigned long long h = static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<unsigned long long>(j) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
    h ^= static_cast<unsigned long long>(k) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
    return h;
}

// Points bucketed by cells of side h: the candidates within r of a point are in the cells
// within ceil(r / h) of its own.
struct PointBuckets {
    // Has to be set before the first add: a point is filed by the value h had at that moment, and
    // a later change would make lookups search other cells.
    double h = 1;
    // The ids are whatever the caller files: point numbers in the coincidence search, positions in
    // entries_ in the clearance grid.
    std::unordered_map<unsigned long long, std::vector<int>> cells;
    // Rounds down rather than towards zero, so cells have the same width on both sides of the
    // origin: with h = 1, -0.5 falls in cell -1 and 0.5 in cell 0.
    long long cell(double v) const { return static_cast<long long>(std::floor(v / h)); }
    void add(const Point& p, int id) { cells[cell_key(cell(p.x), cell(p.y), cell(p.z))].push_back(id); }
    // Every cell that the cube of half-side r about p touches.
    template <class F>
    void near(const Point& p, double r, F visit) const
    {
        // With h = 1, r = 0.2 and p.x = 3.9 the range is cells 3 to 4, so a neighbour just across
        // the cell border is found. The work grows with the cube of r / h, which is why r should
        // stay small against h or be checked by the caller first.
        const long long x0 = cell(p.x - r), x1 = cell(p.x + r), y0 = cell(p.y - r), y1 = cell(p.y + r),
                        z0 = cell(p.z - r), z1 = cell(p.z + r);
        for (long long a = x0; a <= x1; ++a)
            for (long long b = y0; b <= y1; ++b)
                for (long long c = z0; c <= z1; ++c) {
                    // find leaves the map as it is, where operator[] would insert an empty bucket
                    // for each vacant cell looked at.
                    auto it = cells.find(cell_key(a, b, c));
                    if (it != cells.end())
                        for (int id : it->second)
                            visit(id);
                }
    }
};

// Points 1..known_points share the buckets, and their own first pair, with the previous call
// that had the same table and count; the hole removal resets it at every call.
struct CoincidenceCache {
    // Compared by address alone: if a known point is moved within the same table, the cached
    // buckets and pair stay as they were until reset_coincidence_cache is called.
    const Point* table = nullptr;
    int known_points = 0;
    PointBuckets buckets;
    // The lowest coincident pair among the known points, first < second; 0 and 0 when they hold
    // none.
    int first = 0, second = 0;
};
CoincidenceCache coincidence_cache;

// Orders pairs by the first index, then the second: (2,9) comes before (3,4), and (2,5) before
// (2,9). The pair reported therefore doesn't depend on the order in which the hash cells are
// visited.
bool earlier(int i, int j, int best_i, int best_j) { return best_i == 0 || i < best_i || (i == best_i && j < best_j); }

}  // namespace

// The null table matches no real one, so the next search files its known points again.
void reset_coincidence_cache() { coincidence_cache = CoincidenceCache{}; }

// Returns the lowest pair of coincident points among 1..n, or false with both outputs 0. The known
// points are searched once and kept; later calls with the same table and count search just the
// points after them, which keeps repeated connector building cheap.
bool first_coincident_pair(int n, const Point* points, int* first, int* second, int known_points)
{
    const double COINCIDENT = model_length(COINCIDENT_FRACTION), COINCIDENCE_CELL = model_length(COINCIDENCE_CELL_FRACTION);
    CoincidenceCache& cache = coincidence_cache;
    auto close = [&](int i, int j) {
        const Point& p = points[i];
        const Point& q = points[j];
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z)) < COINCIDENT;
    };
    // The cell side is part of the test because it follows the model's size: once that changes,
    // the buckets and the tolerance behind the cached pair no longer apply. A count below 1 leaves
    // nothing to reuse.
    if (known_points < 1 || cache.table != points || cache.known_points != known_points || cache.buckets.h != COINCIDENCE_CELL) {
        cache = CoincidenceCache{};
        cache.buckets.h = COINCIDENCE_CELL;
        cache.table = points;
        cache.known_points = std::max(known_points, 0);
        // A point is looked up before it is filed, so it can't match itself and a pair comes out
        // once, with i < j.
        for (int j = 1; j <= cache.known_points; ++j) {
            const Point& q = points[j];
            // A point skipped here is not filed either, so it can be neither half of a pair.
            if (is_pint(q) || !finite(q))
                continue;
            cache.buckets.near(q, COINCIDENT, [&](int i) {
                if (close(i, j) && earlier(i, j, cache.first, cache.second)) {
                    cache.first = i;
                    cache.second = j;
                }
            });
            cache.buckets.add(q, j);
        }
    }
    // The search goes on from the cached pair, and a new pair replaces it only when it is earlier:
    // with (5,9) cached, point 20 lying on point 3 gives (3,20).
    int best_i = cache.first, best_j = cache.second;
    // The points after the known ones, against the known ones and against each other.
    PointBuckets fresh;
    fresh.h = COINCIDENCE_CELL;
    // New points go to the local buckets and not to the cache, which must hold exactly the known
    // points when the next call reuses it.
    for (int j = cache.known_points + 1; j <= n; ++j) {
        const Point& q = points[j];
        if (is_pint(q) || !finite(q))
            continue;
        auto consider = [&](int i) {
            if (close(i, j) && earlier(i, j, best_i, best_j)) {
                best_i = i;
                best_j = j;
            }
        };
        cache.buckets.near(q, COINCIDENT, consider);
        fresh.near(q, COINCIDENT, consider);
        fresh.add(q, j);
    }
    *first = best_i;
    *second = best_j;
    return best_i != 0;
}

// Returns 1 when the connector is built and 0 after a message. On 0 the curve and point counters
// may already have been raised, so a caller that wants to go on must restore them itself. The
// signed curves curve_a and curve_b supply the ids of the two defining points, while start and end
// are the mesh nodes.
int transform_segment_to_QL_lin_step(int patch, int start, int end, double step_start, double step_end,
                                     int* num_points, Point* points, int curve_a, int curve_b, int* num_curves,
                                     Curve* curves, Patch* patches, int known_points)
{
    const Patch& pt = patches[patch];
    // Stretches or shrinks the first step alone, by the patch's ref: 0.1 or less gives 1.3, up to
    // 0.2 gives 1.1, and anything above gives 0.9.
    const double f = pt.ref <= 0.1 ? 1.3 : (pt.ref <= 0.2 ? 1.1 : 0.9);
    // The grading loop advances by these steps, so a vanishing one would hardly move it along the
    // segment.
    if (step_start < model_length(1e-9) || step_end < model_length(1e-9)) {
        print_formatted("*** Error upon entry to MULT_CL1: step(s) too small: ***\n***  step_start=%g  step_end=%g  "
                        "***\n\n ",
                        step_start, step_end);
        return 0;
    }
    if (++*num_curves > MAX_CURVES) {
        print_formatted("Increase MAX_CURVES (currently=%i)\n     (detected in MULT_CO1)", MAX_CURVES);
        return 0;
    }
    const int c = *num_curves;
    Curve& cv = curves[c];
    cv = Curve{};
    const Point& S = points[start];
    const Point& E = points[end];
    char name[32];
    // The remainder keeps the number within four digits: curve 12345 is named QLcR2345. Names can
    // thus repeat, and the index is what identifies a curve.
    std::snprintf(name, sizeof name, "QLcR%04i", c % 10000);
    copy_name(cv.name, name);
    cv.num_points = 2;
    copy_name(cv.points_name[1], S.name);
    copy_name(cv.points_name[2], E.name);
    // Taken from the steps as passed in, before any reduction further down.
    cv.step = (step_start + step_end) / 2;
    cv.bbox[0] = std::min(S.x, E.x);
    cv.bbox[1] = std::min(S.y, E.y);
    cv.bbox[2] = std::min(S.z, E.z);
    cv.bbox[3] = std::max(S.x, E.x);
    cv.bbox[4] = std::max(S.y, E.y);
    cv.bbox[5] = std::max(S.z, E.z);
    cv.centre.set({UNSET_COORDINATE, UNSET_COORDINATE, UNSET_COORDINATE});
    const Vec3 A = Vec3::of(S), D = Vec3::of(E) - Vec3::of(S);
    const double L = D.length();
    cv.length = L;
    // Once either step exceeds the length, both are held against half of it: with L = 1, steps 2
    // and 0.1 become 0.5 and 0.1. Steps of 0.6 and 0.3 don't enter this branch and stay.
    if (L < step_start || L < step_end) {
        print_formatted("length=%g  step_start=%g  step_end=%g\n", L, step_start, step_end);
        print_message(" In MULT_CL1: step_start and/or step_end too large.\n");
        if (step_start > 0.499999 * L)
            step_start = 0.5 * L;
        if (step_end > 0.499999 * L)
            step_end = 0.5 * L;
        print_formatted("   Reduced to: step_start=%g  step_end=%g\n", step_start, step_end);
    }
    copy_name(cv.name_original, pt.name_original);
    cv.index = c;
    // The defining point at which a signed curve begins: its first one when run forwards, its last
    // one when the sign is negative.
    auto defining = [&](int signed_curve) {
        const Curve& g = curves[std::abs(signed_curve)];
        return signed_curve > 0 ? g.points_id[1] : g.points_id[g.num_points];
    };
    cv.points_id[1] = defining(curve_a);
    cv.points_id[2] = defining(curve_b);

    // Kept between calls to save the allocation; assign clears what the previous connector left.
    static thread_local std::vector<double> T;
    T.assign(MAX_T_STEPS + 4, 0.0);
    const double s0 = f * step_start;
    // The step at distance t from the start is s0 + slope * t, which is s0 at t = 0 and step_end
    // at t = L.
    const double slope = L > 0 ? (step_end - s0) / L : 0;
    T[1] = 0;
    T[2] = s0;
    int n = 0;
    // Example with L = 1 and both s0 and step_end 0.3: T runs 0, 0.3, 0.6, 0.9, 1.2. The 0.9 is
    // reached at k = 3, which is odd, so the loop ends at k = 4 with n = 4 segments.
    for (int k = 2; k <= MAX_T_STEPS; ++k) {
        T[k + 1] = T[k] + s0 + slope * T[k];
        // Stopping within half an end step of L avoids a sliver as the last segment; the scaling
        // below takes up the difference.
        if (k % 2 == 0 && T[k + 1] >= L - step_end / 2) {
            n = k;
            break;
        }
    }
    if (n == 0) {
        print_message("In MULT_CL1: t-coord. building loop exceeded\n 1999 steps. Stop.\n");
        return 0;
    }
    // Stretches or shrinks all distances alike so that the last one lands on L, keeping the ratios
    // between steps. In the example above 1.2 becomes 1 and the steps become 0.25.
    const double scale = L / T[n + 1];
    for (int k = 1; k <= n + 1; ++k)
        T[k] *= scale;
    T[n + 1] = L;
    cv.nodes_id[1] = start;
    // Creates the n - 1 interior nodes; the two ends reuse existing points, so neighbouring curves
    // share them.
    for (int k = 2; k <= n; ++k) {
        if (++*num_points > MAX_NEW_POINTS) {
            print_formatted(" Increase MAX_NEW_POINTS in tessalin (currently =%i) \n    (in MULT_CO1)\n", MAX_NEW_POINTS);
            return 0;
        }
        const int ip = *num_points;
        Point& p = points[ip];
        p = Point{};
        const Vec3 at = A + D * (T[k] / L);
        p.x = at.x;
        p.y = at.y;
        p.z = at.z;
        p.index = ip;
        std::snprintf(p.name, sizeof p.name, "P$%06i", ip % 1000000);
        p.curve = c;
        copy_name(p.name_original, pt.name_original);
        cv.nodes_id[k] = ip;
    }
    cv.nodes_id[n + 1] = end;
    cv.num_nodes = n + 1;

    int i = 0, j = 0;
    // Searches the whole point table and not just the new nodes, so a pair elsewhere also makes
    // the call fail.
    if (first_coincident_pair(*num_points, points, &i, &j, known_points)) {
        const Point& p = points[i];
        const Point& q = points[j];
        print_formatted("Error in MULT_CL1: two coincident points:\n%s(%25.15lf,%25.10lf,%25.10lf)\n"
                        "%s(%25.15lf,%25.10lf,%25.10lf)\n",
                        p.name, p.x, p.y, p.z, q.name, q.x, q.y, q.z);
        return 0;
    }
    return 1;
}

// ------------------------------------------------------------------ clearance

class ClearanceGrid {
public:
    // Reason of each entry: 1 outer boundary, 2 hole, 3 tree, 4 internal point.
    ClearanceGrid(int num_leading, const Point* points, const Curve* curves, const Patch& pt)
    {
        // Takes in both end nodes, so a corner shared by two curves is entered twice, which
        // doesn't alter a query's answer.
        auto add_curve = [&](int c, int reason) {
            const Curve& cv = curves[std::abs(c)];
            for (int m = 1; m <= cv.num_nodes; ++m)
                entries_.push_back({cv.nodes_id[m], reason});
        };
        for (int k = 1; k <= pt.num_curves; ++k)
            add_curve(pt.curves_id[k], 1);
        for (int h = 1; h <= pt.num_holes; ++h)
            for (int k = 1; k <= pt.holes[h].num_curves; ++k)
                add_curve(pt.holes[h].curves_id[k], 2);
        for (int t = 1; t <= pt.num_trees; ++t) {
            const Tree& tree = pt.trees[t];
            // The slot count bounds the read as well as num_curves does, and a zero id marks a
            // slot without a curve.
            for (int k = 1; k <= tree.num_curves && k < tree.curve_slots(); ++k)
                if (tree.id_curves_in_tree[k] != 0)
                    add_curve(tree.id_curves_in_tree[k], 3);
        }
        for (int ip = 1; ip <= num_leading; ++ip) {
            const Point& p = points[ip];
            // A PINT point that carries a step or a radius is left out.
            if (is_pint(p) && p.step == 0 && p.PINT_rad == 0)
                entries_.push_back({ip, 4});
        }
        // With no entries the bounds stay inverted, the extent remains 0 and the cell side falls
        // back to its lower limit.
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (const Entry& e : entries_) {
            const double v[3] = {points[e.point].x, points[e.point].y, points[e.point].z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
        double extent = 0;
        for (int a = 0; a < 3; ++a)
            extent = std::max(extent, hi[a] - lo[a]);
        // Aims at about one entry per cell for points spread over a plane: 400 entries across an
        // extent of 10 give a side of 0.5. The lower limit prevents a division by zero when all
        // entries coincide.
        buckets_.h = std::max(extent / std::sqrt(std::max<double>(1.0, static_cast<double>(entries_.size()))), 1e-9);
        for (size_t k = 0; k < entries_.size(); ++k)
            buckets_.add(points[entries_[k].point], static_cast<int>(k));
        // The table is borrowed, so it must outlive the grid, and the entered points must not
        // move, as their cells were fixed above.
        points_ = points;
    }

    // The lowest reason among the points not farther than g from p, the ignored ones left out; 0 for none.
    int nearest_reason(const Point& p, double g, const int ignore_bound[3], const int ignore_other[3]) const
    {
        int reason = 0;
        auto visit = [&](int k) {
            const Entry& e = entries_[static_cast<size_t>(k)];
            // Only a lower reason can still change the answer, so the distance test is skipped for
            // the rest.
            if (reason != 0 && e.reason >= reason)
                return;
            // The outer boundary has its own three ignored points, holes and trees share the other
            // three, and internal points are tested without exception.
            const int* ignored = e.reason == 1 ? ignore_bound : (e.reason == 4 ? nullptr : ignore_other);
            if (ignored && (e.point == ignored[0] || e.point == ignored[1] || e.point == ignored[2]))
                return;
            const Point& q = points_[e.point];
            double d = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
            if (d <= g)
                reason = e.reason;
        };
        // Upper bound on the cells per axis, in floating point so that a large g can't overflow.
        // With g = 1 and h = 0.3 it is 9, or 729 cells; a grid of 400 entries is then quicker to
        // scan whole. Both ways give the same answer, since visit tests the distance.
        const double cells = std::ceil(g / buckets_.h) * 2 + 1;
        if (cells * cells * cells > static_cast<double>(entries_.size()))
            for (size_t k = 0; k < entries_.size(); ++k)
                visit(static_cast<int>(k));
        else
            buckets_.near(p, g, visit);
        return reason;
    }

private:
    struct Entry {
        int point;
        // Doubles as the precedence: the lower number wins when several entries are too close.
        int reason;
    };
    std::vector<Entry> entries_;
    PointBuckets buckets_;
    const Point* points_ = nullptr;
};

std::shared_ptr<const ClearanceGrid> make_clearance_grid(int num_leading, const Point* points, const Curve* curves,
                                                         const Patch& pt)
{
    // A caller may keep the result for several connectors, as long as the patch's curves and the
    // points stay unchanged.
    return std::make_shared<const ClearanceGrid>(num_leading, points, curves, pt);
}

// Returns 1 when the interior nodes of the connector keep their distance, else 0 with the reason
// code of what is too close. The prev, own and next arguments are point numbers around the
// connector's two ends, where closeness is unavoidable.
int check_connector_against_distances(int num_leading, const Point* points, const Curve* curves, int patch,
                                      const Patch* patches, int curve, double factor, int bound_prev, int bound,
                                      int bound_next, int hole_prev, int hole, int hole_next, int* reason,
                                      const ClearanceGrid* grid)
{
    *reason = 0;
    const Curve& cv = curves[curve];
    // Without an interior node there is nothing to test, and the connector passes.
    if (cv.num_nodes < 3)
        return 1;
    // Holds a grid built for this call until the return, so the raw pointer stays valid.
    std::shared_ptr<const ClearanceGrid> own;
    if (grid == nullptr) {
        own = make_clearance_grid(num_leading, points, curves, patches[patch]);
        grid = own.get();
    }
    const int ignore_bound[3] = {bound_prev, bound, bound_next};
    const int ignore_other[3] = {hole_prev, hole, hole_next};
    for (int m = 2; m <= cv.num_nodes - 1; ++m) {
        const Vec3 P = Vec3::of(points[cv.nodes_id[m]]);
        // The distance demanded is the mean of the two adjoining segments times factor: 0.2 and
        // 0.3 with factor 0.8 ask for 0.2. It thus follows the connector's own grading.
        const double g = ((P - Vec3::of(points[cv.nodes_id[m - 1]])).length() +
                          (P - Vec3::of(points[cv.nodes_id[m + 1]])).length()) /
                         2 * factor;
        *reason = grid->nearest_reason(points[cv.nodes_id[m]], g, ignore_bound, ignore_other);
        // Ends at the first offending node, so the reason belongs to that node and need not be the
        // lowest along the connector.
        if (*reason != 0)
            return 0;
    }
    return 1;
}

}  // namespace tessaline
