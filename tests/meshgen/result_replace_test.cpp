// The tessaline command writing a mesh over an earlier one: a private mesh (0600; of user 4242,
// group 4343 where the test runs as root) stays private and its owner's, and the temporaries
// that killed runs left beside it are removed: those no process holds locked, whatever process
// their names give (this test's own, alive). A run in another PID namespace (its name gives a
// process that is none here, another process holds its lock) keeps its temporary, and so does
// another mesh's whose name only begins like this one's. The log, rewritten by every run, is
// replaced by a new file: a hard link to the old one (a snapshot) keeps its content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/LockHolder.h"

namespace fs = std::filesystem;

TEST(ResultReplace, APrivateMeshStaysPrivateAndLeavesNoTemporary)
{
    const fs::path dir = fs::temp_directory_path() / ("tessaline-replace-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / "plane_l_shape.SUR", dir / "model.SUR");
    const fs::path mesh = dir / "model.m3d";
    std::ofstream(mesh) << "old mesh";
    ASSERT_EQ(::chmod(mesh.c_str(), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(mesh.c_str(), 4242, 4343), 0);
    }
    const std::string ended = std::to_string(trelvo::test::EndedProcessId());
    const fs::path stale[] = {dir / ("model.m3d.part" + ended + "-a1b2c3"),
                              dir / ("model.m3d.part" + std::to_string(::getpid()) + "-b2c3d4")};
    const fs::path live = dir / ("model.m3d.part" + ended + "-d4e5f6");
    const fs::path other = dir / ("model.m3d.old.part" + ended + "-e5f6g7");
    for (const fs::path& p : stale)
        std::ofstream(p) << "half";
    std::ofstream(live) << "being written";
    std::ofstream(other) << "another mesh's";
    trelvo::test::LockHolder running(live);
    ASSERT_TRUE(running.Holding());
    const fs::path log = dir / "model.LOG";
    std::ofstream(log) << "the log of an earlier run";
    ASSERT_EQ(::chmod(log.c_str(), 0640), 0);
    fs::create_directories(dir / "snapshot");
    fs::create_hard_link(log, dir / "snapshot" / "model.LOG");

    const std::string program = std::string(TRELVO_BIN_DIR) + "/tessaline", input = (dir / "model.SUR").string();
    const pid_t run = ::fork();
    if (run == 0) {
        ::execl(program.c_str(), "tessaline", input.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(run, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st { };
    ASSERT_EQ(::stat(mesh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, 4343u);
    }
    std::ifstream in(mesh);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("END_OF_ELEMENTS"), std::string::npos);
    for (const fs::path& p : stale)
        EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
    std::ifstream snapshot(dir / "snapshot" / "model.LOG"), now(log);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(snapshot)), std::istreambuf_iterator<char>()),
              "the log of an earlier run");
    const std::string logText((std::istreambuf_iterator<char>(now)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(logText.empty());
    EXPECT_EQ(logText.find("the log of an earlier run"), std::string::npos) << logText;
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    fs::remove_all(dir);
}
