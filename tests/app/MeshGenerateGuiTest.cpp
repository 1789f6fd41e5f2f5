// The real program on examples/slab_outline.trv with its mesh model: "meshgenerate" typed,
// Generate chosen and Yes to the merge question; the solver window lists the mesh library's
// lines and the mesh is drawn; F10 solves; Ctrl+Z takes the mesh away. Screenshots of each step
// go to the output folder.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "analysis/MeshGeneration.h"
#include "analysis/SolverWindow.h"
#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "libs/zelTrelvoDlgs/MeshGenerationDialogs.h"
#include "tests/support/ProgramWindow.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(MeshGenerateGui, TheSlabOutlineMeshedSolvedAndUndone)
{
    trelvo::test::ProgramWindow program {"mesh-generate-gui"};
    const auto model = program.CopyExample("slab_outline.trv");
    // The test program is not in the program's folder, where the library lies.
    SetMeshLibraryPath(std::string(TRELVO_BIN_DIR) + "/libTessaline.so");

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    ASSERT_EQ(doc->Beams.size(), 10u);
    ASSERT_TRUE(doc->Shell4s.empty());
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    auto typeLine = [&](const char* text) {
        edit->setFocus();
        session.Type(text, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(400);
    };
    typeLine("ze");
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/mesh-outline.png"));

    session.Dialogs().ExpectResult("CMeshGenerationDlg", CMeshGenerationDlg::GenerateResult);
    session.Dialogs().ExpectMessageBox(IDYES);
    typeLine("meshgenerate");
    EXPECT_TRUE(session.Dialogs().ScriptDone());
    ASSERT_GT(doc->Shell4s.size(), 50u);
    EXPECT_GT(doc->Beams.size(), 20u);
    auto* window = dynamic_cast<CSolverDlg*>(doc->SolverWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_GT(window->Lines().Count(), 0u);
    for (size_t i = 0; i < window->Lines().Count(); ++i) {
        const std::string line(window->Lines().Line(i));
        EXPECT_EQ(line.find("(Ongoing)"), std::string::npos) << line;
    }
    typeLine("ze");
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/mesh-generated.png"));

    session.PressKey(Qt::Key_F10);
    session.Process(500);
    EXPECT_TRUE(guitest::WaitFor([&] { return doc->HasStaticSolution(); }));
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/mesh-solved.png"));

    // The run's checkpoint first, then the mesh's.
    session.PressKey(Qt::Key_Z, Qt::ControlModifier, edit);
    session.Process(200);
    session.PressKey(Qt::Key_Z, Qt::ControlModifier, edit);
    session.Process(300);
    EXPECT_TRUE(doc->Shell4s.empty());
    EXPECT_EQ(doc->Beams.size(), 10u);
    EXPECT_EQ(doc->Nodes.size(), 12u);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/mesh-undone.png"));
    SetMeshLibraryPath("");
}

}  // namespace
