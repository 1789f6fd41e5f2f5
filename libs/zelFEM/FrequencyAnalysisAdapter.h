#pragma once
// Bridge between the model and the eigen solver: the masses (self mass, additional nodal
// masses, loads of the mass combination) and the eigen results back into the model.

#include <unordered_map>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/solver/FeModel.h"

// g in inches per second squared: the length unit of the working units.
constexpr double FrequencyGravity = 386.0886;

// Unit vector of the sense in which weight acts: the self-weight direction (the vertical axis
// when the direction names no axis), along the multiplier's sign, 0 counting as negative.
fe::Vec3 GravitySense(const CpqStruct& model);

// The masses of the mass combination's loads (model in working units, fm built from it): one
// record per node and kept translation, in node-list order. ignored counts the loads that are
// no weight.
std::vector<pqNdLoad> LoadMasses(const CpqStruct& model, const fe::Model& fm, int combination, int& ignored);

// The run's own model: supports hold whether their code reads "1" or "2"; self mass from the
// weight density and the self-weight multiplier.
void PrepareFrequencyModel(const CpqStruct& work, fe::Model& fm);
// Node id to index in model.Nodes.
std::unordered_map<int, int> NodeIndices(const CpqStruct& m);
// The additional nodal masses, 6 per node; throws pqException for a bad record.
std::vector<double> AdditionalNodalMasses(const CpqStruct& work, const std::unordered_map<int, int>& nodes);
