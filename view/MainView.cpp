/*
 * Carries a model window through creation, GL context, first document, activation, resizing and
 * updates. OnCreate registers the view with the GL peer, whose ContextCreated call makes the list
 * names, contour texture and fonts and then builds the lists; ContextDestroying releases them.
 * Document changes reach OnUpdate as a bit mask that selects the list families to rebuild.
 * DisplayListBase doubles as the sign that a context is ready, so it goes back to 0 whenever the
 * lists go.
 */
#include "view/MainView.h"

#include <GL/gl.h>

#include <cmath>

#include "document/CMainDoc.h"
#include "document/ICommandBar.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/Registry.h"
#include "framework/core/WinApp.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "view/MainViewHost.h"

IMainViewHost* GetMainViewHost()
{
    // Null when there is no main window or it does not implement the interface, so callers test
    // the result.
    return dynamic_cast<IMainViewHost*>(AfxGetMainWnd());
}

void NodeCentroid(const pqNd* nodes, int count, double centre[3])
{
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        sum[0] += nodes[i].x;
        sum[1] += nodes[i].y;
        sum[2] += nodes[i].z;
    }
    // Two nodes at x = 0 and x = 4 give 2. A count of 0 would divide 0 by 0 and yield NaN.
    for (int k = 0; k < 3; ++k)
        centre[k] = sum[k] / count;
}

void PointCentroid(const double (*points)[3], int count, double centre[3])
{
    // Summing apart from 'centre' lets the caller pass one of the points as the output.
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            sum[k] += points[i][k];
    for (int k = 0; k < 3; ++k)
        centre[k] = sum[k] / count;
}

CMainView::CMainView()
{
    InitCameraFromDocument();
}

CMainView::~CMainView()
{
    PickPointCallback = nullptr;
    DeleteFonts();
}

CMainDoc* CMainView::GetDocument() const
{
    // The qualified call reaches the base class; unqualified, this method would call itself. A
    // document of another type gives null.
    return dynamic_cast<CMainDoc*>(CView::GetDocument());
}

int CMainView::OnCreate()
{
    if (CView::OnCreate() == -1)
        return -1;
    // A window without GL (the headless backend of batch runs and tests) shows nothing; a
    // backend that cannot give a GL window a context does not make the window at all.
    if (fwgl::GLViewPeer* peer = GetGLPeer())
        peer->SetClient(this);
    return 0;
}

double CMainView::DevicePixelRatio() const
{
    fwgl::GLViewPeer* peer = GetGLPeer();
    const double ratio = peer ? peer->DevicePixelRatio() : 1.0;
    // Falling back to 1 keeps a missing or zero ratio from scaling the fonts down to nothing.
    return ratio > 0 ? ratio : 1.0;
}

void CMainView::ContextCreated(fwgl::GLContext&)
{
    // A context that replaces another (the window changed parent) starts from nothing: the old
    // names died with their context.
    DisplayListBase = 0;
    ContourTexture = 0;
    DeleteFonts();

    DisplayListBase = glGenLists(DisplayListCount);
    // The new names hold no compiled lists yet, so none may be skipped as kept from the old
    // context.
    Kept.ForgetAll();
    // glGenLists returns 0 on failure. HasContext then stays false, and no texture or fonts are
    // made.
    if (DisplayListBase == 0) {
        ReportOnce("The display lists of the model view could not be created.");
        return;
    }
    glGenTextures(1, &ContourTexture);
    CreateFonts();

    static_assert(sizeof(GLubyte) == 1);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    CString info;
    // glGetString can return null, so each line is added only when its text exists.
    if (renderer)
        info += CString("\n") + renderer;
    if (version)
        info += CString("\nOpenGL ") + version;
    // Two lines per view, not per context: a reparented window keeps its entry.
    if (IMainViewHost* host = GetMainViewHost(); host && !GraphicsInfoAdded) {
        host->AppendGraphicsInfo(info);
        GraphicsInfoAdded = true;
    }

    // A new context is no model change, so a failing builder must not undo the user's last edit.
    RebuildLists(LF_ALL, RebuildCause::ViewCommand);
}

void CMainView::ContextDestroying(fwgl::GLContext&)
{
    FreeContextObjects();
}

void CMainView::FreeContextObjects()
{
    // Needs the context still current. Zeroing the names afterwards makes a second call skip both
    // GL deletions.
    if (DisplayListBase != 0)
        glDeleteLists(DisplayListBase, DisplayListCount);
    DisplayListBase = 0;
    if (ContourTexture != 0)
        glDeleteTextures(1, &ContourTexture);
    ContourTexture = 0;
    DeleteFonts();
}

