/*
 * Checks the records that hold mesh curves, trees and patches: how they are allocated, what an
 * unset value reads as, how the size limits shape them, whether a copy is independent, and how
 * much memory is estimated. Slots are used from index 1, so the tests probe both ends of each
 * array. The limits are global variables read when records are built, so a test that lowers or
 * raises them does so before constructing anything and restores them through a guard.
 */
#include "meshgen/mesh_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "tests/meshgen/message_capture.h"

using namespace tessaline;

namespace {

struct LimitsGuard {
    // Order matters: the destructor restores by index, so saved[0] must stay MAX_SUBREGIONS, and
    // so on. Being a destructor, it also runs when a failed ASSERT leaves the test early.
    int saved[4] = {MAX_SUBREGIONS, MAX_CURVES_PER_TREE, MAX_POINTS_PER_TREE, MAX_NODEL_3D};
    ~LimitsGuard()
    {
        MAX_SUBREGIONS = saved[0];
        MAX_CURVES_PER_TREE = saved[1];
        MAX_POINTS_PER_TREE = saved[2];
        MAX_NODEL_3D = saved[3];
    }
};

}  // namespace

TEST(MeshRecords, InitCurvesPresetsCentres)
{
    // Starts at -1 so that the later check for 0 proves init_curves wrote it.
    int count = -1, capacity = 0;
    Curve* curves = nullptr;
    ASSERT_EQ(init_curves(&count, &capacity, &curves), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(capacity, 5000);
    EXPECT_EQ(curves[1].centre[0], 1e32);
    EXPECT_EQ(curves[5000].centre[2], 1e32);
    // Only slots 1 to 5000 are preset to 1e32; slot 0 and the spare slots after 5000 read zero.
    EXPECT_EQ(curves[5001].centre[0], 0.0);
    EXPECT_EQ(curves[0].centre[0], 0.0);
    EXPECT_EQ(curves[5099].num_points, 0);
    // The last usable slot holds a curve like the first.
    curves[5000].centre.set({1.5, -0.0, 2.5});
    curves[5000].num_points = 1000;
    EXPECT_EQ(curves[5000].centre[0], 1.5);
    // -0.0 compares equal to 0.0, so only the sign bit shows that it was stored unchanged.
    EXPECT_TRUE(std::signbit(curves[5000].centre[1]));
    EXPECT_EQ(curves[4999].centre[0], 1e32);
    set_curve_node_list(curves, 3, new int32_t[10]);
    set_curve_node_list(curves, 4200, new int32_t[10]);
    free_curves(curves);  // releases both lists (the leak check of sanitizer builds sees it)
}

TEST(MeshRecords, ArcCentreOfAClearedCurveReadsUnset)
{
    auto curve = std::make_unique<Curve>();
    std::memset(static_cast<void*>(curve.get()), 0, sizeof(Curve));
    EXPECT_EQ(curve->centre[0], 1e32);
    EXPECT_EQ(curve->centre.values()[2], 1e32);
    // A stored 0.0 must read back as 0.0, not as the unset 1e32 that zeroed memory gives.
    for (double v : {0.0, -1e-300, 1e32, -7.25, std::numeric_limits<double>::infinity()}) {
        curve->centre.set(1, v);
        EXPECT_EQ(curve->centre[1], v);
    }
    curve->centre.set(2, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(curve->centre[2]));
    EXPECT_EQ(curve->centre[0], 1e32);
}

TEST(MeshRecords, TreeListsFollowLimitsAtConstruction)
{
    LimitsGuard guard;
    MAX_CURVES_PER_TREE = 400;
    MAX_POINTS_PER_TREE = 500;
    Tree big;
    // One slot more than the limit, since indices run from 1 to 400 and slot 0 exists too.
    EXPECT_EQ(big.curve_slots(), 401);
    EXPECT_EQ(big.point_slots(), 501);
    big.id_curves_in_tree[400] = 7;
    big.points_id_b[500] = 9;
    // Eight characters plus the terminator take nine bytes of the name slot.
    std::strcpy(big.curves_name[400], "12345678");
    big.curve_end_data[400].neis[MAX_NEIGHBOURS_FOR_CURVE_IN_TREE] = 3;
    EXPECT_EQ(big.curve_start_data[400].nneis, 0);
}

TEST(MeshRecords, PatchCopyIsDeep)
{
    auto source = std::make_unique<Patch>();
    std::strcpy(source->name, "R1");
    source->num_trees = 1;
    source->trees[1].num_curves = 2;
    std::strcpy(source->trees[1].curves_name[1], "Q1");
    source->trees[1].id_curves_in_tree[2] = -5;
    source->holes[3].curves_id[208] = 11;
    source->points_id[30008] = 4;

    auto copy = std::make_unique<Patch>();
    *copy = *source;
    EXPECT_STREQ(copy->name, "R1");
    EXPECT_EQ(copy->trees[1].id_curves_in_tree[2], -5);
    // Different addresses first, then writes to the copy that must not show in the source.
    EXPECT_NE(copy->trees[1].curves_name, source->trees[1].curves_name);
    std::strcpy(copy->trees[1].curves_name[1], "Q9");
    copy->trees[1].id_curves_in_tree[2] = 8;
    EXPECT_STREQ(source->trees[1].curves_name[1], "Q1");
    EXPECT_EQ(source->trees[1].id_curves_in_tree[2], -5);
    EXPECT_EQ(copy->holes[3].curves_id[208], 11);
    EXPECT_EQ(copy->points_id[30008], 4);
    *copy = *copy;  // self-assignment leaves it alone
    EXPECT_EQ(copy->trees[1].id_curves_in_tree[2], 8);
}

TEST(MeshRecords, AllocatePatchesBuildsZeroedRecordsAndReportsEstimate)
{
    LimitsGuard guard;
    MAX_SUBREGIONS = 5;
    tessaline_test::MessageCapture messages;
    int count = -1, capacity = 0;
    Patch* patches = nullptr;
    ASSERT_EQ(allocate_patches(&count, &capacity, &patches), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(capacity, 5);
    EXPECT_EQ(tessaline_test::MessageCapture::text(),
              "* Memory required for patches 27 MB\n" + std::string(91, '*') + "\n");
    // With a capacity of 5, slots 0 to 6 are all built, one past the last usable patch.
    for (int p = 0; p <= 6; ++p) {
        EXPECT_EQ(patches[p].num_curves, 0);
        EXPECT_EQ(patches[p].trees[70].num_curves, 0);
        EXPECT_EQ(patches[p].trees[70].id_curves_in_tree[150], 0);
    }
    patches[6].trees[70].points_id_b[150] = 1;  // the last slot of the last tree is writable
    patches[2] = patches[6];
    EXPECT_EQ(patches[2].trees[70].points_id_b[150], 1);
    free_patches(patches);
}

TEST(MeshRecords, MemoryEstimates)
{
    // Both node figures fit 192 bytes per node, cut down to whole units of 1048576 bytes:
    // 192000000 / 1048576 = 183.1, giving 183.
    EXPECT_EQ(nodes_memory_estimate_mb(1000000), 183);
    EXPECT_EQ(nodes_memory_estimate_mb(2000000000), 366210);  // no int overflow
    EXPECT_EQ(patches_memory_estimate_mb(200, 150, 150), 804);
}
