#pragma once
// The axial force and moment interaction chart that the column viewer and the printed
// interaction page share: its axis titles, a curve as a chart channel, and the control points
// with their labels and the rays from the origin. The callers own the chart's frame, fonts and
// pens.
#include <string>
#include <vector>

#include "framework/core/Gdi.h"
#include "libs/zelShared/CPqChart.h"
#include "libs/zelTools/pqResultRecords.h"

// The control points of a curve in the order shown, P0 to P5.
struct InteractionControlPoint {
    const char* label;
    int index;  // into P_M_Int::Fixed
    const char* meaning;
};
inline constexpr InteractionControlPoint InteractionControlPoints[6] = {
    {"P0", 7, "Max Phi-Pn"}, {"P1", 3, "es=0"},         {"P2", 1, "es=0.5ey"},
    {"P3", 0, "es=ey"},      {"P4", 5, "tension ctrl"}, {"P5", 6, "Pn=0"},
};

// The moment a curve's point is drawn with: My for a curve about y, else Mx.
double InteractionMoment(const P_M_Point& p, bool aboutY);

// "Moment (<unit>)" along x and "Axial Force (<unit>)" along y.
void SetInteractionTitles(CPqChart& chart, const std::string& momentUnit, const std::string& forceUnit);

// The curve's (moment, P) points onto a channel, from the first or from the last.
void AddInteractionCurve(CPqChart& chart, int channel, const P_M_Int& curve, bool aboutY, bool backwards = false);

struct InteractionMarkStyle {
    COLORREF textColor = 0;
    bool meanings = true;                 // the meaning of P1..P4 at the middle of its ray
    UINT labelAlign = TA_LEFT | TA_BOTTOM;
    int labelGap = 0;                     // device units from a point to its label, along x
};

// After chart.Calculate(), with the pen and font the caller selected: a ray from the origin to
// each of P1..P4 and every point's label, in the style's text colour (left selected). Returns
// the points' device positions, P0 to P5.
std::vector<CPoint> DrawInteractionControlPoints(CDC& dc, const CPqChart& chart, const P_M_Int& curve, bool aboutY,
                                                 const InteractionMarkStyle& style);
