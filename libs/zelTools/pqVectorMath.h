#pragma once
// Vector arithmetic of the editing commands: vectors and points are three doubles (x, y, z).
// Every routine accepts an output that is also one of its inputs.

// The tolerance of the parallel tests: the sine of the angle between the two directions.
inline constexpr double VectorParallelTolerance = 1e-9;

// out := to − from, the vector from the first point to the second.
void calc_vector(double out[3], const double from[3], const double to[3]);

// Scales v to unit length and returns its former length. A zero vector stays zero (returns 0).
double normalize(double v[3]);

// out := u × v (right-handed).
void cross(double out[3], const double u[3], const double v[3]);

double dot_product(const double u[3], const double v[3]);
double vector_length(const double v[3]);

// The angle between u and v in radians, 0 to π, never NaN; a zero vector makes the angle 0.
double calc_angle(const double u[3], const double v[3]);

// u and v point the same way (neither zero): |u × v| ≤ VectorParallelTolerance·|u||v|, u·v > 0.
bool is_parallel(const double u[3], const double v[3]);
// u and v lie along one line, pointing the same or opposite ways (neither zero).
bool is_parallel_two_ways(const double u[3], const double v[3]);

// |a − b| ≤ tolerance.
bool is_equal(double a, double b, double tolerance = 5e-7);
// |a − b| ≤ tolerance · max(1, |a|, |b|): absolute near zero, relative for large values.
bool is_equal_accurate(double a, double b, double tolerance = 5e-7);

// The distance from p to the line through a and b; the distance to a when a and b coincide.
double calc_distance(const double p[3], const double a[3], const double b[3]);
