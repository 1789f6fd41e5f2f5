#pragma once
// Models in kN and m that stand only in their load combinations: one of their load cases
// alone is a mechanism once its tension/compression-only elements go slack. Each with its hand
// statics.
#include <cmath>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StructBuilder.h"
#include "libs/zelFEM/pqModelSettings.h"
#include "tests/support/KnMUnits.h"

namespace trelvo::test {

// A pin-jointed bay in the XZ plane, L wide and h high: nodes 1 (0, 0) and 2 (L, 0) pinned, 3 (0, h)
// and 4 (L, h); columns 1 (1-3) and 2 (2-4), beam 3 (3-4), tension-only rods 4 (1-4) and 5 (2-3).
// Gravity G: P down at 3 and 4, which shortens both rods (alone, the bay sways freely); wind W: H
// along X at 3. Combinations "G+W" and "G+W P-Delta".
struct BracedBay {
    static constexpr double L = 6, h = 4, P = 1000, H = 50, E = 200e6;
    // Stiff columns: under G + W the wind's tension in rod 4 outweighs the gravity's compression.
    static constexpr double Ac = 50000e-6, Ar = 1000e-6;  // columns and beam, rods (m2)
    CpqStruct m;

    BracedBay()
    {
        SetKnM(m);
        m.VerticalAxis = 1;
        m.AnalysisOptions.ModelType = MODEL_2D_TRUSS;
        m.AnalysisOptions.MaximumPDeltaIterations = 30;
        StructBuilder b(m);
        b.Node(1, 0, 0, 0);
        b.Node(2, L, 0, 0);
        b.Node(3, 0, 0, h);
        b.Node(4, L, 0, h);
        b.Material(1, E, 0);
        b.Section(1, Ac * 1e6, 0, 0, 0);
        b.Section(2, Ar * 1e6, 0, 0, 0);
        const int ends[5][2] = {{1, 3}, {2, 4}, {3, 4}, {1, 4}, {2, 3}};
        for (int i = 0; i < 5; ++i) {
            pqBm& member = b.Beam(i + 1, ends[i][0], ends[i][1]);
            member.Mat = 1;
            member.Sect = i < 3 ? 1 : 2;
            member.Nonlinear = i < 3 ? NONLINEAR_NONE : NONLINEAR_TENSION_ONLY;
        }
        b.Support(1, "111000");
        b.Support(2, "111000");
        b.NodalLoad("G", 3, DIR_Z, -P);
        b.NodalLoad("G", 4, DIR_Z, -P);
        b.NodalLoad("W", 3, DIR_X, H);
        b.Combination("G+W", {{"G", 1.0}, {"W", 1.0}});
        b.Combination("G+W P-Delta", {{"G", 1.0}, {"W", 1.0}}).PDelta = 1;
    }

    // G + W to first order. Rod 5 shortens and is out; what stays is a determinate truss.
    struct Statics {
        double N[5];           // axial forces of members 1 to 5, tension positive
        double R1x, R1z, R2z;  // reactions
        double u3x, u3z, u4x, u4z;
    };
    static Statics FirstOrder()
    {
        Statics s {};
        const double Ld = std::hypot(L, h);
        s.N[0] = -P;
        s.N[1] = -(P + H * h / L);
        s.N[2] = -H;
        s.N[3] = H * Ld / L;
        s.N[4] = 0;
        s.R1x = -H;
        s.R1z = P - H * h / L;
        s.R2z = P + H * h / L;
        s.u3z = s.N[0] * h / (E * Ac);
        s.u4z = s.N[1] * h / (E * Ac);
        // Rod 4 lengthens by N Ld / (E A) along (L, h) / Ld; the beam shortens by H L / (E A).
        s.u4x = (s.N[3] * Ld / (E * Ar) * Ld - s.u4z * h) / L;
        s.u3x = s.u4x - s.N[2] * L / (E * Ac);
        return s;
    }
};

// A footing beam B long along X on four members (nodes 1 to 5, 3 in the middle), on
// compression-only line springs of k per length along Z; node 1 held along X. Dead D: w down on
// every member; wind W: u up on every member and a moment M about Y at node 3, which lifts the
// footing off (alone, it floats). Combination "D+W": every spring in contact, and the stiff beam
// settles and tilts as a rigid body.
struct Footing {
    static constexpr double B = 3, k = 1e4, w = 50, u = 20, M = 30, E = 200e6;
    CpqStruct m;

