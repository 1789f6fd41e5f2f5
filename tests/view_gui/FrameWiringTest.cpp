// The real main frame serving the model views without a window system: Preferences and
// auto-save through its own command and timer, and its selector driving the model in front.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/Threads.h"
#include "framework/core/Timers.h"
#include "tests/support/Sandbox.h"
#include "view/AutoSave.h"
#include "view/MainView.h"

namespace fs = std::filesystem;

namespace {

TEST(FrameWiring, PreferencesAutoSaveAndTheSelectorGoThroughTheFrame)
{
    // The message queue outlives a single test, so messages left from earlier ones are drained
    // before the application starts.
    MSG stale;
    while (PeekMessage(&stale)) { }
    trelvo::test::Sandbox sandbox {"viewframe"};
    const fs::path start = fs::current_path();
    HeadlessDialogHost host;
    ScopedDialogHost useHost {host};
    ManualTimerClock clock;
    // Set before the application exists, so that time for the frame's timers moves only when the
    // test advances it.
    SetTimerClock(&clock);
    {
        // The inner scope destroys the application while the manual clock is still installed.
        CMainApp app;
        // Named strings, because argv holds plain pointers into their buffers.
        std::string name = "zelTrelvo", nologo = "/nologo",
                    model = std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv";
        char* argv[] = {name.data(), nologo.data(), model.data()};
        app.SetCommandLine(3, argv);
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        const std::vector<CMainDoc*> docs = AllModelDocuments();
        ASSERT_EQ(docs.size(), 1u);
        CMainDoc* doc = docs[0];
        ASSERT_GE(doc->LoadCombinations.size(), 2u);
        // Kept as a number because the document is not to be read after CloseAllDocuments.
        const int combinations = static_cast<int>(doc->LoadCombinations.size());

        // The selector lists the model's combinations and sets the view's.
        auto* combo = dynamic_cast<HeadlessComboBoxPeer*>(frame->FindToolBarCombo(ID_LOADCOMB_COMBO));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), static_cast<int>(doc->LoadCombinations.size()));
        EXPECT_EQ(combo->m_items[0].str(), "LC 1: " + doc->LoadCombinations[0].Label);
        // Index 1 is the second entry, hence the check above for at least two combinations.
        combo->Choose(1);
        EXPECT_EQ(AllMainViews().at(0)->Settings.ResultCombinationIndex, 1);

        // Preferences: a one-minute auto-save, written by the frame's timer.
        host.ExpectOk("CPreferencesDlg", {{"AutoSave", "1"}});
        frame->SendMessage(WM_COMMAND, ID_PREFERENCE, 0);
        EXPECT_TRUE(host.ScriptDone());
        const std::string copy = AutoSavePath(*doc);
        // A copy left from before would satisfy the check below without the timer having written
        // anything.
        fs::remove(copy);
        // Advancing only moves the time, by exactly the interval entered; FireDueTimers then runs
        // what has come due.
        clock.Advance(std::chrono::minutes(1));
        FireDueTimers();
        EXPECT_TRUE(fs::is_regular_file(copy));
        fs::remove(copy);
        app.CloseAllDocuments(TRUE);
        EXPECT_EQ(combo->GetCount(), combinations) << "no model left: the selector keeps the last model's entries";
    }
    SetTimerClock(nullptr);
    std::error_code ignored;
    // The error_code overload reports a failure through its argument instead of throwing.
    fs::current_path(start, ignored);
}

}  // namespace
