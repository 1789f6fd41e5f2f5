/*
 * Builds beam solids as quadrilaterals and draws them with one array call per block of a colour.
 * Each public function hands Extrude a lambda that composes its section from boxes, or from
 * mantles and caps. Extrude shortens the piece to its drawn part and picks the target buffer;
 * Extrusion turns local section coordinates into global corners, and Face settles winding and
 * colour before the buffer stores them. Faces given to a caller's buffer appear only once it is
 * flushed, by the caller or because a colour has grown full.
 */
#include "libs/zelShared/pqglBeams.h"

#include <algorithm>
#include <cmath>

namespace {

// Each side spans 22.5 degrees. Sides meet at 45 degrees, so no side's middle normal ties between
// y and z, and each of the four lateral colours gets four sides of a mantle.
constexpr int RoundSides = 16;

// Borrows the axes and the buffer for the length of one Extrude call. Row 0 of the axes runs along
// the piece, rows 1 and 2 span the section.
struct Extrusion {
    double a[3], b[3];  // the drawn part of P-Q
    const double (*axes)[3];
    pqglFaceBuffer* out;

    void Point(double p[3], const double s[3], double y, double z) const
    {
        for (int c = 0; c < 3; ++c)
            p[c] = s[c] + y * axes[1][c] + z * axes[2][c];
    }
    void Direction(double d[3], double x, double y, double z) const
    {
        for (int c = 0; c < 3; ++c)
            d[c] = x * axes[0][c] + y * axes[1][c] + z * axes[2][c];
    }
    // A face of local outward normal (x, y, z): wound counter-clockwise seen from outside.
    void Face(double (*corners)[3], double x, double y, double z, const double (*normals)[3] = nullptr) const
    {
        // The corners may go round the face in either sense, because the winding is corrected
        // here; the outward normal passed in must be right, as it decides both winding and colour.
        double n[3];
        Direction(n, x, y, z);
        double e1[3], e2[3];
        for (int c = 0; c < 3; ++c) {
            e1[c] = corners[1][c] - corners[0][c];
            e2[c] = corners[2][c] - corners[0][c];
        }
        // Only the first three corners are used, so these must not lie on one line. The fourth may
        // coincide with the third, as it does in the caps of a solid bar.
        const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
        double flat[4][3];
        if (!normals) {
            for (auto& f : flat)
                for (int c = 0; c < 3; ++c)
                    f[c] = n[c];
            normals = flat;
        }
        int colour;
        const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
        // Ties go to y first, then to z: a normal at 45 degrees between y and z takes a y colour.
        if (ay >= az && ay >= ax)
            colour = y >= 0 ? 0 : 3;
        else if (az >= ax)
            colour = z >= 0 ? 1 : 4;
        else
            colour = x >= 0 ? 2 : 5;
        // Pointing against the outward normal means clockwise from outside. Corners and normals
        // are reversed together so that each corner keeps its own normal.
        if (cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] < 0) {
            const double rc[4][3] = {{corners[3][0], corners[3][1], corners[3][2]},
                                     {corners[2][0], corners[2][1], corners[2][2]},
                                     {corners[1][0], corners[1][1], corners[1][2]},
                                     {corners[0][0], corners[0][1], corners[0][2]}};
            const double rn[4][3] = {{normals[3][0], normals[3][1], normals[3][2]},
                                     {normals[2][0], normals[2][1], normals[2][2]},
                                     {normals[1][0], normals[1][1], normals[1][2]},
                                     {normals[0][0], normals[0][1], normals[0][2]}};
            out->Quad(colour, rc, rn);
        } else {
            out->Quad(colour, corners, normals);
        }
    }
    // One rectangle y0..y1 by z0..z1 of the section, extruded.
    void Box(double y0, double y1, double z0, double z1) const
    {
        double c[4][3];
        // Sweeps one edge of the section, from (ya, za) to (yb, zb), along the piece from a to b;
        // (ny, nz) is its outward normal. The fixed normals below assume y0 <= y1 and z0 <= z1.
        auto side = [&](double ya, double za, double yb, double zb, double ny, double nz) {
            Point(c[0], a, ya, za);
            Point(c[1], a, yb, zb);
            Point(c[2], b, yb, zb);
            Point(c[3], b, ya, za);
            Face(c, 0, ny, nz);
        };
        side(y1, z0, y1, z1, 1, 0);
        side(y0, z0, y0, z1, -1, 0);
        side(y0, z1, y1, z1, 0, 1);
        side(y0, z0, y1, z0, 0, -1);
        for (int e = 0; e < 2; ++e) {
            const double* s = e ? b : a;
            Point(c[0], s, y0, z0);
            Point(c[1], s, y1, z0);
            Point(c[2], s, y1, z1);
            Point(c[3], s, y0, z1);
            Face(c, e ? 1 : -1, 0, 0);
        }
    }
    // The side of a ring of radius r (normals outward, or inward for the bore).
    void Mantle(double r, bool inward) const
    {
        const double sign = inward ? -1 : 1;
        for (int i = 0; i < RoundSides; ++i) {
            const double t0 = 2 * M_PI * i / RoundSides, t1 = 2 * M_PI * (i + 1) / RoundSides;
            // The middle angle gives the side one normal for colour and winding, while the corner
            // normals follow the true circle, so the shading runs smoothly across the sides. For
            // the bore both are negated, so its wall at +y takes the -y colour.
            const double tm = (t0 + t1) / 2;
            double c[4][3], n[4][3];
            Point(c[0], a, r * std::cos(t0), r * std::sin(t0));
            Point(c[1], a, r * std::cos(t1), r * std::sin(t1));
            Point(c[2], b, r * std::cos(t1), r * std::sin(t1));
            Point(c[3], b, r * std::cos(t0), r * std::sin(t0));
            Direction(n[0], 0, sign * std::cos(t0), sign * std::sin(t0));
            Direction(n[1], 0, sign * std::cos(t1), sign * std::sin(t1));
            Direction(n[2], 0, sign * std::cos(t1), sign * std::sin(t1));
            Direction(n[3], 0, sign * std::cos(t0), sign * std::sin(t0));
            Face(c, 0, sign * std::cos(tm), sign * std::sin(tm), n);
        }
    }
    // Both end caps between radii inner (0 for a disc) and outer.
    void Caps(double inner, double outer) const
    {
        for (int e = 0; e < 2; ++e) {
            const double* s = e ? b : a;
            for (int i = 0; i < RoundSides; ++i) {
                const double t0 = 2 * M_PI * i / RoundSides, t1 = 2 * M_PI * (i + 1) / RoundSides;
                double c[4][3];
                Point(c[0], s, outer * std::cos(t0), outer * std::sin(t0));
                Point(c[1], s, outer * std::cos(t1), outer * std::sin(t1));
                // With inner 0 both inner corners fall on the centre and the quadrilateral becomes
                // a triangle.
                Point(c[2], s, inner * std::cos(t1), inner * std::sin(t1));
                Point(c[3], s, inner * std::cos(t0), inner * std::sin(t0));
                Face(c, e ? 1 : -1, 0, 0);
            }
        }
    }
};

