/*
 * Immediate-mode drawing helpers that work on whatever GL context is current: an error check that
 * throws, an axis cube, and contour colouring through a 1D texture. For contours, create_texture1d
 * loads and binds the ramp, and the drawcontour functions then turn corner values into coordinates
 * on it with contour_texcoord. They do not enable GL_TEXTURE_1D themselves, so the caller must do
 * that before drawing.
 */
#include "libs/zelShared/pqGL.h"

#include <algorithm>
#include <string>
#include <vector>

#include "libs/zelShared/pqFont.h"
#include "libs/zelTools/pqException.h"

// Returns null for a code it does not know, so callers must test the result; pqglCheckError then
// prints the number.
const char* pqglErrorName(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case 0x0506:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return nullptr;
    }
}

// The draining loop is bounded because glGetError may go on reporting an error when no context is
// current. Call this outside glBegin and glEnd, where glGetError is not allowed.
void pqglCheckError()
{
    const GLenum first = glGetError();
    if (first == GL_NO_ERROR)
        return;
    // A context keeps one flag per kind: drain them so the next check starts clean.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) { }
    const char* name = pqglErrorName(first);
    throw name ? pqException(std::string("OpenGL error: ") + name)
               : pqException::Format("OpenGL error: 0x%04X", static_cast<unsigned>(first));
}

namespace {

// Emits one quad into a glBegin(GL_QUADS) the caller has opened. The corners run counterclockwise
// seen from outside, so the winding agrees with the normal.
void CubeFace(const double n[3], const double a[3], const double b[3], const double c[3], const double d[3])
{
    glNormal3dv(n);
    glVertex3dv(a);
    glVertex3dv(b);
    glVertex3dv(c);
    glVertex3dv(d);
}

}  // namespace

void pqglAxisCube(double size, pqFont2d* font)
{
    // Everything switched below, including colour material and line width, is restored when this
    // leaves scope.
    pqglAttribScope keep(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT);
    // Half the cube's edge. With size 10 the faces lie at 4 and the axis tips at 9, so 5 units of
    // each axis stand out of the cube.
    const double h = 0.4 * size;
    const double v[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                            {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    const double nx[3] = {1, 0, 0}, mx[3] = {-1, 0, 0}, ny[3] = {0, 1, 0}, my[3] = {0, -1, 0};
    const double nz[3] = {0, 0, 1}, mz[3] = {0, 0, -1};

    // With lighting on, glColor has no effect on a surface unless the material follows it.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glColor3d(0.55, 0.55, 0.6);
    glBegin(GL_QUADS);
    CubeFace(nx, v[1], v[2], v[6], v[5]);
    CubeFace(mx, v[0], v[4], v[7], v[3]);
    CubeFace(ny, v[3], v[7], v[6], v[2]);
    CubeFace(my, v[0], v[1], v[5], v[4]);
    CubeFace(nz, v[4], v[5], v[6], v[7]);
    CubeFace(mz, v[0], v[3], v[2], v[1]);
    glEnd();

    // The axes and names take their plain colours and show through the cube, whatever was drawn
    // before.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    const double tips[3][3] = {{0.9 * size, 0, 0}, {0, 0.9 * size, 0}, {0, 0, 0.9 * size}};
    const double colours[3][3] = {{1, 0, 0}, {0, 0.8, 0}, {0, 0, 1}};
    const char* names[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        glColor3dv(colours[axis]);
        glBegin(GL_LINES);
        glVertex3d(0, 0, 0);
        glVertex3dv(tips[axis]);
        glEnd();
        // The colour set above also reaches the text, except while a label batch gathers it with
        // the batch's own colour. With a null font only the lines appear.
        Font2dPrintf(font, TEXT_CENTRE, tips[axis], "%s", names[axis]);
    }
}

double contour_texcoord(double value, double high, double low)
{
    // A constant field would divide by zero; it gets the middle of the ramp.
    if (high == low)
        return 0.5;
    const double t = (value - low) / (high - low);
    return std::clamp(t, 0.0, 1.0);
}

void create_texture1d(int bandCount, GLuint texture, bool reversed)
{
    const int bands = std::max(bandCount, 1);
    // A texel per band, sampled with GL_NEAREST: the bands stay sharp.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(bands) * 3);
    for (int i = 0; i < bands; ++i) {
        // The first band gets 0 and the last 1, so both end colours appear. A single band has no
        // such spacing and takes 1: red, or blue when reversed.
        double t = bands == 1 ? 1.0 : static_cast<double>(i) / (bands - 1);
        if (reversed)
            t = 1.0 - t;
        // Blue, cyan, green, yellow, red.
        const double s = 4.0 * t;
        // s runs from 0 to 4, one unit for each step between neighbouring colours. With 5 bands,
        // band 1 has s = 1 and gives (0, 1, 1), cyan; band 3 has s = 3 and gives (1, 1, 0),
        // yellow.
        const double r = std::clamp(s - 2.0, 0.0, 1.0);
        const double g = s < 1 ? s : (s < 3 ? 1.0 : 4.0 - s);
        const double b = std::clamp(2.0 - s, 0.0, 1.0);
        rgb[3 * i] = static_cast<unsigned char>(r * 255 + 0.5);
        rgb[3 * i + 1] = static_cast<unsigned char>(g * 255 + 0.5);
        rgb[3 * i + 2] = static_cast<unsigned char>(b * 255 + 0.5);
    }
    int width = 1;
    while (width < bands)
        width *= 2;
    // Widen to a power of two by repeating each band evenly.
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * 3);
    for (int i = 0; i < width; ++i) {
        // The width is at least the band count, so no band is lost: 5 bands widen to 8 texels,
        // which take bands 0, 0, 1, 1, 2, 3, 3, 4.
        const int band = std::min(bands - 1, i * bands / width);
        std::copy_n(&rgb[3 * band], 3, &texels[3 * i]);
    }
    glBindTexture(GL_TEXTURE_1D, texture);
    // This setting, the binding and the texture environment remain in force after the return.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Under the default repeat, coordinate 1 would wrap round and show the highest value in the
    // lowest colour.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, width, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}

void drawcontour4(double high, double low, const double points[4][3], const double values[4])
{
    // No normal is set, so under lighting the caller's current one applies to all four corners.
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord1d(contour_texcoord(values[i], high, low));
        glVertex3dv(points[i]);
    }
    glEnd();
}

void drawcontour8(double high, double low, const double points[8][3], const double values[8])
{
    // Each face lists its corners counterclockwise seen from outside, given nodes 0 to 3 round the
    // bottom and 4 to 7 above them.
    static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        const double p[4][3] = {{points[f[0]][0], points[f[0]][1], points[f[0]][2]},
                                {points[f[1]][0], points[f[1]][1], points[f[1]][2]},
                                {points[f[2]][0], points[f[2]][1], points[f[2]][2]},
                                {points[f[3]][0], points[f[3]][1], points[f[3]][2]}};
        const double v[4] = {values[f[0]], values[f[1]], values[f[2]], values[f[3]]};
        drawcontour4(high, low, p, v);
    }
}
