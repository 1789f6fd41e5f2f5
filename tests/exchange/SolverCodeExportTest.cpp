// File > Advanced > Generate SolverVorn Source Code: golden programs, the sections' edge cases,
// the class name proposal, the dialog's checks, the unit refusal and an unwritable folder, and
// every golden program compiled with mcs against a stub of the solver API written here.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "libs/zelTools/pqUnitTables.h"

#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/Sap2000Commands.h"
#include "exchange/SolverCodeGenerator.h"
#include "libs/zelTrelvoDlgs/SolverSourceDialogs.h"
#include "tests/exchange/SolverCodeStubApi.h"
#include "tests/support/DocumentCommandFixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

namespace fs = std::filesystem;

// The source folder is a macro of the build, so the stored programs are found whatever folder the
// tests are started from.
const std::string GoldenDir = std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/SolverCodeGolden/";

// Ids go in by slot position, in the order of the UNIT_ slot constants. The array is sized by
// UnitSlotCount, so too many ids fail to compile, while too few leave zeros in the last slots
// without a word.
pqUnit StandardMetric()
{
    pqUnit u;
    const int32_t ids[UnitSlotCount] = {4, 2, 18, 46, 30, 62, 78, 2, 101, 104, 76, 94, 7, 73, 41, 109, 73, 89};
    std::copy(std::begin(ids), std::end(ids), u.UnitIds);
    return u;
}

// Same slot order as StandardMetric. A default pqUnit is already consistent English, so each id
// has to be overwritten here.
pqUnit ConsistentMetric()
{
    pqUnit u;
    const int32_t ids[UnitSlotCount] = {4, 4, 17, 43, 27, 59, 75, 4, 101, 104, 75, 91, 9, 75, 43, 111, 75, 91};
    std::copy(std::begin(ids), std::end(ids), u.UnitIds);
    return u;
}

// Binary mode keeps line endings as they are on disk, which the golden comparison and the check
// for carriage returns both need. A file that can't be opened reads as an empty string, so a lost
// golden file shows up as a difference.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The command's output and exit status.
std::pair<int, std::string> Shell(const std::string& command)
{
    // The error stream is folded into the output so that a failed check can print the compiler's
    // messages. The redirection is appended at the end, so in a chain such as "cd ... && mono ..."
    // it covers the last command only.
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, out};
    std::array<char, 4096> buf {};
    while (fgets(buf.data(), buf.size(), pipe))
        out += buf.data();
    // pclose gives the raw wait status and not the plain exit code: an exit code of 1 usually
    // arrives as 256. Callers therefore compare it with 0 and nothing else, and the -1 of a failed
    // popen counts as a failure too.
    const int status = pclose(pipe);
    return {status, out};
}

