// The built program in batch mode, in a process with no display: exit codes, messages on
// standard error, and the static text results against the solver's own answer.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "analysis/BatchMode.h"
#include "analysis/RunDrivers.h"
#include "batch_fixture.h"
#include "document/CMainDoc.h"
#include "framework/core/Registry.h"
#include "tests/support/LockHolder.h"
#include "tests/support/OtherUser.h"

TEST(BatchProgram, StaticTextOfTheExampleIsTheSolversAnswer)
{
    BatchFolder folder;
    const fs::path model = folder.CopyExample("m/frame3d.trv");
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_NE(run.out.find("Static analysis completed"), std::string::npos) << run.out;
    EXPECT_NE(ReadFile(folder.Dir / "m" / "frame3d.log").find("Static analysis"), std::string::npos);

    const fs::path text = folder.Dir / "m" / "frame3d.trv.txt";
    const BlockValues displacements = ReadTextBlocks(text, DisplacementBlock);
    const BlockValues reactions = ReadTextBlocks(text, ReactionBlock);

    // The solver's answer for the same file, in this process.
    CpqStruct expected;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    std::ifstream in(model);
    ReadModelFile(in, expected, extras, hooks);
    expected.ExecuteStatic();
    ASSERT_EQ(expected.CombinationResults.size(), 4u);
    ASSERT_EQ(displacements.size(), 4u);
    ASSERT_EQ(reactions.size(), 4u);
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE("combination " + std::to_string(c));
        const auto& nodes = expected.CombinationResults[c].NodalDisplacements;
        ASSERT_EQ(displacements[c].size(), nodes.size());
        double largest = 0;
        for (const auto& n : nodes)
            for (double v : n.Values)
                largest = std::max(largest, std::abs(v));
        ASSERT_GT(largest, 0.0);
        for (const auto& n : nodes) {
            const auto& written = displacements[c].at(n.Id);
            ASSERT_EQ(written.size(), 6u);
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(written[static_cast<std::size_t>(k)], n.Values[k], 1e-6 * largest) << "node " << n.Id;
        }
    }

    // An independent check in the model's units (kN, m): under 1.4D the supports carry 1.4 times
    // the dead load, 12 kN/m on eight 6 m girders plus the steel's own weight (78.5 kN/m3):
    // twelve 3.5 m columns of 12000 mm2 and 78 m of beams of 8000 mm2.
    const double dead = 8 * 6 * 12.0 + 78.5 * (12 * 3.5 * 0.012 + 78 * 0.008);
    double carried = 0;
    for (const auto& [id, values] : reactions[0])
        carried += values.at(2);
    EXPECT_NEAR(carried, 1.4 * dead, 1e-6 * dead);
}

TEST(BatchProgram, ExitCodesAndMessagesOnStandardError)
{
    BatchFolder folder;
    const fs::path loose = folder.UnsupportedExample("m/loose.trv");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;  // as the shell sees it
        const char* onStderr;
    };
    const std::vector<Case> cases = {
        {"no file", {"/[batch]"}, 255, "No model file named"},
        {"missing model", {"/[batch]", "/[file]", (folder.Dir / "m" / "none.trv").string()}, 254, "Error opening file"},
        {"failing analysis", {"/[batch]", "/[file]", loose.string()}, 252, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(folder, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.onStderr), std::string::npos) << run.err;
    }
    // A display that cannot be reached changes nothing: batch mode never starts the GUI.
    const fs::path model = folder.CopyExample("m/frame3d.trv");
    const ProgramRun unreachable = RunProgram(folder, {"/[batch]", "/[file]", model.string()}, ":987");
    EXPECT_EQ(unreachable.exitCode, 0) << unreachable.err;
    EXPECT_TRUE(fs::is_regular_file(folder.Dir / "m" / "frame3d.trv.txt"));

    // The failing analysis says why on standard error.
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", loose.string()});
    EXPECT_FALSE(run.err.empty());
}

