/*
 * Measures Shell4s through the coordinates of their nodes, which are looked up by id in the node
 * list on each call. The extent functions share one loop over the corners and differ only in the
 * comparison passed in. The centroid sums area and area times centroid over triangles, divides
 * once at the end, and turns to the group's own nodes only when the total area is zero.
 */
#include "libs/zelTools/pqGroupGeometry.h"

#include <algorithm>
#include <cmath>

#include "libs/zelTools/pqRecordLookups.h"

namespace {

// Any axis other than 0 or 1 reads z, so a wrong number is not reported.
double Coordinate(const pqNd& n, int axis)
{
    return axis == 0 ? n.x : axis == 1 ? n.y : n.z;
}

template <class Pick>
double ExtremeCoordinate(const IdSortedRecordVector<pqNd>& nodes, const pqShell4& shell, int axis, Pick pick)
{
    pqNd corners[4];
    FindShell4Nodes(corners, nodes, shell);
    // Starting from a real corner rather than from zero keeps the result right when all
    // coordinates lie on one side of the origin.
    double value = Coordinate(corners[0], axis);
    for (int i = 1; i < 4; ++i)
        value = pick(value, Coordinate(corners[i], axis));
    return value;
}

// Area and area times centroid of the triangle a, b, c, added to the sums.
void AddTriangle(const pqNd& a, const pqNd& b, const pqNd& c, double& area, double moment[3])
{
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // The cross product is twice the triangle's area long. Taking its length drops the direction,
    // so shells add up whatever their plane or corner order sense.
    const double A = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    area += A;
    // For corners at x = 0, 3 and 0 with area 4.5, the mean x is 1 and the sum grows by 4.5.
    moment[0] += A * (a.x + b.x + c.x) / 3.0;
    moment[1] += A * (a.y + b.y + c.y) / 3.0;
    moment[2] += A * (a.z + b.z + c.z) / 3.0;
}

}  // namespace

double get_min_coordinate(const IdSortedRecordVector<pqNd>& nodes, const pqShell4& shell, int axis)
{
    return ExtremeCoordinate(nodes, shell, axis, [](double a, double b) { return std::min(a, b); });
}

double get_max_coordinate(const IdSortedRecordVector<pqNd>& nodes, const pqShell4& shell, int axis)
{
    return ExtremeCoordinate(nodes, shell, axis, [](double a, double b) { return std::max(a, b); });
}

void calculate_group_centroid(const pqNamedSelection& group, const IdSortedRecordVector<pqNd>& nodes,
                              const IdSortedRecordVector<pqShell4>& shells, double centroid[3])
{
    double area = 0.0;
    double moment[3] = {0.0, 0.0, 0.0};
    for (int32_t id : group.Shell4s) {
        pqShell4 shell;
        FindShell4ById(shell, shells, id, true);
        pqNd c[4];
        FindShell4Nodes(c, nodes, shell);
        AddTriangle(c[0], c[1], c[2], area, moment);
        AddTriangle(c[0], c[2], c[3], area, moment);
    }
    // Also keeps the division from a zero area, as when every shell has collapsed to a line.
    if (area > 0.0) {
        for (int k = 0; k < 3; ++k)
            centroid[k] = moment[k] / area;
        return;
    }
    double sum[3] = {0.0, 0.0, 0.0};
    int count = 0;
    for (int32_t id : group.Nodes) {
        pqNd n;
        // Unlike a missing Shell4, a missing node is passed over, and the mean is taken over the
        // nodes found.
        if (!FindNodeById(n, nodes, id, false))
            continue;
        sum[0] += n.x, sum[1] += n.y, sum[2] += n.z;
        ++count;
    }
    for (int k = 0; k < 3; ++k)
        centroid[k] = count ? sum[k] / count : 0.0;
}
