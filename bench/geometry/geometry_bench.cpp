// The bulk geometry commands on large models, each as the user runs it (scripted dialog, the
// editing frame's copy, the undo checkpoint and the notification):
//   Re-Number Selected Nodes and Auto Number All Nodes on 500,000 nodes and 1,000,000 members;
//   Insert Nodes At Intersections of 20,000 selected members (a lattice of crossing lines);
//   Sub-Mesh of 10,000 selected Shell4s into 4 x 4.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "commands/GeometryCommands.h"
#include "commands/RenumberCommands.h"
#include "commands/SplitCommands.h"
#include "document/CMainDoc.h"
#include "framework/core/DialogHost.h"
#include "framework/core/WinApp.h"

namespace {

constexpr int ChainNodes = 500000;

// 500,000 nodes on a 1000 x 500 grid, 1,000,000 members along both directions (the grid's
// lines plus diagonals), every other node selected.
void FillFrame(CMainDoc& d)
{
    d.DeleteContents();
    const int nx = 1000, ny = ChainNodes / 1000;
    d.Nodes.reserve(ChainNodes);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            pqNd n;
            n.Id = j * nx + i + 1;
            n.x = (i * 7919) % nx;  // scrambled, so that sorting has work to do
            n.y = j;
            n.z = (i + j) % 3;
            n.Flags = n.Id % 2 ? RECORD_SELECTED : 0;
            d.Nodes.push_back(n);
        }
    d.Beams.reserve(1000000);
    int id = 1;
    for (int k = 1; id <= 1000000; ++k) {
        pqBm b;
        b.Id = id++;
        b.Nodes[0] = (k - 1) % ChainNodes + 1;
        b.Nodes[1] = (k + (k % 2 ? 0 : nx - 1)) % ChainNodes + 1;
        d.Beams.push_back(b);
    }
}

// 10,000 members in each direction over a 100 x 100 square: horizontal lines at y = i + 0.5
// cut into 100 pieces with small gaps between them (no shared nodes), and the same vertically,
// so that every piece crosses exactly one piece of the other direction.
void FillLattice(CMainDoc& d)
{
    d.DeleteContents();
    int node = 0, member = 0;
    auto add = [&](double x1, double y1, double x2, double y2) {
        pqNd a, b;
        a.Id = ++node, a.x = x1, a.y = y1;
        b.Id = ++node, b.x = x2, b.y = y2;
        d.Nodes.push_back(a);
        d.Nodes.push_back(b);
        pqBm m;
        m.Id = ++member;
        m.Nodes[0] = a.Id, m.Nodes[1] = b.Id;
        m.Flags = RECORD_SELECTED;
        d.Beams.push_back(m);
    };
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            add(j + 0.05, i + 0.5, j + 0.95, i + 0.5);
            add(i + 0.5, j + 0.05, i + 0.5, j + 0.95);
        }
}

// 10,000 Shell4s on a 100 x 100 field, all selected.
void FillShells(CMainDoc& d)
{
    d.DeleteContents();
    for (int j = 0; j <= 100; ++j)
        for (int i = 0; i <= 100; ++i) {
            pqNd n;
            n.Id = j * 101 + i + 1;
            n.x = i, n.y = j;
            d.Nodes.push_back(n);
        }
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) {
            pqShell4 s;
            s.Id = j * 100 + i + 1;
            const int first = j * 101 + i + 1;
            s.Nodes[0] = first, s.Nodes[1] = first + 1, s.Nodes[2] = first + 102, s.Nodes[3] = first + 101;
            s.Flags = RECORD_SELECTED;
            d.Shell4s.push_back(s);
        }
}

template <class Fill, class Script, class Command>
void RunCommand(benchmark::State& state, Fill fill, Script script, Command command)
{
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<CMainDoc>();
        fill(*d);
        d->CheckPoint();  // as opening a model leaves it: one state in the undo history
        host.ClearScript();
        host.ClearRecords();
        script(host);
        state.ResumeTiming();
        command(*d);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}

void ReNumberSelectedNodes(benchmark::State& state)
{
    RunCommand(
        state, FillFrame,
        [](HeadlessDialogHost& h) { h.ExpectOk("CRenumberDlg", {{"Mode", "0"}, {"Offset", "1000000"}}); },
        [](CMainDoc& d) { OnRenumberNodes(d); });
}

void AutoNumberAllNodes(benchmark::State& state)
{
    RunCommand(
        state, FillFrame,
        [](HeadlessDialogHost& h) {
            h.ExpectOk("CAutoRenumberNodeDlg", {{"Axis1", "2"}, {"Axis2", "0"}, {"Axis3", "1"}});
        },
        [](CMainDoc& d) { OnAutoNumberNodes(d); });
}

void Intersections(benchmark::State& state)
{
    // Two message boxes, answered by their default buttons.
    RunCommand(state, FillLattice, [](HeadlessDialogHost&) {}, [](CMainDoc& d) {
        OnInsertNodesAtIntersections(d);
        if (d.Nodes.size() != 40000 + 10000)
            std::abort();
    });
}

void SubMesh(benchmark::State& state)
{
    RunCommand(
        state, FillShells,
        [](HeadlessDialogHost& h) { h.ExpectOk("CSubmeshShell4Dlg", {{"M", "4"}, {"N", "4"}}); },
        [](CMainDoc& d) {
            OnSubMeshShell4s(d);
            if (d.Shell4s.size() != 160000)
                std::abort();
        });
}

}  // namespace

BENCHMARK(ReNumberSelectedNodes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AutoNumberAllNodes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Intersections)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SubMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
