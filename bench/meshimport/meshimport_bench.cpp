// A 500 x 500 field of unit Shell4s (250,000 quads, 251,001 nodes) imported into a model whose
// outline is 10,000 members of 0.2 along the field's edges. Each stage on its own, then the
// whole Generate Mesh From File (headless: the merge question answered Yes) with a stand-in
// library that only writes the prepared result, so the library's own time stays out.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "analysis/M3dImport.h"
#include "analysis/MeshGeneration.h"
#include "analysis/MeshGenerationLibrary.h"
#include "analysis/SolverWindow.h"
#include "document/CMainDoc.h"
#include "document/ShellLocalAxes.h"
#include "framework/core/DialogHost.h"

namespace {

namespace fs = std::filesystem;
constexpr int Side = 500;
constexpr int MembersPerSide = 2500;

fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("meshimport_bench_" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// The field as the library writes it.
const std::string& M3dPath()
{
    static const std::string path = [] {
        const std::string p = (Folder() / "field.m3d").string();
        FILE* out = std::fopen(p.c_str(), "w");
        std::fprintf(out, "field\nNODES\n");
        int n = 1;
        for (int j = 0; j <= Side; ++j)
            for (int i = 0; i <= Side; ++i)
                std::fprintf(out, "Node : %6i %+22.15g  %+22.15g  %+22.15g    %s\n", n++, double(i), double(j), 0.0,
                             "R1");
        std::fprintf(out, "END_OF_NODES\nELEMENTS\n");
        int e = 1;
        for (int j = 0; j < Side; ++j)
            for (int i = 0; i < Side; ++i) {
                const int a = 1 + i + (Side + 1) * j;
                std::fprintf(out, "Element : %6i   %6i %6i %6i %6i  %s\n", e++, a, a + 1, a + Side + 2, a + Side + 1,
                             "R1");
            }
        std::fprintf(out, "END_OF_ELEMENTS\nEND\n");
        std::fclose(out);
        return p;
    }();
    return path;
}

// 10,000 members of 0.2 around the field's outline, counter-clockwise from the origin.
void BuildOutline(CMainDoc& doc)
{
    doc.DeleteContents();
    doc.DataOptions.ModelTolerance = 1e-3;
    const double corners[5][2] = {{0, 0}, {Side, 0}, {Side, Side}, {0, Side}, {0, 0}};
    int id = 1;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < MembersPerSide; ++k, ++id) {
            const double t = double(k) / MembersPerSide;
            pqNd n;
            n.Id = id;
            n.x = corners[side][0] + t * (corners[side + 1][0] - corners[side][0]);
            n.y = corners[side][1] + t * (corners[side + 1][1] - corners[side][1]);
            doc.Nodes.push_back(n);
        }
    const int count = id - 1;
    for (int k = 1; k <= count; ++k) {
        pqBm b;
        b.Id = k;
        b.Nodes[0] = k;
        b.Nodes[1] = k == count ? 1 : k + 1;
        doc.Beams.push_back(b);
    }
}

void PeakMemory(benchmark::State& state)
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak MB"] = usage.ru_maxrss / 1024.0;
}

void BM_ReadM3d(benchmark::State& state)
{
    M3dMesh mesh;
    const std::string& path = M3dPath();
    for (auto _ : state) {
        std::string message;
        if (!ReadM3dFile(path, mesh, &message))
            state.SkipWithError(message.c_str());
    }
    state.counters["quads"] = static_cast<double>(mesh.Elements.size());
    PeakMemory(state);
}

void BM_AppendToModel(benchmark::State& state)
{
    M3dMesh mesh;
    ReadM3dFile(M3dPath(), mesh, nullptr);
    CMainDoc doc;
    for (auto _ : state) {
        state.PauseTiming();
        BuildOutline(doc);
        state.ResumeTiming();
        AppendMeshToModel(doc, mesh, doc.Nodes.back().Id, 0);
    }
    PeakMemory(state);
}

void BM_MatchAxes(benchmark::State& state)
{
    M3dMesh mesh;
    ReadM3dFile(M3dPath(), mesh, nullptr);
    CMainDoc doc;
    for (auto _ : state) {
        state.PauseTiming();
        BuildOutline(doc);
        AppendMeshToModel(doc, mesh, doc.Nodes.back().Id, 0);
        // Every other row turned over, so that half the shells are reversed.
        for (size_t i = 0; i < doc.Shell4s.size(); i += 2)
            ReverseShell4(doc.Shell4s[i]);
        state.ResumeTiming();
        TurnShellLocalZAxes(doc, pqShell4(doc.Shell4s.back()), true);
    }
    PeakMemory(state);
}

void BM_MergeAndExplode(benchmark::State& state)
{
    M3dMesh mesh;
    ReadM3dFile(M3dPath(), mesh, nullptr);
    CMainDoc doc;
    size_t members = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildOutline(doc);
        AppendMeshToModel(doc, mesh, doc.Nodes.back().Id, 0);
        state.ResumeTiming();
        doc.Merge(0);
        doc.SelectAll(1, 0);
        doc.ExplodeSelectedBeamsAtNodes();
        doc.SelectAll(0, 0);
        members = doc.Beams.size();
    }
    state.counters["members"] = static_cast<double>(members);
    PeakMemory(state);
}

// The command's own work on top of the stand-in's copy of the result.
void BM_GenerateMeshFromFile(benchmark::State& state)
{
    const std::string script = (Folder() / "script.txt").string();
    {
        std::ifstream in(M3dPath());
        std::ofstream out(script);
        out << "m3d\n" << in.rdbuf();
    }
    setenv("TRELVO_STANDIN_SCRIPT", script.c_str(), 1);
    SetMeshLibraryPath(STANDIN_LIBRARY);
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    CMainDoc doc;
    for (auto _ : state) {
        state.PauseTiming();
        BuildOutline(doc);
        state.ResumeTiming();
        if (!GenerateMeshFromSurFile(doc, (Folder() / "field.SUR").string(), true))
            state.SkipWithError("nothing imported");
    }
    state.counters["shells"] = static_cast<double>(doc.Shell4s.size());
    state.counters["members"] = static_cast<double>(doc.Beams.size());
    StopSolverWindow(&doc);
    PeakMemory(state);
}

BENCHMARK(BM_ReadM3d)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendToModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeAndExplode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMeshFromFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
