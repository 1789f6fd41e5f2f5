// The tessaline command's mesh, log and error listing beside its input: no more readable than
// the input, never written through a link another user planted in a shared folder, never over
// the input itself, and under a file-size limit exit status 1 with the reason and no temporary.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/OtherUser.h"

namespace fs = std::filesystem;

namespace {

class OutputFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tessaline-outputs-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        oldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        fs::remove_all(dir);
    }
    fs::path Input(const fs::path& folder) const
    {
        const fs::path input = folder / "model.SUR";
        fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / "plane_l_shape.SUR", input,
                      fs::copy_options::overwrite_existing);
        return input;
    }
    static trelvo::test::ProgramOutput Mesh(const fs::path& input, long long limit = -1)
    {
        return trelvo::test::RunToEnd({std::string(TRELVO_BIN_DIR) + "/tessaline", input.string()}, limit);
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static mode_t ModeOf(const fs::path& path)
    {
        struct stat st { };
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static int Temporaries(const fs::path& folder)
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder))
            n += e.path().filename().string().find(".part") != std::string::npos;
        return n;
    }

    fs::path dir;
    mode_t oldMask = 022;
};

TEST_F(OutputFilesTest, MeshAndLogAreNoMoreReadableThanTheInput)
{
    const fs::path input = Input(dir);
    for (const mode_t mode : {0600, 0640}) {
        SCOPED_TRACE(mode);
        fs::remove(dir / "model.m3d");
        fs::remove(dir / "model.LOG");
        ASSERT_EQ(::chmod(input.c_str(), mode), 0);
        const auto run = Mesh(input);
        ASSERT_EQ(run.ExitCode, 0) << run.Text;
        EXPECT_EQ(ModeOf(dir / "model.m3d"), mode);
        EXPECT_EQ(ModeOf(dir / "model.LOG"), mode);
    }
}

// The user's own links from the mesh or the log to the input: the run is refused naming both
// and the input stays as it was.
TEST_F(OutputFilesTest, AnOutputThatIsTheInputIsRefused)
{
    const fs::path input = Input(dir);
    const std::string text = Read(input);
    for (const char* name : {"model.m3d", "model.LOG"}) {
        SCOPED_TRACE(name);
        fs::remove(dir / "model.m3d");
        fs::remove(dir / "model.LOG");
        fs::create_symlink("model.SUR", dir / name);
        const auto run = Mesh(input);
        EXPECT_EQ(run.ExitCode, 1) << run.Text;
        EXPECT_NE(run.Text.find("it is the input file " + input.string() + " itself"), std::string::npos) << run.Text;
        EXPECT_NE(run.Text.find(name), std::string::npos) << run.Text;
        EXPECT_EQ(Read(input), text);
        EXPECT_TRUE(fs::is_symlink(dir / name));
    }
    EXPECT_EQ(Temporaries(dir), 0);
}

// Links that another user (4242) planted in a shared sticky folder, from the mesh and the log to
// the runner's own files: neither is followed, the run names the link, the files stay.
TEST_F(OutputFilesTest, LinksAnotherUserPlantedInASharedFolderAreNotFollowed)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path input = Input(shared);
    const fs::path notes = dir / "notes.txt";
    for (const char* name : {"model.m3d", "model.LOG"}) {
        SCOPED_TRACE(name);
        fs::remove(shared / "model.m3d");
        fs::remove(shared / "model.LOG");
        std::ofstream(notes) << "my notes";
        fs::create_symlink(notes, shared / name);
        ASSERT_EQ(::lchown((shared / name).c_str(), 4242, 4242), 0);
        const auto run = Mesh(input);
        // Without its log the mesh is still made; without its mesh the run fails.
        EXPECT_EQ(run.ExitCode, std::string(name) == "model.m3d" ? 1 : 0) << run.Text;
        EXPECT_NE(run.Text.find("the link " + (shared / name).string() + " belongs to user 4242"), std::string::npos)
            << run.Text;
        EXPECT_EQ(Read(notes), "my notes");
        EXPECT_TRUE(fs::is_symlink(shared / name));
    }
    EXPECT_EQ(Temporaries(shared), 0);
}

