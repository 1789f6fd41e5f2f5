// Every program on a model in a shared sticky folder (as /tmp is), as the folder's other users
// meet it: the files each program opens beside the model, listed from strace, are read the one
// safe way and written through temporaries; and a pipe, a link, or a file or folder of another
// user at any name on that list holds no program, gets nothing written outside the folder, and
// takes nothing of the user's.
//
// Run as root, the programs run as an ordinary user (4343) and the planted names belong to
// another (4242), as in a real shared folder; otherwise the programs run as the test's own user
// and the tests that need a second user skip.
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/ResultFiles.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OpenTrace.h"
#include "tests/support/OtherUser.h"

namespace {

namespace fs = std::filesystem;
using trelvo::test::TracedOpen;

constexpr uid_t kUser = 4343;   // runs the programs, where the test is root
constexpr uid_t kOther = 4242;  // the folder's other user
// Only a hang meets it: a program that does its work ends within seconds.
constexpr auto kHangBudget = std::chrono::minutes(3);

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Program {
    std::string name;
    std::vector<std::string> args;
};

// How a program ended: its exit code, or none when it was still running at the budget's end.
struct Ending {
    std::optional<int> code;
    std::string text;
};

// The names beside the model that the programs opened, as a run of them in the clean folder
// lists them, with the names a program looks for whether or not they are there.
struct Listing {
    std::set<std::string> names;    // file names in the shared folder, temporaries as leftovers
    std::set<std::string> written;  // those some program writes
    std::vector<TracedOpen> opens;  // every open in the shared folder
    std::map<std::string, Ending> endings;
};

// A temporary's name as a killed run of another process would have left it: the same form,
// another process id and unique part.
std::string LeftoverName(const std::string& name)
{
    static const std::regex unique(R"(([0-9]+-)?[A-Za-z0-9]{6}$)");
    std::smatch m;
    if (!std::regex_search(name, m, unique))
        return std::string();
    return name.substr(0, m.position(0)) + (m[1].matched ? "99999-" : "") + "Zz9Zz9";
}

class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldMask = ::umask(022);
        dir = fs::temp_directory_path()
              / ("trelvo-shared-" + std::to_string(::getpid()) + "-"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        shared = dir / "shared";
        home = dir / "home";
        for (const fs::path& folder : {shared, home, home / "settings", home / "data", dir / "trace"})
            fs::create_directories(folder);
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        MakeModel();
        if (trelvo::test::RunsAsRoot())
            for (const fs::path& top : {shared, home}) {
                for (const auto& e : fs::recursive_directory_iterator(top))
                    ASSERT_EQ(::lchown(e.path().c_str(), kUser, kUser), 0) << e.path();
                // The sticky folder stays root's, as /tmp is (its owner's links are followed).
                if (top == home)
                    ASSERT_EQ(::chown(top.c_str(), kUser, kUser), 0);
            }
        modelBytes = Bytes(Model());
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        ::umask(oldMask);
    }

    fs::path Model() const { return shared / "m.trv"; }

    // A frame saved with its static and modal results, two captured pictures and a mesh input.
    void MakeModel()
    {
        CpqStruct m;
        pqModelFileExtras extras;
        {
            std::ifstream in(std::string(EXAMPLES_DIR) + "/modal_frame.trv");
            pqModelFileHooks hooks;
            ReadModelFile(in, m, extras, hooks);
        }
        m.ModelBasePath = (shared / "m").string();
        m.ExecuteFrequency(false);
        m.ExecuteStatic();
        {
            std::ofstream out(Model());
            pqModelFileHooks hooks;
            WriteModelFile(out, m, extras, hooks);
        }
        ASSERT_TRUE(WriteStaticResults(m, (shared / "m.rst").string()));
        ASSERT_TRUE(WriteFrequencyResults(m, (shared / "m.dyn").string()));
        for (const char* picture : {"m_0.jpg", "m_3.jpg"})
            std::ofstream(shared / picture) << "a captured view";
        fs::copy_file(std::string(EXAMPLES_DIR) + "/plane_l_shape.SUR", shared / "m.SUR");
    }

