// The application object without windows on screen: start-up order, the scratch clean-up,
// message boxes, the file commands and the splash, on the headless window backend with
// temporary settings and data folders.

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "app/SplashWnd.h"
#include "app/WebAddresses.h"
#include "document/CMainDoc.h"
#include "framework/core/DialogHost.h"
#include "framework/core/Document.h"
#include "framework/core/Printing.h"
#include "framework/core/Threads.h"
#include "framework/core/Timers.h"
#include "libs/zelTrelvoDlgs/CAboutDlg.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the application object inside the test process, against sandbox folders and a dialog host
// that answers from a script and records what was shown. A test prepares files and settings, calls
// Start, which builds the application and runs InitInstance, then calls command handlers and reads
// back the documents, the folders and the host's records. Dialog answers must be queued before the
// handler that asks for them. The message queue, the timer clock and the current folder outlive a
// single test, so the fixture resets them around each one. The plain tests check static or free
// functions that need no running application.
void Touch(const fs::path& path, const std::string& text = "x")
{
    std::ofstream(path) << text;
}

// The smallest model file the reader takes: an empty model written by the program itself.
void WriteModel(const fs::path& path)
{
    CMainDoc doc;
    doc.OnNewDocument();
    // The stream closes when the function returns, so the file is complete before a caller opens
    // it.
    std::ofstream out(path);
    doc.WriteModelFile(out);
}

// Members are built in the order declared and destroyed in reverse: the sandbox and the dialog
// host exist before an application is made, and UseHost goes before the Host it refers to.
class HeadlessProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages an earlier test left in the queue would otherwise be handled by this test's
        // application; the loop ends once the queue is empty.
        MSG stale;
        while (PeekMessage(&stale)) { }
    }
    void TearDown() override
    {
        // The application is destroyed here, while the dialog host and the sandbox it was started
        // with still exist.
        App.reset();
        // A test that installs a clock keeps it as a local variable, so the pointer must not last
        // into the next test.
        SetTimerClock(nullptr);
        // With an error code the return to the old folder cannot throw from the clean-up. It also
        // leaves the sandbox before the Sandbox member is destroyed.
        std::error_code ignored;
        fs::current_path(StartFolder, ignored);
    }
    // InitInstance with these arguments (after the program's name); the splash is off unless
    // asked for.
    BOOL Start(std::vector<std::string> args = {"/nologo"})
    {
        // The new object is constructed before the assignment destroys an old one, so a test that
        // starts twice calls App.reset() first to avoid having two alive at once.
        App = std::make_unique<CMainApp>();
        std::vector<std::string> all {"zelTrelvo"};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers lead into the strings of "all", which must not grow after this point.
        // They end with this function, so InitInstance has to run before it returns.
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        App->SetCommandLine(static_cast<int>(argv.size()), argv.data());
        return App->InitInstance();
    }
    CMainFrame* Frame() const { return App ? App->GetMainFrame() : nullptr; }
    // Needs a started App. Only registered templates are walked, so documents of the separate
    // ReportTemplate are not among the results.
    std::vector<CDocument*> Documents() const
    {
        std::vector<CDocument*> docs;
        for (CDocTemplate* t : App->GetDocTemplates())
            for (CDocument* d : t->GetDocuments())
                docs.push_back(d);
        return docs;
    }

    trelvo::test::Sandbox Sandbox {"app_headless"};
    HeadlessDialogHost Host;
    ScopedDialogHost UseHost {Host};
    std::unique_ptr<CMainApp> App;
    fs::path StartFolder = fs::current_path();
};

TEST_F(HeadlessProgram, BatchCommandLineReturnsBeforeSettingsAndCleanUp)
{
    // An ordinary start deletes a file of this name from the data folder, so its survival shows
    // that the batch path returned before the clean-up.
    const fs::path scratch = Sandbox.DataDir() / "_Unnamed1.htm";
    fs::create_directories(Sandbox.DataDir());
    Touch(scratch);

    EXPECT_FALSE(Start({"/[batch]"}));  // no model named: exit code -1
    EXPECT_EQ(App->ExitInstance(), -1);
    EXPECT_TRUE(fs::exists(scratch));
    EXPECT_EQ(App->m_pMainWnd, nullptr);
    EXPECT_TRUE(App->m_strRegistryKey.IsEmpty());
    EXPECT_TRUE(fs::is_empty(Sandbox.SettingsDir()) || !fs::exists(Sandbox.SettingsDir()));
}

