// The real program on examples/frame3d.trv: "exportdxf" writes the frame's members and shells,
// "importdxf" of a drawing made by another tool puts its lines and faces beside the frame,
// "append" of the same model moved up puts a second frame above it, and Ctrl+Z takes that away.
// Screenshots of each step go to the output folder.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "tests/support/ProgramWindow.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Drives one program window through export, import, append and undo by typing command lines, and
// judges each step by the document's element counts. The steps build on each other: counts taken
// after opening measure the export and the import, and a second set taken after the import
// measures the append and its undo. Dialog answers are queued in the session before the command
// that asks for them is typed.
std::size_t Count(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    // The search goes on one character after the last match began, so two entries that share a
    // line break both count.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST(DxfAppendGui, ExportImportBesideAndAppendAboveTheFrame)
{
    trelvo::test::ProgramWindow program {"dxf-append-gui"};
    const auto model = program.CopyExample("frame3d.trv");

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    auto typeLine = [&](const char* text) {
        session.Type(text, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(400);
    };
    const std::size_t beams = doc->Beams.size(), shells = doc->Shell4s.size(), nodes = doc->Nodes.size();

    const fs::path dxf = program.Box().Root() / "frame3d.dxf";
    session.Dialogs().ExpectOk("CFileDialog", {{"Paths", dxf.string().c_str()}});
    typeLine("exportdxf");
    // Binary mode keeps the "\r\n" pairs the counts search for. The breaks on both sides make LINE
    // match only as a whole line, so POLYLINE would not count.
    std::ifstream in(dxf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(Count(text.str(), "\r\nLINE\r\n"), beams);
    EXPECT_EQ(Count(text.str(), "\r\n3DFACE\r\n"), shells);

    const fs::path drawing = fs::path(TRELVO_SOURCE_DIR) / "tests/exchange/data/ezdxf_r2010.dxf";
    session.Dialogs().ExpectOk("CFileDialog", {{"Paths", drawing.string().c_str()}});
    session.Dialogs().ExpectOk("CImportDXFDlg", {{"Dx", "20"}, {"Dy", "0"}, {"Dz", "0"}});
    typeLine("importdxf");
    EXPECT_TRUE(session.Dialogs().ScriptDone());
    EXPECT_EQ(doc->Beams.size(), beams + 3);
    EXPECT_EQ(doc->Shell4s.size(), shells + 1);
    // An absolute total, unlike the two checks before it, which allow for what the frame already
    // held.
    EXPECT_EQ(doc->Shell3s.size(), 1u);
    typeLine("iso");
    typeLine("ze");
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/dxf-imported-beside.png"));

    const std::size_t afterImport = doc->Beams.size(), nodesAfterImport = doc->Nodes.size();
    session.Dialogs().ExpectOk("CAppendFileDlg", {{"FilePath", model.string().c_str()}, {"Dz", "30"}});
    typeLine("append");
    EXPECT_TRUE(session.Dialogs().ScriptDone());
    EXPECT_EQ(doc->Beams.size(), afterImport + beams);
    // The full sum also shows that no appended node was merged into an existing one.
    EXPECT_EQ(doc->Nodes.size(), nodesAfterImport + nodes);
    typeLine("ze");
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/append-above.png"));

    // A single undo has to take back the whole append, yet leave the earlier import in place.
    session.PressKey(Qt::Key_Z, Qt::ControlModifier, edit);
    session.Process(300);
    EXPECT_EQ(doc->Beams.size(), afterImport);
    EXPECT_EQ(doc->Nodes.size(), nodesAfterImport);
    typeLine("ze");
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/append-undone.png"));
}

}  // namespace
