// The camera a view starts with, the fit to the model's extents and the zoom history.
#include <cmath>

#include "document/CMainDoc.h"
#include "view/GraphicScaleFit.h"
#include "view/MainView.h"

void CMainView::FitCamera()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->GetRotatedModelExtents(Settings.RotX, Settings.RotY, Settings.RotZ);
    const double* e = doc->ModelExtents;
    double half = std::max(std::fabs(e[3] - e[0]), std::fabs(e[4] - e[1]));
    if (half == 0)
        half = std::fabs(e[5] - e[2]);
    // A model of one point (or none) has no extent to fit: one length unit about the point
    // keeps the view usable instead of dividing by zero.
    if (!(half > 0))
        half = 1.0;
    Settings.HalfSize = half;
    Settings.PanX = -(e[0] + e[3]) / 2 / half * 1.8;
    Settings.PanY = -(e[1] + e[4]) / 2 / half * 1.8;
    Settings.Scale = 1.8;
}

void CMainView::InitCameraFromDocument()
{
    CMainDoc* doc = GetDocument();
    if (!GetSafeHwnd() || !doc)
        return;
    Settings = doc->ViewSetting;
    FitScalesToModel = doc->GetPathName().IsEmpty() && !DefaultScalesSaved();
    for (CView* view : doc->GetViews()) {
        auto* other = dynamic_cast<CMainView*>(view);
        if (other && other != this) {
            Settings = other->Settings;
            FitScalesToModel = other->FitScalesToModel;
            break;
        }
    }
    if (doc->Nodes.empty())
        FitCamera();
}

void CMainView::FitToExtent()
{
    if (CMainDoc* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
    if (GetSafeHwnd())
        FitCamera();
    OnPaint();
}

void CMainView::PushZoomHistory()
{
    pqNamedView v;
    v.PanX = Settings.PanX;
    v.PanY = Settings.PanY;
    v.RotX = Settings.RotX;
    v.RotY = Settings.RotY;
    v.RotZ = Settings.RotZ;
    v.Scale = Settings.Scale;
    v.HalfSize = Settings.HalfSize;
    ZoomHistory.push_back(v);
}
