// The scales a new model is drawn with before the user sets any: whatever the units, symbols,
// load arrows and diagrams come out a readable part of the model, and what is not there to
// measure keeps its scale.
#include <gtest/gtest.h>

#include "document/CMainDoc.h"
#include "libs/zelFEM/StructBuilder.h"
#include "view/GraphicScaleFit.h"

namespace {

// A portal frame 6 wide and 4 high in length units of `metre`, with a uniform load on its beam
// and a horizontal load at a top corner in force units of `kilonewton`.
void Portal(CMainDoc& doc, double metre, double kilonewton)
{
    StructBuilder b(doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 0, 4 * metre, 0);
    b.Node(3, 6 * metre, 4 * metre, 0);
    b.Node(4, 6 * metre, 0, 0);
    b.Beam(1, 1, 2);
    b.Beam(2, 2, 3);
    b.Beam(3, 3, 4);
    b.Support(1);
    b.Support(4);
    b.LineLoad("Dead", 2, DIR_Y, -10 * kilonewton / metre);
    b.NodalLoad("Dead", 2, DIR_X, 8 * kilonewton);
}

struct Units {
    const char* Name;
    double Metre;
    double Kilonewton;
};

class FittedScales : public ::testing::TestWithParam<Units> { };

TEST_P(FittedScales, APortalReadsInAnyUnits)
{
    const Units u = GetParam();
    CMainDoc doc;
    Portal(doc, u.Metre, u.Kilonewton);
    double s[GraphicScaleCount];
    std::copy(std::begin(DefaultGraphicScales), std::end(DefaultGraphicScales), s);
    ASSERT_TRUE(FitGraphicScales(doc, s));

    // In parts of the frame's width.
    const double width = 6 * u.Metre;
    auto part = [&](double length) { return length / width; };
    EXPECT_GT(part(s[SymbolSize]), 0.03);
    EXPECT_LT(part(s[SymbolSize]), 0.12);
    EXPECT_GT(part(s[ReleaseSymbolSize]), 0.02);
    EXPECT_LT(part(s[ReleaseSymbolSize]), 0.1);
    EXPECT_GT(part(s[LocalAxesSize]), 0.04);
    EXPECT_LT(part(s[LocalAxesSize]), 0.2);
    // The line load over the beam and the corner load: arrows, not a second frame.
    EXPECT_GT(part(10 * u.Kilonewton / u.Metre / s[LineForceScale]), 0.05);
    EXPECT_LT(part(10 * u.Kilonewton / u.Metre / s[LineForceScale]), 0.2);
    EXPECT_GT(part(8 * u.Kilonewton / s[ForceScale]), 0.08);
    EXPECT_LT(part(8 * u.Kilonewton / s[ForceScale]), 0.3);
    // Pixel sizes and widths are not lengths of the model.
    for (GraphicScaleIndex i : {NodePointSize, LineWidth, RigidLinkWidth, FlexuralReinforcementScale})
        EXPECT_EQ(s[i], DefaultGraphicScales[i]) << i;

    // Fitted once, fitted: nothing changes the second time.
    EXPECT_FALSE(FitGraphicScales(doc, s));
}

INSTANTIATE_TEST_SUITE_P(Units, FittedScales,
                         ::testing::Values(Units {"kN_m", 1, 1}, Units {"lb_in", 39.37007874, 224.8089431},
                                           Units {"kN_mm", 1000, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FittedScalesOf, ResultsSizeTheDiagrams)
{
    CMainDoc doc;
    Portal(doc, 1, 1);
    double s[GraphicScaleCount];
    std::copy(std::begin(DefaultGraphicScales), std::end(DefaultGraphicScales), s);
    FitGraphicScales(doc, s);
    // No results yet: the diagram scales stay.
    EXPECT_EQ(s[ForceDiagramScale], DefaultGraphicScales[ForceDiagramScale]);
    EXPECT_EQ(s[MomentDiagramScale], DefaultGraphicScales[MomentDiagramScale]);

    // wL^2/8 = 45 at midspan, 30 of shear at the ends.
    doc.CombinationResults.resize(1);
    pqBmVMD beam;
    beam.Id = 2;
    for (double x : {0.0, 0.5, 1.0}) {
        pqVMD station;
        station.Values[0] = x;
        station.Values[2] = 30 * (1 - 2 * x);
        station.Values[6] = 45 * (1 - (2 * x - 1) * (2 * x - 1));
        beam.Stations.push_back(station);
    }
    doc.CombinationResults[0].MemberForces = {beam};
    ASSERT_TRUE(FitGraphicScales(doc, s));
    EXPECT_GT(45 / s[MomentDiagramScale], 0.3);
    EXPECT_LT(45 / s[MomentDiagramScale], 1.5);
    EXPECT_GT(30 / s[ForceDiagramScale], 0.3);
    EXPECT_LT(30 / s[ForceDiagramScale], 1.5);
}

TEST(FittedScalesOf, WhatIsNotThereKeepsItsScale)
{
    double s[GraphicScaleCount];
    std::copy(std::begin(DefaultGraphicScales), std::end(DefaultGraphicScales), s);
    // No model, or one node: nothing to measure.
    CMainDoc empty;
    EXPECT_FALSE(FitGraphicScales(empty, s));
    StructBuilder(empty).Node(1, 5, 5, 5);
    EXPECT_FALSE(FitGraphicScales(empty, s));
    EXPECT_TRUE(std::equal(std::begin(s), std::end(s), std::begin(DefaultGraphicScales)));

    // Members but no loads: the symbols follow the frame, the load scales stay.
    CMainDoc frame;
    StructBuilder b(frame);
    b.Node(1, 0, 0, 0);
    b.Node(2, 0, 300, 0);
    b.Beam(1, 1, 2);
    EXPECT_TRUE(FitGraphicScales(frame, s));
    EXPECT_GT(s[SymbolSize], 5);
    for (GraphicScaleIndex i : {ForceScale, LineForceScale, MomentScale, AreaLoadScale, MassScale})
        EXPECT_EQ(s[i], DefaultGraphicScales[i]) << i;
}

// A building of many bays: the symbols and arrows are sized to a bay, not to the whole.
TEST(FittedScalesOf, ManyBaysSizeToABay)
{
    CMainDoc doc;
    StructBuilder b(doc);
    for (int i = 0; i <= 20; ++i)
        b.Node(i + 1, 5.0 * i, 0, 0);
    for (int i = 0; i <= 20; ++i)
        b.Node(i + 101, 5.0 * i, 3, 0);
    for (int i = 0; i <= 20; ++i)
        b.Beam(i + 1, i + 1, i + 101);
    for (int i = 1; i <= 20; ++i)
        b.Beam(i + 100, i + 100, i + 101);
    double s[GraphicScaleCount];
    std::copy(std::begin(DefaultGraphicScales), std::end(DefaultGraphicScales), s);
    ASSERT_TRUE(FitGraphicScales(doc, s));
    // A storey is 3 high; the model 100 long.
    EXPECT_LT(s[SymbolSize], 3.0);
    EXPECT_GT(s[SymbolSize], 3.0 / 20);
}

}  // namespace
