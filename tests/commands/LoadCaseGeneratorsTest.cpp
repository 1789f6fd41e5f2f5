// Pattern and moving loads through the document's routing with scripted dialogs: the cases and
// loads they make, checked by hand and by solving the beams they load, and the input they
// refuse without changing the model.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandMap.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "libs/zelFEM/LoadCaseGenerators.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

// Exercises the pattern and moving load generators on a three-span beam, mostly as commands with
// scripted dialogs and in places by direct calls. SetUp builds the beam and its cases, then resets
// the view's hints and the state count as the baseline for later checks. Accepted input is checked
// by the cases, loads and combinations appended after the two existing ones, and by reactions from
// the solver compared with closed formulas. Refused input must surface as a DialogScriptError and
// leave the written model text, the hints and the state count as they were.
class HintView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    std::vector<LPARAM> Hints;
    ViewSetting& GetViewSetting() override { return Settings; }
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

// A magnitude: Line() applies the minus sign, so reactions can be compared with positive fractions
// of W * L.
constexpr double W = 10.0;  // live line load, downwards
constexpr double L = 6.0;   // span

// A three-span beam along X on supports at x = 0, 6, 12, 18 (nodes 1, 2, 4, 5); the middle
// span is two members meeting at the free node 3 (member 3 runs from node 4 back to node 3).
// Live: W on every member and a point load on member 4. Combination ULS = 1.2 Dead + 1.6
// Live; SLS = Live. Members 1 to 4 selected. Moving loads use the same nodes.
class LoadCaseGenerators : public ::testing::Test {
protected:
    // Tests that loop over a table call this again for each row, so rows do not see each other's
    // changes.
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
        Doc.DeleteContents();
        Doc.LoadCases.clear();
        Doc.CaseLoads.clear();
        Doc.LoadCombinations.clear();
        // The expected reactions come from bending theory alone. Shear deformation would shift
        // them in a continuous beam by more than the tolerance.
        Doc.AnalysisOptions.ConsiderBeamShearDeformation = 0;
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, L, 0, 0);
        b.Node(3, 1.5 * L, 0, 0);
        b.Node(4, 2 * L, 0, 0);
        b.Node(5, 3 * L, 0, 0);
        b.Material(1, 29000, 0.0);
        b.Section(1, 10, 100, 100, 50);
        // Each entry is member id, first node, second node. Member 3 is reversed on purpose, so
        // the generators must handle a member that runs against the walk along the beam.
        for (auto [id, n1, n2] : {std::array {1, 1, 2}, {2, 2, 3}, {3, 4, 3}, {4, 4, 5}})
            b.Beam(id, n1, n2).Flags = RECORD_SELECTED;
        // The last digit leaves rotation in the plane of the beam free, so the ends are simple and
        // the beam is continuous over the inner supports. Only node 1 holds the beam along X.
        b.Support(1, "111110");
        for (int n : {2, 4, 5})
            b.Support(n, "011110");
        // Dead stays without loads. It serves as the constant term of ULS and as the case that the
        // pattern command must refuse.
        b.LoadCase("Dead");
        const int live = b.LoadCase("Live");
        for (int m = 1; m <= 4; ++m)
            Doc.CaseLoads[live].LineLoads.push_back(Line(m));
        pqPtLoad p;
        // As the only point load, it shows by its presence whether a pattern loads the last span.
        p.Id = 4;
        p.Direction = DIR_Y;
        p.Distance = 0.5;
        p.Value = -7;
        Doc.CaseLoads[live].PointLoads.push_back(p);
        b.Combination("ULS", {{"Dead", 1.2}, {"Live", 1.6}});
        b.Combination("SLS", {{"Live", 1.0}});
        Doc.OnLoadCasesChanged();
        Doc.NotifyModelChanged(-1);
        // Resets the baseline after building, so the tests see just what their command sends and
        // stores.
        View.Hints.clear();
        States = Doc.GetStateCount();
    }
    void TearDown() override { Doc.RemoveView(&View); }

    static pqLnLoad Line(int member)
    {
        pqLnLoad l;
        l.Id = member;
        l.Direction = DIR_Y;
        // Both end values are equal, which makes the load uniform.
        l.Value[0] = l.Value[1] = -W;
        return l;
    }
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // The model as the file would hold it. Comparing this text before and after a command covers
    // everything that is written, not just the lists a test thinks of.
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(r.name.str());
        return texts;
    }
    // Gives -1 for an unknown label. LineLoadMembers passes that to at(), which then throws
    // instead of reading a wrong case.
    int CaseIndex(const std::string& label) const
    {
        for (std::size_t i = 0; i < Doc.LoadCases.size(); ++i)
            if (Doc.LoadCases[i].Label == label)
                return static_cast<int>(i);
        return -1;
    }
    // Member ids of the case's line loads, in list order.
    std::vector<int> LineLoadMembers(const std::string& label) const
    {
        std::vector<int> ids;
        for (const pqLnLoad& l : Doc.CaseLoads.at(CaseIndex(label)).LineLoads)
            ids.push_back(l.Id);
        return ids;
    }
    // The vertical reaction at the node in the combination's solved results.
    double Reaction(std::size_t combination, int node) const
    {
        // Values[1] is the Y component, the vertical one in this model. A missing node fails the
        // test but returns 0, so the remaining checks still run.
        for (const pqResult6Val& r : Doc.CombinationResults.at(combination).SupportReactions)
            if (r.Id == node)
                return r.Values[1];
        ADD_FAILURE() << "no reaction at node " << node;
        return 0;
    }

    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    // Built from Host, so it must follow it. Doc and View come after both and are destroyed before
    // them.
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
    int States = 0;
};

}  // namespace

