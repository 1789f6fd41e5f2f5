// The direct and the iterative solver on a matrix of solid models, each run in a process of its
// own: wall time, processor time over wall time (the cores used), peak memory, iterations, and
// the largest difference of the displacements from the direct solver's, relative to the largest
// displacement; the direct factor's fill, and what the automatic choice takes, run a third
// time. Prints a table in the solver README's form.
// Usage: solid_solvers_bench [case-name-part ...]  (TRELVO_SOLVER_THREADS fixes the threads)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/brick_fe_element.h"

namespace {

using Kind = fe::AnalysisOptions::Solver;

struct Block {
    int nx, ny, nz;
    double dx, dy, dz;
    int Node(int i, int j, int k) const { return (k * (ny + 1) + j) * (nx + 1) + i; }
};

// A block of bricks; material(i) gives the material index of the bricks in column i along x.
fe::Model Bricks(const Block& b, const std::function<int(int)>& material = {})
{
    fe::Model m;
    for (int k = 0; k <= b.nz; ++k)
        for (int j = 0; j <= b.ny; ++j)
            for (int i = 0; i <= b.nx; ++i)
                m.nodes.push_back({b.Node(i, j, k) + 1, {b.dx * i, b.dy * j, b.dz * k}});
    for (int k = 0; k < b.nz; ++k)
        for (int j = 0; j < b.ny; ++j)
            for (int i = 0; i < b.nx; ++i) {
                fe::BrickData d;
                d.id = static_cast<int>(m.elements.size()) + 1;
                d.nodes = {
                    b.Node(i, j, k),     b.Node(i + 1, j, k),     b.Node(i + 1, j + 1, k),     b.Node(i, j + 1, k),
                    b.Node(i, j, k + 1), b.Node(i + 1, j, k + 1), b.Node(i + 1, j + 1, k + 1), b.Node(i, j + 1, k + 1)};
                d.material = material ? material(i) : 0;
                m.elements.push_back(std::make_unique<fe::BrickElement>(d));
            }
    return m;
}

void Hold(fe::Model& m, int node)
{
    fe::Support s;
    s.node = node;
    s.fixed.fill(true);
    m.supports.push_back(s);
}

// Clamped at x = 0, a shear along -z and a lateral load along y on the face at the far end.
fe::Model Cantilever(const Block& b, double nu, const std::function<int(int)>& material = {})
{
    fe::Model m = Bricks(b, material);
    m.materials.push_back({1, 30e6, 0, nu, 24, 2.4, 1e-5});
    m.materials.push_back({2, 30, 0, nu, 24, 2.4, 1e-5});
    for (int k = 0; k <= b.nz; ++k)
        for (int j = 0; j <= b.ny; ++j)
            Hold(m, b.Node(0, j, k));
    m.loadCases.resize(2);
    m.loadCases[0].name = "Shear";
    m.loadCases[1].name = "Lateral";
    for (int k = 0; k <= b.nz; ++k)
        for (int j = 0; j <= b.ny; ++j) {
            m.loadCases[0].nodalLoads.push_back({b.Node(b.nx, j, k), fe::UZ, -1.0});
            m.loadCases[1].nodalLoads.push_back({b.Node(b.nx, j, k), fe::UY, 1.0});
        }
    return m;
}

// The cube of brick_bench: side 3, base held, self weight and a lateral load on the top.
fe::Model Cube(int n)
{
    const Block b {n, n, n, 3.0 / n, 3.0 / n, 3.0 / n};
    fe::Model m = Bricks(b);
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            Hold(m, b.Node(i, j, 0));
    m.loadCases.resize(2);
    m.loadCases[0].name = "Dead";
    m.loadCases[0].selfWeight = {0, 0, -1};
    m.loadCases[1].name = "Lateral";
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.loadCases[1].nodalLoads.push_back({b.Node(i, j, n), fe::UX, 1.0});
    return m;
}

// A plate of one layer of bricks 50 times as wide as thick, its edges held, a load on its top.
fe::Model Plate()
{
    const Block b {100, 60, 1, 1.0, 1.0, 0.02};
    fe::Model m = Bricks(b);
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= b.ny; ++j)
            for (int i = 0; i <= b.nx; ++i)
                if (i == 0 || j == 0 || i == b.nx || j == b.ny)
                    Hold(m, b.Node(i, j, k));
    m.loadCases.resize(1);
    m.loadCases[0].name = "Pressure";
    for (int j = 1; j < b.ny; ++j)
        for (int i = 1; i < b.nx; ++i)
            m.loadCases[0].nodalLoads.push_back({b.Node(i, j, 1), fe::UZ, -1.0});
    return m;
}

