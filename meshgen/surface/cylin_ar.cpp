// The circular arcs of a CYLINDER boundary and the radial moves onto their cylinder: boundary
// points before the unrolling, interior nodes after the back mapping.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/surface/CYLINDER.h"

namespace tessaline::surface {

namespace {

constexpr double DEGREES = 180.0 / 3.14159265358979323846;

// A negative curve number is a mark of the preprocessing, not a curve.
int curve_of(const Point& p)
{
    return p.curve > 0 ? p.curve : 0;
}

bool is_arc(const Curve& c)
{
    return c.name_original[0] == 'C' || c.name[0] == 'C';
}

const Point& boundary_point(const Patch& patch, const Point* new_points, int position)
{
    return new_points[patch.points_id[position]];
}

// The listed arcs with their sectors (boundary positions k to k + 1 from ipstart to ipend),
// each sector also filed by its polar angle about the axis so that a point tests the few
// sectors around it first; only a point none of those holds is tested against every sector.
class ArcSectors {
public:
    ArcSectors(const Patch& patch, int n, const Point* new_points, const Curve* curves)
        : patch_(patch), n_(n), pts_(new_points), curves_(curves)
    {
        const double* a = patch.axis_cos;
        // A frame across the axis.
        const double helper[3] = {std::fabs(a[0]) < 0.9 ? 1.0 : 0.0, std::fabs(a[0]) < 0.9 ? 0.0 : 1.0, 0.0};
        e1_[0] = a[1] * helper[2] - a[2] * helper[1];
        e1_[1] = a[2] * helper[0] - a[0] * helper[2];
        e1_[2] = a[0] * helper[1] - a[1] * helper[0];
        const double l1 = std::sqrt(e1_[0] * e1_[0] + e1_[1] * e1_[1] + e1_[2] * e1_[2]);
        for (double& c : e1_)
            c = l1 > 0 ? c / l1 : 0;
        e2_[0] = a[1] * e1_[2] - a[2] * e1_[1];
        e2_[1] = a[2] * e1_[0] - a[0] * e1_[2];
        e2_[2] = a[0] * e1_[1] - a[1] * e1_[0];
        for (const CylinderArc& arc : cylinder_arcs()) {
            Sectors s;
            s.curve = arc.curve;
            s.ipstart = arc.ipstart;
            s.ipend = arc.ipend;
            const auto centre = curves[arc.curve].centre.values();
            const double* C = centre.data();
            const Point& end = point(arc.ipend >= 1 && arc.ipend <= n ? arc.ipend : 1);
            s.r = std::sqrt((C[0] - end.x) * (C[0] - end.x) + (C[1] - end.y) * (C[1] - end.y)
                            + (C[2] - end.z) * (C[2] - end.z));
            s.bucket.assign(BUCKETS, {});
            if (s.ipstart < s.ipend)
                for (int k = std::max(s.ipstart, 1); k <= std::min(s.ipend - 1, n); ++k)
                    file_sector(s, C, k);
            arcs_.push_back(std::move(s));
        }
    }

    // Moves P onto the radius of the last listed arc whose sector holds it; 0 on a broken arc.
    int move(double* P) const
    {
        const double* a = patch_.axis_cos;
        const double p[3] = {P[0], P[1], P[2]};
        for (size_t l = 0; l < arcs_.size(); ++l) {
            const Sectors& s = arcs_[l];
            const auto centre = curves_[s.curve].centre.values();
            const double* C = centre.data();
            const double o = (a[0] * C[0] + a[1] * C[1] + a[2] * C[2]) - (a[0] * p[0] + a[1] * p[1] + a[2] * p[2]);
            const double Pp[3] = {p[0] + o * a[0], p[1] + o * a[1], p[2] + o * a[2]};
            const double Q[3] = {C[0] - o * a[0], C[1] - o * a[1], C[2] - o * a[2]};
            int ipstart = s.ipstart, ipend = s.ipend;
            if (ipend < ipstart)
                ipend = n_ + 1;
            if (ipstart >= ipend) {
                print_formatted("Error in cylin_ar:  for (arc) curve %i\n   ipstart(=%i) >= ipend(=%i) \n",
                                static_cast<int>(l) + 1, ipstart, ipend);
                return 0;
            }
            bool inside = false;
            if (s.ipend > s.ipstart)
                for (int k : s.bucket[static_cast<size_t>(bucket_of(C, Pp))])
                    if ((inside = in_sector(C, k, Pp)))
                        break;
            for (int k = ipstart; k <= ipend - 1 && !inside; ++k)
                if (k >= 1 && k <= n_)
                    inside = in_sector(C, k, Pp);
            if (!inside)
                continue;
            const double d[3] = {Pp[0] - C[0], Pp[1] - C[1], Pp[2] - C[2]};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (len > 0)
                for (int c = 0; c < 3; ++c)
                    P[c] = Q[c] + s.r * d[c] / len;
        }
        return 1;
    }

private:
    static constexpr int BUCKETS = 360;
    static constexpr double PAD_DEGREES = 3.0;  // wider than any tilt an arc may have and be listed
    struct Sectors {
        int curve = 0, ipstart = 0, ipend = 0;
        double r = 0;
        std::vector<std::vector<int>> bucket;
    };

