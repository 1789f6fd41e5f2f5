#include "libs/zelTrelvoDlgs/CRcSectionsDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/core/DialogDrawing.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelRC/ColumnSection.h"
#include "libs/zelRC/RebarDatabase.h"
#include "libs/zelShared/CPqChart.h"
#include "libs/zelShared/InteractionChart.h"
#include "libs/zelShared/RcSectionSketch.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

namespace {

constexpr COLORREF Red = 0x0000FF, Blue = 0xFF0000, Black = 0;

std::string NameOf(const pqConcreteSection& s)
{
    return CString(s.Name).str();
}

std::string UnitName(const int32_t* ids, int slot)
{
    if (!ids)
        return "";
    const int id = ids[slot];
    return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "";
}

std::vector<CString> SectionNames(const std::vector<pqConcreteSection>* sections)
{
    std::vector<CString> names;
    if (sections)
        for (const pqConcreteSection& s : *sections)
            names.emplace_back(NameOf(s).c_str());
    return names;
}

template <class Row>
void AddReadOnlyColumn(DialogTable& t, std::vector<Row>& rows, const char* name, CString label,
                       std::function<CString(const Row&)> text)
{
    AddColumn<Row>(
        t, rows, name, std::move(label), DialogField::Kind::Text, std::move(text),
        [](Row&, const CString&, CString*) { return true; });
    t.columns.back().readOnly = true;
}

// The moments where a curve passes the axial force P (points run from tension to compression).
bool MomentsAt(const P_M_Int& curve, double P, double& mx, double& my)
{
    const auto& pts = curve.Points;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const double p0 = pts[i - 1].Values[PM_P], p1 = pts[i].Values[PM_P];
        if ((P - p0) * (P - p1) <= 0 && p0 != p1) {
            const double t = (P - p0) / (p1 - p0);
            mx = pts[i - 1].Values[PM_MX] + t * (pts[i].Values[PM_MX] - pts[i - 1].Values[PM_MX]);
            my = pts[i - 1].Values[PM_MY] + t * (pts[i].Values[PM_MY] - pts[i - 1].Values[PM_MY]);
            return true;
        }
    }
    return false;
}

}  // namespace

void DrawRcSectionSketch(CDC& dc, const CRect& area, const pqConcreteSection& section)
{
    const double barRadius = section.Dimensions[RC_SECT_DB] / 2;
    std::vector<aci::Point2> outline, bars;
    BuildSectionGeometry(section, outline, bars, barRadius);
    CPen pen(PS_SOLID, 2, Black), barPen(PS_SOLID, 1, Red);
    DrawSectionSketch(dc, SectionSketchSquare(area), outline, bars, barRadius, {&pen, &barPen, 2});
}

// ---- sections ----

