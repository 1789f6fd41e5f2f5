// The disk of four arcs meshed by the library (loaded by name, as the program loads it) and by
// Gmsh (Debian package gmsh) in one run, at about the same number of quadrilaterals: quads per
// second (wall and processor time), the worst and mean scaled Jacobian, and the fixed cost of one
// run on a tiny input, side by side.
//
//   meshpeer_bench [quads] [--all-routes]     (default 335000)
//
// Gmsh meshes the disk with its Frontal-Delaunay algorithm and full-quad Blossom recombination,
// its fastest all-quadrilateral route for this disk and the one with the best worst element;
// with --all-routes also with its quasi-structured quadrilateral algorithm (at 335,000
// quadrilaterals some 13 minutes, worst scaled Jacobian 0.58). Its time includes starting the program and writing the
// mesh, as ours includes loading the library and writing the .m3d. MESHPEER_LIBRARY names
// another libTessaline.so to measure (an earlier build, say).

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "meshgen/tessaline_api.h"
#include "tests/m3dcheck/m3d_check.h"

namespace {

using Clock = std::chrono::steady_clock;

// The result of one meshing run, whichever mesher made it. The times are filled for every run; the
// count and the Jacobians only when the caller asks for the mesh to be judged, so the tiny runs
// leave them at zero.
struct Figures {
    size_t quads = 0;
    double wall = 0, cpu = 0;  // seconds
    double min_sj = 0, mean_sj = 0;
    bool ok = false;
};

// User plus system time. RUSAGE_SELF serves the library, which runs inside this process, and
// RUSAGE_CHILDREN serves Gmsh. Both totals keep growing, so callers subtract a reading taken
// before the run.
double cpu_seconds(int who)
{
    struct rusage ru { };
    getrusage(who, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec)
           + static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Smallest sine of a corner angle, each element taken in its own turning sense.
void quality(const std::vector<std::array<double, 2>>& nodes, const std::vector<std::array<int, 4>>& quads, Figures* f)
{
    // 1 is the largest possible sine, so the first element can only lower it. An empty list leaves
    // min_sj at 1 and mean_sj at 0.
    double worst = 1, sum = 0;
    for (const auto& e : quads) {
        // Shoelace sum, twice the signed area: a unit square gives 2 counter-clockwise and -2
        // clockwise.
        double area = 0;
        for (int k = 0; k < 4; ++k) {
            const auto& a = nodes[static_cast<size_t>(e[static_cast<size_t>(k)])];
            const auto& b = nodes[static_cast<size_t>(e[static_cast<size_t>((k + 1) % 4)])];
            area += a[0] * b[1] - b[0] * a[1];
        }
        const double sense = area < 0 ? -1 : 1;
        double sj = 1;
        // At corner p, n is the next node and q the previous one, k + 3 standing for k - 1 modulo
        // 4. The cross product over both edge lengths is the sine: 1 at a square corner, 0 when
        // the edges line up, negative at a re-entrant corner.
        for (int k = 0; k < 4; ++k) {
            const auto& p = nodes[static_cast<size_t>(e[static_cast<size_t>(k)])];
            const auto& n = nodes[static_cast<size_t>(e[static_cast<size_t>((k + 1) % 4)])];
            const auto& q = nodes[static_cast<size_t>(e[static_cast<size_t>((k + 3) % 4)])];
            const double ax = n[0] - p[0], ay = n[1] - p[1], bx = q[0] - p[0], by = q[1] - p[1];
            sj = std::min(sj, sense * (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by)));
        }
        worst = std::min(worst, sj);
        sum += sj;
    }
    f->quads = quads.size();
    f->min_sj = worst;
    f->mean_sj = quads.empty() ? 0 : sum / static_cast<double>(quads.size());
}

// The unit circle as four quarter arcs, each through its midpoint at 45 degrees. The 17 digits let
// the step be read back as exactly the same double.
std::string disk_sur(double step)
{
    char buf[1024];
    std::snprintf(
        buf, sizeof buf,
        "Disk of four arcs\nSTEP LINEAR\nPOINTS\nP1 1 0 0\nPA 0.7071067811865476 0.7071067811865476 0\n"
        "P2 0 1 0\nPB -0.7071067811865476 0.7071067811865476 0\nP3 -1 0 0\n"
        "PC -0.7071067811865476 -0.7071067811865476 0\nP4 0 -1 0\nPD 0.7071067811865476 -0.7071067811865476 0\n"
        "CURVES\nC1 P1 PA P2 STEP %.17g\nC2 P2 PB P3 STEP %.17g\nC3 P3 PC P4 STEP %.17g\nC4 P4 PD P1 STEP %.17g\n"
        "SUBREGIONS\nR1 PLANE C1 C2 C3 C4 REF 0.25\nEND\n",
        step, step, step, step);
    return buf;
}

struct GmshRoute {
    const char* name;
    const char* options;
    // Turns a wanted count into a mesh size, h = sqrt(quads_h2 / quads). For 335,000
    // quadrilaterals 3.64 gives h of about 0.0033.
    double quads_h2;  // quadrilaterals on the unit disk times h^2
};
// The first entry is the default route; main reaches the later ones only with --all-routes.
const GmshRoute gmsh_routes[] = {
    {"Gmsh FD+Blossom", "Mesh.Algorithm = 6;\nMesh.RecombinationAlgorithm = 3;\n", 3.64},
    {"Gmsh QuasiQuad", "Mesh.Algorithm = 11;\n", 3.82},
};

// Point 1 is the centre that the four Circle arcs turn about. The route's options come last in the
// text.
std::string disk_geo(double h, const GmshRoute& route)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "h = %.17g;\nPoint(1) = {0,0,0,h}; Point(2) = {1,0,0,h}; Point(3) = {0,1,0,h};\n"
                  "Point(4) = {-1,0,0,h}; Point(5) = {0,-1,0,h};\n"
                  "Circle(1) = {2,1,3}; Circle(2) = {3,1,4}; Circle(3) = {4,1,5}; Circle(4) = {5,1,2};\n"
                  "Curve Loop(1) = {1,2,3,4};\nPlane Surface(1) = {1};\nRecombine Surface{1};\n%s",
                  h, route.options);
    return buf;
}

