// Without the steel table beside the program, rendered members fall back silently: a table
// name draws as the rectangle of its area and inertia, or not at all without an area; generic
// shapes are drawn as before.
#include "tests/view/GeometryReadback.h"

namespace {

using namespace viewtest;

class GeometryWithoutTable : public ViewFixture {};

TEST_F(GeometryWithoutTable, TableNamesFallBackToRectanglesOrLines)
{
    CMainDoc* doc = NewModel();
    CMainView* view = ViewOf(doc);
    view->Settings.ShowDrawingGrid = false;
    view->Settings.ShowGlobalAxes = false;
    Grab(view);
    pqNd a, b;
    a.Id = 1;
    a.z = -5;
    b.Id = 2;
    b.z = 5;
    doc->Nodes = {a, b};
    pqBm m;
    m.Id = 1;
    m.Nodes[0] = 1;
    m.Nodes[1] = 2;
    doc->Beams = {m};
    view->Settings.RenderOn = 1;
    view->Settings.MemberRenderRatio = 1;
    view->Settings.HideUndeformedShadow = 0;

    struct Case {
        const char* name;
        double A, Ix, w, h;
        int pixelsW, pixelsH;
        std::size_t lines;
    } const cases[] = {
        {"W4X13", 8, 8 * 16 / 12.0, 0, 0, 20, 40, 2},  // h = sqrt(12 Ix / A) = 4, b = 2
        {"W4X13", 0, 11.3, 0, 0, 0, 0, 2},             // only the shadow and the member line
        {"RECT", 0, 0, 1, 3, 10, 30, 2},
    };
    const int boxes = MessageBoxes();
    for (const Case& c : cases) {
        pqSect s;
        s.Id = 1;
        s.Label = c.name;
        s.A = c.A;
        s.Ix = c.Ix;
        s.Width = c.w;
        s.Depth = c.h;
        doc->Sections = {s};
        view->BuildDisplayLists(LF_MEMBERS);
        const auto [w, h] = LitBox(ReadPixels(view, SLOT_MEMBERS_RENDERED, 0, 0));
        // The lines along the axis are seen end on, a point at the centre.
        if (c.pixelsW == 0) {
            EXPECT_LE(w, 2) << c.name;
            EXPECT_LE(h, 2) << c.name;
        } else {
            EXPECT_NEAR(w, c.pixelsW, 1) << c.name;
            EXPECT_NEAR(h, c.pixelsH, 1) << c.name;
        }
        EXPECT_EQ(OfKind(ReadFeedback(view, SLOT_MEMBERS_RENDERED, 20, 20), GL_LINE_TOKEN).size(), c.lines)
            << c.name;
    }
    EXPECT_EQ(MessageBoxes(), boxes);
}

}  // namespace
