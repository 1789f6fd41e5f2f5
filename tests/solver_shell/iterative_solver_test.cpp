// The iterative solver of solid models against the direct one, its fallback when the iteration
// does not converge, the automatic choice and the solver's log line.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/shell_fe_element.h"
#include "tests/solver_shell/brick_block.h"

namespace {

using SolverKind = fe::AnalysisOptions::Solver;

// A cantilever block 12 x 3 x 4 bricks (L 6, 1.5 x 2), clamped at x = 0: a tip shear, a
// lateral tip load with self weight, and a combination of both.
fe::Model Cantilever(SolverKind kind)
{
    const int nx = 12, ny = 3, nz = 4;
    const shelltest::BrickBlock block {nx, ny, nz};
    auto id = [&](int i, int j, int k) { return block.Node(i, j, k); };
    fe::Model m;
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    block.AddTo(m, 0.5, 0.5, 0.5);
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j) {
            fe::Support s;
            s.node = id(0, j, k);
            s.fixed.fill(true);
            m.supports.push_back(s);
        }
    m.loadCases.resize(2);
    m.loadCases[0].name = "Shear";
    m.loadCases[1].name = "Lateral";
    m.loadCases[1].selfWeight = {0, 0, -1};
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j) {
            m.loadCases[0].nodalLoads.push_back({id(nx, j, k), fe::UZ, -10.0});
            m.loadCases[1].nodalLoads.push_back({id(nx, j, k), fe::UY, 4.0});
        }
    m.combinations.push_back({"Both", {{0, 1.2}, {1, 1.6}}});
    m.options.solver = kind;
    return m;
}

struct SolveRun {
    fe::StaticResults results;
    fe::SolveStatistics stats;
    std::string log;
};

SolveRun Solve(const fe::Model& m)
{
    std::ostringstream log;
    fe::StaticSolver solver(m);
    solver.SetLog(&log);
    SolveRun r {solver.Run(), {}, {}};
    r.stats = solver.Statistics();
    r.log = log.str();
    return r;
}

// Largest difference of the displacements relative to the largest displacement.
double RelativeDifference(const fe::LoadSetResult& a, const fe::LoadSetResult& b)
{
    double diff = 0, size = 0;
    for (size_t i = 0; i < b.displacements.size(); ++i) {
        diff = std::max(diff, std::abs(a.displacements[i] - b.displacements[i]));
        size = std::max(size, std::abs(b.displacements[i]));
    }
    return size > 0 ? diff / size : diff;
}

void ExpectSameResults(const fe::StaticResults& got, const fe::StaticResults& direct)
{
    ASSERT_EQ(got.cases.size(), direct.cases.size());
    ASSERT_EQ(got.combinations.size(), direct.combinations.size());
    for (size_t c = 0; c < direct.cases.size(); ++c)
        EXPECT_LE(RelativeDifference(got.cases[c], direct.cases[c]), 1e-6) << direct.cases[c].name;
    for (size_t c = 0; c < direct.combinations.size(); ++c)
        EXPECT_LE(RelativeDifference(got.combinations[c], direct.combinations[c]), 1e-6) << direct.combinations[c].name;
}

TEST(IterativeSolver, DisplacementsMatchTheDirectSolver)
{
    const SolveRun direct = Solve(Cantilever(SolverKind::Direct));
    const SolveRun iterative = Solve(Cantilever(SolverKind::Iterative));
    EXPECT_FALSE(direct.stats.iterative);
    EXPECT_TRUE(iterative.stats.iterative);
    EXPECT_GT(iterative.stats.iterations, 0);
    ExpectSameResults(iterative.results, direct.results);
    // The stresses follow the displacements.
    const auto& si = iterative.results.cases[0].elements[0].values;
    const auto& sd = direct.results.cases[0].elements[0].values;
    ASSERT_EQ(si.size(), sd.size());
    EXPECT_NEAR(si[0], sd[0], 1e-5 * std::abs(sd[0]));
    // The log says which solver ran and how each load set went.
    EXPECT_NE(direct.log.find("Solver: direct (sparse Cholesky)"), std::string::npos) << direct.log;
    EXPECT_EQ(direct.log.find("iterative"), std::string::npos) << direct.log;
    EXPECT_NE(iterative.log.find("Solver: iterative (conjugate gradients, algebraic multigrid preconditioner)"),
              std::string::npos)
        << iterative.log;
    EXPECT_NE(iterative.log.find("load case Shear: "), std::string::npos) << iterative.log;
}

