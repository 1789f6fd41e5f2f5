#include "document/CMainDoc.h"

#include "framework/core/DialogHost.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OtherUser.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const auto* const g_sandbox =
    ::testing::AddGlobalTestEnvironment(new trelvo::test::SandboxEnvironment("opensave"));

struct Sandbox {
    static std::string Folder(const std::string& name)
    {
        return trelvo::test::SandboxEnvironment::Current().Folder(name).string();
    }
};

std::string Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A small analysed model: two nodes, one load combination with displacements.
void Analysed(CMainDoc& doc)
{
    doc.DeleteContents();
    for (int i = 1; i <= 2; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i;
        doc.Nodes.push_back(n);
    }
    if (doc.LoadCombinations.empty())
        doc.LoadCombinations.push_back(pqLoadComb{});
    doc.CombinationResults.assign(doc.LoadCombinations.size(), pqCombResult{});
    for (int i = 1; i <= 2; ++i) {
        pqResult6Val d;
        d.Id = i;
        d.Values[0] = 0.5 * i;
        doc.CombinationResults[0].NodalDisplacements.push_back(d);
    }
    doc.CombinationResults[0].MemberForces.clear();
    doc.ResultStamps.Static = AnalysisInputFingerprint(doc, pqResultFamily::Static);  // computed for it
}

struct Boxes {
    HeadlessDialogHost host;
    ScopedDialogHost scope{host};
    bool Saw(const std::string& part) const
    {
        for (const auto& r : host.Records())
            if (r.name.str().find(part) != std::string::npos)
                return true;
        return false;
    }
};

}  // namespace

TEST(OpenSave, BasePathOfAFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/models/frame.old.trv", "/models/frame.old"},
        {"/models/frame.trv", "/models/frame"},
        {"/models/.trv", "/models/.trv"},          // the only "." begins the name
        {"/my.models/frame", "/my.models/frame"},  // a "." of a folder is not an extension
        {"frame", "frame"},
        {"C:\\old\\frame.trv", "C:\\old\\frame"},
    };
    for (const auto& [path, base] : cases)
        EXPECT_EQ(ModelBasePathOf(path).str(), base) << path;
}

TEST(OpenSave, SaveWritesOrDeletesTheResultFilesAndOpenReadsThemBack)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("save");
    const std::string path = dir + "/frame.trv";
    {
        CMainDoc doc;
        Analysed(doc);
        doc.DataOptions.SaveResults = 1;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        EXPECT_TRUE(fs::exists(dir + "/frame.rst"));
        EXPECT_FALSE(fs::exists(dir + "/frame.dyn"));  // no eigen results to store
    }
    {
        CMainDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(doc.ModelBasePath, dir + "/frame");
        ASSERT_EQ(doc.CombinationResults.size(), 1u);
        ASSERT_EQ(doc.CombinationResults[0].NodalDisplacements.size(), 2u);
        EXPECT_EQ(doc.CombinationResults[0].NodalDisplacements[1].Values[0], 1.0);

        doc.DataOptions.SaveResults = 0;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        EXPECT_FALSE(fs::exists(dir + "/frame.rst"));
    }
}

TEST(OpenSave, ACorruptResultFileOpensTheModelWithoutThoseResults)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("corrupt");
    const std::string path = dir + "/frame.trv";
    CMainDoc doc;
    Analysed(doc);
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    std::string rst = Text(dir + "/frame.rst");
    Put(dir + "/frame.rst", rst.substr(0, rst.size() / 2));
    CMainDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
    EXPECT_EQ(again.Nodes.size(), 2u);
    EXPECT_FALSE(again.HasStaticSolution());
}

