#include <gtest/gtest.h>

#include <cholmod.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <thread>
#include <vector>

#include "libs/zelFEM/solver/FeNestedDissection.h"
#include "libs/zelFEM/solver/FeThreadRandom.h"

namespace {

// Adjacency of graphs as the ordering takes them: both directions, no self loops.
struct Graph {
    std::vector<long> start {0}, adjacent;
    long Size() const { return static_cast<long>(start.size()) - 1; }
};

// Nodes of a shell mesh of side x side quads (each coupled to its eight neighbours), `copies`
// meshes side by side without a link between them.
Graph Mesh(int side, int copies = 1)
{
    Graph g;
    const int row = side + 1;
    for (int c = 0; c < copies; ++c)
        for (int j = 0; j < row; ++j)
            for (int i = 0; i < row; ++i) {
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di) {
                        const int ii = i + di, jj = j + dj;
                        if ((di == 0 && dj == 0) || ii < 0 || jj < 0 || ii >= row || jj >= row)
                            continue;
                        g.adjacent.push_back(static_cast<long>(c) * row * row + jj * row + ii);
                    }
                g.start.push_back(static_cast<long>(g.adjacent.size()));
            }
    return g;
}

Graph Isolated(long n)
{
    Graph g;
    g.start.assign(n + 1, 0);
    return g;
}

bool IsPermutation(std::vector<long> order, long n)
{
    std::sort(order.begin(), order.end());
    std::vector<long> all(n);
    std::iota(all.begin(), all.end(), 0L);
    return order == all;
}

// Entries of the Cholesky factor of the graph's pattern in the given order (or METIS's own
// order of the whole graph, when none is given).
double FactorEntries(const Graph& g, const std::vector<long>* order)
{
    cholmod_common c;
    cholmod_l_start(&c);
    const long n = g.Size();
    std::vector<long> p {0}, i;  // upper triangle with the diagonal
    for (long v = 0; v < n; ++v) {
        for (long e = g.start[v]; e < g.start[v + 1]; ++e)
            if (g.adjacent[e] < v)
                i.push_back(g.adjacent[e]);
        i.push_back(v);
        std::sort(i.begin() + p.back(), i.end());
        p.push_back(static_cast<long>(i.size()));
    }
    cholmod_sparse* A = cholmod_l_allocate_sparse(n, n, i.size(), 1, 1, 1, CHOLMOD_PATTERN, &c);
    std::copy(p.begin(), p.end(), static_cast<long*>(A->p));
    std::copy(i.begin(), i.end(), static_cast<long*>(A->i));
    c.nmethods = 1;
    c.method[0].ordering = order ? CHOLMOD_GIVEN : CHOLMOD_METIS;
    cholmod_factor* L = cholmod_l_analyze_p(A, order ? const_cast<long*>(order->data()) : nullptr, nullptr, 0, &c);
    const double entries = L ? c.lnz : -1;
    cholmod_l_free_factor(&L, &c);
    cholmod_l_free_sparse(&A, &c);
    cholmod_l_finish(&c);
    return entries;
}

}  // namespace

// The parts ordered on threads cost no more fill than the partitioner's order of the whole graph.
TEST(NestedDissection, OrdersAMeshWithTheFillOfTheWholeGraphsOrder)
{
    const Graph mesh = Mesh(150);
    const std::vector<long> order = fe::NestedDissectionOrder(mesh.start, mesh.adjacent, 8);
    ASSERT_TRUE(IsPermutation(order, mesh.Size()));
    const double ours = FactorEntries(mesh, &order);
    const double whole = FactorEntries(mesh, nullptr);
    ASSERT_GT(whole, 0);
    EXPECT_LT(ours, 1.03 * whole) << ours << " against " << whole;
    // The natural order of the rows is far worse: the comparison means something.
    std::vector<long> natural(mesh.Size());
    std::iota(natural.begin(), natural.end(), 0L);
    EXPECT_GT(FactorEntries(mesh, &natural), 1.5 * whole);
}

// The partitioner draws random numbers; orderings on threads, and two orderings at once, must
// not take each other's, or the factor would change from run to run.
TEST(NestedDissection, SameOrderOnAnyThreadCountAndBesideAnotherOrdering)
{
    ASSERT_TRUE(fe::ThreadRandom::InFront());
    const Graph mesh = Mesh(120);
    const std::vector<long> alone = fe::NestedDissectionOrder(mesh.start, mesh.adjacent, 1);
    ASSERT_TRUE(IsPermutation(alone, mesh.Size()));
    for (int round = 0; round < 3; ++round) {
        std::vector<long> first, second;
        std::thread other([&] { second = fe::NestedDissectionOrder(mesh.start, mesh.adjacent, 4); });
        first = fe::NestedDissectionOrder(mesh.start, mesh.adjacent, 8);
        other.join();
        EXPECT_EQ(first, alone) << round;
        EXPECT_EQ(second, alone) << round;
    }
}

TEST(NestedDissection, OrdersGraphsOfFewOrNoEdgesAndOfSeveralPieces)
{
    const struct {
        const char* what;
        Graph graph;
    } cases[] = {
        {"one vertex", Isolated(1)},
        {"no edges", Isolated(9000)},
        {"two meshes without a link", Mesh(70, 2)},
        {"a small mesh, ordered whole", Mesh(20)},
    };
    for (const auto& k : cases) {
        const std::vector<long> order = fe::NestedDissectionOrder(k.graph.start, k.graph.adjacent, 4);
        EXPECT_TRUE(IsPermutation(order, k.graph.Size())) << k.what;
    }
    const std::vector<long> noVertex {0};
    EXPECT_TRUE(fe::NestedDissectionOrder(noVertex, {}, 4).empty());
}

// Within a ThreadRandom, rand and srand give the C library's numbers from a sequence of the
// thread's own; outside one, the C library's sequence goes on undisturbed.
TEST(ThreadRandom, OwnSequencePerThreadWithTheLibrarysNumbers)
{
    ASSERT_TRUE(fe::ThreadRandom::InFront());
    auto draw = [](unsigned seed, int count) {
        std::srand(seed);
        std::vector<int> v(count);
        for (int& x : v)
            x = std::rand();
        return v;
    };
    const std::vector<int> library7 = draw(7, 2000);
    const std::vector<int> library9 = draw(9, 2000);
    const std::vector<int> libraryUnseeded = [] {
        std::srand(1);  // what a sequence never seeded gives
        std::vector<int> v(5);
        for (int& x : v)
            x = std::rand();
        return v;
    }();

    std::srand(5);
    const int before = std::rand();
    std::vector<int> a, b, unseeded(5);
    {
        std::thread t([&] {
            fe::ThreadRandom own;
            a = draw(7, 2000);
        });
        fe::ThreadRandom own;
        for (int& x : unseeded)
            x = std::rand();
        b = draw(9, 2000);
        t.join();
    }
    const int after = std::rand();
    EXPECT_EQ(a, library7);
    EXPECT_EQ(b, library9);
    EXPECT_EQ(unseeded, libraryUnseeded);
    std::srand(5);
    EXPECT_EQ(std::rand(), before);
    EXPECT_EQ(std::rand(), after);
}
