// The eigenvalue, mode shape, participation and modal tables, and their headings in the body.
#include "libs/zelTools/pqException.h"
#include "tests/reportgen/ReportFixture.h"

#include <gtest/gtest.h>

using namespace report_test;
using Texts = std::vector<std::string>;

namespace {

// Each value is a multiple of v by its column: Row(1, 2) holds 2, 4, 6, 8, 10, 12, so a swapped
// column changes the text.
pqResult6Val Row(int id, double v)
{
    pqResult6Val r;
    r.Id = id;
    for (int k = 0; k < 6; ++k) r.Values[k] = v * (k + 1);
    return r;
}

// Hand-made results of three modes over nodes 1..3, stored in the order 3, 1, 2.
struct Fixture : Model {
    // Node 1 is the only one selected, which the selected-only checks rely on. Both result lists
    // are filled in the same loop, so index i is the same mode, with the same eigenvalue, in each.
    Fixture()
    {
        for (int i = 1; i <= 3; ++i) Node(i, i, 0, 0, i == 1);
        // The expected texts have one decimal more than the precision set here: 1 leads to "21.00"
        // for a displacement, 0 to "102.0" for a force.
        m.Units.UnitPrecisions[UNIT_TRANSLATION] = 1;
        m.Units.UnitPrecisions[UNIT_ROTATION] = 1;
        m.Units.UnitPrecisions[UNIT_FORCE] = 0;
        m.Units.UnitPrecisions[UNIT_MOMENT] = 0;
        m.DataOptions.RoundOffValue = 0.01;
        // The first is (2 pi)^2, so its circular frequency is 6.283 and its frequency and period
        // are both 1. The second has the root 100, hence 100 / (2 pi) = 15.92 cycles and a period
        // of 0.06283. The third has no real root, so its period and frequencies come out as nan.
        const double eigenvalues[3] = {39.47841760435743, 1e4, -4};
        for (int mode = 0; mode < 3; ++mode) {
            pqEigenResult e;
            e.Eigenvalue = eigenvalues[mode];
            e.Error = 1e-9 * (mode + 1);
            e.ModeShape = {Row(3, mode + 0.001), Row(1, mode + 1), Row(2, mode + 2)};
            m.EigenResults.push_back(e);
            pqResponseSpectrumResult r;
            r.Eigenvalue = eigenvalues[mode];
            for (int d = 0; d < 3; ++d) {
                r.Participation[d] = 0.1 * (d + 1) + mode;
                // Node 3's value tells mode and direction apart, both counted from 0: direction 2
                // of mode 1 gives 10 * 2 + 1 = 21. The list at 3 + d takes 100 in place of 10, so
                // direction 1 of mode 2 gives 102 there but 12 here.
                r.Lists[d] = {Row(3, 10 * d + mode), Row(1, 1), Row(2, 2)};
                r.Lists[3 + d] = {Row(3, 100 * d + mode), Row(1, 1), Row(2, 2)};
            }
            m.ResponseSpectrumResults.push_back(r);
        }
    }
};

// The texts of one column, top to bottom. A row too short for col throws from at() and so fails
// the test.
Texts Column(const ReportTable& t, std::size_t col)
{
    Texts out;
    for (const auto& row : t.rows) out.push_back(row.at(col).text);
    return out;
}

}  // namespace

TEST(ModalResultTables, EigenvaluesAndParticipation)
{
    Fixture f;
    auto g = f.Generator();
    ReportTable e = g->BuildEigenvaluesTable();
    EXPECT_EQ(Headers(e), (Texts{"Mode", "Period", "Frequency", "Circular Freq", "Eigenvalue", "Error Measure"}));
    EXPECT_EQ(e.columns[1].unit, "sec");
    EXPECT_EQ(e.columns[2].unit, "cycle/sec");
    EXPECT_EQ(e.columns[3].unit, "rad/sec");
    EXPECT_EQ(e.columns[4].unit, "(rad/sec)^2");
    EXPECT_EQ(Column(e, 0), (Texts{"1", "2", "3"})) << "stored order, whatever the eigenvalues";
    // Four significant digits: 39.478 is shown as 39.48, and 10000 in the next row as 1e+04.
    EXPECT_EQ(RowTexts(e, 0), (Texts{"1", "1", "1", "6.283", "39.48", "1e-09"}));
    EXPECT_EQ(RowTexts(e, 1), (Texts{"2", "0.06283", "15.92", "100", "1e+04", "2e-09"}));
    EXPECT_EQ(RowTexts(e, 2), (Texts{"3", "nan", "nan", "nan", "-4", "3e-09"})) << "a negative eigenvalue";
    ReportTable p = g->BuildModeParticipationTable();
    EXPECT_EQ(Headers(p), (Texts{"Mode", "Period", "SX-Participation", "SY-Participation", "SZ-Participation"}));
    EXPECT_EQ(RowTexts(p, 1), (Texts{"2", "0.06283", "1.1", "1.2", "1.3"}));
    EXPECT_EQ(RowTexts(p, 2)[1], "nan");
}