TEST(BatchProgram, FrequencyTextOfTheModalExampleIsTheSolversAnswerAndTheDocumentKeepsIt)
{
    BatchFolder folder;
    const fs::path model = folder.Dir / "m" / "modal_frame.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / "modal_frame.trv", model);
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[freq]", "/[file]", model.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(folder.Dir / "m" / "modal_frame.log").find("Total mass"), std::string::npos);

    // The solver's answer for the same file, in this process, through the document.
    CMainDoc doc;
    ASSERT_EQ(doc.LoadModelForBatch(model.string().c_str()), 1);
    doc.BatchMode = 1;
    ASSERT_TRUE(RunFrequencyAnalysis(&doc, false, false, true));
    ASSERT_EQ(doc.EigenResults.size(), static_cast<size_t>(doc.FrequencyOptions.EigenNumber));

    std::ifstream text(folder.Dir / "m" / "modal_frame.trv.txt");
    std::string line;
    auto numbers = [](const std::string& l) {  // the values before the bracketed note
        std::vector<double> v;
        std::stringstream s(l.substr(0, l.find('[')));
        std::string field;
        while (std::getline(s, field, ','))
            if (field.find_first_not_of(' ') != std::string::npos)
                v.push_back(std::stod(field));
        return v;
    };
    ASSERT_TRUE(std::getline(text, line));
    EXPECT_EQ(numbers(line), std::vector<double>{static_cast<double>(doc.EigenResults.size())});
    for (const pqEigenResult& mode : doc.EigenResults) {
        std::getline(text, line);  // empty
        ASSERT_TRUE(std::getline(text, line));
        const std::vector<double> head = numbers(line);
        ASSERT_EQ(head.size(), 2u) << line;
        EXPECT_NEAR(head[0], mode.Eigenvalue, 1e-6 * mode.Eigenvalue);
        ASSERT_TRUE(std::getline(text, line));
        ASSERT_EQ(numbers(line).at(0), static_cast<double>(doc.Nodes.size()));
        for (const pqResult6Val& node : mode.ModeShape) {
            ASSERT_TRUE(std::getline(text, line));
            const std::vector<double> v = numbers(line);
            ASSERT_EQ(v.size(), 7u) << line;
            EXPECT_EQ(v[0], node.Id);
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(v[k + 1], node.Values[k], 1e-6) << "node " << node.Id;
        }
    }

    // Saved and opened again, the document has the same modes (".dyn").
    const fs::path saved = folder.Dir / "m" / "saved.trv";
    doc.DataOptions.SaveResults = 1;
    ASSERT_TRUE(doc.OnSaveDocument(saved.string().c_str()));
    EXPECT_TRUE(fs::is_regular_file(folder.Dir / "m" / "saved.dyn"));
    CMainDoc again;
    ASSERT_TRUE(again.OnOpenDocument(saved.string().c_str()));
    ASSERT_EQ(again.EigenResults.size(), doc.EigenResults.size());
    for (size_t k = 0; k < doc.EigenResults.size(); ++k) {
        EXPECT_EQ(again.EigenResults[k].Eigenvalue, doc.EigenResults[k].Eigenvalue);
        ASSERT_EQ(again.EigenResults[k].ModeShape.size(), doc.EigenResults[k].ModeShape.size());
        EXPECT_EQ(again.EigenResults[k].ModeShape[12].Values[1], doc.EigenResults[k].ModeShape[12].Values[1]);
    }
}

