#include "libs/zelRC/ColumnInteraction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "libs/zelRC/AciFlexure.h"

namespace aci {

namespace {

constexpr double kMaxRatio = 999.9;
constexpr double kPhiTension = 0.9;

struct Direction {
    double x, y;
    double Project(double px, double py) const { return px * x + py * y; }
};

Direction Towards(double angle)
{
    return {std::sin(angle), std::cos(angle)};
}

// Extent of the section along the direction: the compression face and the opposite face.
void Extent(const Shape& s, const Direction& d, double& top, double& bottom)
{
    if (s.round) {
        top = s.h / 2;
        bottom = -s.h / 2;
        return;
    }
    top = -1e300;
    bottom = 1e300;
    for (double sx : {-1.0, 1.0})
        for (double sy : {-1.0, 1.0}) {
            const double p = d.Project(sx * s.b / 2, sy * s.h / 2);
            top = std::max(top, p);
            bottom = std::min(bottom, p);
        }
}

// Area and centroid of the part of the section within a of the compression face.
void CompressedZone(const Shape& s, const Direction& d, double top, double a, double& area, Point2& centroid)
{
    area = 0.0;
    centroid = {};
    if (a <= 0)
        return;
    if (s.round) {
        double depth = 0.0;
        s.Compressed(a, area, depth);
        const double fromCentre = s.h / 2 - depth;
        centroid = {d.x * fromCentre, d.y * fromCentre};
        return;
    }
    // The rectangle clipped by the line at depth a (one Sutherland-Hodgman pass).
    const Point2 corners[4] = {{-s.b / 2, -s.h / 2}, {s.b / 2, -s.h / 2}, {s.b / 2, s.h / 2}, {-s.b / 2, s.h / 2}};
    const double limit = top - a;
    std::vector<Point2> poly;
    for (int i = 0; i < 4; ++i) {
        const Point2& p = corners[i];
        const Point2& q = corners[(i + 1) % 4];
        const double fp = d.Project(p.x, p.y) - limit;
        const double fq = d.Project(q.x, q.y) - limit;
        if (fp >= 0)
            poly.push_back(p);
        if ((fp >= 0) != (fq >= 0)) {
            const double t = fp / (fp - fq);
            poly.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
    }
    double cx = 0.0, cy = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point2& p = poly[i];
        const Point2& q = poly[(i + 1) % poly.size()];
        const double w = p.x * q.y - q.x * p.y;
        area += w;
        cx += (p.x + q.x) * w;
        cy += (p.y + q.y) * w;
    }
    area /= 2;
    if (area > 0)
        centroid = {cx / (6 * area), cy / (6 * area)};
}

double SteelArea(const ColumnInput& in)
{
    double as = 0.0;
    for (const Bar& b : in.bars)
        as += b.area;
    return as;
}

double NominalPo(const ColumnInput& in)
{
    const double as = SteelArea(in);
    const double concrete = in.excludeDisplaced ? in.shape.Area() - as : in.shape.Area();
    return 0.85 * in.mat.fc * concrete + in.mat.fy * as;
}

double CompressionPhi(const ColumnInput& in)
{
    return in.spiral ? 0.75 : 0.65;
}

// The depth of the extreme tension bar below the compression face.
double TensionBarDepth(const ColumnInput& in, const Direction& d, double top)
{
    double dt = 0.0;
    for (const Bar& b : in.bars)
        dt = std::max(dt, top - d.Project(b.x, b.y));
    return dt;
}

// The neutral-axis depth at which the nominal axial force reaches P (it grows with c).
double DepthForAxial(const ColumnInput& in, double angle, double P, double H)
{
    double lo = 1e-9 * H, hi = 20.0 * H;
    for (int i = 0; i < 200 && hi - lo > 1e-13 * H; ++i) {
        const double mid = 0.5 * (lo + hi);
        (SectionStrength(in, angle, mid).P < P ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

PMPoint Nominal(const ColumnInput& in, double angle, double c)
{
    const SectionForces f = SectionStrength(in, angle, c);
    return {f.epsT, c, f.P, f.Mx, f.My, StrengthReductionFactor(in, f.epsT)};
}

PMPoint Factored(const PMPoint& p, double cap)
{
    return {p.epsT, p.c, std::min(p.phi * p.P, cap), p.phi * p.Mx, p.phi * p.My, p.phi};
}

// The ends of a curve: pure tension and pure compression, all bars yielded.
PMPoint PureAxial(const ColumnInput& in, bool compression)
{
    PMPoint p;
    const double sign = compression ? 1.0 : -1.0;
    const double fs = compression && in.excludeDisplaced ? in.mat.fy - 0.85 * in.mat.fc : in.mat.fy;
    for (const Bar& b : in.bars) {
        p.Mx += sign * fs * b.area * b.y;
        p.My += sign * fs * b.area * b.x;
    }
    p.P = compression ? NominalPo(in) : -in.mat.fy * SteelArea(in);
    p.epsT = compression ? -EpsCu : PureTensionStrain;
    p.phi = compression ? CompressionPhi(in) : kPhiTension;
    return p;
}

}  // namespace

SectionForces SectionStrength(const ColumnInput& in, double angle, double c)
{
    const Direction d = Towards(angle);
    double top = 0.0, bottom = 0.0;
    Extent(in.shape, d, top, bottom);
    const double a = std::min(Beta1(in.mat.fc) * c, top - bottom);
    double area = 0.0;
    Point2 centroid;
    CompressedZone(in.shape, d, top, a, area, centroid);
    const double cc = 0.85 * in.mat.fc * area;
    SectionForces f {cc, cc * centroid.y, cc * centroid.x, 0.0};
    double deepest = -1.0;
    for (const Bar& b : in.bars) {
        const double depth = top - d.Project(b.x, b.y);
        const double strain = EpsCu * (c - depth) / c;
        double fs = std::clamp(Es * strain, -in.mat.fy, in.mat.fy);
        if (in.excludeDisplaced && depth <= a)
            fs -= 0.85 * in.mat.fc;
        const double force = fs * b.area;
        f.P += force;
        f.Mx += force * b.y;
        f.My += force * b.x;
        if (depth > deepest) {
            deepest = depth;
            f.epsT = -strain;
        }
    }
    return f;
}

double StrengthReductionFactor(const ColumnInput& in, double epsT)
{
    const double epsY = in.mat.fy / Es;
    const double limit = TensionControlledStrain(in.edition, in.mat.fy);
    const double phiC = CompressionPhi(in);
    if (epsT <= epsY)
        return phiC;
    if (epsT >= limit)
        return kPhiTension;
    return phiC + (kPhiTension - phiC) * (epsT - epsY) / (limit - epsY);
}

Interaction BuildInteraction(const ColumnInput& in, int angleSteps, int depthSteps)
{
    Interaction r;
    angleSteps = std::max(angleSteps, 1);
    depthSteps = std::max(depthSteps, 2);
    const double phiC = CompressionPhi(in);
    const double capShare = in.spiral ? 0.85 : 0.80;  // 22.4.2.1
    r.Po = NominalPo(in);
    r.phiPo = phiC * r.Po;
    r.phiPnMax = capShare * r.phiPo;
    r.phiPnt = kPhiTension * in.mat.fy * SteelArea(in);
    r.beta1 = Beta1(in.mat.fc);
    r.epsY = in.mat.fy / Es;
    const PMPoint compression = PureAxial(in, true);
    if (r.Po > 0)
        r.plasticCentroid = {compression.My / r.Po, compression.Mx / r.Po};
    const double epsTc = TensionControlledStrain(in.edition, in.mat.fy);

    for (int k = 0; k < angleSteps; ++k) {
        const double angle = 2 * std::numbers::pi * k / angleSteps;
        const Direction d = Towards(angle);
        double top = 0.0, bottom = 0.0;
        Extent(in.shape, d, top, bottom);
        const double H = top - bottom;
        const double dt = TensionBarDepth(in, d, top);
        auto depthForStrain = [&](double eps) { return EpsCu * dt / (EpsCu + eps); };

        PMCurve nominal;
        nominal.fixed[PM_EPS_YIELD] = Nominal(in, angle, depthForStrain(r.epsY));
        nominal.fixed[PM_EPS_HALF_YIELD] = Nominal(in, angle, depthForStrain(0.5 * r.epsY));
        nominal.fixed[PM_PURE_COMPRESSION] = compression;
        nominal.fixed[PM_EPS_ZERO] = Nominal(in, angle, depthForStrain(0.0));
        nominal.fixed[PM_PURE_TENSION] = PureAxial(in, false);
        nominal.fixed[PM_TENSION_CONTROLLED] = Nominal(in, angle, depthForStrain(epsTc));
        nominal.fixed[PM_ZERO_AXIAL] = Nominal(in, angle, DepthForAxial(in, angle, 0.0, H));
        const double cMax = DepthForAxial(in, angle, capShare * r.Po, H);
        nominal.fixed[PM_MAX_AXIAL] = Nominal(in, angle, cMax);

        // The sweep, with the fixed points' depths so that the curves pass through them.
        std::vector<double> depths;
        for (int i = 1; i < depthSteps; ++i)
            depths.push_back(1.5 * H * i / (depthSteps - 1));
        for (int f : {PM_EPS_YIELD, PM_EPS_HALF_YIELD, PM_EPS_ZERO, PM_TENSION_CONTROLLED, PM_ZERO_AXIAL, PM_MAX_AXIAL})
            depths.push_back(nominal.fixed[f].c);
        std::sort(depths.begin(), depths.end());
        depths.erase(std::unique(depths.begin(), depths.end()), depths.end());

        nominal.points.push_back(nominal.fixed[PM_PURE_TENSION]);
        for (double c : depths)
            if (c > 0)
                nominal.points.push_back(Nominal(in, angle, c));
        nominal.points.push_back(compression);

        PMCurve design;
        for (int f = 0; f < PM_FIXED_COUNT; ++f)
            design.fixed[f] = Factored(nominal.fixed[f], r.phiPnMax);
        design.fixed[PM_PURE_COMPRESSION].P = r.phiPo;
        design.fixed[PM_MAX_AXIAL].P = r.phiPnMax;
        for (const PMPoint& p : nominal.points)
            design.points.push_back(Factored(p, r.phiPnMax));
        nominal.fixed[PM_MAX_AXIAL].P = capShare * r.Po;

        r.nominal.push_back(std::move(nominal));
        r.design.push_back(std::move(design));
    }
    return r;
}

Contour ContourAt(const std::vector<PMCurve>& curves, double P)
{
    Contour out;
    if (curves.empty() || curves.front().points.empty())
        return out;
    double lo = 1e300, hi = -1e300;
    for (const PMPoint& p : curves.front().points) {
        lo = std::min(lo, p.P);
        hi = std::max(hi, p.P);
    }
    out.inside = P >= lo && P <= hi;
    out.P = std::clamp(P, lo, hi);
    for (const PMCurve& curve : curves) {
        Point2 best;
        double bestM = -1.0;
        auto consider = [&](double mx, double my) {
            const double m = std::hypot(mx, my);
            if (m > bestM) {
                bestM = m;
                best = {mx, my};
            }
        };
        const std::vector<PMPoint>& pts = curve.points;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const PMPoint& a = pts[i];
            const PMPoint& b = pts[i + 1];
            if (out.P < std::min(a.P, b.P) || out.P > std::max(a.P, b.P))
                continue;
            if (a.P == b.P) {
                consider(a.Mx, a.My);
                consider(b.Mx, b.My);
                continue;
            }
            const double t = (out.P - a.P) / (b.P - a.P);
            consider(a.Mx + t * (b.Mx - a.Mx), a.My + t * (b.My - a.My));
        }
        out.points.push_back(best);
    }
    return out;
}

double UnityCheck(const Interaction& d, double P, double Mx, double My)
{
    if (Mx == 0.0 && My == 0.0)
        return UnityCheck(d, Contour {}, P, Mx, My);
    return UnityCheck(d, ContourAt(d.design, P), P, Mx, My);
}

double UnityCheck(const Interaction& d, const Contour& c, double P, double Mx, double My)
{
    double axial = 0.0;
    if (P > 0 && d.phiPnMax > 0)
        axial = P / d.phiPnMax;
    else if (P < 0)
        axial = d.phiPnt > 0 ? -P / d.phiPnt : kMaxRatio;
    const double m = std::hypot(Mx, My);
    if (m == 0.0)
        return std::min(axial, kMaxRatio);
    if (axial <= 1.0)
        axial = 0.0;  // inside the axial range the contour decides
    const double ux = Mx / m, uy = My / m;
    double reach = -1.0;
    const size_t n = c.points.size();
    for (size_t i = 0; i < n; ++i) {
        const Point2& a = c.points[i];
        const Point2& b = c.points[(i + 1) % n];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double denom = ux * ey - uy * ex;
        if (std::abs(denom) < 1e-300)
            continue;
        const double t = (a.x * ey - a.y * ex) / denom;
        const double s = (a.x * uy - a.y * ux) / denom;
        if (t > 0 && s >= -1e-12 && s <= 1 + 1e-12 && (reach < 0 || t < reach))
            reach = t;
    }
    if (reach <= 0)
        return kMaxRatio;
    return std::min(std::max(m / reach, axial), kMaxRatio);
}

}  // namespace aci
