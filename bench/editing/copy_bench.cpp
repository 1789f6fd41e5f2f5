// Duplicate, Mirror, Move and Rotate on 200,000 nodes and 200,000 members with half of them
// selected; Array of 10 copies of a 10,000-member floor; Rectangular Frames of 100 x 100 x 20
// bays (214,221 nodes, 628,000 members). The engines alone, without the undo checkpoint.
#include <benchmark/benchmark.h>

#include <vector>

#include "commands/CopyEngines.h"
#include "commands/GenerateCommands.h"
#include "commands/TransformCommands.h"
#include "libs/zelFEM/Generators.h"

namespace {

constexpr int Count = 200000;

// A zigzag line of members, its first half selected.
void Fill(CpqStruct& m, int count)
{
    m.Nodes.clear();
    m.Beams.clear();
    for (int i = 1; i <= count; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i;
        n.y = i % 2;
        n.Flags = i <= count / 2 ? RECORD_SELECTED : 0;
        m.Nodes.push_back(n);
        if (i < count) {
            pqBm b;
            b.Id = i;
            b.Nodes[0] = i;
            b.Nodes[1] = i + 1;
            b.Flags = i <= count / 2 ? RECORD_SELECTED : 0;
            m.Beams.push_back(b);
        }
    }
}

template <class Edit>
void RunOnFreshModel(benchmark::State& state, Edit edit)
{
    CpqStruct source;
    Fill(source, Count);
    for (auto _ : state) {
        state.PauseTiming();
        CpqStruct m;
        m.copy_input(source);
        state.ResumeTiming();
        edit(m);
        benchmark::DoNotOptimize(m.Nodes.data());
    }
}

void Duplicate(benchmark::State& state)
{
    RunOnFreshModel(state, [](CpqStruct& m) { DuplicateSelection(m, {0, 5, 0, 1}); });
}

void DuplicateAndMerge(benchmark::State& state)
{
    RunOnFreshModel(state, [](CpqStruct& m) {
        DuplicateSelection(m, {0, 0, 0, 1});
        m.SelectAll(0, 0);
        (void)m.Merge(1);
    });
}

void Mirror(benchmark::State& state)
{
    RunOnFreshModel(state, [](CpqStruct& m) { MirrorSelection(m, {MIRROR_PLANE_Y, 3, 1}); });
}

void Move(benchmark::State& state)
{
    RunOnFreshModel(state, [](CpqStruct& m) {
        MoveSelectedNodes(m, 1, 2, 3);
        m.SelectAll(0, 0);
    });
}

void Rotate(benchmark::State& state)
{
    const double centre[3] = {1, 2, 3};
    RunOnFreshModel(state, [&](CpqStruct& m) {
        RotateSelectedNodes(m, centre, 30, 1);
        m.SelectAll(0, 0);
    });
}

// The array command's loop: reselect the floor, duplicate it one storey higher each time.
void ArrayOfFloors(benchmark::State& state)
{
    CpqStruct floor;
    Fill(floor, 20002);
    for (auto _ : state) {
        state.PauseTiming();
        CpqStruct m;
        m.copy_input(floor);
        std::vector<size_t> nodes, beams;
        for (size_t i = 0; i < m.Nodes.size(); ++i)
            if (m.Nodes[i].Flags & RECORD_SELECTED)
                nodes.push_back(i);
        for (size_t i = 0; i < m.Beams.size(); ++i)
            if (m.Beams[i].Flags & RECORD_SELECTED)
                beams.push_back(i);
        state.ResumeTiming();
        for (int copy = 1; copy <= 10; ++copy) {
            m.SelectAll(0, 0);
            for (size_t i : nodes)
                m.Nodes[i].Flags |= RECORD_SELECTED;
            for (size_t i : beams)
                m.Beams[i].Flags |= RECORD_SELECTED;
            DuplicateSelection(m, {0, 0, 3.0 * copy, 1});
        }
        m.SelectAll(0, 0);
        benchmark::DoNotOptimize(m.Beams.data());
    }
    state.counters["members_per_floor"] = 10000;
}

void RectangularFrames(benchmark::State& state)
{
    const std::vector<double> x(100, 4.0), y(20, 3.5), z(100, 5.0);
    for (auto _ : state) {
        CpqStruct m;
        GeneratedStructure g;
        GenerateFrame(g.Nodes, g.Supports, g.Members, x, y, z, true, true, 1);
        GeneratedPlacement p;
        p.SupportOption = 2;
        PlaceGeneratedStructure(m, g, p);
        state.counters["nodes"] = double(m.Nodes.size());
        state.counters["members"] = double(m.Beams.size());
        benchmark::DoNotOptimize(m.Beams.data());
    }
}

}  // namespace

BENCHMARK(Duplicate)->Unit(benchmark::kMillisecond);
BENCHMARK(DuplicateAndMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(Mirror)->Unit(benchmark::kMillisecond);
BENCHMARK(Move)->Unit(benchmark::kMillisecond);
BENCHMARK(Rotate)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayOfFloors)->Unit(benchmark::kMillisecond);
BENCHMARK(RectangularFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
