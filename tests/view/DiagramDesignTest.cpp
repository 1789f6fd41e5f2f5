// The concrete envelope list and the steel and concrete check colours, from hand-made design
// records, read back in GL feedback mode and from the font's print record.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "tests/view/DiagramFixture.h"

namespace {

using viewtest::FbPrimitive;
using viewtest::FbVertex;

constexpr COLORREF MinimumColour = 0x0000FF, MaximumColour = 0x00FF00;

class DiagramDesign : public viewtest::DiagramFixture {
protected:
    // Members along x, 10 long, one after the other; the first combination has member forces.
    CMainDoc* Model(int members)
    {
        CMainDoc* doc = DiagramModel();
        doc->ColorTable[45] = MinimumColour;
        doc->ColorTable[46] = MaximumColour;
        for (int i = 0; i <= members; ++i)
            doc->Nodes.push_back(Node(i + 1, 10.0 * i));
        for (int i = 1; i <= members; ++i)
            doc->Beams.push_back(Member(i, i, i + 1));
        doc->CombinationResults.assign(1, pqCombResult {});
        pqBmVMD forces;
        forces.Id = 1;
        forces.Stations.resize(2);
        doc->CombinationResults[0].MemberForces = {forces};
        View->Settings.DiagramScope = 0;
        View->Settings.GraphicScales[ForceDiagramScale] = 5;
        View->Settings.GraphicScales[MomentDiagramScale] = 30;
        View->Settings.GraphicScales[FlexuralReinforcementScale] = 2;
        View->Settings.GraphicScales[ShearReinforcementScale] = 4;
        View->Settings.ShowConcreteEnvelopes = true;
        doc->Units.UnitPrecisions[UNIT_FORCE] = 0;  // "%.1f"
        doc->Units.UnitPrecisions[UNIT_MOMENT] = 0;
        doc->Units.UnitPrecisions[UNIT_DIMENSION] = 0;
        return doc;
    }
    // Envelope stations x = 0 and 1: maxima (N, Vy, Vz, T, My, Mz) and minima per station.
    static pqMaxBmVMD Envelope(int id, double vy[2][2], double mz[2][2])
    {
        pqMaxBmVMD e;
        e.Id = id;
        for (int s = 0; s < 2; ++s) {
            pqMaxVMD st;
            st.Values[0] = s;
            st.Values[2] = vy[s][1], st.Values[8] = vy[s][0];
            st.Values[6] = mz[s][1], st.Values[12] = mz[s][0];
            e.Stations.push_back(st);
        }
        return e;
    }
    // The line strips of the envelope list, split where the colour changes or a strip restarts
    // at a member's first node.
    std::vector<std::vector<FbVertex>> Strips()
    {
        std::vector<std::vector<FbVertex>> out;
        for (const FbPrimitive& p : OfKind(Feedback(SLOT_RC_ENVELOPES), FbPrimitive::Line)) {
            const bool joins = !out.empty()
                               && std::hypot(out.back().back().x - p.v[0].x, out.back().back().y - p.v[0].y) < 1e-3
                               && out.back().back().rgba[0] == p.v[0].rgba[0];
            if (!joins)
                out.push_back({p.v[0]});
            out.back().push_back(p.v[1]);
        }
        return out;
    }
};

// Item 0: the minimum first in "Member Envelope Minimum", then the maximum; moments on the
// side opposite their sign, scaled by the slider and the animation; labels at each extreme.
TEST_F(DiagramDesign, MomentAndShearEnvelopesInTwoPasses)
{
    struct {
        int item, slider;
        double animation;
        double minimum[2], maximum[2];  // offsets at the two stations
        int codes[2];
        const char* texts[2];
    } const cases[] = {
        {0, 50, 1, {2, 1}, {-1, -2}, {18, 10}, {"-60.0", "60.0"}},
        {0, 100, 0.5, {10, 5}, {-5, -10}, {18, 10}, {"-60.0", "60.0"}},
        {1, 50, 1, {-2, -1}, {1, 3}, {10, 18}, {"-10.0", "15.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " slider " << c.slider);
        CMainDoc* doc = Model(1);
        double vy[2][2] = {{-10, 5}, {-5, 15}}, mz[2][2] = {{-60, 30}, {-30, 60}};
        doc->BeamRcEnvelopes = {Envelope(1, vy, mz)};
        View->Settings.ConcreteEnvelopeItem = c.item;
        View->Settings.DiagramSizeSlider = c.slider;
        View->AnimationFactor = c.animation;
        Build(LF_RC_ENVELOPES);
        const auto strips = Strips();
        ASSERT_EQ(strips.size(), 2u);
        for (int pass = 0; pass < 2; ++pass) {
            const auto& s = strips[pass];
            ASSERT_EQ(s.size(), 4u);
            EXPECT_FLOAT_EQ(s[1].rgba[0], pass == 0 ? 1 : 0);  // minimum red, maximum green
            EXPECT_NEAR(s[0].y, 0, 1e-4);
            EXPECT_NEAR(s[1].y, (pass ? c.maximum : c.minimum)[0], 1e-4);
            EXPECT_NEAR(s[2].y, (pass ? c.maximum : c.minimum)[1], 1e-4);
            EXPECT_NEAR(s[3].x, 10, 1e-4);
        }
        ASSERT_EQ(Labels.size(), 2u);
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(Labels[pass].Text, c.texts[pass]);
            EXPECT_EQ(Labels[pass].Code, c.codes[pass]);
        }
        View->AnimationFactor = 1;
        App.CloseAllDocuments(TRUE);
    }
}

// Item 2 leaves columns out ("C" in either case) and members without a design result draw
// their axis; item 3 draws the maximum only, ignoring the slider and the animation.
TEST_F(DiagramDesign, ReinforcementEnvelopes)
{
    CMainDoc* doc = Model(4);
    doc->Beams[1].RcDesignType = 'C';
    doc->Beams[2].RcDesignType = 'c';
    for (int id : {1, 2, 3}) {
        pqBmRcResult r;
        r.Id = id;
        for (double x : {0.0, 0.5, 1.0}) {
            pqBmRcStation s;
            s.Values[0] = x;
            s.Values[3] = 2;  // bottom: drawn negated
            s.Values[4] = 4 * x;
            r.Stations.push_back(s);
        }
        doc->BeamRcResults.push_back(r);
    }
    View->Settings.ConcreteEnvelopeItem = 2;
    View->Settings.ShowDiagramUnits = 1;
    View->AnimationFactor = 0.5;
    Build(LF_RC_ENVELOPES);
    auto strips = Strips();
    ASSERT_EQ(strips.size(), 4u);            // members 1 and 4, two passes
    EXPECT_NEAR(strips[0][1].y, 0.5, 1e-4);  // -(-2) * -1/2 * 0.5 ... the minimum side
    EXPECT_NEAR(strips[2][3].y, -1, 1e-4);   // 4 * -1/2 * 0.5
    EXPECT_EQ(strips[1].size(), 2u);         // member 4: the axis only
    for (const auto& s : strips)
        EXPECT_TRUE(s.front().x < 5 || s.front().x > 29) << "a column was drawn";
    const std::string unit = std::string(UnitNameTable[doc->Units.UnitIds[UNIT_DIMENSION]]) + "^2";
    ASSERT_EQ(Labels.size(), 2u);
    EXPECT_EQ(Labels[0].Text, "-2.0 " + unit);
    EXPECT_EQ(Labels[1].Text, "4.0 " + unit);

    for (double animation : {1.0, 0.25}) {
        CMainDoc* shear = Model(1);
        pqRcShearResult r;
        r.Id = 1;
        for (double x : {0.0, 0.5, 1.0}) {
            pqShearReinf s;
            s.Values[0] = x;
            s.Values[1] = x == 0.5 ? 0.5 : 0.25;
            r.Stations.push_back(s);
        }
        shear->RcShearResults = {r};
        View->Settings.ConcreteEnvelopeItem = 3;
        View->Settings.DiagramSizeSlider = 100;
        View->AnimationFactor = animation;
        Build(LF_RC_ENVELOPES);
        strips = Strips();
        ASSERT_EQ(strips.size(), 1u);
        EXPECT_FLOAT_EQ(strips[0][1].rgba[1], 1);  // the maximum colour
        EXPECT_NEAR(strips[0][2].y, 2, 1e-4);      // 0.5 * 4
        ASSERT_EQ(Labels.size(), 3u);
        EXPECT_EQ(Labels[0].Code, 18);  // the extreme, always above
        EXPECT_EQ(Labels[1].Code, 17);
        EXPECT_EQ(Labels[2].Code, 20);
        EXPECT_EQ(Labels[1].Text, "0.2");
    }
    View->AnimationFactor = 1;
}

// A member without its envelope record stops the list with the lookup's message.
TEST_F(DiagramDesign, MissingRecordsEndTheList)
{
    CMainDoc* doc = Model(2);
    double vy[2][2] = {}, mz[2][2] = {{-1, 1}, {-1, 1}};
    doc->BeamRcEnvelopes = {Envelope(1, vy, mz)};
    const int before = MessageBoxes();
    Build(LF_RC_ENVELOPES);
    EXPECT_EQ(MessageBoxes(), before + 1);
    EXPECT_EQ(Host.Records().back().name.str(), "error finding member force envelope 2");

    pqRcShearResult r;
    r.Id = 1;
    doc->RcShearResults = {r};
    View->Settings.ConcreteEnvelopeItem = 3;
    Build(LF_RC_ENVELOPES);
    EXPECT_EQ(Host.Records().back().name.str(), "error finding shear concrete result 2");
    // Without member forces in the first combination nothing is drawn.
    doc->CombinationResults[0].MemberForces.clear();
    const int now = MessageBoxes();
    Build(LF_RC_ENVELOPES);
    EXPECT_EQ(MessageBoxes(), now);
    EXPECT_TRUE(Feedback(SLOT_RC_ENVELOPES).empty());
}

// Blue passes, red fails; members without results, inactive, frozen and excluded ones are not
// drawn; the switch off empties both lists.
TEST_F(DiagramDesign, CheckColours)
{
    CMainDoc* doc = Model(8);
    auto steel = [](int id, double ratio, bool sections = true) {
        pqSteelResult r;
        r.Id = id;
        if (sections) {
            r.Sections.resize(2);
            r.Sections[0].UnityRatio = ratio;
            r.Sections[1].UnityRatio = 5;
        }
        return r;
    };
    doc->SteelResults = {steel(1, 1.0), steel(2, 1.0001), steel(3, 0, false), steel(4, 0.5), steel(5, 2)};
    doc->Beams[3].Inactive = 1;
    doc->Beams[4].Flags |= RECORD_FROZEN;

    // Concrete: 1 passes, 2 beam status 0x4, 3 column ratio 1.2, 4 column 0.9, 5 no shear
    // result, 6 shear status 0x10000, 7 excluded, 8 a column without a column result.
    const char types[8] = {'B', 'b', 'C', 'c', 'B', 'B', 'B', 'C'};
    for (int i = 0; i < 8; ++i)
        doc->Beams[i].RcDesignType = types[i];
    doc->Beams[3].Inactive = 0;
    doc->Beams[4].Flags = 0;
    doc->Beams[6].RcExcluded = 1;
    for (int id : {1, 2, 5, 6, 7}) {
        pqBmRcResult b;
        b.Id = id;
        b.Status = id == 2 ? 0x4 : 0x2;
        doc->BeamRcResults.push_back(b);
    }
    for (auto [id, ratio] : {std::pair {3, 1.2}, {4, 0.9}}) {
        pqColRcResult c;
        c.Id = id;
        c.UnityCheck = ratio;
        doc->ColumnRcResults.push_back(c);
    }
    for (int id : {1, 2, 3, 4, 6, 7, 8}) {
        pqRcShearResult s;
        s.Id = id;
        s.Status = id == 6 ? 0x10000 : 0x1;
        doc->RcShearResults.push_back(s);
    }

    auto colours = [&](int slot) {
        std::vector<std::pair<int, char>> out;  // member (by its left end) and 'b' or 'r'
        for (const FbPrimitive& p : OfKind(Feedback(slot), FbPrimitive::Line))
            out.push_back({static_cast<int>(std::lround(p.v[0].x / 10)) + 1, p.v[0].rgba[2] == 1 ? 'b' : 'r'});
        return out;
    };
    View->Settings.ShowUnityCheck = 0;
    Build(LF_UNITY_CHECK | LF_CONCRETE_RESULTS);
    EXPECT_TRUE(colours(SLOT_UNITY_CHECK).empty());
    EXPECT_TRUE(colours(SLOT_CONCRETE_RESULTS).empty());

    View->Settings.ShowUnityCheck = 1;
    doc->Beams[3].Inactive = 1;
    doc->Beams[4].Flags |= RECORD_FROZEN;
    Build(LF_UNITY_CHECK);
    EXPECT_EQ(colours(SLOT_UNITY_CHECK), (std::vector<std::pair<int, char>> {{1, 'b'}, {2, 'r'}}));
    doc->Beams[3].Inactive = 0;
    doc->Beams[4].Flags = 0;
    Build(LF_CONCRETE_RESULTS);
    EXPECT_EQ(colours(SLOT_CONCRETE_RESULTS),
              (std::vector<std::pair<int, char>> {{1, 'b'}, {2, 'r'}, {3, 'r'}, {4, 'b'}, {6, 'r'}}));

    // Without member forces both stay empty.
    doc->CombinationResults[0].MemberForces.clear();
    Build(LF_UNITY_CHECK | LF_CONCRETE_RESULTS);
    EXPECT_TRUE(colours(SLOT_UNITY_CHECK).empty());
    EXPECT_TRUE(colours(SLOT_CONCRETE_RESULTS).empty());
}

// The force diagrams and the concrete envelopes share a paint slot through the envelope flag:
// the family not built keeps its old list.
TEST_F(DiagramDesign, DiagramsAndEnvelopesKeepEachOthersLists)
{
    CMainDoc* doc = Model(1);
    pqVMD s;
    s.Values[6] = 30;
    doc->CombinationResults[0].MemberForces[0].Stations = {s, s};
    doc->CombinationResults[0].MemberForces[0].Stations[1].Values[0] = 1;
    double vy[2][2] = {}, mz[2][2] = {{-60, 30}, {-30, 60}};
    doc->BeamRcEnvelopes = {Envelope(1, vy, mz)};
    View->Settings.ShowConcreteEnvelopes = false;
    Build(LF_MEMBER_DIAGRAMS | LF_RC_ENVELOPES);
    const auto diagrams = OfKind(Feedback(SLOT_MEMBER_DIAGRAMS), FbPrimitive::Line).size();
    EXPECT_EQ(diagrams, 3u);
    EXPECT_TRUE(Feedback(SLOT_RC_ENVELOPES).empty());

    View->Settings.ShowConcreteEnvelopes = true;
    doc->CombinationResults[0].MemberForces[0].Stations.clear();
    Build(LF_MEMBER_DIAGRAMS | LF_RC_ENVELOPES);
    EXPECT_EQ(OfKind(Feedback(SLOT_MEMBER_DIAGRAMS), FbPrimitive::Line).size(), diagrams);
    EXPECT_EQ(Strips().size(), 2u);
}

// Each member's envelope is labelled at its own extremes, also when an earlier member's are
// larger.
TEST_F(DiagramDesign, EveryMemberLabelsItsOwnExtremes)
{
    CMainDoc* doc = Model(2);
    double vy[2][2] = {}, big[2][2] = {{-60, 30}, {-30, 60}}, small[2][2] = {{-6, 3}, {-3, 6}};
    doc->BeamRcEnvelopes = {Envelope(1, vy, big), Envelope(2, vy, small)};
    Build(LF_RC_ENVELOPES);
    std::vector<std::string> texts;
    for (const pqFontPrintRecord& r : Labels)
        texts.push_back(r.Text);
    EXPECT_EQ(texts, (std::vector<std::string> {"-60.0", "-6.0", "60.0", "6.0"}));
}

}  // namespace

// The example slab solved and designed: its concrete envelopes stand beside the edge beams and
// columns at the smallest size and at the default, never far beyond the slab. Diagram scales
// that do not suit the model's units (moments in lb-in over 30 per inch) draw them a hundred
// times the slab's size.
TEST_F(DiagramDesign, ExampleSlabEnvelopesStayNearTheSlab)
{
    CMainDoc* doc = OpenModel(std::string(TRELVO_SOURCE_DIR) + "/examples/slab_rc.trv");
    ASSERT_NE(doc, nullptr);
    View = ViewOf(doc);
    ASSERT_EQ(doc->ExecuteStatic(), 0);
    doc->ExecuteConcreteDesign();
    ASSERT_FALSE(doc->BeamRcEnvelopes.empty());
    ASSERT_FALSE(doc->BeamRcResults.empty());
    ASSERT_FALSE(doc->RcShearResults.empty());
    double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (const pqNd& n : doc->Nodes) {
        const double p[3] = {n.x, n.y, n.z};
        for (int k = 0; k < 3; ++k)
            low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
    }
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    // How far the lines reach outside the model's box: x and y seen from the front, then x and
    // z with the model turned.
    auto reach = [&] {
        double r = 0;
        for (double tilt : {0.0, -90.0})
            for (const FbPrimitive& p : OfKind(Feedback(SLOT_RC_ENVELOPES, 100 * size, tilt), FbPrimitive::Line))
                for (const FbVertex& v : p.v) {
                    const int k = tilt == 0 ? 1 : 2;
                    r = std::max({r, low[0] - v.x, v.x - high[0], low[k] - v.y, v.y - high[k]});
                }
        return r;
    };
    View->Settings.ShowConcreteEnvelopes = true;
    View->Settings.DiagramScope = 0;
    View->Settings.ShowDiagramValues = 0;
    for (int slider : {0, 50})
        for (int item : {0, 1, 2, 3}) {
            View->Settings.DiagramSizeSlider = slider;
            View->Settings.ConcreteEnvelopeItem = item;
            Build(LF_RC_ENVELOPES);
            const double r = reach();
            EXPECT_LT(r, (slider == 0 ? 0.1 : 0.5) * size) << "envelope " << item << " slider " << slider;
            // The moment and shear envelopes are drawn, not lost at zero size.
            if (item < 2 && slider == 50) {
                EXPECT_GT(r, 0.02 * size) << "envelope " << item;
            }
        }
}
