// Freeze All Except Plane and a box selection of nodes and Shell4s on ten floors of 101 x 1001
// nodes (1,011,010 nodes) and 100 x 1000 Shell4s each (1,000,000 Shell4s). A user expects each
// well under a second.
#include <benchmark/benchmark.h>

#include <cfloat>

#include "commands/SelectionEngines.h"
#include "libs/zelFEM/CpqStruct.h"

namespace {

// Times two selection commands on one large generated building of flat, identical floors. Model
// builds it on the first call and keeps it; each benchmark copies it before its timed loop, so
// neither the building nor the copying is measured, and changes made by one benchmark cannot reach
// the other.
constexpr int Floors = 10;
constexpr int NodesX = 101;
constexpr int NodesY = 1001;
constexpr double FloorHeight = 3.0;

// Ids are 1-based, along x, then y, then by floor, matching the order in which Model adds the
// nodes. Floor 1 starts at 1 * 101 * 1001 + 1 = 101,102.
int NodeId(int floor, int i, int j)
{
    return floor * NodesX * NodesY + j * NodesX + i + 1;
}

const CpqStruct& Model()
{
    static CpqStruct model;
    // A filled node list means an earlier call has built the model, so it is returned as it
    // stands.
    if (!model.Nodes.empty())
        return model;
    model.Nodes.reserve(Floors * NodesX * NodesY);
    model.Shell4s.reserve(Floors * (NodesX - 1) * (NodesY - 1));
    for (int f = 0; f < Floors; ++f)
        for (int j = 0; j < NodesY; ++j)
            for (int i = 0; i < NodesX; ++i) {
                pqNd n;
                n.Id = NodeId(f, i, j);
                n.x = i * 0.5, n.y = j * 0.5, n.z = f * FloorHeight;
                model.Nodes.push_back(n);
            }
    int id = 0;
    for (int f = 0; f < Floors; ++f)
        for (int j = 0; j + 1 < NodesY; ++j)
            for (int i = 0; i + 1 < NodesX; ++i) {
                pqShell4 s;
                s.Id = ++id;
                // Corners go round the element; the first one has nodes 1, 2, 103, 102.
                s.Nodes[0] = NodeId(f, i, j);
                s.Nodes[1] = NodeId(f, i + 1, j);
                s.Nodes[2] = NodeId(f, i + 1, j + 1);
                s.Nodes[3] = NodeId(f, i, j + 1);
                model.Shell4s.push_back(s);
            }
    return model;
}

void FreezeAllExceptPlane(benchmark::State& state)
{
    CpqStruct model;
    model.copy_input(Model());
    // The plane is z = 5 * 3.0 = 15, the level of floor 5. The tolerance of 0.001 is far below the
    // floor spacing, so no other floor falls inside the box, and the DBL_MAX limits leave x and y
    // unbounded.
    const double t = 0.001, c = 5 * FloorHeight;
    const double lower[3] = {-DBL_MAX, -DBL_MAX, c - t};
    const double upper[3] = {DBL_MAX, DBL_MAX, c + t};
    for (auto _ : state) {
        // Runs inside the loop, so its cost is part of each measured pass.
        model.SelectAll(1, 0);
        FreezeAllOutsideBox(model, lower, upper);
        benchmark::DoNotOptimize(model.Shell4s.data());
    }
    state.counters["nodes"] = static_cast<double>(model.Nodes.size());
    state.counters["shell4s"] = static_cast<double>(model.Shell4s.size());
}
BENCHMARK(FreezeAllExceptPlane)->Unit(benchmark::kMillisecond)->Iterations(5);

// Half the building: floors 0 to 4 and half of each floor's depth.
void SelectByBox(benchmark::State& state)
{
    CpqStruct model;
    model.copy_input(Model());
    const double first[3] = {0, 0, 0};
    // x = 50 is the full width (100 * 0.5), y = 250 is half of the 500 depth, and z = 12 is the
    // level of floor 4.
    const double second[3] = {50, 250, 4 * FloorHeight};
    int op = SELECT_OPERATION_REVERSE;
    for (auto _ : state) {
        // Nothing is reset between passes, so each one starts from the selection the previous one
        // left.
        const bool nodes = SelectNodesInBox(model.Nodes, first, second, op);
        const bool shells = SelectShell4sInBox(model.Nodes, model.Shell4s, first, second, op);
        benchmark::DoNotOptimize(nodes && shells);
    }
}
BENCHMARK(SelectByBox)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
