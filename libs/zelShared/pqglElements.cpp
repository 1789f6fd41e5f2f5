#include "libs/zelShared/pqglElements.h"

#include <cmath>

void pqglMultiDofConstraint(const double position[3], double size, const double colour[3])
{
    double tip[6][3];
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < 3; ++i)
            tip[k][i] = position[i];
        tip[k][k % 3] += k < 3 ? size : -size;
    }
    // Tips 0-2 on +x, +y, +z, 3-5 on -x, -y, -z: every tip joins the four not opposite it.
    glColor3dv(colour);
    glBegin(GL_LINES);
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            if (b != a + 3) {
                glVertex3dv(tip[a]);
                glVertex3dv(tip[b]);
            }
    glEnd();
}

namespace {

void Sub(double out[3], const double a[3], const double b[3])
{
    for (int c = 0; c < 3; ++c)
        out[c] = a[c] - b[c];
}

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Normalize(double v[3])
{
    const double n = std::sqrt(Dot(v, v));
    if (n > 0)
        for (int c = 0; c < 3; ++c)
            v[c] /= n;
}

// The corners of a polygon pulled towards their centroid to 'ratio'.
void Shrink(double (*out)[3], const double* const* in, int count, double ratio)
{
    double centre[3] = {0, 0, 0};
    for (int k = 0; k < count; ++k)
        for (int c = 0; c < 3; ++c)
            centre[c] += in[k][c] / count;
    for (int k = 0; k < count; ++k)
        for (int c = 0; c < 3; ++c)
            out[k][c] = centre[c] + ratio * (in[k][c] - centre[c]);
}

// Newell's normal of a planar or nearly planar polygon, unit length.
void PolygonNormal(double n[3], const double (*pts)[3], int count)
{
    n[0] = n[1] = n[2] = 0;
    for (int k = 0; k < count; ++k) {
        const double* p = pts[k];
        const double* q = pts[(k + 1) % count];
        n[0] += (p[1] - q[1]) * (p[2] + q[2]);
        n[1] += (p[2] - q[2]) * (p[0] + q[0]);
        n[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    Normalize(n);
}

void Material(const pqglRGBA colour)
{
    glColor4fv(colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
}

// One quadrilateral face of a solid, wound so that its normal points away from 'inside'.
void OutwardQuad(const double (*c)[3], const double inside[3])
{
    double n[3], centre[3] = {0, 0, 0}, away[3];
    PolygonNormal(n, c, 4);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            centre[i] += c[k][i] / 4;
    Sub(away, centre, inside);
    const bool flip = Dot(n, away) < 0;
    if (flip)
        for (double& v : n)
            v = -v;
    glNormal3dv(n);
    for (int k = 0; k < 4; ++k)
        glVertex3dv(c[flip ? 3 - k : k]);
}

// The six faces of a hexahedron in brick node order (0-based).
constexpr int HexFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
constexpr int HexEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

void ShrinkHex(double out[8][3], const double pts[8][3], double ratio, double centre[3])
{
    const double* in[8];
    for (int k = 0; k < 8; ++k)
        in[k] = pts[k];
    Shrink(out, in, 8, ratio);
    centre[0] = centre[1] = centre[2] = 0;
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c)
            centre[c] += out[k][c] / 8;
}

void HexFace(const double p[8][3], int face, const double centre[3])
{
    const double c[4][3] = {{p[HexFaces[face][0]][0], p[HexFaces[face][0]][1], p[HexFaces[face][0]][2]},
                            {p[HexFaces[face][1]][0], p[HexFaces[face][1]][1], p[HexFaces[face][1]][2]},
                            {p[HexFaces[face][2]][0], p[HexFaces[face][2]][1], p[HexFaces[face][2]][2]},
                            {p[HexFaces[face][3]][0], p[HexFaces[face][3]][1], p[HexFaces[face][3]][2]}};
    OutwardQuad(c, centre);
}

} // namespace

void pqglQuad(const double c1[3], const double c2[3], const double c3[3], const double c4[3], double ratio)
{
    const double* in[4] = {c1, c2, c3, c4};
    double q[4][3], n[3];
    Shrink(q, in, 4, ratio);
    PolygonNormal(n, q, 4);
    glBegin(GL_QUADS);
    glNormal3dv(n);
    for (const auto& p : q)
        glVertex3dv(p);
    glEnd();
}

void Shell4Pts(double box[8][3], const double c1[3], const double c2[3], const double c3[3], const double c4[3],
               double /*angle*/, double thickness, double ratio)
{
    const double* in[4] = {c1, c2, c3, c4};
    double q[4][3], n[3];
    Shrink(q, in, 4, ratio);
    PolygonNormal(n, q, 4);
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) {
            box[k][c] = q[k][c] - n[c] * thickness / 2;
            box[k + 4][c] = q[k][c] + n[c] * thickness / 2;
        }
}

void pqglBox(const double pts[8][3], const pqglRGBA colours[6], bool outlined, double ratio)
{
    double p[8][3], centre[3];
    ShrinkHex(p, pts, ratio, centre);
    for (int f = 0; f < 6; ++f) {
        Material(colours[f]);
        glBegin(GL_QUADS);
        HexFace(p, f, centre);
        glEnd();
    }
    if (!outlined)
        return;
    glPushAttrib(GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    for (const auto& e : HexEdges) {
        glVertex3dv(p[e[0]]);
        glVertex3dv(p[e[1]]);
    }
    glEnd();
    glPopAttrib();
}

void pqglBrick(const double pts[8][3], const pqglRGBA colours[3], double ratio)
{
    double p[8][3], centre[3];
    ShrinkHex(p, pts, ratio, centre);
    for (int pair = 0; pair < 3; ++pair) {
        Material(colours[pair]);
        glBegin(GL_QUADS);
        HexFace(p, 2 * pair, centre);
        HexFace(p, 2 * pair + 1, centre);
        glEnd();
    }
}

namespace {

// A convex solid of up to eight corners given as a hexahedron in brick order (a pyramid
// repeats its apex), drawn lit by the directions of its face normals and outlined.
void SupportSolid(const double p[8][3], const pqglRGBA colours[6], const double lineColour[3])
{
    double centre[3] = {0, 0, 0};
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c)
            centre[c] += p[k][c] / 8;
    // One primitive for the faces: a material may change between quads, and each primitive of
    // its own cost a draw of its own when thousands of supports are shown.
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        double c[4][3];
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i)
                c[k][i] = p[HexFaces[f][k]][i];
        double n[3], mid[3] = {0, 0, 0}, away[3];
        PolygonNormal(n, c, 4);
        if (Dot(n, n) == 0)
            continue;  // a face collapsed into the apex
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i)
                mid[i] += c[k][i] / 4;
        Sub(away, mid, centre);
        if (Dot(n, away) < 0)
            for (double& v : n)
                v = -v;
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(n[i]) > std::fabs(n[axis]))
                axis = i;
        Material(colours[n[axis] >= 0 ? axis : axis + 3]);
        OutwardQuad(c, centre);
    }
    glEnd();
    // The outline lit in its colour as material: the view has no lights and a white ambient, so
    // it shows its colour as unlit lines do, with no switch of lighting between supports.
    const pqglRGBA line = {static_cast<float>(lineColour[0]), static_cast<float>(lineColour[1]),
                           static_cast<float>(lineColour[2]), 1.0f};
    Material(line);
    glBegin(GL_LINES);
    for (const auto& e : HexEdges) {
        glVertex3dv(p[e[0]]);
        glVertex3dv(p[e[1]]);
    }
    glEnd();
}

