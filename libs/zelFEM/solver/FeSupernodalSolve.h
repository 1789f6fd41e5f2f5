#pragma once
// The triangular solves with a supernodal L L' factor (FeSupernodalFactor.h), spread over the
// supernodal elimination tree. The tree is cut into pieces: disjoint subtrees of at most a
// fixed share of the factor's entries, and above them the top, one piece per supernode.
//
// Forward, a piece runs on one thread as soon as the pieces below it are done: it updates its
// own rows in place and keeps what it takes off the rows above it in a buffer of its own; a
// top supernode first takes the buffers of the pieces below it off its rows, in a fixed order.
// Backward, a piece runs once the supernode above it is done (it only reads rows above it).
// The cut does not depend on the thread count, and neither does the answer, to the last bit.
//
// The work is handed out piece by piece, like the factorisation's: a thread that waits for a
// core holds back only what lies above (forward) or below (backward) its own piece.

#include <cholmod.h>

#include <cstddef>
#include <vector>

namespace fe {

class SupernodalSolve {
public:
    // A subtree piece holds at most 1 / kSubtreeShare of the factor's entries: enough pieces
    // to keep eight threads busy, few enough that handing them out costs little.
    static constexpr long kSubtreeShare = 64;

    // Takes the structure of L, a supernodal factor in its own natural order; valid while
    // that structure stays.
    explicit SupernodalSolve(const cholmod_factor& L);

    // Solves L L' x = b in place for `count` right-hand sides, column after column in x
    // (n * count values, in the factor's order), on up to `threads` threads.
    void Solve(const cholmod_factor& L, double* x, int count, int threads) const;

    long Subtrees() const { return subtrees_; }
    long TopSupernodes() const { return static_cast<long>(pieces_.size()) - subtrees_; }

private:
    struct Piece {
        std::vector<long> supernodes;   // ascending: children before parents
        std::vector<long> outsideRows;  // the rows above it that it updates, ascending
        long parent = -1;               // the top piece above it
        double entries = 0;
    };
    // outsideRows [first, end) of piece `source` fall in a top supernode's columns.
    struct Gather {
        long source, first, end;
    };
    struct Scratch;
    void Forward(const cholmod_factor& L, long piece, double* x, double* const* buffers, int count, Scratch& w) const;
    void Backward(const cholmod_factor& L, long piece, double* x, int count, Scratch& w) const;

    long n_ = 0;
    long subtrees_ = 0;  // the first pieces; then the top, one supernode each
    std::vector<Piece> pieces_;
    std::vector<long> gatherStart_;  // top piece p: [gatherStart_[p - subtrees_], ... + 1)
    std::vector<Gather> gathers_;    // ascending source for each
    std::vector<long> childStart_;   // children of piece p: [childStart_[p], childStart_[p + 1])
    std::vector<long> children_;
    std::size_t maxBelow_ = 0;  // most rows below a supernode's columns
};

}  // namespace fe
