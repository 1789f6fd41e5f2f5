#pragma once
// The model view: one OpenGL window of a model document. It keeps its own camera and display
// settings, draws the model from 39 display lists that it rebuilds family by family when the
// document announces a change (OnUpdate), and writes the status panes of the active model.
//
// The lists, the contour texture and the fonts live in the window's GL context; the peer says
// when a context appears (ContextCreated: everything is made and built) and when it goes
// (ContextDestroying: freed). Sizes are device pixels, as the peer gives them.
//
// Failures: a list builder's pqException is shown and the model repaired (undoing the last
// change only when the rebuild follows a model change); a paint's pqException is shown once
// per distinct text and the frame ends early; a missing displacement draws undeformed.
#include <GL/gl.h>

#include <array>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "document/CommandEcho.h"
#include "document/ModelView.h"
#include "document/PointPickView.h"
#include "document/ViewSetting.h"
#include "framework/core/GdiImage.h"
#include "framework/core/View.h"
#include "framework/gl/GLViewPeer.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqMeshRecords.h"
#include "libs/zelTools/pqModelRecords.h"
#include "libs/zelTools/pqResultRecords.h"
#include "libs/zelTools/pqSectAISC.h"
#include "libs/zelTrelvoDlgs/CLoadDiagramDlg.h"
#include "view/AssignTool.h"
#include "view/DisplayLists.h"
#include "view/KeptLists.h"
#include "view/Picking.h"
#include "view/RubberBand.h"
#include "view/ViewPrinting.h"

class CMainDoc;
class CRectTrackerEx;
class DiagramLabels;
class pqglLineTracker;
struct pqFont2d;
struct pqFont3d;

// Mean of the first 'count' nodes, and of 'count' points (x, y, z each); count >= 1.
void NodeCentroid(const pqNd* nodes, int count, double centre[3]);
void PointCentroid(const double (*points)[3], int count, double centre[3]);

// The 12 edges of a brick from its 8 node records in node order, as 24 edge end points:
// 1-2, 2-3, 3-4, 4-1, 5-6, 6-7, 7-8, 8-5, 2-6, 1-5, 4-8, 3-7. Gives the count, 12.
int GetBrickEdges(double points[24][3], const pqNd* nodes);

// Steel table records in ascending order of their names compared without regard to case.
void SortSectionsByName(std::vector<pqSect_AISC>::iterator first, std::vector<pqSect_AISC>::iterator last);

// A drawing-grid point in window coordinates: x, y counted from the top, depth.
struct ProjectedGridPoint {
    int32_t Id = 0;
    uint32_t Flags = 0;
    double x = 0, y = 0, z = 0;
};

