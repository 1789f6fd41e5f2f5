// The real program on examples/slab_outline.trv: its mesh model cleared ("meshclear"), then
// built again with the mouse and typed keywords: a box around each outer member and
// "mesheditregion", a box around the opening and "meshedithole", around the beam line and
// "meshedittree", around the point's node and "mesheditinternalpoints". The mesh model is drawn,
// Ctrl+Z takes the point back, "redo" returns it and "meshsavefile" writes the golden file.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "tests/meshmodel/SlabOutlineMesh.h"
#include "tests/support/ProgramWindow.h"
#include "view/MainView.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A left-to-right drag from `from` to `to`. The move and the release arrive while the press is
// being handled, each made as it is delivered.
void Drag(QWidget* widget, QPoint from, QPoint to)
{
    QTimer::singleShot(0, widget, [=] {
        Mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        QTimer::singleShot(0, widget, [=] { Mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton); });
    });
    Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
}

// Pixels of the colour at any brightness (thin smoothed lines light their pixels dimmer).
int CountColour(const QImage& image, COLORREF c)
{
    const int want[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
    const int top = std::max({want[0], want[1], want[2]});
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
            const int bright = std::max({got[0], got[1], got[2]});
            if (bright < 60 || top == 0)
                continue;
            bool match = true;
            for (int k = 0; k < 3; ++k)
                match = match && std::abs(got[k] - want[k] * bright / top) <= 30;
            n += match;
        }
    return n;
}

TEST(MeshModelGui, TheExamplesMeshModelBuiltWithBoxesAndKeywordsDrawnUndoneAndSaved)
{
    trelvo::test::ProgramWindow program {"meshmodel-gui"};
    const auto model = program.CopyExample("slab_outline.trv");

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    CMainView* view = nullptr;
    for (CView* v : doc->GetViews())
        if (!view)
            view = dynamic_cast<CMainView*>(v);
    ASSERT_NE(view, nullptr);
    QOpenGLWidget* gl = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* g = qobject_cast<QOpenGLWidget*>(w); g && g->isVisible())
            gl = g;
    ASSERT_NE(gl, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    auto typeLine = [&](const char* text) {
        edit->setFocus();
        session.Type(text, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(400);
    };
    // A box from a little above-left to a little below-right of these nodes' window positions.
    auto boxAround = [&](std::vector<int> nodes) {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        for (const pqNd& n : view->ProjectNodes())
            if (std::find(nodes.begin(), nodes.end(), n.Id) != nodes.end()) {
                left = std::min(left, int(n.x)), right = std::max(right, int(n.x) + 1);
                top = std::min(top, int(n.y)), bottom = std::max(bottom, int(n.y) + 1);
            }
        ASSERT_GE(right, 0);
        Drag(gl, QPoint(left - 12, top - 12), QPoint(right + 12, bottom + 12));
        session.Process(200);
    };
    auto selectedMembers = [&] {
        std::vector<int> ids;
        for (const pqBm& b : doc->Beams)
            if (b.Flags & RECORD_SELECTED)
                ids.push_back(b.Id);
        return ids;
    };

    const pqMesh stored = doc->MeshModel;
    ASSERT_EQ(stored.RegionMap.size(), 1u);
    session.Dialogs().ExpectMessageBox(IDYES);
    typeLine("meshclear");
    ASSERT_TRUE(doc->MeshModel.RegionMap.empty());
    typeLine("vtop");
    typeLine("ze");
    const QImage plain = gl->grabFramebuffer();

    // Each box holds one outer member whole; the corner nodes, in two boxes each, end unselected.
    for (auto ends : {std::vector<int> {1, 2}, {2, 3}, {3, 4}, {4, 1}})
        boxAround(ends);
    EXPECT_EQ(selectedMembers(), (std::vector<int> {1, 2, 3, 4}));
    session.Dialogs().ExpectOk("CMeshAddRegionDlg", {{"STEP", "0.5"}, {"REF", "0.1"}});
    typeLine("mesheditregion");
    boxAround({5, 6, 7, 8});
    EXPECT_EQ(selectedMembers(), (std::vector<int> {5, 6, 7, 8}));
    session.Dialogs().ExpectOk("CMeshAddHoleDlg", {{"Name", "OPENING"}, {"STEP", "0.25"}});
    typeLine("meshedithole");
    boxAround({9, 10, 11});
    EXPECT_EQ(selectedMembers(), (std::vector<int> {9, 10}));
    session.Dialogs().ExpectOk("CMeshAddTreeDlg", {{"Name", "BEAM"}, {"STEP", "0.25"}});
    typeLine("meshedittree");
    boxAround({12});
    session.Dialogs().ExpectOk("CMeshAddInternalPointsDlg", {{"STEP", "0.5"}, {"RAD", "0.25"}});
    typeLine("mesheditinternalpoints");
    EXPECT_TRUE(session.Dialogs().ScriptDone());
    EXPECT_EQ(doc->MeshModel, stored);

    // The region, opening, beam line and point in the mesh model's colour.
    session.Process(300);
    const QImage drawn = gl->grabFramebuffer();
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/meshmodel-built.png"));
    drawn.save(QString::fromStdString(guitest::OutputFolder() + "/meshmodel-built-view.png"));
    const COLORREF meshColour = doc->ColorTable[52];  // the mesh model colour of the colour table
    EXPECT_GT(CountColour(drawn, meshColour), CountColour(plain, meshColour) + 200);
    // With the model frozen only the mesh model is left to see.
    session.PressKey(Qt::Key_A, Qt::ControlModifier, edit);
    session.Process(200);
    typeLine("freeze");
    session.Process(300);
    const QImage alone = gl->grabFramebuffer();
    alone.save(QString::fromStdString(guitest::OutputFolder() + "/meshmodel-alone.png"));
    EXPECT_GT(CountColour(alone, meshColour), 600);
    typeLine("thaw");

    session.PressKey(Qt::Key_Z, Qt::ControlModifier, edit);
    session.Process(300);
    ASSERT_EQ(doc->MeshModel.RegionMap.size(), 1u);
    EXPECT_TRUE(doc->MeshModel.RegionMap.at(1).InternalPoints.empty());
    EXPECT_EQ(doc->MeshModel.RegionMap.at(1).Trees.size(), 1u);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/meshmodel-undone.png"));

    typeLine("redo");
    EXPECT_EQ(doc->MeshModel, stored);
    const std::string base = (program.Box().Root() / "outline").string();
    session.Dialogs().ExpectOk("CFileDialog", {{"Paths", CString(base + ".SUR")}});
    typeLine("meshsavefile");
    std::ifstream in(base + ".SUR");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), base + "\n" + trelvo::test::SlabOutlineSurBody);
}

}  // namespace