// A display number's X server sockets, counting the connections made to them (and closing each
// at once). The number is claimed as X servers claim one, by its abstract socket, which no
// server starting beside the test can take over; clients try that one first, then the file.
class CountingDisplay {
public:
    CountingDisplay()
    {
        ::mkdir("/tmp/.X11-unix", 01777);
        for (int n = 9; n >= 0 && m_fds[1] < 0; --n) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
            if (::access(path.c_str(), F_OK) == 0)
                continue;
            const int claim = Listen('\0' + path);
            if (claim < 0)
                continue;
            const int file = Listen(path);
            if (file < 0) {
                ::close(claim);
                continue;
            }
            m_fds = {claim, file};
            m_path = path;
        }
        if (Listening())
            m_thread = std::thread([this] { Serve(); });
    }
    ~CountingDisplay()
    {
        if (!Listening())
            return;
        m_stop = true;
        for (const int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
        m_thread.join();
        for (const int fd : m_fds)
            ::close(fd);
        ::unlink(m_path.c_str());
    }
    bool Listening() const { return m_fds[1] >= 0; }
    int Connections() const { return m_count; }

private:
    // A listening socket at `name` (a leading NUL names an abstract socket), or -1.
    static int Listen(const std::string& name)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (name.size() >= sizeof address.sun_path)
            return -1;
        std::memcpy(address.sun_path, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 16) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    void Serve()
    {
        pollfd polls[2] = {{m_fds[0], POLLIN, 0}, {m_fds[1], POLLIN, 0}};
        while (!m_stop) {
            if (::poll(polls, 2, -1) < 0)
                continue;
            for (const pollfd& p : polls) {
                if (!(p.revents & POLLIN))
                    continue;
                const int c = ::accept(p.fd, nullptr, nullptr);
                if (c >= 0) {
                    ++m_count;
                    ::close(c);
                }
            }
        }
    }

    std::array<int, 2> m_fds {-1, -1};  // the abstract socket, the socket file
    std::string m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_count {0};
};

// The solver starts no helper process and opens no X display (with tests, and other programs,
// starting and closing X servers beside it, either could end it).
TEST(IterativeSolver, StartsWithoutAHelperProcessOrAnyXDisplay)
{
    CountingDisplay display;
    if (!display.Listening())
        GTEST_SKIP() << "no free X display number to listen on";
    const SolveRun iterative = Solve(Cantilever(SolverKind::Iterative));
    EXPECT_TRUE(iterative.stats.iterative);
    EXPECT_EQ(display.Connections(), 0);
    std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    std::string pid;
    EXPECT_FALSE(children >> pid) << "a child process " << pid;
}

TEST(IterativeSolver, IterationThatDoesNotConvergeFallsBackToTheDirectSolver)
{
    const SolveRun direct = Solve(Cantilever(SolverKind::Direct));
    fe::Model m = Cantilever(SolverKind::Iterative);
    // A tolerance out of reach: on a model this small the multigrid is all but exact.
    m.options.iterativeTolerance = 1e-30;
    m.options.iterativeMaxIterations = 2;
    const SolveRun fallback = Solve(m);
    EXPECT_FALSE(fallback.stats.iterative);
    ExpectSameResults(fallback.results, direct.results);
    const size_t failed =
        fallback.log.find("The iterative solver did not converge for load case Shear in 2 iterations");
    ASSERT_NE(failed, std::string::npos) << fallback.log;
    EXPECT_NE(fallback.log.find("the direct solver takes over"), failed) << fallback.log;
    EXPECT_NE(fallback.log.find("Solver: direct (sparse Cholesky)", failed), std::string::npos) << fallback.log;
    // The second case goes straight to the factor.
    EXPECT_EQ(fallback.log.find("did not converge for load case Lateral"), std::string::npos) << fallback.log;
}

TEST(IterativeSolver, PDeltaModelsStayWithTheDirectSolver)
{
    // A P-Delta combination refactorises at every iteration: a request for the iterative
    // solver gives way.
    fe::Model m = Cantilever(SolverKind::Iterative);
    m.combinations[0].pDelta = true;
    const SolveRun r = Solve(m);
    EXPECT_FALSE(r.stats.iterative);
    EXPECT_NE(r.log.find("Solver: direct"), std::string::npos) << r.log;
}

