// The printed interaction diagram pages: one page per designed column section with its
// sketch, its properties, its axial force and moment interaction diagram with the control
// points, and the table of the control points.
#include "view/DesignPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/CMainDoc.h"
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelRC/ConcreteCodes.h"
#include "libs/zelShared/CPqChart.h"
#include "libs/zelShared/InteractionChart.h"
#include "libs/zelTools/pqFormat.h"
#include "view/MainView.h"

namespace {

// COLORREF keeps red in the lowest byte and blue in the third, the reverse of the usual RGB hex
// notation.
constexpr COLORREF Red = 0x0000FF, Blue = 0xFF0000;

// Inches (the bar database's unit) to the model's dimension unit.
double BarToDimension(const CpqStruct& model)
{
    double f[UnitSlotCount];
    // A default pqUnit stands for the database's units, so the factor turns one inch into model
    // units: 25.4 for a model in millimetres, 1 for one in inches.
    GetConversionFactors(f, pqUnit(), model.Units);
    return f[UNIT_DIMENSION];
}

double BarDiameter(const pqBarDatabase* db, int index)
{
    // A missing database or unknown index gives 0, so a page still prints, with a bar radius of 0.
    return db && db->HasIndex(index) ? db->Bars[static_cast<size_t>(index)].Diameter : 0.0;
}

int BarNumber(const pqBarDatabase* db, int index)
{
    // An unknown bar likewise gives 0, which the properties list shows as #0.
    return db && db->HasIndex(index) ? db->Bars[static_cast<size_t>(index)].Number : 0;
}

bool Landscape(const PageFrameMetrics& m)
{
    // A square page counts as portrait.
    return m.PageWidth > m.PageHeight;
}

int MonoLine(CDC& dc)
{
    // Measures the font selected at the moment of the call, so callers select the mono font first.
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

const P_M_Int* Curve(const std::vector<P_M_Int>& curves, size_t index)
{
    // Null for an index past the end lets the chart skip a curve when the list is empty. The
    // pointer refers into the caller's vector and is valid only while that vector is unchanged.
    return index < curves.size() ? &curves[index] : nullptr;
}

}  // namespace

std::string ModelUnitName(const CpqStruct& model, int slot)
{
    // Checked before the slot is used as an index. A bad slot or an unknown unit id gives an empty
    // name instead of a failure.
    if (slot < 0 || slot >= UnitSlotCount)
        return "";
    const int id = model.Units.UnitIds[slot];
    return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "";
}

const pqBarDatabase* SectionBarDatabase(const CpqStruct& model, const pqConcreteSection& section)
{
    // The section's own database wins if its index is valid. In a list of three, -1 or 3 falls
    // through to the database of the design options; if that index is out of range too, the result
    // is null. The pointer refers into the model's list, so it must not be kept across changes to
    // that list.
    const int own = section.Ints[RC_SECT_DATABASE];
    if (own >= 0 && own < static_cast<int>(model.RebarDatabaseList.size()))
        return &model.RebarDatabaseList[static_cast<size_t>(own)];
    const uint32_t index = model.ConcreteDesignOptions.RebarDatabaseIndex;
    return index < model.RebarDatabaseList.size() ? &model.RebarDatabaseList[index] : nullptr;
}

// Lays out one sheet and lets four helpers fill it. The helpers take the section from
// PrintPageIndex rather than from a parameter, and each returns without drawing when there is no
// data for that index. Does nothing on a device context that is not printing.
void CMainView::DrawInteractionDiagramPage(CDC* dc)
{
    if (!dc || !dc->IsPrinting())
        return;
    PageDrawingTools tools;
    PageFrameMetrics m;
    DrawPageFrame(dc, tools, m);
    const int left = m.MarginX, top = m.MarginY, W = m.FrameWidth, H = m.FrameHeight;
    const int T = m.TitleHeight, W1 = m.LeftCellWidth, L = m.LineHeight;
    // The lower 60 percent of the frame holds the diagram, the rest the two upper cells. With top
    // 50 and H 1000, c is 600 and the dividing line lies at 450.
    const int c = static_cast<int>(0.6 * H);
    const int split = top + H - c;

    // The tools are local to this function, so the previous pen and font must be selected again
    // before it returns; a GDI object must not be destroyed while it is selected.
    CPen* oldPen = dc->SelectObject(&tools.Pens[1]);
    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::TextFont]);
    dc->MoveTo(left, split);
    dc->LineTo(left + W, split);
    dc->MoveTo(left + W1, top);
    dc->LineTo(left + W1, split);

    // The sketch area with its axis arrows in the lower left corner.
    const CRect sketch {left, top + T, left + static_cast<int>(0.6 * W1), split};
    // The arrows start one text line in from the left and bottom edges and are two lines long.
    // Upward means a smaller y.
    const int ax = left + L, ay = sketch.bottom - L;
    // At least one unit, since L / 4 is 0 for a line height below 4 and the arrow heads would
    // vanish.
    const int head = std::max(L / 4, 1);
    dc->MoveTo(ax, ay);
    dc->LineTo(ax + 2 * L, ay);
    dc->LineTo(ax + 2 * L - head, ay - head);
    dc->MoveTo(ax + 2 * L, ay);
    dc->LineTo(ax + 2 * L - head, ay + head);
    dc->MoveTo(ax, ay);
    dc->LineTo(ax, ay - 2 * L);
    dc->LineTo(ax - head, ay - 2 * L + head);
    dc->MoveTo(ax, ay - 2 * L);
    dc->LineTo(ax + head, ay - 2 * L + head);
    dc->SetTextColor(0);
    dc->SetTextAlign(TA_LEFT | TA_BASELINE);
    dc->TextOut(ax + 2 * L + head, ay, "X");
    dc->SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc->TextOut(ax, ay - 2 * L - head, "Y");

    const CRect square = SectionSketchSquare(sketch);

    // Takes the remaining 40 percent of the left cell, beside the sketch.
    const CRect properties {left + static_cast<int>(0.6 * W1), top + T, left + W1, split};
    // The insets derive from the frame width, the vertical ones too. With left 100 and W 1000 the
    // diagram runs from 175 to 1050, which leaves more room on the left than on the right.
    const CRect diagram {left + static_cast<int>(0.075 * W), split + static_cast<int>(0.06 * W),
                         left + W - static_cast<int>(0.05 * W), top + H - static_cast<int>(0.06 * W)};
    const CRect table {left + W1, top + T, left + W, split};

    dc->SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc->TextOut((diagram.left + diagram.right) / 2, diagram.top - L / 2, "Pu-Mux and Pu-Muy Interaction Diagram");
    // Restored before the helpers run, because each of them selects and restores its own objects.
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);

    DrawSectionSketch(dc, square, tools);
    DrawSectionProperties(dc, properties, tools);
    DrawInteractionChart(dc, diagram, tools);
    DrawControlPointTable(dc, table, tools);
    // Must stay after the four helpers, which read the index; the next call then prints the next
    // section. It advances even if they found nothing to draw.
    ++PrintPageIndex;
}

