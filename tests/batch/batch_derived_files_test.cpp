// The files a batch run leaves beside a model: no more readable than the model, never written
// through a link another user planted in a shared folder, never over the model itself, and
// under a file-size limit the documented exit code with the reason and no temporary left.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/batch/batch_fixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OtherUser.h"

namespace {

trelvo::test::ProgramOutput RunBatch(const fs::path& model, long long fileSizeLimit = -1)
{
    return trelvo::test::RunToEnd({std::string(TRELVO_BIN_DIR) + "/zelTrelvo", "/[batch]", "/[file]", model.string()},
                                  fileSizeLimit);
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> Temporaries(const fs::path& dir)
{
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".~save-") != std::string::npos)
            found.push_back(e.path().filename().string());
    return found;
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

}  // namespace

TEST(BatchDerivedFiles, ResultsAndLogAreNoMoreReadableThanTheModel)
{
    BatchFolder folder;
    UmaskScope mask(022);
    for (const mode_t mode : {0600, 0640}) {
        SCOPED_TRACE(mode);
        const fs::path model = folder.CopyExample("m/model.trv");
        for (const char* name : {"m/model.trv.txt", "m/model.log"})
            fs::remove(folder.Dir / name);
        ASSERT_EQ(::chmod(model.c_str(), mode), 0);
        const trelvo::test::ProgramOutput run = RunBatch(model);
        ASSERT_EQ(run.ExitCode, 0) << run.Text;
        EXPECT_EQ(ModeOf(folder.Dir / "m/model.trv.txt"), mode);
        EXPECT_EQ(ModeOf(folder.Dir / "m/model.log"), mode);
    }
}

// "results.log" would get its own log, "model.trv" through a link of the user's own its text:
// the run is refused naming both, and nothing is written.
TEST(BatchDerivedFiles, AnOutputThatIsTheModelIsRefusedAndNothingWritten)
{
    BatchFolder folder;
    const fs::path named = folder.CopyExample("m/results.log");
    const fs::path linked = folder.CopyExample("m/model.trv");
    fs::create_symlink("model.trv", folder.Dir / "m/model.trv.txt");
    const std::string example = ReadFile(ExampleModel());
    for (const fs::path& model : {named, linked}) {
        SCOPED_TRACE(model);
        const trelvo::test::ProgramOutput run = RunBatch(model);
        EXPECT_EQ(run.ExitCode, 253) << run.Text;
        EXPECT_NE(run.Text.find("it is the model " + model.string() + " itself"), std::string::npos) << run.Text;
        EXPECT_EQ(ReadFile(model), example);
    }
    EXPECT_FALSE(fs::exists(folder.Dir / "m/results.log.txt"));
    EXPECT_FALSE(fs::exists(folder.Dir / "m/model.log"));
    EXPECT_TRUE(fs::is_symlink(folder.Dir / "m/model.trv.txt"));
    EXPECT_TRUE(Temporaries(folder.Dir / "m").empty());
}

// In a shared sticky folder another user (4242) planted the text results and the log as links
// to files of the user who runs the batch: neither is followed, the run says which link, and
// the files stay as they were. The user's own link there is followed.
TEST(BatchDerivedFiles, LinksAnotherUserPlantedInASharedFolderAreNotFollowed)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    BatchFolder folder;
    const fs::path shared = folder.Dir / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path model = folder.CopyExample("shared/model.trv");
    const fs::path notes = folder.Dir / "notes.txt";
    struct Case {
        const char* planted;
        bool ownLink;
    } cases[] = {{"model.trv.txt", false}, {"model.log", false}, {"model.trv.txt", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.planted) + (c.ownLink ? ", the user's own link" : ""));
        for (const char* name : {"model.trv.txt", "model.log"})
            fs::remove(shared / name);
        std::ofstream(notes) << "my notes";
        const fs::path link = shared / c.planted;
        fs::create_symlink(notes, link);
        if (!c.ownLink)
            ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
        const trelvo::test::ProgramOutput run = RunBatch(model);
        if (c.ownLink) {
            EXPECT_EQ(run.ExitCode, 0) << run.Text;
            EXPECT_NE(ReadFile(notes).find("[number of nodes"), std::string::npos);
            continue;
        }
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_NE(run.Text.find("Cannot write through the link " + link.string()), std::string::npos) << run.Text;
        EXPECT_EQ(ReadFile(notes), "my notes");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(Temporaries(shared).empty());
    }
}

// Under a file-size limit the file that does not fit gives its exit code (253 the text results,
// 251 the log) with the reason, the earlier file of that name stays whole, and no temporary is
// left; the signal the limit raises ends nothing. The example has releases of members it lacks,
// each named in the log, so that the log is the larger file.
TEST(BatchDerivedFiles, AFileSizeLimitGivesTheExitCodeAndTheReason)
{
    BatchFolder folder;
    CpqStruct example;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    std::ifstream in(ExampleModel());
    ReadModelFile(in, example, extras, hooks);
    for (int id = 9001; id <= 11000; ++id) {
        pqRels release;
        release.Id = id;
        release.EndRelease[4] = '1';
        example.Releases.push_back(release);
    }
    const fs::path model = folder.Dir / "m/model.trv";
    SaveModelFile(model.string(), example, extras, hooks);
    ASSERT_EQ(RunBatch(model).ExitCode, 0);
    const fs::path text = folder.Dir / "m/model.trv.txt", log = folder.Dir / "m/model.log";
    const auto textSize = static_cast<long long>(fs::file_size(text));
    ASSERT_GT(static_cast<long long>(fs::file_size(log)), textSize) << "the log must be the larger file";
    const std::string earlierText = ReadFile(text), earlierLog = ReadFile(log);

    struct Case {
        long long limit;
        int code;
        fs::path notWritten;
    } cases[] = {{textSize - 1, 253, text}, {textSize, 251, log}};
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        const trelvo::test::ProgramOutput run = RunBatch(model, c.limit);
        EXPECT_EQ(run.ExitCode, c.code) << run.Text;
        EXPECT_NE(run.Text.find("File too large"), std::string::npos) << run.Text;
        EXPECT_NE(run.Text.find(c.notWritten.string()), std::string::npos) << run.Text;
        EXPECT_EQ(ReadFile(c.notWritten), c.notWritten == text ? earlierText : earlierLog);
        EXPECT_TRUE(Temporaries(folder.Dir / "m").empty());
    }
}
