/*
 * Adds a node wherever two of the given members cross away from their ends and no node is there
 * yet. Members become segments with bounding boxes, a uniform grid proposes pairs that may meet,
 * and a box test followed by a closest-point calculation decides each pair. A second grid holds
 * the model's nodes and the ones just created, so that members meeting at one point share a single
 * node. The members themselves are only read: splitting them at the new nodes is left to the
 * caller. Lookup by id needs Nodes sorted by ascending Id, and appending with rising ids keeps it
 * so.
 */
#include "libs/zelFEM/CpqStruct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec At(const Vec& p, const Vec& d, double t) { return {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]}; }

struct Segment {
    Vec A, D;  // start and direction (end - start)
    double LengthSq;
    Vec Low, High;
};

struct Crossing {
    Vec Point;
    bool Found = false;
};

// The closest points of two segments that are not parallel, both strictly inside their
// segments (farther than the tolerance from every end), within the tolerance of each other.
Crossing Cross(const Segment& p, const Segment& q, double tol)
{
    const double a = p.LengthSq, c = q.LengthSq, b = Dot(p.D, q.D);
    // Equals a * c * sin² of the angle, so the relative limit below works for members of any
    // length and rejects angles under about 1e-6 radian.
    const double denom = a * c - b * b;
    // sin² of the angle between them: parallel (or overlapping collinear) members do not cross.
    if (denom <= 1e-12 * a * c)
        return {};
    const Vec r = Sub(p.A, q.A);
    const double d = Dot(p.D, r), e = Dot(q.D, r);
    // Parameters from 0 to 1 along each segment. For p from (0,0,0) to (10,0,0) and q from
    // (4,-3,0) to (4,3,0): a = 100, c = 36, b = 0, d = -40, e = 18, so s = 1440 / 3600 = 0.4 and t
    // = 1800 / 3600 = 0.5, which is (4,0,0) on both.
    const double s = (b * e - c * d) / denom;
    const double t = (a * e - b * d) / denom;
    // The tolerance is a length, so it is divided by each segment's length to compare with s and
    // t: 0.01 on a length of 10 is 0.001.
    const double sMargin = tol / std::sqrt(a), tMargin = tol / std::sqrt(c);
    if (s <= sMargin || s >= 1 - sMargin || t <= tMargin || t >= 1 - tMargin)
        return {};
    const Vec x = At(p.A, p.D, s), y = At(q.A, q.D, t);
    const Vec gap = Sub(x, y);
    if (Dot(gap, gap) > tol * tol)
        return {};
    // Members that pass each other within the tolerance get the point midway between them.
    return {{(x[0] + y[0]) / 2, (x[1] + y[1]) / 2, (x[2] + y[2]) / 2}, true};
}

// Integer cell coordinates packed into one key (21 bits each, offset to stay positive).
uint64_t CellKey(int64_t i, int64_t j, int64_t k)
{
    constexpr int64_t bias = 1 << 20;
    // Coordinates beyond 21 bits wrap round, so distant cells can share a key. PointGrid tolerates
    // this because Near measures the real distance to each point it finds.
    auto part = [](int64_t v) { return uint64_t((v + bias) & 0x1FFFFF); };
    return (part(i) << 42) | (part(j) << 21) | part(k);
}

// Points by cell of a given size, for "is there a node within the tolerance" questions.
class PointGrid {
public:
    explicit PointGrid(double cell) : m_cell(cell) {}
    void Add(const Vec& p) { m_cells[Key(p, 0, 0, 0)].push_back(p); }
    // Looking one cell to each side is enough only while the cell is at least as large as tol; the
    // caller uses twice the tolerance.
    bool Near(const Vec& p, double tol) const
    {
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k) {
                    auto it = m_cells.find(Key(p, i, j, k));
                    if (it == m_cells.end())
                        continue;
                    for (const Vec& q : it->second) {
                        const Vec g = Sub(p, q);
                        if (Dot(g, g) <= tol * tol)
                            return true;
                    }
                }
        return false;
    }

private:
    uint64_t Key(const Vec& p, int di, int dj, int dk) const
    {
        return CellKey(int64_t(std::floor(p[0] / m_cell)) + di, int64_t(std::floor(p[1] / m_cell)) + dj,
                       int64_t(std::floor(p[2] / m_cell)) + dk);
    }
    double m_cell;
    std::unordered_map<uint64_t, std::vector<Vec>> m_cells;
};

