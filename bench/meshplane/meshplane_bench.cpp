// PLANE meshing through the loaded library as the program uses it: a disk of four arcs, a
// square and a plate with 16 square and circular holes, about 250,000 quadrilaterals each, and
// a plate crossed by a grid of tree lines, about 100,000. Reports quads per second, peak memory
// and quality; for the plates, the hole removal and the tree processing apart.

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "meshgen/tessaline_api.h"
#include "tests/m3dcheck/m3d_check.h"

namespace {

// The time the hole removal starts and ends, from the run's own messages.
std::chrono::steady_clock::time_point holes_start, holes_end, trees_start;
FILE* message_copy = nullptr;  // MESHPLANE_MESSAGES=path keeps the run's messages there
void quiet(const char* text)
{
    if (message_copy)
        std::fputs(text, message_copy);
    if (std::strstr(text, "Returned from WALLTREE") && holes_start == std::chrono::steady_clock::time_point{})
        holes_start = std::chrono::steady_clock::now();
    if (std::strstr(text, "Entered TREEMERG") && trees_start == std::chrono::steady_clock::time_point{})
        trees_start = std::chrono::steady_clock::now();
    if (std::strstr(text, "All trees and holes have been processed"))
        holes_end = std::chrono::steady_clock::now();
}

// 4 x 4, each side cut into eight curves, with a 4 x 4 grid of holes of size 0.4: square ones
// and circles of two arcs in turn.
std::string plate_with_holes(double step)
{
    std::string points = "POINTS\n", curves = "CURVES\n", holes;
    char buf[256];
    const double corner[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    std::string outer;
    int np = 0;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 8; ++k) {
            const double* a = corner[side];
            const double* b = corner[(side + 1) % 4];
            std::snprintf(buf, sizeof buf, "PO%d %.17g %.17g 0\n", np, a[0] + (b[0] - a[0]) * k / 8,
                          a[1] + (b[1] - a[1]) * k / 8);
            points += buf;
            ++np;
        }
    for (int k = 0; k < np; ++k) {
        std::snprintf(buf, sizeof buf, "QLO%d PO%d PO%d STEP %.17g\n", k, k, (k + 1) % np, step);
        curves += buf;
        outer += " QLO" + std::to_string(k);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int h = i * 4 + j;
            const double cx = 0.5 + i, cy = 0.5 + j, r = 0.2;
            if ((i + j) % 2 == 0) {
                const double c[4][2] = {{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}};
                for (int k = 0; k < 4; ++k) {
                    std::snprintf(buf, sizeof buf, "PS%d_%d %.17g %.17g 0\n", h, k, c[k][0], c[k][1]);
                    points += buf;
                }
                holes += "HS" + std::to_string(h);
                for (int k = 0; k < 4; ++k) {
                    std::snprintf(buf, sizeof buf, "QLS%d_%d PS%d_%d PS%d_%d STEP %.17g\n", h, k, h, k, h, (k + 1) % 4,
                                  step);
                    curves += buf;
                    holes += " QLS" + std::to_string(h) + "_" + std::to_string(k);
                }
                holes += "\n";
            } else {
                const double c[4][2] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
                for (int k = 0; k < 4; ++k) {
                    std::snprintf(buf, sizeof buf, "PC%d_%d %.17g %.17g 0\n", h, k, c[k][0], c[k][1]);
                    points += buf;
                }
                std::snprintf(buf, sizeof buf, "C%d_0 PC%d_0 PC%d_1 PC%d_2 STEP %.17g\nC%d_1 PC%d_2 PC%d_3 PC%d_0 STEP %.17g\n",
                              h, h, h, h, step, h, h, h, h, step);
                curves += buf;
                holes += "HC" + std::to_string(h) + " C" + std::to_string(h) + "_0 C" + std::to_string(h) + "_1\n";
            }
        }
    return "Plate with holes\nSTEP LINEAR\n" + points + curves + "SUBREGIONS\nR1 PLANE" + outer + " REF 0.25\n" + holes +
           "END\n";
}

const std::vector<std::vector<std::pair<double, double>>> tree_lines = {
    {{1, 0}, {1, 1}, {1, 2}, {1, 4}}, {{2, 0}, {2, 2}, {2, 3}, {2, 4}}, {{3, 0}, {3, 2}, {3, 3}, {3, 4}},
    {{0, 1}, {1, 1}},                 {{1, 2}, {2, 2}},                 {{2, 3}, {3, 3}},
    {{3, 2}, {4, 2}}};

// 4 x 4 crossed by the tree lines x = 1, 2, 3 (full height) and four rungs that join them to
// each other and to the sides without closing a loop (a loop of tree lines has no free end to
// start from): y = 1 from the left side to x = 1, y = 2 from x = 1 to 2, y = 3 from x = 2 to 3,
// y = 2 from x = 3 to the right side. One tree per line; they merge into one network.
std::string plate_with_tree_grid(double step)
{
    std::string points = "POINTS\n", curves = "CURVES\n", outer, trees;
    char buf[256];
    auto name = [](double x, double y) {
        return "PG" + std::to_string(static_cast<int>(x)) + "_" + std::to_string(static_cast<int>(y));
    };
    auto point = [&](double x, double y) {
        std::snprintf(buf, sizeof buf, "%s %.17g %.17g 0\n", name(x, y).c_str(), x, y);
        points += buf;
    };
    int count = 0;
    auto curve = [&](double x0, double y0, double x1, double y1) {
        const std::string c = "QLG" + std::to_string(++count);
        std::snprintf(buf, sizeof buf, "%s %s %s STEP %.17g\n", c.c_str(), name(x0, y0).c_str(), name(x1, y1).c_str(),
                      step);
        curves += buf;
        return c;
    };
    const double ring[12][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 2}, {4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {0, 1}};
    for (const auto& v : ring)
        point(v[0], v[1]);
    const double inner[6][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 2}, {3, 3}};
    for (const auto& v : inner)
        point(v[0], v[1]);
    for (int k = 0; k < 12; ++k)
        outer += " " + curve(ring[k][0], ring[k][1], ring[(k + 1) % 12][0], ring[(k + 1) % 12][1]);
    // Each line through its junctions.
    int tree = 0;
    for (const auto& line : tree_lines) {
        trees += "T" + std::to_string(++tree);
        for (size_t k = 1; k < line.size(); ++k)
            trees += " " + curve(line[k - 1].first, line[k - 1].second, line[k].first, line[k].second);
        trees += "\n";
    }
    return "Plate with a grid of tree lines\nSTEP LINEAR\n" + points + curves + "SUBREGIONS\nR1 PLANE" + outer +
           " REF 0.25\n" + trees + "END\n";
}