// Converts the bar sizes to model units, builds the outline and bar positions and hands them to
// the free function of the same name, then writes the caption above the square.
void CMainView::DrawSectionSketch(CDC* dc, const CRect& square, PageDrawingTools& tools)
{
    CMainDoc* doc = GetDocument();
    if (!doc || PrintPageIndex < 0 || static_cast<size_t>(PrintPageIndex) >= doc->ConcreteSections.size())
        return;
    const pqConcreteSection& section = doc->ConcreteSections[static_cast<size_t>(PrintPageIndex)];
    const double toDimension = BarToDimension(*doc);
    const uint32_t set = doc->ConcreteDesignOptions.RebarDatabaseIndex;
    const pqBarDatabase* modelBars = set < doc->RebarDatabaseList.size() ? &doc->RebarDatabaseList[set] : nullptr;
    // Half the diameter of the first bar in the model's database, not of the section's own bar. A
    // diameter of 0.375 in gives 0.1875 in an inch model; without a database it is 0.
    const double tolerance = BarDiameter(modelBars, 0) * toDimension / 2;

    std::vector<aci::Point2> outline, bars;
    BuildSectionGeometry(section, outline, bars, tolerance);
    // Here the section's own database and bar index count, so the bars are drawn at the size
    // assigned to this section.
    const double barRadius =
        BarDiameter(SectionBarDatabase(*doc, section), section.Ints[RC_SECT_BAR_INDEX]) * toDimension / 2;
    ::DrawSectionSketch(*dc, square, outline, bars, barRadius, {&tools.Pens[1], nullptr, 0});

    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::MonoFont]);
    PageFrameMetrics m = ComputePageFrameMetrics(*dc, tools.Fonts[PageDrawingTools::TitleFont]);
    const int line = MonoLine(*dc);
    dc->SetTextColor(0);
    dc->SetTextAlign(TA_LEFT | TA_BOTTOM);
    // The text is bottom aligned, so y is its lower edge. With a line of 20 it ends 10 above the
    // square on landscape and 20 above on portrait.
    const int y = square.top - (Landscape(m) ? line / 2 : line);
    dc->TextOut(square.left, y, pqFormat("%d: %s", PrintPageIndex + 1, CString(section.Name).GetString()).c_str());
    dc->SelectObject(oldFont);
}

