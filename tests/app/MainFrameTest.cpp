// The main frame on the headless window backend: its bars, panes and layout tables, the bar
// toggles, the command history on the clipboard, the acceleration switch, the first start on
// ARM and the auto-save timer.

#include "app/MainFrame.h"
#include "app/MainApp.h"
#include "app/MenuBars.h"
#include "document/CommandIds.h"
#include "document/CommandTable.h"
#include "framework/core/Clipboard.h"
#include "framework/core/DialogHost.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/Threads.h"
#include "framework/core/Timers.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the main frame without a display: Start runs the application's InitInstance, commands go
// in as WM_COMMAND messages or key presses, and the results are read from the headless peers, the
// profile, the clipboard, the recorded dialogs or a CCmdUI. The plain TEST cases need no
// application and check the menu, toolbar and accelerator tables against each other, or a static
// helper. App is the last member and so is destroyed first, while the dialog host and the sandbox
// still exist. A restart is played by resetting App and calling Start again, which keeps the
// sandbox and with it the settings written before.
class HeadlessFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        MSG stale;
        // The queue outlives a single test, so it is emptied until PeekMessage finds nothing;
        // otherwise messages left by an earlier test would reach this one's windows.
        while (PeekMessage(&stale)) { }
    }
    BOOL Start()
    {
        // The new application is built before the assignment deletes an old one, so a test that
        // restarts calls App.reset() first to keep two from existing at once.
        App = std::make_unique<CMainApp>();
        // Writable arrays, because argv holds char* and a string literal does not convert to that
        // in C++.
        char program[] = "zelTrelvo";
        char nologo[] = "/nologo";
        char* argv[] = {program, nologo};
        App->SetCommandLine(2, argv);
        return App->InitInstance();
    }
    // Settings as the program keys them, without starting it.
    void WriteSetting(const char* section, const char* entry, int value)
    {
        // The name and key below have to match the program's own exactly, or the value lands under
        // another key and the program reads its default instead.
        CWinApp settings;
        settings.m_strAppName = "Trelvo (64-bit)";
        settings.SetRegistryKey("Quenmark, Inc.");
        settings.WriteProfileInt(section, entry, value);
    }
    // Valid only after a successful Start; before that App is null.
    CMainFrame& Frame() { return *App->GetMainFrame(); }
    // A cast to a reference throws std::bad_cast if the frame has another kind of peer, so a wrong
    // backend ends the test instead of giving a null.
    HeadlessMainFramePeer& Peer() { return dynamic_cast<HeadlessMainFramePeer&>(*Frame().GetMainPeer()); }

    trelvo::test::Sandbox Sandbox {"app_frame"};
    HeadlessDialogHost Host;
    // Declared after Host, so it is destroyed first and never outlasts the host it refers to.
    ScopedDialogHost UseHost {Host};
    std::unique_ptr<CMainApp> App;
};

// Walks the items depth first and appends to ids without clearing it, so several menus can be
// gathered in one vector. Menu order and duplicates are kept: a command 1 followed by a popup
// holding 2 and 3 gives 1, 2, 3.
void CollectIds(const std::vector<CMenuItemDesc>& items, std::vector<UINT>& ids)
{
    for (const CMenuItemDesc& item : items) {
        // Only commands add an id, but the recursion below runs for every kind, which is how the
        // contents of popups are reached.
        if (item.kind == CMenuItemDesc::Kind::Command)
            ids.push_back(item.id);
        CollectIds(item.items, ids);
    }
}

