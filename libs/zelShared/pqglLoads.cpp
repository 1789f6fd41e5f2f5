/*
 * Draws load arrows, member release marks and local axes as GL line segments. The load functions
 * normalise the direction, write the tail points to the labels, and return before drawing when the
 * lengths are zero. Symbols are built from Segment and Vertex, where the thread's Gathered pointer
 * decides whether a vertex goes to GL at once or into a buffer. A pqglLineBatch sets that pointer
 * while it lives; the buffer is emptied when it reaches its block size and when the outermost
 * batch ends.
 */
#include "libs/zelShared/pqglLoads.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "libs/zelTools/pqAttributeRecords.h"

namespace {

// The vertices of the batch in force (x, y, z each).
thread_local std::vector<double>* Gathered = nullptr;

struct Vec {
    double x, y, z;
};

Vec V(const double p[3])
{
    return {p[0], p[1], p[2]};
}
Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(double s, Vec a)
{
    return {s * a.x, s * a.y, s * a.z};
}
double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector has no direction, so it becomes the x axis instead of causing a division by zero.
Vec Unit(Vec a)
{
    const double n = std::sqrt(Dot(a, a));
    return n > 0 ? (1 / n) * a : Vec {1, 0, 0};
}
void Put(double out[3], Vec a)
{
    out[0] = a.x;
    out[1] = a.y;
    out[2] = a.z;
}
void Vertex(Vec a)
{
    if (Gathered)
        Gathered->insert(Gathered->end(), {a.x, a.y, a.z});
    else
        glVertex3d(a.x, a.y, a.z);
}

// Does nothing while a batch gathers, since FlushGathered opens its own block and GL does not
// allow one glBegin inside another.
void BeginLines()
{
    if (!Gathered)
        glBegin(GL_LINES);
}

void EndLines()
{
    if (!Gathered)
        glEnd();
}

// Gathered lines go to GL in blocks of a few thousand vertices: the display-list compiler
// copies a block as it grows, so one huge block costs far more than many moderate ones.
constexpr std::size_t BlockValues = 3 * 4096;

// Needs Gathered to be set, which both callers ensure. Clearing keeps the vector's capacity, so
// the next block fills without growing it again.
void FlushGathered()
{
    if (Gathered->empty())
        return;
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < Gathered->size(); i += 3)
        glVertex3dv(&(*Gathered)[i]);
    glEnd();
    Gathered->clear();
}

void Segment(Vec a, Vec b)
{
    Vertex(a);
    Vertex(b);
    // Tested only after both ends are in, so a block never splits a segment. At six values a
    // segment, the limit of 12288 is reached after 2048 segments.
    if (Gathered && Gathered->size() >= BlockValues)
        FlushGathered();
}

// Two unit vectors across 'd'.
void Across(Vec d, Vec& e1, Vec& e2)
{
    // The axis along which 'd' has its smallest component is far from parallel to it, so the cross
    // product cannot vanish for a unit 'd'. For d = (0, 0, 1) it is x, giving e1 = (0, 1, 0) and
    // e2 = (-1, 0, 0).
    const double ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    const Vec ref = ax <= ay && ax <= az ? Vec {1, 0, 0} : ay <= az ? Vec {0, 1, 0} : Vec {0, 0, 1};
    e1 = Unit(Cross(d, ref));
    e2 = Cross(d, e1);
}

// A head at 'tip' for an arrow running along unit 'd', 'h' long; in one plane or two.
void Head(Vec tip, Vec d, double h, bool twoPlanes)
{
    Vec e1, e2;
    Across(d, e1, e2);
    const Vec back = tip - h * d;
    const double w = 0.4 * h;
    Segment(tip, back + w * e1);
    Segment(tip, back - w * e1);
    if (twoPlanes) {
        Segment(tip, back + w * e2);
        Segment(tip, back - w * e2);
    }
}

constexpr double HeadRatio = 0.2;

