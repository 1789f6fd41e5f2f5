// The nodal and member result tables of one load combination: rows, filters, number formats,
// red extremes and span ratios.
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqNumerics.h"
#include "tests/reportgen/ReportFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace report_test;

namespace {

// Throws on an unknown name, so a misspelt unit stops the test instead of selecting some other
// unit.
int UnitId(const char* name)
{
    for (int i = 0; i < UNIT_COUNT; ++i)
        if (std::strcmp(UnitNameTable[i], name) == 0) return i;
    throw std::runtime_error(name);
}

pqResult6Val Result(int id, std::array<double, 6> v)
{
    pqResult6Val r;
    r.Id = id;
    for (int k = 0; k < 6; ++k) r.Values[k] = v[k];
    return r;
}

// Position 0 takes the distance and v moves up by one: v[0] to v[5] are Fx, Fy, Fz, Mx, My and Mz,
// v[6] is Dy and v[7] is Dz. Entries left out of a short list are zero.
pqVMD Station(double x, std::array<double, 8> v)
{
    pqVMD s;
    s.Values[0] = x;
    for (int k = 0; k < 8; ++k) s.Values[k + 1] = v[k];
    return s;
}

// Two fixed-decimal precisions that tell force from moment cells.
struct Fixture : Model {
    // Refers to the element that Results() appends to CombinationResults. Adding another
    // combination could move that element and leave r dangling.
    pqCombResult& r;
    // Results() fills m while r is being initialised, which works because the Model base is
    // constructed before the members of this struct.
    Fixture() : r(Results())
    {
        m.Units.UnitPrecisions[UNIT_FORCE] = 1;   // %.2f
        m.Units.UnitPrecisions[UNIT_MOMENT] = 3;  // %.4f
        m.Units.UnitPrecisions[UNIT_TRANSLATION] = 2;
        m.Units.UnitPrecisions[UNIT_ROTATION] = 2;
        // In these tests a precision from 0 to 3 prints one decimal more than its number, so
        // lengths and line spring reactions get one decimal, as in "10.0".
        m.Units.UnitPrecisions[UNIT_LENGTH] = 0;
        m.Units.UnitPrecisions[UNIT_LINEAR_FORCE] = 0;
        m.DataOptions.RoundOffValue = 1e-3;
    }
    pqCombResult& Results()
    {
        m.LoadCombinations.push_back(pqLoadComb{"C1"});
        m.CombinationResults.emplace_back();
        return m.CombinationResults.back();
    }
    bool Red(const ReportTable& t, std::size_t row, std::size_t col) const
    {
        return t.rows.at(row).at(col).color == dw::Colors::Red;
    }
};

}  // namespace

TEST(NodalResultTables, RoundsDisplacementsAndReactionsButNotSpringReactions)
{
    Fixture f;
    f.Node(1);
    f.Node(2);
    f.r.NodalDisplacements = {Result(2, {1e-4, -2.5, 0, -1e-4, 0.5, 0}), Result(1, {0, 0, 0, 0, 0, 0})};
    f.r.SupportReactions = {Result(1, {-1e-4, 12.345, 0, 1e-4, -7.5, 0})};
    // The same numbers as the support reactions, so a difference in the printed text comes from
    // the rounding alone.
    f.r.NodalSpringReactions = {Result(1, {-1e-4, 12.345, 0, 1e-4, -7.5, 0})};
    f.r.CoupledSpringReactions = f.r.NodalSpringReactions;
    auto g = f.Generator();

    ReportTable d = BuildNodalDisplacementsTable(*g, 0);
    EXPECT_EQ(Headers(d), (std::vector<std::string>{"Node", "Dx", "Dy", "Dz", "Dox", "Doy", "Doz"}));
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(RowTexts(d, 0), (std::vector<std::string>{"2", "0.000", "-2.500", "0.000", "0.000", "0.500", "0.000"}))
        << "stored order, values below the rounding value print as 0, never -0";
    EXPECT_EQ(d.columns[1].unit, UnitNameTable[f.m.Units.UnitIds[UNIT_TRANSLATION]]);
    EXPECT_EQ(d.columns[4].unit, UnitNameTable[f.m.Units.UnitIds[UNIT_ROTATION]]);

    ReportTable s = BuildSupportReactionsTable(*g, 0);
    EXPECT_EQ(Headers(s), (std::vector<std::string>{"Node", "Rx", "Ry", "Rz", "Rox", "Roy", "Roz"}));
    EXPECT_EQ(RowTexts(s, 0), (std::vector<std::string>{"1", "0.00", "12.35", "0.00", "0.0000", "-7.5000", "0.0000"}));
    // -1e-4 is not set to zero here. Two decimals would show nothing of it, so the force cell
    // prints "-0.0001"; an exact 0 still prints "0.00".
    for (ReportTable t : {BuildNodalSpringReactionsTable(*g, 0), BuildCoupledSpringReactionsTable(*g, 0)}) {
        EXPECT_EQ(Headers(t), (std::vector<std::string>{"Node", "SRx", "SRy", "SRz", "SRox", "SRoy", "SRoz"}));
        EXPECT_EQ(RowTexts(t, 0),
                  (std::vector<std::string> {"1", "-0.0001", "12.35", "0.00", "0.0001", "-7.5000", "0.0000"}))
            << "the same value unrounded, too small for the force's decimals";
    }
}

