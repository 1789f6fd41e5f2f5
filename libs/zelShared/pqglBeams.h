#pragma once
// Members drawn as lit solids of their cross-sections, extruded from P to Q. The section lies
// in the member's local y-z plane with its depth along local y (the axis the member bends
// about z with, as the solver has it) and its width along local z, its bounding box centred on
// the member's axis. Dimensions are lengths in the model's unit; 'ratio' is the central
// fraction of P-Q drawn (1 the whole piece).
//
// Colours: six per call. Faces whose outward normal is nearest +y, +z, +x of the member take
// colours 0, 1, 2; those nearest -y, -z, -x colours 3, 4, 5.
//
// Each primitive either draws at once or, given a pqglFaceBuffer, adds its faces there: the
// buffer draws all faces of one colour in one block, which keeps lists of many members small
// and quick to call.
#include <GL/gl.h>

#include <array>
#include <vector>

#include "libs/zelShared/pqglElements.h"

// Local axes as rows: x (P to Q), y, z, unit vectors in global axes.
using pqglAxes = double[3][3];

class pqglFaceBuffer {
public:
    explicit pqglFaceBuffer(const pqglRGBA colours[6]);
    // Adds one quadrilateral (corners in winding order, counter-clockwise seen from outside)
    // in colour 'colour' with one normal per corner.
    void Quad(int colour, const double (*corners)[3], const double (*normals)[3]);
    // Draws every face, colour by colour (front and back material), and empties the buffer.
    void Flush();
    bool Empty() const;

private:
    void FlushColour(int colour);

    std::array<std::array<float, 4>, 6> Colours {};
    std::array<std::vector<double>, 6> Faces;  // per colour: 4 x (normal, position)
};

enum class pqglFill { Solid, Hollow };

void pqglRectBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double ratio,
                  const pqglRGBA colours[6], pqglFill fill, pqglFaceBuffer* buffer = nullptr);
// An I-shape of flange width w and depth h; flanges h/16 thick, the web h/24.
void pqglWideFBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double ratio,
                   const pqglRGBA colours[6], pqglFaceBuffer* buffer = nullptr);
// A round bar or (Hollow) a tube of the given outside radius, its wall a tenth of the radius.
void pqglRoundBeam(const double P[3], const double Q[3], const pqglAxes axes, double radius, double ratio,
                   const pqglRGBA colours[6], pqglFill fill, pqglFaceBuffer* buffer = nullptr);
// A tee: its flange (w wide, t thick) on the +y side, its stem t thick down to depth h.
void pqglWideTBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double t,
                   double ratio, const pqglRGBA colours[6], pqglFaceBuffer* buffer = nullptr);
// A channel: its web t thick on the -z side, both flanges w wide and t thick.
void pqglChannelBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double t,
                     double ratio, const pqglRGBA colours[6], pqglFaceBuffer* buffer = nullptr);
// An angle: the leg along y (h long, tY thick) on the -z side, the leg along z (w long, tZ
// thick) on the -y side.
void pqglLBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double tY, double tZ,
               double ratio, const pqglRGBA colours[6], pqglFaceBuffer* buffer = nullptr);
// Two angles of legs w (along z) and h (along y), t thick, their y legs back to back
// 'spacing' apart, the z legs outward at the -y side.
void pqgl2LBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double spacing,
                double t, double ratio, const pqglRGBA colours[6], pqglFaceBuffer* buffer = nullptr);
