// Snapshots of the model input share the lists that did not change with the snapshot before
// them; putting any snapshot back must still give the model it was taken of, byte for byte.
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "document/ModelEngineFrame.h"
#include "libs/zelFEM/CpqInputSnapshot.h"
#include "maindoc_fixture.h"

namespace {

struct InputSnapshotTest : ::testing::Test {
    SettingsSandbox sandbox;
    CMainDoc doc;

    void SetUp() override
    {
        doc.OnNewDocument();
        for (int i = 1; i <= 4; ++i)
            doc.Nodes.push_back(MakeNode(i, i, 0, 0));
        for (int i = 1; i <= 3; ++i) {
            pqBm b;
            b.Id = i;
            b.Nodes[0] = i;
            b.Nodes[1] = i + 1;
            doc.Beams.push_back(b);
        }
        pqSupt s;
        s.Id = 1;
        doc.Supports.push_back(s);
        pqLnLoad l;
        l.Id = 2;
        l.Value[0] = l.Value[1] = 3;
        doc.CaseLoads[0].LineLoads.push_back(l);
        doc.NotifyModelChanged(-1);
    }

    std::string Text()
    {
        std::ostringstream out;
        doc.WriteModelFile(out);
        return out.str();
    }
};

// Pointers of the shared lists a test looks at, in one order.
std::vector<const void*> SharedLists(const CpqInputSnapshot& s)
{
    return {s.Nodes.get(),
            s.Beams.get(),
            s.Supports.get(),
            s.Releases.get(),
            s.CaseLoads[0].LineLoads.get(),
            s.CaseLoads[0].PointLoads.get()};
}

struct Change {
    const char* what;
    std::function<void(CMainDoc&)> apply;
    int changedList;  // index into SharedLists; -1: none of them
};

const std::vector<Change>& Changes()
{
    static const std::vector<Change> changes = {
        {"node moved", [](CMainDoc& d) { d.Nodes[2].y = 7; }, 0},
        // Equal by value, written differently: must not share the old list.
        {"zero turned negative", [](CMainDoc& d) { d.Nodes[0].y = -0.0; }, 0},
        {"node selected", [](CMainDoc& d) { d.Nodes[1].Flags |= RECORD_SELECTED; }, 0},
        {"member renumbered", [](CMainDoc& d) { d.Beams[2].Id = 9; }, 1},
        {"support removed", [](CMainDoc& d) { d.Supports.clear(); }, 2},
        {"release added", [](CMainDoc& d) { d.Releases.push_back(pqRels {}); }, 3},
        {"line load scaled", [](CMainDoc& d) { d.CaseLoads[0].LineLoads[0].Value[1] = 4; }, 4},
        {"material changed", [](CMainDoc& d) { d.Materials[0].E = 123; }, -1},
        {"units changed", [](CMainDoc& d) { d.Units.UnitIds[0] = 1; }, -1},
    };
    return changes;
}

TEST_F(InputSnapshotTest, ASnapshotAfterOneChangeSharesTheOtherListsAndRestoresExactly)
{
    for (const Change& c : Changes()) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string before = Text();
        const auto first = doc.TakeInputSnapshot();
        c.apply(doc);
        const std::string after = Text();
        const auto second = doc.TakeInputSnapshot();

        const auto a = SharedLists(*first), b = SharedLists(*second);
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i] == b[i], static_cast<int>(i) != c.changedList) << "list " << i;

        doc.RestoreInputSnapshot(first);
        EXPECT_EQ(Text(), before);
        EXPECT_TRUE(doc.HasSameInput(*first));
        doc.RestoreInputSnapshot(second);
        EXPECT_EQ(Text(), after);
        if (c.changedList == 0) {
            EXPECT_EQ(std::memcmp(doc.Nodes.data(), second->Nodes->data(), doc.Nodes.size() * sizeof(pqNd)), 0);
        }
    }
}

TEST_F(InputSnapshotTest, ChangingASharedListLaterLeavesOlderSnapshotsAlone)
{
    const std::string original = Text();
    const auto first = doc.TakeInputSnapshot();
    doc.Materials[0].E = 5;  // a second snapshot that shares the nodes with the first
    const auto second = doc.TakeInputSnapshot();
    ASSERT_EQ(first->Nodes, second->Nodes);

    doc.Nodes[0].x = 42;
    doc.Nodes.push_back(MakeNode(5, 5, 0, 0));
    const auto third = doc.TakeInputSnapshot();
    EXPECT_NE(third->Nodes, second->Nodes);
    EXPECT_EQ(second->Nodes->size(), 4u);
    EXPECT_EQ((*second->Nodes)[0].x, 1.0);

    doc.RestoreInputSnapshot(first);
    EXPECT_EQ(Text(), original);
}

// Through the undo history: each change is one checkpoint; undoing all of them and redoing
// them again passes every state byte for byte.
TEST_F(InputSnapshotTest, UndoAndRedoThroughSharedStatesGiveEachTextBack)
{
    std::vector<std::string> texts {Text()};
    for (const Change& c : Changes()) {
        c.apply(doc);
        doc.NotifyModelChanged(-1);
        texts.push_back(Text());
    }
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        doc.Undo();
        EXPECT_EQ(Text(), texts[i - 1]) << Changes()[i - 1].what;
    }
    for (std::size_t i = 1; i < texts.size(); ++i) {
        doc.Redo();
        EXPECT_EQ(Text(), texts[i]) << Changes()[i - 1].what;
    }
}

// A step that changes one list and then fails: the frame puts the model back exactly, results
// included, whether the list had changed since the last checkpoint or not.
TEST_F(InputSnapshotTest, AFailedStepPutsEveryChangeBack)
{
    for (bool selectedFirst : {false, true}) {
        for (const Change& c : Changes()) {
            SCOPED_TRACE(c.what);
            if (selectedFirst)
                doc.Beams[0].Flags ^= RECORD_SELECTED;  // a change without a checkpoint
            auto& displacements = doc.CombinationResults[0].NodalDisplacements;
            displacements.resize(doc.Nodes.size());
            for (std::size_t i = 0; i < displacements.size(); ++i)
                displacements[i].Id = doc.Nodes[i].Id;  // results of this model: the repair keeps them
            const std::string before = Text();
            const auto beams = doc.Beams;
            EXPECT_FALSE(RunModelStep(doc, [&] {
                c.apply(doc);
                throw std::runtime_error("injected");
            }));
            EXPECT_EQ(Text(), before);
            EXPECT_EQ(doc.Beams[0].Flags, beams[0].Flags);
            EXPECT_TRUE(doc.HasStaticSolution());
        }
    }
}

}  // namespace
