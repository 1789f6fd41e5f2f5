// figure_writer FOLDER: draws the user manual's figures that are drawings rather than pictures
// of the program (the sign conventions of member and shell results, the local axes that
// 3-Point Member Orientation gives) as PNG files into FOLDER.
// Exit code 1 with the reason on standard error when a file cannot be written.
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Point {
    double x, y;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }

// The drawing's directions of the local axes: x to the right, y up, z towards the reader
// (drawn down and to the right).
const Point AxisX {1, 0};
const Point AxisY {0, -1};
const Point AxisZ {0.55, 0.45};

void Text(cairo_t* cr, Point at, const std::string& text, double size = 17, bool bold = false)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, at.x, at.y);
    cairo_show_text(cr, text.c_str());
}

void Line(cairo_t* cr, Point a, Point b, double width = 2)
{
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
}

void Head(cairo_t* cr, Point tip, Point direction, double size = 13)
{
    const double n = std::hypot(direction.x, direction.y);
    const Point d {direction.x / n, direction.y / n};
    const Point side {-d.y, d.x};
    const Point base = tip + (-size) * d;
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, base.x + 0.4 * size * side.x, base.y + 0.4 * size * side.y);
    cairo_line_to(cr, base.x - 0.4 * size * side.x, base.y - 0.4 * size * side.y);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A force: one head. A moment: two heads (the right-hand rule about the arrow).
void Arrow(cairo_t* cr, Point from, Point direction, double length, bool moment)
{
    const Point tip = from + length * direction;
    Line(cr, from, tip);
    Head(cr, tip, direction);
    if (moment)
        Head(cr, tip + (-11.0) * direction, direction);
}

void Colour(cairo_t* cr, double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); }

void Axes(cairo_t* cr, Point origin, double length, const char* x, const char* y, const char* z)
{
    Colour(cr, 0.35, 0.35, 0.35);
    Arrow(cr, origin, AxisX, length, false);
    Arrow(cr, origin, AxisY, length, false);
    Arrow(cr, origin, AxisZ, length, false);
    Text(cr, origin + (length + 6) * AxisX + Point {0, 6}, x);
    Text(cr, origin + (length + 6) * AxisY + Point {-6, 0}, y);
    Text(cr, origin + (length + 8) * AxisZ + Point {0, 12}, z);
}

// The lines of text under a drawing.
void Notes(cairo_t* cr, std::initializer_list<const char*> lines)
{
    Colour(cr, 0, 0, 0);
    double y = 440;
    for (const char* l : lines) {
        Text(cr, {30, y}, l, 16);
        y += 22;
    }
}

// The member from its start node to a section, with the six internal forces on the section's
// face drawn positive.
void MemberFigure(cairo_t* cr)
{
    Colour(cr, 0, 0, 0);
    Text(cr, {30, 36}, "Member results: internal forces at a section, in the member's local axes", 19, true);

    const Point start {120, 250};
    const Point cut {430, 250};
    const double h = 34;
    // The part of the member from its start node to the section, as a box in the drawing.
    Colour(cr, 0.85, 0.88, 0.93);
    cairo_move_to(cr, start.x, start.y - h);
    cairo_line_to(cr, cut.x, cut.y - h);
    cairo_line_to(cr, cut.x + h * AxisZ.x, cut.y - h + h * AxisZ.y);
    cairo_line_to(cr, cut.x + h * AxisZ.x, cut.y + h + h * AxisZ.y);
    cairo_line_to(cr, start.x + h * AxisZ.x, start.y + h + h * AxisZ.y);
    cairo_line_to(cr, start.x + h * AxisZ.x, start.y - h + h * AxisZ.y);
    cairo_close_path(cr);
    cairo_fill(cr);
    Colour(cr, 0.2, 0.2, 0.3);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, start.x + h * AxisZ.x, start.y - h + h * AxisZ.y, cut.x - start.x, 2 * h);
    cairo_stroke(cr);
    Line(cr, {start.x, start.y - h}, {cut.x, cut.y - h}, 1.5);
    Line(cr, {cut.x, cut.y - h}, {cut.x + h * AxisZ.x, cut.y - h + h * AxisZ.y}, 1.5);
    Line(cr, {start.x, start.y - h}, {start.x + h * AxisZ.x, start.y - h + h * AxisZ.y}, 1.5);
    Line(cr, {cut.x, cut.y + h}, {cut.x, cut.y - h}, 1.5);
    Line(cr, {cut.x, cut.y + h}, {cut.x + h * AxisZ.x, cut.y + h + h * AxisZ.y}, 1.5);

    Colour(cr, 0, 0, 0);
    cairo_arc(cr, start.x - 40, start.y + 20, 6, 0, 2 * Pi);
    cairo_fill(cr);
    Text(cr, {start.x - 110, start.y + 50}, "start node");
    Axes(cr, {start.x - 40, start.y + 20}, 55, "x", "y", "z");
    Text(cr, {cut.x - 40, cut.y + 100}, "section at x");

    const Point face = cut + (h / 2) * AxisZ;
    Colour(cr, 0.75, 0.1, 0.1);
    Arrow(cr, face, AxisX, 95, false);
    Text(cr, face + 100 * AxisX + Point {4, 6}, "Fx");
    Arrow(cr, face + Point {22, -6}, AxisY, 95, false);
    Text(cr, face + Point {30, -92}, "Fy");
    Arrow(cr, face + Point {0, 8}, AxisZ, 85, false);
    Text(cr, face + 85 * AxisZ + Point {-22, 24}, "Fz");
    Colour(cr, 0.1, 0.25, 0.7);
    Arrow(cr, face + Point {0, 70}, AxisX, 140, true);
    Text(cr, face + Point {146, 77}, "Mx");
    Arrow(cr, face + Point {70, -6}, AxisY, 120, true);
    Text(cr, face + Point {78, -118}, "My");
    Arrow(cr, face + Point {60, -4}, AxisZ, 110, true);
    Text(cr, face + 110 * AxisZ + Point {62, 8}, "Mz");

    Notes(cr, {
        "Drawn positive: what the rest of the member exerts on the part from the start node to",
        "the section. On the rest of the member they act the other way.",
        "Fx > 0: tension.   Mz > 0 stretches the -y side (sagging, with y up);   My > 0 stretches",
        "the +z side.   A double head is a moment by the right-hand rule.",
        "The end-force tables give these values at the two ends (x = 0 and x = L).",
    });
}

