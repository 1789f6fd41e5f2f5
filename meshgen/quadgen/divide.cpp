// The best division line from one start node of a loop, its validity, and the spacing of the
// nodes along it.
#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

namespace {

double penalty(double x)
{
    double target = x > 2.356194490192345 ? QG_PI : QG_HALF_PI;
    double d = std::fabs(target - x);
    if (x < 0.39269908169872414)
        d = 2 * d;
    if (x < 0.08726646259971647)
        d = 100;
    return d;
}

double ccw(const QuadGenNode* nodes, int p0, int p1, int p2)
{
    return qg_angle(nodes, p0, p1, p2);
}

}  // namespace

namespace {

// The points of a division line before their final scaling: x[0..n]; *scale is the factor
// that maps x[1..n-1] onto the line (x[n] becomes the length), or 0 when the points are final.
int divline_points(double L, double s1, double s2, int even, double ref, double* x, int* n_out, double* scale,
                   int* ret_code)
{
    const double g = std::min(s1, s2), f = std::max(s1, s2);
    const double h = std::min(std::max(ref, 0.0), 0.35);
    const double c = h > 0.05 ? 1.0 : 0.9;
    int n = 0;
    x[0] = 0;
    *scale = 0;
    if (g + f >= c * L) {
        if (even == 0) {
            n = 1;
            x[1] = L;
        } else {
            n = 2;
            x[1] = L / 2;
            x[2] = L;
        }
        *n_out = n;
        return 1;
    }
    double o = 0;
    while (o < h * L) {
        if (n + 1 > SIZE_COORDS_ARRAY) {
            print_formatted(" Increase SIZE_COORDS_ARRAY(currently %i)   (A)\n", SIZE_COORDS_ARRAY);
            *n_out = n;
            *ret_code = 12;
            return 0;
        }
        o += g;
        x[++n] = o;
    }
    const double m = (f - g) / (L - h * L);
    while (o < L) {
        if (n + 1 > SIZE_COORDS_ARRAY) {
            print_formatted(" Increase SIZE_COORDS_ARRAY(currently %i)   (B)\n", SIZE_COORDS_ARRAY);
            *n_out = n;
            *ret_code = 12;
            return 0;
        }
        o += g + (o - h * L) * m;
        x[++n] = o;
    }
    const bool keep = ((n - 1) % 2 != 0 && even == 1) || ((n - 1) % 2 == 0 && even == 0);
    if (!keep)
        --n;
    *scale = L / x[n];
    x[n] = L;
    *n_out = n;
    return 1;
}

double line_mismatch(double s1, double s2, double first, double last)
{
    return 0.5 * (std::fabs(s2 - last) / s2 + std::fabs(s1 - first) / s1);
}

// Segment count and mismatch of a division line, as divline gives them, without laying out
// every point (divide scores every end position of a loop this way).
int divline_measure(double L, double s1, double s2, int even, int* count, double* x, double* mismatch, double ref,
                    int* ret_code)
{
    *ret_code = 1;
    int n = 0;
    double scale = 0;
    if (!divline_points(L, s1, s2, even, ref, x, &n, &scale, ret_code)) {
        *count = n;
        return 0;
    }
    auto at = [&](int k) { return k == 0 ? 0.0 : (k == n || scale == 0 ? x[k] : x[k] * scale); };
    double first, last;
    if (s1 > s2) {
        const double x1 = n >= 2 ? L - at(n - 1) : L;
        const double xn1 = n >= 2 ? L - at(1) : 0.0;
        first = x1 - 0.0;
        last = L - xn1;
    } else {
        first = at(1) - 0.0;
        last = L - at(n - 1);
    }
    *count = n;
    *mismatch = line_mismatch(s1, s2, first, last);
    return 1;
}

// The same measure in closed form, without walking the line: the steps grow by a constant
// factor after the first part of the line, so the count and the two end steps follow from a
// logarithm. Rounding makes the values differ from the walked ones in the last digits; false
// where that could change the count (a point that lands within 1e-9 of the end or of the
// first part's end) or the walk would fail, and then the caller walks.
bool divline_estimate(double L, double s1, double s2, int even, double ref, int* count, double* mismatch)
{
    const double g = std::min(s1, s2), f = std::max(s1, s2);
    const double h = std::min(std::max(ref, 0.0), 0.35);
    const double c = h > 0.05 ? 1.0 : 0.9;
    if (!(g > 0) || !(L > 0) || g + f >= c * L)
        return false;
    const double H = h * L;
    const double near = 1e-9 * L;
    long k1 = 0;
    if (0 < H) {
        k1 = static_cast<long>(std::ceil(H / g));
        if (k1 < 1)
            k1 = 1;
        if (std::fabs(k1 * g - H) < near || std::fabs((k1 - 1) * g - H) < near)
            return false;
        if ((k1 - 1) * g >= H || k1 * g < H)
            return false;
    }
    const double o1 = k1 * g;
    const double m = (f - g) / (L - H);
    const double step1 = g + (o1 - H) * m;  // the first step of the growing part
    const double lp = std::log1p(m);
    // Position after j steps of the growing part.
    auto at_step = [&](long j) { return m > 0 ? o1 + step1 * (std::expm1(j * lp) / m) : o1 + j * g; };
    long k2 = 0;
    if (o1 < L) {
        if (!(step1 > 0))
            return false;
        const double j = m > 0 ? std::log1p((L - o1) * m / step1) / lp : (L - o1) / g;
        if (!std::isfinite(j) || j > SIZE_COORDS_ARRAY)
            return false;
        k2 = std::max(1L, static_cast<long>(std::ceil(j)));
        const double before = at_step(k2 - 1), after = at_step(k2);
        if (!(before < L - near) || !(after >= L + near))
            return false;
    } else if (o1 - L < near) {
        return false;
    }
    long n = k1 + k2;
    if (n > SIZE_COORDS_ARRAY)
        return false;
    auto x = [&](long k) { return k <= k1 ? k * g : at_step(k - k1); };
    const bool keep = ((n - 1) % 2 != 0 && even == 1) || ((n - 1) % 2 == 0 && even == 0);
    if (!keep)
        --n;
    const double scale = L / x(n);
    auto at = [&](long k) { return k == 0 ? 0.0 : (k == n ? L : x(k) * scale); };
    double first, last;
    if (s1 > s2) {
        const double x1 = n >= 2 ? L - at(n - 1) : L;
        const double xn1 = n >= 2 ? L - at(1) : 0.0;
        first = x1;
        last = L - xn1;
    } else {
        first = at(1);
        last = L - at(n - 1);
    }
    *count = static_cast<int>(n);
    *mismatch = line_mismatch(s1, s2, first, last);
    return true;
}

}  // namespace

