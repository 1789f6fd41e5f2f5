// PLANE_PT: whether a tree of a subregion just split lies inside one of the two halves, tested
// with the middle point of its first curve that is not on the half's boundary.

#include <cstdlib>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

int PLANE_PT(const Patch& patch, const Tree* save_trees, int tree, const Point* new_points, const Curve* curves,
             std::vector<PointUV>& uv, int* inside)
{
    const Tree& t = save_trees[tree];
    for (int k = 1; k <= t.num_curves && k < t.curve_slots(); ++k) {
        const int c = std::abs(t.id_curves_in_tree[k]);
        if (c == 0)
            continue;
        const Curve& cv = curves[c];
        const int ip = cv.nodes_id[cv.num_nodes / 2 + 1];
        double u = 0, v = 0;
        PlaneVerdict verdict = locate_in_plane_patch(patch, new_points, ip, uv, true, t.name, &u, &v);
        if (verdict == PlaneVerdict::inside || verdict == PlaneVerdict::outside) {
            *inside = verdict == PlaneVerdict::inside ? 1 : 0;
            return 1;
        }
        if (verdict == PlaneVerdict::on_boundary) {
            const Point& p = new_points[ip];
            print_formatted(" Special case in PLANE_PT:\n point %s (x,y,z)=(%g,%g,%g) \n(u=%g, v=%g) lies on the outer "
                            "boundary of the subregion;\nwhereas must be either inside or outside\n",
                            p.name, p.x, p.y, p.z, u, v);
            continue;
        }
        if (verdict == PlaneVerdict::undecided)
            print_message("Error in PLANE_PT after polypoin()\n");
        print_message("Plane patch parameterization unsuccessful.\n");
        return 0;
    }
    print_formatted("Internal error in PLANE_PT:\n no non-zero components in \n save_trees[j=%i].id_curves_in_tree[] "
                    "array.\n",
                    tree);
    print_message("Plane patch parameterization unsuccessful.\n");
    return 0;
}

}  // namespace tessaline