// Results saved with a model are its own only while the model file is as it was saved: saved,
// reopened, saved and reopened again they come back without a word; once the file is changed by
// other means (a script, a text editor, another build), or when the files carry no mark (an
// earlier version's), opening leaves them out and a box names them. Before, an edited model
// opened with the results of the model as it was.
TEST(OpenSave, ResultsOfAnotherStateOfTheModelAreLeftOutAndNamed)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("stale");
    const std::string path = dir + "/frame.trv";
    {
        CMainDoc doc;
        Analysed(doc);
        doc.DataOptions.SaveResults = 1;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    for (int round = 0; round < 2; ++round) {
        CMainDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_TRUE(doc.HasStaticSolution()) << round;
        EXPECT_EQ(doc.LeftOutResults, "") << round;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    EXPECT_FALSE(boxes.Saw("not this model's"));

    // The model file written again by other means with one node moved, the results left alone.
    const std::string rst = Text(dir + "/frame.rst");
    {
        CMainDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        doc.Nodes[1].x = 5;
        std::ofstream out(path);
        doc.WriteModelFile(out);
    }
    {
        CMainDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(doc.Nodes[1].x, 5);
        EXPECT_FALSE(doc.HasStaticSolution());
        EXPECT_NE(doc.LeftOutResults.find("frame.rst: static results computed for another state of the model"),
                  std::string::npos)
            << doc.LeftOutResults;
        EXPECT_TRUE(boxes.Saw("were not read, since they are not this model's"));
        EXPECT_TRUE(boxes.Saw("Run the analysis again"));
    }

    // The results of an earlier version, without the mark: left out alike, and said so.
    {
        CMainDoc doc;
        Analysed(doc);
        doc.DataOptions.SaveResults = 1;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    const std::string marked = Text(dir + "/frame.rst");
    uint32_t length = 0;
    std::memcpy(&length, marked.data() + marked.size() - 12, sizeof length);
    Put(dir + "/frame.rst", marked.substr(0, marked.size() - 12 - length));
    CMainDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_FALSE(doc.HasStaticSolution());
    EXPECT_NE(doc.LeftOutResults.find("without the mark of the model they were computed for (saved by an earlier version)"),
              std::string::npos)
        << doc.LeftOutResults;
}

TEST(OpenSave, SaveAsCopiesCompanionsWithoutOverwriting)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("saveas");
    CMainDoc doc;
    Analysed(doc);
    ASSERT_TRUE(doc.OnSaveDocument((dir + "/old.trv").c_str()));
    Put(dir + "/old.htm", "report");
    Put(dir + "/old.log", "log");
    Put(dir + "/old_1.jpg", "image");
    Put(dir + "/new.log", "a log already there");
    doc.ViewImageList.emplace_back(CString("_1.jpg"), CString("front"));
    ASSERT_TRUE(doc.OnSaveDocument((dir + "/new.trv").c_str()));
    EXPECT_EQ(Text(dir + "/new.htm"), "report");
    EXPECT_EQ(Text(dir + "/new.log"), "a log already there");
    EXPECT_EQ(Text(dir + "/new_1.jpg"), "image");
    EXPECT_FALSE(fs::exists(dir + "/new.uni"));
    EXPECT_EQ(doc.ModelBasePath, dir + "/new");
}

// The results of a private model are private; a model named like its own result file is saved
// and never replaced or removed by the results.
TEST(OpenSave, ResultFilesAreAsPrivateAsTheModelAndNeverReplaceIt)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("private");
    const mode_t oldMask = ::umask(022);
    const std::string path = dir + "/p.trv";
    Put(path, "");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    CMainDoc doc;
    Analysed(doc);
    doc.DataOptions.SaveResults = 1;
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    struct stat st { };
    ASSERT_EQ(::stat((dir + "/p.rst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::umask(oldMask);

    for (const int saveResults : {1, 0}) {
        SCOPED_TRACE(saveResults);
        const std::string named = dir + "/m.rst";
        doc.DataOptions.SaveResults = saveResults;
        EXPECT_EQ(doc.OnSaveDocument(named.c_str()), saveResults == 0);
        EXPECT_EQ(Text(named).rfind("[VERSION Block]", 0), 0u) << "the results replaced the model";
        if (saveResults)
            EXPECT_TRUE(boxes.Saw("it is the model " + named + " itself"));
    }
}

// A result file in a shared sticky folder that another user (4242) made a link to one of the
// saver's files: the save empties nothing through it and says which link.
TEST(OpenSave, ASaveNeverEmptiesAResultFileThroughAnotherUsersLink)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    Boxes boxes;
    const std::string dir = Sandbox::Folder("sharedlinks");
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const std::string notes = Sandbox::Folder("home") + "/notes.txt";
    Put(notes, "my notes");
    CMainDoc doc;
    Analysed(doc);
    const std::string path = dir + "/s.trv";
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    const std::string model = Text(path);
    for (const char* extension : {".rst", ".dyn"}) {
        SCOPED_TRACE(extension);
        const std::string link = dir + "/s" + extension;
        fs::remove(link);
        fs::create_symlink(notes, link);
        ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
        EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
        EXPECT_TRUE(boxes.Saw("Cannot write through the link " + link));
        EXPECT_EQ(Text(notes), "my notes");
        EXPECT_EQ(Text(path), model);
        fs::remove(link);
    }
}

TEST(OpenSave, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("failed");
    CMainDoc doc;
    Analysed(doc);
    EXPECT_FALSE(doc.OnSaveDocument((dir + "/no/such/folder/model.trv").c_str()));
    EXPECT_TRUE(boxes.Saw("Error opening file"));

    // A results file that cannot be replaced: the model is saved, the save reports failure.
    const std::string path = dir + "/model.trv";
    fs::create_directories(dir + "/model.rst");  // a folder where the file should go
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(boxes.Saw("results were not"));
}

// The model file is saved but its results file is not (the disk fills between them, here a
// file-size limit): the older results must not pass for the new model's when it is opened.
TEST(OpenSave, ResultsThatCouldNotBeSavedLeaveNoOlderOnesBehind)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("stale");
    const std::string path = dir + "/frame.trv";
    CMainDoc doc;
    Analysed(doc);
    // Results much larger than the model: ten combinations over three hundred nodes.
    for (int i = 3; i <= 300; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i;
        doc.Nodes.push_back(n);
    }
    doc.LoadCombinations.resize(10);
    doc.CombinationResults.assign(10, pqCombResult {});
    auto solve = [&](double factor) {
        for (pqCombResult& c : doc.CombinationResults) {
            c.NodalDisplacements.clear();
            for (const pqNd& n : doc.Nodes) {
                pqResult6Val d;
                d.Id = n.Id;
                d.Values[0] = factor * n.Id;
                c.NodalDisplacements.push_back(d);
            }
        }
    };
    solve(1.0);
    doc.DataOptions.SaveResults = 1;
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    const auto modelSize = fs::file_size(path), resultSize = fs::file_size(dir + "/frame.rst");
    ASSERT_LT(2 * modelSize, resultSize);

    // Changed and solved again; saved where the model fits but its results do not.
    doc.Nodes[1].y = 1;
    solve(2.0);
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = (modelSize + resultSize) / 2;
        struct rlimit r {
            limit, limit
        };
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(doc.OnSaveDocument(path.c_str()) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save said it saved the results";

    CMainDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
    EXPECT_EQ(again.Nodes[1].y, 1) << "the changed model was saved";
    EXPECT_FALSE(again.HasStaticSolution()) << "the old results were read as the new model's";
}

TEST(OpenSave, OpeningABadFileSaysWhyAndFails)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("bad");
    CMainDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument((dir + "/missing.trv").c_str()));
    EXPECT_TRUE(boxes.Saw("Error opening file"));
    Put(dir + "/garbage.trv", "[Node Block]\n//node_id, x, y, z coordinates\n1 0 0 zero\n");
    CMainDoc other;
    EXPECT_FALSE(other.OnOpenDocument((dir + "/garbage.trv").c_str()));
    EXPECT_EQ(boxes.host.Records().size(), 2u);
}

