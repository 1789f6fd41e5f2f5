#include "view/GraphicScaleFit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "document/ModelRegistry.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqRecordText.h"
#include "view/DisplayLists.h"

namespace {

// Sizes in fit lengths: symbols a little shorter than one, the largest arrow of a kind one
// or one and a half.
constexpr double SymbolFraction = 0.6;
constexpr double ReleaseFraction = 0.5;
constexpr double AxesFraction = 1.0;
constexpr double ForceArrowFraction = 1.5;
constexpr double DistributedFraction = 1.0;
constexpr double DiagramFraction = 1.5;

// One significant digit, a value a user can type again in Graphic Scales.
double Rounded(double value)
{
    const double step = std::pow(10.0, std::floor(std::log10(value)));
    return std::max(1.0, std::round(value / step)) * step;
}

double Distance(const pqNd& a, const pqNd& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

double LargestExtent(const CMainDoc& doc)
{
    if (doc.Nodes.empty())
        return 0;
    double lo[3] = {doc.Nodes[0].x, doc.Nodes[0].y, doc.Nodes[0].z};
    double hi[3] = {lo[0], lo[1], lo[2]};
    for (const pqNd& n : doc.Nodes) {
        const double p[3] = {n.x, n.y, n.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

// The median length of the member lines and of two edges of each Shell4; 0 without any.
double TypicalElementLength(const CMainDoc& doc)
{
    std::vector<double> lengths;
    lengths.reserve(doc.Beams.size() + 2 * doc.Shell4s.size());
    pqNd a, b, c;
    for (const pqBm& m : doc.Beams)
        if (FindNodeById(a, doc.Nodes, m.Nodes[0], false) && FindNodeById(b, doc.Nodes, m.Nodes[1], false))
            lengths.push_back(Distance(a, b));
    for (const pqShell4& s : doc.Shell4s)
        if (FindNodeById(a, doc.Nodes, s.Nodes[0], false) && FindNodeById(b, doc.Nodes, s.Nodes[1], false)
            && FindNodeById(c, doc.Nodes, s.Nodes[2], false)) {
            lengths.push_back(Distance(a, b));
            lengths.push_back(Distance(b, c));
        }
    std::erase_if(lengths, [](double l) { return !(l > 0) || !std::isfinite(l); });
    if (lengths.empty())
        return 0;
    auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return *middle;
}

// The largest magnitude of forces (directions 0 to 2) and of moments (3 to 5) among records.
struct Largest {
    double Force = 0;
    double Moment = 0;
    void Add(int direction, double value)
    {
        double& m = direction < 3 ? Force : Moment;
        if (std::isfinite(value))
            m = std::max(m, std::fabs(value));
    }
};

struct LoadPeaks {
    Largest Nodal, Line, Mass;
    double Pressure = 0;
};

LoadPeaks PeaksOf(const CMainDoc& doc)
{
    LoadPeaks p;
    for (const pqCaseLoad& c : doc.CaseLoads) {
        for (const pqNdLoad& l : c.NodalLoads)
            p.Nodal.Add(l.Direction, l.Value);
        // Point loads share the nodal loads' arrows.
        for (const pqPtLoad& l : c.PointLoads)
            p.Nodal.Add(l.Direction, l.Value);
        for (const pqLnLoad& l : c.LineLoads) {
            p.Line.Add(l.Direction, l.Value[0]);
            p.Line.Add(l.Direction, l.Value[1]);
        }
        for (const pqShellLoad& l : c.Shell4Loads)
            if (std::isfinite(l.Value))
                p.Pressure = std::max(p.Pressure, std::fabs(l.Value));
    }
    for (const pqNdLoad& m : doc.Masses)
        p.Mass.Add(m.Direction, m.Value);
    return p;
}

// Member forces and moments of every combination, so that the drawing of one combination
// compares with the next.
Largest MemberForcePeaks(const CMainDoc& doc)
{
    Largest l;
    for (const pqCombResult& r : doc.CombinationResults)
        for (const pqBmVMD& m : r.MemberForces)
            for (const pqVMD& s : m.Stations)
                for (int k = 0; k < 6; ++k)
                    l.Add(k, s.Values[k + 1]);
    return l;
}

}  // namespace

double ScaleFitLength(const CMainDoc& doc)
{
    const double extent = LargestExtent(doc);
    if (!(extent > 0) || !std::isfinite(extent))
        return 0;
    const double tenth = extent / 10;
    const double typical = TypicalElementLength(doc);
    return typical > 0 ? std::min(tenth, typical) : tenth;
}

bool FitGraphicScales(const CMainDoc& doc, double scales[GraphicScaleCount])
{
    const double b = ScaleFitLength(doc);
    if (!(b > 0))
        return false;
    bool changed = false;
    auto set = [&](GraphicScaleIndex i, double value) {
        if (!(value > 0) || !std::isfinite(value))
            return;
        value = Rounded(value);
        if (scales[i] != value) {
            scales[i] = value;
            changed = true;
        }
    };
    // A scale is a load per length of arrow: the peak over the arrow it is drawn as.
    auto perLength = [&](GraphicScaleIndex i, double peak, double fraction) {
        if (peak > 0)
            set(i, peak / (fraction * b));
    };

    set(SymbolSize, SymbolFraction * b);
    set(ReleaseSymbolSize, ReleaseFraction * b);
    set(LocalAxesSize, AxesFraction * b);

    const LoadPeaks loads = PeaksOf(doc);
    perLength(ForceScale, loads.Nodal.Force, ForceArrowFraction);
    perLength(MomentScale, loads.Nodal.Moment, DistributedFraction);
    perLength(LineForceScale, loads.Line.Force, DistributedFraction);
    perLength(LineMomentScale, loads.Line.Moment, DistributedFraction);
    perLength(AreaLoadScale, loads.Pressure, DistributedFraction);
    perLength(MassScale, loads.Mass.Force, DistributedFraction);
    perLength(RotationalMassScale, loads.Mass.Moment, DistributedFraction);

    const Largest members = MemberForcePeaks(doc);
    perLength(ForceDiagramScale, members.Force, DiagramFraction);
    perLength(MomentDiagramScale, members.Moment, DiagramFraction);
    return changed;
}

int FamiliesDrawnWithScales()
{
    return LF_NODAL_LOADS | LF_POINT_LOADS | LF_LINE_LOADS | LF_SURFACE_LOADS | LF_SUPPORTS | LF_RELEASES | LF_SPRINGS
           | LF_CONSTRAINTS | LF_LABELS | LF_MEMBER_DIAGRAMS | LF_RC_ENVELOPES;
}

bool DefaultScalesSaved()
{
    for (int i = 0; i < GraphicScaleCount; ++i) {
        const double value = pqLeadingDouble(ReadProfileString("Scales", std::to_string(i).c_str(), "").str());
        if (value != 0.0 && std::isfinite(value))
            return true;
    }
    return false;
}
