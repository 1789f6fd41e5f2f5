// File > Append File through the document's routing: a second model written to a file, read
// back into a scratch document and joined to the open one, with scripted dialogs.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/AppendFile.h"
#include "exchange/DxfCommands.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTrelvoDlgs/AppendFileDialogs.h"
#include "tests/support/DocumentCommandFixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

namespace fs = std::filesystem;

template <class Record>
Record Labelled(int id, const char* label)
{
    Record r;
    r.Id = id;
    r.Label = label;
    return r;
}

pqLnLoad LineLoad(int member, double value)
{
    pqLnLoad l;
    l.Id = member;
    l.Value[0] = l.Value[1] = value;
    return l;
}

class AppendFileCommand : public trelvo::test::DocumentCommandFixture {
protected:
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        static const bool registered = [] {
            AddMainDocCommandHandlers(DxfCommandEntries());
            AddMainDocCommandHandlers(AppendFileCommandEntries());
            return true;
        }();
        (void)registered;
        BuildOpenModel();
        WriteFileModel();
        Settle();
    }

    // Two frames' worth of properties: a Steel, two Concs (the last one stiffer), one Shell4.
    void BuildOpenModel()
    {
        ClearProperties(Doc);
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, 10, 0, 0);
        b.Node(3, 10, 10, 0);
        b.Node(4, 0, 10, 0);
        b.Beam(1, 1, 2);
        pqShell4 s;
        s.Id = 1;
        s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
        Doc.Shell4s.push_back(s);
        Doc.Materials = {Labelled<pqMat>(1, "Steel"), Labelled<pqMat>(2, "Conc"), Labelled<pqMat>(3, "Conc")};
        Doc.Materials[0].E = 29000;
        Doc.Materials[1].E = 3600;
        Doc.Materials[2].E = 4000;
        AddOneOfEach(Doc);
        b.NodalLoad("Dead", 1, DIR_Z, -1);
        b.NodalLoad("Live", 2, DIR_Z, -2);
        b.Combination("Combo1", {{"Dead", 1.2}, {"Live", 1.6}});
        Doc.OnLoadCasesChanged();
        Doc.OnLoadCombinationsChanged();
    }

    // Nodes 5, 6, 9, 10; members 3 ("c": column criteria), 4, 7, 8; labels that match, clash or
    // are new; a support, a spring, a release, loads in "dead" and the new "Wind", a mass.
    void WriteFileModel()
    {
        CpqStruct file;
        ClearProperties(file);
        StructBuilder b(file);
        b.Node(5, 0, 0, 0);
        b.Node(6, 10, 0, 0);
        b.Node(9, 10, 0, 5);
        b.Node(10, 0, 0, 5);
        b.Beam(3, 5, 6).RcDesignType = 'c';
        b.Beam(4, 6, 9).Mat = 2;
        b.Beam(7, 9, 10).Mat = 4;
        b.Beam(8, 10, 5).Mat = 2;
        file.Materials = {Labelled<pqMat>(1, "steel"), Labelled<pqMat>(2, "Conc"), Labelled<pqMat>(3, "Timber"),
                          Labelled<pqMat>(4, "timber"), Labelled<pqMat>(5, "STEEL")};
        file.Materials[0].E = 29000;
        file.Materials[1].E = 3600;
        file.Materials[2].E = file.Materials[3].E = 1600;
        file.Materials[4].E = 50000;
        AddOneOfEach(file);
        file.ColumnRcCriteria[0].Cover = 2.0;
        b.Support(5);
        pqSpring spring;
        spring.Id = 6;
        spring.K[2] = 100;
        file.NodalSprings.push_back(spring);
        pqRels release;
        release.Id = 3;
        std::snprintf(release.EndRelease, sizeof release.EndRelease, "%s", "000011");
        file.Releases.push_back(release);
        b.NodalLoad("dead", 9, DIR_Z, -5);
        b.LoadCase("Wind");
        file.CaseLoads[1].LineLoads.push_back(LineLoad(4, 0.5));
        pqNdLoad mass;
        mass.Id = 9;
        mass.Value = 3;
        file.Masses.push_back(mass);
        b.Combination("COMBO1", {{"dead", 1.0}});
        b.Combination("Combo2", {{"dead", 1.0}, {"Wind", 1.0}});
        FilePath = Box.Root() / "stair.trv";
        std::ofstream out(FilePath);
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        WriteModelFile(out, file, extras, hooks);
    }

    static void ClearProperties(CpqStruct& m)
    {
        m.Materials.clear();
        m.Sections.clear();
        m.Thicknesses.clear();
        m.BeamRcCriteria.clear();
        m.ColumnRcCriteria.clear();
        m.PlateRcCriteria.clear();
        m.SteelCriteria.clear();
        m.LoadCases.clear();
        m.CaseLoads.clear();
        m.LoadCombinations.clear();
    }
    static void AddOneOfEach(CpqStruct& m)
    {
        m.Sections = {Labelled<pqSect>(1, "W1")};
        m.Thicknesses = {Labelled<pqThick>(1, "T1")};
        m.BeamRcCriteria = {Labelled<pqBmRcCrit>(1, "B1")};
        m.ColumnRcCriteria = {Labelled<pqColRcCrit>(1, "C1")};
        m.PlateRcCriteria = {Labelled<pqPlateRcCrit>(1, "P1")};
        m.SteelCriteria = {Labelled<pqSteelCrit>(1, "S1")};
    }

    void Append(HeadlessDialogHost::Values values)
    {
        values.insert(values.begin(), {"FilePath", FilePath.string().c_str()});
        Host.ExpectOk("CAppendFileDlg", values);
        Run(ID_APPEND);
        EXPECT_TRUE(Host.ScriptDone());
    }

    fs::path FilePath;
};