// A box centred on 'centre' + down·(top .. bottom) with half width 'half' in the horizontal
// axes h1, h2 (vertical axis index v, downward sign -1).
void SupportBox(double p[8][3], const double centre[3], int v, double top, double bottom, double halfTop,
                double halfBottom)
{
    const int h1 = (v + 1) % 3, h2 = (v + 2) % 3;
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c)
            p[k][c] = p[k + 4][c] = centre[c];
        p[k][v] -= bottom;
        p[k][h1] += sx[k] * halfBottom;
        p[k][h2] += sy[k] * halfBottom;
        p[k + 4][v] -= top;
        p[k + 4][h1] += sx[k] * halfTop;
        p[k + 4][h2] += sy[k] * halfTop;
    }
}

} // namespace

void pqglSupt(const double position[3], const char* restraint, const int* model, double size,
              const pqglRGBA colours[6], const double lineColour[3])
{
    int translations = 0, rotations = 0;
    for (int i = 0; i < 6 && restraint[i]; ++i)
        if (restraint[i] == '1')
            ++(i < 3 ? translations : rotations);
    const int v = model && model[0] ? 2 : 1;
    double p[8][3];
    if (translations == 3 && rotations == 3) {
        SupportBox(p, position, v, 0, size / 2, size / 2, size / 2);
        SupportSolid(p, colours, lineColour);
    } else if (translations == 3) {
        SupportBox(p, position, v, 0, size, 0, size / 2);
        SupportSolid(p, colours, lineColour);
    } else if (translations > 0) {
        SupportBox(p, position, v, 0, 0.7 * size, 0, size / 2);
        SupportSolid(p, colours, lineColour);
        SupportBox(p, position, v, 0.85 * size, size, size / 2, size / 2);
        SupportSolid(p, colours, lineColour);
    } else if (rotations > 0) {
        SupportBox(p, position, v, -size / 4, size / 4, size / 4, size / 4);
        SupportSolid(p, colours, lineColour);
    }
}

