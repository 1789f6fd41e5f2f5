// The files of a run beside the input and in the current folder: the run's own working file
// never touches a user's file of that name, a log or a result that is a link or a FIFO is
// handled without blocking, names as long as the system allows are written, and a hole or a
// tree outside its subregion is refused by name.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "meshgen/tessaline_api.h"

namespace fs = std::filesystem;

namespace {

// The unit square, with the lines given after its subregion line.
std::string unit_square(const std::string& extra_points, const std::string& extra_curves, const std::string& inside)
{
    return "Unit square\nSTEP LINEAR\nPOINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\n" + extra_points
           + "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n"
           + extra_curves + "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\n" + inside + "END\n";
}

const std::string HOLE_POINTS = "PH1 5 5 0\nPH2 6 5 0\nPH3 6 6 0\nPH4 5 6 0\n";
const std::string HOLE_CURVES =
    "QLH1 PH1 PH2 STEP 0.25\nQLH2 PH2 PH3 STEP 0.25\nQLH3 PH3 PH4 STEP 0.25\nQLH4 PH4 PH1 STEP 0.25\n";

std::string& collected()
{
    static std::string text;
    return text;
}
void collect(const char* text)
{
    collected() += text;
}

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A folder of this test's own, which is also the current folder of its runs.
class WorkingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path()
              / ("tessaline_files_" + std::to_string(::getpid()) + "_"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        before = fs::current_path();
        fs::current_path(dir);
        SetMeshParameters(0, 200, 150, 150, 1000000);
    }
    void TearDown() override
    {
        fs::current_path(before);
        fs::remove_all(dir);
    }

    fs::path write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    // Meshes in a child process, cut off after a minute: a run that blocks fails instead of
    // holding the test. The child's result, or -1 when it was cut off or crashed.
    int mesh_in_child(const fs::path& sur)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(60);
            SetMessageCallback(nullptr);
            if (!std::freopen("/dev/null", "w", stdout))  // the default sink writes there too
                ::_exit(-1);
            std::string path = sur.string();
            char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
            ::_exit(GenerateQuads(2, argv));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Meshes here with the messages collected.
    int mesh(const fs::path& sur)
    {
        collected().clear();
        SetMessageCallback(&collect);
        std::string path = sur.string();
        char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
        const int result = GenerateQuads(2, argv);
        SetMessageCallback(nullptr);
        return result;
    }

    int working_files_left() const
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().filename().string().rfind("PTCH####", 0) == 0 && e.path().filename() != "PTCH####";
        return n;
    }

    fs::path dir, before;
};

}  // namespace

TEST_F(WorkingFiles, AUsersFileLinkOrFifoNamedLikeTheWorkingFileIsUntouched)
{
    const fs::path sur = write("square.sur", unit_square("", "", ""));
    // A plain file of the user's.
    write("PTCH####", "the user's");
    EXPECT_EQ(mesh(sur), 0) << collected();
    EXPECT_EQ(read_text(dir / "PTCH####"), "the user's");
    EXPECT_EQ(working_files_left(), 0);

    // A link to somebody's file.
    fs::remove(dir / "PTCH####");
    write("victim.txt", "keep me");
    fs::create_symlink("victim.txt", dir / "PTCH####");
    EXPECT_EQ(mesh(sur), 0) << collected();
    EXPECT_EQ(read_text(dir / "victim.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir / "PTCH####"));

    // A FIFO: the run must not wait on it.
    fs::remove(dir / "PTCH####");
    ASSERT_EQ(::mkfifo((dir / "PTCH####").c_str(), 0600), 0);
    EXPECT_EQ(mesh_in_child(sur), 0) << "-1: the run blocked or crashed";
    EXPECT_TRUE(fs::is_fifo(dir / "PTCH####"));
    EXPECT_EQ(working_files_left(), 0);
}

TEST_F(WorkingFiles, ALogThatIsAFifoDoesNotBlockTheRun)
{
    const fs::path sur = write("square.sur", unit_square("", "", ""));
    ASSERT_EQ(::mkfifo((dir / "square.LOG").c_str(), 0600), 0);
    EXPECT_EQ(mesh_in_child(sur), 0) << "-1: the run blocked or crashed";
    EXPECT_TRUE(fs::is_fifo(dir / "square.LOG"));
    EXPECT_TRUE(fs::is_regular_file(dir / "square.m3d"));
}

TEST_F(WorkingFiles, AResultThatIsALinkKeepsItsLink)
{
    const fs::path sur = write("square.sur", unit_square("", "", ""));
    fs::create_directories(dir / "results");
    write("results/square.m3d", "old mesh");
    fs::create_symlink("results/square.m3d", dir / "square.m3d");
    EXPECT_EQ(mesh(sur), 0) << collected();
    EXPECT_TRUE(fs::is_symlink(dir / "square.m3d")) << "the link was replaced by a plain file";
    EXPECT_NE(read_text(dir / "results/square.m3d").find("END_OF_ELEMENTS"), std::string::npos);
}

TEST_F(WorkingFiles, TheLongestLegalInputNameIsMeshed)
{
    const std::string name = std::string(251, 's') + ".sur";
    ASSERT_EQ(name.size(), 255u);
    const fs::path sur = write(name, unit_square("", "", ""));
    EXPECT_EQ(mesh(sur), 0) << collected();
    EXPECT_TRUE(fs::is_regular_file(dir / (std::string(251, 's') + ".m3d")));
}

TEST_F(WorkingFiles, HolesAndTreesOutsideTheirSubregionAreRefused)
{
    struct Case {
        const char* what;
        std::string sur, message;
    } cases[] = {
        {"hole", unit_square(HOLE_POINTS, HOLE_CURVES, "H1 QLH1 QLH2 QLH3 QLH4\n"),
         "hole H1 does not lie inside subregion R1"},
        {"tree", unit_square("PT1 3 3 0\nPT2 4 3 0\n", "QLT1 PT1 PT2 STEP 0.25\n", "T1 QLT1\n"),
         "tree T1 does not lie inside subregion R1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path sur = write(std::string(c.what) + ".sur", c.sur);
        EXPECT_EQ(mesh(sur), 1);
        EXPECT_NE(collected().find(c.message), std::string::npos) << collected();
        EXPECT_FALSE(fs::exists(dir / (std::string(c.what) + ".m3d")));
    }
}
