// The simply supported square Shell4 plate (a = 1, t = 0.01, E = 1e7, nu = 0.3, uniform pressure
// 1) of ccx_plate.py, n x n elements, through the batch program: the model file is written,
// read, solved and its text results written by a child process, timed by wall clock with its
// peak memory; with --ccx, CalculiX on the same plate right after it (its input from
// ccx_plate.py). Modes: quiet (as the machine is), --loaded (a busy loop on every core for the
// length of each run) and --pair (two copies of our run at once under that busy load, with the
// slowdown against a quiet run). Prints the load average with every figure. --repeat k runs
// ours and CalculiX alternately k times and ends with the median of each and their ratio: on a
// shared machine single runs differ by more than the change being measured, and the slowest of
// ours against the best (its steadiness), split into the processor time of our runs and the wall
// time per processor second. --control adds, after each of our runs and under the same load, a
// fixed piece of arithmetic, a fixed reading of memory and fixed products of dense blocks by the
// BLAS on every core: how steady the machine itself was.
// Usage: plate_batch_bench [--ccx] [--loaded] [--pair] [--control] [--repeat k] [--dir D] n...

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

namespace fs = std::filesystem;

namespace {

constexpr double kA = 1.0, kT = 0.01, kE = 1e7, kNu = 0.3, kQ = 1.0;

int CentreNode(int n) { return (n / 2) * (n + 1) + n / 2 + 1; }

void WritePlate(int n, const std::string& path) {
    CpqStruct m;
    pqMat mat;
    mat.Id = 1;
    mat.E = kE;
    mat.Poisson = kNu;
    m.Materials = {mat};
    pqThick t;
    t.Id = 1;
    t.fThick = kT;
    m.Thicknesses = {t};
    auto id = [&](int i, int j) { return j * (n + 1) + i + 1; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            pqNd nd;
            nd.Id = id(i, j);
            nd.x = kA * i / n;
            nd.y = kA * j / n;
            m.Nodes.push_back(nd);
            const bool edge = i == 0 || j == 0 || i == n || j == n;
            if (!edge) continue;
            // As the peer's input: the edges held vertically, node 1 in x and y, node n + 1 in y.
            pqSupt s;
            s.Id = nd.Id;
            const char* code = nd.Id == 1 ? "111000" : nd.Id == n + 1 ? "011000" : "001000";
            std::snprintf(s.Restraint, sizeof s.Restraint, "%s", code);
            m.Supports.push_back(s);
        }
    pqLoadCase lc;
    lc.Id = 1;
    lc.Label = "Pressure";
    m.LoadCases = {lc};
    m.CaseLoads.resize(1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            pqShell4 e;
            e.Id = j * n + i + 1;
            e.Nodes[0] = id(i, j);
            e.Nodes[1] = id(i + 1, j);
            e.Nodes[2] = id(i + 1, j + 1);
            e.Nodes[3] = id(i, j + 1);
            m.Shell4s.push_back(e);
            pqShellLoad l;
            l.Id = e.Id;
            l.Direction = DIR_Z;
            l.Value = -kQ;
            m.CaseLoads[0].Shell4Loads.push_back(l);
        }
    pqLoadComb c;
    c.Label = "Pressure";
    c.Terms = {{"Pressure", 1.0}};
    m.LoadCombinations = {c};
    m.OnLoadCombinationsChanged();
    // The file's other sections as the example model has them.
    CpqStruct example;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    std::ifstream in(TRELVO_EXAMPLE_MODEL);
    ReadModelFile(in, example, extras, hooks);
    extras.CaseColors.resize(1);
    SaveModelFile(path, m, extras, hooks);
}

std::string Load() {
    double l[3] = {};
    getloadavg(l, 3);
    char b[64];
    std::snprintf(b, sizeof b, "load %.1f/%.1f", l[0], l[1]);
    return b;
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    double cpuSeconds = 0;  // user and system, all threads
    int status = -1;
};

pid_t Start(const std::vector<std::string>& args, const std::string& dir, const std::string& out) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) _exit(127);
        if (std::freopen((out + ".err").c_str(), "w", stderr) == nullptr) _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

