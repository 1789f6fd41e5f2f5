#include <cmath>

#include <gtest/gtest.h>

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "model_fixture.h"

namespace {

// A metric unit set that changes every slot: m, mm, kN, kN/m, kN-m, kN-m/m, kN/m^2, mm, deg,
// C, N/mm^2, kN/m^3, mm^2, N/mm^2, kN/m, kN-m/deg, kN/m^2, kN/m^3.
pqUnit Metric()
{
    pqUnit u;
    const int ids[UnitSlotCount] = {4, 2, 18, 46, 30, 62, 78, 2, 102, 104, 73, 94, 7, 73, 46, 130, 78, 94};
    std::copy(std::begin(ids), std::end(ids), u.UnitIds);
    return u;
}

TEST(ModelUnits, DefaultRecordIsEnglishWithPrecisionEight)
{
    pqUnit u;
    const int expected[UnitSlotCount] = {0, 0, 15, 37, 21, 53, 69, 0, 101, 103, 69, 85, 5, 69, 37, 105, 69, 85};
    for (int i = 0; i < UnitSlotCount; ++i) {
        EXPECT_EQ(u.UnitIds[i], expected[i]) << i;
        EXPECT_EQ(u.UnitPrecisions[i], 8) << i;
        EXPECT_EQ(u.UnitOptions[i], 0) << i;
    }
}

TEST(ModelUnits, FactorsFollowTheUnitTable)
{
    struct Case {
        int id;
        double factor;
    } cases[] = {
        {78, 0.1450377251854786},   // kN/m^2
        {133, 4973054.0020814985},  // MT-m/deg
        {99, 36.127288875330414},   // Kgf/cm^3
        {73, 145.0377251854786},    // N/mm^2
        {19, 2204.622622},          // MT
        {20, 2.204622431164631},    // Kgf
        {102, 0.017453292520882225},
        {104, 1.7999999999999998},
        {55, 1000.0},               // kip-in/in
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pqUnitFactor(c.id), c.factor) << c.id;
}

TEST(ModelUnits, ConversionThereAndBackIsIdentity)
{
    CpqStruct m;
    BuildFullModel(m);
    const std::vector<double> before = InputDoubles(m);

    m.ConvertUnits(pqUnit(), Metric());
    const std::vector<double> metric = InputDoubles(m);
    m.ConvertUnits(Metric(), pqUnit());
    const std::vector<double> after = InputDoubles(m);

    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i], before[i], 1e-12 * std::abs(before[i])) << "value " << i;
        changed += metric[i] != before[i];
    }
    // Angles, ratios and relative distances stay; everything else moved.
    EXPECT_GT(changed, static_cast<int>(before.size()) * 3 / 4);
}

// The k-th unit system takes, in every slot, the k-th unit of the slot's block (wrapping round),
// so that the systems together use every unit of every block.
pqUnit System(int k)
{
    struct Block {
        int first, count;
    };
    const Block length {0, 5}, area {5, 5}, force {15, 6}, moment {21, 16}, lineForce {37, 16}, lineMoment {53, 16},
        pressure {69, 16}, density {85, 16}, angle {101, 2}, temperature {103, 2}, rotSpring {105, 32};
    const Block blocks[UnitSlotCount] = {length,   length,   force,     lineForce,   moment,   lineMoment,
                                         pressure, length,   angle,     temperature, pressure, density,
                                         area,     pressure, lineForce, rotSpring,   pressure, density};
    pqUnit u;
    for (int slot = 0; slot < UnitSlotCount; ++slot)
        u.UnitIds[slot] = blocks[slot].first + k % blocks[slot].count;
    return u;
}

// A model carried through every unit system in turn, each from the one before, and back to
// the English units ends where it began; on the way each strength reads as its stress unit says.
TEST(ModelUnits, EveryUnitSystemInTurnAndBackIsIdentity)
{
    CpqStruct m;
    BuildFullModel(m);
    const std::vector<double> before = InputDoubles(m);
    const double fc = m.Materials[0].fc, E = m.Materials[0].E;
    pqUnit current;
    for (int k = 0; k < 32; ++k) {
        const pqUnit next = System(k);
        m.ConvertUnits(current, next);
        current = next;
        const double stress = pqUnitFactor(current.UnitIds[UNIT_STRESS]);
        EXPECT_NEAR(m.Materials[0].fc * stress, fc, 1e-9 * fc) << "system " << k;
        EXPECT_NEAR(m.Materials[0].E * pqUnitFactor(current.UnitIds[UNIT_MODULUS]), E, 1e-9 * E) << "system " << k;
    }
    m.ConvertUnits(current, pqUnit());
    const std::vector<double> after = InputDoubles(m);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 1e-9 * std::abs(before[i])) << "value " << i;
}

