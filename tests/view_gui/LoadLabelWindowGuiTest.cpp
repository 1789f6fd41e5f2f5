// The program on the example frame: one load case's loads with node and member numbers, then,
// after a static run through the run driver, the support reactions. Screenshots of both.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/RunDrivers.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "framework/core/FrameWnd.h"
#include "libs/zelShared/pqFont.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace {

std::vector<pqFontPrintRecord> Rebuild(CMainView* view, int mask)
{
    std::vector<pqFontPrintRecord> printed;
    auto old = SetFontPrintRecorder([&](const pqFontPrintRecord& r) { printed.push_back(r); });
    view->BuildDisplayLists(mask);
    SetFontPrintRecorder(old);
    view->OnPaint();
    return printed;
}

bool Printed(const std::vector<pqFontPrintRecord>& printed, const std::string& text, int code)
{
    for (const auto& r : printed)
        if (r.Text == text && r.Code == code)
            return true;
    return false;
}

TEST(LoadLabelWindowGui, LoadsAndNumbersThenReactionsAfterAStaticRun)
{
    trelvo::test::Sandbox sandbox {"loadlabelgui", trelvo::test::Sandbox::SettingsAndData};
    // A copy, so that the run's log and results stay out of the examples.
    const std::filesystem::path model = sandbox.Folder("model") / "frame3d.trv";
    std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", model);
    CMainApp app;
    guitest::GuiSession session(app, {model.string()});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);
    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    CMainDoc* doc = view->GetDocument();
    ASSERT_GE(doc->LoadCases.size(), 2u);

    // The first case only, as the Load Diagram dialog sets it, with values.
    view->Settings.LoadCaseShown.assign(doc->LoadCases.size(), 0);
    view->Settings.LoadCaseShown[0] = 1;
    view->Settings.ShowLoadValues = 1;
    // The example keeps the scales of inch and pound models; half a metre per 12 kN/m here.
    view->Settings.GraphicScales[LineForceScale] = 24;
    if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
        child->ShowWindow(SW_SHOWMAXIMIZED);
    session.Process(300);
    view->Settings.LabelFlags[0] = view->Settings.LabelFlags[2] = 1;
    const auto loads = Rebuild(view, -1);
    session.Process(300);
    EXPECT_TRUE(Printed(loads, "N" + std::to_string(doc->Nodes.front().Id), 17));
    EXPECT_TRUE(Printed(loads, "B" + std::to_string(doc->Beams.front().Id), 18));
    EXPECT_TRUE(Printed(loads, "-12", 18));  // the first case's uniform line loads
    EXPECT_FALSE(Printed(loads, "-8", 18));  // the second case's stay hidden
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/loads-and-numbers.png"));

    RunStaticAnalysis(doc, false);
    session.Process(500);
    ASSERT_FALSE(doc->CombinationResults.empty());
    ASSERT_FALSE(doc->CombinationResults[0].SupportReactions.empty());
    view->Settings.ResultCombinationIndex = 0;
    view->Settings.LabelFlags[14] = 1;
    view->Settings.LabelFlags[2] = 0;
    const auto reactions = Rebuild(view, LF_LABELS);
    session.Process(300);
    int forceLines = 0, momentLines = 0;
    for (const auto& r : reactions) {
        forceLines += r.Code == 66;
        momentLines += r.Code == 258;
    }
    EXPECT_EQ(forceLines, static_cast<int>(doc->CombinationResults[0].SupportReactions.size()));
    EXPECT_EQ(momentLines, forceLines);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/support-reactions.png"));
}

}  // namespace
