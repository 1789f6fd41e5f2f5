// The view's result and display commands: graphic scales, contours, member force and concrete
// envelope diagrams, deflected and mode shapes, and the toggles of the unity check, drawing
// grid, axes, legend, quick contour and quick diagrams. Each changes this view's settings,
// rebuilds the families it affects and repaints; the drawing is the lists' own.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelRegistry.h"
#include "document/SharedTables.h"
#include "framework/core/WinApp.h"
#include "libs/zelTrelvoDlgs/CBeamEnvelopDiagramDlg.h"
#include "libs/zelTrelvoDlgs/CContourDlg.h"
#include "libs/zelTrelvoDlgs/CContourEnvelopDlg.h"
#include "libs/zelTrelvoDlgs/CDeflectionDlg.h"
#include "libs/zelTrelvoDlgs/CModeShapeDlg.h"
#include "libs/zelTrelvoDlgs/CScaleDlg.h"
#include "libs/zelTrelvoDlgs/CShearMomentDlg.h"
#include "view/MainView.h"

namespace {

// The scale that draws the mode's largest translation at a tenth of the model's largest extent.
// Modes come in displacement units, the nodes in length units.
double VisibleModeShapeScale(const CMainDoc& doc, const pqEigenResult& mode)
{
    // Only the first three values of each node count, so rotations do not affect the scale. The
    // largest single component is taken, not the length of the translation vector.
    double largest = 0;
    for (const pqResult6Val& r : mode.ModeShape)
        for (int k = 0; k < 3; ++k)
            largest = std::max(largest, std::fabs(r.Values[k]));
    // The first node sets both bounds, so a model far from the origin is measured by its own size:
    // x from 100 to 110 gives 10, not 110. Without nodes the extent stays 0 and the function
    // returns 1.
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool first = true;
    for (const pqNd& n : doc.Nodes) {
        const double p[3] = {n.x, n.y, n.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = first ? p[k] : std::min(lo[k], p[k]);
            hi[k] = first ? p[k] : std::max(hi[k], p[k]);
        }
        first = false;
    }
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    auto factor = [](int32_t id) { return id >= 0 && id < UNIT_COUNT ? UnitConversionFactors[id] : 1.0; };
    // Converts a displacement into the length unit of the nodes, so that extent and mode
    // translation can be compared. Unknown unit ids count as 1.0.
    const double lengthPerDisplacement = factor(doc.Units.UnitIds[7]) / factor(doc.Units.UnitIds[0]);
    // Written as negated comparisons so that NaN is caught too. Past this point the divisions and
    // the logarithm below have positive input.
    if (!(largest > 0) || !(extent > 0) || !(lengthPerDisplacement > 0))
        return 1;
    // Rounded to one significant digit, a number a user can type again.
    const double scale = 0.1 * extent / lengthPerDisplacement / largest;
    // The step is the power of ten at or below the scale. A scale of 48 has step 10 and becomes
    // 50; 0.034 has step 0.01 and becomes 0.03.
    const double step = std::pow(10.0, std::floor(std::log10(scale)));
    return std::round(scale / step) * step;
}

// OnGraphicScales copies the whole array into the dialog and back, so both sides must have the
// same length.
static_assert(CScaleDlg::ScaleCount == GraphicScaleCount);

// Position in the four-entry IsoSurfaceModeTable that OnQuickContour uses as its "off" state.
constexpr int ContourModeNone = 3;
// The scope at which DrawShearMomentDiagrams returns without drawing; OnQuickShearMoment switches
// to it and back.
constexpr int DiagramScopeNone = 2;

// Copies the first 'count' table entries. The count is not checked against the table, so it must
// not exceed the table's length.
std::vector<CString> Names(const char* const* table, int count)
{
    return std::vector<CString>(table, table + count);
}

// Keeps the order of LoadCombinations, because the position picked in a dialog is stored directly
// as ResultCombinationIndex.
std::vector<CString> CombinationNames(const CMainDoc& doc)
{
    std::vector<CString> names;
    for (const pqLoadComb& c : doc.LoadCombinations)
        names.emplace_back(c.Label.c_str());
    return names;
}

// An index as a choice of 'count' items shows it: inside the list (0 when it is empty).
int ChoiceIndex(int index, std::size_t count)
{
    // With four items, 9 becomes 3 and -1 becomes 0. For an empty list the index comes back
    // unchanged, since clamp would otherwise get an upper bound of -1.
    return count == 0 ? index : std::clamp(index, 0, static_cast<int>(count) - 1);
}

void ShowScalesSavedHint()
{
    AfxMessageBox("It is a good idea to save units also at this time.\nTo do that, go to menu Setting | Units... ",
                  MB_OK);
}

}  // namespace

