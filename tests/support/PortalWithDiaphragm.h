#pragma once
// A plane portal modelled in 3D (kN and m, Y up): feet 1 (0, 0, 0) and 2 (L, 0, 0) fixed, roof
// nodes 3 (0, h, 0) and 4 (L, h, 0) held out of the plane (Z, RX, RY), the roof nodes tied by a
// rigid diaphragm. Combinations: "H", H along +X at node 3; "G+H P-Delta", P down at both roof
// nodes too, with P-Delta. The diaphragm's pull at the roof nodes is a constraint force, never a
// reaction: they are held along no X.
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StructBuilder.h"
#include "libs/zelFEM/pqModelSettings.h"
#include "tests/support/KnMUnits.h"

namespace trelvo::test {

struct PortalWithDiaphragm {
    static constexpr double L = 6, h = 4, H = 10, P = 200, E = 200e6;
    CpqStruct m;

    PortalWithDiaphragm()
    {
        SetKnM(m);
        m.VerticalAxis = 0;
        m.AnalysisOptions.ModelType = MODEL_3D_FRAME;
        m.AnalysisOptions.ConsiderRigidDiaphragms = 1;
        StructBuilder b(m);
        b.Node(1, 0, 0, 0);
        b.Node(2, L, 0, 0);
        b.Node(3, 0, h, 0);
        b.Node(4, L, h, 0);
        b.Material(1, E, 0);
        b.Section(1, 10000, 2e8, 2e8, 4e8);  // mm: A, I, I, J
        const int ends[3][2] = {{1, 3}, {2, 4}, {3, 4}};
        for (int i = 0; i < 3; ++i) {
            pqBm& member = b.Beam(i + 1, ends[i][0], ends[i][1]);
            member.Mat = 1;
            member.Sect = 1;
        }
        b.Support(1, "111111");
        b.Support(2, "111111");
        b.Support(3, "001110");
        b.Support(4, "001110");
        pqDiaphragm roof = StructBuilder::DiaphragmRecord(1, 3, 4, 0, 0);
        roof.Type = DIAPHRAGM_XZ;
        m.Diaphragms.push_back(roof);
        b.NodalLoad("H", 3, DIR_X, H);
        b.NodalLoad("G", 3, DIR_Y, -P);
        b.NodalLoad("G", 4, DIR_Y, -P);
        b.Combination("H", {{"H", 1.0}});
        b.Combination("G+H P-Delta", {{"G", 1.0}, {"H", 1.0}}).PDelta = 1;
    }
};

}  // namespace trelvo::test
