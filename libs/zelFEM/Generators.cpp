/*
 * Generates regular frames, circular frames, arc beams and shell meshes, and subdivides a single
 * shell, appending plain records to the caller's lists. Spans are summed into coordinates, nodes
 * are laid down in a fixed index order, and elements then find their nodes by the same order.
 * GenerateFrame numbers from 1 whatever the lists hold, while submesh_shell4 takes its first ids
 * from the caller. The others number on from the list sizes, which gives unique ids only if the
 * existing ones do not exceed the size.
 */
#include "libs/zelFEM/Generators.h"

#include <cmath>

namespace {

// Running sums from 0: spans 3 and 4 give 0, 3, 7. An empty list still gives the single coordinate
// 0, so a direction without spans keeps one grid line and the grid never becomes empty.
std::vector<double> Coordinates(const std::vector<double>& spans)
{
    std::vector<double> c{0.0};
    c.reserve(spans.size() + 1);
    for (double s : spans)
        c.push_back(c.back() + s);
    return c;
}

}  // namespace

void GenerateFrame(std::vector<pqNd>& nodes, std::vector<pqSupt>& supports, std::vector<pqBm>& members,
                   const std::vector<double>& spansX, const std::vector<double>& spansY,
                   const std::vector<double>& spansZ, bool makeMembers, bool makeSupports, int verticalAxis)
{
    const std::vector<double> cx = Coordinates(spansX);
    const std::vector<double> cy = Coordinates(spansY);
    const std::vector<double> cz = Coordinates(spansZ);
    const std::size_t nx = cx.size(), ny = cy.size(), nz = cz.size();
    // X runs fastest, then Y, then Z, the same order as the node loops below. With nx = 3 and ny =
    // 2, indices (1, 1, 1) give 1 + 1 + 3 * (1 + 2 * 1) = 11.
    auto id = [&](std::size_t i, std::size_t j, std::size_t k) {
        return static_cast<int32_t>(1 + i + nx * (j + ny * k));
    };

    nodes.reserve(nodes.size() + nx * ny * nz);
    for (std::size_t k = 0; k < nz; ++k)
        for (std::size_t j = 0; j < ny; ++j)
            for (std::size_t i = 0; i < nx; ++i) {
                pqNd n;
                n.Id = id(i, j, k);
                n.x = cx[i];
                n.y = cy[j];
                n.z = cz[k];
                nodes.push_back(n);
            }

    if (makeMembers) {
        int32_t next = 1;
        auto add = [&](int32_t a, int32_t b) {
            pqBm m;
            m.Id = next++;
            m.Nodes[0] = a;
            m.Nodes[1] = b;
            members.push_back(m);
        };
        // Members go along X first, then Y, then Z, numbered straight through. A grid of 3 x 2 x 2
        // nodes gets 8 + 6 + 6 = 20; a direction with one grid line gets none.
        for (std::size_t k = 0; k < nz; ++k)
            for (std::size_t j = 0; j < ny; ++j)
                for (std::size_t i = 0; i + 1 < nx; ++i)
                    add(id(i, j, k), id(i + 1, j, k));
        for (std::size_t k = 0; k < nz; ++k)
            for (std::size_t j = 0; j + 1 < ny; ++j)
                for (std::size_t i = 0; i < nx; ++i)
                    add(id(i, j, k), id(i, j + 1, k));
        for (std::size_t k = 0; k + 1 < nz; ++k)
            for (std::size_t j = 0; j < ny; ++j)
                for (std::size_t i = 0; i < nx; ++i)
                    add(id(i, j, k), id(i, j, k + 1));
    }

    if (makeSupports) {
        for (std::size_t k = 0; k < nz; ++k)
            for (std::size_t j = 0; j < ny; ++j)
                for (std::size_t i = 0; i < nx; ++i) {
                    // Only the base plane is supported: the first Z level when verticalAxis is 2,
                    // the first Y level for any other value.
                    if ((verticalAxis == 2 ? k : j) != 0)
                        continue;
                    pqSupt s;
                    s.Id = id(i, j, k);
                    supports.push_back(s);
                }
    }
}

