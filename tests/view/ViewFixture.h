#pragma once
// A program in miniature for the model view: the model template (CMainDoc, child frame,
// CMainView) in an application whose main frame is a view host with a real toolbar selector,
// on the offscreen window backend, so views paint for real and are read back as pixels.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "document/ICommandBar.h"
#include "framework/core/CommandBars.h"
#include "framework/core/DialogHost.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/WinApp.h"
#include "framework/gl/OffscreenViewBackend.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelTools/pqException.h"
#include "tests/support/Sandbox.h"
#include "view/AutoSave.h"
#include "view/LoadCombinationSelector.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"

namespace viewtest {

// A model view that logs the slots it builds and can be told to fail in one of them or to
// draw a test shape there.
class LoggingView : public CMainView {
public:
    std::vector<int> Built;
    int ThrowInSlot = -1;
    int Paints = 0;
    // slot -> colour of a full-window quad drawn there (x, y in -1..1 of the model plane)
    std::map<int, COLORREF> Quads;
    // slot -> a horizontal line along y = 0 from x = -1 to 1
    std::vector<int> Lines;

    void OnPaint() override
    {
        if (GetGLPeer() && GetGLPeer()->IsPainting())
            ++Paints;
        CMainView::OnPaint();
    }

protected:
    void BuildList(int slot, GLuint name) override
    {
        Built.push_back(slot);
        if (slot == ThrowInSlot)
            throw pqException("cannot draw this");
        if (auto it = Quads.find(slot); it != Quads.end()) {
            Kept.Forget(slot);
            glNewList(name, GL_COMPILE);
            const COLORREF c = it->second;
            glColor3ub(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            glRectd(-1, -1, 1, 1);
            glEndList();
            return;
        }
        for (int s : Lines)
            if (s == slot) {
                Kept.Forget(slot);
                glNewList(name, GL_COMPILE);
                glColor3d(1, 1, 1);
                glBegin(GL_LINES);
                glVertex3d(-1, 0, 0);
                glVertex3d(1, 0, 0);
                glEnd();
                glEndList();
                return;
            }
        CMainView::BuildList(slot, name);
    }
};

// A command bar that keeps what reaches it.
class RecordingBar : public ICommandBar {
public:
    std::vector<CString> Lines;
    CMainDoc* Attached = nullptr;
    void AddHistoryLine(const CString& line) override { Lines.push_back(line); }
    CString GetCommandText() const override { return "Command: "; }
    CString GetPrompt() const override { return "Command: "; }
    void AttachDocument(CMainDoc* document) override { Attached = document; }
    CMainDoc* GetAttachedDocument() override { return Attached; }
    int SetPromptCalls = 0;
    void SetPrompt(const CString&) override { ++SetPromptCalls; }
    int FindCommand(CommandRecord&, const CString&) const override { return 0; }
    const CommandKeywordMap& GetKeywordMap() const override
    {
        static const CommandKeywordMap map = [] {
            CommandKeywordMap m;
            BuildCommandMap(m);
            return m;
        }();
        return map;
    }
    bool IsBarVisible() const override { return true; }
};

// The main frame as the views see it: status panes, the toolbar selector, the command bar.
class HostFrame : public CMDIFrameWnd, public IMainViewHost, public ICommandBarOwner {
public:
    RecordingBar Bar;
    ICommandBar* GetCommandBar() override { return &Bar; }
    std::map<int, CString> Panes;
    int PaneWrites = 0;
    CString GraphicsInfo;
    CAutoSave AutoSave;

