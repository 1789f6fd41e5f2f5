#include "bench/view/ViewBenchModel.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "framework/core/DialogHost.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/WinApp.h"
#include "framework/gl/OffscreenViewBackend.h"

namespace viewbench {

BuildingSize GenerateBuilding(CpqStruct& model, int memberTarget, int shellTarget, int bays)
{
    constexpr double Bay = 240, Storey = 144;
    BuildingSize size;
    size.Bays = bays;
    const int per = bays + 1;
    const int perStorey = per * per + 2 * bays * per;
    size.Storeys = (memberTarget + perStorey - 1) / perStorey;

    model.VerticalAxis = 1;
    model.Nodes.clear();
    model.Beams.clear();
    model.Shell3s.clear();
    model.Shell4s.clear();
    model.Bricks.clear();
    model.Supports.clear();
    pqSect column, beam;
    column.Id = 1;
    column.Label = "W14X90";
    beam.Id = 2;
    beam.Label = "W18X35";
    model.Sections = {column, beam};
    if (model.Materials.empty())
        model.Materials.push_back(pqMat {});
    model.Materials.front().Id = 1;
    if (model.Thicknesses.empty())
        model.Thicknesses.push_back(pqThick {});
    model.Thicknesses.front().Id = 1;

    // Grid nodes of every level first, then the slab mesh's mid-bay nodes level by level, so
    // ids ascend in list order.
    auto gridNode = [&](int i, int j, int k) { return (k * per + j) * per + i + 1; };
    for (int k = 0; k <= size.Storeys; ++k)
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i) {
                pqNd n;
                n.Id = static_cast<int32_t>(model.Nodes.size()) + 1;
                n.x = i * Bay;
                n.y = j * Bay;
                n.z = k * Storey;
                model.Nodes.push_back(n);
            }
    for (int j = 0; j < per; ++j)
        for (int i = 0; i < per; ++i) {
            pqSupt s;
            s.Id = gridNode(i, j, 0);
            model.Supports.push_back(s);
        }

    auto member = [&](int a, int b, int sect) {
        pqBm m;
        m.Id = static_cast<int32_t>(model.Beams.size()) + 1;
        m.Nodes[0] = a;
        m.Nodes[1] = b;
        m.Sect = sect;
        model.Beams.push_back(m);
    };
    for (int k = 1; k <= size.Storeys; ++k) {
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i)
                member(gridNode(i, j, k - 1), gridNode(i, j, k), 1);
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < bays; ++i) {
                member(gridNode(i, j, k), gridNode(i + 1, j, k), 2);
                member(gridNode(j, i, k), gridNode(j, i + 1, k), 2);
            }
    }

    // A floor's 2 x 2 mesh per bay: grid nodes at even mesh indices, new nodes elsewhere.
    const int mesh = 2 * bays + 1;
    for (int k = 1; k <= size.Storeys && static_cast<int>(model.Shell4s.size()) < shellTarget; ++k) {
        std::vector<int32_t> ids(static_cast<std::size_t>(mesh) * mesh);
        for (int j = 0; j < mesh; ++j)
            for (int i = 0; i < mesh; ++i) {
                int32_t& id = ids[static_cast<std::size_t>(j) * mesh + i];
                if (i % 2 == 0 && j % 2 == 0) {
                    id = gridNode(i / 2, j / 2, k);
                    continue;
                }
                pqNd n;
                n.Id = id = static_cast<int32_t>(model.Nodes.size()) + 1;
                n.x = i * Bay / 2;
                n.y = j * Bay / 2;
                n.z = k * Storey;
                model.Nodes.push_back(n);
            }
        for (int j = 0; j + 1 < mesh; ++j)
            for (int i = 0; i + 1 < mesh && static_cast<int>(model.Shell4s.size()) < shellTarget; ++i) {
                pqShell4 s;
                s.Id = static_cast<int32_t>(model.Shell4s.size()) + 1;
                auto at = [&](int a, int b) { return ids[static_cast<std::size_t>(b) * mesh + a]; };
                s.Nodes[0] = at(i, j);
                s.Nodes[1] = at(i + 1, j);
                s.Nodes[2] = at(i + 1, j + 1);
                s.Nodes[3] = at(i, j + 1);
                model.Shell4s.push_back(s);
            }
    }
    size.Nodes = static_cast<int>(model.Nodes.size());
    size.Members = static_cast<int>(model.Beams.size());
    size.Shell4s = static_cast<int>(model.Shell4s.size());
    size.Supports = static_cast<int>(model.Supports.size());
    return size;
}

struct Harness::Impl {
    fwgl::OffscreenWindowBackend Backend;
    HeadlessDialogHost Host;
    ScopedDialogHost HostScope {Host};
    CWinApp App {"Trelvo"};
    CDocTemplate* Models = nullptr;
};

Harness::Harness(int width, int height) : D(std::make_unique<Impl>())
{
    // The offscreen backend draws through EGL without any display.
    unsetenv("DISPLAY");
    D->Backend.ViewWidth = width;
    D->Backend.ViewHeight = height;
    SetWindowBackend(&D->Backend);
    auto frame = std::make_unique<CMDIFrameWnd>();
    if (!frame->LoadFrame("Trelvo"))
        throw std::runtime_error("the main frame could not be made");
    D->App.SetMainWnd(std::move(frame));
    D->Models = new CDocTemplate(
        129, "\nModel\nModel\nTrelvo Files (*.trv)\n.trv\nTrelvo.Doc\nTrelvo Model",
        [] { return std::make_unique<CMainDoc>(); }, [] { return std::make_unique<CMDIChildWnd>(); },
        [] { return std::make_unique<CMainView>(); });
    D->App.AddDocTemplate(D->Models);
}

Harness::~Harness()
{
    D->App.CloseAllDocuments(TRUE);
    SetWindowBackend(nullptr);
}

CMainDoc* Harness::NewModel()
{
    auto* doc = dynamic_cast<CMainDoc*>(D->Models->OpenDocumentFile(nullptr));
    if (!doc)
        throw std::runtime_error("no model document");
    ViewOf(doc)->GetGLPeer()->GrabImage();
    return doc;
}

CMainView* Harness::ViewOf(CMainDoc* doc)
{
    return dynamic_cast<CMainView*>(doc->GetViews().at(0));
}

void Harness::Fit(CMainView* view)
{
    view->FitCamera();
    view->BuildDisplayLists(-1);
}

void Harness::Frame(CMainView* view)
{
    fwgl::GLViewPeer* peer = view->GetGLPeer();
    peer->RepaintNow();
    if (peer->MakeCurrent()) {
        glFinish();
        peer->DoneCurrent();
    }
}

double PeakMemoryMB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace viewbench
