#include "libs/zelFEM/solver/FeNestedDissection.h"

#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelFEM/solver/FeThreadRandom.h"

#include <metis.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <span>

namespace fe {
namespace {

constexpr int kLevels = 3;           // eight parts at most
constexpr long kSmallestCut = 4000;  // a part smaller than this is ordered whole

// One part of the graph: cut into left, right and the separator between them, or ordered whole.
struct Piece {
    std::vector<long> vertices;
    std::vector<long> separator;
    int left = -1, right = -1;
    std::vector<long> order;
};

struct Subgraph {
    std::vector<idx_t> xadj, adjncy;
    idx_t Size() const { return static_cast<idx_t>(xadj.size() - 1); }
};

// The edges among `part`'s vertices, numbered in their order there. partOf and local are
// shared by the parts of a level: each part writes local for its own vertices only.
Subgraph Induced(std::span<const long> start, std::span<const long> adjacent, const Piece& part, long id,
                 const std::vector<long>& partOf, std::vector<idx_t>& local)
{
    const auto& vertices = part.vertices;
    for (size_t k = 0; k < vertices.size(); ++k)
        local[vertices[k]] = static_cast<idx_t>(k);
    Subgraph g;
    g.xadj.reserve(vertices.size() + 1);
    g.xadj.push_back(0);
    for (const long v : vertices) {
        for (long e = start[v]; e < start[v + 1]; ++e)
            if (partOf[adjacent[e]] == id)
                g.adjncy.push_back(local[adjacent[e]]);
        g.xadj.push_back(static_cast<idx_t>(g.adjncy.size()));
    }
    return g;
}

// Splits `part` by a vertex separator; false (nothing changed) when a side comes out empty.
bool Cut(Piece& part, Subgraph& g, std::vector<long>& leftSide, std::vector<long>& rightSide)
{
    idx_t n = g.Size();
    idx_t separatorSize = 0;
    std::vector<idx_t> side(n);
    if (METIS_ComputeVertexSeparator(&n, g.xadj.data(), g.adjncy.data(), nullptr, nullptr, &separatorSize, side.data())
        != METIS_OK)
        return false;
    for (idx_t k = 0; k < n; ++k) {
        const long v = part.vertices[k];
        (side[k] == 0 ? leftSide : side[k] == 1 ? rightSide : part.separator).push_back(v);
    }
    if (leftSide.empty() || rightSide.empty()) {
        part.separator.clear();
        leftSide.clear();
        rightSide.clear();
        return false;
    }
    return true;
}

bool OrderWhole(Piece& part, Subgraph& g)
{
    idx_t n = g.Size();
    if (g.adjncy.empty()) {
        part.order = part.vertices;
        return true;
    }
    std::vector<idx_t> perm(n), iperm(n);
    if (METIS_NodeND(&n, g.xadj.data(), g.adjncy.data(), nullptr, nullptr, perm.data(), iperm.data()) != METIS_OK)
        return false;
    part.order.resize(n);
    for (idx_t k = 0; k < n; ++k)
        part.order[k] = part.vertices[perm[k]];
    return true;
}

void Emit(const std::vector<Piece>& pieces, int p, std::vector<long>& order)
{
    const Piece& piece = pieces[p];
    if (piece.left < 0) {
        order.insert(order.end(), piece.order.begin(), piece.order.end());
        return;
    }
    Emit(pieces, piece.left, order);
    Emit(pieces, piece.right, order);
    order.insert(order.end(), piece.separator.begin(), piece.separator.end());
}

}  // namespace

std::vector<long> NestedDissectionOrder(std::span<const long> start, std::span<const long> adjacent, int threads)
{
    const long n = static_cast<long>(start.size()) - 1;
    if (n <= 0)
        return {};
    if (start[n] > std::numeric_limits<idx_t>::max())
        return {};
    // Without a random sequence of each thread's own, the parts are done one after another:
    // the same order, since every cut and ordering seeds its sequence afresh.
    if (!ThreadRandom::InFront())
        threads = 1;

    std::vector<Piece> pieces(1);
    pieces[0].vertices.resize(n);
    for (long v = 0; v < n; ++v)
        pieces[0].vertices[v] = v;
    std::vector<long> partOf(n, 0);
    std::vector<idx_t> local(n);
    std::atomic<bool> failed {false};

    // Each level's parts are marked before any of them is read (see Induced); work(i, subgraph)
    // for the i-th of them.
    auto onParts = [&](const std::vector<int>& parts, auto work) {
        for (const int p : parts)
            for (const long v : pieces[p].vertices)
                partOf[v] = p;
        ParallelFor(static_cast<long>(parts.size()), std::min<int>(threads, static_cast<int>(parts.size())),
                    [&](long i) {
                        ThreadRandom random;
                        const int p = parts[i];
                        Subgraph g = Induced(start, adjacent, pieces[p], p, partOf, local);
                        work(i, g);
                    });
    };

    // Cuts the parts of one level at once; returns the next level's parts. A part too small to
    // cut, or that does not come apart, is ordered whole.
    std::vector<int> whole;
    auto cutLevel = [&](const std::vector<int>& level) {
        std::vector<int> toCut;
        for (const int p : level)
            (static_cast<long>(pieces[p].vertices.size()) < kSmallestCut ? whole : toCut).push_back(p);
        std::vector<std::vector<long>> sides(2 * toCut.size());
        std::vector<char> cut(toCut.size(), 0);
        onParts(toCut, [&](long i, Subgraph& g) { cut[i] = Cut(pieces[toCut[i]], g, sides[2 * i], sides[2 * i + 1]); });
        std::vector<int> next;
        for (size_t i = 0; i < toCut.size(); ++i) {
            if (!cut[i]) {
                whole.push_back(toCut[i]);
                continue;
            }
            for (int s = 0; s < 2; ++s) {
                const int child = static_cast<int>(pieces.size());
                (s == 0 ? pieces[toCut[i]].left : pieces[toCut[i]].right) = child;
                pieces.emplace_back().vertices = std::move(sides[2 * i + s]);
                next.push_back(child);
            }
        }
        return next;
    };
    std::vector<int> level {0};
    for (int depth = 0; depth < kLevels && !level.empty(); ++depth)
        level = cutLevel(level);
    whole.insert(whole.end(), level.begin(), level.end());
    onParts(whole, [&](long i, Subgraph& g) {
        if (!OrderWhole(pieces[whole[i]], g))
            failed = true;
    });
    if (failed)
        return {};

    std::vector<long> order;
    order.reserve(n);
    Emit(pieces, 0, order);
    return order;
}

}  // namespace fe
