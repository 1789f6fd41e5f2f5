// meshTriangular: one three-edged curved subregion. The boundary is laid out on a flat
// triangle at its arc lengths, QUAD-GEN meshes the triangle, boundary nodes take their points'
// positions and interior nodes a blend of points on the three edge curves.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/surface/SURFACE.h"
#include "meshgen/surface/tria_cur.h"

namespace tessaline::surface {

namespace {

// Meshes a three-edged patch by way of a flat triangle whose sides are as long as the edges' chord
// sums. A TriangleRun carries one patch through layout, mesh and place_boundary_nodes, in that
// order, then projects the interior nodes and adds the result to the global mesh. The edges run A
// to B, B to C and C to A, and both the layout and the projection depend on that cycle. Point,
// node and curve lists count from 1, and a negative curve number means the curve is walked
// backwards. A step that fails returns 0, which ends the run.
int first_curve_of_edge(const Patch& patch, int edge)
{
    // curves_id lists the curves of edge 1, then edge 2, then edge 3. With 2, 1 and 3 curves, edge
    // 3 starts at 1 + 2 + 1 = 4.
    int first = 1;
    for (int e = 1; e < edge; ++e)
        first += patch.curves_per_edge[e];
    return first;
}

// The edge's points in edge order with the curve of each; shared vertices once.
void edge_points(const Curve* curves, const Patch& patch, int edge, std::vector<int>& ids, std::vector<int>& curve_of)
{
    ids.assign(1, 0);
    curve_of.assign(1, 0);
    const int first = first_curve_of_edge(patch, edge);
    for (int i = first; i < first + patch.curves_per_edge[edge]; ++i) {
        const int c = patch.curves_id[i];
        const Curve& cv = curves[std::abs(c)];
        for (int k = 1; k <= cv.num_nodes; ++k) {
            const int id = cv.nodes_id[c > 0 ? k : cv.num_nodes + 1 - k];
            // Curves joined end to end repeat the vertex between them: nodes 7, 8, 9 followed by
            // 9, 4, 3 give 7, 8, 9, 4, 3. The kept copy is recorded under the earlier curve, which
            // getEdgeDirectionalCos relies on to find where a curve begins. The size test keeps
            // the placeholder in slot 0 out of the comparison.
            if (ids.size() > 1 && ids.back() == id)
                continue;
            ids.push_back(id);
            curve_of.push_back(c);
        }
    }
}

// Cubic Hermite point on segment m, giving P at s = 0 and Q at s = 1. The tangents are directions,
// so the segment's length L scales them; halfway, the points weigh 0.5 each and the tangents L /
// 8.
void hermite(const EdgeCurve& ec, const Point* pts, int m, double s, double out[3])
{
    const Point& P = pts[ec.ip[static_cast<size_t>(m)]];
    const Point& Q = pts[ec.ip[static_cast<size_t>(m) + 1]];
    const double L = ec.segments[static_cast<size_t>(m)].length;
    const Tangent& S = ec.start[static_cast<size_t>(m)];
    const Tangent& E = ec.end[static_cast<size_t>(m)];
    const double s2 = s * s, s3 = s2 * s;
    const double a = 1 - 3 * s2 + 2 * s3, b = 3 * s2 - 2 * s3, c = L * (s - 2 * s2 + s3), d = L * (s2 - s3);
    out[0] = a * P.x + b * Q.x + c * S.ux - d * E.ux;
    out[1] = a * P.y + b * Q.y + c * S.uy - d * E.uy;
    out[2] = a * P.z + b * Q.z + c * S.uz - d * E.uz;
}

double distance3(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

int computeTriangleEdgeLengths(const Point* new_points, const Curve* curves, const Patch& patch, int edge,
                               double* lengths)
{
    std::vector<int> ids, curve_of;
    edge_points(curves, patch, edge, ids, curve_of);
    const int l = static_cast<int>(ids.size()) - 1;
    lengths[1] = 0;
    for (int k = 1; k < l; ++k) {
        const Point& a = new_points[ids[static_cast<size_t>(k)]];
        const Point& b = new_points[ids[static_cast<size_t>(k) + 1]];
        lengths[k + 1] =
            lengths[k] + std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    return l;
}

// Prepares one edge for evaluateEdgeCurve: point numbers, a tangent at both ends of each segment,
// and parameters t that run from 0 to 1 along the edge.
int getEdgeDirectionalCos(const Point* new_points, const Curve* curves, const Patch& patch, int edge, EdgeCurve& ec)
{
    int count = 0;
    const int first = first_curve_of_edge(patch, edge);
    for (int i = first; i < first + patch.curves_per_edge[edge]; ++i)
        count += curves[std::abs(patch.curves_id[i])].num_nodes;
    if (count > MAX_NEW_POINTS) {
        print_formatted("Increase MAX_NEW_POINTS(=%i) to at least %i\n", MAX_NEW_POINTS, count + 200);
        return 0;
    }
    std::vector<int> curve_of;
    try {
        edge_points(curves, patch, edge, ec.ip, curve_of);
        // Taken before the resize below, because afterwards the size of ip no longer tells how
        // many points the edge has.
        ec.l = static_cast<int>(ec.ip.size()) - 1;
        const size_t size = static_cast<size_t>(ec.l) + 11;
        ec.ip.resize(size, 0);
        ec.t.assign(size, 0.0);
        ec.segments.assign(size, SegmentVector {});
        ec.start.assign(size, Tangent {});
        ec.end.assign(size, Tangent {});
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in getEdgeDirectionalCos().  (1)\n");
        return 0;
    }
    const int l = ec.l;
    // A new curve shows first at its second point, since the shared vertex carries the earlier
    // curve's number; hence k - 1. Points marked 4, 4, 4, 6, 6 give runs starting at 1 and 3, with
    // point 3 in both.
    std::vector<int> run_start {1};
    for (int k = 2; k <= l; ++k)
        if (curve_of[static_cast<size_t>(k)] != curve_of[static_cast<size_t>(k) - 1])
            run_start.push_back(k - 1);
    const int runs = static_cast<int>(run_start.size());
    if (runs != patch.curves_per_edge[edge]) {
        print_formatted(" Internal error in getEdgeDirectionalCos():\n icur=%i  !=  nCurves=%i\n", runs,
                        patch.curves_per_edge[edge]);
        return 0;
    }
    computeSegmentVectors(l, ec.ip.data(), new_points, ec.segments.data());
    std::vector<Tangent> run_tangents(static_cast<size_t>(l) + 3);
    // Tangents are computed curve by curve, so a corner between two curves can stay sharp: the
    // shared vertex ends one run with one tangent and starts the next with its own.
    for (int r = 0; r < runs; ++r) {
        const int from = run_start[static_cast<size_t>(r)];
        const int to = r + 1 < runs ? run_start[static_cast<size_t>(r) + 1] : l;
        computeDirectionalCos(to - from + 1, ec.ip.data() + from - 1, new_points, ec.segments.data() + from - 1,
                              run_tangents.data());
        for (int m = from; m < to; ++m) {
            ec.start[static_cast<size_t>(m)] = run_tangents[static_cast<size_t>(m - from + 1)];
            ec.end[static_cast<size_t>(m)] = run_tangents[static_cast<size_t>(m - from + 2)];
        }
    }
    ec.t[1] = 0;
    // Eight chords per segment approximate the length of the Hermite curve, so t follows the curve
    // and not the straight distance between points. Segments of length 1 and 3 end up as t = 0,
    // 0.25, 1.
    for (int m = 1; m < l; ++m) {
        double length = 0, prev[3], cur[3];
        hermite(ec, new_points, m, 0, prev);
        for (int j = 1; j <= 8; ++j) {
            hermite(ec, new_points, m, 0.125 * j, cur);
            length += distance3(prev, cur);
            std::copy(cur, cur + 3, prev);
        }
        ec.t[static_cast<size_t>(m) + 1] = ec.t[static_cast<size_t>(m)] + length;
    }
    const double total = ec.t[static_cast<size_t>(l)];
    for (int m = 1; m <= l; ++m)
        ec.t[static_cast<size_t>(m)] = total > 0 ? ec.t[static_cast<size_t>(m)] / total : 0.0;
    return 1;
}

void evaluateEdgeCurve(double x, const Point* new_points, const EdgeCurve& ec, double* X, double* Y, double* Z)
{
    if (ec.l < 2)
        return;
    // A barycentric weight may leave [0, 1] by rounding: the nearest end stands for it.
    x = std::clamp(x, 0.0, 1.0);
    const double* t = ec.t.data();
    // upper_bound counts the knots that are <= x, which is the 1-based number of the segment. With
    // t = 0, 0.25, 1, an x of 0.25 gives m = 2 and s = 0, while x = 1 gives 3 and needs the clamp
    // to 2, where s becomes 1.
    int m = static_cast<int>(std::upper_bound(t + 1, t + ec.l + 1, x) - (t + 1));
    m = std::clamp(m, 1, ec.l - 1);
    const double span = t[m + 1] - t[m];
    const double s = span > 0 ? std::clamp((x - t[m]) / span, 0.0, 1.0) : 0.0;
    double out[3];
    hermite(ec, new_points, m, s, out);
    *X = out[0], *Y = out[1], *Z = out[2];
}

// Places just the interior nodes; boundary nodes keep the positions that place_boundary_nodes gave
// them. A, B and C are the flat corners from layout and must belong to the same triangle as the
// nodes' u and v.
int Project_2D_mesh_on_the_triangular_patch(int num_nodes, const QuadGenNode* nodes, const Point* new_points,
                                            const Curve* curves, const Patch& patch, const double* A, const double* B,
                                            const double* C, Point* nodes3d)
{
    EdgeCurve E[4];
    for (int e = 1; e <= 3; ++e) {
        if (!getEdgeDirectionalCos(new_points, curves, patch, e, E[e])) {
            print_message(" Error: projection of the 2D mesh onto the triangular \n patch unsuccessful.\n");
            return 0;
        }
    }
    double As[3], Bs[3], Cs[3];
    evaluateEdgeCurve(0, new_points, E[1], &As[0], &As[1], &As[2]);
    evaluateEdgeCurve(0, new_points, E[2], &Bs[0], &Bs[1], &Bs[2]);
    evaluateEdgeCurve(0, new_points, E[3], &Cs[0], &Cs[1], &Cs[2]);
    const double D = (A[1] - B[1]) * (C[0] - B[0]) - (A[0] - B[0]) * (C[1] - B[1]);
    for (int i = 1; i <= num_nodes; ++i) {
        const QuadGenNode& node = nodes[i];
        if (node.kind != QG_NODE_INTERIOR)
            continue;
        // Twice the area against the product of two sides: the sine of the angle at B, whatever
        // the unit.
        const double sides = std::hypot(A[0] - B[0], A[1] - B[1]) * std::hypot(C[0] - B[0], C[1] - B[1]);
        if (!(std::fabs(D) > 1e-8 * sides)) {
            print_formatted(" In barycentric()  (file tria_cur):\n a triangle has too small area: %g <= 1e-8\n",
                            std::fabs(D) / sides);
            print_message(" Check the input data.\n");
            return 0;
        }
        const double x = node.u, y = node.v;
        // v is the weight of C, w that of A and u that of B, and they sum to 1. At B, v and w are
        // 0 and u is 1.
        const double v = ((x - B[0]) * (A[1] - B[1]) - (y - B[1]) * (A[0] - B[0])) / D;
        const double w = ((y - B[1]) * (C[0] - B[0]) - (x - B[0]) * (C[1] - B[1])) / D;
        const double u = ((C[0] - x) * (A[1] - y) - (A[0] - x) * (C[1] - y)) / D;
        double P[7][3];
        // The six points pair up on lines of constant weight: P[1] and P[2] share v, P[3] and P[4]
        // share w, P[5] and P[6] share u. The argument is 1 - weight where the edge runs away from
        // that corner, as edge 3 leaves C.
        evaluateEdgeCurve(v, new_points, E[2], &P[1][0], &P[1][1], &P[1][2]);
        evaluateEdgeCurve(1 - v, new_points, E[3], &P[2][0], &P[2][1], &P[2][2]);
        evaluateEdgeCurve(w, new_points, E[3], &P[3][0], &P[3][1], &P[3][2]);
        evaluateEdgeCurve(1 - w, new_points, E[1], &P[4][0], &P[4][1], &P[4][2]);
        evaluateEdgeCurve(u, new_points, E[1], &P[5][0], &P[5][1], &P[5][2]);
        evaluateEdgeCurve(1 - u, new_points, E[2], &P[6][0], &P[6][1], &P[6][2]);
        // The blend divides by 1 - v, 1 - w and 1 - u, and each reaches zero at one corner of the
        // triangle. An interior node there ends the projection, and the negated comparison rejects
        // NaN too.
        if (!(1 - v > 1e-7)) {
            print_formatted(" Error in Project_2D_mesh_on_the_triangular_patch():\n  1.-v = %e  <  1e-7\n", 1 - v);
            return 0;
        }
        if (!(1 - w > 1e-7)) {
            print_formatted(" Error in Project_2D_mesh_on_the_triangular_patch():\n  1.-w = %e  <  1e-7\n", 1 - w);
            return 0;
        }
        if (!(1 - u > 1e-7)) {
            print_formatted(" Error in Project_2D_mesh_on_the_triangular_patch():\n  1.-u = %e  <  1e-7\n", 1 - u);
            return 0;
        }
        double xyz[3];
        for (int c = 0; c < 3; ++c) {
            // Three half-weighted averages, one along each line of constant weight, less half the
            // plane triangle through the corners. With straight, evenly parametrized edges each
            // average is the point itself, so 3 * 0.5 - 0.5 = 1 gives it back. At the centroid the
            // six points weigh 0.25 each and the corners -1/6 each.
            xyz[c] = 0.5 * (v * P[3][c] + u * P[4][c]) / (1 - w) + 0.5 * (w * P[2][c] + u * P[1][c]) / (1 - v)
                     + 0.5 * (v * P[6][c] + w * P[5][c]) / (1 - u) - 0.5 * (w * As[c] + u * Bs[c] + v * Cs[c]);
            if (std::fabs(xyz[c]) < model_length(1e-10))
                xyz[c] = 0;
        }
        Point& out = nodes3d[i];
        out.x = xyz[0], out.y = xyz[1], out.z = xyz[2];
        copy_name(out.name, node.name);
    }
    return 1;
}

namespace {

// Owns the two arrays that Quad_Gen hands back, so early returns free them as well. They are
// released with std::free, which accepts null, and a copy of this object would release them twice.
struct GeneratorOutput {
    QuadGenNode* nodes = nullptr;
    QuadGenElement* elements = nullptr;
    int nn = 0, ne = 0;
    ~GeneratorOutput()
    {
        std::free(nodes);
        std::free(elements);
    }
};

// State of one patch's run: layout fills the arcs, corners and pointsUV, mesh fills out, and
// place_boundary_nodes fills local. The MesherCall is held by reference and must outlive the run.
struct TriangleRun {
    explicit TriangleRun(MesherCall& c) : call(c), patch(*c.patch), n(c.patch->num_points) { }
    MesherCall& call;
    Patch& patch;
    int n;
    std::vector<double> arc[4];
    int Ne[4] = {0, 0, 0, 0};
    double A[2] = {0, 0}, B[2] = {0, 0}, C[2] = {0, 0};
    std::vector<PointUV> pointsUV;
    GeneratorOutput out;
    std::vector<Point> local;

    int layout();
    int mesh();
    int place_boundary_nodes();
    int run();
};

int TriangleRun::layout()
{
    try {
        for (int e = 1; e <= 3; ++e) {
            // Starting at 1 and adding num_nodes - 1 per curve counts joints once: curves of 5 and
            // 4 nodes need 1 + 4 + 3 = 8 slots.
            int count = 1;
            const int first = first_curve_of_edge(patch, e);
            for (int i = first; i < first + patch.curves_per_edge[e]; ++i)
                count += call.curves[std::abs(patch.curves_id[i])].num_nodes - 1;
            arc[e].assign(static_cast<size_t>(count) + 11, 0.0);
        }
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in meshTriangular() for arrays arc1/2/3[].\n");
        return 0;
    }
    for (int e = 1; e <= 3; ++e)
        Ne[e] = computeTriangleEdgeLengths(call.new_points, call.curves, patch, e, arc[e].data());
    const double c = arc[1][static_cast<size_t>(Ne[1])], a = arc[2][static_cast<size_t>(Ne[2])],
                 b = arc[3][static_cast<size_t>(Ne[3])];
    // Law of cosines: sides c = 4, a = 5, b = 3 give alpha = 90 degrees and C = (0, 3). The clamp
    // covers edge lengths that break the triangle inequality, where acos would return NaN.
    const double alpha = std::acos(std::clamp((b * b + c * c - a * a) / (2 * b * c), -1.0, 1.0));
    const double beta = std::acos(std::clamp((a * a + c * c - b * b) / (2 * a * c), -1.0, 1.0));
    B[0] = c;
    C[0] = b * std::cos(alpha), C[1] = b * std::sin(alpha);
    try {
        pointsUV.assign(static_cast<size_t>(n > 0 ? n : 0) + 11, PointUV {});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory for array pointsUV[] in tria_cur.\n");
        return 0;
    }
    int k = 0;
    // Pairs the next position with points_id[k], so the loops below must visit the boundary in the
    // order of that list. Positions past n are counted but not stored.
    auto put = [&](double u, double v) {
        if (++k > n)
            return;
        PointUV& e = pointsUV[static_cast<size_t>(k)];
        const Point& p = call.new_points[patch.points_id[k]];
        e.u = u, e.v = v;
        e.curve_id = std::abs(p.curve);
        copy_name(e.name, p.name);
    };
    // Edge 1 gives all its points; edge 2 skips its first and edge 3 its first and last, since
    // those corners are already placed. Edges of 5, 4 and 4 points make 5 + 3 + 2 = 10.
    for (int l = 1; l <= Ne[1]; ++l)
        put(arc[1][static_cast<size_t>(l)], 0);
    for (int l = 2; l <= Ne[2]; ++l)
        put(c - std::cos(beta) * arc[2][static_cast<size_t>(l)], std::sin(beta) * arc[2][static_cast<size_t>(l)]);
    for (int l = 2; l <= Ne[3] - 1; ++l)
        put((b - arc[3][static_cast<size_t>(l)]) * std::cos(alpha),
            (b - arc[3][static_cast<size_t>(l)]) * std::sin(alpha));
    return 1;
}

int TriangleRun::mesh()
{
    if (n % 2 != 0) {
        print_formatted(
            " Error in procedure meshTriangular(): \n  the total number of boundary points is an odd value: "
            "%i\n",
            n);
        return 0;
    }
    std::vector<QuadGenPoint> points;
    std::vector<QuadGenEntity> entities;
    std::vector<std::string> entity_names;
    std::vector<const char*> name_table;
    const int m = n / 2;
    try {
        boundary_generator_input("meshTriangular", n, pointsUV.data(), points, entities, entity_names);
        name_table.assign(static_cast<size_t>(m) + 1, nullptr);
    } catch (const std::bad_alloc&) {
        print_message(" Insufficient memory for QUAD-GEN input data structures.\n");
        return 0;
    }
    // The table holds pointers into entity_names, so those strings must stay unchanged until
    // Quad_Gen has returned.
    for (int i = 1; i <= m; ++i)
        name_table[static_cast<size_t>(i)] = entity_names[static_cast<size_t>(i)].c_str();
    QuadGenSubregion subregion[2] = {};
    copy_name(subregion[1].name, patch.name);
    subregion[1].num_entities = m;
    subregion[1].entities = name_table.data();
    subregion[1].ref = patch.ref;
    if (!Quad_Gen(points.data(), m, entities.data(), m, subregion, 1, &out.nodes, &out.nn, &out.elements, &out.ne)) {
        print_formatted("\n Patch %s: step size must be reduced.\n", patch.name_original);
        return 0;
    }
    std::unordered_map<std::string, int> entry;
    // Counting down makes the lowest index win when a name occurs twice.
    for (int i = n; i >= 1; --i)
        entry[pointsUV[static_cast<size_t>(i)].name] = i;
    for (int k = 1; k <= out.nn; ++k) {
        QuadGenNode& node = out.nodes[k];
        if (node.kind != QG_NODE_ENTITY)
            continue;
        // The first letter is overwritten so that the node's name can equal its boundary point's;
        // the point found then supplies the exact layout position.
        node.name[0] = 'P';
        auto it = entry.find(node.name);
        if (it == entry.end()) {
            print_formatted(" Error in meshTriangular():\n For node %i (%s) :  boundary point not found.\n", k,
                            node.name);
            return 0;
        }
        node.u = pointsUV[static_cast<size_t>(it->second)].u;
        node.v = pointsUV[static_cast<size_t>(it->second)].v;
    }
    return 1;
}

int TriangleRun::place_boundary_nodes()
{
    try {
        local.assign(static_cast<size_t>(out.nn) + 11, Point {});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory in meshTriangular() for array  nodes3D[].\n");
        return 0;
    }
    std::unordered_map<std::string, int> boundary;
    for (int i = n; i >= 1; --i)
        boundary[call.new_points[patch.points_id[i]].name] = patch.points_id[i];
    for (int k = 1; k <= out.nn; ++k) {
        Point& q = local[static_cast<size_t>(k)];
        q.index = k;
        const QuadGenNode& node = out.nodes[k];
        if (node.kind == QG_NODE_INTERIOR)
            continue;
        auto it = boundary.find(node.name);
        if (it == boundary.end()) {
            print_formatted(" Error in meshTriangular(): cannot identify boundary point\n  for node %i (%s):   u=%g   "
                            "v=%g\n",
                            k, node.name, node.u, node.v);
            return 0;
        }
        // The point's own coordinates are copied, with no detour through the flat triangle, so
        // these nodes coincide with the boundary exactly.
        const Point& p = call.new_points[it->second];
        q.x = p.x, q.y = p.y, q.z = p.z;
        copy_name(q.name, node.name);
    }
    // Names of points on curves and of cut points: their curve's name as read.
    for (int k = 1; k <= out.nn; ++k) {
        QuadGenNode& node = out.nodes[k];
        // Renaming has to wait until the position loop is done, because that loop finds points by
        // the names replaced here. A name unknown to pointsUV is left alone.
        if (node.name[1] != '$')
            continue;
        int j = 0;
        for (int i = 1; i <= n && j == 0; ++i)
            if (std::strcmp(pointsUV[static_cast<size_t>(i)].name, node.name) == 0)
                j = i;
        if (j == 0)
            continue;
        const int curve = pointsUV[static_cast<size_t>(j)].curve_id;
        if (curve < 1) {
            print_formatted(" Wrong curve_id=%i  when i=%i j=%i\n", curve, k, j);
            return 0;
        }
        copy_name(node.name, call.curves[curve].name_original);
        copy_name(local[static_cast<size_t>(k)].name, call.curves[curve].name_original);
    }
    // These names are looked up among all new points, not just this patch's boundary. A missing
    // original brings a warning and no failure, since just the name is affected.
    for (int k = 1; k <= out.nn; ++k) {
        QuadGenNode& node = out.nodes[k];
        if (node.name[0] != 'P' || node.name[1] != '@')
            continue;
        const Point* found = nullptr;
        for (int i = 1; i <= call.num_new_points && !found; ++i)
            if (std::strcmp(call.new_points[i].name, node.name) == 0)
                found = &call.new_points[i];
        if (found && found->name_original[0] != '\0') {
            copy_name(node.name, found->name_original);
            copy_name(local[static_cast<size_t>(k)].name, found->name_original);
            node.kind = QG_NODE_ENTITY;
        } else {
            print_formatted(" Warning : Original curve name for point %s   \n  could not be restored.\n", node.name);
        }
    }
    return 1;
}

int TriangleRun::run()
{
    print_message("** new ** Curved TRIANGULAR patch: processing begins. \n *******");
    if (!layout() || !mesh() || !place_boundary_nodes())
        return 0;
    // Summed in long long so that the comparison cannot overflow int. The test comes before
    // anything is added to the global mesh, and node_limit_reached records the cause, which the
    // plain 0 does not tell.
    if (static_cast<long long>(*call.num_nodes) + out.nn > static_cast<long long>(MAX_NODEL_3D) - 1000) {
        node_limit_reached = 1;
        print_formatted("Increase  MAX_NODEL_3D to at least %i\n", *call.num_nodes + out.nn + 1000);
        return 0;
    }
    print_message("\n Calculation of 3D nodal coordinates begins...\n");
    if (!Project_2D_mesh_on_the_triangular_patch(out.nn, out.nodes, call.new_points, call.curves, patch, A, B, C,
                                                 local.data())) {
        print_message(" Error: projection of the 2D mesh onto the 3D\n transfinite surface unsuccessful.\n");
        return 0;
    }
    print_message(" ... 3D nodal coordinates calculation complete.\n");
    if (patch.type == PATCH_SPHERE) {
        if (!push_onto_patch_sphere(call, patch, out.nn, local.data()))
            return 0;
    }
    return add_curved_patch_to_global(call, patch, out.nn, out.nodes, local.data(), out.ne, out.elements, 4);
}

}  // namespace

// The outer catch takes the allocations that have no handler of their own, such as the name maps
// and the tangent lists. Unwinding destroys the TriangleRun, which frees the generator's arrays.
int meshTriangular(MesherCall& call)
{
    try {
        TriangleRun r(call);
        return r.run();
    } catch (const std::bad_alloc&) {
        print_message(" Insufficient memory for QUAD-GEN input data structures.\n");
        return 0;
    }
}

namespace {
// Built during static initialization, this object ties meshTriangular to
// SubregionMesher::Triangular, so its constructor does the work and the variable is not used again
// here.
const MesherRegistration triangular_mesher(SubregionMesher::Triangular, &meshTriangular);
}

}  // namespace tessaline::surface
