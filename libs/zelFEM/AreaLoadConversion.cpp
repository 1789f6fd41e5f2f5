#include "libs/zelFEM/AreaLoadConversion.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {

using V3 = Eigen::Vector3d;

// Tributary width along one side: piecewise linear, as (position along the side, width).
using Width = std::vector<std::pair<double, double>>;

double WidthAt(const Width& w, double s) {
    if (w.empty()) return 0;
    if (s <= w.front().first) return w.front().second;
    for (size_t i = 1; i < w.size(); ++i)
        if (s <= w[i].first) {
            double t = (s - w[i - 1].first) / std::max(w[i].first - w[i - 1].first, 1e-300);
            return w[i - 1].second + t * (w[i].second - w[i - 1].second);
        }
    return w.back().second;
}

std::string Describe(const pqAreaload& a) {
    char b[64];
    std::snprintf(b, sizeof b, "Area load %d", a.Id);
    return b;
}

// Two-way: the part of a convex polygon closer to side e than to any other side. Along the
// inward normal from a point of side e the part reaches as far as the first other side's
// bisector: the lower envelope of one linear function per other side.
Width TwoWayWidth(const std::vector<V3>& P, const V3& normal, int e) {
    const int n = static_cast<int>(P.size());
    const V3 a = P[e], b = P[(e + 1) % n];
    const double len = (b - a).norm();
    const V3 d = (b - a) / len;
    const V3 ne = normal.cross(d).normalized();
    struct Line {
        double c0, c1;  // height = c0 + c1 * s
    };
    std::vector<Line> lines;
    for (int f = 0; f < n; ++f) {
        if (f == e) continue;
        const V3 pf = P[f], qf = P[(f + 1) % n];
        const V3 nf = normal.cross((qf - pf).normalized()).normalized();
        const double c = ne.dot(nf);
        if (c > 1 - 1e-12) continue;
        // distance of a + s d to side f, over (1 - c)
        const double d0 = (a - pf).dot(nf), d1 = d.dot(nf);
        lines.push_back({d0 / (1 - c), d1 / (1 - c)});
    }
    std::vector<double> cuts{0, len};
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j) {
            double den = lines[i].c1 - lines[j].c1;
            if (std::abs(den) < 1e-14) continue;
            double s = (lines[j].c0 - lines[i].c0) / den;
            if (s > 0 && s < len) cuts.push_back(s);
        }
    std::sort(cuts.begin(), cuts.end());
    Width w;
    for (double s : cuts) {
        double h = HUGE_VAL;
        for (const Line& l : lines) h = std::min(h, l.c0 + l.c1 * s);
        h = std::max(0.0, h);
        // Keep kinks only: a point in line with its neighbours says nothing.
        if (w.size() >= 2) {
            const auto& p0 = w[w.size() - 2];
            const auto& p1 = w.back();
            double pred = p0.second + (p1.second - p0.second) * (s - p0.first) / (p1.first - p0.first);
            if (std::abs(pred - h) <= 1e-12 * (std::abs(h) + len)) w.pop_back();
        }
        w.emplace_back(s, h);
    }
    return w;
}

V3 Bilinear(const V3* X, double u, double v) {
    return (1 - u) * (1 - v) * X[0] + u * (1 - v) * X[1] + u * v * X[2] + (1 - u) * v * X[3];
}

double Jacobian(const V3* X, double u, double v) {
    V3 xu = (1 - v) * (X[1] - X[0]) + v * (X[2] - X[3]);
    V3 xv = (1 - u) * (X[3] - X[0]) + u * (X[2] - X[1]);
    return xu.cross(xv).norm();
}

// The model's nodes by id, and what every area load needs of them.
struct ConversionContext {
    CpqStruct& m;
    pqCaseLoad& cl;
    std::unordered_map<int, int> nodeIndex;
    std::vector<std::string>& messages;
    V3 pos(int i) const { return V3(m.Nodes[i].x, m.Nodes[i].y, m.Nodes[i].z); }
};

// The corners of one area load and the plane they span.
struct Area {
    std::vector<int> corner;  // node indices
    std::vector<V3> P;
    V3 N;  // unit normal
    double area = 0;
    double perimeter = 0;
    int n() const { return static_cast<int>(corner.size()); }
};