// Fixture for the tests that compare text or run the command. It offers two ways in: Program calls
// the generator directly and returns a string, while the tests that use Run go through the
// command, its dialog and a file on disk.
class SolverCodeExport : public trelvo::test::DocumentCommandFixture {
protected:
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        // A new fixture object is made for each test but the handler table outlives it, so the
        // function-local static registers the commands once per process.
        static const bool registered = [] {
            AddMainDocCommandHandlers(Sap2000CommandEntries());
            return true;
        }();
        (void)registered;
        // The command appends ".cs" to this path and proposes the class name from its last part.
        // The space is deliberate: "My Model" has to become MyModel in the program and still work
        // as a file name.
        Doc.ModelBasePath = (Box.Root() / "My Model").string();
    }

    // Flags come in the order static, frequency, spectrum, report, the same order as
    // EdgeCase::flags. Nothing is written to disk and no dialog checks the names, so the caller
    // must pass a class name that C# accepts.
    std::string Program(int staticFlag, int frequency, int spectrum, int report, const char* cls = "Model")
    {
        CSolverCodeGenerator g;
        g.Document = &Doc;
        g.StaticFlag = staticFlag;
        g.FrequencyFlag = frequency;
        g.ResponseSpectrumFlag = spectrum;
        g.ReportFlag = report;
        g.Namespace = "zelSolverVornTestCSharp";
        g.ClassName = cls;
        std::ostringstream out;
        g.WriteProgram(out);
        return out.str();
    }

    // Opens a copy in the test's own folder, so anything saved beside the model stays out of the
    // source tree. The function returns void because ASSERT_TRUE needs that, and a failed
    // assertion leaves this helper only, not the test that called it.
    void OpenFrame3d()
    {
        const fs::path path = Box.Root() / "frame3d.trv";
        fs::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", path,
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
        // The example's units mix systems; the solver API takes only its four.
        Doc.ConvertUnits(Doc.Units, StandardMetric());
        // Set after the conversion, because the call above reads the old units from Doc.Units as
        // its source.
        Doc.Units = StandardMetric();
    }

    // Every record kind the program writes, in a Z-up model with gravity and spectra.
    void BuildEveryRecordKind()
    {
        // Expects a document just emptied by DeleteContents: only the load lists are cleared here,
        // and nodes or members already present would stay and mix with the ids used below. Default
        // materials, sections and thicknesses are left in place.
        Doc.VerticalAxis = 1;
        Doc.LoadCases.clear();
        Doc.CaseLoads.clear();
        Doc.LoadCombinations.clear();
        StructBuilder b(Doc);
        // The bits of i give a unit cube: x is the lowest, y the next, z the highest. i = 5 makes
        // node 6 at (1, 0, 1), and i = 3 makes node 4 at (1, 1, 0). Nodes 1 to 4 are the bottom
        // face and 5 to 8 the top.
        for (int i = 0; i < 8; ++i)
            b.Node(i + 1, i % 2, (i / 2) % 2, i / 4);
        // Belongs to no element. Its coordinates bring a very small and a very large number into
        // the golden text, so a change in how numbers are formatted shows there.
        b.Node(9, 2.5, 1e-7, 2.5e11);
        // The builder returns a reference to the stored member. It is filled before the next Beam
        // call, because adding a member can move the list's elements and leave the reference
        // dangling.
        pqBm& beam = b.Beam(1, 1, 2);
        beam.CrackingFactor = 0.35;
        beam.Beta = 0.5;
        pqBm& other = b.Beam(2, 2, 4);
        other.Nonlinear = NONLINEAR_TENSION_ONLY;
        other.Inactive = 1;
        other.SelfWeightExcluded = 1;
        other.StiffnessFactors[BM_F_IY] = 0.7;
        pqShell4 s;
        s.Id = 1;
        // Nodes 1, 2, 4, 3 walk round the bottom face: (0,0), (1,0), (1,1), (0,1). In plain number
        // order the sides would cross.
        s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 4, s.Nodes[3] = 3;
        s.StiffnessFactors[SH_F_MXX] = 0.25;
        Doc.Shell4s.push_back(s);
        pqBrick k;
        k.Id = 1;
        for (int i = 0; i < 8; ++i)
            k.Nodes[i] = i + 1;
        Doc.Bricks.push_back(k);
        b.Support(1, "111111");
        // A prescribed displacement on a restrained direction, so the support carries a value as
        // well as its flags.
        Doc.Supports.back().Displacement[2] = -0.01;
        pqMultiDofConstraint c;
        c.Id = 1;
        c.Nodes[0] = 5, c.Nodes[1] = 6, c.Dofs[0] = DIR_X, c.Dofs[1] = DIR_OZ, c.Values[0] = 1, c.Values[1] = -1;
        Doc.MultiDofConstraints.push_back(c);
        pqSpring spring;
        spring.Id = 2;
        spring.K[2] = 1000;
        // Seven characters are six direction flags and the terminating zero. The release strings
        // further down are copied the same way.
        std::copy_n("010000", 7, spring.Nonlinear);
        Doc.NodalSprings.push_back(spring);
        // One spring object serves three lists and keeps what was set before. The nodal spring has
        // K[2] = 1000, the line spring adds K[1] = 50, and the surface spring adds K[0] = 7, so
        // the last carries 7, 50 and 1000 and all three keep the nonlinear flags.
        spring.Id = 1;
        spring.K[1] = 50;
        Doc.LineSprings.push_back(spring);
        spring.K[0] = 7;
        Doc.Shell4Springs.push_back(spring);
        pqCoupledSpring coupled;
        coupled.Id = 3;
        // Each term gets its own value, 1, 2, 3 and on, so two terms written in the wrong order
        // change the golden text.
        for (int i = 0; i < pqCoupledSpring::TermCount; ++i)
            coupled.K[i] = i + 1;
        Doc.CoupledSprings.push_back(coupled);
        pqRels release;
        release.Id = 2;
        std::copy_n("000001", 7, release.StartRelease);
        std::copy_n("000011", 7, release.EndRelease);
        Doc.Releases.push_back(release);
        pqDiaphragm d;
        d.Id = 1;
        d.Type = DIAPHRAGM_XY;
        d.Nodes[0] = 5, d.Nodes[1] = 6, d.Nodes[2] = 7, d.Nodes[3] = 8;
        Doc.Diaphragms.push_back(d);
        d.Type = DIAPHRAGM_GENERIC;
        // The object is reused from the first diaphragm, so the last two nodes are set to zero.
        // Without that, nodes 7 and 8 would stay in the generic one.
        d.Nodes[0] = 1, d.Nodes[1] = 2, d.Nodes[2] = 0, d.Nodes[3] = 0;
        Doc.Diaphragms.push_back(d);
        // Load cases were cleared above, so naming a case here creates it. First use sets the
        // order: DEAD takes index 0 and LIVE index 1, which the indexed accesses below depend on.
        b.NodalLoad("DEAD", 2, DIR_Z, -10);
        b.NodalLoad("DEAD", 4, DIR_Z, -10);
        b.NodalLoad("LIVE", 2, DIR_X, 5);
        Doc.LoadCases[1].Description = "LIVE";
        Doc.LoadCases[1].Flag = 1;
        // Taken only after both cases exist, since adding a case can move the list's elements. No
        // case is added while this reference is in use.
        pqCaseLoad& dead = Doc.CaseLoads[0];
        pqPtLoad pt;
        pt.Id = 1, pt.Direction = DIR_Z, pt.Distance = 0.5, pt.Value = -3, pt.CoordSystem = COORD_LOCAL;
        dead.PointLoads.push_back(pt);
        pqLnLoad ln;
        ln.Id = 1, ln.Direction = DIR_Y, ln.Value[0] = -1, ln.Value[1] = -2, ln.CoordSystem = COORD_PROJECTED;
        dead.LineLoads.push_back(ln);
        dead.MemberThermalLoads.push_back({1, 0, 20});
        dead.Shell4ThermalLoads.push_back({1, 0, 15});
        dead.BrickThermalLoads.push_back({1, 0, 10});
        pqShellLoad sl;
        sl.Id = 1, sl.Direction = DIR_Z, sl.Value = -4;
        dead.Shell4Loads.push_back(sl);
        dead.Shell3Loads.push_back(sl);
        pqAreaload area;
        // The same walk round a face as the shell's, one level up: 5, 6, 8, 7 goes round the top
        // of the cube.
        area.Id = 1, area.Nodes[0] = 5, area.Nodes[1] = 6, area.Nodes[2] = 8, area.Nodes[3] = 7;
        area.Direction = DIR_Z, area.Value = -2.5, area.Distribution = AREA_SIDES_BC_AD;
        dead.AreaLoads.push_back(area);
        pqLoadComb comb;
        comb.Label = "1.2D+1.6L";
        comb.PDelta = 1;
        comb.Terms = {{"DEAD", 1.2}, {"LIVE", 1.6}};
        Doc.LoadCombinations.push_back(comb);
        // The combination went straight into the list, so the document has to be told before the
        // program is written.
        Doc.OnLoadCombinationsChanged();
        Doc.Masses.push_back({5, 0, DIR_X, 12.5});
        Doc.Masses.push_back({5, 0, DIR_Y, 12.5});
        Doc.GravitySettings = {0, DIR_Z, -1.0};
        Doc.AnalysisOptions.MaximumPDeltaIterations = 5;
        pqResponseSpectrumSettings& rs = Doc.ResponseSpectrumSettings;
        // The quotes in the name have to come out escaped in the C# string, and the golden text
        // holds them to that. The three points are pairs of numbers; the second spectrum has a
        // different flag and a single point.
        rs.Spectra[0] = {"IBC 2018 \"site D\"", 0, {{0.0, 0.4}, {0.2, 1.0}, {1.0, 0.3}}};
        rs.Spectra[1] = {"Built-in", 1, {{0.0, 0.5}}};
        rs.ModalCombination = MODAL_SRSS;
    }

    // With TRELVO_UPDATE_GOLDEN set, the file is rewritten first and then compared with itself, so
    // such a run passes whatever the generator wrote. The differences have to be read in version
    // control before they are kept.
    void ExpectGolden(const std::string& name, const std::string& text)
    {
        const std::string path = GoldenDir + name;
        if (std::getenv("TRELVO_UPDATE_GOLDEN")) {
            fs::create_directories(GoldenDir);
            std::ofstream(path, std::ios::binary) << text;
        }
        // A plain truth check instead of EXPECT_EQ, which would print both whole programs on
        // failure.
        EXPECT_TRUE(text == ReadFile(path)) << name << " differs from the program written; diff it";
    }
};

