// The frame of the editing commands: a dialog command's one notification, and an engine that
// fails midway leaving the model, its file text and the undo history as they were.
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "commands/EditCommandFrame.h"
#include "framework/core/Dialog.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

class HintView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

class CountDlg : public CDialog {
public:
    int Count = 0;
    CString GetDialogClassName() const override { return "CountDlg"; }
};

std::string ModelText(CMainDoc& doc)
{
    std::ostringstream out;
    doc.WriteModelFile(out);
    return out.str();
}

class EditFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        Doc.AddView(&View);
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, 1, 0, 0);
        Doc.NotifyModelChanged(-1);  // the state before the "previous command"
        b.Node(3, 2, 0, 0);
        Doc.NotifyModelChanged(-1);  // the previous command
        View.Hints.clear();
    }
    void TearDown() override { Doc.RemoveView(&View); }

    trelvo::test::Sandbox Box{"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
    HintView View;
};

}  // namespace

TEST_F(EditFrame, DialogCommandNotifiesOnceOnlyWhenAccepted)
{
    const int states = Doc.GetStateCount();
    int writtenBack = 0;
    auto fill = [](CountDlg& d) { d.Count = 5; };
    auto back = [&](CountDlg& d) { writtenBack = d.Count; };

    Host.ExpectCancel("CountDlg");
    EXPECT_FALSE(RunDialogCommand<CountDlg>(Doc, fill, back, ModelChange::Model, 0x40002));
    EXPECT_EQ(writtenBack, 0);
    EXPECT_TRUE(View.Hints.empty());
    EXPECT_EQ(Doc.GetStateCount(), states);

    Host.ExpectOk("CountDlg");
    EXPECT_TRUE(RunDialogCommand<CountDlg>(Doc, fill, back, ModelChange::Model, 0x40002));
    EXPECT_EQ(writtenBack, 5);
    ASSERT_EQ(View.Hints.size(), 1u);
    EXPECT_EQ(View.Hints[0], 0x40002);
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    EXPECT_TRUE(Doc.IsModified());
}

TEST_F(EditFrame, FailedEngineLeavesModelAndHistoryAsBefore)
{
    const std::string before = ModelText(Doc);
    const int states = Doc.GetStateCount();
    const bool done = RunModelEngine(
        Doc,
        [&] {
            Doc.Nodes.clear();
            Doc.Beams.clear();
            throw std::runtime_error("node 7 not found");
        },
        ModelChange::Model, -1);

    EXPECT_FALSE(done);
    EXPECT_EQ(ModelText(Doc), before);
    EXPECT_EQ(Doc.GetStateCount(), states) << "no checkpoint";
    EXPECT_TRUE(View.Hints.empty()) << "no notification";
    ASSERT_FALSE(Doc.CommandState.History.empty());
    EXPECT_NE(Doc.CommandState.History.back().Find("node 7 not found"), -1);

    Doc.Undo();
    EXPECT_EQ(Doc.Nodes.size(), 2u) << "Undo steps back over the previous command only";
}

TEST_F(EditFrame, EngineThatFinishesTakesOneCheckpoint)
{
    const int states = Doc.GetStateCount();
    EXPECT_TRUE(RunModelEngine(Doc, [&] { Doc.Nodes.back().x = 9; }, ModelChange::Model, 0x20));
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    ASSERT_EQ(View.Hints.size(), 1u);
    Doc.Undo();
    EXPECT_EQ(Doc.Nodes.back().x, 2);
}