class CMainView : public CView, public IModelView, public IInteractionView, public IPointPickView,
                  public fwgl::GLViewClient {
public:
    CMainView();
    ~CMainView() override;

    static std::unique_ptr<CView> CreateObject() { return std::make_unique<CMainView>(); }

    CMainDoc* GetDocument() const;
    fwgl::GLViewPeer* GetGLPeer() const { return dynamic_cast<fwgl::GLViewPeer*>(GetViewPeer()); }
    Kind GetViewKind() const override { return Kind::OpenGL; }
    ViewSetting& GetViewSetting() override { return Settings; }
    int GetMouseMode() const override { return MouseMode; }
    void WaitForPointPick(std::function<void()> callback, const CString& prompt) override;

    // --- framework -------------------------------------------------------------------------
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activatedView, CView* deactivatedView) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    // WM_PAINT, and the direct "repaint now" of commands: outside the window's own paint it
    // asks the peer to paint at once.
    void OnPaint() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override;

    // --- GL context (the peer's calls) -----------------------------------------------------
    void ContextCreated(fwgl::GLContext& context) override;
    void ContextDestroying(fwgl::GLContext& context) override;
    void Paint(fwgl::GLContext& context) override { }

    // --- paint cycle -----------------------------------------------------------------------
    void SetupGlState();
    void SetupProjection();

    // --- display lists ---------------------------------------------------------------------
    // Rebuilds the families of 'mask' (-1 all, 0 none) as a view command does: a builder's
    // failure is shown and the model repaired, without undoing anything.
    virtual void BuildDisplayLists(int mask);
    // The list name of a slot (0 while no context has been seen).
    GLuint ListName(int slot) const { return DisplayListBase ? DisplayListBase + slot : 0; }
    bool HasContext() const { return DisplayListBase != 0; }

    // --- camera ----------------------------------------------------------------------------
    void InitCameraFromDocument();
    void FitToExtent();
    void PushZoomHistory();
    // The fit: the camera's rotated model extents fill 90 % of the shorter window side.
    void FitCamera();

    // --- fonts -----------------------------------------------------------------------------
    // Deletes and makes both fonts again from the preferences (the context must be current).
    void CreateFonts();
    void DeleteFonts();
    // Makes the context current, remakes the fonts, rebuilds everything and repaints; false
    // when the window has no context yet (its first paint makes the fonts).
    bool RecreateFontsAndRebuild();

    // Device pixels of one logical pixel of the window.
    double DevicePixelRatio() const;

    // --- navigation, capture and animation (MainViewNavigation.cpp, ViewCapture.cpp,
    //     ResponseAnimation.cpp) --------------------------------------------------------------
    const CommandMap& GetCommandMap() const override;
    // The handlers of the camera, capture and animation commands, on CView's table.
    const CommandMap& NavigationCommandMap() const;
    // Moves the picture so that window point p comes to 'centre' and zooms by 'factor' about
    // it (points in pixels, y from the top); the scale is capped like Zoom In's.
    void ZoomAboutPoint(double factor, CPoint centre, CPoint p);
    void OnZoomExtent();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomPrevious();
    void OnRotateStep(UINT id);
    void OnPanStep(UINT id);
    void OnPresetView(UINT id);
    // Front, Right and Top, or Back, Left and Bottom while Ctrl is held.
    void OnPresetViewButton(UINT id);
    void OnNamedViews();
    void OnZoomObject();
    // Zoom Object's rounds for an element of 'count' nodes: at most five, each projecting the
    // nodes with the camera so far and zooming their centre to 'centre' until it sits there.
    void ZoomToElement(const pqNd* nodes, int count, CPoint centre);
    void OnRestoreModel();
    void OnMouseModeCommand(UINT id);
    void OnUpdateMouseMode(CCmdUI* ui);
    // One zoom step per message about the cursor, whatever the wheel's delta.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    // --- mouse and keyboard in the view (MainViewMouse.cpp) ----------------------------
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    // Every node at its window position (y from the top) and depth, with the matrices the
    // last paint saved.
    std::vector<pqNd> ProjectNodes() const;
    // The clicks of the selection and line-select modes and of pick-a-point.
    void SelectionClick(CPoint point);
    void LineSelectClick(CPoint point);
    void PickPointClick(CPoint point);
    void ZoomWindowClick(CPoint point);
    void PanScreenClick(CPoint point);
    // Asks to show the model undeformed when it is drawn deformed; true when the click must stop.
    bool DeformedShapeGuard();
    CPoint MouseAnchor;
    int MiddleDrag = 0;
    // The cursor of the mode (the pan cursor while the middle button pans); in the real-time
    // modes also the prompt "Command: ", set only when it is not already shown.
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    // Query (mode 12): the entity under the click shows selected while its results dialog is up.
    void QueryClick(CPoint point);
    void ShowQueryResults(CMainDoc* doc, int tableNumber, int32_t id);
    // --- drawing pick, object snap and overlays (MainViewSnap.cpp, MainViewOverlay.cpp) ----
    // Switches of the object snap: entry k snaps to the points dividing a member into k + 2
    // equal parts; the perpendicular foot from the node picked last.
    int32_t SnapFractionFlags[8] = {};
    int32_t SnapPerpendicular = 0;
    RubberBandState RubberBand;
    // The overlay picture of the marker and the band lines, drawn at the end of every paint.
    OverlayPicture Overlay;
    bool OverlayOnScreen = false;
    // The band of a drag in progress (box or line), drawn at the end of every paint.
    DragBand Drag;
    const CommandMap& SnapCommandMap() const;
    void OnSnapFraction(UINT id);
    void OnUpdateSnapFraction(CCmdUI* ui);
    void OnClearSnapPoints();
    void OnSnapPerpendicular();
    void OnUpdateSnapPerpendicular(CCmdUI* ui);
    // What a click or the cursor at 'point' would snap to (nothing found: Kind None).
    SnapTarget FindSnapTarget(const std::vector<pqNd>& projected, CPoint point) const;
    // Modes 8 to 11, 13, 14 and 30: one node for the running drawing command or measurement.
    void DrawingPickClick(CPoint point);
    void DistancePickClick(CPoint point);
    // Every mouse move over the active model: the snap text in pane 2, the marker and the band.
    void UpdateSnapReadout(CPoint point);
    void UpdateSnapMarker(const CRect& client, const SnapTarget& snap);
    void UpdateRubberBand(const CRect& client, CPoint cursor);
    void DrawXorSnapMarker(int x, int y);
    void DrawXorLine(int x1, int y1, int x2, int y2);
    // A repaint removes the overlays (a right click leaving a mode, a band no longer wanted).
    void EraseOverlaysByRepaint();
    // The paint's last steps: the overlays and the drag band on top, then the reset.
    void DrawOverlays();
    void ResetOverlaysAfterPaint();
    // The drag of a selection box, zoom window, pan vector or line shows while it lasts.
    void BeginDragBand(DragBand::Kind kind, CPoint press, bool crossingDashed);
    void EndDragBand();
    bool TrackBand(CRectTrackerEx& tracker, CPoint press, DragBand::Kind kind, bool crossingDashed);
    bool TrackBand(pqglLineTracker& tracker, CPoint press, DragBand::Kind kind, bool crossingDashed);
    // The projected nodes of the last projection, kept until the matrices or the model change.
    mutable std::vector<pqNd> ProjectedCache;
    mutable bool ProjectedCacheValid = false;
    mutable double ProjectedCacheKey[37] = {};
    // Where each member's end nodes stand in the node list, kept until the model changes.
    const BeamEndIndexList& CachedBeamEnds() const;
    mutable BeamEndIndexList BeamEndCache;
    mutable bool BeamEndCacheValid = false;
    // A model change: the kept projection and member ends are made afresh when next needed.
    void InvalidatePickCaches();
    // The selection as a whole: modes, freeze and thaw, orphaned nodes, all/none/flip.
    const CommandMap& SelectionCommandMap() const;
    void OnWindowPointSelect();
    void OnLineSelect();
    void OnUpdateSelectMode(CCmdUI* ui);
    void OnFreezeSelected();
    void OnFreezeAllExceptSelected();
    void OnThaw();
    void OnSelectOrphanedNodes();
    void OnSelectAll();
    void OnUnselectAll();
    void OnFlipSelection();
    // Saves the window's picture as the first free "<base>_<n>.jpg" and lists it in the model.
    void CaptureCurrentImage();
    void OnResponseAnimation();
    void OnUpdateResponseAnimation(CCmdUI* ui);
    // The animation's tick (timer 1): one step of AnimationFactor, every list rebuilt, a frame.
    void OnTimer(UINT_PTR id) override;
    // True while a tick rebuilds; a tick arriving meanwhile (a message box pumps the loop) is
    // dropped.
    bool AnimationTickRunning = false;

    // --- display commands: result and display dialogs, toggles, render, comments
    //     (MainViewDisplayCommands*.cpp), labels (MainViewLabelCommands.cpp) ------------------
    // The display and label handlers, chained after the print commands.
    const CommandMap& DisplayCommandMap() const;
    const CommandMap& LabelCommandMap() const;
    void OnGraphicScales();
    void OnContourDiagram();
    void OnRcPlateEnvelopeContour();
    void OnShearMomentDiagram();
    // The apply step of the Shear & Moment dialog: stores the values without marking the
    // document modified, rebuilds and repaints; returns 1.
    int ApplyShearMomentDiagram(int component, int showUnits, int showValues, int centreEndValues, int sizeSlider,
                                int combination, int scope);
    void OnRcMemberEnvelopeDiagram();
    void OnDeflectionDiagram();
    void OnModeShape();
    void OnUnityCheck();
    void OnDrawingGrid();
    void OnGlobalAxes();
    void OnContourLegend();
    void OnRedraw();
    void OnQuickContour();
    void OnQuickShearMoment();
    void OnUpdateDisplayToggle(CCmdUI* ui);
    void OnRenderOptions();
    void OnQuickRender();
    void OnDiaphragmRender();
    void OnViewMeshModel();
    void OnComments();
    // The driver's vendor, renderer and version and the GLU version, read through the view's
    // context, in an information box.
    void ShowOpenGLInfo();
    // A plain choice shows only label 'index' of its group; with Ctrl held it is added.
    void SetNodeLabel(int index);
    void SetMemberLabel(int index);
    void SetShellLabel(int index);
    void OnLabelCommand(UINT id);
    void OnUpdateLabelCommand(CCmdUI* ui);
    void OnAnnotateMesh(UINT id);
    void OnUpdateAnnotateMesh(CCmdUI* ui);
    void OnAnnotate();
    void OnClearAnnotations();

    // --- geometry: the deflected member curve (deflection diagram, rendered members) -------
    using CurvePoint = std::array<double, 3>;
    // The polyline of 'member' deflected by its force stations: node 1 at DeformedNodes, each
    // station at its relative x moved 'scale' times its deflection (DeflectionCurve 2 local y,
    // 3 local z, else the resultant), node 2. 'direction' is the offset direction (the last
    // station's for the resultant); the extreme value is the station deflection of largest
    // magnitude (0 without stations) at curve point 'extremeIndex' (0 when station 0 holds it).
    // First and last index bound the central MemberRenderRatio of the positions. A missing
    // node throws pqException.
    void ComputeDeflectedMemberCurve(std::vector<CurvePoint>& curve, int& firstIndex, int& lastIndex,
                                     int& extremeIndex, double& extremeValue, double direction[3],
                                     const pqBmVMD& forces, const pqBm& member, double scale) const;

    // --- command line and interactive drawing (MainViewInput.cpp, MainViewDrawing.cpp) ----
    // The command bar's Enter (33200): reads the text after the prompt by the prompt's state.
    // A typing error writes one history line and changes nothing else.
    void RunCommandLine();
    // A node has just been appended to the document's PickedNodes (`created`: and to the
    // model): builds the element of the running drawing mode once enough nodes are there. A
    // model change is announced only when a node or an element was made; a pick that makes
    // nothing only redraws the drawing trace (no modified mark, no undo checkpoint, results kept).
    // An area load without a valid load case is not added: a history line says so and nothing
    // is announced for it.
    void FeedPickedNode(bool created);
    void RepeatLastCommand();
    void CancelCommand();
    void EnterSelectMode();
    void OnDrawNode();
    void OnDrawMember();
    void OnDrawShell4();
    void OnDrawBrick();
    void OnDrawAreaLoads();
    void OnDiaphragms();
    void OnQuickMember();
    void OnQuickShell4();
    void OnQuickBrick();
    void OnDistance();
    void OnDistanceBetweenTwoNodes();
    void OnUpdateDistanceBetweenTwoNodes(CCmdUI* ui);
    // The command-line handlers, chained after the navigation ones.
    const CommandMap& InputCommandMap() const;

    // --- load, release, diaphragm, mesh-model and label lists ------------------------------
    // Loads take their case's colour and are drawn only for the cases shown; none of the load,
    // release and diaphragm lists draws while deformed member lines are hidden. Labels follow
    // LabelFlags (numbered as AnnotationItemTable). A missing node, property or criteria
    // record throws pqException; a mesh curve or point missing from the mesh model is skipped.
    void DrawNodalLoads(GLuint name);
    void DrawMemberLoads(GLuint name);
    void DrawShellSurfaceLoads(GLuint name);
    void DrawThermalLoads(GLuint name);
    void DrawAreaLoads(GLuint name);
    void DrawReleases(GLuint name);
    void DrawDiaphragms(GLuint name);
    void DrawMeshModel(GLuint name);
    // Line pairs of one mesh curve, inside the caller's GL_LINES block.
    void DrawMeshCurve(const pqMeshCurve& curve);
    void DrawNodeLabels(GLuint name);
    void DrawMemberLabels(GLuint name);
    void DrawShellLabels(GLuint name);
    void DrawBrickLabels(GLuint name);
    void DrawMembraneResultantLabels(GLuint name);
    void DrawBendingResultantLabels(GLuint name);
    void DrawReactionLabels(GLuint name);
    void DrawMeshLabels(GLuint name);
    void DrawMeshCurveLabels(const pqMeshCurve& curve);
    // "X", "Y", "Z" at the tips of an axes symbol, in red, green and blue.
    void DrawAxisLetters(const double tips[3][3]);
    // 1 before each load case is drawn, 0 for a case with more than 1000 loads of the family
    // drawn; the arrow symbols draw fewer lines without it.
    unsigned char LoadArrowDetail = 1;

    // --- assign tool, loads and deletion on the selection (MainViewAssign.cpp,
    //     MainViewLoadCommands.cpp) ---------------------------------------------------------
    // The assign tool: its dialogs live as long as the view; MouseMode 16 to 29 picks for it.
    AssignTool Assign;
    // The Assign commands open their dialog; OK applies at once or enters the command's mode.
    const CommandMap& AssignCommandMap() const;
    void OnAssignSupports();
    void OnAssignSprings();
    void OnAssignMemberProperties();
    void OnAssignShellProperties();
    void OnAssignNodalLoads();
    void OnAssignPointLoads();
    void OnAssignLineLoads();
    void OnAssignSurfaceLoads();
    void OnAssignMasses();
    void OnAssignDeletion();
    void OnAssignSteelDesign();
    void OnAssignConcreteBeamDesign();
    void OnAssignConcreteColumnDesign();
    void OnAssignConcretePlateDesign();
    // The Loads menu on the selection, Load Diagram, Delete and Delete All Selected.
    const CommandMap& LoadCommandMap() const;
    void OnNodalLoads();
    void OnAdditionalMasses();
    void OnPointLoads();
    void OnLineLoads();
    void OnThermalLoads();
    void OnSurfaceLoads();
    void OnFluidLoads();
    void OnLoadDiagram();
    void OnDelete();
    void OnDeleteAllSelected();
    // Load Diagram's Apply: stores the dialog's values in this view alone, redraws; 1.
    int ApplyLoadDiagram(const CLoadDiagramDlg& dialog);
    void StoreLoadDiagram(const CLoadDiagramDlg& dialog);

    // --- printing (ViewPrinting.cpp) ---------------------------------------------------------
    // Pages by PrintJobKind; the screen is drawn by OnPaint, so OnDraw draws printed pages only.
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnDraw(CDC* dc) override;
    // The frame, title block and page number of a printed page; makes the page's fonts and pens
    // into 'tools' and fills 'metrics'.
    void DrawPageFrame(CDC* dc, PageDrawingTools& tools, PageFrameMetrics& metrics);
    // The current view's image or one captured image on a framed page; a captured image that
    // cannot be read leaves the page blank.
    void DrawImagePage(CDC* dc);
    void OnPrintCurrentView();
    // File > Print: the job last set up; a view not yet pictured says how to picture it.
    void OnFilePrintJob();
    void OnPrintCapturedImages();
    // The print commands, chained after the command-line handlers.
    const CommandMap& PrintCommandMap() const;
    // The screen image that Print Current View took last.
    CImage CurrentViewImage;
    // The pages of the last concrete member or envelope report.
    ReportPageList ReportPageMap;
    // Print Diagrams, RC Report and Envelope Report (ViewPrinting.cpp).
    void OnPrintInteractionDiagrams();
    void OnConcreteMemberReport();
    void OnEnvelopeReport();
    // The interaction diagram page of the section at PrintPageIndex (DesignPages.cpp): the
    // sketch, the properties, the chart and the control-point table.
    void DrawInteractionDiagramPage(CDC* dc);
    void DrawSectionSketch(CDC* dc, const CRect& square, PageDrawingTools& tools);
    void DrawSectionProperties(CDC* dc, const CRect& area, PageDrawingTools& tools);
    void DrawInteractionChart(CDC* dc, const CRect& area, PageDrawingTools& tools);
    void DrawControlPointTable(CDC* dc, const CRect& area, PageDrawingTools& tools);
    // The member report pages (ReportPages.cpp); a missing record throws pqException.
    void DrawMemberReportPage(CDC* dc);
    void DrawEnvelopeReportPage(CDC* dc);
    // One report page; a failure leaves it unfinished and is shown once per page of the job.
    void DrawReportPageShowingFailure(CDC* dc);
    // Pages of the current job whose failure was already shown: a preview draws a page again
    // on every repaint.
    std::set<int> FailedReportPages;

    // --- plate and brick contours (MainViewContours.cpp) -----------------------------------
    // Shell4s and bricks coloured by ContourComponent of the view's combination, or Shell4s by
    // the plate design results, at their DeformedNodes positions. The range drawn is kept in
    // ContourRange for the legends, so that a paint never scans the results. A zero range
    // leaves the list empty with "Zero range for contour" in status pane 0 (a combination not
    // solved yet leaves it empty without a word); a missing record
    // or node inside the element loops keeps what was drawn and writes "Contours incomplete:
    // <text>" there; a plate design record of a missing Shell4 throws pqException.
    void DrawPlateContours(GLuint name);
    void DrawPlateDesignContours(GLuint name);
    struct ContourRangeShown {
        double Low = 0, High = 0;
        bool Valid = false;  // false: the last build drew no contours
        bool Plate = false;  // the plate design range
    };
    ContourRangeShown ContourRange;
    // The last contour build wrote its message to pane 0: the next good build clears it.
    bool ContourMessageShown = false;
    void ContourStatusMessage(const std::string& text);
    void BeginContourList(double low, double high);
    void EndContourList(DiagramLabels& labels);
    // The overlay of every paint (MainViewLegends.cpp): the title block, and the colour bar
    // with its values from ContourRange while the contours are coloured.
    void DrawDiagramLegend();
    void DrawPlateDesignLegend();
    void SetupLegendProjection();
    void LegendTitleLine(int code, const std::string& text);
    std::string LegendCombinationLine() const;
    std::string LegendModeLine() const;
    void DrawColourBar(const std::string& title);

    // --- members ---------------------------------------------------------------------------
    int PrintJobKind = 0;
    int PrintPageIndex = 0;
    std::function<void()> PickPointCallback;
    pqFont3d* TextFont3d = nullptr;
    pqFont2d* TextFont2d = nullptr;
    GLuint DisplayListBase = 0;  // DisplayListIds[k] == DisplayListBase + k
    // The labels of the per-entity families, drawn after their list (see pqFontLabelBatch).
    std::array<pqFontLabelBatch, DisplayListCount> LabelBatches;
    KeptLists Kept;
    unsigned FontGeneration = 0;  // raised with every new pair of fonts
    GLuint ContourTexture = 0;
    ::ViewSetting Settings;
    // The graphic scales follow the model (GraphicScaleFit.h): a new model's view, until the
    // user changes a scale; never where scales were saved as defaults or read with the model.
    bool FitScalesToModel = false;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int MouseMode = 5;
    int AnimationOn = 0;
    double AnimationFactor = 1.0;
    int AnimationRising = 1;
    std::vector<pqNd> DeformedNodes;
    int SavedViewport[4] = {};
    double SavedModelView[16] = {};
    double SavedProjection[16] = {};
    std::vector<ProjectedGridPoint> ProjectedGridPoints;
    std::deque<pqNamedView> ZoomHistory;