TEST_F(HeadlessFrame, BuildsItsBarsPanesAndKeys)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> captions;
    for (const auto& bar : Peer().m_toolBars)
        captions.push_back(bar.desc.caption.str());
    EXPECT_EQ(captions, (std::vector<std::string> {"Standard", "View", "Edit and Run"}));
    EXPECT_EQ(Peer().FindToolBar(ID_EDITTOOLBAR)->side, CToolBarDesc::Side::Left);

    const auto& panes = Frame().GetStatusBar().GetPeer();
    auto* status = dynamic_cast<HeadlessStatusBarPeer*>(panes);
    ASSERT_NE(status, nullptr);
    // Asserted because the lines below index the panes from 0 to 4.
    ASSERT_EQ(status->m_panes.size(), 5u);
    const int widths[] = {220, 210, 190, 190, 70};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(status->m_panes[i].width, widths[i]) << i;
    EXPECT_TRUE(status->m_panes[0].stretch && status->m_panes[0].noBorders);
    EXPECT_FALSE(status->m_panes[4].stretch || status->m_panes[4].noBorders);

    EXPECT_TRUE(Frame().IsPaneVisibleById(ID_INPUTTOOLBAR));
    EXPECT_FALSE(Frame().IsPaneVisibleById(ID_OUTPUTTOOLBAR));
    EXPECT_EQ(Frame().GetInputBar().GetChildren().size(), 20u);
    EXPECT_EQ(Frame().GetOutputBar().GetChildren().size(), 15u);
    EXPECT_EQ(Frame().GetInputBar().GetDockSide(), CDockPane::Side::Right);
    EXPECT_EQ(Frame().GetAccelerators(), MainAccelerators());
    EXPECT_NE(Frame().GetMenuInForce().FindCommand(ID_SAVEALL), nullptr);
}

TEST(FrameLayout, EveryIdIsACommandOfTheTableOrOfTheFramework)
{
    std::set<UINT> known;
    for (const CommandRecord& r : CommandTable)
        known.insert(r.CommandId);
    // Commands without a keyword that the menus, bars and keys carry.
    for (UINT id : {ID_TOGGLE_SHOW_ONLY_SELECTED,
                    ID_FRONT_VIEW_BUTTON,
                    ID_RIGHT_VIEW_BUTTON,
                    ID_TOP_VIEW_BUTTON,
                    ID_ANNOTATE_NODES,
                    ID_ANNOTATE_MEMBERS,
                    ID_ANNOTATE_SHELL4S,
                    ID_LOADCOMB_PLACEHOLDER,
                    ID_DELETE_ALL_SELECTED,
                    ID_CHECK_MODEL_INTEGRITY,
                    ID_AUTO_NUMBER_MEMBERS,
                    ID_AUTO_NUMBER_SHELL4S,
                    ID_AUTO_NUMBER_BRICKS,
                    ID_SELECT_POORLY_SHAPED_SHELLS,
                    ID_OPEN_ALL_FILES_UNDER_FOLDER,
                    ID_TECHNICAL_SUPPORT,
                    ID_CHECK_FOR_UPDATE,
                    ID_REPORT_GO_BACK,
                    ID_REPORT_GO_FORWARD,
                    ID_DISTANCE_TWO_NODES,
                    ID_SHOW_OPENGL_INFO,
                    ID_APP_ABOUT})
        known.insert(id);
    // Ids from 0xE000 (57344) up pass without being listed. The mesh command 33486 is 0x82CE, well
    // below, so it has to be in known.
    const auto isFrameworkId = [](UINT id) { return id >= 0xE000; };  // the framework's standard commands

    std::vector<UINT> ids;
    CollectIds(MainMenu().items, ids);
    CollectIds(ReportMenu().items, ids);
    for (const CToolBarDesc& bar : MainToolBars())
        for (const CToolBarButtonDesc& button : bar.buttons) {
            // An id of 0 names no command and is left out, but the button's drop-down is still
            // walked.
            if (button.id != 0)
                ids.push_back(button.id);
            CollectIds(button.dropDown, ids);
        }
    for (const auto& button : InputBarButtons())
        ids.push_back(button.id);
    for (const auto& button : OutputBarButtons())
        ids.push_back(button.id);
    // Held by name: a range over a member of a temporary would outlive the temporary.
    const CAcceleratorTable mainAccelerators = MainAccelerators();
    const CAcceleratorTable reportAccelerators = ReportAccelerators();
    for (const CAccel& a : mainAccelerators.Entries())
        ids.push_back(a.id);
    for (const CAccel& a : reportAccelerators.Entries())
        ids.push_back(a.id);

    // Keeps the loop below from passing with nothing to check, should the tables come back empty
    // or much shortened.
    ASSERT_GT(ids.size(), 400u);
    for (UINT id : ids)
        EXPECT_TRUE(known.count(id) || isFrameworkId(id)) << id;
}