namespace {

// The document's data folder lives in this test's own variable.
struct DataFolderService {
    CString folder;
    DataFolderService()
    {
        GetMainDocServices().GetDataFolder = [this] { return folder; };
        GetMainDocServices().SetDataFolder = [this](const CString& f) { folder = f; };
    }
    ~DataFolderService()
    {
        GetMainDocServices().GetDataFolder = nullptr;
        GetMainDocServices().SetDataFolder = nullptr;
    }
};

struct KeepCurrentDirectory {
    fs::path saved = fs::current_path();
    ~KeepCurrentDirectory() { fs::current_path(saved); }
};

}  // namespace

TEST(OpenSave, FirstFileSaveStartsInTheDataFolderAndACancelKeepsTheMark)
{
    Boxes boxes;
    DataFolderService data;
    KeepCurrentDirectory keep;
    data.folder = Sandbox::Folder("data folder").c_str();
    CMainDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(TRUE);
    const CString marked = doc.GetTitle();
    ASSERT_EQ(marked.Right(2), " *");

    boxes.host.ExpectCancel("CFileDialog");
    doc.OnFileSave();
    EXPECT_EQ(doc.GetTitle(), marked);
    EXPECT_EQ(fs::current_path(), fs::path(data.folder.str()));

    const std::string target = Sandbox::Folder("first") + "/first.trv";
    boxes.host.ExpectOk("CFileDialog", {{"Paths", target.c_str()}});
    doc.OnFileSave();
    EXPECT_TRUE(boxes.host.ScriptDone());
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "first.trv");
    EXPECT_EQ(data.folder, Sandbox::Folder("first").c_str());
}

