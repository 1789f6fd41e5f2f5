// The real program: Ctrl+N, the editing keywords and Ctrl+C on the new model unlocked and locked,
// then a frame typed as "genframe", Ctrl+A and "mirror" about x = 12 with the shared plane
// merged, then Ctrl+Z back to the one frame.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "tests/support/ProgramWindow.h"

namespace {

int SelectedNodes(const CMainDoc& doc)
{
    return static_cast<int>(std::count_if(doc.Nodes.begin(), doc.Nodes.end(),
                                          [](const pqNd& n) { return (n.Flags & RECORD_SELECTED) != 0; }));
}

TEST(CopyGenerateGui, KeywordsThenAFrameMirroredAboutItsEndAndUndone)
{
    trelvo::test::ProgramWindow p {"copy-generate-gui", trelvo::test::Sandbox::SettingsAndData, false};
    ASSERT_TRUE(p.Open());
    // The program opened a model of its own; the keys work on a second one.
    CMainDoc* first = p.Doc();
    ASSERT_TRUE(p.NewModel());
    CMainDoc* doc = p.Doc();
    ASSERT_NE(doc, first);
    HeadlessDialogHost& dialogs = p.Session().Dialogs();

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
        doc->ModelLocked = locked;
        ASSERT_TRUE(p.ActivateModel(false));
        dialogs.ClearRecords();
        for (const auto& c : commands) {
            if (locked) {
                p.TypeLine(c.keyword, 0);
                continue;
            }
            dialogs.ExpectCancel(c.dialog);
            p.TypeLine(c.keyword, 0);
            EXPECT_TRUE(p.WaitFor([&] { return p.Shown(c.dialog) > 0; })) << c.keyword;
            dialogs.ClearScript();
        }
        if (locked) {
            // The node table opens on a locked model too: once it showed, the keywords typed
            // before it have been served.
            p.TypeLine("nodedata", 0);
            EXPECT_TRUE(p.WaitFor([&] { return p.Shown("CNodeDataDlg") > 0; }));
        }
        for (const auto& c : commands)
            EXPECT_EQ(p.Shown(c.dialog), locked ? 0 : 1) << c.keyword << " locked " << locked;

        // Ctrl+C in the model's own focused view, as a greyed menu item: nothing when locked.
        ASSERT_TRUE(p.ActivateModel());
        dialogs.ClearRecords();
        if (!locked)
            dialogs.ExpectCancel("CCopyDlg");
        p.PressKeyInView(Qt::Key_C, Qt::ControlModifier);
        if (!locked) {
            EXPECT_TRUE(p.WaitFor([&] { return p.Shown("CCopyDlg") > 0; }));
        }
        EXPECT_EQ(p.Shown("CCopyDlg"), locked ? 0 : 1) << "Ctrl+C locked " << locked;
        dialogs.ClearScript();
    }
    doc->ModelLocked = 0;
    EXPECT_EQ(first->ModelLocked, 0);

    // One program per test process: the frame, the mirror and the undo follow in it.
    ASSERT_TRUE(doc->Nodes.empty());
    dialogs.ExpectOk("CGenerateFrameDlg",
                     {{"SpansX", "3@4"}, {"SpansY", "2@3.5"}, {"SpansZ", "2@5"}, {"Supports", "2"}});
    p.TypeLine("genframe", 0);
    ASSERT_TRUE(p.WaitFor([&] { return dialogs.ScriptDone() && doc->Nodes.size() == 36u; }));
    EXPECT_EQ(doc->Supports.size(), doc->VerticalAxis ? 16u : 12u);
    p.Session().Frame()->SendMessage(WM_COMMAND, ID_ZOOMEXTENT, 0);
    p.Session().Process(300);
    ASSERT_TRUE(p.Session().SaveScreenshot(guitest::OutputFolder() + "/genframe.png"));

    ASSERT_TRUE(p.ActivateModel());
    p.PressKeyInView(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(p.WaitFor([&] { return SelectedNodes(*doc) == 36; })) << SelectedNodes(*doc);
    dialogs.ExpectOk("CMirrorDlg", {{"Plane", "1"}, {"C", "12"}, {"CopyLoads", "1"}, {"Merge", "1"}});
    p.TypeLine("mirror", 0);
    // The plane x = 12 is shared: its 9 nodes merge.
    ASSERT_TRUE(p.WaitFor([&] { return dialogs.ScriptDone() && doc->Nodes.size() == 63u; })) << doc->Nodes.size();
    // 75 members a frame; the 12 in the shared plane merge, as do its 3 supports.
    EXPECT_EQ(doc->Beams.size(), 2u * 75u - 12u);
    if (!doc->VerticalAxis) {
        EXPECT_EQ(doc->Supports.size(), 2u * 12u - 3u);
    }
    double longest = 0;
    for (const pqNd& n : doc->Nodes)
        longest = std::max(longest, n.x);
    EXPECT_DOUBLE_EQ(longest, 24);
    p.Session().Frame()->SendMessage(WM_COMMAND, ID_ZOOMEXTENT, 0);
    p.Session().Process(300);
    ASSERT_TRUE(p.Session().SaveScreenshot(guitest::OutputFolder() + "/mirror.png"));

    ASSERT_TRUE(p.ActivateModel());
    p.PressKeyInView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(p.WaitFor([&] { return doc->Nodes.size() == 36u; })) << doc->Nodes.size();
    p.Session().Process(300);
    ASSERT_TRUE(p.Session().SaveScreenshot(guitest::OutputFolder() + "/mirror-undone.png"));
}

}  // namespace
