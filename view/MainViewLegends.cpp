// The legends over the picture: the title block (combination or mode, diagram, unity check)
// and the colour bar of the contours with its values, drawn in every paint from the range the
// contour list was built with, so that a paint never scans the results.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "document/CMainDoc.h"
#include "document/SharedTables.h"
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "view/ContourValues.h"
#include "view/MainView.h"

namespace {

// Index into the document's ColorTable, handed to SetTableColor for both the title lines and the
// values beside the bar.
constexpr int ColorLegend = 47;
// Counted in device-independent pixels: DrawColourBar multiplies it by DevicePixelRatio() and
// divides by the shorter side to get legend units.
constexpr int LegendMarginPixels = 6;

// Indexed by Settings.DiagramComponent, so the order must follow the component numbers 0 to 5.
const char* const DiagramLineTexts[6] = {
    "Member Axial Forces",    "Member y Forces (Major)",          "Member z Forces (Minor)",
    "Member Torsion Moments", "Member y Bending Moments (Minor)", "Member z Bending Moments (Major)",
};
// Each suffix closes the bracket that DrawDiagramLegend opens before the unit name, so a new entry
// must end with "]" too.
const char* const SignSuffixes[4] = {" + and -]", " absolute]", " + only]", " - only]"};
const char* const WoodArmerTitles[4] = {"Wood-Armer Bot-Mux", "Wood-Armer Bot-Muy", "Wood-Armer Top-Mux",
                                        "Wood-Armer Top-Muy"};
const char* const ReinforcementTitles[4] = {"Plate Bot-Asx", "Plate Bot-Asy", "Plate Top-Asx", "Plate Top-Asy"};

// An id outside the unit table gives an empty name, so the title is still drawn, just without its
// unit.
std::string UnitName(const CMainDoc& doc, int slot)
{
    const int32_t id = doc.Units.UnitIds[slot];
    return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "";
}

}  // namespace

void CMainView::DrawLegends()
{
    if (Settings.ShowPlateDesignContours)
        DrawPlateDesignLegend();
    else
        DrawDiagramLegend();
}

