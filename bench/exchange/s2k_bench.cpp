// The model exchange with the solver API's world: a SAP2000 .s2k file of 50,000 joints and
// 100,000 frames read into a model (target: 3 s), and the C# program of a 200,000-node model
// written (target: 3 s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "document/CMainDoc.h"
#include "exchange/SolverCodeGenerator.h"
#include "libs/zelFEM/CSap2000Importer.h"

namespace {

namespace fs = std::filesystem;

constexpr int Side = 224;  // joints per grid line: 224 x 224 = 50,176 joints
constexpr int Frames = 100000;

// A plane grid of joints in kN and m, frames along and across it, a restraint line, a load.
std::string WriteS2k()
{
    const fs::path path = fs::temp_directory_path() / ("trelvo_s2k_bench_" + std::to_string(::getpid()) + ".s2k");
    std::ofstream out(path);
    out << "TABLE:  \"PROGRAM CONTROL\"\n   ProgramName=SAP2000   Version=15.0.0   CurrUnits=\"KN, m, C\"\n\n";
    out << "TABLE:  \"JOINT COORDINATES\"\n";
    for (int i = 0; i < Side * Side; ++i)
        out << "   Joint=" << i + 1 << "   CoordSys=GLOBAL   CoordType=Cartesian   XorR=" << (i % Side) * 3
            << "   Y=" << (i / Side) * 3 << "   Z=0   SpecialJt=No   GlobalX=" << (i % Side) * 3
            << "   GlobalY=" << (i / Side) * 3 << "   GlobalZ=0\n";
    out << "\nTABLE:  \"CONNECTIVITY - FRAME\"\n";
    int frame = 0;
    for (int j = 0; j < Side && frame < Frames; ++j)
        for (int i = 0; i + 1 < Side && frame < Frames; ++i) {
            out << "   Frame=" << ++frame << "   JointI=" << j * Side + i + 1 << "   JointJ=" << j * Side + i + 2
                << "   IsCurved=No\n";
            if (frame < Frames && j + 1 < Side)
                out << "   Frame=" << ++frame << "   JointI=" << j * Side + i + 1
                    << "   JointJ=" << (j + 1) * Side + i + 1 << "   IsCurved=No\n";
        }
    out << "\nTABLE:  \"FRAME SECTION PROPERTIES 01 - GENERAL\"\n"
           "   SectionName=FSEC1   Material=STEEL   Area=0.01   TorsConst=0.0001   I33=0.0008   I22=0.0002\n";
    out << "\nTABLE:  \"MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES\"\n"
           "   Material=STEEL   UnitWeight=76.9729   E1=200000000   U12=0.3   A1=0.0000117\n";
    out << "\nTABLE:  \"FRAME SECTION ASSIGNMENTS\"\n";
    for (int f = 1; f <= frame; ++f)
        out << "   Frame=" << f << "   SectionType=Rectangular   AnalSect=FSEC1   MatProp=Default\n";
    out << "\nTABLE:  \"LOAD PATTERN DEFINITIONS\"\n   LoadPat=DEAD   DesignType=DEAD   SelfWtMult=1\n";
    out << "\nEND TABLE DATA\n";
    return path.string();
}

void BM_ImportS2k(benchmark::State& state)
{
    const std::string path = WriteS2k();
    for (auto _ : state) {
        CMainDoc doc;
        doc.BatchMode = 1;
        CSap2000Importer importer(path, doc);
        if (!importer.Process())
            state.SkipWithError(importer.Error().c_str());
        benchmark::DoNotOptimize(doc.Beams.data());
        state.counters["frames"] = double(doc.Beams.size());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ImportS2k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteSolverProgram(benchmark::State& state)
{
    CMainDoc doc;
    doc.BatchMode = 1;
    constexpr int Nodes = 200000;
    doc.Nodes.reserve(Nodes);
    for (int i = 0; i < Nodes; ++i) {
        pqNd n;
        n.Id = i + 1;
        n.x = (i % 500) * 1.25;
        n.y = (i / 500) * 0.75;
        doc.Nodes.push_back(n);
    }
    for (int i = 1; i < Nodes; ++i) {
        pqBm b;
        b.Id = i;
        b.Nodes[0] = i;
        b.Nodes[1] = i + 1;
        doc.Beams.push_back(b);
    }
    CSolverCodeGenerator generator;
    generator.Document = &doc;
    generator.StaticFlag = 1;
    generator.Namespace = "zelSolverVornTestCSharp";
    generator.ClassName = "Bench";
    for (auto _ : state) {
        std::ostringstream out;
        generator.WriteProgram(out);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_WriteSolverProgram)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