namespace {

// The example with the first occurrence of `from` replaced by `to`.
fs::path ExampleVariant(const BatchFolder& folder, const std::string& name, const std::string& from,
                        const std::string& to)
{
    std::string text = ReadFile(ExampleModel());
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    const fs::path path = folder.Dir / "m" / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

// Inputs a fuzz of batch mode found crashing, hanging or ending in NaN results: every one now
// ends with its own exit code and a message that names what is wrong.
TEST(BatchProgram, BadInputEndsWithAClearMessage)
{
    BatchFolder folder;
    struct Case {
        std::string from;
        std::string to;
        int exitCode;
        const char* message;
    };
    const std::string misc = "[Miscellaneous]\n0 0 0.001 100 0 1e-06 0 1 0 0 2 -1 2 0 0 0 0 0 0 40 0 0 1e-07 10000 1  "
                             "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n0 ";
    const Case cases[] = {
        {"\n13 1 0 2 0 1 -12", "\n13 1 0 -1 0 1 -12", BatchRunFailed,
         "Line load 1 of load case Dead: direction -1 is not one of 0 to 5"},
        {"\n13 1 0 2 0 1 -12", "\n13 1 0 7 0 1 -12", BatchRunFailed, "direction 7 is not one of 0 to 5"},
        {"\n13 1 0 2 0 1 -12", "\n13 3 0 2 0 1 -12", BatchRunFailed, "coordinate system 3 is not one of 0 to 2"},
        {"\n1 111111 0", "\n1 113111 0", BatchRunFailed, "restraint code \"113111\""},
        {"\n13 1 0 2 0 1 -12", "\n13 1 0 2 0 1 nan", BatchModelNotRead, "Error reading block [Line Load Block], line = 173"},
        {"\n2 6 0 0", "\n2 inf 0 0", BatchModelNotRead, "Error reading block [Node Block], line = 19"},
        {"\nDead 1.4 ", "\nDead nan ", BatchModelNotRead, "input error, line = 147"},
        {"\n2 6 0 0", "\n1 6 0 0", BatchModelNotRead, "node id 1 occurs more than once"},
        {misc, misc + "10000000 ", BatchModelNotRead, "member output segments 10000000 is not in 0 to 1000"},
        {misc, misc + "4294967295 ", BatchModelNotRead, "member output segments 4294967295"},
        {misc, misc + "2147483647 ", BatchModelNotRead, "member output segments 2147483647"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path model = ExampleVariant(folder, "bad" + std::to_string(n++) + ".trv", c.from, c.to);
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
        EXPECT_EQ(run.exitCode & 0xFF, c.exitCode & 0xFF) << c.to << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.to << ": " << run.err;
    }

    // A folder in place of the model, and a folder where the text results go.
    fs::create_directories(folder.Dir / "m" / "folder.trv");
    ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", (folder.Dir / "m" / "folder.trv").string()});
    EXPECT_EQ(run.exitCode & 0xFF, BatchModelNotRead & 0xFF) << run.err;
    EXPECT_NE(run.err.find("Is a directory"), std::string::npos) << run.err;
    const fs::path blocked = folder.CopyExample("m/blocked.trv");
    fs::create_directories(folder.Dir / "m" / "blocked.trv.txt");
    run = RunProgram(folder, {"/[batch]", "/[file]", blocked.string()});
    EXPECT_EQ(run.exitCode & 0xFF, BatchTextNotWritten & 0xFF) << run.err;
    EXPECT_NE(run.err.find("blocked.trv.txt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
}

// Result files beside the model are only read when they are regular files: a FIFO named like
// one used to block batch mode forever.
TEST(BatchProgram, AFifoBesideTheModelIsPassedOver)
{
    BatchFolder folder;
    CpqStruct model;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    std::ifstream in(ExampleModel());
    ReadModelFile(in, model, extras, hooks);
    const fs::path path = folder.Dir / "m" / "fifo.trv";
    SaveModelFile(path.string(), model, extras, hooks); // written with the results flag 2
    ASSERT_EQ(::mkfifo((folder.Dir / "m" / "fifo.dyn").c_str(), 0600), 0);
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", path.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// Nodes and no element: the run ends, but the log says that nothing is connected.
TEST(BatchProgram, AModelOfLooseNodesIsReported)
{
    BatchFolder folder;
    CpqStruct model;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    std::ifstream in(ExampleModel());
    ReadModelFile(in, model, extras, hooks);
    model.Beams.clear();
    for (pqCaseLoad& set : model.CaseLoads)
        set = pqCaseLoad{};
    const fs::path path = folder.Dir / "m" / "loose.trv";
    SaveModelFile(path.string(), model, extras, hooks);
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", path.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(folder.Dir / "m" / "loose.log").find("nothing is connected"), std::string::npos);
}

// Eight runs of one model at once: each log is written apart and renamed at the end, so the
// log is one run's whole log, never a mix with stray bytes.
TEST(BatchProgram, ConcurrentRunsOfOneModelKeepAWholeLog)
{
    BatchFolder folder;
    const fs::path model = folder.CopyExample("m/frame3d.trv");
    const ProgramRun single = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
    ASSERT_EQ(single.exitCode, 0);
    const std::string expected = ReadFile(folder.Dir / "m" / "frame3d.log");
    ASSERT_FALSE(expected.empty());
    std::vector<std::thread> runs;
    std::vector<int> codes(8, -1);
    for (int i = 0; i < 8; ++i)
        runs.emplace_back([&, i] {
            BatchFolder own; // its own stdout and stderr files
            codes[i] = RunProgram(own, {"/[batch]", "/[file]", model.string()}).exitCode;
        });
    for (std::thread& t : runs)
        t.join();
    for (int code : codes)
        EXPECT_EQ(code, 0);
    // Line by line the single run's log; only the timings differ from run to run.
    auto lines = [](const std::string& text) {
        std::vector<std::string> list;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            list.push_back(line.rfind("Assembly ", 0) == 0 ? "Assembly" : line);
        return list;
    };
    const std::string log = ReadFile(folder.Dir / "m" / "frame3d.log");
    EXPECT_EQ(lines(log), lines(expected));
    EXPECT_EQ(log.back(), '\n');
    for (const auto& entry : fs::directory_iterator(folder.Dir / "m"))
        EXPECT_EQ(entry.path().filename().string().find(".~save-"), std::string::npos) << entry.path();
}

namespace {

// The example `name` read, changed by `change`, and saved under the folder as `as`.
fs::path ChangedExample(const BatchFolder& folder, const std::string& name, const std::string& as,
                        const std::function<void(CpqStruct&)>& change)
{
    CpqStruct model;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    std::ifstream in(fs::path(TRELVO_SOURCE_DIR) / "examples" / name);
    ReadModelFile(in, model, extras, hooks);
    change(model);
    const fs::path path = folder.Dir / "m" / as;
    SaveModelFile(path.string(), model, extras, hooks);
    return path;
}

}  // namespace

// A run in another PID namespace (a container sharing the folder) writing big.log: its
// temporary names a process that is none here, and it holds its lock. Runs of b.trv and of
// big.trv beside it leave that temporary alone (b's never takes big's for its own by the name,
// big's takes only what it can lock) and remove the unlocked leftovers of their own logs,
// whatever process id those name (this test's own, alive).
TEST(BatchProgram, ARunningTemporaryOfAnotherPidNamespaceIsLeftAlone)
{
    BatchFolder folder;
    const fs::path dir = folder.CopyExample("m/frame3d.trv").parent_path();
    fs::copy_file(dir / "frame3d.trv", dir / "big.trv");
    fs::copy_file(dir / "frame3d.trv", dir / "b.trv");
    const std::string ended = std::to_string(trelvo::test::EndedProcessId());
    const fs::path running = dir / ("big.log.~save-" + ended + "-a1b2c3");
    std::ofstream(running) << "the other run's log so far";
    trelvo::test::LockHolder holder(running);
    ASSERT_TRUE(holder.Holding());
    const std::vector<fs::path> leftovers = {dir / ("big.log.~save-" + std::to_string(::getpid()) + "-d4e5f6"),
                                             dir / ("b.log.~save-" + ended + "-g7h8i9")};
    for (const fs::path& p : leftovers)
        std::ofstream(p) << "half a log";
    for (const char* name : {"b.trv", "big.trv"}) {
        SCOPED_TRACE(name);
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", (dir / name).string()});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFile(running), "the other run's log so far");
    }
    for (const fs::path& p : leftovers)
        EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_FALSE(ReadFile(dir / "big.log").empty());
}

// Masses the frequency run cannot use are refused by name instead of giving inf in the
// participation table or dropping a direction.
TEST(BatchProgram, FrequencyRefusesMassesItCannotUse)
{
    BatchFolder folder;
    struct Case {
        const char* name;
        double value;
        int direction;
        const char* message;
    } cases[] = {
        {"huge.trv", 1e300, 0, "not finite numbers"},
        {"negative.trv", -1, 1, "direction Y, is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int node = 0;
        const fs::path model = ChangedExample(folder, "modal_frame.trv", c.name, [&](CpqStruct& m) {
            node = m.Nodes.back().Id;
            for (const pqNd& n : m.Nodes) {
                pqNdLoad mass;
                mass.Id = n.Id;
                mass.Direction = c.direction;
                mass.Value = c.value;
                m.Masses.push_back(mass);
            }
            m.Masses.erase(std::remove_if(m.Masses.begin(), m.Masses.end(),
                                          [&](const pqNdLoad& r) { return c.value < 0 && r.Id != node; }),
                           m.Masses.end());
            std::stable_sort(m.Masses.begin(), m.Masses.end(),
                             [](const pqNdLoad& a, const pqNdLoad& b) { return a.Id < b.Id; });
        });
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[freq]", "/[file]", model.string()});
        EXPECT_EQ(run.exitCode & 0xFF, BatchRunFailed & 0xFF) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.value < 0) {
            EXPECT_NE(run.err.find("node " + std::to_string(node)), std::string::npos) << run.err;
        }
    }
}

// The plate example made a square of 10 x 10 Shell4s, 6 m a side, pinned along its edges or free:
// the frequency run's log lists each of the plate's pairs of equal modes twice, and the free
// plate's six rigid-body modes, which carry all its mass, with no warning of modes missing.
TEST(BatchProgram, FrequencyRunOfASquarePlateListsItsPairsAndRigidBodyModes)
{
    BatchFolder folder;
    constexpr int n = 10;
    for (const bool pinned : {true, false}) {
        SCOPED_TRACE(pinned ? "pinned" : "free");
        const std::string stem = pinned ? "pinned" : "free";
        const fs::path model = ChangedExample(folder, "plate.trv", stem + ".trv", [&](CpqStruct& m) {
            std::vector<pqNd> nodes;
            std::vector<pqShell4> shells;
            std::vector<pqSupt> supports;
            auto id = [](int i, int j) { return j * (n + 1) + i + 1; };
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    pqNd node;
                    node.Id = id(i, j);
                    node.x = 6.0 * i / n;
                    node.y = 6.0 * j / n;
                    nodes.push_back(node);
                    if (pinned && (i == 0 || j == 0 || i == n || j == n)) {
                        pqSupt pin;
                        pin.Id = node.Id;
                        const char* code = i == 0 && j == 0 ? "111000" : i == n && j == 0 ? "011000" : "001000";
                        std::strcpy(pin.Restraint, code);
                        supports.push_back(pin);
                    }
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    pqShell4 shell = m.Shell4s.front();
                    shell.Id = static_cast<int32_t>(shells.size()) + 1;
                    const int32_t corners[4] = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
                    std::copy(std::begin(corners), std::end(corners), shell.Nodes);
                    shells.push_back(shell);
                }
            m.Bricks = std::vector<pqBrick> {};
            m.Shell4s = shells;
            m.Nodes = nodes;
            m.Supports = supports;
            for (pqCaseLoad& loads : m.CaseLoads)
                loads = pqCaseLoad {};
            m.FrequencyOptions.EigenNumber = 12;
        });
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[freq]", "/[file]", model.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string log = ReadFile(folder.Dir / "m" / (stem + ".log"));
        EXPECT_EQ(log.find(" lie below "), std::string::npos) << log;
        EXPECT_EQ(log.find("could not be made"), std::string::npos) << log;
        // The mode table: number, eigenvalue, period, frequency, ..., the three running sums last.
        const size_t table = log.find("Mode  Eigenvalue");
        ASSERT_NE(table, std::string::npos) << log;
        std::vector<std::vector<double>> rows;
        std::istringstream in(log.substr(table));
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line) && !line.empty() && line.rfind("Warning", 0) != 0) {
            std::istringstream fields(line);
            std::vector<double> row;
            for (double v; fields >> v;)
                row.push_back(v);
            ASSERT_EQ(row.size(), 13u) << line;
            rows.push_back(row);
        }
        ASSERT_EQ(rows.size(), 12u) << log;
        if (pinned) {
            int pairs = 0;
            for (size_t j = 1; j < rows.size(); ++j)
                pairs += std::abs(rows[j][3] - rows[j - 1][3]) <= 1e-5 * rows[j][3];
            EXPECT_GE(pairs, 2) << log;  // the (1, 2) and (2, 1) modes, and more
            EXPECT_NE(log.find("equations, shift 0\n"), std::string::npos) << log;
        } else {
            for (size_t j = 0; j < 6; ++j)
                EXPECT_LT(rows[j][3], 1e-3) << log;
            EXPECT_GT(rows[6][3], 1.0) << log;
            for (size_t d = 10; d < 13; ++d)
                EXPECT_NEAR(rows.back()[d], 1.0, 1e-4) << log;
        }
    }
}

// The block example's bricks replaced by a free 10 x 10 plate of Shell4s, 10 m a side, its model
// type made 3D frame and shell, its other settings (units, iteration limit) kept: six zero modes
// carrying all the mass, then the bending modes. Its thickness table is in mm: 0.2 there gives a
// plate 50,000 times as wide as thick, whose bending modes lie 1e-12 of its membrane stiffness
// over its mass below it; 200 the plate 0.2 m thick.
TEST(BatchProgram, FrequencyRunOfAFreeThinPlateListsSixZeroModesFirst)
{
    BatchFolder folder;
    constexpr int n = 10;
    const struct {
        const char* stem;
        double thickness;
        double firstElastic;  // (rad/s)^2, the dense solve of the same model
    } cases[] = {{"thin", 0.2, 1.614928e-3}, {"thick", 200, 1.607210e3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        const fs::path model = ChangedExample(folder, "block.trv", std::string(c.stem) + ".trv", [&](CpqStruct& m) {
            std::vector<pqNd> nodes;
            std::vector<pqShell4> shells;
            auto id = [](int i, int j) { return j * (n + 1) + i + 1; };
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    pqNd node;
                    node.Id = id(i, j);
                    node.x = 10.0 * i / n;
                    node.y = 10.0 * j / n;
                    nodes.push_back(node);
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    pqShell4 shell;
                    shell.Id = static_cast<int32_t>(shells.size()) + 1;
                    const int32_t corners[4] = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
                    std::copy(std::begin(corners), std::end(corners), shell.Nodes);
                    shells.push_back(shell);
                }
            pqThick plate;
            plate.Id = 1;
            plate.fThick = c.thickness;
            m.Thicknesses = std::vector<pqThick> {plate};
            m.Bricks = std::vector<pqBrick> {};
            m.Shell4s = shells;
            m.Nodes = nodes;
            m.Supports = std::vector<pqSupt> {};
            m.Masses = std::vector<pqNdLoad> {};
            for (pqCaseLoad& loads : m.CaseLoads)
                loads = pqCaseLoad {};
            m.AnalysisOptions.ModelType = MODEL_3D_FRAME;
            m.FrequencyOptions.EigenNumber = 8;
        });
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[freq]", "/[file]", model.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string log = ReadFile(folder.Dir / "m" / (std::string(c.stem) + ".log"));
        EXPECT_EQ(log.find(" lie below "), std::string::npos) << log;
        EXPECT_EQ(log.find("could not be made"), std::string::npos) << log;
        const size_t table = log.find("Mode  Eigenvalue");
        ASSERT_NE(table, std::string::npos) << log;
        std::vector<std::vector<double>> rows;
        std::istringstream in(log.substr(table));
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line) && !line.empty() && line.rfind("Warning", 0) != 0) {
            std::istringstream fields(line);
            std::vector<double> row;
            for (double v; fields >> v;)
                row.push_back(v);
            ASSERT_EQ(row.size(), 13u) << line;
            rows.push_back(row);
        }
        ASSERT_EQ(rows.size(), 8u) << log;
        for (size_t j = 0; j < 6; ++j)
            EXPECT_EQ(rows[j][1], 0.0) << log;
        EXPECT_NEAR(rows[6][1], c.firstElastic, 2e-6 * c.firstElastic) << log;
        for (size_t d = 10; d < 13; ++d)
            EXPECT_NEAR(rows[5][d], 1.0, 1e-4) << log;
        EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    }
}

// A member out of all proportion is not called "zero length".
TEST(BatchProgram, AMemberTooLongIsNotCalledZeroLength)
{
    BatchFolder folder;
    const fs::path model = ChangedExample(folder, "frame3d.trv", "long.trv", [](CpqStruct& m) {
        m.Nodes.back().x = 1e300;
        m.Nodes.back().y = 1e300;
    });
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
    EXPECT_EQ(run.exitCode & 0xFF, BatchRunFailed & 0xFF) << run.err;
    EXPECT_EQ(run.err.find("zero length"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("too long"), std::string::npos) << run.err;
}

// Releases, line springs and diaphragm corners that name a member or node that is gone take
// no part in the run, and the log says so.
TEST(BatchProgram, DanglingReferencesAreNamedInTheLog)
{
    BatchFolder folder;
    const fs::path model = ChangedExample(folder, "frame3d.trv", "dangling.trv", [](CpqStruct& m) {
        pqRels release;
        release.Id = 9001;
        release.EndRelease[4] = '1';
        m.Releases.push_back(release);
        pqSpring spring;
        spring.Id = 9002;
        spring.K[0] = 1;
        m.LineSprings.push_back(spring);
        pqDiaphragm d;
        d.Id = 7;
        d.Nodes[0] = m.Nodes[0].Id;
        d.Nodes[1] = 9003;
        m.Diaphragms.push_back(d);
    });
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = ReadFile(folder.Dir / "m" / "dangling.log");
    for (const char* text : {"release of member 9001 is not used", "line spring of member 9002 is not used",
                             "diaphragm 7 refers to node 9003"})
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
}

// A FIFO in place of the settings file: the run goes on without settings instead of waiting.
TEST(BatchProgram, ASettingsFileThatIsAFifoIsIgnored)
{
    BatchFolder folder;
    const fs::path model = folder.CopyExample("m/frame3d.trv");
    // Batch mode reads its settings before the program names its company and product; the
    // window program after.
    const fs::path files[] = {Registry("", "").FilePath(), Registry().FilePath()};
    for (const fs::path& ini : files) {
        fs::create_directories(ini.parent_path());
        fs::remove(ini);
        ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0) << ini;
    }
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const fs::path& ini : files) {
        EXPECT_TRUE(fs::is_fifo(ini)) << ini;
        fs::remove(ini);
    }
}

