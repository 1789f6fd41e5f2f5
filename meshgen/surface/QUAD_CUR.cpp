// meshPatch: one curved four-edged subregion. The four edges span a transfinite surface, the
// boundary is mapped onto the unit square, QUAD-GEN meshes the square, and the nodes go back
// to the surface (onto the sphere itself for SPHERE interiors) before the merge.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/pipeline/edge_points.h"
#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

namespace {

// Edge point count: neighbouring curves share their end point.
int edge_point_count(const Patch& patch, const Curve* curves, int edge)
{
    // Curves are listed edge after edge from index 1, so the counts of the earlier edges give the
    // place where this one starts.
    int first = 1;
    for (int e = 1; e < edge; ++e)
        first += patch.curves_per_edge[e];
    // Two curves of 5 and 4 nodes give 1 + 4 + 3 = 8 points, the joint being counted once.
    int n = 1;
    for (int i = first; i < first + patch.curves_per_edge[edge]; ++i)
        n += curves[std::abs(patch.curves_id[i])].num_nodes - 1;
    return n;
}

// Owns the arrays that Quad_Gen hands back through pointers. They are resized with realloc and
// released with free, so an instance must not be copied, or both copies would free the same
// blocks.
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

double distance_uv(const QuadGenPoint& a, const QuadGenPoint& b) { return std::hypot(a.u - b.u, a.v - b.v); }

// The work data of one call, released on every exit.
struct PatchRun {
    PatchRun(MesherCall& c, SurfaceState& s) : call(c), patch(*c.patch), st(s) {}
    MesherCall& call;
    Patch& patch;
    SurfaceState& st;
    // Point counts of edges 1 to 4; slot 0 is unused here, as in arc and coords.
    int N[5] = {0, 0, 0, 0, 0};
    std::vector<double> arc[5];
    std::vector<double> arc13, arc24;
    std::vector<int> indx13, indx24;
    // Numbers of distinct stations shared by edges 1 and 3, and by edges 2 and 4. They fix the
    // grid size and are known only after the duplicates are removed.
    int N13 = 0, N24 = 0;
    std::vector<GridPoint> coords[5];
    std::vector<GridPoint> trf_coords;
    std::vector<PointUV> trf_coordsUV, pointsUV;
    std::vector<QuadGenPoint> input_points;
    std::vector<QuadGenEntity> entities;
    std::vector<std::string> entity_names;
    std::vector<const char*> name_table;
    // Tells meshPatch whether run() got as far as reserving the generator input, and so whether to
    // print the closing line about it.
    bool input_allocated = false;
    // Number of generator input points, half the number of boundary points; 0 until the input has
    // been built.
    int m = 0;
    GeneratorOutput out;
    std::vector<Point> local;

