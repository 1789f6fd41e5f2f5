/*
 * Rescales the dimensioned fields of model records and results in place when the units change. A
 * pqUnitScale holds one factor per unit slot together with a flag saying whether results of that
 * slot follow the change. Input records are multiplied by the factors directly, mostly through
 * ConvertRecord overloads, and containers hand their elements on to the element's overload.
 * Results take their factors through ResultFactor, which yields 1 where the flag is off. Nothing
 * marks a record as converted, so a second pass with the same scale would apply the factors twice.
 */
#include "libs/zelFEM/pqUnitTable.h"

#include "libs/zelFEM/solver/FeThreadPolicy.h"

// Each factor is the size of the old unit over that of the new one, so a converter multiplies:
// inches to feet gives 1/12, and 120 becomes 10. The result flags come from the target units; the
// options of the old record have no say.
pqUnitScale::pqUnitScale(const pqUnit& from, const pqUnit& to)
{
    GetConversionFactors(m_f, from, to);
    for (int i = 0; i < UnitSlotCount; ++i)
        m_results[i] = to.UnitOptions[i] != 0;
}

void ConvertRecord(pqNd& r, const pqUnitScale& s)
{
    r.x *= s.Length();
    r.y *= s.Length();
    r.z *= s.Length();
}

void ConvertRecord(pqMat& r, const pqUnitScale& s)
{
    r.E *= s[UNIT_MODULUS];
    r.Density *= s[UNIT_WEIGHT_DENSITY];
    // Expansion is per degree, so it goes the other way from a temperature: with a factor of 5/9,
    // 6.5e-6 becomes 1.17e-5.
    r.Alpha /= s[UNIT_TEMPERATURE];
    r.fc *= s[UNIT_STRESS];
    r.fy *= s[UNIT_STRESS];
    r.fys *= s[UNIT_STRESS];
}

void ConvertRecord(pqSect& r, const pqUnitScale& s)
{
    // All section properties follow the dimension slot, raised to their power of length: areas the
    // second, Ix, Iy and J the fourth, Cw the sixth. With d = 1/12 an area of 144 becomes 1.
    const double d = s.Dimension();
    const double d2 = d * d;
    const double d4 = d2 * d2;
    r.A *= d2;
    r.Ax *= d2;
    r.Ay *= d2;
    r.Ix *= d4;
    r.Iy *= d4;
    r.J *= d4;
    r.Cw *= d4 * d2;
    r.Width *= d;
    r.Depth *= d;
}

void ConvertRecord(pqThick& r, const pqUnitScale& s)
{
    r.fThick *= s.Dimension();
}

void ConvertRecord(pqLevel& r, const pqUnitScale& s)
{
    r.fElevation *= s.Length();
}

void ConvertRecord(pqBmRcCrit& r, const pqUnitScale& s)
{
    r.TopCover *= s.Dimension();
    r.BottomCover *= s.Dimension();
}

void ConvertRecord(pqColRcCrit& r, const pqUnitScale& s)
{
    // Unsupported lengths follow the length slot and covers the dimension slot. The two may
    // differ, as in the standard English system, so they must not be swapped.
    for (double& lu : r.Lu)
        lu *= s.Length();
    r.Cover *= s.Dimension();
}

void ConvertRecord(pqPlateRcCrit& r, const pqUnitScale& s)
{
    r.CoverXBottom *= s.Dimension();
    r.CoverYBottom *= s.Dimension();
    r.CoverXTop *= s.Dimension();
    r.CoverYTop *= s.Dimension();
}

void ConvertRecord(pqSteelCrit& r, const pqUnitScale& s)
{
    r.Lb *= s.Length();
    for (double& lu : r.Lu)
        lu *= s.Length();
}

void ConvertRecord(pqSupt& r, const pqUnitScale& s)
{
    for (int i = 0; i < 6; ++i)
        r.Displacement[i] *= s.Displacement(i);
}

// The three spring converters take the same record type, so overloading could not tell them apart:
// the caller must choose by whether the spring sits on a node, a line or a surface.
void ConvertNodalSpring(pqSpring& r, const pqUnitScale& s)
{
    for (int i = 0; i < 3; ++i) {
        r.K[i] *= s[UNIT_NODAL_SPRING];
        r.K[i + 3] *= s[UNIT_NODAL_ROTATIONAL_SPRING];
    }
}

