// Modal responses, their combination and the response spectrum part of load combinations,
// against hand calculations on a one-mass column and a two-mass shear chain.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/FrequencyAnalysisAdapter.h"
#include "libs/zelFEM/ModalCombination.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelFEM/StructBuilder.h"


namespace {

// Checks modal forces, their combination and their share in load combinations against closed
// formulas. Column and Chain build small models whose frequencies can be worked out by hand; a
// test adjusts their settings and then calls RunSpectrum, which performs the frequency, conversion
// and static steps in that order. Results are read back from the model's public members. Spectrum
// ordinates are multiples of g, so the expected accelerations are multiplied by it.
constexpr double g = FrequencyGravity;

// The default name appears in the error texts that the bad input test expects, so changing it
// breaks that test.
pqSpectrum Spectrum(std::vector<std::pair<double, double>> points, const char* name = "Site A")
{
    pqSpectrum s;
    s.Name = name;
    s.Points = std::move(points);
    return s;
}

void AddMass(CpqStruct& m, int node, int direction, double value)
{
    pqNdLoad r;
    r.Id = node;
    r.Direction = direction;
    r.Value = value;
    m.Masses.push_back(r);
}

// Settings and combination factors must be in place before this call, because the conversion reads
// the spectra and the static run adds the factored part. The tight eigenvalue tolerance is there
// because the tests compare results to about 1e-9 relative.
void RunSpectrum(CpqStruct& m, int modes)
{
    m.FrequencyOptions.EigenNumber = modes;
    m.FrequencyOptions.EigenTolerance = 1e-12;
    m.ExecuteFrequency(false);
    m.ConvertInertiaForces();
    m.ExecuteStatic();
}

// Massless cantilever column along Z with mass M at the top, free only along X.
struct Column {
    CpqStruct m;
    static constexpr double L = 120, E = 29e6, I = 100, M = 2.5;
    // The support string "011111" leaves only the first direction free, so the top cannot rotate
    // and the stiffness is 12EI/L^3 = 20139, not the 3EI/L^3 of a free tip. The spectrum is flat
    // at 0.5 from period 0 to 10, which makes the modal acceleration 0.5 g whatever the exact
    // period, here about 0.07.
    Column()
    {
        StructBuilder b(m);
        m.VerticalAxis = 1;
        b.Material(1, E, 0);
        b.Section(1, 10, I, I, 50);
        b.Node(1, 0, 0, 0);
        b.Node(2, 0, 0, L);
        b.Beam(1, 1, 2);
        b.Support(1, "111111");
        b.Support(2, "011111");
        AddMass(m, 2, 0, M);
        b.NodalLoad("D", 2, DIR_X, 1000);
        b.Combination("D", {{"D", 1.0}});
        m.ResponseSpectrumSettings.Spectra[0] = Spectrum({{0, 0.5}, {10, 0.5}});
        m.ResponseSpectrumSettings.Setting4 = 1;
    }
};

// Two masses on axial members along X: k1 from the ground to node 2, k2 from node 2 to 3.
struct Chain {
    CpqStruct m;
    static constexpr double E = 29e6, L = 100, A1 = 1.0, A2 = 0.5, m1 = 2.0, m2 = 1.0;
    // With these numbers k1 is 290000 and k2 is 145000, which gives round eigenvalues and mode
    // shapes below.
    static constexpr double k1 = E * A1 / L, k2 = E * A2 / L;
    double lambda[2], phi[2][2], gamma[2];