// The map is a function-local static, built on the first call and shared by later ones. A command
// that shows a check mark needs two entries here, its handler and OnUpdateDisplayToggle, plus a
// case for its id in that method.
const CommandMap& CMainView::DisplayCommandMap() const
{
    static const CommandMap map(LabelCommandMap(),
                                {
                                    HandleCommand(ID_GRAPHICSCALE, &CMainView::OnGraphicScales),
                                    HandleCommand(ID_CONTOUR, &CMainView::OnContourDiagram),
                                    HandleCommand(ID_RCENVELOPECONTOUR, &CMainView::OnRcPlateEnvelopeContour),
                                    HandleCommand(ID_MOMENTSHEAR, &CMainView::OnShearMomentDiagram),
                                    HandleCommand(ID_RCENVELOPEDIAGRAM, &CMainView::OnRcMemberEnvelopeDiagram),
                                    HandleCommand(ID_UNITY, &CMainView::OnUnityCheck),
                                    HandleUpdate(ID_UNITY, &CMainView::OnUpdateDisplayToggle),
                                    HandleCommand(ID_SHOWGRID, &CMainView::OnDrawingGrid),
                                    HandleUpdate(ID_SHOWGRID, &CMainView::OnUpdateDisplayToggle),
                                    HandleCommand(ID_SHOWAXIS, &CMainView::OnGlobalAxes),
                                    HandleUpdate(ID_SHOWAXIS, &CMainView::OnUpdateDisplayToggle),
                                    HandleCommand(ID_REDRAW, &CMainView::OnRedraw),
                                    HandleCommand(ID_SHOWLEGEND, &CMainView::OnContourLegend),
                                    HandleUpdate(ID_SHOWLEGEND, &CMainView::OnUpdateDisplayToggle),
                                    HandleCommand(ID_DEFLECTION, &CMainView::OnDeflectionDiagram),
                                    HandleCommand(ID_MODESHAPE, &CMainView::OnModeShape),
                                    HandleCommand(ID_QCONTOUR, &CMainView::OnQuickContour),
                                    HandleCommand(ID_QM_AND_V, &CMainView::OnQuickShearMoment),
                                    HandleCommand(ID_RENDER, &CMainView::OnRenderOptions),
                                    HandleCommand(ID_QRENDER, &CMainView::OnQuickRender),
                                    HandleCommand(ID_RENDERDIAPHRAGM, &CMainView::OnDiaphragmRender),
                                    HandleUpdate(ID_RENDERDIAPHRAGM, &CMainView::OnUpdateDisplayToggle),
                                    HandleCommand(ID_VIEWMESHMODEL, &CMainView::OnViewMeshModel),
                                    HandleUpdate(ID_VIEWMESHMODEL, &CMainView::OnUpdateDisplayToggle),
                                    HandleCommand(ID_COMMENTDATA, &CMainView::OnComments),
                                    HandleCommand(ID_SHOW_OPENGL_INFO, &CMainView::ShowOpenGLInfo),
                                });
    return map;
}

// One update handler serves all the toggles and tells them apart by command id. It only reads the
// settings; the matching command handlers change them.
void CMainView::OnUpdateDisplayToggle(CCmdUI* ui)
{
    bool on = false;
    switch (ui->m_nID) {
    case ID_UNITY:
        on = Settings.ShowUnityCheck != 0;
        break;
    case ID_SHOWGRID:
        on = Settings.ShowDrawingGrid;
        break;
    case ID_SHOWAXIS:
        on = Settings.ShowGlobalAxes;
        break;
    case ID_SHOWLEGEND:
        on = Settings.ShowContourLegend;
        break;
    case ID_RENDERDIAPHRAGM:
        on = Settings.ShowDiaphragms != 0;
        break;
    case ID_VIEWMESHMODEL:
        on = Settings.ShowMeshModel != 0;
        break;
    // An id without a case leaves before SetCheck, so its check mark is not touched.
    default:
        return;
    }
    ui->SetCheck(on ? 1 : 0);
}

