// The shell and brick result tables: rows per output location, principal values, directions,
// and the one-time Jacobi message.
#include "libs/zelTools/pqException.h"
#include "tests/reportgen/ReportFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace report_test;

namespace {

// Fills shell and brick result records by hand and compares the cells of the tables built from
// them, as printed text. The fixture sets three decimals for the stress and force units and adds
// one load combination with its result record, which the builders address as index 0. Shell and
// BrickResult put an element into the model and a result record with the same id into that
// combination. A test then sets the output options and writes values through the index functions
// of the record before it asks a generator for tables.
struct Fixture : Model {
    Fixture()
    {
        m.Units.UnitPrecisions[UNIT_STRESS] = 2;  // %.3f
        m.Units.UnitPrecisions[UNIT_LINEAR_FORCE] = 2;
        m.Units.UnitPrecisions[UNIT_LINEAR_MOMENT] = 2;
        m.Units.UnitPrecisions[UNIT_FORCE] = 2;
        m.Units.UnitPrecisions[UNIT_MOMENT] = 2;
        m.LoadCombinations.push_back(pqLoadComb{"C1"});
        // Goes in step with the load combination above, since both lists are addressed by the same
        // index.
        m.CombinationResults.emplace_back();
    }
    pqCombResult& R() { return m.CombinationResults.back(); }
    pqShellStress& Shell(int id, std::array<int, 4> nodes, bool selected = false)
    {
        // The element must exist in the model under the id of its record: a record whose id has no
        // element makes the table builder throw.
        Shell4(id, nodes, selected);
        pqShellStress s;
        s.Id = id;
        R().Shell4Stresses.push_back(s);
        // Use the reference before adding another record, because growing the list may move the
        // ones already in it.
        return R().Shell4Stresses.back();
    }
    pqBrickStress& BrickResult(int id, bool selected = false)
    {
        Brick(id, selected);
        pqBrickStress s;
        s.Id = id;
        R().BrickStresses.push_back(s);
        return R().BrickStresses.back();
    }
};

using Texts = std::vector<std::string>;

Texts Column(const ReportTable& t, std::size_t col)
{
    // Reads one column from top to bottom; at() throws if a row is shorter than expected.
    Texts out;
    for (const auto& row : t.rows) out.push_back(row.at(col).text);
    return out;
}

}  // namespace

