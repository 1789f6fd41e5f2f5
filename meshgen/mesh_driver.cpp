#include "meshgen/mesh_driver.h"
#include "meshgen/pipeline/tessaline_pipeline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "meshgen/ascii_case.h"
#include "meshgen/geometry_helpers.h"
#include "meshgen/input_checks.h"
#include "meshgen/input_reader.h"
#include "meshgen/mesh_check.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/output_files.h"
#include "meshgen/result_writer.h"
#include "meshgen/steps_as_read.h"

namespace tessaline {

namespace {

const std::string RULE(91, '*');

bool accepted_extension(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || std::strlen(dot + 1) != 3)
        return false;
    return ascii_lower(dot[1]) == 's' && ascii_lower(dot[2]) == 'u' && ascii_lower(dot[3]) == 'r';
}

// The arrays of one run; freed on every way out.
struct RunArrays {
    Point* nodes3D = nullptr;
    Quad4Element* elements = nullptr;
    Point* points = nullptr;
    Curve* curves = nullptr;
    Patch* patches = nullptr;
    int num_points = 0, num_curves = 0, num_patches = 0, num_nodes = 0, num_elements = 0;

    void release()
    {
        free_point_array(points);
        points = nullptr;
        free_curves(curves);
        curves = nullptr;
        free_patches(patches);
        patches = nullptr;
        num_patches = 0;
        free_point_array(nodes3D);
        nodes3D = nullptr;
        free_element_array(elements);
        elements = nullptr;
        num_points = num_curves = num_nodes = num_elements = 0;
    }
    ~RunArrays() { release(); }
};

void report_pair(int a, const Point& pa, int b, const Point& pb, double distance)
{
    print_message("\nOutput data error:\n");
    print_message("A pair of possibly coinciding nodes identified:\n");
    print_formatted("*** node[%7i]=(%14.7e,%14.7e,%14.7e) belongs to %s\n    node[%7i]=(%14.7e,%14.7e,%14.7e) belongs to "
                    "%s\n    coincide; dist=%14.7e\n",
                    a, pa.x, pa.y, pa.z, pa.name, b, pb.x, pb.y, pb.z, pb.name, distance);
}

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Which close pairs of a checked mesh are sound: those an element holds both of (its shape was
// judged), and those not closer than the check's fraction of the finer mean edge at the two.
class SoundPairs {
public:
    SoundPairs(int n, int num_elements, const Quad4Element* elements)
    {
        if (elements == nullptr || num_elements < 1)
            return;
        step_.assign(static_cast<size_t>(n) + 1, 0.0);
        std::vector<int> edges_at(static_cast<size_t>(n) + 1, 0);
        start_.assign(static_cast<size_t>(n) + 2, 0);
        for (int e = 1; e <= num_elements; ++e)
            for (int k : elements[e].nodes)
                if (k >= 1 && k <= n)
                    ++start_[static_cast<size_t>(k) + 1];
        for (size_t k = 1; k < start_.size(); ++k)
            start_[k] += start_[k - 1];
        list_.assign(static_cast<size_t>(start_.back()), 0);
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (int e = 1; e <= num_elements; ++e)
            for (int k : elements[e].nodes)
                if (k >= 1 && k <= n)
                    list_[static_cast<size_t>(fill[static_cast<size_t>(k)]++)] = e;
        nodes_ = n;
        elements_ = elements;
    }
    void measure(const Point* nodes)
    {
        if (elements_ == nullptr)
            return;
        std::vector<int> count(step_.size(), 0);
        for (int a = 1; a <= nodes_; ++a)
            for (int i = start_[static_cast<size_t>(a)]; i < start_[static_cast<size_t>(a) + 1]; ++i) {
                const int32_t* q = elements_[list_[static_cast<size_t>(i)]].nodes;
                for (int k = 0; k < 4; ++k)
                    if (q[k] == a)
                        for (int b : {q[(k + 1) % 4], q[(k + 3) % 4]})
                            if (b >= 1 && b <= nodes_) {
                                step_[static_cast<size_t>(a)] += distance(nodes[a], nodes[b]);
                                ++count[static_cast<size_t>(a)];
                            }
            }
        for (size_t a = 0; a < step_.size(); ++a)
            step_[a] = count[a] > 0 ? step_[a] / count[a] : 0.0;
    }
    bool sound(int a, int b, double gap) const
    {
        if (elements_ == nullptr)
            return false;
        for (int i = start_[static_cast<size_t>(a)]; i < start_[static_cast<size_t>(a) + 1]; ++i) {
            const int32_t* q = elements_[list_[static_cast<size_t>(i)]].nodes;
            if (std::count(q, q + 4, b) > 0)
                return true;
        }
        const double step = std::min(step_[static_cast<size_t>(a)], step_[static_cast<size_t>(b)]);
        return !(gap < NEAR_NODE_FRACTION * step);
    }

private:
    int nodes_ = 0;
    const Quad4Element* elements_ = nullptr;
    std::vector<int> start_, list_;
    std::vector<double> step_;
};

void full_coincidence_check(int n, const Point* nodes, const SoundPairs& sound)
{
    print_message("Performing full coincidence boundary check...\n");
    print_message(" (if total number of nodes <=30000, checking ALL nodes)\n");
    const bool skip_interior = n > 30000;
    for (int h = 1; h <= n; ++h) {
        if (h % 100 == 0)
            print_formatted("... checking node %10i...   (total=%10i)\n", h, n);
        if (skip_interior && nodes[h].name[0] == 'R')
            continue;
        const double rh = std::sqrt(nodes[h].x * nodes[h].x + nodes[h].y * nodes[h].y + nodes[h].z * nodes[h].z);
        for (int i = h + 1; i <= n; ++i) {
            if (skip_interior && nodes[i].name[0] == 'R')
                continue;
            const double ri = std::sqrt(nodes[i].x * nodes[i].x + nodes[i].y * nodes[i].y + nodes[i].z * nodes[i].z);
            double relative = distance(nodes[h], nodes[i]) / ((rh + ri) / 2.0);
            if (relative < COINCIDENCE_TOLERANCE && !sound.sound(h, i, distance(nodes[h], nodes[i])))
                report_pair(h, nodes[h], i, nodes[i], relative);
        }
    }
    print_message(" ... complete.\n");
}

// The log made afresh; null when it cannot be (the reason said), or when something other than
// a regular file has its name (a FIFO would hold the run until someone reads it): the run then
// logs to standard output only. A log that would be the input itself ends the run.
std::FILE* create_log(const char* path)
{
    std::string reason;
    std::FILE* file = open_output(path, false, reason);
    if (file == nullptr && !refuse_input_as_output(path).empty()) {
        print_unlogged_formatted(" Cannot write the log file %s: %s.\n", path, reason.c_str());
        abort_meshing();
    }
    if (file == nullptr && !reason.empty() && reason != "it is not a regular file") {
        print_unlogged_formatted(" Cannot write the log file %s: %s.\n", path, reason.c_str());
    }
    return file;
}

long long node_slot_count() { return static_cast<long long>(MAX_NODEL_3D) + NODEL_3D_MARGIN; }

// The next cut after a failed run: the next ranked pair of connectors while the holes have
// one (up to a limit), then the same again with the straight sides of holed subregions cut
// every two steps in place of four, which gives connectors nearer the perpendicular. False
// when no cut is left to try.
constexpr int MAX_HOLE_CUT_RANK = 15;
// Runs (the first and other cuts) before one step on the sides is tried.
constexpr int CUTS_BEFORE_EASING = 4;
bool next_hole_cut(HoleCutChoice& cut)
{
    if (cut.alternatives && cut.rank < MAX_HOLE_CUT_RANK) {
        ++cut.rank;
        return true;
    }
    if (cut.piece_steps == 4) {
        cut.rank = 0;
        cut.piece_steps = 2;
        return true;
    }
    return false;
}

enum class Attempt { meshed, failed, final };

// The last retry of a failed run: the sides of the subregion it failed in take the finest step
// of its long sides (a side at least two of its steps long; a short side's step hardly bears on
// its mesh). Steps far apart on the long sides of a thin strip or a comb's teeth leave pieces
// the generator cannot divide; one step on them can. Said in the log with every step changed.
std::string eased_subregion;

// The largest coordinate of the points in size, unset ones left out.
double reach_of(int num_points, const Point* points)
{
    double reach = 0;
    for (int i = 1; i <= num_points; ++i)
        for (double c : {points[i].x, points[i].y, points[i].z})
            if (std::fabs(c) < 1e15)
                reach = std::max(reach, std::fabs(c));
    return reach;
}

// The largest side of the points' box; 1 for none or a single point.
double extent_of(int num_points, const Point* points)
{
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 1; i <= num_points; ++i) {
        const double c[3] = {points[i].x, points[i].y, points[i].z};
        for (int k = 0; k < 3; ++k)
            if (std::fabs(c[k]) < 1e15) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
    }
    double extent = 0;
    for (int k = 0; k < 3; ++k)
        if (hi[k] >= lo[k])
            extent = std::max(extent, hi[k] - lo[k]);
    return extent > 0 ? extent : 1.0;
}

double drawn_length(const Curve& c, int num_points, const Point* points)
{
    double length = 0;
    const Point* last = nullptr;
    for (int k = 1; k <= c.num_points; ++k) {
        const char* name = c.points_name[k];
        const Point* p = nullptr;
        for (int i = 1; i <= num_points && p == nullptr; ++i)
            if (std::strncmp(points[i].name, name, sizeof c.points_name[k]) == 0)
                p = &points[i];
        if (p == nullptr)
            return 0;
        if (last != nullptr)
            length += std::hypot(std::hypot(p->x - last->x, p->y - last->y), p->z - last->z);
        last = p;
    }
    return length;
}

// The PLANE subregions of the input whose sides' steps one step would change.
std::vector<std::string> easable_subregions;

// With `apply`, the steps of the subregion's sides brought to the finest; without, only
// whether that would change any (names the subregions it would in easable_subregions).
void ease_steps(RunArrays& run, const std::string& subregion, bool apply)
{
    if (!apply)
        easable_subregions.clear();
    for (int i = 1; i <= run.num_patches; ++i) {
        const Patch& p = run.patches[i];
        const std::string name(p.name, strnlen(p.name, sizeof p.name));
        if (p.type != PATCH_PLANE || (apply && subregion != name))
            continue;
        std::vector<int> sides;
        for (int k = 1; k <= p.num_curves; ++k)
            for (int c = 1; c <= run.num_curves; ++c)
                if (std::strncmp(run.curves[c].name, p.curves_name[k], sizeof p.curves_name[k]) == 0)
                    sides.push_back(c);
        for (int h = 1; h <= p.num_holes; ++h)
            for (int k = 1; k <= p.holes[h].num_curves; ++k)
                sides.push_back(p.holes[h].curves_id[k]);
        double finest = 0;
        for (int c : sides) {
            const double step = run.curves[c].step;
            if (step > 0 && drawn_length(run.curves[c], run.num_points, run.points) >= 2 * step)
                finest = finest > 0 ? std::min(finest, step) : step;
        }
        if (!(finest > 0))
            continue;
        if (!apply) {
            for (int c : sides)
                if (run.curves[c].step > finest) {
                    easable_subregions.push_back(name);
                    break;
                }
            continue;
        }
        print_formatted("\n Subregion %s is meshed again with the step of its sides at most %.15g, the finest of its "
                        "long sides:",
                        subregion.c_str(), finest);
        for (int c : sides)
            if (run.curves[c].step > finest) {
                print_formatted(" %s %.15g -> %.15g;", run.curves[c].name, run.curves[c].step, finest);
                run.curves[c].step = finest;
            }
        print_message("\n");
    }
}

// The messages of a run that another run may follow (the first, where its subregions have holes
// or steps one step would change) and of the runs along other cuts, kept back until one of them
// gives the mesh: a run that ends in a sound mesh shows no failure of a run before it. When none
// does, the first run's failure is the one shown.
class HeldMessages {
public:
    void start()
    {
        held_.clear();
        hold_messages(&held_);
    }
    // Held so far, kept for release_after.
    void stop() { hold_messages(nullptr); }
    void discard()
    {
        hold_messages(nullptr);
        held_.clear();
    }
    // Sent now and no longer held: the run cannot be followed by another.
    void let_go()
    {
        hold_messages(nullptr);
        send(held_);
    }
    // The first run's messages, shown only if no later run gives the mesh.
    void keep_as_first()
    {
        first_ = std::move(held_);
        held_.clear();
    }
    void send_first() { send(first_); }
    void release_after(const HoleCutChoice& cut, const std::string& eased)
    {
        hold_messages(nullptr);
        first_.clear();
        if (!eased.empty())
            print_formatted("\n Meshed with one step on the sides of subregion %s:\n", eased.c_str());
        else
            print_formatted("\n Meshed along cut %i of the ranked cuts between the holes and the outline (sides cut "
                        "every %i steps):\n",
                        cut.rank + 1, cut.piece_steps);
        send(held_);
    }
    // An abort inside a held run still shows what led to it, the first run's failure first.
    ~HeldMessages()
    {
        hold_messages(nullptr);
        send(first_);
        send(held_);
    }

private:
    // One by one, as they were printed: a sink may judge each on its own.
    static void send(std::vector<std::string>& texts)
    {
        for (const std::string& text : texts)
            print_message(text.c_str());
        texts.clear();
    }
    std::vector<std::string> held_, first_;
};

// One run from the input file to a checked mesh in `run`. `final` when the input itself was
// refused: no other cut can help.
Attempt mesh_once(RunArrays& run, char* title, HeldMessages* first_run)
{
    const long long node_slots = node_slot_count();
    if (node_slots >= 1)
        run.nodes3D = allocate_point_array(static_cast<size_t>(node_slots));
    if (run.nodes3D == nullptr) {
        print_message(" No memory for array nodes3D[].\n");
        abort_meshing();
    }
    run.elements = allocate_element_array(static_cast<size_t>(node_slots));
    if (run.elements == nullptr) {
        print_message(" No memory for array elements[].\n");
        abort_meshing();
    }
    run.points = allocate_point_array(POINTS_SLOTS);
    if (run.points == nullptr) {
        print_message("Out of memory in allocateControlPoints()\n");
        print_message("Not enough memory for array points[]\n");
        abort_meshing();
    }
    int curve_capacity = 0;
    if (!init_curves(&run.num_curves, &curve_capacity, &run.curves)) {
        print_message("Not enough memory for array curves[]\n");
        abort_meshing();
    }
    int patch_capacity = 0;
    try {
        allocate_patches(&run.num_patches, &patch_capacity, &run.patches);
    } catch (const std::bad_alloc&) {
        print_message("bad allocation or out of memory");
        return Attempt::final;
    }
    if (!read_input_data(title, &run.num_points, run.points, &run.num_curves, run.curves, &run.num_patches,
                         run.patches)) {
        print_message("Reading input data unsuccessful.\n");
        return Attempt::final;
    }
    model_extent = extent_of(run.num_points, run.points);
    model_reach = reach_of(run.num_points, run.points);
    // Messages quote the steps as read; the pipeline fits pieces of curves to their own steps.
    const StepsAsRead steps(run.num_curves, run.curves);
    failed_subregion.clear();
    if (!eased_subregion.empty())
        ease_steps(run, eased_subregion, true);
    else
        ease_steps(run, "", false);
    // Nothing to follow a first run that fails: its messages go out as they come.
    bool holed = false;
    for (int i = 1; i <= run.num_patches; ++i)
        holed = holed || run.patches[i].num_holes > 0;
    if (first_run != nullptr && !holed && easable_subregions.empty())
        first_run->let_go();
    // What each planar subregion must cover, as drawn: the stages change the patches.
    const std::vector<RegionOutline> outlines =
        outlines_from_input(run.num_points, run.points, run.num_curves, run.curves, run.num_patches, run.patches);
    int pipeline_result = 0;
    try {
        // Tests put a pipeline of their own in place of the real one.
        PipelineEntry pipeline = registered_pipeline();
        if (pipeline == nullptr)
            pipeline = &Tessaline;
        pipeline_result = pipeline(infile, title, run.num_points, run.points, &run.num_curves, run.curves,
                                   &run.num_patches, run.patches, &run.num_nodes, run.nodes3D, &run.num_elements,
                                   run.elements, 0);
    } catch (...) {
        pipeline_result = 0;
    }
    if (pipeline_result != 1) {
        print_message(" Unsuccessful return from Tessaline().\n");
        return Attempt::failed;
    }
    // Never a broken mesh called a success: repaired where sound, else refused with a message.
    if (!check_and_repair_mesh(&run.num_nodes, run.nodes3D, &run.num_elements, run.elements, run.num_points,
                               run.points, steps, nullptr, &outlines)) {
        const std::vector<MeshFault> faults = find_mesh_faults(run.num_nodes, run.nodes3D, run.num_elements,
                                                               run.elements, run.num_points, run.points, &outlines);
        if (!faults.empty())
            failed_subregion = faults.front().region;
        if (!hole_cut.holed.empty())
            for (const MeshFault& f : find_mesh_faults(run.num_nodes, run.nodes3D, run.num_elements, run.elements,
                                                       run.num_points, run.points, &outlines))
                if (hole_cut.is_holed(f.region))
                    hole_cut.failed_at_holes = true;
        return Attempt::failed;
    }
    return Attempt::meshed;
}


}  // namespace

