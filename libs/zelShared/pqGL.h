#pragma once
// OpenGL drawing primitives shared by the views, their captures and printed pages: scope
// guards for display lists and attribute state, the error check, the axis cube, the contour
// ramp texture and contour polygons. Free of any window system: they draw into whatever
// context is current (the widget's or the offscreen EGL one).
//
// Failures: pqglCheckError throws pqException naming the GL error; the others do not fail.
#include <GL/gl.h>

struct pqFont2d;

// Compiles one display list for its lifetime: glNewList on construction, glEndList on
// destruction, so a builder that throws still closes its list (empty or half drawn).
class pqglListScope {
public:
    explicit pqglListScope(GLuint name) { glNewList(name, GL_COMPILE); }
    ~pqglListScope() { glEndList(); }
    pqglListScope(const pqglListScope&) = delete;
    pqglListScope& operator=(const pqglListScope&) = delete;
};

// glPushAttrib / glPopAttrib for one scope.
class pqglAttribScope {
public:
    explicit pqglAttribScope(GLbitfield mask) { glPushAttrib(mask); }
    ~pqglAttribScope() { glPopAttrib(); }
    pqglAttribScope(const pqglAttribScope&) = delete;
    pqglAttribScope& operator=(const pqglAttribScope&) = delete;
};

// The name of a GL error code ("GL_INVALID_ENUM"), or its number for an unknown one.
const char* pqglErrorName(GLenum error);

// Throws pqException("OpenGL error: GL_INVALID_OPERATION") when the current context has an
// error flag set; every pending flag is cleared first, the first one is named.
void pqglCheckError();

// A small cube at the origin with the three global axes in red (x), green (y) and blue (z)
// and their names printed with 'font' at the axis tips. 'size' is the axis length in model
// units; the cube's edge is 0.8 of it.
void pqglAxisCube(double size, pqFont2d* font);

// Loads a 1D RGB ramp of 'bandCount' equal bands from blue (low) through cyan, green and
// yellow to red (high) into 'texture' and binds it; 'reversed' runs the same ramp from red
// (low) to blue (high). Sampled without filtering, so the bands stay sharp; the environment
// is GL_MODULATE, so the current colour tints every band alike. Band counts below 1 are taken
// as 1.
void create_texture1d(int bandCount, GLuint texture, bool reversed);

// The texture coordinate of 'value' on the ramp spanning low .. high (clamped to 0 .. 1;
// 0.5 when high equals low).
double contour_texcoord(double value, double high, double low);

// A four-corner polygon coloured by the current 1D texture from its corner values.
void drawcontour4(double high, double low, const double points[4][3], const double values[4]);

// An eight-corner brick (corners in brick node order 1 to 8) as its six faces.
void drawcontour8(double high, double low, const double points[8][3], const double values[8]);