    Chain()
    {
        StructBuilder b(m);
        b.Material(1, E, 0);
        b.Section(1, A1, 10, 10, 10);
        b.Section(2, A2, 10, 10, 10);
        b.Node(1, 0, 0, 0);
        b.Node(2, L, 0, 0);
        b.Node(3, 2 * L, 0, 0);
        b.Beam(1, 1, 2).Sect = 1;
        b.Beam(2, 2, 3).Sect = 2;
        b.Support(1, "111111");
        b.Support(2, "011111");
        b.Support(3, "011111");
        AddMass(m, 2, 0, m1);
        AddMass(m, 3, 0, m2);
        b.Combination("C", {});
        m.ResponseSpectrumSettings.Setting4 = 1;
        // Without dominant mode signs the combined values are plain magnitudes, which is what the
        // method formulas give.
        m.ResponseSpectrumSettings.bUseDominantModeForSignage = 0;
        // (k1 + k2 - l m1)(k2 - l m2) = k2^2
        const double a = m1 * m2, bb = -((k1 + k2) * m2 + k2 * m1), c = k1 * k2;
        // Here a = 2, bb = -725000 and the root is 435000, so lambda becomes 72500 and 290000.
        // Subtracting the root first puts the lower eigenvalue, the longer period, at index 0.
        const double root = std::sqrt(bb * bb - 4 * a * c);
        lambda[0] = (-bb - root) / (2 * a);
        lambda[1] = (-bb + root) / (2 * a);
        for (int i = 0; i < 2; ++i) {
            phi[i][0] = 1;
            // Follows from the first row of the eigenvalue equation with the first mass moving by
            // 1. The shapes are (1, 2) and (1, -1), and gamma becomes 2/3 and 1/3.
            phi[i][1] = (k1 + k2 - lambda[i] * m1) / k2;
            gamma[i] = (m1 * phi[i][0] + m2 * phi[i][1])
                       / (m1 * phi[i][0] * phi[i][0] + m2 * phi[i][1] * phi[i][1]);
        }
    }
    double Period(int i) const { return 2 * M_PI / std::sqrt(lambda[i]); }
    // Storey shears of mode i for acceleration a: storey 0 carries both masses.
    std::array<double, 2> StoreyShears(int i, double a) const
    {
        // For mode 0 both forces are 4/3 a, giving shears of 8/3 a and 4/3 a. For mode 1 they are
        // 2/3 a and -1/3 a, giving 1/3 a and -1/3 a, so the two modes oppose each other in the
        // upper storey.
        const double f0 = m1 * phi[i][0] * gamma[i] * a, f1 = m2 * phi[i][1] * gamma[i] * a;
        return {f0 + f1, f1};
    }
    double MemberAxial(int member) const
    {
        return m.CombinationResults[0].MemberEndForces[member].Values[0];
    }
};

TEST(ModalResponse, MassOnMasslessColumn)
{
    Column c;
    RunSpectrum(c.m, 1);
    // The top is held against rotation: a guided cantilever.
    const double k = 12 * Column::E * Column::I / std::pow(Column::L, 3);
    const double omega2 = c.m.EigenResults[0].Eigenvalue;
    EXPECT_NEAR(omega2, k / Column::M, 1e-6 * k / Column::M);
    const double a = 0.5 * g;
    ASSERT_EQ(c.m.ResponseSpectrumResults.size(), 1u);
    const pqResponseSpectrumResult& r = c.m.ResponseSpectrumResults[0];
    // A single mass with its mode scaled to a displacement of 1 gives M * 1 / (M * 1) = 1.
    EXPECT_NEAR(r.Participation[0], 1.0, 1e-12);
    // Index 1 is the second node, the top. Lists[3] holds the inertia forces for the X spectrum
    // and Lists[0] the matching displacements, so the first must be M * a and the second a /
    // omega^2.
    EXPECT_NEAR(r.Lists[3][1].Values[0], Column::M * a, 1e-10 * Column::M * a);
    EXPECT_NEAR(r.Lists[0][1].Values[0], a / omega2, 1e-10 * a / omega2);
    EXPECT_NEAR(c.m.ResponseSpectrumBaseShear[0], Column::M * a, 1e-10 * Column::M * a);
    // The inertia force solved statically gives back the modal displacement.
    ASSERT_TRUE(c.m.GetResponseSpectrumResults());
    EXPECT_NEAR(c.m.ResponseSpectrumCombinedResult.NodalDisplacements[1].Values[0], a / omega2, 1e-8 * a / omega2);
}

TEST(ModalResponse, ResultsComeInTheModelsUnits)
{
    Column inches, metres;
    pqUnit si = metres.m.Units;
    si.UnitIds[UNIT_LENGTH] = 4;
    si.UnitIds[UNIT_DIMENSION] = 2;
    si.UnitIds[UNIT_FORCE] = 18;
    si.UnitIds[UNIT_TRANSLATION] = 2;
    si.UnitIds[UNIT_MODULUS] = 78;
    // The conversion needs the old units as its source, so the model's Units are replaced only
    // after it.
    metres.m.ConvertUnits(metres.m.Units, si);
    metres.m.Units = si;
    RunSpectrum(inches.m, 1);
    RunSpectrum(metres.m, 1);
    pqUnit to = si;
    for (int& o : to.UnitOptions)
        o = 1;
    // Turns results of the first model into the units of the second. Both models describe the same
    // column, so after scaling their forces, displacements and base shears must agree to within
    // the relative tolerances.
    const pqUnitScale s(inches.m.Units, to);
    const pqResponseSpectrumResult& a = inches.m.ResponseSpectrumResults[0];
    const pqResponseSpectrumResult& b = metres.m.ResponseSpectrumResults[0];
    EXPECT_NEAR(b.Lists[3][1].Values[0], a.Lists[3][1].Values[0] * s.Force(), 1e-9 * std::abs(b.Lists[3][1].Values[0]));
    EXPECT_NEAR(b.Lists[0][1].Values[0], a.Lists[0][1].Values[0] * s.Displacement(0),
                1e-9 * std::abs(b.Lists[0][1].Values[0]));
    EXPECT_NEAR(metres.m.ResponseSpectrumBaseShear[0], inches.m.ResponseSpectrumBaseShear[0] * s.Force(),
                1e-9 * metres.m.ResponseSpectrumBaseShear[0]);
    EXPECT_NEAR(metres.m.ResponseSpectrumCombinedResult.NodalDisplacements[1].Values[0],
                inches.m.ResponseSpectrumCombinedResult.NodalDisplacements[1].Values[0] * s.Displacement(0),
                1e-8 * metres.m.ResponseSpectrumCombinedResult.NodalDisplacements[1].Values[0]);
}

TEST(ModalResponse, DirectionalFactorScalesAndSwitchesOff)
{
    Column c;
    c.m.ResponseSpectrumSettings.Setting4 = 2;
    c.m.ResponseSpectrumSettings.Setting5 = 0;  // its spectrum is empty: never looked at
    RunSpectrum(c.m, 1);
    const pqResponseSpectrumResult& r = c.m.ResponseSpectrumResults[0];
    // Setting4 multiplies the X response: 2 * 2.5 * 0.5 g = 2.5 g, twice the value of the plain
    // column.
    EXPECT_NEAR(r.Lists[3][1].Values[0], 2 * Column::M * 0.5 * g, 1e-9);
    // Lists[4] belongs to the direction scaled by Setting5; with a factor of 0 its entries must be
    // exactly zero, not just small.
    for (const pqResult6Val& v : r.Lists[4])
        for (double x : v.Values)
            EXPECT_EQ(x, 0.0);
}

TEST(ModalResponse, CqcCoefficient)
{
    EXPECT_DOUBLE_EQ(CqcCoefficient(10, 10, 0.05), 1.0);
    // With r = 0.9 and damping 0.05 the usual formula gives 0.03245 / (0.0361 + 0.03249) = 0.473.
    EXPECT_NEAR(CqcCoefficient(10, 9, 0.05), 0.473, 5e-4);
    // Well separated modes: CQC is SRSS.
    const ModalCombiner cqc(0, {1, 3}, 0.05), srss(1, {1, 3}, 0.05);
    const double v[2] = {1.0, 0.1};
    EXPECT_NEAR(cqc.Combine(v), srss.Combine(v), 1e-3 * srss.Combine(v));
    // Close modes: correlation raises same-sign and lowers opposite-sign responses.
    const ModalCombiner close(0, {10, 10.2}, 0.05), closeSrss(1, {10, 10.2}, 0.05);
    // SRSS squares the signs away and gives 1.22 for both pairs. CQC adds the cross term 2 * rho *
    // 1.0 * 0.7, positive for the first pair and negative for the second.
    const double same[2] = {1.0, 0.7}, opposite[2] = {1.0, -0.7};
    EXPECT_GT(close.Combine(same), closeSrss.Combine(same));
    EXPECT_LT(close.Combine(opposite), closeSrss.Combine(opposite));
}

TEST(ModalResponse, ShearChainByEachMethod)
{
    // The flat spectrum gives both modes the same acceleration. The rising one is 0.4 + 8 t, so
    // the periods of about 0.0233 and 0.0117 get 0.587 and 0.493, and a mix-up of modes or periods
    // would show.
    const std::vector<std::pair<double, double>> spectra[] = {{{0, 0.8}, {1, 0.8}}, {{0, 0.4}, {0.1, 1.2}}};
    for (const auto& points : spectra)
        for (int method : {MODAL_CQC, MODAL_SRSS, MODAL_ABSOLUTE_SUM}) {
            Chain c;
            c.m.ResponseSpectrumSettings.Spectra[0] = Spectrum(points);
            c.m.ResponseSpectrumSettings.ModalCombination = method;
            RunSpectrum(c.m, 2);
            double shears[2][2];
            for (int i = 0; i < 2; ++i) {
                const double t = c.Period(i);
                // Both periods lie between the two spectrum points, so plain linear interpolation
                // is enough and the held ends play no part.
                const double sa = points[0].second
                                  + (points[1].second - points[0].second) * (t - points[0].first)
                                        / (points[1].first - points[0].first);
                const auto v = c.StoreyShears(i, sa * g);
                shears[i][0] = v[0];
                shears[i][1] = v[1];
            }
            // The model's damping is not set here, so this 0.05 has to equal the value the
            // analysis uses by default.
            const double rho = CqcCoefficient(std::sqrt(c.lambda[0]), std::sqrt(c.lambda[1]), 0.05);
            for (int storey = 0; storey < 2; ++storey) {
                // The signs are kept on purpose: in the upper storey the modes oppose each other,
                // which makes the CQC cross term negative.
                const double a = shears[0][storey], b = shears[1][storey];
                const double expected = method == MODAL_SRSS ? std::hypot(a, b)
                                        : method == MODAL_ABSOLUTE_SUM
                                            ? std::abs(a) + std::abs(b)
                                            : std::sqrt(a * a + b * b + 2 * rho * a * b);
                EXPECT_NEAR(std::abs(c.m.ResponseSpectrumCombinedResult.MemberEndForces[storey].Values[0]), expected,
                            1e-9 * expected)
                    << "method " << method << " storey " << storey;
            }
            // The base carries the forces of both masses, so its shear is that of storey 0,
            // combined over the modes and not summed from combined storey values.
            EXPECT_NEAR(c.m.ResponseSpectrumBaseShear[0],
                        method == MODAL_SRSS ? std::hypot(shears[0][0], shears[1][0])
                        : method == MODAL_ABSOLUTE_SUM
                            ? std::abs(shears[0][0]) + std::abs(shears[1][0])
                            : std::sqrt(shears[0][0] * shears[0][0] + shears[1][0] * shears[1][0]
                                        + 2 * rho * shears[0][0] * shears[1][0]),
                        1e-9 * std::abs(shears[0][0]));
        }
}

TEST(ModalResponse, FlatSpectrumModalBaseShearsSumToTotalMass)
{
    Chain c;
    c.m.ResponseSpectrumSettings.Spectra[0] = Spectrum({{0, 0.3}, {5, 0.3}});
    RunSpectrum(c.m, 2);
    double sum = 0;
    // Adds the X forces of each node and mode without combining them. The modes contribute 8/3 and
    // 1/3 of a mass unit, together the full 3, so the sum is 3 * 0.3 g. A lost mode or a wrong
    // participation factor would break this.
    for (const pqResponseSpectrumResult& r : c.m.ResponseSpectrumResults)
        for (const pqResult6Val& f : r.Lists[3])
            sum += f.Values[0];
    const double expected = (Chain::m1 + Chain::m2) * 0.3 * g;
    EXPECT_NEAR(sum, expected, 1e-9 * expected);
}

TEST(ModalResponse, SignsFollowTheDominantMode)
{
    for (int flag : {1, 0}) {
        Chain c;
        c.m.ResponseSpectrumSettings.Spectra[0] = Spectrum({{0, 1}, {5, 1}});
        c.m.ResponseSpectrumSettings.bUseDominantModeForSignage = flag;
        // The negative factor turns the response round, so the signs checked below cannot come
        // from plain magnitudes. Mode 1 dominates with 8/3 of the mass against 1/3.
        c.m.ResponseSpectrumSettings.Setting4 = -1;  // mode 1's forces point along -X
        RunSpectrum(c.m, 2);
        const pqCombResult& r = c.m.ResponseSpectrumCombinedResult;
        const double n1 = r.MemberEndForces[0].Values[0], n2 = r.MemberEndForces[1].Values[0];
        const double rx = r.SupportReactions[0].Values[0];
        if (flag) {
            // Mode 1 pulls both masses one way: both members alike, the reaction against them.
            EXPECT_GT(n1 * n2, 0.0);
            EXPECT_GT(rx, 0.0);
            EXPECT_LT(r.NodalDisplacements[2].Values[0], 0.0);
        } else {
            // With the flag off the combined values are magnitudes, so even the negative factor
            // leaves none below zero.
            EXPECT_GE(n1, 0.0);
            EXPECT_GE(n2, 0.0);
            EXPECT_GE(rx, 0.0);
            EXPECT_GE(r.NodalDisplacements[2].Values[0], 0.0);
        }
    }
}

TEST(ModalResponse, CombinationsCarryTheResponseSpectrumPart)
{
    // This model sets no response spectrum factor, so its combination holds the static load alone
    // and serves as the reference.
    Column base;
    RunSpectrum(base.m, 1);
    for (double factor : {1.0, -1.0}) {
        Column c;
        // Must be set before the run, since the static step builds the combination results. The
        // factor keeps its sign: -1 subtracts the combined response.
        c.m.LoadCombinations[0].RsFactor = factor;
        RunSpectrum(c.m, 1);
        const pqCombResult& d = base.m.CombinationResults[0];
        const pqCombResult& e = c.m.ResponseSpectrumCombinedResult;
        const pqCombResult& de = c.m.CombinationResults[0];
        for (size_t n = 0; n < d.NodalDisplacements.size(); ++n)
            for (int k = 0; k < 6; ++k) {
                EXPECT_DOUBLE_EQ(de.NodalDisplacements[n].Values[k],
                                 d.NodalDisplacements[n].Values[k] + factor * e.NodalDisplacements[n].Values[k]);
                EXPECT_DOUBLE_EQ(de.SupportReactions[n].Values[k],
                                 d.SupportReactions[n].Values[k] + factor * e.SupportReactions[n].Values[k]);
            }
        // Twelve values are six for each of the member's two ends.
        for (int k = 0; k < 12; ++k)
            EXPECT_DOUBLE_EQ(de.MemberEndForces[0].Values[k],
                             d.MemberEndForces[0].Values[k] + factor * e.MemberEndForces[0].Values[k]);
    }
}

TEST(ModalResponse, FactorWithoutResultsIsZeroPart)
{
    Column c;
    c.m.LoadCombinations[0].RsFactor = 1;
    // No frequency run comes first, so there is nothing to multiply the factor with. The
    // combination must then equal that of the plain model exactly, and asking for spectrum results
    // returns false.
    c.m.ExecuteStatic();
    Column plain;
    plain.m.ExecuteStatic();
    EXPECT_EQ(c.m.CombinationResults[0].NodalDisplacements[1].Values[0],
              plain.m.CombinationResults[0].NodalDisplacements[1].Values[0]);
    EXPECT_FALSE(c.m.GetResponseSpectrumResults());
}

TEST(ModalResponse, BadInputChangesNothing)
{
    Column c;
    EXPECT_THROW(
        try { c.m.ConvertInertiaForces(); } catch (const pqException& e) {
            EXPECT_STREQ(e.what(), "Run the frequency analysis before the response spectrum analysis.");
            throw;
        },
        pqException);
    // A good run first supplies the results that the failing calls below must leave alone.
    RunSpectrum(c.m, 1);
    const double before = c.m.ResponseSpectrumResults[0].Lists[3][1].Values[0];
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<std::pair<double, double>> points;
        const char* message;
    } cases[] = {
        {{{0, 1}}, "Response spectrum X 'Site A': at least 2 points are needed (it has 1)."},
        {{{0, 1}, {2, 1}, {1, 1}}, "Response spectrum X 'Site A': periods must increase (point 3)."},
        {{{0, 1}, {2, -1}}, "Response spectrum X 'Site A': accelerations must be finite and not negative (point 2)."},
        {{{0, nan}, {2, 1}}, "Response spectrum X 'Site A': accelerations must be finite and not negative (point 1)."},
    };
    for (const Case& k : cases) {
        c.m.ResponseSpectrumSettings.Spectra[0] = Spectrum(k.points);
        try {
            c.m.ConvertInertiaForces();
            ADD_FAILURE() << k.message;
        } catch (const pqException& e) {
            // The message is the direction and spectrum name, then the fault text of the point
            // check, then a full stop.
            EXPECT_STREQ(e.what(), k.message);
        }
        ASSERT_EQ(c.m.ResponseSpectrumResults.size(), 1u);
        // Exact equality is right here, because the old value must still be stored and not
        // calculated anew. The combined results must stay available too.
        EXPECT_EQ(c.m.ResponseSpectrumResults[0].Lists[3][1].Values[0], before);
        EXPECT_TRUE(c.m.GetResponseSpectrumResults());
    }
}

}  // namespace
