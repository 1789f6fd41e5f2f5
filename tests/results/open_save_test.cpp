#include "document/CMainDoc.h"

#include "framework/core/DialogHost.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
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
