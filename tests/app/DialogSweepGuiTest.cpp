// Every dialog of the menus in the real program, on a solved model: each item of a menu chosen
// as the menu chooses it (through the main frame, with everything selected), one field of the
// first dialog it opens changed and OK (later dialogs and boxes accepted as they come). The
// status bar says "Solved" exactly where the batch run of the model saved afterwards gives the
// results of the model before; saved, closed and opened again, the results come back exactly
// then, and are those results. The dialogs are answered by a scripted host inside the program;
// the real screen's tests drive a few of them by keys (ResultsFollowTheModelScreenTest).
//
// The oracle shares no code with the rule it judges: it compares what the batch writes.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/BatchMode.h"
#include "analysis/SolverWindow.h"
#include "app/MainFrame.h"
#include "app/MenuBars.h"
#include "document/BatchText.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/Dialog.h"
#include "framework/core/DialogHost.h"
#include "framework/core/FrameWnd.h"
#include "libs/zelTools/pqRecordText.h"
#include "tests/support/ProgramWindow.h"
#include "view/MainView.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Text results the same but for the last printed digit and round-off far below the largest
// value.
bool SameResults(const std::string& a, const std::string& b)
{
    auto tokens = [](const std::string& text) {
        std::vector<std::string> out;
        std::string token;
        for (char c : text + '\n') {
            if (c == ',' || c == ' ' || c == '\n' || c == '[' || c == ']') {
                if (!token.empty())
                    out.push_back(token);
                token.clear();
            } else {
                token += c;
            }
        }
        return out;
    };
    const std::vector<std::string> ta = tokens(a), tb = tokens(b);
    if (ta.size() != tb.size())
        return false;
    double largest = 0;
    for (const std::string& t : ta)
        if (double v = 0; pqParseDouble(t, v))
            largest = std::max(largest, std::abs(v));
    for (std::size_t i = 0; i < ta.size(); ++i) {
        double x = 0, y = 0;
        const bool nx = pqParseDouble(ta[i], x), ny = pqParseDouble(tb[i], y);
        if (nx != ny || (!nx && ta[i] != tb[i]))
            return false;
        if (nx && std::abs(x - y) > 2e-6 * std::max(std::abs(x), std::abs(y)) + 1e-11 * largest)
            return false;
    }
    return true;
}

// The batch's static text of a model file, or why there is none.
std::string BatchOf(const fs::path& model)
{
    const std::string text = model.string() + ".txt";
    fs::remove(text);
    int code = 0;
    RunBatchCommandLine(CString(("/[batch] /[file] " + model.string()).c_str()), &code);
    return code == BatchSucceeded ? FileText(text) : "failed " + std::to_string(code);
}

// Another value of the field's kind, within its range; empty when it has none to give.
CString Changed(DialogField::Kind kind, const CString& text, const std::vector<CString>& choices, bool ranged,
                double minimum, double maximum)
{
    switch (kind) {
    case DialogField::Kind::Integer: {
        int v = 0;
        if (!DialogParseInt(text, v))
            return "";
        const int to = ranged && v + 1 > maximum ? v - 1 : v + 1;
        return ranged && to < minimum ? CString() : DialogValueText(to);
    }
    case DialogField::Kind::Real: {
        double v = 0;
        if (!DialogParseReal(text, v))
            return "";
        double to = v * 1.25 + 0.0625;
        if (ranged && (to > maximum || to < minimum))
            to = (v + minimum) / 2;
        return to == v ? CString() : DialogValueText(to);
    }
    case DialogField::Kind::Check:
        return text == "1" ? "0" : "1";
    case DialogField::Kind::Choice: {
        int v = 0;
        if (choices.size() < 2 || !DialogParseInt(text, v))
            return "";
        return DialogValueText((v + 1) % static_cast<int>(choices.size()));
    }
    case DialogField::Kind::Text:
        return text + "1";
    default:
        return "";
    }
}

// The first dialog a command opens gets one of its fields changed (the `Field`th it can edit:
// its own fields, then the first row's cells of its tables) and OK; every later dialog OK as it
// opens, every box its default button. A dialog that refuses the value is cancelled.
class ChangeOneField : public HeadlessDialogHost {
public:
    std::size_t Field = 0;
    std::string Change;  // what was changed ("CUnitsDlg.Unit0 = 5"), empty while nothing was
    bool First = true;