TEST_F(LoadCaseGenerators, PatternsOfAThreeSpanBeam)
{
    Host.ExpectOk("CPatternLoadDataDlg", {{"LiveCase", "Live"}, {"Combination", "ULS"}});
    Host.ExpectMessageBox(IDYES);
    Run(ID_PATTERNLOAD);
    // Five cases and five combinations arrive as one notification and one state, so a single undo
    // step covers them.
    ASSERT_EQ(View.Hints, std::vector<LPARAM> {0x7E0});
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    // Spans: members 1 | 2, 3 | 4 (node 3 has no support); P4 and P5 beside nodes 2 and 4.
    const struct {
        const char* label;
        std::vector<int> members;
        // Member 4 carries the point load, so the count is 1 exactly where the list of members
        // contains 4.
        std::size_t pointLoads;
        const char* description;
    } expected[] = {
        {"Live_P1", {1, 2, 3, 4}, 1, "Live on all spans"},
        {"Live_P2", {1, 4}, 1, "Live on odd spans"},
        {"Live_P3", {2, 3}, 0, "Live on even spans"},
        {"Live_P4", {1, 2, 3}, 0, "Live on the spans beside node 2"},
        {"Live_P5", {2, 3, 4}, 1, "Live on the spans beside node 4"},
    };
    // Dead and Live plus five patterns, and ULS and SLS plus five copies. The list of combination
    // results must grow along with the combinations.
    ASSERT_EQ(Doc.LoadCases.size(), 7u);
    ASSERT_EQ(Doc.CaseLoads.size(), 7u);
    ASSERT_EQ(Doc.LoadCombinations.size(), 7u);
    ASSERT_EQ(Doc.CombinationResults.size(), 7u);
    for (std::size_t k = 0; k < 5; ++k) {
        const auto& e = expected[k];
        const pqLoadCase& c = Doc.LoadCases[2 + k];
        EXPECT_EQ(c.Label, e.label);
        // Ids go on from the existing cases: Dead and Live take 1 and 2, so the first pattern gets
        // 3 at index 2.
        EXPECT_EQ(c.Id, static_cast<int>(3 + k));
        EXPECT_EQ(c.Description, e.description);
        EXPECT_EQ(LineLoadMembers(e.label), e.members) << e.label;
        // The load is copied at its full value. The factor 1.6 stays in the combination and must
        // not be applied to the load as well.
        EXPECT_EQ(Doc.CaseLoads[2 + k].LineLoads.front(), Line(e.members.front())) << e.label;
        EXPECT_EQ(Doc.CaseLoads[2 + k].PointLoads.size(), e.pointLoads) << e.label;
        const pqLoadComb& combo = Doc.LoadCombinations[2 + k];
        EXPECT_EQ(combo.Label, std::string("ULS_P") + std::to_string(k + 1));
        // Each new combination is ULS with Live swapped for the pattern: Dead keeps 1.2 and the
        // pattern takes over Live's 1.6.
        EXPECT_EQ(combo.Terms, (std::vector<pqLoadCombTerm> {{"Dead", 1.2}, {e.label, 1.6}}));
    }
    ASSERT_FALSE(Boxes().empty());
    // The 5 loads of the first pattern are the four line loads and the point load.
    EXPECT_NE(Boxes()[0].find("These 5 load cases will be created:\nLive_P1: all spans (5 loads)\nLive_P2: odd spans"),
              std::string::npos)
        << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("with 5 load combinations, ULS_P1 to ULS_P5."), std::string::npos);

    // The file keeps them.
    CMainDoc again;
    std::istringstream in(ModelText());
    again.ReadModelFile(in);
    EXPECT_EQ(again.LoadCases.size(), 7u);
    EXPECT_EQ(again.LoadCombinations[6].Terms, Doc.LoadCombinations[6].Terms);
}

