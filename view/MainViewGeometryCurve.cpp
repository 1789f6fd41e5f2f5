// The deflected shape of one member as a polyline, shared by the deflection diagram and the
// rendered members.
#include <cmath>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "libs/zelFEM/ElementGroups.h"
#include "view/MainView.h"

namespace {

// Station values: relative position, then the local deflections from the chord.
constexpr int StationX = 0, StationDy = 7, StationDz = 8;

} // namespace

void CMainView::ComputeDeflectedMemberCurve(std::vector<CurvePoint>& curve, int& firstIndex, int& lastIndex,
                                            int& extremeIndex, double& extremeValue, double direction[3],
                                            const pqBmVMD& forces, const pqBm& member, double scale) const
{
    extremeIndex = 0;
    extremeValue = 0;
    curve.clear();

    pqNd ends[2];
    FindBeamNodes(ends, DeformedNodes, member);
    const CurvePoint p1 {ends[0].x, ends[0].y, ends[0].z}, p2 {ends[1].x, ends[1].y, ends[1].z};
    std::vector<double> positions;
    positions.reserve(forces.Stations.size() + 2);
    curve.push_back(p1);
    positions.push_back(0);

    pqLocalAxes axes;
    CpqBmGroup::GetLocalAxis(axes, ends[0], ends[1], member.Beta, GetDocument()->VerticalAxis != 0);
    const int mode = Settings.DeflectionCurve;
    const int axis = mode == 3 ? 2 : 1;
    for (int c = 0; c < 3; ++c)
        direction[c] = axes[axis][c];

    // The resultant's direction is local y turned by atan2(dz, dy) about local x, which is
    // (dy y + dz z) / |d|; a zero deflection keeps local y.
    auto stationOffset = [&](const pqVMD& s, double dir[3]) {
        const double dy = s.Values[StationDy], dz = s.Values[StationDz];
        if (mode == 2 || mode == 3) {
            for (int c = 0; c < 3; ++c)
                dir[c] = axes[axis][c];
            return mode == 2 ? dy : dz;
        }
        const double t = std::atan2(dz, dy), ct = std::cos(t), st = std::sin(t);
        for (int c = 0; c < 3; ++c)
            dir[c] = ct * axes[1][c] + st * axes[2][c];
        return std::sqrt(dy * dy + dz * dz);
    };

    if (!forces.Stations.empty()) {
        double dir[3];
        extremeValue = stationOffset(forces.Stations.front(), dir);
    }
    for (const pqVMD& s : forces.Stations) {
        double dir[3];
        const double d = stationOffset(s, dir);
        const double x = s.Values[StationX];
        CurvePoint p;
        for (int c = 0; c < 3; ++c)
            p[c] = p1[c] + (p2[c] - p1[c]) * x + dir[c] * scale * d;
        curve.push_back(p);
        positions.push_back(x);
        if (std::fabs(d) > std::fabs(extremeValue)) {
            extremeValue = d;
            extremeIndex = static_cast<int>(curve.size()) - 1;
        }
        if (mode != 2 && mode != 3)
            for (int c = 0; c < 3; ++c)
                direction[c] = dir[c];
    }
    curve.push_back(p2);
    positions.push_back(1);

    const double r = Settings.MemberRenderRatio;
    const double low = (1 - r) / 2, high = (1 + r) / 2;
    const int n = static_cast<int>(positions.size());
    firstIndex = 0;
    for (int i = 0; i < n && positions[i] < low; ++i)
        firstIndex = i;
    lastIndex = n - 1;
    for (int i = n - 1; i >= 0 && positions[i] > high; --i)
        lastIndex = i;
}
