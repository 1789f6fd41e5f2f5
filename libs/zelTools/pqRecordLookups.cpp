#include "libs/zelTools/pqRecordLookups.h"

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordSearch.h"

#include <algorithm>
#include <type_traits>

namespace {

enum class MissPolicy { Caller, Throws, Never };

template <class Record>
constexpr MissPolicy PolicyOf()
{
    if constexpr (std::is_same_v<Record, pqThick> || std::is_same_v<Record, pqColRcCrit>
                  || std::is_same_v<Record, pqBmRcCrit> || std::is_same_v<Record, pqPlateRcCrit>
                  || std::is_same_v<Record, pqSteelCrit> || std::is_same_v<Record, pqBmVMD>
                  || std::is_same_v<Record, pqMaxBmVMD> || std::is_same_v<Record, pqEnvelopeBmVMD>
                  || std::is_same_v<Record, pqShellStress> || std::is_same_v<Record, pqBrickStress>
                  || std::is_same_v<Record, pqWoodArmerMoment>)
        return MissPolicy::Throws;
    else if constexpr (std::is_same_v<Record, pqColRcResult>)
        return MissPolicy::Never;
    else
        return MissPolicy::Caller;
}

template <class Element>
void FindNodesOf(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const Element& element)
{
    for (int i = 0; i < Element::NodeCount; ++i) {
        const int32_t id = element.Nodes[i];
        out[i].Id = id;
        const pqNd* node = FindRecordPointer(nodes, id);
        if (!node)
            throw pqException::Format("error finding node %ld", static_cast<long>(id));
        out[i] = *node;
    }
}

template <class Record>
int CountSelected(const IdSortedRecordVector<Record>& list)
{
    int n = 0;
    for (const Record& r : list)
        n += static_cast<int>(r.Flags & RECORD_SELECTED);
    return n;
}

template <class Record>
int LargestRecordId(const IdSortedRecordVector<Record>& list)
{
    return list.empty() ? 0 : list.back().Id;
}

template <class Record>
int SmallestSelectedId(const IdSortedRecordVector<Record>& list)
{
    int smallest = 0; // 0: none seen yet
    for (const Record& r : list)
        if (r.Flags & RECORD_SELECTED)
            smallest = smallest == 0 ? r.Id : std::min(smallest, r.Id);
    return smallest;
}

} // namespace

template <class Record>
bool FindRecordById(Record& out, const IdSortedRecordVector<Record>& list, int32_t id, bool mustExist)
{
    out.Id = id;
    if (const Record* r = FindRecordPointer(list, id)) {
        out = *r;
        return true;
    }
    constexpr MissPolicy policy = PolicyOf<Record>();
    if (policy == MissPolicy::Throws || (policy == MissPolicy::Caller && mustExist))
        throw pqException::Format("error finding %s %ld", Record::name(), static_cast<long>(id));
    return false;
}

template bool FindRecordById(pqNd&, const IdSortedRecordVector<pqNd>&, int32_t, bool);
template bool FindRecordById(pqBm&, const IdSortedRecordVector<pqBm>&, int32_t, bool);
template bool FindRecordById(pqShell3&, const IdSortedRecordVector<pqShell3>&, int32_t, bool);
template bool FindRecordById(pqShell4&, const IdSortedRecordVector<pqShell4>&, int32_t, bool);
template bool FindRecordById(pqBrick&, const IdSortedRecordVector<pqBrick>&, int32_t, bool);
template bool FindRecordById(pqMat&, const IdSortedRecordVector<pqMat>&, int32_t, bool);
template bool FindRecordById(pqSect&, const IdSortedRecordVector<pqSect>&, int32_t, bool);
template bool FindRecordById(pqThick&, const IdSortedRecordVector<pqThick>&, int32_t, bool);
template bool FindRecordById(pqLevel&, const IdSortedRecordVector<pqLevel>&, int32_t, bool);
template bool FindRecordById(pqColRcCrit&, const IdSortedRecordVector<pqColRcCrit>&, int32_t, bool);
template bool FindRecordById(pqBmRcCrit&, const IdSortedRecordVector<pqBmRcCrit>&, int32_t, bool);
template bool FindRecordById(pqPlateRcCrit&, const IdSortedRecordVector<pqPlateRcCrit>&, int32_t, bool);
template bool FindRecordById(pqSteelCrit&, const IdSortedRecordVector<pqSteelCrit>&, int32_t, bool);
template bool FindRecordById(pqLoadCase&, const IdSortedRecordVector<pqLoadCase>&, int32_t, bool);
template bool FindRecordById(pqSupt&, const IdSortedRecordVector<pqSupt>&, int32_t, bool);
template bool FindRecordById(pqSpring&, const IdSortedRecordVector<pqSpring>&, int32_t, bool);
template bool FindRecordById(pqCoupledSpring&, const IdSortedRecordVector<pqCoupledSpring>&, int32_t, bool);
template bool FindRecordById(pqRels&, const IdSortedRecordVector<pqRels>&, int32_t, bool);
template bool FindRecordById(pqDiaphragm&, const IdSortedRecordVector<pqDiaphragm>&, int32_t, bool);
template bool FindRecordById(pqMultiDofConstraint&, const IdSortedRecordVector<pqMultiDofConstraint>&, int32_t,
                             bool);