// Shaft from tail to 'tip' plus 'heads' heads (a moment has two), inside a GL_LINES block.
void Arrow(Vec tip, Vec dir, double length, int heads, bool twoPlanes)
{
    const Vec tail = tip - length * dir;
    Segment(tail, tip);
    // A negative length puts the tail on the other side of the tip, so the head's direction is
    // reversed to keep pointing from tail to tip. With length -2 the tail is tip + 2 dir, h is
    // 0.4, and a second head sits 0.24 from the tip towards the tail.
    const Vec d = length > 0 ? dir : -1.0 * dir;
    const double h = HeadRatio * std::abs(length);
    for (int k = 0; k < heads; ++k)
        Head(tip - (k * 0.6 * h) * d, d, h, twoPlanes);
}

// The distributed symbol: arrows (or double arrows) at stations between p1 and p2.
void Distributed(double label1[3], double label2[3], const double p1[3], const double p2[3], const double dirIn[3],
                 double len1, double len2, int style, bool detail, int heads)
{
    const Vec a = V(p1), b = V(p2), dir = Unit(V(dirIn));
    const Vec t1 = a - len1 * dir, t2 = b - len2 * dir;
    Put(label1, t1);
    Put(label2, t2);
    if (len1 == 0 && len2 == 0)
        return;
    const int stations = detail ? 10 : 2;
    BeginLines();
    Segment(t1, t2);
    for (int k = 0; k <= stations; ++k) {
        const double t = static_cast<double>(k) / stations;
        // Lengths of opposite sign cross zero within the span: from 2 to -2 in ten steps, station
        // 5 has length 0 and gets no arrow, and the later ones point the other way.
        const double len = len1 + t * (len2 - len1);
        if (len == 0)
            continue;
        const Vec p = a + t * (b - a);
        const bool end = k == 0 || k == stations;
        if (style == 0 && !end)
            continue;
        if (style == 1 || style == 0 || !detail)
            Segment(p - len * dir, p);
        else
            Arrow(p, dir, len, heads, true);
    }
    EndLines();
}

void Circle(Vec centre, Vec u, Vec v, double r)
{
    constexpr int n = 16;
    for (int k = 0; k < n; ++k) {
        const double a0 = 2 * std::numbers::pi * k / n, a1 = 2 * std::numbers::pi * (k + 1) / n;
        Segment(centre + r * (std::cos(a0) * u + std::sin(a0) * v), centre + r * (std::cos(a1) * u + std::sin(a1) * v));
    }
}

}  // namespace

pqglLineBatch::pqglLineBatch() : Nested(Gathered != nullptr)
{
    // A batch inside another leaves the outer one gathering.
    if (!Nested)
        Gathered = new std::vector<double>;
}

// Only the batch that created the buffer draws and frees it. The remaining lines take the colour
// current here, so the GL context must still be current and no glBegin block open.
pqglLineBatch::~pqglLineBatch()
{
    if (Nested)
        return;
    FlushGathered();
    delete Gathered;
    Gathered = nullptr;
}

void pqglForce(double label[3], const double point[3], const double direction[3], double length, bool detail)
{
    const Vec p = V(point), d = Unit(V(direction));
    Put(label, p - length * d);
    if (length == 0)
        return;
    BeginLines();
    Arrow(p, d, length, 1, detail);
    EndLines();
}

void pqglMoment(double label[3], const double point[3], const double axis[3], double size)
{
    const Vec p = V(point), d = Unit(V(axis));
    Put(label, p - size * d);
    if (size == 0)
        return;
    BeginLines();
    Arrow(p, d, size, 2, true);
    EndLines();
}

void pqglLnForce(double label1[3], double label2[3], const double p1[3], const double p2[3], const double direction[3],
                 double length1, double length2, int style, bool detail)
{
    Distributed(label1, label2, p1, p2, direction, length1, length2, style, detail, 1);
}

void pqglLnMoment(double label1[3], double label2[3], const double p1[3], const double p2[3], const double axis[3],
                  double size1, double size2, int style)
{
    Distributed(label1, label2, p1, p2, axis, size1, size2, style, true, 2);
}

