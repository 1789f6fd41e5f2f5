// Analysis > Static Analysis through the document's routing.
#include <filesystem>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "tests/support/Sandbox.h"

namespace {

// Opens a copy of the example model without results and sends ID_RUN through the document's
// routing, then reads the outcome from three places: the static solution, the undo state count and
// the message boxes recorded by the headless host. The host is installed before the document is
// built, so boxes are recorded instead of waiting for a user.
class StaticAnalysisCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        const auto path = std::filesystem::path(Box.Root()) / "frame3d.trv";
        std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", path);
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
        // Without this a solution found after the command would prove nothing; the next check
        // guards the back() call on the combinations.
        ASSERT_FALSE(Doc.HasStaticSolution());
        ASSERT_FALSE(Doc.LoadCombinations.empty());
        Host.ClearRecords();
    }
    // Returns the count and, if asked, the text of the latest box; the string is left untouched
    // when there was none.
    int MessageBoxes(CString* last = nullptr) const
    {
        int n = 0;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox) {
                ++n;
                if (last)
                    *last = r.name;
            }
        return n;
    }

    trelvo::test::Sandbox Box{"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
};

}  // namespace

TEST_F(StaticAnalysisCommand, RunsTheModelAndTakesOneCheckpoint)
{
    const int states = Doc.GetStateCount();
    ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    EXPECT_EQ(MessageBoxes(), 0);
}

TEST_F(StaticAnalysisCommand, ResponseSpectrumCombinationStopsTheRun)
{
    // One combination with a non-zero factor is enough to refuse the whole run.
    Doc.LoadCombinations.back().RsFactor = 0.5;
    const int states = Doc.GetStateCount();
    // True here means the command was handled, not that the analysis ran.
    ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
    CString text;
    ASSERT_EQ(MessageBoxes(&text), 1);
    EXPECT_EQ(text,
              CString("The model contains load combinations that have non-zero Response Spectrum Load Factor and "
                      "require Response Spectrum Analysis. You must run Response Spectrum Analysis which will run "
                      "Static Analysis automatically as well."));
    EXPECT_FALSE(Doc.HasStaticSolution());
    // The refusal comes without a checkpoint, so Undo gains no empty step.
    EXPECT_EQ(Doc.GetStateCount(), states);
}
