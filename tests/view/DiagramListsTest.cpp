// The member force and deflection diagram lists: offsets, fills, labels and their placement
// codes, read back in GL feedback mode and from the font's print record.
#include <algorithm>
#include <cmath>
#include <set>

#include "framework/core/Registry.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/view/DiagramFixture.h"

namespace {

using viewtest::FbPrimitive;
using viewtest::FbVertex;

constexpr COLORREF ShearColour = 0x0000FF, MomentColour = 0x00FF00, DeflectionColour = 0xFFFF00;

pqVMD Station(double x, int component, double value)
{
    pqVMD s;
    s.Values[0] = x;
    s.Values[component + 1] = value;
    return s;
}

class DiagramLists : public viewtest::DiagramFixture {
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        Registry().Delete("Preferences", "FillMomentAndShearDiagrams");
        Registry().Delete("Preferences", "MomentAndShearFillTransparency");
    }
    void TearDown() override
    {
        Registry().Delete("Preferences", "FillMomentAndShearDiagrams");
        Registry().Delete("Preferences", "MomentAndShearFillTransparency");
        DiagramFixture::TearDown();
    }
    // One member from (0, 0) to (10, 0) along x (local y is global y) with the given stations
    // of one component, shown with the default scales (force 5, moment 30) at slider 50.
    CMainDoc* Beam(int component, const std::vector<std::pair<double, double>>& stations)
    {
        CMainDoc* doc = DiagramModel();
        doc->ColorTable[18] = ShearColour;
        doc->ColorTable[19] = MomentColour;
        doc->ColorTable[20] = DeflectionColour;
        doc->Nodes = {Node(1, 0), Node(2, 10)};
        doc->Beams = {Member(1, 1, 2)};
        pqBmVMD forces;
        forces.Id = 1;
        for (auto [x, v] : stations)
            forces.Stations.push_back(Station(x, component, v));
        doc->CombinationResults.assign(1, pqCombResult {});
        doc->CombinationResults[0].MemberForces = {forces};
        doc->Units.UnitPrecisions[UNIT_FORCE] = 1;  // "%.2f"
        doc->Units.UnitPrecisions[UNIT_MOMENT] = 1;
        View->Settings.DiagramComponent = component;
        View->Settings.DiagramScope = 0;
        View->Settings.GraphicScales[ForceDiagramScale] = 5;
        View->Settings.GraphicScales[MomentDiagramScale] = 30;
        View->Settings.DiagramSizeSlider = 50;
        return doc;
    }
    std::vector<FbVertex> DiagramLine() { return Polyline(Feedback(SLOT_MEMBER_DIAGRAMS)); }
    std::vector<FbPrimitive> Fills() { return OfKind(Feedback(SLOT_MEMBER_DIAGRAMS), FbPrimitive::Polygon); }
};

// The size slider scales the offset: 49, 50 and 51 give 1.0702, 1 and 1.18 times the value
// over the force scale; moments go to the other side; the animation factor scales too.
TEST_F(DiagramLists, OffsetFollowsScaleSliderComponentAndAnimation)
{
    struct {
        int component, slider;
        double animation, expected;
    } const cases[] = {
        {1, 50, 1, 1.0},                                               // 5 / 5
        {1, 49, 1, 1.0702},  {1, 51, 1, 1.18}, {5, 50, 1, -5.0 / 30},  // moments opposite
        {1, 50, 0.25, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "component " << c.component << " slider " << c.slider);
        Beam(c.component, {{0, 5}, {0.5, 5}, {1, 5}});
        View->Settings.DiagramSizeSlider = c.slider;
        View->AnimationFactor = c.animation;
        Build(LF_MEMBER_DIAGRAMS);
        const auto line = DiagramLine();
        ASSERT_EQ(line.size(), 5u);
        EXPECT_NEAR(line[0].y, 0, 1e-4);
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(line[i].y, c.expected, 1e-4) << i;
        EXPECT_NEAR(line[4].y, 0, 1e-4);
        EXPECT_NEAR(line[2].x, 5, 1e-4);
        View->AnimationFactor = 1;
        App.CloseAllDocuments(TRUE);
    }
}