TEST_F(SolverCodeExport, GoldenPrograms)
{
    // The first two programs come from one loaded model and differ in their flags alone, so a
    // difference between those files is the analysis and result part. The model is then emptied
    // and rebuilt for the third.
    OpenFrame3d();
    ExpectGolden("frame3d_static.cs", Program(1, 0, 0, 0, "frame3d"));
    ExpectGolden("frame3d_all.cs", Program(1, 1, 1, 1, "frame3d"));
    Doc.Units = ConsistentMetric();
    Doc.DeleteContents();
    BuildEveryRecordKind();
    ExpectGolden("every_record.cs", Program(1, 1, 1, 1));
}

// One row of the table below. The change is applied to an emptied document with default units and
// options, then the program is written with the flags and searched. Matches are by substring, so
// an entry with tabs and newlines also pins indentation and which lines follow each other.
struct EdgeCase {
    const char* name;
    std::function<void(CMainDoc&)> change;
    int flags[4];
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

TEST_F(SolverCodeExport, SectionEdgeCases)
{
    const std::string none = "\t\t\t// define ";
    // Many rows are about a section being there or not. Asking for the response spectrum alone
    // also brings the frequency analysis and its options, since the spectrum builds on the modes,
    // while static results stay out. A NaN factor has to be spelled double.NaN, because its usual
    // printed form is no C# literal.
    const EdgeCase cases[] = {
        {"consistent metric",
         [](CMainDoc& d) { d.Units = ConsistentMetric(); },
         {0, 0, 0, 0},
         {"\t\t\t// N; m; rad, celsius\n\t\t\tsolver.setConsistentMetricUnits();\n\n"},
         {"setConsistentEnglishUnits", "// lb; in"}},
        {"a new model is consistent English",
         [](CMainDoc&) {},
         {0, 0, 0, 0},
         {"\t\t\t// lb; in; rad, fahrenheit\n\t\t\tsolver.setConsistentEnglishUnits();\n"},
         {}},
        {"empty lists",
         [](CMainDoc& d) {
             // With no load case, the heading is still written and an empty case load list is
             // still handed to the solver. Sections for optional records such as supports or
             // springs disappear together with their headings.
             d.LoadCases.clear();
             d.CaseLoads.clear();
         },
         {0, 0, 0, 0},
         {"// define materials", "// define sections", "// define thickness", "// define nodes", "// define load cases",
          "// define load combinations",
          "\t\t\tList<zelCaseLoadCli> listCaseLoad = new "
          "List<zelCaseLoadCli>();\n\n\t\t\tsolver.setCaseLoads(listCaseLoad);\n\n"},
         {"// define beams", "// define shells", "// define bricks", "// define supports", "// define multi",
          "// define nodal springs", "// define coupled", "// define line", "// define surface", "// define moment",
          "// define rigid", "// define nodal masses", "zelCaseLoadCli caseload"}},
        {"plain member",
         [](CMainDoc& d) { StructBuilder(d).Beam(7, 1, 2); },
         {0, 0, 0, 0},
         {"beam7.setProperties(1, 1, 0);\n\t\t\tlistBeam.Add(beam7);"},
         {"setCrackingFactor", "setStiffnessModification"}},
        {"cracked member",
         [](CMainDoc& d) { StructBuilder(d).Beam(7, 1, 2).CrackingFactor = 0.35; },
         {0, 0, 0, 0},
         {"beam7.setCrackingFactor(0.35);"},
         {"setStiffnessModification"}},
        {"factor not a number",
         [](CMainDoc& d) { StructBuilder(d).Beam(7, 1, 2).StiffnessFactors[3] = std::nan(""); },
         {0, 0, 0, 0},
         {"beam7.setStiffnessModificationFactor(1,1,1,double.NaN,1,1);"},
         {}},
        {"no self weight, Z up",
         [](CMainDoc& d) {
             d.VerticalAxis = 1;
             // A zero multiplier drops the gravity section. The expected text joins the vertical
             // axis call directly to the report options, so anything written between them fails
             // the row.
             d.GravitySettings.Multiplier = 0;
         },
         {0, 0, 0, 0},
         {"\t\t\tsolver.setUseZAsVerticalAxis(true);\n\t\t\t// set report options"},
         {"// set gravity"}},
        {"ids negative and repeated (a file's load cases all -1)",
         [](CMainDoc& d) {
             // A minus sign can't stand in a C# name, so id -1 gives loadcase_1, and the second
             // one with that id gets a count and becomes loadcase_1_2. Only the variable name
             // changes: setId still receives -1. A repeated material 1 becomes mat1_2 by the same
             // rule.
             d.LoadCases[0].Id = -1;
             d.LoadCases.push_back(d.LoadCases[0]);
             // Keeps one case load entry for each load case after the copy was added.
             d.CaseLoads.resize(d.LoadCases.size());
             d.Materials.push_back(d.Materials[0]);
             pqNd n;
             n.Id = -3;
             d.Nodes.insert(d.Nodes.begin(), n);
         },
         {0, 0, 0, 0},
         {"zelLoadCaseCli loadcase_1 = new zelLoadCaseCli();\n\t\t\tloadcase_1.setId(-1);",
          "zelLoadCaseCli loadcase_1_2 = new zelLoadCaseCli();\n\t\t\tloadcase_1_2.setId(-1);",
          "listLoadCase.Add(loadcase_1_2);", "zelMaterialCli mat1_2 = new", "zelNodeCli node_3 = new zelNodeCli();\n"
          "\t\t\tnode_3.setId(-3);"},
         {"loadcase-1", "node-3"}},
        {"model type 8",
         [](CMainDoc& d) { d.AnalysisOptions.ModelType = 8; },
         {0, 0, 0, 0},
         {"int modelType = (int)zelDofEnum.Unknown;"},
         {}},
        {"label with a quote and a backslash",
         [](CMainDoc& d) { d.Materials[0].Label = "Steel \"A36\" \\ 1"; },
         {0, 0, 0, 0},
         {"mat1.setProperties(\"Steel \\\"A36\\\" \\\\ 1\", "},
         {}},
        {"P-Delta count -1",
         [](CMainDoc& d) { d.AnalysisOptions.MaximumPDeltaIterations = static_cast<uint32_t>(-1); },
         {1, 0, 0, 0},
         {"int nMaximumPDeltaIterations = 4294967295;"},
         {}},
        {"only static",
         [](CMainDoc&) {},
         {1, 0, 0, 0},
         {"// set analysis options",
          "\t\t\t// run static analysis\n\t\t\tbool bRunAnalysis = solver.runStaticAnalysis();\n"
          "\t\t\tif (!bRunAnalysis)\n\t\t\t{\n\t\t\t\tConsole.WriteLine(\"Error running static "
          "analysis... \" + sInputFileName);\n\t\t\t\treturn;\n\t\t\t}\n\n",
          "// list displacements", "// list support reactions", "// list multi-dof constraint reactions",
          "\t\t\tfor(int iComb = 0; iComb < listCombResult.Count; iComb++)"},
         {"// set frequency analysis options", "// set response spectrum", "// run frequency", "// extract eigen",
          "// list nodal spring", "// list internal forces"}},
        {"only response spectrum",
         [](CMainDoc&) {},
         {0, 0, 1, 0},
         {"// set frequency analysis options", "// set response spectrum analysis options", "// run frequency analysis",
          "\t\t\t// run spectrum analysis analysis\n",
          "Console.WriteLine(\"Error running spectrum analysis analysis... \" + sInputFileName);",
          "\t\t\t// new load combinations may be generated by response spectrum "
          "analysis\n\t\t\tsolver.getLoadCombinations(ref "
          "listLoadComb);\n\n",
          "// extract eigen results", "// extract response spectrum results"},
         {"// run static", "// extract static results", "// list displacements"}},
        {"only report",
         [](CMainDoc&) {},
         {0, 0, 0, 1},
         {"\t\t\t// run report\n\t\t\tbool bRunReport = solver.runReport();\n\t\t\tif (!bRunReport)\n\t\t\t{\n"
          "\t\t\t\tConsole.WriteLine(\"Error running report... \" + sInputFileName);\n\t\t\t\treturn;\n\t\t\t}\n\n"},
         {"// set analysis options", "// run static", "// extract"}},
        {"shells only, static",
         [](CMainDoc& d) {
             // The shell needs no real nodes, as the program is only searched and not compiled.
             // Result listings follow the element kinds in the model, so shell forces are listed
             // while beams and bricks are not.
             pqShell4 s;
             s.Id = 1;
             d.Shell4s.push_back(s);
         },
         {1, 0, 0, 0},
         {"// list shell internal forces"},
         {"// list internal forces and moments at beam", "// list brick"}},
    };
    // All rows share one document, so units, options, gravity and axis are put back by hand before
    // each change. Otherwise the Z-up row, for one, would leak into those after it.
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Doc.DeleteContents();
        Doc.Units = pqUnit();
        Doc.AnalysisOptions = {};
        Doc.GravitySettings = {};
        Doc.VerticalAxis = 0;
        c.change(Doc);
        const std::string text = Program(c.flags[0], c.flags[1], c.flags[2], c.flags[3]);
        for (const std::string& s : c.present)
            EXPECT_NE(text.find(s), std::string::npos) << s;
        for (const std::string& s : c.absent)
            EXPECT_EQ(text.find(s), std::string::npos) << s;
    }
}

