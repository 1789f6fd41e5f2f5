#include "meshgen/pipeline/patch_conversion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/input_checks.h"
#include "meshgen/library_state.h"
#include "meshgen/pipeline/curve_discretisation.h"

namespace tessaline {

namespace {

int first_point_of(const Curve& cv, int sign) { return sign > 0 ? cv.points_id[1] : cv.points_id[cv.num_points]; }
int second_point_of(const Curve& cv, int sign) { return sign > 0 ? cv.points_id[2] : cv.points_id[cv.num_points - 1]; }
int last_point_of(const Curve& cv, int sign) { return sign > 0 ? cv.points_id[cv.num_points] : cv.points_id[1]; }
int second_last_point_of(const Curve& cv, int sign)
{
    return sign > 0 ? cv.points_id[cv.num_points - 1] : cv.points_id[2];
}

int sign_of(int id) { return id < 0 ? -1 : 1; }

void set_curve_points(Curve& cv, const Point* points, const std::vector<int>& ids)
{
    cv.num_points = static_cast<int32_t>(ids.size());
    for (size_t k = 0; k < ids.size(); ++k) {
        cv.points_id[k + 1] = ids[k];
        copy_name(cv.points_name[k + 1], points[ids[k]].name);
    }
    if (ids.size() >= 2) {
        const Point& s = points[ids[1]];
        cv.second_point[0] = s.x, cv.second_point[1] = s.y, cv.second_point[2] = s.z;
        copy_name(cv.second_point_name, s.name);
    }
}

Curve& new_curve(int* num_curves, Curve* curves, const char* prefix)
{
    int nc = ++*num_curves;
    Curve& cv = curves[nc];
    std::memset(static_cast<void*>(&cv), 0, sizeof(Curve));
    format_name(cv.name, "%s%06i", prefix, nc);
    cv.index = nc;
    for (int i = 0; i < 3; ++i)
        cv.centre.set(i, UNSET_COORDINATE);
    return cv;
}

int new_point(int* num_points, Point* points, const double x[3], const char* format, const char* original)
{
    int idx = ++*num_points;
    Point& p = points[idx];
    p = Point{};
    format_name(p.name, format, idx);
    p.x = x[0], p.y = x[1], p.z = x[2];
    p.index = idx;
    copy_name(p.name_original, original);
    return idx;
}

bool no_coincident_points(int num_points, const Point* points, const char* header)
{
    int a = 0, b = 0;
    if (!find_coincident_pair(num_points, points, 1e-6, &a, &b))
        return true;
    const Point& pa = points[a];
    const Point& pb = points[b];
    print_formatted("%s%s(%25.15lf,%25.10lf,%25.10lf)\n%s(%25.15lf,%25.10lf,%25.10lf)\n", header, pa.name, pa.x, pa.y,
                    pa.z, pb.name, pb.x, pb.y, pb.z);
    return false;
}

// The patch's boundary becomes four edges of one curve each, the new curve last.
void make_four_edged(Patch& patch, int position_of_new, int signed_new, const Curve& nc)
{
    patch.num_edges = 4;
    patch.curves_per_edge[4] = 1;
    patch.num_curves = 4;
    patch.curves_id[position_of_new] = signed_new;
    copy_name(patch.curves_name[position_of_new], nc.name);
}

double polyline_length(const Curve& cv, const Point* points)
{
    double sum = 0;
    for (int k = 1; k < cv.num_points; ++k) {
        const Point& a = points[cv.points_id[k]];
        const Point& b = points[cv.points_id[k + 1]];
        sum += std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    return sum;
}

}  // namespace

long long resampling_intervals(double length, double step)
{
    long long n = 4;
    if (step > 0) {
        double r = std::floor(length / step + 0.5);
        n = (!std::isfinite(r) || r > 1e9) ? 1000000000LL : static_cast<long long>(r);
    }
    if (n < 4)
        n = 4;
    if (n % 2 != 0)
        ++n;
    if ((n / 2) % 2 != 0)
        n += 2;
    return n;
}

int divide_segment_to_2(int patch, int curve, int* num_points, Point* points, int* num_curves, Curve* curves,
                        int num_patches, Patch* patches)
{
    Curve& cv = curves[std::abs(curve)];
    if (*num_points >= MAX_CONTROL_POINTS) {
        print_formatted("Increase MAX_CONTROL_POINTS (curr.%i) (PREPRO2A)\n", MAX_CONTROL_POINTS);
        return 0;
    }
    if (*num_curves >= MAX_CURVES) {
        print_formatted("Increase MAX_CURVES(curr.=%i) in TESSALIN\n   (PREPRO2A)\n", MAX_CURVES);
        return 0;
    }
    int a = cv.points_id[1], b = cv.points_id[2];
    const double mid[3] = {(points[a].x + points[b].x) / 2, (points[a].y + points[b].y) / 2,
                           (points[a].z + points[b].z) / 2};
    int m = new_point(num_points, points, mid, "P@%06i", cv.name_original);
    set_curve_points(cv, points, {a, m});
    Curve& nc = new_curve(num_curves, curves, "Q@");
    copy_name(nc.name_original, cv.name_original);
    nc.step = cv.step;
    set_curve_points(nc, points, {m, b});
    int nc_id = nc.index;
    make_four_edged(patches[patch], 4, sign_of(curve) * nc_id, nc);
    insert_split_curve_into_patches(curve, &nc_id, curves, patch, num_patches, patches);
    return no_coincident_points(*num_points, points, "In MULT_CL5: two coincident points:\n") ? 1 : 0;
}

int divide_curve_to_2(int patch, int curve, int* num_points, Point* points, int* num_curves, Curve* curves,
                      int num_patches, Patch* patches)
{
    int c = std::abs(curve);
    Curve& cv = curves[c];
    if (cv.name[0] == 'C') {
        if (!divide_arc_to_2(patch, c, num_points, points, num_curves, curves)) {
            print_message("Unsuccessful return from divide_arc_to_2()\n");
            return 0;
        }
        return 1;
    }
    int n_pts = cv.num_points;
    SmoothCurve sc;
    try {
        sc.build(n_pts, cv.points_id, points, {1});
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory in generatePointsAlongCurves() (file CURVE.C)\n");
        return 0;
    }
    double L = sc.length();
    cv.length = L;
    long long n = resampling_intervals(L, cv.step);
    if (n / 2 + 1 > MAX_POINTS_PER_CURVE) {
        print_formatted("Increase MAX_POINTS_PER_CURVE (curr.=%i)\n", MAX_POINTS_PER_CURVE);
        return 0;
    }
    double snap = 0.001 * (L / static_cast<double>(n));
    std::vector<int> samples;
    samples.push_back(cv.points_id[1]);
    for (long long k = 2; k <= n; ++k) {
        double x[3];
        if (!sc.evaluate(static_cast<double>(k - 1) / static_cast<double>(n), x)) {
            const Point& e = points[cv.points_id[n_pts]];
            x[0] = e.x, x[1] = e.y, x[2] = e.z;
        }
        int reuse = 0;
        for (int j = 2; j < n_pts && reuse == 0; ++j) {
            const Point& q = points[cv.points_id[j]];
            double d = std::sqrt((q.x - x[0]) * (q.x - x[0]) + (q.y - x[1]) * (q.y - x[1]) + (q.z - x[2]) * (q.z - x[2]));
            if (d < snap)
                reuse = cv.points_id[j];
        }
        if (reuse == 0) {
            if (*num_points >= MAX_CONTROL_POINTS) {
                print_formatted("Increase MAX_CONTROL_POINTS (curr.%i) (PREPRO23; 2)\n", MAX_CONTROL_POINTS);
                return 0;
            }
            reuse = new_point(num_points, points, x, "P@%06i", cv.name_original);
        }
        samples.push_back(reuse);
    }
    samples.push_back(cv.points_id[n_pts]);
    if (*num_curves >= MAX_CURVES) {
        print_formatted("Increase MAX_CURVES(curr.=%i) in TESSALIN\n   (PREPRO23   2)\n", MAX_CURVES);
        return 0;
    }
    size_t half = static_cast<size_t>(n / 2);
    Curve& nc = new_curve(num_curves, curves, "Q@");
    copy_name(nc.name_original, cv.name_original);
    nc.step = cv.step;
    set_curve_points(nc, points, std::vector<int>(samples.begin() + static_cast<long>(half), samples.end()));
    set_curve_points(cv, points, std::vector<int>(samples.begin(), samples.begin() + static_cast<long>(half) + 1));
    cv.num_nodes = 0;
    return no_coincident_points(*num_points, points, "In PREPRO2B: two coincident points:\n") ? 1 : 0;
}

int prepro23(int* num_points, Point* points, int* num_curves, Curve* curves, int num_patches, Patch* patches)
{
    for (int p = 1; p <= num_patches; ++p) {
        Patch& pt = patches[p];
        if (pt.type == PATCH_PLANE || pt.type == PATCH_CYLINDER || pt.num_edges > 3)
            continue;
        if (pt.num_edges < 2) {
            print_formatted(" Input data error: patch %s must have\n  at least 2 edges.\n", pt.name);
            return 0;
        }
        if (pt.num_curves < pt.num_edges) {
            print_formatted(" Input data error: patch %s has %i curves and %i edges: \n  must have:  num_curves > "
                            "=num_edges\n",
                            pt.name, pt.num_curves, pt.num_edges);
            return 0;
        }
        if (pt.num_edges == 3) {
            if (pt.type == PATCH_SPHERE)
                continue;
            if (pt.type != PATCH_BILINEAR) {
                pt.type = PATCH_TRIANGULAR;
                continue;
            }
        }
        if (pt.num_curves == 4) {
            pt.num_edges = 4;
            for (int e = 1; e <= 4; ++e)
                pt.curves_per_edge[e] = 1;
            continue;
        }
        if (pt.num_curves == pt.num_edges || (pt.num_edges == 2 && pt.num_curves == 3)) {
            if (pt.num_edges == 2 && pt.num_curves == 3) {
                pt.num_edges = 3;
                for (int e = 1; e <= 3; ++e)
                    pt.curves_per_edge[e] = 1;
            }
            if (pt.num_edges == 3) {
                int longest = 1;
                double best = -1;
                for (int e = 1; e <= 3; ++e) {
                    double l = polyline_length(curves[std::abs(pt.curves_id[e])], points);
                    if (l >= best) {
                        best = l;
                        longest = e;
                    }
                }
                int id = pt.curves_id[longest];
                if (curves[std::abs(id)].num_points == 2) {
                    if (!divide_segment_to_2(p, id, num_points, points, num_curves, curves, num_patches, patches)) {
                        print_message(" Unsuccessful return from divide_curve_to_2()\n");
                        return 0;
                    }
                    continue;
                }
                if (!divide_curve_to_2(p, id, num_points, points, num_curves, curves, num_patches, patches)) {
                    print_message(" Unsuccessful return from divide_curve_to_2()\n");
                    return 0;
                }
                int nc_id = *num_curves;
                make_four_edged(pt, 4, sign_of(id) * nc_id, curves[nc_id]);
                insert_split_curve_into_patches(id, &nc_id, curves, p, num_patches, patches);
                continue;
            }
            // Two edges of one curve each: both curves are halved.
            const char* failures[2] = {" Unsuccessful return from divide_curve_to_2()   (2)\n",
                                       " Unsuccessful return from divide_curve_to_2()  (3)\n"};
            for (int k = 1; k <= 2; ++k) {
                int id = pt.curves_id[k];
                if (!divide_curve_to_2(p, id, num_points, points, num_curves, curves, num_patches, patches)) {
                    print_message(failures[k - 1]);
                    return 0;
                }
                int nc_id = *num_curves;
                int pos = 2 + k;
                pt.num_edges = pos;
                pt.curves_per_edge[pos] = 1;
                pt.num_curves = pos;
                pt.curves_id[pos] = sign_of(id) * nc_id;
                copy_name(pt.curves_name[pos], curves[nc_id].name);
                insert_split_curve_into_patches(id, &nc_id, curves, p, num_patches, patches);
            }
            continue;
        }

        // More curves than edges: split edges at their sharpest inner junction.
        if (pt.num_curves > MAX_CURVES) {
            print_message("Increase MAX_CURVES in TESSALIN\n");
            return 0;
        }
        if (!input_data_preprocessor(*num_points, points, num_patches, patches, *num_curves, curves))
            return 0;
        constexpr int MAX_SIZE_OF_XADJ = 1000;
        bool second_split = false;
        while (pt.num_edges < 4) {
            if (pt.num_edges > MAX_SIZE_OF_XADJ - 1) {
                print_formatted("Increase MAX_SIZE_OF_XADJ(curr.=%i) in PREPRO23\n", MAX_SIZE_OF_XADJ);
                return 0;
            }
            int best_pos = 0;
            double best_angle = 1e32;
            int pos = 1;
            for (int e = 1; e <= pt.num_edges; ++e) {
                for (int k = pos + 1; k < pos + pt.curves_per_edge[e]; ++k) {
                    int before = pt.curves_id[k - 1], after = pt.curves_id[k];
                    const Curve& cb = curves[std::abs(before)];
                    const Curve& ca = curves[std::abs(after)];
                    const Point& j = points[last_point_of(cb, sign_of(before))];
                    const Point& pb = points[second_last_point_of(cb, sign_of(before))];
                    const Point& pa = points[second_point_of(ca, sign_of(after))];
                    double angle = anglexyz(j.x, j.y, j.z, pb.x, pb.y, pb.z, pa.x, pa.y, pa.z);
                    if (angle < 1e31 && angle < best_angle) {
                        best_angle = angle;
                        best_pos = k;
                    }
                }
                pos += pt.curves_per_edge[e];
            }
            if (best_pos == 0) {
                print_message(" Error in prepro23(): no candidate\n angles for edge division.\n");
                if (second_split)
                    print_message(" (For 2-edged patch.)\n");
                return 0;
            }
            // Split the edge that holds best_pos.
            int start = 1, e = 1;
            while (start + pt.curves_per_edge[e] <= best_pos) {
                start += pt.curves_per_edge[e];
                ++e;
            }
            for (int k = pt.num_edges; k > e; --k)
                pt.curves_per_edge[k + 1] = pt.curves_per_edge[k];
            int total = pt.curves_per_edge[e];
            pt.curves_per_edge[e] = best_pos - start;
            pt.curves_per_edge[e + 1] = total - (best_pos - start);
            ++pt.num_edges;
            second_split = true;
        }
    }
    return 1;
}

int transform_2edged_SPHEREs(int* num_points, Point* points, int* num_curves, Curve* curves, int* num_patches,
                             Patch* patches)
{
    for (int p = 1; p <= *num_patches; ++p) {
        if (patches[p].type != PATCH_SPHERE || patches[p].num_edges_original != 2)
            continue;
        if (patches[p].num_edges != 4) {
            print_formatted(" Error in input for transform_2edged_SPHEREs():\n  patch %s with num_edges_original=%i\n"
                            "  must have already been transformed to\n  a 4-edged SPHERE patch.\n",
                            patches[p].name, patches[p].num_edges_original);
            return 0;
        }
        Patch& pt = patches[p];
        // Edge k's curves: positions first[k] .. first[k] + count - 1.
        int first[6] = {0, 1, 0, 0, 0, 0};
        for (int e = 2; e <= 5; ++e)
            first[e] = first[e - 1] + pt.curves_per_edge[e - 1];
        auto first_curve = [&](int e) { return pt.curves_id[first[e]]; };
        auto last_curve = [&](int e) { return pt.curves_id[first[e] + pt.curves_per_edge[e] - 1]; };
        int corner[5];
        double angle[5];
        for (int k = 1; k <= 4; ++k) {
            int fc = first_curve(k);
            int prev_edge = k == 1 ? 4 : k - 1;
            int lc = last_curve(prev_edge);
            corner[k] = first_point_of(curves[std::abs(fc)], sign_of(fc));
            const Point& c = points[corner[k]];
            const Point& next = points[second_point_of(curves[std::abs(fc)], sign_of(fc))];
            const Point& prev = points[second_last_point_of(curves[std::abs(lc)], sign_of(lc))];
            angle[k] = anglexyz(c.x, c.y, c.z, next.x, next.y, next.z, prev.x, prev.y, prev.z);
        }
        bool cut13 = angle[1] + angle[3] > angle[2] + angle[4];
        int ca = cut13 ? 1 : 2, cb = cut13 ? 3 : 4;
        const Point& A = points[corner[ca]];
        const Point& B = points[corner[cb]];
        const Point& C1 = points[corner[1]];
        const double* X = pt.centre;
        double R = std::sqrt((C1.x - X[0]) * (C1.x - X[0]) + (C1.y - X[1]) * (C1.y - X[1]) + (C1.z - X[2]) * (C1.z - X[2]));
        double M[3] = {(A.x + B.x) / 2 - X[0], (A.y + B.y) / 2 - X[1], (A.z + B.z) / 2 - X[2]};
        double lm = std::sqrt(M[0] * M[0] + M[1] * M[1] + M[2] * M[2]);
        if (lm < 1e-6 * R) {
            print_formatted(" SPHERE subregion %s input data error:\n   it is too 'opened'. \n", pt.name);
            return 0;
        }
        if (*num_points >= MAX_CONTROL_POINTS) {
            print_formatted("Increase MAX_CONTROL_POINTS(curr.=%i) (PREP_SPH)\n", MAX_CONTROL_POINTS);
            return 0;
        }
        if (*num_curves >= MAX_CURVES) {
            print_formatted("Increase MAX_CURVES(curr.=%i) in TESSALIN\n   (PREP_SPH   1)\n", MAX_CURVES);
            return 0;
        }
        if (*num_patches >= MAX_SUBREGIONS) {
            print_formatted("Increase MAX_SUBREGIONS(curr.=%i) in TESSALIN\n (PREP_SPH)\n", MAX_SUBREGIONS);
            return 0;
        }
        double on_sphere[3] = {X[0] + M[0] * R / lm, X[1] + M[1] * R / lm, X[2] + M[2] * R / lm};
        char arc_name[9];
        format_name(arc_name, "C!%06i", *num_curves + 1);
        int np = new_point(num_points, points, on_sphere, "P!%06i", arc_name);
        points[np].curve = -1;

        // Mean step of the curves that meet the cut's corners.
        int cut_edges[2] = {ca, cb};
        double step_sum = 0;
        for (int e : cut_edges) {
            step_sum += curves[std::abs(first_curve(e))].step;
            step_sum += curves[std::abs(last_curve(e == 1 ? 4 : e - 1))].step;
        }
        Curve& arc = new_curve(num_curves, curves, "C!");
        copy_name(arc.name_original, pt.name);
        arc.step = step_sum / 4;
        set_curve_points(arc, points, {corner[ca], np, corner[cb]});
        int arc_id = arc.index;

        // Boundary lists of the two halves, edge by edge.
        auto edge_ids = [&](int e) {
            std::vector<int> ids;
            for (int k = 0; k < pt.curves_per_edge[e]; ++k)
                ids.push_back(pt.curves_id[first[e] + k]);
            return ids;
        };
        std::vector<std::vector<int>> keep, give;
        if (cut13) {
            keep = {edge_ids(1), edge_ids(2), {-arc_id}};
            give = {edge_ids(3), edge_ids(4), {arc_id}};
        } else {
            keep = {edge_ids(1), {arc_id}, edge_ids(4)};
            give = {edge_ids(2), edge_ids(3), {-arc_id}};
        }
        int q = ++*num_patches;
        Patch& nw = patches[q];
        copy_name(nw.name, "");
        format_name(nw.name, "R!%06i", q);
        nw.type = PATCH_SPHERE;
        nw.num_edges_original = 3;
        copy_name(nw.name_original, pt.name_original);
        nw.ref = pt.ref;
        for (int i = 0; i < 3; ++i)
            nw.centre[i] = pt.centre[i];
        nw.index = q;
        auto write = [&](Patch& target, const std::vector<std::vector<int>>& edges) {
            int pos = 0;
            target.num_edges = 3;
            for (int e = 0; e < 3; ++e) {
                target.curves_per_edge[e + 1] = static_cast<int32_t>(edges[static_cast<size_t>(e)].size());
                for (int id : edges[static_cast<size_t>(e)]) {
                    ++pos;
                    target.curves_id[pos] = id;
                    copy_name(target.curves_name[pos], curves[std::abs(id)].name);
                }
            }
            target.curves_per_edge[4] = 0;
            target.num_curves = pos;
        };
        write(nw, give);
        write(pt, keep);
    }
    return 1;
}

}  // namespace tessaline
