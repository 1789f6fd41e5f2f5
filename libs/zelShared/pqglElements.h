#pragma once
// Symbols of model elements drawn into the current GL context. Sizes are lengths in the
// model's unit, so that a symbol keeps its size relative to the model at any zoom.
#include <GL/gl.h>

#include "libs/zelTools/pqAttributeRecords.h"

// The mark of a multi-DOF constraint at one of its nodes: the twelve edges of a diamond
// (octahedron) centred at 'position' whose tips lie 'size' from it along the three global
// axes, in the line colour 'colour' (red, green, blue in 0 .. 1).
void pqglMultiDofConstraint(const double position[3], double size, const double colour[3]);

// RGBA colours of lit faces (glMaterialfv takes floats).
using pqglRGBA = float[4];

// One filled quadrilateral c1 c2 c3 c4 (in that order) with its normal, in the current
// material colours: the corners pulled towards their centroid so that 'ratio' of each
// centroid-to-corner distance remains (1 the whole element).
void pqglQuad(const double c1[3], const double c2[3], const double c3[3], const double c4[3], double ratio);

// The eight corners of a shell's box: corners 1 to 4 (pulled towards their centroid to
// 'ratio' as pqglQuad does) moved half 'thickness' (a length in the model's unit) against the
// normal of the mean plane, then the same four moved half of it along the normal. The in-plane
// angle turns the shell's axes, not its box, and is taken for the caller's sake only.
void Shell4Pts(double box[8][3], const double c1[3], const double c2[3], const double c3[3], const double c4[3],
               double angle, double thickness, double ratio);

// A box of eight corners in brick order (1-4 one face, 5-8 the opposite one, 1-5 an edge) as
// six lit faces wound outward, each with its own colour: faces 1-2-3-4 and 5-6-7-8 colours 0
// and 1, 1-2-6-5 and 3-4-8-7 colours 2 and 3, 2-3-7-6 and 4-1-5-8 colours 4 and 5. 'outlined'
// adds the twelve edges, unlit, in the current colour; 'ratio' pulls the corners towards the
// centroid as for pqglBrick.
void pqglBox(const double pts[8][3], const pqglRGBA colours[6], bool outlined, double ratio);

// A brick's six faces, lit, each wound outward from the brick's centroid whatever the node
// order (a brick numbered in mirror order still shows its outer faces to back-face culling):
// the 1-4 and 5-8 faces take colour 0, the 1-2-6-5 and 3-4-8-7 faces colour 1, the other two
// colour 2. Corners are pulled towards the centroid so that 'ratio' of each distance remains.
void pqglBrick(const double pts[8][3], const pqglRGBA colours[3], double ratio);

// The support symbol at 'position' for 'restraint' (six characters, '1' held, for x, y, z
// translations and rotations), drawn on the side below the node, 'model[0]' being the model's
// vertical axis code (non-zero Z, else Y). 'size' is the symbol's height in the model's unit.
//   all six held                    a block under the node (fixed)
//   translations held, a rotation free   a pyramid standing under the node (pinned)
//   some translation held, not all  a pyramid on a plate a gap below it (rollers)
//   only rotations held             a small cube around the node (rotation-only)
//   nothing held                    nothing
// Faces are lit with colours 0 to 5 by the directions of their normals (+x, +y, +z, -x, -y,
// -z); the edges in 'lineColour', set as their material: under the view's white ambient light
// and no lamps that is the colour itself. Material and current colour are left at the edges'.
void pqglSupt(const double position[3], const char* restraint, const int* model, double size,
              const pqglRGBA colours[6], const double lineColour[3]);

// A spring at 'position' in the current colour, unlit: for each non-zero translational
// coefficient Kx, Ky, Kz a zigzag of length 'size' ending at the point along that global axis
// (on its negative side), 'width' wide; for each non-zero rotational coefficient a coil of
// radius 'width' around that axis, 'size' / 2 from the point. Both are lengths in the model's
// unit.
void pqglSpring(const pqSpring& spring, const double position[3], double size, double width);

// A coupled spring: the zigzags and coils of its diagonal terms as pqglSpring, and, when any
// coupling term is non-zero, a square of side 'width' around the point in each global plane.
void pqglCoupledSpring(const pqCoupledSpring& spring, const double position[3], double size, double width);
