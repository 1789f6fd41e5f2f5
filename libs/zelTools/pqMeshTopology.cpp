/*
 * Treats each member as an edge between its two end nodes to answer shape questions, and finds
 * mesh points and curves by scanning their maps. The connection and cycle tests feed the edges
 * into a union-find built afresh for each call; the loop test counts node uses first and then
 * relies on the connection test. The look-ups keep no index, so each call walks its map from the
 * start.
 */
#include "libs/zelTools/pqMeshTopology.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "libs/zelTools/pqParse.h"

namespace {

// Union-find over the end nodes of the members.
class NodeSets {
public:
    int Find(int node)
    {
        auto it = m_parent.find(node);
        // A node seen for the first time becomes its own root, so nodes need no registration.
        if (it == m_parent.end()) {
            m_parent[node] = node;
            return node;
        }
        if (it->second == node)
            return node;
        const int root = Find(it->second);
        m_parent[node] = root;
        return root;
    }
    // False when both were already joined.
    bool Join(int a, int b)
    {
        const int ra = Find(a);
        const int rb = Find(b);
        if (ra == rb)
            return false;
        m_parent[ra] = rb;
        return true;
    }
    int Count()
    {
        int roots = 0;
        // Find inserts nothing here, since each node is already a key, so the iteration stays
        // valid.
        for (auto& [node, parent] : m_parent)
            if (Find(node) == node)
                ++roots;
        return roots;
    }

private:
    std::map<int, int> m_parent;
};

}  // namespace

bool isConnected(const std::vector<pqBm>& members)
{
    if (members.empty())
        return false;
    NodeSets sets;
    for (const pqBm& m : members)
        sets.Join(m.Nodes[0], m.Nodes[1]);
    return sets.Count() == 1;
}

bool isClosed(const std::vector<pqBm>& members)
{
    if (members.empty())
        return false;
    std::map<int, int> uses;
    for (const pqBm& m : members) {
        if (m.Nodes[0] == m.Nodes[1])
            return false;
        ++uses[m.Nodes[0]];
        ++uses[m.Nodes[1]];
    }
    for (const auto& [node, count] : uses)
        if (count != 2)
            return false;
    // Two separate triangles also give each node two uses; only this test refuses them.
    return isConnected(members);
}

bool hasCycle(const std::vector<pqBm>& members)
{
    // With 1-2, 2-3 and 3-1 the third Join finds one shared root and returns false; so does a
    // member whose two ends are the same node.
    NodeSets sets;
    for (const pqBm& m : members)
        if (!sets.Join(m.Nodes[0], m.Nodes[1]))
            return true;
    return false;
}

int FindMeshPointAt(const pqMesh& mesh, double x, double y, double z)
{
    for (const auto& [name, p] : mesh.PointMap)
        if (calc_distance(p.x, p.y, p.z, x, y, z) < 1e-100)
            return p.Id;
    return -1;
}

int FindMeshCurveByPoints(const pqMesh& mesh, int pointA, int pointB)
{
    // The pair holds references to the two parameters, so it must not be built from temporaries.
    const auto wanted = std::minmax(pointA, pointB);
    for (const auto& [name, c] : mesh.CurveMap) {
        if (c.Type != MESH_CURVE_LINE || c.PointIds.size() < 2)
            continue;
        if (std::minmax(c.PointIds[0], c.PointIds[1]) == wanted)
            return c.Id;
    }
    return -1;
}