struct Case {
    const char* name;
    std::function<fe::Model()> model;
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"cube 20^3", [] { return Cube(20); }},
        {"cube 30^3", [] { return Cube(30); }},
        {"cube 40^3", [] { return Cube(40); }},
        {"cube 50^3", [] { return Cube(50); }},
        {"cantilever 100x10x10",
         [] {
             return Cantilever({100, 10, 10, 0.1, 0.1, 0.1}, 0.2);
         }},
        // The cantilever's shape at the cubes' sizes: 30^3 and 50^3 bricks, eight times as long as wide.
        {"cantilever 120x15x15",
         [] {
             return Cantilever({120, 15, 15, 0.1, 0.1, 0.1}, 0.2);
         }},
        {"cantilever 200x25x25",
         [] {
             return Cantilever({200, 25, 25, 0.1, 0.1, 0.1}, 0.2);
         }},
        // Large models that fill in less than the cubes: a slab, and the cantilever's section five
        // times as long (40 times as long as wide), which the choice leaves to the direct solver.
        {"slab 60x60x8", [] { return Cantilever({60, 60, 8, 0.1, 0.1, 0.1}, 0.2); }},
        {"cantilever 600x15x15", [] { return Cantilever({600, 15, 15, 0.1, 0.1, 0.1}, 0.2); }},
        {"plate 100x60x1, bricks 50:1", [] { return Plate(); }},
        {"cantilever, Poisson 0.49",
         [] {
             return Cantilever({100, 10, 10, 0.1, 0.1, 0.1}, 0.49);
         }},
        {"cantilever, materials 1e6 apart",
         [] {
             return Cantilever({100, 10, 10, 0.1, 0.1, 0.1}, 0.2, [](int i) { return i < 50 ? 0 : 1; });
         }},
        {"column 500x4x4, 50:1",
         [] {
             return Cantilever({500, 4, 4, 0.04, 0.1, 0.1}, 0.2);
         }},
    };
    return cases;
}

struct Run {
    bool ok = false;
    bool iterative = false;
    int equations = 0, iterations = 0;
    double fill = 0;  // the direct factor's entries over the matrix's
    double wall = 0, cpu = 0, peakMiB = 0;
    std::vector<double> u;  // every case's displacements, one after the other
    std::string error;
};

// One solve in a child process: its peak memory is its own.
Run Measure(const Case& c, Kind kind)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const auto t0 = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        fe::Model m = c.model();
        m.options.solver = kind;
        Run r;
        try {
            fe::StaticSolver solver(m);
            const fe::StaticResults res = solver.Run();
            r.iterative = solver.Statistics().iterative;
            r.equations = solver.Statistics().equations;
            r.iterations = solver.Statistics().iterations;
            if (solver.Statistics().matrixEntries > 0)
                r.fill = static_cast<double>(solver.Statistics().factorEntries) / solver.Statistics().matrixEntries;
            for (const fe::LoadSetResult& lc : res.cases)
                r.u.insert(r.u.end(), lc.displacements.begin(), lc.displacements.end());
            r.ok = true;
        } catch (const std::exception& e) {
            r.error = e.what();
        }
        const int head[4] = {r.ok, r.iterative, r.equations, r.iterations};
        const long count = static_cast<long>(r.u.size());
        (void)!::write(pipeFds[1], head, sizeof head);
        (void)!::write(pipeFds[1], &r.fill, sizeof r.fill);
        (void)!::write(pipeFds[1], &count, sizeof count);
        for (long done = 0; done < count;) {
            const ssize_t w = ::write(pipeFds[1], r.u.data() + done, (count - done) * sizeof(double));
            if (w <= 0)
                break;
            done += w / static_cast<ssize_t>(sizeof(double));
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    Run r;
    int head[4] = {};
    long count = 0;
    auto readAll = [&](void* to, size_t bytes) {
        for (size_t got = 0; got < bytes;) {
            const ssize_t n = ::read(pipeFds[0], static_cast<char*>(to) + got, bytes - got);
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        return true;
    };
    if (readAll(head, sizeof head) && readAll(&r.fill, sizeof r.fill) && readAll(&count, sizeof count)) {
        r.u.resize(static_cast<size_t>(count));
        readAll(r.u.data(), r.u.size() * sizeof(double));
    }
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage ru { };
    ::wait4(child, &status, 0, &ru);
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
    r.peakMiB = ru.ru_maxrss / 1024.0;
    r.ok = head[0];
    r.iterative = head[1];
    r.equations = head[2];
    r.iterations = head[3];
    return r;
}

double Difference(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size() || b.empty())
        return NAN;
    double diff = 0, size = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        diff = std::max(diff, std::abs(a[i] - b[i]));
        size = std::max(size, std::abs(b[i]));
    }
    return size > 0 ? diff / size : diff;
}

}  // namespace

int main(int argc, char** argv)
{
    std::printf("| model | equations | direct: s, cores, MiB | fill | iterative: s, cores, MiB | iterations | "
                "difference | iterative/direct time | automatic choice: s, MiB |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const Case& c : Cases()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::strstr(c.name, argv[i]);
        if (!wanted)
            continue;
        const Run d = Measure(c, Kind::Direct);
        const Run it = Measure(c, Kind::Iterative);
        const Run chosen = Measure(c, Kind::Automatic);
        const double diff = Difference(it.u, d.u);
        std::printf("| %s | %d | %.2f, %.1f, %.0f | %.1f | %.2f, %.1f, %.0f%s | %d | %.1e | %.2f | %s: %.2f, %.0f |\n",
                    c.name, d.equations, d.wall, d.cpu / d.wall, d.peakMiB, d.fill, it.wall, it.cpu / it.wall,
                    it.peakMiB, it.iterative ? "" : " (gave way to direct)", it.iterations, diff, it.wall / d.wall,
                    chosen.iterative ? "iterative" : "direct", chosen.wall, chosen.peakMiB);
        std::fflush(stdout);
    }
    return 0;
}
