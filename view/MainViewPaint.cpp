// One frame of the model view: status panes, GL state, clear, axis cube, projection, the lists
// in their fixed order, legends.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "document/CMainDoc.h"
#include "document/SharedTables.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelTools/pqException.h"
#include "view/DesignPages.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"

namespace {

// Indexed by AnalysisOptions.ModelType, so the order of the entries matters; WriteStatusPanes
// reads it only for 0 to 7. The Z-up table below must keep the same length and order, as one index
// serves both.
const char* const ModelTypeNames[8] = {
    "3D Frame & Shell (6-DOF)",     "2D Frame (X, Y, OZ)",    "3D Truss (X, Y, Z)", "2D Truss (X, Y)",
    "2D Plate Bending (Z, OX, OY)", "2D Plane Stress (X, Y)", "3D Brick (X, Y, Z)", "2D Grillage (Y, OX, OZ)",
};
// A model whose vertical axis is Z: its plane frames, trusses and grillages keep that plane's DOFs.
const char* const ModelTypeNamesZUp[8] = {
    "3D Frame & Shell (6-DOF)",     "2D Frame (X, Z, OY)",    "3D Truss (X, Y, Z)", "2D Truss (X, Z)",
    "2D Plate Bending (Z, OX, OY)", "2D Plane Stress (X, Y)", "3D Brick (X, Y, Z)", "2D Grillage (Z, OX, OY)",
};

const char* const DiagramComponentShortNames[6] = {"Vx", "Vy", "Vz", "Mx", "My", "Mz"};

// The emptiness test comes first because element 0 of an empty vector must not be read. Eigen
// results do not count here; WriteStatusPanes tests for them separately.
bool HasStaticResults(const CMainDoc& doc)
{
    return !doc.CombinationResults.empty() && !doc.CombinationResults[0].NodalDisplacements.empty();
}

}  // namespace

void CMainView::OnPaint()
{
    fwgl::GLViewPeer* peer = GetGLPeer();
    if (!peer)
        return;
    // Commands call the paint directly; the widget shows only what its own paint draws.
    if (!peer->IsPainting()) {
        peer->RepaintNow();
        return;
    }
    PaintFrame();
}

// Called by PaintFrame after the combination index has been clamped, which the unchecked lookup of
// the case label relies on. A view whose document is not the active child leaves the panes alone.
void CMainView::WriteStatusPanes()
{
    IMainViewHost* host = GetMainViewHost();
    CMainDoc* doc = GetDocument();
    if (!host || !doc || !IsActiveChildDocument())
        return;
    // The units every typed value is taken in, beside what the model is: a new model's inches
    // and pounds are otherwise nowhere to be seen.
    const int type = doc->AnalysisOptions.ModelType;
    // Type 1 with a nonzero VerticalAxis gives "2D Frame (X, Z, OY)"; a type outside 0 to 7 gives
    // an empty text, and then the units stand without the separator.
    CString typeText = type >= 0 && type < 8 ? (doc->VerticalAxis != 0 ? ModelTypeNamesZUp : ModelTypeNames)[type] : "";
    const std::string force = ModelUnitName(*doc, UNIT_FORCE), length = ModelUnitName(*doc, UNIT_LENGTH);
    if (!force.empty() && !length.empty())
        typeText += CString(typeText.IsEmpty() ? "" : "  |  ") + "Units: " + force.c_str() + ", " + length.c_str();
    host->SetStatusPaneText(PANE_MODEL_TYPE, typeText);

    CString caseText;
    if (!doc->LoadCombinations.empty()) {
        // The prefix names the diagram component, so component 4 puts "My - " before the label. It
        // is left out without static results, for scope 2 and for a component outside 0 to 5.
        if (HasStaticResults(*doc) && Settings.DiagramScope != 2 && Settings.DiagramComponent >= 0
            && Settings.DiagramComponent < 6)
            caseText = CString(DiagramComponentShortNames[Settings.DiagramComponent]) + " - ";
        caseText += doc->LoadCombinations[Settings.ResultCombinationIndex].Label.c_str();
    }
    host->SetStatusPaneText(PANE_CURRENT_CASE, caseText);
    host->SetStatusPaneText(PANE_SOLVED,
                            HasStaticResults(*doc) || !doc->EigenResults.empty() ? "Solved" : "Not Solved");
}