struct Library {
    void* handle = nullptr;
    GenerateQuadsFn generate = nullptr;

    // Parameters and callback are set here, before generate is first called. The empty callback
    // swallows the library's messages.
    bool load()
    {
        const char* other = std::getenv("MESHPEER_LIBRARY");
        const std::string path = other ? other : std::string(TRELVO_BIN_DIR) + "/libTessaline.so";
        // RTLD_NOW resolves undefined functions at load, so that cost falls inside the timed span
        // and an unresolved one fails here.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "%s\n", dlerror());
            return false;
        }
        auto set_parameters = reinterpret_cast<SetMeshParametersFn>(dlsym(handle, "SetMeshParameters"));
        auto set_callback = reinterpret_cast<SetMessageCallbackFn>(dlsym(handle, "SetMessageCallback"));
        generate = reinterpret_cast<GenerateQuadsFn>(dlsym(handle, "GenerateQuads"));
        set_parameters(0, 200, 150, 150, 1000000);
        set_callback([](const char*) {});
        return true;
    }
    // Does nothing after a failed load. The generate pointer is left as it was and must not be
    // called afterwards.
    void unload()
    {
        if (handle)
            dlclose(handle);
        handle = nullptr;
    }
};

// One run as the program makes it: load, set up, mesh, unload.
Figures ours(const std::string& folder, const std::string& name, const std::string& sur, bool judge)
{
    Figures f;
    const std::string path = folder + "/" + name + ".sur";
    std::ofstream(path) << sur;
    // The library takes its input like a program's command line: a name, the input path and a
    // closing null.
    char* argv[] = {const_cast<char*>("tessaline"), const_cast<char*>(path.c_str()), nullptr};
    // The library's banner goes to standard output: keep it out of the table.
    std::fflush(stdout);
    // Keeps the real standard output so it can be put back after the run. The flush before it
    // sends our own pending text to the right place.
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
    const double cpu0 = cpu_seconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    Library library;
    const bool loaded = library.load();
    const int result = loaded ? library.generate(2, argv) : 1;
    library.unload();
    f.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    f.cpu = cpu_seconds(RUSAGE_SELF) - cpu0;
    // Flushed while descriptor 1 still points to /dev/null, so banner text left in the stdio
    // buffer is dropped instead of surfacing in the table.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    if (result != 0)
        return f;
    f.ok = true;
    if (!judge)
        return f;
    m3dcheck::Mesh mesh;
    // Swaps the last three letters, so "disk.sur" leads to "disk.m3d". Reading and judging happen
    // after the clock has stopped.
    if (!m3dcheck::read_m3d(path.substr(0, path.size() - 3) + "m3d", &mesh).empty())
        return f;
    std::vector<std::array<double, 2>> nodes;
    for (const auto& p : mesh.nodes)
        nodes.push_back({p[0], p[1]});
    quality(nodes, mesh.elements, &f);
    return f;
}

