#include "libs/zelShared/CPqChart.h"
#include "libs/zelTools/pqFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int MaxTicks = 8;

void Grow(double& lo, double& hi, double v)
{
    if (!std::isfinite(v))
        return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

}  // namespace

void CPqChart::SetTitles(std::string xTitle, std::string yTitle)
{
    m_xTitle = std::move(xTitle);
    m_yTitle = std::move(yTitle);
}

void CPqChart::SetFonts(CFont* text, CFont* verticalText)
{
    m_font = text;
    m_verticalFont = verticalText;
}

void CPqChart::SetPens(CPen* frame, CPen* grid)
{
    m_framePen = frame;
    m_gridPen = grid;
}

int CPqChart::AddChannel(CPen* pen)
{
    m_channels.push_back({pen, {}});
    return static_cast<int>(m_channels.size()) - 1;
}

void CPqChart::AddPoint(int channel, double x, double y)
{
    if (channel >= 0 && channel < static_cast<int>(m_channels.size()))
        m_channels[channel].points.push_back({x, y});
}

void CPqChart::AddMarkPoint(double x, double y)
{
    m_marks.push_back({x, y});
}

void CPqChart::AddAnnoNormalized(double u, double v, std::string text, COLORREF color)
{
    m_annotations.push_back({u, v, std::move(text), color});
}

double CPqChart::NiceStep(double span, int maxTicks)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1.0;
    const double rough = span / std::max(maxTicks, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= rough * (1 - 1e-9))
            return f * power;
    return 10.0 * power;
}

std::string CPqChart::TickText(double value, double step)
{
    if (std::abs(value) < step * 1e-6)
        value = 0.0;
    return pqFormat("%g", value);
}

bool CPqChart::Calculate()
{
    // Zero is always inside: the origin is where the pages draw from.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    auto take = [&](const Point& p) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            Grow(minX, maxX, p.x);
            Grow(minY, maxY, p.y);
            any = true;
        }
    };
    for (const Channel& c : m_channels)
        for (const Point& p : c.points)
            take(p);
    for (const Point& p : m_marks)
        take(p);

    auto fit = [](double& lo, double& hi, double& step) {
        // Zero lies inside, so a flat range means all zeros.
        if (!(hi - lo > 0))
            hi = lo + 1.0;
        step = NiceStep(hi - lo, MaxTicks);
        lo = std::floor(lo / step + 1e-9) * step;
        hi = std::ceil(hi / step - 1e-9) * step;
        if (hi <= lo)
            hi = lo + step;
    };
    fit(minX, maxX, m_stepX);
    fit(minY, maxY, m_stepY);
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
    m_scaleX = m_rect.Width() / (m_maxX - m_minX);
    m_scaleY = m_rect.Height() / (m_maxY - m_minY);
    m_calculated = true;
    return any;
}

int CPqChart::MapX(double x) const
{
    return m_rect.left + static_cast<int>(std::lround((x - m_minX) * m_scaleX));
}

int CPqChart::MapY(double y) const
{
    return m_rect.bottom - static_cast<int>(std::lround((y - m_minY) * m_scaleY));
}

std::string CPqChart::Title(const std::string& title) const
{
    std::string out = title;
    for (size_t at = out.find("%L"); at != std::string::npos; at = out.find("%L", at + LengthUnit.size()))
        out.replace(at, 2, LengthUnit);
    return out;
}