TEST(NodalResultTables, SelectedOnlyFiltersAndMissingEntitiesThrowOnlyThen)
{
    Fixture f;
    f.Node(1, 0, 0, 0, true);
    f.Node(2);
    f.Beam(5, 1, 2, true);
    f.Beam(6, 1, 2);
    // Node 1 is selected, node 2 is not, and node 9 is not in the model.
    f.r.NodalDisplacements = {Result(1, {}), Result(2, {}), Result(9, {})};
    f.r.LineSpringReactions = {Result(5, {}), Result(6, {})};
    // c1 qualifies through its second node only, and c2 has no selected node, so one row must
    // remain.
    pqMultiDofConstraintForce c1{1, {2, 1}, {0, 0}}, c2{2, {2, 2}, {0, 0}};
    f.r.ConstraintForces = {c1, c2};
    {
        auto g = f.Generator();
        EXPECT_EQ(BuildNodalDisplacementsTable(*g, 0).rows.size(), 3u) << "a node that is gone is still listed";
    }
    f.options.Words[REPORT_SELECTED_ONLY] = 1;
    auto g = f.Generator();
    // The filter has to look up each node to read its selection, and node 9 cannot be found.
    // Without the filter the row is listed by its number and needs no lookup.
    EXPECT_THROW(BuildNodalDisplacementsTable(*g, 0), pqException);
    // The generator already exists at this point and still sees the change, so the results are
    // read when a table is built.
    f.r.NodalDisplacements.pop_back();
    ReportTable d = BuildNodalDisplacementsTable(*g, 0);
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0][0].text, "1");
    ReportTable c = BuildConstraintForcesTable(*g, 0);
    ASSERT_EQ(c.rows.size(), 1u) << "either node selected";
    EXPECT_EQ(c.rows[0][0].text, "1");
    ReportTable l = BuildLineSpringReactionsTable(*g, 0);
    ASSERT_EQ(l.rows.size(), 1u);
    EXPECT_EQ(l.rows[0][0].text, "5");

    // Clears the selection of the only selected node. The table then has no rows but keeps its
    // seven columns.
    f.m.Nodes[0].Flags = 0;
    auto none = f.Generator();
    EXPECT_TRUE(BuildNodalDisplacementsTable(*none, 0).rows.empty());
    EXPECT_EQ(BuildNodalDisplacementsTable(*none, 0).columns.size(), 7u);
}