std::string Ids(const auto& list)
{
    std::string text;
    for (const auto& r : list)
        text += std::to_string(r.Id) + " ";
    return text;
}

TEST_F(AppendFileCommand, RenumbersMovesAndMatchesByLabel)
{
    Append({{"NodeStart", "101"}, {"MemberStart", "201"}, {"Dz", "30"}});
    ExpectOneEdit(-1);

    // Nodes 5, 6, 9, 10 from 101 keep their gaps, moved up.
    EXPECT_EQ(Ids(Doc.Nodes), "1 2 3 4 101 102 105 106 ");
    EXPECT_EQ(std::make_tuple(Doc.Nodes[6].x, Doc.Nodes[6].y, Doc.Nodes[6].z), std::make_tuple(10.0, 0.0, 35.0));
    EXPECT_EQ(Ids(Doc.Beams), "1 201 202 205 206 ");
    const pqBm& b201 = Doc.Beams[1];
    EXPECT_EQ(std::make_tuple(b201.Nodes[0], b201.Nodes[1]), std::make_tuple(101, 102));

    // steel = Steel (equal); Conc -> the last Conc (it differs: listed once for two members);
    // Timber new as 4 and timber matching it; STEEL differs but no member uses it.
    std::vector<int> mats;
    for (const pqBm& b : Doc.Beams)
        mats.push_back(b.Mat);
    EXPECT_EQ(mats, (std::vector<int> {1, 1, 3, 4, 3}));
    ASSERT_EQ(Doc.Materials.size(), 4u);
    EXPECT_EQ(Doc.Materials[3].Label, "Timber");
    EXPECT_EQ(Doc.Materials[3].Id, 4);
    EXPECT_EQ(Doc.Sections.size(), 1u);
    EXPECT_EQ(Doc.ColumnRcCriteria.size(), 1u);

    const std::vector<std::string> expected = {
        "The following materials in the input file have the same labels but different properties than those in "
        "the current model:\n   Conc\n\n"
        "The following concrete column design criteria in the input file have the same labels but different "
        "properties than those in the current model:\n   C1\n\n",
        "The following load combinations already exist in the current model:\n   COMBO1\n",
    };
    EXPECT_EQ(Messages(), expected);

    // Attributes follow their nodes and members.
    ASSERT_EQ(Doc.Supports.size(), 1u);
    EXPECT_EQ(Doc.Supports[0].Id, 101);
    ASSERT_EQ(Doc.NodalSprings.size(), 1u);
    EXPECT_EQ(Doc.NodalSprings[0].Id, 102);
    ASSERT_EQ(Doc.Releases.size(), 1u);
    EXPECT_EQ(Doc.Releases[0].Id, 201);

    // "dead" joins Dead; Wind is new at the end with its line load; COMBO1 is not added.
    ASSERT_EQ(Doc.LoadCases.size(), 3u);
    EXPECT_EQ(Doc.LoadCases[2].Label, "Wind");
    ASSERT_EQ(Doc.CaseLoads.size(), 3u);
    EXPECT_EQ(Ids(Doc.CaseLoads[0].NodalLoads), "1 105 ");
    EXPECT_EQ(Ids(Doc.CaseLoads[1].NodalLoads), "2 ");
    EXPECT_EQ(Ids(Doc.CaseLoads[2].LineLoads), "202 ");
    EXPECT_EQ(Ids(Doc.Masses), "105 ");
    ASSERT_EQ(Doc.LoadCombinations.size(), 2u);
    EXPECT_EQ(Doc.LoadCombinations[1].Label, "Combo2");
    // Its items name the cases they went to: "dead" is the open model's Dead.
    ASSERT_EQ(Doc.LoadCombinations[1].Terms.size(), 2u);
    EXPECT_EQ(Doc.LoadCombinations[1].Terms[0].Name, "Dead");
    EXPECT_EQ(Doc.LoadCombinations[1].Terms[1].Name, "Wind");
    EXPECT_EQ(Doc.CaseColorList.size(), 3u) << "the document's per-case list follows";

    // No Shell4 in the file: the list is as it was; nothing stays selected.
    EXPECT_EQ(Ids(Doc.Shell4s), "1 ");
    for (const pqNd& n : Doc.Nodes)
        EXPECT_FALSE(IsRecordSelected(n)) << n.Id;

    // One Undo brings the model back (Undo leaves the per-case colours to the next change of
    // the case list).
    Run(ID_UNDO);
    Doc.OnLoadCasesChanged();
    EXPECT_EQ(ModelText(), Before);
}