void CMainView::CreateFonts()
{
    DeleteFonts();
    Registry registry;
    const CString face = registry.GetString("Preferences", "GraphicsFontName", "Arial");
    const int size = registry.GetInt("Preferences", "GraphicsFontSize", 16);
    // The preference is in logical pixels: size 16 at a ratio of 1.5 makes a 24-pixel font.
    const int pixels = static_cast<int>(std::lround(size * DevicePixelRatio()));
    TextFont3d = Font3dCreate(nullptr, face.c_str(), pixels, 0, 0);
    TextFont2d = Font2dCreate(nullptr, face.c_str(), pixels, 0, 0);
    ++FontGeneration;
}

void CMainView::DeleteFonts()
{
    Font3dDelete(TextFont3d);
    TextFont3d = nullptr;
    Font2dDelete(TextFont2d);
    TextFont2d = nullptr;
}

bool CMainView::RecreateFontsAndRebuild()
{
    fwgl::GLViewPeer* peer = GetGLPeer();
    // MakeCurrent is tried last, so an early return leaves no context to release.
    if (!peer || !HasContext() || !peer->MakeCurrent())
        return false;
    CreateFonts();
    peer->DoneCurrent();
    BuildDisplayLists(LF_ALL);
    OnPaint();
    return true;
}

void CMainView::OnSize(UINT, int cx, int cy)
{
    // A repeated size message with unchanged dimensions costs no repaint.
    if (cx == ClientWidth && cy == ClientHeight)
        return;
    ClientWidth = cx;
    ClientHeight = cy;
    Invalidate(FALSE);
    UpdateWindow();
}

void CMainView::OnInitialUpdate()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    // The view takes its own copy, so later changes to its settings do not alter the document's.
    Settings = doc->ViewSetting;
    InitCameraFromDocument();
    // Models written by the link tool carry no camera of their own.
    if (doc->ProductVersionText.Find("Oxbrell") >= 0) {
        // The angles come before the fit, because the fit measures the model's extents as rotated.
        Settings.RotX = 45;
        Settings.RotY = -30;
        FitCamera();
    }
    RebuildLists(LF_ALL, RebuildCause::ViewCommand);
    // Calling the base version directly avoids this class's OnUpdate, which would rebuild every
    // list a second time.
    CView::OnUpdate(nullptr, LF_ALL, nullptr);
    UpdateWindow();
}

void CMainView::OnActivateView(BOOL activate, CView* activatedView, CView* deactivatedView)
{
    if (activate) {
        CMainDoc* doc = GetDocument();
        if (ICommandBar* bar = FindCommandBar(); bar && doc)
            bar->AttachDocument(doc);
        // Views of one document can show different combinations, so the combo is refilled with
        // this view's own index.
        if (IMainViewHost* host = GetMainViewHost(); host && doc)
            host->FillLoadCombinationCombo(doc->LoadCombinations, Settings.ResultCombinationIndex);
        OnPaint();
    }
    CView::OnActivateView(activate, activatedView, deactivatedView);
}

void CMainView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // Keeps the low 32 bits of a possibly 64-bit hint: both -1 and 0xFFFFFFFF become -1, which
    // selects all families.
    const int mask = static_cast<int>(static_cast<uint32_t>(hint & 0xFFFFFFFF));
    // Runs for every hint, even 0, and before the rebuild, so picking cannot use positions from
    // the old model.
    InvalidatePickCaches();
    RebuildLists(mask, RebuildCause::ModelChange);
    CView::OnUpdate(sender, hint, hintObject);
    if (hint != 0)
        UpdateWindow();
}

const CommandMap& CMainView::GetCommandMap() const
{
    // Built on the first call and shared by all views; it adds no handlers of its own to the
    // display chain.
    static const CommandMap map(DisplayCommandMap(), {});
    return map;
}

BOOL CMainView::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    CommandEcho(FindCommandBar(), "CMainView", id, code, info);
    return CView::OnCmdMsg(id, code, extra, info);
}

void CMainView::ReportOnce(const std::string& text)
{
    // The text is recorded before the box opens, so a repaint while the box is up does not open
    // another.
    if (ReportedTexts.insert(text).second)
        AfxMessageBox(text.c_str(), MB_OK);
}

bool CMainView::IsActiveChildDocument() const
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    // True for each view of the active document, while IsActiveView holds for the active view
    // alone.
    return child && GetDocument() && child->GetActiveDocument() == CView::GetDocument();
}

bool CMainView::IsActiveView() const
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    return child && child->GetActiveView() == this;
}

std::vector<CMainView*> AllMainViews()
{
    // The pointers are not owned and last only as long as their views; without an application
    // object the list is empty.
    std::vector<CMainView*> views;
    CWinApp* app = AfxGetApp();
    if (!app)
        return views;
    for (CDocTemplate* t : app->GetDocTemplates())
        for (CDocument* d : t->GetDocuments())
            for (CView* v : d->GetViews())
                if (auto* view = dynamic_cast<CMainView*>(v))
                    views.push_back(view);
    return views;
}
