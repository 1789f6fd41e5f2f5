#pragma once
// A circular arc through three points: start, a point on the arc, end.
#include <array>
#include <vector>

class pqArc {
public:
    using Point = std::array<double, 3>;

    pqArc(const double start[3], const double middle[3], const double end[3]);

    // Replaces 'points' by 'count' points (at least 2) from the start to the end along the
    // arc, passing the middle point's side. Three collinear or coincident points give the
    // straight segment from start to end.
    void calculateArcPoints(std::vector<Point>& points, int count) const;

    // False when the three points span no circle.
    bool IsCircular() const { return Circular; }
    const Point& Centre() const { return C; }
    double Radius() const { return R; }

private:
    Point P0, P1, P2;
    Point C {0, 0, 0};
    Point U {0, 0, 0}, V {0, 0, 0};  // in-plane unit vectors, U towards the start
    double R = 0;
    double Sweep = 0;  // radians from the start to the end through the middle
    bool Circular = false;
};