TEST(FrameLayout, EveryTypedCommandHasAPlaceOnTheMenuOrABar)
{
    std::vector<UINT> ids;
    CollectIds(MainMenu().items, ids);
    // Only the drop-downs are gathered, not the buttons' own ids, so a command that has just a
    // toolbar button must stand in typedOnly.
    for (const CToolBarDesc& bar : MainToolBars())
        for (const CToolBarButtonDesc& button : bar.buttons)
            CollectIds(button.dropDown, ids);
    const std::set<UINT> onMenu(ids.begin(), ids.end());
    // Typed only, or handled elsewhere than a menu item of the main window.
    const std::set<UINT> typedOnly = {ID_CANCEL_COMMAND, ID_QCONTOUR,  ID_QM_AND_V,
                                      ID_STEEL,          ID_INTEGRITY, ID_CONVERTINERTIAFORCES};
    // A command added to the table without a menu item fails here under its keyword, until it gets
    // an item or is entered in typedOnly.
    for (const CommandRecord& r : CommandTable)
        if (!typedOnly.count(r.CommandId)) {
            EXPECT_TRUE(onMenu.count(r.CommandId)) << r.Keyword.str();
        }
}

TEST(FrameLayout, MeshModelMenuItemsPostTheCommandsTheyName)
{
    // The add commands are 33486, 33488, 33490, 33491 and the edit commands 33524, 33529, 33531,
    // 33530, whatever their keywords say.
    const CMenuDesc menu = MainMenu();
    // The path gives the captions from the menu bar down, with their & marks. The result points
    // into menu, which is therefore kept in a local for the whole test.
    const CMenuItemDesc* mesh = menu.FindPopup({"&Geometry", "Auto-Mesh Shell4s"});
    ASSERT_NE(mesh, nullptr);
    const std::vector<std::pair<const char*, UINT>> expected = {
        {"Add Region...", 33486},         {"Add Hole...", 33488},  {"Add Internal Points...", 33490},
        {"Add Tree...", 33491},           {"Edit Region...", 33524}, {"Edit Hole...", 33529},
        {"Edit Internal Points...", 33531}, {"Edit Tree...", 33530}};
    for (const auto& [text, id] : expected) {
        const CMenuItemDesc* item = nullptr;
        for (const CMenuItemDesc& i : mesh->items)
            if (i.text == text)
                item = &i;
        // A renamed item leaves the pointer null, since the texts are compared whole, dots
        // included; stopping here keeps the next line from following it.
        ASSERT_NE(item, nullptr) << text;
        EXPECT_EQ(item->id, id) << text;
    }
}

TEST(FrameLayout, AnnotationDropDownsHoldTheirMenus)
{
    // CollectIds appends, so a second button with the same id would double the list and fail the
    // comparisons below, which also fix the order of the items.
    std::vector<UINT> nodes, members, shells;
    for (const CToolBarDesc& bar : MainToolBars())
        for (const CToolBarButtonDesc& button : bar.buttons) {
            if (button.id == ID_ANNOTATE_NODES)
                CollectIds(button.dropDown, nodes);
            if (button.id == ID_ANNOTATE_MEMBERS)
                CollectIds(button.dropDown, members);
            if (button.id == ID_ANNOTATE_SHELL4S)
                CollectIds(button.dropDown, shells);
        }
    EXPECT_EQ(nodes, (std::vector<UINT> {33404, 33426, 33397, 33398, 33400, 33401, 33402}));
    EXPECT_EQ(members,
              (std::vector<UINT> {33405, 33425, 33406, 33407, 33409, 33408, 33410, 33411, 33412, 33413, 33420, 33421}));
    EXPECT_EQ(shells, (std::vector<UINT> {33414, 33424, 33415, 33419, 33416, 33417, 33418, 33422, 33423}));
}