void ConvertLineSpring(pqSpring& r, const pqUnitScale& s)
{
    for (int i = 0; i < 3; ++i) {
        r.K[i] *= s[UNIT_LINE_SPRING];
        // Rotational stiffness per length has no slot of its own and is derived from the nodal
        // one. From lb-in and in to lb-ft and ft this is (1/12) / (1/12) = 1.
        r.K[i + 3] *= s[UNIT_NODAL_ROTATIONAL_SPRING] / s.Length();
    }
}

void ConvertSurfaceSpring(pqSpring& r, const pqUnitScale& s)
{
    for (int i = 0; i < 3; ++i) {
        r.K[i] *= s[UNIT_SURFACE_SPRING];
        // Here the rotational stiffness is per area, hence the squared length: the same change of
        // units gives (1/12) / (1/144) = 12.
        r.K[i + 3] *= s[UNIT_NODAL_ROTATIONAL_SPRING] / (s.Length() * s.Length());
    }
}

void ConvertRecord(pqMultiDofConstraint& r, const pqUnitScale& s)
{
    // coefficient 1 * DOF 1 = coefficient 2 * DOF 2: the ratio of the second to the first is a
    // length when a translation is tied to a rotation and its inverse the other way round.
    const bool translation1 = r.Dofs[0] < 3;
    const bool translation2 = r.Dofs[1] < 3;
    // Only the ratio matters, so the first coefficient stays as it is. Coefficients 1 and 120
    // tying a translation in inches to a rotation become 1 and 10 in feet. Two translations or two
    // rotations have a ratio without unit and are left alone.
    if (translation1 && !translation2)
        r.Values[1] *= s.Length();
    else if (!translation1 && translation2)
        r.Values[1] /= s.Length();
}

void ConvertRecord(pqCoupledSpring& r, const pqUnitScale& s)
{
    // Upper triangle row by row: translation-translation terms are nodal springs,
    // rotation-rotation terms rotational springs, the coupling terms force per radian.
    int k = 0;
    // k runs on through all 21 terms and is not reset per row; the rows hold 6, 5, 4, 3, 2 and 1
    // terms, so k = 15 is the term (3, 3).
    for (int i = 0; i < 6; ++i)
        for (int j = i; j < 6; ++j, ++k) {
            // Since j >= i, j < 3 alone means that both are translations, and i >= 3 that both are
            // rotations. What remains is coupling, such as k = 3, the term (0, 3).
            if (j < 3)
                r.K[k] *= s[UNIT_NODAL_SPRING];
            else if (i >= 3)
                r.K[k] *= s[UNIT_NODAL_ROTATIONAL_SPRING];
            else
                r.K[k] *= s[UNIT_NODAL_ROTATIONAL_SPRING] / s.Length();
        }
}

void ConvertRecord(pqNdLoad& r, const pqUnitScale& s)
{
    r.Value *= s.NodalLoad(r.Direction);
}

// Masses share the record type of nodal loads but need other factors, so a list of masses must
// come here and not go through ConvertRecord.
void ConvertMass(pqNdLoad& r, const pqUnitScale& s)
{
    r.Value *= s.Mass(r.Direction);
}

void ConvertRecord(pqPtLoad& r, const pqUnitScale& s)
{
    // A distance that is not absolute carries no length unit and must keep its value.
    if (pqIsAbsoluteDistance(r.DistanceType))
        r.Distance *= s.Length();
    r.Value *= s.NodalLoad(r.Direction);
}

void ConvertRecord(pqLnLoad& r, const pqUnitScale& s)
{
    if (pqIsAbsoluteDistance(r.DistanceType)) {
        r.Distance[0] *= s.Length();
        r.Distance[1] *= s.Length();
    }
    r.Value[0] *= s.LineLoad(r.Direction);
    r.Value[1] *= s.LineLoad(r.Direction);
}

void ConvertRecord(pqShellLoad& r, const pqUnitScale& s)
{
    r.Value *= s.SurfaceLoad(r.Direction);
}

void ConvertRecord(pqAreaload& r, const pqUnitScale& s)
{
    r.Value *= s.SurfaceLoad(r.Direction);
}