// Two fixed columns: the open one with DEAD 10 kN and LIVE 4 kN, the appended one with Dead 1 kN,
// Live 2 kN and DL = Dead + Live in the file's letter case. The appended combination analyses
// and its reaction is every load of both cases.
TEST_F(AppendFileCommand, AnAppendedCombinationNamesTheCasesItsLoadsWentTo)
{
    Doc.DeleteContents();
    Doc.LoadCases.clear();
    Doc.CaseLoads.clear();
    Doc.LoadCombinations.clear();
    StructBuilder open(Doc);
    open.Node(1, 0, 0, 0);
    open.Node(2, 0, 0, 3);
    open.Beam(1, 1, 2);
    open.Support(1);
    open.NodalLoad("DEAD", 2, DIR_Z, -10);
    open.NodalLoad("LIVE", 2, DIR_Z, -4);
    open.Combination("ULS", {{"DEAD", 1.0}});
    Doc.OnLoadCasesChanged();
    Doc.OnLoadCombinationsChanged();

    CpqStruct file;
    file.Materials = Doc.Materials;
    file.Sections = Doc.Sections;
    file.Thicknesses = Doc.Thicknesses;
    file.BeamRcCriteria = Doc.BeamRcCriteria;
    file.ColumnRcCriteria = Doc.ColumnRcCriteria;
    file.PlateRcCriteria = Doc.PlateRcCriteria;
    file.SteelCriteria = Doc.SteelCriteria;
    file.LoadCases.clear();
    file.CaseLoads.clear();
    file.LoadCombinations.clear();
    StructBuilder b(file);
    b.Node(1, 5, 0, 0);
    b.Node(2, 5, 0, 3);
    b.Beam(1, 1, 2);
    b.Support(1);
    b.NodalLoad("Dead", 2, DIR_Z, -1);
    b.NodalLoad("Live", 2, DIR_Z, -2);
    b.Combination("DL", {{"Dead", 1.0}, {"Live", 1.0}});
    {
        std::ofstream out(FilePath);
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        WriteModelFile(out, file, extras, hooks);
    }
    Settle();
    Append({{"NodeStart", "101"}, {"MemberStart", "201"}});
    ASSERT_EQ(Doc.LoadCases.size(), 2u);
    ASSERT_EQ(Doc.LoadCombinations.size(), 2u);
    ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(Doc.HasStaticSolution());
    auto reaction = [&](std::size_t combination) {
        double sum = 0;
        for (const pqResult6Val& r : Doc.CombinationResults.at(combination).SupportReactions)
            sum += r.Values[DIR_Z];
        return sum;
    };
    EXPECT_NEAR(reaction(0), 10 + 1, 1e-9) << "ULS: DEAD of both columns";
    EXPECT_NEAR(reaction(1), 10 + 4 + 1 + 2, 1e-9) << "DL: DEAD and LIVE of both columns";
}