// Collects the texts first and prints them in one loop, so a line can be added or dropped without
// computing any position by hand.
void CMainView::DrawSectionProperties(CDC* dc, const CRect& area, PageDrawingTools& tools)
{
    CMainDoc* doc = GetDocument();
    if (!doc || PrintPageIndex < 0 || static_cast<size_t>(PrintPageIndex) >= doc->ConcreteSections.size())
        return;
    const pqConcreteSection& section = doc->ConcreteSections[static_cast<size_t>(PrintPageIndex)];
    const pqConcreteDesignOptions& o = doc->ConcreteDesignOptions;
    const std::string dim = ModelUnitName(*doc, UNIT_DIMENSION), modulus = ModelUnitName(*doc, UNIT_MODULUS);
    const double* d = section.Dimensions;

    std::vector<std::string> lines;
    lines.push_back(pqFormat("Code: %s", ConcreteDesignCodeName(o.DesignCode).c_str()));
    lines.push_back(pqFormat("Neutral axis steps: %d", o.NeutralAxisStepsOrDefault()));
    lines.push_back(pqFormat("Biaxial angle steps: %d", o.BiaxialAngleStepsOrDefault()));
    lines.push_back(pqFormat("Excl. displ'd concrete: %s", o.ExcludeDisplacedConcrete ? "Yes" : "No"));
    // An empty entry is a spacer: the loop below prints nothing for it but still moves down.
    lines.push_back("");
    // A round section keeps its diameter in the height slot.
    if (section.Shape == RC_SECTION_ROUND)
        lines.push_back(pqFormat("Diameter: %g %s", d[RC_SECT_H], dim.c_str()));
    else
        lines.push_back(pqFormat("Size: %g x %g %s", d[RC_SECT_B], d[RC_SECT_H], dim.c_str()));
    lines.push_back(pqFormat("fc: %.2f %s", d[RC_SECT_FC], modulus.c_str()));
    lines.push_back(pqFormat("fy: %.2f %s", d[RC_SECT_FY], modulus.c_str()));
    // Reads as count and bar number, such as 8-#9 for eight number 9 bars.
    lines.push_back(pqFormat("Bars: %d-#%d", SectionBarCount(section),
                             BarNumber(SectionBarDatabase(*doc, section), section.Ints[RC_SECT_BAR_INDEX])));
    lines.push_back(pqFormat("Cover(c.c): %g %s", d[RC_SECT_CC_COVER], dim.c_str()));
    lines.push_back(pqFormat("Ag: %.2f %s^2", d[RC_SECT_AG], dim.c_str()));
    lines.push_back(pqFormat("As: %.2f %s^2", d[RC_SECT_AS], dim.c_str()));
    // The steel ratio in percent: As 6 and Ag 300 give 2.00%. A section with zero gross area
    // prints 0 instead of dividing by it.
    lines.push_back(pqFormat("Roh: %.2f%%", d[RC_SECT_AG] != 0 ? d[RC_SECT_AS] / d[RC_SECT_AG] * 100 : 0.0));

    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::MonoFont]);
    const PageFrameMetrics m = ComputePageFrameMetrics(*dc, tools.Fonts[PageDrawingTools::TitleFont]);
    // Landscape has less height in this cell, so it omits these three lines and also starts two
    // steps higher.
    if (!Landscape(m)) {
        lines.push_back(pqFormat("Ix: %.2f %s^4", d[RC_SECT_IX], dim.c_str()));
        lines.push_back(pqFormat("Iy: %.2f %s^4", d[RC_SECT_IY], dim.c_str()));
        lines.push_back(pqFormat("Clear spacing: %.2f %s", d[RC_SECT_CLEAR_SPACING], dim.c_str()));
    }
    // The line step is 1.3 text heights, cut to a whole number: a height of 16 gives 20, so the
    // list begins 40 below the top on landscape and 80 on portrait.
    const int s = static_cast<int>(1.3 * MonoLine(*dc));
    dc->SetTextColor(0);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    int y = area.top + (Landscape(m) ? 2 * s : 4 * s);
    for (const std::string& text : lines) {
        if (!text.empty())
            dc->TextOut(area.left + s / 3, y, text.c_str());
        y += s;
    }
    dc->SelectObject(oldFont);
}