Run Finish(pid_t pid, std::chrono::steady_clock::time_point t0) {
    Run r;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakMiB = ru.ru_maxrss / 1024.0;
    r.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec)
                   + 1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Run Execute(const std::vector<std::string>& args, const std::string& dir, const std::string& out) {
    auto t0 = std::chrono::steady_clock::now();
    return Finish(Start(args, dir, out), t0);
}

unsigned Cores()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// A busy loop on every core while it lives.
struct BusyLoad {
    std::vector<pid_t> pids;
    explicit BusyLoad(bool on) {
        if (!on) return;
        for (unsigned i = 0; i < Cores(); ++i) {
            pid_t p = fork();
            if (p == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the bench
                volatile unsigned long x = 0;
                for (;;) x = x + 1;
            }
            pids.push_back(p);
        }
    }
    ~BusyLoad() {
        for (pid_t p : pids) kill(p, SIGKILL);
        for (pid_t p : pids) waitpid(p, nullptr, 0);
    }
};

// Seconds by wall clock for piece(0) .. piece(count - 1) on a thread per core, handed out as
// threads come free (as the solver hands out its work); each piece returns a sum to be kept.
template <class Piece>
double OnEveryCore(long count, Piece piece)
{
    std::atomic<long> next {0};
    std::atomic<double> sink {0};
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < Cores(); ++t)
        threads.emplace_back([&] {
            double sum = 0;
            for (long i = next++; i < count; i = next++)
                sum += piece(i);
            sink = sink + sum;
        });
    for (std::thread& t : threads)
        t.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The same arithmetic on every core.
double ControlSeconds()
{
    return OnEveryCore(2400, [](long piece) {
        double sum = 0;
        for (long i = 0; i < 2000000; ++i)
            sum += std::sqrt(static_cast<double>(i ^ piece));
        return sum;
    });
}

// The same reading of memory on every core (a slice of 128 MB per core, summed again and
// again): most of a run is as bound by memory as by arithmetic. The slices are made afresh and
// freed after: a child forked while the bench holds them counts them in its peak memory.
double MemoryControlSeconds()
{
    const std::vector<std::vector<double>> slices(Cores(), std::vector<double>(std::size_t(16) << 20, 1.0));
    return OnEveryCore(160, [&slices](long pass) {
        double sum = 0;
        for (const double x : slices[pass % slices.size()])
            sum += x;
        return sum;
    });
}

extern "C" void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
                       const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
                       const int* ldc);

// The factorisation's own arithmetic on every core: products of 256 x 256 blocks by the BLAS,
// one thread a call. Vector arithmetic can slow on a shared host where scalar arithmetic does not.
double DenseControlSeconds()
{
    constexpr int kBlock = 256;
    static const std::vector<double> a(std::size_t(kBlock) * kBlock, 0.5);
    fe::SetBlasThreads(1);
    return OnEveryCore(4000, [](long) {
        thread_local std::vector<double> c(std::size_t(kBlock) * kBlock, 0.0);
        const int n = kBlock;
        const double one = 1, zero = 0;
        for (int i = 0; i < 4; ++i)
            dgemm_("N", "T", &n, &n, &n, &one, a.data(), &n, a.data(), &n, &zero, c.data(), &n);
        return c[0];
    });
}

// "Assembly a s, factorisation f s (k), ..." and "threads: t" from the run's log.
std::string SolverFigures(const std::string& log) {
    std::ifstream in(log);
    std::string line, times, threads;
    while (std::getline(in, line)) {
        if (auto a = line.find("Assembly "); a != std::string::npos && line.find("factorisation ") != std::string::npos)
            times = line.substr(a);
        if (auto t = line.find("threads: "); t != std::string::npos) threads = "threads " + line.substr(t + 9) + "; ";
    }
    return threads + times;
}

