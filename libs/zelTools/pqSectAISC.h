#pragma once

// One shape of the steel section table (data/aisc16.tbl), in the table's units (in, lb/ft)
// until convert_aisc_units scales it. Unused values of a family are zero.

#include <cstdint>
#include <string>

// Shape codes: the family of a table name, as get_shape returns it.
enum pqAiscShape : int32_t {
    AISC_W = 0, AISC_M = 1, AISC_S = 2, AISC_HP = 3,
    AISC_C = 4, AISC_MC = 5,
    AISC_L = 6,
    AISC_WT = 7, AISC_MT = 8, AISC_ST = 9,
    AISC_2L = 10,
    AISC_HSS_RECT = 11, AISC_HSS_ROUND = 12, AISC_PIPE = 13, AISC_HSS_SQUARE = 14,
    AISC_UNKNOWN = -1,
};

inline bool IsAiscIShape(int32_t c) { return c >= AISC_W && c <= AISC_HP; }
inline bool IsAiscChannel(int32_t c) { return c == AISC_C || c == AISC_MC; }
inline bool IsAiscTee(int32_t c) { return c >= AISC_WT && c <= AISC_ST; }
inline bool IsAiscBoxHss(int32_t c) { return c == AISC_HSS_RECT || c == AISC_HSS_SQUARE; }
inline bool IsAiscRoundHss(int32_t c) { return c == AISC_HSS_ROUND || c == AISC_PIPE; }

struct pqSect_AISC
{
    std::string Name;
    int32_t Shape = AISC_UNKNOWN;
    double W = 0.0;        // nominal weight, lb/ft
    double A = 0.0;
    double d = 0.0;        // depth (I, channel, tee, angle long leg)
    double Ht = 0.0;       // overall height of a rectangular HSS
    double OD = 0.0;       // outside diameter of round HSS and pipe
    double bf = 0.0;       // flange width
    double B = 0.0;        // overall width of a rectangular HSS
    double b = 0.0;        // short leg of an angle
    double tw = 0.0;
    double tf = 0.0;
    double t = 0.0;        // angle leg; design wall of HSS and pipe
    double kdes = 0.0;     // flange face to the web toe of the fillet
    double xbar = 0.0;     // centroid from the back of a channel or angle
    double ybar = 0.0;     // centroid from the flange face of a tee, or from the angle heel
    double eo = 0.0;       // shear centre of a channel from the web centreline
    double Ix = 0.0, Zx = 0.0, Sx = 0.0, rx = 0.0;
    double Iy = 0.0, Zy = 0.0, Sy = 0.0, ry = 0.0;
    double Iz = 0.0, rz = 0.0, Sz = 0.0;   // minor principal axis of an angle
    double tanAlpha = 0.0;
    double J = 0.0;
    double Cw = 0.0;
    double ro = 0.0;       // polar radius of gyration about the shear centre
    double H = 0.0;        // flexural constant
    double rts = 0.0;
    double ho = 0.0;       // distance between flange centroids
    double C = 0.0;        // HSS torsional constant
    double spacing = 0.0;  // back-to-back distance of a double angle
};
