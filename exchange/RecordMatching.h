#pragma once
// Matching the property records and load cases of an appended model file with the open
// model's by label (compared without regard to case). A label found in the open model maps the
// file's id to that record (the last of equal labels wins); a label not found appends the
// file's record to the open list, which later records are then matched against.
#include <cstdint>
#include <map>
#include <set>

#include "libs/zelFEM/CpqStruct.h"

// Property kinds: the map takes old id -> id in the open model, an unmatched record the id
// count + 1 (property lists are numbered from 1 without gaps). Returned: the old ids whose
// matching record differs in its properties (is_equal with 5e-7).
using IdMap = std::map<int32_t, int32_t>;

std::set<int32_t> MatchMaterialsByLabel(const IdSortedRecordVector<pqMat>& file, IdSortedRecordVector<pqMat>& open,
                                        IdMap& map);
std::set<int32_t> MatchSectionsByLabel(const IdSortedRecordVector<pqSect>& file, IdSortedRecordVector<pqSect>& open,
                                       IdMap& map);
std::set<int32_t> MatchThicknessesByLabel(const IdSortedRecordVector<pqThick>& file,
                                          IdSortedRecordVector<pqThick>& open, IdMap& map);
std::set<int32_t> MatchBeamRcCritsByLabel(const IdSortedRecordVector<pqBmRcCrit>& file,
                                          IdSortedRecordVector<pqBmRcCrit>& open, IdMap& map);
std::set<int32_t> MatchColumnRcCritsByLabel(const IdSortedRecordVector<pqColRcCrit>& file,
                                            IdSortedRecordVector<pqColRcCrit>& open, IdMap& map);
std::set<int32_t> MatchPlateRcCritsByLabel(const IdSortedRecordVector<pqPlateRcCrit>& file,
                                           IdSortedRecordVector<pqPlateRcCrit>& open, IdMap& map);
std::set<int32_t> MatchSteelCritsByLabel(const IdSortedRecordVector<pqSteelCrit>& file,
                                         IdSortedRecordVector<pqSteelCrit>& open, IdMap& map);

// Load cases by position: file index -> open index; an unmatched case is appended (its id one
// past the last) and maps to its new index. The caller keeps the per-case lists in step.
void MatchLoadCasesByLabel(const IdSortedRecordVector<pqLoadCase>& file, IdSortedRecordVector<pqLoadCase>& open,
                           std::map<std::size_t, std::size_t>& map);

// Labels equal without regard to case.
bool SameLabel(const std::string& a, const std::string& b);
