// Merging 100,000 new multi-DOF constraints into a list of 100,000, half of which they replace
// (the same pair of node DOFs), as Equal Constraints over a large selection does.
#include <benchmark/benchmark.h>

#include <vector>

#include "commands/BoundaryCommands.h"
#include "document/CMainDoc.h"

namespace {

constexpr int Constraints = 100000;

std::vector<pqMultiDofConstraint> Chain(int first, int count, int dof)
{
    std::vector<pqMultiDofConstraint> out;
    out.reserve(count);
    for (int i = first; i < first + count; ++i) {
        pqMultiDofConstraint c;
        c.Nodes[0] = i;
        c.Nodes[1] = i + 1;
        c.Dofs[0] = c.Dofs[1] = dof;
        c.Values[0] = c.Values[1] = 1.0;
        out.push_back(c);
    }
    return out;
}

void BM_MergeConstraints(benchmark::State& state)
{
    CMainDoc doc;
    const std::vector<pqMultiDofConstraint> old = Chain(1, Constraints, 0);
    const std::vector<pqMultiDofConstraint> added = Chain(Constraints / 2 + 1, Constraints, 0);
    for (auto _ : state) {
        state.PauseTiming();
        doc.MultiDofConstraints = old;
        state.ResumeTiming();
        MergeMultiDofConstraints(doc, added);
        benchmark::DoNotOptimize(doc.MultiDofConstraints.data());
    }
    state.counters["kept+new"] = static_cast<double>(doc.MultiDofConstraints.size());
}
BENCHMARK(BM_MergeConstraints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
