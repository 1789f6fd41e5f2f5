#include "libs/zelShared/InteractionChart.h"

double InteractionMoment(const P_M_Point& p, bool aboutY)
{
    return aboutY ? p.Values[PM_MY] : p.Values[PM_MX];
}

void SetInteractionTitles(CPqChart& chart, const std::string& momentUnit, const std::string& forceUnit)
{
    chart.SetTitles("Moment (" + momentUnit + ")", "Axial Force (" + forceUnit + ")");
}

void AddInteractionCurve(CPqChart& chart, int channel, const P_M_Int& curve, bool aboutY, bool backwards)
{
    auto add = [&](const P_M_Point& p) { chart.AddPoint(channel, InteractionMoment(p, aboutY), p.Values[PM_P]); };
    if (backwards)
        for (auto it = curve.Points.rbegin(); it != curve.Points.rend(); ++it)
            add(*it);
    else
        for (const P_M_Point& p : curve.Points)
            add(p);
}

std::vector<CPoint> DrawInteractionControlPoints(CDC& dc, const CPqChart& chart, const P_M_Int& curve, bool aboutY,
                                                 const InteractionMarkStyle& style)
{
    std::vector<CPoint> marks;
    dc.SetTextColor(style.textColor);
    const CPoint origin = chart.Origin();
    for (int k = 0; k < 6; ++k) {
        const InteractionControlPoint& c = InteractionControlPoints[k];
        const P_M_Point& p = curve.Fixed[c.index];
        const CPoint at {chart.MapX(InteractionMoment(p, aboutY)), chart.MapY(p.Values[PM_P])};
        marks.push_back(at);
        if (k >= 1 && k <= 4) {
            dc.MoveTo(origin.x, origin.y);
            dc.LineTo(at.x, at.y);
            if (style.meanings) {
                dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
                dc.TextOut((origin.x + at.x) / 2, (origin.y + at.y) / 2, c.meaning);
            }
        }
        dc.SetTextAlign(style.labelAlign);
        dc.TextOut(at.x + style.labelGap, at.y, c.label);
    }
    return marks;
}
