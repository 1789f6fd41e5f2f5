// The echo of commands into the history, the last command, and the cancel of the views'
// pending modes, as the routing order decides.
#include "tests/commandbar/commandbar_fixture.h"

namespace echotest {
namespace {

class CommandEchoTest : public CommandBarFixture { };

using Lines = std::vector<CString>;

TEST_F(CommandEchoTest, KeywordsGoToTheHistoryAndBecomeTheLastCommand)
{
    StandInDoc* doc = OpenModel();
    ASSERT_NE(doc, nullptr);
    StandInView* view = ViewOf(doc);

    Post(ID_SAVE);
    EXPECT_EQ(doc->CommandState.History, (Lines {"save"}));
    EXPECT_EQ(doc->CommandState.LastCommand, "save");

    Type("mv");               // the alias typed ...
    Post(ID_MOVE);            // ... and the menu item both write the keyword
    Type("sel");              // owned by the view, handled by it
    Post(ID_SELECTINACTIVE);  // owned by the view, handled by the document: echoed first
    EXPECT_EQ(doc->CommandState.History, (Lines {"save", "move", "move", "select", "selectinactive"}));
    EXPECT_EQ(ListLines(), doc->CommandState.History);
    EXPECT_EQ(Ran(), (std::vector<std::string> {"save", "move", "move", "select", "selectinactive"}));
    EXPECT_EQ(doc->CommandState.LastCommand, "selectinactive");
    Type("select");
    EXPECT_EQ(doc->CommandState.LastCommand, "selectinactive");  // "select" never becomes it

    // Ids without a record, a command handled before its owner sees it, and the update-UI and
    // handler probes write nothing.
    const size_t before = doc->CommandState.History.size();
    view->MouseMode = 9;
    Bar().SetPrompt("Enter 2 node IDs: ");
    Post(ID_RUN_COMMAND_LINE);
    Post(ID_REPEAT_LAST_COMMAND);
    Post(ID_RCREPORT);  // owned by the document, handled by the view: flag 1, yet nothing
    CCmdUI ui(ID_SAVE);
    Frame->OnCmdMsg(ID_SAVE, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    CmdHandlerInfo probe;
    Frame->OnCmdMsg(ID_SAVE, CN_COMMAND, nullptr, &probe);
    EXPECT_EQ(doc->CommandState.History.size(), before);
    EXPECT_EQ(Bar().GetCommandText(), "Enter 2 node IDs: ");
    EXPECT_EQ(view->MouseMode, 9);
    EXPECT_EQ(Ran().back(), "rcreport");

    // Exit is owned by the application and never written, whoever echoes it.
    CommandEcho(&Bar(), "CMainApp", ID_EXIT, CN_COMMAND, nullptr);
    EXPECT_EQ(doc->CommandState.History.size(), before);
}

TEST_F(CommandEchoTest, FlaggedCommandsEndPendingModes)
{
    struct Case {
        const char* what;
        UINT id;
        int mode;
        std::vector<std::string> ran;  // handlers and cancels, in order
        int modeAfter;
        bool promptReset;
    };
    const Case cases[] = {
        // Undo resets the prompt at once; the posted cancel comes after Undo has run.
        {"undo while drawing a member", ID_UNDO, 9, {"undo", "cancel posted"}, 5, true},
        // A run's cancel is sent: the assign mode has ended before the run starts.
        {"run while assigning", ID_RUN, 20, {"cancel sent", "run"}, 5, true},
        {"srun cancels nothing", ID_SRUN, 20, {"srun"}, 20, false},
        {"query mode stays", ID_UNDO, 12, {"undo"}, 12, true},
        {"line select stays", ID_UNDO, 15, {"undo"}, 15, true},
        {"select mode has nothing to end", ID_UNDO, 5, {"undo"}, 5, true},
        {"pick a point", ID_UNDO, 31, {"undo", "cancel posted"}, 5, true},
        {"drawing a node, ordinary command", ID_SAVE, 8, {"save"}, 8, false},
    };
    StandInDoc* doc = OpenModel();
    ASSERT_NE(doc, nullptr);
    StandInView* view = ViewOf(doc);
    for (const Case& c : cases) {
        Ran().clear();
        view->MouseMode = c.mode;
        Bar().SetPrompt("Enter nodal coordinates: ");
        doc->CommandState.PickedNodes.resize(2);
        Post(c.id);
        EXPECT_EQ(Ran(), c.ran) << c.what;
        EXPECT_EQ(view->MouseMode, c.modeAfter) << c.what;
        const CString prompt = c.promptReset ? "Command: " : "Enter nodal coordinates: ";
        EXPECT_EQ(Bar().GetCommandText(), prompt) << c.what;
        EXPECT_EQ(doc->CommandState.Prompt, prompt) << c.what;
        EXPECT_EQ(doc->CommandState.PickedNodes.empty(), c.promptReset) << c.what;
        // The handler already saw the reset prompt, and (posted) the mode not yet ended.
        if (c.promptReset) {
            EXPECT_EQ(doc->PromptSeen, "Command: ") << c.what;
        }
        if (c.id == ID_UNDO && c.modeAfter == 5 && c.mode != 5) {
            EXPECT_EQ(doc->ModesSeen, std::vector<int> {c.mode}) << c.what;
        }
    }
}

TEST_F(CommandEchoTest, NewWithNoModelGoesToTheListOnly)
{
    Post(ID_NEW);
    EXPECT_EQ(ListLines(), (Lines {"new"}));
    ASSERT_EQ(Template->GetDocuments().size(), 1u);
    auto* doc = static_cast<StandInDoc*>(Template->GetDocuments().front());
    EXPECT_TRUE(doc->CommandState.History.empty());
    EXPECT_TRUE(doc->CommandState.LastCommand.IsEmpty());
    // Its view's activation shows its own empty history.
    Bar().AttachDocument(doc);
    EXPECT_TRUE(ListLines().empty());
}

TEST_F(CommandEchoTest, CancelIsWrittenAsAnEmptyLineWhenTheApplicationRoutesIt)
{
    StandInDoc* doc = OpenModel();
    ASSERT_NE(doc, nullptr);
    CommandEcho(&Bar(), "CMainApp", ID_CANCEL_COMMAND, CN_COMMAND, nullptr);
    EXPECT_EQ(doc->CommandState.History, (Lines {""}));
    // Handled by the view before the application sees it: nothing.
    Post(ID_CANCEL_COMMAND);
    EXPECT_EQ(doc->CommandState.History, (Lines {""}));
}

TEST(CommandEchoWithoutBar, DoesNothing)
{
    EXPECT_EQ(FindCommandBar(), nullptr);
    CommandEcho(nullptr, "CMainDoc", ID_SAVE, CN_COMMAND, nullptr);
    EXPECT_TRUE(IsCancellableMouseMode(8));
    const int kept[] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 15, 32};
    for (int mode : kept)
        EXPECT_FALSE(IsCancellableMouseMode(mode)) << mode;
    for (int mode : {9, 10, 11, 13, 14, 16, 29, 30, 31})
        EXPECT_TRUE(IsCancellableMouseMode(mode)) << mode;
}

}  // namespace
}  // namespace echotest