TEST(ModelUnits, FieldsConvertWithTheirSlots)
{
    CpqStruct m;
    BuildFullModel(m);
    m.ConvertUnits(pqUnit(), Metric());

    const double in = 0.0254, lb = 4.448222 / 1000.0;  // m and kN
    EXPECT_NEAR(m.Nodes[1].x, 10 * in, 1e-12);
    EXPECT_NEAR(m.Sections[0].Ix, 1728 * std::pow(25.4, 4), 1e-3);          // mm^4
    EXPECT_NEAR(m.Sections[0].A, 144 * 25.4 * 25.4, 1e-9);                   // mm^2
    EXPECT_NEAR(m.Materials[0].E, 3605000.0 * 4.448222 / (25.4 * 25.4), 1e-6); // N/mm^2
    EXPECT_NEAR(m.Materials[0].Alpha, 5.5e-6 * 1.8, 1e-18);                  // per C
    EXPECT_NEAR(m.Thicknesses[0].fThick, 6 * 25.4, 1e-9);
    EXPECT_NEAR(m.Supports[0].Displacement[0], 0.1 * 25.4, 1e-12);           // mm
    EXPECT_NEAR(m.Supports[0].Displacement[3], 0.4 * 57.29577951, 1e-9);     // deg
    const auto& loads = m.CaseLoads[0];
    EXPECT_NEAR(loads.NodalLoads[0].Value, 11 * lb, 1e-12);                  // kN
    EXPECT_NEAR(loads.NodalLoads[3].Value, 14 * lb * in, 1e-12);             // kN-m
    EXPECT_DOUBLE_EQ(loads.PointLoads[0].Distance, 0.4);                      // relative
    EXPECT_NEAR(loads.PointLoads[1].Distance, 4 * in, 1e-12);                // absolute
    EXPECT_NEAR(loads.BrickThermalLoads[0].Temperature, 35 / 1.8, 1e-12);
    EXPECT_DOUBLE_EQ(m.Beams[0].Beta, 0.0);
    EXPECT_NEAR(m.DataOptions.ModelTolerance, 0.01 * in, 1e-15);
    EXPECT_NEAR(m.MeshModel.PointMap["P1"].z, 3 * in, 1e-12);
    // ConvertUnits leaves the unit record to the caller.
    EXPECT_EQ(m.Units, pqUnit());
}

TEST(ModelUnits, ResultsConvertOnlyForFlaggedSlots)
{
    CpqStruct m;
    BuildFullModel(m);
    pqResult6Val d;
    d.Id = 1;
    for (int i = 0; i < 6; ++i)
        d.Values[i] = 1.0;
    m.CombinationResults[0].NodalDisplacements = {d};
    m.CombinationResults[0].SupportReactions = {d};

    pqUnit to = Metric();
    to.UnitOptions[UNIT_TRANSLATION] = 1;
    m.ConvertUnits(pqUnit(), to);
    const auto& r = m.CombinationResults[0];
    EXPECT_NEAR(r.NodalDisplacements[0].Values[0], 25.4, 1e-12);
    EXPECT_DOUBLE_EQ(r.NodalDisplacements[0].Values[3], 1.0);  // rotation slot not flagged
    EXPECT_DOUBLE_EQ(r.SupportReactions[0].Values[0], 1.0);    // force slot not flagged
}