void CRcSectionsDlg::DescribeFields(DialogForm& form)
{
    form.SetButtons(DialogForm::Buttons::Close);
    if (!DatabaseNote.IsEmpty())
        form.AddText("DatabaseNote", "Note", DatabaseNote).readOnly = true;
    static CString none = "There are no designed column sections: run the concrete design first.";
    if (!Sections || Sections->empty()) {
        form.AddText("Empty", "", none).readOnly = true;
        return;
    }
    Chosen = std::clamp(Chosen, 0, static_cast<int>(Sections->size()) - 1);
    form.AddChoice("Section", "Section", Chosen, SectionNames(Sections)).onChange = [] {};
    m_rows.assign(Sections->size(), Row {});
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].Id = static_cast<int32_t>(i);
    const std::vector<pqConcreteSection>* list = Sections;
    const pqBarDatabase* bars = RebarDatabase;
    const std::string dim = UnitName(UnitIds, UNIT_DIMENSION), modulus = UnitName(UnitIds, UNIT_MODULUS);
    form.AddTable("Sections", "Designed sections", m_rows, false);
    DialogTable& t = LastTable(form);
    auto at = [list](const Row& r) -> const pqConcreteSection& { return (*list)[static_cast<std::size_t>(r.Id)]; };
    AddReadOnlyColumn<Row>(t, m_rows, "Name", "Name", [at](const Row& r) { return CString(NameOf(at(r)).c_str()); });
    AddReadOnlyColumn<Row>(t, m_rows, "Size", CString(("Size (" + dim + ")").c_str()), [at](const Row& r) {
        const pqConcreteSection& s = at(r);
        const double* d = s.Dimensions;
        return CString((s.Shape == RC_SECTION_ROUND ? pqFormat("D %g", d[RC_SECT_H])
                                                    : pqFormat("%g x %g", d[RC_SECT_B], d[RC_SECT_H]))
                           .c_str());
    });
    AddReadOnlyColumn<Row>(t, m_rows, "Bars", "Bars", [at, bars](const Row& r) {
        const pqConcreteSection& s = at(r);
        const int index = s.Ints[RC_SECT_BAR_INDEX];
        const std::string bar = bars && bars->HasIndex(index) ? bars->Bars[static_cast<std::size_t>(index)].Label
                                                              : pqFormat("bar %d", index);
        return CString(pqFormat("%d x %s", SectionBarCount(s), bar.c_str()).c_str());
    });
    AddReadOnlyColumn<Row>(t, m_rows, "Cover", CString(("Cover c.c. (" + dim + ")").c_str()), [at](const Row& r) {
        return CString(pqFormat("%g", at(r).Dimensions[RC_SECT_CC_COVER]).c_str());
    });
    AddReadOnlyColumn<Row>(t, m_rows, "fc", CString(("fc (" + modulus + ")").c_str()), [at](const Row& r) {
        return CString(pqFormat("%.2f", at(r).Dimensions[RC_SECT_FC]).c_str());
    });
    AddReadOnlyColumn<Row>(t, m_rows, "fy", CString(("fy (" + modulus + ")").c_str()), [at](const Row& r) {
        return CString(pqFormat("%.2f", at(r).Dimensions[RC_SECT_FY]).c_str());
    });
    AddReadOnlyColumn<Row>(t, m_rows, "As", CString(("As (" + dim + "^2)").c_str()), [at](const Row& r) {
        return CString(pqFormat("%.2f", at(r).Dimensions[RC_SECT_AS]).c_str());
    });
    AddReadOnlyColumn<Row>(t, m_rows, "Roh", "Roh (%)", [at](const Row& r) {
        const double* d = at(r).Dimensions;
        return CString(pqFormat("%.2f", d[RC_SECT_AG] != 0 ? d[RC_SECT_AS] / d[RC_SECT_AG] * 100 : 0.0).c_str());
    });
    m_sketch = "Sketch of the chosen section";
    form.AddText("Sketch", "Chosen section", m_sketch).readOnly = true;
    SetDialogDrawing(&m_sketch, {[this](CDC& dc, const CRect& area) {
                                     if (Sections && Chosen >= 0 &&
                                         static_cast<std::size_t>(Chosen) < Sections->size())
                                         DrawRcSectionSketch(dc, area, (*Sections)[static_cast<std::size_t>(Chosen)]);
                                 },
                                 260, 260});
}

CRcSectionsDlg::~CRcSectionsDlg()
{
    ClearDialogDrawing(&m_sketch);
}

CRcColumnResultDataDlg::~CRcColumnResultDataDlg()
{
    ClearDialogDrawing(&m_diagram);
}

// ---- interaction diagrams ----

std::size_t CRcColumnResultDataDlg::CurveIndex(int kind, std::size_t n)
{
    switch (kind) {
    case RC_DIAGRAM_PMX_MINUS: return n / 2;
    case RC_DIAGRAM_PMY_PLUS: return n / 4;
    case RC_DIAGRAM_PMY_MINUS: return 3 * n / 4;
    default: return 0;
    }
}