TEST(ModalResultTables, NodalTablesKeepTheStoredOrderAndRound)
{
    Fixture f;
    auto g = f.Generator();
    ReportTable s = g->BuildModeShapeTable(0);
    EXPECT_EQ(Headers(s), (Texts{"Node", "Dx", "Dy", "Dz", "Dox", "Doy", "Doz"}));
    EXPECT_EQ(Column(s, 0), (Texts{"3", "1", "2"}));
    EXPECT_EQ(RowTexts(s, 0), (Texts{"3", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}))
        << "0.006 is below the rounding value: 0, not 0.01";
    ReportTable d = g->BuildModalDisplacementsTable(1, 2);
    // The builder's arguments count from 0, so (1, 2) is the second mode in the third direction.
    EXPECT_EQ(RowTexts(d, 0)[1], "21.00") << "mode 2, SZ";
    ReportTable i = g->BuildModalInertialForcesTable(2, 1);
    EXPECT_EQ(Headers(i), (Texts{"Node", "Fx", "Fy", "Fz", "Mx", "My", "Mz"}));
    EXPECT_EQ(i.columns[1].unit, UnitNameTable[f.m.Units.UnitIds[UNIT_FORCE]]);
    EXPECT_EQ(i.columns[4].unit, UnitNameTable[f.m.Units.UnitIds[UNIT_MOMENT]]);
    EXPECT_EQ(RowTexts(i, 0)[1], "102.0") << "mode 3, SY";

    // The options are handed over in Generator(), so a new generator is made after each change to
    // them.
    f.options.Words[REPORT_SELECTED_ONLY] = 1;
    EXPECT_EQ(Column(f.Generator()->BuildModeShapeTable(0), 0), (Texts{"1"}));
    // With no node selected the table has no rows, and building it is not an error.
    f.m.Nodes[0].Flags = 0;
    EXPECT_TRUE(f.Generator()->BuildModalInertialForcesTable(0, 0).rows.empty());
    // The model has no node 9. Selected-only is off again, so the exception shows that the node is
    // looked up for an unfiltered table too.
    f.m.EigenResults[0].ModeShape.push_back(Row(9, 1));
    f.options.Words[REPORT_SELECTED_ONLY] = 0;
    EXPECT_THROW(f.Generator()->BuildModeShapeTable(0), pqException) << "looked up even without the flag";
}

TEST(ModalResultTables, BodyWritesOneTablePerModeAndDirection)
{
    Fixture f;
    for (int w : {43, 44, 45}) f.options.Words[w] = 1;
    auto g = f.Generator();
    ASSERT_TRUE(g->Generate());
    auto h = Headings(g->GetDocument());
    // 29 headings in all: 1 for the eigenvalues, 3 for the mode shapes, 1 for the participation,
    // and 2 * 3 * (1 + 3) = 24 for the two nodal results, where each direction has a title and its
    // three modes.
    std::vector<std::pair<int, std::string>> expected = {{1, "Eigenvalues"}};
    const char* modes[3] = {"Mode-1: (Period=1 sec)", "Mode-2: (Period=0.06283 sec)", "Mode-3: (Period=nan sec)"};
    for (const char* m : modes) expected.push_back({2, m});
    expected.push_back({1, "Mode Participation Factors"});
    for (const char* title : {"Modal Displacements", "Modal Inertial Forces"})
        for (const char* d : {"SX", "SY", "SZ"}) {
            expected.push_back({1, std::string(title) + " (" + d + ")"});
            for (const char* m : modes) expected.push_back({2, m});
        }
    EXPECT_EQ(h, expected);
    // One table per heading 2, plus the eigenvalue and participation tables.
    int tables = 0;
    for (const dw::Block& b : g->GetDocument().GetStory(dw::StoryType::Body).blocks)
        tables += std::holds_alternative<std::unique_ptr<dw::Table>>(b) ? 1 : 0;
    // 3 mode shapes, 2 results * 3 directions * 3 modes = 18, and the 2 summary tables.
    EXPECT_EQ(tables, 3 + 18 + 2);
}

TEST(ModalResultTables, ModeShapesWithoutTheEigenvalueTable)
{
    Fixture f;
    // This option alone brings the mode headings, at level 2 with no level 1 heading above them.
    f.options.Words[44] = 1;
    auto g = f.Generator();
    ASSERT_TRUE(g->Generate());
    auto h = Headings(g->GetDocument());
    // An ASSERT, because h[0] below must exist.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], (std::pair<int, std::string>{2, "Mode-1: (Period=1 sec)"}));
}