// The dialog works on a copy of the scales, so a cancel leaves settings, lists and document flag
// alone.
void CMainView::OnGraphicScales()
{
    CMainDoc* doc = GetDocument();
    CScaleDlg dlg(this);
    dlg.UnitIds = doc->Units.UnitIds;
    std::copy(std::begin(Settings.GraphicScales), std::end(Settings.GraphicScales), dlg.Scales);
    if (dlg.DoModal() != IDOK)
        return;
    // Scales fitted to the model and accepted as they were go on following it.
    if (dlg.SaveAsDefault || !std::equal(std::begin(dlg.Scales), std::end(dlg.Scales), Settings.GraphicScales))
        FitScalesToModel = false;
    // This copy must follow the comparison above, which needs the old scales to see whether the
    // user changed any.
    std::copy(std::begin(dlg.Scales), std::end(dlg.Scales), Settings.GraphicScales);
    BuildDisplayLists(LF_ALL);
    OnPaint();
    // The scales are stored as text under the keys "0", "1" and so on, so their order in the array
    // is part of the stored format. "%g" keeps six significant digits: 1234567 is saved as
    // 1.23457e+06.
    if (dlg.SaveAsDefault) {
        for (int i = 0; i < GraphicScaleCount; ++i) {
            CString value;
            value.Format("%g", Settings.GraphicScales[i]);
            ModelRegistry().WriteString("Scales", std::to_string(i).c_str(), value.c_str());
        }
        ShowScalesSavedHint();
    }
    doc->SetModifiedFlag(TRUE);
}

// Stored indices are clamped to their lists before the dialog shows them, and the settings change
// only on OK. The accepted values then replace the old ones as they are.
void CMainView::OnContourDiagram()
{
    CMainDoc* doc = GetDocument();
    CContourDlg dlg(this);
    dlg.Combinations = CombinationNames(*doc);
    dlg.Components = Names(ContourComponentTable, 32);
    dlg.DisplayModes = Names(IsoSurfaceModeTable, 4);
    dlg.SignModes = Names(ContourSignModeTable, 4);
    dlg.Combination = ChoiceIndex(Settings.ResultCombinationIndex, dlg.Combinations.size());
    dlg.DisplayMode = ChoiceIndex(Settings.IsoSurfaceMode, dlg.DisplayModes.size());
    dlg.Component = ChoiceIndex(Settings.ContourComponent, dlg.Components.size());
    dlg.SelectedOnly = Settings.ContourSelectedOnly;
    dlg.ColourOption = ChoiceIndex(Settings.ContourColourOption, 2);
    // The dialog knows only eight or sixteen colours. A stored count other than 8 is shown as
    // sixteen and becomes 16 on OK.
    dlg.EightColours = Settings.ContourColourCount == 8 ? 1 : 0;
    dlg.SignMode = ChoiceIndex(Settings.ContourSignMode, dlg.SignModes.size());
    dlg.Layer = ChoiceIndex(Settings.ContourLayer, 2);
    if (dlg.DoModal() != IDOK)
        return;
    Settings.ResultCombinationIndex = dlg.Combination;
    Settings.IsoSurfaceMode = dlg.DisplayMode;
    Settings.ContourComponent = dlg.Component;
    Settings.ContourSelectedOnly = dlg.SelectedOnly;
    Settings.ContourColourOption = dlg.ColourOption;
    Settings.ContourColourCount = dlg.EightColours ? 8 : 16;
    Settings.ContourSignMode = dlg.SignMode;
    Settings.ContourLayer = dlg.Layer;
    // Ordinary and plate design contours share one switch: this command clears it and
    // OnRcPlateEnvelopeContour sets it, so the dialog accepted last decides which kind is shown.
    Settings.ShowPlateDesignContours = false;
    doc->SetModifiedFlag(TRUE);
    // The combination chosen here is also the one used by the member diagrams and the deflected
    // curves, so rebuilding the contours alone would leave those showing another combination.
    BuildDisplayLists(LF_ALL);
    OnPaint();
}

