// Merge: nodes within the model tolerance of each other become one node (the lowest id), every
// reference follows, then elements that collapsed or that repeat another element of the same
// kind on the same nodes are removed. Loads of a removed duplicate move to the element kept;
// its springs and releases give way to the kept element's own.
#include "libs/zelFEM/CellTable.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/IdRemap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using namespace idremap;

struct CellKey {
    double x, y, z;
};

uint64_t Bits(double v)
{
    v += 0.0;  // -0.0 and 0.0 are one cell
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The kept nodes by cell, each cell with the chain of its nodes in the order they were kept.
class CellGrid {
public:
    explicit CellGrid(std::size_t nodes) : m_cells(nodes), m_next(nodes, None) { }

    static constexpr uint32_t None = 0xFFFFFFFFu;

    // The first node kept in the cell, or None; Next walks on.
    uint32_t First(const CellKey& c) const
    {
        const Chain* chain = m_cells.Find(Bits(c.x), Bits(c.y), Bits(c.z));
        return chain ? chain->Head : None;
    }
    uint32_t Next(uint32_t node) const { return m_next[node]; }

    void Add(const CellKey& c, uint32_t node)
    {
        Chain& chain = m_cells.Insert(Bits(c.x), Bits(c.y), Bits(c.z), Chain {node, node});
        if (chain.Head == node)
            return;
        m_next[chain.Tail] = node;
        chain.Tail = node;
    }

private:
    struct Chain {
        uint32_t Head = None, Tail = None;
    };
    celltable::CellTable<Chain> m_cells;
    std::vector<uint32_t> m_next;
};

// Removed node id -> kept node id: each node in list order goes to the first kept node within
// the tolerance (cells searched in a fixed order), else it is kept.
IdMap CoincidentNodes(const std::vector<pqNd>& nodes, double tol)
{
    IdMap merged;
    CellGrid grid(nodes.size());
    const bool exact = !(tol > 0.0);
    auto cell = [&](double v) { return exact ? v : std::floor(v / tol); };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const pqNd& n = nodes[i];
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z))
            continue;
        const CellKey c{cell(n.x), cell(n.y), cell(n.z)};
        const pqNd* keep = nullptr;
        const int reach = exact ? 0 : 1;
        for (int dx = -reach; dx <= reach && !keep; ++dx)
            for (int dy = -reach; dy <= reach && !keep; ++dy)
                for (int dz = -reach; dz <= reach && !keep; ++dz) {
                    for (uint32_t j = grid.First({c.x + dx, c.y + dy, c.z + dz}); j != CellGrid::None;
                         j = grid.Next(j)) {
                        const pqNd& k = nodes[j];
                        const double ddx = k.x - n.x, ddy = k.y - n.y, ddz = k.z - n.z;
                        if (exact ? (ddx == 0 && ddy == 0 && ddz == 0)
                                  : ddx * ddx + ddy * ddy + ddz * ddz <= tol * tol) {
                            keep = &k;
                            break;
                        }
                    }
                }
        if (keep)
            merged[n.Id] = keep->Id;
        else
            grid.Add(c, static_cast<uint32_t>(i));
    }
    return merged;
}

// One record per entity: the first of each key (the kept entity's own) stays.
template <class List>
void RemapUniqueKeys(List& list, const IdMap& map)
{
    RemapKeys(list, map);
    list.erase(std::unique(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Id == b.Id; }),
               list.end());
}

template <class List>
void DropKeys(List& list, const std::vector<int32_t>& sortedIds)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& r) {
                                  return std::binary_search(sortedIds.begin(), sortedIds.end(), r.Id);
                              }),
               list.end());
}

