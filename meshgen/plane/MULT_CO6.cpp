// divide_arc_to_2_on_MC_boundary: a long boundary arc of a PLANE subregion cut four mesh steps
// from its start, on the circle through its first, middle and last points.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "meshgen/crout_solver.h"
#include "meshgen/input_checks.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

// Angle of X about C measured from CA counter-clockwise about n, in [0, 2 pi).
bool angle_about(const Vec3& C, const Vec3& A, const Vec3& X, const Vec3& n, double* out)
{
    // angle_at does not tell the two sides of CA apart, so the cross product w supplies the side:
    // along n the angle stands, against n it is taken from the full turn.
    Vec3 ca = A - C, cx = X - C;
    Vec3 w = ca.cross(cx);
    double ang = angle_at(C, A, X);
    // In line with the centre: judged by the sine of the angle, whatever the unit.
    if (w.length() <= 1e-9 * ca.length() * cx.length()) {
        // In line means either opposite A, which is half a turn, or on the same side as A. The
        // latter is refused, as the point would coincide with the start of the arc.
        if (std::fabs(ang - PI) > PI / 180.0)
            return false;
        *out = PI;
        return true;
    }
    double g = angle_between(w.x, w.y, w.z, n.x, n.y, n.z);
    // For points in the plane, w lies either along n or against it, so five degrees is ample
    // margin. A point a quarter turn clockwise from A has ang = pi/2 and comes out as 3 pi/2.
    if (std::fabs(g - PI) <= 5.0 * PI / 180.0)
        ang = TWO_PI - ang;
    *out = ang;
    return true;
}

// Points near a position: a grid over the point table, answering the first in index order.
class PointGrid {
public:
    // The grid keeps a pointer to the caller's table, not a copy, so the table must outlive it.
    // Points are filed by their coordinates at the time of adding; one moved later would stay
    // under its old cell.
    PointGrid(const Point* points, int count, double cell) : points_(points), cell_(cell > 0 ? cell : 1.0)
    {
        for (int i = 1; i <= count; ++i)
            add(i);
    }
    void add(int i) { cells_[key(points_[i])].push_back(i); }
    // Looks through the cell of p and its 26 neighbours, which is enough only while tol is no
    // larger than the cell size; the caller here uses one value for both. Returns 0 when nothing
    // is closer than tol, which is unambiguous because point indices start at 1.
    int first_within(const Vec3& p, double tol) const
    {
        int best = 0;
        long long cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
        for (long long i = cx - 1; i <= cx + 1; ++i)
            for (long long j = cy - 1; j <= cy + 1; ++j)
                for (long long k = cz - 1; k <= cz + 1; ++k) {
                    auto it = cells_.find(hash(i, j, k));
                    if (it == cells_.end())
                        continue;
                    // Different cells may hash to the same key, so a list can hold points from
                    // elsewhere; the distance test weeds them out.
                    for (int q : it->second) {
                        const Point& pt = points_[q];
                        double d = std::sqrt((pt.x - p.x) * (pt.x - p.x) + (pt.y - p.y) * (pt.y - p.y) +
                                             (pt.z - p.z) * (pt.z - p.z));
                        if (d < tol && (best == 0 || q < best))
                            best = q;
                    }
                }
        return best;
    }

private:
    long long cell(double v) const
    {
        double c = std::floor(v / cell_);
        // Clamped well inside the range of long long, so that the cast is defined and the cx - 1
        // and cx + 1 of the search cannot overflow.
        return c > 4e18 ? 4000000000000000000LL : c < -4e18 ? -4000000000000000000LL : static_cast<long long>(c);
    }
    unsigned long long key(const Point& p) const { return hash(cell(p.x), cell(p.y), cell(p.z)); }
    static unsigned long long hash(long long i, long long j, long long k)
    {
        unsigned long long h = static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<unsigned long long>(j) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        h ^= static_cast<unsigned long long>(k) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
        return h;
    }
    const Point* points_;
    double cell_;
    std::unordered_map<unsigned long long, std::vector<int>> cells_;
};

}  // namespace