TEST_F(HeadlessProgram, ScratchFilesGoByTheirExactNamesOnly)
{
    const fs::path folder = Sandbox.Folder("scratch");
    // Numbers 1, 42 and 99 go, while 0 and 100 below stay, which pins both ends of the range. The
    // rtf form goes only with "_d" before the extension.
    const std::vector<std::string> go = {"_Unnamed1.htm",   "_Unnamed1.uni",  "_Unnamed1.log",
                                         "_Unnamed1_d.rtf", "_Unnamed99.htm", "_Unnamed42_d.rtf"};
    // Each name misses the pattern in one way: a further or different extension, a number out of
    // range, another letter case, a prefix, or the missing "_d".
    const std::vector<std::string> stay = {"_Unnamed1.trv.trv", "_Unnamed100.htm", "_Unnamed0.log", "_unnamed1.htm",
                                           "_Unnamed1.HTM",     "x_Unnamed1.htm",  "_Unnamed1.trv", "_Unnamed1.rtf"};
    for (const auto& name : go)
        Touch(folder / name);
    for (const auto& name : stay)
        Touch(folder / name);
    fs::create_directory(folder / "_Unnamed2.log");  // a folder is not a scratch file

    CMainApp::DeleteScratchFiles(CString(folder.string() + "/"));

    for (const auto& name : go)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : stay)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / "_Unnamed2.log"));
}

TEST_F(HeadlessProgram, StartUpCleansTheUnnamedModelFolderAndKeysTheSettings)
{
    fs::create_directories(Sandbox.DataDir());
    Touch(Sandbox.DataDir() / "_Unnamed3.log");
    Touch(Sandbox.DataDir() / "_Unnamed3.trv.trv");
    ASSERT_TRUE(Start());

    EXPECT_FALSE(fs::exists(Sandbox.DataDir() / "_Unnamed3.log"));
    EXPECT_TRUE(fs::exists(Sandbox.DataDir() / "_Unnamed3.trv.trv"));
    EXPECT_EQ(App->m_strAppName, "Trelvo (64-bit)");
    EXPECT_EQ(App->m_strRegistryKey, "Quenmark, Inc.");
    // The path is put together from the registry key, the application name, the section and the
    // entry, so changing either of the first two loses sight of settings already stored.
    EXPECT_EQ(App->GetRegistry().KeyPath("Preferences", "AutoSave"),
              "Software/Quenmark, Inc./Trelvo (64-bit)/Preferences/AutoSave");
    ASSERT_NE(App->GetRecentFileList(), nullptr);
    EXPECT_EQ(App->GetRecentFileList()->GetSize(), 10);
    // The model template is registered, the report template kept apart.
    ASSERT_EQ(App->GetDocTemplates().size(), 1u);
    EXPECT_EQ(App->GetDocTemplates().front()->GetResourceId(), 129u);
    ASSERT_NE(App->ReportTemplate, nullptr);
    EXPECT_EQ(App->ReportTemplate->GetResourceId(), 131u);
    CString filter;
    App->GetDocTemplates().front()->GetDocString(filter, CDocTemplate::filterName);
    EXPECT_EQ(filter, "Files *.trv");
    // No file named: one new model, named in the unnamed-model folder.
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(App->UnnamedDocumentCount, 1);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->GetWindowText(), "Trelvo (64-bit)");
    EXPECT_TRUE(Frame()->AcceptsDroppedFiles());
}

TEST_F(HeadlessProgram, CurrentFolderComesFromThePreferenceElseTheExamplesBesideTheProgram)
{
    ASSERT_TRUE(Start());
    const CString examples = CWinApp::GetExecutableFolder() + "examples";
    EXPECT_EQ(App->CurrentFolder, examples);
    App.reset();

    const fs::path data = Sandbox.Folder("models");
    {
        // A bare CWinApp stores the preference under the same name and key the program uses; with
        // any other the program would not find it. The block destroys this object before Start
        // makes the real one.
        CWinApp settings;
        settings.m_strAppName = "Trelvo (64-bit)";
        settings.SetRegistryKey("Quenmark, Inc.");
        settings.WriteProfileString("Preferences", "Data Folder", data.string().c_str());
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(App->CurrentFolder, data.string());
    // The preference moves the process's current folder too, not just the application's own record
    // of it.
    EXPECT_EQ(fs::current_path(), data);
}

TEST_F(HeadlessProgram, AFileThatCannotBeOpenedOnTheCommandLineEndsTheStart)
{
    EXPECT_FALSE(Start({"/nologo", (Sandbox.Root() / "missing.trv").string()}));
    ASSERT_FALSE(Host.Records().empty());
    // Only the last record is checked, so other dialogs may come before the message box that
    // reports the failure.
    EXPECT_EQ(Host.Records().back().kind, HeadlessDialogHost::Record::Kind::MessageBox);
}

TEST_F(HeadlessProgram, TheModelNamedOnTheCommandLineOpens)
{
    const fs::path model = Sandbox.Folder("models") / "frame.trv";
    WriteModel(model);
    ASSERT_TRUE(Start({"/nologo", model.string()}));
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents().front()->GetPathName(), model.string());
}

