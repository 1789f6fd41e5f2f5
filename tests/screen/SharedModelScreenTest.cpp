// An administrator (root) saving a user's model on the real screen with Ctrl+S: the model and
// its result files stay the user's, with their mode.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/OtherUser.h"
#include "tests/support/RealScreen.h"

using trelvo::test::RealScreen;
namespace fs = std::filesystem;

// The model is given to another user, changed and saved by root, then its inode, owner, group and
// mode are compared with what was set at the start.
TEST(SharedModelScreen, RootSavingAUsersModelLeavesItTheUsers)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make files of other users";
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    const fs::path folder = screen.Box().Folder("user");
    const fs::path model = folder / "frame3d.trv";
    fs::copy_file(screen.CopyExample("frame3d.trv"), model);
    // Owner and group ids differ from each other and from root's 0, so a file left as root's, or
    // with the two swapped, fails the checks below.
    ASSERT_EQ(::chown(model.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(model.c_str(), 0640), 0);

    ASSERT_TRUE(screen.OpenModel(model, folder));
    ASSERT_TRUE(screen.RunCommand("node"));
    ASSERT_TRUE(screen.RunCommand("1000,1000,1000"));
    screen.Key("Escape");
    // Taken after the edit and just before the save, so a new inode number can only come from the
    // save putting another file in place.
    struct stat before { };
    ASSERT_EQ(::stat(model.c_str(), &before), 0);
    ASSERT_TRUE(screen.SaveModel(model));
    struct stat after { };
    ASSERT_EQ(::stat(model.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "Ctrl+S did not replace the model";
    std::ifstream in(model);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("1000"), std::string::npos);
    EXPECT_EQ(after.st_uid, 4242u);
    EXPECT_EQ(after.st_gid, 4343u);
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    for (const auto& w : screen.Windows())
        EXPECT_NE(w.Title, "Trelvo") << "a message box came up";  // boxes carry the name alone
    // A temporary left beside the model would carry this mark in its name.
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(".~save-"), std::string::npos) << e.path();
    screen.SaveShot("saved");
}