double OurDeflection(const std::string& txt, int n) {
    std::ifstream in(txt);
    std::string line;
    const std::string want = std::to_string(CentreNode(n)) + ",";
    std::getline(in, line);
    std::getline(in, line);
    std::getline(in, line);  // the count of the displacements
    while (std::getline(in, line))
        if (line.rfind(want, 0) == 0) {
            std::stringstream s(line);
            std::string v;
            for (int k = 0; k < 4 && std::getline(s, v, ','); ++k) {}
            return std::atof(v.c_str());
        }
    return NAN;
}

double PeerDeflection(const std::string& dat, int n) {
    std::ifstream in(dat);
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream s(line);
        long id;
        double ux, uy, uz;
        if (s >> id >> ux >> uy >> uz && id == CentreNode(n)) return uz;
    }
    return NAN;
}

double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The slowest against the best: how steady a figure was over the rounds.
double Spread(const std::vector<double>& v)
{
    if (v.empty())
        return NAN;
    const auto [best, slowest] = std::minmax_element(v.begin(), v.end());
    return *slowest / *best;
}

// Kirchhoff: w = 0.00406235 q a^4 / D at the centre.
double Exact() { return 0.00406235 * kQ * std::pow(kA, 4) / (kE * kT * kT * kT / (12 * (1 - kNu * kNu))); }

}  // namespace