TEST(MessageBoxes, PlainBoxesShowTheExclamationIcon)
{
    struct Case {
        UINT type;
        UINT shown;
    };
    // A box of the OK or Yes/No kinds without an icon gains the exclamation mark.
    // Abort/Retry/Ignore and Retry/Cancel boxes stay as they are, and so does a box that already
    // has an icon. The default-button bit is carried through: MB_YESNO with MB_DEFBUTTON2 gains
    // only the icon.
    const Case cases[] = {
        {MB_OK, MB_OK | MB_ICONEXCLAMATION},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION},
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONEXCLAMATION},
        {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {MB_YESNO | MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION},
        {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
        {MB_OK | MB_ICONERROR | MB_DEFBUTTON2, MB_OK | MB_ICONERROR | MB_DEFBUTTON2},
        {MB_YESNO | MB_DEFBUTTON2, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainApp::MessageBoxTypeShown(c.type), c.shown) << c.type;
}

TEST_F(HeadlessProgram, EveryMessageBoxIsCaptionedTrelvo)
{
    // Constructing the application is enough for its message box handling to apply; InitInstance
    // is not run here.
    App = std::make_unique<CMainApp>();
    Host.ExpectMessageBox(IDNO);
    EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO), IDNO);
    ASSERT_EQ(Host.Records().size(), 1u);
    EXPECT_EQ(Host.Records()[0].caption, "Trelvo");
    EXPECT_EQ(Host.Records()[0].type, MB_YESNO | MB_ICONEXCLAMATION);
}

TEST_F(HeadlessProgram, FileOpenOfSeveralModelsKeepsTheFolderWhenTheLastFails)
{
    const fs::path first = Sandbox.Folder("first");
    const fs::path second = Sandbox.Folder("second");
    WriteModel(first / "a.trv");
    WriteModel(first / "b.trv");
    ASSERT_TRUE(Start());
    const CString before = App->CurrentFolder;

    // One answer carries three paths separated by line breaks. The last does not exist, so
    // CurrentFolder must stay as it was even though two models opened before it.
    Host.ExpectOk("CFileDialog", {{"Paths", CString((first / "a.trv").string() + "\n" + (first / "b.trv").string()
                                                    + "\n" + (second / "missing.trv").string())}});
    App->OnFileOpen();
    EXPECT_EQ(Documents().size(), 2u);  // the two that opened (the untouched new model gave way)
    EXPECT_EQ(App->CurrentFolder, before);

    Host.ExpectOk("CFileDialog", {{"Paths", CString((first / "b.trv").string())}});
    App->OnFileOpen();
    EXPECT_EQ(App->CurrentFolder, first.string());
    EXPECT_EQ(fs::current_path(), first);
    EXPECT_EQ(Documents().size(), 2u);  // an open model is only activated
}

TEST_F(HeadlessProgram, CloseAllKeepsOnlyTheModelWhosePromptWasCancelled)
{
    // The start makes one unnamed model and the two calls below add two more, which gives the
    // three documents.
    ASSERT_TRUE(Start());
    App->OnFileNew();
    App->OnFileNew();
    std::vector<CDocument*> docs = Documents();
    ASSERT_EQ(docs.size(), 3u);
    // Only a modified model asks before it closes, so all three are marked to use up the three
    // answers queued below.
    for (CDocument* d : docs)
        d->SetModifiedFlag(TRUE);
    // The answers are taken in document order: the first model closes, the second stays, and the
    // third is still asked and closes. A cancel therefore does not stop the round.
    Host.ExpectMessageBox(IDNO);
    Host.ExpectMessageBox(IDCANCEL);
    Host.ExpectMessageBox(IDNO);

    App->SaveAndCloseAllDocuments();

    ASSERT_EQ(Documents().size(), 1u);
    // Compares addresses only: the other two entries of docs point to closed documents and must
    // not be used any more.
    EXPECT_EQ(Documents().front(), docs[1]);
    EXPECT_TRUE(Host.ScriptDone());
}