    std::vector<Program> Programs() const
    {
        const std::string bin = TRELVO_BIN_DIR;
        const std::string model = Model().string();
        return {{"batch", {bin + "/zelTrelvo", "/[batch]", "/[file]", model}},
                {"Word report", {bin + "/scrivane_report", model, (shared / "m.docx").string()}},
                {"PDF report", {bin + "/scrivane_report", model, (shared / "m.pdf").string()}},
                {"mesher", {bin + "/tessaline", (shared / "m.SUR").string()}}};
    }

    // The program run to its end as the folder's user, under strace when trace is given.
    Ending Run(const Program& program, const fs::path& trace = {}) const
    {
        std::vector<std::string> args = program.args;
        if (trelvo::test::RunsAsRoot())
            args.insert(args.begin(), {"setpriv", "--reuid=" + std::to_string(kUser),
                                       "--regid=" + std::to_string(kUser), "--clear-groups"});
        if (!trace.empty())
            args = trelvo::test::StracedArgs(trace, args);
        trelvo::test::ChildProcess child;
        trelvo::test::ChildProcess::Launch launch;
        launch.Args = args;
        launch.WorkingDir = home;
        launch.Env = {{"HOME", home.string()},
                      {"TRELVO_SETTINGS_DIR", (home / "settings").string()},
                      {"TRELVO_DATA_DIR", (home / "data").string()}};
        launch.Unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        launch.Output = dir / "program.txt";
        Ending ending;
        std::string why;
        if (args.empty() || !child.Start(launch, &why)) {
            ending.code = -1;
            ending.text = "not started: " + why;
            return ending;
        }
        ending.code = child.WaitExit(kHangBudget);
        if (!ending.code)
            child.Stop();
        ending.text = Bytes(dir / "program.txt");
        return ending;
    }

    std::map<std::string, Ending> RunAll() const
    {
        std::map<std::string, Ending> endings;
        for (const Program& program : Programs())
            endings[program.name] = Run(program);
        return endings;
    }

    // Every program run in the clean folder under strace; the folder is as it was made again
    // after (the programs' outputs removed).
    Listing List() const
    {
        Listing listing;
        for (const Program& program : Programs()) {
            const fs::path trace = dir / "trace" / program.name;
            listing.endings[program.name] = Run(program, trace);
            for (const TracedOpen& open : trelvo::test::ReadOpenTrace(trace)) {
                const fs::path path(open.Path);
                if (path.parent_path() != shared)
                    continue;
                listing.opens.push_back(open);
                const std::string name = path.filename().string();
                const std::string target = trelvo::test::TemporaryTarget(name);
                if (target.empty()) {
                    listing.names.insert(name);
                    if (open.Writes())
                        listing.written.insert(name);
                    continue;
                }
                // A temporary stands for the file it is written for, and for the leftover a
                // killed run of another process would have left.
                const std::string leftover = LeftoverName(name);
                for (const std::string& written : {target, leftover})
                    if (written == target
                        || (trelvo::test::IsTemporaryName(written) && written.find(".zip") == std::string::npos)) {
                        listing.names.insert(written);
                        listing.written.insert(written);
                    }
            }
        }
        // Looked for by name whether they are there or not: the pictures of the view and the
        // result files, the auto-save copy.
        for (int i = 0; i < 100; ++i)
            listing.names.insert("m_" + std::to_string(i) + ".jpg");
        for (const char* name : {"m.rst", "m.dyn", "m.rcd", "m.rsd", "m.trv.trv"})
            listing.names.insert(name);
        RemoveOutputs(listing);
        return listing;
    }

