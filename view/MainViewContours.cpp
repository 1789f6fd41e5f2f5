// The plate and brick contours: Shell4s and bricks coloured by a result quantity of the view's
// combination, or by the concrete plate design, through the view's 1D ramp texture.
#include <GL/gl.h>

#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "view/ContourValues.h"
#include "view/DiagramLabels.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"
#include "view/ResultRange.h"
#include "view/ViewFormat.h"

namespace {

constexpr int ColorLegend = 47;
// The sum of 2 and 16, the flags the member diagrams use for a horizontally centred label and for
// one placed above its point.
constexpr int LabelCentred = 18;

// Takes shells and bricks alike, as both carry the same state. Inactive and frozen elements are
// left out even when they are selected.
bool IsContoured(const auto& element, bool selectedOnly)
{
    return element.Inactive == 0 && !IsRecordFrozen(element) && (!selectedOnly || IsRecordSelected(element));
}

// Bricks have displacements (0 to 5), stresses (14 to 19), principal stresses (28 to 30) and the
// stress measure (31). The brick loop depends on this filter: component 8 would otherwise reach
// its stress branch and ask for stress 8 - 14 = -6.
bool BrickHasComponent(int component)
{
    return (component >= 0 && component <= 5) || (component >= 14 && component <= 19)
           || (component >= 28 && component <= 31);
}

// Components 0 to 22 of a Shell4.
void GatherShellComponentValues(double points[4][3], double values[4], const pqShell4& shell,
                                const std::vector<pqNd>& nodes, const pqCombResult& result, int component, int layer)
{
    pqNd n;
    for (int i = 0; i < 4; ++i) {
        FindNodeById(n, nodes, shell.Nodes[i], true);
        points[i][0] = n.x, points[i][1] = n.y, points[i][2] = n.z;
    }
    // Displacements belong to nodes, so each corner has its own record and the component is the
    // index itself. Returning here avoids needing a stress record for the shell.
    if (component <= 5) {
        pqResult6Val d;
        for (int i = 0; i < 4; ++i) {
            FindRecordById(d, result.NodalDisplacements, shell.Nodes[i], true);
            values[i] = d.Values[component];
        }
        return;
    }
    // Has to be tested before the stress branches, whose final else would take 20 as stress 6.
    // Components 20 to 22 become spring values 0 to 2.
    if (component >= 20) {
        pqResult6Val spring;
        // A shell without a spring record counts as zero. The reaction is one value for the whole
        // shell, so its four corners get the same number and the shell has one colour.
        const bool found = FindRecordById(spring, result.Shell4SpringReactions, shell.Id, false);
        for (int i = 0; i < 4; ++i)
            values[i] = found ? spring.Values[component - 20] : 0.0;
        return;
    }
    pqShellStress s;
    FindRecordById(s, result.Shell4Stresses, shell.Id, true);
    for (int i = 0; i < 4; ++i) {
        // Corners 0 to 3 are stress points 1 to 4. Components 6 to 10 become bending 0 to 4, 11 to
        // 13 membrane 0 to 2, and 14 to 19 stress 0 to 5. Component 12 at corner 2, for instance,
        // reads Membrane(3, 1). Only the last group depends on the layer.
        const int p = i + 1;
        if (component <= 10)
            values[i] = s.Values[pqShellStress::Bending(p, component - 6)];
        else if (component <= 13)
            values[i] = s.Values[pqShellStress::Membrane(p, component - 11)];
        else
            values[i] = s.Values[pqShellStress::Stress(layer, p, component - 14)];
    }
}

}  // namespace

void CMainView::BeginContourList(double low, double high)
{
    // The ramp is made anew for each list, so a change of colour count or option shows with the
    // next drawing. Texturing stays on until EndContourList, which has to follow on each path that
    // gets this far.
    create_texture1d(Settings.ContourColourCount, ContourTexture, Settings.ContourColourOption == 1);
    glEnable(GL_TEXTURE_1D);
    glColor3d(0.9, 0.9, 0.9);
    ContourRange.Low = low;
    ContourRange.High = high;
    ContourRange.Valid = true;
    // Clears the pane only if a contour message is still in it, so that text put there by others
    // is not wiped at each redraw.
    if (ContourMessageShown)
        ContourStatusMessage("");
}

