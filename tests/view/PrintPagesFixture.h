#pragma once
// A model with designed column sections and concrete and envelope results made by hand, for
// the printed design and report page tests.
#include <cstdio>
#include <string>

#include "libs/zelTools/pqText.h"
#include "tests/view/PrintFixture.h"

namespace printtest {

class PrintPagesFixture : public PrintFixture {
protected:
    // A rectangular section of 16 x 16 with 3 #9 bars on each face (8 in all), As 6 of Ag 256,
    // and an interaction diagram of four angle steps whose fixed point k holds es 0.001(k+1),
    // P 100(k+1), Mx 10(k+1), My -(k+1). Its curves reach from P 1000 down to P -200.
    static void AddSection(CMainDoc* doc, const std::string& name, int shape = RC_SECTION_RECTANGLE)
    {
        pqConcreteSection s;
        s.Id = static_cast<int32_t>(doc->ConcreteSections.size()) + 1;
        pqSetFixedText(s.Name, name);
        s.Shape = shape;
        double* d = s.Dimensions;
        d[RC_SECT_B] = d[RC_SECT_H] = 16;
        d[RC_SECT_CC_COVER] = 2.5;
        d[RC_SECT_TIE_COVER] = 1.5;
        d[RC_SECT_FC] = 4000;
        d[RC_SECT_FY] = 60000;
        d[RC_SECT_AG] = 256;
        d[RC_SECT_AS] = 6;
        d[RC_SECT_IX] = d[RC_SECT_IY] = 5461.33;
        d[RC_SECT_CLEAR_SPACING] = 4.37;
        s.Ints[RC_SECT_BAR_INDEX] = 6;  // #9
        s.Ints[RC_SECT_WIDTH_BARS] = shape == RC_SECTION_ROUND ? 6 : 3;
        s.Ints[RC_SECT_DEPTH_BARS] = shape == RC_SECTION_ROUND ? 0 : 3;
        doc->ConcreteSections.push_back(s);

        P_M_Sect pm;
        for (int step = 0; step < 4; ++step) {
            P_M_Int curve;
            for (int k = 0; k < P_M_Int::FixedCount; ++k) {
                double* v = curve.Fixed[k].Values;
                v[PM_EPS_S] = 0.001 * (k + 1);
                v[PM_P] = 100.0 * (k + 1);
                v[PM_MX] = 10.0 * (k + 1);
                v[PM_MY] = -(k + 1.0);
            }
            // Moments about the step's own direction: +x, +y, -x, -y.
            const double cx[4] = {1, 0, -1, 0}, cy[4] = {0, 1, 0, -1};
            for (double P : {1000.0, 600.0, 200.0, -200.0}) {
                const double m = P == 1000.0 || P == -200.0 ? 0.0 : 400.0 - std::abs(P - 400.0) / 2;
                P_M_Point p;
                p.Values[PM_P] = P;
                p.Values[PM_MX] = m * cx[step];
                p.Values[PM_MY] = m * cy[step];
                curve.Points.push_back(p);
            }
            pm.Lists[0].push_back(curve);
        }
        doc->PMSections.push_back(pm);
    }

    static std::string Row(const char* label, double P, double M, double es)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%3s %11.2f %11.2f %8.5f", label, P, M, es);
        return text;
    }
    static size_t Count(const Ops& ops, const std::string& part) { return Matching(ops, part).size(); }
    static size_t CountStarting(const Ops& ops, const std::string& start)
    {
        size_t n = 0;
        for (const auto& op : ops)
            n += op.rfind(start, 0) == 0;
        return n;
    }
};

}  // namespace printtest