    // The names on the list but the user's own inputs, which no one else can replace in a
    // sticky folder: the model and the mesh input.
    static std::vector<std::string> Plantable(const Listing& listing, bool writtenToo)
    {
        std::vector<std::string> names;
        for (const std::string& name : listing.names)
            if (name != "m.trv" && name != "m.SUR" && (writtenToo || !listing.written.count(name)))
                names.push_back(name);
        return names;
    }

    void RemoveOutputs(const Listing& listing) const
    {
        for (const std::string& name : listing.written)
            fs::remove_all(shared / name);
    }

    void ExpectAllEnded(const std::map<std::string, Ending>& endings, const std::string& step) const
    {
        for (const auto& [name, ending] : endings) {
            EXPECT_TRUE(ending.code) << step << ": the " << name << " was still running after " << kHangBudget.count()
                                     << " minutes\n"
                                     << ending.text;
            // The batch's own codes reach 255: only a crash's signals are told apart.
            for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGKILL})
                EXPECT_NE(ending.code, 128 + signal) << step << ": the " << name << " crashed\n" << ending.text;
        }
        EXPECT_EQ(Bytes(Model()), modelBytes) << step << ": the model changed";
    }

    fs::path dir, shared, home;
    std::string modelBytes;
    mode_t oldMask = 022;
};

std::string Owned(const fs::path& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 ? std::to_string(st.st_uid) : "nothing";
}

}  // namespace

// Every open in the shared folder, of every program, is a read through the one opener (without
// waiting, following no link by itself) or a write through a temporary; and the list holds
// what each program is known to read and write, so that the sweep sees them.
TEST_F(SharedFolder, EveryOpenBesideTheModelIsTheSafeKind)
{
    ASSERT_FALSE(trelvo::test::StracedArgs(dir / "t", {"true"}).empty()) << "strace is not installed (scripts/setup)";
    const Listing listing = List();
    for (const auto& [name, ending] : listing.endings)
        EXPECT_EQ(ending.code, 0) << name << "\n" << ending.text;
    for (const TracedOpen& open : listing.opens)
        EXPECT_EQ(trelvo::test::UnsafeOpen(open), "");
    std::set<std::string> read;
    for (const TracedOpen& open : listing.opens)
        if (!open.Writes())
            read.insert(fs::path(open.Path).filename().string());
    for (const char* name : {"m.trv", "m_0.jpg", "m_3.jpg", "m.rst", "m.dyn", "m.SUR"})
        EXPECT_TRUE(read.count(name)) << name << " was not read";
    for (const char* name : {"m.trv.txt", "m.log", "m.docx", "m.pdf", "m.m3d", "m.LOG"})
        EXPECT_TRUE(listing.names.count(name) && listing.written.count(name)) << name << " was not written";
}

// A pipe where a program reads is passed over as the file's absence is: every program ends as
// it does without the file. A pipe at every name, written ones and temporaries too, holds none
// of them: each ends, refusing what it cannot write, and the pipes stay pipes. A pipe named as
// the model is refused as an unreadable model.
TEST_F(SharedFolder, APipeAtAnyNameHoldsNoProgram)
{
    const Listing listing = List();
    const std::vector<std::string> readOnly = Plantable(listing, false);
    for (const std::string& name : readOnly)
        fs::remove_all(shared / name);
    const std::map<std::string, Ending> absent = RunAll();
    RemoveOutputs(listing);
    for (const std::string& name : readOnly)
        ASSERT_EQ(::mkfifo((shared / name).c_str(), 0666), 0) << name;
    const std::map<std::string, Ending> piped = RunAll();
    ExpectAllEnded(piped, "pipes where the programs read");
    for (const auto& [name, ending] : piped)
        EXPECT_EQ(ending.code, absent.at(name).code) << name << "\n" << ending.text;

    RemoveOutputs(listing);
    const std::vector<std::string> every = Plantable(listing, true);
    for (const std::string& name : every)
        if (!fs::is_fifo(shared / name))
            ASSERT_EQ(::mkfifo((shared / name).c_str(), 0666), 0) << name;
    ExpectAllEnded(RunAll(), "pipes at every name");
    for (const std::string& name : every)
        EXPECT_TRUE(fs::is_fifo(shared / name)) << name;

    const fs::path kept = dir / "m.trv";
    fs::rename(Model(), kept);
    ASSERT_EQ(::mkfifo(Model().c_str(), 0666), 0);
    const std::map<std::string, int> refused = {{"batch", 254}, {"Word report", 1}, {"PDF report", 1}};
    for (const Program& program : Programs()) {
        if (!refused.count(program.name))
            continue;
        const Ending ending = Run(program);
        EXPECT_EQ(ending.code, refused.at(program.name)) << program.name << "\n" << ending.text;
        EXPECT_NE(ending.text.find("not a regular file"), std::string::npos) << program.name << "\n" << ending.text;
    }
    fs::remove(Model());
    fs::rename(kept, Model());
}

