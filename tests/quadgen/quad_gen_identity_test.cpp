// The generator's meshes of 3,600 random polygons (and a few circles), one fingerprint each,
// compared with the fingerprints kept in data/random_meshes.txt: a change that is meant to
// make the generator faster must leave every mesh exactly as it was. With
// TRELVO_WRITE_MESH_FINGERPRINTS set the file is written instead (only when a change of the
// meshes is intended).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qg_fixture.h"

namespace qgtest {
namespace {

constexpr int kPolygons = 3600;

uint64_t Mix(uint64_t h, uint64_t v)
{
    for (int k = 0; k < 8; ++k) {
        h ^= (v >> (8 * k)) & 0xff;
        h *= 1099511628211ull;
    }
    return h;
}

// Node coordinates to 1e-9, then the elements' nodes, then the counts and the return code.
uint64_t Fingerprint(const Mesh& m)
{
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, static_cast<uint64_t>(m.ok));
    h = Mix(h, static_cast<uint64_t>(m.num_nodes()));
    h = Mix(h, static_cast<uint64_t>(m.num_elements()));
    for (int i = 1; i <= m.num_nodes(); ++i) {
        h = Mix(h, static_cast<uint64_t>(std::llround(m.nodes[i].u * 1e9)));
        h = Mix(h, static_cast<uint64_t>(std::llround(m.nodes[i].v * 1e9)));
    }
    for (int e = 1; e <= m.num_elements(); ++e)
        for (int k = 0; k < 4; ++k)
            h = Mix(h, static_cast<uint64_t>(m.elements[e].nodes[k]));
    return h;
}

// Star-shaped polygons of 3 to 12 corners at random radii and angles, random divisions per
// side (an even total); every 60th a circle of two arcs instead.
Mesh RandomMesh(int index)
{
    std::mt19937 random(1000 + index);
    std::uniform_real_distribution<double> unit(0, 1);
    Fixture f;
    if (index % 60 == 59) {
        f.point("A", 1, 0);
        f.point("B", -1, 0);
        f.point("C", 0, 0);
        const int steps = 4 + static_cast<int>(unit(random) * 40);
        f.arc("C1", "A", "B", "C", true, steps);
        f.arc("C2", "B", "A", "C", true, steps);
        f.subregion("S", {"C1", "C2"}, unit(random) * 0.4);
        return f.run();
    }
    const int n = 3 + static_cast<int>(unit(random) * 10);
    std::vector<trelvo::test::Corner> corners;
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(6.283185307179586 * (i + 0.2 + 0.6 * unit(random)) / n);
    for (double a : angles) {
        const double r = 0.5 + unit(random);
        corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<int> steps;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        steps.push_back(1 + static_cast<int>(unit(random) * 12));
        total += steps.back();
    }
    if (total % 2)
        ++steps[0];
    const std::vector<std::string> sides = f.polygon(corners, steps);
    f.subregion("S", sides, unit(random) * 0.4);
    return f.run();
}

std::string DataFile() { return std::string(TRELVO_TEST_DATA_DIR) + "/data/random_meshes.txt"; }

std::vector<uint64_t> KeptFingerprints()
{
    std::ifstream in(DataFile());
    std::vector<uint64_t> kept;
    std::string line;
    while (std::getline(in, line))
        kept.push_back(std::stoull(line, nullptr, 16));
    return kept;
}

// In six parts, so that a parallel test run spreads them.
constexpr int kParts = 6;

class QuadGenIdentity : public testing::TestWithParam<int> {};

TEST_P(QuadGenIdentity, RandomPolygonsMeshAsBefore)
{
    MessageCapture quiet;
    const int first = GetParam() * kPolygons / kParts, last = (GetParam() + 1) * kPolygons / kParts;
    if (std::getenv("TRELVO_WRITE_MESH_FINGERPRINTS")) {
        if (GetParam() != 0)
            GTEST_SKIP() << "part 0 writes the file";
        std::ofstream out(DataFile());
        for (int i = 0; i < kPolygons; ++i)
            out << std::hex << Fingerprint(RandomMesh(i)) << '\n';
        GTEST_SKIP() << "fingerprints written";
    }
    const std::vector<uint64_t> kept = KeptFingerprints();
    ASSERT_EQ(kept.size(), static_cast<size_t>(kPolygons)) << DataFile();
    int changed = 0;
    for (int i = first; i < last; ++i)
        if (Fingerprint(RandomMesh(i)) != kept[i] && ++changed <= 10)
            ADD_FAILURE() << "the mesh of polygon " << i << " changed";
    EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, QuadGenIdentity, testing::Range(0, kParts));

}  // namespace
}  // namespace qgtest
