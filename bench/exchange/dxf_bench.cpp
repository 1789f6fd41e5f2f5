// DXF export and import of 100,000 members and 50,000 Shell4s: the export as the command
// writes it (text, temporary file, rename), the import as the command runs it (read, new
// nodes and elements, merge of the shared corners, the editing frame and its checkpoint).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "exchange/DxfFile.h"
#include "libs/zelTools/pqSafeFile.h"

namespace {

constexpr int Columns = 400, Rows = 250;  // 400 x 250 members along x, a Shell4 on every other cell

std::string DxfPath()
{
    return (std::filesystem::temp_directory_path() / "trelvo_dxf_bench.dxf").string();
}

void BuildGrid(CpqStruct& m)
{
    m.Nodes.clear();
    m.Beams.clear();
    m.Shell4s.clear();
    auto id = [](int i, int j) { return j * (Columns + 1) + i + 1; };
    for (int j = 0; j <= Rows; ++j)
        for (int i = 0; i <= Columns; ++i) {
            pqNd n;
            n.Id = id(i, j);
            n.x = i * 0.75;
            n.y = j * 1.25;
            n.z = 0.1 * (i % 7);
            m.Nodes.push_back(n);
        }
    for (int j = 0; j < Rows; ++j)
        for (int i = 0; i < Columns; ++i) {
            pqBm b;
            b.Id = static_cast<int32_t>(m.Beams.size()) + 1;
            b.Nodes[0] = id(i, j);
            b.Nodes[1] = id(i + 1, j);
            m.Beams.push_back(b);
            if (i % 2)
                continue;
            pqShell4 s;
            s.Id = static_cast<int32_t>(m.Shell4s.size()) + 1;
            s.Nodes[0] = id(i, j), s.Nodes[1] = id(i + 1, j), s.Nodes[2] = id(i + 1, j + 1), s.Nodes[3] = id(i, j + 1);
            m.Shell4s.push_back(s);
        }
}

void BM_ExportDxf(benchmark::State& state)
{
    CMainDoc doc;
    BuildGrid(doc);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = WriteDxfText(doc);
        pqSafeFile file;
        file.Open(DxfPath(), true);
        file.Stream().write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!file.Commit())
            state.SkipWithError(file.Error().c_str());
        bytes = text.size();
    }
    state.counters["MB"] = bytes / 1e6;
    state.counters["members"] = static_cast<double>(doc.Beams.size());
    state.counters["shell4s"] = static_cast<double>(doc.Shell4s.size());
}
BENCHMARK(BM_ExportDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportDxfWithMerge(benchmark::State& state)
{
    {
        CpqStruct grid;
        BuildGrid(grid);
        std::ofstream(DxfPath(), std::ios::binary) << WriteDxfText(grid);
    }
    CMainDoc doc;
    doc.BatchMode = 1;
    const double offset[3] = {20, 0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
        std::ifstream in(DxfPath(), std::ios::binary);
        const DxfImport file = ReadDxfEntities(in);
        RunModelEngine(
            doc,
            [&] {
                ImportDxfEntities(doc, file.Entities, 1.0, offset);
                doc.Merge(1);
            },
            ModelChange::Model, -1);
    }
    state.counters["nodes"] = static_cast<double>(doc.Nodes.size());
    state.counters["members"] = static_cast<double>(doc.Beams.size());
    state.counters["shell4s"] = static_cast<double>(doc.Shell4s.size());
}
BENCHMARK(BM_ImportDxfWithMerge)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(DxfPath());
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak memory %.0f MiB\n", ru.ru_maxrss / 1024.0);
    return 0;
}
