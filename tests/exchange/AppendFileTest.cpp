// File > Append File through the document's routing: a second model written to a file, read
// back into a scratch document and joined to the open one, with scripted dialogs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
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
#include "tests/support/ConsistentUnits.h"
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
        AddCriteria(m);
    }
    static void AddCriteria(CpqStruct& m)
    {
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

// A model that already holds the largest node id: the file's nodes have no room, and a file
// without bricks goes in beside a model whose bricks end at the largest id.
TEST_F(AppendFileCommand, AModelAtTheLargestIdTakesOnlyKindsTheFileLacks)
{
    constexpr long long largest = std::numeric_limits<int32_t>::max();
    auto accepts = [&](long long nodeFree, long long brickFree, CString* reason) {
        CAppendFileDlg dialog;
        dialog.FilePath = "stair.trv";
        const long long firstFree[4] = {nodeFree, 2, 2, brickFree};
        for (int k = 0; k < 4; ++k) {
            dialog.FirstFreeIds[k] = firstFree[k];
            dialog.StartIds[k] = static_cast<int>(std::min(firstFree[k], largest));
        }
        dialog.FileIdSpans = [](const CString&, long long (&spans)[CAppendFileDlg::KindCount]) {
            spans[CAppendFileDlg::Node] = 3;  // nodes 1..4, member 1, Shell4 1, no brick
            spans[CAppendFileDlg::Member] = spans[CAppendFileDlg::Shell4] = 0;
            return true;
        };
        return dialog.OnAccept(reason);
    };
    CString reason;
    EXPECT_TRUE(accepts(5, largest + 1, &reason)) << reason.str();
    EXPECT_FALSE(accepts(largest + 1, 1, &reason));
    EXPECT_EQ(reason, "The model's nodes go up to 2147483647, the largest id: no id is left for appended nodes.");
}

// A member of section W1 with J 2.43e-7 m^4 in the open model, and one in the file with J 4.86e-7:
// the clash is named whatever the units of either; equal ones in different units are no clash.
TEST_F(AppendFileCommand, ASectionClashIsNamedInEveryUnitSystem)
{
    struct Units {
        const char* force;
        const char* length;
        double perNewton, perMetre;
    };
    const Units nm {"N", "m", 1, 1}, nmm {"N", "mm", 1, 1000}, lbin {"lb", "in", 0.2248089431, 39.37007874015748};
    struct Row {
        Units open, file;
        double openJ, fileJ;  // m^4
        bool clash;
    };
    const Row rows[] = {
        {nm, nm, 2.43e-7, 4.86e-7, true},     {nmm, nmm, 2.43e-7, 4.86e-7, true}, {lbin, lbin, 2.43e-7, 4.86e-7, true},
        {nm, nmm, 2.43e-7, 4.86e-7, true},    {nmm, lbin, 2.43e-7, 4.86e-7, true},
        {nm, nmm, 2.43e-7, 2.43e-7, false},   {lbin, nm, 2.43e-7, 2.43e-7, false}, {nm, nm, 2.43e-7, 2.43e-7, false},
    };
    // A section of the given J (everything else fixed) in a model of the given units.
    auto model = [](CpqStruct& m, const Units& u, double j) {
        m.Units = trelvo::test::ConsistentUnits(u.force, u.length, "C");
        ClearProperties(m);
        const double l2 = u.perMetre * u.perMetre, stress = u.perNewton / l2;
        pqMat steel = Labelled<pqMat>(1, "Steel");
        steel.E = 2e11 * stress, steel.Density = 0, steel.fc = 3e7 * stress, steel.fy = steel.fys = 4e8 * stress;
        m.Materials = {steel};
        pqSect w = Labelled<pqSect>(1, "W1");
        w.A = 0.005 * l2, w.Ax = w.Ay = 0.002 * l2, w.Ix = 8e-5 * l2 * l2, w.Iy = 1e-5 * l2 * l2, w.J = j * l2 * l2;
        w.Width = 0.2 * u.perMetre, w.Depth = 0.4 * u.perMetre;
        m.Sections = {w};
        AddCriteria(m);
        m.BeamRcCriteria[0].TopCover = m.BeamRcCriteria[0].BottomCover = 0.05 * u.perMetre;
        StructBuilder b(m);
        b.Node(1, 0, 0, 0);
        b.Node(2, 3 * u.perMetre, 0, 0);
        b.Beam(1, 1, 2);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.open.length) + " <- " + row.file.length + ", J " + std::to_string(row.fileJ));
        Doc.DeleteContents();
        model(Doc, row.open, row.openJ);
        CpqStruct file;
        model(file, row.file, row.fileJ);
        {
            std::ofstream out(FilePath);
            pqModelFileExtras extras;
            pqModelFileHooks hooks;
            WriteModelFile(out, file, extras, hooks);
        }
        Settle();
        Append({{"Loads", "0"}, {"Merge", "0"}});
        const std::vector<std::string> clash = {
            "The following sections in the input file have the same labels but different properties than those in "
            "the current model:\n   W1\n\n"};
        EXPECT_EQ(Messages(), row.clash ? clash : std::vector<std::string> {});
        ASSERT_EQ(Doc.Beams.size(), 2u);
        EXPECT_EQ(Doc.Beams[1].Sect, 1) << "the open model's W1";
    }
}

