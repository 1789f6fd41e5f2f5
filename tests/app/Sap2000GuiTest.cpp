// SAP2000 import and the solver-API source export typed in the real program: the imported model
// drawn (screenshot), Ctrl+Z bringing the frame back, and the C# program written beside the model.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/ProgramWindow.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Sap2000Gui, ImportDrawsTheModelUndoBringsTheFrameBackAndTheProgramIsWritten)
{
    trelvo::test::ProgramWindow program {"s2k-gui"};
    const auto model = program.CopyExample("frame3d.trv");
    const std::string s2k = std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/Sap2000Data/Sap2000Import.s2k";

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    const std::size_t frameNodes = doc->Nodes.size();
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    auto typed = [&](const char* keyword) {
        edit->setFocus();
        session.Type(keyword, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(400);
    };

    session.Dialogs().ExpectMessageBox(IDYES);
    session.Dialogs().ExpectOk("CFileDialog", {{"Paths", CString(s2k.c_str())}});
    typed("imports2k");
    EXPECT_TRUE(session.Dialogs().ScriptDone());
    ASSERT_EQ(doc->Nodes.size(), 15u);
    EXPECT_EQ(doc->Shell4s.size(), 1u);
    EXPECT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/s2k-imported.png"));

    session.PressKey(Qt::Key_Z, Qt::ControlModifier);
    session.Process(300);
    EXPECT_EQ(doc->Nodes.size(), frameNodes);
    EXPECT_TRUE(doc->Shell4s.empty());
    EXPECT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/s2k-undone.png"));

    // The example mixes unit systems; the solver API takes standard metric among its four.
    pqUnit metric;
    const int32_t ids[UnitSlotCount] = {4, 2, 18, 46, 30, 62, 78, 2, 101, 104, 76, 94, 7, 73, 41, 109, 73, 89};
    std::copy(std::begin(ids), std::end(ids), metric.UnitIds);
    doc->ConvertUnits(doc->Units, metric);
    doc->Units = metric;
    session.Dialogs().ClearRecords();
    session.Dialogs().ExpectOk("CGenerateSolverVornSourceCodeDlg");
    typed("generatesolvervornsourcecode");
    const auto cs = program.Box().Root() / "frame3d.cs";
    EXPECT_TRUE(std::filesystem::exists(cs));
    bool told = false;
    for (const auto& r : session.Dialogs().Records())
        told = told || r.name == CString(("Generated code is saved in " + cs.string()).c_str());
    EXPECT_TRUE(told);
}

}  // namespace
