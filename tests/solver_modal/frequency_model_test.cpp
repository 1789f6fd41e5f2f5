// The model's frequency analysis: where its masses come from, what it keeps and what a failed
// run leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/FrequencyAnalysisAdapter.h"
#include "libs/zelTools/pqException.h"

namespace {

pqNd Node(int id, double x, double y, double z)
{
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
}

// A portal in the XZ plane, Z up, in the working units (in, lb): columns 1-2 and 4-3, beam 2-3
// of span 240 carrying the line loads of load case "Dead".
void BuildPortal(CpqStruct& m)
{
    m.VerticalAxis = 1;
    m.GravitySettings.Direction = 2;
    m.Nodes = {Node(1, 0, 0, 0), Node(2, 0, 0, 144), Node(3, 240, 0, 144), Node(4, 240, 0, 0)};
    pqMat mat;
    mat.Id = 1;
    mat.E = 29e6;
    mat.Poisson = 0.3;
    mat.Density = 0.2836;
    m.Materials = {mat};
    pqSect s;
    s.Id = 1;
    s.A = 10;
    s.Ix = 300;
    s.Iy = 100;
    s.J = 5;
    m.Sections = {s};
    auto member = [](int id, int a, int b) {
        pqBm e;
        e.Id = id;
        e.Nodes[0] = a;
        e.Nodes[1] = b;
        e.Mat = 1;
        e.Sect = 1;
        return e;
    };
    m.Beams = {member(1, 1, 2), member(2, 2, 3), member(3, 4, 3)};
    pqSupt fixed;
    fixed.Id = 1;
    pqSupt fixed4 = fixed;
    fixed4.Id = 4;
    m.Supports = {fixed, fixed4};
    pqLoadCase lc;
    lc.Id = 1;
    lc.Label = "Dead";
    m.LoadCases = {lc};
    m.CaseLoads.assign(1, pqCaseLoad {});
    pqLoadComb c;
    c.Label = "Mass";
    c.Terms = {{"Dead", 1.0}};
    m.LoadCombinations = {c};
    m.OnLoadCombinationsChanged();
    m.FrequencyOptions.EigenNumber = 3;
}

void AddLineLoad(CpqStruct& m, int member, int direction, double w)
{
    pqLnLoad l;
    l.Id = member;
    l.CoordSystem = COORD_GLOBAL;
    l.Direction = direction;
    l.Distance[0] = 0;
    l.Distance[1] = 1;
    l.DistanceType = DISTANCE_RELATIVE;
    l.Value[0] = l.Value[1] = w;
    m.CaseLoads[0].LineLoads.push_back(l);
}

std::string ModelText(CpqStruct& m)
{
    std::ostringstream out;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    WriteModelFile(out, m, extras, hooks);
    return out.str();
}

}  // namespace

TEST(FrequencyModel, LoadsOfTheMassCombinationBecomeMassAlongGravityOnly)
{
    CpqStruct m;
    BuildPortal(m);
    AddLineLoad(m, 2, DIR_Z, -20.0);  // down: weight
    AddLineLoad(m, 2, DIR_Z, 5.0);    // up: no mass
    AddLineLoad(m, 2, DIR_X, 1.0);    // across: no mass
    m.GravitySettings.Multiplier = -1;
    m.FrequencyOptions.ConvertLoadToMass = 0;  // the table's masses come whatever the flag
    m.EigenResults.assign(2, pqEigenResult {});
    m.ExecuteFrequency(true);
    EXPECT_EQ(m.EigenResults.size(), 2u) << "the masses run keeps the eigen results";
    const double perEnd = 20.0 * 240 / 2 / FrequencyGravity;
    ASSERT_EQ(m.CalculatedMasses.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.CalculatedMasses[i].Id, i < 3 ? 2 : 3);
        EXPECT_EQ(m.CalculatedMasses[i].Direction, static_cast<int>(i % 3));
        EXPECT_NEAR(m.CalculatedMasses[i].Value, perEnd, 1e-12 * perEnd);
    }

    // Upward self weight turns the sense: now only the upward load is weight.
    m.GravitySettings.Multiplier = 1;
    m.ExecuteFrequency(true);
    ASSERT_EQ(m.CalculatedMasses.size(), 6u);
    EXPECT_NEAR(m.CalculatedMasses[0].Value, 5.0 * 240 / 2 / FrequencyGravity, 1e-12);

    // A run that converts them stores them along with its modes, and they lower the frequencies.
    m.GravitySettings.Multiplier = -1;
    m.ExecuteFrequency(false);
    ASSERT_EQ(m.EigenResults.size(), 3u);
    EXPECT_TRUE(m.CalculatedMasses.empty());
    const double selfOnly = m.EigenResults[0].Eigenvalue;
    m.FrequencyOptions.ConvertLoadToMass = 1;
    m.ExecuteFrequency(false);
    ASSERT_EQ(m.EigenResults.size(), 3u);
    EXPECT_EQ(m.CalculatedMasses.size(), 6u);
    EXPECT_LT(m.EigenResults[0].Eigenvalue, 0.5 * selfOnly);
}