// The example frame appended to itself: the dialog refuses a first id that would carry the
// file's ids past the largest id (2147483647), kind by kind, and keeps the values to be mended;
// a first id that ends exactly on it is taken.
TEST_F(AppendFileCommand, StartIdsThatWouldPassTheLargestIdAreRefused)
{
    const std::string frame = std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv";
    ASSERT_EQ(Doc.LoadModelForBatch(frame.c_str()), 1);
    // One Shell4 and one brick besides, in a copy with two of each, ids 5 and 9 apart.
    CMainDoc other;
    ASSERT_EQ(other.LoadModelForBatch(frame.c_str()), 1);
    const int32_t nodes[4] = {other.Nodes[0].Id, other.Nodes[1].Id, other.Nodes[2].Id, other.Nodes[3].Id};
    for (int id : {3, 8}) {
        pqShell4 s;
        s.Id = id;
        std::copy(nodes, nodes + 4, s.Nodes);
        other.Shell4s.push_back(s);
    }
    for (int id : {2, 11}) {
        pqBrick b;
        b.Id = id;
        for (int k = 0; k < 8; ++k)
            b.Nodes[k] = nodes[k % 4];
        other.Bricks.push_back(b);
    }
    {
        std::ofstream out(FilePath);
        other.WriteModelFile(out);
    }
    Settle();
    const long long largest = 2147483647;
    const long long nodeSpan = other.Nodes.back().Id - other.Nodes.front().Id;
    const long long memberSpan = other.Beams.back().Id - other.Beams.front().Id;
    struct Row {
        const char* field;
        long long start;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"NodeStart", 2147483600, "The first node id must be " + std::to_string(largest - nodeSpan)
                                      + " or less: the file's nodes would take ids up to "
                                      + std::to_string(2147483600 + nodeSpan) + ", and no id can pass 2147483647."},
        {"MemberStart", largest - memberSpan + 1,
         "The first member id must be " + std::to_string(largest - memberSpan)
             + " or less: the file's members would take ids up to 2147483648, and no id can pass 2147483647."},
        {"Shell4Start", largest - 4, "The first Shell4 id must be 2147483642 or less: the file's Shell4s would take "
                                     "ids up to 2147483648, and no id can pass 2147483647."},
        {"BrickStart", largest, "The first brick id must be 2147483638 or less: the file's bricks would take ids up "
                                "to 2147483656, and no id can pass 2147483647."},
    };
    ASSERT_GT(2147483600 + nodeSpan, largest) << "the example's nodes are too few to pass the largest id";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        Host.ClearScript();
        Host.ClearRecords();
        Host.ExpectOk("CAppendFileDlg", {{"FilePath", FilePath.string().c_str()},
                                         {row.field, std::to_string(row.start).c_str()}});
        try {
            Doc.OnCmdMsg(ID_APPEND, CN_COMMAND, nullptr, nullptr);
            ADD_FAILURE() << "the dialog took the first id " << row.start;
        } catch (const DialogScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
        }
        ExpectNoEdit();
    }

    // Up to the largest id exactly: the nodes end on it and the list ascends.
    Host.ClearScript();
    Host.ClearRecords();
    Append({{"NodeStart", std::to_string(largest - nodeSpan).c_str()}, {"Merge", "0"}});
    ExpectOneEdit(-1);
    EXPECT_EQ(Doc.Nodes.back().Id, largest);
    EXPECT_TRUE(std::is_sorted(Doc.Nodes.begin(), Doc.Nodes.end(),
                               [](const pqNd& a, const pqNd& b) { return a.Id < b.Id; }));
}

// Past the dialog (a caller of its own, the Shell3s whose first id the dialog does not ask):
// the append itself refuses, and the model stays as it was.
TEST_F(AppendFileCommand, TheAppendItselfRefusesIdsPastTheLargest)
{
    pqShell3 top;
    top.Id = 2147483640;
    top.Nodes[0] = 1, top.Nodes[1] = 2, top.Nodes[2] = 3;
    Doc.Shell3s.push_back(top);
    Settle();
    CMainDoc scratch;
    {
        CpqStruct file;
        StructBuilder b(file);
        for (int id = 1; id <= 4; ++id)
            b.Node(id, id, 0, 0);
        for (int id : {1, 9}) {
            pqShell3 s;
            s.Id = id;
            s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3;
            file.Shell3s.push_back(s);
        }
        std::ofstream out(FilePath);
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        WriteModelFile(out, file, extras, hooks);
    }
    ReadAppendedModel(FilePath.string(), scratch, Doc.Units);
    struct Row {
        int32_t nodeStart;
        const char* history;
    };
    const Row rows[] = {
        {2147483645, "The appended nodes would take ids up to 2147483648, and no id can pass 2147483647: the first of "
                     "them must be 2147483644 or less."},
        {101, "The appended Shell3s would take ids up to 2147483649, and no id can pass 2147483647: the first of them "
              "must be 2147483639 or less."},
    };
    for (const Row& row : rows) {
        AppendOptions options;
        options.StartIds[0] = row.nodeStart;
        EXPECT_FALSE(RunAppend(Doc, scratch, options));
        ExpectNoEdit();
        std::string history;
        for (const CString& line : Doc.CommandState.History)
            history += line.str() + "\n";
        EXPECT_NE(history.find(row.history), std::string::npos) << history;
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