// False (with the reason) when the load has fewer than three existing nodes or they span no
// area.
bool AreaOf(ConversionContext& cx, const pqAreaload& al, const std::string& who, Area& g) {
    bool missing = false;
    for (int id : al.Nodes) {
        if (id <= 0) continue;
        auto it = cx.nodeIndex.find(id);
        if (it == cx.nodeIndex.end()) missing = true;
        else g.corner.push_back(it->second);
    }
    if (missing || g.corner.size() < 3) {
        cx.messages.push_back(who + ": it needs three or four existing nodes.");
        return false;
    }
    const int n = g.n();
    for (int c : g.corner) g.P.push_back(cx.pos(c));
    g.N = V3::Zero();
    for (int i = 0; i < n; ++i) g.N += g.P[i].cross(g.P[(i + 1) % n]);
    g.area = g.N.norm() / 2;
    for (int i = 0; i < n; ++i) g.perimeter += (g.P[(i + 1) % n] - g.P[i]).norm();
    if (!(g.area > 1e-12 * g.perimeter * g.perimeter)) {
        cx.messages.push_back(who + ": its nodes span no area.");
        return false;
    }
    g.N.normalize();
    return true;
}

// Force per area in global axes; local axes: x along the first side, z the area's normal.
V3 LoadPerArea(const pqAreaload& al, const Area& g) {
    V3 e = V3::Zero();
    if (al.CoordSystem == COORD_LOCAL) {
        V3 x = (g.P[1] - g.P[0]).normalized();
        V3 y = g.N.cross(x);
        e = al.Direction == 0 ? x : al.Direction == 1 ? y : g.N;
    } else {
        e(al.Direction) = 1;
    }
    return al.Value * e;
}