TEST_F(HeadlessFrame, StatusBarToggleNeedsNoNewLayoutWhileToolbarsDo)
{
    ASSERT_TRUE(Start());
    // Taken after the start, which may do layouts of its own; only the difference counts. From 3,
    // say, the status bar must leave 3 and the view bar make it 4.
    const int layouts = Peer().m_layoutCount;
    Frame().SendMessage(WM_COMMAND, ID_STATUSBAR, 0);
    EXPECT_FALSE(Frame().IsPaneVisibleById(ID_STATUSBAR));
    EXPECT_EQ(Peer().m_layoutCount, layouts);

    Frame().SendMessage(WM_COMMAND, ID_VIEWTOOLBAR, 0);
    EXPECT_FALSE(Frame().IsPaneVisibleById(ID_VIEWTOOLBAR));
    EXPECT_EQ(Peer().m_layoutCount, layouts + 1);

    // Asks the frame for the item's state the way a menu does before it is shown: the handler
    // fills in m_check, 0 for a hidden bar and 1 for a visible one.
    CCmdUI state(ID_VIEWTOOLBAR);
    state.DoUpdate(&Frame());
    EXPECT_EQ(state.m_check, 0);
    Frame().SendMessage(WM_COMMAND, ID_VIEWTOOLBAR, 0);
    // A fresh object, so that the 1 cannot be something left from the first query.
    CCmdUI shown(ID_VIEWTOOLBAR);
    shown.DoUpdate(&Frame());
    EXPECT_EQ(shown.m_check, 1);
}

TEST_F(HeadlessFrame, CommandBarToggleIsKeptAcrossStarts)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frame().IsPaneVisibleById(ID_COMMANDBAR));
    // The virtual key codes of the function keys are consecutive, so this is F3; the press goes
    // through the accelerators instead of sending the command directly.
    ASSERT_TRUE(Peer().PressKey(VK_F1 + 2, 0));
    EXPECT_FALSE(Frame().IsPaneVisibleById(ID_COMMANDBAR));
    // The default is the opposite of the expected value, so an entry that was never written fails
    // the check. The read further down expects 1 and passes 0 for the same reason.
    EXPECT_EQ(App->GetProfileInt("Preferences", "CommandBarVisible", 1), 0);
    CCmdUI hidden(ID_COMMANDBAR);
    hidden.DoUpdate(&Frame());
    EXPECT_EQ(hidden.m_check, 0);

    // A new frame comes up with the bar as the user left it.
    App.reset();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame().IsPaneVisibleById(ID_COMMANDBAR));
    ASSERT_TRUE(Peer().PressKey(VK_F1 + 2, 0));
    EXPECT_TRUE(Frame().IsPaneVisibleById(ID_COMMANDBAR));
    EXPECT_EQ(App->GetProfileInt("Preferences", "CommandBarVisible", 0), 1);
    App.reset();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().IsPaneVisibleById(ID_COMMANDBAR));
}

TEST_F(HeadlessFrame, CopyCommandHistoryTakesTheBarsLines)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Frame().CommandBar.GetAttachedDocument(), nullptr);
    for (const char* line : {"a", "b", "c"})
        Frame().CommandBar.AddHistoryLine(line);
    // This is F4. Three lines were added and the command echoes itself, so four lines are
    // expected, the last one ended like the others.
    ASSERT_TRUE(Peer().PressKey(VK_F1 + 3, 0));
    // The command's own echo is in the history by the time it runs.
    EXPECT_EQ(GetClipboardText(), "a\r\nb\r\nc\r\ncommandhistory\r\n");
}

TEST_F(HeadlessFrame, IdleGivesTheCommandLineTheFocusOnlyWithoutAModel)
{
    ASSERT_TRUE(Start());  // with its new model
    // The focus is put on the frame first, so that the check after the idle call shows whether
    // that call moved it.
    Frame().SetFocus();
    App->OnIdle(0);
    EXPECT_NE(CWnd::GetFocus(), &Frame().CommandBar.CommandEdit);

    // The same idle call is repeated with no model open, which is the one condition that differs
    // from the first half.
    App->SaveAndCloseAllDocuments();
    App->OnIdle(0);
    EXPECT_EQ(CWnd::GetFocus(), &Frame().CommandBar.CommandEdit);
}

