// The programs under limits of the process, set with prlimit as an administrator sets them:
// results, or a documented exit code with its message; never a hang (each run has a time-out
// that kills it) and never an abort.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace {

constexpr const char* kTimeOut = "120";  // seconds; a run takes one or two

std::vector<std::string> Limited(const std::string& limit)
{
    return {"timeout", "-s", "KILL", kTimeOut, "prlimit", limit};
}

std::string MiB(const char* option, long mib)
{
    return std::string(option) + "=" + std::to_string(mib << 20);
}

// Runs argv (the program found on the PATH) in the folder's environment: its exit code and
// standard error.
ProgramRun RunCommand(const BatchFolder& folder, const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const fs::path errPath = folder.Dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramRun run;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    run.err = ReadFile(errPath);
    return run;
}

// Results, or the step's documented code with its message.
void ExpectResultsOrNotEnoughMemory(const ProgramRun& run)
{
    if (run.exitCode == 0)
        return;
    EXPECT_TRUE(run.exitCode == 252 || run.exitCode == 254) << run.exitCode << ": " << run.err;
    EXPECT_NE(run.err.find("Not enough memory"), std::string::npos) << run.err;
}

// Whether a user other than the owner may run the program: every folder above it open to
// others (a checkout under a private folder, as mktemp -d makes, is not).
bool OthersMayRun(fs::path program)
{
    for (fs::path at = program.parent_path(); !at.empty(); at = at.parent_path()) {
        if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
        if (at == at.root_path())
            break;
    }
    return true;
}

// A frame of storeys x bays x bays beside the example's loads, sections and materials:
// 13 x 10 x 10 has 4,433 members.
fs::path FrameModel(const fs::path& to, int storeys, int bays)
{
    std::string text = ReadFile(ExampleModel());
    const int per = bays + 1;
    auto id = [&](int i, int j, int k) { return 1 + i + per * (j + per * k); };
    std::ostringstream nodes, members, supports;
    for (int k = 0; k <= storeys; ++k)
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i)
                nodes << id(i, j, k) << ' ' << 6 * i << ' ' << 5 * j << ' ' << 3.5 * k << " 0 0 0\n";
    int m = 0;
    auto member = [&](int a, int b, int section, char kind) {
        members << ++m << ' ' << a << ' ' << b << " 1 " << section << " 0 1 0 0 0 1 1 1 1 1 1 1 " << kind
                << " 0 1 0 0 0\n";
    };
    for (int k = 1; k <= storeys; ++k)
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i) {
                member(id(i, j, k - 1), id(i, j, k), 1, 'C');
                if (i < bays)
                    member(id(i, j, k), id(i + 1, j, k), 2, 'B');
                if (j < bays)
                    member(id(i, j, k), id(i, j + 1, k), 2, 'B');
            }
    for (int j = 0; j < per; ++j)
        for (int i = 0; i < per; ++i)
            supports << id(i, j, 0) << " 111111 0 0 0 0 0 0 0\n";
    auto replace = [&](const std::string& block, const std::string& records) {
        const std::size_t header = text.find("[" + block + " Block]\n");
        const std::size_t first = text.find('\n', text.find('\n', header) + 1) + 1;  // after the comment
        const std::size_t end = text.find("End [" + block + " Block]");
        text.replace(first, end - first, records);
    };
    replace("Node", nodes.str());
    replace("Beam", members.str());
    replace("Support", supports.str());
    std::ofstream(to) << text;
    return to;
}

}  // namespace

TEST(BatchLimits, AddressSpaceLimitsGiveResultsOrNotEnoughMemory)
{
    // Before: from 200 MiB to 1.4 GiB every run hung (the BLAS's threads waited for buffers that
    // did not fit) or ended with exit 130; trv_rewrite, which needs 34 MiB, hung too. Below
    // about 150 MiB the system's loader cannot map the program's libraries (exit 127).
    BatchFolder folder;
    const fs::path model = folder.CopyExample("m/frame3d.trv");
    const fs::path text = folder.Dir / "m" / "frame3d.trv.txt";
    for (long mib : {200L, 300L, 768L, 1024L}) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        const std::vector<std::string> limit = Limited(MiB("--as", mib));

        const ProgramRun none = RunProgram(folder, {"/[batch]"}, nullptr, {}, limit);
        EXPECT_EQ(none.exitCode, 255) << none.err;
        EXPECT_NE(none.err.find("No model file named"), std::string::npos) << none.err;

        fs::remove(text);
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()}, nullptr, {}, limit);
        if (mib >= 768)
            EXPECT_EQ(run.exitCode, 0) << run.err;
        else
            ExpectResultsOrNotEnoughMemory(run);
        EXPECT_EQ(fs::is_regular_file(text), run.exitCode == 0);

        std::vector<std::string> rewrite = limit;
        rewrite.push_back(std::string(TRELVO_BIN_DIR) + "/trv_rewrite");
        rewrite.push_back(model.string());
        rewrite.push_back((folder.Dir / "m" / "copy.trv").string());
        const ProgramRun copy = RunCommand(folder, rewrite);
        EXPECT_EQ(copy.exitCode, 0) << copy.err;
    }
}

TEST(BatchLimits, ALargeFrameUnderThreadAndAddressSpaceLimitsGetsTheSameResults)
{
    // Eight solver threads asked for where the system gives a few: before, the factorisation's
    // threads were destroyed running ("terminate called ...") when one more did not start.
    BatchFolder folder;
    const fs::path model = FrameModel(folder.Dir / "m" / "frame.trv", 13, 10);
    const fs::path text = folder.Dir / "m" / "frame.trv.txt";
    const std::vector<std::string> threads = {"TRELVO_SOLVER_THREADS=8", "OPENBLAS_NUM_THREADS=1"};
    const ProgramRun free = RunProgram(folder, {"/[batch]", "/[file]", model.string()}, nullptr, threads);
    ASSERT_EQ(free.exitCode, 0) << free.err;
    const std::string expected = ReadFile(text);

    struct Case {
        std::string name;
        std::vector<std::string> launcher;
    };
    std::vector<Case> cases = {{"address space of 800 MiB", Limited(MiB("--as", 800))}};
    std::vector<std::string> threadsAsUser = threads;
    // A limit on threads binds a user other than root, counting every thread of theirs: a user
    // of the test's own, with none running, gets room for six.
    const fs::path program = fs::path(TRELVO_BIN_DIR) / "zelTrelvo";
    if (geteuid() == 0 && !OthersMayRun(program)) {
        std::cout << "[  SKIPPED ] the limit on threads: a folder above " << program
                  << " is closed to other users\n";
    } else if (geteuid() == 0) {
        const std::string user = std::to_string(40000 + getpid() % 20000);
        std::vector<std::string> asUser = {
            "timeout",        "-s",      "KILL",     kTimeOut, "setpriv", "--reuid=" + user, "--regid=" + user,
            "--clear-groups", "prlimit", "--nproc=6"};
        cases.push_back({"six threads", asUser});
        threadsAsUser.push_back("HOME=" + folder.Root().string());
        fs::permissions(folder.Root(), fs::perms::all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(folder.Root()))
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    } else {
        std::cout << "[  SKIPPED ] the limit on threads: only root can run the program as a user of its own\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(text);
        // The user of its own may not take over root's log of the run before.
        fs::remove(folder.Dir / "m" / "frame.log");
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", model.string()}, nullptr,
                                          c.launcher[4] == "setpriv" ? threadsAsUser : threads, c.launcher);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(ReadFile(text) == expected) << "results differ from the run without limits";
    }
}