TEST(NodalResultTables, ConstraintForcesNameTheirDofsAndFormatByDof)
{
    Fixture f;
    // Constraint 7 ties DOF 4 of node 3 to DOF 0 of node 4: a rotation and a translation in the
    // same row.
    pqMultiDofConstraintForce c{7, {3, 4}, {4, 0}};
    c.Forces[0] = 1.5;
    c.Forces[1] = 2.5;
    f.r.ConstraintForces = {c};
    ReportTable t = BuildConstraintForcesTable(*f.Generator(), 0);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Id", "Node 1", "DOF 1", "Value 1", "Node 2", "DOF 2", "Value 2"}));
    // The unit depends on the DOF of each row, so no unit can stand in the column head.
    for (const ReportColumn& col : t.columns) EXPECT_TRUE(col.unit.empty());
    // DOF 4 prints as "OY" with the moment's four decimals, DOF 0 as "X" with the force's two.
    EXPECT_EQ(RowTexts(t, 0), (std::vector<std::string>{"7", "3", "OY", "1.5000", "4", "X", "2.50"}));
}

TEST(NodalResultTables, SpringReactionGroupsPadTheLastRow)
{
    Fixture f;
    // Two results share a row, so three results need two rows, and the second half of the last row
    // stays blank. The components after the third are zero and have no column in these tables.
    f.r.LineSpringReactions = {Result(1, {1, 2, 3}), Result(2, {4, 5, 6}), Result(3, {7, 8, 9})};
    f.r.Shell4SpringReactions = f.r.LineSpringReactions;
    auto g = f.Generator();
    for (ReportTable t : {BuildLineSpringReactionsTable(*g, 0), BuildSurfaceSpringReactionsTable(*g, 0)}) {
        EXPECT_EQ(t.groupWidth, 4);
        ASSERT_EQ(t.columns.size(), 8u);
        ASSERT_EQ(t.rows.size(), 2u);
        // Cells 1 to 3 are compared with themselves, so this line checks the id and the four blank
        // cells; a value is checked further down.
        EXPECT_EQ(RowTexts(t, 1), (std::vector<std::string>{"3", RowTexts(t, 1)[1], RowTexts(t, 1)[2],
                                                            RowTexts(t, 1)[3], "", "", "", ""}));
    }
    EXPECT_EQ(BuildLineSpringReactionsTable(*g, 0).columns[0].header, "Member");
    EXPECT_EQ(BuildLineSpringReactionsTable(*g, 0).rows[0][1].text, "1.0");
    // Column 4 opens the second group, which repeats the heads of the first.
    EXPECT_EQ(BuildSurfaceSpringReactionsTable(*g, 0).columns[4].header, "Shell");
    EXPECT_EQ(BuildSurfaceSpringReactionsTable(*g, 0).columns[1].unit,
              UnitNameTable[f.m.Units.UnitIds[UNIT_SURFACE_PRESSURE]]);
}

TEST(MemberResultTables, RowsPerMemberFollowTheStations)
{
    struct Case { std::size_t stations; std::size_t endRows, segmentRows; };
    // A single station has no second end, so it gives no end force rows but one segmental row.
    // With five stations the end table still has two rows and the segmental tables have five.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 2, 2}, Case{5, 2, 5}}) {
        Fixture f;
        f.Node(1);
        f.Node(2, 3);
        f.Beam(1, 1, 2);
        pqBmVMD r;
        r.Id = 1;
        for (std::size_t j = 0; j < c.stations; ++j) r.Stations.push_back(Station(j, {double(j), 1, 1, 1, 1, 1, 0.1, 0}));
        f.r.MemberForces = {r};
        auto g = f.Generator();
        EXPECT_EQ(g->BuildMemberEndForcesTable(0).rows.size(), c.endRows) << c.stations;
        EXPECT_EQ(g->BuildMemberSegmentalForcesTable(0).rows.size(), c.segmentRows) << c.stations;
        EXPECT_EQ(g->BuildMemberSegmentalDeflectionsTable(0).rows.size(), c.segmentRows) << c.stations;
    }
}