// The refusal of a run, or none.
std::string Refusal(const fe::Model& m, std::string* log = nullptr)
{
    std::ostringstream out;
    fe::StaticSolver solver(m);
    solver.SetLog(&out);
    try {
        solver.Run();
    } catch (const fe::Error& e) {
        if (log)
            *log = out.str();
        return e.what();
    }
    if (log)
        *log = out.str();
    return {};
}

// A 4 x 4 x 4 block of unit bricks, nodes as BrickBlock numbers them.
fe::Model Block(SolverKind kind)
{
    fe::Model m;
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    shelltest::BrickBlock {4, 4, 4}.AddTo(m, 1, 1, 1);
    m.loadCases.resize(1);
    m.loadCases[0].name = "Pull";
    m.options.solver = kind;
    return m;
}

// Parts the supports leave free to move: the factorisation refuses them, and so must the
// iterative path (whose iteration would converge on a load in balance, or on no load at all).
TEST(IterativeSolver, RefusesWhatTheDirectSolverRefusesAsUnstable)
{
    const shelltest::BrickBlock block {4, 4, 4};
    auto heldAtOneNode = [&](SolverKind kind) {
        fe::Model m = Block(kind);
        fe::Support s;
        s.node = block.Node(0, 0, 0);
        s.fixed.fill(true);
        m.supports.push_back(s);
        // Two opposite pulls on one line: in balance, forces and moments.
        m.loadCases[0].nodalLoads = {{block.Node(0, 2, 2), fe::UX, -5.0}, {block.Node(4, 2, 2), fe::UX, 5.0}};
        return m;
    };
    auto clampedWithLooseBrick = [&](bool loaded) {
        return [&block, loaded](SolverKind kind) {
            fe::Model m = Block(kind);
            for (int k = 0; k <= 4; ++k)
                for (int j = 0; j <= 4; ++j) {
                    fe::Support s;
                    s.node = block.Node(0, j, k);
                    s.fixed.fill(true);
                    m.supports.push_back(s);
                }
            m.loadCases[0].nodalLoads = {{block.Node(4, 2, 2), fe::UZ, -5.0}};
            // One brick beside the block, touching nothing.
            const shelltest::BrickBlock loose {1, 1, 1};
            fe::Model brick;
            loose.AddTo(brick, 1, 1, 1);
            const int base = static_cast<int>(m.nodes.size());
            for (fe::Node n : brick.nodes) {
                n.id += base;
                n.x[0] += 10;
                m.nodes.push_back(n);
            }
            fe::BrickData d;
            d.id = static_cast<int>(m.elements.size()) + 1;
            for (int i = 0; i < 8; ++i)
                d.nodes[i] = base + brick.elements[0]->Nodes()[i];
            m.elements.push_back(std::make_unique<fe::BrickElement>(d));
            if (loaded)
                m.loadCases[0].nodalLoads.push_back({base + loose.Node(1, 1, 1), fe::UY, 2.0});
            return m;
        };
    };
    auto atFourCollinearNodes = [&](SolverKind kind) {
        // Held along one edge only: free to turn about it.
        fe::Model m = Block(kind);
        for (int k = 0; k <= 4; ++k) {
            fe::Support s;
            s.node = block.Node(0, 0, k);
            s.fixed.fill(true);
            m.supports.push_back(s);
        }
        m.loadCases[0].nodalLoads = {{block.Node(4, 4, 2), fe::UX, 5.0}};
        return m;
    };
    struct Case {
        const char* what;
        std::function<fe::Model(SolverKind)> model;
    } cases[] = {
        {"block held at one node, loads in balance", heldAtOneNode},
        {"clamped block and a loose brick without load", clampedWithLooseBrick(false)},
        {"clamped block and a loose brick with a load", clampedWithLooseBrick(true)},
        {"block held along one edge", atFourCollinearNodes},
    };
    for (const Case& c : cases) {
        const std::string direct = Refusal(c.model(SolverKind::Direct));
        std::string log;
        const std::string iterative = Refusal(c.model(SolverKind::Iterative), &log);
        EXPECT_NE(direct.find("The structure is unstable at node "), std::string::npos) << c.what << ": " << direct;
        EXPECT_EQ(iterative, direct) << c.what;
        EXPECT_NE(log.find("is not held against moving as a rigid body: the direct solver takes over"),
                  std::string::npos)
            << c.what << ": " << log;
    }
}