TEST(ShellResultTables, RowsFollowTheOutputLocation)
{
    struct Case { int location; Texts ids, places; };
    // The id stands on the first row of a shell and is blank on the rows below it. Location 7 is
    // not a known choice: it still gives the centre and the four nodes, but no row carries the id.
    const Case cases[] = {
        {0, {"4"}, {"Center"}},
        {1, {"4", "", "", ""}, {"Node 11", "Node 12", "Node 13", "Node 14"}},
        {2, {"4", "", "", "", ""}, {"Center", "Node 11", "Node 12", "Node 13", "Node 14"}},
        {7, {"", "", "", "", ""}, {"Center", "Node 11", "Node 12", "Node 13", "Node 14"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.m.AnalysisOptions.ElementOutputLocation = c.location;
        f.Shell(4, {11, 12, 13, 14});
        auto g = f.Generator();
        // These six tables must share one row layout, so they are checked against the same ids and
        // places.
        for (ReportTable t : {g->BuildShellBendingTable(0), g->BuildShellBendingPrincipalTable(0), g->BuildShellMembraneTable(0),
                              g->BuildShellTopStressesTable(0), g->BuildShellBottomStressesTable(0),
                              g->BuildShellPrincipalStressesTable(0)}) {
            EXPECT_EQ(Column(t, 0), c.ids) << c.location;
            EXPECT_EQ(Column(t, 1), c.places) << c.location;
        }
        ReportTable n = g->BuildShellNodalResultantsTable(0);
        EXPECT_EQ(Column(n, 0), (Texts{"4", "", "", ""})) << "four rows whatever the location";
        EXPECT_EQ(Column(n, 1), (Texts{"Node 11", "Node 12", "Node 13", "Node 14"}));
    }
    // A model that sets nothing gets the centre and the nodes.
    EXPECT_EQ(pqAnalysisOptions{}.ElementOutputLocation, 2);
}

TEST(ShellResultTables, ValuesComeFromTheirBlocks)
{
    Fixture f;
    // Without the centre row, table row 1 holds point 2, which is Node 2. Point 0 is the centre in
    // the index functions.
    f.m.AnalysisOptions.ElementOutputLocation = OUTPUT_NODES;
    pqShellStress& s = f.Shell(1, {1, 2, 3, 4});
    // Node 2 (point 2): membrane (4, -2, 4), bending (Mxx, Myy, Mxy, Vxx, Vyy) = (0, 0, 5, 3, 4).
    const double membrane[3] = {4, -2, 4}, bending[5] = {0, 0, 5, 3, 4};
    for (int c = 0; c < 3; ++c) s.Values[pqShellStress::Membrane(2, c)] = membrane[c];
    for (int c = 0; c < 5; ++c) s.Values[pqShellStress::Bending(2, c)] = bending[c];
    // The two faces differ in sign and size and the components differ from one another, so a
    // swapped face or column would show in the texts.
    for (int c = 0; c < 6; ++c) {
        s.Values[pqShellStress::Stress(0, 2, c)] = 10 * (c + 1);
        s.Values[pqShellStress::Stress(1, 2, c)] = -(c + 1);
    }
    // Top: S1 = 10, S2 = 0 (von Mises 10); bottom: S1 = 10, S2 = -10 (von Mises 10 sqrt 3).
    s.Values[pqShellStress::Stress(0, 3, 0)] = 10;
    s.Values[pqShellStress::Stress(1, 3, 0)] = 10;
    s.Values[pqShellStress::Stress(1, 3, 1)] = -10;
    // The resultants count nodes from 0, unlike the points above, where node 1 is point 1.
    for (int k = 0; k < 4; ++k) {
        s.Values[pqShellStress::MembraneResultant(k, 0)] = 100 + k;
        s.Values[pqShellStress::MembraneResultant(k, 1)] = 200 + k;
        for (int c = 0; c < 3; ++c) s.Values[pqShellStress::BendingResultant(k, c)] = 10 * (c + 3) + k;
    }
    auto g = f.Generator();
    ReportTable mem = g->BuildShellMembraneTable(0);
    EXPECT_EQ(Headers(mem), (Texts{"Shell", "Location", "Fxx", "Fyy", "Fxy", "Fmax", "Fmin", "Angle"}));
    EXPECT_EQ(mem.columns[7].unit, "deg");
    // The mean of 4 and -2 is 1 and the radius is sqrt(3*3 + 4*4) = 5, which gives 6 and -4. The
    // angle is half of atan2(8, 6), so half of 53.130 degrees.
    EXPECT_EQ(RowTexts(mem, 1), (Texts{"", "Node 2", "4.000", "-2.000", "4.000", "6.000", "-4.000", "26.565"}));
    ReportTable bp = g->BuildShellBendingPrincipalTable(0);
    EXPECT_EQ(Headers(bp), (Texts{"Shell", "Location", "Mmax", "Mmin", "Angle-M", "Vmax", "Angle-V"}));
    // With Mxx = Myy = 0 the principal moments are plus and minus Mxy at 45 degrees. Vmax is the
    // length of (3, 4), and its angle is atan2(4, 3).
    EXPECT_EQ(RowTexts(bp, 1), (Texts{"", "Node 2", "5.000", "-5.000", "45.000", "5.000", "53.130"}));
    ReportTable b = g->BuildShellBendingTable(0);
    EXPECT_EQ(Headers(b), (Texts{"Shell", "Location", "Mxx", "Myy", "Mxy", "Vxx", "Vyy"}));
    EXPECT_EQ(b.columns[2].unit, UnitNameTable[f.m.Units.UnitIds[UNIT_LINEAR_MOMENT]]);
    // Shears are forces per length, so their columns carry another unit than the moments beside
    // them.
    EXPECT_EQ(b.columns[5].unit, UnitNameTable[f.m.Units.UnitIds[UNIT_LINEAR_FORCE]]);
    EXPECT_EQ(RowTexts(b, 1), (Texts{"", "Node 2", "0.000", "0.000", "5.000", "3.000", "4.000"}));
    ReportTable top = g->BuildShellTopStressesTable(0), bottom = g->BuildShellBottomStressesTable(0);
    EXPECT_EQ(Headers(top), (Texts{"Shell", "Location", "Sxx", "Syy", "Szz", "Sxy", "Syz", "Sxz"}));
    EXPECT_EQ(RowTexts(top, 1), (Texts{"", "Node 2", "10.000", "20.000", "30.000", "40.000", "50.000", "60.000"}));
    EXPECT_EQ(RowTexts(bottom, 1), (Texts{"", "Node 2", "-1.000", "-2.000", "-3.000", "-4.000", "-5.000", "-6.000"}));
    EXPECT_EQ(Column(top, 1), Column(bottom, 1));
    ReportTable p = g->BuildShellPrincipalStressesTable(0);
    EXPECT_EQ(Headers(p), (Texts{"Shell", "Location", "Top - S1", "Top-S2", "Top-Von Mises", "Bot-S1", "Bot-S2", "Bot-Von Mises"}));
    // On the bottom face S1 = 10 and S2 = -10 give sqrt(100 + 100 + 100) = 17.321.
    EXPECT_EQ(RowTexts(p, 2), (Texts{"", "Node 3", "10.000", "0.000", "10.000", "10.000", "-10.000", "17.321"}));
    ReportTable n = g->BuildShellNodalResultantsTable(0);
    EXPECT_EQ(Headers(n), (Texts{"Shell", "Location", "Fx", "Fy", "Fz", "Mx", "My"}));
    // Node 3 is k = 2: Fx and Fy come from the membrane resultants as 102 and 202, and Fz, Mx and
    // My from the bending ones as 32, 42 and 52.
    EXPECT_EQ(RowTexts(n, 2), (Texts{"", "Node 3", "102.000", "202.000", "32.000", "42.000", "52.000"}));
}

TEST(ShellResultTables, FiltersAndFailures)
{
    Fixture f;
    f.m.AnalysisOptions.ElementOutputLocation = OUTPUT_CENTER;
    f.Shell(1, {1, 2, 3, 4}, true);
    f.Shell(2, {1, 2, 3, 4});
    f.Shell(3, {1, 2, 3, 4}, true);
    // Shell 3 is selected but inactive, so it is left out both with and without the selection
    // filter.
    f.m.Shell4s[2].Inactive = 1;
    EXPECT_EQ(Column(f.Generator()->BuildShellBendingTable(0), 0), (Texts{"1", "2"}));
    f.options.Words[REPORT_SELECTED_ONLY] = 1;
    EXPECT_EQ(Column(f.Generator()->BuildShellNodalResultantsTable(0), 0), (Texts{"1", "", "", ""}));
    // No shell has id 99, so the record cannot be matched to an element and the table is refused
    // instead of being printed with a gap.
    f.R().Shell4Stresses[0].Id = 99;
    EXPECT_THROW(f.Generator()->BuildShellMembraneTable(0), pqException);
    f.R().Shell4Stresses.clear();
    // No records still gives a table with all its columns, so the header can be written.
    ReportTable empty = f.Generator()->BuildShellPrincipalStressesTable(0);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.columns.size(), 8u);
}

TEST(BrickResultTables, RowsFollowTheOutputLocation)
{
    for (int location : {0, 1, 2}) {
        Fixture f;
        f.m.AnalysisOptions.ElementOutputLocation = location;
        f.BrickResult(3);
        auto g = f.Generator();
        // The centre gives one row, the eight nodes give eight, and both together nine.
        const std::size_t rows[3] = {1, 8, 9};
        for (ReportTable t : {g->BuildBrickStressesTable(0), g->BuildBrickPrincipalStressesTable(0)}) {
            ASSERT_EQ(t.rows.size(), rows[location]);
            EXPECT_EQ(t.rows[0][0].text, "3");
            EXPECT_EQ(t.rows[0][1].text, location == 1 ? "Node 1" : "Center");
            EXPECT_EQ(t.rows.back()[1].text, location == 0 ? "Center" : "Node 8");
        }
        ReportTable n = g->BuildBrickNodalResultantsTable(0);
        EXPECT_EQ(n.rows.size(), 8u);
        EXPECT_EQ(Headers(n), (Texts{"Brick", "Location", "Fx", "Fy", "Fz"}));
    }
}

TEST(BrickResultTables, PrincipalStressesAndDirections)
{
    const double p = 7, tau = 4;
    // Uses the table's three decimals, so expected values built from square roots are rounded like
    // the printed ones.
    auto fixed = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.3f", v);
        return std::string(b);
    };
    Fixture f;
    f.m.AnalysisOptions.ElementOutputLocation = OUTPUT_CENTER;
    // The components run xx, yy, zz, xy, yz, xz. The four bricks have a pull along x, equal stress
    // in all directions, pure xy shear, and a component that is not a number.
    const std::array<double, 6> tensors[4] = {
        {100, 0, 0, 0, 0, 0}, {p, p, p, 0, 0, 0}, {0, 0, 0, tau, 0, 0}, {1, 2, 3, 0, NAN, 0}};
    for (int b = 0; b < 4; ++b) {
        pqBrickStress& s = f.BrickResult(b + 1);
        for (int k = 0; k < 6; ++k) s.Values[pqBrickStress::Stress(0, k)] = tensors[b][k];
    }
    ReportTable t = f.Generator()->BuildBrickPrincipalStressesTable(0);
    EXPECT_EQ(Headers(t), (Texts{"Brick", "Location", "S1", "S3", "Von Mises", "v1x", "v1y", "v1z", "v3x", "v3y", "v3z"}));
    EXPECT_EQ(t.columns[1].width, 150);
    EXPECT_EQ(t.columns[4].width, 150);
    EXPECT_EQ(t.columns[5].width, 100);
    EXPECT_EQ(t.columns[2].unit, UnitNameTable[f.m.Units.UnitIds[UNIT_STRESS]]);
    ASSERT_EQ(t.rows.size(), 4u);
    auto values = [&](std::size_t row) {
        Texts cells = RowTexts(t, row);
        // Drops the id and location, so index 0 is S1, 3 to 5 are v1 and 6 to 8 are v3.
        return Texts(cells.begin() + 2, cells.end());
    };
    // The two zero eigenvalues follow the same order as equal ones below: z comes before y, which
    // leaves y as the direction of S3.
    EXPECT_EQ(values(0), (Texts{"100.000", "0.000", "100.000", "1.000", "0.000", "0.000", "0.000", "1.000", "0.000"}));
    // Equal eigenvalues: the later one comes first, so v1 = z and v3 = y.
    EXPECT_EQ(values(1), (Texts{"7.000", "7.000", "0.000", "0.000", "0.000", "1.000", "0.000", "1.000", "0.000"}));
    Texts shear = values(2);
    EXPECT_EQ(shear[0], "4.000");
    EXPECT_EQ(shear[1], "-4.000");
    // Pure shear of 4 has principal values 4, 0 and -4, so the von Mises stress is 4 * sqrt(3) =
    // 6.928.
    EXPECT_EQ(shear[2], fixed(tau * std::sqrt(3.0)));
    // Both directions lie at 45 degrees in the xy plane. An eigenvector's sign is arbitrary, so a
    // leading minus is cut off before the comparison.
    for (int k : {3, 4, 6, 7}) EXPECT_EQ(shear[k].substr(shear[k][0] == '-' ? 1 : 0), fixed(std::sqrt(0.5))) << k;
    EXPECT_EQ(std::fabs(std::stod(shear[5])), 0.0);
    EXPECT_EQ(std::fabs(std::stod(shear[8])), 0.0);
    EXPECT_EQ(values(3), Texts(9, "nan")) << "a stress that is not finite is not solved";
}

TEST(BrickResultTables, JacobiFailureShowsOneBoxPerReport)
{
    Fixture f;
    auto g = f.Generator();
    struct Sink : ISolverMessageSink {
        std::vector<std::string> lines;
        void ShowMessage(const std::string& text, const std::string&) override { lines.push_back(text); }
    } sink;
    f.m.set_solver_wnds(&sink);
    // Both failures go through the same generator: the box is shown for the first one, while the
    // message sink gets a line for both.
    g->ReportJacobiFailure(1, 0);
    g->ReportJacobiFailure(2, 3);
    // The sink is a local that is destroyed before the model, so the model must not keep its
    // address.
    f.m.set_solver_wnds(nullptr);
    int boxes = 0;
    for (const auto& r : f.host.Records())
        if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox) {
            ++boxes;
            EXPECT_EQ(std::string(r.name.GetString()), "Too many iterations in routine jacobi.");
        }
    EXPECT_EQ(boxes, 1);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_NE(sink.lines[1].find("brick 2"), std::string::npos);
}
