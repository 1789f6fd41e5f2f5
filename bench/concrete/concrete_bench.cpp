// Concrete design of 20,000 members (a mix of beams and columns, rectangular and round) under
// 10 load combinations with 11 stations each: prints the envelope and design times.
// Usage: concrete_bench [members] [combinations] [stations]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "libs/zelFEM/CpqStruct.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int members = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int combinations = argc > 2 ? std::atoi(argv[2]) : 10;
    const int stations = argc > 3 ? std::atoi(argv[3]) : 11;

    CpqStruct m;
    m.Materials.resize(1);
    m.Materials[0].Id = 1;
    m.Sections.resize(3);
    const double dims[3][2] = {{12, 24}, {18, 18}, {0, 20}};  // beam, column, round column
    for (int i = 0; i < 3; ++i) {
        m.Sections[i].Id = i + 1;
        m.Sections[i].Label = "S" + std::to_string(i + 1);
        m.Sections[i].Width = dims[i][0];
        m.Sections[i].Depth = dims[i][1];
    }
    m.BeamRcCriteria.resize(1);
    m.BeamRcCriteria[0].Id = 1;
    m.ColumnRcCriteria.resize(1);
    m.ColumnRcCriteria[0].Id = 1;
    // A row of beams along x with a column under every other node.
    for (int i = 0; i <= members; ++i) {
        pqNd n;
        n.Id = i + 1;
        n.x = 240.0 * (i / 2);
        n.y = (i % 2) ? -144.0 : 0.0;
        m.Nodes.push_back(n);
    }
    for (int i = 0; i < members; ++i) {
        pqBm b;
        b.Id = i + 1;
        const bool column = i % 4 == 3;
        b.Nodes[0] = i + 1;
        b.Nodes[1] = i + 2;
        b.RcDesignType = column ? 'C' : 'B';
        b.Sect = column ? (i % 8 == 3 ? 3 : 2) : 1;
        m.Beams.push_back(b);
    }
    m.LoadCombinations.resize(combinations);
    m.CombinationResults.resize(combinations);
    for (int c = 0; c < combinations; ++c) {
        pqCombResult& r = m.CombinationResults[c];
        r.NodalDisplacements.resize(m.Nodes.size());
        r.MemberForces.resize(members);
        const double f = 0.5 + 0.1 * c;
        for (int i = 0; i < members; ++i) {
            r.MemberForces[i].Id = i + 1;
            r.MemberForces[i].Stations.resize(stations);
            for (int k = 0; k < stations; ++k) {
                const double x = stations > 1 ? double(k) / (stations - 1) : 0.0;
                double* v = r.MemberForces[i].Stations[k].Values;
                v[0] = x;
                v[1] = -20000.0 * f;                          // N
                v[2] = 60000.0 * f * (1 - 2 * x);              // Vy
                v[3] = 5000.0 * f;                             // Vz
                v[4] = 40000.0 * f * (i % 3);                  // T
                v[6] = 2.4e6 * f * (4 * x * (1 - x) - 0.6);    // Mz
            }
        }
    }

    auto t0 = std::chrono::steady_clock::now();
    m.CalcRcBeamEnvelop();
    const double envelope = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    m.ExecuteConcreteDesign();
    const double design = Seconds(t0);
    std::printf("members %d, combinations %d, stations %d\n", members, combinations, stations);
    std::printf("envelopes: %.3f s\ndesign (envelopes included): %.3f s\n", envelope, design);
    std::printf("beam results %zu, shear results %zu, column results %zu, column sections %zu\n",
                m.BeamRcResults.size(), m.RcShearResults.size(), m.ColumnRcResults.size(), m.ConcreteSections.size());
    return 0;
}