TEST(OpenSave, SaveAsMovesTheCurrentDirectoryAndFileSaveDoesNot)
{
    Boxes boxes;
    DataFolderService data;
    KeepCurrentDirectory keep;
    CMainDoc doc;
    Analysed(doc);
    const std::string folder = Sandbox::Folder("save as target");
    boxes.host.ExpectOk("CFileDialog", {{"Paths", (folder + "/moved.trv").c_str()}});
    doc.OnFileSaveAs();
    EXPECT_EQ(fs::current_path(), fs::path(folder));
    EXPECT_EQ(doc.GetPathName(), (folder + "/moved.trv").c_str());

    const std::string elsewhere = Sandbox::Folder("elsewhere");
    fs::current_path(elsewhere);
    doc.SetModifiedFlag(TRUE);
    doc.OnFileSave();  // already named: no dialog, no change of directory
    EXPECT_TRUE(boxes.host.ScriptDone());
    EXPECT_EQ(fs::current_path(), fs::path(elsewhere));
    EXPECT_FALSE(doc.IsModified());
}

namespace {

class PlainView : public CView {};

// An application with a main window and the model template, as at start-up.
struct ProgramWindows {
    CWinApp app;
    CMDIFrameWnd* main = nullptr;
    CDocTemplate* docTemplate = nullptr;
    ProgramWindows()
    {
        auto frame = std::make_unique<CMDIFrameWnd>();
        frame->LoadFrame("Trelvo");
        main = frame.get();
        app.SetMainWnd(std::move(frame));
        docTemplate = new CDocTemplate(
            129, "\nModel\nModel\nTrelvo Files (*.trv)\n.trv\nTrelvo.Doc\nTrelvo Document",
            [] { return std::make_unique<CMainDoc>(); }, [] { return std::make_unique<CMDIChildWnd>(); },
            [] { return std::make_unique<PlainView>(); });
        app.AddDocTemplate(docTemplate);
    }
    std::size_t OpenDocuments() const { return docTemplate->GetDocuments().size(); }
};

}  // namespace