TEST_F(SolverCodeExport, ClassNameProposals)
{
    // Folders are cut off, spaces are dropped, and other characters that can't stand in a name
    // become underscores: in "My Frame (B)-A" both brackets and the hyphen do, giving
    // MyFrame_B__A. A name starting with a digit gets an underscore in front. Backslashes separate
    // folders in the drive path, but the lone one in "\Frame" is treated as part of the name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Models\\My Frame (B)-A", "MyFrame_B__A"},
        {"/home/user/Models/My Frame (B)-A", "MyFrame_B__A"},
        {"My Frame (B)-A", "MyFrame_B__A"},
        {"\\Frame", "_Frame"},
        {"/data/3 bay.frame+1", "_3bay_frame_1"},
        {"/data/Bridge\"; x", "Bridge__x"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ProposedSolverClassName(path).str(), name) << path;
}

TEST_F(SolverCodeExport, DialogRefusesNamesThatCannotStandInCSharp)
{
    // A namespace may be several names joined by dots, and each part has to hold up by itself, so
    // a doubled or trailing dot is refused. The class is a single name: no leading digit, no
    // space, no keyword.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"zelSolverVornTestCSharp", "Frame3d", true},
        {"Company.Project.Models", "_3bay", true},
        {"Company..Models", "Frame", false},
        {"Company.", "Frame", false},
        {"", "Frame", false},
        {"zelSolverVornTestCSharp", "3bay", false},
        {"zelSolverVornTestCSharp", "My Frame", false},
        {"zelSolverVornTestCSharp", "class", false},
        {"zelSolverVornTestCSharp", "A\");", false},
    };
    for (const auto& [ns, cls, accepted] : cases) {
        CGenerateSolverVornSourceCodeDlg dialog;
        dialog.Namespace = ns;
        dialog.ClassName = cls;
        CString reason;
        EXPECT_EQ(dialog.OnAccept(&reason), accepted) << ns << " " << cls;
        // A reason is given exactly when the dialog refuses, so a refusal is never silent and an
        // accepted input leaves no text behind.
        EXPECT_EQ(reason.IsEmpty(), accepted);
    }
}

