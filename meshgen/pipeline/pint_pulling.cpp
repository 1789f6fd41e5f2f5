#include "meshgen/pipeline/pint_pulling.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"

namespace tessaline {

namespace {

constexpr double TOL = COINCIDENCE_TOLERANCE;  // relative

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool is_ql(const char* name) { return name[0] == 'Q' && name[1] == 'L'; }

void pull(Point& node, Point& p, int* counter)
{
    node.x = p.x, node.y = p.y, node.z = p.z;
    copy_name(node.name, p.name);
    p.is_PINT = 4;
    ++*counter;
}

int arc_pull(Point& p, const Curve& cv, Point* nodes3D, int* counter)
{
    const auto X = cv.centre.values();
    const double R = cv.radius;
    const double* n = cv.plane;
    double off = std::fabs(n[0] * p.x + n[1] * p.y + n[2] * p.z - cv.plane[3]) / R;
    if (off > TOL) {
        print_formatted("Point %s does not belong to arc %s\n  (name original = %s) (1)\n", p.name, cv.name,
                        cv.name_original);
        return 1;
    }
    double r = std::sqrt((p.x - X[0]) * (p.x - X[0]) + (p.y - X[1]) * (p.y - X[1]) + (p.z - X[2]) * (p.z - X[2]));
    if (std::fabs(r / R - 1) > TOL) {
        print_formatted("Point %s does not belong to arc %s (name original %s) (2)\n", p.name, cv.name,
                        cv.name_original);
        return 1;
    }
    const int32_t* chain = cv.indexes_of_nodes;
    int m = chain ? chain[0] : 0;
    auto a = [&](const Point& u, const Point& v) { return anglexyz(X[0], X[1], X[2], u.x, u.y, u.z, v.x, v.y, v.z); };
    for (int i = 1; i < m; ++i) {
        Point& ni = nodes3D[chain[i]];
        Point& nj = nodes3D[chain[i + 1]];
        double whole = R * a(nj, ni);
        if (!(whole > 0))
            continue;
        if (std::fabs(R * a(nj, p) + R * a(p, ni) - whole) / whole >= TOL)
            continue;
        char fi = ni.name[0], fj = nj.name[0];
        if (fi == 'P' && fj == 'P') {
            print_formatted("Input data inconsistency: point %s has no neighboring nodes\n that could be pulled to it.\n",
                            p.name);
            print_formatted("Reduce step size on curve %s (name original %s)\n", cv.name, cv.name_original);
            return 1;
        }
        if (fi == 'P' && fj == 'C')
            pull(nj, p, counter);
        else if (fi == 'C' && fj == 'P')
            pull(ni, p, counter);
        else if (fi == 'C' && fj == 'C')
            pull(R * a(p, ni) < R * a(nj, p) ? ni : nj, p, counter);
        else {
            print_formatted("Error identified in PINT_out.c:\tnodes3D[ion[k(=%i)](=%i)].name=%s ;\n\tnodes3D[ion[k+1]]."
                            "name=%s .\n",
                            i, chain[i], ni.name, nj.name);
            print_message(" First letter must be 'P' or 'C' (for arcs). ;\n");
            return 0;
        }
        return 1;
    }
    print_formatted("Point %s does not belong to arc %s \n (name original %s) (3)\n", p.name, cv.name, cv.name_original);
    return 1;
}

int line_pull(Point& p, const Curve& cv, Point* nodes3D, int* counter)
{
    const int32_t* chain = cv.indexes_of_nodes;
    int m = chain ? chain[0] : 0;
    if (m < 2)
        return 1;
    const Point& n1 = nodes3D[chain[1]];
    double g = distance(p, n1);
    for (int k = 1; k < m; ++k) {
        Point& nk = nodes3D[chain[k]];
        Point& nl = nodes3D[chain[k + 1]];
        double dk = distance(nk, n1), dl = distance(nl, n1);
        if (!(dk <= g && g <= dl))
            continue;
        double piece = distance(nl, nk);
        if (!(piece > 0) || std::fabs(distance(p, nl) + distance(p, nk) - piece) / piece >= TOL)
            continue;
        bool pk = nk.name[0] == 'P', pl = nl.name[0] == 'P';
        bool qk = is_ql(nk.name), ql = is_ql(nl.name);
        if (pk && pl) {
            print_formatted("Input data inconsistency: point %s has no neighboring nodes\n that could be pulled to it.\n",
                            p.name);
            print_formatted("Reduce step size on %s (name original =%s)\n", cv.name, cv.name_original);
            return 1;
        }
        if (pk && ql)
            pull(nl, p, counter);
        else if (qk && pl)
            pull(nk, p, counter);
        else if (qk && ql)
            pull(distance(p, nk) < distance(p, nl) ? nk : nl, p, counter);
        else {
            print_formatted("Error identified in PINT_out.c:\tnodes3D[ion[k(=%i)](=%i)].name[0]=%s ;\n\tnodes3D[ion[k+1]]."
                            "name[0]=%s .\n",
                            k, chain[k], nk.name, nl.name);
            print_message(" First letter must be 'P' or 'Q' ;\n  2nd letter can be 'L' for line segments\n");
            return 0;
        }
        return 1;
    }
    return 1;
}

}  // namespace

void release_curve_node_lists(int num_curves, Curve* curves)
{
    for (int c = 1; c <= num_curves; ++c) {
        delete[] curves[c].indexes_of_nodes;
        curves[c].indexes_of_nodes = nullptr;
    }
}

int PINT_out(int num_points, Point* points, int num_curves, Curve* curves, int num_nodes, Point* nodes3D)
{
    // 1-2. Fresh lists; the names the lists are built from are saved first.
    release_curve_node_lists(num_curves, curves);
    for (int l = 1; l <= num_nodes; ++l)
        copy_name(nodes3D[l].mesh_name, nodes3D[l].name);

    // 3. Direct hits.
    for (int j = 1; j <= num_points; ++j) {
        Point& p = points[j];
        if (std::strncmp(p.name, "PINT", 4) != 0 || p.is_PINT != 1)
            continue;
        for (int l = 1; l <= num_nodes; ++l) {
            Point& node = nodes3D[l];
            if (distance(node, p) < model_length(1e-5)) {
                copy_name(node.name, p.name);
                node.x = p.x, node.y = p.y, node.z = p.z;
                p.is_PINT = 4;
                break;
            }
        }
    }

    // 4. Every node numbered by its own position.
    for (int l = 1; l <= num_nodes; ++l)
        nodes3D[l].index = l;

    // 5-6. Nodes of every curve, by their saved names (looked up by name, in node order).
    std::vector<std::vector<int>> members;
    std::vector<int> start_node;
    try {
        members.resize(static_cast<size_t>(num_curves) + 1);
        start_node.assign(static_cast<size_t>(num_curves) + 1, 0);
        std::unordered_map<std::string, std::vector<std::pair<int, bool>>> by_point;  // curve, is first point
        std::unordered_map<std::string, std::vector<int>> by_curve;
        for (int c = 1; c <= num_curves; ++c) {
            const Curve& cv = curves[c];
            by_curve[cv.name].push_back(c);
            for (int k = 1; k <= cv.num_points; ++k) {
                bool end = (k == 1 || k == cv.num_points);
                if (!end && is_ql(cv.name))
                    continue;
                by_point[cv.points_name[k]].push_back({c, k == 1});
            }
        }
        for (int l = 1; l <= num_nodes; ++l) {
            const char* saved = nodes3D[l].mesh_name;
            if (saved[0] == 'R')
                continue;
            if (saved[0] == 'P') {
                auto it = by_point.find(saved);
                if (it == by_point.end())
                    continue;
                int last_curve = 0;
                for (auto [c, is_first] : it->second) {
                    if (c != last_curve)
                        members[static_cast<size_t>(c)].push_back(l);
                    last_curve = c;
                    if (is_first && start_node[static_cast<size_t>(c)] == 0)
                        start_node[static_cast<size_t>(c)] = l;
                }
            } else {
                auto it = by_curve.find(saved);
                if (it == by_curve.end())
                    continue;
                for (int c : it->second)
                    members[static_cast<size_t>(c)].push_back(l);
            }
        }
        // 7. Each list as a chain from the first point's node, nearest node next.
        for (int c = 1; c <= num_curves; ++c) {
            std::vector<int>& list = members[static_cast<size_t>(c)];
            size_t m = list.size();
            int32_t* chain = new int32_t[m + 1];
            chain[0] = 0;
            set_curve_node_list(curves, c, chain);
            if (m == 0)
                continue;
            std::vector<char> taken(m, 0);
            size_t current = 0;
            int start = start_node[static_cast<size_t>(c)];
            for (size_t i = 0; i < m; ++i)
                if (list[i] == start) {
                    current = i;
                    break;
                }
            taken[current] = 1;
            chain[++chain[0]] = list[current];
            while (true) {
                size_t best = m;
                double best_d = 0;
                for (size_t i = 0; i < m; ++i) {
                    if (taken[i])
                        continue;
                    double d = distance(nodes3D[list[i]], nodes3D[list[current]]);
                    if (best == m || d < best_d) {
                        best = i;
                        best_d = d;
                    }
                }
                if (best == m)
                    break;
                taken[best] = 1;
                current = best;
                chain[++chain[0]] = list[current];
            }
        }
    } catch (const std::bad_alloc&) {
        print_formatted("No RAM for curves[%i].indexes_of_nodes[] in TESSALIN.C\n", num_curves);
        return 0;
    }

    // 8. Serve every internal point that no subregion placed.
    for (int j = 1; j <= num_points; ++j) {
        Point& p = points[j];
        if (p.is_PINT == 0 || p.is_PINT == 2 || p.is_PINT == 4)
            continue;
        int counter = 0;
        for (int c = 1; c <= num_curves; ++c) {
            const Curve& cv = curves[c];
            int result = 1;
            if (cv.name[0] == 'C')
                result = arc_pull(p, cv, nodes3D, &counter);
            else if (is_ql(cv.name))
                result = line_pull(p, cv, nodes3D, &counter);
            else if (cv.name[0] == 'Q')
                continue;
            else {
                print_formatted("In TESSALIN.C: curve[%6i]=%s of unknown type: \n\t\tmust be 'C....' or 'QL....' or "
                                "'Q.....'\n",
                                c, cv.name);
                return 0;
            }
            if (result == 0)
                return 0;
        }
        if (counter > 1) {
            print_formatted("Error: PINT-point %s has been associated with\nmore than two nodes on curve(s).\n", p.name);
            return 0;
        }
    }
    return 1;
}

}  // namespace tessaline
