#pragma once
// Symbols of model elements drawn into the current GL context. Sizes are lengths in the
// model's unit, so that a symbol keeps its size relative to the model at any zoom.
#include <GL/gl.h>

// The mark of a multi-DOF constraint at one of its nodes: the twelve edges of a diamond
// (octahedron) centred at 'position' whose tips lie 'size' from it along the three global
// axes, in the line colour 'colour' (red, green, blue in 0 .. 1).
void pqglMultiDofConstraint(const double position[3], double size, const double colour[3]);
