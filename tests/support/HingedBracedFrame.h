#pragma once
// A braced bay of a plane frame in kN and m (section dimensions in mm), Z up: pinned feet 1 (0, 0,
// 0) and 2 (6, 0, 0); W10X33 columns 1 (1-3) and 2 (2-4) 4 m high; a W16X26 beam 3 (3-4) hinged
// at both ends; tension-only braces 4 (1-4) and 5 (2-3) hinged at both ends, rods of 25 mm
// diameter or a shape of the steel table. Dead load D: 400 kN down at 3 and 4 and 20 kN/m on the
// beam; wind W: 30 kN along +X at 3. Combination "1.2D+1.6W" with P-Delta (20 iterations),
// marked for steel design. Built in lb and in from the steel table and converted, as a model
// whose units are changed is.
#include <cmath>
#include <numbers>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StructBuilder.h"
#include "libs/zelFEM/pqModelSettings.h"
#include "libs/zelTools/pqSteelTable.h"

namespace trelvo::test {

struct HingedBracedFrame {
    static constexpr double Width = 6, Height = 4, D = 400, Q = 20, W = 30;  // m, kN, kN/m
    static constexpr double RodDiameter = 25;                                // mm
    CpqStruct m;

    // brace: a shape of the table, or empty for the round rods.
    HingedBracedFrame(const std::string& tablePath, const std::string& brace = "")
    {
        constexpr double in = 0.0254, lb = 4.4482216152605e-3;  // m, kN
        m.AnalysisOptions.ModelType = MODEL_2D_FRAME;
        m.VerticalAxis = 1;
        m.AnalysisOptions.MaximumPDeltaIterations = 20;
        m.SteelSectionTablePath = tablePath;
        m.SteelCriteria.resize(1);
        m.SteelCriteria[0].Id = 1;
        StructBuilder b(m);
        pqMat& steel = b.Material(1, 29.0e6, 0);
        steel.Label = "A992";
        steel.Poisson = 0.3;
        steel.fy = 50000.0;
        steel.fys = 65000.0;
        auto shape = [&](const std::string& name) {
            pqSect_AISC a;
            pqSteelSectionTable::Open(tablePath)->Find(name, a);
            pqSect s;
            s.Id = static_cast<int>(m.Sections.size()) + 1;
            transform_aisc_to_trelvo_section(s, a);
            m.Sections.push_back(s);
            return s.Id;
        };
        const int column = shape("W10X33"), beam = shape("W16X26");
        int rod = 0;
        if (brace.empty()) {
            const double r = RodDiameter / 2 / 25.4, I = std::numbers::pi * r * r * r * r / 4;
            rod = b.Section(static_cast<int>(m.Sections.size()) + 1, std::numbers::pi * r * r, I, I, 2 * I).Id;
        } else {
            rod = shape(brace);
        }
        const double x = Width / in, z = Height / in;
        b.Node(1, 0, 0, 0);
        b.Node(2, x, 0, 0);
        b.Node(3, 0, 0, z);
        b.Node(4, x, 0, z);
        const int ends[5][2] = {{1, 3}, {2, 4}, {3, 4}, {1, 4}, {2, 3}};
        const int sections[5] = {column, column, beam, rod, rod};
        for (int i = 0; i < 5; ++i) {
            pqBm& member = b.Beam(i + 1, ends[i][0], ends[i][1]);
            member.Mat = 1;
            member.Sect = sections[i];
            member.Nonlinear = i < 3 ? NONLINEAR_NONE : NONLINEAR_TENSION_ONLY;
            if (i >= 2) {
                pqRels hinge;
                hinge.Id = i + 1;
                std::snprintf(hinge.StartRelease, sizeof hinge.StartRelease, "%s", "000011");
                std::snprintf(hinge.EndRelease, sizeof hinge.EndRelease, "%s", "000011");
                m.Releases.push_back(hinge);
            }
        }
        b.Support(1, "111000");
        b.Support(2, "111000");
        b.NodalLoad("D", 3, DIR_Z, -D / lb);
        b.NodalLoad("D", 4, DIR_Z, -D / lb);
        b.LineLoad("D", 3, DIR_Z, -Q / lb * in);
        b.NodalLoad("W", 3, DIR_X, W / lb);
        pqLoadComb& c = b.Combination("1.2D+1.6W", {{"D", 1.2}, {"W", 1.6}});
        c.PDelta = 1;
        c.SteelDesign = 1;

        pqUnit kn;
        kn.UnitIds[UNIT_LENGTH] = 4;         // m
        kn.UnitIds[UNIT_DIMENSION] = 2;      // mm
        kn.UnitIds[UNIT_FORCE] = 18;         // kN
        kn.UnitIds[UNIT_LINEAR_FORCE] = 46;  // kN/m
        kn.UnitIds[UNIT_MOMENT] = 30;        // kN-m
        kn.UnitIds[UNIT_TRANSLATION] = 2;    // mm
        kn.UnitIds[UNIT_MODULUS] = 73;       // N/mm^2
        kn.UnitIds[UNIT_STRESS] = 73;
        for (int& o : kn.UnitOptions)
            o = 1;
        m.ConvertUnits(pqUnit(), kn);
        m.Units = kn;
    }
};

}  // namespace trelvo::test
