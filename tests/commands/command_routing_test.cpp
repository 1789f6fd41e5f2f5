// The editing commands' enable rule while the model is locked, through the document's routing
// and through a window's WM_COMMAND path (menus, keys, typed commands).
#include <set>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "framework/core/DialogHost.h"
#include "framework/core/Wnd.h"
#include "tests/support/Sandbox.h"

namespace {

// A window whose routing reaches the document, as a child frame's does.
class DocumentWindow : public CWnd {
public:
    explicit DocumentWindow(CMainDoc& d) : Doc(d) {}
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override
    {
        return Doc.OnCmdMsg(id, code, extra, info);
    }
    CMainDoc& Doc;
};

bool Enabled(CMainDoc& doc, UINT id)
{
    CCmdUI ui(id);
    ui.DoUpdate(&doc, true);
    return ui.m_enabled;
}

class CommandRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
    }
    // Times a dialog was shown: its handler ran.
    int Shown(const char* dialog) const
    {
        int n = 0;
        for (const auto& r : Host.Records())
            n += r.name == dialog;
        return n;
    }
    int NodeTables() const { return Shown("CNodeDataDlg"); }
    trelvo::test::Sandbox Box{"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
};

}  // namespace

TEST(ModelCommandTable, EveryKeywordIsACommandWithItsOwnId)
{
    std::vector<CString> missing;
    const std::vector<UINT> ids = ModelCommandIds(&missing);
    for (const CString& k : missing)
        ADD_FAILURE() << "not in the command table: " << k.c_str();
    EXPECT_EQ(ids.size(), 95u);
    EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), ids.size());
    // Spot checks against the ids the menus use.
    const std::set<UINT> set(ids.begin(), ids.end());
    for (UINT id : {ID_MOVE, ID_SUPPORT, ID_RUNOPTION, ID_DATAOPTION, ID_CLEAR, ID_CASESCALE})
        EXPECT_TRUE(set.count(id)) << id;
    for (UINT id : {ID_RUN, ID_NODEDATA, ID_MATERIAL, ID_LOADCASE, ID_UNIT})
        EXPECT_FALSE(set.count(id)) << id;
}

TEST_F(CommandRouting, LockDisablesExactlyTheEditingCommands)
{
    Doc.ModelLocked = 1;
    for (UINT id : ModelCommandIds())
        EXPECT_FALSE(Enabled(Doc, id)) << id;
    // Without an update handler of the lock: the node table and the run stay available.
    EXPECT_TRUE(Enabled(Doc, ID_NODEDATA));
    EXPECT_TRUE(Enabled(Doc, ID_RUN));

    Doc.ModelLocked = 0;
    EXPECT_TRUE(Enabled(Doc, ID_MOVE));
    // An editing command that nothing handles yet is not offered.
    EXPECT_FALSE(Enabled(Doc, ID_IMPORTDXF));
}

TEST_F(CommandRouting, ADisabledCommandNeverRunsHoweverItCame)
{
    DocumentWindow window(Doc);
    struct Case {
        int locked;
        UINT id;
        int moves, nodeData;
    } cases[] = {
        {1, ID_MOVE, 0, 0},
        {0, ID_MOVE, 1, 0},
        {1, ID_NODEDATA, 0, 1},
    };
    for (const Case& c : cases) {
        Host.ClearRecords();
        Doc.ModelLocked = c.locked;
        // lParam 0: a menu item, an accelerator or a posted typed keyword.
        window.WindowProc(WM_COMMAND, c.id, 0);
        EXPECT_EQ(Shown("CMoveDlg"), c.moves) << c.id << " locked " << c.locked;
        EXPECT_EQ(NodeTables(), c.nodeData) << c.id << " locked " << c.locked;
    }
}
