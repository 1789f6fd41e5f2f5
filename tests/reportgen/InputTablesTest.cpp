// The input-data table writers: columns, grouping, skip rules and number formats.
#include "libs/zelTools/pqException.h"
#include "tests/reportgen/ReportFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

using namespace report_test;
using Row = std::vector<std::string>;

// Two thicknesses share a row of six cells. Three records therefore make two rows, the second
// filled up with three empty texts, and an empty model makes no rows while the headers remain.
TEST(ReportInputTables, ThicknessesPairPerRowAndPadTheLast)
{
    struct Case { int count; std::vector<Row> rows; };
    for (const Case& c : std::vector<Case>{
             {0, {}},
             {2, {{"1", "T1", "1.000e+00", "2", "T2", "2.000e+00"}}},
             {3, {{"1", "T1", "1.000e+00", "2", "T2", "2.000e+00"}, {"3", "T3", "3.000e+00", "", "", ""}}}}) {
        Model f;
        // Id, label and value all follow from i, so a record placed in the wrong group shows up in
        // the compared texts.
        for (int i = 1; i <= c.count; ++i) f.m.Thicknesses.push_back(pqThick{i, "T" + std::to_string(i), double(i)});
        ReportTable t = f.Generator()->BuildThicknessesTable();
        EXPECT_EQ(t.groupWidth, 3);
        EXPECT_EQ(Headers(t), (Row{"Thickness #", "Label", "t", "Thickness #", "Label", "t"}));
        ASSERT_EQ(t.rows.size(), c.rows.size()) << c.count;
        for (std::size_t r = 0; r < t.rows.size(); ++r) EXPECT_EQ(RowTexts(t, r), c.rows[r]);
    }
}

// A member or shell is listed once one of its factors differs from 1.0. The selected-only option
// then narrows the list further.
TEST(ReportInputTables, StiffnessFactorsSkipUnitFactorsAndUnselected)
{
    Model f;
    f.Node(1), f.Node(2);
    f.Beam(1, 1, 2);                                     // all 1.0: left out
    // The difference is far below the six printed decimals, yet the row must appear: the skip rule
    // looks at the stored value, not at the printed text.
    f.Beam(2, 1, 2).StiffnessFactors[BM_F_AZ] = 1.0000001;
    f.Beam(3, 1, 2, true).StiffnessFactors[BM_F_IZ] = 0.5;
    // Index 2 is the third beam, the one just given its IZ factor. Its row prints IZ before IY,
    // and the cells are padded to ten characters, so 0.5 gets two leading blanks while 123.25
    // fills the width.
    f.m.Beams[2].StiffnessFactors[BM_F_IY] = 123.25;
    ReportTable t = f.Generator()->BuildMemberStiffnessFactorsTable();
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(RowTexts(t, 0)[0], "2");
    EXPECT_EQ(RowTexts(t, 1), (Row{"3", "  0.500000", "123.250000", "  1.000000", "  1.000000", "  1.000000", "  1.000000"}));

    // Beam 3 is the one beam created as selected, so beam 2 drops out although its factor is not
    // 1.0.
    f.options.Words[REPORT_SELECTED_ONLY] = 1;
    t = f.Generator()->BuildMemberStiffnessFactorsTable();
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(RowTexts(t, 0)[0], "3");

    // Repeating nodes 1 and 2 is enough here, since this table needs no real shell shape. The
    // factor set is the one printed in the last column.
    f.Shell4(1, {1, 2, 2, 1}, true).StiffnessFactors[SH_F_VYY] = 0.35;
    t = f.Generator()->BuildShellStiffnessFactorsTable();
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(RowTexts(t, 0).back(), "  0.350000");
}

