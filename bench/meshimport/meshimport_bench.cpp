// A 500 x 500 field of unit Shell4s (250,000 quads, 251,001 nodes) imported into a model whose
// outline is 10,000 members of 0.2 along the field's edges. Each stage on its own, then the
// whole Generate Mesh From File (headless: the merge question answered Yes) with a stand-in
// library that only writes the prepared result, so the library's own time stays out.
// Then graded meshes, where elements of a few millimetres lie beside ones of metres: a 400 m
// slab at step 4 m and a 1 km slab at step 10 m, each graded down to a 1 m plate at about
// 2 mm, read and checked, and the whole command on the first, into an outline and again over
// its own mesh.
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
#include "tests/support/GradedMesh.h"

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

// The two graded slabs as the library writes them.
const GradedSlab& Graded(int which)
{
    static const GradedSlab slabs[2] = {{400, 4, 200, 1, 0.002}, {1000, 10, 500, 1, 0.002}};
    return slabs[which];
}

const std::string& GradedM3dPath(int which)
{
    static std::string paths[2];
    std::string& p = paths[which];
    if (p.empty()) {
        p = (Folder() / ("graded" + std::to_string(which) + ".m3d")).string();
        const M3dMesh mesh = GradedSlabMesh(Graded(which));
        FILE* out = std::fopen(p.c_str(), "w");
        std::fprintf(out, "graded\nNODES\n");
        for (const M3dNode& n : mesh.Nodes)
            std::fprintf(out, "Node : %6i %+22.15g  %+22.15g  %+22.15g    %s\n", n.Number, n.x, n.y, n.z, "R1");
        std::fprintf(out, "END_OF_NODES\nELEMENTS\n");
        for (const M3dElement& e : mesh.Elements)
            std::fprintf(out, "Element : %6i   %6i %6i %6i %6i  %s\n", e.Number, e.Nodes[0], e.Nodes[1], e.Nodes[2],
                         e.Nodes[3], "R1");
        std::fprintf(out, "END_OF_ELEMENTS\nEND\n");
        std::fclose(out);
    }
    return p;
}

// The stand-in library's script: hand over the first graded slab's result file.
const std::string& GradedScript()
{
    static const std::string script = [] {
        const std::string p = (Folder() / "graded_script.txt").string();
        std::ifstream in(GradedM3dPath(0));
        std::ofstream out(p);
        out << "m3d\n" << in.rdbuf();
        return p;
    }();
    return script;
}

// The graded slab's outline: four members along its sides.
void BuildGradedOutline(CMainDoc& doc, double side)
{
    doc.DeleteContents();
    doc.DataOptions.ModelTolerance = 1e-4;
    const double corners[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int k = 0; k < 4; ++k) {
        pqNd n;
        n.Id = k + 1;
        n.x = corners[k][0];
        n.y = corners[k][1];
        doc.Nodes.push_back(n);
    }
    for (int k = 0; k < 4; ++k) {
        pqBm b;
        b.Id = k + 1;
        b.Nodes[0] = k + 1;
        b.Nodes[1] = (k + 1) % 4 + 1;
        doc.Beams.push_back(b);
    }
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

void BM_ReadGradedM3d(benchmark::State& state)
{
    M3dMesh mesh;
    const std::string& path = GradedM3dPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string message;
        if (!ReadM3dFile(path, mesh, &message))
            state.SkipWithError(message.c_str());
    }
    state.counters["quads"] = static_cast<double>(mesh.Elements.size());
    PeakMemory(state);
}

void BM_GenerateGradedMeshFromFile(benchmark::State& state)
{
    setenv("TRELVO_STANDIN_SCRIPT", GradedScript().c_str(), 1);
    SetMeshLibraryPath(STANDIN_LIBRARY);
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    CMainDoc doc;
    for (auto _ : state) {
        state.PauseTiming();
        BuildGradedOutline(doc, Graded(0).Side);
        state.ResumeTiming();
        if (!GenerateMeshFromSurFile(doc, (Folder() / "graded.SUR").string(), true))
            state.SkipWithError("nothing imported");
    }
    state.counters["shells"] = static_cast<double>(doc.Shell4s.size());
    StopSolverWindow(&doc);
    PeakMemory(state);
}

// The same mesh generated again over the model that holds it: the Shell4s under it found and
// replaced, their axes followed.
void BM_GenerateGradedMeshAgain(benchmark::State& state)
{
    setenv("TRELVO_STANDIN_SCRIPT", GradedScript().c_str(), 1);
    SetMeshLibraryPath(STANDIN_LIBRARY);
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    CMainDoc doc;
    for (auto _ : state) {
        state.PauseTiming();
        BuildGradedOutline(doc, Graded(0).Side);
        if (!GenerateMeshFromSurFile(doc, (Folder() / "graded.SUR").string(), true))
            state.SkipWithError("nothing imported");
        state.ResumeTiming();
        if (!GenerateMeshFromSurFile(doc, (Folder() / "graded.SUR").string(), true))
            state.SkipWithError("nothing imported again");
    }
    state.counters["shells"] = static_cast<double>(doc.Shell4s.size());
    StopSolverWindow(&doc);
    PeakMemory(state);
}

BENCHMARK(BM_ReadM3d)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendToModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeAndExplode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMeshFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGradedM3d)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateGradedMeshFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateGradedMeshAgain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