    int RunModal(CDialog& dialog) override
    {
        const CString cls = dialog.GetDialogClassName();
        if (First) {
            First = false;
            dialog.OnInitDialog();
            DialogForm form;
            dialog.DescribeFields(form);
            std::vector<std::pair<std::string, CString>> edits;
            for (const DialogField& f : form.Fields()) {
                if (f.readOnly)
                    continue;
                if (f.kind == DialogField::Kind::Table && f.table) {
                    const std::vector<std::size_t> rows = f.table->ShownRows();
                    for (const DialogTable::Column& c : f.table->columns)
                        if (!rows.empty() && !c.readOnly)
                            if (const CString to = Changed(c.kind, c.get(rows.front()), c.choices, false, 0, 0);
                                !to.IsEmpty())
                                edits.emplace_back(f.name + "[0]." + c.name, to);
                } else if (f.browseFilter.IsEmpty()) {
                    if (const CString to = Changed(f.kind, f.GetText(), f.choices, f.hasRange, f.minimum, f.maximum);
                        !to.IsEmpty())
                        edits.emplace_back(f.name, to);
                }
            }
            if (Field < edits.size()) {
                Change = cls.str() + "." + edits[Field].first + " = " + edits[Field].second.str();
                ExpectOk(cls, {edits[Field]});
            } else {
                ExpectOk(cls);
            }
        } else if (ScriptDone()) {
            ExpectOk(cls);
        }
        try {
            return HeadlessDialogHost::RunModal(dialog);
        } catch (const DialogScriptError&) {
            ClearScript();
            Change += " (refused)";
            return IDCANCEL;
        }
    }
};

struct MenuItem {
    std::string path;
    UINT id;
};

void Collect(const std::vector<CMenuItemDesc>& items, const std::string& path, std::vector<MenuItem>& out)
{
    for (const CMenuItemDesc& item : items) {
        std::string text = item.text.str();
        text = text.substr(0, text.find('\t'));
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        if (item.kind == CMenuItemDesc::Kind::Popup)
            Collect(item.items, path + text + " > ", out);
        else if (item.kind == CMenuItemDesc::Kind::Command)
            out.push_back({path + text, item.id});
    }
}

// Items that end the session, open another model or window, or leave the program: no dialog of
// the model to judge.
bool Passed(UINT id)
{
    static const std::set<UINT> passed = {ID_NEW, ID_OPEN, ID_OPEN_ALL_FILES_UNDER_FOLDER, ID_CLOSE, ID_SAVE, ID_SAVEAS,
                                          ID_SAVEALL, ID_EXIT, ID_FILE_PRINT, ID_PRINTVIEW, ID_PRINTSETUP,
                                          ID_PRINTCAPTURE, ID_OPENFOLDER, ID_VIEWLOG, ID_BRUN, ID_BFREQUENCY,
                                          ID_BRCRUN, ID_BSRUN, ID_BREPORT, ID_CALCULATOR, ID_TEXTEDITOR};
    return passed.count(id) != 0 || (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST);
}

// Items whose status rightly differs from what the batch finds (the results went, the batch's
// are the same): the one that clears results on purpose; the whole model moved, or its origin
// (every node selected), which the batch cannot tell from the model where it stood; a diaphragm
// on each selected node, which ties no other node; a load added with its value as the dialog
// shows it, 0, the field changed being another.
bool Known(const std::string& path, const std::string& change, bool solved, bool same)
{
    if (solved || !same)
        return false;
    if (path == "Edit > Clear Results" || path == "Edit > Move..." || path == "Settings > New Origin..."
        || path == "Geometry > Diaphragms...")
        return true;
    const bool load = path.rfind("Loads > ", 0) == 0;
    return load && change.find(".Value") == std::string::npos && change.find(".Temperature") == std::string::npos;
}

class DialogSweep : public ::testing::Test {
protected:
    // The example solved and saved with its results, the program on it, and the batch's text of it.
    void Start(const std::string& example)
    {
        Solved = Program.CopyExample(example + ".trv");
        ASSERT_TRUE(Program.Open(Solved));
        CMainDoc* doc = Program.Doc();
        Program.Session().Frame()->SendMessage(WM_COMMAND, ID_RUN, 0);
        ASSERT_TRUE(Program.WaitFor([&] { return doc->HasStaticSolution(); }, 60000));
        StopSolverWindow(doc);
        doc->DataOptions.SaveResults = 1;
        ASSERT_TRUE(doc->OnSaveDocument(Solved.string().c_str()));
        Batch = BatchOf(Solved);
        ASSERT_EQ(Batch.rfind("failed", 0), std::string::npos);
    }

