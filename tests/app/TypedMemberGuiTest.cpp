// The real program on the example frame: a member typed at the command line, taken back with
// Ctrl+Z and brought back with Ctrl+Y, with the model file saved (Ctrl+S) after each step.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "tests/support/ProgramWindow.h"

#include <QLineEdit>
#include <QListView>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text from `begin` up to the end of the line that holds `end`.
std::string Block(const std::string& text, const std::string& begin, const std::string& end)
{
    const std::size_t from = text.find(begin);
    const std::size_t to = text.find(end, from);
    if (from == std::string::npos || to == std::string::npos)
        return {};
    return text.substr(from, text.find('\n', to) - from);
}

// The member block as the model writer makes it, without and with the member the typed command
// adds; the rest of the file (the program's name, the view's settings) is the program's own.
struct ExpectedMembers {
    std::string Before, WithMember;
};

ExpectedMembers Expected(const std::filesystem::path& model, int node1, int node2)
{
    CMainDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(model.string().c_str()));
    ExpectedMembers members;
    std::ostringstream before;
    doc.WriteModelFile(before);
    members.Before = Block(before.str(), "[Beam Block]", "End [Beam Block]");
    pqBm member;
    member.Id = doc.Beams.back().Id + 1;
    member.Nodes[0] = node1;
    member.Nodes[1] = node2;
    member.Mat = doc.CurrentMaterial + 1;
    member.Sect = doc.CurrentSection + 1;
    doc.Beams.push_back(member);
    std::ostringstream with;
    doc.WriteModelFile(with);
    members.WithMember = Block(with.str(), "[Beam Block]", "End [Beam Block]");
    return members;
}

QString LastHistoryLine(QListView& list)
{
    const int rows = list.model()->rowCount();
    return rows > 0 ? list.model()->index(rows - 1, 0).data().toString() : QString();
}

TEST(TypedMemberGui, TypedMemberUndoneAndRedoneByTheKeysAndSavedAfterEachStep)
{
    trelvo::test::ProgramWindow program {"typed-member-gui"};
    const auto model = program.CopyExample("frame3d.trv");
    const ExpectedMembers expected = Expected(model, 1, 112);
    ASSERT_FALSE(expected.Before.empty());
    ASSERT_NE(expected.Before, expected.WithMember);

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    const std::size_t members = doc->Beams.size();
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    auto* list = qobject_cast<QListView*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_HISTORY));
    ASSERT_TRUE(edit && list);

    auto save = [&] {
        session.PressKey(Qt::Key_S, Qt::ControlModifier);
        session.Process(200);
        EXPECT_FALSE(doc->IsModified());
        return FileText(model);
    };
    auto typeLine = [&](const char* text) {
        session.Type(text, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(300);
    };

    // The file as the program writes the model it opened, then the same with the new member.
    const std::string opened = save();
    ASSERT_EQ(Block(opened, "[Beam Block]", "End [Beam Block]"), expected.Before);
    std::string withMember = opened;
    withMember.replace(opened.find(expected.Before), expected.Before.size(), expected.WithMember);

    edit->setFocus();
    session.Process(50);
    typeLine("qm");
    ASSERT_EQ(edit->text().toStdString(), "Enter 2 node IDs: ");
    // The example has no node 7: refused with one history line, nothing added.
    typeLine("1,7");
    EXPECT_EQ(LastHistoryLine(*list).toStdString(), "Invalid or nonexistent node(s) specified: 1,7");
    EXPECT_EQ(doc->Beams.size(), members);
    typeLine("1,112");
    ASSERT_EQ(doc->Beams.size(), members + 1);
    EXPECT_EQ(LastHistoryLine(*list).toStdString(), "Nodes1,112");
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/typed-member.png"));
    EXPECT_EQ(save(), withMember);

    // The keys as a user presses them, the focus still in the command line.
    session.PressKey(Qt::Key_Z, Qt::ControlModifier);
    session.Process(300);
    EXPECT_EQ(doc->Beams.size(), members);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/typed-member-undone.png"));
    EXPECT_EQ(save(), opened);

    session.PressKey(Qt::Key_Y, Qt::ControlModifier);
    session.Process(300);
    EXPECT_EQ(doc->Beams.size(), members + 1);
    EXPECT_EQ(save(), withMember);
}

}  // namespace