bool read_msh2(const std::string& path, Figures* f)
{
    std::ifstream in(path);
    std::string line;
    // Gmsh's node numbers are labels, so they are mapped to positions in the node vector.
    std::map<long, size_t> index;
    std::vector<std::array<double, 2>> nodes;
    std::vector<std::array<int, 4>> quads;
    while (std::getline(in, line)) {
        if (line == "$Nodes") {
            long n = 0;
            in >> n;
            for (long i = 0; i < n; ++i) {
                long id;
                double x, y, z;
                in >> id >> x >> y >> z;
                index[id] = nodes.size();
                nodes.push_back({x, y});
            }
        } else if (line == "$Elements") {
            long n = 0;
            in >> n;
            // Consumes the rest of the count line; otherwise the first element would be read as an
            // empty string.
            std::getline(in, line);
            for (long i = 0; i < n; ++i) {
                std::getline(in, line);
                std::istringstream s(line);
                long id, type, tags;
                s >> id >> type >> tags;
                // The tag count varies by element, so the tags are stepped over to reach the
                // nodes: in "5 3 2 1 1 10 11 12 13" the two tags are 1 1 and the nodes 10 to 13.
                for (long t = 0; t < tags; ++t) {
                    long skip;
                    s >> skip;
                }
                // Type 3 is the four-node quadrilateral; the file also lists points and boundary
                // lines.
                if (type != 3)
                    continue;
                std::array<int, 4> q {};
                for (int& v : q) {
                    long node;
                    s >> node;
                    v = static_cast<int>(index[node]);
                }
                quads.push_back(q);
            }
        }
    }
    // A mesh without quadrilaterals counts as a failed run, since the caller stores this result in
    // ok.
    if (quads.empty())
        return false;
    quality(nodes, quads, f);
    return true;
}

Figures gmsh(const std::string& folder, const std::string& name, double h, const GmshRoute& route, bool judge)
{
    Figures f;
    const std::string geo = folder + "/" + name + ".geo", msh = folder + "/" + name + ".msh";
    std::ofstream(geo) << disk_geo(h, route);
    const double cpu0 = cpu_seconds(RUSAGE_CHILDREN);
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        execlp("gmsh", "gmsh", "-2", geo.c_str(), "-format", "msh2", "-o", msh.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and 127 makes the run count as failed.
        _exit(127);
    }
    int status = 0;
    // Has to come before the second processor reading: RUSAGE_CHILDREN includes a child only once
    // it has been waited for.
    waitpid(child, &status, 0);
    f.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    f.cpu = cpu_seconds(RUSAGE_CHILDREN) - cpu0;
    // Covers a child ended by a signal as well as one with a non-zero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return f;
    f.ok = judge ? read_msh2(msh, &f) : true;
    return f;
}

