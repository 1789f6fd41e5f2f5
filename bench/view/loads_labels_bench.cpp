// The load and label lists of a big model offscreen at 1280 x 1024: one uniform line load per
// member in each of three load cases, every node numbered. Rebuild time of each family, the
// frame time with loads and labels shown, and the peak memory.
// Usage: view_loads_labels_bench [members] [shell4s]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/view/ViewBenchModel.h"

namespace {

void AddLineLoads(CMainDoc& doc, int cases)
{
    doc.LoadCases.clear();
    for (int c = 0; c < cases; ++c) {
        pqLoadCase lc;
        lc.Id = c + 1;
        lc.Label = "Case " + std::to_string(c + 1);
        doc.LoadCases.push_back(lc);
    }
    // Has to come after the cases are listed and before the loop below, which indexes CaseLoads by
    // case: index 0 belongs to the case with id 1.
    doc.OnLoadCasesChanged();
    for (int c = 0; c < cases; ++c) {
        auto& loads = doc.CaseLoads[c].LineLoads;
        loads.reserve(doc.Beams.size());
        for (const pqBm& b : doc.Beams) {
            pqLnLoad l;
            l.Id = b.Id;
            l.Direction = DIR_Z;
            // Equal values at both ends make the load uniform, and the minus sign points it down
            // in this Z-up model. Case 1 gets -0.01, case 3 gets -0.03.
            l.Value[0] = l.Value[1] = -0.01 * (c + 1);
            loads.push_back(l);
        }
    }
}

// The first frame is drawn untimed so that taking in freshly built lists does not count. Each call
// leaves the view turned 15 degrees further, so the four figures main prints come from different
// angles.
double MedianFrame(CMainView* view)
{
    viewbench::Harness::Frame(view);
    std::vector<double> t;
    for (int i = 0; i < 3; ++i) {
        view->Settings.RotZ += 5;
        t.push_back(viewbench::Seconds([&] { viewbench::Harness::Frame(view); }));
    }
    std::sort(t.begin(), t.end());
    return t[1];
}

}  // namespace

int main(int argc, char** argv)
{
    const int members = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int shells = argc > 2 ? std::atoi(argv[2]) : 50000;
    viewbench::Harness harness;
    CMainDoc* doc = harness.NewModel();
    const viewbench::BuildingSize size = viewbench::GenerateBuilding(*doc, members, shells);
    AddLineLoads(*doc, 3);
    std::printf("model: %d nodes, %d members, %d Shell4s, 3 load cases of %d line loads\n", size.Nodes, size.Members,
                size.Shell4s, size.Members);
    CMainView* view = viewbench::Harness::ViewOf(doc);
    // Loads and labels are switched off before Fit builds the lists, so the first figure is for
    // geometry alone.
    view->Settings.LoadCaseShown.assign(3, 0);
    std::fill(std::begin(view->Settings.LabelFlags), std::end(view->Settings.LabelFlags), 0);
    viewbench::Harness::Fit(view);
    const double bare = MedianFrame(view);
    std::printf("frame, geometry only:                 %8.1f ms\n", bare * 1000);

    view->Settings.LoadCaseShown.assign(3, 1);
    // Setting the flags does not change a list already built; this rebuild brings the loads into
    // the frames that follow.
    const double loads = viewbench::Seconds([&] { view->BuildDisplayLists(LF_LINE_LOADS); });
    std::printf("rebuild line loads (3 x %d):      %8.3f s\n", size.Members, loads);
    std::printf("frame with the loads:                 %8.1f ms\n", MedianFrame(view) * 1000);

    view->Settings.LabelFlags[0] = 1;
    const double nodes = viewbench::Seconds([&] { view->BuildDisplayLists(LF_LABELS); });
    std::printf("rebuild labels, every node numbered:  %8.3f s\n", nodes);
    std::printf("frame with loads and node numbers:    %8.1f ms\n", MedianFrame(view) * 1000);

    // Flag 0 stays on, so this rebuild covers the node numbers again along with the member numbers
    // and sections.
    view->Settings.LabelFlags[2] = view->Settings.LabelFlags[4] = 1;
    const double memberLabels = viewbench::Seconds([&] { view->BuildDisplayLists(LF_LABELS); });
    std::printf("rebuild labels, + member numbers and sections: %8.3f s\n", memberLabels);
    std::printf("frame with all of them:               %8.1f ms\n", MedianFrame(view) * 1000);
    std::printf("peak memory: %.0f MB\n", viewbench::PeakMemoryMB());
    return 0;
}