namespace {

constexpr double Pi = 3.14159265358979323846;

pqNd MakeNode(int32_t id, double x, double y, double z)
{
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
}

pqBm MakeMember(int32_t id, int32_t a, int32_t b)
{
    pqBm m;
    m.Id = id;
    m.Nodes[0] = a;
    m.Nodes[1] = b;
    return m;
}

}  // namespace

// Y is the vertical here, and angles are in degrees from X towards Z. Nodes come first, level by
// level and radius by radius; ring members, radial members and columns then look their ends up in
// ids. For a closed ring the angles must leave out the one that repeats the start, such as 360
// after 0, or the closing member would join two nodes at the same place.
void GenerateCircularFrame(std::vector<pqNd>& nodes, std::vector<pqSupt>& supports, std::vector<pqBm>& members,
                           const std::vector<double>& radii, const std::vector<double>& angles,
                           const std::vector<double>& levelSpans, bool closed, bool makeSupports)
{
    const std::vector<double> heights = Coordinates(levelSpans);
    // An empty list stands for one entry of 0, so no radii at all leaves a single column on the
    // axis.
    std::vector<double> rs = radii.empty() ? std::vector<double>{0.0} : radii;
    std::vector<double> as = angles.empty() ? std::vector<double>{0.0} : angles;
    const std::size_t na = as.size();

    // Node ids per (level, radius, angle); a centre radius has one node for all angles.
    std::vector<std::vector<std::vector<int32_t>>> ids(heights.size(),
                                                      std::vector<std::vector<int32_t>>(rs.size()));
    int32_t next = static_cast<int32_t>(nodes.size()) + 1;
    const std::size_t firstNode = nodes.size();
    for (std::size_t k = 0; k < heights.size(); ++k)
        for (std::size_t r = 0; r < rs.size(); ++r) {
            if (rs[r] == 0.0) {
                nodes.push_back(MakeNode(next, 0.0, heights[k], 0.0));
                // next++ is evaluated once, so every angle gets the same id and later loops can
                // index a centre like any ring.
                ids[k][r].assign(na, next++);
                continue;
            }
            for (std::size_t a = 0; a < na; ++a) {
                const double t = as[a] * Pi / 180.0;
                nodes.push_back(MakeNode(next, rs[r] * std::cos(t), heights[k], rs[r] * std::sin(t)));
                ids[k][r].push_back(next++);
            }
        }

    int32_t member = static_cast<int32_t>(members.size()) + 1;
    for (std::size_t k = 0; k < heights.size(); ++k)
        for (std::size_t r = 0; r < rs.size(); ++r) {
            if (rs[r] == 0.0)
                continue;
            for (std::size_t a = 0; a + 1 < na; ++a)
                members.push_back(MakeMember(member++, ids[k][r][a], ids[k][r][a + 1]));
            // With two angles the closing member would run over the one already made between them,
            // so closing needs at least three.
            if (closed && na > 2)
                members.push_back(MakeMember(member++, ids[k][r][na - 1], ids[k][r][0]));
        }
    for (std::size_t k = 0; k < heights.size(); ++k)
        for (std::size_t r = 0; r + 1 < rs.size(); ++r)
            for (std::size_t a = 0; a < na; ++a) {
                // Two successive centre radii share one pair of nodes for every angle, so only the
                // first angle joins them. From a centre to a real ring each angle keeps its own
                // spoke.
                if (rs[r] == 0.0 && a > 0 && ids[k][r][a] == ids[k][r][a - 1] && rs[r + 1] == 0.0)
                    continue;
                if (ids[k][r][a] != ids[k][r + 1][a])
                    members.push_back(MakeMember(member++, ids[k][r][a], ids[k][r + 1][a]));
            }
    for (std::size_t k = 0; k + 1 < heights.size(); ++k)
        for (std::size_t r = 0; r < rs.size(); ++r)
            for (std::size_t a = 0; a < na; ++a) {
                // The centre is one node per level and needs one column, not one per angle.
                if (rs[r] == 0.0 && a > 0)
                    continue;
                members.push_back(MakeMember(member++, ids[k][r][a], ids[k + 1][r][a]));
            }

    // New nodes start at firstNode and are stored level by level, so the lowest level is an
    // unbroken run and the loop can stop at the first other height. Nodes that were in the list
    // before get no support.
    if (makeSupports)
        for (std::size_t i = firstNode; i < nodes.size() && nodes[i].y == heights.front(); ++i) {
            pqSupt s;
            s.Id = nodes[i].Id;
            supports.push_back(s);
        }
}

