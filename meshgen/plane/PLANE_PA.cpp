// process_plane_patch: one plane subregion meshed in its (u,v) frame by Quad_Gen, its internal
// points placed on nodes, its boundary names and positions restored, mapped back to 3D and
// merged into the global lists.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

// Meshes one plane subregion in two dimensions and adds the result to the global mesh.
// process_plane_patch has the boundary mapped to (u,v), turns it into straight entities for
// Quad_Gen, inserts the internal points and repairs poor elements. Names link generator nodes to
// boundary entries, so exact positions are restored while the generator's names are still in
// place, and the original names come afterwards. Only then are the nodes moved to space and
// merged. Each step stops the whole run for the patch when it fails.
constexpr int MAX_POINTS_PLANE = 30000;
constexpr int MAX_ENTITIES_PER_SUBREGION = 20000;

bool starts(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The generator's output, released on every exit.
struct GeneratorOutput {
    // These must come from the malloc family, because the destructor uses std::free. They start as
    // null, which free accepts, so leaving before the generator has run is harmless.
    QuadGenNode* nodes = nullptr;
    QuadGenElement* elements = nullptr;
    int num_nodes = 0, num_elements = 0;
    ~GeneratorOutput()
    {
        std::free(nodes);
        std::free(elements);
    }
};

// Round-off about zero, judged against the model's size.
double snap(double x) { return std::fabs(x) < model_length(1e-14) ? 0.0 : x; }

// Odd boundary entries become generator points; each pair of segments one straight entity
// whose single midpoint stands for the even entry.
int build_generator_input(const Patch& patch, std::vector<QuadGenPoint>& points, std::vector<QuadGenEntity>& entities,
                          std::vector<std::string>& entity_names)
{
    const int n = patch.num_points;
    const auto& uv = pointUV();
    // Entries are consumed in pairs, a corner and a midpoint, so an odd count would leave a
    // segment without its partner.
    if (n % 2 != 0) {
        print_formatted(" Error in process_plane_patch(): \n  total number of boundary points is an odd value: %i\n", n);
        return 0;
    }
    const int half = n / 2;
    if (half > MAX_POINTS_PLANE - 3) {
        print_formatted("In PLANE_PA: Increase MAX_POINTS (currently  %i) in QUAD_DRV\n", MAX_POINTS_PLANE);
        return 0;
    }
    // This is the tighter of the two limits: a boundary may have up to 40000 points, which makes
    // 20000 entities.
    if (half > MAX_ENTITIES_PER_SUBREGION) {
        print_formatted(" Increase MAX_ENTITIES_PER_SUBREGION (currently %i) \n to at least %i\n",
                        MAX_ENTITIES_PER_SUBREGION, half + 100);
        return 0;
    }
    points.assign(static_cast<size_t>(half) + 1, QuadGenPoint{});
    entities.assign(static_cast<size_t>(half) + 1, QuadGenEntity{});
    entity_names.assign(static_cast<size_t>(half) + 1, std::string());
    // For 8 boundary entries, the corners are entries 1, 3, 5 and 7. Entity 1 runs from entry 1 to
    // entry 3 and is named after entry 2; entity 4 runs from entry 7 back to entry 1 and is named
    // after entry 8.
    for (int m = 1; m <= half; ++m) {
        const PointUV& e = uv[static_cast<size_t>(2 * m - 1)];
        QuadGenPoint& p = points[static_cast<size_t>(m)];
        copy_name(p.name, e.name);
        p.u = snap(e.u);
        p.v = snap(e.v);
    }
    for (int m = 1; m <= half; ++m) {
        QuadGenEntity& en = entities[static_cast<size_t>(m)];
        std::string name = uv[static_cast<size_t>(2 * m)].name;
        // The first letter tells an entity from a point. restore_boundary_positions puts a P back,
        // so the boundary names have to start with P to be found again.
        name[0] = 'L';
        copy_name(en.name, name.c_str());
        entity_names[static_cast<size_t>(m)] = en.name;
        en.type = QG_STRAIGHT;
        copy_name(en.start_point, points[static_cast<size_t>(m)].name);
        copy_name(en.end_point, points[static_cast<size_t>(m == half ? 1 : m + 1)].name);
        en.third_point_kind = 0;
        en.division = QG_BY_COUNT;
        // Two steps give one node in the middle, which takes the place of the even boundary entry.
        en.num_steps = 2;
    }
    return 1;
}

// Boundary nodes take the exact (u,v) of the boundary entry they stand for; entry[k] notes it.
int restore_boundary_positions(int n, QuadGenNode* nodes, int num_nodes, std::vector<int>& boundary_entry)
{
    // Needed because the generator puts a midpoint halfway along a straight line, while the even
    // entry may lie off it on a curved boundary. Must run before restore_names, which overwrites
    // the names used as keys here.
    const auto& uv = pointUV();
    std::unordered_map<std::string, int> entry;
    for (int i = n; i >= 1; --i)
        entry[uv[static_cast<size_t>(i)].name] = i;  // first match wins
    for (int k = 1; k <= num_nodes; ++k) {
        QuadGenNode& node = nodes[k];
        // Internal points and interior nodes have no boundary entry, so they are passed over and
        // keep 0 in boundary_entry.
        if (starts(node.name, "PINT") || node.kind == QG_NODE_INTERIOR)
            continue;
        node.name[0] = 'P';
        // A boundary node without an entry would keep an approximate position and no longer fit
        // its neighbours, so the whole patch is given up.
        auto it = entry.find(node.name);
        if (it == entry.end()) {
            print_message("Error in PLANE_PA: boundary point coordinate can't be restored.\n");
            return 0;
        }
        node.u = uv[static_cast<size_t>(it->second)].u;
        node.v = uv[static_cast<size_t>(it->second)].v;
        boundary_entry[static_cast<size_t>(k)] = it->second;
    }
    return 1;
}

// Replaces working names by the original curve and patch names and adjusts the node kind where the
// origin calls for it. Runs after the positions are restored and before rotate_UV_mesh_to_3D,
// which copies the node names into the 3D points.
int restore_names(const Patch& patch, int n, int num_new_points, const Point* new_points, const Curve* curves,
                  QuadGenNode* nodes, int num_nodes, QuadGenElement* elements, int num_elements)
{
    const auto& uv = pointUV();
    std::unordered_map<std::string, int> entry;
    for (int i = n; i >= 1; --i)
        entry[uv[static_cast<size_t>(i)].name] = i;
    std::unordered_map<std::string, int> split_point;
    // Going from high to low makes the lowest index win when a name occurs twice.
    for (int i = num_new_points; i >= 1; --i)
        if (starts(new_points[i].name, "P@"))
            split_point[new_points[i].name] = i;
    for (int k = 1; k <= num_nodes; ++k) {
        QuadGenNode& node = nodes[k];
        // A name with $ in second place is looked up among the boundary entries, whose curve_id
        // leads to the curve's original name. A name not found there is left alone, but an entry
        // without a curve is an error.
        if (node.name[1] != '$')
            continue;
        auto it = entry.find(node.name);
        if (it == entry.end())
            continue;
        int curve = uv[static_cast<size_t>(it->second)].curve_id;
        if (curve < 1) {
            print_formatted(" Wrong curve_id=%i  when i=%i j=%i\n", curve, k, it->second);
            return 0;
        }
        copy_name(node.name, curves[curve].name_original);
    }
    // A p in second place means that the node belongs to the patch itself, so it takes the patch's
    // name and counts as interior.
    for (int k = 1; k <= num_nodes; ++k)
        if (nodes[k].name[1] == 'p') {
            copy_name(nodes[k].name, patch.name_original);
            nodes[k].kind = QG_NODE_INTERIOR;
        }
    for (int e = 1; e <= num_elements; ++e)
        if (elements[e].name[1] == 'p')
            copy_name(elements[e].name, patch.name_original);
    for (int k = 1; k <= num_nodes; ++k)
        if (starts(nodes[k].name, "RH@")) {
            copy_name(nodes[k].name, patch.name_original);
            nodes[k].kind = QG_NODE_INTERIOR;
        }
    for (int k = 1; k <= num_nodes; ++k) {
        QuadGenNode& node = nodes[k];
        if (!starts(node.name, "P@"))
            continue;
        auto it = split_point.find(node.name);
        // A split point without an original name keeps its working name; this gives a warning and
        // does not stop the patch.
        if (it != split_point.end() && new_points[it->second].name_original[0] != '\0') {
            copy_name(node.name, new_points[it->second].name_original);
            node.kind = QG_NODE_ENTITY;
        } else {
            print_formatted(" Warning : Original curve name for point %s   \n  could not be restored.\n", node.name);
        }
    }
    return 1;
}

}  // namespace

