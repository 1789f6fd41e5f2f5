// The program's result tables and the report print the same numbers: one extraction for both.
#include "libs/zelFEM/ResultTableSource.h"
#include "tests/reportgen/ReportFixture.h"

#include <gtest/gtest.h>

using namespace report_test;

namespace {

pqResult6Val Result(int id, std::array<double, 6> v)
{
    pqResult6Val r;
    r.Id = id;
    std::copy(v.begin(), v.end(), r.Values);
    return r;
}

// The program's cells of a table for one combination, without the combination column.
std::vector<std::vector<std::string>> ProgramRows(const CpqStruct& m, int number)
{
    const ResultTableLayout& layout = *FindResultTableLayout(number);
    std::vector<std::vector<std::string>> rows;
    ResultRowChoice choice;
    choice.Combination = 0;
    for (const ResultRowKey& key : MakeResultRows(m, layout, choice)) {
        std::vector<std::string> row;
        // The report names the combination in a heading above the table, so its rows have no cell
        // to set against this column.
        for (size_t c = 0; c < layout.Columns.size(); ++c)
            if (layout.Columns[c].Source != SOURCE_COMBINATION)
                row.push_back(ResultCellText(m, layout, key, c));
        rows.push_back(row);
    }
    return rows;
}

// Takes the texts only. Colours are dropped, and the tests compare the units of the columns
// separately.
std::vector<std::vector<std::string>> ReportRows(const ReportTable& t)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& r : t.rows) {
        std::vector<std::string> row;
        for (const ReportCell& c : r)
            row.push_back(c.text);
        rows.push_back(row);
    }
    return rows;
}

// The four precisions differ from each other, so a cell formatted with the wrong unit slot gives
// another text. The rounding value lies above some of the sample numbers, so a table that rounds
// where the other does not shows up as well.
struct Fixture : Model {
    Fixture()
    {
        m.Units.UnitPrecisions[UNIT_FORCE] = 1;
        m.Units.UnitPrecisions[UNIT_MOMENT] = 8;
        m.Units.UnitPrecisions[UNIT_TRANSLATION] = 3;
        m.Units.UnitPrecisions[UNIT_ROTATION] = 7;
        m.DataOptions.RoundOffValue = 1e-3;
        Node(1, 0, 0, 0);
        Node(2, 100, 0, 0);
        Beam(5, 1, 2);
        m.LoadCombinations.push_back(pqLoadComb {"C1"});
        pqCombResult r;
        // 1e-4, -1e-4, 0.000765 and -3e-5 are smaller in size than the rounding value 1e-3; the
        // other two are larger.
        const std::array<double, 6> v {1e-4, -2.34567, 1234.5, -1e-4, 0.000765, -3e-5};
        // Node 2 is stored before node 1, so the report and the program must also agree on the
        // order of the rows.
        r.NodalDisplacements = {Result(2, v), Result(1, {})};
        r.SupportReactions = {Result(1, v)};
        r.NodalSpringReactions = {Result(2, v)};
        r.CoupledSpringReactions = {Result(1, v)};
        pqBmVMD f;
        f.Id = 5;
        for (int s = 0; s < 3; ++s) {
            pqVMD st;
            st.Values[0] = 50.0 * s;
            // Odd positions are positive and even ones negative. At station 0 each is just 0.0004
            // in size, below the rounding value; at station 1 position 2 holds -(0.0004 +
            // 246.913578) = -246.913978.
            for (int k = 1; k <= 8; ++k)
                st.Values[k] = (k % 2 ? 1 : -1) * (0.0004 + 123.456789 * s * k);
            f.Stations.push_back(st);
        }
        r.MemberForces = {f};
        m.CombinationResults = {r};
    }
};

}  // namespace

TEST(ResultTableSharing, NodalTablesPrintTheProgramsCells)
{
    Fixture f;
    auto g = f.Generator();
    const std::pair<int, ReportTable> tables[] = {
        {0, BuildNodalDisplacementsTable(*g, 0)},
        {1, BuildSupportReactionsTable(*g, 0)},
        {2, BuildNodalSpringReactionsTable(*g, 0)},
        {55, BuildCoupledSpringReactionsTable(*g, 0)},
    };
    for (const auto& [number, report] : tables) {
        SCOPED_TRACE(number);
        // Two empty tables would compare equal and prove nothing.
        ASSERT_FALSE(report.rows.empty());
        EXPECT_EQ(ReportRows(report), ProgramRows(f.m, number));
        const ResultTableLayout& layout = *FindResultTableLayout(number);
        // Column c of the report matches column c + 1 of the layout, because the program's table
        // has the combination column in front. Column 0 holds the node number, so the comparison
        // starts at 1.
        for (size_t c = 1; c < report.columns.size(); ++c)
            EXPECT_EQ(report.columns[c].unit, ResultUnitName(f.m.Units, layout.Columns[c + 1].UnitSlot));
    }
}

