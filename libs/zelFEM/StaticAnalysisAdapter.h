#pragma once
// Bridge between the model (CpqStruct, its records and unit slots) and the finite-element core:
// the core's input from a model whose values are in consistent units, and the core's results
// back into the model's per-combination result records.

#include <array>
#include <string>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/solver/FeModel.h"
#include "libs/zelFEM/solver/FeResults.h"

// DOFs that the model type removes at every node (X, Y, Z, OX, OY, OZ).
std::array<bool, 6> FindSuppressedDofs(int modelType, bool zVertical);

// The nodes of a plane diaphragm (type XZ, YZ or XY): every node at the level of its first
// node (within the model tolerance along the plane's normal) inside the rectangle that its
// nodes span; `axis` is the normal (0 x, 1 y, 2 z), `reference` the first node's index.
// Generic diaphragms are their four nodes. Indices into model.Nodes.
void GetDiaphragmNodeIndices(const CpqStruct& model, const pqDiaphragm& d,
                             std::vector<int>& nodes, int& reference, int& axis);

struct StaticModelMap {
    std::vector<int> memberOfBeam;  // fe member index per Beams entry, -1 inactive
    // Index into fe::Model::elements per Shell3s, Shell4s and Bricks entry, -1 inactive.
    std::vector<int> elementOfShell3, elementOfShell4, elementOfBrick;
    // Index into fe::Model::elements per LineSprings, Shell3Springs and Shell4Springs entry.
    std::vector<int> elementOfLineSpring, elementOfShell3Spring, elementOfShell4Spring;
    bool hasSupportDisplacements = false;
    bool averageStresses = false;
    std::vector<std::string> warnings;  // for the solver log and window; the run goes on
};

// The most member output segments a run computes (the file reader refuses more).
constexpr unsigned kMaxMemberOutputSegments = 1000;

// Every code and number of the model's load and attribute records that the analysis reads:
// directions 0 to 5, coordinate systems, area-load distributions, support,
// release and spring code characters, finite values. Throws pqException naming the record
// ("Line load 3 of load case Dead: direction -1 is not one of 0 to 5").
void CheckStaticInput(const CpqStruct& model);

// A result with NaN or infinite values (from input out of all proportion) is not stored:
// throws pqException naming the load set.
void RefuseNonFiniteResult(const fe::LoadSetResult& r);

// Builds the core's model from `model`, whose values must already be in consistent units;
// CheckStaticInput comes first. Throws pqException for input the analysis cannot take.
fe::Model BuildStaticModel(const CpqStruct& model, StaticModelMap& map);

// One combination's results into the record the model keeps, in the analysis units.
// Member end values are three groups of N, Vy, Vz, T, My, Mz: at the start, at the end, and
// the value of largest magnitude along the member.
void StoreCombinationResult(const CpqStruct& model, const fe::Model& fm, const StaticModelMap& map,
                            fe::LoadSetResult& r, pqCombResult& out);

// Every result quantity of a combination record from one set of units to another. Station
// positions are fractions of the member length and stay as they are.
void ConvertCombinationResult(pqCombResult& r, const pqUnit& from, const pqUnit& to);