// The combinations table has one row per term, whereas the design table has one row per
// combination. A combination without terms is therefore absent from the first and present in the
// second.
TEST(ReportInputTables, LoadCombinationsOneRowPerEntry)
{
    Model f;
    pqLoadComb a;
    a.Label = "C1";
    a.PDelta = 2;
    a.RsFactor = 0.5;
    a.Terms = {{"Dead", 1.2}, {"Live", 1.6}, {"Wind", 0.5}};
    // Has no terms on purpose, to test how both tables treat an empty combination.
    pqLoadComb empty;
    empty.Label = "C2";
    empty.SteelDesign = 0;
    pqLoadComb c;
    c.Label = "C3";
    c.SustainedFactor = 0.25;
    c.TotalDeflectionCheck = 1;
    c.Terms = {{"Dead", 1}};
    f.m.LoadCombinations = {a, empty, c};
    f.m.AnalysisOptions.MaximumPDeltaIterations = 30;
    auto g = f.Generator();
    ReportTable t = BuildLoadCombinationsTable(*g);
    // Three terms of C1, none of C2 and one of C3 give 3 + 0 + 1 = 4 rows.
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(RowTexts(t, 0), (Row{"1", "C1", "Yes", "0.5", "Dead", "1.2"}));
    // Further terms of the same combination leave the first four cells blank, so number and label
    // stand once per combination.
    EXPECT_EQ(RowTexts(t, 1), (Row{"", "", "", "", "Live", "1.6"}));
    EXPECT_EQ(RowTexts(t, 2), (Row{"", "", "", "", "Wind", "0.5"}));
    // The number is the position in the model's list, not a count of printed combinations: C3
    // stays 3 although C2 has no row.
    EXPECT_EQ(RowTexts(t, 3), (Row{"3", "C3", "No", "0", "Dead", "1"}));
    EXPECT_FALSE(AnyPDeltaLeftOut(f.m));

    // With no P-Delta iteration allowed the analysis is linear, and the table says so.
    f.m.AnalysisOptions.MaximumPDeltaIterations = 0;
    // The same generator is used again, so the new iteration limit must be read from the model
    // when the table is built.
    t = BuildLoadCombinationsTable(*g);
    EXPECT_EQ(RowTexts(t, 0), (Row{"1", "C1", "Linear **", "0.5", "Dead", "1.2"}));
    // C3 does not ask for P-Delta, so nothing is left out for it and the text stays "No" instead
    // of "Linear **".
    EXPECT_EQ(RowTexts(t, 3)[2], "No");
    EXPECT_TRUE(AnyPDeltaLeftOut(f.m));

    ReportTable d = BuildDesignLoadCombinationsTable(*g);
    // All three combinations are listed, which puts C2 at index 1 here.
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(RowTexts(d, 1), (Row{"2", "C2", "No", "No", "No", "Yes", "0.000"}));
    EXPECT_EQ(RowTexts(d, 2), (Row{"3", "C3", "Yes", "Yes", "No", "Yes", "0.250"}));
}

TEST(ReportInputTables, SettingsRowsFallBackToInvalid)
{
    // With one load case and one combination in the model, 0 is the sole valid index. The value -1
    // lies below the range and 1 is the first past its end; both must give "Invalid" rather than
    // read outside the lists.
    struct Case { int selfWeightCase; int massComb; std::string caseText; std::string combText; };
    for (const Case& c : std::vector<Case>{{-1, -1, "Invalid", "Invalid"}, {1, 1, "Invalid", "Invalid"},
                                           {0, 0, "Dead", "C1"}}) {
        Model f;
        f.Case("Dead");
        f.m.LoadCombinations.push_back(pqLoadComb{"C1"});
        f.m.GravitySettings.LoadCase = c.selfWeightCase;
        f.m.FrequencyOptions.MassCombinationIndex = c.massComb;
        ReportKeyValueTable t = f.Generator()->BuildModelSettingsRows();
        // The checks below address rows by position, so adding or moving a setting means changing
        // these indexes too.
        ASSERT_EQ(t.rows.size(), 22u);
        EXPECT_EQ(t.rows[0].key, "Model type");
        EXPECT_EQ(t.rows[1].key, "Solver Type");
        EXPECT_EQ(t.rows[1].value, "Double-precision Sparse");
        EXPECT_EQ(t.rows[3].value, "0.100 %");
        EXPECT_EQ(t.rows[13].value, c.caseText);
        EXPECT_EQ(t.rows[14].value, "Y");
        EXPECT_EQ(t.rows[20].value, c.combText);
    }
}

