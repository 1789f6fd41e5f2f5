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
#include <sstream>
#include <string>
#include <thread>

#include "libs/zelFEM/solver/FeStaticSolver.h"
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

// The solver's message-passing library starts no helper process and opens no X display (with
// tests, and other programs, starting and closing X servers beside it, either could end it).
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

TEST(IterativeSolver, AutomaticChoiceTakesLargeModelsOfBricks)
{
    struct Case {
        const char* what;
        long equations, bricks, elements;
        bool iterative;
    } cases[] = {
        {"large block of bricks", 90000, 27000, 27000, true},
        {"bricks with a few members", 90000, 27000, 29000, true},
        {"small block of bricks", 20000, 6000, 6000, false},
        {"large plate of shells", 540000, 0, 90000, false},
        {"bricks and shells alike", 90000, 10000, 20000, false},
        {"no elements", 90000, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fe::IterativeSolverSuits(c.equations, c.bricks, c.elements), c.iterative) << c.what;
}

}  // namespace
