#pragma once
// The sketch of a designed concrete column section that the column sections dialog and the
// printed interaction page share: its outline and bars from the column shapes, drawn to fit a
// square with y upwards. The callers own the pens' colours and widths.
#include <vector>

#include "framework/core/Gdi.h"
#include "libs/zelRC/ColumnSection.h"
#include "libs/zelTools/pqResultRecords.h"

// The outline of a rectangular or round section and its bar positions, in the section's own
// units with y upwards; nothing for another shape or a zero dimension. Bars nearer than
// `tolerance` are one.
void BuildSectionGeometry(const pqConcreteSection& section, std::vector<aci::Point2>& outline,
                          std::vector<aci::Point2>& bars, double tolerance);

// Bar count of a section: round the total, rectangular 2 x width side + 2 x depth side - 4
// (the corner bars shared).
int SectionBarCount(const pqConcreteSection& section);

// The square the sketch fills in `area`: 0.8 of its shorter side, centred.
CRect SectionSketchSquare(const CRect& area);

struct SectionSketchStyle {
    CPen* outlinePen = nullptr;  // null: the pen the DC has
    CPen* barPen = nullptr;      // null: the pen the DC has
    int minBarPixels = 0;        // a bar is drawn at least this radius
};

// The outline (closed) and the bars as circles of `barRadius` (section units), scaled so that
// the larger extent fills the square and centred in it, with a hollow brush. Nothing for an
// empty outline. The DC's pen and brush are as before afterwards.
void DrawSectionSketch(CDC& dc, const CRect& square, const std::vector<aci::Point2>& outline,
                       const std::vector<aci::Point2>& bars, double barRadius, const SectionSketchStyle& style);
