// The steel design run over 10,000 W beams with 10 steel combinations of 11 stations each and a
// pool of 40 W shapes (5 passing sections kept per member); the forces are set by hand (kip,
// in), so only the design is timed. Usage: steel_design_bench [members] [table path]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelTools/pqSteelTable.h"

namespace {

const char* const Pool[40] = {"W8X10",  "W8X13",  "W8X18",  "W8X21",  "W8X24",  "W8X31",  "W10X12", "W10X15",
                              "W10X19", "W10X22", "W10X26", "W10X33", "W12X14", "W12X16", "W12X19", "W12X22",
                              "W12X26", "W12X30", "W12X35", "W12X40", "W14X22", "W14X26", "W14X30", "W14X34",
                              "W14X38", "W14X43", "W16X26", "W16X31", "W16X36", "W16X40", "W16X45", "W18X35",
                              "W18X40", "W18X46", "W18X50", "W18X55", "W21X44", "W21X50", "W24X55", "W24X62"};

}  // namespace

int main(int argc, char** argv)
{
    const int members = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::string table = argc > 2 ? argv[2] : TRELVO_STEEL_TABLE;
    constexpr int combinations = 10, stations = 11;
    CpqStruct m;
    m.SteelSectionTablePath = table;
    pqUnit kipIn;
    kipIn.UnitIds[UNIT_FORCE] = 16;
    kipIn.UnitIds[UNIT_MOMENT] = 23;
    kipIn.UnitIds[UNIT_STRESS] = 71;
    kipIn.UnitIds[UNIT_MODULUS] = 71;
    m.Units = kipIn;
    pqMat steel;
    steel.Id = 1;
    steel.E = 29000;
    steel.Poisson = 0.3;
    steel.fy = 50;
    steel.fys = 65;
    m.Materials.push_back(steel);
    const auto shapes = pqSteelSectionTable::Open(table);
    const char* own[] = {"W18X50", "W16X40", "W14X38", "W21X44"};
    for (int i = 0; i < 4; ++i) {
        pqSect_AISC a;
        shapes->Find(own[i], a);
        pqSect s;
        s.Id = i + 1;
        transform_aisc_to_trelvo_section(s, a);
        m.Sections.push_back(s);
    }
    m.SteelCriteria.resize(1);
    m.SteelCriteria[0].Id = 1;
    m.SteelCriteria[0].Cb = 0;
    for (const char* p : Pool)
        m.SteelSectionPool[p] = p;
    m.SteelDesignOptions.Setting6 = std::getenv("NOPOOL") ? 0 : 1;
    m.SteelDesignOptions.Setting5 = 5;
    const double span = 240.0;
    for (int i = 0; i < members; ++i) {
        pqNd a, b;
        a.Id = 2 * i + 1;
        a.x = 0;
        a.y = 120.0 * i;
        b = a;
        b.Id = a.Id + 1;
        b.x = span;
        m.Nodes.push_back(a);
        m.Nodes.push_back(b);
        pqBm bm;
        bm.Id = i + 1;
        bm.Nodes[0] = a.Id;
        bm.Nodes[1] = b.Id;
        bm.Sect = i % 4 + 1;
        m.Beams.push_back(bm);
    }
    m.LoadCombinations.resize(combinations);
    m.CombinationResults.resize(combinations);
    for (int c = 0; c < combinations; ++c) {
        m.LoadCombinations[c].Label = "C" + std::to_string(c + 1);
        pqCombResult& r = m.CombinationResults[c];
        r.NodalDisplacements.resize(m.Nodes.size());
        r.MemberForces.resize(members);
        for (int i = 0; i < members; ++i) {
            const double w = 0.05 + 0.1 * ((i * 7 + c * 3) % 11) / 10.0;  // kip/in
            const double P = 20.0 * ((i + c) % 5) - 30.0;
            auto& st = r.MemberForces[i].Stations;
            r.MemberForces[i].Id = i + 1;
            st.resize(stations);
            for (int k = 0; k < stations; ++k) {
                const double x = k / double(stations - 1) * span;
                double* v = st[k].Values;
                v[0] = x / span;
                v[1] = P;
                v[2] = w * (span / 2 - x);
                v[6] = w * x * (span - x) / 2;
                v[5] = 0.05 * v[6];
            }
        }
    }
    const auto t0 = std::chrono::steady_clock::now();
    m.ExecuteSteelDesign();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    size_t kept = 0, failing = 0;
    for (const pqSteelResult& r : m.SteelResults) {
        kept += r.Sections.size() - 1;
        failing += !r.Passes;
    }
    std::printf("steel design: %d members, %d combinations x %d stations, pool of 40: %.2f s "
                "(%zu results, %zu pool sections kept, %zu own sections fail)\n",
                members, combinations, stations, s, m.SteelResults.size(), kept, failing);
    return 0;
}