TEST(OpenSave, OpeningAModelClosesAnUntouchedNewModelOnly)
{
    Boxes boxes;
    const std::string path = Sandbox::Folder("replace") + "/frame.trv";
    {
        CMainDoc doc;
        Analysed(doc);
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    ProgramWindows windows;
    ASSERT_NE(windows.docTemplate->OpenDocumentFile(nullptr), nullptr);  // the start-up model
    ASSERT_EQ(windows.OpenDocuments(), 1u);
    ASSERT_NE(windows.docTemplate->OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(windows.OpenDocuments(), 1u);  // the untouched new model gave way

    auto* changed = dynamic_cast<CMainDoc*>(windows.docTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(changed, nullptr);
    changed->SetModifiedFlag(TRUE);
    ASSERT_NE(windows.docTemplate->OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(windows.OpenDocuments(), 3u);  // a new model with a change stays
}

// A project folder copied as a snapshot of hard links (cp -al), then saved, with its results
// and without: the save gives the model and its result files new files, never writes into the
// old ones, so the snapshot keeps the model and results it was taken with. The project's result
// file, emptied and written again, keeps its mode.
TEST(OpenSave, ASaveLeavesAHardLinkedSnapshotWhole)
{
    Boxes boxes;
    const std::string dir = Sandbox::Folder("snapshot");
    fs::create_directories(dir + "/project");
    const std::string path = dir + "/project/m.trv";
    CMainDoc doc;
    Analysed(doc);
    doc.DataOptions.SaveResults = 1;
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    ASSERT_EQ(::chmod((dir + "/project/m.rst").c_str(), 0640), 0);
    const std::string model = Text(path), results = Text(dir + "/project/m.rst");
    ASSERT_FALSE(results.empty());
    const auto copy = trelvo::test::RunToEnd({"cp", "-al", dir + "/project", dir + "/snapshot"});
    ASSERT_EQ(copy.ExitCode, 0) << copy.Text;
    for (const int saveResults : {1, 0}) {
        SCOPED_TRACE(saveResults ? "with results" : "without results");
        doc.DataOptions.SaveResults = saveResults;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        EXPECT_EQ(Text(dir + "/snapshot/m.trv"), model);
        EXPECT_EQ(Text(dir + "/snapshot/m.rst"), results);
        struct stat st { };
        if (saveResults) {
            ASSERT_EQ(::stat((dir + "/project/m.rst").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(Text(dir + "/project/m.rst"), results);
        } else {
            EXPECT_FALSE(fs::exists(dir + "/project/m.rst"));
        }
    }
}

namespace {

#if defined(__x86_64__)
// The calls by which a save changes files: the moments at which it is killed.
bool ChangesFiles(unsigned long long call)
{
    switch (call) {
    case SYS_openat:
    case SYS_open:
    case SYS_creat:
    case SYS_write:
    case SYS_close:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlink:
    case SYS_unlinkat:
    case SYS_fchmod:
    case SYS_fchown:
        return true;
    default:
        return false;
    }
}

// Runs save in a child traced from here and kills it (SIGKILL) as its n-th file operation
// begins; false when the save ended before it came to that one.
bool SaveKilledAt(int n, const std::function<void()>& save)
{
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        save();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int seen = 0, signal = 0;
    bool entering = true;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, signal);
        signal = 0;
        if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
            return false;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        if (entering) {
            user_regs_struct regs {};
            ptrace(PTRACE_GETREGS, child, nullptr, &regs);
            if (ChangesFiles(regs.orig_rax) && ++seen == n) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return true;
            }
        }
        entering = !entering;
    }
}
#endif

}  // namespace

// A changed model saved over the old one and killed at each of the save's file operations in
// turn: the model opened afterwards, old or new, shows its own results or none, never the
// other's (the counts and ids of the two agree, so only the order of the save can tell).
TEST(OpenSave, ASaveKilledAtAnyMomentNeverPairsAModelWithAnotherModelsResults)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the save's calls are read from x86-64 registers";
#else
    Boxes boxes;
    const std::string dir = Sandbox::Folder("killed");
    const std::string path = dir + "/frame.trv";
    CMainDoc before, after;
    Analysed(before);
    Analysed(after);
    after.Nodes[1].x = 5;
    after.CombinationResults[0].NodalDisplacements[1].Values[0] = 100;
    after.ResultStamps.Static = AnalysisInputFingerprint(after, pqResultFamily::Static);  // for the moved node
    before.DataOptions.SaveResults = after.DataOptions.SaveResults = 1;

    int newWithout = 0, newWith = 0, oldWith = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed at file operation " + std::to_string(n));
        ASSERT_TRUE(before.OnSaveDocument(path.c_str()));
        const bool killed = SaveKilledAt(n, [&] { after.OnSaveDocument(path.c_str()); });
        CMainDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(path.c_str()));
        const bool isNew = opened.Nodes[1].x == 5;
        ASSERT_TRUE(isNew || opened.Nodes[1].x == 2);
        if (opened.HasStaticSolution()) {
            EXPECT_EQ(opened.CombinationResults[0].NodalDisplacements[1].Values[0], isNew ? 100 : 1);
        }
        newWithout += isNew && !opened.HasStaticSolution();
        newWith += isNew && opened.HasStaticSolution();
        oldWith += !isNew && opened.HasStaticSolution();
        if (!killed)
            break;
        ASSERT_LT(n, 2000);
    }
    // Every stage was reached: before the model was replaced, between it and its results, after.
    EXPECT_GT(oldWith, 0);
    EXPECT_GT(newWithout, 0);
    EXPECT_GT(newWith, 0);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".~save-"), std::string::npos) << e.path();