void CPqChart::Draw(CDC& dc) const
{
    if (!m_calculated || m_rect.Width() <= 0 || m_rect.Height() <= 0)
        return;
    CPen* oldPen = m_framePen ? dc.SelectObject(m_framePen) : nullptr;
    CFont* oldFont = m_font ? dc.SelectObject(m_font) : nullptr;
    CBrush hollow;
    hollow.m_null = true;
    CBrush* oldBrush = dc.SelectObject(&hollow);
    const COLORREF oldColor = dc.SetTextColor(0);
    const UINT oldAlign = dc.TextAlign();
    dc.SetBkMode(TRANSPARENT);

    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    const int gap = std::max(line / 3, 1);

    // Grid and tick numbers.
    if (m_gridPen)
        dc.SelectObject(m_gridPen);
    const int xTicks = static_cast<int>(std::lround((m_maxX - m_minX) / m_stepX));
    const int yTicks = static_cast<int>(std::lround((m_maxY - m_minY) / m_stepY));
    int widestY = 0;
    for (int i = 0; i <= xTicks; ++i) {
        const double x = m_minX + i * m_stepX;
        const int px = MapX(x);
        if (i > 0 && i < xTicks) {
            dc.MoveTo(px, m_rect.top);
            dc.LineTo(px, m_rect.bottom);
        }
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(px, m_rect.bottom + gap, TickText(x, m_stepX).c_str());
    }
    for (int i = 0; i <= yTicks; ++i) {
        const double y = m_minY + i * m_stepY;
        const int py = MapY(y);
        if (i > 0 && i < yTicks) {
            dc.MoveTo(m_rect.left, py);
            dc.LineTo(m_rect.right, py);
        }
        const std::string text = TickText(y, m_stepY);
        widestY = std::max(widestY, static_cast<int>(dc.GetTextExtent(text.c_str()).cx));
        dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
        dc.TextOut(m_rect.left - gap, py + tm.tmAscent / 2, text.c_str());
    }

    // The box and the axes through zero.
    if (m_framePen)
        dc.SelectObject(m_framePen);
    dc.Rectangle(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    const CPoint o = Origin();
    dc.MoveTo(m_rect.left, o.y);
    dc.LineTo(m_rect.right, o.y);
    dc.MoveTo(o.x, m_rect.top);
    dc.LineTo(o.x, m_rect.bottom);

    // Titles: below the numbers, and upright left of them.
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut((m_rect.left + m_rect.right) / 2, m_rect.bottom + gap + line + gap, Title(m_xTitle).c_str());
    if (m_verticalFont)
        dc.SelectObject(m_verticalFont);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut(m_rect.left - 2 * gap - widestY, (m_rect.top + m_rect.bottom) / 2, Title(m_yTitle).c_str());
    if (m_font)
        dc.SelectObject(m_font);

    for (const Channel& c : m_channels) {
        std::vector<CPoint> pts;
        pts.reserve(c.points.size());
        for (const Point& p : c.points)
            if (std::isfinite(p.x) && std::isfinite(p.y))
                pts.push_back({MapX(p.x), MapY(p.y)});
        if (pts.size() < 2)
            continue;
        if (CPen* pen = c.pen ? c.pen : m_framePen)
            dc.SelectObject(pen);
        dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    }

    if (m_framePen)
        dc.SelectObject(m_framePen);
    const int r = std::max(line / 4, 2);
    for (const Point& p : m_marks) {
        const int x = MapX(p.x), y = MapY(p.y);
        dc.Ellipse(x - r, y - r, x + r, y + r);
        dc.MoveTo(x - 2 * r, y);
        dc.LineTo(x + 2 * r, y);
        dc.MoveTo(x, y - 2 * r);
        dc.LineTo(x, y + 2 * r);
    }

    for (const Annotation& a : m_annotations) {
        dc.SetTextColor(a.color);
        dc.SetTextAlign(TA_CENTER | TA_BASELINE);
        const int x = m_rect.left + static_cast<int>(std::lround(a.u * m_rect.Width()));
        const int y = m_rect.bottom - static_cast<int>(std::lround(a.v * m_rect.Height()));
        dc.TextOut(x, y + tm.tmAscent / 2, a.text.c_str());
    }

    dc.SetTextColor(oldColor);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldBrush);
    if (oldFont)
        dc.SelectObject(oldFont);
    if (oldPen)
        dc.SelectObject(oldPen);
}
