// Extruding a 100 x 100 field of Shell4s (10,000 shells, 10,201 nodes) into bricks in 20 steps:
// 204,020 new nodes and 200,000 bricks. The model operation alone, and with the merge the
// command runs after it.
#include <benchmark/benchmark.h>

#include <vector>

#include "libs/zelFEM/CpqStruct.h"

namespace {

constexpr int Side = 100;
constexpr int Steps = 20;

struct Field {
    CpqStruct Model;
    std::vector<pqNd> Nodes;
    std::vector<pqShell4> Shells;

    Field()
    {
        for (int j = 0; j <= Side; ++j)
            for (int i = 0; i <= Side; ++i) {
                pqNd n;
                n.Id = 1 + i + j * (Side + 1);
                n.x = i;
                n.y = j;
                Model.Nodes.push_back(n);
            }
        for (int j = 0; j < Side; ++j)
            for (int i = 0; i < Side; ++i) {
                pqShell4 s;
                s.Id = 1 + i + j * Side;
                const int n1 = 1 + i + j * (Side + 1);
                s.Nodes[0] = n1, s.Nodes[1] = n1 + 1, s.Nodes[2] = n1 + Side + 2, s.Nodes[3] = n1 + Side + 1;
                Model.Shell4s.push_back(s);
            }
        Nodes.assign(Model.Nodes.begin(), Model.Nodes.end());
        Shells.assign(Model.Shell4s.begin(), Model.Shell4s.end());
    }
};

void Run(benchmark::State& state, bool merge)
{
    const Field field;
    const std::vector<double> steps(Steps, 0.5);
    const double up[3] = {0, 0, 1};
    CpqStruct model;
    for (auto _ : state) {
        state.PauseTiming();
        model.copy_input(field.Model);
        state.ResumeTiming();
        model.ExtrudeShell4s(field.Nodes, field.Shells, steps, up, static_cast<int32_t>(field.Nodes.size()),
                             Side * Side, 1);
        if (merge)
            model.Merge(1);
        benchmark::DoNotOptimize(model.Bricks.data());
    }
    state.counters["bricks"] = static_cast<double>(model.Bricks.size());
}

void BM_ExtrudeShell4s(benchmark::State& state) { Run(state, false); }
void BM_ExtrudeShell4sAndMerge(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_ExtrudeShell4s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeShell4sAndMerge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