// Solved with W alone on the patterns: the reaction at the end support against the
// three-moment equation for three equal spans (fractions of W L).
TEST_F(LoadCaseGenerators, PatternReactionsMatchTheThreeMomentEquation)
{
    // The fractions below hold for uniform load only, so the point load has to go.
    Doc.CaseLoads[1].PointLoads.clear();
    // SLS is Live with factor 1, so each generated combination gives the unfactored reaction of
    // its pattern.
    Host.ExpectOk("CPatternLoadDataDlg", {{"LiveCase", "Live"}, {"Combination", "SLS"}});
    Run(ID_PATTERNLOAD);
    Run(ID_RUN);
    ASSERT_TRUE(Doc.HasStaticSolution());
    // The end reaction is 1/2 if the first span is loaded, plus the moment at node 2 over W L².
    // Each loaded span beside an inner support adds -1/4 to its equation. For P4 these are 4B + C
    // = -1/2 and B + 4C = -1/4, so B = -7/60 and the reaction is 30/60 - 7/60 = 23/60. For P3 the
    // first span is empty and B = -1/20, so the end is held down.
    const double end[] = {0.4, 0.45, -1.0 / 20, 23.0 / 60, -1.0 / 30};
    // Results 0 and 1 belong to ULS and SLS; the patterns start at 2.
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(Reaction(2 + k, 1), end[k] * W * L, 1e-6 * W * L) << "P" << k + 1;
    // Both inner moments are -0.05 W L², so the empty middle span carries no shear and node 2
    // takes just 0.5 + 0.05 from the first span.
    EXPECT_NEAR(Reaction(2 + 1, 2), 0.55 * W * L, 1e-6 * W * L);  // odd spans: B takes 0.55 W L
}

namespace {

void SupportAtNode3(CMainDoc& d, const char* restraint)
{
    StructBuilder(d).Support(3, restraint);
    // Puts the new support between those of nodes 2 and 4, keeping the list in id order as SetUp
    // leaves it.
    std::sort(d.Supports.begin(), d.Supports.end(), [](const pqSupt& a, const pqSupt& b) { return a.Id < b.Id; });
}

}  // namespace