// Loads and moduli far from the usual: the answer of the iteration is the factorisation's,
// never a zero taken for converged.
TEST(IterativeSolver, ExtremeLoadsAndModuliGiveTheDirectAnswer)
{
    struct Case {
        const char* what;
        double load, modulus;
    } cases[] = {
        {"loads of 1e152", 1e152, 30e6},
        {"loads of 1e-152", 1e-152, 30e6},
        {"a modulus of 1e-300", 10, 1e-300},
        {"a modulus of 1e300", 10, 1e300},
    };
    for (const Case& c : cases) {
        auto model = [&c](SolverKind kind) {
            fe::Model m = Cantilever(kind);
            m.materials[0].E = c.modulus;
            m.materials[0].weightDensity = 0;
            m.combinations.clear();
            for (fe::LoadCase& lc : m.loadCases) {
                lc.selfWeight = {0, 0, 0};
                for (fe::NodalValue& v : lc.nodalLoads)
                    v.value *= c.load / 10;
            }
            return m;
        };
        const SolveRun direct = Solve(model(SolverKind::Direct));
        const SolveRun iterative = Solve(model(SolverKind::Iterative));
        EXPECT_TRUE(iterative.stats.iterative) << c.what << ": " << iterative.log;
        EXPECT_GT(iterative.stats.iterations, 0) << c.what;
        for (size_t k = 0; k < direct.results.cases.size(); ++k) {
            const fe::LoadSetResult& d = direct.results.cases[k];
            const fe::LoadSetResult& i = iterative.results.cases[k];
            EXPECT_LE(RelativeDifference(i, d), 1e-6) << c.what << ", " << d.name;
            EXPECT_LE(i.equilibriumError, 1e-9) << c.what << ", " << d.name;
            EXPECT_TRUE(std::any_of(i.displacements.begin(), i.displacements.end(), [](double u) {
                return u != 0 && std::isfinite(u);
            })) << c.what;
        }
        EXPECT_EQ(iterative.log.find("relative residual 0\n"), std::string::npos) << iterative.log;
    }
}

// A thin plate of bricks 50 times as wide as thick, where the multigrid makes no headway: the
// iteration gives way after a round of steps, not after its 500, and the answer is the direct one.
TEST(IterativeSolver, SlowIterationGivesWayWithinAFewDozenSteps)
{
    auto plate = [](SolverKind kind) {
        const int nx = 40, ny = 30, nz = 1;
        const shelltest::BrickBlock block {nx, ny, nz};
        fe::Model m;
        m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
        block.AddTo(m, 1.0, 1.0, 0.02);
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i)
                    if (i == 0 || j == 0 || i == nx || j == ny) {
                        fe::Support s;
                        s.node = block.Node(i, j, k);
                        s.fixed.fill(true);
                        m.supports.push_back(s);
                    }
        m.loadCases.resize(1);
        m.loadCases[0].name = "Pressure";
        for (int j = 1; j < ny; ++j)
            for (int i = 1; i < nx; ++i)
                m.loadCases[0].nodalLoads.push_back({block.Node(i, j, nz), fe::UZ, -1.0});
        m.options.solver = kind;
        return m;
    };
    const SolveRun direct = Solve(plate(SolverKind::Direct));
    const SolveRun iterative = Solve(plate(SolverKind::Iterative));
    EXPECT_FALSE(iterative.stats.iterative);
    EXPECT_GE(iterative.stats.iterations, 1);
    EXPECT_LE(iterative.stats.iterations, 50);
    EXPECT_NE(iterative.log.find("The iterative solver did not converge for load case Pressure"), std::string::npos)
        << iterative.log;
    ExpectSameResults(iterative.results, direct.results);
}

