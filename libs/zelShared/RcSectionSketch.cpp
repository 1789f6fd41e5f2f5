#include "libs/zelShared/RcSectionSketch.h"

#include <algorithm>
#include <cmath>

void BuildSectionGeometry(const pqConcreteSection& section, std::vector<aci::Point2>& outline,
                          std::vector<aci::Point2>& bars, double tolerance)
{
    outline.clear();
    bars.clear();
    const double* d = section.Dimensions;
    std::vector<aci::BarLine> lines;
    if (section.Shape == RC_SECTION_RECTANGLE && d[RC_SECT_B] > 0 && d[RC_SECT_H] > 0) {
        aci::CConcRectCol column;
        column.SetDim(d[RC_SECT_B], d[RC_SECT_H], d[RC_SECT_CC_COVER]);
        outline = column.GetRectPts();
        lines = column.GetRectBars(section.Ints[RC_SECT_BAR_INDEX], section.Ints[RC_SECT_WIDTH_BARS],
                                   section.Ints[RC_SECT_DEPTH_BARS]);
    } else if (section.Shape == RC_SECTION_ROUND && d[RC_SECT_H] > 0) {
        aci::CConcRoundCol column;
        column.SetDim(d[RC_SECT_H] / 2, d[RC_SECT_CC_COVER], d[RC_SECT_TIE_COVER]);
        outline = column.GetRoundPts();
        lines = column.GetRoundBars(section.Ints[RC_SECT_BAR_INDEX], section.Ints[RC_SECT_WIDTH_BARS]);
    } else {
        return;
    }
    bars = aci::PlaceBars(lines, tolerance);
}

int SectionBarCount(const pqConcreteSection& section)
{
    if (section.Shape == RC_SECTION_ROUND)
        return section.Ints[RC_SECT_WIDTH_BARS];
    return 2 * section.Ints[RC_SECT_WIDTH_BARS] + 2 * section.Ints[RC_SECT_DEPTH_BARS] - 4;
}

CRect SectionSketchSquare(const CRect& area)
{
    const int side = static_cast<int>(0.8 * std::min(area.Width(), area.Height()));
    const int x = area.left + (area.Width() - side) / 2, y = area.top + (area.Height() - side) / 2;
    return CRect {x, y, x + side, y + side};
}

void DrawSectionSketch(CDC& dc, const CRect& square, const std::vector<aci::Point2>& outline,
                       const std::vector<aci::Point2>& bars, double barRadius, const SectionSketchStyle& style)
{
    if (outline.empty() || square.Width() <= 0)
        return;
    double minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (const aci::Point2& p : outline) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double f = maxX - minX, g = maxY - minY;
    if (f <= 0 || g <= 0)
        return;
    const double s = square.Width() / std::max(f, g);
    const double offX = (square.Width() - f * s) / 2, offY = (square.Height() - g * s) / 2;
    auto toPaper = [&](const aci::Point2& p) {
        return CPoint {square.left + static_cast<int>(std::lround(offX + (p.x - minX) * s)),
                       square.top + static_cast<int>(std::lround(offY + (maxY - p.y) * s))};
    };
    CPen* oldPen = style.outlinePen ? dc.SelectObject(style.outlinePen) : nullptr;
    CBrush hollow;
    hollow.m_null = true;
    CBrush* oldBrush = dc.SelectObject(&hollow);
    std::vector<CPoint> pts;
    for (const aci::Point2& p : outline)
        pts.push_back(toPaper(p));
    pts.push_back(pts.front());
    dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    if (style.barPen) {
        CPen* before = dc.SelectObject(style.barPen);
        if (!oldPen)
            oldPen = before;
    }
    const int r = std::max(style.minBarPixels, static_cast<int>(std::lround(barRadius * s)));
    for (const aci::Point2& b : bars) {
        const CPoint c = toPaper(b);
        dc.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
    }
    dc.SelectObject(oldBrush);
    if (oldPen)
        dc.SelectObject(oldPen);
}