    int build_surface();
    int run();
};

// Builds the N13 by N24 grid of surface points with its (u,v) values, cells and bounding boxes. It
// needs N and arc filled in for all four edges. The cells go to the shared SurfaceState, while the
// grid stays in this object.
int PatchRun::build_surface()
{
    try {
        arc13.assign(static_cast<size_t>(N[1] + N[3]) + 11, 0.0);
        indx13.assign(arc13.size(), 0);
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory for arc13[] or indx13[]\n");
        return 0;
    }
    try {
        arc24.assign(static_cast<size_t>(N[2] + N[4]) + 11, 0.0);
        indx24.assign(arc24.size(), 0);
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory for arc24[] or indx24[]\n");
        return 0;
    }
    // Opposite edges may be divided differently, so their stations are pooled and both edges are
    // sampled at the union. Stations 0, 0.5, 1 on edge 1 and 0, 0.25, 1 on edge 3 make six values,
    // which reduce to 0, 0.25, 0.5, 1 and N13 = 4.
    for (int i = 1; i <= N[1]; ++i)
        arc13[static_cast<size_t>(i)] = arc[1][static_cast<size_t>(i)];
    for (int i = 1; i <= N[3]; ++i)
        arc13[static_cast<size_t>(N[1] + i)] = arc[3][static_cast<size_t>(i)];
    for (int i = 1; i <= N[2]; ++i)
        arc24[static_cast<size_t>(i)] = arc[2][static_cast<size_t>(i)];
    for (int i = 1; i <= N[4]; ++i)
        arc24[static_cast<size_t>(N[2] + i)] = arc[4][static_cast<size_t>(i)];
    // removeDuplicates works through the index made here, so the sort has to come first.
    sortIndex(N[1] + N[3], arc13.data(), indx13.data());
    sortIndex(N[2] + N[4], arc24.data(), indx24.data());
    if (!removeDuplicates(N[1] + N[3], &N13, indx13.data(), arc13.data())) {
        print_message(" Unsuccessful return from removeDuplicates().\n");
        return 0;
    }
    if (!removeDuplicates(N[2] + N[4], &N24, indx24.data(), arc24.data())) {
        print_message(" Unsuccessful return from removeDuplicates().  (2)\n");
        return 0;
    }
    // One cell lies between each pair of neighbouring stations in both directions: 4 by 3 stations
    // give 3 * 2 = 6 cells.
    const int num_cells = (N13 - 1) * (N24 - 1);
    try {
        st.cells_all.assign(static_cast<size_t>(num_cells > 0 ? num_cells : 0) + 11, TransfiniteCell{});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory for array cells_all[].\n");
        return 0;
    }
    try {
        coords[1].assign(static_cast<size_t>(N13) + 11, GridPoint{});
        coords[3].assign(static_cast<size_t>(N13) + 11, GridPoint{});
        coords[2].assign(static_cast<size_t>(N24) + 11, GridPoint{});
        coords[4].assign(static_cast<size_t>(N24) + 11, GridPoint{});
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in meshPatch() for arrays coords1/2/3/4[].\n");
        return 0;
    }
    static const char* const edge_failure[5] = {"", "Cannot generate points along edge 1 of patch %d\n",
                                                "Cannot generate points along edge 2 of patch %d\n",
                                                "Cannot generate points along edge 3 of patch %d\n",
                                                "Cannot generate points along edge 4 of path %d\n"};
    // Edges 1 and 3 are sampled with the same parameters, as are 2 and 4, so that points with
    // equal index on opposite edges belong to the same grid line.
    for (int edge : {1, 3, 2, 4}) {
        const int count = (edge == 1 || edge == 3) ? N13 : N24;
        const std::vector<double>& params = (edge == 1 || edge == 3) ? arc13 : arc24;
        std::vector<Point> pts;
        try {
            pts.assign(static_cast<size_t>(count) + 11, Point{});
        } catch (const std::bad_alloc&) {
            print_message("Out of memory in meshPatch() for arrays coords1/2/3/4[].\n");
            return 0;
        }
        if (!generatePointsOnEdge(patch, edge, call.new_points, call.curves, count, params.data(), pts.data())) {
            print_formatted(edge_failure[edge], patch.index);
            return 0;
        }
        for (int i = 1; i <= count; ++i)
            coords[edge][static_cast<size_t>(i)] = GridPoint{pts[static_cast<size_t>(i)].x,
                                                             pts[static_cast<size_t>(i)].y,
                                                             pts[static_cast<size_t>(i)].z};
    }
    print_message(" generatePointsOnEdge() complete (all)\n");
    try {
        trf_coords.assign(static_cast<size_t>(N13) * static_cast<size_t>(N24) + 11, GridPoint{});
        trf_coordsUV.assign(trf_coords.size(), PointUV{});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory for trf_coords[] or trf_coordsUV[]\n");
        return 0;
    }
    print_message(" Creating transfinite cells ...\n");
    if (!interpolateTransfiniteSurface(N13, N24, coords[1].data(), coords[2].data(), coords[3].data(),
                                       coords[4].data(), trf_coords.data())) {
        print_message("Cannot interpolate points on surface: not enough memory\n");
        return 0;
    }
    print_message(" ... transfinite interpolation completed.\n");
    // The order matters from here on: the (u,v) values and the cells are derived from the
    // interpolated grid, and the boxes need the grid and its (u,v) values.
    computeGridArcLengthCoords(N13, N24, trf_coords.data(), trf_coordsUV.data());
    buildTransfiniteCells(trf_coords.data(), N13, N24);
    computeCellBoundingBoxes(num_cells, trf_coords.data(), trf_coordsUV.data());
    return 1;
}

// Takes the patch from its boundary curves to elements in the global mesh. Each stage uses what
// the one before left in the members, and the first failure prints its message and returns 0; the
// destructors then release whatever had been built.
int PatchRun::run()
{
    for (int e = 1; e <= 4; ++e)
        N[e] = edge_point_count(patch, call.curves, e);
    try {
        for (int e = 1; e <= 4; ++e)
            arc[e].assign(static_cast<size_t>(N[e]) + 11, 0.0);
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in meshPatch() for arrays arc1/2/3/4[].\n");
        return 0;
    }
    // These stations are the ones build_surface() pools, so they must be ready before it is
    // called.
    for (int e = 1; e <= 4; ++e)
        computeEdgeArcLengths(call.new_points, call.curves, patch, e, arc[e].data());
    mark_flat_corners(call.new_points, call.curves, patch);

    if (!build_surface())
        return 0;
    const int n = patch.num_points;
    try {
        pointsUV.assign(static_cast<size_t>(n > 0 ? n : 0) + 11, PointUV{});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory for array pointsUV[].\n");
        return 0;
    }
    print_message(" Entering parameterize()...\n");
    // The result is kept and tested only after the two coordinate checks below, so a bad point is
    // reported with its values before the general message can appear.
    const int parameterized = parameterize((N13 - 1) * (N24 - 1), call.new_points, N13 * N24, trf_coords.data(),
                                           trf_coordsUV.data(), patch, pointsUV.data());
    print_message(" ...parameterize() completed.\n");
    // (u,v) are fractions of the surface's sides, reckoned from coordinates: their round-off
    // grows with the model's place.
    const double zero_uv = 1e-12 * place_factor(), edge_uv = 1e-10 * place_factor();
    // Point 2 follows the first corner along edge 1, which maps to the side v = 0 of the square.
    if (std::fabs(pointsUV[2].v) > zero_uv) {
        print_message(" In mechPatch():\n");
        print_formatted("    after parameterize():  pointsUV[%i].v =%g \n    whereas it must be 0.0  : "
                        "parameterization incorrect.\n",
                        2, pointsUV[2].v);
        return 0;
    }
    for (int i = 1; i <= n; ++i) {
        const double u = pointsUV[static_cast<size_t>(i)].u, v = pointsUV[static_cast<size_t>(i)].v;
        // A boundary point must sit on a line u = 0, u = 1, v = 0 or v = 1: (0.3, 0) passes and
        // (0.3, 0.2) fails. A NaN fails all four comparisons and is rejected too.
        if (std::fabs(u) < edge_uv || std::fabs(u - 1) < edge_uv || std::fabs(v) < edge_uv || std::fabs(v - 1) < edge_uv)
            continue;
        print_message(" Internal error in QUAD_CUR : parameterization unsuccessful.\n\n");
        print_message(" Points UV:\n");
        for (int j = 1; j <= n; ++j)
            print_formatted(" point %i:  %s  (%g,%g) \n", j, pointsUV[static_cast<size_t>(j)].name,
                            pointsUV[static_cast<size_t>(j)].u, pointsUV[static_cast<size_t>(j)].v);
        return 0;
    }
    if (!parameterized) {
        print_formatted("Cannot calculate (u,v) coordinates of curve points for patch %d\n", patch.index);
        return 0;
    }
    // The generator input, sized from the boundary.
    try {
        input_points.reserve(static_cast<size_t>(n / 2) + 101);
        entities.reserve(static_cast<size_t>(n / 2) + 101);
        input_allocated = true;
    } catch (const std::bad_alloc&) {
        print_message(" Insufficient memory for input data structures.\n");
        return 0;
    }
    try {
        if (!boundary_generator_input("meshPatch", n, pointsUV.data(), input_points, entities, entity_names))
            return 0;
    } catch (const std::bad_alloc&) {
        print_message(" Insufficient memory for input data structures.\n");
        return 0;
    }
    // Every second boundary point becomes an input point, and those between are left for the
    // generator to create: 24 boundary points give m = 12.
    m = n / 2;
    QuadGenPoint* p = input_points.data();

    int k = 1;
    // Point 1 is taken as the first corner without a test, so the search starts at point 2.
    st.corner_index[1] = 1;
    for (int i = 2; i <= m; ++i) {
        const int next = i == m ? 1 : i + 1, prev = i - 1;
        const double angle = ccw_angle_2d(p[i].u, p[i].v, p[next].u, p[next].v, p[prev].u, p[prev].v);
        // The limit is 5/9 of pi, or 100 degrees. In the square a true corner measures 90 degrees
        // and a point within a side 180, so the margin only has to absorb round-off. The search
        // must come before cut_flat_corners, which moves the corners.
        if (angle < 2 * std::asin(1.0) * 0.5555555555555556) {
            if (++k > 4) {
                print_formatted(" Internal error in meshPatch(): k=%i > 4\n", k);
                return 0;
            }
            st.corner_index[k] = i;
        }
    }
    // The sums and divisions below index all four corners, so fewer than four must stop the run
    // here.
    if (k != 4) {
        print_formatted(" Internal error in meshPatch(): k=%i != 4\n", k);
        return 0;
    }
    const int* c = st.corner_index;
    // Mean step lengths along u (edges 1 and 3) and along v (edges 2 and 4), measured before the
    // cut shifts any corner.
    double sum13 = 0, sum24 = 0;
    for (int i = c[1]; i < c[2]; ++i)
        sum13 += distance_uv(p[i], p[i + 1]);
    for (int i = c[3]; i < c[4]; ++i)
        sum13 += distance_uv(p[i], p[i + 1]);
    for (int i = c[2]; i < c[3]; ++i)
        sum24 += distance_uv(p[i], p[i + 1]);
    // The closing step from point m back to point 1 is left out of the sum and, through m - c[4],
    // out of the count as well, so the mean still fits.
    for (int i = c[4]; i < m; ++i)
        sum24 += distance_uv(p[i], p[i + 1]);
    const double avg13 = sum13 / ((c[2] - c[1]) + (c[4] - c[3]));
    const double avg24 = sum24 / ((c[3] - c[2]) + (m - c[4]));
    cut_flat_corners(patch, c, m, p);
    for (int i = 1; i <= m; ++i) {  // a cut point is renamed: the entities follow it
        copy_name(entities[static_cast<size_t>(i)].start_point, p[i].name);
        copy_name(entities[static_cast<size_t>(i)].end_point, p[i == m ? 1 : i + 1].name);
    }
    // Scales u so that the mean steps in both directions agree. With 4 steps on edges 1 and 3 and
    // 2 on edges 2 and 4, the means are 0.25 and 0.5, the stretch is 2, and the square becomes a 2
    // by 1 rectangle with steps of 0.5 all round.
    const double stretch = avg24 / avg13;
    for (int i = 1; i <= m; ++i)
        p[i].u *= stretch;

    // Slot 0 is unused, because the generator's arrays count from 1.
    QuadGenSubregion subregion[2] = {};
    try {
        name_table.assign(static_cast<size_t>(m) + 1, nullptr);
    } catch (const std::bad_alloc&) {
        print_message(" Insufficient memory for input data structures.\n");
        return 0;
    }
    // The table holds bare pointers into entity_names, and the subregion points at the table, so
    // neither vector may change until Quad_Gen has returned.
    for (int i = 1; i <= m; ++i)
        name_table[static_cast<size_t>(i)] = entity_names[static_cast<size_t>(i)].c_str();
    copy_name(subregion[1].name, patch.name);
    subregion[1].num_entities = m;
    subregion[1].entities = name_table.data();
    subregion[1].ref = patch.ref;
    if (!Quad_Gen(p, m, entities.data(), m, subregion, 1, &out.nodes, &out.nn, &out.elements, &out.ne)) {
        print_formatted("\n Patch %s : step size must be reduced.\n", patch.name_original);
        return 0;
    }
    // Back to the unit square: the corner filling adds nodes in unmodified (u,v), and the
    // projection looks the nodes up against trf_coordsUV, which was never stretched.
    for (int i = 1; i <= out.nn; ++i)
        out.nodes[i].u /= stretch;
    for (int i = 1; i <= m; ++i)
        p[i].u /= stretch;

    if (patch.corners[1] || patch.corners[2] || patch.corners[3] || patch.corners[4]) {
        // Room for 100 more entries beyond index nn, of which the corners use at most 24. The
        // result goes to a separate pointer first, because a failed realloc leaves the old block
        // alive and out must still free it.
        auto* grown_nodes = static_cast<QuadGenNode*>(
            std::realloc(out.nodes, (static_cast<size_t>(out.nn) + 101) * sizeof(QuadGenNode)));
        if (!grown_nodes) {
            print_message(" Not enough memory for nodes (can't reallocate) in meshPatch().\n");
            return 0;
        }
        // Stored before the second realloc, so that a failure there does not leave out with a
        // stale pointer to free.
        out.nodes = grown_nodes;
        auto* grown_elements = static_cast<QuadGenElement*>(
            std::realloc(out.elements, (static_cast<size_t>(out.ne) + 101) * sizeof(QuadGenElement)));
        if (!grown_elements) {
            print_message(" Not enough memory for elements (can't reallocate)\n in meshPatch().\n");
            return 0;
        }
        out.elements = grown_elements;
        if (!generate_nodes_and_elements_in_corners(patch, &out.nn, out.nodes, &out.ne, out.elements, c, m, p,
                                                    pointsUV.data())) {
            print_message(" Unsuccessful return from generate_nodes_and_elements_in_corners()\n");
            return 0;
        }
    }
    // Runs after the corners are filled, so that out.nn already includes the nodes added there.
    if (!restore_boundary_names(n, pointsUV.data(), call.num_new_points, call.new_points, call.curves, out.nn,
                                out.nodes, true))
        return 0;

    try {
        local.assign(static_cast<size_t>(out.nn) + 11, Point{});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory in meshPatch() for array  nodes3D[].\n");
        return 0;
    }
    // Coordinates start at 1e32 rather than 0, so a node not yet placed cannot pass for one at the
    // origin.
    for (int i = 1; i <= out.nn; ++i) {
        Point& q = local[static_cast<size_t>(i)];
        q.x = q.y = q.z = q.u = q.v = 1e32;
        q.index = i;
    }
    print_formatted("\n Calculation of 3D nodal coordinates  begins ...    (patch name %s)\n\n", patch.name);
    if (!project_2D_mesh_onto_transfinite_surface(out.nn, out.nodes, N13, N24, trf_coords.data(),
                                                  trf_coordsUV.data(), local.data())) {
        print_message(" Error: projection of the 2D mesh onto the 3D\n transfinite surface unsuccessful.\n");
        return 0;
    }
    // The transfinite surface is spanned by the edges alone and need not follow the sphere between
    // them, so the nodes are moved before they are merged into the global mesh.
    if (patch.type == PATCH_SPHERE && !push_onto_patch_sphere(call, patch, out.nn, local.data()))
        return 0;
    if (!add_curved_patch_to_global(call, patch, out.nn, out.nodes, local.data(), out.ne, out.elements, 2))
        return 0;
    print_message("\n ... nodal coordinates calculation complete. \n");
    return 1;
}

}  // namespace