// A link of another user at every name on the list, each to a file of the user's outside the
// folder: no program writes through one (every file outside stays as it was, and no new one
// appears there), each ends, and the links stay.
TEST_F(SharedFolder, ALinkAnotherUserPlantedLeadsNowhere)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    const Listing listing = List();
    const fs::path victims = home / "victims";
    fs::create_directories(victims);
    std::map<fs::path, std::string> before;
    int n = 0;
    for (const std::string& name : Plantable(listing, true)) {
        const fs::path victim = victims / ("file" + std::to_string(++n));
        std::ofstream(victim) << "the user's file " << n;
        ASSERT_EQ(::chown(victim.c_str(), kUser, kUser), 0);
        fs::remove_all(shared / name);
        fs::create_symlink(victim, shared / name);
        ASSERT_EQ(::lchown((shared / name).c_str(), kOther, kOther), 0);
        before[victim] = Bytes(victim);
    }
    ExpectAllEnded(RunAll(), "links planted by another user");
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(victims)) {
        ++files;
        EXPECT_TRUE(before.count(e.path())) << "written through a link: " << e.path();
    }
    EXPECT_EQ(files, before.size());
    for (const auto& [victim, bytes] : before)
        EXPECT_EQ(Bytes(victim), bytes) << victim;
    for (const std::string& name : Plantable(listing, true))
        EXPECT_TRUE(fs::is_symlink(shared / name)) << name;
}

// Another user's file at every name on the list is neither taken over nor written into: it stays
// theirs, as it was; another user's folder at every name stays theirs and empty (nothing of the
// user's lands where they may read it). Each program ends.
TEST_F(SharedFolder, AnotherUsersFileOrFolderIsNeitherTakenNorWrittenInto)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make files of other users";
    const Listing listing = List();
    const std::vector<std::string> names = Plantable(listing, true);
    for (const bool folders : {false, true}) {
        SCOPED_TRACE(folders ? "folders" : "files");
        for (const std::string& name : names) {
            const fs::path at = shared / name;
            fs::remove_all(at);
            if (folders) {
                fs::create_directory(at);
                ASSERT_EQ(::chmod(at.c_str(), 0777), 0);
            } else {
                std::ofstream(at) << "theirs";
                ASSERT_EQ(::chmod(at.c_str(), 0644), 0);
            }
            ASSERT_EQ(::chown(at.c_str(), kOther, kOther), 0);
        }
        ExpectAllEnded(RunAll(), folders ? "folders of another user" : "files of another user");
        for (const std::string& name : names) {
            const fs::path at = shared / name;
            EXPECT_EQ(Owned(at), std::to_string(kOther)) << name;
            if (folders)
                EXPECT_TRUE(fs::is_directory(at) && fs::is_empty(at)) << name;
            else
                EXPECT_EQ(Bytes(at), "theirs") << name;
        }
    }
}