CString CRcColumnResultDataDlg::GetDialogTitle() const
{
    static const char* const titles[5] = {"P-Mx (+) Interaction", "P-Mx (-) Interaction", "P-My (+) Interaction",
                                          "P-My (-) Interaction", "P-Mx-My Interaction"};
    return titles[std::clamp(Kind, 0, 4)];
}

std::vector<CPoint> CRcColumnResultDataDlg::DrawDiagram(CDC& dc, const CRect& area) const
{
    std::vector<CPoint> marks;
    if (!Model || Chosen < 0 || static_cast<std::size_t>(Chosen) >= Model->PMSections.size())
        return marks;
    const std::vector<P_M_Int>& curves = Model->PMSections[static_cast<std::size_t>(Chosen)].Lists[0];
    if (curves.empty())
        return marks;
    const int32_t* ids = Model->Units.UnitIds;
    const std::string force = UnitName(ids, UNIT_FORCE), moment = UnitName(ids, UNIT_MOMENT);
    CFont font, vertical;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    vertical.CreateFont(-12, 0, 900, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    CPen frame(PS_SOLID, 1, Black), grid(PS_DOT, 1, RGB(190, 190, 190)), curvePen(PS_SOLID, 2, Red),
        dashed(PS_DASH, 1, Red);
    const int margin = std::max(40, area.Width() / 10);
    CPqChart chart;
    chart.SetRect(CRect {area.left + margin, area.top + 20, area.right - 20, area.bottom - margin});
    chart.SetFonts(&font, &vertical);
    chart.SetPens(&frame, &grid);
    if (Kind == RC_DIAGRAM_PMXMY) {
        chart.SetTitles(pqFormat("Mx (%s)", moment.c_str()), pqFormat("My (%s)", moment.c_str()));
        const int channel = chart.AddChannel(&curvePen);
        std::vector<CPqChart::Point> contour;
        for (const P_M_Int& c : curves) {
            double mx = 0, my = 0;
            if (MomentsAt(c, AxialForce, mx, my))
                contour.push_back({mx, my});
        }
        for (const CPqChart::Point& p : contour)
            chart.AddPoint(channel, p.x, p.y);
        if (!contour.empty())
            chart.AddPoint(channel, contour.front().x, contour.front().y);
        chart.Calculate();
        chart.Draw(dc);
        for (const CPqChart::Point& p : contour)
            marks.push_back(CPoint {chart.MapX(p.x), chart.MapY(p.y)});
        return marks;
    }
    const bool aboutY = AboutY(Kind);
    const P_M_Int& curve = curves[std::min(CurveIndex(Kind, curves.size()), curves.size() - 1)];
    SetInteractionTitles(chart, moment, force);
    AddInteractionCurve(chart, chart.AddChannel(&curvePen), curve, aboutY);
    chart.Calculate();
    chart.Draw(dc);
    CPen* oldPen = dc.SelectObject(&dashed);
    CFont* oldFont = dc.SelectObject(&font);
    const COLORREF oldColor = dc.TextColor();
    marks = DrawInteractionControlPoints(dc, chart, curve, aboutY, {aboutY ? Blue : Red, true, TA_LEFT | TA_BOTTOM, 3});
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    return marks;
}

void CRcColumnResultDataDlg::DescribeFields(DialogForm& form)
{
    form.SetButtons(DialogForm::Buttons::Close);
    static CString none = "There are no column interaction results: run the concrete design first.";
    if (!Model || Model->ConcreteSections.empty() || Model->PMSections.empty()) {
        form.AddText("Empty", "", none).readOnly = true;
        return;
    }
    const std::size_t count = std::min(Model->ConcreteSections.size(), Model->PMSections.size());
    Chosen = std::clamp(Chosen, 0, static_cast<int>(count) - 1);
    std::vector<CString> names = SectionNames(&Model->ConcreteSections);
    names.resize(count);
    form.AddChoice("Section", "Section", Chosen, names).onChange = [] {};
    const int32_t* ids = Model->Units.UnitIds;
    const std::string force = UnitName(ids, UNIT_FORCE), moment = UnitName(ids, UNIT_MOMENT);
    if (Kind == RC_DIAGRAM_PMXMY)
        form.AddReal("Pu", CString(("Pu (" + force + ")").c_str()), AxialForce).onChange = [] {};
    m_diagram = "Interaction diagram";
    form.AddText("Diagram", "", m_diagram).readOnly = true;
    SetDialogDrawing(&m_diagram, {[this](CDC& dc, const CRect& area) { DrawDiagram(dc, area); }, 560, 420});

    const CpqStruct* model = Model;
    const int kind = Kind;
    const int* chosen = &Chosen;
    const double* axial = &AxialForce;
    auto curvesOf = [model, chosen]() -> const std::vector<P_M_Int>& {
        return model->PMSections[static_cast<std::size_t>(*chosen)].Lists[0];
    };
    if (kind == RC_DIAGRAM_PMXMY) {
        const std::size_t n = Model->PMSections[static_cast<std::size_t>(Chosen)].Lists[0].size();
        m_rows.assign(n, Row {});
        for (std::size_t i = 0; i < n; ++i)
            m_rows[i].Index = static_cast<int>(i);
        form.AddTable("Contour", CString(("Moments at Pu (" + moment + ")").c_str()), m_rows, false);
        DialogTable& t = LastTable(form);
        AddReadOnlyColumn<Row>(t, m_rows, "Step", "Angle step", [](const Row& r) { return DialogValueText(r.Index); });
        for (int axis : {PM_MX, PM_MY})
            AddReadOnlyColumn<Row>(t, m_rows, axis == PM_MX ? "Mx" : "My", axis == PM_MX ? "Mx" : "My",
                                   [curvesOf, axial, axis](const Row& r) {
                                       const auto& curves = curvesOf();
                                       double mx = 0, my = 0;
                                       if (static_cast<std::size_t>(r.Index) >= curves.size() ||
                                           !MomentsAt(curves[static_cast<std::size_t>(r.Index)], *axial, mx, my))
                                           return CString("-");
                                       return CString(pqFormat("%.2f", axis == PM_MX ? mx : my).c_str());
                                   });
    } else {
        m_rows.assign(6, Row {});
        for (int i = 0; i < 6; ++i)
            m_rows[static_cast<std::size_t>(i)].Index = i;
        form.AddTable("ControlPoints", CString(("Control Points (" + force + ", " + moment + ")").c_str()), m_rows,
                      false);
        DialogTable& t = LastTable(form);
        auto point = [curvesOf, kind](const Row& r) -> const P_M_Point& {
            const auto& curves = curvesOf();
            const P_M_Int& c = curves[std::min(CurveIndex(kind, curves.size()), curves.size() - 1)];
            return c.Fixed[InteractionControlPoints[r.Index].index];
        };
        AddReadOnlyColumn<Row>(t, m_rows, "PT", "PT", [](const Row& r) { return CString(InteractionControlPoints[r.Index].label); });
        AddReadOnlyColumn<Row>(t, m_rows, "Meaning", "", [](const Row& r) { return CString(InteractionControlPoints[r.Index].meaning); });
        AddReadOnlyColumn<Row>(t, m_rows, "Pu", "Pu", [point](const Row& r) {
            return CString(pqFormat("%.2f", point(r).Values[PM_P]).c_str());
        });
        AddReadOnlyColumn<Row>(t, m_rows, "Mu", AboutY(kind) ? "Muy" : "Mux", [point, kind](const Row& r) {
            return CString(pqFormat("%.2f", InteractionMoment(point(r), AboutY(kind))).c_str());
        });
        AddReadOnlyColumn<Row>(t, m_rows, "es", "max es", [point](const Row& r) {
            return CString(pqFormat("%.5f", point(r).Values[PM_EPS_S]).c_str());
        });
    }
    LastTable(form).alternateRows = true;
    LastTable(form).alternateBackground = AlternateColor;
}