    const Point& point(int position) const { return pts_[patch_.points_id[position]]; }

    // Polar angle about the axis in degrees, 0 to 360.
    double polar(const double* C, double x, double y, double z) const
    {
        const double d[3] = {x - C[0], y - C[1], z - C[2]};
        double phi =
            std::atan2(d[0] * e2_[0] + d[1] * e2_[1] + d[2] * e2_[2], d[0] * e1_[0] + d[1] * e1_[1] + d[2] * e1_[2])
            * DEGREES;
        return phi < 0 ? phi + 360 : phi;
    }
    int bucket_of(const double* C, const double* P) const
    {
        const int b = static_cast<int>(polar(C, P[0], P[1], P[2]));
        return std::clamp(b, 0, BUCKETS - 1);
    }
    void file_sector(Sectors& s, const double* C, int k)
    {
        const Point& A = point(k);
        const Point& B = point(k == n_ ? 1 : k + 1);
        const double fa = polar(C, A.x, A.y, A.z);
        double span = polar(C, B.x, B.y, B.z) - fa;
        if (span > 180)
            span -= 360;
        if (span < -180)
            span += 360;
        const double lo = fa + std::min(0.0, span) - PAD_DEGREES, hi = fa + std::max(0.0, span) + PAD_DEGREES;
        for (int b = static_cast<int>(std::floor(lo)); b <= static_cast<int>(std::floor(hi)); ++b)
            s.bucket[static_cast<size_t>(((b % BUCKETS) + BUCKETS) % BUCKETS)].push_back(k);
    }
    bool in_sector(const double* C, int k, const double* Pp) const
    {
        const Point& A = point(k);
        const Point& B = point(k == n_ ? 1 : k + 1);
        const double acb = anglexyz(C[0], C[1], C[2], A.x, A.y, A.z, B.x, B.y, B.z) * DEGREES;
        const double acp = anglexyz(C[0], C[1], C[2], A.x, A.y, A.z, Pp[0], Pp[1], Pp[2]) * DEGREES;
        const double bcp = anglexyz(C[0], C[1], C[2], B.x, B.y, B.z, Pp[0], Pp[1], Pp[2]) * DEGREES;
        return std::fabs(acb - acp - bcp) < 0.001;
    }

