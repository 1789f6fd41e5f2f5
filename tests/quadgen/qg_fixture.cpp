/*
 * Builds input for the mesher Quad_Gen by name, runs it and judges the result. The adding methods
 * collect points, entities and subregions, run() passes them on and copies the output into a Mesh,
 * and check() compares that mesh with the same input. Points, entities, subregions, nodes and
 * elements are all counted from 1, with slot 0 as a placeholder, so sizes are passed less one and
 * loops start at 1. Names link the parts, so they should be unique within their kind, and check()
 * belongs to the fixture that produced the mesh.
 */
#include "qg_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "meshgen/library_state.h"

namespace qgtest {

namespace {

// Fills a fixed-size name field. snprintf ends it with a zero and cuts text longer than N - 1
// characters, so a longer name would no longer match in find_point or find_entity.
template <size_t N>
void set(char (&field)[N], const std::string& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

// Positive when b points counterclockwise from a: (1, 0) and (0, 1) give 1. The area and
// orientation tests below rely on this sign.
double cross(double au, double av, double bu, double bv)
{
    return au * bv - av * bu;
}

}  // namespace

void Fixture::point(const std::string& name, double u, double v)
{
    QuadGenPoint p{};
    set(p.name, name);
    p.u = u;
    p.v = v;
    points.push_back(p);
}

void Fixture::line(const std::string& name, const std::string& a, const std::string& b, int steps)
{
    QuadGenEntity e{};
    set(e.name, name);
    e.type = QG_STRAIGHT;
    set(e.start_point, a);
    set(e.end_point, b);
    e.division = QG_BY_COUNT;
    e.num_steps = steps;
    entities.push_back(e);
}

void Fixture::line_by_step(const std::string& name, const std::string& a, const std::string& b, double step)
{
    // line() appends the entity, so back() is the one just added; its count of 0 is replaced by a
    // division by step length.
    line(name, a, b, 0);
    entities.back().division = QG_BY_STEP;
    entities.back().step = step;
}

void Fixture::arc(const std::string& name, const std::string& a, const std::string& b, const std::string& centre,
                  bool ccw, int steps)
{
    // Starts as a straight line with the same ends and division, then the new entry is turned into
    // an arc around a given centre.
    line(name, a, b, steps);
    QuadGenEntity& e = entities.back();
    e.type = ccw ? QG_ARC_CCW : QG_ARC_CW;
    e.third_point_kind = QG_CENTRE_POINT;
    set(e.third_point, centre);
}

void Fixture::subregion(const std::string& name, const std::vector<std::string>& entity_names, double ref)
{
    QuadGenSubregion s{};
    set(s.name, name);
    s.num_entities = static_cast<int32_t>(entity_names.size());
    s.ref = ref;
    subregions.push_back(s);
    // names_ has to grow in step with subregions, since run() pairs the two by index. The entities
    // pointer stays null until then.
    names_.push_back(entity_names);
}

Mesh Fixture::run() const
{
    // The outer vector gets its full size first, so the inner arrays stay in place while Quad_Gen
    // reads them.
    name_ptrs_.assign(subregions.size(), {});
    // The pointers are put into a copy, which leaves the fixture's own subregions unchanged.
    std::vector<QuadGenSubregion> subs = subregions;
    for (size_t i = 1; i < subs.size(); ++i) {
        // The entity names count from 1 as well, so slot 0 holds a null pointer.
        name_ptrs_[i].push_back(nullptr);
        for (const std::string& n : names_[i])
            name_ptrs_[i].push_back(n.c_str());
        // Taken after the last push_back, because a growing vector may move its array. The strings
        // themselves belong to names_.
        subs[i].entities = name_ptrs_[i].data();
    }
    QuadGenNode* nodes = nullptr;
    QuadGenElement* elements = nullptr;
    int nn = 0, ne = 0;
    Mesh mesh;
    mesh.ok = Quad_Gen(points.data(), static_cast<int>(points.size()) - 1, entities.data(),
                       static_cast<int>(entities.size()) - 1, subs.data(), static_cast<int>(subs.size()) - 1, &nodes,
                       &nn, &elements, &ne);
    // The mesh gets its own slot 0, so the node numbers stored in the elements index mesh.nodes
    // directly.
    mesh.nodes.assign(1, QuadGenNode{});
    mesh.elements.assign(1, QuadGenElement{});
    if (nodes != nullptr)
        mesh.nodes.insert(mesh.nodes.end(), nodes + 1, nodes + nn + 1);
    if (elements != nullptr)
        mesh.elements.insert(mesh.elements.end(), elements + 1, elements + ne + 1);
    // The output arrays are released here once copied; free() accepts a null pointer, so a run
    // without output needs no special case.
    std::free(nodes);
    std::free(elements);
    return mesh;
}

// Returns 0, the placeholder slot, when no point has this name.
int Fixture::find_point(const std::string& name) const
{
    for (size_t j = 1; j < points.size(); ++j)
        if (name == points[j].name)
            return static_cast<int>(j);
    return 0;
}

int Fixture::find_entity(const std::string& name) const
{
    for (size_t j = 1; j < entities.size(); ++j)
        if (name == entities[j].name)
            return static_cast<int>(j);
    return 0;
}

// The scaled Jacobian at a corner is the sine of its angle: 1 for a right angle, about 0.866 for
// 60 degrees, negative for a reflex corner. An element counts with its worst corner, and the mean
// is taken over these worst values.
Quality measure(const Mesh& mesh)
{
    Quality q;
    q.min_scaled_jacobian = 1e300;
    q.min_angle_degrees = 1e300;
    q.max_angle_degrees = -1e300;
    double sum = 0;
    for (int e = 1; e <= mesh.num_elements(); ++e) {
        const int32_t* n = mesh.elements[e].nodes;
        double element_min = 1e300;
        for (int k = 0; k < 4; ++k) {
            const QuadGenNode& c = mesh.nodes[n[k]];
            const QuadGenNode& nx = mesh.nodes[n[(k + 1) % 4]];
            // k + 3 modulo 4 is the previous corner without a negative index: for k = 0 it is 3.
            const QuadGenNode& pv = mesh.nodes[n[(k + 3) % 4]];
            double au = nx.u - c.u, av = nx.v - c.v, bu = pv.u - c.u, bv = pv.v - c.v;
            double la = std::hypot(au, av), lb = std::hypot(bu, bv);
            double sj = cross(au, av, bu, bv) / (la * lb);
            element_min = std::min(element_min, sj);
            // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
            double angle = std::acos(std::max(-1.0, std::min(1.0, (au * bu + av * bv) / (la * lb)))) * 180 / M_PI;
            // acos gives at most 180 degrees, so the sign of the Jacobian marks a reflex corner:
            // 90 with a negative sign becomes 270.
            if (sj < 0)
                angle = 360 - angle;
            q.min_angle_degrees = std::min(q.min_angle_degrees, angle);
            q.max_angle_degrees = std::max(q.max_angle_degrees, angle);
        }
        q.min_scaled_jacobian = std::min(q.min_scaled_jacobian, element_min);
        sum += element_min;
    }
    q.mean_scaled_jacobian = mesh.num_elements() > 0 ? sum / mesh.num_elements() : 0;
    return q;
}

std::string describe(const Quality& q)
{
    char text[200];
    std::snprintf(text, sizeof text, "scaled Jacobian min %.3f mean %.3f, angles %.1f..%.1f deg",
                  q.min_scaled_jacobian, q.mean_scaled_jacobian, q.min_angle_degrees, q.max_angle_degrees);
    return text;
}

Quality Fixture::check(const Mesh& mesh) const
{
    const int nn = mesh.num_nodes(), ne = mesh.num_elements();
    EXPECT_GT(ne, 0);
    std::vector<int> used(nn + 1, 0);
    std::map<std::pair<int, int>, int> directed;
    double element_area = 0;
    for (int e = 1; e <= ne; ++e) {
        const int32_t* n = mesh.elements[e].nodes;
        for (int k = 0; k < 4; ++k) {
            // A wrong node number would index outside the arrays below, so the check ends here
            // instead of going on.
            if (!(n[k] >= 1 && n[k] <= nn)) {
                ADD_FAILURE() << "element " << e << " refers to node " << n[k];
                return Quality{};
            }
            for (int m = k + 1; m < 4; ++m)
                EXPECT_NE(n[k], n[m]) << "element " << e << " repeats a node";
            ++used[n[k]];
            ++directed[{n[k], n[(k + 1) % 4]}];
        }
        double area = 0;
        for (int k = 0; k < 4; ++k) {
            const QuadGenNode& a = mesh.nodes[n[k]];
            const QuadGenNode& b = mesh.nodes[n[(k + 1) % 4]];
            // Shoelace formula: half the cross products of successive corners add up to the area,
            // positive when they run counterclockwise.
            area += cross(a.u, a.v, b.u, b.v) / 2;
        }
        EXPECT_GT(area, 0) << "element " << e << " is clockwise or flat";
        element_area += area;
    }
    Quality q = measure(mesh);
    EXPECT_GT(q.min_scaled_jacobian, 0) << "an element is inverted or degenerate: " << describe(q);

    // Conforming: each directed edge once; an interior edge is used once in each direction,
    // an edge used once lies on the outer boundary and joins boundary nodes.
    double boundary_area = 0;
    int outer_edges = 0;
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice in one direction";
        // The neighbour across an edge runs along it the other way, so a reverse entry means that
        // the edge is interior.
        if (directed.count({edge.second, edge.first}))
            continue;
        ++outer_edges;
        EXPECT_NE(mesh.nodes[edge.first].kind, QG_NODE_INTERIOR) << "open edge at interior node " << edge.first;
        EXPECT_NE(mesh.nodes[edge.second].kind, QG_NODE_INTERIOR) << "open edge at interior node " << edge.second;
        const QuadGenNode& a = mesh.nodes[edge.first];
        const QuadGenNode& b = mesh.nodes[edge.second];
        boundary_area += cross(a.u, a.v, b.u, b.v) / 2;
    }
    // The two directions of an interior edge cancel in the shoelace sum, which leaves the open
    // edges. The tolerance grows with the area: 5e-7 for an area of 500.
    EXPECT_NEAR(element_area, boundary_area, 1e-9 * std::max(1.0, std::fabs(boundary_area)))
        << "elements overlap or leave a gap";

