// process_cylinder_patch: one CYLINDER subregion. The refined boundary is unrolled into (u,v)
// (v along the axis from the first boundary point's level, u around it), QUAD-GEN meshes it,
// the nodes are wrapped back and pushed onto the radius. An unrolling that does not close, or
// a mesh that stretches badly when wrapped back, is repeated with a larger angle margin.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/surface/CYLINDER.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

// ----------------------------------------------------------------------------- the schedule

void CylinderRetrySchedule::raise_margin()
{
    if (margin_ < 10)
        margin_ += 1;
    else if (margin_ < 50)
        margin_ += 5;
    else
        margin_ += 10;
}

CylinderRetrySchedule::Step CylinderRetrySchedule::closure_failed()
{
    raise_margin();
    if (margin_ <= 88)
        return Step::Retry;
    if (tolerance_ < 0.001) {
        const double old = tolerance_;
        tolerance_ *= 10;
        print_formatted(" lower_angle_margin over limit :%10.5lf \n", margin_);
        print_formatted(" Projection tolerance being increased from  %g to %g\n", old, tolerance_);
        margin_ = 1.0;
        return Step::ToleranceRaised;
    }
    return Step::Fail;
}

CylinderRetrySchedule::Step CylinderRetrySchedule::distorted()
{
    ireason_ = 2;
    raise_margin();
    return margin_ > 89 ? Step::Fail : Step::Retry;
}

namespace {

constexpr int SUBSTEPS = 20;

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

struct GeneratorOutput {
    QuadGenNode* nodes = nullptr;
    QuadGenElement* elements = nullptr;
    int nn = 0, ne = 0;
    void release()
    {
        std::free(nodes);
        std::free(elements);
        nodes = nullptr;
        elements = nullptr;
        nn = ne = 0;
    }
    ~GeneratorOutput() { release(); }
};

// The work of one call. The boundary points are moved onto the radius for the time of the
// call and put back whatever way it ends.
struct CylinderRun {
    CylinderRun(MesherCall& c) : call(c), patch(*c.patch), n(c.patch->num_points) { }
    ~CylinderRun() { restore_boundary(); }

    MesherCall& call;
    Patch& patch;
    int n;
    std::vector<double> Xsave, Ysave, Zsave;
    bool saved = false;
    std::vector<BoundaryRecord> xyzuv;
    int N = 0;
    double chord_last = 0;
    std::vector<double> feet;  // 3 per record, records 0..N+1 (record 0 = record N)
    std::vector<double> heights;
    std::vector<PointUV> boundary_uv;
    std::vector<QuadGenNode> nodes_old;
    int num_nodes_old = 0;
    GeneratorOutput out;
    std::vector<Point> local;
    CylinderRetrySchedule schedule;
    int last_element = 0, last_edge = 0;
    double last_length_uv = 0, last_length_xyz = 0;

    void restore_boundary()
    {
        if (!saved)
            return;
        for (int k = 1; k <= n; ++k) {
            Point& p = call.new_points[patch.points_id[k]];
            p.x = Xsave[static_cast<size_t>(k)], p.y = Ysave[static_cast<size_t>(k)],
            p.z = Zsave[static_cast<size_t>(k)];
        }
        saved = false;
    }

