// The label lists read back through the font kit's record of printed texts: what each element
// shows, where, with which placement code, and what is left unlabelled.
#include <algorithm>
#include <string>
#include <vector>

#include "libs/zelTools/pqUnitTables.h"
#include "tests/view/ListFeedback.h"
#include "tests/view/ViewFixture.h"

namespace {

using viewtest::LoggingView;
using viewtest::PrintLog;

pqNd Node(int id, double x, double y = 0, double z = 0)
{
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
}

// Works for record types with an Id and a Label; the other fields keep their defaults.
template <class Record>
Record Named(int id, const char* label)
{
    Record r;
    r.Id = id;
    r.Label = label;
    return r;
}

class LabelLists : public viewtest::ViewFixture {
protected:
    // Member 1 from node 1 to 2 along x (length 4), Shell4s 1 and 2 side by side over nodes 1 to
    // 6, every label off.
    CMainDoc* Model()
    {
        CMainDoc* doc = NewModel();
        doc->Nodes = {Node(1, 0), Node(2, 4), Node(3, 4, 2), Node(4, 0, 2), Node(5, 8), Node(6, 8, 2)};
        pqBm b;
        b.Id = 1;
        b.Nodes[0] = 1, b.Nodes[1] = 2;
        doc->Beams = {b};
        pqShell4 q1, q2;
        q1.Id = 1;
        // The shells share the edge between nodes 2 and 3. Their centroids are (2, 1) and (6, 1).
        const int32_t n1[4] = {1, 2, 3, 4}, n2[4] = {2, 5, 6, 3};
        std::copy_n(n1, 4, q1.Nodes);
        q2.Id = 2;
        std::copy_n(n2, 4, q2.Nodes);
        doc->Shell4s = {q1, q2};
        // The criteria, section and material take id 1 because the member, whose references are
        // left at their defaults, is expected to print Sec1, Mat1 and RcB1.
        doc->Materials = {Named<pqMat>(1, "Steel")};
        doc->Sections = {Named<pqSect>(1, "W14X90")};
        doc->Thicknesses = {Named<pqThick>(1, "Slab")};
        doc->BeamRcCriteria = {Named<pqBmRcCrit>(1, "Beams")};
        View = ViewOf(doc);
        std::fill(std::begin(View->Settings.LabelFlags), std::end(View->Settings.LabelFlags), 0);
        // Draws once before a test starts recording, so nothing printed by this first picture gets
        // into the records that Labels returns.
        Grab(View);
        return doc;
    }
    std::vector<pqFontPrintRecord> Labels(int mask = LF_LABELS)
    {
        // The log has to exist before the build, since texts are recorded only while it lives. The
        // records are copied out before its destructor puts the former recorder back.
        PrintLog log;
        View->BuildDisplayLists(mask);
        return log.Records;
    }
    // A negative code takes the texts of all codes. The order of printing is kept, and the tests
    // compare it.
    static std::vector<std::string> Texts(const std::vector<pqFontPrintRecord>& records, int code = -1)
    {
        std::vector<std::string> out;
        for (const auto& r : records)
            if (code < 0 || r.Code == code)
                out.push_back(r.Text);
        return out;
    }
    // One combination whose every node moves by (dx, 0, 0).
    static void Displace(CMainDoc* doc, double dx)
    {
        // Replaces the earlier combinations and gives a record only to nodes that exist now, so a
        // test changes the node list before calling it.
        doc->CombinationResults.assign(1, pqCombResult {});
        for (const pqNd& n : doc->Nodes) {
            pqResult6Val d;
            d.Id = n.Id;
            d.Values[0] = dx;
            doc->CombinationResults[0].NodalDisplacements.push_back(d);
        }
    }