    const Patch& patch_;
    int n_;
    const Point* pts_;
    const Curve* curves_;
    double e1_[3] = {0, 0, 0}, e2_[3] = {0, 0, 0};
    std::vector<Sectors> arcs_;
};

}  // namespace

std::vector<CylinderArc>& cylinder_arcs()
{
    static std::vector<CylinderArc> arcs;
    return arcs;
}

int find_cylinder_arcs(const Patch& patch, int n, const Point* new_points, const Curve* curves)
{
    std::vector<CylinderArc>& arcs = cylinder_arcs();
    arcs.clear();
    const double* a = patch.axis_cos;
    std::unordered_set<std::string> listed;
    for (int i = 1; i <= n; ++i) {
        const int c = curve_of(boundary_point(patch, new_points, i));
        if (c == 0 || !is_arc(curves[c]) || listed.count(curves[c].name_original))
            continue;
        const Curve& cv = curves[c];
        if (cv.num_nodes < 2 || cv.centre[0] > 1e31)
            continue;
        const auto centre = cv.centre.values();
        const double* C = centre.data();
        const Point& first = new_points[cv.nodes_id[1]];
        const Point* second = &new_points[cv.nodes_id[cv.num_nodes]];
        const double d1[3] = {first.x - C[0], first.y - C[1], first.z - C[2]};
        if (anglexyz(0, 0, 0, d1[0], d1[1], d1[2], second->x - C[0], second->y - C[1], second->z - C[2])
            > 150.0 / DEGREES) {
            const int middle = cv.num_nodes >= 4 ? cv.num_nodes / 2 : cv.num_nodes / 2 + 1;
            second = &new_points[cv.nodes_id[middle]];
        }
        const double d2[3] = {second->x - C[0], second->y - C[1], second->z - C[2]};
        const double w[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                             d1[0] * d2[1] - d1[1] * d2[0]};
        const double angle = angle_between(w[0], w[1], w[2], a[0], a[1], a[2]);
        if (!(angle < 0.05 || std::fabs(angle - M_PI) < 0.05))
            continue;
        if (static_cast<int>(arcs.size()) >= MAX_CYLINDER_ARCS) {
            print_formatted("Increase either MAX_CURVES_PER_EDGE(curr.=%i)\n  or MAX_EDGES_PER_SUBREGION(curr.=%i)\n  "
                            "in TESSALIN: their product must\n exceed %i\n",
                            MAX_CURVES_PER_EDGE, MAX_EDGES_PER_SUBREGION, static_cast<int>(arcs.size()) + 1);
            return 0;
        }
        listed.insert(cv.name_original);
        arcs.push_back(CylinderArc {c, 0, 0});
    }
    for (int j = 1; j <= n; ++j) {
        const int cur = curve_of(boundary_point(patch, new_points, j));
        const int prev = curve_of(boundary_point(patch, new_points, j == 1 ? n : j - 1));
        const int next = curve_of(boundary_point(patch, new_points, j == n ? 1 : j + 1));
        for (CylinderArc& arc : arcs) {
            const int c = arc.curve;
            if (prev == c && cur != c && next != c)
                arc.ipend = j;
            if (prev != c && cur != c && next == c)
                arc.ipstart = j;
        }
    }
    return 1;
}

int cylindrical_surface_radius_adjustment_of_boundary_points(const Patch& patch, int n, Point* new_points,
                                                             const Curve* curves)
{
    // Each point moves from where it stood before this step, whatever moved before it.
    std::vector<double> moved(static_cast<size_t>(3 * (n + 1)), 0.0);
    const ArcSectors sectors(patch, n, new_points, curves);
    int result = 1;
    for (int i = 1; i <= n; ++i) {
        const Point& p = boundary_point(patch, new_points, i);
        double* P = &moved[static_cast<size_t>(3 * i)];
        P[0] = p.x, P[1] = p.y, P[2] = p.z;
        const int c = curve_of(p);
        if (c != 0 && curves[c].name_original[0] == 'C')
            continue;
        if (!sectors.move(P)) {
            result = 0;
            break;
        }
    }
    if (!result)
        return 0;
    for (int i = 1; i <= n; ++i) {
        Point& p = new_points[patch.points_id[i]];
        const double* P = &moved[static_cast<size_t>(3 * i)];
        p.x = P[0], p.y = P[1], p.z = P[2];
    }
    return 1;
}

int cylindrical_surface_radius_adjustment_of_nodes(const Patch& patch, int n, const Point* new_points,
                                                   const Curve* curves, int num_nodes, Point* nodes3d)
{
    const ArcSectors sectors(patch, n, new_points, curves);
    for (int i = 1; i <= num_nodes; ++i) {
        Point& node = nodes3d[i];
        if (node.name[0] != 'R')
            continue;
        double P[3] = {node.x, node.y, node.z};
        if (!sectors.move(P))
            return 0;
        node.x = P[0], node.y = P[1], node.z = P[2];
    }
    return 1;
}

}  // namespace tessaline::surface
