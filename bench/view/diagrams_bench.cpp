// The result diagram families of a big model offscreen at 1280 x 1024, over generated results
// of 11 stations per member: force diagrams filled and labelled, deflections, concrete
// envelopes and the two check colours; each rebuilt alone, median of three. Value labels only
// with "labels": each glyph is a bitmap in the list, which the software renderer keeps slowly.
// Usage: view_diagrams_bench [members] [shell4s] [labels]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/view/ViewBenchModel.h"
#include "view/DisplayLists.h"

namespace {

// Stations lie at tenths of the member, so the zero points of the generated forces, 0.4 and 0.8,
// fall on stations 4 and 8.
constexpr int StationCount = 11;

// Values that change sign along every member, so that every diagram is filled in pieces.
void GenerateResults(CMainDoc& doc)
{
    doc.CombinationResults.assign(1, pqCombResult {});
    pqCombResult& r = doc.CombinationResults[0];
    for (const pqNd& n : doc.Nodes) {
        pqResult6Val d;
        d.Id = n.Id;
        d.Values[0] = 0.01 * std::sin(0.001 * n.Id);
        d.Values[1] = 0.01 * std::cos(0.001 * n.Id);
        r.NodalDisplacements.push_back(d);
    }
    // The lists below are appended to once per member, so they start empty and end up in the order
    // of doc.Beams, one entry each.
    doc.BeamRcEnvelopes.clear();
    doc.SteelResults.clear();
    doc.BeamRcResults.clear();
    doc.RcShearResults.clear();
    for (const pqBm& b : doc.Beams) {
        pqBmVMD forces;
        forces.Id = b.Id;
        pqMaxBmVMD envelope;
        envelope.Id = b.Id;
        pqBmRcResult flexure;
        flexure.Id = b.Id;
        pqRcShearResult shear;
        shear.Id = b.Id;
        for (int i = 0; i < StationCount; ++i) {
            // The cast keeps this from being an integer division, which would give 0 at every
            // station but the last.
            const double x = i / double(StationCount - 1);
            // A size factor from 1 to 7 by member id, so that neighbouring ids get diagrams of
            // different height.
            const double w = 1 + (b.Id % 7);
            pqVMD s;
            s.Values[0] = x;
            // Positive up to 0.4, negative up to 0.8, then positive again. Member 1 has w = 2, so
            // its first component is 64 at the start, -8 at x = 0.6 and 24 at the end; component k
            // is k times that.
            for (int k = 1; k <= 6; ++k)
                s.Values[k] = w * 100 * (x - 0.4) * (x - 0.8) * k;
            // Zero at both ends and largest at midspan: 0.025 here and 0.0125 in the next value.
            s.Values[7] = 0.1 * x * (1 - x);
            s.Values[8] = 0.05 * x * (1 - x);
            forces.Stations.push_back(s);
            pqMaxVMD e;
            e.Values[0] = x;
            // The upper side goes into values 1 to 6 and the lower into 7 to 12. The margin of 1
            // keeps the envelope open where the force is zero: at x = 0.4 it runs from 1 to -1.
            for (int k = 1; k <= 6; ++k) {
                e.Values[k] = std::fabs(s.Values[k]) + 1;
                e.Values[k + 6] = -std::fabs(s.Values[k]) - 1;
            }
            envelope.Stations.push_back(e);
            pqBmRcStation f;
            f.Values[0] = x;
            f.Values[3] = f.Values[4] = w * 0.1;
            flexure.Stations.push_back(f);
            pqShearReinf v;
            v.Values[0] = x;
            v.Values[1] = w * 0.01;
            shear.Stations.push_back(v);
        }
        // The station lists are moved, not copied, so the four locals must not be read after these
        // lines; the steel result below takes its id from b.
        r.MemberForces.push_back(std::move(forces));
        doc.BeamRcEnvelopes.push_back(std::move(envelope));
        doc.BeamRcResults.push_back(std::move(flexure));
        doc.RcShearResults.push_back(std::move(shear));
        pqSteelResult steel;
        steel.Id = b.Id;
        steel.Sections.resize(1);
        // Ratios run from 0.5 to 1.4 by the last digit of the id, which puts members on both sides
        // of 1: digit 5 gives 1.0.
        steel.Sections[0].UnityRatio = 0.5 + 0.1 * (b.Id % 10);
        doc.SteelResults.push_back(std::move(steel));
    }
}

void Time(CMainView* view, int mask, const char* what)
{
    std::vector<double> t;
    for (int i = 0; i < 3; ++i)
        t.push_back(viewbench::Seconds([&] { view->BuildDisplayLists(mask); }));
    std::sort(t.begin(), t.end());
    // Index 1 is the median only as long as the loop above takes three samples.
    std::printf("%-44s %8.3f s\n", what, t[1]);
}

}  // namespace

int main(int argc, char** argv)
{
    const int members = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int shells = argc > 2 ? std::atoi(argv[2]) : 50000;
    const bool labels = argc > 3 && std::string(argv[3]) == "labels";
    viewbench::Harness harness;
    CMainDoc* doc = harness.NewModel();
    const viewbench::BuildingSize size = viewbench::GenerateBuilding(*doc, members, shells);
    GenerateResults(*doc);
    std::printf("model: %d nodes, %d members, %d Shell4s; %d stations per member\n", size.Nodes, size.Members,
                size.Shell4s, StationCount);
    CMainView* view = viewbench::Harness::ViewOf(doc);
    // Fit runs before the diagram settings are made; each Time call below rebuilds its own family
    // with the settings in force at that moment.
    viewbench::Harness::Fit(view);

    ViewSetting& s = view->Settings;
    s.DiagramScope = 0;
    s.DiagramComponent = 5;
    s.ShowDiagramValues = labels;
    s.ShowDeflectionValue = labels;
    const char* with = labels ? ", labelled" : "";
    std::string what = std::string("force diagrams, filled") + with;
    Time(view, LF_MEMBER_DIAGRAMS, what.c_str());
    s.DeflectionScale = 50;
    s.DeflectionCurve = 1;
    what = std::string("deflections (resultant)") + with;
    Time(view, LF_DEFLECTIONS, what.c_str());
    // Back to 0 so that the scale of 50 applies to the deflection timing and not to the rebuilds
    // after it.
    s.DeflectionScale = 0;
    s.ShowConcreteEnvelopes = true;
    s.ConcreteEnvelopeItem = 0;
    what = std::string("concrete moment envelopes") + with;
    Time(view, LF_RC_ENVELOPES, what.c_str());
    s.ShowUnityCheck = 1;
    // Both families go into one mask, so the printed time is for the two together.
    Time(view, LF_UNITY_CHECK | LF_CONCRETE_RESULTS, "steel and concrete check colours");
    // A single frame, the first after the rebuilds, so it also carries the driver's work of taking
    // in the new lists.
    const double frame = viewbench::Seconds([&] { viewbench::Harness::Frame(view); });
    std::printf("%-44s %8.1f ms\n", "one frame with envelopes and check colours", frame * 1000);
    std::printf("peak memory: %.0f MB\n", viewbench::PeakMemoryMB());
    return 0;
}