    LoggingView* View = nullptr;
};

TEST_F(LabelLists, NodeLabelsSitWhereNodesAreDrawnAndShowTheModelsCoordinates)
{
    CMainDoc* doc = Model();
    doc->Nodes.resize(2);
    // The shells go as well, because they refer to nodes 3 to 6, which the resize has just
    // removed.
    doc->Shell4s.clear();
    Displace(doc, 0.5);
    View->Settings.DeflectionScale = 2;
    View->Settings.LabelFlags[0] = View->Settings.LabelFlags[1] = 1;
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    // The text keeps the model's x of 4, while the anchor below lies at 4 + 2 * 0.5 = 5, the place
    // where the deformed node is drawn.
    EXPECT_EQ(labels[1].Text, "N2 (4, 0, 0)");
    EXPECT_EQ(labels[1].Code, 17);
    EXPECT_DOUBLE_EQ(labels[1].Point[0], 5.0);

    View->Settings.LabelFlags[0] = 0;
    EXPECT_EQ(Texts(Labels()), (std::vector<std::string> {"(0, 0, 0)", "(4, 0, 0)"}));
}

TEST_F(LabelLists, MemberLinesByFlag)
{
    CMainDoc* doc = Model();
    pqBm& b = doc->Beams[0];
    // Each of these four settings adds its own word to a label: three to the first line, and
    // RcExcluded the "Excluded" after the criteria.
    b.Nonlinear = NONLINEAR_TENSION_ONLY;
    b.SelfWeightExcluded = 1;
    b.Inactive = 1;
    b.RcExcluded = 1;
    for (int f : {2, 3, 4, 5, 17, 21, 22, 25, 35})
        View->Settings.LabelFlags[f] = 1;
    const struct {
        double Cracking, Iy;
        const char* Line5;  // nullptr: no line 5
    } cases[] = {
        {1.0, 1.0, nullptr},
        {0.7, 1.0, "cracking=0.70"},
        {1.0, 0.5, "f_Iz=1.00, f_Iy=0.50, f_J=1.00, f_A=1.00, f_Ay=1.00, f_Az=1.00"},
        {0.7, 0.5, "cracking=0.70; f_Iz=1.00, f_Iy=0.50, f_J=1.00, f_A=1.00, f_Ay=1.00, f_Az=1.00"},
    };
    for (const auto& c : cases) {
        b.CrackingFactor = c.Cracking;
        b.StiffnessFactors[BM_F_IY] = c.Iy;
        const auto labels = Labels();
        // The sums 2.0, 1.7, 1.5 and 1.2 differ, so the trace tells which case failed.
        SCOPED_TRACE(c.Cracking + c.Iy);
        EXPECT_EQ(Texts(labels, 18),
                  std::vector<std::string> {"B1 (L = 4.00), Tension only, Self weight excluded, Inactive"});
        EXPECT_EQ(Texts(labels, 10), std::vector<std::string> {"Sec1-W14X90, Mat1-Steel"});
        EXPECT_EQ(Texts(labels, 34), std::vector<std::string> {"RcB1-Beams, Excluded"});
        // The line is printed only when a factor differs from 1. One changed stiffness factor
        // brings out all six, and a cracking factor goes before them, separated by a semicolon.
        EXPECT_EQ(Texts(labels, 514), c.Line5 ? std::vector<std::string> {c.Line5} : std::vector<std::string> {});
        for (const auto& r : labels)
            EXPECT_DOUBLE_EQ(r.Point[0], 2.0) << r.Text;  // the member's middle
    }
}

// A criteria record that is not there stops the label build; the view shows the lookup's text.
TEST_F(LabelLists, AMissingCriteriaRecordIsReportedByTheView)
{
    CMainDoc* doc = Model();
    // Model holds only criteria 1, so the lookup for 7 has to fail.
    doc->Beams[0].RcCrit = 7;
    View->Settings.LabelFlags[17] = 1;
    Labels();
    bool shown = false;
    // Looks through all the host's records, so the message may come at any position among them.
    for (const auto& r : Host.Records())
        shown = shown
                || (r.kind == HeadlessDialogHost::Record::Kind::MessageBox
                    && std::string(r.name) == "error finding beam concrete criteria 7");
    EXPECT_TRUE(shown);
}

TEST_F(LabelLists, OnlySelectedWithNothingSelectedLeavesOnlyTheMeshLabels)
{
    CMainDoc* doc = Model();
    pqMesh& mesh = doc->MeshModel;
    // Two curves sharing P2: the region's label is at the mean of P1, P2, P3 (counted once).
    const double xy[3][2] = {{0, 0}, {3, 0}, {3, 3}};
    // The mean of the three points is (6 / 3, 3 / 3) = (2, 1). Counting the shared P2 twice would
    // give (2.25, 0.75) instead.
    for (int i = 0; i < 3; ++i) {
        pqMeshPoint p;
        p.Id = i + 1;
        p.Name = "P" + std::to_string(i + 1);
        p.x = xy[i][0], p.y = xy[i][1];
        mesh.PointMap[p.Name] = p;
    }
    pqMeshCurve a, b;
    a.Name = "QL1", a.PointIds = {1, 2}, a.STEP = 0.5;
    b.Name = "QL2", b.PointIds = {2, 3}, b.STEP = 0.5;
    mesh.CurveMap = {{"QL1", a}, {"QL2", b}};
    pqMeshRegion r;
    r.Id = 4;
    r.Name = "Slab";
    r.BoundaryCurves = {"QL1", "QL2", "QL9"};  // QL9: not in the mesh model
    mesh.RegionMap[4] = r;
    // The first four flags ask for labels on model entities, none of which is selected. Only flag
    // 28, the mesh region, may print.
    for (int f : {0, 2, 7, 11, 28})
        View->Settings.LabelFlags[f] = 1;
    View->Settings.LabelSelectedOnly = 1;
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Text, "Slab {R4}");
    EXPECT_EQ(labels[0].Code, 18);
    EXPECT_DOUBLE_EQ(labels[0].Point[0], 2.0);
    EXPECT_DOUBLE_EQ(labels[0].Point[1], 1.0);

