// The printed concrete member report and envelope report pages: rows of text below the title
// block, then one or two charts.
#include "view/ReportPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "libs/zelFEM/CpqRcManager.h"
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelRC/ConcreteCodes.h"
#include "libs/zelShared/CPqChart.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/CEnvelopeReportDlg.h"
#include "view/DesignPages.h"
#include "view/MainView.h"

// The order is shared with the envelope stations: title c goes with Values[1 + c] and Values[7 +
// c]. The first three are forces and the last three are moments, which DrawEnvelopeReportPage
// tests with c >= 3, so the entries can't be reordered alone.
const char* const EnvelopeComponentTitles[6] = {
    "Axial Force Envelope", "Shear Force (Major) Envelope", "Shear Force (Minor) Envelope",
    "Torsion Envelope",     "Moment (Minor) Envelope",      "Moment (Major) Envelope",
};

namespace {

// A COLORREF keeps red in its lowest byte (0x00BBGGRR).
constexpr COLORREF Red = 0x0000FF;

// Linear search that gives the first record with the id and throws when there is none.
// DrawMemberReportPage calls it for the throw alone, once FindOptional has come back empty.
template <class Record>
const Record& FindResult(const std::vector<Record>& list, int32_t id)
{
    for (const Record& r : list)
        if (r.Id == id)
            return r;
    throw pqException::Format("error finding %s %ld", Record::name(), static_cast<long>(id));
}

// The same search with null for a missing record. The pointer goes into the model's own list, so
// it holds only while that list isn't changed.
template <class Record>
const Record* FindOptional(const std::vector<Record>& list, int32_t id)
{
    for (const Record& r : list)
        if (r.Id == id)
            return &r;
    return nullptr;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return pqStartsWithNoCase(text, prefix);
}

// Rows of three columns in the 8-point font, one text line apart, drawn when the rows are
// complete: when a row in the columns of 50 and 35 characters would run past the frame, the
// page's first two columns narrow to their widest text, so the third stays inside.
class RowWriter {
public:
    // The text starts one line inside the frame and one line below the title block, and m_right
    // keeps the same gap on the other side. The device context must already have the row font
    // selected with left and top alignment, because both measuring and drawing use its current
    // state.
    RowWriter(CDC& dc, const PageFrameMetrics& m, int line)
        : m_dc(dc), m_x(m.MarginX + line), m_y(m.MarginY + m.TitleHeight + line), m_right(m.MarginX + m.FrameWidth - line),
          m_line(line)
    {
    }
    // Missing columns are kept as empty text and still padded, so even a row with one short entry
    // measures at least 87 characters (50 + 1 + 35 + 1) in the wide layout.
    void Row(const std::string& a, const std::string& b = "", const std::string& c = "") { m_rows.push_back({a, b, c, false}); }
    // The text is printed without padding, and its length plays no part when the columns narrow.
    void Single(const std::string& a) { m_rows.push_back({a, "", "", true}); }
    // Draws the rows (once) and gives the y below the last.
    int Bottom()
    {
        // Nothing reaches the page until this first call, so add every row before it: a row added
        // later would move the returned y but never be drawn.
        if (!m_drawn)
            Draw();
        return m_y + static_cast<int>(m_rows.size()) * m_line;
    }

private:
    struct TextRow {
        std::string a, b, c;
        bool single;
    };
    // The widths are minimums: a longer text isn't cut but pushes the columns after it to the
    // right. The columns line up only in a fixed-pitch font.
    std::string Text(const TextRow& r, int first, int second) const
    {
        return r.single ? r.a : pqFormat("%-*s %-*s %s", first, r.a.c_str(), second, r.b.c_str(), r.c.c_str());
    }
    void Draw()
    {
        m_drawn = true;
        int first = 50, second = 35;
        // One overrunning row is enough to narrow the columns for the whole page, so that all rows
        // keep the same layout.
        const bool overruns = std::any_of(m_rows.begin(), m_rows.end(), [&](const TextRow& r) {
            return m_x + m_dc.GetTextExtent(Text(r, first, second).c_str()).cx > m_right;
        });
        if (overruns) {
            first = second = 0;
            for (const TextRow& r : m_rows)
                if (!r.single) {
                    // The extra character adds to the blank already in the format: a widest text
                    // of 30 characters gives a width of 31, and the next column starts two blanks
                    // after it.
                    first = std::max(first, static_cast<int>(r.a.size()) + 1);
                    second = std::max(second, static_cast<int>(r.b.size()) + 1);
                }
            // The caps keep a very long text from making the columns wider than the normal layout
            // for every other row.
            first = std::min(first, 50);
            second = std::min(second, 35);
        }
        int y = m_y;
        for (const TextRow& r : m_rows) {
            m_dc.TextOut(m_x, y, Text(r, first, second).c_str());
            y += m_line;
        }
    }

