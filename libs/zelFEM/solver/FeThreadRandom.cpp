/*
 * Gives a thread its own sequence of random numbers while a ThreadRandom lives on it. The
 * process-wide rand and srand test the thread's flag at each call: set, they use that thread's
 * Stream; clear, they pass on to the next definition in the library search order. Flag and Stream
 * are thread_local, so they need no lock, and a ThreadRandom must end on the thread that made it.
 */
#include "libs/zelFEM/solver/FeThreadRandom.h"

#include <dlfcn.h>

#include <cstdint>

namespace {

// The C library's additive generator (degree 31, separation 3), so that a seed gives the
// numbers it would give there.
struct Stream {
    std::int32_t state[31];
    int front = 3;
    int rear = 0;

    void Seed(unsigned seed)
    {
        // A zero word would make the whole table zero, and the sums would then stay zero.
        if (seed == 0)
            seed = 1;
        std::int32_t word = static_cast<std::int32_t>(seed);
        state[0] = word;
        for (int i = 1; i < 31; ++i) {
            // Multiplies by 16807 modulo 2147483647 without overflow: 127773 and 2836 are the
            // quotient and remainder of 2147483647 by 16807. Word 1 gives hi 0, lo 1 and so 16807.
            const long hi = word / 127773;
            const long lo = word % 127773;
            word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
            if (word < 0)
                word += 2147483647;
            state[i] = word;
        }
        front = 3;
        rear = 0;
        for (int i = 0; i < 310; ++i)
            Next();
    }

    int Next()
    {
        const std::uint32_t value = static_cast<std::uint32_t>(state[front]) + static_cast<std::uint32_t>(state[rear]);
        state[front] = static_cast<std::int32_t>(value);
        front = front == 30 ? 0 : front + 1;
        rear = rear == 30 ? 0 : rear + 1;
        return static_cast<int>(value >> 1);
    }
};

thread_local bool active = false;
thread_local Stream own;

using RandFunction = int (*)();
using SeedFunction = void (*)(unsigned);

RandFunction LibraryRand()
{
    static const auto f = reinterpret_cast<RandFunction>(dlsym(RTLD_NEXT, "rand"));
    return f;
}

SeedFunction LibrarySeed()
{
    static const auto f = reinterpret_cast<SeedFunction>(dlsym(RTLD_NEXT, "srand"));
    return f;
}

}  // namespace

extern "C" int rand() noexcept
{
    if (active)
        return own.Next();
    return LibraryRand()();
}

extern "C" void srand(unsigned seed) noexcept
{
    if (active)
        own.Seed(seed);
    else
        LibrarySeed()(seed);
}

namespace fe {

ThreadRandom::ThreadRandom() : outer_(!active)
{
    // An inner ThreadRandom neither reseeds nor clears the flag at its end, so the outer sequence
    // runs on.
    if (!outer_)
        return;
    own.Seed(1);  // as a thread starts in the C library
    active = true;
}

ThreadRandom::~ThreadRandom()
{
    if (outer_)
        active = false;
}

bool ThreadRandom::InFront()
{
    static const bool inFront = dlsym(RTLD_DEFAULT, "rand") == reinterpret_cast<void*>(&rand)
                                && dlsym(RTLD_DEFAULT, "srand") == reinterpret_cast<void*>(&srand);
    return inFront;
}

}  // namespace fe