    View->Settings.LabelFlags[28] = 0;
    View->Settings.LabelFlags[32] = View->Settings.LabelFlags[33] = 1;
    // Each curve is followed by its own points, so the shared P2 appears twice here, unlike in the
    // region's mean.
    EXPECT_EQ(Texts(Labels()),
              (std::vector<std::string> {"QL1  (step=0.5)", "P1", "P2", "QL2  (step=0.5)", "P2", "P3"}));
}

// Resultants go by shell id: shell 2, added after the run, has no record and no labels; an
// inactive shell has none either but keeps its number.
TEST_F(LabelLists, ResultantsOfShellsWithoutARecordOrInactiveAreLeftOut)
{
    CMainDoc* doc = Model();
    Displace(doc, 0);
    pqShellStress s;
    s.Id = 1;
    for (int i = 0; i < pqShellStress::ValueCount; ++i)
        s.Values[i] = i;  // each value tells its own position
    // Shell 2 gets no record although it is drawn, which is the case of a shell added after the
    // run.
    doc->CombinationResults[0].Shell4Stresses = {s};
    doc->Units.UnitPrecisions[2] = 0;  // "%.1f"
    doc->Units.UnitPrecisions[4] = 1;  // "%.2f"
    View->Settings.LabelFlags[15] = View->Settings.LabelFlags[16] = 1;
    auto labels = Labels();
    // Four corners of shell 1 with five texts each; a label from shell 2 would raise the count.
    ASSERT_EQ(labels.size(), 4u * 5);
    // Corner 2 of shell 1 (node 3 at (4, 2)), halfway to the centroid (2, 1): (3, 1.5).
    std::vector<std::pair<std::string, int>> corner2;
    // An exact comparison works because 3.0 and 1.5 are halves that a double holds without
    // rounding.
    for (const auto& r : labels)
        if (r.Point[0] == 3.0 && r.Point[1] == 1.5)
            corner2.emplace_back(r.Text, r.Code);
    // The number is the position read from Values: 104, 105 and 114 follow precision slot 2 with
    // one decimal, 115 and 116 slot 4 with two.
    const std::vector<std::pair<std::string, int>> want = {
        {"104.0", 18}, {"105.0", 10}, {"114.0", 34}, {"115.00", 2}, {"116.00", 66}};
    EXPECT_EQ(corner2, want);

    doc->Shell4s[0].Inactive = 1;
    View->Settings.LabelFlags[7] = 1;
    labels = Labels();
    // Flags 15 and 16 are still on, so a resultant printed for the inactive shell would show up in
    // this list.
    EXPECT_EQ(Texts(labels), (std::vector<std::string> {"Q1", "Q2"}));
}

