// Exploding 50,000 selected members among 200,001 nodes: a chain of nodes along X, each member
// spanning four of them, so each splits at three nodes into four pieces (150,000 new members).
// A line load on every member is cut with it.
#include <benchmark/benchmark.h>

#include "libs/zelFEM/CpqStruct.h"

namespace {

constexpr int NodeCount = 200001;
constexpr int Members = 50000;

void Fill(CpqStruct& m)
{
    for (int i = 1; i <= NodeCount; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i;
        m.Nodes.push_back(n);
    }
    for (int k = 0; k < Members; ++k) {
        pqBm b;
        b.Id = k + 1;
        b.Nodes[0] = 4 * k + 1;
        b.Nodes[1] = 4 * k + 5;
        b.Flags = RECORD_SELECTED;
        m.Beams.push_back(b);
    }
    pqLoadCase lc;
    lc.Id = 1;
    m.LoadCases.push_back(lc);
    pqCaseLoad loads;
    for (int k = 1; k <= Members; ++k)
        loads.LineLoads.push_back(pqLnLoad {k, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, {0, 1}, {1, 2}});
    m.CaseLoads.push_back(loads);
}

void BM_ExplodeSelectedBeamsAtNodes(benchmark::State& state)
{
    CpqStruct source;
    Fill(source);
    CpqStruct model;
    std::size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.copy_input(source);
        state.ResumeTiming();
        made = model.ExplodeSelectedBeamsAtNodes().size();
    }
    state.counters["new members"] = static_cast<double>(made);
}

BENCHMARK(BM_ExplodeSelectedBeamsAtNodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
