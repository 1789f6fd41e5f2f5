#pragma once
// Load cases made from the model by the Loads menu's generators: live-load patterns over
// continuous beams and the positions of a vehicle moving along a line of members. A generator
// reads the model and returns what it would add; nothing changes until AddGeneratedLoadCases.
// Bad input (no selected member, a branching or closed run of members, a step that is not
// positive, names already in use) is a pqException whose text is for the user.
#include <string>
#include <vector>

#include "libs/zelTools/pqRecords.h"

class CpqStruct;

struct GeneratedLoadCases {
    std::vector<pqLoadCase> Cases;       // ids follow the model's highest
    std::vector<pqCaseLoad> Loads;       // one per case
    std::vector<pqLoadComb> Combinations;
    std::vector<std::string> Summary;    // one line per case, for the user to check
};

// Live-load patterns on the selected members. Their runs split into spans at supported nodes
// and where an unselected member meets the run; spans are counted from the run's end with the
// lower node id. The cases "<live>_P1", "<live>_P2"... hold the live case's point and line
// loads of the selected members on: every span; the odd spans; the even spans; and for each
// node between two spans those two spans. A pattern that loads no span or the same spans as
// an earlier one is left out. With a combination (index, or -1 for none), each case also gets
// a copy of it named "<combination>_P<k>" with the live case's terms taken by the new case.
struct PatternLoadRequest {
    int LiveCase = 0;        // index into the load-case list
    int Combination = -1;    // index into the combination list, or -1
};
GeneratedLoadCases GeneratePatternLoads(const CpqStruct& model, const PatternLoadRequest& request);

// A vehicle of axles moving along the selected members, which must form one run. Axle i is
// Distances[i] behind the first (0 for the first, then increasing) and weighs Loads[i]
// (positive down). The first axle starts at the run's chosen end node and moves by Step
// until the last axle has passed the far end; each position with an axle on the run is a case
// "<prefix>_001"... of point loads along the model's vertical axis, downwards, on the members
// under the axles (an axle on a joint loads the member that starts there, walking from the
// chosen end). With Reverse the vehicle then travels back from the far end, numbered on.
// With a combination, each case gets a copy of it named "<combination>_<case>" with the case added at CombinationFactor.
struct MovingLoadRequest {
    std::vector<double> Distances;
    std::vector<double> Loads;
    double Step = 1.0;
    int StartNode = 0;
    std::string Prefix = "MOVING";
    bool Reverse = false;
    int Combination = -1;
    double CombinationFactor = 1.0;
};
GeneratedLoadCases GenerateMovingLoads(const CpqStruct& model, const MovingLoadRequest& request);

// At most this many cases from one generator run: a step far too small would otherwise bury
// the model in cases.
constexpr std::size_t MaxGeneratedLoadCases = 9999;

// Appends the cases, their loads and the combinations to the model's lists (the callers bring
// the dependent lists in line through the model's change operations).
void AddGeneratedLoadCases(CpqStruct& model, const GeneratedLoadCases& generated);
