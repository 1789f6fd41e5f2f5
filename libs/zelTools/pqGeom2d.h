#pragma once
// Plane geometry of the pickers, in window pixels. Boundaries count as hits throughout: a
// segment that touches a rectangle crosses it, a point on a polygon's edge is inside it, and
// segments that touch or overlap intersect.

// True when the segment (ax, ay)-(bx, by) crosses or lies in the closed rectangle spanned by
// the corners (x1, y1) and (x2, y2), in any order.
bool clipLine(int x1, int y1, int x2, int y2, double ax, double ay, double bx, double by);

// Non-zero when (px, py) lies inside the polygon of 'count' corners (xs[i], ys[i]) or on an edge.
int inpolygon(const double* xs, const double* ys, int count, double px, double py);

// Non-zero when the segments 1-2 and 3-4 meet; (x, y) gets a common point (for overlapping
// collinear segments, the first end point found on the other segment).
int line_intersect2d(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                     double* x, double* y);

// The foot of the perpendicular from p onto the segment a-b into foot. False, with foot
// untouched, when the foot falls outside the segment (t outside [0, 1]) or a and b coincide.
bool perperdicularPtPointSegment(const double p[3], const double a[3], const double b[3], double foot[3]);
