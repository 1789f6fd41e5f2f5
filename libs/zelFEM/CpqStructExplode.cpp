// Explode: selected members split where nodes lie on them. Candidate nodes come from a uniform
// grid walked along each member, so the work grows with the members' lengths, not with
// members times nodes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqRecordLookups.h"

namespace {

struct Cell {
    long long x, y, z;
    bool operator==(const Cell&) const = default;
};

struct CellHash {
    std::size_t operator()(const Cell& c) const
    {
        return static_cast<std::size_t>(c.x * 73856093LL ^ c.y * 19349663LL ^ c.z * 83492791LL);
    }
};

class NodeGrid {
public:
    // One index array sorted by cell, and per occupied cell its range in it: no list per cell.
    NodeGrid(const IdSortedRecordVector<pqNd>& nodes, double size) : m_size(size)
    {
        std::vector<std::pair<Cell, std::size_t>> keyed;
        keyed.reserve(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (std::isfinite(nodes[i].x) && std::isfinite(nodes[i].y) && std::isfinite(nodes[i].z))
                keyed.emplace_back(CellOf(nodes[i].x, nodes[i].y, nodes[i].z), i);
        std::sort(keyed.begin(), keyed.end(), [](const auto& p, const auto& q) { return Less(p.first, q.first); });
        m_index.reserve(keyed.size());
        m_cells.reserve(keyed.size());
        for (std::size_t k = 0; k < keyed.size(); ++k) {
            if (k == 0 || !(keyed[k].first == keyed[k - 1].first))
                m_cells.emplace(keyed[k].first, Range{static_cast<uint32_t>(k), 0});
            ++m_cells[keyed[k].first].Count;
            m_index.push_back(keyed[k].second);
        }
    }

    static bool Less(const Cell& p, const Cell& q)
    {
        return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z;
    }

    Cell CellOf(double x, double y, double z) const
    {
        return {static_cast<long long>(std::floor(x / m_size)), static_cast<long long>(std::floor(y / m_size)),
                static_cast<long long>(std::floor(z / m_size))};
    }

    // Indices of the nodes in the cells around points every half cell along a to b, each once;
    // a node within half a cell of the segment is among them.
    void Around(const pqNd& a, const pqNd& b, std::vector<std::size_t>& out) const
    {
        out.clear();
        const double length = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
        const long long samples = static_cast<long long>(std::ceil(length / (0.5 * m_size))) + 1;
        // A member along an axis, or a short one, is best served by its box of cells.
        const Cell lo = CellOf(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        const Cell hi = CellOf(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
        const long long boxCells = (hi.x - lo.x + 3) * (hi.y - lo.y + 3) * (hi.z - lo.z + 3);
        if (boxCells <= 27 * (samples + 1)) {
            for (long long x = lo.x - 1; x <= hi.x + 1; ++x)
                for (long long y = lo.y - 1; y <= hi.y + 1; ++y)
                    for (long long z = lo.z - 1; z <= hi.z + 1; ++z) {
                        Append({x, y, z}, out);
                    }
            return;
        }
        m_visit.clear();
        for (long long s = 0; s <= samples; ++s) {
            const double t = static_cast<double>(s) / samples;
            const Cell c = CellOf(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dy = -1; dy <= 1; ++dy)
                    for (long long dz = -1; dz <= 1; ++dz)
                        m_visit.push_back({c.x + dx, c.y + dy, c.z + dz});
        }
        std::sort(m_visit.begin(), m_visit.end(), Less);
        m_visit.erase(std::unique(m_visit.begin(), m_visit.end()), m_visit.end());
        for (const Cell& c : m_visit)
            Append(c, out);
    }

private:
    struct Range {
        uint32_t First = 0, Count = 0;
    };

    void Append(const Cell& c, std::vector<std::size_t>& out) const
    {
        auto it = m_cells.find(c);
        if (it != m_cells.end())
            out.insert(out.end(), m_index.begin() + it->second.First,
                       m_index.begin() + it->second.First + it->second.Count);
    }

    double m_size;
    std::vector<std::size_t> m_index;
    std::unordered_map<Cell, Range, CellHash> m_cells;
    mutable std::vector<Cell> m_visit;
};

// Cell size: at least twice the tolerance (so that the neighbouring cells hold every node near
// the line), and about half the typical member so that a member walks few cells.
double GridSize(const std::vector<double>& lengths, double tolerance)
{
    double sum = 0;
    for (double l : lengths)
        sum += l;
    const double typical = lengths.empty() ? 0.0 : sum / lengths.size() / 2;
    return std::max({2 * tolerance, typical, 1e-9});
}

}  // namespace

std::vector<int32_t> CpqStruct::ExplodeSelectedBeamsAtNodes()
{
    const double tol = DataOptions.ModelTolerance > 0 ? DataOptions.ModelTolerance : 0.0;
    struct Selected {
        const pqBm* Beam;
        pqNd Ends[2];
        double Length;
    };
    std::vector<Selected> selected;
    std::vector<double> lengths;
    for (const pqBm& b : Beams) {
        if (!IsRecordSelected(b))
            continue;
        Selected s{&b, {}, 0};
        FindBeamNodes(s.Ends, Nodes, b);
        s.Length = std::hypot(s.Ends[1].x - s.Ends[0].x, s.Ends[1].y - s.Ends[0].y, s.Ends[1].z - s.Ends[0].z);
        if (!(s.Length > 2 * tol) || !std::isfinite(s.Length))
            continue;  // no room for a node farther than the tolerance from both ends
        selected.push_back(s);
        lengths.push_back(s.Length);
    }
    if (selected.empty())
        return {};

    const NodeGrid grid(Nodes, GridSize(lengths, tol));
    std::vector<pqBeamCut> cuts;
    cuts.reserve(selected.size());
    std::vector<std::size_t> candidates;
    std::vector<std::pair<double, int32_t>> onLine;  // (distance along, node)
    for (const Selected& s : selected) {
        const pqNd& a = s.Ends[0];
        const pqNd& b = s.Ends[1];
        const double u[3] = {(b.x - a.x) / s.Length, (b.y - a.y) / s.Length, (b.z - a.z) / s.Length};
        grid.Around(a, b, candidates);
        onLine.clear();
        for (std::size_t i : candidates) {
            const pqNd& n = Nodes[i];
            if (n.Id == a.Id || n.Id == b.Id)
                continue;
            const double d[3] = {n.x - a.x, n.y - a.y, n.z - a.z};
            const double along = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
            if (!(along > 0 && along < s.Length))
                continue;
            const double off = std::sqrt(std::max(0.0, d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - along * along));
            if (off > tol)
                continue;
            const double toEnd = std::hypot(n.x - b.x, n.y - b.y, n.z - b.z);
            if (std::hypot(d[0], d[1], d[2]) <= tol || toEnd <= tol)
                continue;
            onLine.emplace_back(along, n.Id);
        }
        if (onLine.empty())
            continue;
        std::sort(onLine.begin(), onLine.end());
        pqBeamCut cut;
        cut.Member = s.Beam->Id;
        for (const auto& [along, id] : onLine) {
            const double f = along / s.Length;
            // Two nodes at one place along the member would leave a piece of no length.
            if (!cut.Fractions.empty() && !(f > cut.Fractions.back()))
                continue;
            if (!(f < 1))
                continue;
            cut.Fractions.push_back(f);
            cut.AtNodes.push_back(id);
        }
        cuts.push_back(std::move(cut));
    }

    std::vector<int32_t> made;
    for (const pqBeamPieces& p : SplitBeams(cuts))
        made.insert(made.end(), p.Pieces.begin() + 1, p.Pieces.end());
    return made;
}
