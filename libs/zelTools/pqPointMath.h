#pragma once
// Point arithmetic of the drawing code: points are three doubles (x, y, z).

// out := a + t·(b − a); out may be a or b.
void pt_interpolate(double out[3], const double a[3], const double b[3], double t);

// The distance between two points.
double calc_distance(const double a[3], const double b[3]);