// The model type names the plane a plane model lies in: a 2D frame with Z up keeps X, Z and OY
// (before, it read "2D Frame (X, Y, OZ)" as one with Y up).
TEST(ReportInputTables, ModelTypeNamesThePlaneOfItsVerticalAxis)
{
    // With verticalAxis 0 the second axis of the plane is Y, and with 1 it is Z. A frame is named
    // by two translations and the rotation about the remaining axis, a grillage by the vertical
    // translation and two rotations. The 3D name carries no axes.
    struct Case { int type; int verticalAxis; std::string name; };
    for (const Case& c : std::vector<Case>{{MODEL_2D_FRAME, 0, "2D Frame (X, Y, OZ)"},
                                           {MODEL_2D_FRAME, 1, "2D Frame (X, Z, OY)"},
                                           {MODEL_2D_TRUSS, 1, "2D Truss (X, Z)"},
                                           {MODEL_GRILLAGE, 0, "2D Grillage (Y, OX, OZ)"},
                                           {MODEL_GRILLAGE, 1, "2D Grillage (Z, OX, OY)"},
                                           {MODEL_3D_FRAME, 1, "3D Frame & Shell (6-DOF)"}}) {
        Model f;
        f.m.AnalysisOptions.ModelType = c.type;
        f.m.VerticalAxis = c.verticalAxis;
        EXPECT_EQ(f.Generator()->BuildModelSettingsRows().rows[0].value, c.name) << c.type << " " << c.verticalAxis;
    }
}

TEST(ReportInputTables, MaterialsSectionsGeneralInfoAndUnits)
{
    Model f;
    f.m.Units.UnitIds[UNIT_TEMPERATURE] = 0;  // whatever name sits there
    // The expected name is taken from the table at the same index, so the test holds whatever the
    // table says.
    std::string temperature = UnitNameTable[0];
    f.m.Materials.push_back(pqMat{1, "Steel", 29000, 0.3});
    pqSect s{1, "W", 1, 2, 3, 4, 5, 6};       // A, Ax, Ay, Ix, Iy, J
    f.m.Sections.push_back(s);
    f.m.GeneralInfoTexts[0] = "Title";
    f.m.GeneralInfoTexts[1] = "never shown";
    f.m.GeneralInfoTexts[2] = "Eng";
    f.m.GeneralInfoTexts[3] = "Notes";
    auto g = f.Generator();
    std::tm when{};
    // The year counts from 1900 and the month from 0, so 126 and 6 mean July 2026. A tm_isdst of
    // -1 lets mktime work out daylight saving, so 14:05 is local time in whichever zone the test
    // runs.
    when.tm_year = 126, when.tm_mon = 6, when.tm_mday = 4, when.tm_hour = 14, when.tm_min = 5, when.tm_isdst = -1;
    std::time_t fixed = std::mktime(&when);
    // With a fixed clock the date row can be compared exactly; it has to be set before the general
    // info rows are built.
    g->SetClock([fixed] { return fixed; });

    ReportTable m = g->BuildMaterialsTable();
    EXPECT_EQ(m.columns[5].header, "Tc");
    EXPECT_EQ(m.columns[5].unit, "1.0/" + temperature);
    EXPECT_EQ(RowTexts(m, 0)[3], "0.3");

    ReportTable t = g->BuildSectionsTable();
    // The record's Ix (4) is printed under Iz and its Iy (5) under Iy, so the header names are not
    // the field names.
    EXPECT_EQ(Headers(t), (Row{"Section #", "Label", "Iz", "Iy", "J", "A", "Ay", "Az"}));
    // The record's Ay (3) is the area the analysis takes along local y, its Ax (2) along z.
    EXPECT_EQ(RowTexts(t, 0), (Row{"1", "W", "4.000e+00", "5.000e+00", "6.000e+00", "1.000e+00", "3.000e+00", "2.000e+00"}));

    ReportKeyValueTable info = g->BuildGeneralInfoRows();
    // Four rows come from the file name and texts 0, 2 and 3 plus one for the date; text 1 has no
    // row, so row numbers and text indexes part after the title.
    ASSERT_EQ(info.rows.size(), 5u);
    EXPECT_EQ(info.rows[0].value, "model.trv");
    EXPECT_EQ(info.rows[1].value, "Title");
    EXPECT_EQ(info.rows[2].value, "Eng");
    EXPECT_EQ(info.rows[3].value, "Notes");
    EXPECT_EQ(info.rows[4].value, "07/04/2026 14:05");

    ReportKeyValueTable units = g->BuildUnitsRows();
    ASSERT_EQ(units.rows.size(), 18u);
    EXPECT_EQ(units.rows[0].key, "Length");
    EXPECT_EQ(units.rows[17].key, "Surface Translational Spring");
    // Rows follow the order of the unit slots, so a slot constant also serves as a row index.
    EXPECT_EQ(units.rows[UNIT_FORCE].value, UnitNameTable[f.m.Units.UnitIds[UNIT_FORCE]]);
}

