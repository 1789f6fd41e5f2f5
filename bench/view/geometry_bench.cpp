// The geometry lists of a big model offscreen at 1280 x 1024: BuildDisplayLists(-1) with
// lines and rendered, one frame after a 5 degree turn, and the peak memory.
// Usage: view_geometry_bench [members] [shell4s]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/view/ViewBenchModel.h"

namespace {

// The first frame after a rebuild (the driver takes the new lists in), then the median of
// three frames each after a further 5 degree turn about the vertical axis.
void Frames(CMainView* view, const char* what)
{
    const double first = viewbench::Seconds([&] { viewbench::Harness::Frame(view); });
    std::vector<double> t;
    for (int i = 0; i < 3; ++i) {
        view->Settings.RotZ += 5;
        t.push_back(viewbench::Seconds([&] { viewbench::Harness::Frame(view); }));
    }
    std::sort(t.begin(), t.end());
    std::printf("%s: first frame %8.1f ms, frame after a 5 degree turn %8.1f ms\n", what, first * 1000, t[1] * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    const int members = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int shells = argc > 2 ? std::atoi(argv[2]) : 50000;
    viewbench::Harness harness;
    CMainDoc* doc = harness.NewModel();
    const viewbench::BuildingSize size = viewbench::GenerateBuilding(*doc, members, shells);
    std::printf("model: %d storeys, %d x %d bays, %d nodes, %d members, %d Shell4s, %d supports\n", size.Storeys,
                size.Bays, size.Bays, size.Nodes, size.Members, size.Shell4s, size.Supports);
    CMainView* view = viewbench::Harness::ViewOf(doc);
    viewbench::Harness::Fit(view);

    const double lines = viewbench::Seconds([&] { view->BuildDisplayLists(-1); });
    std::printf("BuildDisplayLists(-1), lines:    %8.3f s\n", lines);
    Frames(view, "lines");
    std::printf("peak memory with lines: %.0f MB\n", viewbench::PeakMemoryMB());

    view->Settings.RenderOn = 1;
    view->Settings.MemberRenderRatio = 0.8;
    view->Settings.ShellRenderRatio = 0.9;
    const double rendered = viewbench::Seconds([&] { view->BuildDisplayLists(-1); });
    std::printf("BuildDisplayLists(-1), rendered: %8.3f s\n", rendered);
    std::printf("  of which members %.3f s, shells %.3f s\n",
                viewbench::Seconds([&] { view->BuildDisplayLists(LF_MEMBERS); }),
                viewbench::Seconds([&] { view->BuildDisplayLists(LF_SHELLS); }));
    Frames(view, "rendered");
    std::printf("peak memory with rendered members and shells: %.0f MB\n", viewbench::PeakMemoryMB());

    // Where a line frame's time goes: the same frame without the shells, then without the
    // members too (nodes, supports, grid and axis cube), then of an empty model.
    view->Settings.RenderOn = 0;
    doc->Shell4s.clear();
    view->BuildDisplayLists(-1);
    Frames(view, "lines without the Shell4s");
    doc->Beams.clear();
    view->BuildDisplayLists(-1);
    Frames(view, "nodes and supports only");
    doc->Nodes.clear();
    doc->Supports.clear();
    view->BuildDisplayLists(-1);
    Frames(view, "empty model");
    return 0;
}
