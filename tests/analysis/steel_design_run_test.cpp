// The example steel frame through the run drivers, and the adoption of designed sections
// through Steel Design > Design Result with a scripted dialog (the model's dimensions are mm).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTools/pqText.h"

namespace {

const std::string TablePath = std::string(TRELVO_SOURCE_DIR) + "/data/aisc16.tbl";

struct SteelFrame : ::testing::Test {
    RunFolder Folder;
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    TestDoc Doc;
    std::string Path;

    void SetUp() override
    {
        Path = (Folder.Dir / "steel_frame.trv").string();
        std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/steel_frame.trv", Path);
        ASSERT_TRUE(Doc.OnOpenDocument(Path.c_str()));
        Doc.SteelSectionTablePath = TablePath;
    }
    void TearDown() override { StopSolverWindow(&Doc); }

    std::string Log() const
    {
        std::ifstream in(Doc.ModelBasePath + ".log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

std::string Name(const pqSteelSectionResult& s)
{
    return pqGetFixedText(s.Section);
}

}  // namespace

TEST_F(SteelFrame, PerformSteelDesignLeavesResultsOneCheckpointAndALineForEachMember)
{
    ASSERT_TRUE(RunStaticAnalysis(&Doc, true));
    const int states = Doc.GetStateCount();
    ASSERT_TRUE(RunSteelDesign(&Doc));
    EXPECT_TRUE(MessageBoxTexts(Host).empty());
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    ASSERT_EQ(Doc.SteelResults.size(), Doc.Beams.size());
    const std::string log = Log();
    for (const pqSteelResult& r : Doc.SteelResults) {
        EXPECT_FALSE(r.Sections.empty());
        EXPECT_NE(log.find("Member " + std::to_string(r.Id) + " (" + Name(r.Sections[0]) + "): unity ratio"),
                  std::string::npos)
            << log;
        EXPECT_EQ(r.UnityRatio, r.Sections[0].UnityRatio);
    }
    EXPECT_NE(log.find("Steel design completed: 7 members designed"), std::string::npos);

    // Saved with the model and read back.
    Doc.DataOptions.SaveResults = 1;
    ASSERT_TRUE(Doc.OnSaveDocument(Path.c_str()));
    TestDoc again;
    ASSERT_TRUE(again.OnOpenDocument(Path.c_str()));
    ASSERT_EQ(again.SteelResults.size(), Doc.SteelResults.size());
    for (size_t i = 0; i < again.SteelResults.size(); ++i)
        EXPECT_EQ(again.SteelResults[i].Sections.at(0).UnityRatio, Doc.SteelResults[i].Sections.at(0).UnityRatio);
    StopSolverWindow(&again);
}

TEST_F(SteelFrame, DesignResultAdoptsTheLightestPassingSectionsConvertedToMillimetres)
{
    // Without results: the message and no dialog.
    Doc.OnDesignResult();
    ASSERT_EQ(MessageBoxTexts(Host),
              std::vector<CString> {"There are no steel design results. Please perform steel design first."});
    Host.ClearRecords();

    ASSERT_TRUE(RunStaticAnalysis(&Doc, true));
    ASSERT_TRUE(RunSteelDesign(&Doc));
    const pqSteelResult* beams[2] = {nullptr, nullptr};
    for (const pqSteelResult& r : Doc.SteelResults)
        if (r.Id == 4 || r.Id == 5)
            beams[r.Id - 4] = &r;
    ASSERT_TRUE(beams[0] && beams[1]);
    ASSERT_GE(beams[0]->Sections.size(), 2u) << "the pool offers a lighter passing section";
    ASSERT_GE(beams[1]->Sections.size(), 2u);
    const std::string lightest4 = Name(beams[0]->Sections[1]), lightest5 = Name(beams[1]->Sections[1]);

    // Cancel changes nothing.
    Host.ExpectCancel("CSteelDesignResultDlg");
    const int states = Doc.GetStateCount();
    Doc.OnDesignResult();
    EXPECT_EQ(Doc.GetStateCount(), states);

    const size_t sections = Doc.Sections.size();
    Host.ExpectOk("CSteelDesignResultDlg",
                  {{"PoolFlag", "1"}, {"Choices", ("4, " + lightest4 + "\n5 " + lightest5 + "\n").c_str()}});
    Doc.OnDesignResult();
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    EXPECT_TRUE(Doc.SteelResults.empty()) << "a model change clears the design";
    for (const char* name : {"W10X33", "W16X26", "HSS4X4X1/4"})
        EXPECT_EQ(Doc.SteelSectionPool.count(name), 1u) << name;
    EXPECT_EQ(Doc.SteelSectionPool.count(lightest4), 1u);

    const size_t added = lightest4 == lightest5 ? 1 : 2;
    ASSERT_EQ(Doc.Sections.size(), sections + added);
    pqSect_AISC inches;
    ASSERT_TRUE(pqSteelSectionTable::Open(TablePath)->Find(lightest4, inches));
    const pqBm& b4 = Doc.Beams[3];
    ASSERT_EQ(b4.Id, 4);
    const pqSect& adopted = Doc.Sections[b4.Sect - 1];
    EXPECT_EQ(adopted.Label, inches.Name);
    EXPECT_NEAR(adopted.A, inches.A * 25.4 * 25.4, 1e-9 * adopted.A);
    EXPECT_NEAR(adopted.Ix, inches.Ix * std::pow(25.4, 4), 1e-9 * adopted.Ix);
    EXPECT_EQ(Doc.Sections[Doc.Beams[4].Sect - 1].Label, lightest5);
    EXPECT_EQ(Doc.Beams[0].Sect, 1) << "members not chosen keep their sections";

    // The engineer's loop: analyse and design again with the adopted sections.
    ASSERT_TRUE(RunStaticAnalysis(&Doc, true));
    ASSERT_TRUE(RunSteelDesign(&Doc));
    for (const pqSteelResult& r : Doc.SteelResults) {
        if (r.Id == 4)
            EXPECT_EQ(Name(r.Sections[0]), lightest4);
    }

    // OK with nothing chosen still announces a change, once.
    int before = Doc.GetStateCount();
    Host.ExpectOk("CSteelDesignResultDlg", {});
    Doc.OnDesignResult();
    EXPECT_EQ(Doc.GetStateCount(), before + 1);

    // Two spellings of one name make one section, spelt as chosen for the smallest id; the new
    // ids follow the names' order without regard to case.
    ASSERT_TRUE(RunStaticAnalysis(&Doc, true));
    ASSERT_TRUE(RunSteelDesign(&Doc));
    const size_t n = Doc.Sections.size();
    Host.ExpectOk("CSteelDesignResultDlg", {{"Choices", "2 W8X31\n1 w8x31\n3 W10X33"}});
    Doc.OnDesignResult();
    ASSERT_EQ(Doc.Sections.size(), n + 2);
    EXPECT_EQ(Doc.Sections[n].Label, "W10X33");
    EXPECT_EQ(Doc.Sections[n + 1].Label, "W8X31");
    EXPECT_EQ(Doc.Beams[0].Sect, static_cast<int32_t>(n + 2));
    EXPECT_EQ(Doc.Beams[1].Sect, static_cast<int32_t>(n + 2));
    EXPECT_EQ(Doc.Beams[2].Sect, static_cast<int32_t>(n + 1));

    // The table missing: the message names it, nothing changes.
    ASSERT_TRUE(RunStaticAnalysis(&Doc, true));
    ASSERT_TRUE(RunSteelDesign(&Doc));
    Doc.SteelSectionTablePath = (Folder.Dir / "none.tbl").string();
    Host.ClearRecords();
    Host.ExpectOk("CSteelDesignResultDlg", {{"Choices", "1 W8X31"}});
    const size_t sectionsBefore = Doc.Sections.size();
    before = Doc.GetStateCount();
    Doc.OnDesignResult();
    EXPECT_EQ(MessageBoxTexts(Host), std::vector<CString>{CString("Error opening file ") + Doc.SteelSectionTablePath});
    EXPECT_EQ(Doc.Sections.size(), sectionsBefore);
    EXPECT_EQ(Doc.GetStateCount(), before);
}