// Two nodes of four cells each share a row. Four nodes fill two rows exactly; five need a third,
// whose last four cells are empty, so each row still has eight cells.
TEST(ReportInputTables, NodesGroupTwoPerRow)
{
    for (int count : {4, 5}) {
        Model f;
        for (int i = 1; i <= count; ++i) f.Node(i, i);
        ReportTable t = f.Generator()->BuildNodesTable();
        EXPECT_EQ(t.groupWidth, 4);
        ASSERT_EQ(t.rows.size(), count == 4 ? 2u : 3u);
        for (auto& row : t.rows) EXPECT_EQ(row.size(), 8u);
        if (count == 5) {
            EXPECT_EQ(RowTexts(t, 2), (Row {"5", "5.000e+00", "0.000e+00", "0.000e+00", "", "", "", ""}));
        }
    }
}

TEST(ReportInputTables, MembersReleasesAnglesAndLength)
{
    Model f;
    // Node 1 sits at the origin and node 2 at (3, 4, 0), so both members have length sqrt(9 + 16)
    // = 5.
    f.Node(1), f.Node(2, 3, 4, 0);
    // Beta is stored in radians and printed in degrees: 0.5 * 180 / pi = 28.648.
    f.Beam(1, 1, 2).Beta = 0.5;
    f.Beam(2, 1, 2).Beta = M_PI / 2;
    pqRels r;
    // A release is tied to its member by id, so this one belongs to beam 2 and beam 1 prints
    // "000000".
    r.Id = 2;
    std::snprintf(r.StartRelease, sizeof r.StartRelease, "000001");
    std::snprintf(r.EndRelease, sizeof r.EndRelease, "000001");
    f.m.Releases.push_back(r);
    ReportTable t = f.Generator()->BuildMembersTable();
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(RowTexts(t, 0), (Row{"1", "1", "2", "1", "1", "28.648", "1.000", "5.000e+00", "000000", "0", "Yes", "Include"}));
    EXPECT_EQ(RowTexts(t, 1)[5], "90.000");
    // The sixth flag of both end strings turns into the first two digits, so the printed order is
    // not that of the stored strings: flags of the two ends stand side by side. The release table
    // below splits the same six digits into cells.
    EXPECT_EQ(RowTexts(t, 1)[8], "110000");
    ReportTable rel = f.Generator()->BuildMomentReleasesTable();
    EXPECT_EQ(RowTexts(rel, 0), (Row{"2", "1", "1", "0", "0", "0", "0"}));
}

TEST(ReportInputTables, ShellAreaIgnoresNodeOrderAndFollowsUnits)
{
    Model f;
    // A rectangle of 2 by 3, so the expected area is 6.
    f.Node(1, 0, 0, 0), f.Node(2, 2, 0, 0), f.Node(3, 2, 3, 0), f.Node(4, 0, 3, 0);
    f.Shell4(1, {1, 2, 3, 4});
    // The same corners listed the other way round; a signed area would come out as -6.
    f.Shell4(2, {1, 4, 3, 2});
    f.m.Units.UnitIds[UNIT_LENGTH] = 4;
    auto g = f.Generator();
    ReportTable t = BuildShellsTable(*g);
    // The area has no unit slot of its own here: its heading is the length unit with "^2" added,
    // so it changes with the length setting.
    EXPECT_EQ(t.columns[9].unit, std::string(UnitNameTable[4]) + "^2");
    EXPECT_EQ(RowTexts(t, 0)[9], "6.000e+00");
    EXPECT_EQ(RowTexts(t, 1)[9], "6.000e+00");
    EXPECT_EQ(g->BuildNodesTable().columns[1].unit, UnitNameTable[4]);

    // A collapsed shell is reported with its area, not refused.
    f.Node(5, 5, 0, 0);
    // Nodes 1, 2 and 5 all lie on the x axis and node 5 is used twice, so the shape has no area.
    f.Shell4(3, {1, 2, 5, 5});
    EXPECT_EQ(RowTexts(BuildShellsTable(*f.Generator()), 2)[9], "0.000e+00");
}

