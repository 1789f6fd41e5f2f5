// Saving through pqSafeFile: links are followed, only regular files are replaced, and the
// temporary files of killed saves are cleared by the next save of the same file; reading through
// pqInputFile under the same rule for links, regular files only.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqSafeFile.h"
#include "tests/support/LockHolder.h"
#include "tests/support/OtherUser.h"

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("trelvo_safefile_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool Save(const fs::path& path, const std::string& text, std::string* error = nullptr)
    {
        pqSafeFile file;
        if (!file.Open(path.string(), true)) {
            if (error)
                *error = file.Error();
            return false;
        }
        file.Stream() << text;
        const bool ok = file.Commit();
        if (!ok && error)
            *error = file.Error();
        return ok;
    }
    std::size_t Temporaries() const
    {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().filename().string().find(".~save-") != std::string::npos;
        return n;
    }

    fs::path dir;
};

TEST_F(SafeFileTest, ASymbolicLinkIsFollowedAndKept)
{
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "model.trv";
    std::ofstream(target) << "old";
    fs::create_symlink("real/model.trv", dir / "link.trv");   // relative, as users make them
    fs::create_symlink(dir / "link.trv", dir / "link2.trv"); // a link to a link

    ASSERT_TRUE(Save(dir / "link2.trv", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.trv"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.trv"));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Temporaries(), 0u);

    // A dangling link: the file it names is made.
    fs::create_symlink("real/fresh.trv", dir / "dangling.trv");
    ASSERT_TRUE(Save(dir / "dangling.trv", "fresh"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.trv"));
    EXPECT_EQ(Read(dir / "real" / "fresh.trv"), "fresh");
}

TEST_F(SafeFileTest, OnlyRegularFilesAreReplaced)
{
    fs::create_directories(dir / "folder.trv");
    ASSERT_EQ(::mkfifo((dir / "fifo.trv").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "device.trv");
    for (const char* name : {"folder.trv", "fifo.trv", "device.trv"}) {
        std::string error;
        EXPECT_FALSE(Save(dir / name, "text", &error)) << name;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.trv"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.trv"));
    EXPECT_TRUE(fs::is_symlink(dir / "device.trv"));
    EXPECT_EQ(Temporaries(), 0u);
}

TEST_F(SafeFileTest, TemporariesOfKilledSavesAreRemovedByTheNextSave)
{
    const fs::path target = dir / "model.trv";
    // A child opens a save and is killed before it commits.
    const pid_t child = ::fork();
    if (child == 0) {
        pqSafeFile file;
        if (file.Open(target.string(), true))
            file.Stream() << "half" << std::flush;
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(Temporaries(), 1u);

    // The temporary of a save still running in this process is left alone.
    pqSafeFile running;
    ASSERT_TRUE(running.Open(target.string(), true));
    ASSERT_EQ(Temporaries(), 1u); // the killed one went, the running one is there

    ASSERT_TRUE(Save(target, "whole"));
    EXPECT_EQ(Temporaries(), 1u);
    running.Discard();
    EXPECT_EQ(Temporaries(), 0u);
    EXPECT_EQ(Read(target), "whole");
}

// Opening a model clears what killed saves and runs left beside it: the temporaries of the
// model's own files that no process holds locked, whatever process their names give. A live
// save's stays, also one in another PID namespace (its name gives a process that is none here,
// another process holds its lock); so do another model's ("b" beside "big") and a user's file
// that only looks like a temporary.
TEST_F(SafeFileTest, StaleTemporariesBesideAModelAreRemovedByName)
{
    // Temporaries of a process that has ended, as a killed run leaves them.
    const pid_t child = ::fork();
    if (child == 0) {
        for (const char* name : {"b.log", "b.trv", "big.log", "other.log"}) {
            const std::string temp = pqMakeTempFileBeside((dir / name).string(), nullptr);
            std::ofstream(temp) << "half";
        }
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(Temporaries(), 4u);
    // One of a live save of this model in this process, one of a save running elsewhere, one
    // left unlocked under this (live) process's id, and a user's file.
    pqSafeFile running;
    ASSERT_TRUE(running.Open((dir / "b.rst").string(), true));
    const fs::path elsewhere = dir / ("b.dyn.~save-" + std::to_string(child) + "-x1y2z3");
    std::ofstream(elsewhere) << "being written";
    trelvo::test::LockHolder holder(elsewhere);
    ASSERT_TRUE(holder.Holding());
    std::ofstream(dir / ("b.rcd.~save-" + std::to_string(::getpid()) + "-u7v8w9")) << "half";
    std::ofstream(dir / ("b.log.~save-" + std::to_string(child) + "-notes.txt")) << "mine";

    const auto targets = [&](const std::string& base) {
        std::vector<std::string> files;
        for (const char* extension : {".trv", ".log", ".rst", ".dyn", ".rcd", ".rsd"})
            files.push_back((dir / (base + extension)).string());
        return files;
    };
    EXPECT_EQ(pqRemoveStaleTempFiles(targets("b")), 3);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 5u);
    EXPECT_EQ(left[0], "b.dyn.~save-" + std::to_string(child) + "-x1y2z3");
    EXPECT_EQ(left[1], "b.log.~save-" + std::to_string(child) + "-notes.txt");
    EXPECT_EQ(left[2].rfind("b.rst.~save-" + std::to_string(::getpid()) + "-", 0), 0u) << left[2];
    EXPECT_EQ(left[3].rfind("big.log.~save-", 0), 0u) << left[3];
    EXPECT_EQ(left[4].rfind("other.log.~save-", 0), 0u) << left[4];
    EXPECT_EQ(pqRemoveStaleTempFiles(targets("b")), 0);
}

// A temporary made for a writer that keeps its own stream (the solver log's way) stays locked
// until it replaces its target or is removed: another clean-up leaves it alone meanwhile.
TEST_F(SafeFileTest, ATemporaryBesideIsLockedUntilItIsDone)
{
    const std::string log = (dir / "m.log").string();
    for (const bool replaced : {true, false}) {
        const std::string temp = pqMakeTempFileBeside(log, nullptr);
        ASSERT_FALSE(temp.empty());
        std::ofstream(temp) << "a run going on";
        const pid_t cleaner = ::fork();
        if (cleaner == 0)
            ::_exit(pqRemoveStaleTempFiles({log}));
        int status = 0;
        ::waitpid(cleaner, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(fs::exists(temp));
        if (replaced)
            EXPECT_TRUE(pqReplaceFile(temp, log, nullptr));
        else
            EXPECT_TRUE(pqRemoveFileIfPresent(temp));
        EXPECT_EQ(Temporaries(), 0u);
    }
    EXPECT_EQ(Read(log), "a run going on");
}

// A name as long as a file name may be still saves (its temporary's name is cut to fit), and
// a killed save of it is cleared by the next one.
TEST_F(SafeFileTest, TheLongestLegalNameIsSaved)
{
    const std::string name = std::string(251, 'm') + ".trv";
    ASSERT_EQ(name.size(), 255u);
    const pid_t child = ::fork();
    if (child == 0) {
        pqSafeFile file;
        if (file.Open((dir / name).string(), true))
            file.Stream() << "half" << std::flush;
        ::raise(SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(Temporaries(), 1u) << "the killed save made its temporary";
    std::string error;
    ASSERT_TRUE(Save(dir / name, "whole", &error)) << error;
    EXPECT_EQ(Read(dir / name), "whole");
    EXPECT_EQ(Temporaries(), 0u);
}

// A file of user 4242 and group 4343 replaced by different writers, through a pqSafeFile and
// through a temporary renamed over it (the solver log's way): whoever may give the new file the
// old one's owner and group does, with its mode; whoever may not is refused by name and the
// file stays as it was, with no temporary left.
TEST_F(SafeFileTest, AReplacementKeepsOwnerGroupAndModeOrIsRefused)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make files of other users and become them";
    fs::permissions(dir, fs::perms::all);
    struct Case {
        const char* writer;
        uid_t uid;
        gid_t gid;
        std::vector<gid_t> groups;
        mode_t mode;
        bool kept;
    } cases[] = {
        {"root", 0, 0, {}, 0640, true},
        {"the owner", 4242, 4343, {4343}, 0600, true},
        {"the owner, the file's group a second one", 4242, 4242, {4242, 4343}, 0640, true},
        {"another member of the group", 4444, 4343, {4343}, 0660, false},
        {"the owner outside the file's group", 4242, 4242, {4242}, 0664, false},
    };
    for (const Case& c : cases) {
        for (const bool renamed : {false, true}) {
            SCOPED_TRACE(std::string(c.writer) + (renamed ? ", renamed over" : ", pqSafeFile"));
            const fs::path target = dir / "model.log";
            std::ofstream(target) << "old";
            ASSERT_EQ(::chown(target.c_str(), 4242, 4343), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            const auto run = trelvo::test::RunAsUser(c.uid, c.gid, c.groups, [&](std::string& error) {
                if (!renamed)
                    return Save(target, "new", &error) ? 0 : 1;
                const std::string temp = pqMakeTempFileBeside(target.string(), &error);
                if (temp.empty())
                    return 1;
                std::ofstream(temp) << "new";
                return pqReplaceFile(temp, target.string(), &error) ? 0 : 1;
            });
            struct stat st { };
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 4242u);
            EXPECT_EQ(st.st_gid, 4343u);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_EQ(Temporaries(), 0u);
            if (c.kept) {
                EXPECT_EQ(run.ExitCode, 0) << run.Text;
                EXPECT_EQ(Read(target), "new");
            } else {
                EXPECT_EQ(run.ExitCode, 1);
                EXPECT_EQ(Read(target), "old");
                EXPECT_NE(run.Text.find(target.string()), std::string::npos) << run.Text;
                EXPECT_NE(run.Text.find("4242"), std::string::npos) << run.Text;
            }
        }
    }
}

// A link in a sticky folder that everyone may write to is followed only when it is the
// writer's own or the folder owner's (the kernel's rule): a link another user planted there to
// one of the writer's files is refused by name, through every way of writing, and the file it
// points to stays as it was.
TEST_F(SafeFileTest, LinksOtherUsersPlantedInSharedFoldersAreNotFollowed)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    const fs::path victim = dir / "notes.txt";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a shared sticky folder", 01777, 0, 4242, false},
        {"the writer's own link there", 01777, 0, 0, true},
        {"the folder owner's link", 01777, 4343, 4343, true},
        {"another user's link in a folder without the sticky bit", 0777, 0, 4242, true},
        {"another user's link in a sticky folder only its group may write", 01775, 0, 4242, true},
    };
    for (const Case& c : cases) {
        for (const int way : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.what) + (way == 0 ? ", pqSafeFile" : way == 1 ? ", renamed over" : ", read"));
            const fs::path shared = dir / "shared";
            fs::remove_all(shared);
            fs::create_directories(shared);
            ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
            ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
            std::ofstream(victim) << "mine";
            const fs::path link = shared / "m.log";
            fs::create_symlink(victim, link);
            ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

            std::string error;
            bool saved = false;
            if (way == 0) {
                saved = Save(link, "log", &error);
            } else if (way == 2) {
                std::string content;
                saved = pqReadWholeFile(link.string(), content, &error);
                EXPECT_EQ(content, saved ? "mine" : "");
            } else {
                const std::string temp = pqMakeTempFileBeside(link.string(), &error);
                if (!temp.empty()) {
                    std::ofstream(temp) << "log";
                    saved = pqReplaceFile(temp, link.string(), &error);
                }
            }
            EXPECT_EQ(saved, c.followed) << error;
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(Read(victim), c.followed && way != 2 ? "log" : "mine");
            if (!c.followed) {
                EXPECT_NE(error.find(link.string()), std::string::npos) << error;
                EXPECT_NE(error.find("4242"), std::string::npos) << error;
            }
            std::size_t temporaries = 0;
            for (const auto& e : fs::directory_iterator(shared))
                temporaries += e.path().filename().string().find(".~save-") != std::string::npos;
            EXPECT_EQ(temporaries, 0u);
        }
    }
}