    // The outer boundary holds every boundary node except those inside shared entities.
    std::map<std::string, int> listings;
    // Counts how often the subregions list an entity: once means outer boundary, twice or more
    // means shared.
    for (size_t i = 1; i < names_.size(); ++i)
        for (const std::string& n : names_[i])
            ++listings[n];
    // A closed loop has as many edges as nodes, so the nodes counted here can be compared with
    // outer_edges.
    int expected_outer = 0;
    for (int k = 1; k <= nn; ++k) {
        const QuadGenNode& node = mesh.nodes[k];
        if (node.kind == QG_NODE_POINT) {
            int p = find_point(node.name);
            EXPECT_GT(p, 0) << node.name;
            if (p > 0) {
                // Compared exactly, because a given point must come back with the same
                // coordinates.
                EXPECT_EQ(node.u, points[p].u) << "boundary node " << node.name << " moved";
                EXPECT_EQ(node.v, points[p].v) << "boundary node " << node.name << " moved";
            }
            // A point is on the outer boundary when an entity of one subregion ends there.
            bool outer = false;
            for (size_t e = 1; e < entities.size(); ++e)
                if ((node.name == std::string(entities[e].start_point) ||
                     node.name == std::string(entities[e].end_point)) &&
                    listings[entities[e].name] == 1)
                    outer = true;
            expected_outer += outer ? 1 : 0;
        } else if (node.kind == QG_NODE_ENTITY) {
            int e = find_entity(node.name);
            if (e == 0) {
                ADD_FAILURE() << "entity node named after no entity: " << node.name;
                continue;
            }
            const QuadGenEntity& ent = entities[e];
            const QuadGenPoint& s = points[find_point(ent.start_point)];
            const QuadGenPoint& t = points[find_point(ent.end_point)];
            double off;
            if (ent.type == QG_STRAIGHT) {
                // Distance from the line: for (0, 0) to (4, 0) and a node at (1, 0.5) the cross
                // product is 2, and 2 / 4 = 0.5.
                off = cross(t.u - s.u, t.v - s.v, node.u - s.u, node.v - s.v) / std::hypot(t.u - s.u, t.v - s.v);
            } else {
                const QuadGenPoint& m = points[find_point(ent.third_point)];
                double cu = m.u, cv = m.v;
                if (ent.third_point_kind == QG_M_POINT) {
                    // Circumcentre of start, end and the point on the arc.
                    double d = 2 * (s.u * (t.v - m.v) + t.u * (m.v - s.v) + m.u * (s.v - t.v));
                    // For s = (1, 0), t = (-1, 0) and m = (0, 1) the divisor d is -4 and both sums
                    // are 0, so the centre is the origin.
                    double s2 = s.u * s.u + s.v * s.v, t2 = t.u * t.u + t.v * t.v, m2 = m.u * m.u + m.v * m.v;
                    cu = (s2 * (t.v - m.v) + t2 * (m.v - s.v) + m2 * (s.v - t.v)) / d;
                    cv = (s2 * (m.u - t.u) + t2 * (s.u - m.u) + m2 * (t.u - s.u)) / d;
                }
                // On an arc the deviation is the node's distance from the centre less the radius,
                // taken at the start point.
                off = std::hypot(node.u - cu, node.v - cv) - std::hypot(s.u - cu, s.v - cv);
            }
            EXPECT_NEAR(off, 0, 1e-9) << "boundary node " << k << " of " << node.name << " left its entity";
            if (listings[node.name] < 2)
                ++expected_outer;
        }
    }
    EXPECT_EQ(outer_edges, expected_outer) << "the outer boundary is not made of the boundary nodes";
    for (int k = 1; k <= nn; ++k)
        EXPECT_GT(used[k], 0) << "orphan node " << k;
    return q;
}

}  // namespace qgtest