    int prepare();
    void project_records();
    int unroll();
    int parameterize_until_closed();
    int fill_boundary_uv();
    int mesh_uv();
    bool same_mesh_as_before() const;
    int distorted_edge();
    int repeat_after_distortion();
    int run();
};

int CylinderRun::prepare()
{
    try {
        Xsave.assign(static_cast<size_t>(n) + 101, 0.0);
        Ysave.assign(Xsave.size(), 0.0);
        Zsave.assign(Xsave.size(), 0.0);
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory in Cylin_pa for Xsave[],  Ysave[],  Zsave[]\n");
        return 0;
    }
    for (int k = 1; k <= n; ++k) {
        const Point& p = call.new_points[patch.points_id[k]];
        Xsave[static_cast<size_t>(k)] = p.x, Ysave[static_cast<size_t>(k)] = p.y, Zsave[static_cast<size_t>(k)] = p.z;
    }
    saved = true;
    if (!find_cylinder_arcs(patch, n, call.new_points, call.curves))
        return 0;
    cylindrical_surface_radius_adjustment_of_boundary_points(patch, n, call.new_points, call.curves);
    try {
        boundary_uv.assign(static_cast<size_t>(n) + 101, PointUV {});
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in 'process_cylinder_patch()'\n");
        return 0;
    }
    const int msize_xyzuv = patch.num_curves + SUBSTEPS * n + 99;
    try {
        xyzuv.assign(static_cast<size_t>(msize_xyzuv) + 200, BoundaryRecord {});
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory in process_cylinder_patch()    for array xyzuv[].\n");
        return 0;
    }
    if (!boundary_interpolation(SUBSTEPS, call.new_points, patch, call.curves, msize_xyzuv, xyzuv.data(), &N,
                                &chord_last)) {
        print_message("Unsuccessful return from boundary_interpolation()\n to cylin_pa\n");
        return 0;
    }
    try {
        feet.assign(static_cast<size_t>(3 * (N + 2)), 0.0);
        heights.assign(static_cast<size_t>(N) + 2, 0.0);
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in 'process_cylinder_patch()'\n");
        return 0;
    }
    project_records();
    return 1;
}

// Feet on the base plane and signed heights: the same in every attempt.
void CylinderRun::project_records()
{
    const double* a = patch.axis_cos;
    const Point& P1 = call.new_points[patch.points_id[1]];
    const double p1[3] = {P1.x, P1.y, P1.z};
    const double d0 = dot(a, p1);
    const double aa = dot(a, a);
    for (int i = 1; i <= N + 1; ++i) {
        const BoundaryRecord& r = xyzuv[static_cast<size_t>(i)];
        const double P[3] = {r.x, r.y, r.z};
        double* F = &feet[static_cast<size_t>(3 * i)];
        if (i == 1) {
            std::copy(p1, p1 + 3, F);
            heights[1] = 0;
            continue;
        }
        const double f = (d0 - dot(a, P)) / aa;
        for (int c = 0; c < 3; ++c)
            F[c] = P[c] + f * a[c];
        double v =
            std::sqrt((F[0] - P[0]) * (F[0] - P[0]) + (F[1] - P[1]) * (F[1] - P[1]) + (F[2] - P[2]) * (F[2] - P[2]));
        double theta = anglexyz(F[0], F[1], F[2], P[0], P[1], P[2], F[0] + a[0], F[1] + a[1], F[2] + a[2]);
        if (theta > 1e4)
            theta = 0;
        theta = std::clamp(theta, 0.0, M_PI);
        if (theta > 0.9 * M_PI)
            v = -v;
        const double degrees = theta * 180.0 / M_PI;
        if (!(std::fabs(degrees) <= 0.1 || std::fabs(degrees - 180) <= 0.1))
            print_formatted(" Warning in cylin_pa: \n      i(bound point)=%4i   dir_angle=%10.5lf\n", i, degrees);
        heights[static_cast<size_t>(i)] = v;
    }
    std::copy(&feet[static_cast<size_t>(3 * N)], &feet[static_cast<size_t>(3 * N) + 3], feet.begin());
}

// One unrolling with the schedule's margin and tolerance; 0 when no earlier chord exists.
int CylinderRun::unroll()
{
    const double* a = patch.axis_cos;
    const double margin = schedule.margin() * M_PI / 180.0, tol = schedule.tolerance();
    auto F = [&](int i) { return &feet[static_cast<size_t>(3 * i)]; };
    auto rec = [&](int i) -> BoundaryRecord& { return xyzuv[static_cast<size_t>(i)]; };
    rec(1).u = rec(1).v = 0;
    double s = 1;
    for (int i = 2; i <= N + 1; ++i) {
        const BoundaryRecord& p = rec(i);
        const BoundaryRecord& q = rec(i - 1);
        rec(i).v = heights[static_cast<size_t>(i)];
        const double along = anglexyz(q.x, q.y, q.z, p.x, p.y, p.z, q.x + a[0], q.y + a[1], q.z + a[2]);
        double delta = 0;
        const double* f = F(i);
        const double* g = F(i - 1);
        const double chord[3] = {f[0] - g[0], f[1] - g[1], f[2] - g[2]};
        if (!(std::fabs(along) <= tol || std::fabs(along - M_PI) <= tol))
            delta = std::sqrt(dot(chord, chord));
        if (i == 2) {
            rec(i).u = delta;
            s = 1;
            continue;
        }
        if (delta < 1e-12) {
            rec(i).u = rec(i - 1).u;
            continue;
        }
        int k = i - 1, tries = 0;
        double back[3] = {0, 0, 0};
        for (;; k = k == 1 ? N : k - 1) {
            if (++tries > N + 1) {
                print_message(" Error in process_cylinder_patch():\n  cannot find a previous non-zero projection "
                              "vector.\n");
                return 0;
            }
            const double* fk = F(k);
            const double* fp = F(k - 1);
            for (int c = 0; c < 3; ++c)
                back[c] = fp[c] - fk[c];
            if (std::sqrt(dot(back, back)) >= tol)
                break;
        }
        const double gamma = anglexyz(0, 0, 0, chord[0], chord[1], chord[2], back[0], back[1], back[2]);
        if (gamma < margin)
            s = -s;
        rec(i).u = rec(i - 1).u + s * delta;
    }
    return 1;
}

int CylinderRun::parameterize_until_closed()
{
    for (;;) {
        if (!unroll())
            return 0;
        const BoundaryRecord& last = xyzuv[static_cast<size_t>(N) + 1];
        if (!(std::sqrt(last.u * last.u + last.v * last.v) > 2.0 * chord_last / SUBSTEPS))
            break;
        if (schedule.closure_failed() != CylinderRetrySchedule::Step::Fail)
            continue;
        print_message(" Parameterization unsuccessful.\n");
        if (schedule.ireason() == 0 || schedule.ireason() == 1) {
            print_formatted(" Check input data of subregion %s:\n   may not be a cylindrical surface.\n", patch.name);
            print_formatted("  (U_last=%g;  V_last=%g;  2.*chord_last/icoef=%g)\n", last.u, last.v,
                            2.0 * chord_last / SUBSTEPS);
        } else if (schedule.ireason() == 2) {
            print_message(" Check input data: step sizes along\n the boundary appear to be too large, \n compared to "
                          "the boundary's curvature value(s).\n");
        }
        return 0;
    }
    print_formatted("\n Parameterization completed with  lower_angle_margin=%g\n", schedule.margin());
    xyzuv[static_cast<size_t>(N) + 1].u = xyzuv[static_cast<size_t>(N) + 1].v = 0;
    return 1;
}

int CylinderRun::fill_boundary_uv()
{
    int m = 0;
    for (int k = 1; k <= n; ++k) {
        const Point& p = call.new_points[patch.points_id[k]];
        PointUV& e = boundary_uv[static_cast<size_t>(k)];
        copy_name(e.name, p.name);
        e.curve_id = p.curve;
    }
    for (int j = 1; j <= N; ++j) {
        const BoundaryRecord& r = xyzuv[static_cast<size_t>(j)];
        if (r.point_id == 0)
            continue;
        if (++m <= n) {
            boundary_uv[static_cast<size_t>(m)].u = r.u;
            boundary_uv[static_cast<size_t>(m)].v = r.v;
        }
    }
    if (m != n) {
        print_formatted(" Error in process_cylinder_patch():\n  num_points=%i  !=  nPoints=%i\n", n, m);
        return 0;
    }
    return 1;
}

// The generator input from the boundary, QUAD-GEN, the names given back.
int CylinderRun::mesh_uv()
{
    if (n % 2 != 0) {
        print_formatted(" Error in process_cylinder_patch(): \n  total number of boundary points is an odd value: %i\n",
                        n);
        return 0;
    }
    std::vector<QuadGenPoint> points;
    std::vector<QuadGenEntity> entities;
    std::vector<std::string> entity_names;
    std::vector<const char*> name_table;
    const int m = n / 2;
    try {
        boundary_generator_input("process_cylinder_patch", n, boundary_uv.data(), points, entities, entity_names);
        name_table.assign(static_cast<size_t>(m) + 1, nullptr);
    } catch (const std::bad_alloc&) {
        print_formatted(QUAD_GEN_INPUT_NO_MEMORY, patch.name);
        return 0;
    }
    for (int i = 1; i <= m; ++i)
        name_table[static_cast<size_t>(i)] = entity_names[static_cast<size_t>(i)].c_str();
    QuadGenSubregion subregion[2] = {};
    copy_name(subregion[1].name, patch.name);
    subregion[1].num_entities = m;
    subregion[1].entities = name_table.data();
    subregion[1].ref = patch.ref;
    out.release();
    if (!Quad_Gen(points.data(), m, entities.data(), m, subregion, 1, &out.nodes, &out.nn, &out.elements, &out.ne)) {
        print_message(" Unsuccessful return from call_Quad_Gen() into CYLIN_PA: \n  (can be: too acute angle, a large "
                      "step size or insufficient memory)\n");
        return 0;
    }
    return restore_boundary_names(n, boundary_uv.data(), call.num_new_points, call.new_points, call.curves, out.nn,
                                  out.nodes, false);
}

bool CylinderRun::same_mesh_as_before() const
{
    if (num_nodes_old == 0 || out.nn != num_nodes_old)
        return false;
    for (int i = 1; i <= out.nn; ++i) {
        const QuadGenNode& a = out.nodes[i];
        const QuadGenNode& b = nodes_old[static_cast<size_t>(i)];
        if (std::fabs(a.u - b.u) > 1e-14 || std::fabs(a.v - b.v) > 1e-14)
            return false;
    }
    return true;
}

// 1 when an interior edge shrinks to 0.94 of its (u,v) length or less once wrapped back.
int CylinderRun::distorted_edge()
{
    for (int e = 1; e <= out.ne; ++e) {
        const QuadGenElement& el = out.elements[e];
        if (el.nodes[0] < 1)
            continue;
        for (int s = 0; s < 4; ++s) {
            const int a = el.nodes[s], b = el.nodes[(s + 1) % 4];
            if (out.nodes[a].kind != QG_NODE_INTERIOR || out.nodes[b].kind != QG_NODE_INTERIOR)
                continue;
            const double luv = std::hypot(out.nodes[a].u - out.nodes[b].u, out.nodes[a].v - out.nodes[b].v);
            const Point& A = local[static_cast<size_t>(a)];
            const Point& B = local[static_cast<size_t>(b)];
            const double lxyz =
                std::sqrt((A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y) + (A.z - B.z) * (A.z - B.z));
            last_element = e, last_edge = s + 1, last_length_uv = luv, last_length_xyz = lxyz;
            if (lxyz / luv <= 0.94)
                return 1;
        }
    }
    return 0;
}

// 1 to go on with a larger margin, 0 when the margins are used up.
int CylinderRun::repeat_after_distortion()
{
    if (schedule.distorted() == CylinderRetrySchedule::Step::Fail) {
        print_formatted(" Subregion %s: Parameterization unsuccessful.\n", patch.name);
        if (schedule.ireason() == 2)
            print_message(" Possible reason: user-defined step size\n on the boundary of this subregion is too "
                          "large.\n");
        return 0;
    }
    print_formatted("\n Parameterization and meshing to be repeated \n   with lower_angle_margin=%g\n",
                    schedule.margin());
    print_formatted("  (ireason=%i; ", schedule.ireason());
    print_formatted(" irregularity encountered in element %i, edge %i:\n      (length_UV,length_XYZ)=(%g,%g) .)\n",
                    last_element, last_edge, last_length_uv, last_length_xyz);
    out.release();
    local.clear();
    return 1;
}

int CylinderRun::run()
{
    if (!prepare())
        return 0;
    for (;;) {
        if (!parameterize_until_closed())
            return 0;
        if (!fill_boundary_uv())
            return 0;
        if (!mesh_uv())
            return 0;
        try {
            local.assign(static_cast<size_t>(out.nn) + 11, Point {});
        } catch (const std::bad_alloc&) {
            print_message("Not enough memory in process_cylinder_patch() for array  nodes3D[].\n");
            return 0;
        }
        for (int i = 1; i <= out.nn; ++i) {
            Point& q = local[static_cast<size_t>(i)];
            q.x = q.y = q.z = q.u = q.v = 1e32;
            q.index = i;
        }
        if (same_mesh_as_before()) {
            print_message("\nParameterization unsuccessful:\n (U,V) nodal coordinates coincide with those\n from the "
                          "previous iteration.\n");
            if (!repeat_after_distortion())
                return 0;
            continue;
        }
        print_formatted("\n Converting (U,V) mesh into 3D mesh...       (patch name %s)\n\n", patch.name);
        if (!convert_UV_mesh_to_XYZ(patch, n, call.new_points, Xsave.data(), Ysave.data(), Zsave.data(), N,
                                    xyzuv.data(), out.nn, out.nodes, local.data())) {
            print_message("Unsuccessful return from convert_UV_mesh_to_XYZ() to cylin_pa\n");
            return 0;
        }
        print_formatted("\n ... conversion completed.  Patch name %s\n", patch.name);
        if (out.nn > MAX_NODEL_3D) {
            node_limit_reached = 1;
            print_formatted(" Increase MAX_NODEL_3D(=%i) to at least %i\n", MAX_NODEL_3D, out.nn);
            return 0;
        }
        try {
            nodes_old.assign(out.nodes, out.nodes + out.nn + 1);
        } catch (const std::bad_alloc&) {
            print_message(" Out of memory in process_cylinder_patch() for array nodes_old[].\n");
            print_formatted("MAX_NODEL_3D=%i\n", MAX_NODEL_3D);
            return 0;
        }
        num_nodes_old = out.nn;
        if (distorted_edge()) {
            if (!repeat_after_distortion())
                return 0;
            continue;
        }
        break;
    }
    if (!cylindrical_surface_radius_adjustment_of_nodes(patch, n, call.new_points, call.curves, out.nn, local.data())) {
        print_message("Unsuccessful return from \tcylindrical_surface_radius_adjustment_of_nodes()\n\tto cylin_pa\n");
        return 0;
    }
    return add_curved_patch_to_global(call, patch, out.nn, out.nodes, local.data(), out.ne, out.elements, 1);
}

}  // namespace

int process_cylinder_patch(MesherCall& call)
{
    print_message("CYLIN_PA entered (process_cylinder_patch)\n");
    int result = 0;
    try {
        CylinderRun r(call);
        result = r.run();
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in 'process_cylinder_patch()'\n");
        result = 0;
    }
    cylinder_arcs().clear();
    cylinder_arcs().shrink_to_fit();
    print_message("CYLIN_PA complete (process_cylinder_patch)\n");
    return result;
}

namespace {
const MesherRegistration cylinder_mesher(SubregionMesher::Cylinder, &process_cylinder_patch);
}

}  // namespace tessaline::surface