// Sets up coordinates in which the shorter side of the window runs from 0 to 1 and the longer side
// further: 1200 by 800 pixels gives 1.5 by 1. The projection and modelview matrices are
// overwritten, not pushed, and the mode is left at GL_MODELVIEW, so whatever draws the model
// afterwards has to set its own matrices.
void CMainView::SetupLegendProjection()
{
    // At least one pixel each way, because a zero size would divide by zero below and give glOrtho
    // an empty range.
    const int w = std::max(ClientWidth, 1);
    const int h = std::max(ClientHeight, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (h < w)
        glOrtho(0, static_cast<double>(w) / h, 0, 1, -1, 1);
    else
        glOrtho(0, 1, 0, static_cast<double>(h) / w, -1, 1);
    glViewport(-1, -1, w + 2, h + 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CMainView::LegendTitleLine(int code, const std::string& text)
{
    // The same shorter side as in SetupLegendProjection, so the anchor lies at 99 percent of the
    // width and height in its units: (1.485, 0.99) for 1200 by 800. Every title line uses this one
    // anchor; only the code passed to Font2dPrintf differs between them.
    const double m = std::max(std::min(ClientWidth, ClientHeight), 1);
    const double anchor[3] = {0.99 * std::max(ClientWidth, 1) / m, 0.99 * std::max(ClientHeight, 1) / m, 0};
    if (!text.empty())
        Font2dPrintf(TextFont2d, code, anchor, "%s", text.c_str());
}

std::string CMainView::LegendCombinationLine() const
{
    const CMainDoc* doc = GetDocument();
    const int index = Settings.ResultCombinationIndex;
    // An index outside the list gives an empty string, which LegendTitleLine skips. The number
    // shown counts from 1, so index 0 reads "LC 1".
    if (index < 0 || static_cast<std::size_t>(index) >= doc->LoadCombinations.size())
        return {};
    CString text;
    text.Format("LC %d: %s", index + 1, doc->LoadCombinations[index].Label.c_str());
    return text.GetString();
}

std::string CMainView::LegendModeLine() const
{
    const CMainDoc* doc = GetDocument();
    const int mode = Settings.ModeIndex;
    if (mode < 0 || static_cast<std::size_t>(mode) >= doc->EigenResults.size())
        return {};
    CString text;
    // The period is 2 pi over the root of the eigenvalue, which is thus taken as the squared
    // circular frequency: an eigenvalue of 39.478 prints T=1.0000 sec.
    text.Format("Mode-%d: [T=%.4f sec]", mode + 1, 6.283185308 / std::sqrt(doc->EigenResults[mode].Eigenvalue));
    return text.GetString();
}

// Draws in the coordinates of SetupLegendProjection, so callers run that first. They also test
// ContourRange.Valid and that its Plate flag matches their own legend, as nothing is tested here.
void CMainView::DrawColourBar(const std::string& title)
{
    const double low = ContourRange.Low, high = ContourRange.High;
    glDisable(GL_LIGHTING);
    glColor3d(0.9, 0.9, 0.9);
    create_texture1d(Settings.ContourColourCount, ContourTexture, Settings.ContourColourOption == 1);
    glEnable(GL_TEXTURE_1D);
    // The shorter side spans 0 to 1: in a small or narrow window the values keep a line apart
    // and the title a line above the top value, so that none overlaps.
    const double side = std::max(std::min(ClientWidth, ClientHeight), 1);
    const int line = std::max(Font2dLineHeight(TextFont2d), 1);
    const double bottom = LegendBarBottom(side, line, DevicePixelRatio());
    const double span = 0.9 - bottom;
    // A few pixels in from the view's left edge: the viewport reaches one pixel past it, and
    // text on the edge reads as cut off.
    const double left = LegendMarginPixels * DevicePixelRatio() / side;
    const double right = left + 0.04;
    const double corners[4][3] = {{left, bottom, 0}, {right, bottom, 0}, {right, 0.9, 0}, {left, 0.9, 0}};
    // One value for each corner, in the same order: both lower corners carry low and both upper
    // ones high, so the colour changes with height only.
    const double values[4] = {low, low, high, high};
    drawcontour4(high, low, corners, values);
    // Texturing has to be off again before the text, or the values would be drawn with the contour
    // texture instead of the plain table colour.
    glDisable(GL_TEXTURE_1D);
    SetTableColor(ColorLegend);
    const int n = Settings.ContourColourCount;
    // The second argument is the height of one colour band in pixels: a span of 0.8 on a side of
    // 600 with 12 colours gives 40, to be weighed against the height of a text line.
    const int step = LegendValueStep(n, span * side / n, line);
    for (int i = 0; i <= n; i += step) {
        // Values stand at the band boundaries, not the middles. With low -10, high 10 and 10
        // colours, i = 3 prints -4.000e+00 at three tenths of the bar.
        const double p[3] = {right, bottom + span * i / n, 0};
        Font2dPrintf(TextFont2d, 1, p, "%.3e", low + i * (high - low) / n);
    }
    const double top[3] = {left, 0.9 + std::max(0.05, line / side), 0};
    Font2dPrintf(TextFont2d, 1, top, "%s", title.c_str());
}

void CMainView::DrawDiagramLegend()
{
    CMainDoc* doc = GetDocument();
    const int index = Settings.ResultCombinationIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= doc->CombinationResults.size())
        return;
    // Without displacements for this combination and without any mode there is nothing to name, so
    // even the title block is left out.
    if (doc->CombinationResults[index].NodalDisplacements.empty() && doc->EigenResults.empty())
        return;
    SetupLegendProjection();
    SetTableColor(ColorLegend);
    // The envelope item takes the place of both the combination line and the diagram line, while
    // the mode and unity check lines below are added in either case.
    if (Settings.ShowConcreteEnvelopes) {
        const int item = Settings.ConcreteEnvelopeItem;
        if (item >= 0 && item <= 3)
            LegendTitleLine(12, ConcreteEnvelopeItemTable[item]);
    } else {
        LegendTitleLine(12, LegendCombinationLine());
        const auto& result = doc->CombinationResults[index];
        if (!result.MemberForces.empty() && Settings.DiagramScope != 2) {
            const int c = Settings.DiagramComponent;
            LegendTitleLine(260, DiagramLineTexts[c >= 0 && c <= 5 ? c : 5]);
        }
    }
    if (Settings.ShowModeShape)
        LegendTitleLine(516, LegendModeLine());
    if (Settings.ShowUnityCheck)
        LegendTitleLine(1028, "Member Design Unity Check");

    const int component = Settings.ContourComponent;
    // ContourRange is shared with the plate design contours. When its Plate flag is set, the
    // numbers belong to that other list, and a bar drawn here would put them under the wrong
    // title.
    if ((Settings.IsoSurfaceMode != 0 && Settings.IsoSurfaceMode != 1) || !ContourRange.Valid || ContourRange.Plate
        || component < 0 || component >= ContourComponentCount)
        return;
    const int slot = ContourLabelUnitSlot(component);
    std::string title = ContourComponentTable[component];
    // Only stress components are told apart by layer. The finished title reads like "name-Top
    // [unit, + and -]".
    if (slot == UNIT_STRESS)
        title += Settings.ContourLayer == 0 ? "-Top" : "-Bottom";
    title += " [" + UnitName(*doc, slot) + ",";
    const int sign = Settings.ContourSignMode;
    title += SignSuffixes[sign >= 0 && sign <= 3 ? sign : 0];
    DrawColourBar(title);
}

void CMainView::DrawPlateDesignLegend()
{
    CMainDoc* doc = GetDocument();
    // The Wood-Armer moments are required for the reinforcement titles as well; without them no
    // part of this legend is drawn.
    if (doc->WoodArmerMoments.empty())
        return;
    SetupLegendProjection();
    SetTableColor(ColorLegend);
    LegendTitleLine(12, LegendCombinationLine());
    if (Settings.ShowModeShape)
        LegendTitleLine(260, LegendModeLine());
    const int layer = Settings.PlateDesignLayer;
    if ((Settings.IsoSurfaceMode != 0 && Settings.IsoSurfaceMode != 1) || !ContourRange.Valid || !ContourRange.Plate
        || layer < 0 || layer > 3)
        return;
    std::string title;
    if (Settings.PlateDesignResult == 0)
        title = std::string(WoodArmerTitles[layer]) + " [" + UnitName(*doc, UNIT_LINEAR_MOMENT) + "]";
    else
        title = std::string(ReinforcementTitles[layer]) + " [" + UnitName(*doc, UNIT_DIMENSION) + "^2/"
                + UnitName(*doc, UNIT_LENGTH) + "]";
    DrawColourBar(title);
}
