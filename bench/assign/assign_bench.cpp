// Deleting 50,000 selected members of a model of 200,000 members (a chain over 200,001 nodes,
// each member with a release and a line load in each of two cases): the deletion steps alone,
// and the whole command inside the editing frame with its undo checkpoint and notification.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/CMainDoc.h"
#include "document/ViewSetting.h"
#include "document/ModelEngineFrame.h"
#include "view/DeleteSelection.h"

namespace {

constexpr int Members = 200000;

void Fill(CpqStruct& m)
{
    m.Nodes.clear();
    m.Beams.clear();
    m.LoadCases.clear();
    m.CaseLoads.clear();
    for (int i = 1; i <= Members + 1; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i;
        m.Nodes.push_back(n);
    }
    for (int i = 1; i <= Members; ++i) {
        pqBm b;
        b.Id = i;
        b.Nodes[0] = i;
        b.Nodes[1] = i + 1;
        m.Beams.push_back(b);
        m.Releases.push_back(pqRels {i, 0, "000001", "000000", {}, {}});
    }
    for (int c = 0; c < 2; ++c) {
        pqLoadCase lc;
        lc.Id = c + 1;
        m.LoadCases.push_back(lc);
        pqCaseLoad loads;
        for (int i = 1; i <= Members; ++i)
            loads.LineLoads.push_back(pqLnLoad {i, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, {0, 1}, {1, 1}});
        m.CaseLoads.push_back(loads);
    }
}

// Every fourth member.
void SelectQuarter(CpqStruct& m)
{
    for (std::size_t i = 0; i < m.Beams.size(); i += 4)
        m.Beams[i].Flags |= RECORD_SELECTED;
}

void DeleteSteps(benchmark::State& state)
{
    const std::vector<int> all(DeleteChoiceCount, 1);
    ViewSetting shown;
    // Models made and freed outside the timed part.
    std::vector<std::unique_ptr<CpqStruct>> models;
    for (int i = 0; i < 5; ++i) {
        models.push_back(std::make_unique<CpqStruct>());
        Fill(*models.back());
        SelectQuarter(*models.back());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        CpqStruct& m = *models.at(next++);
        DeleteSelectedRecords(m, shown, all.data());
        if (m.Beams.size() != Members - Members / 4)
            state.SkipWithError("wrong member count");
    }
}
BENCHMARK(DeleteSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

void DeleteCommand(benchmark::State& state)
{
    const std::vector<int> all(DeleteChoiceCount, 1);
    ViewSetting shown;
    std::vector<std::unique_ptr<CMainDoc>> docs;
    for (int i = 0; i < 5; ++i) {
        docs.push_back(std::make_unique<CMainDoc>());
        Fill(*docs.back());
        SelectQuarter(*docs.back());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        CMainDoc& doc = *docs.at(next++);
        DeleteSelectionWithChoices(doc, shown, all.data());
        if (doc.Beams.size() != Members - Members / 4)
            state.SkipWithError("wrong member count");
    }
}
BENCHMARK(DeleteCommand)->Unit(benchmark::kMillisecond)->Iterations(5);


// The two whole-model copies the command takes: the frame's put-back copy and the undo
// checkpoint of the change notification.
void FrameCopy(benchmark::State& state)
{
    CpqStruct m;
    Fill(m);
    for (auto _ : state) {
        auto copy = std::make_unique<CpqStruct>();
        copy->copy_input(m);
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FrameCopy)->Unit(benchmark::kMillisecond)->Iterations(5);


void Checkpoint(benchmark::State& state)
{
    std::vector<std::unique_ptr<CMainDoc>> docs;
    for (int i = 0; i < 5; ++i) {
        docs.push_back(std::make_unique<CMainDoc>());
        Fill(*docs.back());
    }
    std::size_t next = 0;
    for (auto _ : state)
        docs.at(next++)->NotifyModelChanged(-1);
}
BENCHMARK(Checkpoint)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