void CMainView::EndContourList(DiagramLabels& labels)
{
    // Texturing goes off first, or the ramp would tint the label text. The depth test is off while
    // printing so that surfaces do not hide the labels, and is then turned on again for what is
    // drawn next.
    glDisable(GL_TEXTURE_1D);
    SetTableColor(ColorLegend);
    glDisable(GL_DEPTH_TEST);
    labels.Print(TextFont2d);
    glEnable(GL_DEPTH_TEST);
}

void CMainView::ContourStatusMessage(const std::string& text)
{
    if (IMainViewHost* host = GetMainViewHost())
        host->SetStatusPaneText(PANE_MESSAGE, CString(text.c_str()));
    // Empty text counts as no message, which is how BeginContourList clears the pane without
    // leaving the flag set.
    ContourMessageShown = !text.empty();
}

void CMainView::DrawPlateContours(GLuint name)
{
    pqglListScope list(name);
    // Reset before any return, so that a drawing with no contours does not keep the range of the
    // previous one.
    ContourRange = {};
    CMainDoc* doc = GetDocument();
    const int index = Settings.ResultCombinationIndex;
    // The index is checked against both ends before it is used in the last test. Mode 3 shows
    // neither surfaces nor labels, so nothing needs to be gathered.
    if (Settings.IsoSurfaceMode == 3 || DeformedNodes.empty() || index < 0
        || static_cast<std::size_t>(index) >= doc->CombinationResults.size()
        || doc->CombinationResults[index].NodalDisplacements.empty())
        return;
    const int component = Settings.ContourComponent;
    const int layer = std::clamp(Settings.ContourLayer, 0, 1);
    const int signMode = Settings.ContourSignMode;
    double minimum = 0, maximum = 0, low = 0, high = 0;
    GetResultRange(*doc, minimum, maximum, component, index, layer);
    if (component < 0 || component >= ContourComponentCount
        || !ContourDrawnRange(minimum, maximum, signMode, low, high)) {
        // Returns before BeginContourList, so texturing has not been turned on and needs no
        // undoing.
        ContourStatusMessage("Zero range for contour");
        return;
    }
    BeginContourList(low, high);

    const pqCombResult& result = doc->CombinationResults[index];
    const bool selectedOnly = Settings.ContourSelectedOnly != 0;
    // Mode 0 gives surfaces with labels, 1 surfaces only and 2 labels only.
    const bool drawn = Settings.IsoSurfaceMode == 0 || Settings.IsoSurfaceMode == 1;
    const bool labelled = Settings.IsoSurfaceMode == 0 || Settings.IsoSurfaceMode == 2;
    const int precision = doc->Units.UnitPrecisions[ContourLabelUnitSlot(component)];
    DiagramLabels labels;
    // Common last step for shells with 4 corners and bricks with 8. AnimationFactor scales the
    // values but not low and high, so the colours move along a fixed ramp: at factor 0.5 a corner
    // value of 10 is coloured as 5. The label is worked out from the same adjusted values and so
    // agrees with the colour.
    auto finish = [&](auto& points, auto& values, int count) {
        for (int i = 0; i < count; ++i)
            values[i] = ContourSignedValue(values[i] * AnimationFactor, signMode);
        if (drawn) {
            if (count == 4)
                drawcontour4(high, low, reinterpret_cast<const double(*)[3]>(points), values);
            else
                drawcontour8(high, low, reinterpret_cast<const double(*)[3]>(points), values);
        }
        if (labelled) {
            double centroid[3], value = 0;
            ContourCentroidValue(centroid, value, points, values, count, signMode);
            labels.Add(FormatValueText(value, precision), LabelCentred, centroid);
        }
    };
    try {
        // Sized for a brick; a shell uses the first four entries.
        double points[8][3], values[8];
        for (const pqShell4& shell : doc->Shell4s) {
            if (!IsContoured(shell, selectedOnly))
                continue;
            // The tests run upwards, so each branch takes what the ones before left and subtracts
            // its first component. Component 24 gives stress index 1, 27 gives principal index 1,
            // and 29 gives index 1 on the chosen layer.
            if (component <= 22)
                GatherShellComponentValues(points, values, shell, DeformedNodes, result, component, layer);
            else if (component <= 25)
                GatherShellStressValues(points, values, shell, DeformedNodes, result.Shell4Stresses, component - 23);
            else if (component <= 27)
                GatherShellPrincipalStressValues(points, values, shell, DeformedNodes, result.Shell4Stresses,
                                                 component - 26);
            else if (component <= 30)
                GatherShellPrincipalStressValuesByType(points, values, shell, DeformedNodes, result.Shell4Stresses,
                                                       component - 28, layer);
            else
                GatherShellStressMeasureValues(points, values, shell, DeformedNodes, result.Shell4Stresses, layer);
            finish(points, values, 4);
        }
        if (BrickHasComponent(component)) {
            for (const pqBrick& brick : doc->Bricks) {
                if (!IsContoured(brick, selectedOnly))
                    continue;
                // After the filter above, the second test can only see 14 to 19 and the third 28
                // to 30, which leaves 31 for the last.
                if (component <= 5)
                    GatherBrickNodalResultValues(points, values, brick, DeformedNodes, result.NodalDisplacements,
                                                 component);
                else if (component <= 19)
                    GatherBrickStressValues(points, values, brick, DeformedNodes, result.BrickStresses, component - 14);
                else if (component <= 30)
                    GatherBrickPrincipalStressValues(points, values, brick, DeformedNodes, result.BrickStresses,
                                                     component - 28);
                else
                    GatherBrickStressMeasureValues(points, values, brick, DeformedNodes, result.BrickStresses);
                finish(points, values, 8);
            }
        }
    } catch (const pqException& e) {
        // What was drawn stays; the user is told the picture is not whole.
        ContourStatusMessage("Contours incomplete: " + e.GetText());
    }
    // Placed after the catch so that a failed lookup still gets texturing turned off and the
    // labels collected so far printed.
    EndContourList(labels);
}