void RemapIdList(std::vector<int32_t>& ids, const IdMap& map, const std::vector<int32_t>& dropped)
{
    std::vector<int32_t> out;
    out.reserve(ids.size());
    for (int32_t id : ids) {
        if (std::binary_search(dropped.begin(), dropped.end(), id))
            continue;
        Remap(id, map);
        if (std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    }
    ids = std::move(out);
}

// Elements of one kind: those with fewer than minDistinct different nodes are dropped; among
// elements on the same set of nodes the first (lowest id) stays and the others map to it.
// Keys sorted in one array find the repeats without a node allocated per element.
template <class List>
void CollapseElements(List& list, std::size_t minDistinct, IdMap& duplicates, std::vector<int32_t>& dropped)
{
    constexpr std::size_t MaxNodes = 8;
    struct Keyed {
        std::array<int32_t, MaxNodes + 1> Key;  // count of distinct nodes, then the nodes sorted
        uint32_t Index;
        bool operator<(const Keyed& o) const { return Key != o.Key ? Key < o.Key : Index < o.Index; }
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        static_assert(std::size(decltype(e.Nodes) {}) <= MaxNodes);
        int32_t nodes[MaxNodes];
        const std::size_t n = std::size(e.Nodes);
        std::copy(std::begin(e.Nodes), std::end(e.Nodes), nodes);
        std::sort(nodes, nodes + n);
        const std::size_t distinct = static_cast<std::size_t>(std::unique(nodes, nodes + n) - nodes);
        if (distinct < minDistinct) {
            dropped.push_back(e.Id);
            continue;
        }
        Keyed k {};
        k.Key[0] = static_cast<int32_t>(distinct);
        std::copy(nodes, nodes + distinct, k.Key.begin() + 1);
        k.Index = static_cast<uint32_t>(i);
        keyed.push_back(k);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<char> keep(list.size(), 0);
    std::size_t runFirst = 0;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        if (k == 0 || keyed[k].Key != keyed[k - 1].Key) {
            runFirst = k;
            keep[keyed[k].Index] = 1;
        } else {
            duplicates[list[keyed[k].Index].Id] = list[keyed[runFirst].Index].Id;
        }
    }
    if (keyed.size() != list.size() || std::find(keep.begin(), keep.end(), 0) != keep.end()) {
        std::vector<typename List::value_type> kept;
        kept.reserve(keyed.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (keep[i])
                kept.push_back(list[i]);
        list = std::move(kept);
    }
    std::sort(dropped.begin(), dropped.end());
}

std::vector<int32_t> RemovedIds(const IdMap& duplicates, const std::vector<int32_t>& dropped)
{
    std::vector<int32_t> ids = dropped;
    for (const auto& [from, to] : duplicates)
        ids.push_back(from);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

pqMergedInfo CpqStruct::Merge(int detail)
{
    pqMergedInfo info;

    const IdMap nodeMap = CoincidentNodes(Nodes, DataOptions.ModelTolerance);
    if (!nodeMap.empty()) {
        Nodes.erase(std::remove_if(Nodes.begin(), Nodes.end(), [&](const pqNd& n) { return nodeMap.count(n.Id) != 0; }),
                    Nodes.end());
        RemapNodeRefs(Beams, nodeMap);
        RemapNodeRefs(Shell3s, nodeMap);
        RemapNodeRefs(Shell4s, nodeMap);
        RemapNodeRefs(Bricks, nodeMap);
        RemapNodeRefs(Diaphragms, nodeMap);
        RemapNodeRefs(MultiDofConstraints, nodeMap);
        RemapUniqueKeys(Supports, nodeMap);
        RemapUniqueKeys(NodalSprings, nodeMap);
        RemapUniqueKeys(CoupledSprings, nodeMap);
        RemapKeys(Masses, nodeMap);
        for (auto& c : CaseLoads) {
            RemapKeys(c.NodalLoads, nodeMap);
            RemapNodeRefs(c.AreaLoads, nodeMap);
        }
        for (auto& g : GroupList)
            RemapIdList(g.Nodes, nodeMap, {});
        if (detail) {
            info.MergedNodes.assign(nodeMap.begin(), nodeMap.end());
            std::sort(info.MergedNodes.begin(), info.MergedNodes.end());
        }
    }

    IdMap beamDup, shell3Dup, shell4Dup, brickDup;
    std::vector<int32_t> beamDrop, shell3Drop, shell4Drop, brickDrop;
    CollapseElements(Beams, 2, beamDup, beamDrop);
    CollapseElements(Shell3s, 3, shell3Dup, shell3Drop);
    CollapseElements(Shell4s, 3, shell4Dup, shell4Drop);
    CollapseElements(Bricks, 4, brickDup, brickDrop);

    DropKeys(LineSprings, beamDrop);
    DropKeys(Releases, beamDrop);
    RemapUniqueKeys(LineSprings, beamDup);
    RemapUniqueKeys(Releases, beamDup);
    DropKeys(Shell3Springs, shell3Drop);
    RemapUniqueKeys(Shell3Springs, shell3Dup);
    DropKeys(Shell4Springs, shell4Drop);
    RemapUniqueKeys(Shell4Springs, shell4Dup);
    for (auto& c : CaseLoads) {
        DropKeys(c.PointLoads, beamDrop);
        DropKeys(c.LineLoads, beamDrop);
        DropKeys(c.MemberThermalLoads, beamDrop);
        RemapKeys(c.PointLoads, beamDup);
        RemapKeys(c.LineLoads, beamDup);
        RemapKeys(c.MemberThermalLoads, beamDup);
        DropKeys(c.Shell3Loads, shell3Drop);
        RemapKeys(c.Shell3Loads, shell3Dup);
        DropKeys(c.Shell4Loads, shell4Drop);
        DropKeys(c.Shell4ThermalLoads, shell4Drop);
        RemapKeys(c.Shell4Loads, shell4Dup);
        RemapKeys(c.Shell4ThermalLoads, shell4Dup);
        DropKeys(c.BrickThermalLoads, brickDrop);
        RemapKeys(c.BrickThermalLoads, brickDup);
    }
    for (auto& g : GroupList) {
        RemapIdList(g.Beams, beamDup, beamDrop);
        RemapIdList(g.Shell3s, shell3Dup, shell3Drop);
        RemapIdList(g.Shell4s, shell4Dup, shell4Drop);
        RemapIdList(g.Bricks, brickDup, brickDrop);
    }

    if (detail) {
        info.RemovedBeams = RemovedIds(beamDup, beamDrop);
        info.RemovedShell3s = RemovedIds(shell3Dup, shell3Drop);
        info.RemovedShell4s = RemovedIds(shell4Dup, shell4Drop);
        info.RemovedBricks = RemovedIds(brickDup, brickDrop);
    }
    return info;
}
