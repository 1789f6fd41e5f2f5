// The view's render commands (Render Options, Quick Render), the diaphragm and mesh-model
// toggles, the comments of the model and the OpenGL driver's identification.
#include "document/CMainDoc.h"
#include "framework/core/WinApp.h"
#include "libs/zelTrelvoDlgs/CCommentDataDlg.h"
#include "libs/zelTrelvoDlgs/CRenderDlg.h"
#include "view/MainView.h"
#include "view/OpenGLInfo.h"

namespace {

// The ColorTable entry "Spreadsheet Alternate Background".
constexpr int ColorSpreadsheetAlternate = 48;
// What Quick Render draws of each kind when every render ratio is 0.
constexpr double QuickRenderRatio = 0.8;
// The element families that have a rendered form.
constexpr int RenderFamilies = LF_MEMBERS | LF_SHELL3_SELECTION | LF_SHELLS | LF_BRICKS;

}  // namespace

void CMainView::OnRenderOptions()
{
    CRenderDlg dlg(this);
    dlg.RenderOn = Settings.RenderOn;
    dlg.MemberPercent = Settings.MemberRenderRatio * 100;
    dlg.ShellPercent = Settings.ShellRenderRatio * 100;
    dlg.BrickPercent = Settings.BrickRenderRatio * 100;
    dlg.ShellThickness = Settings.RenderShellThickness;
    dlg.MemberTransparency = Settings.MemberTransparency;
    dlg.ShellTransparency = Settings.ShellTransparency;
    dlg.BrickTransparency = Settings.BrickTransparency;
    if (dlg.DoModal() != IDOK)
        return;
    Settings.RenderOn = dlg.RenderOn;
    Settings.MemberRenderRatio = dlg.MemberPercent / 100;
    Settings.ShellRenderRatio = dlg.ShellPercent / 100;
    Settings.BrickRenderRatio = dlg.BrickPercent / 100;
    Settings.RenderShellThickness = dlg.ShellThickness;
    Settings.MemberTransparency = dlg.MemberTransparency;
    Settings.ShellTransparency = dlg.ShellTransparency;
    Settings.BrickTransparency = dlg.BrickTransparency;
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(RenderFamilies);
    OnPaint();
}

void CMainView::OnQuickRender()
{
    CMainDoc* doc = GetDocument();
    const bool on = Settings.RenderOn != 0;
    const bool thick = Settings.RenderShellThickness != 0;
    if (doc->Shell4s.empty()) {
        Settings.RenderOn = on ? 0 : 1;
    } else if (on && !thick) {
        // lines, rendered, rendered with shell thickness, lines again
        Settings.RenderShellThickness = 1;
    } else if (on && thick) {
        Settings.RenderOn = 0;
        Settings.RenderShellThickness = 0;
    } else {
        Settings.RenderOn = 1;
        Settings.RenderShellThickness = 0;
    }
    if (Settings.MemberRenderRatio == 0 && Settings.ShellRenderRatio == 0 && Settings.BrickRenderRatio == 0) {
        Settings.MemberRenderRatio = QuickRenderRatio;
        Settings.ShellRenderRatio = QuickRenderRatio;
        Settings.BrickRenderRatio = QuickRenderRatio;
    }
    doc->SetModifiedFlag(TRUE);
    BuildDisplayLists(RenderFamilies);
    OnPaint();
}

void CMainView::OnDiaphragmRender()
{
    Settings.ShowDiaphragms = Settings.ShowDiaphragms == 0 ? 1 : 0;
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_DIAPHRAGMS);
    OnPaint();
}

void CMainView::OnViewMeshModel()
{
    Settings.ShowMeshModel = Settings.ShowMeshModel == 0 ? 1 : 0;
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_MESH_REGIONS | LF_LABELS);
    OnPaint();
}

void CMainView::OnComments()
{
    CMainDoc* doc = GetDocument();
    CCommentDataDlg dlg(this);
    dlg.AlternateRowColor = doc->ColorTable[ColorSpreadsheetAlternate];
    dlg.UnitIds = doc->Units.UnitIds;
    dlg.Comments = &doc->CommentList;
    if (dlg.DoModal() != IDOK)
        return;
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr, LF_LABELS);
}

void CMainView::ShowOpenGLInfo()
{
    fwgl::GLViewPeer* peer = GetGLPeer();
    // A window that has never painted has no context yet: one paint makes it.
    if (peer && !HasContext())
        peer->RepaintNow();
    OpenGLInfo info;
    if (!peer || !ReadOpenGLInfo(*peer, info)) {
        AfxMessageBox("This view has no OpenGL context to ask.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The context is released before the box: the box's own loop may paint the view.
    AfxMessageBox(OpenGLInfoText(info).c_str(), MB_OK | MB_ICONINFORMATION);
}
