// The spans of the member design as the model is drawn: what holds a beam at a node it runs
// through. A beam along x of two members (nodes 1, 2, 3 at 0, 120, 240 in), pinned at node 1
// and on a roller at node 3; each case adds something at node 2 and says whether it cuts the
// spans there, along local y (up), along local z (sideways) and for Cb. (What the analysis of a
// combination leaves slack, and nodes that move with the beam, are the steel tests'.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/DesignSpans.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

TEST(DesignSpans, ANodeCutsASpanOnlyWhereSomethingHoldsItThere)
{
    const struct {
        const char* what;
        std::function<void(StructBuilder&)> add;
        bool y, z, braced;  // node 2 cuts the span
    } cases[] = {
        {"nothing", [](StructBuilder&) {}, false, false, false},
        {"a column under it", [](StructBuilder& b) {
             b.Node(4, 120, -120, 0);
             b.Beam(3, 4, 2);
             b.Support(4, "111111");
         }, true, false, true},
        {"a post with a free lower end", [](StructBuilder& b) {
             b.Node(4, 120, -120, 0);
             b.Beam(3, 4, 2);
         }, false, false, false},
        {"a hanger from a support", [](StructBuilder& b) {
             b.Node(5, 120, 120, 0);
             b.Beam(3, 2, 5);
             b.Support(5, "111000");
         }, true, false, true},
        {"a hanger from a girder between its supports", [](StructBuilder& b) {
             b.Node(5, 120, 120, 0);
             b.Node(6, 120, 120, -120);
             b.Node(7, 120, 120, 120);
             b.Beam(3, 2, 5);
             b.Beam(4, 6, 5);
             b.Beam(5, 5, 7);
             b.Support(6, "111000");
             b.Support(7, "111000");
         }, true, false, true},
        {"a hanger from a cantilever's tip", [](StructBuilder& b) {
             b.Node(5, 120, 120, 0);
             b.Node(6, 120, 120, -120);
             b.Beam(3, 2, 5);
             b.Beam(4, 6, 5);
             b.Support(6, "111111");
         }, false, false, false},
        {"a floor beam framing in, pinned at its far end", [](StructBuilder& b) {
             b.Node(4, 120, 0, 120);
             b.Beam(3, 4, 2);
             b.Support(4, "111000");
         }, false, true, false},
        {"a support along the beam only", [](StructBuilder& b) { b.Support(2, "100000"); }, false, false, false},
        {"a sideways support", [](StructBuilder& b) { b.Support(2, "001000"); }, false, true, false},
        {"a sideways support restraining twist", [](StructBuilder& b) { b.Support(2, "001100"); }, false, true, true},
        {"a spring up", [](StructBuilder& b) {
             pqSpring s;
             s.Id = 2;
             s.K[1] = 1000.0;
             b.Model().NodalSprings.push_back(s);
         }, true, false, true},
        {"a post released along its axis at its top", [](StructBuilder& b) {
             b.Node(4, 120, -120, 0);
             b.Beam(3, 2, 4);
             b.Support(4, "111111");
             pqRels r;
             r.Id = 3;
             std::snprintf(r.StartRelease, sizeof r.StartRelease, "100000");
             b.Model().Releases.push_back(r);
         }, false, false, false},
        {"a wall on its footing under it", [](StructBuilder& b) {
             b.Node(8, 0, -120, 0);
             b.Node(9, 120, -120, 0);
             b.Shell4(1, 1, 2, 9, 8);
             b.Support(8, "111000");
             b.Support(9, "111000");
         }, true, false, true},
        {"a plate hanging from it", [](StructBuilder& b) {
             b.Node(8, 0, -120, 0);
             b.Node(9, 120, -120, 0);
             b.Node(12, 240, -120, 0);
             b.Shell4(1, 1, 2, 9, 8);
             b.Shell4(2, 2, 3, 12, 9);
         }, false, false, false},
        {"bricks hanging from it", [](StructBuilder& b) {
             b.Node(8, 120, 0, 60);
             b.Node(9, 120, -60, 0);
             b.Node(10, 120, -60, 60);
             b.Node(11, 240, 0, 60);
             b.Node(12, 240, -60, 0);
             b.Node(13, 240, -60, 60);
             b.Brick(1, {2, 3, 11, 8, 9, 12, 13, 10});
         }, false, false, false},
        {"bricks on a footing under it", [](StructBuilder& b) {
             b.Node(8, 120, 0, 60);
             b.Node(9, 120, -60, 0);
             b.Node(10, 120, -60, 60);
             b.Node(11, 240, 0, 60);
             b.Node(12, 240, -60, 0);
             b.Node(13, 240, -60, 60);
             b.Brick(1, {2, 3, 11, 8, 9, 12, 13, 10});
             for (int n : {9, 10, 12, 13})
                 b.Support(n, "111000");
         }, true, true, true},
        {"a slab beside it held at its far edge", [](StructBuilder& b) {
             b.Node(10, 0, 0, 120);
             b.Node(11, 120, 0, 120);
             b.Shell4(1, 1, 2, 11, 10);
             b.Support(10, "111000");
             b.Support(11, "111000");
         }, false, true, false},
        {"a slab beside it with a free far edge", [](StructBuilder& b) {
             b.Node(10, 0, 0, 120);
             b.Node(11, 120, 0, 120);
             b.Shell4(1, 1, 2, 11, 10);
         }, false, false, false},
    };
    for (const auto& c : cases) {
        CpqStruct m;
        StructBuilder b {m};
        b.Node(1, 0, 0, 0);
        b.Node(2, 120, 0, 0);
        b.Node(3, 240, 0, 0);
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3);
        b.Support(1, "111100");
        b.Support(3, "011000");
        c.add(b);
        std::sort(m.Nodes.begin(), m.Nodes.end(), [](const pqNd& p, const pqNd& q) { return p.Id < q.Id; });
        const DesignSpans spans = FindDesignSpans(m);
        const bool expected[3] = {c.braced, c.y, c.z};
        for (int kind : {SPAN_BRACED, SPAN_DEFLECTION_Y, SPAN_DEFLECTION_Z}) {
            const DesignSpan* first = spans.Of(0, kind);
            const DesignSpan* second = spans.Of(1, kind);
            ASSERT_TRUE(first && second) << c.what;
            EXPECT_EQ(first != second, expected[kind]) << c.what << " " << kind;
            EXPECT_EQ(first->ends[0], 1) << c.what;
            EXPECT_EQ(first->length, expected[kind] ? 120.0 : 240.0) << c.what << " " << kind;
            EXPECT_FALSE(first->free[0] || second->free[1]) << c.what << " " << kind;
        }
    }
}