TEST_F(LoadCaseGenerators, PatternSpansBreakAtSupportsAndUnselectedMembersOnly)
{
    const struct {
        const char* what;
        // Applied to the fresh model before generating. The lambdas capture nothing, so they
        // convert to plain function pointers.
        void (*change)(CMainDoc&);
        std::size_t cases;
    } table[] = {
        {"as built", [](CMainDoc&) {}, 5},
        // A column meeting node 3 makes four spans: all, odd, even and three pairs.
        {"column at node 3",
         [](CMainDoc& d) {
             StructBuilder(d).Node(6, 1.5 * L, -3, 0);
             // Member 5 is not selected and takes no pattern load, but where it meets node 3 it
             // still divides members 2 and 3 into two spans.
             StructBuilder(d).Beam(5, 6, 3);
         },
         6},
        {"translation support at node 3", [](CMainDoc& d) { SupportAtNode3(d, "010000"); }, 6},
        {"rotation-only support at node 3", [](CMainDoc& d) { SupportAtNode3(d, "000111"); }, 5},
        // One span left: the odd spans are all spans, there are no even ones.
        {"only member 1",
         [](CMainDoc& d) {
             for (pqBm& m : d.Beams)
                 m.Flags = m.Id == 1 ? RECORD_SELECTED : 0;
         },
         1},
    };
    for (const auto& t : table) {
        SetUp();
        t.change(Doc);
        // Called directly with live case index 1 and no combination, given as -1; that is why the
        // combinations must come back empty.
        const GeneratedLoadCases g = GeneratePatternLoads(Doc, {1, -1});
        EXPECT_EQ(g.Cases.size(), t.cases) << t.what;
        EXPECT_EQ(g.Loads.size(), t.cases) << t.what;
        EXPECT_TRUE(g.Combinations.empty());
        TearDown();
    }
}

