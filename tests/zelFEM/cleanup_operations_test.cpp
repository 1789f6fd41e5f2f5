// Removing the nodes no element uses, and flipping the node order of the selected elements.
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "libs/zelFEM/CpqStruct.h"
#include "model_fixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

std::vector<int> Ids(const auto& list)
{
    std::vector<int> ids;
    for (const auto& r : list)
        ids.push_back(r.Id);
    return ids;
}

std::vector<int> NodesOf(const auto& element)
{
    return std::vector<int>(std::begin(element.Nodes), std::end(element.Nodes));
}

// Nodes 1..9 on a line; supports on 1 and 9, a load on 9 and on 2.
void BuildNodes(CpqStruct& m)
{
    StructBuilder b(m);
    for (int id = 1; id <= 9; ++id)
        b.Node(id, id, 0, 0);
    b.Support(1);
    b.Support(9);
    b.NodalLoad("DL", 2, DIR_X, 1.0);
    b.NodalLoad("DL", 9, DIR_X, 2.0);
}

TEST(RemoveOrphanedNodes, EachElementKindKeepsItsNodesAndTheRestGoWithTheirAttributes)
{
    struct Case {
        const char* kind;
        std::function<void(CpqStruct&)> add;
        std::vector<int> removed, kept;
    } cases[] = {
        {"member", [](CpqStruct& m) { m.Beams = {Element<pqBm>(1, {2, 4})}; }, {1, 3, 5, 6, 7, 8, 9}, {2, 4}},
        {"Shell3", [](CpqStruct& m) { m.Shell3s = {Element<pqShell3>(1, {2, 4, 6})}; }, {1, 3, 5, 7, 8, 9},
         {2, 4, 6}},
        {"Shell4", [](CpqStruct& m) { m.Shell4s = {Element<pqShell4>(1, {2, 4, 6, 8})}; }, {1, 3, 5, 7, 9},
         {2, 4, 6, 8}},
        {"brick", [](CpqStruct& m) { m.Bricks = {Element<pqBrick>(1, {1, 2, 3, 4, 6, 7, 8, 9})}; }, {5},
         {1, 2, 3, 4, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        CpqStruct m;
        BuildNodes(m);
        c.add(m);
        EXPECT_EQ(m.RemoveOrphanedNodes(), c.removed) << c.kind;
        EXPECT_EQ(Ids(m.Nodes), c.kept) << c.kind;
        for (const pqSupt& s : m.Supports)
            EXPECT_TRUE(std::count(c.kept.begin(), c.kept.end(), s.Id)) << c.kind << " support " << s.Id;
        for (const pqNdLoad& l : m.CaseLoads[0].NodalLoads)
            EXPECT_TRUE(std::count(c.kept.begin(), c.kept.end(), l.Id)) << c.kind << " load " << l.Id;
    }
}

TEST(RemoveOrphanedNodes, AModelWithoutOrphansIsLeftAlone)
{
    CpqStruct m;
    BuildFullModel(m);
    const auto nodes = m.Nodes;
    EXPECT_TRUE(m.RemoveOrphanedNodes().empty());
    EXPECT_EQ(m.Nodes, nodes);
}

TEST(ReverseNodeOrder, SelectedElementsOfEveryKindFlipAndTheOthersStay)
{
    CpqStruct m;
    BuildFullModel(m);
    m.Beams[1].Flags |= RECORD_SELECTED;
    m.Shell3s[0].Flags |= RECORD_SELECTED;
    m.Shell4s[0].Flags |= RECORD_SELECTED;
    m.Bricks[0].Flags |= RECORD_SELECTED;
    m.ReverseNodeOrder();
    EXPECT_EQ(NodesOf(m.Beams[0]), (std::vector<int>{1, 2})) << "not selected";
    EXPECT_EQ(NodesOf(m.Beams[1]), (std::vector<int>{3, 2}));
    EXPECT_EQ(NodesOf(m.Shell3s[0]), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(NodesOf(m.Shell4s[0]), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(NodesOf(m.Bricks[0]), (std::vector<int>{5, 6, 7, 8, 1, 2, 3, 4}));

    m.ReverseNodeOrder();
    EXPECT_EQ(NodesOf(m.Bricks[0]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "twice is the identity";
    EXPECT_EQ(NodesOf(m.Shell4s[0]), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
