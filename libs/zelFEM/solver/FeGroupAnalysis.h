#pragma once
// Symbolic analysis of the stiffness matrix on the graph of its groups of equations: runs of
// consecutive equations with the same neighbours (the DOFs of one node), a sixth of the
// vertices and a thirty-sixth of the edges of the equations' graph. The groups are ordered by
// nested dissection and analysed into supernodes, which are then widened to the equations of
// their groups: the same fill as an analysis of the equations, at a fifth of its cost.

#include <cholmod.h>

#include <vector>

namespace fe {

// A supernodal symbolic factor of A (n x n, upper triangle, rows ascending) in the factor's
// own order (its Perm is the identity), with perm[k] the equation in position k. Null when no
// equations share their neighbours (the caller then analyses the equations themselves) or the
// ordering fails; throws fe::Error when memory runs out. The caller may give the groups when it
// knows them, else they are found; with their graph given too, A's rows are not read (they may
// still be being written). The ordering takes up to `threads` threads (the same order on any).
struct EquationGroups {
    std::vector<long> start;     // first equation of each group, and n at the end
    std::vector<long> colStart;  // the groups' graph: upper triangle, rows ascending, or empty
    std::vector<long> rows;
};
cholmod_factor* AnalyseByGroups(const cholmod_sparse& A, std::vector<long>& perm, cholmod_common& c, int threads,
                                EquationGroups groups = {});

}  // namespace fe
