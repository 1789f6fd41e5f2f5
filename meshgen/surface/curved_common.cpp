// What every curved mesher does alike around QUAD-GEN: the generator input from the boundary,
// the names and exact positions given back afterwards, the push onto a sphere.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "meshgen/library_state.h"
#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

namespace {
double snap(double x) { return std::fabs(x) < model_length(1e-14) ? 0.0 : x; }
}  // namespace

int boundary_generator_input(const char* mesher, int n, const PointUV* boundary, std::vector<QuadGenPoint>& points,
                             std::vector<QuadGenEntity>& entities, std::vector<std::string>& entity_names)
{
    if (n % 2 != 0) {
        print_formatted(" Error in procedure %s(): \n  total number of boundary points is an odd value: %i\n", mesher, n);
        return 0;
    }
    const int m = n / 2;
    points.assign(static_cast<size_t>(m) + 1, QuadGenPoint{});
    entities.assign(static_cast<size_t>(m) + 1, QuadGenEntity{});
    entity_names.assign(static_cast<size_t>(m) + 1, std::string());
    for (int i = 1; i <= m; ++i) {
        QuadGenPoint& p = points[static_cast<size_t>(i)];
        copy_name(p.name, boundary[2 * i - 1].name);
        p.u = snap(boundary[2 * i - 1].u);
        p.v = snap(boundary[2 * i - 1].v);
    }
    for (int i = 1; i <= m; ++i) {
        QuadGenEntity& e = entities[static_cast<size_t>(i)];
        std::string name = boundary[2 * i].name;
        name[0] = 'L';
        copy_name(e.name, name.c_str());
        entity_names[static_cast<size_t>(i)] = e.name;
        e.type = QG_STRAIGHT;
        copy_name(e.start_point, points[static_cast<size_t>(i)].name);
        copy_name(e.end_point, points[static_cast<size_t>(i == m ? 1 : i + 1)].name);
        e.third_point_kind = 0;
        e.division = QG_BY_COUNT;
        e.num_steps = 2;
    }
    return 1;
}

int restore_boundary_names(int n, const PointUV* boundary, int num_new_points, const Point* new_points,
                           const Curve* curves, int nn, QuadGenNode* nodes, bool fail_on_missing)
{
    std::unordered_map<std::string, int> entry;
    for (int i = n; i >= 1; --i)
        entry[boundary[i].name] = i;  // the first entry of a name wins
    for (int k = 1; k <= nn; ++k) {
        QuadGenNode& node = nodes[k];
        if (node.kind != QG_NODE_ENTITY)
            continue;
        char saved[9];
        copy_name(saved, node.name);
        node.name[0] = 'P';
        auto it = entry.find(node.name);
        if (it == entry.end()) {
            if (!fail_on_missing) {
                copy_name(node.name, saved);
                continue;
            }
            print_formatted(" For node %i (%s) : boundary point not found.\n", k, node.name);
            return 0;
        }
        node.u = boundary[it->second].u;
        node.v = boundary[it->second].v;
    }
    for (int k = 1; k <= nn; ++k) {
        QuadGenNode& node = nodes[k];
        if (node.name[1] != '$')
            continue;
        auto it = entry.find(node.name);
        if (it == entry.end())
            continue;
        const int curve = boundary[it->second].curve_id;
        if (curve < 1) {
            print_formatted(" Wrong curve_id=%i  when i=%i j=%i\n", curve, k, it->second);
            return 0;
        }
        copy_name(node.name, curves[curve].name_original);
    }
    std::unordered_map<std::string, int> split_point;
    for (int i = num_new_points; i >= 1; --i)
        if (new_points[i].name[0] == 'P' && new_points[i].name[1] == '@')
            split_point[new_points[i].name] = i;
    for (int k = 1; k <= nn; ++k) {
        QuadGenNode& node = nodes[k];
        if (node.name[0] != 'P' || node.name[1] != '@')
            continue;
        auto it = split_point.find(node.name);
        if (it != split_point.end() && new_points[it->second].name_original[0] != '\0') {
            copy_name(node.name, new_points[it->second].name_original);
            node.kind = QG_NODE_ENTITY;
        } else {
            print_formatted(" Warning : Original curve name for point %s   \n  could not be restored.\n", node.name);
        }
    }
    return 1;
}

int push_onto_sphere(const double centre[3], double radius, int nn, Point* nodes3d)
{
    for (int i = 1; i <= nn; ++i) {
        Point& p = nodes3d[i];
        if (p.name[0] != 'R')
            continue;
        const double dx = p.x - centre[0], dy = p.y - centre[1], dz = p.z - centre[2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d <= 1e-12 * (radius > 0 ? radius : 1.0)) {
            print_formatted(" Error: node %i (%s) lies at the centre of the sphere;\n it cannot be placed on the "
                            "sphere.\n",
                            i, p.name);
            return 0;
        }
        p.x = centre[0] + dx * radius / d;
        p.y = centre[1] + dy * radius / d;
        p.z = centre[2] + dz * radius / d;
    }
    return 1;
}

int push_onto_patch_sphere(const MesherCall& call, const Patch& patch, int nn, Point* nodes3d)
{
    const Point& first = call.new_points[patch.points_id[1]];
    const double* c = patch.centre;
    const double r = std::sqrt((first.x - c[0]) * (first.x - c[0]) + (first.y - c[1]) * (first.y - c[1]) +
                               (first.z - c[2]) * (first.z - c[2]));
    return push_onto_sphere(c, r, nn, nodes3d);
}

int add_curved_patch_to_global(MesherCall& call, Patch& patch, int nn, QuadGenNode* nodes, Point* local, int ne,
                               const QuadGenElement* elements, int message_number)
{
    for (int i = 1; i <= nn; ++i)
        copy_name(local[i].name_original, local[i].name);
    if (!add_to_global(patch, call.num_curves, call.curves, call.new_points, nn, nodes, local, ne, elements,
                       call.num_nodes, call.nodes3D, call.num_elements, call.elements)) {
        print_formatted("Unsuccessful return from add_to_global()   (%i)\n", message_number);
        return 0;
    }
    return 1;
}

}  // namespace tessaline::surface