// Nodal loads statically equivalent to the total load at the area's centroid.
void LoadCornersAtCentroid(ConversionContext& cx, const Area& g, const V3& load) {
    const int n = g.n();
    const std::vector<V3>& P = g.P;
    V3 c = V3::Zero();
    double a2 = 0;
    for (int i = 1; i + 1 < n; ++i) {
        double t = (P[i] - P[0]).cross(P[i + 1] - P[0]).dot(g.N);
        c += t * (P[0] + P[i] + P[i + 1]) / 3;
        a2 += t;
    }
    c /= a2;
    std::vector<double> weight(n, 1.0 / n);
    if (n == 4) {
        double u = 0.5, v = 0.5;
        for (int it = 0; it < 30; ++it) {
            V3 r = Bilinear(P.data(), u, v) - c;
            V3 xu = (1 - v) * (P[1] - P[0]) + v * (P[2] - P[3]);
            V3 xv = (1 - u) * (P[3] - P[0]) + u * (P[2] - P[1]);
            Eigen::Matrix<double, 3, 2> Jm;
            Jm << xu, xv;
            Eigen::Vector2d du = Jm.colPivHouseholderQr().solve(-r);
            u += du(0);
            v += du(1);
            if (du.norm() < 1e-14) break;
        }
        weight = {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
    }
    for (int i = 0; i < n; ++i)
        for (int d = 0; d < 3; ++d) {
            double f = load(d) * g.area * weight[i];
            if (f == 0) continue;
            pqNdLoad nl;
            nl.Id = cx.m.Nodes[g.corner[i]].Id;
            nl.Direction = d;
            nl.Value = f;
            cx.cl.NodalLoads.push_back(nl);
        }
}

// Tributary width of every side by the load's distribution. Returns false when the load
// cannot be spread at all; ok turns false for a load that is only partly spread.
bool SideWidths(ConversionContext& cx, const pqAreaload& al, const Area& g, const std::string& who,
                std::vector<Width>& width, bool& ok) {
    const int n = g.n();
    const std::vector<V3>& P = g.P;
    width.assign(n, Width{});
    const int dist = al.Distribution;
    if (dist == AREA_TWO_WAY) {
        for (int i = 0; i < n; ++i) {
            V3 turn = (P[(i + 1) % n] - P[i]).cross(P[(i + 2) % n] - P[(i + 1) % n]);
            if (turn.dot(g.N) < -1e-12 * g.perimeter * g.perimeter) {
                cx.messages.push_back(who + ": a two-way area load needs a convex area.");
                ok = false;
                width.clear();
                break;
            }
        }
        for (int i = 0; i < static_cast<int>(width.size()); ++i) width[i] = TwoWayWidth(P, g.N, i);
    } else if (dist == AREA_CIRCUMFERENCE) {
        for (int i = 0; i < n; ++i) {
            double len = (P[(i + 1) % n] - P[i]).norm();
            width[i] = {{0, g.area / g.perimeter}, {len, g.area / g.perimeter}};
        }
    } else {
        if (n != 4) {
            cx.messages.push_back(who + ": a one-way area load needs four nodes.");
            ok = false;
            return false;
        }
        int pair = dist == AREA_SIDES_AB_CD ? 0 : dist == AREA_SIDES_BC_AD ? 1 : -1;
        if (pair < 0) {
            double m0 = (P[1] - P[0]).norm() + (P[3] - P[2]).norm();
            double m1 = (P[2] - P[1]).norm() + (P[0] - P[3]).norm();
            bool shortIs0 = m0 <= m1;
            pair = (dist == AREA_SHORT_SIDES) == shortIs0 ? 0 : 1;
        }
        // Corners so that the loaded sides are X0-X1 (v = 0) and X3-X2 (v = 1).
        V3 X[4];
        for (int k = 0; k < 4; ++k) X[k] = P[(k + pair) % 4];
        const int sideLow = pair, sideHigh = (pair + 2) % 4;
        const double lLow = (X[1] - X[0]).norm(), lHigh = (X[2] - X[3]).norm();
        // Side X0-X1 runs with u; side X2-X3 (the polygon's side from X2 to X3) against it.
        width[sideLow] = {{0, 0.5 * Jacobian(X, 0, 0.25) / lLow}, {lLow, 0.5 * Jacobian(X, 1, 0.25) / lLow}};
        width[sideHigh] = {{0, 0.5 * Jacobian(X, 1, 0.75) / lHigh}, {lHigh, 0.5 * Jacobian(X, 0, 0.75) / lHigh}};
    }
    return true;
}

// The members along one side take its load as line loads, split at the width's kinks. False
// when some of the side has no member under it.
bool LoadSideMembers(ConversionContext& cx, const Area& g, int sIdx, const Width& w, const V3& load, double tol) {
    const int n = g.n();
    const V3 a = g.P[sIdx], b = g.P[(sIdx + 1) % n];
    const double len = (b - a).norm();
    const V3 d = (b - a) / len;
    struct Piece {
        double s0, s1, t1, t2;
        int member;
    };
    std::vector<Piece> pieces;
    for (const pqBm& bm : cx.m.Beams) {
        if (bm.Inactive) continue;
        auto i1 = cx.nodeIndex.find(bm.Nodes[0]), i2 = cx.nodeIndex.find(bm.Nodes[1]);
        if (i1 == cx.nodeIndex.end() || i2 == cx.nodeIndex.end()) continue;
        V3 p1 = cx.pos(i1->second), p2 = cx.pos(i2->second);
        double t1 = (p1 - a).dot(d), t2 = (p2 - a).dot(d);
        if ((p1 - a - t1 * d).norm() > tol || (p2 - a - t2 * d).norm() > tol) continue;
        double s0 = std::max(std::min(t1, t2), 0.0), s1 = std::min(std::max(t1, t2), len);
        if (s1 - s0 <= tol || std::abs(t2 - t1) <= tol) continue;
        pieces.push_back({s0, s1, t1, t2, bm.Id});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.s0 < y.s0; });
    double cursor = 0;
    bool gap = false;
    for (const Piece& pc : pieces) {
        if (pc.s0 > cursor + tol) gap = true;
        double from = std::max(pc.s0, cursor);
        if (pc.s1 <= from + tol) continue;
        // Split at the width function's kinks.
        std::vector<double> cuts{from, pc.s1};
        for (const auto& k : w)
            if (k.first > from && k.first < pc.s1) cuts.push_back(k.first);
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            double x0 = cuts[k], x1 = cuts[k + 1];
            double r0 = (x0 - pc.t1) / (pc.t2 - pc.t1), r1 = (x1 - pc.t1) / (pc.t2 - pc.t1);
            double h0 = WidthAt(w, x0), h1 = WidthAt(w, x1);
            if (r0 > r1) {
                std::swap(r0, r1);
                std::swap(h0, h1);
            }
            for (int c = 0; c < 3; ++c) {
                if (load(c) == 0 || (h0 == 0 && h1 == 0)) continue;
                pqLnLoad ln;
                ln.Id = pc.member;
                ln.CoordSystem = COORD_GLOBAL;
                ln.DistanceType = DISTANCE_RELATIVE;
                ln.Direction = c;
                ln.Distance[0] = std::clamp(r0, 0.0, 1.0);
                ln.Distance[1] = std::clamp(r1, 0.0, 1.0);
                ln.Value[0] = load(c) * h0;
                ln.Value[1] = load(c) * h1;
                cx.cl.LineLoads.push_back(ln);
            }
        }
        cursor = std::max(cursor, pc.s1);
    }
    return !(gap || cursor < len - tol);
}

