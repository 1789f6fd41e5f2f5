// The contour family offscreen at 1280 x 1024: the big building with generated Shell4 stresses
// and a block of 50,000 bricks with generated stresses; each contour list rebuilt alone
// (median of three), then the frame with the legend shown against the frame without it
// (median of seven each, alternating, so that drift in the machine's load hits both alike),
// and the legend overlay alone, which is all the legend adds to a frame.
// Usage: view_contours_bench [shell4s] [bricks]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <GL/gl.h>

#include "bench/view/ViewBenchModel.h"
#include "view/DisplayLists.h"

namespace {

// Smooth fields over the model that change sign, so that every band of the ramp is used.
double Field(double x, double y, double z, int k)
{
    // The first term stays within -1 and 1 and k only shifts its phase, so the components differ
    // in pattern but not in size. The term in z adds a slow drift upwards: at z = 1000 the field
    // runs from 0 to 2 instead of -1 to 1.
    return std::sin(0.0021 * x + 0.7 * k) * std::cos(0.0017 * y - 0.3 * k) + 0.001 * z;
}

// Has to run before GenerateShellStresses and GenerateBrickStresses: it replaces the whole result
// list with one blank combination, and they then fill their stresses into that same entry 0.
// Called after them it would discard their work.
void GenerateNodalResults(CMainDoc& doc)
{
    doc.CombinationResults.assign(1, pqCombResult {});
    pqCombResult& r = doc.CombinationResults[0];
    r.NodalDisplacements.reserve(doc.Nodes.size());
    for (const pqNd& n : doc.Nodes) {
        pqResult6Val d;
        d.Id = n.Id;
        for (int k = 0; k < 6; ++k)
            d.Values[k] = 0.01 * Field(n.x, n.y, n.z, k);
        r.NodalDisplacements.push_back(d);
    }
}

// The field is sampled at the shell's id and the value's index instead of a position, so the
// stresses vary along the id order of the shells. With z = 0 they stay within -100 and 100.
void GenerateShellStresses(CMainDoc& doc)
{
    pqCombResult& r = doc.CombinationResults[0];
    r.Shell4Stresses.reserve(doc.Shell4s.size());
    for (const pqShell4& sh : doc.Shell4s) {
        pqShellStress s;
        s.Id = sh.Id;
        // Stops just before the first membrane resultant; values from that index on stay as the
        // constructor leaves them.
        for (int i = 0; i < pqShellStress::MembraneResultant(0, 0); ++i)
            s.Values[i] = 100 * Field(sh.Id, i, 0, i % 5);
        r.Shell4Stresses.push_back(s);
    }
}

// A block of nx x ny x nz unit bricks of 40 (inches), fixed at its base.
void GenerateBrickBlock(CMainDoc& doc, int nx, int ny, int nz)
{
    doc.Nodes.clear();
    doc.Beams.clear();
    doc.Shell3s.clear();
    doc.Shell4s.clear();
    doc.Bricks.clear();
    doc.Supports.clear();
    // Ids run from 1, fastest along x, then y, then z. With nx = ny = 50 a row has 51 nodes and a
    // layer 2601, so id(0, 0, 1) is 2602. The node loop below pushes in the same order, which puts
    // node n at index n - 1.
    auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    // The cast comes first so that the whole product is worked out in size_t and not in int.
    doc.Nodes.reserve(static_cast<std::size_t>(nx + 1) * (ny + 1) * (nz + 1));
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                pqNd n;
                n.Id = id(i, j, k);
                n.x = 40.0 * i, n.y = 40.0 * j, n.z = 40.0 * k;
                doc.Nodes.push_back(n);
                if (k == 0) {
                    pqSupt s;
                    s.Id = n.Id;
                    doc.Supports.push_back(s);
                }
            }
    doc.Bricks.reserve(static_cast<std::size_t>(nx) * ny * nz);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                pqBrick b;
                b.Id = static_cast<int32_t>(doc.Bricks.size()) + 1;
                // The bottom face in turn around its edge, then the top face in the same order, so
                // corner c + 4 lies straight above corner c. The first brick of a 50 x 50 block
                // gets 1, 2, 53, 52 and 2602, 2603, 2654, 2653.
                const int c[8] = {id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                                  id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                std::copy_n(c, 8, b.Nodes);
                doc.Bricks.push_back(b);
            }
}

void GenerateBrickStresses(CMainDoc& doc)
{
    pqCombResult& r = doc.CombinationResults[0];
    r.BrickStresses.reserve(doc.Bricks.size());
    for (const pqBrick& b : doc.Bricks) {
        pqBrickStress s;
        s.Id = b.Id;
        // The brick id is split into a remainder and a quotient by 97 to serve as x and z: id 100
        // gives x = 120 and z = 1. The first three components are raised by 5, the other three are
        // not.
        for (int p = 0; p < pqBrickStress::PointCount; ++p)
            for (int c = 0; c < 6; ++c)
                s.Values[pqBrickStress::Stress(p, c)] =
                    10 * Field(40.0 * (b.Id % 97), p, b.Id / 97, c) + (c < 3 ? 5 : 0);
        r.BrickStresses.push_back(s);
    }
}

// Takes its samples by value, so the sort leaves the caller's vector in order. The list must not
// be empty. For an even count it returns the upper of the two middle values: the 11th smallest of
// 20.
double Median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The component stays set afterwards, so the last call before TimeLegend decides which contours
// its frames show.
void TimeContours(CMainView* view, int component, const char* what)
{
    view->Settings.ContourComponent = component;
    std::vector<double> t;
    for (int i = 0; i < 3; ++i)
        t.push_back(viewbench::Seconds([&] { view->BuildDisplayLists(LF_CONTOURS); }));
    std::printf("%-44s %8.3f s\n", what, Median(t));
}

