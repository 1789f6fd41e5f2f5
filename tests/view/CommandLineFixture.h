#pragma once
// The program's main frame with its command bar, model documents and model views on the
// offscreen GL backend: lines are typed into the real command line and Enter is pressed, as a
// user does; posted commands run when the test pumps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/gl/OffscreenViewBackend.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace cmdtest {

// A model view that keeps the hints of its updates.
class HintView : public CMainView {
public:
    std::vector<int> Hints;
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override
    {
        Hints.push_back(static_cast<int>(hint));
        CMainView::OnUpdate(sender, hint, object);
    }
};

// A model document whose analysis runs only note the modes of its views.
class RunDoc : public CMainDoc {
public:
    std::vector<std::pair<std::string, std::vector<int>>> Runs;

    const CommandMap& GetCommandMap() const override
    {
        static const CommandMap map(CMainDoc::GetCommandMap(), {
                                                                   HandleCommand(ID_RUN, &RunDoc::OnRun),
                                                                   HandleCommand(ID_SRUN, &RunDoc::OnSRun),
                                                                   HandleCommand(ID_MOVE, &RunDoc::OnMove),
                                                               });
        return map;
    }
    void Note(const char* name)
    {
        std::vector<int> modes;
        for (CView* view : GetViews())
            modes.push_back(static_cast<CMainView*>(view)->MouseMode);
        Runs.emplace_back(name, modes);
    }
    void OnRun() { Note("run"); }
    void OnSRun() { Note("srun"); }
    void OnMove() { Note("move"); }
};

class CommandLineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        Backend.ViewWidth = 200;
        Backend.ViewHeight = 150;
        SetWindowBackend(&Backend);
        auto frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame("Trelvo"));
        Frame = frame.get();
        App.SetMainWnd(std::move(frame));
        Peer = dynamic_cast<HeadlessMainFramePeer*>(Frame->GetMainPeer());
        ASSERT_NE(Peer, nullptr);
        Models = new CDocTemplate(
            129, "\nModel\nModel\nTrelvo Files (*.trv)\n.trv\nTrelvo.Doc\nTrelvo Model",
            [] { return std::make_unique<RunDoc>(); }, [] { return std::make_unique<CMDIChildWnd>(); },
            [] { return std::make_unique<HintView>(); });
        App.AddDocTemplate(Models);
        Doc = dynamic_cast<RunDoc*>(Models->OpenDocumentFile(nullptr));
        ASSERT_NE(Doc, nullptr);
        Bar().AttachDocument(Doc);
        View = ViewOf(Doc);
    }
    void TearDown() override
    {
        App.CloseAllDocuments(TRUE);
        SetWindowBackend(nullptr);
    }

    CzelResizableDlgBar& Bar() { return Frame->CommandBar; }
    static HintView* ViewOf(CDocument* doc, std::size_t i = 0)
    {
        return dynamic_cast<HintView*>(doc->GetViews().at(i));
    }
    CString Prompt() { return Bar().GetPrompt(); }
    CString Text() { return Bar().GetCommandText(); }
    const std::vector<CString>& History() const { return Doc->CommandState.History; }

    // Types `line` after the prompt shown, presses Enter and runs what was posted.
    void Type(const CString& line)
    {
        Bar().CommandEdit.SetWindowText(Prompt() + line);
        Bar().CommandEdit.SetFocus();
        Peer->PressKey(VK_RETURN, 0);
        App.PumpPending();
    }
    // A menu command: posted to the frame as a menu item does, then run.
    void Menu(UINT id)
    {
        Frame->PostMessage(WM_COMMAND, id, 0);
        App.PumpPending();
    }
    // The lines of a script file under tests/view/data: one typed line per line ("" is Enter
    // on an empty line); "!<id>" is the menu command of that id.
    void RunScript(const std::string& name)
    {
        for (const std::string& line : ReadLines(name + ".cmds")) {
            if (!line.empty() && line[0] == '!')
                Menu(static_cast<UINT>(std::stoul(line.substr(1))));
            else
                Type(line.c_str());
        }
    }
    static std::vector<std::string> ReadLines(const std::string& name)
    {
        std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/tests/view/data/" + name);
        EXPECT_TRUE(in.good()) << name;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The model as its file holds it.
    std::string ModelText()
    {
        std::ostringstream out;
        Doc->WriteModelFile(out);
        return out.str();
    }
    // Nodes 1.. at the given points.
    void AddNodes(std::initializer_list<std::array<double, 3>> points)
    {
        for (const auto& p : points) {
            pqNd node;
            node.Id = Doc->Nodes.empty() ? 1 : Doc->Nodes.back().Id + 1;
            node.x = p[0];
            node.y = p[1];
            node.z = p[2];
            Doc->Nodes.push_back(node);
        }
    }

    trelvo::test::Sandbox Sandbox {"commandline", trelvo::test::Sandbox::SettingsAndData, true};
    fwgl::OffscreenWindowBackend Backend;
    HeadlessDialogHost Host;
    ScopedDialogHost Scope {Host};
    CMainApp App;
    CMainFrame* Frame = nullptr;
    HeadlessMainFramePeer* Peer = nullptr;
    CDocTemplate* Models = nullptr;
    RunDoc* Doc = nullptr;
    HintView* View = nullptr;
};

}  // namespace cmdtest