// Also needs an entry in PMSections at the same index as the section, so a section without
// computed curves leaves the diagram area blank.
void CMainView::DrawInteractionChart(CDC* dc, const CRect& area, PageDrawingTools& tools)
{
    CMainDoc* doc = GetDocument();
    if (!doc || PrintPageIndex < 0 || static_cast<size_t>(PrintPageIndex) >= doc->ConcreteSections.size() ||
        static_cast<size_t>(PrintPageIndex) >= doc->PMSections.size())
        return;
    const std::vector<P_M_Int>& curves = doc->PMSections[static_cast<size_t>(PrintPageIndex)].Lists[0];
    // The curves are taken to be spread evenly over a full turn of the angle, so quarters of the
    // count are the axis directions. With 16 curves, 0 and 8 are about x, 4 and 12 about y.
    const size_t n = curves.size();

    CPqChart chart;
    chart.SetRect(area);
    SetInteractionTitles(chart, ModelUnitName(*doc, UNIT_MOMENT), ModelUnitName(*doc, UNIT_FORCE));
    chart.SetFonts(&tools.Fonts[PageDrawingTools::TextFont], &tools.Fonts[PageDrawingTools::VerticalTextFont]);
    chart.SetPens(&tools.Pens[1], &tools.Pens[2]);
    // Each channel is two curves: the second runs backwards, so the pair closes at the pure
    // axial ends they share. The steps about x are 0 and half the count, the others about y.
    auto addPair = [&](CPen* pen, size_t first, size_t second, bool aboutY) {
        const int channel = chart.AddChannel(pen);
        if (const P_M_Int* a = Curve(curves, first))
            AddInteractionCurve(chart, channel, *a, aboutY);
        if (const P_M_Int* b = Curve(curves, second))
            AddInteractionCurve(chart, channel, *b, aboutY, true);
    };
    addPair(&tools.Pens[5], n / 4, 3 * n / 4, true);
    addPair(&tools.Pens[4], 0, n / 2, false);
    // Runs after both channels are added and before anything is drawn, so that it sees all the
    // curves. The control points below are placed through the same chart.
    chart.Calculate();
    chart.Draw(*dc);

    CPen* oldPen = dc->SelectObject(&tools.Pens[3]);
    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::TextFont]);
    // The control points are drawn in red and blue, so the text colour is saved here and put back
    // afterwards.
    const COLORREF oldColor = dc->TextColor();
    // The My curve's labels stand left of its points and leave the meanings to the Mx curve.
    if (const P_M_Int* curve = Curve(curves, 0))
        DrawInteractionControlPoints(*dc, chart, *curve, false, {Red, true, TA_LEFT | TA_BOTTOM, 0});
    // The same curve that the table lists as Muy(-), so labels and table values belong together.
    if (const P_M_Int* curve = Curve(curves, 3 * n / 4))
        DrawInteractionControlPoints(*dc, chart, *curve, true, {Blue, false, TA_RIGHT | TA_BOTTOM, 0});
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

