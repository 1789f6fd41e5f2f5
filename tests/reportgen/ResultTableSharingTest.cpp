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
        for (size_t c = 0; c < layout.Columns.size(); ++c)
            if (layout.Columns[c].Source != SOURCE_COMBINATION)
                row.push_back(ResultCellText(m, layout, key, c));
        rows.push_back(row);
    }
    return rows;
}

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
        const std::array<double, 6> v {1e-4, -2.34567, 1234.5, -1e-4, 0.000765, -3e-5};
        r.NodalDisplacements = {Result(2, v), Result(1, {})};
        r.SupportReactions = {Result(1, v)};
        r.NodalSpringReactions = {Result(2, v)};
        r.CoupledSpringReactions = {Result(1, v)};
        pqBmVMD f;
        f.Id = 5;
        for (int s = 0; s < 3; ++s) {
            pqVMD st;
            st.Values[0] = 50.0 * s;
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
        ASSERT_FALSE(report.rows.empty());
        EXPECT_EQ(ReportRows(report), ProgramRows(f.m, number));
        const ResultTableLayout& layout = *FindResultTableLayout(number);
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
    ASSERT_EQ(ends.size(), programEnds.size());
    for (size_t r = 0; r < ends.size(); ++r)
        for (size_t c = 1; c < ends[r].size(); ++c)
            EXPECT_EQ(ends[r][c], programEnds[r][c]) << r << "," << c;
    EXPECT_EQ(ends[0][0], programEnds[0][0]);

    // Segmental forces: member, distance and the six forces (the deflections are another table).
    const auto segmental = ReportRows(g->BuildMemberSegmentalForcesTable(0));
    const auto program = ProgramRows(f.m, 7);
    ASSERT_EQ(segmental.size(), program.size());
    for (size_t r = 0; r < segmental.size(); ++r)
        for (size_t c = 1; c < segmental[r].size(); ++c)
            EXPECT_EQ(segmental[r][c], program[r][c]) << r << "," << c;
}