TEST_F(HeadlessFrame, WindowCloseAllClosesTheModelsFromTheMenu)
{
    ASSERT_TRUE(Start());
    App->OnFileNew();
    Frame().SendMessage(WM_COMMAND, ID_WINDOWCLOSEALL, 0);
    // Summed over the templates, as each keeps its own documents; the total is 0 only when none of
    // them has a model left.
    std::size_t open = 0;
    for (CDocTemplate* t : App->GetDocTemplates())
        open += t->GetDocuments().size();
    EXPECT_EQ(open, 0u);
}

TEST(CommandHistory, CopiedLinesEndInCarriageReturnLineFeed)
{
    // Something known is put on the clipboard first, so that the empty list can be seen to leave
    // it alone instead of clearing it.
    SetClipboardText("earlier");
    CMainFrame::CopyLinesToClipboard({});
    EXPECT_EQ(GetClipboardText(), "earlier");
    CMainFrame::CopyLinesToClipboard({"a", "b", "c"});
    EXPECT_EQ(GetClipboardText(), "a\r\nb\r\nc\r\n");
}

TEST_F(HeadlessFrame, AccelerationSwitchedTwiceRestoresBothValues)
{
    // InitInstance is not run here, so the name and the registry key are set by hand before the
    // profile is used.
    App = std::make_unique<CMainApp>();
    App->m_strAppName = "Trelvo (64-bit)";
    App->SetRegistryKey("Quenmark, Inc.");
    // Nothing is stored yet, and that counts as acceleration on, so the first switch turns it off.
    // Off is PixelIndex 1 with the traditional rectangle 1, on is -1 with 0; the two values change
    // together.
    CMainFrame::ToggleHardwareAcceleration(*App);
    EXPECT_EQ(App->GetProfileInt("Display", "PixelIndex", -1), 1);
    EXPECT_EQ(App->GetProfileInt("Preferences", "UseTraditionalSelectionRectangle", 0), 1);
    ASSERT_EQ(Host.Records().size(), 1u);
    // Only the first sentence is compared: it is 43 characters long with "disabled." and 42 with
    // "enabled." in the second message.
    EXPECT_EQ(Host.Records()[0].name.Left(43), "Graphics hardware acceleration is disabled.");

    CMainFrame::ToggleHardwareAcceleration(*App);
    EXPECT_EQ(App->GetProfileInt("Display", "PixelIndex", 0), -1);
    EXPECT_EQ(App->GetProfileInt("Preferences", "UseTraditionalSelectionRectangle", 1), 0);
    EXPECT_EQ(Host.Records()[1].name.Left(42), "Graphics hardware acceleration is enabled.");
}

TEST_F(HeadlessFrame, AccelerationOffChoosesTheSoftwareRendererAtTheNextStart)
{
    ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
    // With no setting stored, the call has to leave the environment as it is, which is why the
    // variable is removed before it.
    CMainApp::ApplyGraphicsAcceleration();
    EXPECT_EQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), nullptr);
    // The value that the acceleration switch stores for off. Mesa reads the variable checked below
    // and renders in software when it is 1.
    WriteSetting("Display", "PixelIndex", 1);
    CMainApp::ApplyGraphicsAcceleration();
    ASSERT_NE(std::getenv("LIBGL_ALWAYS_SOFTWARE"), nullptr);
    EXPECT_STREQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "1");
    ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

TEST_F(HeadlessFrame, FirstStartOnArmWritesItsDefaultsOnce)
{
    App = std::make_unique<CMainApp>();
    App->m_strAppName = "Trelvo (64-bit)";
    App->SetRegistryKey("Quenmark, Inc.");
    // The machine name is an argument, so both cases run on whatever processor the tests are built
    // for.
    CMainFrame::ApplyFirstStartDefaults(*App, "x86_64");
    // -99 is never written, so getting it back shows that the entry does not exist.
    EXPECT_EQ(App->GetProfileInt("Settings", "AppFirstRun", -99), -99);
    EXPECT_EQ(App->GetProfileInt("Display", "PixelIndex", -1), -1);

    CMainFrame::ApplyFirstStartDefaults(*App, "aarch64");
    EXPECT_EQ(App->GetProfileInt("Settings", "AppFirstRun", -99), 1);
    EXPECT_EQ(App->GetProfileInt("Display", "PixelIndex", -1), 1);
    EXPECT_EQ(App->GetProfileInt("Preferences", "UseTraditionalSelectionRectangle", 0), 1);

    // The user turns acceleration back on; the next start leaves it.
    App->WriteProfileInt("Display", "PixelIndex", -1);
    // AppFirstRun is already 1 from the call before, so this one must write nothing; had it
    // applied the defaults again, PixelIndex would be 1.
    CMainFrame::ApplyFirstStartDefaults(*App, "aarch64");
    EXPECT_EQ(App->GetProfileInt("Display", "PixelIndex", 1), -1);
}

