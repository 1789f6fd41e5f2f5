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

inline pqSect_AISC MC10X25()
{
    pqSect_AISC s;
    s.Name = "MC10X25"; s.Shape = AISC_MC; s.W = 25; s.A = 7.34; s.d = 10.0; s.bf = 3.41;
    s.tw = 0.380; s.tf = 0.575; s.kdes = 1.31; s.xbar = 0.953; s.eo = 1.03;
    s.Ix = 110; s.Zx = 26.2; s.Sx = 22.0; s.rx = 3.87; s.Iy = 7.25; s.Zy = 5.65; s.Sy = 2.96; s.ry = 0.993;
    s.J = 0.638; s.Cw = 124; s.ro = 4.46; s.H = 0.803; s.rts = 1.17; s.ho = 9.43;
    return s;
}

inline pqSect_AISC WT4X20()
{
    pqSect_AISC s;
    s.Name = "WT4X20"; s.Shape = AISC_WT; s.W = 20; s.A = 5.87; s.d = 4.13; s.bf = 8.07;
    s.tw = 0.360; s.tf = 0.560; s.kdes = 0.954; s.ybar = 0.735;
    s.Ix = 5.73; s.Zx = 3.25; s.Sx = 1.69; s.rx = 0.988; s.Iy = 24.5; s.Zy = 9.24; s.Sy = 6.08; s.ry = 2.04;
    s.J = 0.558; s.Cw = 0.715; s.ro = 2.32; s.H = 0.961;
    return s;
}

inline pqSect_AISC L6X6X7_8()
{
    pqSect_AISC s;
    s.Name = "L6X6X7/8"; s.Shape = AISC_L; s.W = 33.1; s.A = 9.75; s.d = 6.00; s.b = 6.00; s.t = 0.875;
    s.kdes = 1.38; s.xbar = 1.81; s.ybar = 1.81;
    s.Ix = 31.9; s.Zx = 13.7; s.Sx = 7.61; s.rx = 1.81; s.Iy = 31.9; s.Zy = 13.7; s.Sy = 7.61; s.ry = 1.81;
    s.Iz = 13.3; s.rz = 1.17; s.Sz = 5.20; s.tanAlpha = 1.00; s.J = 2.51; s.Cw = 6.41; s.ro = 3.21; s.H = 0.630;
    return s;
}

inline pqSect_AISC HSS9X9X3_16()
{
    pqSect_AISC s;
    s.Name = "HSS9X9X3/16"; s.Shape = AISC_HSS_SQUARE; s.W = 22.18; s.A = 6.06; s.Ht = 9.00; s.B = 9.00;
    s.t = 0.174;
    s.Ix = 78.2; s.Zx = 20.0; s.Sx = 17.4; s.rx = 3.59; s.Iy = 78.2; s.Zy = 20.0; s.Sy = 17.4; s.ry = 3.59;
    s.J = 121; s.C = 27.1;
    return s;
}

inline pqSect_AISC HSS5X0_250()
{
    pqSect_AISC s;
    s.Name = "HSS5.000X0.250"; s.Shape = AISC_HSS_ROUND; s.W = 12.69; s.A = 3.49; s.OD = 5.00; s.t = 0.233;
    s.Ix = 9.94; s.Zx = 5.30; s.Sx = 3.97; s.rx = 1.69; s.Iy = 9.94; s.Zy = 5.30; s.Sy = 3.97; s.ry = 1.69;
    s.J = 19.9; s.C = 7.95;
    return s;
}

inline pqSect_AISC Pipe8XS()
{
    pqSect_AISC s;
    s.Name = "Pipe8XS"; s.Shape = AISC_PIPE; s.W = 43.4; s.A = 11.9; s.OD = 8.625; s.t = 0.465;
    s.Ix = 100; s.Zx = 31.0; s.Sx = 23.1; s.rx = 2.89; s.Iy = 100; s.Zy = 31.0; s.Sy = 23.1; s.ry = 2.89;
    s.J = 199;
    return s;
}

}  // namespace steeltest