// Nothing in the model is selected, so the tables in the loop must come back empty but keep their
// columns, which leaves their headings available.
TEST(ReportInputTables, SelectedOnlyLeavesColumnsWithoutRows)
{
    Model f;
    f.options.Words[REPORT_SELECTED_ONLY] = 1;
    // Eight nodes are made because a brick has eight corners.
    for (int i = 1; i <= 8; ++i) f.Node(i);
    f.Beam(1, 1, 2);
    f.Shell4(1, {1, 2, 3, 4});
    f.Brick(1);
    f.m.Supports.push_back(pqSupt{1});
    f.m.NodalSprings.push_back(pqSpring{1});
    f.m.CoupledSprings.push_back(pqCoupledSpring{1});
    f.m.LineSprings.push_back(pqSpring{1});
    f.m.Shell4Springs.push_back(pqSpring{1});
    f.m.Releases.push_back(pqRels{1});
    // Ties node 1 to node 2: the pairs hold the nodes, the directions (0 prints as X, 3 as OX) and
    // the factors 1 and -1.
    f.m.MultiDofConstraints.push_back(pqMultiDofConstraint{1, 0, {1, 2}, {0, 3}, {1, -1}});
    pqDiaphragm d;
    d.Id = 1, d.Type = DIAPHRAGM_XY;
    f.m.Diaphragms.push_back(d);
    auto g = f.Generator();
    for (ReportTable t : {g->BuildNodesTable(), g->BuildMembersTable(), BuildShellsTable(*g), g->BuildBricksTable(),
                          g->BuildSupportsTable(), g->BuildNodalSpringsTable(), g->BuildCoupledSpringsTable(),
                          g->BuildLineSpringsTable(), g->BuildSurfaceSpringsTable(), g->BuildMomentReleasesTable(),
                          g->BuildMultiDofConstraintsTable()}) {
        EXPECT_FALSE(t.columns.empty());
        EXPECT_TRUE(t.rows.empty()) << t.columns[0].header;
    }
    // The diaphragm still has its row, so the selected-only option does not filter this table.
    ReportTable dia = g->BuildDiaphragmsTable();
    ASSERT_EQ(dia.rows.size(), 1u);
    EXPECT_EQ(RowTexts(dia, 0)[0], "XY Plane");

    // One selected end is enough for a constraint.
    f.m.Nodes[1].Flags = RECORD_SELECTED;
    ReportTable c = f.Generator()->BuildMultiDofConstraintsTable();
    ASSERT_EQ(c.rows.size(), 1u);
    // The row shows both ends, including node 1, which is not selected.
    EXPECT_EQ(RowTexts(c, 0), (Row{"1", "1", "X", "1", "2", "OX", "-1"}));
}

TEST(ReportInputTables, MissingReferencesThrowWhateverTheFlag)
{
    Model f;
    f.Node(1);
    // Node 7 does not exist, and the message must name the missing node's number.
    f.m.Supports.push_back(pqSupt{7});
    try {
        f.Generator()->BuildSupportsTable();
        // Reached only if no exception came, so a builder that silently skips the bad record fails
        // the test.
        FAIL();
    } catch (const pqException& e) {
        EXPECT_STREQ(e.what(), "error finding node 7");
    }
    // Removing the bad support leaves the beam as the one record with a missing node. Its start,
    // node 1, exists, so the error must come from its end.
    f.m.Supports.clear();
    f.Beam(3, 1, 9);
    try {
        f.Generator()->BuildMembersTable();
        FAIL();
    } catch (const pqException& e) {
        EXPECT_STREQ(e.what(), "error finding node 9");
    }
}

// The 21 terms are the upper triangle of a symmetric 6 by 6 matrix, taken row by row. K11 to K16
// are terms 1 to 6, K22 is the 7th, and K66 is the 21st.
TEST(ReportInputTables, CoupledSpringText)
{
    Model f;
    f.Node(1);
    pqCoupledSpring s{1};
    // Storing each term's own position as its value makes a wrong label or order visible in the
    // text.
    for (int k = 0; k < pqCoupledSpring::TermCount; ++k) s.K[k] = k + 1;
    f.m.CoupledSprings.push_back(s);
    ReportTable t = f.Generator()->BuildCoupledSpringsTable();
    EXPECT_EQ(t.columns[2].width, 0);
    std::string text = RowTexts(t, 0)[1];
    EXPECT_EQ(text.rfind("K11=1 K12=2 ", 0), 0u);
    EXPECT_NE(text.find(" K22=7 "), std::string::npos);
    // The text must end right after the last term, with no blank behind it.
    EXPECT_EQ(text.substr(text.size() - 7), " K66=21");
}