TEST_F(AppendFileCommand, WithoutLoadsPropertiesStillMatchButNoLoadComes)
{
    Append({{"NodeStart", "101"}, {"MemberStart", "201"}, {"Loads", "0"}});
    ExpectOneEdit(-1);
    EXPECT_EQ(Doc.LoadCases.size(), 2u);
    EXPECT_EQ(Doc.LoadCombinations.size(), 1u);
    EXPECT_EQ(Ids(Doc.CaseLoads[0].NodalLoads), "1 ");
    EXPECT_TRUE(Doc.Masses.empty());
    EXPECT_EQ(Doc.Materials.size(), 4u);
    EXPECT_EQ(Messages().size(), 1u) << "the label clashes only";
}

TEST_F(AppendFileCommand, AStartIdAtOrBelowTheLargestIsRefused)
{
    // Start ids at the first free ids (nodes 1..4, member 1, Shell4 1, no brick) are taken.
    auto accepts = [](int kind, int start, CString* reason) {
        CAppendFileDlg dialog;
        dialog.FilePath = "stair.trv";
        const int firstFree[4] = {5, 2, 2, 1};
        for (int k = 0; k < 4; ++k)
            dialog.StartIds[k] = dialog.FirstFreeIds[k] = firstFree[k];
        if (kind >= 0)
            dialog.StartIds[kind] = start;
        return dialog.OnAccept(reason);
    };
    CString reason;
    EXPECT_TRUE(accepts(-1, 0, &reason));
    EXPECT_TRUE(accepts(0, 500, &reason));
    const std::vector<std::tuple<int, int, const char*>> rows = {
        {0, 4, "The first node id must be 5 or more: the model's nodes go up to 4."},
        {1, 1, "The first member id must be 2 or more: the model's members go up to 1."},
        {2, -3, "The first Shell4 id must be 2 or more: the model's Shell4s go up to 1."},
    };
    for (const auto& [kind, start, text] : rows) {
        EXPECT_FALSE(accepts(kind, start, &reason));
        EXPECT_EQ(reason, text);
    }
}

TEST_F(AppendFileCommand, AFailureAfterTheNodesLeavesTheModelAndTakesNoCheckpoint)
{
    CMainDoc scratch;
    ReadAppendedModel(FilePath.string(), scratch, Doc.Units);
    for (int step : {8, 12, 16, 17}) {
        SCOPED_TRACE(step);
        AppendOptions options;
        options.StartIds[0] = 101;
        options.StartIds[1] = 201;
        options.StepDone = [step](int done) {
            if (done == step)
                throw pqException("injected");
        };
        EXPECT_FALSE(RunAppend(Doc, scratch, options));
        ExpectNoEdit();
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Doc.CaseColorList.size(), 2u);
    }
}

TEST_F(AppendFileCommand, AnUnreadableFileChangesNothing)
{
    const std::vector<std::pair<std::string, std::string>> rows = {
        {(Box.Root() / "none.trv").string(), "Error opening file " + (Box.Root() / "none.trv").string()},
        {Box.Root().string(), "Error opening file " + Box.Root().string()},
    };
    for (const auto& [path, text] : rows) {
        Host.ClearRecords();
        Host.ExpectOk("CAppendFileDlg", {{"FilePath", path.c_str()}, {"NodeStart", "101"}});
        Run(ID_APPEND);
        EXPECT_EQ(Messages(), std::vector<std::string> {text});
        ExpectNoEdit();
    }
    std::ofstream(Box.Root() / "broken.trv") << "[NODE]\n1 abc\n";
    Host.ClearRecords();
    Host.ExpectOk("CAppendFileDlg", {{"FilePath", (Box.Root() / "broken.trv").string().c_str()}});
    Run(ID_APPEND);
    ASSERT_EQ(Messages().size(), 1u);
    ExpectNoEdit();
}

}  // namespace
