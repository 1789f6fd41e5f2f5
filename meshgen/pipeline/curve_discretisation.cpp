#include "meshgen/pipeline/curve_discretisation.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "meshgen/crout_solver.h"
#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"

namespace tessaline {

namespace {

constexpr double PI = 3.141592653589793;

double dist3(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double point_distance(const Point& a, const Point& b)
{
    const double pa[3] = {a.x, a.y, a.z};
    const double pb[3] = {b.x, b.y, b.z};
    return dist3(pa, pb);
}

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double a[3]) { return std::sqrt(dot(a, a)); }

bool starts_with_pint(const char* name) { return std::strncmp(name, "PINT", 4) == 0; }

// An internal point read with its subregion, STEP and RAD: the reader's flag, not the values.
bool has_pint_parameters(const Point& p)
{
    return starts_with_pint(p.name) && p.read_with_step_and_rad != 0;
}

// Tangent at the first point A of a run from A, B and C (the last point is the same, mirrored).
void end_tangent(const Point& pa, const Point& pb, const Point& pc, double out[3], double* length)
{
    const double A[3] = {pa.x, pa.y, pa.z};
    const double B[3] = {pb.x, pb.y, pb.z};
    const double C[3] = {pc.x, pc.y, pc.z};
    double ab = dist3(A, B), ac = dist3(A, C);
    double R[3];
    if (ac <= 0 || ab <= 0) {
        for (int i = 0; i < 3; ++i)
            R[i] = B[i];
    } else {
        double M[3], u[3];
        for (int i = 0; i < 3; ++i) {
            M[i] = A[i] + (ab / ac) * (C[i] - A[i]);
            u[i] = (B[i] - A[i]) / ab;
        }
        double am[3] = {M[0] - A[0], M[1] - A[1], M[2] - A[2]};
        double along = dot(am, u);
        for (int i = 0; i < 3; ++i)
            R[i] = 2 * (A[i] + along * u[i]) - M[i];
        if (dist3(R, B) >= 1e-8 * ab) {
            double mid[3] = {(A[0] + C[0]) / 2, (A[1] + C[1]) / 2, (A[2] + C[2]) / 2};
            double alpha = anglexyz(A[0], A[1], A[2], B[0], B[1], B[2], R[0], R[1], R[2]);
            double beta = anglexyz(B[0], B[1], B[2], A[0], A[1], A[2], mid[0], mid[1], mid[2]);
            if (beta < alpha) {
                double bm[3] = {B[0] - mid[0], B[1] - mid[1], B[2] - mid[2]};
                double lbm = norm(bm);
                if (lbm > 0)
                    for (int i = 0; i < 3; ++i)
                        R[i] = A[i] + ab * bm[i] / lbm;
            }
        }
    }
    double d[3] = {R[0] - A[0], R[1] - A[1], R[2] - A[2]};
    double l = norm(d);
    *length = l;
    for (int i = 0; i < 3; ++i)
        out[i] = l > 0 ? d[i] / l : 0.0;
}

void hermite(const double p0[3], const double t0[3], const double p1[3], const double t1[3], double L, double f,
             double out[3])
{
    double f2 = f * f, f3 = f2 * f;
    double h00 = 1 - 3 * f2 + 2 * f3, h10 = f3 - 2 * f2 + f, h01 = 3 * f2 - 2 * f3, h11 = f3 - f2;
    for (int i = 0; i < 3; ++i)
        out[i] = h00 * p0[i] + h10 * L * t0[i] + h01 * p1[i] + h11 * L * t1[i];
}

// Work lists of one curve, released on every path.
struct PointCopy {
    static int append(const Point& source, int* count, Point* list)
    {
        int idx = ++*count;
        Point& q = list[idx];
        q = source;
        q.index = idx;
        q.new_point = 0;
        q.curve = 0;
        if (source.name[1] != '@')
            q.name_original[0] = '\0';
        return idx;
    }
};

void set_xyz(Point& p, const double v[3])
{
    p.x = v[0];
    p.y = v[1];
    p.z = v[2];
}

void zero_small(double v[3])
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v[i]) < model_length(SQRT_EPSILON))
            v[i] = 0.0;
}

// The copy in new_points of a curve's end point, appended when it has none yet; 0 after the
// limit message (suffix tells which call ran out).
int end_point_copy(Point& p, int* num_new_points, Point* new_points, const char* suffix)
{
    if (p.new_point == 0) {
        if (*num_new_points >= MAX_NEW_POINTS) {
            print_formatted(" Increase MAX_NEW_POINTS in tessalin.h (currently =%i)%s\n", MAX_NEW_POINTS, suffix);
            return 0;
        }
        p.new_point = PointCopy::append(p, num_new_points, new_points);
    }
    return p.new_point;
}

