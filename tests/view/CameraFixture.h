#pragma once
// A model view over a small frame drawn in plain colours (black background, red members,
// green nodes, no grid, no axis cube), for the camera, capture and animation tests.
#include <initializer_list>
#include <tuple>

#include "document/CommandIds.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/view/ViewFixture.h"

namespace viewtest {

constexpr COLORREF MemberRed = 0x0000FF, NodeGreen = 0x00FF00;

class CameraFixture : public ViewFixture {
protected:
    using NodeAt = std::tuple<int, double, double, double>;
    using MemberOf = std::tuple<int, int, int>;

    // A model of these nodes and members, its view painted once.
    LoggingView* Model(std::initializer_list<NodeAt> nodes, std::initializer_list<MemberOf> members = {})
    {
        CMainDoc* doc = NewModel();
        doc->ColorTable[2] = NodeGreen;
        doc->ColorTable[4] = MemberRed;
        pqSect section;
        section.Id = 1;
        doc->Sections = {section};
        StructBuilder b(*doc);
        for (const auto& [id, x, y, z] : nodes)
            b.Node(id, x, y, z);
        for (const auto& [id, n1, n2] : members)
            b.Beam(id, n1, n2).Sect = 1;
        LoggingView* view = ViewOf(doc);
        view->Settings.ShowDrawingGrid = false;
        view->Settings.ShowGlobalAxes = false;
        view->BuildDisplayLists(LF_ALL);
        Grab(view);
        doc->SetModifiedFlag(FALSE);
        return view;
    }
    static void Command(CMainView* view, UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    static CPoint ClientCentre(CMainView* view)
    {
        CRect client;
        view->GetClientRect(&client);
        return {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    }
};

// Pixels of one colour at any brightness (antialiased lines between two pixel rows light both
// at half strength), as a bounding box.
inline Box PixelsOf(const fwgl::GLImage& image, COLORREF colour, int tolerance = 40)
{
    Box b;
    const int want[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>((colour >> 16) & 0xFF)};
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.Pixel(x, y);
            const int got[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                static_cast<int>(p & 0xFF)};
            const int brightest = std::max({got[0], got[1], got[2]});
            if (brightest < 96)
                continue;
            bool match = true;
            for (int k = 0; k < 3; ++k)
                match = match && std::abs(got[k] - want[k] * brightest / 255) <= tolerance;
            if (match) {
                b.Left = std::min(b.Left, x);
                b.Right = std::max(b.Right, x);
                b.Top = std::min(b.Top, y);
                b.Bottom = std::max(b.Bottom, y);
            }
        }
    return b;
}

}  // namespace viewtest