int process_plane_patch(MesherCall& call)
{
    Patch& patch = *call.patch;
    double a = call.plane[0], b = call.plane[1], c = call.plane[2], d = call.plane[3];
    // The normal is scaled in local copies and call.plane stays as it was. A zero normal is left
    // alone to avoid dividing by zero; d is not scaled, and rotate_UV_mesh_to_3D does not use it.
    double len = std::sqrt(a * a + b * b + c * c);
    if (len > 0) {
        a /= len;
        b /= len;
        c /= len;
    }
    if (!parameterize_plane_patch(patch, call.num_new_points, call.new_points, a, b, c)) {
        print_message("Unsuccessful return from parameterize_plane_patch() (PLANE_P3)\ninto process_plane_patch() "
                      "(PLANE_PA)\n");
        return 0;
    }
    std::vector<QuadGenPoint> points;
    std::vector<QuadGenEntity> entities;
    std::vector<std::string> entity_names;
    std::vector<const char*> name_table;
    QuadGenSubregion subregion[2] = {};
    try {
        if (!build_generator_input(patch, points, entities, entity_names))
            return 0;
        name_table.assign(entity_names.size(), nullptr);
        // The pointers refer to the strings in entity_names, so that vector must stay unchanged
        // until Quad_Gen has returned. Slot 0 stays null, as the entities count from 1.
        for (size_t k = 1; k < entity_names.size(); ++k)
            name_table[k] = entity_names[k].c_str();
    } catch (const std::bad_alloc&) {
        print_formatted("Patch %s  (plane): \n  insufficient memory for QUAD-GEN input    data structures.\n",
                        patch.name);
        return 0;
    }
    const int n = patch.num_points;
    const int half = n / 2;
    copy_name(subregion[1].name, patch.name);
    subregion[1].num_entities = half;
    subregion[1].entities = name_table.data();
    subregion[1].ref = patch.ref;

    GeneratorOutput out;
    if (!Quad_Gen(points.data(), half, entities.data(), half, subregion, 1, &out.nodes, &out.num_nodes, &out.elements,
                  &out.num_elements)) {
        if (node_limit_reached)
            print_message("Unsuccessful return from call_Quad_Gen() into PLANE_PA. \n");
        else
            print_message("Unsuccessful return from call_Quad_Gen() into PLANE_PA. \nPossible reasons: too acute "
                          "angle, too large step size\n (or insufficient memory)\n");
        return 0;
    }
    if (!insert_PINT_points_into_plane_mesh(patch, num_pint_points(), call.num_new_points, call.new_points,
                                            call.curves, out.num_nodes, out.nodes, out.num_elements, out.elements)) {
        print_message("Unsuccessful return into PLANE_PA from PLANPINT\n");
        return 0;
    }
    repair_poor_elements(out.num_nodes, out.nodes, out.num_elements, out.elements);
    // Sized after insertion and repair, from the node count they leave. 0 means that the node is
    // not on the boundary, as boundary entries start at 1.
    std::vector<int> boundary_entry(static_cast<size_t>(out.num_nodes) + 1, 0);
    if (!restore_boundary_positions(n, out.nodes, out.num_nodes, boundary_entry))
        return 0;

    std::vector<Point> local;
    try {
        local.assign(static_cast<size_t>(out.num_nodes) + 100, Point{});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory in process_plane_patch() for array nodes3D[].\n");
        return 0;
    }
    // Taken before restore_names, so name_original and match_name keep the generator's names. The
    // plain name is written again by the rotation, then with the restored one.
    for (int k = 1; k <= out.num_nodes; ++k) {
        Point& p = local[static_cast<size_t>(k)];
        p.index = k;
        copy_name(p.name, out.nodes[k].name);
        copy_name(p.name_original, out.nodes[k].name);
        copy_name(p.match_name, out.nodes[k].second_name);
    }
    if (!restore_names(patch, n, call.num_new_points, call.new_points, call.curves, out.nodes, out.num_nodes,
                       out.elements, out.num_elements))
        return 0;

    print_message("\n Rotating (U,V) mesh to the 3D position... \n");
    rotate_UV_mesh_to_3D(patch, call.new_points, a, b, c, d, out.nodes, out.num_nodes, local.data());
    for (int k = 1; k <= out.num_nodes; ++k) {
        Point& p = local[static_cast<size_t>(k)];
        p.u = out.nodes[k].u;
        p.v = out.nodes[k].v;
        // A boundary node is its boundary point: its coordinates, not their round trip through the frame.
        if (int entry = boundary_entry[static_cast<size_t>(k)]; entry != 0) {
            const Point& b = call.new_points[patch.points_id[entry]];
            p.x = b.x, p.y = b.y, p.z = b.z;
        }
    }
    print_message(" ... completed.\n");

    // The global node and element lists are handed on here for the first time, after all steps
    // that can fail on the patch alone.
    if (!add_to_global_plane(patch, call.num_curves, call.curves, call.new_points, out.num_nodes, out.nodes,
                             local.data(), out.num_elements, out.elements, call.num_nodes, call.nodes3D,
                             call.num_elements, call.elements, call.num_pending_pints, call.pending_pints)) {
        print_message("Unsuccessful return from add_to_global() to PLANE_PA\n");
        return 0;
    }
    return 1;
}

namespace {
// The constructor of this static object registers the function for plane subregions during program
// start, so the mesher is reached through the registry.
const MesherRegistration plane_mesher(SubregionMesher::Plane, &process_plane_patch);
}

}  // namespace tessaline