TEST_F(HeadlessProgram, SaveAllWithTheFileDialogCancelledKeepsTheModelModified)
{
    ASSERT_TRUE(Start());
    CDocument* doc = Documents().front();
    doc->SetModifiedFlag(TRUE);
    ASSERT_EQ(doc->GetTitle().Right(2), " *");
    // The unnamed model has no file yet, so saving it has to ask for a name. Cancelling must leave
    // both the modified flag and the " *" in the title.
    Host.ExpectCancel("CFileDialog");

    App->OnFileSaveAll();

    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle().Right(2), " *");
    EXPECT_TRUE(Host.ScriptDone());
}

TEST_F(HeadlessProgram, SaveAllSavesEveryModelThatHasAFile)
{
    const fs::path model = Sandbox.Folder("models") / "frame.trv";
    WriteModel(model);
    ASSERT_TRUE(Start({"/nologo", model.string()}));
    CDocument* doc = Documents().front();
    doc->SetModifiedFlag(TRUE);
    // With the file gone, its presence after the save proves that it was really written and not
    // just that the flag was cleared.
    fs::remove(model);

    App->OnFileSaveAll();

    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(fs::exists(model));
}

TEST_F(HeadlessProgram, OpenAllFilesUnderAFolderOpensItsModelsOnly)
{
    const fs::path folder = Sandbox.Folder("several");
    WriteModel(folder / "one.trv");
    // The upper-case extension counts as a model as well, whereas the text file and the model in
    // the folder below must be left out.
    WriteModel(folder / "two.TRV");
    Touch(folder / "notes.txt");
    fs::create_directories(folder / "deeper");
    WriteModel(folder / "deeper" / "three.trv");
    ASSERT_TRUE(Start());
    const CString before = App->CurrentFolder;
    Host.ExpectOk("CFolderPickerDialog", {{"Paths", CString(folder.string())}});

    App->OnOpenAllFilesUnderFolder();

    std::vector<std::string> names;
    for (CDocument* d : Documents())
        names.push_back(fs::path(d->GetPathName().str()).filename().string());
    // The list is exact, so the unnamed model made by the start must have given way to the opened
    // ones, and the order counts.
    EXPECT_EQ(names, (std::vector<std::string> {"one.trv", "two.TRV"}));
    EXPECT_EQ(fs::current_path(), folder);
    // Opening a whole folder moves the process's current folder but not CurrentFolder, unlike a
    // successful OnFileOpen, which changes both.
    EXPECT_EQ(App->CurrentFolder, before);
}

TEST_F(HeadlessProgram, AboutShowsTheVersionAndGraphicsAndPrintSetupReachesThePrinter)
{
    ASSERT_TRUE(Start());
    App->GraphicsInfo = "Mesa llvmpipe";
    Host.ExpectOk("CAboutDlg", {{"VersionText", App->VersionText}, {"GraphicsInfo", "Mesa llvmpipe"}});
    // Sent by command id and not by calling the handler, so the routing from the id to the handler
    // is tested too.
    App->OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_EQ(App->VersionText.Left(7), "Trelvo ");
    EXPECT_EQ(App->VersionText.Right(9), " (64-bit)");

    HeadlessPrintBackend printer;
    SetPrintBackend(&printer);
    App->OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr);
    // The backend is a local variable, so it is taken out again before it goes out of scope.
    SetPrintBackend(nullptr);
    EXPECT_EQ(printer.m_printSetups, 1);
}

TEST_F(HeadlessProgram, TheMakersAddressesSayWhenTheBuildSetNone)
{
    ASSERT_TRUE(Start());
    // The outcome depends on how the program was built; with an address set there is no refusal to
    // test.
    if (!MakerAddressOf(MakerAddress::UpdatePage).IsEmpty())
        GTEST_SKIP() << "this build names the maker's site";
    // Drops what the start may have recorded, so the count of one below belongs to the update
    // command alone.
    Host.ClearRecords();
    App->OnCheckForUpdate();
    ASSERT_EQ(Host.Records().size(), 1u);
    EXPECT_NE(Host.Records()[0].name.Find("No web address"), -1);
}

TEST(MakerAddresses, PagesAndMailFollowTheSite)
{
    const CString site = "https://www.example.com/";
    EXPECT_EQ(MakerAddressFromSite(site, MakerAddress::UpdatePage), "https://www.example.com");
    EXPECT_EQ(MakerAddressFromSite(site, MakerAddress::SupportPage), "https://www.example.com/Support/Faqs");
    EXPECT_EQ(MakerAddressFromSite(site, MakerAddress::SupportMail),
              "mailto:support@www.example.com?Subject=I have a question&Body=This is the question");
    EXPECT_TRUE(MakerAddressFromSite("", MakerAddress::SupportMail).IsEmpty());
}

