// The command bar without windows of the window system: the prompt-protected command line,
// its keys, the history list and the attached document.
#include "tests/commandbar/commandbar_fixture.h"

namespace echotest {
namespace {

class CommandBarTest : public CommandBarFixture {
protected:
    CzelCommandEdit& Edit() { return Bar().CommandEdit; }
    CString Text() { return Edit().GetWindowText(); }
};

TEST_F(CommandBarTest, IsTheFramesCommandWindow)
{
    EXPECT_EQ(Bar().GetDlgCtrlID(), ID_COMMANDBAR);
    EXPECT_EQ(Bar().GetWindowText(), "Command Window");
    EXPECT_EQ(Bar().GetPaneKind(), "CommandBar");
    EXPECT_EQ(Bar().GetDockSide(), CDockPane::Side::Bottom);
    EXPECT_EQ(Bar().GetDlgItem(IDC_COMMAND_EDIT), &Edit());
    EXPECT_EQ(Bar().GetDlgItem(IDC_COMMAND_HISTORY), &Bar().HistoryList);
    EXPECT_EQ(Text(), "Command: ");
    EXPECT_EQ(Bar().CommandMap.size(), static_cast<std::size_t>(COMMAND_TABLE_SIZE));
    EXPECT_EQ(FindCommandBar(), &Bar());

    // The list over the line, as the pane's size places them.
    Bar().OnSize(0, 400, 120);
    CRect edit, list;
    Edit().GetClientRect(&edit);
    Bar().HistoryList.GetClientRect(&list);
    EXPECT_EQ(edit.Width(), 380);
    EXPECT_EQ(edit.Height(), 30);
    EXPECT_EQ(list.Width(), 380);
    EXPECT_EQ(list.Height(), 84);
}

TEST_F(CommandBarTest, StaysHiddenWhenThePreferenceSaysSo)
{
    ASSERT_TRUE(App.WriteProfileInt("Preferences", "CommandBarVisible", 0));
    {
        CMainFrame hidden;
        ASSERT_TRUE(hidden.LoadFrame("Trelvo"));
        EXPECT_FALSE(hidden.CommandBar.IsBarVisible());
        hidden.DestroyWindow();
    }
    EXPECT_TRUE(Bar().IsBarVisible());
    // The first frame's bar still hears of closing models.
    StandInDoc* doc = OpenModel();
    ASSERT_NE(doc, nullptr);
    doc->OnCloseDocument();
    EXPECT_EQ(Bar().AttachedDocument, nullptr);
}

TEST_F(CommandBarTest, BackspaceNeverEatsThePrompt)
{
    struct Case {
        const char* prompt;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"Command: ", "", "Command: "},
        {"Command: ", "m", "Command: "},
        {"Command: ", "mv", "Command: m"},
        {"Enter nodal coordinates: ", "", "Enter nodal coordinates: "},
        {"Enter nodal coordinates: ", "1", "Enter nodal coordinates: "},
    };
    for (const Case& c : cases) {
        Bar().SetPrompt(c.prompt);
        Edit().SetFocus();
        Peer->TypeText(c.typed);
        Peer->PressKey(VK_BACK, 0);
        EXPECT_EQ(Text(), c.after) << c.prompt << c.typed;
        Peer->PressKey(VK_BACK, 0);
        EXPECT_EQ(Text(), c.prompt) << c.prompt << c.typed;
    }
}

TEST_F(CommandBarTest, TheCaretGoesBackToTheEnd)
{
    Edit().SetFocus();
    Peer->TypeText("ab");
    Edit().SetSel(3, 3);  // a click inside the prompt
    Peer->TypeText("c");
    EXPECT_EQ(Text(), "Command: abc");
    Edit().SetSel(0, 4);
    Peer->PressKey(VK_DELETE, 0);  // no view: the key reaches the edit, at its end
    EXPECT_EQ(Text(), "Command: abc");
    int start = 0, end = 0;
    Edit().GetSel(start, end);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(end, 12);
}

TEST_F(CommandBarTest, EnterWithoutAViewStartsNewOpenOrExitOnly)
{
    Edit().SetWindowText("Command: NEW");
    Edit().SetFocus();
    Peer->PressKey(VK_RETURN, 0);
    App.PumpPending();
    EXPECT_EQ(Template->GetDocuments().size(), 1u);  // the application's File New ran
    EXPECT_EQ(ListLines(), (std::vector<CString> {"new"}));

    // With a blank after the word it is not recognised: the prompt comes back and the key
    // goes on to the edit.
    Template->GetDocuments().front()->OnCloseDocument();
    Edit().SetWindowText("Command: new ");
    Edit().SetFocus();
    Peer->PressKey(VK_RETURN, 0);
    App.PumpPending();
    EXPECT_TRUE(Template->GetDocuments().empty());
    EXPECT_EQ(Text(), "Command: ");
    Edit().SetWindowText("Enter nodal coordinates: 1");
    Peer->PressKey(VK_SPACE, 0);
    EXPECT_EQ(Text(), "Command:  ");
}

TEST_F(CommandBarTest, KeysGoToTheViewOrRunTheLine)
{
    StandInDoc* doc = OpenModel();
    ASSERT_NE(doc, nullptr);
    Edit().SetFocus();
    // Enter and Space run the line in the view and type nothing; Esc and Delete go to the view.
    Peer->TypeText("node");
    Peer->PressKey(VK_RETURN, 0);
    Peer->PressKey(VK_SPACE, 0);
    Peer->PressKey(VK_ESCAPE, 0);
    Peer->PressKey(VK_DELETE, 0);
    EXPECT_EQ(Text(), "Command: node");
    EXPECT_EQ(Ran(), (std::vector<std::string> {"run command line", "run command line"}));
    EXPECT_EQ(ViewOf(doc)->Keys, (std::vector<UINT> {VK_ESCAPE, VK_DELETE}));
    // A letter typed while the history list has the focus lands at the end of the line.
    Bar().HistoryList.SetFocus();
    Peer->TypeText("s");
    EXPECT_EQ(CWnd::GetFocus(), &Edit());
    EXPECT_EQ(Text(), "Command: nodes");
}

TEST_F(CommandBarTest, TheListRollsOverButTheDocumentKeepsEveryLine)
{
    StandInDoc* doc = OpenModel();
    ASSERT_NE(doc, nullptr);
    doc->CommandState.History.assign(65000, CString("line"));
    Bar().AttachDocument(nullptr);
    Bar().AttachDocument(doc);
    EXPECT_EQ(Bar().HistoryList.GetCount(), 65000);
    EXPECT_EQ(Bar().HistoryList.GetTopIndex(), 64996);
    Bar().AddHistoryLine("65001");
    EXPECT_EQ(ListLines(), (std::vector<CString> {"65001"}));
    EXPECT_EQ(doc->CommandState.History.size(), 65001u);
    // Each line scrolls the list so that the last one shows at the bottom.
    Bar().OnSize(0, 400, 120);  // room for five whole lines
    for (int i = 0; i < 9; ++i)
        Bar().AddHistoryLine("more");
    EXPECT_EQ(Bar().HistoryList.GetTopIndex(), 5);

    StandInDoc* other = OpenModel();
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(ListLines().empty());
    Bar().AttachDocument(doc);
    EXPECT_EQ(Bar().HistoryList.GetCount(), 65010);
    CString line;
    Bar().HistoryList.GetText(65000, line);
    EXPECT_EQ(line, "65001");
}

TEST_F(CommandBarTest, AttachingShowsTheDocumentsPromptAndHistory)
{
    StandInDoc* doc = OpenModel();
    StandInDoc* other = OpenModel();
    ASSERT_TRUE(doc && other);
    Bar().AttachDocument(doc);
    Bar().SetPrompt("Enter 2 node IDs: ");
    Bar().AddHistoryLine("member");
    Bar().AttachDocument(other);
    EXPECT_EQ(Text(), "Command: ");
    EXPECT_TRUE(ListLines().empty());
    Bar().AttachDocument(doc);
    EXPECT_EQ(Text(), "Enter 2 node IDs: ");
    EXPECT_EQ(ListLines(), (std::vector<CString> {"member"}));
    EXPECT_EQ(Bar().GetAttachedDocument(), doc);
    // Detached: the line keeps its text.
    Bar().AttachDocument(nullptr);
    EXPECT_EQ(Text(), "Enter 2 node IDs: ");
    EXPECT_TRUE(ListLines().empty());
}

TEST_F(CommandBarTest, ClosingTheAttachedModelNeverLeavesTheBarDangling)
{
    StandInDoc* first = OpenModel();
    StandInDoc* second = OpenModel();
    ASSERT_TRUE(first && second);
    first->CommandState.History = {"first"};
    Bar().AttachDocument(second);

    // Closed as the user closes it: the bar takes the model that is left.
    second->OnCloseDocument();
    EXPECT_EQ(Bar().AttachedDocument, first);
    EXPECT_EQ(ListLines(), (std::vector<CString> {"first"}));

    // Deleted while still listed by its template: never chosen again.
    std::unique_ptr<CDocument> owned(first);
    owned.reset();
    EXPECT_EQ(Bar().AttachedDocument, nullptr);
    EXPECT_EQ(Bar().GetAttachedDocument(), nullptr);
    Bar().AddHistoryLine("after");
    Bar().SetPrompt("Command: ");
    EXPECT_EQ(ListLines(), (std::vector<CString> {"after"}));
}

TEST_F(CommandBarTest, WithoutAViewTheBarLetsGoAndStartsAgain)
{
    StandInDoc* doc = OpenModel();
    ASSERT_NE(doc, nullptr);
    Bar().AddHistoryLine("save");
    Bar().SetPrompt("Enter nodal coordinates: ");
    // The model's window goes; the next message bound for the bar finds no view.
    ViewOf(doc)->GetParentFrame()->DestroyWindow();
    Edit().SetFocus();
    Peer->TypeText("x");
    EXPECT_EQ(Bar().AttachedDocument, nullptr);
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(Text(), "Command: x");
    EXPECT_EQ(doc->CommandState.History, (std::vector<CString> {"save"}));
}

}  // namespace
}  // namespace echotest
