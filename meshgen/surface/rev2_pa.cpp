// process_REV2_patch: a REV2 subregion unrolled into its own (u,v) plane, meshed there by
// QUAD-GEN in one piece, mapped back onto the surface of revolution and merged.

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/surface/CYLINDER.h"
#include "meshgen/surface/REV_PA.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

namespace {

Rev2State state_of_patch;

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

// Step 7: the boundary points in boundary order with the (u,v) the tables gave them.
int fill_points_uv(const Patch& patch, const Point* new_points, const Rev2Boundary& b, std::vector<PointUV>& uv)
{
    for (int k = 1; k <= patch.num_points; ++k) {
        const Point& p = new_points[patch.points_id[k]];
        copy_name(uv[static_cast<size_t>(k)].name, p.name);
        uv[static_cast<size_t>(k)].curve_id = p.curve;
    }
    int filled = 0;
    auto take = [&](const std::vector<BoundarySample>& t, int last, bool points_only) {
        for (int i = 1; i <= last; ++i) {
            const BoundarySample& s = t[static_cast<size_t>(i)];
            if (points_only && s.point == 0)
                continue;
            if (++filled <= patch.num_points) {
                uv[static_cast<size_t>(filled)].u = s.u;
                uv[static_cast<size_t>(filled)].v = s.v;
            }
        }
    };
    take(b.bottom, b.N1 - 1, false);
    take(b.right, b.S2 - 1, true);
    take(b.top, b.N3 - 1, false);
    take(b.left, b.S4 - 1, true);
    if (filled != patch.num_points) {
        print_formatted(" Error in process_REV2_patch():\n  num_points=%i  !=  nPoints=%i\n", filled, patch.num_points);
        return 0;
    }
    return 1;
}

// The work data of one call, released on every exit.
struct Rev2Run {
    explicit Rev2Run(MesherCall& c) : call(c), patch(*c.patch) { }
    MesherCall& call;
    Patch& patch;
    Rev2Boundary boundary;
    std::vector<PointUV> pointsUV;
    std::vector<QuadGenPoint> input_points;
    std::vector<QuadGenEntity> entities;
    std::vector<std::string> entity_names;
    std::vector<const char*> name_table;
    GeneratorOutput out;
    std::vector<Point> local;

    int run(Rev2State& st);
    int mesh_plane();
};

int Rev2Run::mesh_plane()
{
    const int n = patch.num_points;
    try {
        input_points.reserve(static_cast<size_t>(n / 2) + 101);
        entities.reserve(static_cast<size_t>(n / 2) + 101);
        name_table.assign(static_cast<size_t>(n / 2) + 1, nullptr);
    } catch (const std::bad_alloc&) {
        print_formatted(QUAD_GEN_INPUT_NO_MEMORY, patch.name);
        return 0;
    }
    if (n % 2 != 0) {
        print_formatted(" Error in process_REV2_patch(): \n  total number of boundary points is an odd value: %i\n", n);
        return 0;
    }
    if (!boundary_generator_input("process_REV2_patch", n, pointsUV.data(), input_points, entities, entity_names))
        return 0;
    const int m = n / 2;
    QuadGenSubregion subregion[2] = {};
    for (int i = 1; i <= m; ++i)
        name_table[static_cast<size_t>(i)] = entity_names[static_cast<size_t>(i)].c_str();
    copy_name(subregion[1].name, patch.name);
    subregion[1].num_entities = m;
    subregion[1].entities = name_table.data();
    subregion[1].ref = patch.ref;
    if (!Quad_Gen(input_points.data(), m, entities.data(), m, subregion, 1, &out.nodes, &out.nn, &out.elements,
                  &out.ne)) {
        print_formatted(" Subregion %s of REV2 type:\n   2D meshing unsuccessful. Try step size reduction.\n",
                        patch.name);
        return 0;
    }
    if (!restore_boundary_names(n, pointsUV.data(), call.num_new_points, call.new_points, call.curves, out.nn,
                                out.nodes, false))
        return 0;
    print_message(" 2D meshing complete.\n");
    return 1;
}

int Rev2Run::run(Rev2State& st)
{
    if (patch.type != PATCH_REV2) {
        print_formatted(" Error in process_REV2_patch() upon entering the procedure:\n  subregion %s in not of REV2 "
                        "type.\n",
                        patch.name);
        return 0;
    }
    if (patch.num_edges != 4) {
        print_formatted(
            " Input data error in process_REV2_patch():\n   subregion %s must consist of 4 edges, not %i.\n",
            patch.name, patch.num_edges);
        return 0;
    }
    for (int e = 1; e <= 4; ++e)
        st.edge_data[e] = EdgeData {ArcParameters {1e32, 1e32, 1e32, 1e32, 1e32, 1e32, 1e32, 1e32}, 0};
    build_edge_first_curve(patch, st.edge_first_curve);
    if (!check_point_1(patch, call.curves, st.edge_first_curve, st.arcs_only, "process_REV2_patch"))
        return 0;
    if (!verify_and_preprocess_REV2_patch(call.new_points, call.curves, patch, st.edge_first_curve, st.arcs_only,
                                          st.edge_data)) {
        print_message("unsuccessful return from verify_and_preprocess_REV2_patch()\n");
        return 0;
    }
    print_message(" Boundary parameterization begins ...\n");
    if (!build_REV2_boundary(call.new_points, call.curves, patch, st.edge_first_curve, st.edge_data, boundary))
        return 0;
    print_message(" ... boundary parameterization complete.\n");
    int sum = 0;
    for (int e = 1; e <= 4; ++e)
        sum += st.edge_data[e].num_new_points;
    if (sum != patch.num_points + 4) {
        print_formatted(" Internal error in process_REV2_patch():\n   nPoints=%i\n", patch.num_points);
        return 0;
    }
    try {
        pointsUV.assign(static_cast<size_t>(patch.num_points) + 11, PointUV {});
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in 'rev2_pa()'\n");
        return 0;
    }
    if (!fill_points_uv(patch, call.new_points, boundary, pointsUV))
        return 0;
    if (!mesh_plane())
        return 0;
    try {
        local.assign(static_cast<size_t>(out.nn) + 11, Point {});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory in process_REV2_patch() for array  nodes3D[].\n");
        return 0;
    }
    for (int i = 1; i <= out.nn; ++i)
        local[static_cast<size_t>(i)].index = i;
    print_message("\n Converting (U,V) mesh into 3D mesh ...\n\n");
    if (!deparameterize_REV2_mesh(out.nn, out.nodes, local.data(), boundary)) {
        print_message("Unsuccessful return from deparameterize_REV2_mesh()\n");
        return 0;
    }
    print_message("\n ... QUAD4 nodes conversion complete ...\n");
    print_message("\n ... mesh conversion complete.\n");
    return add_curved_patch_to_global(call, patch, out.nn, out.nodes, local.data(), out.ne, out.elements, 3);
}

}  // namespace

Rev2State& rev2_state()
{
    return state_of_patch;
}

int process_REV2_patch(MesherCall& call)
{
    Rev2State& st = rev2_state();
    st = Rev2State {};
    try {
        Rev2Run r(call);
        st.result = r.run(st);
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in 'rev2_pa()'\n");
        st.result = 0;
    }
    return st.result;
}

namespace {
const MesherRegistration rev2_mesher(SubregionMesher::Rev2, &process_REV2_patch);
}

}  // namespace tessaline::surface