    CDC& m_dc;
    int m_x, m_y, m_right, m_line;
    std::vector<TextRow> m_rows;
    bool m_drawn = false;
};

struct ChartSlot {
    CRect rect;  // the chart's box, inset from its part of the page
    // The top centre of the title, as DrawChartTitle aligns it. ChartSlots puts x at the middle of
    // the page, not of the box.
    int titleX, titleY;
};

// The area below the rows split into 'count' equal parts across the frame, each inset by 1/12
// of the frame width at the sides and four text lines at top and bottom.
std::vector<ChartSlot> ChartSlots(const PageFrameMetrics& m, int rowsBottom, int line, int count)
{
    std::vector<ChartSlot> slots;
    const int bottom = m.MarginY + m.FrameHeight;
    // Whole-number division, so count must be at least 1, and the last part runs to the frame's
    // bottom to take up the remainder. With rows ending at 200, a bottom of 1001 and two charts,
    // part is 400 and the parts are 200 to 600 and 600 to 1001.
    const int part = (bottom - rowsBottom) / count;
    for (int i = 0; i < count; ++i) {
        const int top = rowsBottom + i * part;
        const int end = i + 1 == count ? bottom : top + part;
        // With a frame width of 600 and a line of 10, the box is inset by 50 at each side and 40
        // at top and bottom. The title starts 15 below the part's top, in the gap above the box.
        const int inset = m.FrameWidth / 12;
        slots.push_back({{m.MarginX + inset, top + 4 * line, m.MarginX + m.FrameWidth - inset, end - 4 * line},
                         m.PageWidth / 2, top + 3 * line / 2});
    }
    return slots;
}

// The font is put back but the alignment stays centred, so the left-aligned rows must have been
// drawn before the first title.
void DrawChartTitle(CDC& dc, const ChartSlot& slot, const std::string& title, CFont& font)
{
    CFont* old = dc.SelectObject(&font);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(slot.titleX, slot.titleY, title.c_str());
    dc.SelectObject(old);
}

// The chart gets the addresses of fonts and pens inside tools, and both page functions keep tools
// in scope until the chart is drawn. Channels and points are added by the caller before Finish.
CPqChart MakeChart(const ChartSlot& slot, PageDrawingTools& tools, const std::string& xTitle,
                   const std::string& yTitle, const std::string& lengthUnit)
{
    CPqChart chart;
    chart.SetRect(slot.rect);
    chart.SetTitles(xTitle, yTitle);
    chart.LengthUnit = lengthUnit;
    chart.SetFonts(&tools.Fonts[PageDrawingTools::TextFont], &tools.Fonts[PageDrawingTools::VerticalTextFont]);
    chart.SetPens(&tools.Pens[1], &tools.Pens[2]);
    return chart;
}

// The last step for a chart, after its points are in: the note is added first, then the chart is
// calculated, then drawn. A failed design still shows its curves, with "Error" in the middle of
// them.
void Finish(CDC& dc, CPqChart& chart, bool failed)
{
    if (failed)
        chart.AddAnnoNormalized(0.5, 0.5, "Error", Red);
    chart.Calculate();
    chart.Draw(dc);
}

// The straight distance between the two end nodes. The pages multiply station positions by it, so
// it sets the scale of the distance axis.
double MemberLength(const CpqStruct& model, const pqBm& member)
{
    pqNd nodes[2];
    FindBeamNodes(nodes, model.Nodes, member);
    return std::sqrt((nodes[1].x - nodes[0].x) * (nodes[1].x - nodes[0].x) +
                     (nodes[1].y - nodes[0].y) * (nodes[1].y - nodes[0].y) +
                     (nodes[1].z - nodes[0].z) * (nodes[1].z - nodes[0].z));
}

// Gives 0 when the chosen bar set or the index in it doesn't exist, so the page prints "#0"
// instead of failing.
int BarNumberOf(const CpqStruct& model, int index)
{
    // In an unsigned variable a negative index would become a huge one, which the size test below
    // turns away.
    const uint32_t set = model.ConcreteDesignOptions.RebarDatabaseIndex;
    if (set >= model.RebarDatabaseList.size() || !model.RebarDatabaseList[set].HasIndex(index))
        return 0;
    return model.RebarDatabaseList[set].Bars[static_cast<size_t>(index)].Number;
}

// Beam flexure stations: x, Mu-, Mu+, top steel, bottom steel. Shear stations: x, Av/s, Vu
// max, Vu min, phi Vc, spacing.
enum { BM_X = 0, BM_MU_NEG, BM_MU_POS, BM_AS_TOP, BM_AS_BOTTOM };
// Positions 1 and 4 (Av/s and phi Vc) have no name because the shear page doesn't plot them.
enum { SH_X = 0, SH_VU_MAX = 2, SH_VU_MIN = 3, SH_SPACING = 5 };

}  // namespace