int divline(double length, double s1, double s2, int even, int* count, double* x, double* mismatch, double ref,
            int* ret_code)
{
    *ret_code = 1;
    const double L = length;
    int n = 0;
    double scale = 0;
    if (!divline_points(L, s1, s2, even, ref, x, &n, &scale, ret_code)) {
        *count = n;
        return 0;
    }
    if (scale != 0)
        for (int k = 1; k < n; ++k)
            x[k] *= scale;
    if (s1 > s2) {
        // Mirror in place: the small steps go to the end of the line.
        for (int k = 1, j = n - 1; k <= j; ++k, --j) {
            const double a = x[k], b = x[j];
            x[k] = L - b;
            x[j] = L - a;
        }
        x[n] = L;
    }
    *count = n;
    *mismatch = line_mismatch(s1, s2, x[1] - x[0], x[n] - x[n - 1]);
    return 1;
}

// The counter-clockwise angle at p0 from p1 to p2 as ccw() gives it, for the tests of
// check_divline. Each test is first decided from the angle's cosine and sine, worked out without
// acos and hypot; only a value too close to a test's limit for their rounding to be ruled out
// takes ccw() itself, so every answer is the one ccw() would give.
class DivlineAngle {
public:
    DivlineAngle(const QuadGenNode* nodes, int p0, int p1, int p2) : nodes_(nodes), p0_(p0), p1_(p1), p2_(p2)
    {
        const double au = nodes[p1].u - nodes[p0].u, av = nodes[p1].v - nodes[p0].v;
        const double bu = nodes[p2].u - nodes[p0].u, bv = nodes[p2].v - nodes[p0].v;
        const double lengths = std::sqrt((au * au + av * av) * (bu * bu + bv * bv));
        if (lengths > 1e-150 && lengths < 1e150) {
            cos_ = (au * bu + av * bv) / lengths;
            sin_ = (au * bv - av * bu) / lengths;
        }
    }
    double value()
    {
        if (!exact_known_) {
            exact_ = ccw(nodes_, p0_, p1_, p2_);
            exact_known_ = true;
        }
        return exact_;
    }
    // angle <= pi / 2
    bool at_most_right()
    {
        if (sin_ < -1e-13)
            return false;
        if (sin_ > 1e-13 && cos_ > 1e-13)
            return true;
        if (sin_ > 1e-13 && cos_ < -1e-13)
            return false;
        return value() <= QG_HALF_PI;
    }
    // angle < limit (cos_limit its cosine), for an angle of at most pi / 2
    bool below(double limit, double cos_limit)
    {
        if (cos_ > cos_limit + 1e-12)
            return true;
        if (cos_ < cos_limit - 1e-12)
            return false;
        return value() < limit;
    }
    // q > length * sin(angle), for an angle of at most pi / 2
    bool sine_below(double q, double length)
    {
        if (cos_ >= -1 && cos_ <= 0.9999) {
            const double v = length * std::sqrt(1 - cos_ * cos_);
            if (q > v * (1 + 1e-9))
                return true;
            if (q < v * (1 - 1e-9))
                return false;
        }
        return q > length * std::sin(value());
    }

private:
    const QuadGenNode* nodes_;
    int p0_, p1_, p2_;
    double cos_ = NAN, sin_ = NAN;  // NaN: every test takes ccw()
    double exact_ = 0;
    bool exact_known_ = false;
};

