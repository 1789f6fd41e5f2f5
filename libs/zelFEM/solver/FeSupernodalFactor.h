#pragma once
// The numeric step of the supernodal Cholesky factorisation, on CHOLMOD's symbolic analysis,
// spread over the supernodal elimination tree: a supernode is factorised as soon as its
// children are, on whichever thread is free, with single-threaded BLAS calls. Threads never
// wait for each other in lockstep, so one descheduled thread on a busy machine delays only the
// supernodes above its own; the library's own numeric step parallelises inside the BLAS
// calls only, which gains little on shells (the supernodes are small) and stalls on a busy
// machine. The few large supernodes at the top of the tree, where the tree offers no
// parallelism, are split into blocks of rows for the same threads.
//
// The answer does not depend on the thread count: every entry receives its updates in the
// same order.

#include <cholmod.h>

#include <cstddef>
#include <vector>

namespace fe {

// The supernodal elimination tree of a supernodal factor: each column's supernode, and each
// supernode's parent, the supernode of its first row below its own columns (-1 at a root). A
// parent comes after its children.
struct SupernodalTree {
    std::vector<long> superOf;
    std::vector<long> parent;
    explicit SupernodalTree(const cholmod_factor& L);
};

class SupernodalFactor {
public:
    // How large supernodes are cut: those with columns^2 x rows of splitWork and more, and
    // those with a large share of all the operations (at the top of a small model's tree,
    // where one thread would hold up the others), into blocks of rows and columns: an eighth
    // of the columns, at least 96 and at most `block`.
    struct Blocking {
        double splitWork = 2e8;  // below, one thread does it in a few milliseconds
        long block = 256;        // the BLAS kernels' full speed
    };

    // Takes the structure of L, a supernodal factor (symbolic or numeric) in its own natural
    // order; valid while that structure stays.
    explicit SupernodalFactor(const cholmod_factor& L) : SupernodalFactor(L, Blocking{}) {}
    SupernodalFactor(const cholmod_factor& L, Blocking blocking);

    // Fills L's values with the factor of A (the lower triangle in the factor's order, rows
    // ascending in each column), allocating them first when L is symbolic. Returns -1, or the
    // first column (factor order) whose pivot was not positive; L->minor tells the same.
    // Throws fe::Error when the values cannot be allocated.
    long Factorize(const cholmod_sparse& A, cholmod_factor& L, int threads, cholmod_common& c) const;

private:
    struct Update {
        long source;  // the descendant supernode
        long first;   // its first row (position within its rows) in the target's columns
        long end;     // first row past the target's columns
    };
    long n_ = 0;
    long nsuper_ = 0;
    std::vector<long> parent_;       // -1 at a root
    std::vector<int> children_;
    std::vector<long> updateStart_;  // updates of supernode s: [updateStart_[s], updateStart_[s + 1])
    std::vector<Update> updates_;    // in ascending source order
    std::vector<bool> split_;        // factorised by blocks of rows
    std::size_t maxUpdate_ = 0;      // largest update block (entries)
    long block_ = 0;

    friend struct SupernodalWork;
};

}  // namespace fe