TEST(ResultTableSharing, MemberForcesPrintTheProgramsCells)
{
    Fixture f;
    auto g = f.Generator();
    // End forces: the report names the member on its first row only.
    const auto ends = ReportRows(g->BuildMemberEndForcesTable(0));
    const auto programEnds = ProgramRows(f.m, 6);
    // The row counts must agree before the loops index both lists with the same r.
    ASSERT_EQ(ends.size(), programEnds.size());
    for (size_t r = 0; r < ends.size(); ++r)
        for (size_t c = 1; c < ends[r].size(); ++c)
            EXPECT_EQ(ends[r][c], programEnds[r][c]) << r << "," << c;
    // The second row of the member has a blank name in the report, so the names can be compared on
    // the first row only.
    EXPECT_EQ(ends[0][0], programEnds[0][0]);

    // Segmental forces: member, distance and the six forces (the deflections are another table).
    const auto segmental = ReportRows(g->BuildMemberSegmentalForcesTable(0));
    const auto program = ProgramRows(f.m, 7);
    ASSERT_EQ(segmental.size(), program.size());
    // The width comes from the report's row, because the program's table goes on with columns that
    // the report prints elsewhere. The member column is left out, as for the end forces.
    for (size_t r = 0; r < segmental.size(); ++r)
        for (size_t c = 1; c < segmental[r].size(); ++c)
            EXPECT_EQ(segmental[r][c], program[r][c]) << r << "," << c;
}

namespace {

// Where a report table's value column comes from: a program table and a value position.
struct Source {
    int table;
    // Compared with the Source of a layout column, not with its place in the table: {15, 8} means
    // the column of table 15 whose Source is 8, wherever it stands.
    int value;
};

// The program's cell of `key` in the column of `table` that shows value `value`.
std::string ProgramCell(const CpqStruct& m, const Source& s, const ResultRowKey& key)
{
    const ResultTableLayout& layout = *FindResultTableLayout(s.table);
    for (size_t c = 0; c < layout.Columns.size(); ++c)
        if (layout.Columns[c].Source == s.value) return ResultCellText(m, layout, key, c);
    // Records a failure without ending the test, so the remaining cells are still compared.
    ADD_FAILURE() << "table " << s.table << " shows no value " << s.value;
    return "";
}

std::string ProgramUnit(const CpqStruct& m, const Source& s)
{
    for (const ResultColumn& c : FindResultTableLayout(s.table)->Columns)
        if (c.Source == s.value) return ResultUnitName(m.Units, c.UnitSlot);
    // A value that the table does not show gives an empty unit name without a failure here;
    // ProgramCell reports it when the cells are compared.
    return "";
}

// The report's rows equal the program's rows of `rowsOf` (keys kept by `keep`), cell for cell
// from column `first` on, and the value columns carry the program's unit names.
template <class Keep>
void ExpectSameCells(const CpqStruct& m, const ReportTable& report, int rowsOf, size_t first,
                     const std::vector<Source>& sources, Keep keep)
{
    ResultRowChoice choice;
    choice.Combination = 0;
    std::vector<ResultRowKey> keys;
    for (const ResultRowKey& k : MakeResultRows(m, *FindResultTableLayout(rowsOf), choice))
        if (keep(k)) keys.push_back(k);
    // These checks keep the indexing below in bounds. A failed ASSERT leaves only this helper, so
    // the calling test goes on with its next table.
    ASSERT_EQ(report.columns.size(), first + sources.size());
    ASSERT_EQ(report.rows.size(), keys.size());
    // Catches a filter that keeps no key, which would otherwise pass against an empty report
    // table.
    ASSERT_FALSE(keys.empty());
    for (size_t j = 0; j < sources.size(); ++j)
        EXPECT_EQ(report.columns[first + j].unit, ProgramUnit(m, sources[j])) << "column " << first + j;
    // The same key is looked up in the table of each source, so one report row can be checked
    // against columns of several program tables.
    for (size_t r = 0; r < keys.size(); ++r)
        for (size_t j = 0; j < sources.size(); ++j)
            EXPECT_EQ(report.rows[r][first + j].text, ProgramCell(m, sources[j], keys[r])) << r << "," << first + j;
}

void ExpectSameCells(const CpqStruct& m, const ReportTable& report, int rowsOf, size_t first,
                     const std::vector<Source>& sources)
{
    ExpectSameCells(m, report, rowsOf, first, sources, [](const ResultRowKey&) { return true; });
}

// Both ends are included: Range(13, 0, 2) gives {13, 0}, {13, 1} and {13, 2}.
std::vector<Source> Range(int table, int from, int to)
{
    std::vector<Source> out;
    for (int v = from; v <= to; ++v) out.push_back({table, v});
    return out;
}

// Numbers of every sign and size, so that a value read from the wrong place shows.
double Value(int k, int salt) { return (k % 3 == 1 ? -1 : 1) * (0.0007 + 13.37 * k + 0.91 * salt); }

// The five precisions differ, so a value printed with the format of another unit slot shows, for
// instance a moment per length taken for a plain moment.
struct ElementFixture : Model {
    ElementFixture()
    {
        m.Units.UnitPrecisions[UNIT_FORCE] = 2;
        m.Units.UnitPrecisions[UNIT_MOMENT] = 7;
        m.Units.UnitPrecisions[UNIT_LINEAR_FORCE] = 1;
        m.Units.UnitPrecisions[UNIT_LINEAR_MOMENT] = 8;
        m.Units.UnitPrecisions[UNIT_STRESS] = 3;
        // Each shell then gets a row for the centre before its nodes, which is why row 1 of the
        // shell tables is "Node 1".
        m.AnalysisOptions.ElementOutputLocation = OUTPUT_CENTER_AND_NODES;
        for (int n = 1; n <= 8; ++n) Node(n, n % 2, n / 3, n / 5);
        Shell4(7, {1, 2, 3, 4});
        Brick(9);
        m.LoadCombinations.push_back(pqLoadComb{"C1"});
        pqCombResult r;
        pqShellStress s;
        s.Id = 7;
        // With salt 1 the first values are 0.9107, -14.2807 and 27.6507. The bricks use salt 2 and
        // start at 1.8207, so the two elements do not share these numbers.
        for (int k = 0; k < static_cast<int>(std::size(s.Values)); ++k) s.Values[k] = Value(k, 1);
        r.Shell4Stresses = {s};
        pqBrickStress b;
        b.Id = 9;
        for (int k = 0; k < static_cast<int>(std::size(b.Values)); ++k) b.Values[k] = Value(k, 2);
        r.BrickStresses = {b};
        m.CombinationResults = {r};
    }
};

}  // namespace

