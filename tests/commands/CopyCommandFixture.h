/*
 * Runs a command against a document with a recording view attached and compares what it left
 * behind with a snapshot. A test builds its model, calls Start, scripts a dialog on Host, calls
 * Run, and ends with ExpectOneEdit or ExpectNoEdit. Both checks measure from the hints and the
 * checkpoint count that Start reset, so a test that runs another command after a completed edit
 * has to reset them itself.
 */
#pragma once
// A document with one view that records its hints, the headless dialog host and the command
// routing: the frame the copy, generate and transform command tests share.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/CopyEngines.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "tests/support/ModelListText.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace trelvo::test {

class HintRecordingView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

class EditCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
        Doc.DeleteContents();
    }
    void TearDown() override
    {
        // The probe outlives the fixture and would otherwise still fire in the next test.
        EditFailureProbe = nullptr;
        // View is declared after Doc and so is destroyed first; it is detached here while both
        // still exist.
        Doc.RemoveView(&View);
    }
    // After the fixture's model is built: the hints and checkpoints count from here.
    void Start()
    {
        Doc.NotifyModelChanged(-1);
        // Cleared after the notification, so that a hint it sends to the view is not counted
        // against the command.
        View.Hints.clear();
        States = Doc.GetStateCount();
        Before = ModelText();
    }
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }
    std::string Lists() const { return ModelListText(Doc); }
    void ExpectOneEdit(LPARAM hint)
    {
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], hint);
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
        EXPECT_TRUE(Host.ScriptDone());
    }
    void ExpectNoEdit()
    {
        EXPECT_TRUE(View.Hints.empty());
        EXPECT_EQ(Doc.GetStateCount(), States);
        EXPECT_EQ(ModelText(), Before);
        EXPECT_TRUE(Host.ScriptDone());
    }
    void SelectNodes(std::initializer_list<int> ids)
    {
        for (pqNd& n : Doc.Nodes)
            for (int id : ids)
                if (n.Id == id)
                    n.Flags |= RECORD_SELECTED;
    }

    // Destroyed in reverse order, so the sandbox and the host outlast the document.
    Sandbox Box {"commands", Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintRecordingView View;
    int States = 0;
    std::string Before;
};

}  // namespace trelvo::test
