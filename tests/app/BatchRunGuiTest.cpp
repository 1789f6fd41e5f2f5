// File > Batch Run in the real program: each run is reached from its menu item and its typed
// keyword, runs on the open model once and leaves one history line.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/ProgramWindow.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

struct BatchRun {
    const char* Model;
    const char* Keyword;  // typed
    const char* Echoed;   // the history line: the command's own keyword
    UINT Id;
    std::function<bool(const CMainDoc&)> Done;
    bool DesignsTheSolvedModel = false;  // the designs take the static results as they stand
};

bool MenuItemEnabled(trelvo::test::ProgramWindow& p, UINT id)
{
    for (QAction* action : p.Session().Window()->FindCommandActions(id))
        if (auto* menu = qobject_cast<QMenu*>(action->parent())) {
            Q_EMIT menu->aboutToShow();
            return action->isEnabled();
        }
    return false;
}

long Count(const std::vector<CString>& lines, const char* keyword)
{
    return std::count(lines.begin(), lines.end(), CString(keyword));
}

class BatchRunGui : public ::testing::TestWithParam<BatchRun> { };

TEST_P(BatchRunGui, TheTypedKeywordRunsOnTheOpenModelAndIsEchoedOnce)
{
    const BatchRun& run = GetParam();
    trelvo::test::ProgramWindow program {std::string("batch-run-") + run.Keyword};
    ASSERT_TRUE(program.Open(program.CopyExample(run.Model)));
    CMainDoc* doc = program.Doc();
    // The test program's folder holds no section table, as the program's does.
    doc->SteelSectionTablePath = std::string(TRELVO_SOURCE_DIR) + "/data/aisc16.tbl";
    if (run.DesignsTheSolvedModel) {
        program.TypeLine("brun");
        ASSERT_TRUE(program.WaitFor([&] { return doc->HasStaticSolution(); }));
    }
    ASSERT_FALSE(run.Done(*doc));
    EXPECT_TRUE(MenuItemEnabled(program, run.Id));

    program.TypeLine(run.Keyword);
    EXPECT_TRUE(program.WaitFor([&] { return run.Done(*doc); })) << run.Keyword;
    EXPECT_EQ(Count(doc->CommandState.History, run.Echoed), 1) << run.Keyword;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BatchRunGui,
    ::testing::Values(
        BatchRun {"frame3d.trv", "brun", "brun", ID_BRUN, [](const CMainDoc& d) { return d.HasStaticSolution(); }},
        BatchRun {"modal_frame.trv", "bfreq", "bfrequency", ID_BFREQUENCY,
                  [](const CMainDoc& d) { return d.EigenSolution(); }},
        BatchRun {"slab_rc.trv", "brcrun", "brcrun", ID_BRCRUN,
                  [](const CMainDoc& d) { return !d.BeamRcResults.empty() || !d.PlateRcResults.empty(); }, true},
        BatchRun {"steel_frame.trv", "bsrun", "bsrun", ID_BSRUN,
                  [](const CMainDoc& d) { return !d.SteelResults.empty(); }, true}),
    [](const ::testing::TestParamInfo<BatchRun>& info) { return std::string(info.param.Keyword); });

}  // namespace
