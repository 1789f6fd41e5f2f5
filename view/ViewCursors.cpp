// The view's cursors, drawn as white shapes with a black rim on a transparent 32 x 32 image:
// the selection arrow, the zoom lens, the pan arrows, the rotation arc, cross-hairs for the
// drawing, distance and pick-a-point modes, and arrows with a short tag for query and the
// assign modes.
#include "view/ViewCursors.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

#include "framework/core/WndInput.h"

namespace {

constexpr int Size = 32;

// Collects a shape as a grid of ink flags; Finish turns the grid into coloured pixels. Drawing
// calls only add ink, so their order does not matter and overlapping shapes merge under one common
// rim.
class CursorCanvas {
public:
    // Points outside the image are dropped, so the shape methods need no clipping of their own.
    void Set(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < Size && y < Size)
            Ink[y][x] = true;
    }
    // Steps along the longer axis, which leaves no gaps: from (23, 20) to (26, 13) there are 7
    // steps, one per row. Thickness grows to the right and downwards from the path, so a vertical
    // line at x = 15 with thickness 2 covers columns 15 and 16. Equal end points give 0 steps and
    // a single dot.
    void Line(int x1, int y1, int x2, int y2, int thick = 1)
    {
        const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        for (int i = 0; i <= steps; ++i) {
            const double t = steps ? static_cast<double>(i) / steps : 0;
            const int x = static_cast<int>(std::lround(x1 + (x2 - x1) * t));
            const int y = static_cast<int>(std::lround(y1 + (y2 - y1) * t));
            for (int dx = 0; dx < thick; ++dx)
                for (int dy = 0; dy < thick; ++dy)
                    Set(x + dx, y + dy);
        }
    }
    // Angles are in degrees and run clockwise on the screen because y grows downwards. At the
    // radii used here, up to 10, a step of 2 degrees moves by less than half a pixel, so the curve
    // stays closed.
    void Circle(double cx, double cy, double r, double from = 0, double to = 360)
    {
        for (double a = from; a <= to; a += 2)
            Set(static_cast<int>(std::lround(cx + r * std::cos(a * M_PI / 180))),
                static_cast<int>(std::lround(cy + r * std::sin(a * M_PI / 180))));
    }
    // Fills a seven-point polygon by the even-odd rule: a pixel is inside when an odd number of
    // edges lies to its right. On row 5 the slanted edge crosses at x = 5 and the left edge at x =
    // 0, so pixels 0 to 4 are set. The tip is at (0, 0), which the arrow cursors use as their hot
    // spot.
    void Arrow()
    {
        static const int xs[7] = {0, 0, 4, 7, 9, 6, 11}, ys[7] = {0, 16, 12, 19, 18, 11, 11};
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                bool in = false;
                for (int i = 0, j = 6; i < 7; j = i++)
                    if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * double(y - ys[i]) / (ys[j] - ys[i]) + xs[i])
                        in = !in;
                if (in)
                    Set(x, y);
            }
    }
    // The arms stop 3 pixels from the centre, leaving the target visible.
    void CrossHair(int cx, int cy)
    {
        Line(cx - 10, cy, cx - 3, cy);
        Line(cx + 3, cy, cx + 10, cy);
        Line(cx, cy - 10, cx, cy - 3);
        Line(cx, cy + 3, cx, cy + 10);
    }
    // A short text in a 3 x 5 font at twice its size.
    void Text(const char* text, int x, int y)
    {
        // Each letter is 6 pixels wide and advances by 8, leaving a gap of 2. Three letters
        // starting at x = 8 therefore end at x = 29.
        for (const char* c = text; *c; ++c, x += 8) {
            const unsigned char* rows = Glyph(*c);
            for (int r = 0; r < 5; ++r)
                for (int b = 0; b < 3; ++b)
                    if (rows[r] & (4 >> b))
                        for (int d = 0; d < 4; ++d)
                            Set(x + 2 * b + d % 2, y + 2 * r + d / 2);
        }
    }
    // Pixels are ARGB: untouched ones stay 0 and transparent, ink becomes opaque white.
    CCursorDesc Finish(CPoint hotSpot) const
    {
        CCursorDesc c;
        c.shape = CCursorDesc::Shape::Image;
        c.width = c.height = Size;
        c.hotSpot = hotSpot;
        c.pixels.assign(Size * Size, 0);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                if (Ink[y][x]) {
                    c.pixels[y * Size + x] = 0xFFFFFFFF;
                    continue;
                }
                // A pixel without ink turns black when one of its eight neighbours has ink. Ink
                // was handled first, so the rim does not eat into the white shape.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u >= 0 && v >= 0 && u < Size && v < Size && Ink[v][u])
                            c.pixels[y * Size + x] = 0xFF000000;
                    }
            }
        return c;
    }