// Finds the circle, counts the steps along the arc, places a point at every step, then shares the
// points out: the old curve keeps steps 0 to 4 and the new one takes 4 to N. A result of 1 comes
// with *divided set; 0 is an error, already reported.
int divide_arc_to_2_on_MC_boundary(int patch, int curve, int* num_points, Point* points, int* num_curves,
                                   Curve* curves, int num_patches, Patch* patches, int boundary, int* divided)
{
    const int ci = std::abs(curve);
    Curve& c = curves[ci];
    const int n = c.num_points;
    if (n < 3) {
        print_formatted(" Input data error: arc curve %s must have at least    3 points.\n", c.name);
        return 0;
    }
    const Vec3 A = Vec3::of(points[c.points_id[1]]);
    const Vec3 B = Vec3::of(points[c.points_id[n]]);
    // For three or more points this index is neither the first nor the last: 2 of 3, 3 of 4, 3 of
    // 5.
    const Vec3 M = Vec3::of(points[c.points_id[n / 2 + 1]]);
    double abcd[4];
    plane_through(A, M, B, abcd);
    double anorm = std::sqrt(abcd[0] * abcd[0] + abcd[1] * abcd[1] + abcd[2] * abcd[2]);
    // Points in line: the sine of the angle at B below round-off, whatever the arc's size.
    if (!(anorm > 1e-12 * (A - B).length() * (M - B).length())) {
        print_formatted(" Error in divide_arc_to_2():  anorm=%g\n", anorm);
        print_formatted("  Probable reason: points of arc curve %s   are inlined.\n", c.name);
        return 0;
    }
    // Dividing all four coefficients leaves the plane where it is and makes the first three a unit
    // normal, which nrm and e2 rely on.
    for (double& v : abcd)
        v /= anorm;
    for (int k = 1; k <= n; ++k)
        if (off_plane(abcd, points[c.points_id[k]])) {
            print_formatted(" Check input data : not all points defining \n    arc curve %s belong to one and the same "
                            "plane.\n",
                            c.name);
            return 0;
        }
    const Vec3 nrm{abcd[0], abcd[1], abcd[2]};

    int ierr = 0;
    w_crout0(3, &ierr);
    if (ierr != 0) {
        print_formatted(" Error in divide_arc_to_2():   cannot initialize w_crout0():  ierr=%i\n", -1);
        return 0;
    }
    // The normal's row scaled to the chords, so the conditioning does not depend on the unit.
    const double chord = (A - M).length();
    // The first two rows say that the centre is equally far from A and M, and from M and B; the
    // third keeps it in the plane of the arc.
    const double rows[3][3] = {{A.x - M.x, A.y - M.y, A.z - M.z},
                               {M.x - B.x, M.y - B.y, M.z - B.z},
                               {chord * nrm.x, chord * nrm.y, chord * nrm.z}};
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q) {
            w_crout1(r + 1, q + 1, rows[r][q], &ierr);
            report_w_crout1_error(ierr);
        }
    double cond = 0;
    w_crout2(0, nullptr, nullptr, &cond, &ierr);
    if (ierr != 0 || cond > 1e12) {
        print_formatted(" Error in divide_arc_to_2():   cannot factorize the matrix in w_crout2():  ierr=%i   cond=%e\n",
                        ierr, cond);
        print_formatted(" Probable reason: input data error in\n  arc curve %s: points may be inlined.\n", c.name);
        w_crout_release();
        *divided = 0;
        return 0;
    }
    // Solved relative to A: far from the origin the squared coordinates would cancel.
    const Vec3 m_rel = M - A, b_rel = B - A;
    // With c the centre relative to A, equal distances give m.c = m.m / 2, and the first row is
    // -m. For A (0,0), M (1,1), B (2,0) the right sides are -1 and -1, and c is (1,0).
    crout_rhs[1] = -m_rel.dot(m_rel) / 2;
    crout_rhs[2] = (m_rel.dot(m_rel) - b_rel.dot(b_rel)) / 2;
    crout_rhs[3] = 0;
    // The solution replaces the right side in the shared crout_rhs, so it is read out before the
    // solver is released.
    w_crout3(3);
    const Vec3 C = A + Vec3{crout_rhs[1], crout_rhs[2], crout_rhs[3]};
    w_crout_release();

    const double R = (A - C).length();
    for (int k = 1; k <= n; ++k) {
        const Point& q = points[c.points_id[k]];
        double err = std::fabs((Vec3::of(q) - C).length() - R) / R;
        // The error is relative to the radius, and the negated test also rejects a NaN.
        if (!(err <= 1e-6)) {
            print_formatted(" j=%i   X=%g  Y=%g  Z=%g   error=%g\n", k, q.x, q.y, q.z, err);
            print_formatted(" Check input data : definition of arc curve %s contains\n  point(s) that geometrically "
                            "do(es) not belong\n  to the arc.\n",
                            c.name);
            return 0;
        }
    }
    double theta_m = 0, theta_b = 0;
    if (!angle_about(C, A, M, nrm, &theta_m) || !angle_about(C, A, B, nrm, &theta_b)) {
        print_formatted(" Arc curve %s input data error:\n an intermediate point either coincides with\n the start "
                        "point or doesn't belong to the arc.\n",
                        c.name);
        return 0;
    }
    // M must lie between A and B along the arc, so meeting M first going counter-clockwise fixes
    // the direction. With M at 270 degrees and B at 180, the arc runs clockwise through 180. The
    // result holds whichever way plane_through points the normal.
    const bool ccw = theta_m < theta_b;
    const double sweep = ccw ? theta_b : TWO_PI - theta_b;
    const double L = sweep * R;
    c.length = L;
    const int N = curve_step_count(L, c.step);
    if (N <= 4) {
        *divided = 0;
        return 1;
    }
    if (N - 4 > MAX_POINTS_PER_CURVE) {
        print_formatted("Increase MAX_POINTS_PER_CURVE (curr.=%i)\n", MAX_POINTS_PER_CURVE);
        return 0;
    }
    // Positions at arc lengths k L / N from A, turning about the normal (or against it).
    const Vec3 e1 = (A - C) * (1.0 / R);
    // e1 points from the centre to A and e2 a quarter turn counter-clockwise from it, so
    // position(0) is A and dir alone sets the sense of travel.
    const Vec3 e2 = nrm.cross(e1);
    const double dir = ccw ? 1.0 : -1.0;
    auto position = [&](int k) {
        double t = dir * sweep * k / N;
        Vec3 p = C + e1 * (R * std::cos(t)) + e2 * (R * std::sin(t));
        const double zero = model_length(1e-10);
        if (std::fabs(p.x) < zero)
            p.x = 0;
        if (std::fabs(p.y) < zero)
            p.y = 0;
        if (std::fabs(p.z) < zero)
            p.z = 0;
        return p;
    };
    // An existing point within a thousandth of a step is taken over instead of being doubled, so
    // curves that pass through the same place share its index.
    const double reuse = 0.001 * L / N;
    std::vector<int> ids;
    try {
        ids.assign(static_cast<size_t>(N) + 99, 0);
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory in divide_arc_to_2().\n");
        *divided = 0;
        return 0;
    }
    PointGrid grid(points, *num_points, reuse);
    auto place = [&](int k, const char* pattern, const char* limit_message) {
        Vec3 p = position(k);
        int found = grid.first_within(p, reuse);
        if (found != 0)
            return found;
        if (*num_points + 1 > MAX_CONTROL_POINTS) {
            print_formatted(limit_message, MAX_CONTROL_POINTS);
            return 0;
        }
        int ip = ++*num_points;
        Point& P = points[ip];
        P = Point{};
        P.x = p.x, P.y = p.y, P.z = p.z;
        char name[16];
        std::snprintf(name, sizeof name, pattern, ip);
        copy_name(P.name, name);
        P.index = ip;
        copy_name(P.name_original, c.name_original);
        // Filed only after its coordinates are written, since the grid reads them from the table;
        // later calls can then find this point too.
        grid.add(ip);
        return ip;
    };
    // The cut point is placed first, then the inner points of each piece. Index 0 marks a full
    // table. No curve's point list is touched until all points exist.
    ids[4] = place(4, "P@K%05i", "Increase MAX_CONTROL_POINTS (curr.  %i) (MULT_CO6)\n");
    if (ids[4] == 0)
        return 0;
    for (int k = 1; k <= 3; ++k)
        if ((ids[static_cast<size_t>(k)] = place(k, "P@R%05i", "Increase MAX_CONTROL_POINTS (curr.%i) (MULT_CO6; 2)\n")) == 0)
            return 0;
    for (int k = 5; k <= N - 1; ++k)
        if ((ids[static_cast<size_t>(k)] = place(k, "P@S%05i", "Increase MAX_CONTROL_POINTS (curr.%i) (MULT_CO6; 3)\n")) == 0)
            return 0;
    if (*num_curves + 1 > MAX_CURVES) {
        print_formatted("Increase MAX_CURVES(curr.=%i) in TESSALIN\n   (MULT_CO6;   3)\n", MAX_CURVES);
        return 0;
    }
    // The ends keep their own indices and are not looked up by position, so neighbouring curves
    // stay joined to them. Both must be read before the point list of c is rewritten below.
    const int ia = c.points_id[1], ib = c.points_id[n];
    ids[0] = ia;
    ids[static_cast<size_t>(N)] = ib;

    const int ic = ++*num_curves;
    Curve& c2 = curves[ic];
    std::memset(&c2, 0, sizeof c2);
    char name[16];
    std::snprintf(name, sizeof name, "C@%06i", ic);
    copy_name(c2.name, name);
    copy_name(c2.name_original, c.name_original);
    c2.index = ic;
    // With N = 10 the new curve gets 7 points, ids[4] to ids[10]. N is even and above 4 here, so
    // there are at least three, the fewest this function accepts if the piece is cut again.
    c2.num_points = N - 3;
    for (int k = 4; k <= N; ++k) {
        c2.points_id[k - 3] = ids[static_cast<size_t>(k)];
        copy_name(c2.points_name[k - 3], points[ids[static_cast<size_t>(k)]].name);
    }
    c2.step = c.step;
    c2.centre.set({UNSET_COORDINATE, UNSET_COORDINATE, UNSET_COORDINATE});
    const Point& second = points[c2.points_id[2]];
    c2.second_point[0] = second.x, c2.second_point[1] = second.y, c2.second_point[2] = second.z;
    copy_name(c2.second_point_name, second.name);

    // ids[4] ends this curve and starts the new one, which joins the two. Former intermediate
    // points remain in the point table but leave this list unless a step reused them.
    c.num_points = 5;
    for (int k = 0; k <= 4; ++k) {
        c.points_id[k + 1] = ids[static_cast<size_t>(k)];
        copy_name(c.points_name[k + 1], points[ids[static_cast<size_t>(k)]].name);
    }
    if (!append_piece_to_boundary(patches[patch], boundary, curve, ic, curves))
        return 0;
    // Called once both curves are complete and the patch's own boundary already lists the new
    // piece.
    insert_split_curve_into_patches(curve, num_curves, curves, patch, num_patches, patches);
    *divided = 1;
    return 1;
}

}  // namespace tessaline
