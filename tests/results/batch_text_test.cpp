/*
 * Checks the writers that turn a model's static, eigen and concrete results into text files. No
 * analysis is run: each test fills a CpqStruct by hand, calls a writer on a scratch path and reads
 * the file back as bytes. The result is compared with a stored golden copy, with text built by a
 * standard stream, or with a second run on another thread count. Other tests cover what happens to
 * a file already at the path when there is nothing to write or a record is missing.
 */
#include "document/BatchText.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test programs running at the same time out of each
// other's files. Only that folder is created, not subfolders within name, which
// NoResultsLeaveNoFile relies on for its unreachable path.
std::string Scratch(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("trelvo_batchtext_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return (dir / name).string();
}

// Binary mode keeps line ends as written, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string rather than an error.
std::string Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a golden file; the overload without an argument builds the model whose output those files
// hold.
std::string Fixture(const std::string& name) { return Text(std::string(TRELVO_TEST_DATA_DIR) + "/fixtures/" + name); }

// Six consecutive values from base, so a swapped column shows: R6(1, -125) holds -125, -124 and so
// on up to -120.
pqResult6Val R6(int32_t id, double base)
{
    pqResult6Val r;
    r.Id = id;
    for (int i = 0; i < 6; ++i)
        r.Values[i] = base + i;
    return r;
}

// A 2 x 1 Shell4 (area 2) on four nodes, with two load combinations of hand-made results, two
// modes and a concrete design of the shell.
std::unique_ptr<CpqStruct> Fixture()
{
    auto model = std::make_unique<CpqStruct>();
    CpqStruct& m = *model;
    const double xy[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        pqNd n;
        n.Id = i + 1;
        n.x = xy[i][0];
        n.y = xy[i][1];
        m.Nodes.push_back(n);
    }
    pqShell4 s;
    // The stresses, Wood-Armer moments and reinforcement below carry the same id 7, which ties
    // them to this shell.
    s.Id = 7;
    s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
    m.Shell4s.push_back(s);
    m.Materials.push_back(pqMat{.Id = 1});
    m.Thicknesses.push_back(pqThick{.Id = 1});
    m.PlateRcCriteria.push_back(pqPlateRcCrit{.Id = 1});
    for (int c = 0; c < 2; ++c) {
        pqCombResult r;
        // Adding c sets the combinations apart: node 2 starts at 0.002 in the first and at 1.002
        // in the second. The other results are the same in both.
        for (int i = 1; i <= 4; ++i)
            r.NodalDisplacements.push_back(R6(i, 0.001 * i + c));
        r.SupportReactions.push_back(R6(1, -125));
        pqMultiDofConstraintForce f;
        f.Id = 10, f.Nodes[0] = 20, f.Nodes[1] = 30, f.Dofs[0] = 40, f.Dofs[1] = 50;
        f.Forces[0] = 1.5, f.Forces[1] = 2.5;
        r.ConstraintForces.push_back(f);
        pqShellStress st;
        st.Id = 7;
        for (int i = 0; i < 120; ++i)
            st.Values[i] = i + 1;
        r.Shell4Stresses.push_back(st);
        pqBrickStress b;
        b.Id = 3;
        for (int i = 0; i < 78; ++i)
            b.Values[i] = -(i + 1);
        r.BrickStresses.push_back(b);
        pqBmVMD g;
        g.Id = 5;
        g.Stations.resize(2);
        // Station 0 holds 0 to 8; station 1 holds 10, then 101 to 108, so no value occurs in both.
        for (int k = 0; k < 9; ++k) {
            g.Stations[0].Values[k] = k;
            g.Stations[1].Values[k] = k == 0 ? 10 : 100 + k;
        }
        r.MemberForces.push_back(g);
        m.CombinationResults.push_back(r);
    }
    for (int e = 0; e < 2; ++e) {
        pqEigenResult ev;
        ev.Eigenvalue = 39.4784176 * (e + 1);
        ev.Error = 1e-10;
        for (int i = 1; i <= 4; ++i)
            ev.ModeShape.push_back(R6(i, 0.25 * i));
        m.EigenResults.push_back(ev);
    }
    pqWoodArmerMoment w;
    w.Id = 7;
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 4; ++k) {
            // The number spells its own indices: Moments[3][2] is 32.
            w.Moments[p][k] = 10 * p + k;
            w.Status[p][k] = k;
        }
    m.WoodArmerMoments.push_back(w);
    pqPlateRcResult d;
    d.Id = 7;
    d.AddedThickness = 0.5;
    // Grows with both indices, from 0.01 at [0][0] to 0.2 at [4][3].
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 4; ++k)
            d.Reinforcement[p][k] = 0.01 * (p + 1) * (k + 1);
    d.Status[0][1] = 0x4;  // the centre's second value failed
    m.PlateRcResults.push_back(d);
    return model;
}

}  // namespace

