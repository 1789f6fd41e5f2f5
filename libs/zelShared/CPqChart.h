#pragma once
// A line chart drawn on a device context: a plot rectangle with axes through zero, ticks at
// round values with their numbers, axis titles, channels of (x, y) points each with its pen,
// marked points and texts placed at normalised positions. Used by the printed pages.
//
// Calculate finds the ranges (zero always inside both) and the scales; the origin and scales
// it leaves map chart values onto the device, so a caller can place its own marks. Titles may
// hold "%L", replaced by LengthUnit when drawn.
#include <string>
#include <vector>

#include "framework/core/Gdi.h"

class CPqChart {
public:
    struct Point {
        double x = 0.0;
        double y = 0.0;
    };

    // The plot rectangle: the axes' box. Numbers and titles are drawn outside it.
    void SetRect(const CRect& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }
    void SetTitles(std::string xTitle, std::string yTitle);
    std::string LengthUnit;
    // Fonts and pens are the caller's; the chart only selects them.
    void SetFonts(CFont* text, CFont* verticalText);
    void SetPens(CPen* frame, CPen* grid);

    // A channel is drawn as one polyline through its points in order.
    int AddChannel(CPen* pen);
    void AddPoint(int channel, double x, double y);
    size_t ChannelCount() const { return m_channels.size(); }
    const std::vector<Point>& ChannelPoints(int channel) const { return m_channels[channel].points; }

    // A point drawn as a small circle with a cross; it takes part in the ranges.
    void AddMarkPoint(double x, double y);
    // A text centred at (u, v) of the plot rectangle, (0, 0) its lower left corner.
    void AddAnnoNormalized(double u, double v, std::string text, COLORREF color);

    // Ranges, ticks and scales from the channels and marks; false when nothing is finite.
    bool Calculate();
    void Draw(CDC& dc) const;

    // Device position of a chart value (after Calculate).
    int MapX(double x) const;
    int MapY(double y) const;
    CPoint Origin() const { return CPoint{MapX(0.0), MapY(0.0)}; }
    double ScaleX() const { return m_scaleX; }  // device units per chart unit
    double ScaleY() const { return m_scaleY; }  // device units per chart unit, y grows upwards
    double MinX() const { return m_minX; }
    double MaxX() const { return m_maxX; }
    double MinY() const { return m_minY; }
    double MaxY() const { return m_maxY; }
    double StepX() const { return m_stepX; }
    double StepY() const { return m_stepY; }

    // A round tick step (1, 2 or 5 times a power of ten) that cuts 'span' into at most
    // 'maxTicks' parts.
    static double NiceStep(double span, int maxTicks);
    // A tick value as text: short, and 0 for values that are zero up to the step's rounding.
    static std::string TickText(double value, double step);

private:
    struct Channel {
        CPen* pen = nullptr;
        std::vector<Point> points;
    };
    struct Annotation {
        double u = 0.0, v = 0.0;
        std::string text;
        COLORREF color = 0;
    };
    std::string Title(const std::string& title) const;

    CRect m_rect;
    std::string m_xTitle, m_yTitle;
    CFont* m_font = nullptr;
    CFont* m_verticalFont = nullptr;
    CPen* m_framePen = nullptr;
    CPen* m_gridPen = nullptr;
    std::vector<Channel> m_channels;
    std::vector<Point> m_marks;
    std::vector<Annotation> m_annotations;
    bool m_calculated = false;
    double m_minX = 0.0, m_maxX = 1.0, m_minY = 0.0, m_maxY = 1.0;
    double m_stepX = 1.0, m_stepY = 1.0;
    double m_scaleX = 1.0, m_scaleY = 1.0;
};
