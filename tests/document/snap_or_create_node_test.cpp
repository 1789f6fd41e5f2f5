// The node service of typed coordinates: snap to the nearest node within the model's tolerance
// or append a new one.
#include <cmath>
#include <limits>

#include "tests/document/maindoc_fixture.h"

namespace {

class SnapOrCreateNodeTest : public ::testing::Test {
protected:
    SettingsSandbox Sandbox;
    CMainDoc Doc;

    // The template the interpreter passes: everything but id and coordinates.
    static pqNd Template()
    {
        pqNd node;
        node.Id = -1;
        node.RenumberTarget = -1;
        node.StoryDrift = 0;
        return node;
    }
};

TEST_F(SnapOrCreateNodeTest, SnapsWithinTheToleranceAndTheLargerIdWinsATie)
{
    Doc.DataOptions.ModelTolerance = 0.5;
    Doc.Nodes = {MakeNode(2, 0, 0, 0), MakeNode(5, 1, 0, 0), MakeNode(9, 10, 0, 0)};

    struct Case {
        double x, y, z;
        int id;  // node returned
        bool created;
    };
    const Case cases[] = {
        {0.5, 0, 0, 5, false},  // exactly 0.5 from both 2 and 5: the later one wins
        {0, 0.5, 0, 2, false},  // exactly at the tolerance
        {0.2, 0, 0, 2, false},  // nearest
        {0.8, 0, 0, 5, false},
        // just outside: appended after the last id (9)
        {10, 0, 0.5000001, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        pqNd node = Template();
        bool created = !c.created;
        EXPECT_TRUE(Doc.SnapOrCreateNode(node, created, c.x, c.y, c.z));
        EXPECT_EQ(node.Id, c.id);
        EXPECT_EQ(created, c.created);
    }
    ASSERT_EQ(Doc.Nodes.size(), 4u);
    const pqNd& added = Doc.Nodes.back();
    EXPECT_EQ(added.Id, 10);
    EXPECT_EQ(added.RenumberTarget, -1);
    EXPECT_DOUBLE_EQ(added.z, 0.5000001);
    // A snapped node comes back whole.
    pqNd node = Template();
    bool created = true;
    Doc.SnapOrCreateNode(node, created, 1, 0.1, 0);
    EXPECT_EQ(node, Doc.Nodes[1]);
}

TEST_F(SnapOrCreateNodeTest, TheNodePickedLastIsRefusedAnEarlierOneIsNot)
{
    Doc.Nodes = {MakeNode(1, 0, 0, 0), MakeNode(2, 5, 0, 0)};
    Doc.CommandState.PickedNodes = {Doc.Nodes[0], Doc.Nodes[1]};
    pqNd node = Template();
    bool created = true;
    EXPECT_FALSE(Doc.SnapOrCreateNode(node, created, 5, 0, 0));
    EXPECT_EQ(node.Id, 2);
    EXPECT_FALSE(created);
    EXPECT_TRUE(Doc.SnapOrCreateNode(node, created, 0, 0, 0));
    EXPECT_EQ(node.Id, 1);
    EXPECT_EQ(Doc.Nodes.size(), 2u);
}

TEST_F(SnapOrCreateNodeTest, NaNAndANegativeToleranceNeverSnap)
{
    Doc.Nodes = {MakeNode(1, 0, 0, 0), MakeNode(4, 1, 0, 0)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Doc.DataOptions.ModelTolerance = nan;
    pqNd node = Template();
    bool created = false;
    EXPECT_TRUE(Doc.SnapOrCreateNode(node, created, 0, 0, 0));
    EXPECT_TRUE(created);
    EXPECT_EQ(node.Id, 5);

    // A node whose coordinates do not compare is never found.
    Doc.DataOptions.ModelTolerance = 1;
    Doc.Nodes[0].x = nan;
    node = Template();
    EXPECT_TRUE(Doc.SnapOrCreateNode(node, created, 1.9, 0, 0));
    EXPECT_FALSE(created);
    EXPECT_EQ(node.Id, 4);
    Doc.Nodes[0].x = 0;

    Doc.DataOptions.ModelTolerance = -1;
    node = Template();
    EXPECT_TRUE(Doc.SnapOrCreateNode(node, created, 0, 0, 0));  // on node 1 itself
    EXPECT_TRUE(created);
    EXPECT_EQ(node.Id, 6);

    Doc.DataOptions.ModelTolerance = 0;
    node = Template();
    EXPECT_TRUE(Doc.SnapOrCreateNode(node, created, 1, 0, 0));  // distance 0 still snaps
    EXPECT_FALSE(created);
    EXPECT_EQ(node.Id, 4);
    EXPECT_EQ(Doc.Nodes.size(), 4u);
}

TEST_F(SnapOrCreateNodeTest, TheFirstNodeOfAnEmptyModelIsOne)
{
    Doc.Nodes.clear();
    pqNd node = Template();
    bool created = false;
    EXPECT_TRUE(Doc.SnapOrCreateNode(node, created, 1, 2, 3));
    EXPECT_TRUE(created);
    ASSERT_EQ(Doc.Nodes.size(), 1u);
    EXPECT_EQ(Doc.Nodes[0].Id, 1);
    EXPECT_EQ(Doc.Nodes[0].y, 2);
}

}  // namespace
