#pragma once
// A document with one view that records its update hints, a headless dialog host and the
// helpers the tests of the document's editing commands share: run a command through the
// document's routing, read whether it is enabled, the model text, the message boxes shown.
// Header over the command and document modules a test links already.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandTable.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "tests/support/HintView.h"
#include "tests/support/Sandbox.h"

namespace trelvo::test {

// The command id a keyword or alias of the command table names; 0 when none.
inline UINT TypedCommand(const std::string& typed)
{
    for (const CommandRecord& r : CommandTable)
        if (r.Keyword == typed || r.Alias == typed)
            return r.CommandId;
    return 0;
}

class DocumentCommandFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Host.ClearScript();
        Host.ClearRecords();
        Doc.AddView(&View);
        Doc.DeleteContents();
    }
    void TearDown() override { Doc.RemoveView(&View); }

    // After the model is built: the baseline of hints, checkpoints and model text.
    void Settle()
    {
        Doc.NotifyModelChanged(-1);
        View.Hints.clear();
        Host.ClearRecords();
        States = Doc.GetStateCount();
        Before = ModelText();
    }

    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        return ui.m_enabled;
    }
    static UINT Typed(const std::string& typed) { return TypedCommand(typed); }
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(r.name.str());
        return texts;
    }
    void ExpectOneEdit(LPARAM hint)
    {
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], hint);
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
    }
    void ExpectNoEdit()
    {
        EXPECT_TRUE(View.Hints.empty());
        EXPECT_EQ(Doc.GetStateCount(), States);
        EXPECT_EQ(ModelText(), Before);
    }

    Sandbox Box {"commands", Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
    int States = 0;
    std::string Before;
};

}  // namespace trelvo::test