// Where the beam ends it rests on what it frames into between two held nodes of that, never
// on a free end: a beam from a pinned support to the mid-span node of a girder is held there;
// to a cantilever's tip, or to the corner where another beam ends, it is free.
TEST(DesignSpans, ABeamEndRestsOnTheBeamItFramesIntoBetweenItsSupports)
{
    const struct {
        const char* what;
        std::function<void(StructBuilder&)> add;
        bool free;
    } cases[] = {
        {"a girder between supports", [](StructBuilder& b) {
             b.Node(3, 120, 0, -120);
             b.Node(4, 120, 0, 120);
             b.Beam(2, 3, 2);
             b.Beam(3, 2, 4);
             b.Support(3, "111000");
             b.Support(4, "111000");
         }, false},
        {"a cantilever's tip", [](StructBuilder& b) {
             b.Node(3, 120, 0, -120);
             b.Beam(2, 3, 2);
             b.Support(3, "111111");
         }, true},
        {"the end of another beam", [](StructBuilder& b) {
             b.Node(3, 120, 0, -120);
             b.Beam(2, 3, 2);
             b.Support(3, "111000");
         }, true},
    };
    for (const auto& c : cases) {
        CpqStruct m;
        StructBuilder b {m};
        b.Node(1, 0, 0, 0);
        b.Node(2, 120, 0, 0);
        b.Beam(1, 1, 2);
        b.Support(1, "111000");
        c.add(b);
        std::sort(m.Nodes.begin(), m.Nodes.end(), [](const pqNd& p, const pqNd& q) { return p.Id < q.Id; });
        const DesignSpans spans = FindDesignSpans(m);
        const DesignSpan* y = spans.Of(0, SPAN_DEFLECTION_Y);
        ASSERT_TRUE(y) << c.what;
        EXPECT_EQ(y->ends[1], 2) << c.what;
        EXPECT_EQ(y->free[1], c.free) << c.what;
        EXPECT_EQ(spans.Of(0, SPAN_BRACED)->free[1], c.free) << c.what;
    }
}

}  // namespace