TEST(MemberResultTables, EndForcesShowNodeOneThenNodeTwoWithTheIdOnce)
{
    Fixture f;
    f.Node(10);
    f.Node(20, 1);
    // The member runs from node 20 to node 10, so the rows must follow its own node order and not
    // the node numbers.
    f.Beam(3, 20, 10);
    pqBmVMD r;
    r.Id = 3;
    // The middle station must not appear among the end forces. The 1e-4 is Mz at the first end and
    // lies below the rounding value, so it prints as "0.0000".
    r.Stations = {Station(0, {-1, 2, 0, 0, 0, 1e-4}), Station(0.5, {}), Station(1, {-1, -2, 0, 0.25, 0, 3})};
    f.r.MemberForces = {r};
    ReportTable t = f.Generator()->BuildMemberEndForcesTable(0);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Member", "Node", "Fx (Axial)", "Fy (Major)", "Fz (Minor)",
                                                    "Mx (Torsion)", "My (Minor)", "Mz (Major)"}));
    EXPECT_EQ(RowTexts(t, 0), (std::vector<std::string>{"3", "20", "-1.00", "2.00", "0.00", "0.0000", "0.0000", "0.0000"}));
    EXPECT_EQ(RowTexts(t, 1), (std::vector<std::string>{"", "10", "-1.00", "-2.00", "0.00", "0.2500", "0.0000", "3.0000"}))
        << "no sign change at the far end";
}

TEST(MemberResultTables, SelectedOnlyAndInactiveMembers)
{
    Fixture f;
    f.Node(1);
    f.Node(2, 1);
    f.Beam(1, 1, 2, true);
    f.Beam(2, 1, 2, false);
    // Member 3 is selected as well as inactive, which shows that the selection does not bring an
    // inactive member back.
    f.Beam(3, 1, 2, true).Inactive = 1;
    for (int id : {1, 2, 3}) {
        pqBmVMD r;
        r.Id = id;
        r.Stations = {Station(0, {}), Station(1, {})};
        f.r.MemberForces.push_back(r);
    }
    auto all = f.Generator();
    // Two active members with two stations each make four rows.
    EXPECT_EQ(all->BuildMemberSegmentalForcesTable(0).rows.size(), 4u) << "the inactive member never";
    f.options.Words[REPORT_SELECTED_ONLY] = 1;
    auto selected = f.Generator();
    ReportTable t = selected->BuildMemberEndForcesTable(0);
    // Only member 1 is both selected and active; its two ends make the two rows.
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][0].text, "1");
    EXPECT_EQ(selected->BuildMemberSegmentalDeflectionsTable(0).rows.size(), 2u);
}

TEST(MemberResultTables, ExtremesAreRedExactlyOnceEach)
{
    Fixture f;
    f.Node(1);
    f.Node(2, 1);
    f.Beam(1, 1, 2);
    pqBmVMD r;
    r.Id = 1;
    // Fx: max 5 at 1 and 2 (first wins), min -2 at 3; Mz: min at 0, max at 3; Fy all equal.
    r.Stations = {Station(0, {1, 7, 0, 0, 0, -3}), Station(0.25, {5, 7, 0, 0, 0, -3}), Station(0.5, {5, 7, 0, 0, 0, 0}),
                  Station(1, {-2, 7, 0, 0, 0, 1})};
    f.r.MemberForces = {r};
    ReportTable t = f.Generator()->BuildMemberSegmentalForcesTable(0);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(RowTexts(t, 1)[1], "25.0") << "percent of the length";
    auto redRows = [&](std::size_t col) {
        std::vector<int> rows;
        for (std::size_t j = 0; j < t.rows.size(); ++j)
            if (f.Red(t, j, col)) rows.push_back(static_cast<int>(j));
        return rows;
    };
    // Column 2 is Fx, behind member and distance. The maximum 5 is marked at station 1 and not
    // again at station 2; the minimum -2 is at station 3.
    EXPECT_EQ(redRows(2), (std::vector<int>{1, 3}));
    // Mz reaches its minimum -3 at stations 0 and 1, and again only the first is marked.
    EXPECT_EQ(redRows(7), (std::vector<int>{0, 3}));
    EXPECT_EQ(redRows(3), (std::vector<int>{0})) << "one station for an equal maximum and minimum";
    // The member and distance columns are not results and must stay without red cells.
    EXPECT_EQ(redRows(0), (std::vector<int>{}));
    EXPECT_EQ(redRows(1), (std::vector<int>{}));
}