// Works on its own copy, so the caller's order is kept. Of 15 values it takes the eighth, of 5 the
// third; an even count gives the upper of the middle two.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The rates divide by the whole run, fixed cost included; the fixed cost is printed beside them
// and not subtracted.
void row(const char* who, const Figures& f, double fixed_wall, double fixed_cpu)
{
    std::printf("%-16s %8zu quads %8.2f s wall %8.2f s cpu  %9.0f quads/s wall %9.0f quads/s cpu  "
                "scaled Jacobian min %.3f mean %.3f  fixed cost %.3f s wall %.3f s cpu\n",
                who, f.quads, f.wall, f.cpu, static_cast<double>(f.quads) / f.wall,
                static_cast<double>(f.quads) / f.cpu, f.min_sj, f.mean_sj, fixed_wall, fixed_cpu);
}

}  // namespace

int main(int argc, char** argv)
{
    // The count is read only as the first argument, while --all-routes is found at any position.
    const double quads = argc > 1 && argv[1][0] != '-' ? std::atof(argv[1]) : 335000.0;
    bool all_routes = false;
    for (int k = 1; k < argc; ++k)
        all_routes = all_routes || std::strcmp(argv[k], "--all-routes") == 0;
    // The process id keeps runs going on at the same time out of each other's files.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("meshpeer_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);

    // Fixed cost: the median of runs on a disk of a few dozen quadrilaterals.
    std::vector<double> our_wall, our_cpu;
    for (int k = 0; k < 15; ++k) {
        const Figures f = ours(folder, "tiny", disk_sur(0.5), false);
        our_wall.push_back(f.wall);
        our_cpu.push_back(f.cpu);
    }
    // A square mesh of side h holds about pi / h^2 elements on the unit disk, hence this step:
    // about 0.0031 for 335,000.
    const Figures mine = ours(folder, "disk", disk_sur(std::sqrt(M_PI / quads)), true);
    if (!mine.ok) {
        std::printf("Tessaline: the disk did not mesh\n");
        return 1;
    }
    row("Tessaline", mine, median(our_wall), median(our_cpu));
    std::fflush(stdout);
    // Without Gmsh the library's row is already printed, so this ends as a success.
    if (std::system("gmsh --version >/dev/null 2>&1") != 0) {
        std::printf("Gmsh not found (Debian package gmsh): no comparison\n");
        return 0;
    }
    for (const GmshRoute& route : gmsh_routes) {
        if (&route != &gmsh_routes[0] && !all_routes)
            break;
        std::vector<double> peer_wall, peer_cpu;
        for (int k = 0; k < 5; ++k) {
            const Figures f = gmsh(folder, "tiny", 0.5, route, false);
            peer_wall.push_back(f.wall);
            peer_cpu.push_back(f.cpu);
        }
        const Figures peer = gmsh(folder, "disk", std::sqrt(route.quads_h2 / quads), route, true);
        if (!peer.ok) {
            std::printf("%s: the disk did not mesh\n", route.name);
            continue;
        }
        row(route.name, peer, median(peer_wall), median(peer_cpu));
        // The two meshes differ somewhat in size, so rates are compared rather than times. Above 1
        // means Tessaline is faster.
        const double rate_wall =
            (static_cast<double>(mine.quads) / mine.wall) / (static_cast<double>(peer.quads) / peer.wall);
        const double rate_cpu =
            (static_cast<double>(mine.quads) / mine.cpu) / (static_cast<double>(peer.quads) / peer.cpu);
        std::printf("  ratio: quads/s %.1fx (wall) %.1fx (cpu); worst scaled Jacobian %.3f against %.3f\n", rate_wall,
                    rate_cpu, mine.min_sj, peer.min_sj);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
