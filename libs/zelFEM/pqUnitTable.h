#pragma once
// Which unit slot each stored value of the model converts with. One function per record
// type multiplies every physical value of a record by its factor; ConvertUnits runs them
// over the model, and the solver runs them (through ConvertUnits on a working copy) to bring
// a model into the consistent English units of a default pqUnit.
//
// Quantities that span several slots are products of the slot factors: section areas are
// Dimension^2, moments of inertia Dimension^4, the warping constant Dimension^6, masses
// Force/Length, mass moments of inertia Force*Length, thermal expansion 1/Temperature.
// Angles stored in radians (element local angles) and pure ratios (Poisson's ratio, load
// factors, release coefficients, coefficients of constraints between like DOFs, stiffness
// modification factors, spectral accelerations in g) do not convert; a constraint between a
// translation and a rotation has a lever arm, a length or its inverse.
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelTools/pqRecords.h"

// The 18 per-slot factors from one unit record to another, with the derived quantities.
class pqUnitScale {
public:
    pqUnitScale(const pqUnit& from, const pqUnit& to);

    double operator[](int slot) const { return m_f[slot]; }
    const double* Factors() const { return m_f; }

    double Length() const { return m_f[UNIT_LENGTH]; }
    double Dimension() const { return m_f[UNIT_DIMENSION]; }
    double Force() const { return m_f[UNIT_FORCE]; }
    double Moment() const { return m_f[UNIT_MOMENT]; }
    // Translational (direction 0..2) or rotational (3..5) value of a nodal load.
    double NodalLoad(int direction) const { return direction < 3 ? Force() : Moment(); }
    double LineLoad(int direction) const
    {
        return direction < 3 ? m_f[UNIT_LINEAR_FORCE] : m_f[UNIT_LINEAR_MOMENT];
    }
    double SurfaceLoad(int direction) const
    {
        return direction < 3 ? m_f[UNIT_SURFACE_PRESSURE] : m_f[UNIT_LINEAR_MOMENT] / Length();
    }
    double Mass(int direction) const
    {
        return direction < 3 ? Force() / Length() : Force() * Length();
    }
    double Displacement(int component) const
    {
        return component < 3 ? m_f[UNIT_TRANSLATION] : m_f[UNIT_ROTATION];
    }
    // Result-side flags: convert results of this slot too.
    bool ConvertsResults(int slot) const { return m_results[slot]; }

private:
    double m_f[UnitSlotCount];
    bool m_results[UnitSlotCount];
};

void ConvertRecord(pqNd& r, const pqUnitScale& s);
void ConvertRecord(pqMat& r, const pqUnitScale& s);
void ConvertRecord(pqSect& r, const pqUnitScale& s);
void ConvertRecord(pqThick& r, const pqUnitScale& s);
void ConvertRecord(pqLevel& r, const pqUnitScale& s);
void ConvertRecord(pqBmRcCrit& r, const pqUnitScale& s);
void ConvertRecord(pqColRcCrit& r, const pqUnitScale& s);
void ConvertRecord(pqPlateRcCrit& r, const pqUnitScale& s);
void ConvertRecord(pqSteelCrit& r, const pqUnitScale& s);
void ConvertRecord(pqSupt& r, const pqUnitScale& s);
void ConvertNodalSpring(pqSpring& r, const pqUnitScale& s);
void ConvertLineSpring(pqSpring& r, const pqUnitScale& s);
void ConvertSurfaceSpring(pqSpring& r, const pqUnitScale& s);
void ConvertRecord(pqMultiDofConstraint& r, const pqUnitScale& s);
void ConvertRecord(pqCoupledSpring& r, const pqUnitScale& s);
void ConvertRecord(pqNdLoad& r, const pqUnitScale& s);
void ConvertMass(pqNdLoad& r, const pqUnitScale& s);
void ConvertRecord(pqPtLoad& r, const pqUnitScale& s);
void ConvertRecord(pqLnLoad& r, const pqUnitScale& s);
void ConvertRecord(pqShellLoad& r, const pqUnitScale& s);
void ConvertRecord(pqAreaload& r, const pqUnitScale& s);
void ConvertRecord(pqThermalLoad& r, const pqUnitScale& s);
void ConvertRecord(pqCaseLoad& r, const pqUnitScale& s);
void ConvertRecord(pqResultantGroup& r, const pqUnitScale& s);
void ConvertRecord(pqNamedView& r, const pqUnitScale& s);
void ConvertRecord(pqMesh& r, const pqUnitScale& s);

// A record as a new model holds it (its defaults are in the English units of a default
// pqUnit), in the units `to`.
template <class Record>
Record NewRecordIn(const pqUnit& to)
{
    Record r;
    ConvertRecord(r, pqUnitScale(pqUnit(), to));
    return r;
}

// Nodal displacements and mode shapes: translations then rotations.
void ConvertDisplacements(std::vector<pqResult6Val>& list, const pqUnitScale& s);
// Static results of one combination; only quantities whose slot converts results.
void ConvertRecord(pqCombResult& r, const pqUnitScale& s);
// Modal displacements and inertia forces of one mode.
void ConvertRecord(pqResponseSpectrumResult& r, const pqUnitScale& s);