// A point placed along curve c at P; an interior input point of the curve within snap of it
// stands in its place (its own name and place). 0 after the limit message.
int place_point(const Curve& cv, int c, Point* points, const double P[3], double snap, int* num_new_points,
                Point* new_points, const char* suffix)
{
    if (*num_new_points >= MAX_NEW_POINTS) {
        print_formatted(" Increase MAX_NEW_POINTS in tessalin.h (currently =%i)%s\n", MAX_NEW_POINTS, suffix);
        return 0;
    }
    int idx = ++*num_new_points;
    Point& q = new_points[idx];
    q = Point{};
    format_name(q.name, "P$%06i", idx);
    set_xyz(q, P);
    q.index = idx;
    q.curve = c;
    for (int k = 2; k < cv.num_points; ++k) {
        Point& in = points[cv.points_id[k]];
        const double I[3] = {in.x, in.y, in.z};
        if (dist3(I, P) < snap) {
            q.x = in.x, q.y = in.y, q.z = in.z;
            copy_name(q.name, in.name);
            if (in.name[1] == '@')
                copy_name(q.name_original, in.name_original);
            q.curve = 0;
            in.new_point = idx;
            break;
        }
    }
    return idx;
}

// Plane, centre and radius of an arc through its first, middle and last points; the
// messages differ between the discretisation and the halving.
struct ArcGeometry {
    double A[3], B[3], E[3], X[3], n[3];
    double d = 0, R = 0, theta = 0;
    int direction = 1;  // +1: from A about n towards B; -1 the other way
};

struct ArcTexts {
    const char* anorm;
    const char* anorm_reason;
    const char* init;
    const char* factor;
    const char* factor_reason;
    const char* b_header;
    const char* e_header;
    const char* e_text;
};

const ArcTexts kDiscretiseTexts = {
    " Error in generatePointsOnArcs():  anorm=%g\n",
    " Probable reason: points of arc %s inlined.\n",
    " Error in generatePointsOnArcs():   cannot initialize w_crout0():  ierr=%i\n",
    " Error in generatePointsOnArcs():   cannot factorize the matrix in w_crout2():  ierr=%i   cond=%e\n",
    " Probable reason: input data error in\n  arc curve %s: points may be inlined.\n",
    " In generatePointsOnArc()  (file CURVE.C):  (message 1):\n",
    " In generatePointsOnArc() (file CURVE.C) (message 2):\n",
    " Arc curve %s input data error:\n the end point either coincides with\n the start point or doesn't belong to the arc.\n",
};

const ArcTexts kHalveTexts = {
    " Error in divide_arc_to_2():  anorm=%g\n",
    "  Probable reason: points of arc curve %s   are inlined.\n",
    " Error in divide_arc_to_2():   cannot initialize w_crout0():  ierr=%i\n",
    " Error in divide_arc_to_2():   cannot factorize the matrix in w_crout2():  ierr=%i   cond=%e\n",
    " Probable reason: input data error in\n  arc curve %s: points may be inlined.\n",
    " In generatePointsOnArc()  (file CURVE.C):  (message 1):\n",
    " In generatePointsOnArc()  (file CURVE.C):  (message 1):\n",
    " Arc curve %s input data error:\n an intermediate point either coincides with\n the start point or doesn't belong to the arc.\n",
};

const char* const kIntermediateText =
    " Arc curve %s input data error:\n an intermediate point either coincides with\n the start point or doesn't belong to the arc.\n";

// Angle of P about the centre from A, measured about the normal (0..2pi); false on the
// half-turn ambiguity that the messages report.
bool angle_about_normal(const ArcGeometry& g, const double P[3], double* theta)
{
    *theta = anglexyz(g.X[0], g.X[1], g.X[2], g.A[0], g.A[1], g.A[2], P[0], P[1], P[2]);
    double a[3] = {g.A[0] - g.X[0], g.A[1] - g.X[1], g.A[2] - g.X[2]};
    double p[3] = {P[0] - g.X[0], P[1] - g.X[1], P[2] - g.X[2]};
    double c[3];
    cross(a, p, c);
    double lc = norm(c);
    // Collinear with the centre: judged by the sine of the angle, whatever the unit.
    if (lc <= 1e-9 * norm(a) * norm(p)) {
        if (std::fabs(*theta - PI) > PI / 180)
            return false;
        *theta = PI;
        return true;
    }
    double cosang = dot(c, g.n) / lc;
    if (cosang < std::cos(PI - 5 * PI / 180))
        *theta = 2 * PI - *theta;
    return true;
}