    Footing()
    {
        SetKnM(m);
        m.Units.UnitIds[UNIT_LINE_SPRING] = 69 + 9;  // kN/m2
        m.VerticalAxis = 1;
        m.AnalysisOptions.ModelType = MODEL_2D_FRAME;
        StructBuilder b(m);
        for (int i = 0; i < 5; ++i)
            b.Node(i + 1, B * i / 4, 0, 0);
        b.Material(1, E, 0);
        b.Section(1, 1e6, 1e12, 1e12, 1e12);  // mm: stiff against the soil
        b.Support(1, "100000");
        for (int i = 0; i < 4; ++i) {
            pqBm& member = b.Beam(i + 1, i + 1, i + 2);
            member.Mat = 1;
            member.Sect = 1;
            pqSpring s;
            s.Id = i + 1;
            s.K[2] = k;
            s.Nonlinear[2] = SPRING_COMPRESSION_ONLY;
            m.LineSprings.push_back(s);
            b.LineLoad("D", i + 1, DIR_Z, -w);
            b.LineLoad("W", i + 1, DIR_Z, u);
        }
        b.NodalLoad("W", 3, DIR_OY, M);
        b.Combination("D+W", {{"D", 1.0}, {"W", 1.0}});
    }

    // D + W: the vertical displacement at x and the soil's pressure there (up positive). The
    // springs carry (w - u) B and the moment M: z = z0 - theta (x - B / 2).
    static double Settlement(double x)
    {
        const double z0 = -(w - u) / k, theta = 12 * M / (k * B * B * B);
        return z0 - theta * (x - B / 2);
    }
    static double Pressure(double x) { return -k * Settlement(x); }
};

// A 3D truss bay 6 m x 4 m in the XZ plane, Y held everywhere: columns 1-3 and 2-4, beam 3-4,
// tension-only rods 1-4 and 2-3, EA = 4e5 kN. Gravity G (50 kN down at 3 and 4) shortens both
// rods; wind W along +X at 3. By statics rod 1-4 carries W / cos(theta) and rod 2-3 is slack, for
// any W: taking both rods out at the first iteration leaves a mechanism, one at a time does not.
struct WindBracedBay {
    static constexpr double L = 6, h = 4, G = 50, E = 200e6, A = 2000;  // A in mm2
    CpqStruct m;

    explicit WindBracedBay(double W)
    {
        SetKnM(m);
        m.VerticalAxis = 1;
        m.AnalysisOptions.ModelType = MODEL_3D_TRUSS;
        m.AnalysisOptions.MaximumPDeltaIterations = 30;
        StructBuilder b(m);
        b.Node(1, 0, 0, 0);
        b.Node(2, L, 0, 0);
        b.Node(3, 0, 0, h);
        b.Node(4, L, 0, h);
        b.Material(1, E, 0);
        b.Section(1, A, 0, 0, 0);
        const int ends[5][2] = {{1, 3}, {2, 4}, {3, 4}, {1, 4}, {2, 3}};
        for (int i = 0; i < 5; ++i) {
            pqBm& member = b.Beam(i + 1, ends[i][0], ends[i][1]);
            member.Mat = 1;
            member.Sect = 1;
            member.Nonlinear = i < 3 ? NONLINEAR_NONE : NONLINEAR_TENSION_ONLY;
        }
        b.Support(1, "111000");
        b.Support(2, "111000");
        b.Support(3, "010000");
        b.Support(4, "010000");
        b.NodalLoad("G", 3, DIR_Z, -G);
        b.NodalLoad("G", 4, DIR_Z, -G);
        b.NodalLoad("W", 3, DIR_X, W);
        b.Combination("G+W", {{"G", 1.0}, {"W", 1.0}});
        b.Combination("G+W P-Delta", {{"G", 1.0}, {"W", 1.0}}).PDelta = 1;
    }
};

}  // namespace trelvo::test