// Makes count straight chords with count + 1 nodes on the arc, in the XY plane around the origin.
// A count below 1 adds nothing.
void GenerateArcBeam(std::vector<pqNd>& nodes, std::vector<pqBm>& members, double radius, double startAngle,
                     double endAngle, int count)
{
    if (count < 1)
        return;
    const int32_t first = static_cast<int32_t>(nodes.size()) + 1;
    for (int i = 0; i <= count; ++i) {
        // Multiplying by i before dividing by count keeps the arithmetic in double; i / count
        // alone would be an integer division. From 0 to 90 degrees with count 3 the nodes lie at
        // 0, 30, 60 and 90.
        const double t = (startAngle + (endAngle - startAngle) * i / count) * Pi / 180.0;
        nodes.push_back(MakeNode(first + i, radius * std::cos(t), radius * std::sin(t), 0.0));
    }
    const int32_t firstMember = static_cast<int32_t>(members.size()) + 1;
    for (int i = 0; i < count; ++i)
        members.push_back(MakeMember(firstMember + i, first + i, first + i + 1));
}

// Meshes a flat rectangular grid in the XY plane, with two triangles per cell for shellType 3 and
// one four-node shell for any other value. Without spans in either direction there are nodes but
// no shells.
void GenerateShell(std::vector<pqNd>& nodes, std::vector<pqShell3>& shell3s, std::vector<pqShell4>& shell4s,
                   const std::vector<double>& spansX, const std::vector<double>& spansY, int shellType)
{
    const std::vector<double> cx = Coordinates(spansX);
    const std::vector<double> cy = Coordinates(spansY);
    const std::size_t nx = cx.size();
    const int32_t first = static_cast<int32_t>(nodes.size()) + 1;
    for (std::size_t j = 0; j < cy.size(); ++j)
        for (std::size_t i = 0; i < nx; ++i)
            nodes.push_back(MakeNode(first + static_cast<int32_t>(i + nx * j), cx[i], cy[j], 0.0));
    auto id = [&](std::size_t i, std::size_t j) { return first + static_cast<int32_t>(i + nx * j); };
    for (std::size_t j = 0; j + 1 < cy.size(); ++j)
        for (std::size_t i = 0; i + 1 < nx; ++i) {
            // The corners run round the cell, counter-clockwise seen from +Z for positive spans.
            // With two X spans, one Y span and first = 1, the second cell has nodes 2, 3, 6, 5.
            const int32_t a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            if (shellType == 3) {
                pqShell3 s;
                s.Id = static_cast<int32_t>(shell3s.size()) + 1;
                s.Nodes[0] = a;
                s.Nodes[1] = b;
                s.Nodes[2] = c;
                shell3s.push_back(s);
                // push_back stored a copy, so s can be altered into the second triangle. It keeps
                // node a and shares the diagonal a-c, with the same sense of rotation as the
                // first.
                s.Id += 1;
                s.Nodes[1] = c;
                s.Nodes[2] = d;
                shell3s.push_back(s);
            } else {
                pqShell4 s;
                s.Id = static_cast<int32_t>(shell4s.size()) + 1;
                s.Nodes[0] = a;
                s.Nodes[1] = b;
                s.Nodes[2] = c;
                s.Nodes[3] = d;
                shell4s.push_back(s);
            }
        }
}