TEST_F(HeadlessProgram, SplashIsSuppressedByTheSwitch)
{
    ASSERT_TRUE(Start({"/nologo"}));
    EXPECT_EQ(SplashWindow, nullptr);
}

TEST_F(HeadlessProgram, SplashGoesAtTheFirstKeyOrClickWhichGoesOnAndAfterItsTime)
{
    ManualTimerClock clock;
    // Set before Start, so the splash times itself by this clock and the 3500 ms pass without any
    // waiting.
    SetTimerClock(&clock);
    // The first key or click removes the splash and still reaches the program.
    for (const UINT message : {WM_LBUTTONDOWN, WM_KEYDOWN}) {
        // The empty list replaces the default "/nologo", leaving only the program's name, and so
        // the splash appears.
        ASSERT_TRUE(Start({}));
        ASSERT_NE(SplashWindow, nullptr) << "no " << CSplashWnd::ImagePath().str();
        // The input is addressed to the main frame, not to the splash, and must remove the splash
        // all the same.
        MSG input {Frame()->GetSafeHwnd(), message, message == WM_KEYDOWN ? WPARAM('V') : 0, 0};
        // FALSE means the message was not used up here and goes on to its window.
        EXPECT_FALSE(App->PreTranslateMessage(&input)) << message;
        EXPECT_EQ(SplashWindow, nullptr) << message;
        App.reset();
    }

    // Untouched, it goes by itself at 3500 ms.
    ASSERT_TRUE(Start({}));
    ASSERT_NE(SplashWindow, nullptr);
    // 3499 ms must leave the splash up and 1 ms more, 3500 in total, must remove it. Moving the
    // clock is not enough: PumpPending has to run for a due timer to act.
    clock.Advance(std::chrono::milliseconds(3499));
    App->PumpPending();
    EXPECT_NE(SplashWindow, nullptr);
    clock.Advance(std::chrono::milliseconds(1));
    App->PumpPending();
    EXPECT_EQ(SplashWindow, nullptr);
}

}  // namespace

// The data folder becomes the current one at start-up; a relative name on the command line
// still means the folder the program was started in, never the data folder's namesake.
TEST_F(HeadlessProgram, ARelativeModelPathOnTheCommandLineIsTheStartFoldersFile)
{
    // Resolves symbolic links in the sandbox path, so that the comparisons below do not fail over
    // two spellings of one folder.
    const fs::path started = fs::weakly_canonical(Sandbox.Folder("started"));
    const fs::path data = fs::weakly_canonical(Sandbox.Folder("data"));
    // Both folders hold a model of the same name, so opening the wrong one would succeed and only
    // the path check would reveal it.
    WriteModel(started / "frame3d.trv");
    WriteModel(data / "frame3d.trv");
    {
        CWinApp settings;
        settings.m_strAppName = "Trelvo (64-bit)";
        settings.SetRegistryKey("Quenmark, Inc.");
        settings.WriteProfileString("Preferences", "Data Folder", data.string().c_str());
    }
    // Must come before Start, which takes the current folder as the base for relative names and
    // then moves to the data folder.
    fs::current_path(started);
    ASSERT_TRUE(Start({"/nologo", "frame3d.trv"}));
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents().front()->GetPathName(), (started / "frame3d.trv").string());
    EXPECT_EQ(fs::current_path(), data);
    App.reset();

    // A name the start folder does not hold is refused, named with that folder.
    fs::current_path(started);
    Host.ClearRecords();
    // The name is tidied as text: "sub" does not exist, yet "sub/.." cancels out and the message
    // names missing.trv directly in the start folder.
    EXPECT_FALSE(Start({"/nologo", "sub/../missing.trv"}));
    ASSERT_FALSE(Host.Records().empty());
    const std::string text = Host.Records().back().name.str();
    EXPECT_NE(text.find((started / "missing.trv").string()), std::string::npos) << text;
}

TEST(CommandLinePaths, RelativeNamesJoinTheStartFolderAndAbsoluteOnesStay)
{
    EXPECT_EQ(CMainApp::ResolveCommandLinePath("a.trv", "/home/u/models"), "/home/u/models/a.trv");
    // The ".." cancels "models" and the "." is dropped, which leaves /home/u/b/a.trv.
    EXPECT_EQ(CMainApp::ResolveCommandLinePath("../b/./a.trv", "/home/u/models"), "/home/u/b/a.trv");
    EXPECT_EQ(CMainApp::ResolveCommandLinePath("/abs/a.trv", "/home/u/models"), "/abs/a.trv");
    // Without a start folder there is nothing to join, so the name stays relative.
    EXPECT_EQ(CMainApp::ResolveCommandLinePath("a.trv", ""), "a.trv");
}
