#pragma once
// Random numbers of a thread's own for the graph partitioner.
//
// METIS draws from the C library's one sequence (srand at the start of each ordering, rand
// within it). Two orderings on two threads at once would take each other's numbers, and the
// order, and with it the factor's size, would change from run to run. While a ThreadRandom
// lives, rand and srand on its thread work on a sequence of that thread's own, made by the C
// library's own generator (the same numbers from the same seed); on every other thread they are
// the C library's. This process's rand and srand stand in front of the C library's for that.

namespace fe {

class ThreadRandom {
public:
    ThreadRandom();
    ~ThreadRandom();
    ThreadRandom(const ThreadRandom&) = delete;
    ThreadRandom& operator=(const ThreadRandom&) = delete;

    // Whether the process's rand and srand reach the ones above (false when a link left them
    // out: then orderings must not run on two threads at once).
    static bool InFront();

private:
    bool outer_;
};

}  // namespace fe
