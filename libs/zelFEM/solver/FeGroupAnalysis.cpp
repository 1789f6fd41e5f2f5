/*
 * Finds the symbolic supernodal Cholesky factor of a sparse symmetric matrix by working on groups
 * of equations that share the same neighbours, instead of on single equations. The groups and
 * their graph come from the caller or are detected from the matrix pattern. The graph is ordered
 * by nested dissection and analysed by CHOLMOD, and the resulting supernodes are then widened back
 * to equations. Matrices and graphs are held as upper triangles. The result holds structure only,
 * with the ordering handed back separately as a permutation.
 */
#include "libs/zelFEM/solver/FeGroupAnalysis.h"

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeNestedDissection.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

namespace fe {
namespace {

// First equation of each group (and n at the end), or empty when no two equations merge.
// Neighbourhoods are compared by their size and a hash of their members; a collision would
// merely order worse.
std::vector<long> GroupStarts(const cholmod_sparse& A) {
    const long n = static_cast<long>(A.ncol);
    const long* Ap = static_cast<const long*>(A.p);
    const long* Ai = static_cast<const long*>(A.i);
    // Scrambles an index so that plain sums can serve as set hashes: raw indices would make {1, 4}
    // and {2, 3} look equal. Addition makes the hash independent of visiting order, and unsigned
    // wraparound is well defined.
    auto mix = [](unsigned long long x) {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    };
    std::vector<unsigned long long> hash(n, 0);
    std::vector<long> degree(n, 0);
    for (long j = 0; j < n; ++j)
        for (long k = Ap[j]; k < Ap[j + 1]; ++k) {
            const long i = Ai[k];
            hash[j] += mix(static_cast<unsigned long long>(i));
            ++degree[j];
            // Each off-diagonal entry is stored once but links two equations, so it counts for
            // both ends. The diagonal counts once, which puts an equation in its own
            // neighbourhood.
            if (i != j) {
                hash[i] += mix(static_cast<unsigned long long>(j));
                ++degree[i];
            }
        }
    // j joins j - 1 when both have the same closed neighbourhood: then the upper column of j
    // is that of j - 1 and j itself.
    std::vector<long> start{0};
    for (long j = 1; j < n; ++j) {
        // The stored column must also be exactly one entry longer than the previous one, the extra
        // entry being j itself.
        const bool same = degree[j] == degree[j - 1] && hash[j] == hash[j - 1] &&
                          Ap[j + 1] - Ap[j] == Ap[j] - Ap[j - 1] + 1;
        if (!same) start.push_back(j);
    }
    if (static_cast<long>(start.size()) == n) return {};
    start.push_back(n);
    return start;
}

// Upper triangle of the groups' graph: the last column of a group holds the neighbours of all
// of it up to itself, in ascending order.
cholmod_sparse* GroupGraph(const cholmod_sparse& A, const std::vector<long>& start, cholmod_common& c) {
    const long n = static_cast<long>(A.ncol);
    const long ng = static_cast<long>(start.size()) - 1;
    const long* Ap = static_cast<const long*>(A.p);
    const long* Ai = static_cast<const long*>(A.i);
    std::vector<long> groupOf(n);
    for (long g = 0; g < ng; ++g) std::fill(groupOf.begin() + start[g], groupOf.begin() + start[g + 1], g);
    std::vector<long> Gp{0}, Gi;
    Gp.reserve(ng + 1);
    for (long g = 0; g < ng; ++g) {
        const long j = start[g + 1] - 1;
        long last = -1;
        for (long k = Ap[j]; k < Ap[j + 1]; ++k) {
            const long h = groupOf[Ai[k]];
            // Rows ascend within a column and groups are consecutive ranges, so repeats of a group
            // are adjacent and comparing with the last one removes them. With starts {0, 3, 5},
            // column 4 with rows 0 to 4 maps to 0, 0, 0, 1, 1 and stores 0, 1.
            if (h != last) Gi.push_back(last = h);
        }
        Gp.push_back(static_cast<long>(Gi.size()));
    }
    cholmod_sparse* G = cholmod_l_allocate_sparse(ng, ng, Gi.size(), 1, 1, 1, CHOLMOD_PATTERN, &c);
    if (!G) throw Error("Not enough memory to order the stiffness matrix");
    std::copy(Gp.begin(), Gp.end(), static_cast<long*>(G->p));
    std::copy(Gi.begin(), Gi.end(), static_cast<long*>(G->i));
    return G;
}

// Copies a ready-made group graph into CHOLMOD form. The flags declare it sorted, packed and upper
// triangular, so the rows in each column must already be ascending and not exceed the column's own
// group.
cholmod_sparse* Graph(EquationGroups groups, cholmod_common& c) {
    const long ng = static_cast<long>(groups.colStart.size()) - 1;
    cholmod_sparse* G = cholmod_l_allocate_sparse(ng, ng, groups.rows.size(), 1, 1, 1, CHOLMOD_PATTERN, &c);
    if (!G) throw Error("Not enough memory to order the stiffness matrix");
    std::copy(groups.colStart.begin(), groups.colStart.end(), static_cast<long*>(G->p));
    std::copy(groups.rows.begin(), groups.rows.end(), static_cast<long*>(G->i));
    return G;
}

// The groups' order by nested dissection, from the upper triangle of their graph; empty when
// the partitioner fails.
std::vector<long> GroupOrder(cholmod_sparse& G, int threads, cholmod_common& c)
{
    cholmod_sparse* both = cholmod_l_copy(&G, 0, -1, &c);  // both triangles, no diagonal
    if (!both)
        throw Error("Not enough memory to order the stiffness matrix");
    // These point into the copy, which therefore has to outlive the ordering call.
    const auto* p = static_cast<const long*>(both->p);
    const auto* i = static_cast<const long*>(both->i);
    const std::size_t n = both->ncol;
    std::vector<long> order;
    try {
        order = NestedDissectionOrder({p, n + 1}, {i, static_cast<std::size_t>(p[n])}, threads);
    } catch (...) {
        cholmod_l_free_sparse(&both, &c);
        throw;
    }
    cholmod_l_free_sparse(&both, &c);
    return order;
}

// The groups' supernodes widened to their equations, in a factor of the equations.
cholmod_factor* Widen(const cholmod_factor& Lg, const std::vector<long>& start, std::vector<long>& perm,
                      cholmod_common& c) {
    const long ng = static_cast<long>(Lg.n);
    const long n = start.back();
    const long* gperm = static_cast<const long*>(Lg.Perm);
    // First equation (in the factor's order) of each group position, and the order itself.
    std::vector<long> first(ng + 1, 0);
    perm.clear();
    perm.reserve(n);
    for (long k = 0; k < ng; ++k) {
        const long g = gperm[k];
        // Positions follow the factor's order, while start is indexed by original group number.
        // With starts {0, 3, 5} and group order {1, 0}, first becomes {0, 2, 5} and perm {3, 4, 0,
        // 1, 2}.
        first[k + 1] = first[k] + start[g + 1] - start[g];
        for (long j = start[g]; j < start[g + 1]; ++j) perm.push_back(j);
    }
    const long nsuper = static_cast<long>(Lg.nsuper);
    const long* gsuper = static_cast<const long*>(Lg.super);
    const long* gpi = static_cast<const long*>(Lg.pi);
    const long* gs = static_cast<const long*>(Lg.s);
    cholmod_factor* L = cholmod_l_allocate_factor(n, &c);
    if (!L) throw Error("Not enough memory to order the stiffness matrix");
    long ssize = 0, xsize = 0, maxesize = 0, maxcsize = 0;
    std::vector<long> super(nsuper + 1), pi(nsuper + 1), px(nsuper + 1);
    for (long s = 0; s < nsuper; ++s) {
        long nsrow = 0;
        // The supernode's row list holds group positions, not group numbers, so first applies
        // directly. For first = {0, 2, 5}, a supernode with column group 0 and row groups 0 and 1
        // gets 5 rows and 2 columns: 10 values, with 3 rows below the diagonal block.
        for (long p = gpi[s]; p < gpi[s + 1]; ++p) nsrow += first[gs[p] + 1] - first[gs[p]];
        const long nscol = first[gsuper[s + 1]] - first[gsuper[s]];
        super[s] = first[gsuper[s]];
        pi[s] = ssize;
        px[s] = xsize;
        ssize += nsrow;
        xsize += nsrow * nscol;
        maxesize = std::max(maxesize, nsrow - nscol);
        maxcsize = std::max(maxcsize, (nsrow - nscol) * (nsrow - nscol));
    }
    super[nsuper] = n;
    pi[nsuper] = ssize;
    px[nsuper] = xsize;
    // Allocated through CHOLMOD because the factor takes ownership and releases them with the
    // sizes recorded in it. At least one entry is requested, so that a null result can only mean
    // failure.
    auto* Ls = static_cast<long*>(cholmod_l_malloc(std::max(1L, ssize), sizeof(long), &c));
    auto* Lsuper = static_cast<long*>(cholmod_l_malloc(nsuper + 1, sizeof(long), &c));
    auto* Lpi = static_cast<long*>(cholmod_l_malloc(nsuper + 1, sizeof(long), &c));
    auto* Lpx = static_cast<long*>(cholmod_l_malloc(nsuper + 1, sizeof(long), &c));
    // The arrays are not attached to the factor yet, so freeing the factor alone would leak those
    // that succeeded.
    if (!Ls || !Lsuper || !Lpi || !Lpx) {
        cholmod_l_free(std::max(1L, ssize), sizeof(long), Ls, &c);
        cholmod_l_free(nsuper + 1, sizeof(long), Lsuper, &c);
        cholmod_l_free(nsuper + 1, sizeof(long), Lpi, &c);
        cholmod_l_free(nsuper + 1, sizeof(long), Lpx, &c);
        cholmod_l_free_factor(&L, &c);
        throw Error("Not enough memory to order the stiffness matrix");
    }
    std::copy(super.begin(), super.end(), Lsuper);
    std::copy(pi.begin(), pi.end(), Lpi);
    std::copy(px.begin(), px.end(), Lpx);
    long* colCount = static_cast<long*>(L->ColCount);
    for (long s = 0; s < nsuper; ++s) {
        long q = pi[s];
        // Expanding ascending positions in turn keeps the equation rows ascending, with the
        // supernode's own columns first.
        for (long p = gpi[s]; p < gpi[s + 1]; ++p)
            for (long e = first[gs[p]]; e < first[gs[p] + 1]; ++e) Ls[q++] = e;
        const long nsrow = pi[s + 1] - pi[s];
        // Each further column of a supernode loses one row at the top of the triangle: 5 rows and
        // 2 columns give counts 5 and 4.
        for (long j = super[s]; j < super[s + 1]; ++j) colCount[j] = nsrow - (j - super[s]);
    }
    L->nsuper = nsuper;
    L->ssize = ssize;
    L->xsize = xsize;
    L->maxesize = maxesize;
    L->maxcsize = maxcsize;
    L->super = Lsuper;
    L->pi = Lpi;
    L->px = Lpx;
    L->s = Ls;
    L->is_super = 1;
    L->is_ll = 1;
    // The factor keeps the identity permutation, so it describes the matrix already reordered by
    // perm; the caller has to apply perm before factorizing.
    L->ordering = CHOLMOD_NATURAL;
    return L;
}

}  // namespace

// Returns a factor the caller owns, or null when grouping gains nothing, the analysis fails for a
// reason other than memory, or its result is not supernodal. Callers need another analysis for the
// null case and must not rely on perm then. Running out of memory throws.
cholmod_factor* AnalyseByGroups(const cholmod_sparse& A, std::vector<long>& perm, cholmod_common& c, int threads,
                                EquationGroups groups)
{
    const std::vector<long> start = groups.start.empty() ? GroupStarts(A) : std::move(groups.start);
    if (start.size() < 2 || start.size() - 1 == A.ncol) return nullptr;
    // Supplied rows must be numbered by the same groups as start, since the widening combines the
    // two.
    cholmod_sparse* G = groups.rows.empty() ? GroupGraph(A, start, c) : Graph(std::move(groups), c);
    // The library's relaxed amalgamation counts columns: in groups, the same supernode sizes
    // as in equations need a group's share of its thresholds.
    const double perGroup = static_cast<double>(A.ncol) / static_cast<double>(start.size() - 1);
    // The settings live in the caller's common object, so they are saved here and put back
    // straight after the analysis.
    const auto saved = std::make_tuple(c.nrelax[0], c.nrelax[1], c.nrelax[2], c.nmethods, c.method[0].ordering);
    // Rounded to nearest but never below 1: at 3 equations per group, a threshold of 16 becomes 5
    // and one of 4 becomes 1.
    for (size_t& r : c.nrelax) r = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(r) / perGroup + 0.5));
    c.nmethods = 1;
    const std::vector<long> order = GroupOrder(*G, threads, c);
    // With a single method allowed, only this entry is tried: the dissection order if there is
    // one, otherwise CHOLMOD's own METIS ordering.
    c.method[0].ordering = order.empty() ? CHOLMOD_METIS : CHOLMOD_GIVEN;
    cholmod_factor* Lg =
        cholmod_l_analyze_p(G, order.empty() ? nullptr : const_cast<long*>(order.data()), nullptr, 0, &c);
    std::tie(c.nrelax[0], c.nrelax[1], c.nrelax[2], c.nmethods, c.method[0].ordering) = saved;
    cholmod_l_free_sparse(&G, &c);
    if (!Lg) {
        if (c.status == CHOLMOD_OUT_OF_MEMORY) throw Error("Not enough memory to order the stiffness matrix");
        return nullptr;
    }
    // A simplicial result has no supernodes to widen.
    if (!Lg->is_super) {
        cholmod_l_free_factor(&Lg, &c);
        return nullptr;
    }
    cholmod_factor* L = nullptr;
    try {
        L = Widen(*Lg, start, perm, c);
    } catch (...) {
        cholmod_l_free_factor(&Lg, &c);
        throw;
    }
    cholmod_l_free_factor(&Lg, &c);
    return L;
}

}  // namespace fe