// Solids the multigrid used to stall on, now taken to the tolerance with the direct answer: a
// cantilever long enough for several levels, one of two materials 1e6 apart, one of bricks 2:1.
TEST(IterativeSolver, ConvergesOnSlenderAndMixedSolids)
{
    struct Case {
        const char* what;
        int nx, ny, nz;
        double dx;
        double secondModulus;  // of the bricks in the far half
    } cases[] = {
        {"cantilever", 40, 4, 4, 0.1, 30e6},
        {"materials 1e6 apart", 40, 4, 4, 0.1, 30},
        {"bricks 2:1", 40, 4, 4, 0.2, 30e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = [&](SolverKind kind) {
            const shelltest::BrickBlock block {c.nx, c.ny, c.nz};
            fe::Model m;
            m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
            m.materials.push_back({2, c.secondModulus, 0, 0.2, 24, 2.4, 1e-5});
            block.AddTo(m, c.dx, 0.1, 0.1);
            for (auto& e : m.elements) {
                fe::BrickData d = dynamic_cast<fe::BrickElement&>(*e).Data();
                d.material = d.nodes[0] % (c.nx + 1) >= c.nx / 2 ? 1 : 0;
                e = std::make_unique<fe::BrickElement>(d);
            }
            for (int k = 0; k <= c.nz; ++k)
                for (int j = 0; j <= c.ny; ++j) {
                    fe::Support s;
                    s.node = block.Node(0, j, k);
                    s.fixed.fill(true);
                    m.supports.push_back(s);
                }
            m.loadCases.resize(1);
            m.loadCases[0].name = "Tip";
            for (int k = 0; k <= c.nz; ++k)
                for (int j = 0; j <= c.ny; ++j)
                    m.loadCases[0].nodalLoads.push_back({block.Node(c.nx, j, k), fe::UZ, -1.0});
            m.options.solver = kind;
            return m;
        };
        const SolveRun direct = Solve(model(SolverKind::Direct));
        const SolveRun iterative = Solve(model(SolverKind::Iterative));
        EXPECT_TRUE(iterative.stats.iterative) << iterative.log;
        EXPECT_LE(iterative.stats.iterations, 60) << iterative.log;
        ExpectSameResults(iterative.results, direct.results);
    }
}

// Shells have six unknowns a node: the coarse levels carry their rotations too.
TEST(IterativeSolver, ConvergesOnShellsWithTheirRotations)
{
    auto plate = [](SolverKind kind) {
        const int n = 30;
        fe::Model m;
        m.materials.push_back({1, 30e6, 0, 0.3, 24, 2.4, 1e-5});
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                m.nodes.push_back({j * (n + 1) + i + 1, {0.2 * i, 0.2 * j, 0}});
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                fe::ShellData d;
                d.id = j * n + i + 1;
                const int a = j * (n + 1) + i;
                d.nodes = {a, a + 1, a + n + 2, a + n + 1};
                d.thickness = 0.1;
                m.elements.push_back(std::make_unique<fe::ShellElement>(d));
            }
        for (int node = 0; node < static_cast<int>(m.nodes.size()); ++node)
            if (node % (n + 1) == 0 || node % (n + 1) == n || node <= n || node >= n * (n + 1)) {
                fe::Support s;
                s.node = node;
                s.fixed = {true, true, true, false, false, false};
                m.supports.push_back(s);
            }
        m.loadCases.resize(1);
        m.loadCases[0].name = "Point";
        m.loadCases[0].nodalLoads.push_back({(n / 2) * (n + 1) + n / 3, fe::UZ, -1.0});
        m.options.solver = kind;
        return m;
    };
    const SolveRun direct = Solve(plate(SolverKind::Direct));
    const SolveRun iterative = Solve(plate(SolverKind::Iterative));
    EXPECT_TRUE(iterative.stats.iterative) << iterative.log;
    ExpectSameResults(iterative.results, direct.results);
}