// One area load onto the members along its sides (or its corners); false when some of it
// could not be placed (the reasons go to messages).
bool ConvertOne(ConversionContext& cx, const pqAreaload& al, double modelTol) {
    const std::string who = Describe(al);
    Area g;
    if (!AreaOf(cx, al, who, g)) return false;
    if (al.Direction < 0 || al.Direction > 2) {
        cx.messages.push_back(who + ": only forces can be spread over an area.");
        return false;
    }
    if (al.Distribution < AREA_TWO_WAY || al.Distribution > AREA_CIRCUMFERENCE) {
        cx.messages.push_back(who + ": distribution " + std::to_string(al.Distribution) + " is not one of " +
                              std::to_string(AREA_TWO_WAY) + " to " + std::to_string(AREA_CIRCUMFERENCE) + ".");
        return false;
    }
    const V3 load = LoadPerArea(al, g);  // force per area
    const double tol = std::max(modelTol, 1e-9 * g.perimeter);
    if (al.Distribution == AREA_CENTROID) {
        LoadCornersAtCentroid(cx, g, load);
        return true;
    }
    bool ok = true;
    std::vector<Width> width;
    if (!SideWidths(cx, al, g, who, width, ok)) return ok;
    const int n = g.n();
    for (int sIdx = 0; sIdx < static_cast<int>(width.size()); ++sIdx) {
        if (width[sIdx].empty()) continue;
        if (!LoadSideMembers(cx, g, sIdx, width[sIdx], load, tol)) {
            char b[160];
            std::snprintf(b, sizeof b, "%s: no member along all of the side from node %d to node %d; that part of the load is lost.",
                          who.c_str(), cx.m.Nodes[g.corner[sIdx]].Id, cx.m.Nodes[g.corner[(sIdx + 1) % n]].Id);
            cx.messages.push_back(b);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool ConvertAreaLoadsToLineLoads(CpqStruct& m, int caseIndex, std::vector<std::string>& messages) {
    if (caseIndex < 0 || caseIndex >= static_cast<int>(m.CaseLoads.size())) return true;
    pqCaseLoad& cl = m.CaseLoads[caseIndex];
    if (cl.AreaLoads.empty()) return true;
    ConversionContext cx{m, cl, {}, messages};
    for (size_t i = 0; i < m.Nodes.size(); ++i) cx.nodeIndex[m.Nodes[i].Id] = static_cast<int>(i);
    const double modelTol = std::max(m.DataOptions.ModelTolerance, 0.0);
    bool ok = true;
    for (const pqAreaload& al : cl.AreaLoads)
        if (!ConvertOne(cx, al, modelTol)) ok = false;
    cl.AreaLoads.clear();
    auto byId = [](const auto& x, const auto& y) { return x.Id < y.Id; };
    std::stable_sort(cl.LineLoads.begin(), cl.LineLoads.end(), byId);
    std::stable_sort(cl.NodalLoads.begin(), cl.NodalLoads.end(), byId);
    return ok;
}

bool ConvertAreaLoads(CpqStruct& model, int caseIndex, bool /*flag*/, bool first) {
    std::vector<std::string> problems;
    const bool ok = ConvertAreaLoadsToLineLoads(model, caseIndex, problems);
    if (first && model.SolverLog.is_open()) model.SolverLog << "Converting area loads to line loads\n";
    for (const std::string& p : problems) {
        if (model.SolverLog.is_open()) model.SolverLog << p << '\n';
        model.list_msg(p, "");
    }
    return ok;
}