TEST_F(SolverCodeExport, CommandWritesBesideTheModelAndTellsWhere)
{
    // The answer is queued before the command runs, because the dialog opens and closes inside
    // Run. The dialog's own proposals are accepted unchanged, so the class and namespace checked
    // below are its defaults.
    Host.ExpectOk("CGenerateSolverVornSourceCodeDlg");
    Run(ID_GENERATESOLVERVORNSOURCECODE);
    const std::string path = Doc.ModelBasePath + ".cs";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Generated code is saved in " + path);
    const std::string text = ReadFile(path);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // "starts with" test.
    EXPECT_EQ(text.rfind("/////", 0), 0u);  // no byte-order mark
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("\tpublic class MyModel\n"), std::string::npos);
    EXPECT_NE(text.find("namespace zelSolverVornTestCSharp\n"), std::string::npos);
}

// The solver API takes no Shell3s: the command names what it left out, as the DXF export does.
TEST_F(SolverCodeExport, WhatTheProgramLeavesOutIsNamed)
{
    Host.ExpectOk("CGenerateSolverVornSourceCodeDlg");
    Run(ID_GENERATESOLVERVORNSOURCECODE);
    // The first run is the control: with no Shell3 records, the history must not mention anything
    // left out.
    for (const CString& line : Doc.CommandState.History)
        EXPECT_EQ(line.Find("left out"), -1) << "nothing to name: " << line;

    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 1, 0, 0);
    b.Node(3, 0, 1, 0);
    pqShell3 t;
    t.Id = 1;
    t.Nodes[0] = 1, t.Nodes[1] = 2, t.Nodes[2] = 3;
    Doc.Shell3s.push_back(t);
    pqSpring spring;
    spring.Id = 1;
    Doc.Shell3Springs.push_back(spring);
    pqShellLoad load;
    load.Id = 1;
    ASSERT_FALSE(Doc.CaseLoads.empty());
    // The same load twice on one shell: the count in the report is of loads, 2, and not of the
    // shells they act on.
    Doc.CaseLoads[0].Shell3Loads = {load, load};
    // Drops the first run's message, so the count of one below belongs to the second run.
    Host.ClearRecords();
    Host.ExpectOk("CGenerateSolverVornSourceCodeDlg");
    Run(ID_GENERATESOLVERVORNSOURCECODE);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Generated code is saved in " + Doc.ModelBasePath + ".cs");
    ASSERT_FALSE(Doc.CommandState.History.empty());
    // What was left out goes to the command history only. The message box above reads the same as
    // for a complete export.
    EXPECT_EQ(Doc.CommandState.History.back(),
              "Source export: left out: 1 Shell3s, 1 Shell3 springs, 2 Shell3 surface loads.");
}

