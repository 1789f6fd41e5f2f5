// The real program on an example model: a member typed at the command line with real key
// events appears in the history and is drawn in the model window.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>

#include <string>

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace {

// Window position of a model point from the matrices and viewport of the view's last paint,
// in image pixels (y from the top).
bool Project(const CMainView& view, const pqNd& node, int imageHeight, double& x, double& y)
{
    // The fourth component is 1 so that the translation part of the model-view matrix takes
    // effect.
    const double p[4] = {node.x, node.y, node.z, 1};
    double eye[4] = {}, clip[4] = {};
    // The saved matrices are column-major, as OpenGL keeps them: row r of column c is element c *
    // 4 + r, so the translation sits in elements 12 to 14. Swapping the indices would apply the
    // transpose.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            eye[r] += view.SavedModelView[c * 4 + r] * p[c];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            clip[r] += view.SavedProjection[c * 4 + r] * eye[c];
    // The perspective divide below needs a non-zero w. On false, x and y keep the caller's values.
    if (clip[3] == 0)
        return false;
    const int* vp = view.SavedViewport;
    x = vp[0] + (clip[0] / clip[3] + 1) / 2 * vp[2];
    // OpenGL measures y from the bottom, the image from the top. With a viewport of 0, 0, 800, 600
    // and a 600-pixel image, a normalised y of 0.5 is 450 from the bottom and so row 150.
    y = imageHeight - (vp[1] + (clip[1] / clip[3] + 1) / 2 * vp[3]);
    return true;
}

// How many of `samples` points strictly inside the segment have a lit pixel within one pixel.
int LitAlong(const fwgl::GLImage& image, std::uint32_t background, double x0, double y0, double x1, double y1,
             int samples)
{
    int lit = 0;
    for (int i = 1; i <= samples; ++i) {
        // Keeps the points away from the ends, where whatever is already drawn at the nodes would
        // count as lit. With 20 samples t runs from about 0.183 to 0.817.
        const double t = 0.15 + 0.7 * i / (samples + 1);
        const int cx = static_cast<int>(x0 + t * (x1 - x0));
        const int cy = static_cast<int>(y0 + t * (y1 - y0));
        bool any = false;
        // The cast truncates and a drawn line may be rasterised one pixel aside, so the 3 by 3
        // neighbourhood is searched until the first hit.
        for (int dy = -1; dy <= 1 && !any; ++dy)
            for (int dx = -1; dx <= 1 && !any; ++dx) {
                const int px = cx + dx, py = cy + dy;
                // Neighbours outside the image are skipped before Pixel is called. The mask drops
                // the alpha byte, which the background value doesn't carry.
                if (px >= 0 && py >= 0 && px < image.Width && py < image.Height)
                    any = (image.Pixel(px, py) & 0xFFFFFF) != background;
            }
        lit += any;
    }
    return lit;
}

TEST(CommandLineGui, AQuickMemberTypedInTheBarIsDrawn)
{
    trelvo::test::Sandbox sandbox {"commandline-gui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo", std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);

    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    CMainDoc* doc = view->GetDocument();
    ASSERT_NE(doc, nullptr);
    const COLORREF c = doc->ColorTable[0];
    // A COLORREF holds red in its low byte, the image holds blue there, so the two swap:
    // 0x00102030 becomes 0x302010.
    const std::uint32_t background = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    const std::size_t members = doc->Beams.size();

    // A brace across the frame from node 1 to node 213.
    pqNd from, to;
    for (const pqNd& n : doc->Nodes) {
        if (n.Id == 1)
            from = n;
        if (n.Id == 213)
            to = n;
    }
    ASSERT_EQ(from.Id, 1);
    ASSERT_EQ(to.Id, 213);
    const fwgl::GLImage before = view->GetGLPeer()->GrabImage();
    ASSERT_FALSE(before.IsEmpty());
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(Project(*view, from, before.Height, x0, y0));
    ASSERT_TRUE(Project(*view, to, before.Height, x1, y1));
    const int samples = 20;
    // Both counts use these same end points, so the comparison relies on the view not moving
    // between the two grabs.
    const int litBefore = LitAlong(before, background, x0, y0, x1, y1, samples);

    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    auto* list = qobject_cast<QListView*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_HISTORY));
    ASSERT_TRUE(edit && list);
    edit->setFocus();
    session.Process(50);
    session.Type("qm", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(200);
    EXPECT_EQ(edit->text().toStdString(), "Enter 2 node IDs: ");
    session.Type("1,213", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(500);

    ASSERT_EQ(doc->Beams.size(), members + 1);
    EXPECT_EQ(doc->Beams.back().Nodes[0], 1);
    EXPECT_EQ(doc->Beams.back().Nodes[1], 213);
    // The prompt is back after the member is added: the command stays active for another pair.
    EXPECT_EQ(edit->text().toStdString(), "Enter 2 node IDs: ");
    const int rows = list->model()->rowCount();
    ASSERT_GE(rows, 2);
    // The short "qm" is recorded under the command's full name, one row above its input.
    EXPECT_EQ(list->model()->index(rows - 2, 0).data().toString().toStdString(), "qmember");
    EXPECT_EQ(list->model()->index(rows - 1, 0).data().toString().toStdString(), "Nodes1,213");

    const fwgl::GLImage after = view->GetGLPeer()->GrabImage();
    const int litAfter = LitAlong(after, background, x0, y0, x1, y1, samples);
    // Two of the 20 points may miss. Fewer than 10 were lit before, so existing geometry can't
    // account for the result.
    EXPECT_GE(litAfter, samples - 2) << "lit before: " << litBefore;
    EXPECT_LT(litBefore, samples / 2);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/quick-member.png"));
}

}  // namespace
