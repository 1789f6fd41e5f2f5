// Revolving 1,000 members (a straight chain from x = 1 to x = 11 tilted up) a full turn about Y
// in 72 segments: 71,071 new nodes and 72,000 Shell4s. The model operation alone, and with the
// merge the command runs after it.
#include <benchmark/benchmark.h>

#include <vector>

#include "libs/zelFEM/CpqStruct.h"

namespace {

constexpr int Members = 1000;

void Run(benchmark::State& state, bool merge)
{
    CpqStruct source;
    for (int i = 0; i <= Members; ++i) {
        pqNd n;
        n.Id = i + 1;
        n.x = 1 + 0.01 * i;
        n.y = 0.005 * i;
        source.Nodes.push_back(n);
    }
    for (int i = 1; i <= Members; ++i) {
        pqBm b;
        b.Id = i;
        b.Nodes[0] = i;
        b.Nodes[1] = i + 1;
        source.Beams.push_back(b);
    }
    const std::vector<pqNd> nodes(source.Nodes.begin(), source.Nodes.end());
    const std::vector<pqBm> members(source.Beams.begin(), source.Beams.end());
    CpqStruct model;
    for (auto _ : state) {
        state.PauseTiming();
        model.copy_input(source);
        state.ResumeTiming();
        model.RevolveBeams(nodes, members, 360, 5, 1, Members + 1, Members, 1);
        if (merge)
            model.Merge(1);
        benchmark::DoNotOptimize(model.Shell4s.data());
    }
    state.counters["shells"] = static_cast<double>(model.Shell4s.size());
}

void BM_RevolveBeams(benchmark::State& state) { Run(state, false); }
void BM_RevolveBeamsAndMerge(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_RevolveBeams)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevolveBeamsAndMerge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