#endif
}

// A model shared in a group's folder (owner 4242, group 4343, 0660) saved by another member of
// the group: refused by name, never taken over; its owner saves it and keeps it.
TEST(OpenSave, ASharedModelIsNeverTakenOverByAnotherMember)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make files of other users";
    const std::string dir = Sandbox::Folder("shared");
    fs::permissions(dir, fs::perms::all);
    const std::string path = dir + "/frame.trv";
    {
        Boxes boxes;
        CMainDoc doc;
        Analysed(doc);
        doc.DataOptions.SaveResults = 1;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    for (const char* file : {"/frame.trv", "/frame.rst"}) {
        ASSERT_EQ(::chown((dir + file).c_str(), 4242, 4343), 0);
        ASSERT_EQ(::chmod((dir + file).c_str(), 0660), 0);
    }
    const std::string old = Text(path);
    auto save = [&](std::string& text) {
        Boxes boxes;
        CMainDoc doc;
        if (!doc.OnOpenDocument(path.c_str()))
            return 2;
        doc.Nodes[1].x = 7;
        const BOOL saved = doc.OnSaveDocument(path.c_str());
        for (const auto& r : boxes.host.Records())
            text += r.name.str() + "\n";
        return saved ? 0 : 1;
    };
    const auto member = trelvo::test::RunAsUser(4444, 4343, {4343}, save);
    EXPECT_EQ(member.ExitCode, 1) << member.Text;
    EXPECT_NE(member.Text.find(path), std::string::npos) << member.Text;
    EXPECT_NE(member.Text.find("4242"), std::string::npos) << member.Text;
    EXPECT_EQ(Text(path), old);
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);

    const auto owner = trelvo::test::RunAsUser(4242, 4343, {4343}, save);
    EXPECT_EQ(owner.ExitCode, 0) << owner.Text;
    for (const char* file : {"/frame.trv", "/frame.rst"}) {
        ASSERT_EQ(::stat((dir + file).c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_uid, 4242u) << file;
        EXPECT_EQ(st.st_gid, 4343u) << file;
        EXPECT_EQ(st.st_mode & 07777, 0660u) << file;
    }
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".~save-"), std::string::npos) << e.path();
}

// A save refused in a folder the user may not write names the model, not a temporary file.
TEST(OpenSave, ASaveRefusedInAReadOnlyFolderNamesTheModel)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "root writes in any folder: the refusal needs another user";
    const std::string dir = Sandbox::Folder("readonly");
    const std::string path = dir + "/frame.trv";
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                             | fs::perms::others_exec);
    const auto run = trelvo::test::RunAsUser(4444, 4343, {4343}, [&](std::string& text) {
        Boxes boxes;
        CMainDoc doc;
        Analysed(doc);
        const BOOL saved = doc.OnSaveDocument(path.c_str());
        for (const auto& r : boxes.host.Records())
            text += r.name.str() + "\n";
        return saved ? 0 : 1;
    });
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Text.find(path), std::string::npos) << run.Text;
    EXPECT_NE(run.Text.find("Permission denied"), std::string::npos) << run.Text;
    EXPECT_EQ(run.Text.find(".~save-"), std::string::npos) << run.Text;
}