// A mesh larger than the file-size limit (a fine mesh of one region, so that the run's working
// file still fits): status 1 with the reason, the earlier mesh whole, no temporary left.
TEST_F(OutputFilesTest, AFileSizeLimitGivesStatusOneAndTheReason)
{
    const fs::path input = Input(dir);
    std::string text = Read(input);
    for (std::size_t at; (at = text.find("0.25")) != std::string::npos;)
        text.replace(at, 4, "0.08");
    std::ofstream(input) << text;
    ASSERT_EQ(Mesh(input).ExitCode, 0);
    const fs::path mesh = dir / "model.m3d";
    const std::string earlier = Read(mesh);
    ASSERT_GT(earlier.size(), 200000u) << "the mesh would not pass the working file's size";
    const auto run = Mesh(input, static_cast<long long>(earlier.size()) - 1);
    EXPECT_EQ(run.ExitCode, 1) << run.Text;
    EXPECT_NE(run.Text.find("File too large"), std::string::npos) << run.Text;
    EXPECT_EQ(Read(mesh), earlier);
    EXPECT_EQ(Temporaries(dir), 0);
}

// A limit below the size of the run's working file: the fixed line of that failure, and the
// system's reason after it.
TEST_F(OutputFilesTest, AFileSizeLimitBelowTheWorkingFileSaysWhy)
{
    const fs::path input = Input(dir);
    const auto run = Mesh(input, 100000);
    EXPECT_EQ(run.ExitCode, 1) << run.Text;
    const auto fixed = run.Text.find("Not enough room for working file on the CD drive.\n");
    ASSERT_NE(fixed, std::string::npos) << run.Text;
    EXPECT_NE(run.Text.find(" The working file could not be written: File too large.\n", fixed), std::string::npos)
        << run.Text;
}

// A run killed while it holds its working file, in a folder of its own as its current folder:
// the working file was never named there, and nothing is left of it.
TEST_F(OutputFilesTest, ARunKilledWithItsWorkingFileLeavesNothing)
{
    const fs::path work = dir / "work", in = dir / "in";
    fs::create_directories(work);
    fs::create_directories(in);
    const fs::path input = in / "square.SUR";
    std::ofstream(input) << "Square\nSTEP LINEAR\nPOINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\n"
                            "CURVES\nQL1 P1 P2 STEP 0.005\nQL2 P2 P3 STEP 0.005\nQL3 P3 P4 STEP 0.005\n"
                            "QL4 P4 P1 STEP 0.005\nSUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.005\nEND\n";
    const auto named = [&] {
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().filename().string().rfind("PTCH", 0) == 0)
                return true;
        return false;
    };
    // The working file open in the run: a file of the current folder, without a name there.
    const auto holding = [&](int pid) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            const std::string target = fs::read_symlink(e.path(), ec).string();
            if (target.rfind(work.string() + "/", 0) == 0 && target.size() > 10
                && target.compare(target.size() - 10, 10, " (deleted)") == 0)
                return true;
        }
        return false;
    };
    trelvo::test::ChildProcess run;
    trelvo::test::ChildProcess::Launch launch;
    launch.Args = {std::string(TRELVO_BIN_DIR) + "/tessaline", input.string()};
    launch.WorkingDir = work;
    ASSERT_TRUE(run.Start(launch));
    bool held = false, seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!held && run.Running() && std::chrono::steady_clock::now() < deadline) {
        seen = seen || named();
        held = holding(run.Pid());
    }
    ASSERT_TRUE(held || seen) << "the run ended before its working file was seen";
    run.Signal(SIGKILL);
    run.WaitExit(std::chrono::seconds(30));
    EXPECT_FALSE(seen) << "the working file had a name";
    EXPECT_FALSE(named());
}

}  // namespace
