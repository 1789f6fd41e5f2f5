// The real program on a quarter arc of members: Ctrl+A, "revm" a full turn about Y in 15 degree
// segments with the members deleted gives a closed dome; F8 renders it; Ctrl+Z gives the arc
// back. Screenshots of each step go to the output folder.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "tests/support/ProgramWindow.h"
#include "libs/zelFEM/StructBuilder.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

// Six members on a quarter circle of radius 240 (inches: the default sections stay slender)
// from (240, 0, 0) up to the apex (0, 240, 0).
void WriteArc(const std::filesystem::path& path)
{
    CMainDoc doc;
    StructBuilder b(doc);
    for (int i = 0; i <= 6; ++i) {
        const double a = i * std::numbers::pi / 12;
        b.Node(i + 1, i == 6 ? 0.0 : 240 * std::cos(a), 240 * std::sin(a), 0);
    }
    for (int i = 1; i <= 6; ++i)
        b.Beam(i, i, i + 1);
    doc.RepaireData();
    std::ofstream out(path, std::ios::binary);
    doc.WriteModelFile(out);
}

TEST(RevolveDomeGui, AQuarterArcRevolvedIntoAClosedDomeRenderedAndUndone)
{
    trelvo::test::ProgramWindow program {"revolve-dome-gui"};
    const auto model = program.Box().Root() / "arc.trv";
    WriteArc(model);

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    ASSERT_EQ(doc->Beams.size(), 6u);
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);

    edit->setFocus();
    session.Process(50);
    session.PressKey(Qt::Key_A, Qt::ControlModifier);
    session.Process(200);
    session.Dialogs().ExpectOk("CRevolveDlg",
                               {{"Sweep", "360"}, {"Segment", "15"}, {"Axis", "Y"}, {"DeleteSource", "1"}});
    auto typeLine = [&](const char* text) {
        session.Type(text, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(400);
    };
    typeLine("revm");
    EXPECT_TRUE(session.Dialogs().ScriptDone());
    // Seen from the iso view, the whole model in the window.
    typeLine("iso");
    typeLine("ze");

    // 24 segments: the five members off the apex give Shell4s, the one at it Shell3s; the last
    // segment closes on the arc's own nodes and nothing is left selected.
    EXPECT_TRUE(doc->Beams.empty());
    EXPECT_EQ(doc->Shell4s.size(), 24u * 5);
    EXPECT_EQ(doc->Shell3s.size(), 24u);
    EXPECT_EQ(doc->Nodes.size(), 7u + 23 * 6);
    for (const pqNd& n : doc->Nodes)
        EXPECT_EQ(n.Flags & RECORD_SELECTED, 0u) << n.Id;
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/revolve-dome.png"));

    session.PressKey(Qt::Key_F8);
    session.Process(500);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/revolve-dome-rendered.png"));

    session.PressKey(Qt::Key_Z, Qt::ControlModifier, edit);
    session.Process(300);
    EXPECT_EQ(doc->Beams.size(), 6u);
    EXPECT_TRUE(doc->Shell4s.empty());
    EXPECT_TRUE(doc->Shell3s.empty());
    EXPECT_EQ(doc->Nodes.size(), 7u);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/revolve-dome-undone.png"));
}

}  // namespace