// A change of units keeps the results that convert with the model, as the model's (their
// stamps are the converted model's, so the rule of which results stand keeps them), and takes
// the rest: every result when a changed unit's results do not convert, the designs (whose
// numbers stay in the units they were designed in) whenever a unit changes.
TEST(ModelUnits, ChangeUnitsConvertsTheResultsThatStandOrClearsThem)
{
    struct Case {
        const char* name;
        bool length;     // m in place of in
        bool option;     // with the length results' option set
        bool precision;  // a precision alone
        bool staticKept;
        bool designsKept;
    } cases[] = {
        {"a precision alone", false, false, true, true, true},
        {"the option alone", false, true, false, true, true},
        {"length, its results converted", true, true, false, true, false},
        {"length, its results not converted", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CpqStruct m;
        BuildFullModel(m);
        pqResult6Val d;
        d.Id = 1;
        for (double& v : d.Values)
            v = 1.0;
        m.CombinationResults[0].NodalDisplacements = {d};
        m.BeamRcResults.resize(1);
        m.SteelResults.resize(1);
        m.ResultStamps = StampsTakingResultsAsTheModels(m);
        ASSERT_TRUE(m.ResultStamps.Static && m.ResultStamps.Concrete && m.ResultStamps.Steel);

        pqUnit to = m.Units;
        if (c.length)
            to.UnitIds[UNIT_LENGTH] = 4;
        to.UnitOptions[UNIT_LENGTH] = c.option ? 1 : 0;
        to.UnitOptions[UNIT_TRANSLATION] = c.option ? 1 : 0;
        if (c.precision)
            to.UnitPrecisions[UNIT_LENGTH] += 1;
        m.ChangeUnits(to);
        EXPECT_EQ(m.Units, to);
        EXPECT_EQ(m.HasStaticSolution(), c.staticKept);
        EXPECT_EQ(!m.BeamRcResults.empty(), c.designsKept);
        EXPECT_EQ(!m.SteelResults.empty(), c.designsKept);
        EXPECT_EQ(m.ClearStaleResults(), 0u) << "what was kept is the converted model's";
        EXPECT_EQ(m.HasStaticSolution(), c.staticKept);
    }
}

TEST(ModelUnits, DistributedSpringReactionsAndStationPositions)
{
    // Line spring reactions are forces per length, surface ones forces per area; a member
    // station's position is a fraction of the member and keeps its value.
    pqCombResult r;
    pqResult6Val one;
    for (double& v : one.Values)
        v = 1.0;
    r.LineSpringReactions = {one};
    r.Shell4SpringReactions = {one};
    pqBmVMD g;
    g.Stations.resize(1);
    g.Stations[0].Values[0] = 0.25;
    r.MemberForces = {g};
    pqUnit to = Metric();
    for (int& o : to.UnitOptions)
        o = 1;
    ConvertRecord(r, pqUnitScale(pqUnit(), to));
    EXPECT_DOUBLE_EQ(r.LineSpringReactions[0].Values[0], pqUnitFactor(37) / pqUnitFactor(46));   // lb/in -> kN/m
    EXPECT_DOUBLE_EQ(r.Shell4SpringReactions[0].Values[2], pqUnitFactor(69) / pqUnitFactor(78));  // lb/in^2 -> kN/m^2
    EXPECT_DOUBLE_EQ(r.LineSpringReactions[0].Values[3], pqUnitFactor(21) / pqUnitFactor(30));   // lb-in -> kN-m
    EXPECT_EQ(r.MemberForces[0].Stations[0].Values[0], 0.25);
}

// Distance type 0 is a fraction of the member and keeps its value; any other type is a length.
TEST(ModelUnits, MemberLoadDistancesConvertOnlyWhenTheyAreLengths)
{
    const pqUnitScale toMetric(pqUnit(), Metric());
    const double in = 0.0254;
    for (int32_t type : {0, 1, 2}) {
        const double factor = type == 0 ? 1.0 : in;
        pqPtLoad p;
        p.DistanceType = type;
        p.Distance = 0.4;
        ConvertRecord(p, toMetric);
        EXPECT_NEAR(p.Distance, 0.4 * factor, 1e-15) << "type " << type;
        pqLnLoad l;
        l.DistanceType = type;
        l.Distance[0] = 0.25;
        l.Distance[1] = 0.75;
        ConvertRecord(l, toMetric);
        EXPECT_NEAR(l.Distance[0], 0.25 * factor, 1e-15) << "type " << type;
        EXPECT_NEAR(l.Distance[1], 0.75 * factor, 1e-15) << "type " << type;
    }
    // A new load measures its distances as fractions.
    EXPECT_EQ(pqPtLoad{}.DistanceType, 0);
    EXPECT_EQ(pqLnLoad{}.DistanceType, 0);
}

TEST(ModelSuppressedDofs, FollowTheModelTypeAndTheVerticalAxis)
{
    CpqStruct m;
    m.AnalysisOptions.ModelType = MODEL_3D_TRUSS;
    m.FindSuppressedDofs();
    EXPECT_TRUE(m.SuppressedDofs[3] && m.SuppressedDofs[4] && m.SuppressedDofs[5]);
    EXPECT_FALSE(m.SuppressedDofs[0] || m.SuppressedDofs[1] || m.SuppressedDofs[2]);
}

}  // namespace
