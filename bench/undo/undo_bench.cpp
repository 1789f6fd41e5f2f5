// An edit with its checkpoint, and an Undo, on a model of 200,000 nodes and 200,000 members;
// the memory one undo level takes is reported as the counter "bytes_per_level".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "commands/ModelStateCommands.h"
#include "document/CMainDoc.h"

namespace {

constexpr int Count = 200000;

void Fill(CMainDoc& doc)
{
    doc.Nodes.clear();
    doc.Beams.clear();
    for (int i = 1; i <= Count; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i;
        doc.Nodes.push_back(n);
        pqBm b;
        b.Id = i;
        b.Nodes[0] = i;
        b.Nodes[1] = i % Count + 1;
        doc.Beams.push_back(b);
    }
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

void EditAndCheckpoint(benchmark::State& state)
{
    CMainDoc doc;
    Fill(doc);
    doc.NotifyModelChanged(-1);
    const long before = ResidentKb();
    int steps = 0;
    for (auto _ : state) {
        doc.Nodes.back().x += 1;
        doc.NotifyModelChanged(-1);
        ++steps;
    }
    const int kept = std::min(steps, doc.GetUndoLevels());
    if (kept > 0)
        state.counters["bytes_per_level"] = double(ResidentKb() - before) * 1024.0 / kept;
}
BENCHMARK(EditAndCheckpoint)->Unit(benchmark::kMillisecond)->Iterations(20);

void UndoRedo(benchmark::State& state)
{
    CMainDoc doc;
    Fill(doc);
    doc.NotifyModelChanged(-1);
    doc.Nodes.back().x += 1;
    doc.NotifyModelChanged(-1);
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            OnUndo(doc);
        else
            OnRedo(doc);
        undo = !undo;
    }
}
BENCHMARK(UndoRedo)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