TEST_F(SolverCodeExport, RefusalsWriteNothing)
{
    // Reinforcement area and linear moment are not compared: still consistent English.
    Doc.Units.UnitIds[UNIT_REINFORCEMENT_AREA] = 7;
    // Both slots now differ from consistent English, yet the message expected below lists the
    // temperature alone, as these two take no part in the comparison.
    Doc.Units.UnitIds[UNIT_LINEAR_MOMENT] = 54;
    EXPECT_TRUE(Doc.Units.IsConsistentEnglish());
    // A temperature in C is in none of the four systems.
    Doc.Units.UnitIds[UNIT_TEMPERATURE] = 104;
    Host.ExpectOk("CGenerateSolverVornSourceCodeDlg");
    Run(ID_GENERATESOLVERVORNSOURCECODE);
    ASSERT_EQ(Messages().size(), 1u);
    // The nearest system is named with the one slot that is off from it.
    EXPECT_EQ(Messages()[0],
              "The current model unit system is not standard (default) english, standard (default) metric, consistent "
              "english or consistent metric.  You must convert the unit system to one of these four unit systems "
              "before generating code.\n\nNearest is consistent english, which differs in:\n"
              + std::string(QuantityNameTable[UNIT_TEMPERATURE].Name) + ": " + UnitNameTable[104] + " here, "
              + UnitNameTable[103] + " there");
    EXPECT_FALSE(fs::exists(Doc.ModelBasePath + ".cs"));

    Host.ClearRecords();
    // Valid units again, so the missing folder is the only thing left that can stop the command.
    Doc.Units = pqUnit();
    Doc.ModelBasePath = (Box.Root() / "no such folder" / "model").string();
    Host.ExpectOk("CGenerateSolverVornSourceCodeDlg");
    Run(ID_GENERATESOLVERVORNSOURCECODE);
    ASSERT_EQ(Messages().size(), 1u);
    // The system's reason follows on a line of its own.
    const std::string opening = "Error opening file " + Doc.ModelBasePath + ".cs.\n";
    EXPECT_EQ(Messages()[0].rfind(opening, 0), 0u) << Messages()[0];
    // Some text must follow the opening line. Its wording comes from the system and varies between
    // platforms, so only its presence is tested.
    EXPECT_GT(Messages()[0].size(), opening.size());

    Host.ClearRecords();
    // The path still points into the missing folder, so a command that went on after Cancel would
    // raise the error message again. No message means it stopped at the dialog.
    Host.ExpectCancel("CGenerateSolverVornSourceCodeDlg");
    Run(ID_GENERATESOLVERVORNSOURCECODE);
    EXPECT_TRUE(Messages().empty());
}

// The four unit predicates, each against the set its header names: a swapped slot or system
// shows as a wrong answer.
TEST_F(SolverCodeExport, UnitSystems)
{
    pqUnit english;
    const int32_t ids[UnitSlotCount] = {1, 0, 16, 40, 24, 56, 70, 0, 101, 103, 71, 86, 5, 69, 37, 105, 71, 87};
    std::copy(std::begin(ids), std::end(ids), english.UnitIds);
    // Expected answers are in the order English, metric, consistent English, consistent metric.
    // Exactly one is true in each row, so a predicate that also accepts a neighbouring system is
    // caught.
    const std::pair<pqUnit, std::array<bool, 4>> cases[] = {
        {english, {true, false, false, false}},
        {StandardMetric(), {false, true, false, false}},
        {pqUnit(), {false, false, true, false}},
        {ConsistentMetric(), {false, false, false, true}},
    };
    for (const auto& [u, expected] : cases) {
        EXPECT_EQ(u.IsEnglish(), expected[0]);
        EXPECT_EQ(u.IsMetric(), expected[1]);
        EXPECT_EQ(u.IsConsistentEnglish(), expected[2]);
        EXPECT_EQ(u.IsConsistentMetric(), expected[3]);
    }
    for (int slot = 0; slot < UnitSlotCount; ++slot) {
        pqUnit u = StandardMetric();
        // No slot of the standard metric set holds 136, so this breaks one slot at a time.
        // IsMetric has to turn false for each slot except the two left out of the comparison.
        u.UnitIds[slot] = 136;
        const bool compared = slot != UNIT_LINEAR_MOMENT && slot != UNIT_REINFORCEMENT_AREA;
        EXPECT_EQ(u.IsMetric(), !compared) << slot;
    }
}

// Adds a real C# compiler to the fixture. Text comparison can't tell whether a program is valid
// C#; these tests compile it against the stub, and some also run it and read back what the stub
// recorded.
class SolverCodeCompile : public SolverCodeExport {
protected:
    void SetUp() override
    {
        // The base goes first, as it prepares the document and the test folder. If mcs is missing,
        // the skip returns from SetUp before the stub is written and the test body doesn't run.
        SolverCodeExport::SetUp();
        if (Shell("mcs --version").first != 0)
            GTEST_SKIP() << "mcs is not installed (scripts/setup installs mono-mcs)";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the compiler reads it. The tests below write their sources the
        // same way.
        std::ofstream(Box.Root() / "Api.cs") << SolverCodeStubApi;
    }
    // The source argument goes into the command unquoted, so the caller quotes each path and may
    // pass several, as the tests with a separate Main do. The output and stub paths are quoted
    // here. A "library" needs no entry point; an "exe" needs a Main among the sources.
    std::pair<int, std::string> Compile(const std::string& source, const std::string& target, const std::string& out)
    {
        const fs::path stub = Box.Root() / "Api.cs";
        return Shell("mcs -nologo -warn:0 -target:" + target + " -out:'" + out + "' '" + stub.string() + "' " + source);
    }
};

TEST_F(SolverCodeCompile, EveryGoldenProgramCompiles)
{
    // Compiles the stored files and not freshly written text, so it vouches for the generator only
    // together with GoldenPrograms, which ties the two.
    for (const char* name : {"frame3d_static.cs", "frame3d_all.cs", "every_record.cs"}) {
        const auto [status, output] =
            Compile("'" + GoldenDir + name + "'", "library", (Box.Root() / (std::string(name) + ".dll")).string());
        EXPECT_EQ(status, 0) << name << "\n" << output;
    }
}

