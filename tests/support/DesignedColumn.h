#pragma once
// A designed column section with interaction data made by hand, for the design output viewers:
// 16 x 16 with 3 bars of database index 6 on each face, four angle steps whose fixed point k
// holds es 0.001(k+1), P 100(k+1), Mx 10(k+1), My -(k+1); each curve runs from P -200 to 1000
// with the moment 400 - |P - 400| / 2 towards its step's direction (+x, +y, -x, -y).
#include <cmath>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqText.h"

namespace trelvo::test {

inline void AddDesignedColumn(CpqStruct& model, const std::string& name)
{
    pqConcreteSection s;
    s.Id = static_cast<int32_t>(model.ConcreteSections.size()) + 1;
    pqSetFixedText(s.Name, name);
    double* d = s.Dimensions;
    d[RC_SECT_B] = d[RC_SECT_H] = 16;
    d[RC_SECT_CC_COVER] = 2.5;
    d[RC_SECT_TIE_COVER] = 1.5;
    d[RC_SECT_FC] = 4000;
    d[RC_SECT_FY] = 60000;
    d[RC_SECT_AG] = 256;
    d[RC_SECT_AS] = 8;
    d[RC_SECT_DB] = 1.128;
    s.Ints[RC_SECT_BAR_INDEX] = 6;
    s.Ints[RC_SECT_WIDTH_BARS] = 3;
    s.Ints[RC_SECT_DEPTH_BARS] = 3;
    model.ConcreteSections.push_back(s);

    P_M_Sect pm;
    const double cx[4] = {1, 0, -1, 0}, cy[4] = {0, 1, 0, -1};
    for (int step = 0; step < 4; ++step) {
        P_M_Int curve;
        for (int k = 0; k < P_M_Int::FixedCount; ++k) {
            double* v = curve.Fixed[k].Values;
            v[PM_EPS_S] = 0.001 * (k + 1);
            v[PM_P] = 100.0 * (k + 1);
            v[PM_MX] = 10.0 * (k + 1);
            v[PM_MY] = -(k + 1.0);
        }
        for (double P : {-200.0, 200.0, 600.0, 1000.0}) {
            const double m = P == 1000.0 || P == -200.0 ? 0.0 : 400.0 - std::abs(P - 400.0) / 2;
            P_M_Point p;
            p.Values[PM_P] = P;
            p.Values[PM_MX] = m * cx[step];
            p.Values[PM_MY] = m * cy[step];
            curve.Points.push_back(p);
        }
        pm.Lists[0].push_back(curve);
    }
    model.PMSections.push_back(pm);
}

}  // namespace trelvo::test
