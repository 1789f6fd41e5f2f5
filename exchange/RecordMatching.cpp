/*
 * Folds the records of one model's lists into another's by label and notes in a map where each
 * went. One template serves the property kinds and the functions below it only fix the record
 * type; load cases have their own loop because they map positions, not ids. In both loops a match
 * leaves the open record as it is, while a miss appends a copy, so the open list grows during the
 * walk.
 */
#include "exchange/RecordMatching.h"

#include "libs/zelTools/pqPropertyEquality.h"
#include "libs/zelTools/pqText.h"

namespace {

constexpr double PropertyTolerance = 5e-7;

template <class Record>
std::set<int32_t> MatchRecordsByLabel(const IdSortedRecordVector<Record>& file, IdSortedRecordVector<Record>& open,
                                      IdMap& map)
{
    std::set<int32_t> differing;
    for (const Record& source : file) {
        const Record copy = source;
        bool matched = false;
        // The loop runs on after a match. If open ids 2 and 5 both carry the label, the map first
        // gets 2 and then 5, and a difference from either one puts the file's id in the result.
        for (const Record& record : open) {
            if (!SameLabel(copy.Label, record.Label))
                continue;
            map[copy.Id] = record.Id;
            if (!is_equal(copy, record, PropertyTolerance))
                differing.insert(copy.Id);
            matched = true;
        }
        if (matched)
            continue;
        Record added = copy;
        // The size is read before push_back: with three records open the new one gets id 4. That
        // id is free only while the open ids run from 1 to the size.
        added.Id = static_cast<int32_t>(open.size()) + 1;
        map[copy.Id] = added.Id;
        open.push_back(added);
    }
    return differing;
}

}  // namespace

bool SameLabel(const std::string& a, const std::string& b)
{
    return pqCompareNoCase(a, b) == 0;
}

std::set<int32_t> MatchMaterialsByLabel(const IdSortedRecordVector<pqMat>& file, IdSortedRecordVector<pqMat>& open,
                                        IdMap& map)
{
    return MatchRecordsByLabel(file, open, map);
}

std::set<int32_t> MatchSectionsByLabel(const IdSortedRecordVector<pqSect>& file, IdSortedRecordVector<pqSect>& open,
                                       IdMap& map)
{
    return MatchRecordsByLabel(file, open, map);
}

std::set<int32_t> MatchThicknessesByLabel(const IdSortedRecordVector<pqThick>& file,
                                          IdSortedRecordVector<pqThick>& open, IdMap& map)
{
    return MatchRecordsByLabel(file, open, map);
}

std::set<int32_t> MatchBeamRcCritsByLabel(const IdSortedRecordVector<pqBmRcCrit>& file,
                                          IdSortedRecordVector<pqBmRcCrit>& open, IdMap& map)
{
    return MatchRecordsByLabel(file, open, map);
}

std::set<int32_t> MatchColumnRcCritsByLabel(const IdSortedRecordVector<pqColRcCrit>& file,
                                            IdSortedRecordVector<pqColRcCrit>& open, IdMap& map)
{
    return MatchRecordsByLabel(file, open, map);
}

std::set<int32_t> MatchPlateRcCritsByLabel(const IdSortedRecordVector<pqPlateRcCrit>& file,
                                           IdSortedRecordVector<pqPlateRcCrit>& open, IdMap& map)
{
    return MatchRecordsByLabel(file, open, map);
}

std::set<int32_t> MatchSteelCritsByLabel(const IdSortedRecordVector<pqSteelCrit>& file,
                                         IdSortedRecordVector<pqSteelCrit>& open, IdMap& map)
{
    return MatchRecordsByLabel(file, open, map);
}

void MatchLoadCasesByLabel(const IdSortedRecordVector<pqLoadCase>& file, IdSortedRecordVector<pqLoadCase>& open,
                           std::map<std::size_t, std::size_t>& map)
{
    for (std::size_t i = 0; i < file.size(); ++i) {
        bool matched = false;
        // Cases appended earlier in this call are searched too: of two file cases with the same
        // new label only the first is appended, and the second maps to its index.
        for (std::size_t j = 0; j < open.size(); ++j) {
            if (!SameLabel(file[i].Label, open[j].Label))
                continue;
            map[i] = j;
            matched = true;
        }
        if (matched)
            continue;
        pqLoadCase added = file[i];
        // Counts from the last id and not from the size, so gaps are allowed: five cases ending in
        // id 7 give 8, an empty list gives 1.
        added.Id = open.empty() ? 1 : open.back().Id + 1;
        // Must come before push_back, while the size is still the index the new case will get.
        map[i] = open.size();
        open.push_back(added);
    }
}
