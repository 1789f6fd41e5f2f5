// The real program: Ctrl+N, a frame typed as "genframe", Ctrl+A and "mirror" about x = 12 with
// the shared plane merged, then Ctrl+Z back to the one frame; the editing keywords typed on an
// unlocked and a locked model.
#include "GuiSession.h"
#include "GuiTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QOpenGLWidget>

#include <algorithm>
#include <string>

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace {

QOpenGLWidget* ModelWidget()
{
    QOpenGLWidget* widget = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* gl = qobject_cast<QOpenGLWidget*>(w); gl && gl->isVisible())
            widget = gl;
    return widget;
}

struct Program {
    trelvo::test::Sandbox Sandbox {"copy-generate-gui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp App;
    guitest::GuiSession Session {App, {"/nologo"}};
    CMainDoc* Doc = nullptr;
    QLineEdit* Edit = nullptr;

    bool Start()
    {
        if (!Session.Started())
            return false;
        Session.Activate();
        Session.Process(300);
        Session.PressKey(Qt::Key_N, Qt::ControlModifier);
        Session.Process(500);
        Doc = dynamic_cast<CMainDoc*>(Session.Frame()->GetActiveDocument());
        Edit = qobject_cast<QLineEdit*>(Session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
        return Doc && Edit;
    }
    void Type(const char* line)
    {
        Edit->setFocus();
        Session.Process(50);
        Session.Type(line, Edit);
        Session.PressKey(Qt::Key_Return, 0, Edit);
        Session.Process(400);
    }
    int Shown(const char* dialog)
    {
        int n = 0;
        for (const auto& r : Session.Dialogs().Records())
            n += r.name == dialog;
        return n;
    }
};

TEST(CopyGenerateGui, KeywordsThenAFrameMirroredAboutItsEndAndUndone)
{
    Program p;
    ASSERT_TRUE(p.Start());
    const struct {
        const char* keyword;
        const char* dialog;
    } commands[] = {
        {"copy", "CCopyDlg"},   {"mv", "CMoveDlg"},
        {"ro", "CRotateDlg"},   {"sc", "CScaleCoordinateDlg"},
        {"genrs", "CGenerateShellRectangleDlg"}, {"genam", "CGenerateCircularBeamsDlg"},
        {"gennp", "CGenerateNonPrismaticDlg"},
    };
    for (int locked : {0, 1}) {
        p.Doc->ModelLocked = locked;
        for (const auto& c : commands) {
            p.Session.Dialogs().ClearRecords();
            if (!locked)
                p.Session.Dialogs().ExpectCancel(c.dialog);
            p.Type(c.keyword);
            EXPECT_EQ(p.Shown(c.dialog), locked ? 0 : 1) << c.keyword << " locked " << locked;
            p.Session.Dialogs().ClearScript();
        }
        p.Session.Dialogs().ClearRecords();
        if (!locked)
            p.Session.Dialogs().ExpectCancel("CCopyDlg");
        QWidget* view = ModelWidget();
        ASSERT_NE(view, nullptr);
        view->setFocus();
        p.Session.PressKey(Qt::Key_C, Qt::ControlModifier, view);
        p.Session.Process(300);
        EXPECT_EQ(p.Shown("CCopyDlg"), locked ? 0 : 1) << "Ctrl+C locked " << locked;
        p.Session.Dialogs().ClearScript();
    }
    p.Doc->ModelLocked = 0;

    // One program per test process: the frame, the mirror and the undo follow in it.
    ASSERT_TRUE(p.Doc->Nodes.empty());
    p.Session.Dialogs().ExpectOk("CGenerateFrameDlg",
                                 {{"SpansX", "3@4"}, {"SpansY", "2@3.5"}, {"SpansZ", "2@5"}, {"Supports", "2"}});
    p.Type("genframe");
    EXPECT_TRUE(p.Session.Dialogs().ScriptDone());
    ASSERT_EQ(p.Doc->Nodes.size(), 36u);
    EXPECT_EQ(p.Doc->Supports.size(), p.Doc->VerticalAxis ? 16u : 12u);
    p.Session.Frame()->SendMessage(WM_COMMAND, ID_ZOOMEXTENT, 0);
    p.Session.Process(300);
    ASSERT_TRUE(p.Session.SaveScreenshot(guitest::OutputFolder() + "/genframe.png"));

    QWidget* view = ModelWidget();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    p.Session.PressKey(Qt::Key_A, Qt::ControlModifier, view);
    p.Session.Process(200);
    int selected = 0;
    for (const pqNd& n : p.Doc->Nodes)
        selected += (n.Flags & RECORD_SELECTED) != 0;
    ASSERT_EQ(selected, 36);
    p.Session.Dialogs().ExpectOk("CMirrorDlg", {{"Plane", "1"}, {"C", "12"}, {"CopyLoads", "1"}, {"Merge", "1"}});
    p.Type("mirror");
    EXPECT_TRUE(p.Session.Dialogs().ScriptDone());
    // The plane x = 12 is shared: its 9 nodes merge.
    EXPECT_EQ(p.Doc->Nodes.size(), 63u);
    // 75 members a frame; the 12 in the shared plane merge, as do its 3 supports.
    EXPECT_EQ(p.Doc->Beams.size(), 2u * 75u - 12u);
    if (!p.Doc->VerticalAxis)
        EXPECT_EQ(p.Doc->Supports.size(), 2u * 12u - 3u);
    double longest = 0;
    for (const pqNd& n : p.Doc->Nodes)
        longest = std::max(longest, n.x);
    EXPECT_DOUBLE_EQ(longest, 24);
    p.Session.Frame()->SendMessage(WM_COMMAND, ID_ZOOMEXTENT, 0);
    p.Session.Process(300);
    ASSERT_TRUE(p.Session.SaveScreenshot(guitest::OutputFolder() + "/mirror.png"));

    view->setFocus();
    p.Session.PressKey(Qt::Key_Z, Qt::ControlModifier, view);
    p.Session.Process(400);
    EXPECT_EQ(p.Doc->Nodes.size(), 36u);
    ASSERT_TRUE(p.Session.SaveScreenshot(guitest::OutputFolder() + "/mirror-undone.png"));
}

}  // namespace