template bool FindRecordById(pqNdLoad&, const IdSortedRecordVector<pqNdLoad>&, int32_t, bool);
template bool FindRecordById(pqPtLoad&, const IdSortedRecordVector<pqPtLoad>&, int32_t, bool);
template bool FindRecordById(pqLnLoad&, const IdSortedRecordVector<pqLnLoad>&, int32_t, bool);
template bool FindRecordById(pqShellLoad&, const IdSortedRecordVector<pqShellLoad>&, int32_t, bool);
template bool FindRecordById(pqAreaload&, const IdSortedRecordVector<pqAreaload>&, int32_t, bool);
template bool FindRecordById(pqThermalLoad&, const IdSortedRecordVector<pqThermalLoad>&, int32_t, bool);
template bool FindRecordById(pqResult6Val&, const IdSortedRecordVector<pqResult6Val>&, int32_t, bool);
template bool FindRecordById(pqShellStress&, const IdSortedRecordVector<pqShellStress>&, int32_t, bool);
template bool FindRecordById(pqBrickStress&, const IdSortedRecordVector<pqBrickStress>&, int32_t, bool);
template bool FindRecordById(pqBmVMD&, const IdSortedRecordVector<pqBmVMD>&, int32_t, bool);
template bool FindRecordById(pqMaxBmVMD&, const IdSortedRecordVector<pqMaxBmVMD>&, int32_t, bool);
template bool FindRecordById(pqEnvelopeBmVMD&, const IdSortedRecordVector<pqEnvelopeBmVMD>&, int32_t, bool);
template bool FindRecordById(pqBmRcResult&, const IdSortedRecordVector<pqBmRcResult>&, int32_t, bool);
template bool FindRecordById(pqColRcResult&, const IdSortedRecordVector<pqColRcResult>&, int32_t, bool);
template bool FindRecordById(pqRcShearResult&, const IdSortedRecordVector<pqRcShearResult>&, int32_t, bool);
template bool FindRecordById(pqPlateRcResult&, const IdSortedRecordVector<pqPlateRcResult>&, int32_t, bool);
template bool FindRecordById(pqWoodArmerMoment&, const IdSortedRecordVector<pqWoodArmerMoment>&, int32_t, bool);
template bool FindRecordById(pqSteelResult&, const IdSortedRecordVector<pqSteelResult>&, int32_t, bool);