TEST(MemberResultTables, SpanRatiosConvertTheLengthIntoTheDeflectionUnit)
{
    Fixture f;
    f.m.Units.UnitIds[UNIT_LENGTH] = UnitId("ft");
    f.m.Units.UnitIds[UNIT_TRANSLATION] = UnitId("in");
    f.Node(1);
    // The length is sqrt(6 * 6 + 8 * 8) = 10 ft, which is 120 in for the ratios, while the L
    // column keeps showing it in feet.
    f.Node(2, 6, 8);  // 10 ft
    f.Beam(1, 1, 2);
    pqBmVMD r;
    r.Id = 1;
    // Dy 0.5 in: 240.0; Dy 0: "-"; Dz giving exactly a million: "-"; Dz -0.12 in: 1000.0 (red).
    r.Stations = {Station(0, {0, 0, 0, 0, 0, 0, 0.5, 0.00012}), Station(0.5, {0, 0, 0, 0, 0, 0, 0, -0.12}),
                  Station(1, {0, 0, 0, 0, 0, 0, -0.25, 0})};
    f.r.MemberForces = {r};
    ReportTable t = f.Generator()->BuildMemberSegmentalDeflectionsTable(0);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Member", "Distance", "Dy (Major)", "Dz (Minor)", "L", "L/Dy (Major)",
                                                    "L/Dz (Minor)"}));
    EXPECT_EQ(t.columns[1].unit, "% L");
    EXPECT_EQ(t.columns[4].unit, "ft");
    EXPECT_EQ(t.columns[2].unit, "in");
    // 120 / 0.5 gives 240.0, and 120 / 0.00012 reaches a million and prints as "-". The deflection
    // 0.00012 is not rounded to zero, although it lies below the rounding value.
    EXPECT_EQ(RowTexts(t, 0), (std::vector<std::string> {"1", "0.0", "0.500", "0.00012", "10.0", "240.0", "-"}));
    // The ratio ignores the sign: 120 / 0.12 = 1000 for a deflection of -0.12. A zero deflection
    // gives "-" instead of a division by zero.
    EXPECT_EQ(RowTexts(t, 1), (std::vector<std::string> {"", "50.0", "0.000", "-0.120", "10.0", "-", "1000"}));
    EXPECT_EQ(RowTexts(t, 2)[5], "480.0");
    EXPECT_EQ(RowTexts(t, 2)[4], "10.0") << "the length on every row";
    // Reds: Dy at station 0 with its ratio; Dz at station 1 with its ratio; the "-" after the
    // red 240.0 on row 0 takes that ratio's colour.
    EXPECT_TRUE(f.Red(t, 0, 2));
    EXPECT_TRUE(f.Red(t, 0, 5));
    EXPECT_TRUE(f.Red(t, 0, 6));
    // Unlike the forces, a deflection column marks one station, that of the largest size: 0.00012
    // is the maximum of Dz but stays black beside -0.12.
    EXPECT_FALSE(f.Red(t, 0, 3));
    EXPECT_TRUE(f.Red(t, 1, 3));
    EXPECT_TRUE(f.Red(t, 1, 6));
    EXPECT_FALSE(f.Red(t, 1, 5)) << "a '-' after the black length";
    // -0.25 is the minimum of Dy, but 0.5 is larger in size.
    EXPECT_FALSE(f.Red(t, 2, 2));
}

TEST(MemberResultTables, MissingMemberOrNodeThrows)
{
    Fixture f;
    f.Node(1);
    f.Beam(1, 1, 2);
    pqBmVMD r;
    r.Id = 1;
    r.Stations = {Station(0, {})};
    f.r.MemberForces = {r};
    auto g = f.Generator();
    // The forces are printed from the stations and need no node. The deflection table needs the
    // member's length and so both of its nodes.
    EXPECT_NO_THROW(g->BuildMemberSegmentalForcesTable(0));
    EXPECT_THROW(g->BuildMemberSegmentalDeflectionsTable(0), pqException) << "node 2 is missing";
    // One station would give no end force rows, yet the call must still throw: the member is
    // looked up whatever the number of stations.
    f.r.MemberForces[0].Id = 4;
    EXPECT_THROW(g->BuildMemberEndForcesTable(0), pqException);
}