std::string disk(double step)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "Disk of four arcs\nSTEP LINEAR\nPOINTS\nP1 1 0 0\nPA 0.7071067811865476 0.7071067811865476 0\n"
                  "P2 0 1 0\nPB -0.7071067811865476 0.7071067811865476 0\nP3 -1 0 0\n"
                  "PC -0.7071067811865476 -0.7071067811865476 0\nP4 0 -1 0\nPD 0.7071067811865476 -0.7071067811865476 0\n"
                  "CURVES\nC1 P1 PA P2 STEP %.17g\nC2 P2 PB P3 STEP %.17g\nC3 P3 PC P4 STEP %.17g\nC4 P4 PD P1 STEP %.17g\n"
                  "SUBREGIONS\nR1 PLANE C1 C2 C3 C4 REF 0.25\nEND\n",
                  step, step, step, step);
    return buf;
}

std::string square(double step)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "Square\nSTEP LINEAR\nPOINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\nCURVES\n"
                  "QL1 P1 P2 STEP %.17g\nQL2 P2 P3 STEP %.17g\nQL3 P3 P4 STEP %.17g\nQL4 P4 P1 STEP %.17g\n"
                  "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n",
                  step, step, step, step);
    return buf;
}

void run(const char* name, const std::string& sur, GenerateQuadsFn generate)
{
    std::string folder = (std::filesystem::temp_directory_path() / ("meshplane_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    std::string path = folder + "/" + name + ".sur";
    std::ofstream(path) << sur;
    char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
    auto t0 = std::chrono::steady_clock::now();
    holes_start = holes_end = trees_start = {};
    int result = generate(2, argv);
    const auto t1 = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m3dcheck::Mesh mesh;
    std::string err = result == 0 ? m3dcheck::read_m3d(path.substr(0, path.size() - 3) + "m3d", &mesh) : "run failed";
    if (!err.empty()) {
        std::printf("%-8s %s\n", name, err.c_str());
        return;
    }
    double min_sj = 1, sum = 0;
    for (const auto& e : mesh.elements) {
        double sj = 1;
        for (int k = 0; k < 4; ++k) {
            const auto& p = mesh.nodes[static_cast<size_t>(e[static_cast<size_t>(k)])];
            const auto& n = mesh.nodes[static_cast<size_t>(e[static_cast<size_t>((k + 1) % 4)])];
            const auto& q = mesh.nodes[static_cast<size_t>(e[static_cast<size_t>((k + 3) % 4)])];
            double ax = n[0] - p[0], ay = n[1] - p[1], bx = q[0] - p[0], by = q[1] - p[1];
            sj = std::min(sj, (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by)));
        }
        min_sj = std::min(min_sj, sj);
        sum += sj;
    }
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%-8s %8zu quads %8zu nodes  %7.2f s  %8.0f quads/s  peak RSS %6.0f MB  scaled Jacobian min %.3f "
                "mean %.3f\n",
                name, mesh.elements.size(), mesh.nodes.size(), seconds, mesh.elements.size() / seconds,
                ru.ru_maxrss / 1024.0, min_sj, sum / static_cast<double>(mesh.elements.size()));
    if (std::strcmp(name, "trees") == 0) {
        // Every tree line must be followed by element edges with elements on both sides.
        m3dcheck::Region region;
        region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}})};
        region.area = 16;
        for (const auto& line : tree_lines) {
            std::vector<m3dcheck::Vec> corners;
            for (const auto& [x, y] : line)
                corners.push_back({x, y, 0});
            region.polylines.push_back(corners);
        }
        const m3dcheck::Report report = m3dcheck::check(mesh, region);
        std::printf("%-8s checker: %s\n", name, report.ok() ? "every tree line followed, area and boundary exact"
                                                            : report.text().substr(0, 2000).c_str());
    }
    if (std::strcmp(name, "trees") == 0 && holes_end != std::chrono::steady_clock::time_point{}) {
        const double trees = std::chrono::duration<double>(holes_end - trees_start).count();
        const double meshing = std::chrono::duration<double>(t1 - holes_end).count();
        std::printf("%-8s tree processing %.2f s, meshing and output %.2f s (%.0f quads/s)\n", name, trees, meshing,
                    mesh.elements.size() / meshing);
    }
    if (std::strcmp(name, "holes") == 0 && holes_end != std::chrono::steady_clock::time_point{}) {
        const double holes = std::chrono::duration<double>(holes_end - holes_start).count();
        const double meshing = std::chrono::duration<double>(t1 - holes_end).count();
        std::printf("%-8s hole removal %.2f s, meshing and output %.2f s (%.0f quads/s)\n", name, holes, meshing,
                    mesh.elements.size() / meshing);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv)
{
    // --write DIR [scale]: only the inputs, to mesh them elsewhere.
    if (argc > 2 && std::strcmp(argv[1], "--write") == 0) {
        const double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
        std::ofstream(std::string(argv[2]) + "/holes.sur") << plate_with_holes(std::sqrt(13.7 / 250000.0) / std::sqrt(scale));
        std::ofstream(std::string(argv[2]) + "/trees.sur") << plate_with_tree_grid(std::sqrt(16 / 100000.0) / std::sqrt(scale));
        return 0;
    }
    void* library = dlopen((std::string(TRELVO_BIN_DIR) + "/libTessaline.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto set_parameters = reinterpret_cast<SetMeshParametersFn>(dlsym(library, "SetMeshParameters"));
    auto set_callback = reinterpret_cast<SetMessageCallbackFn>(dlsym(library, "SetMessageCallback"));
    auto generate = reinterpret_cast<GenerateQuadsFn>(dlsym(library, "GenerateQuads"));
    set_parameters(0, 200, 150, 150, 1000000);
    set_callback(&quiet);
    if (const char* path = std::getenv("MESHPLANE_MESSAGES"))
        message_copy = std::fopen(path, "w");
    // A scale below 1 makes smaller meshes (quick checks); 1 is the published size.
    double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const bool trees_only = std::getenv("MESHPLANE_TREES_ONLY") != nullptr;
    if (!trees_only) {
    run("disk", disk(std::sqrt(M_PI / 250000.0) / std::sqrt(scale)), generate);
    run("square", square(1.0 / (500.0 * std::sqrt(scale))), generate);
    // Area 16 less 8 squares of 0.16 and 8 circles of 0.126.
    run("holes", plate_with_holes(std::sqrt(13.7 / 250000.0) / std::sqrt(scale)), generate);
    }
    // About 100,000 quadrilaterals. Tree curves are cut into pieces of two steps, so the grid's
    // one tree holds some 600 curves: the tree limits are raised for it.
    const int tree_limit = static_cast<int>(800 * std::sqrt(scale)) + 100;
    set_parameters(0, 200, tree_limit, tree_limit, 1000000);
    run("trees", plate_with_tree_grid(std::sqrt(16 / 100000.0) / std::sqrt(scale)), generate);
    return 0;
}
