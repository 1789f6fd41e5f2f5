// The tessaline command writing a mesh over an earlier one: a private mesh (0600; of user 4242,
// group 4343 where the test runs as root) stays private and its owner's, and the temporaries
// that killed runs left beside it are removed, those of a live process are not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path stale = dir / ("model.m3d.part" + std::to_string(ended) + "-a1b2c3");
    const fs::path live = dir / ("model.m3d.part" + std::to_string(::getpid()) + "-d4e5f6");
    std::ofstream(stale) << "half";
    std::ofstream(live) << "being written";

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
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    fs::remove_all(dir);
}