int arc_geometry(const Curve& cv, const Point* points, const ArcTexts& texts, ArcGeometry& g)
{
    int n = cv.num_points;
    const Point& pa = points[cv.points_id[1]];
    const Point& pb = points[cv.points_id[n / 2 + 1]];
    const Point& pe = points[cv.points_id[n]];
    double* A = g.A;
    double* B = g.B;
    double* E = g.E;
    A[0] = pa.x, A[1] = pa.y, A[2] = pa.z;
    B[0] = pb.x, B[1] = pb.y, B[2] = pb.z;
    E[0] = pe.x, E[1] = pe.y, E[2] = pe.z;
    double ae[3] = {A[0] - E[0], A[1] - E[1], A[2] - E[2]};
    double be[3] = {B[0] - E[0], B[1] - E[1], B[2] - E[2]};
    double N[3];
    cross(ae, be, N);
    double anorm = norm(N);
    // Points in line: the sine of the angle at E below round-off, whatever the arc's size.
    if (!(anorm > 1e-12 * norm(ae) * norm(be))) {
        print_formatted(texts.anorm, anorm);
        print_formatted(texts.anorm_reason, cv.name);
        return 0;
    }
    for (int i = 0; i < 3; ++i)
        g.n[i] = N[i] / anorm;
    g.d = dot(g.n, A);
    for (int k = 1; k <= n; ++k) {
        const Point& p = points[cv.points_id[k]];
        double P[3] = {p.x, p.y, p.z};
        const double from_a[3] = {P[0] - A[0], P[1] - A[1], P[2] - A[2]};
        double dev = std::fabs(dot(g.n, from_a));
        // Relative beyond a distance 1 from the origin, as a plane's points are, never to more
        // than the model's size.
        double lp = norm(P);
        if (lp >= 1 - 2 * SQRT_EPSILON)
            dev /= std::min(lp, std::max(model_extent, 1.0));
        if (dev > 1e-6) {
            print_formatted(" Check input data : not all points defining \n    arc curve %s belong to one and the same "
                            "plane.\n",
                            cv.name);
            return 0;
        }
    }

    // Centre: equidistant from A, B and E, in the arc's plane. Solved relative to A, so that
    // an arc far from the origin loses nothing to the cancellation of squared coordinates.
    // The normal's row scaled to the chords, so the conditioning does not depend on the unit.
    const double chord = dist3(A, B);
    const double rows[3][3] = {{A[0] - B[0], A[1] - B[1], A[2] - B[2]},
                               {B[0] - E[0], B[1] - E[1], B[2] - E[2]},
                               {chord * g.n[0], chord * g.n[1], chord * g.n[2]}};
    const double b_rel[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double e_rel[3] = {E[0] - A[0], E[1] - A[1], E[2] - A[2]};
    const double rhs[3] = {-dot(b_rel, b_rel) / 2, (dot(b_rel, b_rel) - dot(e_rel, e_rel)) / 2, 0.0};
    int ierr = 0;
    w_crout0(3, &ierr);
    if (ierr != 0) {
        print_formatted(texts.init, ierr);
        w_crout_release();
        return 0;
    }
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            w_crout1(i, j, rows[i - 1][j - 1], &ierr);
            report_w_crout1_error(ierr);
        }
    double cond = 0;
    w_crout2(0.0, nullptr, nullptr, &cond, &ierr);
    if (ierr != 0 || cond > 1e12) {
        print_formatted(texts.factor, ierr, cond);
        print_formatted(texts.factor_reason, cv.name);
        w_crout_release();
        return 0;
    }
    for (int i = 1; i <= 3; ++i)
        crout_rhs[i] = rhs[i - 1];
    w_crout3(3);
    for (int i = 0; i < 3; ++i)
        g.X[i] = A[i] + crout_rhs[i + 1];
    w_crout_release();

    g.R = (dist3(B, g.X) + dist3(A, g.X) + dist3(E, g.X)) / 3;
    for (int k = 1; k <= n; ++k) {
        const Point& p = points[cv.points_id[k]];
        double P[3] = {p.x, p.y, p.z};
        if (std::fabs(dist3(P, g.X) - g.R) / g.R > 1e-6) {
            print_formatted(" Check input data : definition of arc curve %s contains\n  point(s) that geometrically "
                            "do(es) not belong\n  to the arc.\n",
                            cv.name);
            return 0;
        }
    }

    double theta_b = 0, theta_e = 0;
    if (!angle_about_normal(g, B, &theta_b)) {
        print_message(texts.b_header);
        print_formatted(kIntermediateText, cv.name);
        return 0;
    }
    if (!angle_about_normal(g, E, &theta_e)) {
        print_message(texts.e_header);
        print_formatted(texts.e_text, cv.name);
        return 0;
    }
    if (theta_b < theta_e) {
        g.theta = theta_e;
        g.direction = 1;
    } else {
        g.theta = 2 * PI - theta_e;
        g.direction = -1;
    }
    return 1;
}