// Walked for every candidate line over the whole loop: angles and distances are worked out only
// where a test reads them.
int check_divline(int j, int n, const int* loop, const QuadGenNode* nodes)
{
    const int A = loop[1], B = loop[j];
    const double ten_degrees = 0.17453292519943295, cos_ten_degrees = std::cos(ten_degrees);
    for (int i = 2; i <= n; ++i) {
        if (i == j)
            continue;
        const int P = loop[i];
        const int prev = loop[i - 1], next = loop[i == n ? 1 : i + 1];
        auto q = [&] { return 0.25 * std::max(qg_dist(nodes, P, prev), qg_dist(nodes, P, next)); };
        DivlineAngle alpha(nodes, A, B, P), beta(nodes, B, P, A), gamma(nodes, B, A, P), delta(nodes, A, P, B);
        const bool over_left = alpha.at_most_right() && beta.at_most_right();
        const bool over_right = gamma.at_most_right() && delta.at_most_right();
        auto too_close = [&] {
            const double quarter = q();
            return quarter > qg_dist(nodes, A, P) || quarter > qg_dist(nodes, B, P);
        };
        if (i < j) {
            if (over_left)
                return 0;
            if (over_right) {
                if (delta.sine_below(q(), qg_dist(nodes, A, P))
                    || (gamma.below(ten_degrees, cos_ten_degrees) && delta.below(ten_degrees, cos_ten_degrees)))
                    return 0;
            } else if (i != 2 && i != j - 1 && too_close()) {
                return 0;
            }
        } else {
            if (over_right)
                return 0;
            if (over_left) {
                if (alpha.sine_below(q(), qg_dist(nodes, A, P))
                    || (alpha.below(ten_degrees, cos_ten_degrees) && beta.below(ten_degrees, cos_ten_degrees)))
                    return 0;
            } else if (i != j + 1 && i != n && too_close()) {
                return 0;
            }
        }
    }
    return 1;
}

