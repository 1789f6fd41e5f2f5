// The response animation's tick on a big model offscreen at 1280 x 1024: one step of the
// factor, every display list rebuilt from the moved nodes, one frame. A sway of the building
// stands in for the static results; lines and rendered members both.
// Usage: view_animation_bench [members] [shell4s] [ticks]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/view/ViewBenchModel.h"
#include "view/ResponseAnimation.h"

namespace {

// Every node moves sideways by the square of its height, up to 1 % of the building's height.
void SwayResults(CMainDoc& doc)
{
    double top = 0;
    for (const pqNd& n : doc.Nodes)
        top = std::max(top, n.z);
    doc.CombinationResults.resize(std::max<std::size_t>(doc.CombinationResults.size(), 1));
    std::vector<pqResult6Val>& d = doc.CombinationResults[0].NodalDisplacements;
    d.clear();
    d.reserve(doc.Nodes.size());
    for (const pqNd& n : doc.Nodes) {
        pqResult6Val r;
        r.Id = n.Id;
        const double h = top > 0 ? n.z / top : 0;
        r.Values[0] = 0.01 * top * h * h;
        r.Values[1] = 0.004 * top * h;
        d.push_back(r);
    }
}

void Ticks(CMainView* view, int ticks, const char* what)
{
    view->OnCmdMsg(33095, 0, nullptr, nullptr);  // Response Animation on; the ticks are driven here
    std::vector<double> t;
    for (int i = 0; i < ticks; ++i)
        t.push_back(viewbench::Seconds([&] { view->OnTimer(AnimationTimerId); }));
    // The rebuild's share of a tick: the lists alone, at the factor the animation stopped on.
    std::vector<double> r;
    for (int i = 0; i < 3; ++i)
        r.push_back(viewbench::Seconds([&] { view->BuildDisplayLists(-1); }));
    view->OnCmdMsg(33095, 0, nullptr, nullptr);
    std::sort(t.begin(), t.end());
    std::sort(r.begin(), r.end());
    std::printf("%s: tick median %8.1f ms, fastest %8.1f ms, slowest %8.1f ms (%d ticks); rebuild alone %8.1f ms\n",
                what, t[t.size() / 2] * 1000, t.front() * 1000, t.back() * 1000, ticks, r[1] * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    const int members = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int shells = argc > 2 ? std::atoi(argv[2]) : 50000;
    const int ticks = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    viewbench::Harness harness;
    CMainDoc* doc = harness.NewModel();
    const viewbench::BuildingSize size = viewbench::GenerateBuilding(*doc, members, shells);
    std::printf("model: %d storeys, %d x %d bays, %d nodes, %d members, %d Shell4s\n", size.Storeys, size.Bays,
                size.Bays, size.Nodes, size.Members, size.Shell4s);
    SwayResults(*doc);
    CMainView* view = viewbench::Harness::ViewOf(doc);
    view->Settings.DeflectionScale = 1;
    viewbench::Harness::Fit(view);

    Ticks(view, ticks, "lines   ");
    view->Settings.RenderOn = 1;
    view->Settings.MemberRenderRatio = 0.8;
    view->Settings.ShellRenderRatio = 0.9;
    view->BuildDisplayLists(-1);
    Ticks(view, ticks, "rendered");
    std::printf("peak memory: %.0f MB\n", viewbench::PeakMemoryMB());
    return 0;
}