// Spans four-node shells between successive rings, joining points of equal index, so the rings
// must have equal point counts. The points are copied under new ids, their own Id being ignored.
// Input that fails a check returns before anything is appended.
void GenerateShell(std::vector<pqNd>& nodes, std::vector<pqShell4>& shell4s,
                   const std::vector<std::vector<pqNd>>& rings, bool closed)
{
    if (rings.size() < 2)
        return;
    const std::size_t m = rings.front().size();
    for (const std::vector<pqNd>& ring : rings)
        if (ring.size() != m)
            return;
    const std::size_t spans = closed ? m : m - 1;
    // Must come before spans is used: for empty rings m - 1 has wrapped round to a huge unsigned
    // value.
    if (m < 2 || (closed && m < 3))
        return;
    const int32_t first = static_cast<int32_t>(nodes.size()) + 1;
    nodes.reserve(nodes.size() + rings.size() * m);
    for (std::size_t i = 0; i < rings.size(); ++i)
        for (std::size_t j = 0; j < m; ++j) {
            const pqNd& p = rings[i][j];
            nodes.push_back(MakeNode(first + static_cast<int32_t>(i * m + j), p.x, p.y, p.z));
        }
    // The modulo closes the ring: with m = 4 the last span asks for point 4 and gets point 0. In
    // an open mesh j stays below m and it changes nothing.
    auto id = [&](std::size_t i, std::size_t j) { return first + static_cast<int32_t>(i * m + j % m); };
    shell4s.reserve(shell4s.size() + (rings.size() - 1) * spans);
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (std::size_t j = 0; j < spans; ++j) {
            pqShell4 s;
            s.Id = static_cast<int32_t>(shell4s.size()) + 1;
            s.Nodes[0] = id(i, j);
            s.Nodes[1] = id(i + 1, j);
            s.Nodes[2] = id(i + 1, j + 1);
            s.Nodes[3] = id(i, j + 1);
            shell4s.push_back(s);
        }
}

// Splits a shell into m by n cells, shell itself becoming the first cell and the rest going to
// newShells. The four corner nodes keep their ids, so 2 by 2 adds 5 nodes and 3 shells, and 1 by 1
// adds nothing. Points on the edges get new nodes without a search for existing ones there. shell
// must not be an element of newShells, whose growth can move its elements.
void submesh_shell4(std::vector<pqNd>& newNodes, std::vector<pqShell4>& newShells, const pqNd corners[4],
                    pqShell4& shell, int m, int n, int firstNodeId, int firstShellId)
{
    if (m < 1 || n < 1)
        return;
    // Node ids of the (m + 1) x (n + 1) grid, u along the first edge, v along the last.
    std::vector<int32_t> grid(static_cast<std::size_t>((m + 1) * (n + 1)));
    // Returns a reference, so the loop below fills the grid through it.
    auto at = [&](int i, int j) -> int32_t& { return grid[static_cast<std::size_t>(i + (m + 1) * j)]; };
    int32_t nextNode = firstNodeId;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= m; ++i) {
            if (i == 0 && j == 0)
                at(i, j) = shell.Nodes[0];
            else if (i == m && j == 0)
                at(i, j) = shell.Nodes[1];
            else if (i == m && j == n)
                at(i, j) = shell.Nodes[2];
            else if (i == 0 && j == n)
                at(i, j) = shell.Nodes[3];
            else {
                const double u = double(i) / m, v = double(j) / n;
                // Bilinear weights, in the order of the corners and summing to 1. For m = 4, n = 2
                // the point i = 1, j = 1 has u = 0.25, v = 0.5 and weights 0.375, 0.125, 0.125,
                // 0.375.
                const double w[4] = {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
                pqNd p;
                p.Id = nextNode;
                p.x = p.y = p.z = 0.0;
                for (int c = 0; c < 4; ++c) {
                    p.x += w[c] * corners[c].x;
                    p.y += w[c] * corners[c].y;
                    p.z += w[c] * corners[c].z;
                }
                newNodes.push_back(p);
                at(i, j) = nextNode++;
            }
        }
    int32_t nextShell = firstShellId;
    // Each new cell starts as a copy of this and so inherits the fields other than Id and Nodes,
    // which are set below.
    const pqShell4 original = shell;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) {
            // The reference from emplace_back holds only until the vector grows again, so it is
            // not kept beyond this pass.
            pqShell4& s = (i == 0 && j == 0) ? shell : newShells.emplace_back(original);
            if (&s != &shell)
                s.Id = nextShell++;
            s.Nodes[0] = at(i, j);
            s.Nodes[1] = at(i + 1, j);
            s.Nodes[2] = at(i + 1, j + 1);
            s.Nodes[3] = at(i, j + 1);
        }
}
