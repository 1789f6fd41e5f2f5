#pragma once
// Ids handed out by the rule of the pqMesh id helpers (pqMeshRecords.h) over one set of used ids
// kept between calls, so that adding many items costs one pass over those in use.
#include <cstdint>
#include <set>
#include <utility>

#include "libs/zelTools/pqMeshRecords.h"

class pqMeshIdSource
{
public:
    pqMeshIdSource(std::set<int32_t> used, int32_t largestFitting)
        : m_used(std::move(used)), m_largestFitting(largestFitting) {}
    // The next id for that seed, then counted as used; -1 when none is left.
    int32_t take(int32_t seed);

private:
    std::set<int32_t> m_used;
    int32_t m_largestFitting;
};

// The internal point ids of every region in use.
pqMeshIdSource InternalPointIds(const pqMesh& mesh);
