// Colours, the show-only-selected toggle, the external tools, the command history, the model's
// folder and the captured images, through the document's routing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "commands/HousekeepingCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/SharedTables.h"
#include "document/ICommandBar.h"
#include "framework/core/DialogHost.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/Shell.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "libs/zelTrelvoDlgs/CColorDataDlg.h"
#include "libs/zelTrelvoDlgs/CUnitConversionDlg.h"
#include "tests/support/Sandbox.h"

namespace fs = std::filesystem;

namespace {

using Record = HeadlessDialogHost::Record;
using Argv = std::vector<std::string>;

// Hints are kept in order of arrival. Most checks look at the last one, so a command may send
// others before it.
class HintView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

// Points one environment variable elsewhere for the test.
class ScopedEnv {
public:
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned. The optional keeps a variable that was not set apart from one set to an empty
    // string. The name is held as a pointer and must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again rather than left empty.
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class Housekeeping : public ::testing::Test {
protected:
    // The model is opened from a copy in the sandbox, because these tests create and delete files
    // beside it. The view is added after opening, so hints sent by the loading are not among those
    // recorded.
    void SetUp() override
    {
        RegisterDocumentCommands();
        const fs::path path = Box.Root() / "frame3d.trv";
        fs::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", path);
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
        Doc.AddView(&View);
        Doc.SetModifiedFlag(FALSE);
        // Stands in for starting programs, so nothing really runs. Each argument vector is
        // recorded before the answer is given, so failed attempts are listed too. dbus-send is
        // answered with FileManager and any other program with Starts, which lets a test fail one
        // and not the other.
        SetShellLauncher([this](const Argv& argv) {
            Launched.push_back(argv);
            return argv.front() != "dbus-send" ? Starts : FileManager;
        });
    }
    // The launcher holds a pointer to this fixture and is set globally, so it has to be taken out
    // before the fixture is destroyed.
    void TearDown() override
    {
        SetShellLauncher({});
        Doc.RemoveView(&View);
    }
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // Asks the document's update handlers for the state of a command, as a menu would, and returns
    // the check mark and the enabled flag. The document is a parameter because one test asks a
    // second, unsaved one.
    CCmdUI State(CMainDoc& doc, UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&doc, true);
        return ui;
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> out;
        for (const Record& r : Host.Records())
            if (r.kind == Record::Kind::MessageBox)
                out.push_back(r.name);
        return out;
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before a
    // command looks for it.
    void WriteFile(const fs::path& p, const std::string& text)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    // The sandbox comes first so that it is in place before the application and the document are
    // built, and goes last.
    trelvo::test::Sandbox Box {"housekeeping", trelvo::test::Sandbox::SettingsAndData};
    CWinApp App {"Trelvo"};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
    std::vector<Argv> Launched;
    bool Starts = true;
    bool FileManager = true;
};

}  // namespace

TEST_F(Housekeeping, ToggleShowOnlySelected)
{
    // The message box belongs to switching on only, which is why the records are cleared before
    // the second run.
    Run(ID_TOGGLE_SHOW_ONLY_SELECTED);
    EXPECT_EQ(Doc.DataOptions.SpreadsheetSelectedOnly, 1);
    EXPECT_EQ(Boxes(), std::vector<CString> {ShowOnlySelectedMessage});
    EXPECT_TRUE(Doc.IsModified());
    ASSERT_FALSE(View.Hints.empty());
    EXPECT_EQ(View.Hints.back(), 0x3F80000);
    EXPECT_EQ(State(Doc, ID_TOGGLE_SHOW_ONLY_SELECTED).m_check, 1);

    Host.ClearRecords();
    Run(ID_TOGGLE_SHOW_ONLY_SELECTED);
    EXPECT_EQ(Doc.DataOptions.SpreadsheetSelectedOnly, 0);
    EXPECT_TRUE(Boxes().empty()) << "switching off shows nothing";
    EXPECT_EQ(State(Doc, ID_TOGGLE_SHOW_ONLY_SELECTED).m_check, 0);
    // Not greyed while locked.
    Doc.ModelLocked = 1;
    EXPECT_TRUE(State(Doc, ID_TOGGLE_SHOW_ONLY_SELECTED).m_enabled);
    EXPECT_TRUE(State(Doc, ID_CALCULATOR).m_enabled);
}

TEST_F(Housekeeping, ColorsResetCaseColoursAndSaveDefaultsPerCurrentCase)
{
    ASSERT_GE(Doc.LoadCases.size(), 2u);
    // A case deleted outside the Load Cases command leaves one colour too many.
    Doc.LoadCases.pop_back();
    // With n cases left the list holds n + 1 colours, none of them meant to be a default. The
    // command has to bring it back to n.
    Doc.CaseColorList.assign(Doc.LoadCases.size() + 1, RGB(1, 2, 3));
    App.WriteProfileInt("Colors", ("LoadCase" + std::to_string(Doc.LoadCases.size() + 1)).c_str(), 7);
    Host.ExpectOk("CColorDataDlg", {{"SaveAsDefault", "1"}, {"General[0].Color", "10, 20, 30"}});
    Run(ID_COLOR);
    std::vector<COLORREF> defaults(Doc.LoadCases.size());
    // The length of the vector says how many case colours are wanted, so it is sized before the
    // call.
    CColorDataDlg::GetCaseDefaults(defaults);
    EXPECT_EQ(Doc.CaseColorList, defaults);
    EXPECT_EQ(Doc.ColorTable[0], RGB(10, 20, 30));
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(View.Hints.back(), -1);
    // The fallback of -1 lies outside what RGB can give, so an entry that was never written fails
    // the comparison instead of passing by chance.
    for (size_t i = 0; i < Doc.LoadCases.size(); ++i)
        EXPECT_EQ(App.GetProfileInt("Colors", ("LoadCase" + std::to_string(i + 1)).c_str(), -1), int(defaults[i]));
    EXPECT_EQ(App.GetProfileInt("Colors", ColorItemTable[0], -1), int(RGB(10, 20, 30)));
    EXPECT_EQ(App.GetProfileInt("Colors", "PrintBackground", -1), Doc.PrintBackground);

    // A colour that is not three numbers 0..255 is refused and nothing changes.
    const COLORREF before = Doc.ColorTable[1];
    Host.ExpectOk("CColorDataDlg", {{"General[1].Color", "300, 0, 0"}});
    EXPECT_THROW(Run(ID_COLOR), DialogScriptError);
    EXPECT_EQ(Doc.ColorTable[1], before);
}

TEST_F(Housekeeping, DeleteAllImagesSkipsSuffixesThatLeaveTheFolder)
{
    const fs::path victim = Box.Root() / "outside" / "victim.txt";
    WriteFile(victim, "keep me");
    WriteFile(Doc.ModelBasePath + "_1.png", "png");
    WriteFile(Doc.ModelBasePath + "_2.png", "png");
    // Each suffix is appended to the model's base path. "_1.png" stays beside the model, while
    // "/../outside/victim.txt" resolves by its text to the file in the folder outside. The
    // backslash form is refused as well, and "_gone.png" has no file behind it.
    Doc.ViewImageList = {{"_1.png", "one"}, {"/../outside/victim.txt", "crafted"}, {"..\\x", "crafted"},
                         {"_2.png", "two"}, {"_gone.png", "missing file"}};
    Run(ID_DELETECAPTURE);
    EXPECT_FALSE(fs::exists(Doc.ModelBasePath + "_1.png"));
    EXPECT_FALSE(fs::exists(Doc.ModelBasePath + "_2.png"));
    EXPECT_TRUE(fs::exists(victim));
    // The list is emptied completely, including the skipped entries and the one without a file,
    // and the model does not count as modified.
    EXPECT_TRUE(Doc.ViewImageList.empty());
    EXPECT_FALSE(Doc.IsModified());
    ASSERT_GE(Doc.CommandState.History.size(), 2u);
    // A skipped suffix is named in the command history instead of in a message box; this one is in
    // the last line but one.
    EXPECT_NE(Doc.CommandState.History[Doc.CommandState.History.size() - 2].Find("/../outside/victim.txt"), -1);
    // Nothing captured: nothing happens.
    Run(ID_DELETECAPTURE);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Housekeeping, CalculatorAndTextEditorStartFromArgumentVectors)
{
    const fs::path data = Box.Folder("xdg-data"), config = Box.Folder("xdg-config");
    // The two DIRS variables point at a folder that does not exist, so programs installed on the
    // machine running the test cannot be picked up.
    ScopedEnv e1("XDG_DATA_HOME", data.string()), e2("XDG_DATA_DIRS", (Box.Root() / "none").string()),
        e3("XDG_CONFIG_HOME", config.string()), e4("XDG_CONFIG_DIRS", (Box.Root() / "none").string());
    WriteFile(data / "applications" / "a-editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=\"my editor\" --new %F\nMimeType=text/plain;\n");
    WriteFile(data / "applications" / "b-other.desktop",
              "[Desktop Entry]\nType=Application\nExec=other %U\nMimeType=text/plain;\n");
    WriteFile(data / "applications" / "calc.desktop",
              "[Desktop Entry]\nType=Application\nExec=gnome-calculator\nCategories=GTK;Utility;Calculator;\n");
    // Names the second editor as the default, so the cases below show that this choice wins over
    // the order of the entries.
    WriteFile(config / "mimeapps.list", "[Default Applications]\ntext/plain=b-other.desktop;\n");

    struct Case {
        const char* entry;
        const char* configured;  // nullptr: not set
        UINT id;
        Argv argv;
    };
    // A configured path becomes one argument as it stands, spaces and semicolons included, because
    // no shell splits it. The Windows names calc.exe and NOTEPAD.EXE are passed over in favour of
    // the desktop entries, as if nothing were configured.
    const Case cases[] = {
        {"CalculatorPath", nullptr, ID_CALCULATOR, {"gnome-calculator"}},
        {"CalculatorPath", "calc.exe", ID_CALCULATOR, {"gnome-calculator"}},
        {"CalculatorPath", "/opt/tools/my calc", ID_CALCULATOR, {"/opt/tools/my calc"}},
        {"TextEditorPath", nullptr, ID_TEXTEDITOR, {"other"}},
        {"TextEditorPath", "NOTEPAD.EXE", ID_TEXTEDITOR, {"other"}},
        {"TextEditorPath", "kate; rm -rf ~", ID_TEXTEDITOR, {"kate; rm -rf ~"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + (c.configured ? c.configured : "(none)"));
        // Written for the unset cases too, since the profile would otherwise still hold the path
        // from the case before.
        App.WriteProfileString("Preferences", c.entry, c.configured ? c.configured : "");
        Launched.clear();
        Run(c.id);
        ASSERT_EQ(Launched.size(), 1u);
        EXPECT_EQ(Launched[0], c.argv);
    }
    // Without a default in mimeapps.list the first entry that opens plain text, field codes gone.
    fs::remove(config / "mimeapps.list");
    App.WriteProfileString("Preferences", "TextEditorPath", "");
    Launched.clear();
    Run(ID_TEXTEDITOR);
    ASSERT_EQ(Launched.size(), 1u);
    // The quotes in Exec keep "my editor" together as one argument, and %F is dropped because no
    // file is being opened.
    EXPECT_EQ(Launched[0], (Argv {"my editor", "--new"}));

    // A program that cannot start says so.
    Starts = false;
    App.WriteProfileString("Preferences", "CalculatorPath", "/no/such/calc");
    Host.ClearRecords();
    Run(ID_CALCULATOR);
    EXPECT_EQ(Boxes(), std::vector<CString> {"Cannot start /no/such/calc"});
}

TEST_F(Housekeeping, OpenContainingFolder)
{
    const std::string file = Doc.ModelBasePath + ".trv";
    EXPECT_TRUE(State(Doc, ID_OPENFOLDER).m_enabled);
    Run(ID_OPENFOLDER);
    // One launch only: the file manager answered, so the fallback was not tried.
    ASSERT_EQ(Launched.size(), 1u);
    const Argv& call = Launched[0];
    ASSERT_EQ(call.size(), 9u);
    EXPECT_EQ(call[0], "dbus-send");
    EXPECT_EQ(call[6], "org.freedesktop.FileManager1.ShowItems");
    // rfind with position 0 tests for a prefix. The third slash begins the absolute path, since
    // the host part of the file URI is empty.
    EXPECT_EQ(call[7].rfind("array:string:file:///", 0), 0u);
    EXPECT_NE(call[7].find("frame3d.trv"), std::string::npos);

    // No file manager on the bus: the folder opens.
    FileManager = false;
    Launched.clear();
    Run(ID_OPENFOLDER);
    // The failed dbus-send is recorded first and xdg-open second. The fallback gets the folder,
    // not the model file.
    ASSERT_EQ(Launched.size(), 2u);
    EXPECT_EQ(Launched[1], (Argv {"xdg-open", fs::path(file).parent_path().lexically_normal().string()}));

    // A never-saved model has no file: greyed, and the command does nothing.
    CMainDoc fresh;
    // A second document is used because the fixture's own already has a file. The launcher is
    // shared, so a launch from this one would still show up in Launched.
    fresh.OnNewDocument();
    EXPECT_FALSE(State(fresh, ID_OPENFOLDER).m_enabled);
    Launched.clear();
    ASSERT_TRUE(fresh.OnCmdMsg(ID_OPENFOLDER, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(Launched.empty());
}

TEST_F(Housekeeping, ClearCommandHistoryWithoutTheBarKeepsTheLines)
{
    // No main window is set here, so there is no command bar to be found, and the document's lines
    // must stay.
    Doc.CommandState.History = {"line 1", "line 2"};
    Run(ID_CLEARCOMMANDHISTORY);
    EXPECT_EQ(Doc.CommandState.History.size(), 2u);
}

namespace {

// A command bar whose history list can be there or not.
class ListBar : public ICommandBar {
public:
    bool HasList = true;
    int Cleared = 0;
    void AddHistoryLine(const CString&) override { }
    CString GetCommandText() const override { return ""; }
    CString GetPrompt() const override { return "Command: "; }
    void AttachDocument(CMainDoc*) override { }
    CMainDoc* GetAttachedDocument() override { return nullptr; }
    void SetPrompt(const CString&) override { }
    int FindCommand(CommandRecord&, const CString&) const override { return 0; }
    const CommandKeywordMap& GetKeywordMap() const override { return Keywords; }
    bool IsBarVisible() const override { return true; }
    // The return value tells the command whether there was a list to clear, and the document's own
    // lines go only when it is true. Cleared counts the successful calls alone.
    bool ClearHistoryList() override
    {
        Cleared += HasList ? 1 : 0;
        return HasList;
    }
    CommandKeywordMap Keywords;
};

// The main window is where the command looks for a bar, so the frame has to be the owner interface
// as well as a window.
class BarFrame : public CMDIFrameWnd, public ICommandBarOwner {
public:
    ICommandBar* GetCommandBar() override { return &Bar; }
    ListBar Bar;
};

}  // namespace

// With the bar: its list and the document's lines both go; a bar without a list keeps both.
TEST_F(Housekeeping, ClearCommandHistoryWithTheBar)
{
    for (bool hasList : {true, false}) {
        SCOPED_TRACE(hasList);
        BarFrame frame;
        frame.Bar.HasList = hasList;
        App.m_pMainWnd = &frame;
        // Filled again for each pass, since the first one empties it.
        Doc.CommandState.History = {"line 1", "line 2"};
        Run(ID_CLEARCOMMANDHISTORY);
        // Reset before the frame goes out of scope at the end of the pass, as the application
        // would otherwise keep a pointer to a destroyed window.
        App.m_pMainWnd = nullptr;
        EXPECT_EQ(frame.Bar.Cleared, hasList ? 1 : 0);
        EXPECT_EQ(Doc.CommandState.History.size(), hasList ? 0u : 2u);
    }
}

TEST_F(Housekeeping, UnitConversion)
{
    struct Case {
        double value;
        int from, to;
        const char* result;
    };
    // Temperatures are converted as readings, with the offset: 100 * 9 / 5 + 32 = 212. Taken as a
    // difference, 100 would give 180. Units of different quantities give a sentence in place of a
    // number.
    const Case cases[] = {
        {12, 0, 1, "1 ft"},                                  // in -> ft
        {1, 17, 15, "0.2248089237 lb"},                      // N -> lb, by the table's pound
        {100, 104, 103, "212 F"},                            // a reading, not a difference
        {32, 103, 104, "0 C"},
        {1, 0, 15, "in and lb measure different quantities."},
    };
    for (const Case& c : cases) {
        CUnitConversionDlg d;
        d.Value = c.value;
        d.FromUnit = c.from;
        d.ToUnit = c.to;
        // Called directly on the dialog object, without showing it, so these cases leave no record
        // in the host.
        d.Convert();
        EXPECT_EQ(d.Result, CString(c.result)) << c.from << " " << c.to;
    }
    Run(ID_UNITCONVERSION);
    // The command opens the dialog and nothing else, even with no script waiting for it.
    ASSERT_EQ(Host.Records().size(), 1u);
    EXPECT_EQ(Host.Records()[0].name, CString("CUnitConversionDlg"));
}