    // The model as solved again, everything selected: the file read back into the open window.
    void Reset()
    {
        CMainDoc* doc = Program.Doc();
        doc->ModelBasePath = ModelBasePathOf(Solved.string().c_str()).str();
        std::ifstream in(Solved);
        doc->ReadModelFile(in);
        doc->CheckPoint();
        doc->SetModifiedFlag(FALSE);
        doc->SelectAll(1, 0);
        doc->UpdateAllViews(nullptr, -1);
    }

    std::string Status()
    {
        auto* frame = dynamic_cast<CMainFrame*>(Program.Session().Frame());
        if (CMainView* view = Program.View())
            view->Invalidate();
        Program.Session().Process(30);
        return frame->GetStatusBar().GetPaneText(CMainFrame::PaneSolved).str();
    }

    // Every item of the menus whose titles start with one of `menus`.
    void Sweep(const std::vector<std::string>& menus, std::size_t fields)
    {
        std::vector<MenuItem> items;
        Collect(MainMenu().items, "", items);
        const fs::path saved = Program.Box().Root() / "case.trv";
        int cases = 0, kept = 0;
        std::string wrong;
        for (const MenuItem& item : items) {
            if (Passed(item.id) || std::none_of(menus.begin(), menus.end(), [&](const std::string& m) {
                    return item.path.rfind(m + " > ", 0) == 0;
                }))
                continue;
            for (std::size_t field = 0; field < fields; ++field) {
                Reset();
                ChangeOneField host;
                host.Field = field;
                {
                    ScopedDialogHost scoped(host);
                    if (!Enabled(item.id))
                        break;
                    Program.Session().Frame()->SendMessage(WM_COMMAND, item.id, 0);
                    Program.Session().Process(20);
                    Program.Session().Frame()->SendMessage(WM_COMMAND, ID_CANCEL_COMMAND, 0);
                    StopSolverWindow(Program.Doc());
                }
                if (field > 0 && host.Change.empty())
                    break;  // no further field to change
                ++cases;
                const std::string status = Status();
                CMainDoc* doc = Program.Doc();
                std::string asBefore;
                {
                    HeadlessDialogHost quiet;
                    ScopedDialogHost scoped(quiet);
                    doc->DataOptions.SaveResults = 1;
                    if (!doc->OnSaveDocument(saved.string().c_str())) {
                        wrong += "\n  " + item.path + ": not saved";
                        continue;
                    }
                    asBefore = BatchOf(saved);
                }
                const bool same = SameResults(asBefore, Batch);
                CMainDoc reopened;
                {
                    HeadlessDialogHost quiet;
                    ScopedDialogHost scoped(quiet);
                    reopened.OnOpenDocument(saved.string().c_str());
                }
                std::string back;
                const bool hasBack =
                    reopened.HasStaticSolution() && WriteBatchStaticText(reopened, saved.string() + ".back.txt");
                if (hasBack)
                    back = FileText(saved.string() + ".back.txt");
                const std::string what = item.path + (host.Change.empty() ? "" : " [" + host.Change + "]");
                kept += status == "Solved";
                if ((status == "Solved") != same && !Known(item.path, host.Change, status == "Solved", same))
                    wrong += "\n  " + what + ": \"" + status + "\" where the batch of the saved model gives "
                             + (same ? "the same results" : "other results");
                if (hasBack != (status == "Solved"))
                    wrong += "\n  " + what + ": opened again " + (hasBack ? "with" : "without") + " results";
                if (hasBack && !SameResults(back, Batch))
                    wrong += "\n  " + what + ": opened again with results that are not the model's";
            }
        }
        std::cout << "[ dialogs ] " << cases << " cases, " << kept << " kept their results" << '\n';
        EXPECT_EQ(wrong, "");
        EXPECT_GT(cases, 0);
    }

    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(Program.Session().Frame(), true);
        return ui.m_enabled;
    }

    trelvo::test::ProgramWindow Program {"dialog-sweep"};
    fs::path Solved;
    std::string Batch;
};

TEST_F(DialogSweep, FileEditAndViewMenus)
{
    Start("frame3d");
    Sweep({"File", "Edit", "View"}, 1);
}

TEST_F(DialogSweep, GeometryAndInputDataMenus)
{
    Start("frame3d");
    Sweep({"Geometry", "Input Data"}, 2);
}

TEST_F(DialogSweep, LoadsAssignAndAnalysisMenus)
{
    Start("frame3d");
    Sweep({"Loads", "Assign", "Analysis"}, 5);
}

TEST_F(DialogSweep, DesignAndSettingsMenus)
{
    Start("slab_rc");
    Sweep({"Concrete Design", "Steel Design", "Settings"}, 3);
}

}  // namespace
