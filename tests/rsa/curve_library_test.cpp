// The spectra library file and the spectrum rules the analysis checks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "libs/zelFEM/RsaCurveLibrary.h"
#include "libs/zelFEM/RsaCurve.h"
#include "tests/support/Sandbox.h"

namespace fs = std::filesystem;
using trelvo::test::Sandbox;

namespace {

// Feeds hand-made spectra, lists of (period, acceleration) pairs, through the point checks, the
// interpolation and the library class, and compares the answers with fixed texts, numbers and
// indexes. Library tests that touch the disk create a Sandbox first and keep their files under it.
// Lookups and name searches work on spectra held in memory only.
pqSpectrum Make(const std::string& name, std::vector<std::pair<double, double>> points)
{
    pqSpectrum s;
    s.Name = name;
    s.Points = std::move(points);
    return s;
}

void Write(const fs::path& p, const std::string& text)
{
    std::ofstream(p) << text;
}

TEST(Spectrum, FaultsNameThePoint)
{
    // Comparisons with NaN are false, so a test such as x < 0 would let it pass. The NaN period
    // must be reported as not finite, not as out of order.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<std::pair<double, double>> points;
        const char* fault;
    } cases[] = {
        {{{0, 1}, {1, 2}}, ""},
        {{{0, 1}}, "at least 2 points are needed (it has 1)"},
        {{{0, 1}, {1, 2}, {0.5, 1}}, "periods must increase (point 3)"},
        {{{0, 1}, {0, 1}}, "periods must increase (point 2)"},
        {{{-1, 1}, {1, 2}}, "periods must be finite and not negative (point 1)"},
        {{{0, 1}, {1, -0.1}}, "accelerations must be finite and not negative (point 2)"},
        {{{0, 1}, {1, nan}}, "accelerations must be finite and not negative (point 2)"},
        {{{0, 1}, {nan, 1}}, "periods must be finite and not negative (point 2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpectrumFault(Make("s", c.points)), c.fault);
}

TEST(Spectrum, InterpolatesLinearlyAndHoldsTheEnds)
{
    const pqSpectrum s = Make("s", {{0.2, 1.0}, {0.5, 2.5}, {1.0, 0.5}});
    // Starts as true so that the first EXPECT_FALSE proves the call clears the flag itself. At 0.3
    // the value is 1.0 + 1.5 * 0.1 / 0.3 = 1.5; at 0.75, halfway down the second segment, it is
    // 1.5 again.
    bool outside = true;
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 0.3, &outside), 1.5);
    EXPECT_FALSE(outside);
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 0.75, &outside), 1.5);
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 0.5, &outside), 2.5);
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 0.1, &outside), 1.0);
    EXPECT_TRUE(outside);
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 3.0, &outside), 0.5);
    EXPECT_TRUE(outside);
}

TEST(Spectrum, BuiltInDesignShape)
{
    const pqSpectrum s = DesignShapeSpectrum();
    EXPECT_EQ(SpectrumFault(s), "");
    // The ordinates rise from 0.4 to a plateau of 1.0, then fall: 0.3 is 0.6 / 2 and the last
    // value is 0.6 * 8 / 10^2 = 0.048.
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 0.0), 0.4);
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 0.12), 1.0);
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 0.6), 1.0);
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 2.0), 0.3);
    EXPECT_DOUBLE_EQ(SpectrumOrdinate(s, 10.0), 0.6 * 8 / 100);
    EXPECT_EQ(SpectrumFault(FlatSpectrum()), "");
}

TEST(SpectraLibrary, MissingFileStartsWithTheBuiltIns)
{
    Sandbox box("spectra_missing");
    const std::string path = GetSpectrumFileName();
    EXPECT_EQ(fs::path(path), box.DataDir() / "spectra.txt");
    CResponseSpectrumManager lib;
    // A missing file counts as success: the load returns 1, fills the list with the two built-in
    // spectra and leaves a file on disk.
    ASSERT_EQ(lib.LoadFile(path), 1) << lib.LastError();
    EXPECT_TRUE(fs::exists(path));
    ASSERT_EQ(lib.GetSpectra().size(), 2u);
    EXPECT_EQ(lib.GetSpectra()[0], FlatSpectrum());
    EXPECT_EQ(lib.GetSpectra()[1], DesignShapeSpectrum());
}

