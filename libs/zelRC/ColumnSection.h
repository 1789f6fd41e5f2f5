#pragma once
// The geometry of a rectangular or round column section: its outline, its bar lines and the
// bars they place, and the bar arrangements a design may try. Section axes: x along the
// width b, y along the depth h, origin at the centre. Lengths in in.
#include <string>
#include <vector>

#include "libs/zelRC/AciSection.h"
#include "libs/zelRC/RebarDatabase.h"

namespace aci {

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

// Bars evenly spaced from the first end to the second, both ends included; one bar sits at
// the middle, none when count is 0.
struct BarLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    int barIndex = 0;
    int count = 0;
};

struct Bar {
    double x = 0.0;
    double y = 0.0;
    double area = 0.0;
    double diameter = 0.0;
};

// Bar positions of the lines; of bars closer than the tolerance to a later bar only the later
// one stays (corner bars shared by two faces).
std::vector<Point2> PlaceBars(const std::vector<BarLine>& lines, double tolerance);

class CConcRectCol {
public:
    // cover: face to the bar centres.
    void SetDim(double b, double h, double cover);
    std::vector<Point2> GetRectPts() const;
    // Four faces: bottom and top with the width count, left and right with the depth count.
    std::vector<BarLine> GetRectBars(int barIndex, int widthBars, int depthBars) const;

private:
    double m_b = 0.0, m_h = 0.0, m_cover = 0.0;
};

class CConcRoundCol {
public:
    // cover: face to the bar centres; tieCover: face to the ties.
    void SetDim(double radius, double cover, double tieCover);
    std::vector<Point2> GetRoundPts(int segments = 72) const;
    // One line per bar; the first bar on +y, the others following counterclockwise.
    std::vector<BarLine> GetRoundBars(int barIndex, int count) const;

private:
    double m_r = 0.0, m_cover = 0.0, m_tieCover = 0.0;
};

// One bar arrangement: round sections hold all bars in widthBars and 0 in depthBars.
struct BarArrangement {
    int barIndex = 0;
    int widthBars = 0;
    int depthBars = 0;
    int total = 0;
    double As = 0.0;
    double ccCover = 0.0;  // face to bar centres
    double clearSpacing = 0.0;
    double diameter = 0.0;
};

struct ArrangementRules {
    double tieCover = 0.0;  // clear cover to the ties
    double tieDiameter = 0.0;
    int firstBar = 0;  // range of bar indexes tried
    int lastBar = 0;
    int layout = 0;  // 0 the same count on each face, 1 in proportion to face length
    double rhoMin = 0.01;
    double rhoMax = 0.08;
};

// Clear spacing between neighbouring bars of an arrangement.
double ClearSpacing(const Shape& s, const BarArrangement& a);

// Every arrangement that satisfies the count, ratio and spacing rules, least steel first.
std::vector<BarArrangement> ColumnArrangements(const Shape& s, const pqBarDatabase& db, const ArrangementRules& r);

// The bars of an arrangement.
std::vector<Bar> ArrangementBars(const Shape& s, const pqBarDatabase& db, const BarArrangement& a);
std::vector<BarLine> ArrangementLines(const Shape& s, const BarArrangement& a);

}  // namespace aci