// Prints the page that PrintPageIndex selects in ReportPageMap: it gathers the member's records,
// draws the frame and the text rows, then the charts the page kind calls for. The checks for the
// required result come before DrawPageFrame, so a missing one throws before anything is drawn.
// Without a context, a document or a map entry it returns without moving to the next page.
void CMainView::DrawMemberReportPage(CDC* dc)
{
    CMainDoc* doc = GetDocument();
    const auto entry = ReportPageMap.find(PrintPageIndex);
    if (!dc || !doc || entry == ReportPageMap.end())
        return;
    const CpqStruct& model = *doc;
    const int kind = entry->second.Kind;

    pqBm member;
    FindBeamById(member, model.Beams, entry->second.MemberId, true);
    pqMat material;
    FindMaterialById(material, model.Materials, member.Mat, true);
    pqSect section;
    FindSectionById(section, model.Sections, member.Sect, true);
    const double length = MemberLength(model, member);
    // Either case of 'B' makes the member a beam; any other letter is treated as a column.
    const bool beam = pqAsciiUpper(member.RcDesignType) == 'B';
    // Only the criteria matching the member's type are looked up below. The other object keeps its
    // initial values, so read it only under the same beam test.
    pqBmRcCrit beamCrit;
    pqColRcCrit columnCrit;
    if (beam)
        FindBeamRcCritById(beamCrit, model.BeamRcCriteria, member.RcCrit);
    else
        FindColumnRcCritById(columnCrit, model.ColumnRcCriteria, member.RcCrit);
    // Only the result that belongs to the page kind is required. The others add detail where they
    // exist: a beam's shear page takes its support faces from the flexure result, and a column's
    // shear page takes the design section from the column result.
    const pqBmRcResult* flexure = FindOptional(model.BeamRcResults, member.Id);
    const pqColRcResult* column = FindOptional(model.ColumnRcResults, member.Id);
    const pqRcShearResult* shear = FindOptional(model.RcShearResults, member.Id);
    // The lookup is known to fail at this point; it is repeated to raise the error with the
    // record's name and id.
    if (kind == REPORT_BEAM_FLEXURE && !flexure)
        FindResult(model.BeamRcResults, member.Id);
    if (kind == REPORT_COLUMN && !column)
        throw pqException::Format("error finding %s %ld", pqColRcResult::name(), static_cast<long>(member.Id));
    if (kind == REPORT_SHEAR && !shear)
        FindResult(model.RcShearResults, member.Id);

    PageDrawingTools tools;
    PageFrameMetrics m;
    DrawPageFrame(dc, tools, m);
    // The font must be selected before GetTextMetrics, since the line height taken from it spaces
    // both the rows and the charts.
    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::MonoFont]);
    CPen* oldPen = dc->SelectObject(&tools.Pens[1]);
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    dc->SetTextColor(0);
    dc->SetTextAlign(TA_LEFT | TA_TOP);

    const std::string lengthUnit = ModelUnitName(model, UNIT_LENGTH), dim = ModelUnitName(model, UNIT_DIMENSION);
    const std::string modulus = ModelUnitName(model, UNIT_MODULUS), force = ModelUnitName(model, UNIT_FORCE);
    const std::string moment = ModelUnitName(model, UNIT_MOMENT);
    const char* L = lengthUnit.c_str();
    const char* D = dim.c_str();
    const char* S = modulus.c_str();
    // A width of zero or less marks a round section, whose Depth is then printed as the diameter.
    const bool round = section.Width <= 0;
    const std::string designSection = column ? pqGetFixedText(column->SectionName) : "";

    RowWriter rows(*dc, m, line);
    rows.Row(pqFormat("Member: %d", member.Id), pqFormat("Node-1: %d", member.Nodes[0]),
             pqFormat("Node-2: %d", member.Nodes[1]));
    rows.Row(pqFormat("Material: %s", material.Label.c_str()), pqFormat("Cracking Factor: %.3f", member.CrackingFactor),
             pqFormat("Modulus: %.3g (%s)", material.E, S));
    rows.Row(pqFormat("Fc: %.3f (%s)", material.fc, S), pqFormat("Fy: %.3f (%s)", material.fy, S),
             pqFormat("Fys: %.3f (%s)", material.fys, S));
    // The c.c. cover of a column comes from its design result; without one, the cover from the
    // criteria is printed in both places.
    if (beam)
        rows.Row(pqFormat("Section: %s", section.Label.c_str()),
                 pqFormat("Bottom Cover: %.2f (%s)", beamCrit.BottomCover, D),
                 pqFormat("Top Cover: %.2f (%s)", beamCrit.TopCover, D));
    else
        rows.Row(
            pqFormat("Section: %s", section.Label.c_str()), pqFormat("Cover to tie: %.2f (%s)", columnCrit.Cover, D),
            pqFormat("c.c. Cover: %.2f (%s)", column ? column->SectionData[RC_COL_CC_COVER] : columnCrit.Cover, D));
    if (round)
        rows.Row("Section Type: Round", pqFormat("Diameter: %.2f (%s)", section.Depth, D));
    else
        rows.Row("Section Type: Rectangular", pqFormat("b x h: %.2f x %.2f (%s)", section.Width, section.Depth, D));
    if (beam) {
        // The support faces read 0.000 when the beam has no flexure result, which can happen on a
        // shear page.
        rows.Row(pqFormat("Length: %.3f (%s)", length, L),
                 pqFormat("Supt Face-1: %.3f (%s)", flexure ? flexure->Values[0] : 0.0, L),
                 pqFormat("Supt Face-2: %.3f (%s)", flexure ? flexure->Values[1] : 0.0, L));
        rows.Row(pqFormat("Stirrup legs: %d", beamCrit.StirrupLegs),
                 pqFormat("Stirrup size: #%d", BarNumberOf(model, beamCrit.StirrupBarIndex)));
    } else {
        // An Lu of zero or less stands for the whole member: with K = 0.8 and a length of 5, Lu =
        // 0 gives 4.0, while Lu = 3 gives 2.4.
        auto kl = [&](int axis) { return columnCrit.K[axis] * (columnCrit.Lu[axis] > 0 ? columnCrit.Lu[axis] : length); };
        rows.Row(pqFormat("Length: %.3f (%s)", length, L), pqFormat("KLx: %.3f (%s)", kl(0), L),
                 pqFormat("KLy: %.3f (%s)", kl(1), L));
        // Our round design sections are named by their diameter ("D20-..."), so the shape of
        // the design section counts as well as a name beginning with "Round".
        const bool roundDesign =
            StartsWithNoCase(designSection, "Round")
            || (column && column->SectionData[RC_COL_SHAPE] == static_cast<double>(RC_SECTION_ROUND));
        // Spiral needs both the choice in the criteria and a round design section; anything else
        // prints as tied, even if spiral was chosen.
        const bool spiral = columnCrit.Confinement == CONFINEMENT_SPIRAL && roundDesign;
        rows.Row(pqFormat("Tie legs: %d", columnCrit.StirrupLegs),
                 pqFormat("Tie size: #%d", BarNumberOf(model, columnCrit.StirrupBarIndex)),
                 spiral ? "Confinement: Spiral" : "Confinement: Tied");
    }

    if (kind == REPORT_COLUMN) {
        // Not null here: the check before the frame was drawn has thrown if a column page has no
        // result.
        const pqColRcResult& r = *column;
        const double* sd = r.SectionData;
        const pqConcreteDesignOptions& o = model.ConcreteDesignOptions;
        rows.Row(pqFormat("Pu: %.3f (%s)", r.Pu, force.c_str()), pqFormat("Mux: %.3f (%s)", r.Mux, moment.c_str()),
                 pqFormat("Muy: %.3f (%s)", r.Muy, moment.c_str()));
        rows.Row(pqFormat("Cmx: %.3f", r.Cmx), pqFormat("Cmy: %.3f", r.Cmy), pqFormat("Beta_d: %.3f", r.BetaD));
        rows.Row(pqFormat("Mux magnification: %.3f", r.DeltaX), pqFormat("Muy magnification: %.3f", r.DeltaY));
        rows.Row(pqFormat("Neutral axis steps: %d", o.NeutralAxisStepsOrDefault()),
                 pqFormat("Biaxial angle steps: %d", o.BiaxialAngleStepsOrDefault()),
                 pqFormat("Excl. displ'd concrete: %s", o.ExcludeDisplacedConcrete ? "Yes" : "No"));
        rows.Row(pqFormat("RC Design Section: %s", designSection.c_str()));
        // SectionData is an array of doubles, so the bar index and the bar counts are cast back to
        // whole numbers.
        const int bar = BarNumberOf(model, static_cast<int>(sd[RC_COL_BAR_INDEX]));
        const int wb = static_cast<int>(sd[RC_COL_WIDTH_BARS]), db = static_cast<int>(sd[RC_COL_DEPTH_BARS]);
        // For a round section the width count is the total. For a rectangular one each side's
        // count includes its corner bars, so the four corners are counted twice and taken off: 4
        // on the width and 3 on the depth give 8 + 6 - 4 = 10.
        if (sd[RC_COL_SHAPE] == static_cast<double>(RC_SECTION_ROUND))
            rows.Row(pqFormat("Total Bars: %d-#%d", wb, bar));
        else
            rows.Row(pqFormat("Total Bars: %d-#%d", 2 * wb + 2 * db - 4, bar),
                     pqFormat("Bars on width side: %d-#%d", wb, bar), pqFormat("Bars on depth side: %d-#%d", db, bar));
        // The steel ratio is in percent: 8 of steel in 400 gross prints 2.00%. A gross area of
        // zero prints 0.00% instead of dividing by it.
        rows.Row(pqFormat("Ag: %.2f %s^2", sd[RC_COL_AG], D), pqFormat("As: %.2f %s^2", sd[RC_COL_AS], D),
                 pqFormat("Roh: %.2f%%", sd[RC_COL_AG] != 0 ? sd[RC_COL_AS] / sd[RC_COL_AG] * 100 : 0.0));
        // An index outside the list, negative included, leaves the label empty; the sign is tested
        // before the cast to size_t.
        const std::string comb = r.CombinationIndex >= 0 && static_cast<size_t>(r.CombinationIndex) < model.LoadCombinations.size()
                                     ? model.LoadCombinations[static_cast<size_t>(r.CombinationIndex)].Label
                                     : "";
        rows.Row(pqFormat("Load Comb: %s", comb.c_str()),
                 pqFormat("Code: %s", ConcreteDesignCodeName(o.DesignCode).c_str()),
                 pqFormat("Unit Check: %.3f", r.UnityCheck));
    }

    // Bottom() also draws the rows, so this must come after the last Row call and before the first
    // chart title changes the text alignment. A column page gives its one chart the whole area;
    // the other kinds share it between two.
    const std::vector<ChartSlot> slots = ChartSlots(m, rows.Bottom(), line, kind == REPORT_COLUMN ? 1 : 2);
    CFont& titleFont = tools.Fonts[PageDrawingTools::TextFont];
    if (kind == REPORT_BEAM_FLEXURE) {
        // One failure bit is enough, and it marks both charts of the page.
        const bool failed = (flexure->Status & RC_BEAM_FAILURE_BITS) != 0;
        DrawChartTitle(*dc, slots[0], "Concrete Design Moment Envelope", titleFont);
        CPqChart upper =
            MakeChart(slots[0], tools, "Distance (%L)", pqFormat("Moment (%s)", moment.c_str()), lengthUnit);
        const int pos = upper.AddChannel(&tools.Pens[4]), neg = upper.AddChannel(&tools.Pens[5]);
        for (const pqBmRcStation& s : flexure->Stations) {
            // Stations hold their position as a fraction of the member, so 0.25 on a member of
            // length 8 is plotted at 2.
            upper.AddPoint(pos, s.Values[BM_X] * length, s.Values[BM_MU_POS]);
            upper.AddPoint(neg, s.Values[BM_X] * length, s.Values[BM_MU_NEG]);
        }
        Finish(*dc, upper, failed);
        DrawChartTitle(*dc, slots[1], "Required Flexural Reinforcement", titleFont);
        // Top and bottom steel are plotted as stored, without a change of sign, so both curves
        // share one axis direction.
        CPqChart lower =
            MakeChart(slots[1], tools, pqFormat("Distance (%s)", L), pqFormat("Reinforcement (%s^2)", D), lengthUnit);
        const int top = lower.AddChannel(&tools.Pens[4]), bottom = lower.AddChannel(&tools.Pens[5]);
        for (const pqBmRcStation& s : flexure->Stations) {
            lower.AddPoint(top, s.Values[BM_X] * length, s.Values[BM_AS_TOP]);
            lower.AddPoint(bottom, s.Values[BM_X] * length, s.Values[BM_AS_BOTTOM]);
        }
        Finish(*dc, lower, failed);
    } else if (kind == REPORT_SHEAR) {
        // Shear has a single failure bit, which again marks both charts.
        const bool failed = (shear->Status & RC_SHEAR_FAILURE_BIT) != 0;
        DrawChartTitle(*dc, slots[0], "Concrete Design Shear Envelope", titleFont);
        CPqChart upper =
            MakeChart(slots[0], tools, pqFormat("Distance (%s)", L), pqFormat("Shear (%s)", force.c_str()), lengthUnit);
        const int hi = upper.AddChannel(&tools.Pens[4]), lo = upper.AddChannel(&tools.Pens[5]);
        for (const pqShearReinf& s : shear->Stations) {
            upper.AddPoint(hi, s.Values[SH_X] * length, s.Values[SH_VU_MAX]);
            upper.AddPoint(lo, s.Values[SH_X] * length, s.Values[SH_VU_MIN]);
        }
        Finish(*dc, upper, failed);
        DrawChartTitle(*dc, slots[1], beam ? "Required Stirrup Spacing" : "Required Tie Spacing", titleFont);
        CPqChart lower = MakeChart(slots[1], tools, pqFormat("Distance (%s)", L),
                                   pqFormat(beam ? "Stirrup Spacing (%s)" : "Tie Spacing (%s)", D), lengthUnit);
        const int spacing = lower.AddChannel(&tools.Pens[4]);
        for (const pqShearReinf& s : shear->Stations)
            lower.AddPoint(spacing, s.Values[SH_X] * length, s.Values[SH_SPACING]);
        Finish(*dc, lower, failed);
    } else if (kind == REPORT_COLUMN) {
        // The contour is the slice of the design section's interaction surface at the axial force
        // Pu. Its found and inside flags choose among the three titles below: no contour at all, a
        // contour at the substitute force contour.P because Pu is out of range, or a contour at Pu
        // itself.
        const pqMxMyContour contour = CpqRcManager(model).GetMxMy(designSection, column->Pu);
        std::string title;
        if (!contour.found)
            title = "Concrete Column Mux-Muy Interaction Diagram (NOT AVAILABLE)";
        else if (!contour.inside)
            title = pqFormat("Concrete Column Mux-Muy Interaction Diagram (Invalid Pu, use Pu = %.4g %s)", contour.P,
                             force.c_str());
        else
            title = pqFormat("Concrete Column Mux-Muy Interaction Diagram (Pu = %.4g %s)", column->Pu, force.c_str());
        DrawChartTitle(*dc, slots[0], title, titleFont);
        CPqChart chart = MakeChart(slots[0], tools, pqFormat("Moment Mux (%s)", moment.c_str()),
                                   pqFormat("Moment Muy (%s)", moment.c_str()), lengthUnit);
        // The first point is added again at the end to close the curve; the test for an empty list
        // guards the front() calls.
        if (contour.found && !contour.points.empty()) {
            const int c = chart.AddChannel(&tools.Pens[4]);
            for (const pqPoint2D& p : contour.points)
                chart.AddPoint(c, p.x, p.y);
            chart.AddPoint(c, contour.points.front().x, contour.points.front().y);
        }
        // The member's own moments are marked even without a contour, so the chart still shows the
        // demand.
        chart.AddMarkPoint(column->Mux, column->Muy);
        // Only a ratio above 1.0 counts as failed; exactly 1.0 passes.
        Finish(*dc, chart, column->UnityCheck > 1.0);
    }
    // The old pen and font go back before tools leaves scope, because GDI objects must not be
    // destroyed while they are selected in a device context.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    // Moves on to the next map entry for the next call. An exception on the way skips this, so the
    // index stays on the failed page.
    ++PrintPageIndex;
}

