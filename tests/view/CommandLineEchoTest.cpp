// The command echo of the view and the document as the interpreter meets it: which commands
// reset the prompt and end the views' drawing modes, and when.
#include "tests/view/CommandLineFixture.h"

#include "view/CommandLine.h"

namespace cmdtest {
namespace {

using EchoTest = CommandLineFixture;

TEST_F(EchoTest, AFlaggedDocumentCommandResetsThePromptAtOnceAndTheModesAfterThePump)
{
    CFrameWnd* second = Models->CreateNewFrame(Doc);
    ASSERT_NE(second, nullptr);
    Models->InitialUpdateFrame(second, Doc);
    ASSERT_EQ(Doc->GetViews().size(), 2u);
    HintView* drawing = ViewOf(Doc, 0);
    HintView* query = ViewOf(Doc, 1);
    Bar().AttachDocument(Doc);
    Bar().SetPrompt(PROMPT_NODE_OR_COORDINATES);
    drawing->MouseMode = 9;
    query->MouseMode = 12;
    Doc->CommandState.PickedNodes.resize(1);

    // "move" (flag 1) sent straight to the document: its handler runs before the posted cancel.
    Doc->OnCmdMsg(ID_MOVE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Prompt(), PROMPT_COMMAND);
    EXPECT_TRUE(Doc->CommandState.PickedNodes.empty());
    ASSERT_EQ(Doc->Runs.size(), 1u);
    EXPECT_EQ(Doc->Runs[0].second, (std::vector<int> {9, 12}));
    EXPECT_EQ(drawing->MouseMode, 9);
    App.PumpPending();
    EXPECT_EQ(drawing->MouseMode, 5);
    EXPECT_EQ(query->MouseMode, 12);
    EXPECT_EQ(Doc->CommandState.LastCommand, "move");
    EXPECT_EQ(History().back(), "move");
}

TEST_F(EchoTest, RunCancelsTheViewsBeforeItsHandlerSrunResetsNothing)
{
    Menu(ID_MEMBER);
    ASSERT_EQ(View->MouseMode, 9);
    Menu(ID_SRUN);
    ASSERT_EQ(Doc->Runs.size(), 1u);
    EXPECT_EQ(Doc->Runs[0].first, "srun");
    EXPECT_EQ(Doc->Runs[0].second, std::vector<int> {9});
    EXPECT_EQ(View->MouseMode, 9);
    EXPECT_EQ(Prompt(), PROMPT_NODE_OR_COORDINATES);
    EXPECT_EQ(Doc->CommandState.LastCommand, "srun");

    Menu(ID_MEMBER);
    Bar().SetPrompt(PROMPT_COMMAND);  // as typing a keyword leaves it
    Type("run");
    ASSERT_EQ(Doc->Runs.size(), 2u);
    EXPECT_EQ(Doc->Runs[1].first, "run");
    EXPECT_EQ(Doc->Runs[1].second, std::vector<int> {5});
    EXPECT_EQ(Doc->CommandState.LastCommand, "run");
}

TEST_F(EchoTest, AnUpdatePassWritesNothing)
{
    const std::size_t lines = History().size();
    for (UINT id : {ID_MEMBER, ID_RUN, ID_MOVE, ID_DISTANCE_TWO_NODES, ID_CANCEL_COMMAND}) {
        CCmdUI state(id);
        state.DoUpdate(Frame);
        EXPECT_TRUE(state.m_enabled) << id;
    }
    EXPECT_EQ(History().size(), lines);
    EXPECT_EQ(View->MouseMode, 5);
}

}  // namespace
}  // namespace cmdtest