void make_log_path(const char* input_path, char* out)
{
    size_t n = std::strlen(input_path);
    size_t keep = n >= 3 ? n - 3 : 0;
    std::memcpy(out, input_path, keep);
    std::memcpy(out + keep, "LOG", 4);
}

void check_node_coincidence(int n, const Point* nodes, bool full_check, int num_elements, const Quad4Element* elements)
{
    print_message("\ncoincidence checking algorithm...\n");
    SoundPairs sound(n, num_elements, elements);
    sound.measure(nodes);
    std::vector<std::pair<double, int>> by_distance;
    if (!full_check) {
        try {
            by_distance.reserve(static_cast<size_t>(n > 0 ? n : 0) + 10);
        } catch (const std::bad_alloc&) {
            print_message("dist_from_0[]: not enough memory\n");
            print_message("Going to old nodal coincidence check.\n");
            full_check = true;
        }
    }
    if (full_check) {
        full_coincidence_check(n, nodes, sound);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        double d = std::sqrt(nodes[i].x * nodes[i].x + nodes[i].y * nodes[i].y + nodes[i].z * nodes[i].z);
        by_distance.emplace_back(std::isnan(d) ? HUGE_VAL : d, i);
    }
    // Stable: equal distances keep their order, as the neighbour-swapping sort left them.
    std::stable_sort(by_distance.begin(), by_distance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The pairs the sorted sweep compares are those within `window` in distance from the origin;
    // on a surface centred at the origin that is every pair. Candidates come from a grid of
    // cells as wide as the tolerance instead, and are reported in the sweep's order. Both are
    // the model's size times what they are for a model of size 1, so that a kilometre model's
    // millimetre elements are not reported where its metre drawing's are not.
    const double window = model_length(1e-6), tolerance = model_length(COINCIDENCE_TOLERANCE);
    std::vector<int> position(static_cast<size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k)
        position[static_cast<size_t>(by_distance[static_cast<size_t>(k - 1)].second)] = k;
    auto cell_of = [tolerance](double c) -> long long {
        double q = std::floor(c / tolerance);
        if (!(q > -4e18))
            return -(1LL << 62);
        if (!(q < 4e18))
            return 1LL << 62;
        return static_cast<long long>(q);
    };
    struct Cell {
        long long x, y, z;
        int node;
        bool operator<(const Cell& o) const
        {
            return x != o.x ? x < o.x : (y != o.y ? y < o.y : (z != o.z ? z < o.z : node < o.node));
        }
    };
    std::vector<Cell> cells;
    cells.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i)
        cells.push_back({cell_of(nodes[i].x), cell_of(nodes[i].y), cell_of(nodes[i].z), i});
    std::sort(cells.begin(), cells.end());
    std::vector<std::pair<int, int>> pairs;  // sweep positions
    // The 27 cells around a cell form nine runs of three in the sorted list, one per (dx, dy);
    // the start of each run only moves forward as the cells are taken in order.
    size_t run_start[9] = {};
    for (const Cell& c : cells) {
        const int a = c.node;
        const double da = by_distance[static_cast<size_t>(position[static_cast<size_t>(a)] - 1)].first;
        for (int r = 0; r < 9; ++r) {
            const Cell lo {c.x + r / 3 - 1, c.y + r % 3 - 1, c.z - 1, 0};
            size_t& at = run_start[r];
            while (at < cells.size() && cells[at] < lo)
                ++at;
            for (size_t k = at; k < cells.size() && cells[k].x == lo.x && cells[k].y == lo.y && cells[k].z <= c.z + 1;
                 ++k) {
                const int b = cells[k].node;
                const int pa = position[static_cast<size_t>(a)], pb = position[static_cast<size_t>(b)];
                if (pb <= pa)
                    continue;
                const double db = by_distance[static_cast<size_t>(pb - 1)].first;
                if (!(std::fabs(da - db) < window))
                    continue;
                if (distance(nodes[a], nodes[b]) < tolerance && !sound.sound(a, b, distance(nodes[a], nodes[b])))
                    pairs.emplace_back(pa, pb);
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    size_t next_pair = 0;
    for (int N = 1; N <= n - 1; ++N) {
        const auto& here = by_distance[static_cast<size_t>(N - 1)];
        if (N % 100 == 0)
            print_formatted("... checking stage %10i  (node %10i)...   (total=%10i)\n", N, here.second, n);
        for (; next_pair < pairs.size() && pairs[next_pair].first == N; ++next_pair) {
            const int other = by_distance[static_cast<size_t>(pairs[next_pair].second - 1)].second;
            report_pair(here.second, nodes[here.second], other, nodes[other],
                        distance(nodes[here.second], nodes[other]));
        }
    }
    print_message("... over.\n");
}

void mesher_main(int argc, char** argv)
{
    const std::clock_t started = std::clock();
    print_unlogged("\n");
    print_unlogged(" ****************** Tessaline 4.0       ***********\n");
    print_unlogged(" *  Generator of quadrilateral finite element meshes *\n");
    print_unlogged(" *                on curved surfaces.                *\n");
    print_unlogged(" R***************************************************R\n");
    print_unlogged("\n");

    // Until this run's input is accepted there is no log: messages go to standard output.
    log_path[0] = '\0';
    node_limit_reached = 0;
    model_extent = 1;
    model_reach = 0;
    set_failure_advice("");
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) {
        print_unlogged("\n Usage: ...>tessalin.exe  *.sur\n");
        abort_meshing();
    }
    const char* path = argv[1];
    if (std::strrchr(path, '.') == nullptr)
        abort_meshing();
    if (!accepted_extension(path) || std::strlen(path) >= PATH_CAPACITY) {
        print_unlogged_formatted(" File: %s is not a valid input data file.\n", path);
        abort_meshing();
    }
    std::memcpy(infile, path, std::strlen(path) + 1);
    // Only a plain file is input: a device or pipe behind a .sur name could be read forever.
    std::string refused;
    std::FILE* probe = open_input(infile, refused);
    if (probe != nullptr) {
        std::fclose(probe);
    } else {
        print_unlogged_formatted(" No such file: %s\n", infile);
        abort_meshing();
    }

    char new_log[PATH_CAPACITY];
    make_log_path(infile, new_log);
    if (std::FILE* log = create_log(new_log)) {
        std::fputs("Tessaline:  log file. \n", log);
        if (std::fclose(log) == 0)
            std::memcpy(log_path, new_log, sizeof new_log);
    }

    print_formatted("\nProblem name: %s\n\n", infile);
    print_message("\n Maximum array sizes:\n\n");
    print_formatted(" MAX_CONTROL_POINTS      = %7i\n", MAX_CONTROL_POINTS);
    print_formatted(" MAX_POINTS_PER_CURVE    = %7i\n", MAX_POINTS_PER_CURVE);
    print_formatted(" MAX_CURVES_PER_EDGE     = %7i\n", MAX_CURVES_PER_EDGE);
    print_formatted(" MAX_CURVES              = %7i\n", MAX_CURVES);
    print_formatted(" MAX_SUBREGIONS          = %7i\n", MAX_SUBREGIONS);
    print_formatted(" MAX_NEW_POINTS          = %7i\n", MAX_NEW_POINTS);
    print_formatted(" MAX_EDGES_PER_SUBREGION = %7i\n\n", MAX_EDGES_PER_SUBREGION);
    if (MAX_NODEL_3D < 10000)
        print_formatted("Warning : MAX_NODEL_3D=%i - can be too low !\n", MAX_NODEL_3D);
    print_message((RULE + "\n").c_str());
    print_formatted("* Memory required for mesh nodes and elements %lld MB\n", nodes_memory_estimate_mb(MAX_NODEL_3D));

    RunArrays run;
    bool failed = false;
    auto clean_up = [&]() {
        run.release();
        double seconds = static_cast<double>(std::clock() - started) * 1000.0 / CLOCKS_PER_SEC / 1000.0;
        print_formatted("\n Total processing time: %8.2lf seconds.\n", seconds);
        remove_patch_working_file();
        if (!failed)
            return;
        // Last, what to change in the input, when the run knows.
        if (node_limit_reached)
            print_formatted("\nThe mesh needs more than %i nodes or elements, the limit MAX_NODEL_3D of this run "
                            "(the maximum number of nodes and elements of the mesh settings). Make the steps larger, "
                            "or raise that limit.\n",
                            MAX_NODEL_3D);
        else
            print_message(failure_advice());
        abort_meshing();
    };
    char title[TITLE_CAPACITY] = "";
    // The shortest cuts from the holes to the outline do not always leave pieces that mesh
    // soundly: a failed run whose holes had other cuts is made again from the input along the
    // next ones, their messages held until one gives a mesh. When none does, the first run's
    // failure is the one reported.
    std::string first_advice;
    int first_node_limit = 0;
    HeldMessages held;
    // Whichever way the run ends, the next one, or a stage called on its own, starts from the
    // shortest cuts again.
    struct ShortestCutsAfter {
        ShortestCutsAfter() { hole_cut = HoleCutChoice{}; }
        ~ShortestCutsAfter() { hole_cut = HoleCutChoice{}; }
    } shortest_cuts_after;
    std::string first_failed;
    bool easing_tried = false;
    HoleCutChoice cut_before_easing;
    struct NoEasingAfter {
        NoEasingAfter() { eased_subregion.clear(); }
        ~NoEasingAfter() { eased_subregion.clear(); }
    } no_easing_after;
    held.start();
    for (int attempts = 1;; ++attempts) {
        hole_cut.alternatives = false;
        hole_cut.holed.clear();
        hole_cut.failed_at_holes = false;
        const Attempt attempt = mesh_once(run, title, attempts == 1 ? &held : nullptr);
        held.stop();
        if (attempt == Attempt::meshed) {
            if (attempts > 1)
                held.release_after(hole_cut, eased_subregion);
            else
                held.let_go();
            break;
        }
        if (attempts == 1) {
            held.keep_as_first();
            first_advice = failure_advice();
            first_node_limit = node_limit_reached;
            // Only where one step changes anything.
            if (std::find(easable_subregions.begin(), easable_subregions.end(), failed_subregion)
                != easable_subregions.end())
                first_failed = failed_subregion;
        }
        // After a few other cuts, one step on the sides is tried before the rest of the cuts: a
        // holed subregion whose steps no cut suits fails every cut, each a whole run.
        const bool retry = attempt != Attempt::final && !node_limit_reached;
        if (!eased_subregion.empty()) {  // the eased run failed: back to the cuts where they were
            eased_subregion.clear();
            hole_cut = cut_before_easing;
        }
        const bool may_ease = retry && !easing_tried && !first_failed.empty();
        const bool ease_now = may_ease && hole_cut.failed_at_holes && attempts >= CUTS_BEFORE_EASING;
        const bool another_cut = retry && !ease_now && hole_cut.failed_at_holes && next_hole_cut(hole_cut);
        const bool ease = may_ease && !another_cut;
        if (ease) {
            cut_before_easing = hole_cut;
            eased_subregion = first_failed;
            easing_tried = true;
            hole_cut = HoleCutChoice {};
        }
        if (!another_cut && !ease) {
            held.discard();
            held.send_first();
            if (attempts == 2 && easing_tried)
                print_formatted("\n One step on the sides of subregion %s did not give a mesh either.\n",
                                first_failed.c_str());
            else if (attempts > 1 && easing_tried)
                print_formatted("\n Neither other cuts between the holes and the outline nor one step on the sides of "
                                "subregion %s gave a mesh (%i tried).\n",
                                first_failed.c_str(), attempts - 1);
            else if (attempts > 1)
                print_formatted("\n No other cut between the holes and the outline gave a mesh either (%i tried).\n",
                                attempts - 1);
            set_failure_advice(first_advice.c_str());
            node_limit_reached = first_node_limit;
            failed = true;
            clean_up();
        }
        if (attempts == 1 && another_cut)
            print_message("\n Other cuts between the holes and the outline of their subregion are tried.\n");
        // Their messages are held: one line each shows the work going on.
        if (ease)
            print_formatted("   subregion %s with one step on its sides ...\n", eased_subregion.c_str());
        else
            print_formatted("   cut %i, sides cut every %i steps ...\n", hole_cut.rank + 1, hole_cut.piece_steps);
        held.start();
        run.release();
    }

    print_message("\n");
    print_message(" *****************************************************\n");
    print_message(" *       Meshing successfully completed.             *\n");
    print_message(" *****************************************************\n");
    print_message("\n");
    const long long node_slots = node_slot_count();
    const int last_slot = node_slots - 1 > INT_MAX ? INT_MAX : static_cast<int>(node_slots - 1);
    const int num_nodes = std::clamp(run.num_nodes, 0, last_slot);
    const int num_elements = std::clamp(run.num_elements, 0, last_slot);
    check_node_coincidence(num_nodes, run.nodes3D, false, num_elements, run.elements);

    if (!write_result_file(title, num_nodes, run.nodes3D, num_elements, run.elements)) {
        failed = true;
        clean_up();
    }
    print_formatted(" Number of nodes (QUAD4):    %10i\n", num_nodes);
    print_formatted(" Number of elements:         %10i\n", num_elements);
    if (singular_elements_repaired == 0) {
        print_message("\n\nNB ! It is recommended to examine step sizes\n");
        print_message("  along segments and/or curves closely placed to each other.\n");
        print_message("Step sizes are too large; not all singular elements could be repaired.\n\n");
        print_message("And/or consider increasing REF values to 0.25 or more.\n");
    }
    clean_up();
}

}  // namespace tessaline