// A file made from a model takes no more permission than the model (a copy of a private model
// stays private), whichever way it is written; a file that is there keeps its own mode.
TEST_F(SafeFileTest, NewFilesAreNoMoreReadableThanTheirModel)
{
    const mode_t oldMask = ::umask(022);
    const fs::path model = dir / "m.trv";
    std::ofstream(model) << "model";
    struct Case {
        mode_t model;
        mode_t made;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0664, 0644}, {0444, 0444}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model));
        ASSERT_EQ(::chmod(model.c_str(), c.model), 0);
        for (const char* name : {"m.trv.trv", "m.log"}) {
            fs::remove(dir / name);
            std::string error;
            if (std::string(name) == "m.log") {
                const std::string temp = pqMakeTempFileBeside((dir / name).string(), &error, model.string());
                ASSERT_FALSE(temp.empty()) << error;
                std::ofstream(temp) << "log";
                ASSERT_TRUE(pqReplaceFile(temp, (dir / name).string(), &error, model.string())) << error;
            } else {
                pqSafeFile file;
                ASSERT_TRUE(file.Open((dir / name).string(), false, model.string())) << file.Error();
                file.Stream() << "copy";
                ASSERT_TRUE(file.Commit()) << file.Error();
            }
            struct stat st { };
            ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.made) << name;
        }
    }
    // A file already there keeps its mode, whatever the model's.
    ASSERT_EQ(::chmod((dir / "m.log").c_str(), 0664), 0);
    ASSERT_EQ(::chmod(model.c_str(), 0600), 0);
    pqSafeFile file;
    ASSERT_TRUE(file.Open((dir / "m.log").string(), false, model.string()));
    file.Stream() << "again";
    ASSERT_TRUE(file.Commit());
    struct stat st { };
    ASSERT_EQ(::stat((dir / "m.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    ::umask(oldMask);
}

// An output that would land on its own model (a model named like its log, or reached through a
// link or a second hard link) is refused naming both, and the model stays as it was.
TEST_F(SafeFileTest, AnOutputNeverReplacesItsModel)
{
    const fs::path model = dir / "results.log";
    std::ofstream(model) << "model";
    fs::create_symlink("results.log", dir / "link.log");
    fs::create_hard_link(model, dir / "hard.log");
    for (const char* name : {"results.log", "link.log", "hard.log"}) {
        SCOPED_TRACE(name);
        const fs::path output = dir / name;
        pqSafeFile file;
        EXPECT_FALSE(file.Open(output.string(), false, model.string()));
        EXPECT_NE(file.Error().find(model.string()), std::string::npos) << file.Error();
        std::string error;
        EXPECT_TRUE(pqMakeTempFileBeside(output.string(), &error, model.string()).empty());
        EXPECT_NE(error.find("itself"), std::string::npos) << error;
        EXPECT_EQ(Read(model), "model");
    }
    EXPECT_EQ(Temporaries(), 0u);
    // Without a model named, the same file is written as before.
    ASSERT_TRUE(Save(dir / "link.log", "log"));
    EXPECT_EQ(Read(model), "log");
}

// Only a regular file is opened to be read, at once and saying why not otherwise: a pipe (whose
// open would wait for a writer for good), a device behind a link, a folder, nothing.
TEST_F(SafeFileTest, OnlyRegularFilesAreOpenedToBeRead)
{
    std::ofstream(dir / "model.trv") << "model text";
    fs::create_symlink("model.trv", dir / "link.trv");
    fs::create_directories(dir / "folder.trv");
    ASSERT_EQ(::mkfifo((dir / "fifo.trv").c_str(), 0600), 0);
    fs::create_symlink("fifo.trv", dir / "fifo-link.trv");
    fs::create_symlink("/dev/zero", dir / "zero.trv");
    const struct {
        const char* name;
        const char* reason;  // "" when it is read
        bool missing;
    } cases[] = {
        {"model.trv", "", false},
        {"link.trv", "", false},
        {"folder.trv", "Is a directory", false},
        {"fifo.trv", "not a regular file", false},
        {"fifo-link.trv", "not a regular file", false},
        {"zero.trv", "not a regular file", false},
        {"missing.trv", "No such file or directory", true},
        {"model.trv/inside", "Not a directory", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pqInputFile file((dir / c.name).string());
        EXPECT_EQ(file.IsOpen(), *c.reason == '\0');
        EXPECT_EQ(file.Error(), c.reason);
        EXPECT_EQ(file.Missing(), c.missing);
        std::string content;
        if (file.IsOpen()) {
            EXPECT_EQ(file.Size(), 10u);
            EXPECT_TRUE(std::getline(file.Stream(), content));
            EXPECT_EQ(content, "model text");
        } else {
            EXPECT_FALSE(std::getline(file.Stream(), content));
        }
    }
}

}  // namespace
