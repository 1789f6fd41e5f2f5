// Station checks per second of a W14X132 beam-column (compression, both flexures with B1 and
// lateral-torsional buckling, both shears, H1), without a trace and with the full trace.
// Usage: steel_bench [checks]

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "libs/zelFEM/design/steel/SteelMemberCheck.h"

int main(int argc, char** argv)
{
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    pqSect_AISC s;
    s.Name = "W14X132"; s.Shape = AISC_W; s.A = 38.8; s.d = 14.7; s.bf = 14.7; s.tw = 0.645; s.tf = 1.03;
    s.kdes = 1.63; s.Ix = 1530; s.Zx = 234; s.Sx = 209; s.rx = 6.28; s.Iy = 548; s.Zy = 113; s.Sy = 74.5;
    s.ry = 3.76; s.J = 12.3; s.Cw = 25500; s.rts = 4.23; s.ho = 13.7;
    steel::SteelCheckInput in;
    in.section = &s;
    in.Fy = 50; in.Fu = 65; in.E = 29000; in.G = 11200;
    in.Lcx = in.Lcy = in.Lcz = 240;
    in.Lb = 240;
    in.momentsAlongLb = {-300, -100, 100, 300, 500};
    in.applyB1 = true;
    in.Vrx = 40; in.Vry = 5;
    double sink = 0;
    for (int traced = 0; traced < 2; ++traced) {
        const auto t0 = std::chrono::steady_clock::now();
        for (long i = 0; i < n; ++i) {
            in.Pr = 100 + (i % 50);
            in.Mrx = 2000 + (i % 100);
            in.Mry = 100 + (i % 10);
            if (traced) {
                steel::SteelTrace trace;
                sink += steel::CheckSteelMember(in, &trace).interaction;
            } else {
                sink += steel::CheckSteelMember(in).interaction;
            }
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%-16s %10.0f checks/s (%ld checks, %.3f s)\n", traced ? "with trace" : "without trace",
                    n / s, n, s);
    }
    std::printf("(checksum %.6g)\n", sink);
    return 0;
}