// Draws through 'buffer' or, without one, through a buffer of its own flushed at once.
template <class F>
void Extrude(const double P[3], const double Q[3], const pqglAxes axes, double ratio, const pqglRGBA colours[6],
             pqglFaceBuffer* buffer, F&& section)
{
    // This buffer stays empty when the caller passes one. The faces then take the colours that
    // buffer was built with, and the colours argument has no effect on them.
    pqglFaceBuffer own(colours);
    Extrusion e {{}, {}, axes, buffer ? buffer : &own};
    // Half of the undrawn fraction comes off each end: ratio 0.8 gives 0.1, so a piece from 0 to
    // 10 is drawn from 1 to 9.
    const double cut = (1 - ratio) / 2;
    for (int c = 0; c < 3; ++c) {
        e.a[c] = P[c] + cut * (Q[c] - P[c]);
        e.b[c] = Q[c] - cut * (Q[c] - P[c]);
    }
    section(e);
    if (!buffer)
        own.Flush();
}

} // namespace

pqglFaceBuffer::pqglFaceBuffer(const pqglRGBA colours[6])
{
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c)
            Colours[i][c] = colours[i][c];
}

// Can itself draw when a block is full, so a GL context must be current while faces are being
// collected, not just at the final Flush.
void pqglFaceBuffer::Quad(int colour, const double (*corners)[3], const double (*normals)[3])
{
    std::vector<double>& f = Faces[colour];
    // Six doubles per corner, normal first; FlushColour's strides and offsets rely on this layout.
    // A face takes 24 doubles, so the limit below is reached at 2048 faces.
    for (int k = 0; k < 4; ++k)
        f.insert(f.end(), {normals[k][0], normals[k][1], normals[k][2], corners[k][0], corners[k][1], corners[k][2]});
    // Blocks of a few thousand faces: the list compiler copies a growing block over and over.
    if (f.size() >= 6 * 4 * 2048)
        FlushColour(colour);
}

// True means nothing is waiting, not that nothing was drawn: full blocks may have gone out
// already.
bool pqglFaceBuffer::Empty() const
{
    for (const auto& f : Faces)
        if (!f.empty())
            return false;
    return true;
}

void pqglFaceBuffer::Flush()
{
    for (int i = 0; i < 6; ++i)
        FlushColour(i);
}

void pqglFaceBuffer::FlushColour(int i)
{
    std::vector<double>& f = Faces[i];
    if (f.empty())
        return;
    // The colour serves unlit drawing (outlines, picking), the material lit faces.
    glColor4fv(Colours[i].data());
    // Colour and material are not restored afterwards, so the last colour drawn stays current for
    // whatever follows.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, Colours[i].data());
    // One array draw: a list compiles it in one step, where a call per vertex costs ten times
    // as much. Client state is not compiled into lists, so it is set and restored here.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // An enabled colour array would override the single colour set above.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glNormalPointer(GL_DOUBLE, 6 * sizeof(double), f.data());
    glVertexPointer(3, GL_DOUBLE, 6 * sizeof(double), f.data() + 3);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(f.size() / 6));
    glPopClientAttrib();
    // glDrawArrays has read the vertices by the time it returns, also while compiling a list, so
    // the storage can be reused for the next block.
    f.clear();
}

void pqglRectBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double ratio,
                  const pqglRGBA colours[6], pqglFill fill, pqglFaceBuffer* buffer)
{
    Extrude(P, Q, axes, ratio, colours, buffer, [&](const Extrusion& e) {
        const double y = h / 2, z = w / 2;
        if (fill == pqglFill::Solid) {
            e.Box(-y, y, -z, z);
            return;
        }
        // The wall is a tenth of the shorter side. The y walls take the full width and the z walls
        // fit between them, so no corner is filled twice: w 4 and h 10 give t 0.4, with z walls
        // from -4.6 to 4.6 in y.
        const double t = 0.1 * std::min(w, h);
        e.Box(y - t, y, -z, z);
        e.Box(-y, -y + t, -z, z);
        e.Box(-y + t, y - t, -z, -z + t);
        e.Box(-y + t, y - t, z - t, z);
    });
}

void pqglWideFBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double ratio,
                   const pqglRGBA colours[6], pqglFaceBuffer* buffer)
{
    Extrude(P, Q, axes, ratio, colours, buffer, [&](const Extrusion& e) {
        // tw is half the web's thickness, since the web is laid out from -tw to tw. A depth of 48
        // gives flanges 3 thick and a web from -1 to 1.
        const double y = h / 2, z = w / 2, tf = h / 16, tw = h / 48;
        e.Box(y - tf, y, -z, z);
        e.Box(-y, -y + tf, -z, z);
        e.Box(-y + tf, y - tf, -tw, tw);
    });
}

void pqglRoundBeam(const double P[3], const double Q[3], const pqglAxes axes, double radius, double ratio,
                   const pqglRGBA colours[6], pqglFill fill, pqglFaceBuffer* buffer)
{
    Extrude(P, Q, axes, ratio, colours, buffer, [&](const Extrusion& e) {
        // The inner radius also serves as the switch: 0 leaves out the bore and makes the caps
        // full discs.
        const double inner = fill == pqglFill::Hollow ? 0.9 * radius : 0;
        e.Mantle(radius, false);
        if (inner > 0)
            e.Mantle(inner, true);
        e.Caps(inner, radius);
    });
}

void pqglWideTBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double t,
                   double ratio, const pqglRGBA colours[6], pqglFaceBuffer* buffer)
{
    Extrude(P, Q, axes, ratio, colours, buffer, [&](const Extrusion& e) {
        const double y = h / 2, z = w / 2;
        // A thickness beyond the depth is cut to it, leaving a plain plate with no stem. For h 10
        // and t 1 the flange spans y 4 to 5 and the stem -5 to 4.
        t = std::min(t, h);
        e.Box(y - t, y, -z, z);
        if (t < h)
            e.Box(-y, y - t, -t / 2, t / 2);
    });
}

void pqglChannelBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double t,
                     double ratio, const pqglRGBA colours[6], pqglFaceBuffer* buffer)
{
    Extrude(P, Q, axes, ratio, colours, buffer, [&](const Extrusion& e) {
        const double y = h / 2, z = w / 2;
        // Half the depth is the limit at which the two flanges meet without overlapping; w keeps
        // the web inside the width.
        t = std::min({t, h / 2, w});
        e.Box(-y, y, -z, -z + t);
        e.Box(y - t, y, -z + t, z);
        e.Box(-y, -y + t, -z + t, z);
    });
}

void pqglLBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double tY, double tZ,
               double ratio, const pqglRGBA colours[6], pqglFaceBuffer* buffer)
{
    Extrude(P, Q, axes, ratio, colours, buffer, [&](const Extrusion& e) {
        const double y = h / 2, z = w / 2;
        // Each thickness is limited by the extent it is measured along. The y leg owns the shared
        // corner, and once it fills the whole width the z leg is left out.
        tY = std::min(tY, w);
        tZ = std::min(tZ, h);
        e.Box(-y, y, -z, -z + tY);
        if (tY < w)
            e.Box(-y, -y + tZ, -z + tY, z);
    });
}

void pqgl2LBeam(const double P[3], const double Q[3], const pqglAxes axes, double w, double h, double spacing,
                double t, double ratio, const pqglRGBA colours[6], pqglFaceBuffer* buffer)
{
    Extrude(P, Q, axes, ratio, colours, buffer, [&](const Extrusion& e) {
        const double y = h / 2, g = spacing / 2;
        t = std::min({t, w, h});
        for (double s : {-1.0, 1.0}) {
            // Each angle's y leg beside the gap, its z leg outward.
            const double z0 = s * g, z1 = s * (g + t), z2 = s * (g + w);
            // On the negative side z1 lies below z0, and Box needs its bounds in ascending order.
            // With spacing 2, t 1 and w 5 the legs span 1 to 2 and 2 to 6, mirrored to -2 to -1
            // and -6 to -2.
            e.Box(-y, y, std::min(z0, z1), std::max(z0, z1));
            if (t < w)
                e.Box(-y, -y + t, std::min(z1, z2), std::max(z1, z2));
        }
    });
}
