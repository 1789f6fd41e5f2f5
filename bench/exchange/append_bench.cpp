// Append File of a model of 200,000 nodes and 200,000 members into one of the same size, the
// merge on: reading the file into the scratch document, and the append as the command runs it
// (the editing frame, the merge, the checkpoint).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "document/CMainDoc.h"
#include "exchange/AppendFile.h"
#include "libs/zelFEM/CpqStructFile.h"

namespace {

constexpr int Count = 200000;

std::string ModelPath()
{
    return (std::filesystem::temp_directory_path() / "trelvo_append_bench.trv").string();
}

// A zigzag chain: node i at (i, i % 2, 0), member i from node i to i + 1 (the last one closes
// back to node 1).
void BuildChain(CpqStruct& m)
{
    m.Nodes.clear();
    m.Beams.clear();
    for (int i = 1; i <= Count; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i * 0.5;
        n.y = i % 2;
        m.Nodes.push_back(n);
        pqBm b;
        b.Id = i;
        b.Nodes[0] = i;
        b.Nodes[1] = i < Count ? i + 1 : 1;
        m.Beams.push_back(b);
    }
}

void WriteFileOnce()
{
    static const bool written = [] {
        CpqStruct file;
        BuildChain(file);
        std::ofstream out(ModelPath());
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        WriteModelFile(out, file, extras, hooks);
        return true;
    }();
    (void)written;
}

void BM_ReadAppendedFile(benchmark::State& state)
{
    WriteFileOnce();
    CMainDoc open;
    for (auto _ : state) {
        auto scratch = std::make_unique<CMainDoc>();
        ReadAppendedModel(ModelPath(), *scratch, open.Units);
        benchmark::DoNotOptimize(scratch->Nodes.data());
    }
}
BENCHMARK(BM_ReadAppendedFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AppendWithMerge(benchmark::State& state)
{
    WriteFileOnce();
    CMainDoc open;
    open.BatchMode = 1;
    auto scratch = std::make_unique<CMainDoc>();
    ReadAppendedModel(ModelPath(), *scratch, open.Units);
    AppendOptions options;
    options.StartIds[0] = options.StartIds[1] = Count + 1;
    options.Offset[2] = 3.0;
    for (auto _ : state) {
        state.PauseTiming();
        open.DeleteContents();
        BuildChain(open);
        state.ResumeTiming();
        if (!RunAppend(open, *scratch, options))
            state.SkipWithError("append failed");
    }
    state.counters["nodes"] = static_cast<double>(open.Nodes.size());
    state.counters["members"] = static_cast<double>(open.Beams.size());
}
BENCHMARK(BM_AppendWithMerge)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(ModelPath());
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak memory %.0f MiB\n", ru.ru_maxrss / 1024.0);
    return 0;
}