// Display mode, selection, colour option and colour count are the same settings that
// OnContourDiagram edits, so a change made here carries over to the ordinary contours. Result and
// layer are separate.
void CMainView::OnRcPlateEnvelopeContour()
{
    CContourEnvelopDlg dlg(this);
    dlg.Results = Names(PlateDesignResultTable, 2);
    dlg.Layers = Names(PlateDesignLayerTable, 4);
    dlg.DisplayModes = Names(IsoSurfaceModeTable, 4);
    dlg.Result = ChoiceIndex(Settings.PlateDesignResult, dlg.Results.size());
    dlg.Layer = ChoiceIndex(Settings.PlateDesignLayer, dlg.Layers.size());
    dlg.DisplayMode = ChoiceIndex(Settings.IsoSurfaceMode, dlg.DisplayModes.size());
    dlg.SelectedOnly = Settings.ContourSelectedOnly;
    dlg.ColourOption = ChoiceIndex(Settings.ContourColourOption, 2);
    dlg.EightColours = Settings.ContourColourCount == 8 ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;
    Settings.PlateDesignResult = dlg.Result;
    Settings.PlateDesignLayer = dlg.Layer;
    Settings.IsoSurfaceMode = dlg.DisplayMode;
    Settings.ContourSelectedOnly = dlg.SelectedOnly;
    Settings.ContourColourOption = dlg.ColourOption;
    Settings.ContourColourCount = dlg.EightColours ? 8 : 16;
    // Set only after OK, so a cancelled dialog leaves the current kind of contour on screen.
    Settings.ShowPlateDesignContours = true;
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_ALL);
    OnPaint();
}

// Runs the dialog with a live preview. Apply goes through ApplyShearMomentDiagram and changes the
// real settings, OK stores the final fields and marks the document, and a cancel restores the copy
// taken here.
void CMainView::OnShearMomentDiagram()
{
    CMainDoc* doc = GetDocument();
    // Apply shows values at once; a cancel afterwards puts everything back as it was.
    const ::ViewSetting backup = Settings;
    // The callback's parameters must stay in the same order as those of ApplyShearMomentDiagram:
    // all are ints, so the compiler would not notice a swap.
    CShearMomentDlg dlg(
        this, [this](int component, int showUnits, int showValues, int centre, int slider, int combination, int scope) {
            return ApplyShearMomentDiagram(component, showUnits, showValues, centre, slider, combination, scope);
        });
    dlg.UnitIds = doc->Units.UnitIds;
    dlg.Combinations = CombinationNames(*doc);
    dlg.Components = Names(ForceComponentTable, 6);
    dlg.Scopes = Names(DiagramScopeTable, 3);
    dlg.Combination = ChoiceIndex(Settings.ResultCombinationIndex, dlg.Combinations.size());
    dlg.Component = ChoiceIndex(Settings.DiagramComponent, dlg.Components.size());
    dlg.ShowUnits = Settings.ShowDiagramUnits;
    dlg.ShowValues = Settings.ShowDiagramValues;
    dlg.CentreEndValues = Settings.CentreEndValues;
    // The slider is limited to 0 to 100 for the dialog; a stored value outside that range is
    // replaced only when the user accepts.
    dlg.SizeSlider = std::clamp(Settings.DiagramSizeSlider, 0, 100);
    dlg.Scope = ChoiceIndex(Settings.DiagramScope, dlg.Scopes.size());
    // OK copies every field again rather than relying on an earlier Apply, because the user may
    // have changed something since, or never pressed Apply.
    if (dlg.DoModal() == IDOK) {
        Settings.DiagramComponent = dlg.Component;
        Settings.ShowDiagramUnits = dlg.ShowUnits;
        Settings.ShowDiagramValues = dlg.ShowValues;
        Settings.CentreEndValues = dlg.CentreEndValues;
        Settings.DiagramSizeSlider = dlg.SizeSlider;
        Settings.ResultCombinationIndex = dlg.Combination;
        Settings.DiagramScope = dlg.Scope;
        Settings.ShowConcreteEnvelopes = false;
        doc->SetModifiedFlag(TRUE);
        BuildDisplayLists(LF_ALL);
        OnPaint();
        return;
    }
    // Without an Apply nothing was changed, so a plain cancel costs no rebuild. After one, the
    // lists still hold the previewed values and must be rebuilt from the restored settings.
    if (dlg.Applied) {
        Settings = backup;
        BuildDisplayLists(LF_ALL);
        OnPaint();
    }
}

