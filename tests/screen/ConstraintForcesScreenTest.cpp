// The Constraint Forces table as a person opens it after F10: three cantilever columns whose
// heads 2, 3 and 5 two ties chain along X (u2 = u3, u3 = u5), 10 lb along X at head 2. Each
// column takes a third, and each row reads its own tie's force: -6.667 and 6.667 lb on the
// first, -3.333 and 3.333 on the second (before, node 3 read 3.333 in both rows).
#include "tests/screen/screen_fixture.h"
#include "tests/support/ScreenStatus.h"
#include "tests/support/ScreenText.h"

#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/StructBuilder.h"
#include "libs/zelTools/pqRecordText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace screentest {
namespace {

namespace fs = std::filesystem;
using trelvo::test::ReadScreenText;
using trelvo::test::StatusSolved;
using trelvo::test::TextHas;
using trelvo::test::WaitForStatus;

pqMultiDofConstraint TieAlongX(int id, int node1, int node2)
{
    pqMultiDofConstraint k;
    k.Id = id;
    k.Nodes[0] = node1;
    k.Nodes[1] = node2;
    k.Dofs[0] = k.Dofs[1] = DIR_X;
    k.Values[0] = k.Values[1] = 1;
    return k;
}

void WriteColumns(const fs::path& path)
{
    CpqStruct m;
    m.LoadCases.clear();
    m.CaseLoads.clear();
    m.LoadCombinations.clear();
    m.VerticalAxis = 1;
    StructBuilder b(m);
    b.Material(1, 29000, 0);
    b.Section(1, 10, 100, 100, 10);
    const int heads[3] = {2, 3, 5}, feet[3] = {1, 4, 6};
    for (int i = 0; i < 3; ++i) {
        b.Node(feet[i], 72.0 * i, 0, 0);
        b.Node(heads[i], 72.0 * i, 0, 144);
    }
    std::sort(m.Nodes.begin(), m.Nodes.end(), [](const pqNd& a, const pqNd& c) { return a.Id < c.Id; });
    for (int i = 0; i < 3; ++i) {
        b.Beam(1 + i, feet[i], heads[i]);
        b.Support(feet[i]);
    }
    b.NodalLoad("H", 2, DIR_X, 10);
    b.Combination("H", {{"H", 1.0}});
    m.MultiDofConstraints = {TieAlongX(1, 2, 3), TieAlongX(2, 3, 5)};
    std::ofstream out(path);
    pqModelFileExtras extras;
    extras.ColorTable[48] = 0xFFF0E0;  // the alternate rows of a new model's tables (the rest stays black)
    pqModelFileHooks hooks;
    WriteModelFile(out, m, extras, hooks);
}

// The copied table's rows by constraint id: Value 1 and Value 2 (columns Comb, Id, Node 1,
// DOF 1, Value 1, Node 2, DOF 2, Value 2).
std::map<int, std::pair<double, double>> Rows(const std::string& copied)
{
    std::map<int, std::pair<double, double>> rows;
    std::istringstream lines(copied);
    std::string line;
    std::getline(lines, line);  // the headings
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');)
            cells.push_back(cell);
        double id = 0, v1 = 0, v2 = 0;
        if (cells.size() >= 8 && pqParseDouble(cells[1], id) && pqParseDouble(cells[4], v1) && pqParseDouble(cells[7], v2))
            rows[static_cast<int>(id)] = {v1, v2};
    }
    return rows;
}

TEST(ConstraintForcesScreen, EachRowReadsItsOwnTie)
{
    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    const fs::path folder = fs::current_path() / "constraint-forces";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path model = folder / "columns.trv";
    WriteColumns(model);
    ASSERT_TRUE(screen.OpenModel(model, folder));
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    const std::string status = WaitForStatus(screen, "solved", StatusSolved);
    ASSERT_TRUE(StatusSolved(status)) << status << " " << screen.SaveShot("solved");
    screen.Activate(*screen.MainWindow());
    screen.Key("Escape");

    // Analysis > Analysis Result > Multi-DOF Constraint Forces & Moments.
    ASSERT_TRUE(screen.RunCommand("constraintforce"));
    const auto table = screen.WaitForWindow("Constraint Forces");
    ASSERT_TRUE(table) << screen.SaveShot("no-table").string();
    // On the screen: 6.667 twice (the first tie at nodes 2 and 3) and 3.333 twice (the second);
    // node 3 read 3.333 in both rows before.
    std::string read;
    const auto picture = screen.OutputDir() / "table-read.png";
    auto count = [&](const std::string& what) {
        int n = 0;
        for (auto at = read.find(what); at != std::string::npos; at = read.find(what, at + 1))
            ++n;
        return n;
    };
    const bool shown = screen.WaitUntil([&] {
        const auto found = screen.FindWindow("Constraint Forces");
        read = found ? ReadScreenText(screen.Grab(), found->Rect, picture).value_or("") : "";
        return TextHas(read, "Value 1") && count("6.667e") == 2 && count("3.333e") == 2;
    });
    EXPECT_TRUE(shown) << "read \"" << read << "\" in " << picture.string();
    screen.SaveShot("table");

    // What Ctrl+C in the table puts on the clipboard (the table clicked below its rows: no row
    // chosen, every row copied): each row its own tie's force.
    screen.Click(table->Rect.CentreX(), table->Rect.CentreY());
    const std::string copied = screen.CopyWindowText(*table, [](const std::string& t) { return Rows(t).size() == 2; });
    const auto rows = Rows(copied);
    ASSERT_EQ(rows.size(), 2u) << copied;
    EXPECT_NEAR(rows.at(1).first, -20.0 / 3, 1e-3) << copied;
    EXPECT_NEAR(rows.at(1).second, 20.0 / 3, 1e-3) << copied;
    EXPECT_NEAR(rows.at(2).first, -10.0 / 3, 1e-3) << copied;
    EXPECT_NEAR(rows.at(2).second, 10.0 / 3, 1e-3) << copied;
}

}  // namespace
}  // namespace screentest