// The point at angle phi from A along the arc.
void point_on_arc(const ArcGeometry& g, double phi, double out[3])
{
    double a[3] = {g.A[0] - g.X[0], g.A[1] - g.X[1], g.A[2] - g.X[2]};
    double w[3];
    cross(g.n, a, w);
    double s = g.direction * std::sin(phi), c = std::cos(phi);
    for (int i = 0; i < 3; ++i)
        out[i] = g.X[i] + c * a[i] + s * w[i];
}

// Segments for a length and a step; huge counts stay huge so that the limit check reports them.
long long segments_for(double length, double step, long long minimum)
{
    double n = std::floor(length / step + 0.5);
    long long segs = (!std::isfinite(n) || n > 1e9) ? 1000000000LL : static_cast<long long>(n);
    segs = std::max(segs, minimum);
    if (segs % 2 != 0)
        ++segs;
    return segs;
}

void report_pair(const char* header, const Point& a, const Point& b)
{
    print_formatted("%s%s(%25.15lf,%25.10lf,%25.10lf)\n%s(%25.15lf,%25.10lf,%25.10lf)\n", header, a.name, a.x, a.y,
                    a.z, b.name, b.x, b.y, b.z);
}

}  // namespace

void format_name_into(char* field, size_t size, const char* format, ...)
{
    char wide[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(wide, sizeof wide, format, args);
    va_end(args);
    std::snprintf(field, size, "%.*s", static_cast<int>(size - 1), wide);
}

// ------------------------------------------------------------------------- segments, tangents

void computeSegmentVectors(int n, const int* ids, const Point* pts, SegmentVector* segments)
{
    for (int k = 1; k < n; ++k) {
        const Point& a = pts[ids[k]];
        const Point& b = pts[ids[k + 1]];
        SegmentVector& s = segments[k];
        s.dx = b.x - a.x;
        s.dy = b.y - a.y;
        s.dz = b.z - a.z;
        s.length = std::sqrt(s.dx * s.dx + s.dy * s.dy + s.dz * s.dz);
    }
}

void computeDirectionalCos(int n, const int* ids, const Point* pts, const SegmentVector* segments,
                           Tangent* tangents)
{
    if (n < 2)
        return;
    if (n == 2) {
        const SegmentVector& s = segments[1];
        double l = s.length;
        Tangent t = {l > 0 ? s.dx / l : 0, l > 0 ? s.dy / l : 0, l > 0 ? s.dz / l : 0, l};
        tangents[1] = tangents[2] = t;
        return;
    }
    for (int i = 2; i < n; ++i) {
        const SegmentVector& s0 = segments[i - 1];
        const SegmentVector& s1 = segments[i];
        double w = s0.length + s1.length;
        double v[3] = {(s1.length * s0.dx + s0.length * s1.dx) / w, (s1.length * s0.dy + s0.length * s1.dy) / w,
                       (s1.length * s0.dz + s0.length * s1.dz) / w};
        double l = (w > 0) ? norm(v) : 0.0;
        // Two segments that turn back on each other leave no direction; judged against their
        // lengths, whatever the unit.
        const double toler = 1e-6 * w / 2;
        if (!(l > toler)) {
            print_formatted(" Warning: in computeDirectionalCos: length=%g < toler=%g\n", l, toler);
            tangents[i] = {0, 0, 0, 0};
            continue;
        }
        tangents[i] = {v[0] / l, v[1] / l, v[2] / l, l};
    }
    double d[3], l = 0;
    end_tangent(pts[ids[1]], pts[ids[2]], pts[ids[3]], d, &l);
    tangents[1] = {d[0], d[1], d[2], l};
    end_tangent(pts[ids[n]], pts[ids[n - 1]], pts[ids[n - 2]], d, &l);
    tangents[n] = {-d[0], -d[1], -d[2], l};
}

// ------------------------------------------------------------------------------ SmoothCurve

bool SmoothCurve::build(int n, const int* ids, const Point* pts, const std::vector<int>& run_starts)
{
    n_ = n;
    p_.assign(static_cast<size_t>(3 * (n + 1)), 0.0);
    t_.assign(static_cast<size_t>(2 * (n + 1)), Tangent{0, 0, 0, 0});
    len_.assign(static_cast<size_t>(n + 1), 0.0);
    chord_.assign(static_cast<size_t>(n + 1), 0.0);
    s_.assign(static_cast<size_t>(n + 1), 0.0);
    total_ = 0;
    for (int k = 1; k <= n; ++k) {
        const Point& p = pts[ids[k]];
        p_[3 * k] = p.x;
        p_[3 * k + 1] = p.y;
        p_[3 * k + 2] = p.z;
    }
    if (n < 2)
        return n == 1;
    std::vector<SegmentVector> seg(static_cast<size_t>(n + 1));
    computeSegmentVectors(n, ids, pts, seg.data());
    // Tangents run by run; segment k takes its start tangent from t_[2k] and its end from t_[2k+1].
    std::vector<Tangent> run_tangents(static_cast<size_t>(n + 1));
    for (size_t r = 0; r < run_starts.size(); ++r) {
        int first = run_starts[r];
        int last = (r + 1 < run_starts.size()) ? run_starts[r + 1] : n;
        int m = last - first + 1;
        if (m < 2)
            continue;
        computeDirectionalCos(m, ids + first - 1, pts, seg.data() + first - 1, run_tangents.data() + first - 1);
        for (int k = first; k < last; ++k) {
            t_[static_cast<size_t>(2 * k)] = run_tangents[static_cast<size_t>(k)];
            t_[static_cast<size_t>(2 * k + 1)] = run_tangents[static_cast<size_t>(k + 1)];
        }
    }
    for (int k = 1; k < n; ++k) {
        chord_[static_cast<size_t>(k)] = seg[static_cast<size_t>(k)].length;
        double prev[3], cur[3];
        point_on_segment(k, 0.0, prev);
        double sum = 0;
        for (int j = 1; j <= 8; ++j) {
            point_on_segment(k, j / 8.0, cur);
            sum += dist3(prev, cur);
            std::copy(cur, cur + 3, prev);
        }
        len_[static_cast<size_t>(k)] = sum;
        s_[static_cast<size_t>(k + 1)] = s_[static_cast<size_t>(k)] + sum;
    }
    total_ = s_[static_cast<size_t>(n)];
    if (total_ > 0)
        for (int k = 1; k <= n; ++k)
            s_[static_cast<size_t>(k)] /= total_;
    return true;
}

void SmoothCurve::point_on_segment(int k, double f, double out[3]) const
{
    const Tangent& a = t_[static_cast<size_t>(2 * k)];
    const Tangent& b = t_[static_cast<size_t>(2 * k + 1)];
    const double ta[3] = {a.ux, a.uy, a.uz};
    const double tb[3] = {b.ux, b.uy, b.uz};
    hermite(&p_[static_cast<size_t>(3 * k)], ta, &p_[static_cast<size_t>(3 * (k + 1))], tb,
            chord_[static_cast<size_t>(k)], f, out);
}

bool SmoothCurve::evaluate(double t, double out[3]) const
{
    for (int k = 1; k < n_; ++k) {
        double s0 = s_[static_cast<size_t>(k)], s1 = s_[static_cast<size_t>(k + 1)];
        if (!(s1 > s0))
            continue;
        double f = (t - s0) / (s1 - s0);
        if (f >= 0.0 && f <= 1.0) {
            point_on_segment(k, f, out);
            return true;
        }
    }
    return false;
}

// -------------------------------------------------------------------------- coincidences

bool find_coincident_pair(int count, const Point* pts, double tol, int* first, int* second)
{
    // Sorted by x, only neighbours within tol in x are compared; the pair reported is the one a
    // plain double loop over (i, j > i) would meet first.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i + 1;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return pts[a].x < pts[b].x; });
    long long best_i = -1, best_j = -1;
    for (size_t a = 0; a < order.size(); ++a) {
        for (size_t b = a + 1; b < order.size(); ++b) {
            int i = order[a], j = order[b];
            if (pts[j].x - pts[i].x >= tol)
                break;
            if (starts_with_pint(pts[i].name) || starts_with_pint(pts[j].name))
                continue;
            if (!(point_distance(pts[i], pts[j]) < tol))
                continue;
            int lo = std::min(i, j), hi = std::max(i, j);
            if (best_i < 0 || lo < best_i || (lo == best_i && hi < best_j)) {
                best_i = lo;
                best_j = hi;
            }
        }
    }
    if (best_i < 0)
        return false;
    *first = static_cast<int>(best_i);
    *second = static_cast<int>(best_j);
    return true;
}

// ------------------------------------------------------------------------------------- arcs

int generatePointsOnArcs(int curve, Point* points, Curve* curves, int* num_new_points, Point* new_points)
{
    Curve& cv = curves[std::abs(curve)];
    int n = cv.num_points;
    if (n < 3) {
        print_formatted(" Input data error: arc curve %s must have at least    3 points.\n", cv.name);
        return 0;
    }
    ArcGeometry g;
    if (!arc_geometry(cv, points, kDiscretiseTexts, g))
        return 0;
    for (int i = 0; i < 3; ++i)
        cv.centre.set(i, g.X[i]);
    cv.radius = g.R;
    for (int i = 0; i < 3; ++i)
        cv.plane[i] = g.n[i];
    cv.plane[3] = g.d;

    double length = g.R * g.theta;
    cv.length = length;
    long long segs = segments_for(length, cv.step, 2);
    if (segs + 1 > MAX_POINTS_PER_CURVE) {
        print_formatted("%s: Increase  MAX_POINTS_PER_CURVE in tessalin.h (currently =%i)\n", cv.name,
                        MAX_POINTS_PER_CURVE);
        return 0;
    }
    int npts = static_cast<int>(segs) + 1;
    double dphi = g.theta / static_cast<double>(segs);

    cv.num_nodes = 0;
    int first = end_point_copy(points[cv.points_id[1]], num_new_points, new_points, " (5)");
    if (first == 0)
        return 0;
    cv.nodes_id[++cv.num_nodes] = first;
    for (int j = 1; j < npts - 1; ++j) {
        double P[3];
        point_on_arc(g, j * dphi, P);
        int idx = place_point(cv, std::abs(curve), points, P, 1e-6 * g.R * dphi, num_new_points, new_points, " (6)");
        if (idx == 0)
            return 0;
        cv.nodes_id[++cv.num_nodes] = idx;
    }
    int last = end_point_copy(points[cv.points_id[n]], num_new_points, new_points, " (8)");
    if (last == 0)
        return 0;
    cv.nodes_id[++cv.num_nodes] = last;

    int a = 0, b = 0;
    if (find_coincident_pair(*num_new_points, new_points, 1e-6, &a, &b)) {
        report_pair("In CURVEARC.C: two coincident points:\n", new_points[a], new_points[b]);
        return 0;
    }
    return 1;
}

int divide_arc_to_2(int /*unused*/, int curve, int* num_points, Point* points, int* num_curves, Curve* curves)
{
    int c = std::abs(curve);
    Curve& cv = curves[c];
    int n = cv.num_points;
    if (n < 3) {
        print_formatted(" Input data error: arc curve %s must have at least    3 points.\n", cv.name);
        return 0;
    }
    ArcGeometry g;
    if (!arc_geometry(cv, points, kHalveTexts, g))
        return 0;
    double half = g.R * g.theta / 2;
    long long P = segments_for(half, cv.step, 4);
    if (P - 1 > MAX_POINTS_PER_CURVE) {
        print_formatted("Increase MAX_POINTS_PER_CURVE (curr.=%i)\n", MAX_POINTS_PER_CURVE);
        return 0;
    }
    double dphi = g.theta / (2.0 * static_cast<double>(P));
    double snap = 0.001 * g.R * dphi;

    // The arc's own interior points are reused where they fall on a new position.
    auto place = [&](double phi, const char* prefix, const char* overflow) -> int {
        double X[3];
        point_on_arc(g, phi, X);
        for (int k = 2; k < n; ++k) {
            const Point& in = points[cv.points_id[k]];
            const double I[3] = {in.x, in.y, in.z};
            if (dist3(I, X) < snap)
                return cv.points_id[k];
        }
        if (*num_points >= MAX_CONTROL_POINTS) {
            print_formatted(overflow, MAX_CONTROL_POINTS);
            return 0;
        }
        int idx = ++*num_points;
        Point& q = points[idx];
        q = Point{};
        format_name(q.name, "%s%05i", prefix, idx);
        set_xyz(q, X);
        q.index = idx;
        copy_name(q.name_original, cv.name_original);
        return idx;
    };

    std::vector<int> first_half, second_half;
    int mid = place(g.theta / 2, "P@A", "Increase MAX_CONTROL_POINTS (curr.%i) (PREPRO23.C; 3)\n");
    if (mid == 0)
        return 0;
    for (long long j = 1; j < P; ++j) {
        int id = place(static_cast<double>(j) * dphi, "P@B", "Increase MAX_CONTROL_POINTS (curr.%i) (PREPRO23.C; 4)\n");
        if (id == 0)
            return 0;
        first_half.push_back(id);
    }
    for (long long j = 1; j < P; ++j) {
        int id = place(g.theta / 2 + static_cast<double>(j) * dphi, "P@D",
                       "Increase MAX_CONTROL_POINTS (curr.%i) (PREPRO23.C; 5)\n");
        if (id == 0)
            return 0;
        second_half.push_back(id);
    }
    if (*num_curves >= MAX_CURVES) {
        print_formatted("Increase MAX_CURVES(curr.=%i) in TESSALIN.H\n   (PREPRO23.C   3)\n", MAX_CURVES);
        return 0;
    }
    int first_id = cv.points_id[1];
    int last_id = cv.points_id[n];

    int nc = ++*num_curves;
    Curve& nw = curves[nc];
    std::memset(static_cast<void*>(&nw), 0, sizeof(Curve));
    format_name(nw.name, "C@%06i", nc);
    copy_name(nw.name_original, cv.name_original);
    nw.step = cv.step;
    nw.index = nc;
    for (int i = 0; i < 3; ++i)
        nw.centre.set(i, UNSET_COORDINATE);
    std::vector<int> second = {mid};
    second.insert(second.end(), second_half.begin(), second_half.end());
    second.push_back(last_id);
    std::vector<int> firstv = {first_id};
    firstv.insert(firstv.end(), first_half.begin(), first_half.end());
    firstv.push_back(mid);

    auto fill = [&](Curve& target, const std::vector<int>& ids) {
        target.num_points = static_cast<int32_t>(ids.size());
        for (size_t k = 0; k < ids.size(); ++k) {
            target.points_id[k + 1] = ids[k];
            copy_name(target.points_name[k + 1], points[ids[k]].name);
        }
        target.num_nodes = 0;
    };
    fill(cv, firstv);
    fill(nw, second);
    cv.length = half;
    nw.length = half;
    const Point& s = points[second[1]];
    nw.second_point[0] = s.x, nw.second_point[1] = s.y, nw.second_point[2] = s.z;
    copy_name(nw.second_point_name, s.name);
    return 1;
}

// ------------------------------------------------------------------------ all curves at once

int generatePointsAlongCurves(int num_points, Point* points, int num_curves, Curve* curves, int /*max_new_points*/,
                              int* num_new_points, Point* new_points, int* /*aux_count*/, Point** /*aux*/,
                              int num_patches, Patch* patches)
{
    // 1. Interior points know their curve; an internal point on such a point inherits it.
    for (int c = 1; c <= num_curves; ++c)
        for (int k = 2; k < curves[c].num_points; ++k)
            points[curves[c].points_id[k]].curve = c;
    std::vector<int> flagged;
    for (int j = 1; j <= num_points; ++j)
        if (has_pint_parameters(points[j]))
            flagged.push_back(j);
    for (int i = 1; i <= num_points && !flagged.empty(); ++i) {
        if (has_pint_parameters(points[i]))
            continue;
        for (int j : flagged) {
            if (point_distance(points[i], points[j]) < COINCIDENCE_TOLERANCE) {
                points[j].curve = points[i].curve;
                break;
            }
        }
    }

    // 2. Bounding boxes.
    for (int c = 1; c <= num_curves; ++c) {
        Curve& cv = curves[c];
        for (int i = 0; i < 3; ++i) {
            cv.bbox[i] = 1e32;
            cv.bbox[i + 3] = -1e32;
        }
        for (int k = 1; k <= cv.num_points; ++k) {
            const Point& p = points[cv.points_id[k]];
            const double v[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) {
                cv.bbox[i] = std::min(cv.bbox[i], v[i]);
                cv.bbox[i + 3] = std::max(cv.bbox[i + 3], v[i]);
            }
        }
    }

    // 3. Curve by curve.
    for (int c = 1; c <= num_curves; ++c) {
        if (c % 1000 == 0)
            print_formatted("   ...processing curve %i  (nCurves=%i)\n", c, num_curves);
        Curve& cv = curves[c];
        if (cv.name[0] == 'C') {
            if (!generatePointsOnArcs(c, points, curves, num_new_points, new_points))
                return 0;
            continue;
        }
        SmoothCurve sc;
        try {
            sc.build(cv.num_points, cv.points_id, points, {1});
        } catch (const std::bad_alloc&) {
            print_message("Not enough memory in generatePointsAlongCurves() (file CURVE.C)\n");
            return 0;
        }
        double L = sc.length();
        cv.length = L;
        bool straight = cv.name[1] == 'L' || cv.num_points == 2;
        long long segs = (L < cv.step) ? (straight ? 2 : 4) : segments_for(L, cv.step, straight ? 2 : 4);
        if (segs + 1 > MAX_POINTS_PER_CURVE) {
            print_formatted("Increase MAX_POINTS_PER_CURVE in tessalin.h (currently =%i)\n", MAX_POINTS_PER_CURVE);
            return 0;
        }
        int npts = static_cast<int>(segs) + 1;
        double spacing = L / (npts - 1);

        cv.num_nodes = 0;
        int first = end_point_copy(points[cv.points_id[1]], num_new_points, new_points, "");
        if (first == 0)
            return 0;
        cv.nodes_id[++cv.num_nodes] = first;
        for (int j = 2; j < npts; ++j) {
            double P[3];
            if (!sc.evaluate(static_cast<double>(j - 1) / (npts - 1), P)) {
                const Point& e = points[cv.points_id[cv.num_points]];
                P[0] = e.x, P[1] = e.y, P[2] = e.z;
            }
            zero_small(P);
            int idx = place_point(cv, c, points, P, 1e-6 * spacing, num_new_points, new_points, " (2)");
            if (idx == 0)
                return 0;
            cv.nodes_id[++cv.num_nodes] = idx;
        }
        int last = end_point_copy(points[cv.points_id[cv.num_points]], num_new_points, new_points, " (3)");
        if (last == 0)
            return 0;
        cv.nodes_id[++cv.num_nodes] = last;

        // Internal points with parameters on this curve pull the nearest generated point onto them.
        for (int i = 1; i <= num_points; ++i) {
            const Point& pint = points[i];
            if (!has_pint_parameters(pint) || pint.curve != c)
                continue;
            print_formatted("Moving %s  (belongs to %s)\n", pint.name, cv.name);
            const double P[3] = {pint.x, pint.y, pint.z};
            int best = 0;
            double best_measure = 0;
            for (int j = 1; j < cv.num_nodes; ++j) {
                const Point& g0 = new_points[cv.nodes_id[j]];
                const Point& g1 = new_points[cv.nodes_id[j + 1]];
                const double G0[3] = {g0.x, g0.y, g0.z};
                const double G1[3] = {g1.x, g1.y, g1.z};
                double chord = dist3(G0, G1);
                if (!(chord > 0))
                    continue;
                double measure = std::fabs(chord - dist3(P, G1) - dist3(P, G0)) / chord;
                if (best == 0 || measure < best_measure) {
                    best = j;
                    best_measure = measure;
                }
            }
            if (best == 0)
                continue;
            auto generated = [](const Point& p) { return p.name[1] == '$' || (p.name[1] == '@' && p.name[0] == 'P'); };
            Point& g0 = new_points[cv.nodes_id[best]];
            Point& g1 = new_points[cv.nodes_id[best + 1]];
            Point* target = nullptr;
            if (generated(g0) && generated(g1))
                target = (point_distance(pint, g1) < point_distance(pint, g0)) ? &g1 : &g0;
            else if (generated(g0))
                target = &g0;
            else if (generated(g1))
                target = &g1;
            if (target == nullptr) {
                print_formatted("Input data inconsistency: %s cannot be \n accomodated. Reduce step size on %s\n",
                                pint.name, cv.name);
                continue;
            }
            target->x = pint.x;
            target->y = pint.y;
            target->z = pint.z;
        }
    }

    // 4. Generated points of SPHERE subregions onto the sphere.
    for (int p = 1; p <= num_patches; ++p) {
        const Patch& pt = patches[p];
        if (pt.type != PATCH_SPHERE || pt.num_curves < 1)
            continue;
        const Curve& c1 = curves[std::abs(pt.curves_id[1])];
        if (c1.num_nodes < 1)
            continue;
        const Point& g = new_points[c1.nodes_id[1]];
        const double C[3] = {pt.centre[0], pt.centre[1], pt.centre[2]};
        const double G[3] = {g.x, g.y, g.z};
        double radius = dist3(C, G);
        for (int k = 1; k <= pt.num_curves; ++k) {
            const Curve& cv = curves[std::abs(pt.curves_id[k])];
            if (cv.name[0] == 'C')
                continue;
            for (int j = 1; j <= cv.num_nodes; ++j) {
                Point& q = new_points[cv.nodes_id[j]];
                if (q.name[1] != '$' && q.name[1] != '@')
                    continue;
                double d[3] = {q.x - C[0], q.y - C[1], q.z - C[2]};
                double l = norm(d);
                if (l > 0) {
                    q.x = C[0] + d[0] * radius / l;
                    q.y = C[1] + d[1] * radius / l;
                    q.z = C[2] + d[2] * radius / l;
                }
            }
        }
    }

    // 5. No two placed points may coincide.
    int a = 0, b = 0;
    if (find_coincident_pair(*num_new_points, new_points, 1e-6, &a, &b)) {
        const Point& pa = new_points[a];
        const Point& pb = new_points[b];
        print_formatted("In CURVE.C: two coincident points (dist=%g):\n%s(%25.15lf,%25.10lf,%25.10lf)\n%s(%25.15lf,"
                        "%25.10lf,%25.10lf)\n",
                        point_distance(pa, pb), pa.name, pa.x, pa.y, pa.z, pb.name, pb.x, pb.y, pb.z);
        auto where = [&](const Point& p) {
            return p.curve > 0 && p.curve <= num_curves ? std::string(" (on curve ") + curves[p.curve].name + ")"
                                                        : std::string();
        };
        print_formatted("%s%s and %s%s are %g apart: curves touch or cross there. Where curves meet, give them a "
                        "common point; where holes or lines lie that close, move them apart.\n",
                        pa.name, where(pa).c_str(), pb.name, where(pb).c_str(), point_distance(pa, pb));
        return 0;
    }
    return 1;
}

}  // namespace tessaline