TEST_F(LoadCaseGenerators, BadInputIsRefusedAndNothingChanges)
{
    const struct {
        const char* dialog;
        HeadlessDialogHost::Values values;
        // Puts the fault into the model where the dialog values alone cannot cause it. Clearing
        // member 2's flag, for instance, leaves member 1 and members 3 and 4 as two separate runs.
        void (*change)(CMainDoc&);
        // Searched for within the exception text, so the host may add words around it. For the
        // last row, 18 m in steps of 0.001 would give more than 18000 positions.
        const char* message;
    } table[] = {
        {"CPatternLoadDataDlg", {{"LiveCase", "Live"}},
         [](CMainDoc& d) {
             for (pqBm& m : d.Beams)
                 m.Flags = 0;
         },
         "Select the beams to load in patterns."},
        {"CPatternLoadDataDlg", {{"LiveCase", "Dead"}}, [](CMainDoc&) {},
         "The load case Dead has no point or line loads on the selected members."},
        {"CPatternLoadDataDlg", {{"LiveCase", "Live"}},
         [](CMainDoc& d) {
             StructBuilder(d).Node(6, L, -3, 0);
             // Members 1, 2 and 5 are now all selected and meet at node 2, so there is no single
             // line of spans to follow.
             StructBuilder(d).Beam(5, 6, 2).Flags = RECORD_SELECTED;
         },
         "The selected members branch at node 2."},
        {"CPatternLoadDataDlg", {{"LiveCase", "Live"}},
         [](CMainDoc& d) { StructBuilder(d).Beam(5, 5, 1).Flags = RECORD_SELECTED; },
         "The selected members close a loop through member 1."},
        {"CPatternLoadDataDlg", {{"LiveCase", "Live"}, {"Combination", "ULS"}},
         [](CMainDoc& d) { d.LoadCombinations[0].Terms.pop_back(); },
         "The load combination ULS does not use the load case Live."},
        {"CPatternLoadDataDlg", {{"LiveCase", "Live"}},
         [](CMainDoc& d) { StructBuilder(d).LoadCase("Live_P3"); },
         "A load case named Live_P3 exists already."},
        {"CMovingLoadDlg", {{"Axles.rows", "1"}, {"Step", "0"}}, [](CMainDoc&) {},
         "The step must be greater than 0."},
        {"CMovingLoadDlg", {{"Axles.rows", "2"}, {"Axles[1].Distance", "0"}}, [](CMainDoc&) {},
         "Axle distances must increase from the first axle to the last."},
        {"CMovingLoadDlg", {{"Axles.rows", "0"}}, [](CMainDoc&) {},
         "Give at least one axle, each with its distance and load."},
        {"CMovingLoadDlg", {{"Axles.rows", "1"}, {"StartNode", "2"}}, [](CMainDoc&) {},
         "Node 2 is not an end of the selected members (1 or 5)."},
        {"CMovingLoadDlg", {{"Axles.rows", "1"}},
         [](CMainDoc& d) { d.Beams[1].Flags = 0; },
         "The selected members must form one continuous run; they form 2."},
        {"CMovingLoadDlg", {{"Axles.rows", "1"}, {"Step", "0.001"}}, [](CMainDoc&) {},
         "The step gives more than 9999 load cases; choose a longer step."},
    };
    for (const auto& t : table) {
        SetUp();
        t.change(Doc);
        Doc.OnLoadCasesChanged();
        // Taken after the row's own change, so that a difference can only come from the command.
        const std::string before = ModelText();
        Host.ExpectOk(t.dialog, t.values);
        try {
            Run(t.dialog == std::string("CPatternLoadDataDlg") ? ID_PATTERNLOAD : ID_MOVINGLOAD);
            // Reached only if the command took the bad input without throwing. The checks below
            // still run and show what it changed.
            ADD_FAILURE() << "accepted: " << t.message;
        } catch (const DialogScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(t.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(ModelText(), before) << t.message;
        EXPECT_TRUE(View.Hints.empty()) << t.message;
        // The row's change wrote to the document directly and stored no state, so SetUp's count is
        // still the right one.
        EXPECT_EQ(Doc.GetStateCount(), States) << t.message;
        TearDown();
    }
}

TEST_F(LoadCaseGenerators, DecliningTheListCreatesNothing)
{
    const std::string before = ModelText();
    Host.ExpectOk("CPatternLoadDataDlg", {{"LiveCase", "Live"}});
    Host.ExpectMessageBox(IDNO);
    // Answering No keeps the scripted OK from going through, and the host reports it the same way
    // as refused input.
    EXPECT_THROW(Run(ID_PATTERNLOAD), DialogScriptError);
    EXPECT_EQ(ModelText(), before);
    Host.ExpectCancel("CMovingLoadDlg");
    // A cancelled dialog ends the command quietly, with no exception.
    Run(ID_MOVINGLOAD);
    EXPECT_EQ(ModelText(), before);
    EXPECT_TRUE(View.Hints.empty());
}

// Two axles, 10 then 20 four metres behind, in steps of 4.5 over the 18 m run of members 1
// (1-2), 2 (2-3), 3 (4-3, reversed) and 4 (4-5): the first axle at 0, 4.5, 9, 13.5 and 18 from
// node 1 (at 22.5 the second would be past the end), then back from node 5.
TEST_F(LoadCaseGenerators, MovingVehiclePositionsByHand)
{
    Host.ExpectOk("CMovingLoadDlg", {{"Axles.rows", "2"},
                                     {"Axles[0].Load", "10"},
                                     {"Axles[1].Distance", "4"},
                                     {"Axles[1].Load", "20"},
                                     {"Step", "4.5"},
                                     {"Prefix", "Truck"},
                                     {"Reverse", "1"},
                                     {"Combination", "ULS"},
                                     {"CombinationFactor", "1.75"}});
    Host.ExpectMessageBox(IDYES);
    Run(ID_MOVINGLOAD);
    ASSERT_EQ(View.Hints, std::vector<LPARAM> {0x7E0});
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    struct Load {
        int member;
        double distance;  // from the member's first node
        double value;
    };
    const struct {
        const char* label;
        // Order within a case follows the member ids before the axles: in Truck_003 the second
        // axle on member 1 comes before the first axle on member 3.
        std::vector<Load> loads;  // by member, axles of one member first to last
    } expected[] = {
        {"Truck_001", {{1, 0, -10}}},
        {"Truck_002", {{1, 4.5, -10}, {1, 0.5, -20}}},
        {"Truck_003", {{1, 5.0, -20}, {3, 3.0, -10}}},  // on node 3: member 3, which starts there
        {"Truck_004", {{3, 2.5, -20}, {4, 1.5, -10}}},  // member 3 measured from node 4
        {"Truck_005", {{4, 6.0, -10}, {4, 2.0, -20}}},
        {"Truck_006", {{4, 6.0, -10}}},
        {"Truck_007", {{4, 1.5, -10}, {4, 5.5, -20}}},
        {"Truck_008", {{3, 3.0, -10}, {4, 1.0, -20}}},
        {"Truck_009", {{1, 4.5, -10}, {2, 2.5, -20}}},
        {"Truck_010", {{1, 0.0, -10}, {1, 4.0, -20}}},
    };
    // Five positions each way. On the way back the first axle starts at node 5 and the second
    // trails toward that end: in Truck_007 they stand at 13.5 and 17.5 from node 1, which is 1.5
    // and 5.5 on member 4. Reverse keeps the run as laid out from node 1, so Truck_008 still puts
    // the load at node 3 on member 3.
    ASSERT_EQ(Doc.LoadCases.size(), 2 + std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const auto& e = expected[k];
        EXPECT_EQ(Doc.LoadCases[2 + k].Label, e.label);
        const auto& loads = Doc.CaseLoads[2 + k].PointLoads;
        ASSERT_EQ(loads.size(), e.loads.size()) << e.label;
        double sum = 0;
        for (std::size_t i = 0; i < loads.size(); ++i) {
            EXPECT_EQ(loads[i].Id, e.loads[i].member) << e.label << " " << i;
            // Distances come from sums and differences along the run and get a tolerance; the axle
            // loads are taken over unchanged and compare exactly.
            EXPECT_NEAR(loads[i].Distance, e.loads[i].distance, 1e-12) << e.label << " " << i;
            EXPECT_EQ(loads[i].Value, e.loads[i].value) << e.label << " " << i;
            EXPECT_EQ(loads[i].Direction, DIR_Y);
            EXPECT_EQ(loads[i].CoordSystem, COORD_GLOBAL);
            EXPECT_EQ(loads[i].DistanceType, DISTANCE_ABSOLUTE);
            sum += loads[i].Value;
        }
        // With both axles on the run the sum is -(10 + 20); otherwise the one axle there accounts
        // for it.
        EXPECT_EQ(sum, e.loads.size() == 2 ? -30 : e.loads[0].value) << e.label;
        const pqLoadComb& combo = Doc.LoadCombinations[2 + k];
        EXPECT_EQ(combo.Label, std::string("ULS_") + e.label);
        // Unlike a pattern, the moving case does not replace a term. It is added to ULS with its
        // own factor, and Live stays.
        EXPECT_EQ(combo.Terms, (std::vector<pqLoadCombTerm> {{"Dead", 1.2}, {"Live", 1.6}, {e.label, 1.75}}));
    }
    EXPECT_NE(Boxes().at(0).find("Truck_003: first axle at 9 from node 1 (2 axles, 30)"), std::string::npos)
        << Boxes()[0];
}

// A Z-up model loads along Z; starting from node 5 walks the run the other way.
TEST_F(LoadCaseGenerators, MovingLoadsFollowTheVerticalAxisAndTheStartNode)
{
    // From here on Z is vertical, so the loads must point along DIR_Z even though the beam itself
    // has not moved.
    Doc.VerticalAxis = 1;
    MovingLoadRequest r;
    r.Distances = {0};
    r.Loads = {5};
    r.Step = 9;
    r.StartNode = 5;
    const GeneratedLoadCases g = GenerateMovingLoads(Doc, r);
    ASSERT_EQ(g.Cases.size(), 3u);  // at 18, 9 and 0 from node 1
    const struct {
        int member;
        double distance;
    } at[] = {{4, 6.0}, {2, 3.0}, {1, 0.0}};  // node 3 on member 2, which starts there from node 5
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(g.Loads[k].PointLoads.size(), 1u);
        const pqPtLoad& p = g.Loads[k].PointLoads[0];
        EXPECT_EQ(p.Id, at[k].member) << k;
        EXPECT_NEAR(p.Distance, at[k].distance, 1e-12) << k;
        EXPECT_EQ(p.Direction, DIR_Z);
        EXPECT_EQ(p.Value, -5);
    }
    // No prefix was set in the request, so this is the default one.
    EXPECT_EQ(g.Cases[0].Label, "MOVING_001");
    EXPECT_EQ(g.Cases[2].Id, 5);

    // Axles 20 apart on the 18 m run in steps of 19: at 19 neither is on it, no case.
    r.Distances = {0, 20};
    // At 0 the first axle stands on node 1. At 19 the first is past the end at 18 and the second
    // is still at -1. At 38 the second is at 18, exactly on the end, which counts as on the run.
    r.Loads = {5, 6};
    r.Step = 19;
    const GeneratedLoadCases apart = GenerateMovingLoads(Doc, r);
    ASSERT_EQ(apart.Cases.size(), 2u);
    // Labels are numbered by the cases made, not by the steps taken: the skipped position leaves
    // no gap.
    EXPECT_EQ(apart.Cases[1].Label, "MOVING_002");
    EXPECT_EQ(apart.Loads[1].PointLoads.at(0).Value, -6);
}

// The run as one simple span (supports at nodes 1 and 5 only): every position's end reaction
// is the lever rule; the largest comes with the heavy axle nearest past node 1 (at 0.5).
TEST_F(LoadCaseGenerators, MovingLoadReactionsFollowTheLeverRule)
{
    // The supports are in the order 1, 2, 4, 5, so this range removes the second and third.
    Doc.Supports.erase(Doc.Supports.begin() + 1, Doc.Supports.begin() + 3);  // nodes 2 and 4
    // Dead has no loads, so D plus the moving case with factor 1 gives the reaction of the axles
    // alone.
    StructBuilder(Doc).Combination("D", {{"Dead", 1.0}});
    const double span = 3 * L;
    Host.ExpectOk("CMovingLoadDlg", {{"Axles.rows", "2"},
                                     {"Axles[0].Load", "10"},
                                     {"Axles[1].Distance", "4"},
                                     {"Axles[1].Load", "20"},
                                     {"Step", "1.5"},
                                     {"Combination", "D"},
                                     {"CombinationFactor", "1"}});
    Run(ID_MOVINGLOAD);
    const std::size_t positions = Doc.LoadCases.size() - 2;
    // The last position must keep the second axle on the run: at 21 it stands at 17, while at 22.5
    // it would be at 18.5.
    ASSERT_EQ(positions, 15u);  // first axle at 0, 1.5, ... 21 (the second then at 17)
    Run(ID_RUN);
    ASSERT_TRUE(Doc.HasStaticSolution());
    double largest = 0;
    for (std::size_t k = 0; k < positions; ++k) {
        const double front = 1.5 * static_cast<double>(k);
        double expected = 0;
        // An axle at s gives node 1 the share (18 - s) / 18 of its weight, and nothing while it is
        // off the run. At front = 4.5 this is 10 * 13.5 / 18 = 7.5 plus 20 * 17.5 / 18, about
        // 19.44.
        for (auto [behind, weight] : {std::pair {0.0, 10.0}, {4.0, 20.0}}) {
            const double s = front - behind;
            if (s >= 0 && s <= span)
                expected += weight * (span - s) / span;
        }
        // ULS, SLS and D are combinations 0 to 2, so the first position is at 3.
        const double r = Reaction(3 + k, 1);
        EXPECT_NEAR(r, expected, 1e-6) << "position " << k;
        largest = std::max(largest, r);
    }
    // One step earlier only the light axle is on the beam, giving about 8.33; one step later both
    // have moved away from node 1 and give about 24.44. The peak between them is about 26.94.
    EXPECT_NEAR(largest, 10 * (span - 4.5) / span + 20 * (span - 0.5) / span, 1e-6);
}

TEST_F(LoadCaseGenerators, KeywordsAliasesAndTheLock)
{
    CommandKeywordMap map;
    BuildCommandMap(map);
    for (auto [typed, id] : {std::pair {"patternload", ID_PATTERNLOAD}, {"pnload", ID_PATTERNLOAD},
                             {"movingload", ID_MOVINGLOAD}, {"mload", ID_MOVINGLOAD}}) {
        CommandRecord r;
        ASSERT_EQ(FindCommand(map, r, typed), 1) << typed;
        EXPECT_EQ(r.CommandId, id) << typed;
        // The previous pass left the model locked, so it is unlocked first; otherwise the enabled
        // check would fail from the second keyword on.
        Doc.ModelLocked = 0;
        CCmdUI on(id);
        on.DoUpdate(&Doc, true);
        EXPECT_TRUE(on.m_enabled) << typed;
        Doc.ModelLocked = 1;
        CCmdUI off(id);
        off.DoUpdate(&Doc, true);
        EXPECT_FALSE(off.m_enabled) << typed;
    }
}
