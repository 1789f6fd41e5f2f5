#pragma once
// A frozen copy of a model's input (every list and setting that CpqStruct::copy_input copies,
// no results), for the undo history and the editing frame's put-back.
//
// The large record lists (those of plain records: nodes, elements, supports, springs,
// releases, masses and each load case's nine load lists) are held through shared, immutable
// vectors in large blocks (pqLargeBlockAllocator.h). CpqStruct::StoreInput shares a list
// with an earlier snapshot when the model's list is byte for byte the earlier one's, so a
// snapshot costs memory only for the lists that changed since that snapshot; the other
// fields are copied each time. Nothing ever writes through a shared list, so an older
// snapshot never changes.
#include <memory>
#include <type_traits>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/pqLargeBlockAllocator.h"

namespace snapshot_detail {

template <class T>
struct SharedField {
    using type = T;
};
template <class R, class A>
requires std::is_trivially_copyable_v<R>
struct SharedField<std::vector<R, A>> {
    using type = std::shared_ptr<const std::vector<R, pqLargeBlockAllocator<R>>>;
};

}  // namespace snapshot_detail

// The type a snapshot holds a model field as: a shared list for a vector of plain records,
// the field's own type otherwise.
template <class T>
using pqSnapshotField = typename snapshot_detail::SharedField<T>::type;

// One load case's nine lists, each shared as above.
struct pqSharedCaseLoad {
    pqSnapshotField<decltype(pqCaseLoad::NodalLoads)> NodalLoads;
    pqSnapshotField<decltype(pqCaseLoad::PointLoads)> PointLoads;
    pqSnapshotField<decltype(pqCaseLoad::LineLoads)> LineLoads;
    pqSnapshotField<decltype(pqCaseLoad::MemberThermalLoads)> MemberThermalLoads;
    pqSnapshotField<decltype(pqCaseLoad::Shell4ThermalLoads)> Shell4ThermalLoads;
    pqSnapshotField<decltype(pqCaseLoad::BrickThermalLoads)> BrickThermalLoads;
    pqSnapshotField<decltype(pqCaseLoad::Shell3Loads)> Shell3Loads;
    pqSnapshotField<decltype(pqCaseLoad::Shell4Loads)> Shell4Loads;
    pqSnapshotField<decltype(pqCaseLoad::AreaLoads)> AreaLoads;
};

// Field names are CpqStruct's own, so that one walk over the input fields serves the model
// and its snapshots alike (CpqStruct.cpp).
class CpqInputSnapshot {
public:
#define PQ_SNAPSHOT_FIELD(name) pqSnapshotField<decltype(CpqStruct::name)> name
    PQ_SNAPSHOT_FIELD(Nodes);
    PQ_SNAPSHOT_FIELD(Beams);
    PQ_SNAPSHOT_FIELD(Shell3s);
    PQ_SNAPSHOT_FIELD(Shell4s);
    PQ_SNAPSHOT_FIELD(Bricks);

    PQ_SNAPSHOT_FIELD(Materials);
    PQ_SNAPSHOT_FIELD(Sections);
    PQ_SNAPSHOT_FIELD(Thicknesses);
    PQ_SNAPSHOT_FIELD(Levels);
    PQ_SNAPSHOT_FIELD(BeamRcCriteria);
    PQ_SNAPSHOT_FIELD(ColumnRcCriteria);
    PQ_SNAPSHOT_FIELD(PlateRcCriteria);
    PQ_SNAPSHOT_FIELD(SteelCriteria);
    PQ_SNAPSHOT_FIELD(SteelSectionPool);

    PQ_SNAPSHOT_FIELD(Supports);
    PQ_SNAPSHOT_FIELD(NodalSprings);
    PQ_SNAPSHOT_FIELD(CoupledSprings);
    PQ_SNAPSHOT_FIELD(LineSprings);
    PQ_SNAPSHOT_FIELD(Shell3Springs);
    PQ_SNAPSHOT_FIELD(Shell4Springs);
    PQ_SNAPSHOT_FIELD(Releases);
    PQ_SNAPSHOT_FIELD(Diaphragms);
    PQ_SNAPSHOT_FIELD(MultiDofConstraints);

    PQ_SNAPSHOT_FIELD(LoadCases);
    std::vector<pqSharedCaseLoad> CaseLoads;
    PQ_SNAPSHOT_FIELD(LoadCombinations);
    PQ_SNAPSHOT_FIELD(Masses);

    PQ_SNAPSHOT_FIELD(GroupList);
    PQ_SNAPSHOT_FIELD(ResultantGroupList);
    PQ_SNAPSHOT_FIELD(NamedViews);

    PQ_SNAPSHOT_FIELD(Units);
    PQ_SNAPSHOT_FIELD(AnalysisOptions);
    PQ_SNAPSHOT_FIELD(DataOptions);
    PQ_SNAPSHOT_FIELD(FrequencyOptions);
    PQ_SNAPSHOT_FIELD(GravitySettings);
    PQ_SNAPSHOT_FIELD(ConcreteDesignOptions);
    PQ_SNAPSHOT_FIELD(SteelDesignOptions);
    PQ_SNAPSHOT_FIELD(ResponseSpectrumSettings);
    PQ_SNAPSHOT_FIELD(EnvelopeReportSettings);
    PQ_SNAPSHOT_FIELD(GeneralInfoTexts);
    PQ_SNAPSHOT_FIELD(MeshModel);
    PQ_SNAPSHOT_FIELD(MeshParameters);

    PQ_SNAPSHOT_FIELD(CurrentLoadCase);
    PQ_SNAPSHOT_FIELD(CurrentMaterial);
    PQ_SNAPSHOT_FIELD(CurrentSection);
    PQ_SNAPSHOT_FIELD(CurrentThickness);
    PQ_SNAPSHOT_FIELD(CurrentRcCriteria);
    PQ_SNAPSHOT_FIELD(CurrentSteelCriteria);
    PQ_SNAPSHOT_FIELD(ModelLocked);
    PQ_SNAPSHOT_FIELD(VerticalAxis);
    PQ_SNAPSHOT_FIELD(GeneralSetting3);
    PQ_SNAPSHOT_FIELD(GeneralSetting4);
    PQ_SNAPSHOT_FIELD(SuppressedDofs);
#undef PQ_SNAPSHOT_FIELD
};