// A Shell4 from its top (+z face), with the membrane forces, and a strip seen from its side
// with a positive moment.
void ShellFigure(cairo_t* cr)
{
    Colour(cr, 0, 0, 0);
    Text(cr, {30, 36}, "Shell results: forces and moments per unit length, in local axes", 19, true);

    // Plan: nodes 1 to 4 counterclockwise seen from the top, x from node 1 to node 2.
    const Point n1 {110, 330}, n2 {330, 330}, n3 {330, 130}, n4 {110, 130};
    Colour(cr, 0.85, 0.88, 0.93);
    cairo_rectangle(cr, n4.x, n4.y, n2.x - n1.x, n1.y - n4.y);
    cairo_fill_preserve(cr);
    Colour(cr, 0.2, 0.2, 0.3);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Colour(cr, 0, 0, 0);
    Text(cr, n1 + Point {-24, 22}, "1");
    Text(cr, n2 + Point {8, 22}, "2");
    Text(cr, n3 + Point {8, -8}, "3");
    Text(cr, n4 + Point {-24, -8}, "4");
    Colour(cr, 0.35, 0.35, 0.35);
    const Point o {150, 290};
    Arrow(cr, o, AxisX, 55, false);
    Arrow(cr, o, AxisY, 55, false);
    Text(cr, o + Point {62, 6}, "x");
    Text(cr, o + Point {-5, -62}, "y");
    cairo_new_path(cr);
    cairo_arc(cr, o.x, o.y, 7, 0, 2 * Pi);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, o.x, o.y, 2, 0, 2 * Pi);
    cairo_fill(cr);
    Text(cr, {n4.x + 10, n4.y + 24}, "z towards you: top face", 15);

    Colour(cr, 0.75, 0.1, 0.1);
    const Point midRight {n2.x, (n2.y + n3.y) / 2};
    const Point midLeft {n1.x, (n1.y + n4.y) / 2};
    const Point midTop {(n3.x + n4.x) / 2, n4.y};
    const Point midBottom {(n1.x + n2.x) / 2, n1.y};
    Arrow(cr, midRight, AxisX, 60, false);
    Arrow(cr, midLeft, -1.0 * AxisX, 60, false);
    Text(cr, midRight + Point {66, 6}, "Fxx");
    Arrow(cr, midTop, AxisY, 60, false);
    Arrow(cr, midBottom, -1.0 * AxisY, 60, false);
    Text(cr, midTop + Point {8, -48}, "Fyy");
    Arrow(cr, midRight + Point {12, 40}, AxisY, 60, false);
    Arrow(cr, midTop + Point {30, -12}, AxisX, 60, false);
    Text(cr, midRight + Point {20, 62}, "Fxy");
    Text(cr, midTop + Point {96, -18}, "Fxy");

    // Side view of a strip along x: a positive Mxx bends it so that its bottom face stretches.
    Colour(cr, 0, 0, 0);
    Text(cr, {480, 130}, "Seen from the side (along y):", 16);
    Colour(cr, 0.85, 0.88, 0.93);
    cairo_new_path(cr);
    cairo_arc_negative(cr, 620, -160, 400, Pi / 2 + 0.36, Pi / 2 - 0.36);
    cairo_arc(cr, 620, -160, 430, Pi / 2 - 0.36, Pi / 2 + 0.36);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    Colour(cr, 0.2, 0.2, 0.3);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Colour(cr, 0, 0, 0);
    Text(cr, {596, 226}, "top (+z)", 15);
    Text(cr, {570, 298}, "bottom: stretched", 15);
    // The ends turn as a sagging moment turns them: the left one clockwise, the right one
    // counterclockwise (screen angles grow clockwise).
    Colour(cr, 0.1, 0.25, 0.7);
    cairo_set_line_width(cr, 2);
    const Point left {470, 228}, right {770, 228};
    const double r = 32, a = 0.3;
    cairo_new_path(cr);
    cairo_arc(cr, left.x, left.y, r, Pi / 2 + a, 3 * Pi / 2 - a);
    cairo_stroke(cr);
    Head(cr, left + r * Point {std::cos(3 * Pi / 2 - a), std::sin(3 * Pi / 2 - a)},
         {-std::sin(3 * Pi / 2 - a), std::cos(3 * Pi / 2 - a)});
    cairo_new_path(cr);
    cairo_arc_negative(cr, right.x, right.y, r, Pi / 2 - a, -Pi / 2 + a);
    cairo_stroke(cr);
    Head(cr, right + r * Point {std::cos(-Pi / 2 + a), std::sin(-Pi / 2 + a)},
         {std::sin(-Pi / 2 + a), -std::cos(-Pi / 2 + a)});
    Text(cr, {420, 290}, "Mxx", 17);
    Text(cr, {770, 290}, "Mxx", 17);

    Notes(cr, {
        "Local x runs from node 1 to node 2 (turned by the shell's angle), z by the right-hand rule",
        "over the nodes 1, 2, 3, 4; the top face is the +z face.",
        "Fxx, Fyy > 0: tension.   Mxx > 0 stretches the bottom face along x, Myy along y",
        "(sagging under a load towards -z).   Vxx, Vyy: transverse shear forces.",
        "Stresses: top S = F/t - 6M/t^2, bottom S = F/t + 6M/t^2.",
    });
}