TEST(FrequencyModel, ModeShapesOnePerNodeWithTheLargestTranslationOne)
{
    CpqStruct m;
    BuildPortal(m);
    pqNdLoad mass;
    mass.Id = 2;
    for (int d = 0; d < 3; ++d) {
        mass.Direction = d;
        mass.Value = 1.0;
        m.Masses.push_back(mass);
    }
    m.ExecuteFrequency(false);
    ASSERT_EQ(m.EigenResults.size(), 3u);
    for (size_t k = 0; k < m.EigenResults.size(); ++k) {
        const pqEigenResult& r = m.EigenResults[k];
        if (k > 0) {
            EXPECT_LE(m.EigenResults[k - 1].Eigenvalue, r.Eigenvalue);
        }
        EXPECT_LT(r.Error, 1e-6);
        ASSERT_EQ(r.ModeShape.size(), m.Nodes.size());
        double peak = 0;
        for (size_t n = 0; n < m.Nodes.size(); ++n) {
            EXPECT_EQ(r.ModeShape[n].Id, m.Nodes[n].Id);
            for (int d = 0; d < 3; ++d)
                if (std::abs(r.ModeShape[n].Values[d]) > std::abs(peak))
                    peak = r.ModeShape[n].Values[d];
        }
        EXPECT_EQ(peak, 1.0);
    }
    EXPECT_EQ(m.UnitsConverted, 0);
}

TEST(FrequencyModel, UnitsOfTheModelGiveTheSameFrequencies)
{
    CpqStruct inches, metres;
    BuildPortal(inches);
    BuildPortal(metres);
    inches.GravitySettings.Multiplier = -1;
    metres.GravitySettings.Multiplier = -1;
    pqUnit si = metres.Units;
    si.UnitIds[UNIT_LENGTH] = 4;
    si.UnitIds[UNIT_DIMENSION] = 2;
    si.UnitIds[UNIT_FORCE] = 18;
    si.UnitIds[UNIT_TRANSLATION] = 2;
    si.UnitIds[UNIT_MODULUS] = 78;
    si.UnitIds[UNIT_WEIGHT_DENSITY] = 94;
    metres.ConvertUnits(metres.Units, si);
    metres.Units = si;
    inches.ExecuteFrequency(false);
    metres.ExecuteFrequency(false);
    ASSERT_EQ(inches.EigenResults.size(), 3u);
    ASSERT_EQ(metres.EigenResults.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(metres.EigenResults[k].Eigenvalue, inches.EigenResults[k].Eigenvalue,
                    1e-9 * inches.EigenResults[k].Eigenvalue);
}

TEST(FrequencyModel, RestraintTwoHoldsAsOneInFramesAndTrusses)
{
    for (int type : {MODEL_3D_FRAME, MODEL_2D_TRUSS}) {
        SCOPED_TRACE(type);
        CpqStruct one, two;
        for (CpqStruct* m : {&one, &two}) {
            BuildPortal(*m);
            m->AnalysisOptions.ModelType = type;
            m->GravitySettings.Multiplier = -1;
            if (type == MODEL_2D_TRUSS) {
                // A braced truss: a diagonal keeps the pinned frame standing.
                pqBm diagonal = m->Beams[1];
                diagonal.Id = 4;
                diagonal.Nodes[0] = 1;
                diagonal.Nodes[1] = 3;
                m->Beams.push_back(diagonal);
                m->FrequencyOptions.EigenNumber = 2;
            }
        }
        for (pqSupt& s : two.Supports)
            for (int d = 0; d < 6; ++d)
                if (s.Restraint[d] == '1')
                    s.Restraint[d] = '2';
        one.ExecuteFrequency(false);
        two.ExecuteFrequency(false);
        ASSERT_FALSE(one.EigenResults.empty());
        ASSERT_EQ(two.EigenResults.size(), one.EigenResults.size());
        for (size_t k = 0; k < one.EigenResults.size(); ++k)
            EXPECT_EQ(two.EigenResults[k].Eigenvalue, one.EigenResults[k].Eigenvalue);
    }
}

TEST(FrequencyModel, FailuresLeaveTheModelAndNoHalfResult)
{
    struct Case {
        const char* name;
        void (*change)(CpqStruct&);
        const char* text;
    } cases[] = {
        {"no mass", [](CpqStruct&) {},
         "The model has no mass. Add nodal masses, use self weight, or let the "
         "frequency analysis convert the loads of a load combination to masses."},
        {"no mode asked", [](CpqStruct& m) { m.FrequencyOptions.EigenNumber = 0; }, "at least 1"},
        {"mass combination outside",
         [](CpqStruct& m) {
             m.FrequencyOptions.ConvertLoadToMass = 1;
             m.FrequencyOptions.MassCombinationIndex = 1;
         },
         "load combination for mass"},
        {"unstable",
         [](CpqStruct& m) {
             m.GravitySettings.Multiplier = -1;
             m.Supports.clear();
             pqSupt pin;
             pin.Id = 1;
             std::copy_n("111000", 7, pin.Restraint);
             m.Supports = {pin};
             m.Beams.resize(1);  // a column pinned at its foot, free at its top
         },
         "unstable at node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CpqStruct m;
        BuildPortal(m);
        c.change(m);
        const std::string before = ModelText(m);
        try {
            m.ExecuteFrequency(false);
            FAIL();
        } catch (const pqException& e) {
            EXPECT_NE(e.GetText().find(c.text), std::string::npos) << e.GetText();
        }
        EXPECT_EQ(ModelText(m), before);
        EXPECT_TRUE(m.EigenResults.empty());
    }
}
