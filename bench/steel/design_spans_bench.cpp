// The spans of the member design over a 3D frame: bays x bays of girders split at mid-span,
// floor beams framing in there and columns under every corner, storeys high; then, on a smaller
// frame analysed with line loads on every beam, the design stations with the moment peaks and the
// spans as its analysis found them.
// Usage: design_spans_bench [bays] [storeys] [analysed bays]

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/DesignLoadStations.h"
#include "libs/zelFEM/DesignSpans.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Nodes on a grid of half bays (240 in) at each level; columns at the corners of the bays.
void Frame(CpqStruct& m, int bays, int storeys, bool loads)
{
    StructBuilder b {m};
    b.Material(1, 29000.0, 0.0);
    b.Section(1, 14.7, 800.0, 40.1, 1.24);
    const int side = 2 * bays + 1;
    auto id = [&](int i, int j, int level) { return 1 + i + side * (j + side * level); };
    for (int level = 0; level <= storeys; ++level)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                if (level > 0 || (i % 2 == 0 && j % 2 == 0))
                    b.Node(id(i, j, level), 240.0 * i, 144.0 * level, 240.0 * j);
    int member = 1;
    for (int level = 0; level <= storeys; ++level)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                if (level == 0) {
                    if (i % 2 == 0 && j % 2 == 0)
                        b.Support(id(i, j, 0), "111111");
                    continue;
                }
                if (i % 2 == 0 && j % 2 == 0)
                    b.Beam(member++, id(i, j, level - 1), id(i, j, level));
                // girders along x on the column lines, floor beams along z everywhere
                if (i + 1 < side && j % 2 == 0) {
                    if (loads)
                        b.LineLoad("W", member, DIR_Y, -0.5);
                    b.Beam(member++, id(i, j, level), id(i + 1, j, level));
                }
                if (j + 1 < side) {
                    if (loads)
                        b.LineLoad("W", member, DIR_Y, -0.5).Distance[1] = 0.5;
                    b.Beam(member++, id(i, j, level), id(i, j + 1, level));
                }
            }
    if (loads)
        b.Combination("W", {{"W", 1.0}});
}

}  // namespace

int main(int argc, char** argv)
{
    const int bays = argc > 1 ? std::atoi(argv[1]) : 20;
    const int storeys = argc > 2 ? std::atoi(argv[2]) : 10;
    const int analysed = argc > 3 ? std::atoi(argv[3]) : 6;
    {
        CpqStruct m;
        Frame(m, bays, storeys, false);
        const auto t0 = std::chrono::steady_clock::now();
        const DesignSpans spans = FindDesignSpans(m);
        std::printf("design spans: %zu members, %zu nodes: %.3f s (%zu deflection spans along y)\n", m.Beams.size(),
                    m.Nodes.size(), Seconds(t0), spans.sets[SPAN_DEFLECTION_Y].spans.size());
    }
    CpqStruct m;
    Frame(m, analysed, 2, true);
    m.AnalysisOptions.NumberOfSegmentsForBeamOutput = 4;
    m.ExecuteStatic();
    if (!m.HasStaticSolution()) {
        std::printf("the analysed frame has no solution\n");
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const DesignLoadStations stations(m);
    size_t added = 0;
    for (size_t i = 0; i < m.Beams.size(); ++i)
        added += stations.AddedPositions(i).size();
    std::printf("design stations: %zu members, 4 segments: %.3f s (%zu stations added)\n", m.Beams.size(),
                Seconds(t0), added);
    // the spans as the analysis of the combination found them, the nodes that move judged
    const auto t1 = std::chrono::steady_clock::now();
    const DesignSpans fromAnalysis = FindDesignSpans(m, &m.CombinationResults.at(0));
    std::printf("design spans of the analysis: %zu members: %.3f s (%zu deflection spans along y)\n", m.Beams.size(),
                Seconds(t1), fromAnalysis.sets[SPAN_DEFLECTION_Y].spans.size());
    return 0;
}