void CMainView::PaintFrame()
{
    CMainDoc* doc = GetDocument();
    fwgl::GLViewPeer* peer = GetGLPeer();
    if (!doc || !peer)
        return;
    const int combinations = static_cast<int>(doc->LoadCombinations.size());
    // With three combinations an index of 5 becomes 2. None at all is handled apart, since
    // std::clamp is undefined when its upper bound lies below the lower one.
    Settings.ResultCombinationIndex =
        combinations == 0 ? 0 : std::clamp(Settings.ResultCombinationIndex, 0, combinations - 1);
    // Written before the context is asked for, so the panes are brought up to date even when
    // nothing can be drawn.
    WriteStatusPanes();

    if (!HasContext() || !peer->MakeCurrent())
        return;
    SetupGlState();
    const COLORREF bg = doc->ColorTable[0];
    // A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128/255 and blue 1.
    glClearColor((bg & 0xFF) / 255.0f, ((bg >> 8) & 0xFF) / 255.0f, ((bg >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (Settings.ContourColourCount != 8 && Settings.ContourColourCount != 16)
        Settings.ContourColourCount = 16;
    // As unsigned, a negative mode becomes a huge number, so one comparison rejects both -1 and 5
    // and keeps 0 to 4.
    if (static_cast<unsigned>(Settings.ContourSignMode) > 4)
        Settings.ContourSignMode = 0;

    // A failing step ends the frame; its text is shown once, not on every repaint.
    try {
        // The cube loads its own projection and model view, so it must come before
        // SetupProjection, which replaces both for the lists.
        if (Settings.ShowGlobalAxes)
            DrawAxisCube();
        SetupProjection();
        CallLists();
        if (Settings.ShowContourLegend) {
            glDisable(GL_LIGHTING);
            glColor3d(0.9, 0.9, 0.9);
            DrawLegends();
        }
        // CallLists ends with the depth test off for its labels; it is turned on again before the
        // overlays.
        glEnable(GL_DEPTH_TEST);
        pqglCheckError();
    } catch (const pqException& e) {
        ReportOnce(e.GetText());
    }
    // Reached after a caught failure too, so the overlays are still drawn and the context is still
    // released.
    DrawOverlays();
    peer->DoneCurrent();
    ResetOverlaysAfterPaint();
}

// Run for each frame because CallLists leaves blending and the depth test off and the line width
// changed.
void CMainView::SetupGlState()
{
    if (fwgl::GLViewPeer* peer = GetGLPeer())
        peer->MakeCurrent();
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glLineWidth(1.0f);
    // Less-or-equal lets a later line pass at the same depth as a surface already drawn.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    const GLfloat ambient[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Back faces take the back material, which DrawShellsRendered sets differently from the front
    // one.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // Only chooses the side; culling itself is switched on inside the list that DrawBricksRendered
    // compiles.
    glCullFace(GL_BACK);
}

void CMainView::DrawAxisCube()
{
    const int w = std::max(ClientWidth, 1);
    const int h = std::max(ClientHeight, 1);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The shorter side always measures 1: a 1200 by 800 window spans 1.5 by 1, so the cube is not
    // stretched.
    if (w > h)
        glOrtho(0, static_cast<double>(w) / h, 0, 1, -1, 1);
    else
        glOrtho(0, 1, 0, static_cast<double>(h) / w, -1, 1);
    glViewport(-1, -1, w + 2, h + 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    // 60 and 12 are logical pixels: the cube keeps its size on a high-density screen.
    const double m = std::min(w, h);
    const double ratio = DevicePixelRatio();
    // With a shorter side of 800 and a ratio of 2 the offset is 120/800 = 0.15 from the left and
    // bottom edges. Only the rotations follow the model; pan and scale do not move the cube.
    glTranslated(60 * ratio / m, 60 * ratio / m, 0);
    glRotated(Settings.RotX, 1, 0, 0);
    glRotated(Settings.RotY, 0, 1, 0);
    glRotated(Settings.RotZ, 0, 0, 1);
    // The matrix is popped before the exception goes on to PaintFrame; otherwise each failing
    // frame would leave the stack one level deeper.
    try {
        pqglAxisCube(12 * ratio / m, TextFont2d);
    } catch (...) {
        glPopMatrix();
        throw;
    }
    glPopMatrix();
}

void CMainView::SetupProjection()
{
    CMainDoc* doc = GetDocument();
    const int w = std::max(ClientWidth, 1);
    const int h = std::max(ClientHeight, 1);
    // A half size of zero or less would give an empty or inverted view volume, so 2.0 stands in.
    const double a = Settings.HalfSize > 0 ? Settings.HalfSize : 2.0;
    const double s = Settings.Scale;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double zmin = doc ? doc->ModelExtents[2] : 0;
    const double zmax = doc ? doc->ModelExtents[5] : 0;
    // The depth range grows with the scale so that zooming in does not clip the model. With s = 1,
    // a = 2 and z from 0 to 500 it is max(200, 1000) = 1000 either way.
    const double e = std::max(100 * s * a, 2 * s * std::max(std::fabs(zmin), std::fabs(zmax)));
    const double r = static_cast<double>(h) / w;
    // The shorter side spans 2a: for 1200 by 800 and a = 2, x runs from -3 to 3 and y from -2 to
    // 2.
    if (w > h)
        glOrtho(-a / r, a / r, -a, a, -e, e);
    else
        glOrtho(-a, a, -a * r, a * r, -e, e);
    glViewport(-1, -1, w + 2, h + 2);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Issued before the scale and the rotations, so the pan acts last on a point: PanX 0.5 moves
    // the picture by half of a, whatever the zoom or rotation.
    glTranslated(a * Settings.PanX, a * Settings.PanY, 0);
    glScaled(s, s, s);
    glRotated(Settings.RotX, 1, 0, 0);
    glRotated(Settings.RotY, 0, 1, 0);
    glRotated(Settings.RotZ, 0, 0, 1);

    // Read back only once every transform is in place, as the grid points below are projected with
    // these copies.
    glGetIntegerv(GL_VIEWPORT, SavedViewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, SavedModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, SavedProjection);

    // Cleared before the early return, so a hidden grid leaves no points from an earlier frame.
    ProjectedGridPoints.clear();
    if (!Settings.ShowDrawingGrid || !doc)
        return;
    CRect client;
    GetClientRect(&client);
    ProjectedGridPoints.reserve(doc->DrawingGridNodes.size());
    for (const pqNd& g : doc->DrawingGridNodes) {
        ProjectedGridPoint p;
        p.Id = g.Id;
        p.Flags = g.Flags;
        gluProject(g.x, g.y, g.z, SavedModelView, SavedProjection, SavedViewport, &p.x, &p.y, &p.z);
        // OpenGL counts window y up from the bottom, the client area down from the top: in a
        // height of 800, 100 becomes 700.
        p.y = client.Height() - p.y;
        ProjectedGridPoints.push_back(p);
    }
}

void CMainView::CallLists()
{
    const bool membersRendered = IsRenderedForm(Settings.RenderOn, Settings.MemberRenderRatio);
    const bool shellsRendered = IsRenderedForm(Settings.RenderOn, Settings.ShellRenderRatio);
    const bool bricksRendered = IsRenderedForm(Settings.RenderOn, Settings.BrickRenderRatio);
    auto call = [this](int slot) {
        // The slot's labels follow its list, so a slot called twice draws its labels twice as
        // well.
        glCallList(ListName(slot));
        LabelBatches[slot].Draw();
    };

    if (Settings.IsoSurfaceMode != 3) {
        glDisable(GL_LIGHTING);
        glColor3d(0.9, 0.9, 0.9);
        call(Settings.ShowPlateDesignContours ? SLOT_RC_PLATE_CONTOURS : SLOT_CONTOURS);
    }
    glDisable(GL_LIGHTING);
    if (!shellsRendered)
        call(SLOT_SHELLS);
    if (!bricksRendered)
        call(SLOT_BRICKS);
    glPointSize(2.0f);
    call(SLOT_DRAWING_GRID);
    glPointSize(static_cast<float>(Settings.GraphicScales[NodePointSize]));
    call(SLOT_NODES);
    // A reference, so a zero width is corrected in the settings themselves; glLineWidth rejects
    // zero.
    double& lineWidth = Settings.GraphicScales[LineWidth];
    if (lineWidth == 0)
        lineWidth = 1.0;
    glLineWidth(static_cast<float>(lineWidth));
    if (!membersRendered)
        call(SLOT_MEMBER_LINES);
    call(SLOT_DRAWING_TRACE);
    call(SLOT_RELEASES);
    call(SLOT_SPRINGS);
    if (!Settings.ShowConcreteEnvelopes)
        call(SLOT_MEMBER_DIAGRAMS);
    call(SLOT_DEFLECTIONS);
    if (Settings.ShowConcreteEnvelopes)
        call(SLOT_RC_ENVELOPES);
    call(SLOT_UNITY_CHECK);
    call(SLOT_CONCRETE_RESULTS);
    glEnable(GL_LIGHTING);
    call(SLOT_SUPPORTS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Faces lit and pushed back, their outlines drawn over them.
    auto rendered = [&](int slot, double r, double g, double b) {
        glEnable(GL_LIGHTING);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The offset moves filled faces slightly away from the viewer and does not touch the
        // line-mode pass, so the outlines win the depth test instead of flickering against the
        // faces.
        glPolygonOffset(1, 1);
        call(slot);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_LIGHTING);
        glColor3d(r, g, b);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        call(slot);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    };
    if (membersRendered)
        rendered(SLOT_MEMBERS_RENDERED, 1, 0, 0);
    if (shellsRendered)
        rendered(SLOT_SHELLS_RENDERED, 1, 1, 1);
    if (bricksRendered)
        rendered(SLOT_BRICKS_RENDERED, 1, 0, 0);

    glDisable(GL_LIGHTING);
    call(SLOT_NODAL_LOADS);
    call(SLOT_MEMBER_LOADS);
    call(SLOT_SURFACE_LOADS);
    // Area loads use the same two steps as the rendered solids: filled and pushed back here, then
    // again as outlines.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    call(SLOT_AREA_LOADS);
    call(SLOT_DIAPHRAGMS);
    call(SLOT_MESH_REGIONS);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColor3d(1, 0, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    call(SLOT_AREA_LOADS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    glDisable(GL_BLEND);
    // Without the depth test the labels show through the model, and a later slot covers an earlier
    // one.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    for (int slot : {SLOT_THERMAL_LOADS, SLOT_CONSTRAINTS, SLOT_NODE_LABELS, SLOT_MEMBER_LABELS, SLOT_RESERVED_19,
                     SLOT_SHELL_LABELS, SLOT_BRICK_LABELS, SLOT_MEMBRANE_RESULTANTS, SLOT_BENDING_RESULTANTS,
                     SLOT_REACTION_LABELS, SLOT_COMMENTS, SLOT_MESH_LABELS})
        call(slot);
}