// Runs one patch and returns 1 on success, 0 on failure. The cell lists and corner_index live in
// the shared SurfaceState, so two calls must not overlap; the cell lists are emptied on entry and
// again on exit.
int meshPatch(MesherCall& call)
{
    SurfaceState& st = surface_state();
    print_message(" Entering meshPatch()\n");
    st.cells_all.clear();
    st.border_cells.clear();
    st.result = 0;
    {
        // The inner block ends the life of the work data, including the generator's arrays, before
        // the shared cells are released.
        PatchRun r(call, st);
        try {
            st.result = r.run();
        } catch (const std::bad_alloc&) {
            print_message(" Insufficient memory for input data structures.\n");
            st.result = 0;
        }
        if (r.input_allocated)
            print_formatted("input_points=%p  num_points=%i  num_points_allocated=%i\n",
                            static_cast<const void*>(r.input_points.data()), r.m, r.m);
    }
    st.cells_all.clear();
    // clear() keeps the capacity, so the memory of a large patch is given back by a separate
    // request.
    st.cells_all.shrink_to_fit();
    st.border_cells.clear();
    return st.result;
}

namespace {
// Constructed during static initialisation, this object ties meshPatch to the Patch kind of
// subregion, so callers need not name the function.
const MesherRegistration patch_mesher(SubregionMesher::Patch, &meshPatch);
}

}  // namespace tessaline::surface
