// The sweep, explode and clean-up commands typed into the program's command line: each keyword
// reaches its command, and none of them runs on a locked model.
#include "tests/view/CommandLineFixture.h"

#include "commands/DocumentCommands.h"

namespace cmdtest {
namespace {

using ExtrudeTypedTest = CommandLineFixture;

TEST_F(ExtrudeTypedTest, EachKeywordRunsItsCommandAndALockedModelDropsThemAll)
{
    RegisterDocumentCommands();
    // Member 1 from node 1 to node 3 through node 2, selected; a Shell4 beside it.
    AddNodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    pqBm member;
    member.Id = 1;
    member.Nodes[0] = 1, member.Nodes[1] = 3;
    member.Flags = RECORD_SELECTED;
    Doc->Beams.push_back(member);
    pqShell4 shell;
    shell.Id = 1;
    shell.Nodes[0] = 1, shell.Nodes[1] = 3, shell.Nodes[2] = 4, shell.Nodes[3] = 2;
    Doc->Shell4s.push_back(shell);
    Doc->NotifyModelChanged(-1);

    struct Case {
        const char* typed;
        const char* dialog;   // the dialog it opens (cancelled), or none
        int box;              // the message box it asks, answered so, or 0
    } cases[] = {
        {"extn", "CExtrudeDlg", 0},     {"extm", "CExtrudeDlg", 0}, {"exts", "CExtrudeDlg", 0},
        {"revm", "CRevolveDlg", 0},     {"revs", "CRevolveDlg", 0}, {"reversen", nullptr, IDNO},
        {"orphan", nullptr, IDOK},      {"x", nullptr, 0},
    };
    for (int locked : {1, 0}) {
        Doc->ModelLocked = locked;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (locked ? " locked" : ""));
            Host.ClearRecords();
            Host.ClearScript();
            const std::string before = ModelText();
            if (!locked && c.dialog)
                Host.ExpectCancel(c.dialog);
            if (!locked && c.box)
                Host.ExpectMessageBox(c.box);
            Type(c.typed);
            if (locked) {
                EXPECT_TRUE(Host.Records().empty());
                EXPECT_EQ(ModelText(), before);
                continue;
            }
            EXPECT_TRUE(Host.ScriptDone());
            ASSERT_EQ(Host.Records().size(), c.dialog || c.box ? 1u : 0u);
        }
    }
    // Explode ran last and split member 1 at node 2.
    ASSERT_EQ(Doc->Beams.size(), 2u);
    EXPECT_EQ(Doc->Beams[0].Nodes[1], 2);
    EXPECT_EQ(Doc->Beams[1].Nodes[0], 2);
}

}  // namespace
}  // namespace cmdtest