void CMainView::DrawControlPointTable(CDC* dc, const CRect& area, PageDrawingTools& tools)
{
    CMainDoc* doc = GetDocument();
    if (!doc || PrintPageIndex < 0 || static_cast<size_t>(PrintPageIndex) >= doc->ConcreteSections.size() ||
        static_cast<size_t>(PrintPageIndex) >= doc->PMSections.size())
        return;
    const std::vector<P_M_Int>& curves = doc->PMSections[static_cast<size_t>(PrintPageIndex)].Lists[0];
    // The first curve is read without a check below, so an empty list must stop here. For any
    // other size, 3 * size / 4 is a valid index: 0 for one curve, 6 for eight.
    if (curves.empty())
        return;
    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::MonoFont]);
    const PageFrameMetrics m = ComputePageFrameMetrics(*dc, tools.Fonts[PageDrawingTools::TitleFont]);
    const int s = static_cast<int>(1.3 * MonoLine(*dc));
    const int x = area.left + s / 3;
    int y = area.top + s;
    dc->SetTextColor(0);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->TextOut(x, y,
                pqFormat("Control Points (%s, %s)", ModelUnitName(*doc, UNIT_FORCE).c_str(),
                         ModelUnitName(*doc, UNIT_MOMENT).c_str())
                    .c_str());
    // Captures y by reference, so a second block continues below the first. Each one takes three
    // steps for the gap, heading and rule, plus one per control point.
    auto block = [&](const P_M_Int& curve, const char* title, int moment) {
        y += 2 * s;
        // The widths 3, 11, 11 and 8 repeat in the rule and the rows; with the mono font this
        // keeps the columns aligned, so change them together.
        dc->TextOut(x, y, pqFormat("%3s %11s %11s %8s", "PT", "Pu", title, "max es").c_str());
        y += s;
        dc->TextOut(x, y, pqFormat("%3s %11s %11s %8s", "---", "-----------", "-----------", "--------").c_str());
        for (const InteractionControlPoint& c : InteractionControlPoints) {
            // The control point's index selects the entry in Fixed, while its label is only
            // printed. The moment column is the caller's choice, PM_MX or PM_MY.
            const P_M_Point& p = curve.Fixed[c.index];
            y += s;
            dc->TextOut(
                x, y,
                pqFormat("%3s %11.2f %11.2f %8.5f", c.label, p.Values[PM_P], p.Values[moment], p.Values[PM_EPS_S])
                    .c_str());
        }
    };
    block(curves[0], "Mux(+)", PM_MX);
    // Landscape has no room for a second block under the first, so it lists the x moments only.
    if (!Landscape(m))
        block(curves[3 * curves.size() / 4], "Muy(-)", PM_MY);
    dc->SelectObject(oldFont);
}
