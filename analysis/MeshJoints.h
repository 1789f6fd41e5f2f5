#pragma once
// Where a new mesh meets Shell4s it does not replace (a neighbouring region meshed before and
// not meshed again), the two meshes must share their nodes along the common line, or the slab
// comes apart there without a word. A straight line of the mesh model that an active and an
// inactive region share is checked: the new mesh's nodes on it against those of the Shell4s
// kept. The mesh library divides a straight line evenly into an even number of parts, so a
// kept mesh divided so can be met exactly by meshing the line with its step.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/M3dImport.h"
#include "libs/zelTools/pqMeshRecords.h"

class CpqStruct;

struct MeshJoint {
    std::string Curve;          // the mesh model's line ("QL5")
    std::string Neighbour;      // the inactive region(s) that share it, by name
    int KeptNodes = 0;          // nodes of the kept Shell4s along the line
    int SharedNodes = 0;        // of those, the ones the new mesh has too
    double MatchingStep = 0;    // a STEP that divides the line as the kept mesh is; 0 when none does
};

// The shared lines along which `mesh` (not yet in the model) would not meet the Shell4s of
// `model` that it does not replace (`replaced`: those under it).
std::vector<MeshJoint> FindOpenMeshJoints(const CpqStruct& model, const pqMesh& meshModel, const M3dMesh& mesh,
                                          const std::vector<int32_t>& replaced);

// The mesh model with the STEP of each joint's line set to its matching step, where it has one;
// `changed` tells whether any was.
pqMesh WithMatchingSteps(const pqMesh& meshModel, const std::vector<MeshJoint>& joints, bool& changed);

// The lines for the question: those divided as the neighbour's mesh is, and those left open with
// how to close them ("" when none).
std::string DescribeMeshJoints(const std::vector<MeshJoint>& matched, const std::vector<MeshJoint>& open);
