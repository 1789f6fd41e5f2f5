#pragma once
// The real application object and main frame on the headless backend, with model documents
// whose views and handlers stand in for the ones that come with the view and editing commands:
// each handler logs its command, each view records the cancels it receives.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandEcho.h"
#include "document/CommandIds.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/DialogHost.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/View.h"
#include "tests/support/Sandbox.h"

namespace echotest {

// What ran, in order: "save", "undo", "cancel sent", "cancel posted" ...
inline std::vector<std::string>& Ran()
{
    static std::vector<std::string> ran;
    return ran;
}
// Depth of document command routing: a cancel that arrives inside it was sent by the echo.
inline int& RoutingDepth()
{
    static int depth = 0;
    return depth;
}

class StandInView : public CView, public IModelView, public IInteractionView {
public:
    int MouseMode = 5;
    ::ViewSetting Settings;

    int GetMouseMode() const override { return MouseMode; }
    ViewSetting& GetViewSetting() override { return Settings; }
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override
    {
        CommandEcho(FindCommandBar(), "CMainView", id, code, info);
        return CView::OnCmdMsg(id, code, extra, info);
    }
    const CommandMap& GetCommandMap() const override
    {
        static const CommandMap map(CView::GetCommandMap(),
                                    {
                                        HandleCommand(ID_CANCEL_COMMAND, &StandInView::OnCancelCommand),
                                        HandleCommand(ID_RCREPORT, &StandInView::OnRcReport),
                                        HandleCommand(ID_SELECT, &StandInView::OnSelect),
                                    });
        return map;
    }
    // As the view's Cancel Command does: select mode and the "Command: " prompt.
    void OnCancelCommand()
    {
        Ran().push_back(RoutingDepth() > 0 ? "cancel sent" : "cancel posted");
        MouseMode = 5;
        if (ICommandBar* bar = FindCommandBar())
            bar->SetPrompt("Command: ");
    }
    void OnRcReport() { Ran().push_back("rcreport"); }
    void OnSelect() { Ran().push_back("select"); }
};

class StandInDoc : public CMainDoc {
public:
    // What the views showed while the handler ran.
    std::vector<int> ModesSeen;
    CString PromptSeen;

    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override
    {
        ++RoutingDepth();
        const BOOL handled = CMainDoc::OnCmdMsg(id, code, extra, info);
        --RoutingDepth();
        return handled;
    }
    const CommandMap& GetCommandMap() const override
    {
        static const CommandMap map(CMainDoc::GetCommandMap(),
                                    {
                                        HandleCommand(ID_SAVE, &StandInDoc::OnSave),
                                        HandleCommand(ID_UNDO, &StandInDoc::OnUndo),
                                        HandleCommand(ID_MOVE, &StandInDoc::OnMove),
                                        HandleCommand(ID_RUN, &StandInDoc::OnRun),
                                        HandleCommand(ID_SRUN, &StandInDoc::OnSRun),
                                        HandleCommand(ID_SELECTINACTIVE, &StandInDoc::OnSelectInactive),
                                    });
        return map;
    }
    void Note(const char* name)
    {
        Ran().push_back(name);
        ModesSeen.clear();
        for (CView* view : GetViews())
            ModesSeen.push_back(static_cast<StandInView*>(view)->MouseMode);
        if (ICommandBar* bar = FindCommandBar())
            PromptSeen = bar->GetCommandText();
    }
    void OnSave() { Note("save"); }
    void OnUndo() { Note("undo"); }
    void OnMove() { Note("move"); }
    void OnRun() { Note("run"); }
    void OnSRun() { Note("srun"); }
    void OnSelectInactive() { Note("selectinactive"); }
};

class CommandBarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ran().clear();
        auto frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame("Trelvo"));
        Frame = frame.get();
        App.SetMainWnd(std::move(frame));
        Peer = dynamic_cast<HeadlessMainFramePeer*>(Frame->GetMainPeer());
        Template = new CDocTemplate(
            129, "\nModel\nModel\nModel Files (*.trv)\n.trv\nTrelvo.Model\nTrelvo Model",
            [] { return std::make_unique<StandInDoc>(); }, [] { return std::make_unique<CMDIChildWnd>(); },
            [] { return std::make_unique<StandInView>(); });
        App.AddDocTemplate(Template);
    }

    // A new model with one view, shown in the bar as its view's activation does it.
    StandInDoc* OpenModel()
    {
        auto* doc = dynamic_cast<StandInDoc*>(Template->OpenDocumentFile(nullptr));
        EXPECT_NE(doc, nullptr);
        if (doc)
            Bar().AttachDocument(doc);
        return doc;
    }
    static StandInView* ViewOf(CDocument* doc) { return static_cast<StandInView*>(doc->GetViews().front()); }
    CzelResizableDlgBar& Bar() { return Frame->CommandBar; }
    std::vector<CString> ListLines()
    {
        std::vector<CString> lines;
        for (int i = 0; i < Bar().HistoryList.GetCount(); ++i) {
            CString line;
            Bar().HistoryList.GetText(i, line);
            lines.push_back(line);
        }
        return lines;
    }
    // As a menu item does it, then the queued messages.
    void Post(UINT id)
    {
        Frame->PostMessage(WM_COMMAND, id, 0);
        App.PumpPending();
    }
    // As the interpreter does with a word found at "Command: ".
    void Type(const char* word)
    {
        CommandRecord record;
        ASSERT_TRUE(Bar().FindCommand(record, word)) << word;
        Post(record.CommandId);
    }

    trelvo::test::Sandbox Sandbox {"commandbar", trelvo::test::Sandbox::SettingsAndData, true};
    HeadlessDialogHost Host;
    ScopedDialogHost Scope {Host};
    CMainApp App;
    CMainFrame* Frame = nullptr;
    HeadlessMainFramePeer* Peer = nullptr;
    CDocTemplate* Template = nullptr;
};

}  // namespace echotest