void ConvertRecord(pqThermalLoad& r, const pqUnitScale& s)
{
    // A pure factor without offset, as suits a temperature change: at 5/9, 18 becomes 10.
    r.Temperature *= s[UNIT_TEMPERATURE];
}

namespace {

template <class List>
void ConvertAll(List& list, const pqUnitScale& s)
{
    for (auto& r : list)
        ConvertRecord(r, s);
}

}  // namespace

void ConvertRecord(pqCaseLoad& r, const pqUnitScale& s)
{
    // A load list added to pqCaseLoad needs its line here, or its values stay in the old units.
    ConvertAll(r.NodalLoads, s);
    ConvertAll(r.PointLoads, s);
    ConvertAll(r.LineLoads, s);
    ConvertAll(r.MemberThermalLoads, s);
    ConvertAll(r.Shell4ThermalLoads, s);
    ConvertAll(r.BrickThermalLoads, s);
    ConvertAll(r.Shell3Loads, s);
    ConvertAll(r.Shell4Loads, s);
    ConvertAll(r.AreaLoads, s);
}

void ConvertRecord(pqResultantGroup& r, const pqUnitScale& s)
{
    r.x *= s.Length();
    r.y *= s.Length();
    r.z *= s.Length();
}

void ConvertRecord(pqNamedView& r, const pqUnitScale& s)
{
    r.HalfSize *= s.Length();
}

void ConvertRecord(pqMesh& r, const pqUnitScale& s)
{
    for (auto& [name, p] : r.PointMap) {
        p.x *= s.Length();
        p.y *= s.Length();
        p.z *= s.Length();
    }
    for (auto& [name, c] : r.CurveMap)
        c.STEP *= s.Length();
    for (auto& [id, region] : r.RegionMap)
        for (auto& p : region.InternalPoints) {
            p.x *= s.Length();
            p.y *= s.Length();
            p.z *= s.Length();
            p.STEP *= s.Length();
            p.RAD *= s.Length();
        }
}

namespace {

// Factor of a result quantity, or 1 when results of its slot are not converted.
double ResultFactor(const pqUnitScale& s, int slot)
{
    return s.ConvertsResults(slot) ? s[slot] : 1.0;
}

// Forces of three translations then moments of three rotations.
void ConvertForces6(double* v, const pqUnitScale& s)
{
    // Forces and moments have separate flags, so one may be converted while the other keeps its
    // old unit. v must point to at least six values.
    const double f = ResultFactor(s, UNIT_FORCE);
    const double m = ResultFactor(s, UNIT_MOMENT);
    for (int i = 0; i < 3; ++i) {
        v[i] *= f;
        v[i + 3] *= m;
    }
}

void ConvertReactions(std::vector<pqResult6Val>& list, const pqUnitScale& s)
{
    for (auto& r : list)
        ConvertForces6(r.Values, s);
}

void ConvertShellStress(pqShellStress& r, const pqUnitScale& s)
{
    const double lf = ResultFactor(s, UNIT_LINEAR_FORCE);
    const double lm = ResultFactor(s, UNIT_LINEAR_MOMENT);
    const double st = ResultFactor(s, UNIT_STRESS);
    const double f = ResultFactor(s, UNIT_FORCE);
    const double m = ResultFactor(s, UNIT_MOMENT);
    for (int p = 0; p < pqShellStress::PointCount; ++p) {
        for (int c = 0; c < 3; ++c)
            r.Values[pqShellStress::Membrane(p, c)] *= lf;
        // The first three bending components are moments per length, the last two forces per
        // length.
        for (int c = 0; c < 5; ++c)
            r.Values[pqShellStress::Bending(p, c)] *= c < 3 ? lm : lf;
        for (int layer = 0; layer < 2; ++layer)
            for (int c = 0; c < 6; ++c)
                r.Values[pqShellStress::Stress(layer, p, c)] *= st;
    }
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 2; ++c)
            r.Values[pqShellStress::MembraneResultant(k, c)] *= f;
        // Of the three bending resultants at each k the first is a force, the other two are
        // moments.
        for (int c = 0; c < 3; ++c)
            r.Values[pqShellStress::BendingResultant(k, c)] *= c == 0 ? f : m;
    }
}

