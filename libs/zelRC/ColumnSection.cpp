#include "libs/zelRC/ColumnSection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aci {

namespace {

constexpr int kMaxBarsPerFace = 200;

double MinClearSpacing(double db)
{
    return std::max(1.5 * db, 1.5);  // 25.7.2.1
}

}  // namespace

std::vector<Point2> PlaceBars(const std::vector<BarLine>& lines, double tolerance)
{
    std::vector<Point2> all;
    for (const BarLine& l : lines) {
        if (l.count == 1) {
            all.push_back({(l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2});
            continue;
        }
        for (int i = 0; i < l.count; ++i) {
            const double t = static_cast<double>(i) / (l.count - 1);
            all.push_back({l.x1 + t * (l.x2 - l.x1), l.y1 + t * (l.y2 - l.y1)});
        }
    }
    if (all.size() < 2)
        return all;
    std::vector<Point2> kept;
    for (size_t i = 0; i < all.size(); ++i) {
        bool later = false;
        for (size_t j = i + 1; j < all.size() && !later; ++j)
            later = std::hypot(all[i].x - all[j].x, all[i].y - all[j].y) < tolerance;
        if (!later)
            kept.push_back(all[i]);
    }
    return kept;
}

void CConcRectCol::SetDim(double b, double h, double cover)
{
    m_b = b;
    m_h = h;
    m_cover = cover;
}

std::vector<Point2> CConcRectCol::GetRectPts() const
{
    const double x = m_b / 2, y = m_h / 2;
    return {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
}

std::vector<BarLine> CConcRectCol::GetRectBars(int barIndex, int widthBars, int depthBars) const
{
    const double x = m_b / 2 - m_cover, y = m_h / 2 - m_cover;
    return {{-x, -y, x, -y, barIndex, widthBars},
            {-x, y, x, y, barIndex, widthBars},
            {-x, -y, -x, y, barIndex, depthBars},
            {x, -y, x, y, barIndex, depthBars}};
}

void CConcRoundCol::SetDim(double radius, double cover, double tieCover)
{
    m_r = radius;
    m_cover = cover;
    m_tieCover = tieCover;
}

std::vector<Point2> CConcRoundCol::GetRoundPts(int segments) const
{
    std::vector<Point2> pts;
    for (int i = 0; i < segments; ++i) {
        const double t = 2 * std::numbers::pi * i / segments;
        pts.push_back({m_r * std::cos(t), m_r * std::sin(t)});
    }
    return pts;
}

std::vector<BarLine> CConcRoundCol::GetRoundBars(int barIndex, int count) const
{
    std::vector<BarLine> lines;
    const double r = m_r - m_cover;
    for (int i = 0; i < count; ++i) {
        const double t = std::numbers::pi / 2 + 2 * std::numbers::pi * i / count;
        const double x = r * std::cos(t), y = r * std::sin(t);
        lines.push_back({x, y, x, y, barIndex, 1});
    }
    return lines;
}

double ClearSpacing(const Shape& s, const BarArrangement& a)
{
    if (s.round) {
        const double r = s.h / 2 - a.ccCover;
        return 2 * r * std::sin(std::numbers::pi / a.total) - a.diameter;
    }
    const double w = (s.b - 2 * a.ccCover) / (a.widthBars - 1);
    const double d = (s.h - 2 * a.ccCover) / (a.depthBars - 1);
    return std::min(w, d) - a.diameter;
}

std::vector<BarArrangement> ColumnArrangements(const Shape& s, const pqBarDatabase& db, const ArrangementRules& r)
{
    std::vector<BarArrangement> list;
    const double Ag = s.Area();
    for (int bi = std::max(r.firstBar, 0); bi <= r.lastBar && db.HasIndex(bi); ++bi) {
        const pqBar& bar = db.Bars[static_cast<size_t>(bi)];
        BarArrangement a;
        a.barIndex = bi;
        a.diameter = bar.Diameter;
        a.ccCover = r.tieCover + r.tieDiameter + bar.Diameter / 2;
        if (2 * a.ccCover >= std::min(s.Width(), s.h))
            continue;
        const double lw = s.Width() - 2 * a.ccCover;
        const double ld = s.h - 2 * a.ccCover;
        for (int k = s.round ? 6 : 2; k <= kMaxBarsPerFace; ++k) {
            if (s.round) {
                a.widthBars = a.total = k;
                a.depthBars = 0;
            } else if (r.layout == 0) {
                a.widthBars = a.depthBars = k;
            } else if (lw <= ld) {
                a.widthBars = k;
                a.depthBars = std::max(2, static_cast<int>(std::lround((k - 1) * ld / lw)) + 1);
            } else {
                a.depthBars = k;
                a.widthBars = std::max(2, static_cast<int>(std::lround((k - 1) * lw / ld)) + 1);
            }
            if (!s.round)
                a.total = 2 * a.widthBars + 2 * a.depthBars - 4;
            a.As = a.total * bar.Area;
            a.clearSpacing = ClearSpacing(s, a);
            if (a.As > r.rhoMax * Ag || a.clearSpacing < MinClearSpacing(bar.Diameter))
                break;
            if (a.As >= r.rhoMin * Ag)
                list.push_back(a);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const BarArrangement& x, const BarArrangement& y) {
        return x.As != y.As ? x.As < y.As : x.total < y.total;
    });
    return list;
}

std::vector<BarLine> ArrangementLines(const Shape& s, const BarArrangement& a)
{
    if (s.round) {
        CConcRoundCol c;
        c.SetDim(s.h / 2, a.ccCover, a.ccCover - a.diameter / 2);
        return c.GetRoundBars(a.barIndex, a.total);
    }
    CConcRectCol c;
    c.SetDim(s.b, s.h, a.ccCover);
    return c.GetRectBars(a.barIndex, a.widthBars, a.depthBars);
}

std::vector<Bar> ArrangementBars(const Shape& s, const pqBarDatabase& db, const BarArrangement& a)
{
    const pqBar& bar = db.Bars[static_cast<size_t>(a.barIndex)];
    std::vector<Bar> bars;
    for (const Point2& p : PlaceBars(ArrangementLines(s, a), bar.Diameter / 2))
        bars.push_back({p.x, p.y, bar.Area, bar.Diameter});
    return bars;
}

}  // namespace aci
