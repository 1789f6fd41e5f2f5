#pragma once
// What the view benchmarks share: a generated building model of a given size and a program in
// miniature (application, main frame, model template, offscreen views) to draw it in.
//
//   viewbench::Harness h;                      // 1280 x 1024 views
//   CMainDoc* doc = h.NewModel();
//   viewbench::GenerateBuilding(*doc);          // about 100,000 members, 50,000 Shell4s
//   CMainView* view = h.ViewOf(doc);
//   h.Fit(view);
//   double s = viewbench::Seconds([&] { view->BuildDisplayLists(-1); });
#include <chrono>
#include <memory>

#include "document/CMainDoc.h"
#include "view/MainView.h"

namespace viewbench {

// What GenerateBuilding made.
struct BuildingSize {
    int Storeys = 0, Bays = 0;
    int Nodes = 0, Members = 0, Shell4s = 0, Supports = 0;
};

// A square building of 'bays' x 'bays' bays of 240 and storeys of 144 (inches, the default
// length unit) in a Z-up model:
// columns and beams on every grid line up to at least 'memberTarget' members, every bay of the
// floors from the first up meshed as 2 x 2 Shell4s until 'shellTarget' shells, every base node
// fixed. Columns take section 1 ("W14X90"), beams section 2 ("W18X35"), slabs thickness 1.
// Replaces the model's geometry; ids run from 1 in list order.
BuildingSize GenerateBuilding(CpqStruct& model, int memberTarget = 100000, int shellTarget = 50000, int bays = 30);

// The application with its main frame and model template on the offscreen window backend.
class Harness {
public:
    explicit Harness(int width = 1280, int height = 1024);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // A new, empty model whose one view has painted once (so it has its GL context).
    CMainDoc* NewModel();
    static CMainView* ViewOf(CMainDoc* doc);
    // Fits the camera to the model and rebuilds every list.
    static void Fit(CMainView* view);
    // One frame painted and finished.
    static void Frame(CMainView* view);

private:
    struct Impl;
    std::unique_ptr<Impl> D;
};

template <class F>
double Seconds(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Peak resident memory of the process, in MB.
double PeakMemoryMB();

}  // namespace viewbench