// The load cases are solved together, four at a time: six cases here (two groups), one without
// loads and one with loads 1e152 times the others' among them, each as the direct solver gives it.
TEST(IterativeSolver, LoadCasesSolvedTogetherGiveTheDirectAnswers)
{
    auto model = [](SolverKind kind) {
        fe::Model m = Cantilever(kind);
        const fe::LoadCase shear = m.loadCases[0];
        m.loadCases.push_back({});
        m.loadCases.back().name = "Empty";
        m.loadCases.push_back(shear);
        m.loadCases.back().name = "Huge";
        for (auto& l : m.loadCases.back().nodalLoads)
            l.value *= 1e152;
        m.loadCases.push_back(shear);
        m.loadCases.back().name = "Shear twice";
        for (auto& l : m.loadCases.back().nodalLoads)
            l.value *= 2;
        m.loadCases.push_back(m.loadCases[1]);
        m.loadCases.back().name = "Lateral again";
        return m;
    };
    const SolveRun direct = Solve(model(SolverKind::Direct));
    const SolveRun iterative = Solve(model(SolverKind::Iterative));
    EXPECT_TRUE(iterative.stats.iterative) << iterative.log;
    ExpectSameResults(iterative.results, direct.results);
    for (const fe::LoadSetResult& c : iterative.results.cases)
        EXPECT_NE(iterative.log.find(c.name + ": "), std::string::npos) << iterative.log;
    const auto& empty = iterative.results.cases[2].displacements;
    EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](double u) { return u == 0; }));
    EXPECT_EQ(iterative.log.find("direct solver takes over"), std::string::npos) << iterative.log;

    // A later case whose loads cannot be formed (a moment on a brick's node, which has no
    // rotation) is refused as the direct solver refuses it, after the earlier cases' log lines.
    auto moment = [&](SolverKind kind) {
        fe::Model m = model(kind);
        m.loadCases[4].nodalLoads.push_back({m.loadCases[0].nodalLoads[0].node, fe::RX, 1.0});
        return m;
    };
    std::string directLog, iterativeLog;
    const std::string refused = Refusal(moment(SolverKind::Direct), &directLog);
    EXPECT_NE(refused.find("unstable"), std::string::npos) << refused;
    EXPECT_EQ(Refusal(moment(SolverKind::Iterative), &iterativeLog), refused);
    EXPECT_NE(iterativeLog.find("load case Huge: "), std::string::npos) << iterativeLog;
}

// A block of bricks of the given size, clamped at x = 0, a shear on its far face.
fe::Model ClampedBlock(int nx, int ny, int nz, SolverKind kind)
{
    const shelltest::BrickBlock block {nx, ny, nz};
    fe::Model m;
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    block.AddTo(m, 0.1, 0.1, 0.1);
    m.loadCases.resize(1);
    m.loadCases[0].name = "Shear";
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j) {
            fe::Support s;
            s.node = block.Node(0, j, k);
            s.fixed.fill(true);
            m.supports.push_back(s);
            m.loadCases[0].nodalLoads.push_back({block.Node(nx, j, k), fe::UZ, -1.0});
        }
    m.options.solver = kind;
    return m;
}