// Strengths are kept in the stress unit: a model with E in kN/m^2 and f'c in N/mm^2 heads and
// prints each column in the unit its value is in.
TEST(ReportInputTables, MaterialStrengthsAreHeadedInTheStressUnit)
{
    Model f;
    f.m.Units.UnitIds[UNIT_MODULUS] = 78;  // kN/m^2
    f.m.Units.UnitIds[UNIT_STRESS] = 73;   // N/mm^2
    // The two precisions differ so that a strength formatted with the modulus setting would be
    // noticed. A precision of 1 prints two decimals, which turns 413.7 into "413.70".
    f.m.Units.UnitPrecisions[UNIT_MODULUS] = 8;
    f.m.Units.UnitPrecisions[UNIT_STRESS] = 1;
    pqMat m {1, "Concrete", 24855600, 0.2};
    m.fc = 27.58, m.fy = 413.7, m.fys = 275.8;
    f.m.Materials.push_back(m);
    ReportTable t = f.Generator()->BuildMaterialsTable();
    EXPECT_EQ(t.columns[2].unit, "kN/m^2");
    for (std::size_t c : {6u, 7u, 8u})
        EXPECT_EQ(t.columns[c].unit, "N/mm^2") << t.columns[c].header;
    const Row row = RowTexts(t, 0);
    // The modulus is written with an exponent and three decimals: 24855600 becomes 2.486e+07.
    EXPECT_EQ(row[2], "2.486e+07");
    EXPECT_EQ(row[6], "27.58");
    EXPECT_EQ(row[7], "413.70");
    EXPECT_EQ(row[8], "275.80");
}

// Looks up the name of the unit the model currently uses for a slot, so expected headings follow
// the model's settings instead of fixed texts.
std::string UnitOf(const Model& f, int slot)
{
    return UnitNameTable[f.m.Units.UnitIds[slot]];
}

// A distance column is headed by what its loads hold: fractions (explained by the note under
// the table), lengths, or both.
TEST(ReportLoadTables, DistancesAreHeadedByTheirType)
{
    Model f;
    f.m.Units.UnitIds[UNIT_LENGTH] = 4;  // m
    auto g = f.Generator();
    pqPtLoad relative {1, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, 1, 0.25};
    pqPtLoad absolute {1, 0, COORD_GLOBAL, DISTANCE_ABSOLUTE, DIR_Y, 1, 2.5};
    EXPECT_EQ(g->BuildPointLoadsTable({relative}).columns[4].unit, "");
    EXPECT_EQ(g->BuildPointLoadsTable({absolute}).columns[4].unit, "m");
    // The heading depends on all loads passed in, not on the first one; a mixed list names both
    // kinds.
    EXPECT_EQ(g->BuildPointLoadsTable({relative, absolute}).columns[4].unit, "fraction or m");
    pqLnLoad l;
    l.DistanceType = DISTANCE_ABSOLUTE, l.Distance[0] = 1, l.Distance[1] = 4;
    ReportTable lt = g->BuildLineLoadsTable({l});
    EXPECT_EQ(lt.columns[5].unit, "m");
    EXPECT_EQ(lt.columns[6].unit, "m");
    EXPECT_EQ(RowTexts(lt, 0)[6], "4");
    EXPECT_EQ(lt.columns[3].unit, UnitOf(f, UNIT_LINEAR_FORCE));
    // The same load is changed from a force to a moment direction, and the heading of its value
    // column must follow.
    l.Direction = DIR_OZ;  // a moment per length
    EXPECT_EQ(g->BuildLineLoadsTable({l}).columns[3].unit, UnitOf(f, UNIT_LINEAR_MOMENT));
    pqLnLoad x = l;
    x.Direction = DIR_X;
    // One load of each kind puts both units in the heading, since the column then holds forces and
    // moments per length.
    EXPECT_EQ(g->BuildLineLoadsTable({x, l}).columns[4].unit,
              UnitOf(f, UNIT_LINEAR_FORCE) + ", " + UnitOf(f, UNIT_LINEAR_MOMENT));
}

