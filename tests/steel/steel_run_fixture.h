#pragma once
// A steel model in lb and in on the design run, and the hand formulas the steel tests share.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StructBuilder.h"
#include "libs/zelTools/pqSteelTable.h"
#include "tests/support/Sandbox.h"

namespace {

const char* const TablePath = TRELVO_STEEL_TABLE;

pqSect_AISC Shape(const std::string& name)
{
    pqSect_AISC s;
    EXPECT_TRUE(pqSteelSectionTable::Open(TablePath)->Find(name, s)) << name;
    return s;
}

void ExpectWithin(double actual, double expected, double relative = 0.005)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative) << "expected " << expected;
}

// A steel model in lb and in: A992 steel, sections from the table, one criteria record.
struct SteelModel {
    CpqStruct m;
    StructBuilder b {m};
    trelvo::test::Sandbox box {"steel-run"};

    SteelModel()
    {
        pqMat& steel = b.Material(1, 29.0e6, 0.2836);
        steel.Label = "A992";
        steel.Poisson = 0.3;
        steel.fy = 50000.0;
        steel.fys = 65000.0;
        m.SteelCriteria.resize(1);
        m.SteelCriteria[0].Id = 1;
        m.SteelSectionTablePath = TablePath;
    }

    int Section(const std::string& name)
    {
        pqSect s;
        s.Id = static_cast<int>(m.Sections.size()) + 1;
        transform_aisc_to_trelvo_section(s, Shape(name));
        m.Sections.push_back(s);
        return s.Id;
    }

    // A simply supported beam along x, span in inches, a uniform load per case (lb/in, down).
    void Beam(int id, double x0, double span, int sect, std::vector<std::pair<std::string, double>> loads)
    {
        const int n1 = id * 10 + 1, n2 = id * 10 + 2;
        b.Node(n1, x0, 0, 0);
        b.Node(n2, x0 + span, 0, 0);
        b.Beam(id, n1, n2).Sect = sect;
        b.Support(n1, "111100");
        b.Support(n2, "011000");
        for (const auto& [lc, w] : loads) {
            pqLnLoad l;
            l.Id = id;
            l.Direction = DIR_Y;
            l.Value[0] = l.Value[1] = -w;
            m.CaseLoads[b.LoadCase(lc)].LineLoads.push_back(l);
        }
    }

    pqLoadComb& Combination(const std::string& label, std::vector<pqLoadCombTerm> terms, int steel = 1)
    {
        pqLoadComb& c = b.Combination(label, std::move(terms));
        c.SteelDesign = steel;
        return c;
    }

    void Solve()
    {
        m.ExecuteStatic();
        ASSERT_TRUE(m.HasStaticSolution());
    }

    // Designs with the log written to a file; returns the log.
    std::string Design()
    {
        const auto path = box.Root() / "steel.log";
        m.SolverLog.open(path);
        m.ExecuteSteelDesign();
        m.SolverLog.close();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const pqSteelResult& Result(int id)
    {
        for (const pqSteelResult& r : m.SteelResults)
            if (r.Id == id)
                return r;
        ADD_FAILURE() << "no result for member " << id;
        static pqSteelResult none;
        return none;
    }
};

std::string Name(const pqSteelSectionResult& s)
{
    return pqGetFixedText(s.Section);
}

// F2-2 by hand with the table's properties, kip and in.
double InelasticLtb(const pqSect_AISC& s, double Lb, double Cb)
{
    const double E = 29000.0, Fy = 50.0;
    const double Mp = Fy * s.Zx;
    const double Lp = 1.76 * s.ry * std::sqrt(E / Fy);
    const double jc = s.J / (s.Sx * s.ho);
    const double Lr =
        1.95 * s.rts * E / (0.7 * Fy) * std::sqrt(jc + std::sqrt(jc * jc + 6.76 * std::pow(0.7 * Fy / E, 2)));
    EXPECT_GT(Lb, Lp);
    EXPECT_LT(Lb, Lr);
    return std::min(Mp, Cb * (Mp - (Mp - 0.7 * Fy * s.Sx) * (Lb - Lp) / (Lr - Lp)));
}

// kN, m, mm and N, mm: the two metric unit sets the results are compared in.
pqUnit Metric(bool newtonMillimetre)
{
    pqUnit u;
    u.UnitIds[UNIT_LENGTH] = newtonMillimetre ? 2 : 4;
    u.UnitIds[UNIT_DIMENSION] = 2;
    u.UnitIds[UNIT_FORCE] = newtonMillimetre ? 17 : 18;
    u.UnitIds[UNIT_LINEAR_FORCE] = newtonMillimetre ? 41 : 46;
    u.UnitIds[UNIT_MOMENT] = newtonMillimetre ? 25 : 30;
    u.UnitIds[UNIT_TRANSLATION] = 2;
    u.UnitIds[UNIT_MODULUS] = 73;
    u.UnitIds[UNIT_STRESS] = 73;
    for (int& o : u.UnitOptions)
        o = 1;
    return u;
}

// Converts a designed model in lb and in to a metric unit set and designs it again.
void DesignIn(SteelModel& t, const pqUnit& to)
{
    t.m.ConvertUnits(t.m.Units, to);
    t.m.Units = to;
    t.Design();
}

}  // namespace