    int OnCreate() override
    {
        CToolBarDesc bar;
        bar.id = 0xE800 + 1;
        bar.caption = "Standard";
        bar.buttons = {CToolBarButtonDesc::Button(ID_SAVE, "Save"),
                       CToolBarButtonDesc::Button(ID_LOADCOMB_PLACEHOLDER, "Load Combination")};
        if (!InstallLoadCombinationCombo(bar))
            return -1;
        return AddToolBar(bar) ? 0 : -1;
    }
    void SetStatusPaneText(int pane, const CString& text) override
    {
        Panes[pane] = text;
        ++PaneWrites;
    }
    void FillLoadCombinationCombo(const std::vector<pqLoadComb>& combinations, int current) override
    {
        ::FillLoadCombinationCombo(FindToolBarCombo(ID_LOADCOMB_COMBO), combinations, current);
    }
    void AppendGraphicsInfo(const CString& text) override { GraphicsInfo += text; }
    BOOL OnToolBarComboNotify(UINT id, UINT code, IComboBoxPeer& combo) override
    {
        if (id == ID_LOADCOMB_COMBO && code == CBN_SELCHANGE)
            SelectLoadCombination(*this, combo.GetCurSel());
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override
    {
        if (id == 0)
            AutoSave.SaveAll(AllModelDocuments());
    }
    HeadlessComboBoxPeer* Combo() const
    {
        return dynamic_cast<HeadlessComboBoxPeer*>(FindToolBarCombo(ID_LOADCOMB_COMBO));
    }
};

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        Backend.ViewWidth = 200;
        Backend.ViewHeight = 150;
        SetWindowBackend(&Backend);
        auto frame = std::make_unique<HostFrame>();
        ASSERT_TRUE(frame->LoadFrame("Trelvo"));
        Frame = frame.get();
        App.SetMainWnd(std::move(frame));
        Models = new CDocTemplate(
            129, "\nModel\nModel\nTrelvo Files (*.trv)\n.trv\nTrelvo.Doc\nTrelvo Model",
            [] { return std::make_unique<CMainDoc>(); }, [] { return std::make_unique<CMDIChildWnd>(); },
            [] { return std::make_unique<LoggingView>(); });
        App.AddDocTemplate(Models);
    }
    void TearDown() override
    {
        App.CloseAllDocuments(TRUE);
        SetWindowBackend(nullptr);
    }

    // A new model with a plain look: black background, grid colour white, no axes.
    CMainDoc* NewModel()
    {
        auto* doc = dynamic_cast<CMainDoc*>(Models->OpenDocumentFile(nullptr));
        EXPECT_NE(doc, nullptr);
        if (doc) {
            doc->ColorTable[0] = 0x000000;
            doc->ColorTable[1] = 0xFFFFFF;
            // The lists are judged at the scales each test gives them, as a model read from a
            // file keeps its own.
            for (CView* view : doc->GetViews())
                if (auto* model = dynamic_cast<CMainView*>(view))
                    model->FitScalesToModel = false;
        }
        return doc;
    }
    CMainDoc* OpenModel(const std::string& path)
    {
        return dynamic_cast<CMainDoc*>(Models->OpenDocumentFile(path.c_str()));
    }
    static LoggingView* ViewOf(CDocument* doc, std::size_t i = 0)
    {
        return dynamic_cast<LoggingView*>(doc->GetViews().at(i));
    }
    static fwgl::GLImage Grab(CMainView* view) { return view->GetGLPeer()->GrabImage(); }
    // A camera on the model plane's -2 .. 2 square, without the drawing grid and the axes.
    static void PlainCamera(CMainView* view)
    {
        view->Settings.PanX = view->Settings.PanY = 0;
        view->Settings.HalfSize = 0;
        view->Settings.Scale = 1;
        view->Settings.ShowDrawingGrid = false;
        view->Settings.ShowGlobalAxes = false;
    }
    static void Activate(CMainView* view)
    {
        if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
            child->MDIActivate();
    }
    int MessageBoxes() const
    {
        int n = 0;
        for (const auto& r : Host.Records())
            n += r.kind == HeadlessDialogHost::Record::Kind::MessageBox;
        return n;
    }

    fwgl::OffscreenWindowBackend Backend;
    HeadlessDialogHost Host;
    ScopedDialogHost HostScope {Host};
    CWinApp App {"Trelvo"};
    HostFrame* Frame = nullptr;
    CDocTemplate* Models = nullptr;
};

// Every pixel that is not black, as a bounding box in image coordinates (top-down).
struct Box {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    bool Empty() const { return Right < 0; }
};
inline Box Drawn(const fwgl::GLImage& image, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
{
    Box b;
    if (x1 < 0)
        x1 = image.Width;
    if (y1 < 0)
        y1 = image.Height;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.Pixel(x, y) & 0xFFFFFF) {
                b.Left = std::min(b.Left, x);
                b.Right = std::max(b.Right, x);
                b.Top = std::min(b.Top, y);
                b.Bottom = std::max(b.Bottom, y);
            }
    return b;
}

}  // namespace viewtest
