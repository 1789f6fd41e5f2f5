// Square Shell4 plates, whose symmetry gives pairs of equal modes and, when free, six rigid-body
// modes: the Lanczos search with its count of the eigenvalues below the highest mode lists every
// mode as often as the dense solve of the same stiffness and mass does.
#include <sstream>
#include <string>

#include "modal_fixture.h"

namespace {

// A thin steel plate, 1 m square, 10 mm thick, in kN, m and t: its in-plane stiffness is so much
// above its bending stiffness that a shift scaled by the stiffness falls among the lowest modes.
modal::Model SteelPlate(int n, bool pinned, double thickness = 0.01)
{
    modal::Model md;
    md.Material(2e8, 0.3, 78.5 / 9.80665);
    modal::Plate(md, n, 1, thickness);
    if (pinned)  // held across its plane along the edges; in its plane at two corners only
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                if (i == 0 || j == 0 || i == n || j == n)
                    md.Fix(j * (n + 1) + i, i == 0 && j == 0 ? "111000" : i == n && j == 0 ? "011000" : "001000");
    return md;
}

struct Solved {
    fe::EigenResults results;
    fe::EigenStatistics stats;
    std::string log;
};

// As the program runs it (its default tolerance), by Lanczos or densely.
Solved Modes(const modal::Model& md, int modes, bool dense)
{
    fe::EigenSolver s(md.m, md.mass);
    std::ostringstream log;
    s.SetLog(&log);
    fe::EigenOptions o;
    o.modes = modes;
    o.denseLimit = dense ? 1 << 20 : 0;
    Solved r {s.Run(o), {}, {}};
    r.stats = s.Statistics();
    r.log = log.str();
    return r;
}

// How many of the modes lie within a relative 1e-6 of mode j (itself included).
int Copies(const fe::EigenResults& r, size_t j)
{
    int c = 0;
    for (const fe::EigenMode& m : r.modes)
        if (std::abs(m.eigenvalue - r.modes[j].eigenvalue) <= 1e-6 * r.modes[j].eigenvalue)
            ++c;
    return c;
}

std::array<double, 3> MassSums(const fe::EigenResults& r)
{
    std::array<double, 3> sum {};
    for (const fe::EigenMode& m : r.modes)
        for (int d = 0; d < 3; ++d)
            sum[d] += m.massRatio[d];
    return sum;
}

}  // namespace

TEST(ShellModes, PinnedSquarePlateListsEachRepeatedFrequencyAsOftenAsTheDenseSolve)
{
    const struct {
        int n, modes;
    } cases[] = {{6, 12}, {8, 3}, {10, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE("plate " + std::to_string(c.n) + ", modes " + std::to_string(c.modes));
        const modal::Model md = SteelPlate(c.n, true);
        const Solved lanczos = Modes(md, c.modes, false), dense = Modes(md, c.modes, true);
        ASSERT_EQ(lanczos.results.modes.size(), static_cast<size_t>(c.modes));
        ASSERT_EQ(dense.results.modes.size(), static_cast<size_t>(c.modes));
        int pairs = 0;
        for (size_t j = 0; j < dense.results.modes.size(); ++j) {
            const double f = modal::Hz(dense.results.modes[j]);
            EXPECT_NEAR(modal::Hz(lanczos.results.modes[j]), f, 1e-6 * f) << "mode " << j + 1;
            pairs += Copies(dense.results, j) == 2;
        }
        if (c.modes > 2) {
            EXPECT_GE(pairs, 2);  // the plate's (1, 2) and (2, 1) modes at least
        }
        EXPECT_GT(lanczos.stats.sturmCount, 0);
        EXPECT_EQ(lanczos.log.find(" lie below "), std::string::npos) << lanczos.log;
        EXPECT_NE(lanczos.log.find("equations, shift 0\n"), std::string::npos) << lanczos.log;
    }
}

TEST(ShellModes, FreePlateListsItsSixRigidBodyModes)
{
    const struct {
        int n, modes;
    } cases[] = {{6, 12}, {8, 6}, {8, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("plate " + std::to_string(c.n) + ", modes " + std::to_string(c.modes));
        const modal::Model md = SteelPlate(c.n, false);
        const Solved lanczos = Modes(md, c.modes, false), dense = Modes(md, c.modes, true);
        for (const Solved* run : {&lanczos, &dense}) {
            SCOPED_TRACE(run == &dense ? "dense" : "Lanczos");
            const fe::EigenResults& r = run->results;
            ASSERT_EQ(r.modes.size(), static_cast<size_t>(c.modes));
            // The lowest elastic mode of this plate lies near 32 Hz.
            for (int j = 0; j < std::min(c.modes, 6); ++j)
                EXPECT_LT(modal::Hz(r.modes[j]), 1e-3) << "mode " << j + 1;
            if (c.modes > 6) {
                EXPECT_GT(modal::Hz(r.modes[6]), 30.0);
            }
            // Six rigid-body modes carry all the mass along each axis.
            if (c.modes >= 6) {
                for (double sum : MassSums(r))
                    EXPECT_NEAR(sum, 1.0, 1e-6);
            }
            EXPECT_EQ(run->log.find(" lie below "), std::string::npos) << run->log;
        }
        for (int j = 6; j < c.modes; ++j) {
            const double f = modal::Hz(dense.results.modes[j]);
            EXPECT_NEAR(modal::Hz(lanczos.results.modes[j]), f, 1e-6 * f) << "mode " << j + 1;
        }
    }
}

// A plate of 1 mm: a shift scaled by the stiffness would lie ten times above the lowest elastic
// eigenvalue, where rigid-body and elastic modes crowd together; the run shifts by a hundredth
// of that eigenvalue instead, and still tells the six rigid-body modes from the elastic ones.
TEST(ShellModes, ThinFreePlateShiftsBelowItsLowestElasticMode)
{
    const modal::Model md = SteelPlate(8, false, 0.001);
    const Solved lanczos = Modes(md, 9, false), dense = Modes(md, 9, true);
    ASSERT_EQ(lanczos.results.modes.size(), 9u);
    const double lowest = dense.results.modes[6].eigenvalue;
    for (int j = 0; j < 6; ++j)
        EXPECT_LT(lanczos.results.modes[j].eigenvalue, 1e-6 * lowest) << "mode " << j + 1;
    for (int j = 6; j < 9; ++j) {
        const double f = modal::Hz(dense.results.modes[j]);
        EXPECT_NEAR(modal::Hz(lanczos.results.modes[j]), f, 1e-6 * f) << "mode " << j + 1;
    }
    for (double sum : MassSums(lanczos.results))
        EXPECT_NEAR(sum, 1.0, 1e-6);
    const size_t at = lanczos.log.find("equations, shift ");
    ASSERT_NE(at, std::string::npos) << lanczos.log;
    const double shift = std::stod(lanczos.log.substr(at + 17));
    EXPECT_LT(shift, 0);
    EXPECT_NEAR(-shift, 1e-2 * lowest, 1e-4 * lowest);
}