// Prints one member's envelope page: a short text block, then two charts of the components chosen
// in the report settings. It follows the same order as DrawMemberReportPage and uses the same page
// map and index, but needs no design results and doesn't look at the entry's kind.
void CMainView::DrawEnvelopeReportPage(CDC* dc)
{
    CMainDoc* doc = GetDocument();
    const auto entry = ReportPageMap.find(PrintPageIndex);
    if (!dc || !doc || entry == ReportPageMap.end())
        return;
    const CpqStruct& model = *doc;
    pqBm member;
    FindBeamById(member, model.Beams, entry->second.MemberId, true);
    pqMat material;
    FindMaterialById(material, model.Materials, member.Mat, true);
    pqSect section;
    FindSectionById(section, model.Sections, member.Sect, true);
    const double length = MemberLength(model, member);
    pqEnvelopeBmVMD envelope;
    FindRecordById(envelope, model.BeamEnvelopVMD, member.Id);

    PageDrawingTools tools;
    PageFrameMetrics m;
    DrawPageFrame(dc, tools, m);
    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::MonoFont]);
    CPen* oldPen = dc->SelectObject(&tools.Pens[1]);
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    dc->SetTextColor(0);
    dc->SetTextAlign(TA_LEFT | TA_TOP);

    const std::string lengthUnit = ModelUnitName(model, UNIT_LENGTH);
    RowWriter rows(*dc, m, line);
    rows.Row(pqFormat("Member: %d", member.Id), pqFormat("Node-1: %d", member.Nodes[0]),
             pqFormat("Node-2: %d", member.Nodes[1]));
    rows.Row(pqFormat("Material: %s", material.Label.c_str()), pqFormat("Section: %s", section.Label.c_str()),
             pqFormat("Length: %.3f (%s)", length, lengthUnit.c_str()));
    // A single row, so a long envelope name doesn't widen the first column for the rows above.
    rows.Single(pqFormat("Envelope Name: %s", model.EnvelopeReportSettings.Name.c_str()));

    const std::vector<ChartSlot> slots = ChartSlots(m, rows.Bottom(), line, 2);
    const int chosen[2] = {model.EnvelopeReportSettings.Settings[ENVELOPE_UPPER_COMPONENT],
                           model.EnvelopeReportSettings.Settings[ENVELOPE_LOWER_COMPONENT]};
    for (int k = 0; k < 2; ++k) {
        // A setting outside the component range falls back to 0, the axial force, which keeps the
        // title and station indexes in bounds.
        const int c = chosen[k] >= 0 && chosen[k] < EnvelopeComponentCount ? chosen[k] : 0;
        // Torsion and the two bending moments: this picks both the unit and the sign of the
        // curves.
        const bool isMoment = c >= 3;
        DrawChartTitle(*dc, slots[k], EnvelopeComponentTitles[c], tools.Fonts[PageDrawingTools::TextFont]);
        CPqChart chart = MakeChart(slots[k], tools, "Distance (%L)",
                                   isMoment ? pqFormat("Moment (%s)", ModelUnitName(model, UNIT_MOMENT).c_str())
                                            : pqFormat("Force (%s)", ModelUnitName(model, UNIT_FORCE).c_str()),
                                   lengthUnit);
        const int hi = chart.AddChannel(&tools.Pens[4]), lo = chart.AddChannel(&tools.Pens[5]);
        // Moments and torsion are drawn on the tension side.
        const double sign = isMoment ? -1.0 : 1.0;
        for (const pqMaxVMD& s : envelope.Stations) {
            // Values[0] is the position as a fraction of the length, followed by six values for
            // one curve and six for the other. For the major moment, c = 5, these are Values[6]
            // and Values[12], and the sign turns a stored 40 into a plotted -40.
            chart.AddPoint(hi, s.Values[0] * length, sign * s.Values[1 + c]);
            chart.AddPoint(lo, s.Values[0] * length, sign * s.Values[7 + c]);
        }
        // An envelope has no design status, so it is never marked as failed.
        Finish(*dc, chart, false);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    ++PrintPageIndex;
}