// Takes over the dialog's current values and redraws while the dialog stays open. It does not mark
// the document as modified; OnShearMomentDiagram does that on OK, and a cancel puts the settings
// back.
int CMainView::ApplyShearMomentDiagram(int component, int showUnits, int showValues, int centreEndValues,
                                       int sizeSlider, int combination, int scope)
{
    Settings.DiagramComponent = component;
    Settings.ShowDiagramUnits = showUnits;
    Settings.ShowDiagramValues = showValues;
    Settings.CentreEndValues = centreEndValues;
    Settings.DiagramSizeSlider = sizeSlider;
    Settings.ResultCombinationIndex = combination;
    Settings.DiagramScope = scope;
    // Cleared as on OK, so the preview shows force diagrams even if concrete envelopes were on
    // before.
    Settings.ShowConcreteEnvelopes = false;
    BuildDisplayLists(LF_ALL);
    OnPaint();
    return 1;
}

// Units, values, scope, end value placement and slider are the settings of the force and moment
// diagrams too, so both dialogs open with whatever was accepted last in either. Only the envelope
// item belongs to this command alone.
void CMainView::OnRcMemberEnvelopeDiagram()
{
    CBeamEnvelopDiagramDlg dlg(this);
    dlg.Items = Names(ConcreteEnvelopeItemTable, 4);
    dlg.Scopes = Names(DiagramScopeTable, 3);
    dlg.ShowUnits = Settings.ShowDiagramUnits;
    dlg.ShowValues = Settings.ShowDiagramValues;
    dlg.Scope = ChoiceIndex(Settings.DiagramScope, dlg.Scopes.size());
    dlg.CentreEndValues = Settings.CentreEndValues;
    dlg.Item = ChoiceIndex(Settings.ConcreteEnvelopeItem, dlg.Items.size());
    dlg.SizeSlider = std::clamp(Settings.DiagramSizeSlider, 0, 100);
    if (dlg.DoModal() != IDOK)
        return;
    Settings.ShowDiagramUnits = dlg.ShowUnits;
    Settings.ShowDiagramValues = dlg.ShowValues;
    Settings.DiagramScope = dlg.Scope;
    Settings.CentreEndValues = dlg.CentreEndValues;
    Settings.ConcreteEnvelopeItem = dlg.Item;
    Settings.DiagramSizeSlider = dlg.SizeSlider;
    // The counterpart of the reset in OnShearMomentDiagram: the dialog accepted last decides
    // between envelopes and force diagrams.
    Settings.ShowConcreteEnvelopes = true;
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_RC_ENVELOPES);
    OnPaint();
}

// Edits the scale, curve type and labels that DrawDeflectionDiagram reads. Either a scale of 0 or
// curve type 0 turns the curves off there.
void CMainView::OnDeflectionDiagram()
{
    CMainDoc* doc = GetDocument();
    CDeflectionDlg dlg(this);
    dlg.UnitIds = doc->Units.UnitIds;
    dlg.Combinations = CombinationNames(*doc);
    dlg.Scale = Settings.DeflectionScale;
    dlg.ShowValue = Settings.ShowDeflectionValue;
    dlg.ShowUnit = Settings.ShowDeflectionUnit;
    dlg.Curve = ChoiceIndex(Settings.DeflectionCurve, 4);
    dlg.HideUndeformedShadow = Settings.HideUndeformedShadow;
    // Together with a non-zero deflection scale this also suppresses the force and moment
    // diagrams, because DrawShearMomentDiagrams returns early in that case.
    dlg.HideMemberLines = Settings.HideMemberLinesWhenDeformed;
    dlg.Combination = ChoiceIndex(Settings.ResultCombinationIndex, dlg.Combinations.size());
    if (dlg.DoModal() != IDOK)
        return;
    // Static deflection and mode shape exclude each other through this one flag, which OnModeShape
    // sets.
    Settings.ShowModeShape = false;
    Settings.DeflectionScale = dlg.Scale;
    Settings.ShowDeflectionValue = dlg.ShowValue;
    Settings.ShowDeflectionUnit = dlg.ShowUnit;
    Settings.DeflectionCurve = dlg.Curve;
    Settings.HideUndeformedShadow = dlg.HideUndeformedShadow;
    Settings.HideMemberLinesWhenDeformed = dlg.HideMemberLines;
    Settings.ResultCombinationIndex = dlg.Combination;
    doc->SetModifiedFlag(TRUE);
    // The deflected shape reaches beyond its own curves: the force diagrams take their member ends
    // from DeformedNodes and may be hidden by the settings changed here.
    BuildDisplayLists(LF_ALL);
    OnPaint();
}