// Minor shear and minor moment are drawn along local z; the diagram colour goes by component.
TEST_F(DiagramLists, MinorComponentsUseLocalZAndColoursGoByKind)
{
    CMainDoc* doc = Beam(2, {{0, 5}, {1, 5}});
    doc->Nodes = {Node(1, 0), Node(2, 0, 10)};  // vertical: local z is -global z, local y is global x
    Build(LF_MEMBER_DIAGRAMS);
    auto line = DiagramLine();
    ASSERT_EQ(line.size(), 4u);
    EXPECT_NEAR(line[1].x, 0, 1e-4);  // along z: nothing shows in the x-y plane
    EXPECT_EQ(line[1].rgba[0], 1.0);
    View->Settings.DiagramComponent = 1;
    doc->CombinationResults[0].MemberForces[0].Stations = {Station(0, 1, 5), Station(1, 1, 5)};
    Build(LF_MEMBER_DIAGRAMS);
    line = DiagramLine();
    EXPECT_NEAR(line[1].x, 1, 1e-4);
    View->Settings.DiagramComponent = 3;
    doc->CombinationResults[0].MemberForces[0].Stations = {Station(0, 3, 30), Station(1, 3, 30)};
    Build(LF_MEMBER_DIAGRAMS);
    line = DiagramLine();
    EXPECT_NEAR(line[1].x, -1, 1e-4);
    EXPECT_EQ(line[1].rgba[1], 1.0);
    EXPECT_EQ(line[1].rgba[0], 0.0);
}