void pqglAreaForce(double labels[4][3], const double corners[4][3], const double direction[3], double length,
                   bool detail)
{
    pqglAreaForce(labels, corners, direction, length, detail, 0xFFu);
}

void pqglAreaForce(double labels[4][3], const double corners[4][3], const double direction[3], double length,
                   bool detail, unsigned parts)
{
    const Vec d = Unit(V(direction));
    Vec c[4], t[4];
    for (int k = 0; k < 4; ++k) {
        c[k] = V(corners[k]);
        t[k] = c[k] - length * d;
        Put(labels[k], t[k]);
    }
    if (length == 0)
        return;
    BeginLines();
    // Bit 4 + k is the tail edge from corner k to the next, wrapping from 3 to 0. With parts =
    // 0x13, edge 0-1 is drawn and, of the corner arrows below, those at 0 and 1.
    for (int k = 0; k < 4; ++k)
        if (parts & (0x10u << k))
            Segment(t[k], t[(k + 1) % 4]);
    // Arrows on a grid of the quad's bilinear map: its corners, and inside when detailed.
    const int n = detail ? 4 : 1;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            // Corner (i, j) of the grid is corner 0, 1, 2 or 3 of the quad.
            const int corner = (i == 0 && j == 0)   ? 0
                               : (i == n && j == 0) ? 1
                               : (i == n && j == n) ? 2
                               : (i == 0 && j == n) ? 3
                                                    : -1;
            // Grid points other than the corners have -1 here and are drawn whatever 'parts'
            // holds.
            if (corner >= 0 && !(parts & (1u << corner)))
                continue;
            const double s = static_cast<double>(i) / n, r = static_cast<double>(j) / n;
            // i runs from corner 0 to 1, j from 0 to 3. For n = 4, i = 1, j = 2 the weights are
            // 0.375, 0.125, 0.125 and 0.375.
            const Vec p = (1 - s) * (1 - r) * c[0] + s * (1 - r) * c[1] + s * r * c[2] + (1 - s) * r * c[3];
            Arrow(p, d, length, 1, detail);
        }
    EndLines();
}

void pqglRelease(const pqRels* release, const double node1[3], const double node2[3], const double axes[3][3],
                 double size)
{
    if (!release)
        return;
    const Vec a = V(node1), b = V(node2);
    const Vec ax[3] = {Unit(V(axes[0])), Unit(V(axes[1])), Unit(V(axes[2]))};
    const double length = std::sqrt(Dot(b - a, b - a));
    // The cap keeps the marks of the two ends apart on a short member: with length 2 and size 1
    // they sit 0.5 from their nodes. A zero length gives offset 0, so the direction Unit
    // substitutes has no effect.
    const double offset = std::min(size, 0.25 * length);
    const char* codes[2] = {release->StartRelease, release->EndRelease};
    const Vec ends[2] = {a, b};
    const Vec inward[2] = {Unit(b - a), Unit(a - b)};
    BeginLines();
    for (int e = 0; e < 2; ++e) {
        const Vec centre = ends[e] + offset * inward[e];
        for (int k = 0; k < 3; ++k)
            if (codes[e][k] == '1')
                Segment(centre - (size / 4) * ax[k], centre + (size / 4) * ax[k]);
        // Characters 3 to 5 of the code are the rotations. The circle about axis k lies in the
        // plane of the other two: for k = 1, axes 2 and 0.
        for (int k = 0; k < 3; ++k)
            if (codes[e][3 + k] == '1')
                Circle(centre, ax[(k + 1) % 3], ax[(k + 2) % 3], size / 4);
    }
    EndLines();
}

void pqglLocalAxes(double tips[3][3], const double origin[3], const double axes[3][3], double size)
{
    static const double colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vec o = V(origin);
    for (int k = 0; k < 3; ++k) {
        // The row is normalised, so 'size' alone sets the length.
        const Vec tip = o + size * Unit(V(axes[k]));
        Put(tips[k], tip);
        glColor3dv(colours[k]);
        glBegin(GL_LINES);
        Segment(o, tip);
        glEnd();
    }
}