void ConvertBrickStress(pqBrickStress& r, const pqUnitScale& s)
{
    const double st = ResultFactor(s, UNIT_STRESS);
    const double f = ResultFactor(s, UNIT_FORCE);
    for (int p = 0; p < pqBrickStress::PointCount; ++p)
        for (int c = 0; c < 6; ++c)
            r.Values[pqBrickStress::Stress(p, c)] *= st;
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c)
            r.Values[pqBrickStress::Resultant(k, c)] *= f;
}

}  // namespace

void ConvertDisplacements(std::vector<pqResult6Val>& list, const pqUnitScale& s)
{
    const double t = ResultFactor(s, UNIT_TRANSLATION);
    const double q = ResultFactor(s, UNIT_ROTATION);
    for (auto& r : list)
        for (int i = 0; i < 3; ++i) {
            r.Values[i] *= t;
            r.Values[i + 3] *= q;
        }
}

// A big model's stress records (a hundred numbers each) on the element loops' threads.
template <class Record>
void ConvertEach(std::vector<Record>& list, const pqUnitScale& s, void (*convert)(Record&, const pqUnitScale&))
{
    const long n = static_cast<long>(list.size());
    // The iterations need no locking because each writes only its own record and the scale is only
    // read; a convert function passed in must keep to that.
    fe::ParallelFor(n, fe::ElementLoopThreads(n, 0), [&](long i) { convert(list[i], s); });
}

void ConvertRecord(pqCombResult& r, const pqUnitScale& s)
{
    ConvertDisplacements(r.NodalDisplacements, s);
    ConvertReactions(r.SupportReactions, s);
    ConvertReactions(r.NodalSpringReactions, s);
    ConvertReactions(r.CoupledSpringReactions, s);
    // Line and surface spring reactions are forces per length and per area.
    const double perLength = ResultFactor(s, UNIT_LINEAR_FORCE);
    const double perArea = ResultFactor(s, UNIT_SURFACE_PRESSURE);
    const double moment = ResultFactor(s, UNIT_MOMENT);
    auto distributed = [&](std::vector<pqResult6Val>& list, double force) {
        for (auto& v : list)
            for (int i = 0; i < 3; ++i) {
                v.Values[i] *= force;
                v.Values[i + 3] *= moment;
            }
    };
    distributed(r.LineSpringReactions, perLength);
    distributed(r.Shell3SpringReactions, perArea);
    distributed(r.Shell4SpringReactions, perArea);
    // Each side picks its slot by its own DOF, so a constraint tying a translation to a rotation
    // gets a force factor on one side and a moment factor on the other.
    for (auto& c : r.ConstraintForces)
        for (int i = 0; i < 2; ++i)
            c.Forces[i] *= ResultFactor(s, c.Dofs[i] < 3 ? UNIT_FORCE : UNIT_MOMENT);
    ConvertEach(r.Shell3Stresses, s, ConvertShellStress);
    ConvertEach(r.Shell4Stresses, s, ConvertShellStress);
    ConvertEach(r.BrickStresses, s, ConvertBrickStress);
    // Twelve values, six for each end of the member.
    for (auto& e : r.MemberEndForces) {
        ConvertForces6(e.Values, s);
        ConvertForces6(e.Values + 6, s);
    }
    // End values are kept as three groups of N, Vy, Vz, T, My, Mz.
    for (auto& e : r.MemberEndValues)
        for (int g = 0; g < 3; ++g)
            ConvertForces6(e.Values + 6 * g, s);
    // A station's position is a fraction of the member's length: it has no unit.
    const double t = ResultFactor(s, UNIT_TRANSLATION);
    for (auto& bm : r.MemberForces)
        for (auto& st : bm.Stations) {
            // Values[0] is the position, so the six forces and moments start at index 1; 7 and 8
            // are converted as translations.
            ConvertForces6(st.Values + 1, s);
            st.Values[7] *= t;
            st.Values[8] *= t;
        }
}

void ConvertRecord(pqResponseSpectrumResult& r, const pqUnitScale& s)
{
    // The lists are addressed by offset: both ModalDisplacements and InertiaForces must be
    // followed by the lists of the other two directions.
    for (int d = 0; d < 3; ++d) {
        ConvertDisplacements(r.Lists[pqResponseSpectrumResult::ModalDisplacements + d], s);
        ConvertReactions(r.Lists[pqResponseSpectrumResult::InertiaForces + d], s);
    }
}