TEST(ReportLoadTables, GroupingAndPrecisionByDirection)
{
    Model f;
    f.m.Units.UnitPrecisions[UNIT_FORCE] = 1;          // 2 decimals
    f.m.Units.UnitPrecisions[UNIT_MOMENT] = 3;         // 4 decimals
    f.m.Units.UnitPrecisions[UNIT_LINEAR_FORCE] = 0;   // 1 decimal
    auto g = f.Generator();
    // The list mixes forces and moments, so the decimals must be chosen per cell: Z prints "1.00"
    // and OX "1.0000". Direction 6 prints as a small x and takes the moment decimals. Five loads,
    // two per row, leave half of the third row blank.
    IdSortedRecordVector<pqNdLoad> loads = {{1, 0, DIR_Z, 1}, {2, 0, DIR_OX, 1}, {3, 0, 6, 1}, {4, 0, DIR_X, 1}, {5, 0, DIR_Y, 2}};
    ReportTable t = g->BuildNodalLoadsTable(loads);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(RowTexts(t, 0), (Row{"1", "Z", "1.00", "2", "OX", "1.0000"}));
    EXPECT_EQ(RowTexts(t, 1), (Row{"3", "x", "1.0000", "4", "X", "1.00"}));
    EXPECT_EQ(RowTexts(t, 2), (Row{"5", "Y", "2.00", "", "", ""}));
    EXPECT_EQ(RowTexts(g->BuildNodalMassesTable(loads), 0)[5], "1.0000");

    // In this record the distance comes before the load value, so 0.25 ends up in the last cell
    // and 3 in the value cell. OY is a moment and gets four decimals; the Y force below gets two.
    pqPtLoad p{1, 0, COORD_LOCAL, DISTANCE_RELATIVE, DIR_OY, 0.25, 3};
    pqPtLoad q{1, 0, COORD_PROJECTED, DISTANCE_RELATIVE, DIR_Y, 1, 3};
    ReportTable pt = g->BuildPointLoadsTable({p, q});
    EXPECT_EQ(RowTexts(pt, 0), (Row{"1", "Local", "OY", "3.0000", "0.25"}));
    EXPECT_EQ(RowTexts(pt, 1), (Row{"1", "Projected", "Y", "3.00", "1"}));

    pqLnLoad l;
    // Coordinate system and distances are not set here, so "Global", "0" and "1" show the record's
    // defaults.
    l.Id = 2, l.Direction = DIR_OZ, l.Value[0] = 1, l.Value[1] = 2;
    EXPECT_EQ(RowTexts(g->BuildLineLoadsTable({l}), 0), (Row{"2", "Global", "OZ", "1.0", "2.0", "0", "1"}));

    // Two loads of four cells share a row, so the third starts a second row whose cells 4 to 7 are
    // blank.
    IdSortedRecordVector<pqShellLoad> s = {{1, 0, COORD_GLOBAL, DIR_Z, 1}, {2}, {3}};
    ReportTable st = g->BuildSurfaceLoadsTable(s);
    EXPECT_EQ(st.groupWidth, 4);
    ASSERT_EQ(st.rows.size(), 2u);
    EXPECT_EQ(st.rows[1].size(), 8u);
    EXPECT_EQ(RowTexts(st, 1)[4], "");

    pqAreaload a;
    a.Nodes[0] = 1, a.Nodes[1] = 2, a.Nodes[2] = 3, a.Nodes[3] = 4, a.Distribution = AREA_CIRCUMFERENCE;
    EXPECT_EQ(RowTexts(g->BuildAreaLoadsTable({a}), 0)[6], "Circumference");

    // Temperature loads go three to a row under the name the caller passes, repeated for each
    // group. The fourth load therefore opens the second row, and the two groups after it are
    // empty.
    ReportTable th = g->BuildTemperatureLoadsTable({{1}, {2}, {3}, {4}}, "Brick");
    EXPECT_EQ(Headers(th), (Row{"Brick", "Temperature Increase", "Brick", "Temperature Increase", "Brick",
                                "Temperature Increase"}));
    ASSERT_EQ(th.rows.size(), 2u);
    EXPECT_EQ(RowTexts(th, 1)[0], "4");
    EXPECT_EQ(RowTexts(th, 1)[2], "");
}