int divide(int skip_check, int n, int* loop, double* angles, const QuadGenNode* nodes, int start_node, int* end_node,
           double* angle_score, double* length, double* mismatch, int* num_interior, double ref, int* ret_code)
{
    *ret_code = 1;
    double* x = qg_line_scratch(0);
    double* S = qg_calloc<double>(n + 1);
    double* M = qg_calloc<double>(n + 1);
    double* Cs = qg_calloc<double>(n + 1);
    int* segments = qg_calloc<int>(n + 1);
    int* order = qg_calloc<int>(2 * (static_cast<size_t>(n) + 1));  // then the lines near the best
    char* usable = qg_calloc<char>(n + 1);
    double* endsteps = qg_calloc<double>(n + 1);
    char* walked = qg_calloc<char>(n + 1);
    auto release = [&]() {
        std::free(S);
        std::free(M);
        std::free(Cs);
        std::free(segments);
        std::free(order);
        std::free(usable);
        std::free(endsteps);
        std::free(walked);
    };
    if (S == nullptr || M == nullptr || Cs == nullptr || segments == nullptr || order == nullptr || usable == nullptr ||
        endsteps == nullptr || walked == nullptr) {
        release();
        print_message("Out of memory in divide().\n");
        *ret_code = 2;
        return 0;
    }
    if (!first(start_node, n, loop, angles, ret_code)) {
        release();
        return 0;
    }
    const int A = loop[1];
    const double startstep = (qg_dist(nodes, A, loop[2]) + qg_dist(nodes, A, loop[n])) / 2;
    // Walks line j; false (after releasing) when memory ran out.
    auto walk = [&](int j, double endstep) {
        int rc = 1;
        walked[j] = 1;
        if (!divline_measure(qg_dist(nodes, A, loop[j]), startstep, endstep, (j - 2) % 2 != 0 ? 1 : 0,
                             &segments[j], x, &M[j], ref, &rc)) {
            if (rc == 2) {
                release();
                *ret_code = 2;
                return false;
            }
            // A line that needs more points than a line can hold is never chosen.
            usable[j] = 0;
            M[j] = 1e35;
        }
        return true;
    };
    // Scores with the mismatch in closed form where it is safe (walked otherwise); the lines
    // that can still be chosen are walked again below, so the choice and the values returned
    // are those of walking every line.
    int m = 0;
    for (int j = 3; j <= n - 1; ++j) {
        const int B = loop[j];
        const double f = ccw(nodes, A, B, loop[n]);
        const double l = ccw(nodes, B, A, loop[j - 1]);
        S[j] = (penalty(angles[1] - f) + penalty(f) + penalty(l) + penalty(angles[j] - l)) / QG_TWO_PI;
        const double endstep = (qg_dist(nodes, B, loop[j + 1]) + qg_dist(nodes, B, loop[j - 1])) / 2;
        endsteps[j] = endstep;
        usable[j] = 1;
        walked[j] = 0;
        if (!divline_estimate(qg_dist(nodes, A, B), startstep, endstep, (j - 2) % 2 != 0 ? 1 : 0, ref,
                              &segments[j], &M[j])) {
            if (!walk(j, endstep))
                return 0;
        }
        Cs[j] = 0.7 * S[j] + 0.3 * M[j];
        order[++m] = j;
    }
    for (int k = 1; k <= m; ++k)
        if (std::isnan(Cs[order[k]]))
            Cs[order[k]] = HUGE_VAL;
    // Ascending and stable: equal scores keep the lower end position first (the order of a
    // bubble sort that swaps only on a strictly smaller later score, at n log n).
    auto by_score = [&](int a, int b) { return Cs[a] < Cs[b]; };
    std::stable_sort(order + 1, order + m + 1, by_score);
    auto eligible = [&](int j) { return j != 3 && j != n - 1 && usable[j]; };
    int chosen = 0;
    for (int k = 1; k <= m && chosen == 0; ++k) {
        int j = order[k];
        if (!eligible(j))
            continue;
        if (skip_check || check_divline(j, n, loop, nodes))
            chosen = j;
    }
    if (chosen != 0) {
        // Every line whose estimated score could reach the chosen one's is walked; among them,
        // in walked scores, the first that passes is the one walking every line would choose.
        const double reach = Cs[chosen] + 1e-7 * (1 + std::fabs(Cs[chosen]));
        int close = 0;
        for (int k = 1; k <= m && Cs[order[k]] <= reach; ++k) {
            const int j = order[k];
            if (!walked[j]) {
                if (!walk(j, endsteps[j]))
                    return 0;
                Cs[j] = 0.7 * S[j] + 0.3 * M[j];
                if (std::isnan(Cs[j]))
                    Cs[j] = HUGE_VAL;
            }
            order[++close + m] = j;  // after the first m entries: room for n + 1 was taken
        }
        int* near_lines = order + m + 1;
        std::sort(near_lines, near_lines + close);  // end position order, for the stable sort
        std::stable_sort(near_lines, near_lines + close, by_score);
        chosen = 0;
        for (int k = 0; k < close && chosen == 0; ++k) {
            const int j = near_lines[k];
            if (!eligible(j))
                continue;
            if (skip_check || check_divline(j, n, loop, nodes))
                chosen = j;
        }
    }
    if (chosen == 0) {
        release();
        *ret_code = 13;
        *end_node = 0;
        *num_interior = 0;
        *length = 0;
        *angle_score = 1e35;
        *mismatch = 1e35;
        return 0;
    }
    *end_node = loop[chosen];
    *angle_score = S[chosen];
    *length = qg_dist(nodes, A, loop[chosen]);
    *mismatch = M[chosen];
    *num_interior = segments[chosen] - 1;
    release();
    return 1;
}

}  // namespace tessaline