// The labels of one diagram by the shape of the values.
TEST_F(DiagramLists, LabelsAndTheirPlacementCodes)
{
    struct Label {
        std::string text;
        int code;
        double x, y;
    };
    struct {
        const char* name;
        int component;
        std::vector<std::pair<double, double>> stations;
        int centre;
        std::vector<Label> expected;
    } const cases[] = {
        {"constant moment: one label at mid-span", 5, {{0, 3}, {0.5, 3}, {1, 3}}, 1, {{"3.00", 10, 5, -0.1}}},
        {"constant negative moment lies on the positive side", 5, {{0, -3}, {1, -3}}, 1, {{"-3.00", 18, 5, 0.1}}},
        {"zero constant: none", 5, {{0, 0}, {0.5, 0}, {1, 0}}, 1, {}},
        {"shear, ends not centred", 1, {{0, 3}, {1, 1}}, 0, {{"3.00", 20, 0, 0.6}, {"1.00", 17, 10, 0.2}}},
        {"negative shear, ends not centred",
         1,
         {{0, -3}, {1, -1}},
         0,
         {{"-3.00", 12, 0, -0.6}, {"-1.00", 9, 10, -0.2}}},
        {"shear, ends centred", 1, {{0, 3}, {1, -1}}, 1, {{"3.00", 18, 0, 0.6}, {"-1.00", 10, 10, -0.2}}},
        {"interior extremes, zero ends skipped",
         1,
         {{0, 0}, {0.25, 5}, {0.75, -2}, {1, 0}},
         1,
         {{"5.00", 18, 2.5, 1}, {"-2.00", 10, 7.5, -0.4}}},
        {"first of equal maxima wins",
         1,
         {{0, 1}, {0.25, 4}, {0.5, 4}, {1, 1}},
         1,
         {{"1.00", 18, 0, 0.2}, {"1.00", 18, 10, 0.2}, {"4.00", 18, 2.5, 0.8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Beam(c.component, c.stations);
        View->Settings.CentreEndValues = c.centre;
        Build(LF_MEMBER_DIAGRAMS);
        ASSERT_EQ(Labels.size(), c.expected.size());
        for (std::size_t i = 0; i < Labels.size(); ++i) {
            EXPECT_EQ(Labels[i].Text, c.expected[i].text) << i;
            EXPECT_EQ(Labels[i].Code, c.expected[i].code) << i;
            EXPECT_NEAR(Labels[i].Point[0], c.expected[i].x, 1e-9) << i;
            EXPECT_NEAR(Labels[i].Point[1], c.expected[i].y, 1e-9) << i;
        }
        App.CloseAllDocuments(TRUE);
    }
}

// The round-off value and the unit name take part in the text; value labels can be off.
TEST_F(DiagramLists, LabelTextsRoundAndCarryTheUnit)
{
    CMainDoc* doc = Beam(1, {{0, 0.004}, {0.5, 7}, {1, 2}});
    doc->DataOptions.RoundOffValue = 0.01;
    View->Settings.ShowDiagramUnits = 1;
    Build(LF_MEMBER_DIAGRAMS);
    const std::string unit = UnitNameTable[doc->Units.UnitIds[UNIT_FORCE]];
    ASSERT_EQ(Labels.size(), 2u);  // the first station rounds to 0
    EXPECT_EQ(Labels[0].Text, "2.00 " + unit);
    EXPECT_EQ(Labels[1].Text, "7.00 " + unit);
    View->Settings.ShowDiagramValues = 0;
    Build(LF_MEMBER_DIAGRAMS);
    EXPECT_TRUE(Labels.empty());
    EXPECT_EQ(DiagramLine().size(), 5u);
}

// A sign change is filled as two polygons that meet at the interpolated zero, each on its
// own side of the member; the fill's opacity follows the transparency preference.
TEST_F(DiagramLists, FillsSplitAtZeroCrossingsWithTheirTransparency)
{
    struct {
        const char* transparency;
        int fill;
        bool filled;
        double alpha;
    } const cases[] = {
        {nullptr, 1, true, 0.5}, {"1", 1, false, 0},  {"1.0000001", 1, false, 0},
        {"-0.5", 1, true, 1},    {"1.5", 1, true, 0}, {"0.2", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.transparency ? c.transparency : "default") << " fill " << c.fill);
        Registry r;
        if (c.transparency)
            r.WriteString("Preferences", "MomentAndShearFillTransparency", c.transparency);
        r.WriteInt("Preferences", "FillMomentAndShearDiagrams", c.fill);
        // +3 at x = 0 and -1 at x = 10: zero at 7.5 (offsets 0.6 and -0.2).
        Beam(1, {{0, 3}, {1, -1}});
        Build(LF_MEMBER_DIAGRAMS);
        const auto all = Feedback(SLOT_MEMBER_DIAGRAMS);
        EXPECT_EQ(Polyline(all).size(), 4u);
        const auto fills = OfKind(all, FbPrimitive::Polygon);
        if (!c.filled) {
            EXPECT_TRUE(fills.empty());
            App.CloseAllDocuments(TRUE);
            continue;
        }
        ASSERT_FALSE(fills.empty());
        bool above = false, below = false, zeroAbove = false, zeroBelow = false;
        double area = 0;
        for (const FbPrimitive& p : fills) {
            double a = 0;
            for (std::size_t i = 0; i < p.v.size(); ++i) {
                const FbVertex &u = p.v[i], &w = p.v[(i + 1) % p.v.size()];
                a += u.x * w.y - w.x * u.y;
                EXPECT_NEAR(u.rgba[3], c.alpha, 1e-3);
                EXPECT_FLOAT_EQ(u.rgba[0], 1.0);  // the shear colour
            }
            area += std::fabs(a) / 2;
            const bool up =
                std::all_of(p.v.begin(), p.v.end(), [](const FbVertex& v) { return v.y > -1e-4 && v.x < 7.5 + 1e-3; });
            const bool down =
                std::all_of(p.v.begin(), p.v.end(), [](const FbVertex& v) { return v.y < 1e-4 && v.x > 7.5 - 1e-3; });
            EXPECT_TRUE(up != down) << "a piece crosses the axis";
            auto touchesZero = std::any_of(p.v.begin(), p.v.end(), [](const FbVertex& v) {
                return std::fabs(v.x - 7.5) < 1e-3 && std::fabs(v.y) < 1e-4;
            });
            above |= up, below |= down;
            zeroAbove |= up && touchesZero, zeroBelow |= down && touchesZero;
        }
        EXPECT_TRUE(above && below && zeroAbove && zeroBelow);
        EXPECT_NEAR(area, 7.5 * 0.6 / 2 + 2.5 * 0.2 / 2, 1e-3);
        App.CloseAllDocuments(TRUE);
    }
}

// Which members get a diagram: scope, selection, inactive and frozen members, hidden member
// lines while deformed, a record without stations; a member without a record stops the list.
TEST_F(DiagramLists, ScopeAndMembersLeftOut)
{
    struct {
        const char* name;
        int scope;
        int hide;
        double deflection;
        int lines;  // line segments drawn
    } const cases[] = {
        {"all members", 0, 0, 0, 3 * 3},
        {"selected only", 1, 0, 0, 3},
        {"erase", 2, 0, 0, 0},
        {"hidden while deformed", 0, 1, 10, 0},
        {"hide without deformation", 0, 1, 0, 9},
        {"deformed, lines shown", 0, 0, 10, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMainDoc* doc = Beam(1, {{0, 5}, {1, 5}});
        doc->Nodes = {Node(1, 0), Node(2, 10), Node(3, 20), Node(4, 30), Node(5, 40), Node(6, 50), Node(7, 60)};
        pqBm inactive = Member(5, 5, 6);
        inactive.Inactive = 1;
        doc->Beams = {Member(1, 1, 2), Member(2, 2, 3, RECORD_SELECTED),
                      Member(3, 3, 4), Member(4, 4, 5, RECORD_FROZEN),
                      inactive,        Member(6, 6, 7)};
        auto& forces = doc->CombinationResults[0].MemberForces;
        for (int id = 2; id <= 5; ++id) {
            forces.push_back(forces[0]);
            forces.back().Id = id;
        }
        forces.push_back(pqBmVMD {});
        forces.back().Id = 6;  // no stations: no diagram
        View->Settings.DiagramScope = c.scope;
        View->Settings.HideMemberLinesWhenDeformed = c.hide;
        View->Settings.DeflectionScale = c.deflection;
        Build(LF_MEMBER_DIAGRAMS);
        EXPECT_EQ(OfKind(Feedback(SLOT_MEMBER_DIAGRAMS), FbPrimitive::Line).size(), static_cast<std::size_t>(c.lines));
        App.CloseAllDocuments(TRUE);
    }

    CMainDoc* doc = Beam(1, {{0, 5}, {1, 5}});
    doc->Nodes.push_back(Node(3, 20));
    doc->Beams.push_back(Member(2, 2, 3));
    const int before = MessageBoxes();
    Build(LF_MEMBER_DIAGRAMS);
    EXPECT_EQ(MessageBoxes(), before + 1);
    EXPECT_EQ(Host.Records().back().name.str(), "error finding member forces 2");
}

// The combination shown is clamped into the results and stored back.
TEST_F(DiagramLists, CombinationIndexIsClampedAndStored)
{
    CMainDoc* doc = Beam(1, {{0, 5}, {1, 5}});
    doc->CombinationResults.push_back(doc->CombinationResults[0]);
    doc->CombinationResults[1].MemberForces[0].Stations = {Station(0, 1, 10), Station(1, 1, 10)};
    View->Settings.ResultCombinationIndex = 7;
    Build(LF_MEMBER_DIAGRAMS);
    EXPECT_EQ(View->Settings.ResultCombinationIndex, 1);
    EXPECT_NEAR(DiagramLine()[1].y, 2, 1e-4);
    doc->CombinationResults.clear();
    Build(LF_MEMBER_DIAGRAMS | LF_DEFLECTIONS);
    EXPECT_TRUE(Feedback(SLOT_MEMBER_DIAGRAMS).empty());
    EXPECT_TRUE(Feedback(SLOT_DEFLECTIONS).empty());
}

// A cantilever solved by the solver: the moment at the fixed end is drawn M / MomentDiagramScale
// away from the member, on the side opposite to a shear of the same sign, and labelled with
// the solver's value in the model's format.
TEST_F(DiagramLists, SolvedCantileverMomentAtTheFixedEnd)
{
    CMainDoc* doc = DiagramModel();
    // Only the test's own load case and combination.
    doc->LoadCases.clear();
    doc->CaseLoads.clear();
    doc->LoadCombinations.clear();
    StructBuilder b(*doc);
    doc->VerticalAxis = 0;  // Y up: the member's local y is global y
    b.Node(1, 0, 0, 0);
    b.Node(2, 60, 0, 0);
    b.Material(1, 29e6, 0.28);
    b.Section(1, 10, 200, 50, 20);
    b.Beam(1, 1, 2);
    b.Support(1);
    b.NodalLoad("Tip", 2, DIR_Y, -25);
    b.Combination("Tip", {{"Tip", 1.0}});
    doc->ExecuteStatic();
    ASSERT_TRUE(doc->HasStaticSolution());
    const pqVMD root = doc->CombinationResults[0].MemberForces.at(0).Stations.at(0);
    const double M = root.Values[6], V = root.Values[2];
    ASSERT_NEAR(std::fabs(M), 25 * 60, 1e-6);
    ASSERT_NEAR(std::fabs(V), 25, 1e-9);

    doc->Units.UnitPrecisions[UNIT_MOMENT] = 2;  // "%.3f"
    View->Settings.DiagramScope = 0;
    View->Settings.DiagramComponent = 5;
    Build(LF_MEMBER_DIAGRAMS);
    const auto moment = DiagramLine();
    ASSERT_GE(moment.size(), 3u);
    const double offset = -M / View->Settings.GraphicScales[MomentDiagramScale];
    EXPECT_NEAR(moment[1].x, 0, 1e-3);
    EXPECT_NEAR(moment[1].y, offset, 1e-3);
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", M);
    ASSERT_FALSE(Labels.empty());
    EXPECT_EQ(Labels[0].Text, text);
    EXPECT_EQ(Labels[0].Code, M < 0 ? 18 : 10);  // the positive side of moments lies below 0

    View->Settings.DiagramComponent = 1;
    Build(LF_MEMBER_DIAGRAMS);
    const auto shear = DiagramLine();
    // A shear of the moment's sign would lie on the other side.
    EXPECT_NEAR(shear[1].y, V / View->Settings.GraphicScales[ForceDiagramScale], 1e-3);
    EXPECT_LT((shear[1].y / V) * (moment[1].y / M), 0);
}

// The deflected curves: one strip per member in the deflection colour, scaled by the deflection
// scale and the animation; a label only where the largest deflection lies inside the member.
TEST_F(DiagramLists, DeflectionCurvesAndTheirLabels)
{
    struct {
        const char* name;
        std::vector<double> dy;  // at x = 0, 0.25, 0.5, 0.75, 1
        int curve;
        int labelPoint;  // curve point of the label, -1 none
    } const cases[] = {
        {"interior maximum", {0, -0.01, -0.02, -0.01, 0}, 2, 3},
        {"largest at the last station", {0, 0.01, 0.02, 0.03, 0.04}, 2, -1},
        {"largest at the first station", {0.05, 0.01, 0, 0, 0}, 1, -1},
        {"resultant, interior", {0, 0.01, 0.02, 0.03, 0}, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMainDoc* doc = Beam(1, {{0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 0}});
        auto& stations = doc->CombinationResults[0].MemberForces[0].Stations;
        for (std::size_t i = 0; i < stations.size(); ++i)
            stations[i].Values[7] = c.dy[i];
        doc->Units.UnitPrecisions[UNIT_TRANSLATION] = 2;  // "%.3f"
        View->Settings.DeflectionScale = 100;
        View->Settings.DeflectionCurve = c.curve;
        View->Settings.ShowDeflectionValue = 1;
        View->AnimationFactor = 0.5;
        Build(LF_DEFLECTIONS);
        const auto all = Feedback(SLOT_DEFLECTIONS);
        const auto line = Polyline(all);
        ASSERT_EQ(line.size(), 7u);
        for (int i = 0; i < 5; ++i) {
            const double expected = c.curve == 2 ? 50 * c.dy[i] : 50 * std::fabs(c.dy[i]);
            EXPECT_NEAR(line[i + 1].y, expected, 1e-4) << i;
            EXPECT_NEAR(line[i + 1].x, 2.5 * i, 1e-4) << i;
        }
        EXPECT_FLOAT_EQ(line[1].rgba[2], 1);  // the deflection colour (cyan)
        EXPECT_FLOAT_EQ(line[1].rgba[0], 0);
        if (c.labelPoint < 0) {
            EXPECT_TRUE(Labels.empty());
        } else {
            ASSERT_EQ(Labels.size(), 1u);
            char text[32];
            std::snprintf(text, sizeof text, "%.3f", c.dy[c.labelPoint - 1]);
            EXPECT_EQ(Labels[0].Text, text);
            EXPECT_EQ(Labels[0].Code, 10);
            EXPECT_NEAR(Labels[0].Point[0], line[c.labelPoint].x, 1e-4);
        }
        View->AnimationFactor = 1;
        App.CloseAllDocuments(TRUE);
    }
}

}  // namespace
