// Remove Orphaned Nodes and Reverse Node Order as the user meets them: the message boxes, the
// model text before and after, one hint and one checkpoint per completed command.
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "commands/CleanupCommands.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "framework/core/Wnd.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

class HintView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

class DocumentWindow : public CWnd {
public:
    explicit DocumentWindow(CMainDoc& d) : Doc(d) {}
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override
    {
        return Doc.OnCmdMsg(id, code, extra, info);
    }
    CMainDoc& Doc;
};

std::string ModelText(CMainDoc& doc)
{
    std::ostringstream out;
    doc.WriteModelFile(out);
    return out.str();
}

const char* const ReverseQuestion =
    "Element dependents such as loads are not reversed or changed by this command.\nDo you want to continue?";

// Member 1 (1-2) released at its first end, Shell4 1 on 2..5, node 6 orphaned with a support
// and a load, node 1 supported.
class CleanupCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, 4, 0, 0);
        b.Node(3, 4, 4, 0);
        b.Node(4, 0, 4, 0);
        b.Node(5, 0, 4, 4);
        b.Node(6, 9, 9, 9);
        b.Beam(1, 1, 2);
        pqShell4 s;
        s.Id = 1;
        s.Nodes[0] = 2, s.Nodes[1] = 3, s.Nodes[2] = 4, s.Nodes[3] = 5;
        Doc.Shell4s.push_back(s);
        b.Support(1);
        b.Support(6);
        b.NodalLoad("DL", 6, DIR_Y, -3.0);
        pqRels r;
        r.Id = 1;
        Doc.Releases.push_back(r);
        Doc.RepaireData();
        Doc.NotifyModelChanged(-1);
        View.Hints.clear();
        Host.ClearRecords();
    }
    void TearDown() override { Doc.RemoveView(&View); }

    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(r.name);
        return texts;
    }

    trelvo::test::Sandbox Box{"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
    HintView View;
};

}  // namespace

TEST_F(CleanupCommands, RemoveOrphanedNodesSaysHowManyWentAndTakesTheirAttributes)
{
    const int states = Doc.GetStateCount();
    OnRemoveOrphanedNodes(Doc);
    EXPECT_EQ(Boxes(), std::vector<CString>{"1 orphaned nodes are removed."});
    ASSERT_EQ(Doc.Nodes.size(), 5u);
    EXPECT_EQ(Doc.Nodes.back().Id, 5);
    ASSERT_EQ(Doc.Supports.size(), 1u);
    EXPECT_EQ(Doc.Supports[0].Id, 1);
    EXPECT_TRUE(Doc.CaseLoads[0].NodalLoads.empty());
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{0x4EA21});
    EXPECT_EQ(Doc.GetStateCount(), states + 1);

    // A clean model: the count 0, and still a notification.
    Host.ClearRecords();
    View.Hints.clear();
    const std::string before = ModelText(Doc);
    OnRemoveOrphanedNodes(Doc);
    EXPECT_EQ(Boxes(), std::vector<CString>{"0 orphaned nodes are removed."});
    EXPECT_EQ(ModelText(Doc), before);
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{0x4EA21});
    EXPECT_EQ(Doc.GetStateCount(), states + 2);

    Doc.Undo();
    Doc.Undo();
    EXPECT_EQ(Doc.Nodes.size(), 6u) << "Undo gives the orphan back";
}

TEST_F(CleanupCommands, RemoveOrphanedNodesThatFailsLeavesTheModelAsItWas)
{
    // The removal has run and repaired the model when the failure comes.
    const std::string before = ModelText(Doc);
    const int states = Doc.GetStateCount();
    EXPECT_FALSE(RunModelStep(Doc, [&] {
        Doc.RemoveOrphanedNodes();
        throw std::runtime_error("injected");
    }));
    EXPECT_EQ(ModelText(Doc), before);
    EXPECT_EQ(Doc.GetStateCount(), states);
    EXPECT_TRUE(View.Hints.empty());
}

TEST_F(CleanupCommands, ReverseNodeOrderAsksAndOnlyYesChangesTheModel)
{
    Doc.Beams[0].Flags |= RECORD_SELECTED;
    Doc.Shell4s[0].Flags |= RECORD_SELECTED;
    const std::string before = ModelText(Doc);
    const int states = Doc.GetStateCount();

    Host.ExpectMessageBox(IDNO);
    OnReverseNodeOrder(Doc);
    EXPECT_EQ(Boxes(), std::vector<CString>{ReverseQuestion});
    ASSERT_EQ(Host.Records().size(), 1u);
    EXPECT_EQ(Host.Records()[0].type & 0xF, MB_YESNO);
    EXPECT_EQ(ModelText(Doc), before);
    EXPECT_TRUE(View.Hints.empty());
    EXPECT_EQ(Doc.GetStateCount(), states);

    Host.ExpectMessageBox(IDYES);
    OnReverseNodeOrder(Doc);
    EXPECT_EQ(Doc.Beams[0].Nodes[0], 2);
    EXPECT_EQ(Doc.Beams[0].Nodes[1], 1);
    EXPECT_EQ(Doc.Shell4s[0].Nodes[0], 5);
    EXPECT_EQ(Doc.Shell4s[0].Nodes[3], 2);
    ASSERT_EQ(Doc.Releases.size(), 1u);
    EXPECT_EQ(Doc.Releases[0].Id, 1) << "the release keeps its codes and now acts at node 2";
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{-1});
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
}

TEST_F(CleanupCommands, RoutedCommandsRunUnlockedAndAreDroppedOnALockedModel)
{
    DocumentWindow window(Doc);
    struct Case {
        UINT id;
        int locked;
        std::size_t boxes;
    } cases[] = {
        {ID_REMOVEORPHAN, 1, 0},
        {ID_REVERSENODE, 1, 0},
        {ID_REMOVEORPHAN, 0, 1},
        {ID_REVERSENODE, 0, 1},
    };
    for (const Case& c : cases) {
        Host.ClearRecords();
        Doc.ModelLocked = c.locked;
        window.WindowProc(WM_COMMAND, c.id, 0);
        EXPECT_EQ(Boxes().size(), c.boxes) << c.id << " locked " << c.locked;
    }
}