// The window program on a platform without a screen (offscreen): when the model's view cannot
// be made the start ends, saying why, and the teardown that follows does not crash. (Where
// that platform can draw, the program runs and is ended here after a while.)
TEST(BatchProgram, AStartThatFailsOffscreenEndsWithAMessage)
{
    BatchFolder folder;
    const fs::path model = fs::absolute(folder.CopyExample("m/frame3d.trv"));
    const std::string program = std::string(TRELVO_BIN_DIR) + "/zelTrelvo";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 20 '" + program + "' '"
                            + model.string() + "' >/dev/null 2>'" + (folder.Dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    if (code == 124)
        GTEST_SKIP() << "this offscreen platform draws: the program ran";
    EXPECT_LT(code, 128) << "ended by a signal: " << ReadFile(folder.Dir / "err.txt");
    EXPECT_NE(ReadFile(folder.Dir / "err.txt").find("cannot be shown"), std::string::npos)
        << ReadFile(folder.Dir / "err.txt");
}

namespace {

// The example with many releases of members it lacks: each is named in the log, which then
// holds more than the text results.
fs::path ExampleWithALongLog(const BatchFolder& folder)
{
    return ChangedExample(folder, "frame3d.trv", "long_log.trv", [](CpqStruct& m) {
        for (int id = 9001; id <= 11000; ++id) {
            pqRels release;
            release.Id = id;
            release.EndRelease[4] = '1';
            m.Releases.push_back(release);
        }
    });
}

}  // namespace

// Under a file-size limit (as on a full disk; SIGXFSZ ignored, as a calling script may) the
// model's log is the earlier run's, whole, or the new one, whole, never the new one cut; a log
// that could not be written is said on standard error and in the exit code.
TEST(BatchProgram, ALogThatCannotBeWrittenWholeLeavesTheOldOneAndIsSaid)
{
    BatchFolder folder;
    const fs::path model = ExampleWithALongLog(folder);
    const fs::path log = folder.Dir / "m" / "long_log.log", text = folder.Dir / "m" / "long_log.trv.txt";
    ASSERT_EQ(RunProgram(folder, {"/[batch]", "/[file]", model.string()}).exitCode, 0);
    const auto logSize = fs::file_size(log), textSize = fs::file_size(text);
    ASSERT_GT(logSize, textSize + 100) << "the log must be the larger file";
    const std::string old = "the log of an earlier run\n";

    const auto previous = signal(SIGXFSZ, SIG_IGN);
    struct Case {
        const char* name;
        std::uintmax_t limit;
        int exitCode;
    } cases[] = {
        {"the log alone too large", (logSize + textSize) / 2, BatchLogNotWritten & 0xFF},
        {"the text and the log too large", 300, BatchTextNotWritten & 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(log, std::ios::trunc) << old;
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()}, nullptr, {},
                                          {"prlimit", "--fsize=" + std::to_string(c.limit), "--"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(ReadFile(log), old);
        EXPECT_NE(run.err.find("The solver log " + log.string() + " could not be written"), std::string::npos)
            << run.err;
        for (const auto& e : fs::directory_iterator(folder.Dir / "m"))
            EXPECT_EQ(e.path().filename().string().find(".~save-"), std::string::npos) << e.path();
    }
    signal(SIGXFSZ, previous);
    // Without a limit the new log replaces the old one again.
    ASSERT_EQ(RunProgram(folder, {"/[batch]", "/[file]", model.string()}).exitCode, 0);
    EXPECT_GT(fs::file_size(log), textSize);  // its timings vary by a digit from run to run
}

// Root running a batch in a user's folder: the user's text results and log stay the user's,
// with their mode.
TEST(BatchProgram, AUsersFilesStayTheUsersWhenRootRunsTheBatch)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make files of other users";
    BatchFolder folder;
    const fs::path model = folder.CopyExample("m/frame3d.trv");
    const fs::path files[] = {folder.Dir / "m" / "frame3d.trv.txt", folder.Dir / "m" / "frame3d.log"};
    for (const fs::path& file : files) {
        std::ofstream(file) << "the user's";
        ASSERT_EQ(::chown(file.c_str(), 4242, 4343), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    }
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        struct stat st { };
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, 4343u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_NE(ReadFile(file), "the user's");
    }
}
