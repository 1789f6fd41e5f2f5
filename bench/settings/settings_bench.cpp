// Units & Precisions and Case-Copy Loads on a model of 200,000 nodes, 200,000 members and
// 1,000,000 loads in its first case (the second holds 200,000 more): each whole command through
// a scripted dialog (conversion or copy, checkpoint, notification), and the model work alone.
#include <benchmark/benchmark.h>

#include "commands/LoadCaseCommands.h"
#include "commands/ModelSettingsCommands.h"
#include "document/CMainDoc.h"
#include "framework/core/DialogHost.h"

namespace {

// Measures two commands on a large document and, beside each, the model work it contains, so that
// the rest of the command's cost can be told apart. Fill builds the same document for every
// benchmark before its timed loop. The command benchmarks queue the dialog's answers on a headless
// host and then call the command; the others call the conversion, the scaled copy or the
// checkpoint directly.
constexpr int Count = 200000;

void Fill(CMainDoc& doc)
{
    doc.DeleteContents();
    doc.Nodes.clear();
    doc.Beams.clear();
    doc.LoadCases.assign(2, pqLoadCase {});
    doc.LoadCases[0].Id = 1, doc.LoadCases[0].Label = "Dead";
    doc.LoadCases[1].Id = 2, doc.LoadCases[1].Label = "Live";
    doc.CaseLoads.assign(2, pqCaseLoad {});
    // The reference stays valid through the loop because CaseLoads is not resized again; only the
    // load lists inside it grow.
    pqCaseLoad& dead = doc.CaseLoads[0];
    for (int i = 1; i <= Count; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i;
        doc.Nodes.push_back(n);
        pqBm b;
        b.Id = i;
        b.Nodes[0] = i;
        // Joins each node to the next and closes the ring: member 200,000 runs from node 200,000
        // to 200,000 % 200,000 + 1 = 1, so no member refers to a missing node.
        b.Nodes[1] = i % Count + 1;
        doc.Beams.push_back(b);
        // Five loads a member: two nodal, one point, two line loads.
        for (int d : {DIR_X, DIR_Y})
            dead.NodalLoads.push_back({i, 0, d, 1.0 * i});
        pqPtLoad p;
        p.Id = i;
        p.Value = 2;
        dead.PointLoads.push_back(p);
        pqLnLoad l;
        l.Id = i;
        l.Value[0] = l.Value[1] = 3;
        dead.LineLoads.push_back(l);
        dead.LineLoads.push_back(l);
        doc.CaseLoads[1].LineLoads.push_back(l);
    }
    // Both notifications come after the lists are filled, so they report the finished model.
    doc.OnLoadCasesChanged();
    doc.NotifyModelChanged(-1);
}

void UnitsCommand(benchmark::State& state)
{
    CMainDoc doc;
    Fill(doc);
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    bool feet = true;
    for (auto _ : state) {
        // The answer has to be registered before OnUnits opens the dialog. The units alternate
        // between ft, kip and in, lb, so each pass after the first asks for a real change;
        // repeating one pair would leave nothing to convert.
        host.ExpectOk("CUnitsDlg", {{"Unit0", feet ? "ft" : "in"}, {"Unit2", feet ? "kip" : "lb"}});
        OnUnits(doc);
        feet = !feet;
    }
}
BENCHMARK(UnitsCommand)->Unit(benchmark::kMillisecond)->Iterations(10);

void ConvertUnitsOnly(benchmark::State& state)
{
    CMainDoc doc;
    Fill(doc);
    pqUnit feet = doc.Units;
    feet.UnitIds[0] = 1;   // ft
    feet.UnitIds[2] = 16;  // kip
    bool forward = true;
    for (auto _ : state) {
        // Alternating the direction keeps the values from being scaled the same way ten times in a
        // row.
        if (forward)
            doc.ConvertUnits(doc.Units, feet);
        else
            doc.ConvertUnits(feet, doc.Units);
        forward = !forward;
    }
}
BENCHMARK(ConvertUnitsOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

void CaseCopyCommand(benchmark::State& state)
{
    CMainDoc doc;
    Fill(doc);
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    // A copy, not a reference, because the command changes CaseLoads[1] and this is what restores
    // it.
    const pqCaseLoad live = doc.CaseLoads[1];
    for (auto _ : state) {
        host.ExpectOk("CCopyCaseLoadDlg", {{"Source", "Dead"}, {"Target", "Live"}, {"Factor", "1.5"}});
        OnCopyCaseLoads(doc);
        // Puts the target back to its 200,000 loads off the clock. Otherwise each pass would add
        // the 1,000,000 copied loads to a longer list: 1.2 million after the first, 2.2 million
        // after the second.
        state.PauseTiming();
        doc.CaseLoads[1] = live;
        state.ResumeTiming();
    }
}
BENCHMARK(CaseCopyCommand)->Unit(benchmark::kMillisecond)->Iterations(10);

void AppendScaledOnly(benchmark::State& state)
{
    CMainDoc doc;
    Fill(doc);
    const pqCaseLoad live = doc.CaseLoads[1];
    for (auto _ : state) {
        // The fresh copy of the 200,000 target loads is made on the clock and counts in the
        // result.
        pqCaseLoad target = live;
        AppendScaledCaseLoads(target, doc.CaseLoads[0], 1.5);
        benchmark::DoNotOptimize(target);
        state.PauseTiming();
        // Empties the grown target while the timer is paused, since its destructor at the end of
        // the pass runs with the timer on.
        target = pqCaseLoad {};
        state.ResumeTiming();
    }
}
BENCHMARK(AppendScaledOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

// What both commands share: the undo checkpoint of the whole model.
void CheckpointOnly(benchmark::State& state)
{
    CMainDoc doc;
    Fill(doc);
    for (auto _ : state)
        doc.CheckPoint();
}
BENCHMARK(CheckpointOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