int main(int argc, char** argv) {
    bool ccx = false, loaded = false, pair = false, control = false;
    int repeat = 1;
    std::string dir = (fs::temp_directory_path() / ("trelvo_plate_bench_" + std::to_string(getpid()))).string();
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--ccx") ccx = true;
        else if (a == "--loaded") loaded = true;
        else if (a == "--pair") pair = true;
        else if (a == "--control")
            control = true;
        else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
        else if (a == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::atoi(a.c_str()) > 0)
            sizes.push_back(std::atoi(a.c_str()));
        else {
            std::fprintf(
                stderr,
                "Usage: plate_batch_bench [--ccx] [--loaded] [--pair] [--control] [--repeat k] [--dir D] n...\n");
            return 2;
        }
    }
    if (sizes.empty()) sizes = {100, 200, 300, 400};
    fs::create_directories(dir);
    std::fflush(stdout);  // before the children copy the buffer
    const std::string program = TRELVO_BATCH_PROGRAM;
    const std::string peerScript = TRELVO_CCX_SCRIPT;
    std::printf("plate a/t = %.0f, exact centre deflection %.6g; %s\n", kA / kT, Exact(),
                loaded ? "loaded: a busy loop on every core" : "quiet");
    std::fflush(stdout);
    for (int n : sizes) {
        const std::string base = dir + "/plate" + std::to_string(n);
        WritePlate(n, base + ".trv");
        const std::vector<std::string> ours = {program, "/[batch]", "/[file]", base + ".trv"};
        if (pair) {
            const std::string load0 = Load();
            Run quiet = Execute(ours, dir, base + ".out");
            BusyLoad busy(true);
            auto t0 = std::chrono::steady_clock::now();
            pid_t a = Start(ours, dir, base + ".a.out");
            // The second copy works on its own file.
            fs::copy_file(base + ".trv", base + "b.trv", fs::copy_options::overwrite_existing);
            pid_t b = Start({program, "/[batch]", "/[file]", base + "b.trv"}, dir, base + ".b.out");
            Run ra = Finish(a, t0), rb = Finish(b, t0);
            std::printf("%dx%d pair: quiet %.2f s (%s); two copies under a busy loop per core: %.2f s and %.2f s "
                        "(slowdown %.2f, %.2f); %s\n",
                        n, n, quiet.seconds, load0.c_str(), ra.seconds, rb.seconds, ra.seconds / quiet.seconds,
                        rb.seconds / quiet.seconds, Load().c_str());
            std::printf("   copy a: %s\n   copy b: %s\n", SolverFigures(base + ".log").c_str(),
                        SolverFigures(base + "b.log").c_str());
            continue;
        }
        std::vector<double> oursTimes, oursCpu, peerTimes, oursMiB, peerMiB, controlTimes, memoryTimes, denseTimes;
        for (int round = 0; round < repeat; ++round) {
            std::string loadOurs, loadPeer;
            Run r, p;
            {
                BusyLoad busy(loaded);
                loadOurs = Load();
                r = Execute(ours, dir, base + ".out");
            }
            const double w = OurDeflection(base + ".trv.txt", n);
            std::printf("%dx%d ours: %.2f s, processor %.2f s, %.0f MiB, exit %d, centre %.6g (%+.2f %%), %s; %s\n", n,
                        n, r.seconds, r.cpuSeconds, r.peakMiB, r.status, w, 100 * (std::abs(w) / Exact() - 1),
                        loadOurs.c_str(), SolverFigures(base + ".log").c_str());
            std::fflush(stdout);
            oursTimes.push_back(r.seconds);
            oursCpu.push_back(r.cpuSeconds);
            oursMiB.push_back(r.peakMiB);
            if (control) {
                BusyLoad busy(loaded);
                controlTimes.push_back(ControlSeconds());
                memoryTimes.push_back(MemoryControlSeconds());
                denseTimes.push_back(DenseControlSeconds());
                std::printf("%dx%d control: arithmetic %.2f s, memory %.2f s, dense %.2f s\n", n, n,
                            controlTimes.back(), memoryTimes.back(), denseTimes.back());
                std::fflush(stdout);
            }
            if (!ccx) continue;
            const std::string inp = dir + "/ccx" + std::to_string(n);
            if (round == 0) Execute({"python3", peerScript, std::to_string(n), inp + ".inp"}, dir, inp + ".gen");
            {
                BusyLoad busy(loaded);
                loadPeer = Load();
                p = Execute({"ccx", "-i", "ccx" + std::to_string(n)}, dir, inp + ".out");
            }
            const double wp = PeerDeflection(inp + ".dat", n);
            std::printf("%dx%d CalculiX: %.2f s, %.0f MiB, exit %d, centre %.6g (%+.2f %%), %s; ours/peer: time %.2f, "
                        "memory %.2f\n",
                        n, n, p.seconds, p.peakMiB, p.status, wp, 100 * (std::abs(wp) / Exact() - 1), loadPeer.c_str(),
                        r.seconds / p.seconds, r.peakMiB / p.peakMiB);
            std::fflush(stdout);
            peerTimes.push_back(p.seconds);
            peerMiB.push_back(p.peakMiB);
        }
        if (repeat > 1) {
            std::printf("%dx%d median of %d: ours %.2f s, %.0f MiB, slowest/best %.2f", n, n, repeat, Median(oursTimes),
                        Median(oursMiB), Spread(oursTimes));
            // The same work every run: its processor time moves with the machine's speed, and the
            // wall time per processor second with how well the run used the cores it was given.
            std::vector<double> wallPerCpu;
            for (std::size_t i = 0; i < oursTimes.size(); ++i)
                wallPerCpu.push_back(oursTimes[i] / std::max(1e-9, oursCpu[i]));
            std::printf(" (processor time %.2f s, slowest/best %.2f; wall per processor second slowest/best %.2f)",
                        Median(oursCpu), Spread(oursCpu), Spread(wallPerCpu));
            if (control)
                std::printf("; control: arithmetic %.2f s, slowest/best %.2f, memory %.2f s, slowest/best %.2f, "
                            "dense %.2f s, slowest/best %.2f",
                            Median(controlTimes), Spread(controlTimes), Median(memoryTimes), Spread(memoryTimes),
                            Median(denseTimes), Spread(denseTimes));
            if (ccx)
                std::printf("; CalculiX %.2f s, %.0f MiB; ours/peer: time %.2f, memory %.2f", Median(peerTimes),
                            Median(peerMiB), Median(oursTimes) / Median(peerTimes), Median(oursMiB) / Median(peerMiB));
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
