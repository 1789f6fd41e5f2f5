// Response spectrum analysis of a square Shell4 plate, n x n elements (300 x 300: about
// 540,000 DOF), simply supported along its edges, with self mass: the frequency run, the modal
// responses for 3 directions, then the static run that solves the 3 x modes inertia force sets
// and combines them (CQC). Prints the time of each step and the peak memory.
// Usage: rsa_bench [n] [modes]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/RsaCurve.h"

namespace {

// Builds a meshed square plate and times three dependent steps on it: the frequency run, the modal
// responses derived from its modes, and the static run that uses those responses. All the steps
// work on one CpqStruct and leave their results in it, so their order is fixed. Seconds measures
// from a start point that main resets before each step. An exception in any step ends the run with
// exit status 1.
double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BuildPlate(CpqStruct& m, int n)
{
    const double a = 360.0;
    m.VerticalAxis = 1;
    pqMat mat;
    mat.Id = 1;
    mat.E = 4e6;
    mat.Poisson = 0.2;
    mat.Density = 0.0868;
    m.Materials = {mat};
    pqThick t;
    t.Id = 1;
    t.fThick = 8;
    m.Thicknesses = {t};
    // Ids are 1-based, row by row along x, with n + 1 nodes in a row. At n = 300 that makes 301 *
    // 301 = 90,601 nodes, and at six DOF each 543,606.
    auto id = [&](int i, int j) { return j * (n + 1) + i + 1; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            pqNd nd;
            nd.Id = id(i, j);
            nd.x = a * i / n;
            nd.y = a * j / n;
            m.Nodes.push_back(nd);
            // The single test with || gives a corner node one support, although it lies on two
            // edges.
            if (i == 0 || j == 0 || i == n || j == n) {
                pqSupt s;
                s.Id = nd.Id;
                // Holds the three translations and leaves the three rotations free, which makes
                // the edges simply supported.
                std::snprintf(s.Restraint, sizeof s.Restraint, "%s", "111000");
                m.Supports.push_back(s);
            }
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            pqShell4 e;
            e.Id = j * n + i + 1;
            // Corners go round the element in order. At n = 300 the first element has nodes 1, 2,
            // 303, 302; swapping the last two would cross its sides.
            e.Nodes[0] = id(i, j);
            e.Nodes[1] = id(i + 1, j);
            e.Nodes[2] = id(i + 1, j + 1);
            e.Nodes[3] = id(i, j + 1);
            m.Shell4s.push_back(e);
        }
    pqLoadComb c;
    c.Label = "E";
    c.RsFactor = 1;
    m.LoadCombinations = {c};
    // Called after the list is replaced, so that the model takes up the new combination before any
    // analysis runs.
    m.OnLoadCombinationsChanged();
    m.GravitySettings.Direction = 2;
    m.GravitySettings.Multiplier = -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 300;
    const int modes = argc > 2 ? std::atoi(argv[2]) : 12;
    CpqStruct m;
    BuildPlate(m, n);
    // This is the number of modes asked for. The line printed after the frequency run takes its
    // count from EigenResults, so a shortfall would show there.
    m.FrequencyOptions.EigenNumber = modes;
    pqResponseSpectrumSettings& rs = m.ResponseSpectrumSettings;
    for (int d = 0; d < 3; ++d)
        rs.Spectra[d] = DesignShapeSpectrum();
    rs.Setting4 = rs.Setting5 = rs.Setting6 = 1;
    std::printf("Shell4 plate %d x %d: %zu nodes, %d modes, 3 directions\n", n, n, m.Nodes.size(), modes);
    try {
        auto t0 = std::chrono::steady_clock::now();
        m.ExecuteFrequency(false);
        std::printf("frequency analysis %.2f s (%zu modes)\n", Seconds(t0), m.EigenResults.size());
        t0 = std::chrono::steady_clock::now();
        // Needs the modes of the frequency run, and has to come before the static run, which
        // solves the inertia force sets. With 12 entries in ResponseSpectrumResults the count
        // printed below is 3 * 12 = 36.
        m.ConvertInertiaForces();
        std::printf("modal responses %.2f s\n", Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        m.ExecuteStatic();
        std::printf("static run with %zu inertia force sets and their combination %.2f s\n",
                    3 * m.ResponseSpectrumResults.size(), Seconds(t0));
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("base shears %.6g %.6g %.6g\n", m.ResponseSpectrumBaseShear[0], m.ResponseSpectrumBaseShear[1],
                m.ResponseSpectrumBaseShear[2]);
    // Kilobytes divided twice by 1024 give GiB.
    std::printf("peak memory %.2f GiB\n", ru.ru_maxrss / 1024.0 / 1024.0);
    return 0;
}
