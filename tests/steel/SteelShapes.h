#pragma once
// Published properties (AISC Shapes Database v16.0, in and in²...) of the shapes the check
// tests use, independent of the table file.
#include "libs/zelTools/pqSectAISC.h"

namespace steeltest {

inline pqSect_AISC W14X132()
{
    pqSect_AISC s;
    s.Name = "W14X132"; s.Shape = AISC_W; s.W = 132; s.A = 38.8; s.d = 14.7; s.bf = 14.7;
    s.tw = 0.645; s.tf = 1.03; s.kdes = 1.63;
    s.Ix = 1530; s.Zx = 234; s.Sx = 209; s.rx = 6.28; s.Iy = 548; s.Zy = 113; s.Sy = 74.5; s.ry = 3.76;
    s.J = 12.3; s.Cw = 25500; s.rts = 4.23; s.ho = 13.7;
    return s;
}

inline pqSect_AISC W18X50()
{
    pqSect_AISC s;
    s.Name = "W18X50"; s.Shape = AISC_W; s.W = 50; s.A = 14.7; s.d = 18.0; s.bf = 7.50;
    s.tw = 0.355; s.tf = 0.570; s.kdes = 0.972;
    s.Ix = 800; s.Zx = 101; s.Sx = 88.9; s.rx = 7.38; s.Iy = 40.1; s.Zy = 16.6; s.Sy = 10.7; s.ry = 1.65;
    s.J = 1.24; s.Cw = 3040; s.rts = 1.98; s.ho = 17.4;
    return s;
}

inline pqSect_AISC W10X12()
{
    // bf/2tf = 9.43: a noncompact flange at Fy = 50 ksi
    pqSect_AISC s;
    s.Name = "W10X12"; s.Shape = AISC_W; s.W = 12; s.A = 3.54; s.d = 9.87; s.bf = 3.96;
    s.tw = 0.190; s.tf = 0.210; s.kdes = 0.510;
    s.Ix = 53.8; s.Zx = 12.6; s.Sx = 10.9; s.rx = 3.90; s.Iy = 2.18; s.Zy = 1.74; s.Sy = 1.10; s.ry = 0.785;
    s.J = 0.0547; s.Cw = 50.9; s.rts = 0.983; s.ho = 9.66;
    return s;
}

}  // namespace steeltest
