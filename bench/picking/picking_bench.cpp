// Picking on a big model offscreen at 1280 x 1024: one snap readout (a mouse move in member
// drawing with the 1/2 and 1/3 snaps on) at a node, on a member and on empty space, a point
// pick, a box over half the view and a crossing line, each with the projection of every node,
// cold (after the camera moved) and with the projected list kept since the last projection.
// Usage: picking_bench [members] [shell4s]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/view/ViewBenchModel.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "view/Picking.h"

namespace {

template <class F>
double MedianMs(F&& f, int runs = 7)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
        t.push_back(viewbench::Seconds(f) * 1000);
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

PickLists Lists(CMainView* view, CMainDoc* doc)
{
    PickLists l;
    l.Projected = view->ProjectNodes();
    l.Nodes = &doc->Nodes;
    l.Beams = &doc->Beams;
    l.Shell3s = &doc->Shell3s;
    l.Shell4s = &doc->Shell4s;
    l.Bricks = &doc->Bricks;
    return l;
}

}  // namespace

int main(int argc, char** argv)
{
    const int members = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int shells = argc > 2 ? std::atoi(argv[2]) : 50000;
    viewbench::Harness harness;
    CMainDoc* doc = harness.NewModel();
    const viewbench::BuildingSize size = viewbench::GenerateBuilding(*doc, members, shells);
    std::printf("model: %d nodes, %d members, %d Shell4s\n", size.Nodes, size.Members, size.Shell4s);
    CMainView* view = viewbench::Harness::ViewOf(doc);
    viewbench::Harness::Fit(view);
    viewbench::Harness::Frame(view);

    CRect client;
    view->GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // The cursor on the middle of a member near the centre of the view.
    std::vector<pqNd> projected = view->ProjectNodes();
    CPoint onMember {w / 2, h / 2};
    double best = 1e300;
    for (const pqBm& b : doc->Beams) {
        pqNd ends[2];
        FindBeamNodes(ends, projected, b);
        const double x = (ends[0].x + ends[1].x) / 2, y = (ends[0].y + ends[1].y) / 2;
        const double d = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2);
        if (d < best) {
            best = d;
            onMember = CPoint {static_cast<int>(x), static_cast<int>(y)};
        }
    }
    // A member pick proper: the middle of a member with no node in its square.
    CPoint memberOnly = onMember;
    bool memberFound = false;
    {
        std::vector<std::pair<double, CPoint>> candidates;
        for (const pqBm& b : doc->Beams) {
            pqNd ends[2];
            FindBeamNodes(ends, projected, b);
            const double x = (ends[0].x + ends[1].x) / 2, y = (ends[0].y + ends[1].y) / 2;
            candidates.push_back({(x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2),
                                  CPoint {static_cast<int>(x), static_cast<int>(y)}});
        }
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < candidates.size() && i < 2000; ++i) {
            const CRect s = PickSquare(candidates[i].second);
            bool free = true;
            for (const pqNd& n : projected)
                if (PointInPickRect(s, n.x, n.y)) {
                    free = false;
                    break;
                }
            if (free) {
                memberOnly = candidates[i].second;
                memberFound = true;
                break;
            }
        }
    }
    view->MouseMode = 9;
    view->SnapFractionFlags[0] = view->SnapFractionFlags[1] = 1;

    auto cold = [&] { view->ProjectedCacheValid = false; };
    const double projectMs = MedianMs([&] {
        cold();
        view->ProjectNodes();
    });
    const double readoutCold = MedianMs([&] {
        cold();
        view->UpdateSnapReadout(onMember);
    });
    const double readoutKept = MedianMs([&] { view->UpdateSnapReadout(onMember); });
    const double readoutMember = MedianMs([&] { view->UpdateSnapReadout(memberOnly); });
    const double readoutEmpty = MedianMs([&] { view->UpdateSnapReadout(CPoint {2, 2}); });
    std::printf("projection of every node:               %8.2f ms\n", projectMs);
    std::printf("snap readout on a member, cold:         %8.2f ms\n", readoutCold);
    std::printf("snap readout on a member, list kept:    %8.2f ms\n", readoutKept);
    if (memberFound)
        std::printf("snap readout, member only, list kept:   %8.2f ms\n", readoutMember);
    else
        std::printf("(no member middle near the centre is free of nodes: the member-only cases are left out)\n");
    std::printf("snap readout on empty space, list kept: %8.2f ms\n", readoutEmpty);

    auto pick = [&](const char* what, auto&& step) {
        const double c = MedianMs([&] {
            cold();
            PickLists l = Lists(view, doc);
            step(l);
        });
        const double k = MedianMs([&] {
            PickLists l = Lists(view, doc);
            step(l);
        });
        std::printf("%-28s cold %8.2f ms, list kept %8.2f ms\n", what, c, k);
    };
    pick("point pick at a node:", [&](PickLists& l) { SelectByPoint(l, onMember, 2); });
    if (memberFound)
        pick("point pick on a member:", [&](PickLists& l) { SelectByPoint(l, memberOnly, 2); });
    pick("point pick on empty space:", [&](PickLists& l) { SelectByPoint(l, CPoint {2, 2}, 2); });
    pick("box over half the view:", [&](PickLists& l) { SelectByBox(l, CRect {0, 0, w / 2, h}, 2); });
    pick("crossing box, half the view:", [&](PickLists& l) { SelectByBox(l, CRect {w / 2, 0, 0, h}, 2); });
    pick("crossing line across:", [&](PickLists& l) { SelectByLine(l, CPoint {0, h / 3}, CPoint {w, 2 * h / 3}, 2); });
    std::printf("peak memory: %.0f MB\n", viewbench::PeakMemoryMB());
    return 0;
}