void TimeLegend(CMainView* view, const char* what)
{
    std::vector<double> with, without;
    viewbench::Harness::Frame(view);  // warm
    for (int i = 0; i < 7; ++i) {
        // Only the setting changes between the two frames; no list is rebuilt, so the pair differs
        // by the legend alone.
        view->Settings.ShowContourLegend = true;
        with.push_back(viewbench::Seconds([&] { viewbench::Harness::Frame(view); }));
        view->Settings.ShowContourLegend = false;
        without.push_back(viewbench::Seconds([&] { viewbench::Harness::Frame(view); }));
    }
    // The spread is the slowest frame minus the fastest of each series. A difference between the
    // medians that is smaller than the spread says little.
    std::printf("%-44s %8.1f ms with legend, %8.1f ms without (spread %.1f / %.1f ms)\n", what, Median(with) * 1000,
                Median(without) * 1000,
                (*std::max_element(with.begin(), with.end()) - *std::min_element(with.begin(), with.end())) * 1000,
                (*std::max_element(without.begin(), without.end()) - *std::min_element(without.begin(), without.end()))
                    * 1000);
}

// The overlay alone, as the paint draws it after the lists: the cost the legend adds to a frame.
void TimeLegendOverlay(CMainView* view, const char* what)
{
    // The legend is drawn here outside a paint, so the context has to be made current by hand. If
    // that fails, no result line is printed.
    fwgl::GLViewPeer* peer = view->GetGLPeer();
    if (!peer->MakeCurrent())
        return;
    std::vector<double> t;
    for (int i = 0; i < 20; ++i)
        t.push_back(viewbench::Seconds([&] {
            view->DrawDiagramLegend();
            // Waits until GL has carried out the drawing; without it the time could cover little
            // more than issuing the calls.
            glFinish();
        }));
    peer->DoneCurrent();
    std::printf("%-44s %8.2f ms\n", what, Median(t) * 1000);
}

// Call it before Harness::Fit, which rebuilds the lists with these settings. Combination 0 is the
// one the generators fill.
void ShowContours(CMainView* view)
{
    ViewSetting& s = view->Settings;
    s.IsoSurfaceMode = 1;
    s.ContourSignMode = 0;
    s.ContourColourCount = 16;
    s.ShowPlateDesignContours = false;
    s.ResultCombinationIndex = 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int shells = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int bricks = argc > 2 ? std::atoi(argv[2]) : 50000;
    viewbench::Harness harness;
    {
        CMainDoc* doc = harness.NewModel();
        const viewbench::BuildingSize size = viewbench::GenerateBuilding(*doc, 100000, shells);
        GenerateNodalResults(*doc);
        GenerateShellStresses(*doc);
        std::printf("building: %d nodes, %d members, %d Shell4s with stresses\n", size.Nodes, size.Members,
                    size.Shell4s);
        CMainView* view = viewbench::Harness::ViewOf(doc);
        ShowContours(view);
        viewbench::Harness::Fit(view);
        TimeContours(view, 2, "Shell4 contours: Dz");
        TimeContours(view, 6, "Shell4 contours: Mxx");
        TimeContours(view, 17, "Shell4 contours: Sxy top");
        TimeContours(view, 23, "Shell4 contours: principal Mmax");
        TimeContours(view, 31, "Shell4 contours: von Mises top");
        view->Settings.IsoSurfaceMode = 0;
        TimeContours(view, 2, "Shell4 contours: Dz with value labels");
        // The contour list still holds the value labels of the run before, so the mode is set back
        // and Dz rebuilt before the frames are timed.
        view->Settings.IsoSurfaceMode = 1;
        TimeContours(view, 2, "Shell4 contours: Dz (for the frames)");
        TimeLegend(view, "building frame, Dz contours");
        TimeLegendOverlay(view, "legend overlay alone (16 colours)");
        // The building is closed before the brick block is made; doc and view are not used beyond
        // this point.
        doc->OnCloseDocument();
    }
    {
        CMainDoc* doc = harness.NewModel();
        // Whole layers of 2500 bricks: 50000 gives 20 layers, 51000 also 20, and anything below
        // 2500 still gives one.
        const int nx = 50, ny = 50, nz = std::max(1, bricks / (nx * ny));
        GenerateBrickBlock(*doc, nx, ny, nz);
        GenerateNodalResults(*doc);
        GenerateBrickStresses(*doc);
        std::printf("brick block: %zu nodes, %zu bricks with stresses\n", doc->Nodes.size(), doc->Bricks.size());
        CMainView* view = viewbench::Harness::ViewOf(doc);
        ShowContours(view);
        viewbench::Harness::Fit(view);
        TimeContours(view, 2, "brick contours: Dz");
        TimeContours(view, 16, "brick contours: Szz");
        TimeContours(view, 28, "brick contours: principal S1");
        TimeContours(view, 30, "brick contours: principal S3");
        TimeContours(view, 31, "brick contours: von Mises");
        TimeLegend(view, "brick frame, von Mises contours");
        TimeLegendOverlay(view, "legend overlay alone (16 colours)");
    }
    // The peak belongs to the whole process, so it covers the building as well as the brick block.
    std::printf("peak memory: %.0f MB\n", viewbench::PeakMemoryMB());
    return 0;
}