TEST_F(LabelLists, ReactionsPrintByThePrecisionOfTheirUnitSlot)
{
    CMainDoc* doc = Model();
    Displace(doc, 0);
    pqResult6Val r;
    r.Id = 2;
    for (int k = 0; k < 6; ++k)
        r.Values[k] = k + 1;
    doc->CombinationResults[0].SupportReactions = {r};
    // The two slots get very different formats, so a line that used the wrong one could not match:
    // index 12 prints 15 decimals with an exponent, index 2 prints three decimals.
    doc->Units.UnitPrecisions[2] = 12;
    doc->Units.UnitPrecisions[4] = 2;
    View->Settings.LabelFlags[14] = 1;
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    // The unit name is looked up through the model's own unit ids, so the test does not depend on
    // which units a new model starts with.
    EXPECT_EQ(labels[0].Text, "1.000000000000000e+00, 2.000000000000000e+00, 3.000000000000000e+00 "
                                  + std::string(UnitNameTable[doc->Units.UnitIds[2]]));
    EXPECT_EQ(labels[0].Code, 66);
    EXPECT_EQ(labels[1].Text, "4.000, 5.000, 6.000 " + std::string(UnitNameTable[doc->Units.UnitIds[4]]));
    EXPECT_EQ(labels[1].Code, 258);
    EXPECT_DOUBLE_EQ(labels[1].Point[0], 4.0);

    // An index past the combinations labels nothing, without a message.
    View->Settings.ResultCombinationIndex = 3;
    View->Settings.DeflectionScale = 0;
    // Displace left a single combination, so index 3 is out of range. The lack of a message is
    // checked separately, since an aborted build would also print nothing.
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(MessageBoxes(), 0);
}

TEST_F(LabelLists, LocalAxesWithTheirAngleInTheLabelColour)
{
    CMainDoc* doc = Model();
    doc->Shell4s.clear();
    // In radians: 0.5 * 180 / pi = 28.648, printed as 28.6.
    doc->Beams[0].Beta = 0.5;
    doc->ColorTable[14] = 0x00FFFF;
    View->Settings.LabelFlags[6] = View->Settings.LabelFlags[13] = 1;
    const auto labels = Labels();
    EXPECT_EQ(Texts(labels), (std::vector<std::string> {"28.6 deg", "X", "Y", "Z"}));
    EXPECT_EQ(labels[0].Code, 12);
    // Local x of the member along global x, at the axes size from its middle.
    EXPECT_NEAR(labels[1].Point[0], 2 + View->Settings.GraphicScales[LocalAxesSize], 1e-9);
    // Feedback only calls the compiled list, so Labels must have built it first. The three lines
    // are the axes; the first ends in full red and the third in full blue.
    const auto axes = viewtest::Feedback(View, SLOT_MEMBER_LABELS);
    ASSERT_EQ(axes.size(), 3u);
    EXPECT_NEAR(axes[0].Vertices[1].rgba[0], 1, 1e-3);
    EXPECT_NEAR(axes[2].Vertices[1].rgba[2], 1, 1e-3);
}

}  // namespace