TEST(ResultTableSharing, ShellTablesPrintTheProgramsCells)
{
    ElementFixture f;
    auto g = f.Generator();
    // The membrane table draws on two program tables: values 0 to 2 come from table 13, values 8
    // to 10 from table 15.
    std::vector<Source> membrane = Range(13, 0, 2);
    for (int v : {8, 9, 10}) membrane.push_back({15, v});
    const std::pair<ReportTable, std::vector<Source>> tables[] = {
        {g->BuildShellMembraneTable(0), membrane},
        {g->BuildShellBendingTable(0), Range(13, 3, 7)},
        {g->BuildShellBendingPrincipalTable(0), Range(15, 11, 15)},
        {g->BuildShellTopStressesTable(0), Range(16, 16, 21)},
        {g->BuildShellBottomStressesTable(0), Range(17, 22, 27)},
        {g->BuildShellPrincipalStressesTable(0), {{18, 28}, {18, 29}, {18, 31}, {18, 32}, {18, 33}, {18, 35}}},
    };
    // The row keys come from table 13 for all six reports, although the cells are read from tables
    // 13 and 15 to 18. This works only while those tables accept the same keys.
    for (const auto& [report, sources] : tables) {
        SCOPED_TRACE(report.columns.at(2).header);
        ExpectSameCells(f.m, report, 13, 2, sources);
        // The location names are the program's too.
        EXPECT_EQ(report.rows.at(1).at(1).text, "Node 1");
    }
    // The nodal resultants: Fx, Fy from the membrane part, then Fz, Mx, My (a force, then two moments).
    const ReportTable nodal = g->BuildShellNodalResultantsTable(0);
    // The resultants exist at the nodes only, so the rows are keyed by table 14 and start at node
    // 1 instead of the centre. Row 1 is therefore node 2.
    ExpectSameCells(f.m, nodal, 14, 2, Range(14, 0, 4));
    EXPECT_EQ(Headers(nodal), (std::vector<std::string>{"Shell", "Location", "Fx", "Fy", "Fz", "Mx", "My"}));
    EXPECT_EQ(nodal.columns[4].unit, ResultUnitName(f.m.Units, UNIT_FORCE));
    EXPECT_EQ(nodal.columns[5].unit, ResultUnitName(f.m.Units, UNIT_MOMENT));
    // The expected text is built from the stored stress values, so this check does not depend on
    // the program's table layout.
    EXPECT_EQ(nodal.rows[1][4].text,
              FormatResultNumber(f.m.Units, f.m.CombinationResults[0].Shell4Stresses[0].Values[pqShellStress::BendingResultant(1, 0)],
                                 UNIT_FORCE))
        << "Fz of node 2 is the first of its three bending resultants";
}