namespace {

// A zigzag from 'size' below the point along axis 'a' up to the point, 'width' wide.
void Zigzag(const double position[3], int a, double size, double width)
{
    constexpr int Teeth = 6;
    const int across = (a + 1) % 3;
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= Teeth + 1; ++k) {
        double p[3] = {position[0], position[1], position[2]};
        p[a] -= size * (1 - static_cast<double>(k) / (Teeth + 1));
        if (k > 0 && k <= Teeth)
            p[across] += (k % 2 ? 0.5 : -0.5) * width;
        glVertex3dv(p);
    }
    glEnd();
}

// Two turns of a coil of radius 'width' around axis 'a', centred 'size' / 2 below the point.
void Coil(const double position[3], int a, double size, double width)
{
    constexpr int Steps = 32;
    const int u = (a + 1) % 3, w = (a + 2) % 3;
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= Steps; ++k) {
        const double t = 4 * M_PI * k / Steps;
        double p[3] = {position[0], position[1], position[2]};
        p[a] -= size / 2 + width * (static_cast<double>(k) / Steps - 0.5);
        p[u] += width * std::cos(t);
        p[w] += width * std::sin(t);
        glVertex3dv(p);
    }
    glEnd();
}

void SpringSymbols(const double k[6], const double position[3], double size, double width)
{
    for (int a = 0; a < 3; ++a)
        if (k[a] != 0)
            Zigzag(position, a, size, width);
    for (int a = 0; a < 3; ++a)
        if (k[a + 3] != 0)
            Coil(position, a, size, width);
}

} // namespace

void pqglSpring(const pqSpring& spring, const double position[3], double size, double width)
{
    SpringSymbols(spring.K, position, size, width);
}

void pqglCoupledSpring(const pqCoupledSpring& spring, const double position[3], double size, double width)
{
    // The upper triangle row by row: the diagonal term of row i is at 6i - i(i-1)/2.
    double diagonal[6];
    bool coupled = false;
    for (int i = 0, at = 0; i < 6; ++i)
        for (int j = i; j < 6; ++j, ++at) {
            if (i == j)
                diagonal[i] = spring.K[at];
            else if (spring.K[at] != 0)
                coupled = true;
        }
    SpringSymbols(diagonal, position, size, width);
    if (!coupled)
        return;
    for (int a = 0; a < 3; ++a) {
        const int u = (a + 1) % 3, w = (a + 2) % 3;
        glBegin(GL_LINE_LOOP);
        const double su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
        for (int c = 0; c < 4; ++c) {
            double p[3] = {position[0], position[1], position[2]};
            p[u] += su[c] * width / 2;
            p[w] += sw[c] * width / 2;
            glVertex3dv(p);
        }
        glEnd();
    }
}