TEST(SpectraLibrary, RoundTrip)
{
    Sandbox box("spectra_roundtrip");
    const std::string path = (box.Root() / "lib.txt").string();
    CResponseSpectrumManager lib;
    // Spaces and quotes in the name and a period with ten decimals must survive being written as
    // text.
    pqSpectrum a = Make("Site A \"soft\"", {{0, 0.3}, {0.3333333333, 2.5}});
    a.bBuiltIn = 1;
    lib.SetSpectra({a, Make("B", {{0, 1}, {4, 0}})});
    ASSERT_EQ(lib.SaveFile(path), 1);
    CResponseSpectrumManager back;
    ASSERT_EQ(back.LoadFile(path), 1) << back.LastError();
    EXPECT_EQ(back.GetSpectra(), lib.GetSpectra());
}

TEST(SpectraLibrary, DamagedFileNamesTheLineAndKeepsTheLibrary)
{
    Sandbox box("spectra_damaged");
    const fs::path path = box.Root() / "lib.txt";
    // The text holds a name, then a line with flag and point count, then one pair per line. In the
    // second case 3 points are promised but the text ends after 2, so the last line read, 4, is
    // reported.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"A\n0 2\n0 1\n1 x\n", "line 4: expected a period and an acceleration"},
        {"A\n0 3\n0 1\n1 1\n", "line 4: spectrum 'A' ends after 2 of 3 points"},
        {"A\n0 2\n0 1\n1 1 7\n", "line 4: expected a period and an acceleration"},
        {"A\n0 2\n1 1\n0 1\n", "line 4: spectrum 'A': periods must increase (point 2)"},
        {"A\n0\n", "line 2: expected the built-in flag and the number of points"},
    };
    for (const Case& c : cases) {
        CResponseSpectrumManager lib;
        lib.SetSpectra({FlatSpectrum()});
        Write(path, c.text);
        EXPECT_EQ(lib.LoadFile(path.string()), 0) << c.text;
        EXPECT_EQ(lib.LastError(), path.string() + ", " + c.error);
        // The spectrum set before the load is still there, so a failed load does not empty the
        // list.
        EXPECT_EQ(lib.GetSpectra().size(), 1u);
    }
}

TEST(SpectraLibrary, CheckSpectrumWantsTheSameNameAndPoints)
{
    CResponseSpectrumManager lib;
    lib.SetSpectra({Make("A", {{0, 1}, {1, 1}}), Make("Site", {{0, 1}, {2, 1}}), Make("site", {{0, 1}, {1, 1}})});
    // Names match without regard to case, but the points must agree too: "Site" at index 1 ends at
    // period 2, so the search goes on to index 2. A difference of 1e-7 already gives -1.
    EXPECT_EQ(lib.CheckSpectrum(Make("SITE", {{0, 1}, {1, 1}})), 2);
    EXPECT_EQ(lib.CheckSpectrum(Make("a", {{0, 1}, {1, 1}})), 0);
    EXPECT_EQ(lib.CheckSpectrum(Make("A", {{0, 1}, {1, 1.0000001}})), -1);
    EXPECT_EQ(lib.CheckSpectrum(Make("B", {{0, 1}, {1, 1}})), -1);
}

TEST(SpectraLibrary, FindUniqueSpectrumName)
{
    std::vector<pqSpectrum> list {Make("Site", {}), Make("site (2)", {})};
    EXPECT_EQ(CResponseSpectrumManager::FindUniqueSpectrumName(list, "Other"), "Other");
    // Both "Site" and "site (2)" block the request despite their case, so 3 is the first free
    // number, added to the spelling asked for.
    EXPECT_EQ(CResponseSpectrumManager::FindUniqueSpectrumName(list, "SITE"), "SITE (3)");
    const std::string longName(127, 'x');
    list.push_back(Make(longName, {}));
    const std::string unique = CResponseSpectrumManager::FindUniqueSpectrumName(list, longName);
    // The suffix " (2)" takes 4 characters, so the base is cut from 127 to 123 and the result
    // stays at 127.
    EXPECT_EQ(unique, std::string(123, 'x') + " (2)");
    EXPECT_EQ(unique.size(), 127u);
    std::vector<pqSpectrum> full {Make("N", {})};
    // Takes each suffix from 2 to 9999; with none left the result is an empty name, which callers
    // must treat as failure.
    for (int k = 2; k <= 9999; ++k)
        full.push_back(Make("N (" + std::to_string(k) + ")", {}));
    EXPECT_EQ(CResponseSpectrumManager::FindUniqueSpectrumName(full, "N"), "");
}

}  // namespace
