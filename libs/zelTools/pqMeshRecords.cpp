/*
 * Hands out unused ids for the mesh model and finds regions by name. Point, curve and internal
 * point ids go through one rule, NextFromUsed, applied to a set of the ids in use and a limit. The
 * pqMesh helpers build that set afresh on each call, while pqMeshIdSource keeps it and adds what
 * it hands out.
 */
#include "libs/zelTools/pqMeshRecords.h"
#include "libs/zelTools/pqMeshIdSource.h"

#include <algorithm>
#include <set>

namespace {

template <class Map>
int32_t NextKey(const Map& m)
{
    // Starting at zero makes the first id 1, also when the map holds only negative keys.
    int32_t largest = 0;
    for (const auto& [key, value] : m)
        largest = std::max(largest, key);
    return largest + 1;
}

// Ids stay within `largest` so that the names made from them fit the mesh library's eight
// characters; -1 when every id that fits is taken.
int32_t NextFromUsed(const std::set<int32_t>& used, int32_t seed, int32_t largestFitting)
{
    if (seed > 0 && seed <= largestFitting && used.count(seed) == 0)
        return seed;
    // The set is sorted, so its last element is the largest; the floor of zero keeps negative ids
    // from leading to an id below 1.
    const int32_t largest = used.empty() ? 0 : std::max(0, *used.rbegin());
    if (seed <= largestFitting && largest < largestFitting)
        return largest + 1;
    // Fills gaps once the top is reached: with 1, 2 and 9999 used and a limit of 9999, a seed of 2
    // gives 3.
    for (int32_t id = 1; id <= largestFitting; ++id)
        if (used.count(id) == 0)
            return id;
    return -1;
}

} // namespace

int32_t pqMeshRegion::getNextHoleId() const { return NextKey(Holes); }
int32_t pqMeshRegion::getNextTreeId() const { return NextKey(Trees); }

int32_t pqMesh::getNextRegionId() const { return NextKey(RegionMap); }

int32_t pqMesh::getNextPointId(int32_t seed) const
{
    std::set<int32_t> used;
    // The map is keyed by name, so the ids have to be gathered from the points themselves.
    for (const auto& [key, point] : PointMap)
        used.insert(point.Id);
    return NextFromUsed(used, seed, MeshPointIdLimit);
}

int32_t pqMesh::getNextCurveId(int32_t seed) const
{
    std::set<int32_t> used;
    for (const auto& [key, curve] : CurveMap)
        used.insert(curve.Id);
    return NextFromUsed(used, seed, MeshCurveIdLimit);
}

int32_t pqMeshIdSource::take(int32_t seed)
{
    const int32_t id = NextFromUsed(m_used, seed, m_largestFitting);
    // A failed request returns -1, which must not enter the set as a used id.
    if (id >= 0)
        m_used.insert(id);
    return id;
}

pqMeshIdSource InternalPointIds(const pqMesh& mesh)
{
    std::set<int32_t> used;
    for (const auto& [key, region] : mesh.RegionMap)
        for (const auto& p : region.InternalPoints)
            used.insert(p.Id);
    return pqMeshIdSource(std::move(used), MeshInternalPointIdLimit);
}

int32_t pqMesh::getNextInternalPointId(int32_t seed) const
{
    // The source is temporary, so nothing is reserved: a second call returns the same id unless
    // the point has been added to its region in between.
    return InternalPointIds(*this).take(seed);
}

int32_t pqMesh::findRegionId(const std::string& regionName) const
{
    // Regions are visited by ascending number, so the lowest one wins when names are equal.
    for (const auto& [key, region] : RegionMap)
        if (pqCompareNoCase(region.Name, regionName) == 0)
            return key;
    return -1;
}
