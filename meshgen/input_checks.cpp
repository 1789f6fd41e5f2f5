/*
 * Takes a meshing input of points, curves and patches through its checks and turns it into linked,
 * ordered boundary data. check_input_data refuses bad input and numbers the entries,
 * restore_curves turns names into those numbers, and input_data_preprocessor puts a patch's curves
 * into one signed loop, so they have to run in that order. Later steps need nodes on the curves:
 * final_preprocessing_of_patches lists the boundary nodes and check_holes_and_trees_inside tests
 * holes and trees against them. insert_split_curve_into_patches keeps the lists in step when a
 * curve is divided, and save_original_patches writes the patches to an unnamed working file.
 * Arrays are used from index 1, a negative curve number means the curve is run backwards, and the
 * checking steps return 0 after printing a message.
 */
#include "meshgen/input_checks.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "meshgen/geometry_helpers.h"

namespace tessaline {

namespace {

bool starts(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Compares axis by axis, so the test region is a box and not a ball: points that differ by just
// under the tolerance on x, y and z at once still coincide, while a difference equal to the
// tolerance on one axis keeps them apart.
bool close_points(const Point& a, const Point& b)
{
    return std::fabs(a.x - b.x) < COINCIDENCE_TOLERANCE && std::fabs(a.y - b.y) < COINCIDENCE_TOLERANCE &&
           std::fabs(a.z - b.z) < COINCIDENCE_TOLERANCE;
}

// Accepts 0 as well as the real numbers, because input_data_preprocessor lends a closed edge the
// point number 0; slot 0 of the array must therefore exist. Other numbers out of range give an
// empty name.
const char* point_name(const Point* points, int num_points, int n)
{
    return (n >= 0 && n <= num_points) ? points[n].name : "";
}

// The sign holds the direction, so 0 cannot name a curve. The test is against the size of the
// table, not the number of curves in use; callers that need the tighter bound add it themselves.
bool valid_curve(int id) { return id != 0 && std::abs(id) < CURVES_SLOTS; }

// Reads the slot afresh on each call, so it gives 0 while input_data_preprocessor has the first
// point of a closed edge zeroed.
int first_point_of(const Curve& c) { return c.points_id[1]; }
int last_point_of(const Curve& c)
{
    int n = c.num_points;
    // A curve without points reports 0, and a count above the table is cut to the last slot, so
    // the index below stays within 1 to MAX_POINTS_PER_CURVE.
    if (n < 1)
        return 0;
    if (n > MAX_POINTS_PER_CURVE)
        n = MAX_POINTS_PER_CURVE;
    return c.points_id[n];
}

}  // namespace

// ------------------------------------------------------------------------- check_input_data

int check_input_data(int num_points, Point* points, int num_curves, Curve* curves, int num_patches, Patch* patches)
{
    print_message(" ... checking points: stage 1 ...\n");
    {
        // Holds the highest index at which a name occurs. A point whose own index is lower has a
        // later namesake: with names A, B, A the entry for A is 3, and the check at i = 1 reports
        // it.
        std::unordered_map<std::string, int> last;
        for (int i = 1; i <= num_points; ++i)
            last[points[i].name] = i;
        // Numbering is a pass of its own, so the points are all numbered even when the duplicate
        // check below ends the call.
        for (int i = 1; i <= num_points; ++i) {
            points[i].index = i;
            points[i].new_point = 0;
        }
        for (int i = 1; i <= num_points; ++i) {
            if (last[points[i].name] > i) {
                print_formatted(" Input data error: point %s encountered twice.\n", points[i].name);
                return 0;
            }
        }
    }

    print_message(" ... checking points: stage 2 ...\n");
    for (int i = 1; i <= num_points; ++i) {
        // The two groups rest on different evidence, the name here and the is_PINT flag below. A
        // point may be in both, or in neither and then be skipped. Coincidence is an error just
        // within a group, so a control point may lie on a PINT point.
        const bool control_i = !starts(points[i].name, "PINT");
        const bool internal_i = points[i].is_PINT == 1;
        if (!control_i && !internal_i)
            continue;
        // Starting at i + 1 looks at a pair once. The cost still grows with the square of the
        // number of points.
        for (int j = i + 1; j <= num_points; ++j) {
            if (!close_points(points[i], points[j]))
                continue;
            if (control_i && !starts(points[j].name, "PINT")) {
                print_formatted(" Input data error: points %s and %s coincide.\n", points[i].name, points[j].name);
                return 0;
            }
            if (internal_i && points[j].is_PINT == 1) {
                print_formatted(" Input data error: PINT-points %s and %s coincide.\n", points[i].name,
                                points[j].name);
                return 0;
            }
        }
    }

    print_message(" ... checking curves: stage 1 ...\n");
    {
        std::unordered_map<std::string, int> last;
        for (int i = 1; i <= num_curves; ++i)
            last[curves[i].name] = i;
        // Same duplicate test as for points, but numbering shares the loop, so after a failure the
        // later curves have no number yet. restore_curves copies these numbers into the patches.
        for (int i = 1; i <= num_curves; ++i) {
            Curve& c = curves[i];
            c.index = i;
            if (last[c.name] > i) {
                print_formatted(" Input data error: curve %s encountered twice.\n", c.name);
                return 0;
            }
            // Only too few points are fatal here. An arc with more than three passes, and
            // restore_curves then prints a message about it without stopping.
            if (c.name[0] == 'C' && c.num_points < 3) {
                print_formatted(" Input data error:   arc curve %s contains less than 3 points.\n", c.name);
                return 0;
            }
            // Names that begin with QL are exempt from the four-point minimum; other names that
            // begin with Q are held to it.
            if (c.name[0] == 'Q' && c.name[1] != 'L' && c.num_points < 4) {
                print_formatted(" Input data error:   general Q-type curve %s contains less than 4 points.\n", c.name);
                return 0;
            }
        }
    }

    print_message(" ... checking curves: stage 2 ...\n");
    for (int i = 1; i <= num_curves; ++i) {
        const Curve& c = curves[i];
        // A fresh set for each curve: curves may share points, but one curve may not name a point
        // twice. This also refuses a curve closed by repeating its first point as its last.
        std::unordered_set<std::string> seen;
        int n = c.num_points > MAX_POINTS_PER_CURVE ? MAX_POINTS_PER_CURVE : c.num_points;
        for (int k = 1; k <= n; ++k) {
            if (!seen.insert(c.points_name[k]).second) {
                print_formatted(" Input data error in curve %s: point %s encountered twice.\n", c.name,
                                c.points_name[k]);
                return 0;
            }
        }
    }

    print_message(" ... checking subregions ...\n");
    for (int j = 1; j <= num_patches; ++j) {
        Patch& p = patches[j];
        p.index = j;
        // Keeps the edge count and the name as they came in, before later steps alter the patch.
        // input_data_preprocessor takes a count below 1 as the sign that this function has not
        // run, and curve_inside uses the saved name to find the pieces of a divided subregion.
        p.num_edges_original = p.num_edges;
        std::memcpy(p.name_original, p.name, sizeof p.name_original);
        if (p.type == PATCH_REV || p.type == PATCH_REV2) {
            if (p.num_edges != 4) {
                print_formatted(" Input data error: patch %s of REV type\n   has %i edges (must have 4).\n", p.name,
                                p.num_edges);
                return 0;
            }
            // The curves of the four edges lie one after another in curves_name, so the position
            // runs on across edges. An edge counts when none of its curves has another first
            // letter than C: with 1, 2, 1, 1 curves named C1, L1, C2, C3, L2, edges 1 and 3 count,
            // which gives 2 and passes.
            int arc_edges = 0, at = 0;
            for (int e = 1; e <= 4; ++e) {
                bool arcs_only = true;
                for (int k = 0; k < p.curves_per_edge[e]; ++k) {
                    ++at;
                    if (at <= MAX_CURVES_PER_SUBREGION && p.curves_name[at][0] != 'C')
                        arcs_only = false;
                }
                if (arcs_only)
                    ++arc_edges;
            }
            if (arc_edges < 2) {
                print_formatted(" Input data error: patch %s of REV type\n   has %i 'C'-type edges only    (must have "
                                "at least 2).\n",
                                p.name, arc_edges);
                return 0;
            }
        }
        // A curve may stand once in a patch's boundary, whatever edge it is on. Two different
        // patches may still share it, since the set is made anew for each patch.
        std::unordered_set<std::string> seen;
        int n = p.num_curves > MAX_CURVES_PER_SUBREGION ? MAX_CURVES_PER_SUBREGION : p.num_curves;
        for (int k = 1; k <= n; ++k) {
            if (!seen.insert(p.curves_name[k]).second) {
                print_formatted(" Input data error in patch %s: curve %s encountered twice.\n", p.name,
                                p.curves_name[k]);
                return 0;
            }
        }
    }
    return 1;
}

// --------------------------------------------------------------------------- restore_curves

int restore_curves(int num_points, Point* points, int num_curves, Curve* curves, int num_patches, Patch* patches)
{
    // Keeps the input name beside the working one, copying the full width of the field.
    for (int i = 1; i <= num_curves; ++i)
        std::memcpy(curves[i].name_original, curves[i].name, sizeof curves[i].name_original);

    std::unordered_map<std::string, int> point_by_name;
    // Filling from the highest index down lets the lowest one win when a name occurs twice, as it
    // overwrites the entry made before it.
    for (int i = num_points; i >= 1; --i)
        point_by_name[points[i].name] = i;
    for (int i = 1; i <= num_curves; ++i) {
        Curve& c = curves[i];
        // This is a message only; the loop goes on and the arc's points are looked up like those
        // of other curves.
        if (c.name[0] == 'C' && c.num_points != 3)
            print_formatted("Input data (in INPREPR1): arc %s\n   defined by %i points; must be 3\n", c.name,
                            c.num_points);
        int n = c.num_points > MAX_POINTS_PER_CURVE ? MAX_POINTS_PER_CURVE : c.num_points;
        for (int k = 1; k <= n; ++k) {
            auto it = point_by_name.find(c.points_name[k]);
            if (it == point_by_name.end()) {
                print_formatted("Cannot locate point %s in array points[]\n", c.points_name[k]);
                return 0;
            }
            c.points_id[k] = it->second;
        }
        // Copies the coordinates and name of the second point into the curve, so later changes to
        // points[] do not reach them. It has to follow the loop above, which fills points_id[2].
        const Point& second = points[c.points_id[2]];
        c.second_point[0] = second.x;
        c.second_point[1] = second.y;
        c.second_point[2] = second.z;
        copy_name(c.second_point_name, second.name);
    }

    std::unordered_map<std::string, int> curve_by_name;
    for (int i = num_curves; i >= 1; --i)
        curve_by_name[curves[i].name] = i;
    for (int j = 1; j <= num_patches; ++j) {
        Patch& p = patches[j];
        int n = p.num_curves > MAX_CURVES_PER_SUBREGION ? MAX_CURVES_PER_SUBREGION : p.num_curves;
        for (int k = 1; k <= n; ++k) {
            auto it = curve_by_name.find(p.curves_name[k]);
            if (it == curve_by_name.end()) {
                print_formatted("Cannot locate curve %s in array curves[]\n", p.curves_name[k]);
                return 0;
            }
            // Stores the number held in the curve, not its array position; the two agree once
            // check_input_data has numbered the curves. The number is written without a direction,
            // and input_data_preprocessor gives it its sign later.
            p.curves_id[k] = curves[it->second].index;
        }
    }
    return 1;
}

// ------------------------------------------------------------------ input_data_preprocessor

namespace {

// One curve of an edge as chain_edge sees it. The two points ignore the sign of id, because the
// direction is worked out anew from how the curves meet.
struct EdgeCurve {
    int id;     // signed, as listed
    int start;  // first point of the curve itself
    int end;    // last point of the curve itself
};

// Use counts of point numbers as curve ends, reset per edge.
std::vector<int>& enc_points()
{
    // One table shared by all calls, so two threads must not preprocess at the same time.
    // input_data_preprocessor sizes it, and it has to be all zero whenever chain_edge begins.
    static std::vector<int> counts;
    return counts;
}

struct PatchEdges {
    int count = 0;
    std::vector<int> ids[MAX_EDGES_PER_SUBREGION + 1];  // chained, signed
};

// Chains one edge. 1, or 0 after its message.
int chain_edge(const Patch& p, int edge, const std::vector<EdgeCurve>& list, Curve* curves, int num_points,
               const Point* points, std::vector<int>& chain)
{
    // Counting how often a point serves as a curve end shows the shape of the edge: once means an
    // outer end, twice an inner joint. For curve a from 5 to 7 and curve b from 9 to 7 the counts
    // are 1, 2 and 1 for points 5, 7 and 9, so the chain runs from 5 to 9 as a, -b.
    std::vector<int>& count = enc_points();
    // The range check covers the whole list before a counter is touched, so this early return
    // leaves the shared table at zero. Point 0 is allowed because a closed edge uses it.
    for (const EdgeCurve& c : list) {
        if (c.start < 0 || c.start > MAX_ENCOUNTERED_POINTS || c.end < 0 || c.end > MAX_ENCOUNTERED_POINTS) {
            print_formatted("Internal error in INTERPRO:id_start_point[%i]=%i > max_enc_points=%i\n or "
                            "id_end_point[%i]=%i > max_enc_points=%i\n",
                            std::abs(c.id), c.start, MAX_ENCOUNTERED_POINTS, std::abs(c.id), c.end,
                            MAX_ENCOUNTERED_POINTS);
            return 0;
        }
    }
    for (const EdgeCurve& c : list) {
        ++count[c.start];
        ++count[c.end];
    }
    // Clears the counters on whichever return is taken. Only the points of this edge are reset, so
    // the work depends on the length of the edge and not on the size of the table.
    struct Reset {
        const std::vector<EdgeCurve>& list;
        std::vector<int>& count;
        ~Reset()
        {
            for (const EdgeCurve& c : list)
                count[c.start] = count[c.end] = 0;
        }
    } reset{list, count};

    // The lowest point number used once becomes the start, which makes the result independent of
    // the order of the list. -1 stands for none, since 0 is a real candidate for a closed edge. An
    // empty edge also ends in the message below.
    int first = -1;
    for (const EdgeCurve& c : list)
        for (int pt : {c.start, c.end})
            if (count[pt] == 1 && (first < 0 || pt < first))
                first = pt;
    if (first < 0) {
        print_formatted(" Input data error: patch %s, edge %i:\n    no curve to be identified as the first\n    in this "
                        "edge.\n",
                        p.name, edge);
        return 0;
    }
    // Chosen like the start, with the start itself left out.
    int last = -1;
    for (const EdgeCurve& c : list)
        for (int pt : {c.start, c.end})
            if (pt != first && count[pt] == 1 && (last < 0 || pt < last))
                last = pt;
    if (last < 0) {
        print_formatted(" Input data error: patch %s, edge %i:\n    no curve to be identified as the \n    last in this "
                        "edge.\n",
                        p.name, edge);
        return 0;
    }
    // Three curves at one point would leave the walk with a choice. Once this is ruled out, at
    // most one unused curve meets the end of the chain, and the order of the list cannot change
    // the path.
    for (const EdgeCurve& c : list)
        for (int pt : {c.start, c.end})
            if (count[pt] > 2) {
                print_formatted("In INTERPRO: Input data error in patch %s, edge %i:\n   point %s encountered more than "
                                "twice.\n",
                                p.name, edge, point_name(points, num_points, pt));
                return 0;
            }

    std::vector<char> used(list.size(), 0);
    int current = -1;
    int sign = 1;
    // The start point is used once, so a single curve touches it. If it is that curve's first
    // point the curve is walked forwards, otherwise the next loop finds it by its last point and
    // walks it backwards.
    for (size_t k = 0; k < list.size() && current < 0; ++k)
        if (list[k].start == first) {
            current = static_cast<int>(k);
            sign = 1;
        }
    for (size_t k = 0; k < list.size() && current < 0; ++k)
        if (list[k].end == first) {
            current = static_cast<int>(k);
            sign = -1;
        }
    chain.clear();
    // Follows the joints from curve to curve. Each pass marks one curve as used, so the walk ends
    // after at most as many passes as there are curves.
    while (current >= 0) {
        used[current] = 1;
        const EdgeCurve& c = list[current];
        // The sign found by the walk replaces the listed one, so directions given in the input
        // have no effect on chained curves.
        chain.push_back(sign * std::abs(c.id));
        int far = sign > 0 ? c.end : c.start;
        current = -1;
        for (size_t k = 0; k < list.size(); ++k) {
            if (used[k])
                continue;
            if (list[k].start == far) {
                current = static_cast<int>(k);
                sign = 1;
                break;
            }
            if (list[k].end == far) {
                current = static_cast<int>(k);
                sign = -1;
                break;
            }
        }
        // The walk stopped away from the expected end, which means the edge is in pieces. With
        // curves from 1 to 3 and from 2 to 4 the ends chosen are 1 and 2, but the walk from 1
        // stops at 3.
        if (current < 0 && far != last) {
            print_formatted(" Error in input_data_preprocessor():\n patch %s, edge %i: no last point found.\n", p.name,
                            edge);
            print_formatted(" next_point=%i: %s\n ", far, point_name(points, num_points, far));
            print_formatted(" idp_second=%i\n", last);
            return 0;
        }
    }
    // Curves outside the chain (a separate cycle) stay, after it, so that none is lost.
    for (size_t k = 0; k < list.size(); ++k)
        if (!used[k])
            chain.push_back(list[k].id);
    return 1;
}

}  // namespace

int input_data_preprocessor(int num_points, Point* points, int num_patches, Patch* patches, int num_curves,
                            Curve* curves)
{
    // Point numbers index the counter table directly, so the highest one must fit.
    if (num_points > MAX_ENCOUNTERED_POINTS) {
        print_formatted("Increase size of array enc_points[] (currently %i)in INPREPRO\n", MAX_ENCOUNTERED_POINTS);
        return 0;
    }
    // One slot more than the maximum, because slot 0 is counted too. Filling it here also clears
    // anything an earlier call left.
    enc_points().assign(MAX_ENCOUNTERED_POINTS + 1, 0);

    for (int j = 1; j <= num_patches; ++j) {
        Patch& p = patches[j];
        // Set before the tests below, so a patch that is skipped carries the mark as well.
        p.preprocessed_mark = PREPROCESSED_MARK;
        if (p.num_edges_original < 1) {
            print_formatted(" Input data error: patch[%i].num_edges_original =%i\n", j, p.num_edges_original);
            print_message(" Make sure procedure check_input_data()\n  has been called _before_ the 1-st\n  call of "
                          "input_data_preprocessor().\n");
            return 0;
        }
        int num_edges = p.num_edges;
        // A patch with counts out of range, or with an unusable curve number in the test below,
        // keeps its curve order as it is. No message is printed and the result of the call is not
        // affected.
        if (num_edges < 1 || num_edges > MAX_EDGES_PER_SUBREGION || p.num_curves < 1 ||
            p.num_curves > MAX_CURVES_PER_SUBREGION)
            continue;
        bool bad_id = false;
        for (int k = 1; k <= p.num_curves; ++k)
            if (!valid_curve(p.curves_id[k]))
                bad_id = true;
        if (bad_id)
            continue;

        // A closed single edge gets a distinct start: its first point reads 0 meanwhile.
        int remembered = 0;
        Curve* zeroed = nullptr;
        if (num_edges == 1) {
            // In a closed loop each point is used twice and chain_edge would find no start. With
            // curves 4 to 5, 5 to 6 and 6 to 4, zeroing the first gives 0 to 5, so points 0 and 4
            // are used once and the chain runs from 0 to 4. As 0 is the lowest number, the loop
            // begins with the patch's first curve, run forwards.
            zeroed = &curves[std::abs(p.curves_id[1])];
            remembered = zeroed->points_id[1];
            zeroed->points_id[1] = 0;
        }
        // Put back on every exit; the loop's first curve is the one that held it.
        struct Restore {
            // Patches share curves, so a 0 left in the table would give the next patch that uses
            // this curve a false end point. The pointer is null for patches with several edges,
            // and then nothing is written.
            Curve* curve;
            int value;
            ~Restore()
            {
                if (curve)
                    curve->points_id[1] = value;
            }
        } restore{zeroed, remembered};

        std::vector<std::vector<int>> chains(num_edges + 1);
        std::vector<int> edge_start(num_edges + 1), edge_end(num_edges + 1);
        int at = 0;
        for (int e = 1; e <= num_edges; ++e) {
            int n = p.curves_per_edge[e];
            if (n > MAX_CURVES_IN_EDGE_WORK) {
                print_formatted("Increase size of array id_curve[] (currently %i)in INPREPRO\n", MAX_CURVES_IN_EDGE_WORK);
                return 0;
            }
            std::vector<EdgeCurve> list;
            // The position runs on from edge to edge, as the curves of a patch are stored in one
            // list. The second condition stops reading at the patch's last curve even if the
            // counts per edge add up to more.
            for (int k = 0; k < n && at < p.num_curves; ++k) {
                ++at;
                const Curve& c = curves[std::abs(p.curves_id[at])];
                list.push_back({p.curves_id[at], first_point_of(c), last_point_of(c)});
            }
            if (!chain_edge(p, e, list, curves, num_points, points, chains[e]))
                return 0;
            if (chains[e].empty()) {
                edge_start[e] = edge_end[e] = -1;
                continue;
            }
            // The ends of the edge follow from the signs of its outer curves. If the chain begins
            // with -7 and curve 7 runs from point 3 to point 8, the edge starts at 8.
            int f = chains[e].front(), l = chains[e].back();
            const Curve& cf = curves[std::abs(f)];
            const Curve& cl = curves[std::abs(l)];
            edge_start[e] = f > 0 ? first_point_of(cf) : last_point_of(cf);
            edge_end[e] = l > 0 ? last_point_of(cl) : first_point_of(cl);
        }

        // Join the edges into one loop, starting with edge 1 forwards.
        std::vector<int> order = {1};
        std::vector<int> direction = {1};
        std::vector<char> placed(num_edges + 1, 0);
        placed[1] = 1;
        int point = edge_end[1];
        // Adds the unplaced edge that touches the open end of the loop, turned round if it touches
        // with its own end. For edges 1 to 2, 3 to 2 and 3 to 1, the open end goes from 2 to 3 to
        // 1 and the directions are 1, -1, 1. It stops when no edge fits, which is also how a
        // complete loop ends.
        for (;;) {
            int found = 0, dir = 1;
            for (int e = 2; e <= num_edges; ++e) {
                if (placed[e])
                    continue;
                if (edge_start[e] == point) {
                    found = e;
                    dir = 1;
                    break;
                }
                if (edge_end[e] == point) {
                    found = e;
                    dir = -1;
                    break;
                }
            }
            if (found == 0)
                break;
            placed[found] = 1;
            order.push_back(found);
            direction.push_back(dir);
            point = dir > 0 ? edge_end[found] : edge_start[found];
        }
        // Edges that do not join the loop keep their place after it, so that no curve is lost.
        for (int e = 2; e <= num_edges; ++e)
            if (!placed[e]) {
                order.push_back(e);
                direction.push_back(1);
            }

        // Writes the new order over the old lists. The chains are copies, so nothing still needed
        // is overwritten, and the counts per edge are renewed because edges may have changed
        // places.
        int slot = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const std::vector<int>& chain = chains[order[k]];
            p.curves_per_edge[k + 1] = static_cast<int>(chain.size());
            for (size_t m = 0; m < chain.size(); ++m) {
                // Running an edge backwards reverses the order of its curves and also flips each
                // sign: the chain 4, -6 becomes 6, -4.
                int id = direction[k] > 0 ? chain[m] : -chain[chain.size() - 1 - m];
                ++slot;
                p.curves_id[slot] = id;
                copy_name(p.curves_name[slot], curves[std::abs(id)].name);
            }
        }
    }
    return 1;
}

// ------------------------------------------------------------ final_preprocessing_of_patches

int final_preprocessing_of_patches(Curve* curves, int num_patches, Patch* patches)
{
    // Strings together the nodes of a patch's curves in loop order, leaving out the last node of a
    // curve in its direction of travel because the next curve begins with it. Nodes 10, 11, 12
    // forwards and then 10, 14, 12 backwards give 10, 11, 12, 14. The result is a proper loop only
    // if the curves are already in the order made by input_data_preprocessor.
    const int capacity = MAX_BOUNDARY_POINTS;
    for (int j = 1; j <= num_patches; ++j) {
        Patch& p = patches[j];
        if (p.num_curves <= 0) {
            p.num_points = 0;
            continue;
        }
        int n = 0;
        int curves_in = p.num_curves > MAX_CURVES_PER_SUBREGION ? MAX_CURVES_PER_SUBREGION : p.num_curves;
        for (int k = 1; k <= curves_in; ++k) {
            int id = p.curves_id[k];
            if (!valid_curve(id))
                continue;
            const Curve& c = curves[std::abs(id)];
            int nodes = c.num_nodes;
            // The same limit stands in boundary_segments and curve_inside; change them together,
            // or the checks will look at other nodes than the ones listed here.
            if (nodes > 1010)
                nodes = 1010;
            if (id > 0) {
                for (int m = 1; m <= nodes - 1; ++m) {
                    // Tested before the write, so the array is not overrun. The number at the end
                    // of the message tells the forward branch (1) from the backward one (2).
                    if (n + 1 > capacity) {
                        print_formatted("Increase size of patches[].points_id[] arrays\n (currently %i)   (1)\n",
                                        capacity + 2);
                        return 0;
                    }
                    p.points_id[++n] = c.nodes_id[m];
                }
            } else {
                // Backwards the last node comes first and node 1 is left to the following curve. A
                // curve with fewer than two nodes adds nothing in either direction.
                for (int m = nodes; m >= 2; --m) {
                    if (n + 1 > capacity) {
                        print_formatted("Increase size of patches[].points_id[] arrays\n (currently %i)   (2)\n",
                                        capacity + 2);
                        return 0;
                    }
                    p.points_id[++n] = c.nodes_id[m];
                }
            }
        }
        p.num_points = n;
    }
    return 1;
}

// ------------------------------------------------------------ check_holes_and_trees_inside

namespace {

// The boundary of a patch as segments between the points placed along its curves, each in the
// sense the patch runs along it. The curves may stand in any order (a divided curve's new part
// is listed where it was made): a point-in-polygon count needs no order.
std::vector<std::pair<const Point*, const Point*>> boundary_segments(const Patch& p, const Curve* curves,
                                                                     const Point* new_points)
{
    // The pairs point into new_points, so they hold only as long as that array is neither moved
    // nor freed.
    std::vector<std::pair<const Point*, const Point*>> segments;
    const int listed = std::min<int>(p.num_curves, MAX_CURVES_PER_SUBREGION);
    for (int k = 1; k <= listed; ++k) {
        const int id = p.curves_id[k];
        if (!valid_curve(id))
            continue;
        const Curve& c = curves[std::abs(id)];
        const int nodes = std::min<int>(c.num_nodes, 1010);
        for (int m = 1; m < nodes; ++m) {
            const Point* a = &new_points[c.nodes_id[m]];
            const Point* b = &new_points[c.nodes_id[m + 1]];
            // Swapping the ends of a reversed curve gives the segments one common sense round the
            // patch. The crossing count does not need this, but the normal summed in
            // inside_plane_patch does, as opposite senses would cancel.
            segments.emplace_back(id > 0 ? a : b, id > 0 ? b : a);
        }
    }
    return segments;
}

// Whether q lies inside the closed boundary of a plane patch, or on it, projected on the
// coordinate plane the patch faces most.
bool inside_plane_patch(const std::vector<std::pair<const Point*, const Point*>>& segments, const Point& q)
{
    if (segments.size() < 3)
        return true;  // nothing to test against: the meshers judge
    double normal[3] = {0, 0, 0}, low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    // Sums a normal whose length is twice the enclosed area, whatever the order of the segments.
    // For a unit square in the plane z = 0, run counterclockwise, it comes to (0, 0, 2). The box
    // is taken from the first ends only, which is enough because in a closed boundary each point
    // begins a segment.
    for (const auto& [a, b] : segments) {
        normal[0] += (a->y - b->y) * (a->z + b->z);
        normal[1] += (a->z - b->z) * (a->x + b->x);
        normal[2] += (a->x - b->x) * (a->y + b->y);
        const double c[3] = {a->x, a->y, a->z};
        for (int d = 0; d < 3; ++d) {
            low[d] = std::min(low[d], c[d]);
            high[d] = std::max(high[d], c[d]);
        }
    }
    // Drops the axis with the largest normal component, since the projection along it keeps the
    // most area; along another axis the patch could shrink to a line. For the normal (0, 0, 2) z
    // is dropped and x and y remain.
    int drop = 2;
    if (std::fabs(normal[0]) >= std::fabs(normal[1]) && std::fabs(normal[0]) >= std::fabs(normal[2]))
        drop = 0;
    else if (std::fabs(normal[1]) >= std::fabs(normal[2]))
        drop = 1;
    const int iu = drop == 0 ? 1 : 0, iv = drop == 2 ? 1 : 2;
    auto uv = [&](const Point& a) {
        const double c[3] = {a.x, a.y, a.z};
        return std::pair<double, double>(c[iu], c[iv]);
    };
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    // Scales with the largest extent of the patch, so the test does not depend on the unit of
    // length: a patch 100 long has a tolerance of 0.0001.
    const double tolerance = 1e-6 * size;
    const auto [qu, qv] = uv(q);
    bool inside = false;
    for (const auto& [a, b] : segments) {
        const auto [au, av] = uv(*a);
        const auto [bu, bv] = uv(*b);
        // On the boundary counts as inside: a tree may end there.
        const double eu = bu - au, ev = bv - av, length2 = eu * eu + ev * ev;
        // Position of the nearest point on the segment, 0 at its first end and 1 at its second.
        // Clamping keeps it between the ends, and a segment of no length is treated as a point,
        // which avoids a division by zero.
        const double t = length2 > 0 ? std::clamp(((qu - au) * eu + (qv - av) * ev) / length2, 0.0, 1.0) : 0.0;
        if (std::hypot(au + t * eu - qu, av + t * ev - qv) <= tolerance)
            return true;
        // Counts crossings of a ray from q towards larger u; an odd number means inside. In the
        // unit square, q = (0.5, 0.5) crosses just the side at u = 1. Comparing with > on both
        // ends counts a shared corner once and passes over segments level with q, so ev is not
        // zero in the division.
        if ((av > qv) != (bv > qv) && qu < au + (qv - av) * eu / ev)
            inside = !inside;
    }
    return inside;
}

// Whether every placed point of a curve lies in one of the patches that came from subregion
// `original` (a subregion may have been divided by now).
bool curve_inside(const Curve& c, const Point* new_points, const Curve* curves, const char* original, int num_patches,
                  const Patch* patches)
{
    // Gathers the outlines of the plane pieces of the subregion, matched by the first nine
    // characters of the saved name. If none match, a curve with nodes counts as outside.
    std::vector<std::vector<std::pair<const Point*, const Point*>>> boundaries;
    for (int j = 1; j <= num_patches; ++j)
        if (patches[j].type == PATCH_PLANE && std::strncmp(patches[j].name_original, original, 9) == 0)
            boundaries.push_back(boundary_segments(patches[j], curves, new_points));
    const int nodes = std::min<int>(c.num_nodes, 1010);
    for (int m = 1; m <= nodes; ++m) {
        const Point& q = new_points[c.nodes_id[m]];
        // One piece is enough for a point, and different points may lie in different pieces, so a
        // curve may cross the line along which a subregion was divided. The nodes alone are
        // tested, not the stretches between them.
        if (std::none_of(boundaries.begin(), boundaries.end(), [&](const auto& b) { return inside_plane_patch(b, q); }))
            return false;
    }
    return true;
}

}  // namespace

int check_holes_and_trees_inside(const Point* new_points, int num_curves, const Curve* curves, int num_patches,
                                 const Patch* patches)
{
    // Trees hold their curves by name and holes by number, so the map serves the trees. Nodes must
    // have been placed on the curves first: a curve without nodes passes untested.
    std::unordered_map<std::string, int> curve_by_name;
    for (int i = num_curves; i >= 1; --i)
        curve_by_name[curves[i].name] = i;
    for (int j = 1; j <= num_patches; ++j) {
        const Patch& p = patches[j];
        if (p.type != PATCH_PLANE)
            continue;
        for (int h = 1; h <= std::min<int>(p.num_holes, MAX_HOLES_PER_SUBREGION); ++h) {
            const Hole& hole = p.holes[h];
            for (int k = 1; k <= std::min<int>(hole.num_curves, MAX_CURVES_PER_HOLE); ++k) {
                const int id = hole.curves_id[k];
                // valid_curve only knows the size of the table, so the number of curves is checked
                // as well before the array is read.
                if (!valid_curve(id) || std::abs(id) > num_curves)
                    continue;
                if (!curve_inside(curves[std::abs(id)], new_points, curves, p.name_original, num_patches, patches)) {
                    print_formatted(" Input data error: hole %s does not lie inside subregion %s.\n", hole.name,
                                    p.name_original);
                    return 0;
                }
            }
        }
        for (int t = 1; t <= std::min<int>(p.num_trees, MAX_TREES_PER_SUBREGION); ++t) {
            const Tree& tree = p.trees[t];
            // Slot 0 is not used, so the last slot is curve_slots() - 1. A name that matches no
            // curve is skipped below without a message.
            for (int k = 1; k <= tree.num_curves && k < tree.curve_slots(); ++k) {
                auto it = curve_by_name.find(tree.curves_name[k]);
                if (it == curve_by_name.end())
                    continue;
                if (!curve_inside(curves[it->second], new_points, curves, p.name_original, num_patches, patches)) {
                    print_formatted(" Input data error: tree %s does not lie inside subregion %s.\n", tree.name,
                                    p.name_original);
                    return 0;
                }
            }
        }
    }
    return 1;
}

// ----------------------------------------------------------- insert_split_curve_into_patches

void insert_split_curve_into_patches(int old_curve, int* new_curve, Curve* curves, int leave_out, int num_patches,
                                     Patch* patches)
{
    // The lists are updated as if the old curve kept its first part and the new one took the rest.
    // Both curves must already have their names in curves[], and the old name must still be the
    // one the trees list.
    const int old_id = std::abs(old_curve);
    const int new_id = *new_curve;
    const char* old_name = curves[old_id].name;
    const char* new_name = curves[new_id].name;
    for (int j = 1; j <= num_patches; ++j) {
        // Names one patch that stays untouched. A number outside 1 to num_patches leaves none out.
        if (j == leave_out)
            continue;
        Patch& p = patches[j];

        int k = 0;
        for (int m = 1; m <= p.num_curves && m <= MAX_CURVES_PER_SUBREGION + 5; ++m)
            if (std::abs(p.curves_id[m]) == old_id)
                k = m;
        if (k > 0) {
            if (p.num_edges > MAX_EDGES_PER_SUBREGION + 8) {
                print_formatted("Error in INPREPR4: \npatches[j=%i].num_edges=%i > MAX_EDGES_PER_SUBREGION(=%i) + 8\n",
                                j, p.num_edges, MAX_EDGES_PER_SUBREGION);
                print_message("Increase upper dimension of array xadj[]\n");
                abort_meshing();
            }
            // Checked before the shift, which writes to slot num_curves + 1.
            if (p.num_curves + 1 > MAX_CURVES_PER_SUBREGION + 5) {
                print_formatted("Increase MAX_CURVES_PER_EDGE(=%i)\n  in TESSALIN\n", MAX_CURVES_PER_EDGE);
                abort_meshing();
            }
            // Goes from the end down, so an entry is copied before its slot is overwritten.
            for (int m = p.num_curves; m >= k + 1; --m) {
                p.curves_id[m + 1] = p.curves_id[m];
                std::memcpy(p.curves_name[m + 1], p.curves_name[m], sizeof p.curves_name[m]);
            }
            // Run forwards, the new part follows the old; run backwards, it comes before it.
            // Dividing 5 into 5 and 9 turns 3, 5, 2 into 3, 5, 9, 2, and 3, -5, 2 into 3, -9, -5,
            // 2.
            if (p.curves_id[k] > 0) {
                p.curves_id[k + 1] = new_id;
                copy_name(p.curves_name[k + 1], new_name);
            } else {
                p.curves_id[k + 1] = p.curves_id[k];
                std::memcpy(p.curves_name[k + 1], p.curves_name[k], sizeof p.curves_name[k]);
                p.curves_id[k] = -new_id;
                copy_name(p.curves_name[k], new_name);
            }
            ++p.num_curves;
            // The edge that held position k.
            int edges = p.num_edges < 1 ? 1 : (p.num_edges > MAX_EDGES_PER_SUBREGION ? MAX_EDGES_PER_SUBREGION : p.num_edges);
            // Adds up the counts per edge until they reach k. With 2, 3 and 1 curves and k = 4 the
            // sums are 2 and 5, so edge 2 grows to 4. The last edge takes the curve if the sums
            // never reach k.
            int sum = 0, edge = edges;
            for (int e = 1; e <= edges; ++e) {
                sum += p.curves_per_edge[e];
                if (k <= sum) {
                    edge = e;
                    break;
                }
            }
            ++p.curves_per_edge[edge];
        }

        for (int h = 1; h <= p.num_holes && h <= MAX_HOLES_PER_SUBREGION; ++h) {
            Hole& hole = p.holes[h];
            // Takes over the direction of the old curve, with 0 meaning the hole does not use it.
            // The new part goes to the end of the list, so code that reads a hole's curves after a
            // split cannot count on their order.
            int sign = 0;
            for (int m = 1; m <= hole.num_curves && m <= MAX_CURVES_PER_HOLE; ++m)
                if (std::abs(hole.curves_id[m]) == old_id)
                    sign = hole.curves_id[m] > 0 ? 1 : -1;
            if (sign == 0)
                continue;
            if (hole.num_curves + 1 > MAX_CURVES_PER_HOLE) {
                print_formatted("Increase MAX_CURVES_PER_HOLE(currently=%i)\n", MAX_CURVES_PER_HOLE);
                abort_meshing();
            }
            hole.curves_id[++hole.num_curves] = sign * new_id;
        }

        for (int t = 1; t <= p.num_trees && t <= MAX_TREES_PER_SUBREGION; ++t) {
            Tree& tree = p.trees[t];
            // Trees list names without a direction, so the match is by text and the new name is
            // simply added at the end.
            bool holds = false;
            for (int m = 1; m <= tree.num_curves && m < tree.curve_slots(); ++m)
                if (std::strcmp(tree.curves_name[m], old_name) == 0)
                    holds = true;
            if (!holds)
                continue;
            if (tree.num_curves + 1 >= tree.curve_slots()) {
                print_formatted("Increase MAX_CURVES_PER_TREE(currently=%i)\n", MAX_CURVES_PER_TREE);
                abort_meshing();
            }
            copy_name(tree.curves_name[++tree.num_curves], new_name);
        }
    }
}

// ------------------------------------------------------------------- save_original_patches

namespace {

// Appends values to a byte buffer that the caller owns and must keep alive. Numbers are written
// lowest byte first on any machine, so the record does not depend on the host's byte order or
// structure padding.
class RecordWriter {
public:
    explicit RecordWriter(std::vector<unsigned char>& out) : out_(out) {}
    void bytes(const void* data, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(data);
        out_.insert(out_.end(), b, b + n);
    }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    // Goes through an unsigned value so that the shifts are well defined for negative numbers. 258
    // becomes the bytes 2, 1, 0, 0.
    void i32(int32_t v)
    {
        auto u = static_cast<uint32_t>(v);
        unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                              static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
        bytes(b, 4);
    }
    void f64(double v)
    {
        uint64_t u;
        // Copies the bit pattern; a cast would convert the number and lose its fraction.
        std::memcpy(&u, &v, 8);
        unsigned char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<unsigned char>(u >> (8 * i));
        bytes(b, 8);
    }

private:
    std::vector<unsigned char>& out_;
};

// The order and width of the writes are the file format, so a change here has to be matched by
// whatever reads the records. Arrays are written whole, unused slots included, and trees are not
// part of the record.
void patch_record(const Patch& p, std::vector<unsigned char>& out)
{
    RecordWriter w(out);
    w.bytes(p.name, 9);
    w.i32(p.type);
    w.i32(p.num_edges);
    for (int k = 0; k <= 4; ++k)
        w.i32(p.curves_per_edge[k]);
    w.i32(p.num_curves);
    w.bytes(p.curves_name, sizeof p.curves_name);
    w.f64(p.ref);
    for (double v : p.axis_cos)
        w.f64(v);
    for (double v : p.centre)
        w.f64(v);
    w.bytes(p.name_original, 9);
    w.i32(p.num_edges_original);
    w.i32(p.index);
    for (int k = 0; k <= 4; ++k)
        w.i32(p.corners[k]);
    for (int32_t v : p.curves_id)
        w.i32(v);
    w.i32(p.num_points);
    for (int32_t v : p.points_id)
        w.i32(v);
    w.i32(p.num_holes);
    for (const Hole& h : p.holes) {
        w.bytes(h.name, 9);
        // Brings the nine bytes of the name to twelve, so the numbers after it lie at multiples of
        // four from the start of the hole.
        w.zeros(3);
        w.i32(h.index);
        w.i32(h.num_curves);
        for (int32_t v : h.curves_id)
            w.i32(v);
    }
}

}  // namespace

namespace {

// Owned here and -1 when there is no file. As the file has no name, its contents last only while a
// descriptor to it is open.
int working_file = -1;

// A file of the run's own without a name: nothing a killed run leaves, nothing of the user's
// met. Where the file system makes no nameless files, a new file named like the working file
// is unlinked at once. -1 with errno when neither can be made.
int open_nameless_working_file()
{
    const int fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string name = std::string(PATCH_WORKING_FILE) + "XXXXXX";
    // mkstemp replaces the X characters in the string itself, so the name passed to unlink is the
    // one really created.
    const int named = ::mkstemp(name.data());
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

}  // namespace

// Lends the descriptor; closing is left to remove_patch_working_file. After a save its position is
// at the end of the data, because it shares its offset with the duplicate used for writing, so a
// reader must set the position first.
int patch_working_descriptor()
{
    return working_file;
}

// Closing the descriptor also gives up the data. Resetting to -1 makes a second call do nothing.
void remove_patch_working_file()
{
    if (working_file >= 0)
        ::close(working_file);
    working_file = -1;
}

// Replaces the file of an earlier call and writes the records in patch order, starting with patch
// 1. After a failure the descriptor may still be open on incomplete data, so callers should go by
// the return value.
int save_original_patches(int num_patches, Patch* patches)
{
    remove_patch_working_file();
    working_file = open_nameless_working_file();
    // The stream gets a duplicate, because fclose closes the descriptor it was given; the original
    // stays open and keeps the nameless file alive.
    const int writer = working_file >= 0 ? ::dup(working_file) : -1;
    std::FILE* file = writer >= 0 ? ::fdopen(writer, "wb") : nullptr;
    if (writer >= 0 && file == nullptr)
        ::close(writer);
    bool ok = file != nullptr;
    int reason = ok ? 0 : errno;
    std::vector<unsigned char> record;
    record.reserve(PATCH_WORKING_RECORD_SIZE);
    for (int j = 1; ok && j <= num_patches; ++j) {
        record.clear();
        patch_record(patches[j], record);
        // Cleared so that a short write which sets no error leaves 0 behind, and no misleading
        // reason is printed.
        errno = 0;
        ok = std::fwrite(record.data(), 1, record.size(), file) == record.size();
        reason = ok ? 0 : errno;
    }
    errno = 0;
    // Closing writes out what is still buffered, so a full disk may show only now. If a write
    // failed earlier, its reason is kept.
    if (file != nullptr && std::fclose(file) != 0) {
        if (ok)
            reason = errno;
        ok = false;
    }
    if (!ok) {
        print_message("Not enough room for working file on the CD drive.\n");
        // The fixed line above names no cause; the system's reason does (a file-size limit, a
        // full disk, a folder the run may not write in).
        if (reason != 0)
            print_formatted(" The working file could not be written: %s.\n", std::strerror(reason));
        return 0;
    }
    return 1;
}

}  // namespace tessaline
