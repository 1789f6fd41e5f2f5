// Times Quad_Gen on a large square (a structured grid) and a large circle (boundary layer and
// area division), about 100,000 elements each. Reports elements per second and mesh quality.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"

using namespace tessaline;

namespace {

void quiet(const char*) {}

struct Input {
    std::vector<QuadGenPoint> points{1};
    std::vector<QuadGenEntity> entities{1};
    std::vector<std::string> names;
    std::vector<const char*> name_ptrs{nullptr};
    QuadGenSubregion subregion[2] = {};

    void point(const char* name, double u, double v)
    {
        QuadGenPoint p{};
        std::snprintf(p.name, sizeof p.name, "%s", name);
        p.u = u;
        p.v = v;
        points.push_back(p);
    }
    void entity(const char* name, int type, const char* a, const char* b, const char* centre, int steps)
    {
        QuadGenEntity e{};
        std::snprintf(e.name, sizeof e.name, "%s", name);
        e.type = type;
        std::snprintf(e.start_point, sizeof e.start_point, "%s", a);
        std::snprintf(e.end_point, sizeof e.end_point, "%s", b);
        if (centre != nullptr) {
            e.third_point_kind = QG_CENTRE_POINT;
            std::snprintf(e.third_point, sizeof e.third_point, "%s", centre);
        }
        e.division = QG_BY_COUNT;
        e.num_steps = steps;
        entities.push_back(e);
        names.push_back(name);
    }
    void finish()
    {
        for (const std::string& n : names)
            name_ptrs.push_back(n.c_str());
        std::snprintf(subregion[1].name, sizeof subregion[1].name, "R1");
        subregion[1].num_entities = static_cast<int32_t>(names.size());
        subregion[1].entities = name_ptrs.data();
    }
};

Input square(int steps)
{
    Input in;
    in.point("P1", 0, 0);
    in.point("P2", 1, 0);
    in.point("P3", 1, 1);
    in.point("P4", 0, 1);
    in.entity("L1", QG_STRAIGHT, "P1", "P2", nullptr, steps);
    in.entity("L2", QG_STRAIGHT, "P2", "P3", nullptr, steps);
    in.entity("L3", QG_STRAIGHT, "P3", "P4", nullptr, steps);
    in.entity("L4", QG_STRAIGHT, "P4", "P1", nullptr, steps);
    in.finish();
    return in;
}

Input circle(int steps_per_half)
{
    Input in;
    in.point("P1", 1, 0);
    in.point("P2", -1, 0);
    in.point("PC", 0, 0);
    in.entity("C1", QG_ARC_CCW, "P1", "P2", "PC", steps_per_half);
    in.entity("C2", QG_ARC_CCW, "P2", "P1", "PC", steps_per_half);
    in.finish();
    return in;
}

void quality(const QuadGenNode* nodes, const QuadGenElement* elements, int ne, benchmark::State& state)
{
    double min_sj = 1e300, sum = 0;
    for (int e = 1; e <= ne; ++e) {
        double emin = 1e300;
        for (int k = 0; k < 4; ++k) {
            const QuadGenNode& c = nodes[elements[e].nodes[k]];
            const QuadGenNode& n = nodes[elements[e].nodes[(k + 1) % 4]];
            const QuadGenNode& p = nodes[elements[e].nodes[(k + 3) % 4]];
            double au = n.u - c.u, av = n.v - c.v, bu = p.u - c.u, bv = p.v - c.v;
            emin = std::min(emin, (au * bv - av * bu) / (std::hypot(au, av) * std::hypot(bu, bv)));
        }
        min_sj = std::min(min_sj, emin);
        sum += emin;
    }
    state.counters["min_scaled_jacobian"] = min_sj;
    state.counters["mean_scaled_jacobian"] = sum / ne;
}

void run(benchmark::State& state, const Input& in)
{
    message_callback = quiet;
    long long total = 0;
    int ne = 0;
    bool measured = false;
    for (auto _ : state) {
        QuadGenNode* nodes = nullptr;
        QuadGenElement* elements = nullptr;
        int nn = 0;
        ne = 0;
        int ok = Quad_Gen(in.points.data(), static_cast<int>(in.points.size()) - 1, in.entities.data(),
                          static_cast<int>(in.entities.size()) - 1, in.subregion, 1, &nodes, &nn, &elements, &ne);
        if (!ok) {
            state.SkipWithError("Quad_Gen failed");
            std::free(nodes);
            std::free(elements);
            break;
        }
        total += ne;
        state.PauseTiming();
        if (!measured)
            quality(nodes, elements, ne, state);
        measured = true;
        std::free(nodes);
        std::free(elements);
        state.ResumeTiming();
    }
    message_callback = nullptr;
    state.counters["elements"] = ne;
    state.counters["elements_per_second"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

void BM_QuadGenLargeSquare(benchmark::State& state)
{
    run(state, square(static_cast<int>(state.range(0))));
}

void BM_QuadGenLargeCircle(benchmark::State& state)
{
    run(state, circle(static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_QuadGenLargeSquare)->Arg(316)->Unit(benchmark::kMillisecond);
// About 24,000, 94,000 and 375,000 quads: quads per second should not fall with size.
BENCHMARK(BM_QuadGenLargeCircle)->Arg(270)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
