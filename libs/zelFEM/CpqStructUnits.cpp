/*
 * Scales a model's input, tolerances and results in place from one set of units to another. One
 * pqUnitScale drives every list, so all quantities change together; a second call with the same
 * units would scale them again.
 */
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/pqUnitTable.h"

namespace {

// Overload resolution picks the ConvertRecord that fits the list's record type.
template <class List>
void ConvertAll(List& list, const pqUnitScale& s)
{
    for (auto& r : list)
        ConvertRecord(r, s);
}

// For lists whose converter is named by the caller instead.
template <class List, class Fn>
void ConvertAll(List& list, const pqUnitScale& s, Fn fn)
{
    for (auto& r : list)
        fn(r, s);
}

}  // namespace

void CpqStruct::ConvertUnits(const pqUnit& from, const pqUnit& to)
{
    const pqUnitScale s(from, to);

    ConvertAll(Nodes, s);
    ConvertAll(Materials, s);
    ConvertAll(Sections, s);
    ConvertAll(Thicknesses, s);
    ConvertAll(Levels, s);
    ConvertAll(BeamRcCriteria, s);
    ConvertAll(ColumnRcCriteria, s);
    ConvertAll(PlateRcCriteria, s);
    ConvertAll(SteelCriteria, s);

    ConvertAll(Supports, s);
    ConvertAll(NodalSprings, s, ConvertNodalSpring);
    ConvertAll(CoupledSprings, s);
    ConvertAll(MultiDofConstraints, s);
    ConvertAll(LineSprings, s, ConvertLineSpring);
    ConvertAll(Shell3Springs, s, ConvertSurfaceSpring);
    ConvertAll(Shell4Springs, s, ConvertSurfaceSpring);

    ConvertAll(CaseLoads, s);
    ConvertAll(Masses, s, ConvertMass);
    ConvertAll(CalculatedMasses, s, ConvertMass);

    ConvertAll(ResultantGroupList, s);
    ConvertAll(NamedViews, s);
    ConvertRecord(MeshModel, s);

    // Both values are lengths, so they scale with the geometry.
    DataOptions.ModelTolerance *= s.Length();
    DataOptions.RoundOffValue *= s.Length();

    ConvertAll(CombinationResults, s);
    for (auto& e : EigenResults)
        ConvertDisplacements(e.ModeShape, s);
    for (auto& r : ResponseSpectrumResults)
        ConvertRecord(r, s);
    ConvertRecord(ResponseSpectrumCombinedResult, s);
    // The base shears are bare numbers without a record converter, so the result setting for
    // forces is checked here.
    if (s.ConvertsResults(UNIT_FORCE))
        for (double& v : ResponseSpectrumBaseShear)
            v *= s.Force();
}