TEST(ResultTableSharing, BrickTablesPrintTheProgramsCells)
{
    ElementFixture f;
    auto g = f.Generator();
    // Each brick table is compared with the rows of its own program table. Comparison starts at
    // column 2, behind the two leading columns that have no source here.
    ExpectSameCells(f.m, g->BuildBrickStressesTable(0), 20, 2, Range(20, 0, 5));
    ExpectSameCells(f.m, g->BuildBrickPrincipalStressesTable(0), 21, 2, Range(21, 6, 14));
    ExpectSameCells(f.m, g->BuildBrickNodalResultantsTable(0), 19, 2, Range(19, 0, 2));
}

TEST(ResultTableSharing, ModalTablesPrintTheProgramsCells)
{
    Fixture f;
    f.m.Units.UnitPrecisions[UNIT_FORCE] = 9;
    // The second and third eigenvalues are edge cases: zero makes the period infinite, and a
    // negative one has no real square root.
    for (double lambda : {39.47841760435743, 0.0, -4.0}) {
        pqEigenResult e;
        e.Eigenvalue = lambda;
        e.Error = 1.5e-9;
        e.ModeShape = {Result(2, {0.5, -1e-4, 0.25, 0, 0.001, -0.3}), Result(1, {1, 2, 3, 4, 5, 6})};
        f.m.EigenResults.push_back(e);
        pqResponseSpectrumResult rs;
        rs.Eigenvalue = lambda;
        rs.Participation[0] = 0.123456, rs.Participation[1] = -0.5, rs.Participation[2] = 1e-7;
        // The eigenvalue goes into the first component, so the rows of the three modes differ and
        // a table built for the wrong mode is noticed.
        for (auto& list : rs.Lists) list = {Result(1, {lambda, 1e-4, -2.5, 3, 4e5, -6}), Result(2, {})};
        f.m.ResponseSpectrumResults.push_back(rs);
    }
    auto g = f.Generator();
    const auto all = [](const ResultRowKey&) { return true; };
    ExpectSameCells(f.m, g->BuildEigenvaluesTable(), 22, 1, Range(22, 0, 4), all);
    ExpectSameCells(f.m, g->BuildModeParticipationTable(), 36, 1, Range(36, 0, 3), all);
    // In the modal tables Station holds the zero-based mode index. The program lists the modes
    // together in one table while the report builds one table per mode, so the keys have to be
    // filtered.
    const auto mode = [](int k) { return [k](const ResultRowKey& key) { return key.Station == k; }; };
    ExpectSameCells(f.m, g->BuildModeShapeTable(1), 23, 1, Range(23, 0, 5), mode(1));
    // d is the direction: tables 37 to 39 hold the modal displacements and 40 to 42 the inertial
    // forces. Modes 2 and 0 are asked for, so the mode argument is tested apart from d.
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        ExpectSameCells(f.m, g->BuildModalDisplacementsTable(2, d), 37 + d, 1, Range(37 + d, 0, 5), mode(2));
        ExpectSameCells(f.m, g->BuildModalInertialForcesTable(0, d), 40 + d, 1, Range(40 + d, 0, 5), mode(0));
    }
    // The texts the modal tables have always printed: (2 pi)^2 is not quite one cycle a second.
    const ReportTable eigen = g->BuildEigenvaluesTable();
    // After the mode number comes the period 2 pi / 6.283 = 1, then the circular frequency 6.283
    // as the square root of 39.48, the eigenvalue itself and its error.
    EXPECT_EQ(RowTexts(eigen, 0), (std::vector<std::string>{"1", "1", "1", "6.283", "39.48", "1.5e-09"}));
    EXPECT_EQ(RowTexts(eigen, 1)[1], "inf");
    EXPECT_EQ(RowTexts(eigen, 2)[1], "nan") << "a negative eigenvalue";
}