bool FindNodeById(pqNd& out, const IdSortedRecordVector<pqNd>& nodes, int32_t id, bool mustExist)
{
    return FindRecordById(out, nodes, id, mustExist);
}
bool FindBeamById(pqBm& out, const IdSortedRecordVector<pqBm>& beams, int32_t id, bool mustExist)
{
    return FindRecordById(out, beams, id, mustExist);
}
bool FindShell3ById(pqShell3& out, const IdSortedRecordVector<pqShell3>& shells, int32_t id, bool mustExist)
{
    return FindRecordById(out, shells, id, mustExist);
}
bool FindShell4ById(pqShell4& out, const IdSortedRecordVector<pqShell4>& shells, int32_t id, bool mustExist)
{
    return FindRecordById(out, shells, id, mustExist);
}
bool FindBrickById(pqBrick& out, const IdSortedRecordVector<pqBrick>& bricks, int32_t id, bool mustExist)
{
    return FindRecordById(out, bricks, id, mustExist);
}
bool FindMaterialById(pqMat& out, const IdSortedRecordVector<pqMat>& materials, int32_t id, bool mustExist)
{
    return FindRecordById(out, materials, id, mustExist);
}
bool FindSectionById(pqSect& out, const IdSortedRecordVector<pqSect>& sections, int32_t id, bool mustExist)
{
    return FindRecordById(out, sections, id, mustExist);
}
bool FindThicknessById(pqThick& out, const IdSortedRecordVector<pqThick>& thicknesses, int32_t id)
{
    return FindRecordById(out, thicknesses, id);
}
bool FindColumnRcCritById(pqColRcCrit& out, const IdSortedRecordVector<pqColRcCrit>& criteria, int32_t id)
{
    return FindRecordById(out, criteria, id);
}
bool FindBeamRcCritById(pqBmRcCrit& out, const IdSortedRecordVector<pqBmRcCrit>& criteria, int32_t id)
{
    return FindRecordById(out, criteria, id);
}
bool FindPlateRcCritById(pqPlateRcCrit& out, const IdSortedRecordVector<pqPlateRcCrit>& criteria, int32_t id)
{
    return FindRecordById(out, criteria, id);
}
bool FindSteelCritById(pqSteelCrit& out, const IdSortedRecordVector<pqSteelCrit>& criteria, int32_t id)
{
    return FindRecordById(out, criteria, id);
}
bool FindColumnRcResultById(pqColRcResult& out, const IdSortedRecordVector<pqColRcResult>& results, int32_t id)
{
    return FindRecordById(out, results, id, false);
}
bool FindWoodArmerMomentById(pqWoodArmerMoment& out, const IdSortedRecordVector<pqWoodArmerMoment>& moments,
                             int32_t id)
{
    return FindRecordById(out, moments, id);
}

void FindBeamNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqBm& beam) { FindNodesOf(out, nodes, beam); }
void FindShell3Nodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqShell3& shell) { FindNodesOf(out, nodes, shell); }
void FindShell4Nodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqShell4& shell) { FindNodesOf(out, nodes, shell); }
void FindBrickNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqBrick& brick) { FindNodesOf(out, nodes, brick); }

int CountSelectedNodes(const IdSortedRecordVector<pqNd>& nodes) { return CountSelected(nodes); }
int CountSelectedBeams(const IdSortedRecordVector<pqBm>& beams) { return CountSelected(beams); }
int CountSelectedShell3s(const IdSortedRecordVector<pqShell3>& shells) { return CountSelected(shells); }
int CountSelectedShell4s(const IdSortedRecordVector<pqShell4>& shells) { return CountSelected(shells); }
int CountSelectedBricks(const IdSortedRecordVector<pqBrick>& bricks) { return CountSelected(bricks); }

int LargestNodeId(const IdSortedRecordVector<pqNd>& nodes) { return LargestRecordId(nodes); }
int LargestBeamId(const IdSortedRecordVector<pqBm>& beams) { return LargestRecordId(beams); }
int LargestShell3Id(const IdSortedRecordVector<pqShell3>& shells) { return LargestRecordId(shells); }
int LargestShell4Id(const IdSortedRecordVector<pqShell4>& shells) { return LargestRecordId(shells); }
int LargestBrickId(const IdSortedRecordVector<pqBrick>& bricks) { return LargestRecordId(bricks); }

int SmallestSelectedNodeId(const IdSortedRecordVector<pqNd>& nodes) { return SmallestSelectedId(nodes); }
int SmallestSelectedBeamId(const IdSortedRecordVector<pqBm>& beams) { return SmallestSelectedId(beams); }
int SmallestSelectedShell3Id(const IdSortedRecordVector<pqShell3>& shells) { return SmallestSelectedId(shells); }
int SmallestSelectedShell4Id(const IdSortedRecordVector<pqShell4>& shells) { return SmallestSelectedId(shells); }
int SmallestSelectedBrickId(const IdSortedRecordVector<pqBrick>& bricks) { return SmallestSelectedId(bricks); }