private:
    // A character that is not in the table yields blank rows, so it takes up its width without
    // drawing.
    static const unsigned char* Glyph(char c)
    {
        static const std::array<std::pair<char, std::array<unsigned char, 5>>, 15> glyphs = {{
            {'S', {7, 4, 7, 1, 7}},
            {'U', {5, 5, 5, 5, 7}},
            {'P', {7, 5, 7, 4, 4}},
            {'R', {6, 5, 6, 5, 5}},
            {'M', {5, 7, 7, 5, 5}},
            {'E', {7, 4, 6, 4, 7}},
            {'H', {5, 5, 7, 5, 5}},
            {'L', {4, 4, 4, 4, 7}},
            {'N', {6, 5, 5, 5, 5}},
            {'D', {6, 5, 5, 5, 6}},
            {'A', {2, 5, 7, 5, 5}},
            {'T', {7, 2, 2, 2, 2}},
            {'C', {7, 4, 4, 4, 7}},
            {'B', {6, 5, 6, 5, 6}},
            {'?', {7, 1, 2, 0, 2}},
        }};
        static const unsigned char blank[5] = {};
        for (const auto& g : glyphs)
            if (g.first == c)
                return g.second.data();
        return blank;
    }
    bool Ink[Size][Size] = {};
};

CCursorDesc ArrowWithTag(const char* tag)
{
    CursorCanvas c;
    c.Arrow();
    c.Text(tag, 8, 21);
    return c.Finish({0, 0});
}

CCursorDesc DrawCursor(int id)
{
    CursorCanvas c;
    switch (id) {
    case 1207:  // zoom: a lens
        c.Circle(11, 11, 7);
        c.Circle(11, 11, 6);
        c.Line(16, 16, 24, 24, 3);
        return c.Finish({11, 11});
    case 1209:  // pan: arrows four ways
        c.Line(15, 3, 15, 27, 2);
        c.Line(3, 15, 27, 15, 2);
        // The two signs mirror the heads: s = -1 draws the top and left ones, s = 1 the bottom and
        // right ones. For the top head, lines run from (15, 3) to (11, 7) and (19, 7).
        for (int s : {-1, 1}) {
            c.Line(15, 15 + 12 * s, 11, 15 + 8 * s, 2);
            c.Line(15, 15 + 12 * s, 19, 15 + 8 * s, 2);
            c.Line(15 + 12 * s, 15, 15 + 8 * s, 11, 2);
            c.Line(15 + 12 * s, 15, 15 + 8 * s, 19, 2);
        }
        return c.Finish({15, 15});
    case 188:  // rotate: an arc with a head
        // The arc leaves 60 degrees open on the right, and the head sits at its lower end, near
        // (23, 20).
        c.Circle(15, 15, 9, 30, 330);
        c.Circle(15, 15, 10, 30, 330);
        c.Line(23, 20, 26, 13, 2);
        c.Line(23, 20, 17, 18, 2);
        c.Line(14, 15, 16, 15);
        c.Line(15, 14, 15, 16);
        return c.Finish({15, 15});
    case 1211:  // drawing: a cross-hair
        c.CrossHair(15, 15);
        return c.Finish({15, 15});
    case 1228:  // distance
        c.CrossHair(11, 11);
        c.Text("DST", 8, 23);
        return c.Finish({11, 11});
    case 1229:  // pick a point: a cross-hair round a small square
        c.CrossHair(15, 15);
        // The square spans 13 to 17, which just fills the gap that CrossHair leaves around (15,
        // 15).
        c.Line(13, 13, 17, 13);
        c.Line(17, 13, 17, 17);
        c.Line(17, 17, 13, 17);
        c.Line(13, 17, 13, 13);
        return c.Finish({15, 15});
    case 1213:  // line select: the arrow and a line
        c.Arrow();
        c.Line(14, 30, 30, 18, 2);
        return c.Finish({0, 0});
    case 187:
        return ArrowWithTag("?");
    case 1212:
        c.Arrow();
        return c.Finish({0, 0});
    default:
        break;
    }
    static const char* const assignTags[14] = {"SUP", "SPR", "MEM", "SHL", "NLD", "PLD", "LLD",
                                               "SLD", "MAS", "DEL", "STL", "RCB", "RCC", "RCP"};
    // The tags follow the order of the ids, not of the modes; ViewCursorId does the reordering.
    if (id >= 1214 && id <= 1227)
        return ArrowWithTag(assignTags[id - 1214]);
    c.Arrow();
    return c.Finish({0, 0});
}

void RegisterViewCursors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Every id that ViewCursorId can return has to be listed here, since ViewCursorForMode
        // loads cursors by these ids.
        for (int id : {187,  188,  1207, 1209, 1211, 1212, 1213, 1214, 1215, 1216, 1217, 1218,
                       1219, 1220, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1229})
            RegisterCursor(static_cast<UINT>(id), DrawCursor(id));
    });
}

}  // namespace

int ViewCursorId(int mode)
{
    // Modes 16 to 29 in order; the masses' mode (21) takes 1222, after the four load cursors.
    static const int assign[14] = {1214, 1215, 1216, 1217, 1218, 1222, 1219, 1220, 1221, 1223, 1224, 1225, 1226, 1227};
    switch (mode) {
    case -1:
    case 1:
    case 2:
        return 1209;
    case 0:
    case 3:
        return 1207;
    case 4:
        return 188;
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
        return 1211;
    case 12:
        return 187;
    case 15:
        return 1213;
    case 30:
        return 1228;
    case 31:
        return 1229;
    default:
        // Mode 22 takes assign[6], which is 1219, and DrawCursor tags that one with assignTags[5],
        // "PLD".
        return mode >= 16 && mode <= 29 ? assign[mode - 16] : 1212;
    }
}

HCURSOR ViewCursorForMode(int mode)
{
    // Registration has to come before the load; after the first call it costs only the once-flag
    // check.
    RegisterViewCursors();
    return LoadCursor(static_cast<UINT>(ViewCursorId(mode)));
}