// The shipped example has two load cases of id -1: the command writes a program that compiles.
TEST_F(SolverCodeCompile, TheShippedSlabExampleCompiles)
{
    const fs::path path = Box.Root() / "slab_rc.trv";
    fs::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/slab_rc.trv", path);
    ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
    ASSERT_EQ(Doc.LoadCases.size(), 2u);
    // Checks the premise: if the example's ids became distinct, the test would pass without trying
    // the repeated name.
    ASSERT_EQ(Doc.LoadCases[0].Id, Doc.LoadCases[1].Id);
    // Static analysis is switched on in the dialog, so the result listing is compiled along with
    // the model.
    Host.ExpectOk("CGenerateSolverVornSourceCodeDlg", {{"StaticAnalysis", "1"}});
    Run(ID_GENERATESOLVERVORNSOURCECODE);
    // Read after the document was opened and the command has run, so it is the path the command
    // used.
    const std::string program = Doc.ModelBasePath + ".cs";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Generated code is saved in " + program);
    const auto [status, output] =
        Compile("'" + program + "'", "library", (Box.Root() / "slab_rc.dll").string());
    EXPECT_EQ(status, 0) << output;
}

// Ids that are negative or repeat in every section still give one declaration per name.
TEST_F(SolverCodeCompile, OddIdsCompile)
{
    Doc.Units = ConsistentMetric();
    Doc.DeleteContents();
    BuildEveryRecordKind();
    for (pqLoadCase& c : Doc.LoadCases)
        c.Id = -1;
    // Each list gets a repeat of its first record and some also a negative id. Materials 1, -2 and
    // 1 become mat1, mat_2 and mat1_2, so the sign mark and the repeat count have to stay apart.
    // One clash is enough to fail, because C# refuses two locals of the same name in a scope.
    Doc.Materials.push_back(Doc.Materials[0]);
    Doc.Materials.back().Id = -2;
    Doc.Materials.push_back(Doc.Materials[0]);
    Doc.Sections.push_back(Doc.Sections[0]);
    Doc.Thicknesses.push_back(Doc.Thicknesses[0]);
    Doc.Nodes.push_back(Doc.Nodes[0]);
    Doc.Beams.push_back(Doc.Beams[0]);
    Doc.Shell4s.push_back(Doc.Shell4s[0]);
    Doc.Bricks.push_back(Doc.Bricks[0]);
    Doc.Supports.push_back(Doc.Supports[0]);
    // The lowest 32-bit value has no positive counterpart in that type, so a name made by negating
    // the id would overflow here.
    Doc.Supports.back().Id = std::numeric_limits<int32_t>::min();
    Doc.MultiDofConstraints.push_back(Doc.MultiDofConstraints[0]);
    Doc.NodalSprings.push_back(Doc.NodalSprings[0]);
    Doc.LineSprings.push_back(Doc.LineSprings[0]);
    Doc.Shell4Springs.push_back(Doc.Shell4Springs[0]);
    Doc.CoupledSprings.push_back(Doc.CoupledSprings[0]);
    // Gives the ids 3, -3, 3 in that order: the negative one sits between the pair that repeats.
    Doc.CoupledSprings.back().Id = -3;
    Doc.CoupledSprings.push_back(Doc.CoupledSprings[0]);
    Doc.Releases.push_back(Doc.Releases[0]);
    std::ofstream(Box.Root() / "Odd.cs") << Program(1, 1, 1, 1, "Odd");
    const auto [status, output] =
        Compile("'" + (Box.Root() / "Odd.cs").string() + "'", "library", (Box.Root() / "Odd.dll").string());
    EXPECT_EQ(status, 0) << output;
}

// The label is a string of the running program, not code in it.
TEST_F(SolverCodeCompile, ALabelStaysAString)
{
    // Pasted in raw, this text would end the string and the call and then add a statement of its
    // own that deletes the file x. Escaped, it is just a label that contains those characters.
    const std::string label = "\"); System.IO.File.Delete(\"x";
    Doc.Materials[0].Label = label;
    Doc.LoadCases[0].Label = "tab\there \\ \"quoted\"";
    std::ofstream(Box.Root() / "Program.cs") << Program(0, 0, 0, 0, "Injected");
    // The file such a statement would delete. It exists before the run so that its survival means
    // something.
    std::ofstream(Box.Root() / "x") << "kept";
    // Main runs the generated verify() and then prints the labels that the stub kept. The square
    // brackets mark both ends, so a label cut short or lengthened doesn't match.
    std::ofstream(Box.Root() / "Main.cs")
        << "public static class EntryPoint { public static void Main() { zelSolverVornTestCSharp.Injected.verify(); "
           "System.Console.WriteLine(\"LABEL[\" + zelSolverVornCli.zelSolverVornClass.Materials[0].Label + \"]\"); "
           "System.Console.WriteLine(\"CASE[\" + zelSolverVornCli.zelSolverVornClass.LoadCases[0].Label + \"]\"); } "
           "}\n";
    const std::string exe = (Box.Root() / "Injected.exe").string();
    const auto [status, output] = Compile(
        "'" + (Box.Root() / "Program.cs").string() + "' '" + (Box.Root() / "Main.cs").string() + "'", "exe", exe);
    ASSERT_EQ(status, 0) << output;
    // Runs inside the test folder because the label names x without a path; from elsewhere the
    // last check would pass whatever happened.
    const auto [runStatus, printed] = Shell("cd '" + Box.Root().string() + "' && mono '" + exe + "'");
    ASSERT_EQ(runStatus, 0) << printed;
    EXPECT_NE(printed.find("LABEL[" + label + "]"), std::string::npos) << printed;
    EXPECT_NE(printed.find("CASE[tab\there \\ \"quoted\"]"), std::string::npos) << printed;
    EXPECT_TRUE(fs::exists(Box.Root() / "x"));
}

