#pragma once
// Reads a .m3d file by its published layout (never through the mesh library's records) and
// judges the mesh against a region the test describes in its own terms.

#include <array>
#include <string>
#include <vector>

namespace m3dcheck {

using Vec = std::array<double, 3>;

// The sine of a corner angle below which an element is degenerate (about 1.7 degrees, or as
// near 180): its own size does not enter. A corner whose two edges both lie on the boundary and
// that is sharper than a right angle is the outline's own and is not judged.
constexpr double MIN_CORNER_SINE = 0.03;

// A piece of a boundary or of a line that must be made of element edges.
struct Segment {
    Vec a{}, b{};
    bool arc = false;
    Vec centre{};  // arcs: the circle's centre; a and b are its ends (either way round)
};

struct Region {
    Vec normal{0, 0, 1};                  // elements must run counter-clockwise about it
    std::vector<std::vector<Segment>> boundaries;  // one closed loop of boundary edges each
    std::vector<Segment> inner_lines;     // must be element edges
    // Lines through the region (tree lines) given by their corners: every piece between
    // neighbouring nodes on them is an edge of exactly two elements, one on each side, and
    // every corner is a node.
    std::vector<std::vector<Vec>> polylines;
    std::vector<std::pair<std::string, Vec>> named_points;
    double area = 0;                      // with arcs: the area of the boundary nodes' polygon
    double tolerance = 1e-7;              // relative to the region's size
    double min_corner_sine = MIN_CORNER_SINE;
};

struct Mesh {
    std::string title;
    std::vector<Vec> nodes;                     // 0-based here; file numbers are 1-based
    std::vector<std::string> node_names;
    std::vector<std::array<int, 4>> elements;   // 0-based node indexes
    std::vector<std::string> element_names;
};

struct Report {
    std::vector<std::string> errors;
    double area = 0;
    double min_scaled_jacobian = 0, mean_scaled_jacobian = 0;
    double min_angle = 0, max_angle = 0;  // degrees
    double min_corner_sine = 0;           // over the corners the outline does not force
    int boundary_loops = 0;
    bool ok() const { return errors.empty(); }
    std::string text() const;  // errors, one a line
    std::string quality() const;
};

// Empty string when the file reads; else what is wrong with its layout.
std::string read_m3d(const std::string& path, Mesh* mesh);
Report check(const Mesh& mesh, const Region& region);
// Over all elements, the smallest corner Jacobian about the normal divided by the element's
// largest (negative for a corner that turns the wrong way), and the shortest edge divided by
// the element's mean edge: small values are degenerate elements and near-coincident nodes.
double min_corner_jacobian_ratio(const Mesh& mesh, Vec normal = {0, 0, 1});
double min_edge_ratio(const Mesh& mesh);
// The smallest sine of a corner angle over the corners the outline does not force (see
// MIN_CORNER_SINE), about the normal (its own mean plane for each element when normal is 0),
// and where it is.
struct WorstCorner {
    double sine = 1;
    int element = -1, node = -1;  // 0-based
    double degrees = 90;
};
WorstCorner worst_free_corner(const Mesh& mesh, Vec normal = {0, 0, 1});
// Elements with a corner whose sine is below `bound` (corners the outline forces left out), one
// line each; the smallest sine in `worst`.
std::vector<std::string> degenerate_elements(const Mesh& mesh, Vec normal, double bound, double* worst);
// Nodes lying inside an edge of an element they are not a corner of (within a small fraction of
// the edge's length, away from its ends): the mesh does not conform there. One line each.
std::vector<std::string> nodes_inside_edges(const Mesh& mesh);
// Number of one-element edges lying on a segment.
int boundary_edges_on(const Mesh& mesh, const Segment& segment, double tolerance);

// Helpers for describing regions.
Segment line(Vec a, Vec b);
Segment arc(Vec a, Vec b, Vec centre);
std::vector<Segment> polygon(const std::vector<Vec>& corners);  // closed

// Curved meshes: the test names the surface the nodes must lie on.
struct Surface {
    enum class Kind { Sphere, Cylinder, Saddle, Cone };
    Kind kind = Kind::Sphere;
    Vec centre{};        // sphere centre; a point on the cylinder's axis; the cone's apex
    Vec axis{0, 0, 1};   // cylinder and cone
    double radius = 1;   // sphere and cylinder
    double half_angle = 0;  // cone, radians
    double scale = 1;    // saddle z = x y / scale
};
// Signed distance of a point from the surface (positive outside, above the saddle).
double surface_distance(const Surface& surface, const Vec& p);

struct SurfaceRegion {
    Surface surface;
    double below = 1e-9, above = 1e-9;  // allowed signed distances of every node: [-below, above]
    std::vector<Segment> boundary;      // when given, every one-element edge lies on one of these
    double boundary_tolerance = 1e-7;
    int boundary_loops = 1;
    int winding = 0;  // +1 / -1: elements run counter-clockwise / clockwise about the outward normal; 0 either
    double min_corner_sine = MIN_CORNER_SINE;
};

// Elements judged in their own mean plane: strictly convex, wound as their neighbours and as
// the boundary runs. Area is the sum of the elements' areas.
Report check_surface(const Mesh& mesh, const SurfaceRegion& region);

}  // namespace m3dcheck
