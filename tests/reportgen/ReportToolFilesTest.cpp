// scrivane_report's report beside a model: no more readable than the model, never written
// through a link another user planted in a shared folder, never over the model itself, and
// under a file-size limit exit code 1 with the reason and no temporary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/OtherUser.h"

namespace fs = std::filesystem;

namespace {

class ReportFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("scrivane-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        oldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        fs::remove_all(dir);
    }
    static fs::path Model(const fs::path& at)
    {
        fs::copy_file(std::string(EXAMPLES_DIR) + "/frame3d.trv", at, fs::copy_options::overwrite_existing);
        return at;
    }
    static trelvo::test::ProgramOutput Report(const fs::path& model, const fs::path& out, long long limit = -1)
    {
        return trelvo::test::RunToEnd({SCRIVANE_REPORT, model.string(), out.string()}, limit);
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every file in folder but those named.
    static std::vector<std::string> Others(const fs::path& folder, const std::vector<std::string>& named)
    {
        std::vector<std::string> others;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (std::find(named.begin(), named.end(), name) == named.end())
                others.push_back(name);
        }
        return others;
    }

    fs::path dir;
    mode_t oldMask = 022;
};

TEST_F(ReportFilesTest, AReportIsNoMoreReadableThanItsModel)
{
    const fs::path model = Model(dir / "m.trv");
    for (const mode_t mode : {0600, 0640}) {
        for (const char* name : {"m.pdf", "m.docx"}) {
            SCOPED_TRACE(std::string(name) + " of a model " + std::to_string(mode));
            fs::remove(dir / name);
            ASSERT_EQ(::chmod(model.c_str(), mode), 0);
            const auto run = Report(model, dir / name);
            ASSERT_EQ(run.ExitCode, 0) << run.Text;
            struct stat st { };
            ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode);
        }
    }
}

// A model named m.pdf asked for its report in m.pdf, or through the user's own link to it.
TEST_F(ReportFilesTest, AReportThatIsTheModelIsRefusedNamingBoth)
{
    const fs::path model = Model(dir / "m.pdf");
    fs::create_symlink("m.pdf", dir / "link.pdf");
    const std::string text = Read(model);
    for (const char* name : {"m.pdf", "link.pdf"}) {
        SCOPED_TRACE(name);
        const auto run = Report(model, dir / name);
        EXPECT_EQ(run.ExitCode, 1) << run.Text;
        EXPECT_NE(run.Text.find("it is the model " + model.string() + " itself"), std::string::npos) << run.Text;
        EXPECT_NE(run.Text.find(name), std::string::npos) << run.Text;
        EXPECT_EQ(Read(model), text);
    }
    EXPECT_TRUE(Others(dir, {"m.pdf", "link.pdf"}).empty());
}

// out.pdf in a shared sticky folder, planted by user 4242 as a link to the runner's thesis: not
// followed, named in the message, the thesis as it was. The runner's own link there is followed.
TEST_F(ReportFilesTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path model = Model(shared / "m.trv");
    const fs::path thesis = dir / "thesis.pdf";
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "the runner's own link" : "a planted link");
        std::ofstream(thesis) << "my thesis";
        const fs::path link = shared / "out.pdf";
        fs::remove(link);
        fs::create_symlink(thesis, link);
        if (!own)
            ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
        const auto run = Report(model, link);
        EXPECT_TRUE(fs::is_symlink(link));
        if (own) {
            EXPECT_EQ(run.ExitCode, 0) << run.Text;
            EXPECT_EQ(Read(thesis).rfind("%PDF", 0), 0u);
            continue;
        }
        EXPECT_EQ(run.ExitCode, 1) << run.Text;
        EXPECT_NE(run.Text.find("Cannot save through the link " + link.string()), std::string::npos) << run.Text;
        EXPECT_EQ(Read(thesis), "my thesis");
        EXPECT_TRUE(Others(shared, {"m.trv", "out.pdf"}).empty());
    }
}

// A report larger than the limit, as a full disk stops it: exit code 1 with the reason, no
// crash, the earlier report whole, no temporary left. Some of these limits fall into the
// middle of a page, after which the PDF surface could not be finished (cairo's assertion),
// others on its end, after which a writer that drew on met the same.
TEST_F(ReportFilesTest, AFileSizeLimitGivesExitCodeOneAndTheReason)
{
    const fs::path model = Model(dir / "m.trv");
    for (const char* name : {"out.pdf", "out.docx"}) {
        const fs::path out = dir / name;
        ASSERT_EQ(Report(model, out).ExitCode, 0);
        const std::string earlier = Read(out);
        for (const long long kb : {8, 9, 10, 24, 52, 54, 72, 74}) {
            SCOPED_TRACE(std::string(name) + " under " + std::to_string(kb) + " KB");
            const auto run = Report(model, out, kb * 1024);
            EXPECT_EQ(run.ExitCode, 1) << run.Text;
            EXPECT_NE(run.Text.find("File too large"), std::string::npos) << run.Text;
            EXPECT_EQ(run.Text.find("Assertion"), std::string::npos) << run.Text;
            EXPECT_EQ(Read(out), earlier);
            EXPECT_TRUE(Others(dir, {"m.trv", "out.pdf", "out.docx"}).empty());
        }
    }
}

// The same on a disk with 8 or 24 KB free (a file system of that size of its own, mounted
// where only the tool sees it): exit code 1 with the reason, nothing left on that disk.
TEST_F(ReportFilesTest, AFullDiskGivesExitCodeOneAndTheReason)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can mount a small file system";
    const fs::path model = Model(dir / "m.trv"), disk = dir / "disk";
    fs::create_directories(disk);
    for (const char* name : {"out.pdf", "out.docx"}) {
        for (const int kb : {8, 24}) {
            SCOPED_TRACE(std::string(name) + " with " + std::to_string(kb) + " KB free");
            const std::string script = "mount -t tmpfs -o size=" + std::to_string(kb) + "k tmpfs '" + disk.string()
                                       + "' || exit 99; '" SCRIVANE_REPORT "' '" + model.string() + "' '"
                                       + (disk / name).string() + "'; echo \"exit=$?\"; ls -A '" + disk.string()
                                       + "'; echo listed";
            const auto run = trelvo::test::RunToEnd({"unshare", "-m", "sh", "-c", script});
            if (run.ExitCode == 99 || run.ExitCode == 127)
                GTEST_SKIP() << "no small file system here: " << run.Text;
            EXPECT_NE(run.Text.find("No space left on device"), std::string::npos) << run.Text;
            EXPECT_EQ(run.Text.find("Assertion"), std::string::npos) << run.Text;
            EXPECT_NE(run.Text.find("exit=1\nlisted"), std::string::npos) << "a file was left: " << run.Text;
        }
    }
}

}  // namespace