// Loads at fractions and at lengths along members of 10 m and 4 m: the running program hands
// the API each at its place, read as a fraction of the member.
TEST_F(SolverCodeCompile, MemberLoadsLandWhereTheModelHasThem)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 10, 0, 0);
    b.Node(3, 10, 0, 4);
    b.Beam(1, 1, 2);
    b.Beam(2, 2, 3);
    ASSERT_FALSE(Doc.CaseLoads.empty());
    // The place is the expected position as a length from the member's start, whatever way the
    // distance was given.
    struct Point {
        int member;
        int32_t type;
        double distance, place;
    };
    // The first two rows use the same 0.25: as a fraction of the 10 long member it lies at 2.5, as
    // a length it stays at 0.25 and must reach the API as 0.025. The last row puts a load at the
    // very end of member 2, a fraction of 4 / 4 = 1.
    const Point points[] = {{1, DISTANCE_RELATIVE, 0.25, 2.5},
                            {1, DISTANCE_ABSOLUTE, 0.25, 0.25},
                            {1, DISTANCE_ABSOLUTE, 2.5, 2.5},
                            {2, DISTANCE_ABSOLUTE, 1.0, 1.0},
                            {2, DISTANCE_ABSOLUTE, 4.0, 4.0}};
    for (const Point& p : points) {
        pqPtLoad l;
        l.Id = p.member, l.DistanceType = p.type, l.Distance = p.distance, l.Value = -20, l.Direction = DIR_Z;
        Doc.CaseLoads[0].PointLoads.push_back(l);
    }
    struct Line {
        int member;
        int32_t type;
        double from, to, placeFrom, placeTo;
    };
    // For lengths both ends are divided by the member's length: 2.5 and 7.5 on member 1 become
    // 0.25 and 0.75, and 0 to 2 on member 2 becomes 0 to 0.5. The middle row is already in
    // fractions and passes unchanged.
    const Line lines[] = {{1, DISTANCE_ABSOLUTE, 2.5, 7.5, 2.5, 7.5}, {1, DISTANCE_RELATIVE, 0.1, 0.9, 1, 9},
                          {2, DISTANCE_ABSOLUTE, 0, 2, 0, 2}};
    for (const Line& k : lines) {
        pqLnLoad l;
        l.Id = k.member, l.DistanceType = k.type, l.Distance[0] = k.from, l.Distance[1] = k.to;
        l.Value[0] = l.Value[1] = -5, l.Direction = DIR_Z;
        Doc.CaseLoads[0].LineLoads.push_back(l);
    }
    std::ofstream(Box.Root() / "Program.cs") << Program(0, 0, 0, 0, "Loads");
    // Point loads are printed before line loads, and the reading loops below depend on that order.
    // The "R" format keeps enough digits to restore the same double, and the invariant culture
    // keeps the decimal point that the C++ stream expects.
    std::ofstream(Box.Root() / "Main.cs")
        << "using zelSolverVornCli; public static class EntryPoint { public static void Main() { "
           "zelSolverVornTestCSharp.Loads.verify(); var c = zelSolverVornClass.CaseLoads[0]; "
           "foreach (var p in c.PointLoads) System.Console.WriteLine(\"P \" + p.Member + \" \" + "
           "p.Distance.ToString(\"R\", System.Globalization.CultureInfo.InvariantCulture)); "
           "foreach (var l in c.LineLoads) System.Console.WriteLine(\"L \" + l.Member + \" \" + "
           "l.Distance1.ToString(\"R\", System.Globalization.CultureInfo.InvariantCulture) + \" \" + "
           "l.Distance2.ToString(\"R\", System.Globalization.CultureInfo.InvariantCulture)); } }\n";
    const std::string exe = (Box.Root() / "Loads.exe").string();
    const auto [status, output] = Compile(
        "'" + (Box.Root() / "Program.cs").string() + "' '" + (Box.Root() / "Main.cs").string() + "'", "exe", exe);
    ASSERT_EQ(status, 0) << output;
    const auto [runStatus, printed] = Shell("cd '" + Box.Root().string() + "' && mono '" + exe + "'");
    ASSERT_EQ(runStatus, 0) << printed;

    // Indexed by member id, so entry 0 is a filler.
    const double length[3] = {0, 10, 4};
    // Skips whatever the program printed before the first point load. If no such line is found,
    // the minimum turns npos into the text's length: the stream is then empty and the first read
    // fails with the output shown, where substr(npos) would throw.
    std::istringstream calls(printed.substr(std::min(printed.find("\nP "), printed.size())));
    for (const Point& p : points) {
        std::string kind;
        int member = 0;
        double fraction = 0;
        ASSERT_TRUE(calls >> kind >> member >> fraction) << printed;
        EXPECT_EQ(kind, "P");
        EXPECT_EQ(member, p.member);
        // Multiplying the fraction by the length undoes the program's division. The small
        // tolerance covers the rounding of those two steps.
        EXPECT_NEAR(fraction * length[member], p.place, 1e-12) << printed;
    }
    for (const Line& k : lines) {
        std::string kind;
        int member = 0;
        double from = 0, to = 0;
        ASSERT_TRUE(calls >> kind >> member >> from >> to) << printed;
        EXPECT_EQ(kind, "L");
        EXPECT_EQ(member, k.member);
        EXPECT_NEAR(from * length[member], k.placeFrom, 1e-12) << printed;
        EXPECT_NEAR(to * length[member], k.placeTo, 1e-12) << printed;
    }
}

}  // namespace