protected:
    // Compiles list slot 'slot' under 'name', unless it is kept (KeptLists.h). The drawing
    // grid, the comments, the nodes and the member lines are built here; slots whose builders
    // are not there yet compile empty.
    virtual void BuildList(int slot, GLuint name);
    void BuildListContent(int slot, GLuint name);
    void BuildGridList(GLuint name);
    void BuildCommentList(GLuint name);
    void CompileEmpty(GLuint name);
    // Sets the GL colour from a ColorTable entry; one equal to the background draws as its
    // complement.
    void SetTableColor(int entry);

    // Geometry builders. Elements are drawn at their DeformedNodes positions, frozen ones
    // never, unselected before selected; a missing record throws pqException.
    // True while results are shown deformed (mode shape or combination with a non-zero scale).
    bool IsDeformed() const;
    void DrawNodes(GLuint name);
    void DrawMemberLines(GLuint name);
    // Every unfrozen member as a line between its nodes in 'nodes': unselected in colour entry
    // 'normal', selected in 'selected'; rigid links after the others at the rigid-link width.
    void DrawMemberLineSet(const std::vector<pqNd>& nodes, int normal, int selected);
    // The segments (0,1), (1,2), (2,3), then (4,5) onwards between the picked nodes of the
    // running draw command: a brick's eight show as two chains of four.
    void DrawRubberBand(GLuint name);
    // Shell edges (Shell3s with the Shell4s, as the solver analyses both) and brick edges,
    // with the undeformed shadow while deformed.
    void DrawShellLines(GLuint name);
    void DrawShellLineSet(const std::vector<pqNd>& nodes, int normal, int selected);
    void DrawBrickLines(GLuint name);
    void DrawBrickLineSet(const std::vector<pqNd>& nodes, int normal, int selected);
    // A mark at each unfrozen node of every multi-DOF constraint.
    void DrawMultiDofConstraints(GLuint name);
    // --- geometry: symbols and rendered elements ------------------------------------------
    // A ColorTable entry as doubles and as RGBA floats; one equal to the background complemented.
    void TableColor(int entry, double rgb[3]) const;
    void TableColorRGBA(int entry, float alpha, float rgba[4]) const;
    // Supports and springs (nodal, coupled, at a member's midpoint, at a Shell4's centroid) on
    // unfrozen nodes and elements, SymbolSize long.
    void DrawSupports(GLuint name);
    void DrawSprings(GLuint name);
    // Lit solids: Shell4s (with the Shell3s) as quads or boxes of their thickness, bricks with
    // back faces culled, members as their cross-sections extruded along their (deflected) axis.
    void DrawShellsRendered(GLuint name);
    void DrawBricksRendered(GLuint name);
    void DrawMembersRendered(GLuint name);

    // --- member result diagrams, design diagrams and check colours -------------------------
    // Results of the view's combination along the members (inactive and frozen ones never):
    // the force or moment diagram of DiagramComponent, filled and labelled, and the deflected
    // curves. A member without a force record throws pqException.
    void DrawShearMomentDiagrams(GLuint name);
    void DrawDeflectionDiagram(GLuint name);
    // A point of a diagram fill and the diagram's value there.
    struct DiagramFillPoint {
        double Point[3];
        double Value;
    };
    // Fills between the member axis (the entries of value 0) and the diagram, one polygon per
    // run of one sign, zero crossings inserted; uses DiagramFillAlpha. Empties 'points'.
    void FillMomentShearDiagram(std::vector<DiagramFillPoint>& points, const double colour[3]);
    // Concrete envelopes of ConcreteEnvelopeItem (pass 0 minimum, 1 maximum) and the steel and
    // concrete check colours (blue passes, red fails).
    void DrawConcreteEnvelopeDiagrams(GLuint name);
    void DrawConcreteEnvelopePass(const double colour[3], double scale, int item, int pass);
    void DrawUnityCheckColours(GLuint name);
    void DrawConcreteCheckColours(GLuint name);
    // The red, green and blue of a ColorTable entry (the background's complement for an entry
    // equal to it).
    void TableColour(int entry, double rgb[3]) const;
    // A result value as labels print it: rounded with the model's round-off value, in the
    // precision of unit slot 'slot', with " " and the unit name (and 'unitSuffix') when asked.
    std::string ResultValueText(double value, int slot, bool withUnit, const char* unitSuffix = "") const;
    // The model's round-off value applied to a result value.
    double RoundResult(double value) const;
    // Opacity of diagram fills, read from the preferences at each build of the force diagrams;
    // below 0: fills are off.
    double DiagramFillAlpha = 0.5;

private:
    enum class RebuildCause { ViewCommand, ModelChange };
    void RebuildLists(int mask, RebuildCause cause);
    void RebuildFamilies(int mask);
    void RefreshDeformedNodes();
    void RefillSelectorIfActive();
    void ResizeLoadCaseFlags();
    void PaintFrame();
    void WriteStatusPanes();
    void DrawAxisCube();
    void CallLists();
    void DrawLegends();
    void FreeContextObjects();
    // Shows 'text' in a message box the first time this view meets it.
    void ReportOnce(const std::string& text);
    bool IsActiveChildDocument() const;
    bool IsActiveView() const;

    std::set<std::string> ReportedTexts;
    bool GraphicsInfoAdded = false;
};

// Every model view of every open model document, in template, document and view order.
std::vector<CMainView*> AllMainViews();