void CMainView::DrawPlateDesignContours(GLuint name)
{
    pqglListScope list(name);
    ContourRange = {};
    CMainDoc* doc = GetDocument();
    // The Wood-Armer moments are required for both kinds of result, even though kind 1 takes its
    // values from PlateRcResults.
    if (doc->WoodArmerMoments.empty())
        return;
    const int kind = Settings.PlateDesignResult;
    const int layer = Settings.PlateDesignLayer;
    double low = 0, high = 0;
    // A design record whose shell is missing throws out of the builder, as a broken model should.
    GetPlateDesignRange(*doc, low, high, kind, layer);
    // Only a range of zero at both ends stops here. A uniform result such as 3 to 3 goes on and is
    // given some width below, since a ramp needs two different ends.
    if (low == 0 && high == 0) {
        ContourStatusMessage("Zero range for contour");
        return;
    }
    WidenFlatContourRange(low, high);
    BeginContourList(low, high);
    // BeginContourList sets only the two limits and Valid, so the plate design mark is added here.
    ContourRange.Plate = true;

    const bool selectedOnly = Settings.ContourSelectedOnly != 0;
    const bool drawn = Settings.IsoSurfaceMode == 0 || Settings.IsoSurfaceMode == 1;
    const bool labelled = Settings.IsoSurfaceMode == 0 || Settings.IsoSurfaceMode == 2;
    const int precision = doc->Units.UnitPrecisions[UNIT_LINEAR_MOMENT];
    DiagramLabels labels;
    try {
        double points[4][3], values[4];
        for (const pqShell4& shell : doc->Shell4s) {
            if (!IsContoured(shell, selectedOnly) || shell.RcExcluded != 0)
                continue;
            if (kind == 1) {
                GatherPlateRcValues(points, values, shell, DeformedNodes, doc->PlateRcResults, layer);
                // One negative corner drops the whole shell, label included: corners 2, 2, -1, 2
                // draw nothing. The test has to come before the scaling and sign mode below, which
                // may change the sign.
                if (std::any_of(values, values + 4, [](double v) { return v < 0; }))
                    continue;
            } else {
                GatherShellNodalValues(points, values, shell, DeformedNodes, doc->WoodArmerMoments, layer);
            }
            for (double& v : values)
                v = ContourSignedValue(v * AnimationFactor, Settings.ContourSignMode);
            if (drawn)
                drawcontour4(high, low, points, values);
            if (labelled) {
                double centroid[3], value = 0;
                // The corners have already been through the view's sign mode, so the centroid is
                // taken with both signs allowed.
                ContourCentroidValue(centroid, value, points, values, 4, CONTOUR_SIGN_BOTH);
                labels.Add(FormatValueText(value, precision), LabelCentred, centroid);
            }
        }
    } catch (const pqException& e) {
        ContourStatusMessage("Contours incomplete: " + e.GetText());
    }
    EndContourList(labels);
}