// Works like OnDeflectionDiagram but keeps its own scale, so switching between the two does not
// overwrite either scale. The two hide options are shared.
void CMainView::OnModeShape()
{
    CMainDoc* doc = GetDocument();
    // This check must come before the clamp and the indexing below, both of which need at least
    // one mode.
    if (doc->EigenResults.empty()) {
        AfxMessageBox("No frequency analysis results.\nPlease run frequency analysis first.", MB_OK);
        return;
    }
    // A stored mode can lie beyond the present results: index 7 with five modes becomes 4. The
    // corrected index stays in the settings even if the dialog is cancelled.
    Settings.ModeIndex = std::clamp(Settings.ModeIndex, 0, static_cast<int>(doc->EigenResults.size()) - 1);
    CModeShapeDlg dlg(this);
    // The dialog gets a pointer to the document's own results, not a copy, so they must stay in
    // place until DoModal returns.
    dlg.EigenResults = &doc->EigenResults;
    dlg.Mode = Settings.ModeIndex;
    // A never-set scale would show the undeformed model: propose one a user sees.
    dlg.Scale = Settings.ModeShapeScale == 0 ? VisibleModeShapeScale(*doc, doc->EigenResults[Settings.ModeIndex])
                                             : Settings.ModeShapeScale;
    dlg.HideUndeformedShadow = Settings.HideUndeformedShadow;
    dlg.HideMemberLines = Settings.HideMemberLinesWhenDeformed;
    if (dlg.DoModal() != IDOK)
        return;
    // Set together with the accepted mode and scale; a cancel therefore does not switch from
    // deflection to mode shape.
    Settings.ShowModeShape = true;
    Settings.ModeIndex = dlg.Mode;
    Settings.ModeShapeScale = dlg.Scale;
    Settings.HideUndeformedShadow = dlg.HideUndeformedShadow;
    Settings.HideMemberLinesWhenDeformed = dlg.HideMemberLines;
    doc->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_ALL);
    OnPaint();
}

// ShowUnityCheck is an integer, so the toggle maps 0 to 1 and every other value to 0. The concrete
// results are rebuilt along with the unity check lists.
void CMainView::OnUnityCheck()
{
    GetDocument()->SetModifiedFlag(TRUE);
    Settings.ShowUnityCheck = Settings.ShowUnityCheck == 0 ? 1 : 0;
    BuildDisplayLists(LF_UNITY_CHECK | LF_CONCRETE_RESULTS);
    OnPaint();
}

// The grid has its own list family, so only that one is rebuilt before the repaint.
void CMainView::OnDrawingGrid()
{
    Settings.ShowDrawingGrid = !Settings.ShowDrawingGrid;
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_DRAWING_GRID);
    OnPaint();
}

// Needs no list rebuilt, only the new flag and a repaint. The flag is still marked as a document
// change.
void CMainView::OnGlobalAxes()
{
    Settings.ShowGlobalAxes = !Settings.ShowGlobalAxes;
    GetDocument()->SetModifiedFlag(TRUE);
    OnPaint();
}

// Like the axes, the legend is switched by its flag and a repaint; the contour lists themselves
// stay as they are.
void CMainView::OnContourLegend()
{
    GetDocument()->SetModifiedFlag(TRUE);
    Settings.ShowContourLegend = !Settings.ShowContourLegend;
    OnPaint();
}

// Rebuilds every list family from the current settings. No setting changes, so the document is not
// marked as modified.
void CMainView::OnRedraw()
{
    BuildDisplayLists(LF_ALL);
    OnPaint();
}

// Switches contours off from any mode, but always back on in mode 1: a view in mode 2 goes to 3
// and then to 1. The earlier mode is not remembered, and the document is not marked as modified.
void CMainView::OnQuickContour()
{
    Settings.IsoSurfaceMode = Settings.IsoSurfaceMode == ContourModeNone ? 1 : ContourModeNone;
    BuildDisplayLists(LF_CONTOURS | LF_RC_PLATE_CONTOURS);
    OnPaint();
}

// Switches between no members and scope 0. A view limited to selected members (scope 1) goes to 2
// and then to 0, which draws all members with results.
void CMainView::OnQuickShearMoment()
{
    Settings.DiagramScope = Settings.DiagramScope == DiagramScopeNone ? 0 : DiagramScopeNone;
    // Both dialogs store their scope in the same setting, so force diagrams and concrete envelopes
    // are rebuilt together.
    BuildDisplayLists(LF_MEMBER_DIAGRAMS | LF_RC_ENVELOPES);
    OnPaint();
}