// Pairs of segments whose boxes (grown by the tolerance) share a cell of a uniform grid. The
// cell is about the size of a typical segment, so a segment touches a few cells.
std::vector<std::pair<uint32_t, uint32_t>> CandidatePairs(const std::vector<Segment>& segments, double tol)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    if (segments.size() < 2)
        return pairs;
    Vec low = segments[0].Low, high = segments[0].High;
    double extent = 0;
    for (const Segment& s : segments) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], s.Low[a]);
            high[a] = std::max(high[a], s.High[a]);
        }
        extent += std::sqrt(s.LengthSq);
    }
    // The average length is above zero because zero-length members were left out earlier, so the
    // cell stays positive even with a zero tolerance.
    double cell = std::max(extent / double(segments.size()), 4 * tol);
    // Keep the grid within the key's range however spread out the model is.
    for (int a = 0; a < 3; ++a)
        cell = std::max(cell, (high[a] - low[a]) / double(1 << 19));
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
    cells.reserve(segments.size() * 2);
    for (uint32_t n = 0; n < segments.size(); ++n) {
        int64_t from[3], to[3];
        for (int a = 0; a < 3; ++a) {
            from[a] = int64_t(std::floor((segments[n].Low[a] - tol - low[a]) / cell));
            to[a] = int64_t(std::floor((segments[n].High[a] + tol - low[a]) / cell));
        }
        for (int64_t i = from[0]; i <= to[0]; ++i)
            for (int64_t j = from[1]; j <= to[1]; ++j)
                for (int64_t k = from[2]; k <= to[2]; ++k)
                    cells[CellKey(i, j, k)].push_back(n);
    }
    for (const auto& entry : cells) {
        const std::vector<uint32_t>& in = entry.second;
        for (std::size_t x = 0; x < in.size(); ++x)
            for (std::size_t y = x + 1; y < in.size(); ++y)
                pairs.emplace_back(std::min(in[x], in[y]), std::max(in[x], in[y]));
    }
    // Two segments can share several cells and so appear as a pair more than once. Sorting also
    // removes the hash map's arbitrary order, which would otherwise decide the ids of the new
    // nodes.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

// Sharing a grid cell does not mean the boxes touch, so this cheap test spares Cross many pairs.
bool BoxesMeet(const Segment& p, const Segment& q, double tol)
{
    for (int a = 0; a < 3; ++a)
        if (p.High[a] + tol < q.Low[a] || q.High[a] + tol < p.Low[a])
            return false;
    return true;
}

}  // namespace

std::vector<pqNd> CpqStruct::InsertNodesAtBeamIntersectionsForBeams(const std::vector<pqBm>& members)
{
    const double tol = std::max(DataOptions.ModelTolerance, 0.0);
    std::vector<Segment> segments;
    segments.reserve(members.size());
    for (const pqBm& m : members) {
        const pqNd* ends[2] = {nullptr, nullptr};
        for (int e = 0; e < 2; ++e) {
            auto it = std::lower_bound(Nodes.begin(), Nodes.end(), m.Nodes[e],
                                       [](const pqNd& n, int32_t id) { return n.Id < id; });
            if (it != Nodes.end() && it->Id == m.Nodes[e])
                ends[e] = &*it;
        }
        // A member whose end node is not in the model is skipped, not reported.
        if (!ends[0] || !ends[1])
            continue;
        Segment s;
        s.A = {ends[0]->x, ends[0]->y, ends[0]->z};
        const Vec b{ends[1]->x, ends[1]->y, ends[1]->z};
        s.D = Sub(b, s.A);
        s.LengthSq = Dot(s.D, s.D);
        // Written as a negated comparison so that a NaN length is rejected too; Cross later
        // divides by the length.
        if (!(s.LengthSq > 0) || !std::isfinite(s.LengthSq))
            continue;
        for (int a = 0; a < 3; ++a) {
            s.Low[a] = std::min(s.A[a], b[a]);
            s.High[a] = std::max(s.A[a], b[a]);
        }
        segments.push_back(s);
    }

    // The lower bound keeps the cell size above zero when the tolerance is 0, in which case only
    // an identical point counts as near.
    PointGrid existing(std::max(2 * tol, 1e-9));
    for (const pqNd& n : Nodes)
        existing.Add({n.x, n.y, n.z});
    int32_t nextId = Nodes.empty() ? 1 : Nodes.back().Id + 1;
    std::vector<pqNd> inserted;
    for (const auto& [i, j] : CandidatePairs(segments, tol)) {
        if (!BoxesMeet(segments[i], segments[j], tol))
            continue;
        const Crossing c = Cross(segments[i], segments[j], tol);
        if (!c.Found || existing.Near(c.Point, tol))
            continue;
        pqNd node;
        node.Id = nextId++;
        node.x = c.Point[0], node.y = c.Point[1], node.z = c.Point[2];
        // Registered at once, so three members through one point, which make three pairs, still
        // produce one node.
        existing.Add(c.Point);
        inserted.push_back(node);
    }
    Nodes.insert(Nodes.end(), inserted.begin(), inserted.end());
    return inserted;
}