void Dashed(cairo_t* cr, Point a, Point b)
{
    const double dash[] = {7, 5};
    cairo_set_dash(cr, dash, 2, 0);
    Line(cr, a, b, 1.5);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A member, the third point P and the plane through them: local y lies in that plane, at
// right angles to the member, on the side away from P.
void ThreePointFigure(cairo_t* cr)
{
    Colour(cr, 0, 0, 0);
    Text(cr, {30, 36}, "3-Point Member Orientation: local y turns away from the third point P", 19, true);

    const Point n1 {150, 230}, n2 {560, 230};
    const Point foot {355, 230};
    const Point p {355, 380};
    // The plane of the member and P, drawn as a band through the member.
    Colour(cr, 0.90, 0.92, 0.96);
    cairo_move_to(cr, n1.x, 120);
    cairo_line_to(cr, n2.x, 120);
    cairo_line_to(cr, n2.x, 405);
    cairo_line_to(cr, n1.x, 405);
    cairo_close_path(cr);
    cairo_fill(cr);
    Colour(cr, 0.45, 0.45, 0.55);
    Text(cr, {n2.x - 192, 152}, "plane of the member and P", 15);

    Colour(cr, 0.2, 0.2, 0.3);
    Line(cr, n1, n2, 7);
    Colour(cr, 0, 0, 0);
    for (Point n : {n1, n2}) {
        cairo_arc(cr, n.x, n.y, 7, 0, 2 * Pi);
        cairo_fill(cr);
    }
    Text(cr, n1 + Point {-70, 6}, "node 1");
    Text(cr, n2 + Point {14, 6}, "node 2");

    Colour(cr, 0.75, 0.1, 0.1);
    cairo_arc(cr, p.x, p.y, 7, 0, 2 * Pi);
    cairo_fill(cr);
    Text(cr, p + Point {14, 6}, "P, picked or typed", 17, true);
    Dashed(cr, foot, p);

    Colour(cr, 0.1, 0.25, 0.7);
    Arrow(cr, foot, AxisX, 120, false);
    Text(cr, foot + Point {126, -8}, "x");
    Arrow(cr, foot, AxisY, 95, false);
    Text(cr, foot + Point {-60, -96}, "local y", 17, true);
    Arrow(cr, foot, AxisZ, 80, false);
    Text(cr, foot + 80 * AxisZ + Point {6, 14}, "z");

    Notes(cr, {
        "Local x runs from node 1 to node 2. Local y lies in the plane of the member and P, at right",
        "angles to the member, and points away from P; z = x \u00d7 y completes the set.",
        "For local y to face a side (the web, the loads), pick P on the opposite side.",
        "Member (0,0,0)-(4,0,0), Z vertical, P (2,-3,-3): angle -45 degrees, local y (0, 0.707, 0.707).",
    });
}

bool Write(const std::filesystem::path& path, void (*draw)(cairo_t*))
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 840, 560);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    draw(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::cerr << "figure_writer: " << path.string() << " could not be written\n";
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: figure_writer FOLDER\n";
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const bool ok = Write(folder / "member-signs.png", MemberFigure) & Write(folder / "shell-signs.png", ShellFigure)
                    & Write(folder / "three-point-orientation.png", ThreePointFigure);
    return ok ? 0 : 1;
}