TEST_F(HeadlessFrame, AutoSaveStartsATimerOnlyForAPositivePeriod)
{
    struct Case {
        int minutes;
        bool timer;
    };
    // Zero and a negative period must give no timer; 2 minutes must give 2 * 60000 = 120000
    // milliseconds.
    for (const Case c : {Case {0, false}, Case {-3, false}, Case {2, true}}) {
        ManualTimerClock clock;
        // Installed before the start, so that the timer is set by a clock that stands still and
        // the whole period is still left when it is read.
        SetTimerClock(&clock);
        WriteSetting("Preferences", "AutoSave", c.minutes);
        ASSERT_TRUE(Start());
        const auto next = TimeToNextTimer();
        EXPECT_EQ(next.has_value(), c.timer) << c.minutes;
        // The optional is empty when no timer is pending, so it is tested before it is followed.
        if (c.timer && next) {
            EXPECT_EQ(next->count(), c.minutes * 60000);
        }
        // The application goes first, while its clock is still installed; then the clock is taken
        // out before it leaves scope at the end of the round, so that no pointer to it remains.
        App.reset();
        SetTimerClock(nullptr);
    }
}

TEST_F(HeadlessFrame, AMissingHelpDocumentIsNamedInTheMessage)
{
    ASSERT_TRUE(Start());
    // Drops whatever the start itself recorded, so that the count of one below refers to the help
    // command alone.
    Host.ClearRecords();
    Frame().SendMessage(WM_COMMAND, ID_MANUAL, 0);
    ASSERT_EQ(Host.Records().size(), 1u);
    // The file name is joined directly to the folder, so the folder has to end in its separator.
    EXPECT_EQ(Host.Records()[0].name, "Error opening the file " + CWinApp::GetExecutableFolder() + "TrelvoManual.pdf.");
}

TEST_F(HeadlessFrame, HardwareAccelerationMenuTextFollowsTheSetting)
{
    ASSERT_TRUE(Start());
    // The text names what a click would do, not the present state: with nothing stored
    // acceleration is on, so the item offers to disable it.
    CCmdUI on(ID_ACCELERATION);
    on.DoUpdate(&Frame());
    EXPECT_EQ(on.m_text, "Disable Graphics Hardware Acceleration");
    // Written straight to the profile, past the switch command, so the changed text shows that the
    // update reads the stored setting each time.
    App->WriteProfileInt("Display", "PixelIndex", 1);
    CCmdUI off(ID_ACCELERATION);
    off.DoUpdate(&Frame());
    EXPECT_EQ(off.m_text, "Enable Graphics Hardware Acceleration");
}

TEST_F(HeadlessFrame, CommandsWithoutHandlersShowDisabled)
{
    ASSERT_TRUE(Start());
    // Generate Mesh has no handler yet.
    std::vector<CCmdUI> states = Peer().OpenPopup({"&Geometry", "Auto-Mesh Shell4s"});
    ASSERT_FALSE(states.empty());
    bool anyDisabled = false;
    for (const CCmdUI& s : states)
        anyDisabled = anyDisabled || !s.m_enabled;
    EXPECT_TRUE(anyDisabled);
    // The counterpart to the check above: a command that has a handler must stay enabled when its
    // popup is opened.
    for (const CCmdUI& s : Peer().OpenPopup({"&Window"}))
        if (s.m_nID == ID_WINDOWVERTICAL) {
            EXPECT_TRUE(s.m_enabled);
        }
}

}  // namespace