// The automatic choice, from the measurements (bench/solids): models of bricks alone, of fair
// shape and compressible, whose direct factor would fill in at least kIterativeFill times the
// matrix (compact solids: slender ones factorise quickly), or kIterativeLargeFill times in large
// models that are not long.
TEST(IterativeSolver, AutomaticChoiceTakesCompactModelsOfFairBricksOnly)
{
    constexpr std::size_t M = 1000000;  // entries of the matrix
    constexpr long large = fe::kIterativeLargeEquations;
    struct Case {
        const char* what;
        fe::IterativeSolverCase model;
        bool iterative;
    } cases[] = {
        {"cube of 50^3 bricks", {390150, 125000, 125000, 1, 0.2, 1, 40 * M, M}, true},
        {"cube of 30^3 bricks", {86490, 27000, 27000, 1, 0.2, 1, 26 * M, M}, true},
        {"cube of 24^3 bricks", {45000, 13824, 13824, 1, 0.2, 1, 21 * M, M}, true},
        {"cube of 22^3 bricks", {34914, 10648, 10648, 1, 0.2, 1, 19 * M, M}, false},
        {"at the fill", {86490, 27000, 27000, 1, 0.2, 1, 20 * M, M}, true},
        {"just below it", {86490, 27000, 27000, 1, 0.2, 1, 20 * M - 1, M}, false},
        {"cantilever eight times as long as wide", {92160, 27000, 27000, 1, 0.2, 8, 19 * M, M}, true},
        {"slab, large", {98820, 28800, 28800, 1, 0.2, 1, 18 * M + M / 5, M}, true},
        {"large, at the lower fill", {large, 27000, 27000, 1, 0.2, 8, 18 * M, M}, true},
        {"large, just below it", {large, 27000, 27000, 1, 0.2, 8, 18 * M - 1, M}, false},
        {"just below the large size", {large - 1, 27000, 27000, 1, 0.2, 8, 19 * M, M}, false},
        {"large, at the slenderness", {large, 27000, 27000, 1, 0.2, 20, 19 * M, M}, true},
        {"large and long", {460800, 135000, 135000, 1, 0.2, 40, 19 * M + 4 * M / 5, M}, false},
        {"long, at the fill", {460800, 135000, 135000, 1, 0.2, 40, 20 * M, M}, true},
        {"slender cantilever", {36300, 10000, 10000, 1, 0.2, 10, 13 * M, M}, false},
        {"at the size", {fe::kIterativeEquations, 10000, 10000, 1, 0.2, 1, 30 * M, M}, true},
        {"below the size", {fe::kIterativeEquations - 1, 10000, 10000, 1, 0.2, 1, 30 * M, M}, false},
        {"not ordered", {86490, 27000, 27000, 1, 0.2, 1, 0, M}, false},
        {"no matrix", {86490, 27000, 27000, 1, 0.2, 1, 0, 0}, false},
        {"bricks with a few members", {400000, 125000, 125010, 1, 0.2, 1, 40 * M, M}, false},
        {"bricks of 50:1", {400000, 125000, 125000, 50, 0.2, 1, 40 * M, M}, false},
        {"bricks of 5:1", {400000, 125000, 125000, 5, 0.2, 1, 40 * M, M}, true},
        {"Poisson's ratio 0.49", {400000, 125000, 125000, 1, 0.49, 1, 40 * M, M}, false},
        {"large plate of shells", {540000, 0, 90000, 1, 0, 1, 40 * M, M}, false},
        {"no elements", {400000, 0, 0, 1, 0, 1, 40 * M, M}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fe::IterativeSolverSuits(c.model), c.iterative) << c.what;

    // Whole runs: a compact block (104,544 equations, a factor some 28 times the matrix) goes to
    // the iterative solver once the ordering has told its fill (the answers are compared above),
    // and so does a large cantilever eight times as long as wide (92,160, 19 times); a slender
    // one (36,300, 13 times) stays with the direct solver; so does a small one.
    const SolveRun compact = Solve(ClampedBlock(32, 32, 32, SolverKind::Automatic));
    EXPECT_TRUE(compact.stats.iterative) << compact.log;
    EXPECT_NE(compact.log.find("times the matrix's entries: the iterative solver is chosen"), std::string::npos)
        << compact.log;
    const SolveRun longer = Solve(ClampedBlock(120, 15, 15, SolverKind::Automatic));
    EXPECT_TRUE(longer.stats.iterative) << longer.log;
    const SolveRun slender = Solve(ClampedBlock(100, 10, 10, SolverKind::Automatic));
    EXPECT_FALSE(slender.stats.iterative) << slender.log;
    EXPECT_EQ(slender.log.find("iterative"), std::string::npos) << slender.log;
    EXPECT_FALSE(Solve(Cantilever(SolverKind::Automatic)).stats.iterative);
}

// The model's slenderness, which the choice looks at, by its principal extents: a bar ten times
// as long as wide reads 10 however it is turned, a square slab 1.
TEST(IterativeSolver, SlendernessOfAModelIsItsLengthOverItsWidthHoweverItLies)
{
    auto bar = [](int nx, int ny, int nz, double turn) {
        std::vector<fe::Vec3> points;
        const double c = std::cos(turn), s = std::sin(turn);
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const double x = i + 0.5, y = j + 0.5, z = k + 0.5;
                    // Turned about z, then about x.
                    const double x1 = c * x - s * y, y1 = s * x + c * y;
                    points.push_back({x1, c * y1 - s * z, s * y1 + c * z});
                }
        return points;
    };
    // n points a unit apart spread as (n^2 - 1) / 12.
    auto ratio = [](double n, double m) { return std::sqrt((n * n - 1) / (m * m - 1)); };
    EXPECT_NEAR(fe::Slenderness(bar(100, 10, 10, 0)), ratio(100, 10), 1e-9);
    EXPECT_NEAR(fe::Slenderness(bar(100, 10, 10, 0.7)), ratio(100, 10), 1e-9);
    EXPECT_NEAR(fe::Slenderness(bar(60, 60, 8, 0.3)), 1, 1e-9);
    EXPECT_NEAR(fe::Slenderness(bar(40, 20, 20, 1.1)), ratio(40, 20), 1e-9);
    EXPECT_NEAR(fe::Slenderness(bar(30, 10, 3, 0.4)), ratio(30, 10), 1e-9);  // the middle extent counts
    EXPECT_EQ(fe::Slenderness(bar(50, 1, 1, 0.2)), HUGE_VAL);  // a line of points
    EXPECT_EQ(fe::Slenderness({}), 1);
    EXPECT_EQ(fe::Slenderness(std::vector<fe::Vec3>(5, fe::Vec3 {1, 2, 3})), 1);
}

}  // namespace
