// The transfinite surface of a four-edged patch: a grid from the edges' merged parameters,
// Coons interpolation inside, arc-length (u,v) per grid line, the cells and their boxes.

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

// Turns the four point lists around a patch into a grid, measures that grid and cuts it into
// quadrilateral cells. sortIndex followed by removeDuplicates reduces a parameter list to
// ascending, distinct values. interpolateTransfiniteSurface fills the 1-based grid, where point
// (t, o) sits at (o - 1) * N13 + t, and the later grid routines use that same numbering.
// buildTransfiniteCells must run before computeCellBoundingBoxes, which follows the vertex numbers
// left in the shared SurfaceState. That state is one static object, so a later patch overwrites an
// earlier one's cells.
SurfaceState& surface_state()
{
    static SurfaceState state;
    return state;
}

namespace {

double dist(const GridPoint& a, const GridPoint& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Restores the max-heap order of index[root..end] by values, for a root whose two subtrees are
// already heaps. Slots count from 1, so the children of slot r are 2r and 2r + 1.
void sift_down(int root, int end, const double* values, int* index)
{
    while (2 * root <= end) {
        int child = 2 * root;
        if (child < end && values[index[child + 1]] > values[index[child]])
            ++child;
        if (values[index[child]] <= values[index[root]])
            return;
        std::swap(index[root], index[child]);
        root = child;
    }
}

// s[1..n]: relative cumulative chord length; i/n when the list has no length.
void relative_lengths(int n, const GridPoint* p, double* s)
{
    s[1] = 0;
    for (int i = 1; i < n; ++i)
        s[i + 1] = s[i] + dist(p[i + 1], p[i]);
    if (s[n] > model_length(1e-9)) {
        const double total = s[n];
        for (int i = 1; i <= n; ++i)
            s[i] /= total;
    } else {
        for (int i = 1; i <= n; ++i)
            s[i] = static_cast<double>(i) / n;
    }
}

}  // namespace

// Heapsort that permutes index and leaves values untouched: values 5, 2, 9 give index 2, 1, 3.
// Equal values may come out in either order.
void sortIndex(int n, const double* values, int* index)
{
    if (n <= 0)
        return;
    for (int j = 1; j <= n; ++j)
        index[j] = j;
    for (int root = n / 2; root >= 1; --root)
        sift_down(root, n, values, index);
    for (int end = n; end > 1; --end) {
        std::swap(index[1], index[end]);
        sift_down(1, end - 1, values, index);
    }
}

// Expects index to sort values ascending, as sortIndex leaves it. On success values[1..*out_count]
// is itself sorted, so the old index no longer fits it. An empty list returns 0 just as lack of
// memory does, but with *out_count set to 0.
int removeDuplicates(int n, int* out_count, const int* index, double* values)
{
    std::vector<double> newValues;
    try {
        newValues.reserve(static_cast<size_t>(n) + 11);
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory for array newValues[] in surfer\n");
        return 0;
    }
    *out_count = n;
    if (n == 0)
        return 0;
    // Each value is compared with its next neighbour, and the last of a close run survives: 0.3,
    // 0.30005, 0.7 becomes 0.30005, 0.7. A chain of small gaps collapses to one value even when
    // its ends are further apart than 1e-4.
    for (int i = 1; i <= n; ++i) {
        double value = values[index[i]];
        if (i == n || values[index[i + 1]] - value > 1e-4)
            newValues.push_back(value);
    }
    *out_count = static_cast<int>(newValues.size());
    // Copied back after the scan, since index refers to the old positions while it is being read.
    for (int i = 1; i <= *out_count; ++i)
        values[i] = newValues[static_cast<size_t>(i - 1)];
    return 1;
}

// Edges 1 and 3 run along t with N13 points, edges 4 and 2 along o with N24. Opposite edges must
// run in the same direction, because point t of edge 1 is paired with point t of edge 3.
int interpolateTransfiniteSurface(int N13, int N24, const GridPoint* coords1, const GridPoint* coords2,
                                  const GridPoint* coords3, const GridPoint* coords4, GridPoint* trf_coords)
{
    std::vector<double> s1, s2, s3, s4;
    try {
        s1.assign(static_cast<size_t>(N13) + 11, 0.0);
        s3.assign(static_cast<size_t>(N13) + 11, 0.0);
        s2.assign(static_cast<size_t>(N24) + 11, 0.0);
        s4.assign(static_cast<size_t>(N24) + 11, 0.0);
    } catch (const std::bad_alloc&) {
        print_message("Out of memory for arc1[] ... arc4[] in surfer\n");
        return 0;
    }
    auto at = [&](int t, int o) -> GridPoint& { return trf_coords[(o - 1) * N13 + t]; };
    for (int t = 1; t <= N13; ++t) {
        at(t, 1) = coords1[t];
        at(t, N24) = coords3[t];
    }
    for (int o = 1; o <= N24; ++o) {
        at(1, o) = coords4[o];
        at(N13, o) = coords2[o];
    }
    relative_lengths(N13, coords1, s1.data());
    relative_lengths(N13, coords3, s3.data());
    relative_lengths(N24, coords2, s2.data());
    relative_lengths(N24, coords4, s4.data());
    const GridPoint c11 = at(1, 1), cn1 = at(N13, 1), c1n = at(1, N24), cnn = at(N13, N24);
    for (int o = 2; o <= N24 - 1; ++o) {
        const double b = (s2[static_cast<size_t>(o)] + s4[static_cast<size_t>(o)]) / 2;
        const GridPoint left = at(1, o), right = at(N13, o);
        for (int t = 2; t <= N13 - 1; ++t) {
            const double a = (s1[static_cast<size_t>(t)] + s3[static_cast<size_t>(t)]) / 2;
            const GridPoint bottom = at(t, 1), top = at(t, N24);
            // Adding the two edge blends counts the corner surface twice, hence its subtraction.
            // In a flat unit square with a = b = 0.5, x is 0 + 0.5 + 0.25 + 0.25 less 0.5, which
            // is 0.5.
            auto blend = [&](double GridPoint::*c) {
                return (1 - a) * left.*c + a * right.*c + (1 - b) * bottom.*c + b * top.*c -
                       (1 - a) * (1 - b) * c11.*c - a * (1 - b) * cn1.*c - (1 - a) * b * c1n.*c - a * b * cnn.*c;
            };
            at(t, o) = GridPoint{blend(&GridPoint::x), blend(&GridPoint::y), blend(&GridPoint::z)};
        }
    }
    return 1;
}

void computeGridArcLengthCoords(int N13, int N24, const GridPoint* trf_coords, PointUV* uv)
{
    auto idx = [&](int t, int o) { return (o - 1) * N13 + t; };
    for (int o = 1; o <= N24; ++o) {
        uv[idx(1, o)].u = 0;
        for (int t = 1; t < N13; ++t)
            uv[idx(t + 1, o)].u = uv[idx(t, o)].u + dist(trf_coords[idx(t + 1, o)], trf_coords[idx(t, o)]);
    }
    for (int t = 1; t <= N13; ++t) {
        uv[idx(t, 1)].v = 0;
        for (int o = 1; o < N24; ++o)
            uv[idx(t, o + 1)].v = uv[idx(t, o)].v + dist(trf_coords[idx(t, o + 1)], trf_coords[idx(t, o)]);
    }
    // Each row is scaled by its own length, so points of one column can differ in u. A row with
    // almost no length gets 0.5 throughout instead of a division by nearly zero.
    for (int o = 1; o <= N24; ++o) {
        const double last = uv[idx(N13, o)].u;
        for (int t = 1; t <= N13; ++t)
            uv[idx(t, o)].u = last > model_length(1e-7) ? uv[idx(t, o)].u / last : 0.5;
    }
    for (int t = 1; t <= N13; ++t) {
        const double last = uv[idx(t, N24)].v;
        for (int o = 1; o <= N24; ++o)
            uv[idx(t, o)].v = last > model_length(1e-7) ? uv[idx(t, o)].v / last : 0.5;
    }
}

// Fills cells_all[1..(N13 - 1) * (N24 - 1)], which must already have those slots, since nothing
// here resizes it.
void buildTransfiniteCells(const GridPoint* trf_coords, int N13, int N24)
{
    SurfaceState& st = surface_state();
    auto idx = [&](int t, int o) { return (o - 1) * N13 + t; };
    st.av_edge = 0;
    int cell = 0;
    for (int j = 1; j <= N24 - 1; ++j)
        for (int k = 1; k <= N13 - 1; ++k) {
            TransfiniteCell& c = st.cells_all[static_cast<size_t>(++cell)];
            c.vertex[0] = idx(k + 1, j + 1);
            c.vertex[1] = idx(k + 1, j);
            c.vertex[2] = idx(k, j);
            c.vertex[3] = idx(k, j + 1);
            c.border = (k == 1 || k == N13 - 1 || j == 1 || j == N24 - 1) ? 1 : 0;
        }
    for (int i = 1; i <= cell; ++i) {
        TransfiniteCell& c = st.cells_all[static_cast<size_t>(i)];
        const GridPoint& c0 = trf_coords[c.vertex[0]];
        const GridPoint& c1 = trf_coords[c.vertex[1]];
        const GridPoint& c2 = trf_coords[c.vertex[2]];
        const GridPoint& c3 = trf_coords[c.vertex[3]];
        st.av_edge += (dist(c0, c3) + dist(c2, c1) + dist(c1, c0) + dist(c3, c2)) / 4;
        auto angle = [](const GridPoint& p, const GridPoint& a, const GridPoint& b) {
            return anglexyz(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z);
        };
        const double A[4] = {angle(c0, c1, c3), angle(c1, c2, c0), angle(c2, c3, c1), angle(c3, c0, c2)};
        int best = 0;
        for (int q = 1; q < 4; ++q)
            if (A[q] > A[best])
                best = q;
        // Rotates the corners until the one with the largest anglexyz value is vertex[0]; a best
        // of 2 turns 0, 1, 2, 3 into 2, 3, 0, 1. The cyclic shift keeps the winding, and ties keep
        // the earlier corner.
        if (best != 0) {
            int v[4];
            for (int q = 0; q < 4; ++q)
                v[q] = c.vertex[(q + best) % 4];
            std::copy(v, v + 4, c.vertex);
        }
    }
    if (cell > 0)
        st.av_edge /= cell;
    st.border_cells.clear();
    for (int i = 1; i <= cell; ++i)
        if (st.cells_all[static_cast<size_t>(i)].border == 1)
            st.border_cells.push_back(i);
}

// The boxes cover the four corners exactly, with no margin, so a cell lying in a coordinate plane
// gets a box of zero thickness.
void computeCellBoundingBoxes(int num_cells, const GridPoint* trf_coords, const PointUV*)
{
    SurfaceState& st = surface_state();
    for (int i = 1; i <= num_cells; ++i) {
        TransfiniteCell& c = st.cells_all[static_cast<size_t>(i)];
        const GridPoint& p0 = trf_coords[c.vertex[0]];
        c.xmin = c.xmax = p0.x;
        c.ymin = c.ymax = p0.y;
        c.zmin = c.zmax = p0.z;
        for (int q = 1; q < 4; ++q) {
            const GridPoint& p = trf_coords[c.vertex[q]];
            c.xmin = std::min(c.xmin, p.x), c.xmax = std::max(c.xmax, p.x);
            c.ymin = std::min(c.ymin, p.y), c.ymax = std::max(c.ymax, p.y);
            c.zmin = std::min(c.zmin, p.z), c.zmax = std::max(c.zmax, p.z);
        }
    }
}

}  // namespace tessaline::surface