TEST(BatchText, FilesMatchTheirGoldenCopies)
{
    auto m = Fixture();
    const std::string base = Scratch("model.trv");
    ASSERT_TRUE(WriteBatchStaticText(*m, base + ".txt"));
    EXPECT_EQ(Text(base + ".txt"), Fixture("static.txt"));
    ASSERT_TRUE(WriteBatchConcreteText(*m, base + ".con.txt"));
    EXPECT_EQ(Text(base + ".con.txt"), Fixture("concrete.con.txt"));
    const std::string eigen = Scratch("eigen.txt");
    ASSERT_TRUE(WriteBatchEigenText(*m, eigen));
    EXPECT_EQ(Text(eigen), Fixture("eigen.txt"));
}

TEST(BatchText, NoResultsLeaveNoFile)
{
    auto m = std::make_unique<CpqStruct>();
    m->CombinationResults.resize(1);  // a combination never analysed
    const std::string path = Scratch("none.txt");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the writer runs. The writer must then remove it as well as return false, or old results
    // would pass for current ones.
    std::ofstream(path) << "stale";
    EXPECT_FALSE(WriteBatchStaticText(*m, path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(WriteBatchEigenText(*m, path));
    EXPECT_FALSE(WriteBatchConcreteText(*m, path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(WriteBatchEigenText(*m, Scratch("no/such/folder/x.txt")));
}

TEST(BatchText, AMissingRecordIsReportedAndLeavesNoHalfFile)
{
    auto m = Fixture();
    // The shell and its design stay, so the concrete writer has a record to write but no thickness
    // to find for it.
    m->Thicknesses.clear();
    const std::string path = Scratch("broken.con.txt");
    std::ofstream(path) << "earlier results";
    EXPECT_THROW(WriteBatchConcreteText(*m, path), pqException);
    // The throw must come before the existing file is touched; its earlier contents survive whole.
    EXPECT_EQ(Text(path), "earlier results");
}

TEST(BatchText, WarpedShellAreaIsTakenInItsMeanPlane)
{
    const double flat[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    EXPECT_DOUBLE_EQ(Shell4Area(flat), 2.0);
    // Tilted by 45 degrees, the sides are 2 and sqrt(2), so the area is about 2.83; an area taken
    // from x and y alone would still be 2.
    const double tilted[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}};
    EXPECT_DOUBLE_EQ(Shell4Area(tilted), 2.0 * std::sqrt(2.0));
}

// The numbers are written as a stream in scientific notation with six digits writes them:
// rounding, signed zero, subnormals, three-digit exponents, extreme values; and more text than
// one block of the writer.
TEST(BatchText, NumbersAreWrittenAsTheStreamWritesThem)
{
    // Some values lie at or next to a rounding tie: 1234567.5 is exactly halfway between two
    // six-digit results, while 9.9999994999e5 must stay just below the carry to the next power of
    // ten.
    const double awkward[] = {0.0, -0.0, 1.0, -1.0, 0.1, 2.5e-7, 9.9999995e5, 9.9999994999e5, 1234567.5,
                              1.0000005, 1.0000015, 5e-324, 2.2250738585072014e-308, 1e100, -1e-100,
                              1.7976931348623157e308, 123456789012345678.0, 3.14159265358979, -7.77777777e-5};
    CpqStruct m;
    pqEigenResult ev;
    ev.Eigenvalue = 1.0 / 3.0;
    ev.Error = -2.0 / 3.0;
    std::ostringstream expected;
    expected << std::scientific << std::setprecision(6);
    const int nodes = 30000;  // about 2.6 MB: several blocks
    for (int i = 1; i <= nodes; ++i) {
        pqResult6Val r;
        r.Id = i;
        // There are 19 values and 6 shares no factor with 19, so over any 19 consecutive nodes
        // each value appears in each column. Every seventh node flips the signs, which also turns
        // 0.0 into -0.0.
        for (int k = 0; k < 6; ++k)
            r.Values[k] = awkward[(6 * i + k) % std::size(awkward)] * (i % 7 == 0 ? -1 : 1);
        ev.ModeShape.push_back(r);
        m.Nodes.push_back(pqNd{});
    }
    m.EigenResults.push_back(ev);
    expected << "1, [number of eigen values]\n\n"
             << ev.Eigenvalue << ',' << ev.Error << ", [eigen value, error measure]\n"
             << nodes << ",[number of nodes in eigen vector for eigen value " << ev.Eigenvalue << "]\n";
    for (const pqResult6Val& r : ev.ModeShape) {
        expected << r.Id;
        for (double v : r.Values)
            expected << ',' << v;
        expected << '\n';
    }
    expected << '\n';
    const std::string path = Scratch("awkward.txt");
    ASSERT_TRUE(WriteBatchEigenText(m, path));
    // Compared as a bool so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(Text(path) == expected.str());
}

// Shell and brick stresses of a large model are formatted on several threads: the text is
// the one thread's, record for record in the model's order.
TEST(BatchText, LargeResultsReadAsFromOneThread)
{
    CpqStruct m;
    pqCombResult r;
    r.NodalDisplacements.push_back(R6(1, 0));
    for (int e = 1; e <= 9001; ++e) {
        pqShellStress s;
        // Ids run in steps of three, up to 27003 for shell 9001, so an id cannot be mistaken for a
        // position in the list.
        s.Id = 3 * e;
        for (int i = 0; i < 120; ++i)
            s.Values[i] = e + i / 1000.0;
        r.Shell4Stresses.push_back(s);
    }
    for (int e = 1; e <= 4500; ++e) {
        pqBrickStress b;
        b.Id = e;
        for (int i = 0; i < 78; ++i)
            b.Values[i] = -e - i / 100.0;
        r.BrickStresses.push_back(b);
    }
    m.CombinationResults.push_back(r);
    const char* old = std::getenv("TRELVO_SOLVER_THREADS");
    // Copied before the first setenv, which may invalidate the pointer getenv returned; afterwards
    // old only tells whether the variable was set.
    const std::string saved = old ? old : "";
    std::string text[2];
    for (int k = 0; k < 2; ++k) {
        setenv("TRELVO_SOLVER_THREADS", k == 0 ? "1" : "4", 1);
        const std::string path = Scratch("large" + std::to_string(k) + ".txt");
        ASSERT_TRUE(WriteBatchStaticText(m, path));
        text[k] = Text(path);
    }
    // An unset variable is removed again rather than left as an empty one.
    if (old)
        setenv("TRELVO_SOLVER_THREADS", saved.c_str(), 1);
    else
        unsetenv("TRELVO_SOLVER_THREADS");
    // Comparing the sizes first gives a short, readable failure when records are lost or doubled.
    EXPECT_EQ(text[0].size(), text[1].size());
    EXPECT_TRUE(text[0] == text[1]);
    // The last shell and the last brick, each after the one before it.
    const size_t lastShell = text[1].find("\n27003,[shell id]\n");
    // Needed before the order check: npos is the largest size_t, so a missing last shell would
    // otherwise pass as coming after the one before it.
    EXPECT_NE(lastShell, std::string::npos);
    EXPECT_LT(text[1].find("\n27000,[shell id]\n"), lastShell);
    EXPECT_LT(text[1].find("\n4499,[brick id]\n"), text[1].find("\n4500,[brick id]\n"));
}
