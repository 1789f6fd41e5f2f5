#include "libs/zelTools/pqUnitTables.h"

#include <cmath>

// Unit names and conversion factors, one unit per row, by position (the unit id).

const char* const UnitNameTable[UNIT_COUNT] = {
    "in", // 0
    "ft", // 1
    "mm", // 2
    "cm", // 3
    "m", // 4
    "in^2", // 5
    "ft^2", // 6
    "mm^2", // 7
    "cm^2", // 8
    "m^2", // 9
    "in^3", // 10
    "ft^3", // 11
    "mm^3", // 12
    "cm^3", // 13
    "m^3", // 14
    "lb", // 15
    "kip", // 16
    "N", // 17
    "kN", // 18
    "MT", // 19
    "Kgf", // 20
    "lb-in", // 21
    "lb-ft", // 22
    "kip-in", // 23
    "kip-ft", // 24
    "N-mm", // 25
    "N-cm", // 26
    "N-m", // 27
    "kN-mm", // 28
    "kN-cm", // 29
    "kN-m", // 30
    "MT-mm", // 31
    "MT-cm", // 32
    "MT-m", // 33
    "Kgf-mm", // 34
    "Kgf-cm", // 35
    "Kgf-m", // 36
    "lb/in", // 37
    "lb/ft", // 38
    "kip/in", // 39
    "kip/ft", // 40
    "N/mm", // 41
    "N/cm", // 42
    "N/m", // 43
    "kN/mm", // 44
    "kN/cm", // 45
    "kN/m", // 46
    "MT/mm", // 47
    "MT/cm", // 48
    "MT/m", // 49
    "Kgf/mm", // 50
    "Kgf/cm", // 51
    "Kgf/m", // 52
    "lb-in/in", // 53
    "lb-ft/ft", // 54
    "kip-in/in", // 55
    "kip-ft/ft", // 56
    "N-mm/mm", // 57
    "N-cm/cm", // 58
    "N-m/m", // 59
    "kN-mm/mm", // 60
    "kN-cm/cm", // 61
    "kN-m/m", // 62
    "MT-mm/mm", // 63
    "MT-cm/cm", // 64
    "MT-m/m", // 65
    "Kgf-mm/mm", // 66
    "Kgf-cm/cm", // 67
    "Kgf-m/m", // 68
    "lb/in^2", // 69
    "lb/ft^2", // 70
    "kip/in^2", // 71
    "kip/ft^2", // 72
    "N/mm^2", // 73
    "N/cm^2", // 74
    "N/m^2", // 75
    "kN/mm^2", // 76
    "kN/cm^2", // 77
    "kN/m^2", // 78
    "MT/mm^2", // 79
    "MT/cm^2", // 80
    "MT/m^2", // 81
    "Kgf/mm^2", // 82
    "Kgf/cm^2", // 83
    "Kgf/m^2", // 84
    "lb/in^3", // 85
    "lb/ft^3", // 86
    "kip/in^3", // 87
    "kip/ft^3", // 88
    "N/mm^3", // 89
    "N/cm^3", // 90
    "N/m^3", // 91
    "kN/mm^3", // 92
    "kN/cm^3", // 93
    "kN/m^3", // 94
    "MT/mm^3", // 95
    "MT/cm^3", // 96
    "MT/m^3", // 97
    "Kgf/mm^3", // 98
    "Kgf/cm^3", // 99
    "Kgf/m^3", // 100
    "rad", // 101
    "deg", // 102
    "F", // 103
    "C", // 104
    "lb-in/rad", // 105
    "lb-ft/rad", // 106
    "kip-in/rad", // 107
    "kip-ft/rad", // 108
    "N-mm/rad", // 109
    "N-cm/rad", // 110
    "N-m/rad", // 111
    "kN-mm/rad", // 112
    "kN-cm/rad", // 113
    "kN-m/rad", // 114
    "MT-mm/rad", // 115
    "MT-cm/rad", // 116
    "MT-m/rad", // 117
    "Kgf-mm/rad", // 118
    "Kgf-cm/rad", // 119
    "Kgf-m/rad", // 120
    "lb-in/deg", // 121
    "lb-ft/deg", // 122
    "kip-in/deg", // 123
    "kip-ft/deg", // 124
    "N-mm/deg", // 125
    "N-cm/deg", // 126
    "N-m/deg", // 127
    "kN-mm/deg", // 128
    "kN-cm/deg", // 129
    "kN-m/deg", // 130
    "MT-mm/deg", // 131
    "MT-cm/deg", // 132
    "MT-m/deg", // 133
    "Kgf-mm/deg", // 134
    "Kgf-cm/deg", // 135
    "Kgf-m/deg", // 136
};

namespace {

// Inches per length unit and pounds per force unit, as stored.
const double IN = 1.0;
const double FT = 12.0;
const double MM = 0.03937007874015748;
const double CM = 0.39370078740157477;
const double M = 39.37007874015748;
const double LB = 1.0;
const double KIP = 1000.0;
const double N = 0.22480892365533914;
const double KN = 224.80892365533916;
const double MT = 2204.622622;
const double KGF = 2.204622431164631;

// Radians per degree. Per-degree springs divide by it: multiplying by DegreesPerRadian
// instead differs in the last bit for some units.
const double DEG = 1.0 / DegreesPerRadian;

// Squares and cubes with the C library's power function, at start-up.
const double IN2 = std::pow(IN, 2);
const double FT2 = std::pow(FT, 2);
const double MM2 = std::pow(MM, 2);
const double CM2 = std::pow(CM, 2);
const double M2 = std::pow(M, 2);
const double IN3 = std::pow(IN, 3);
const double FT3 = std::pow(FT, 3);
const double MM3 = std::pow(MM, 3);
const double CM3 = std::pow(CM, 3);
const double M3 = std::pow(M, 3);

} // namespace

// The size of one unit in its block's base unit: v [unit u] = v * factor[u] [base unit].
const double UnitConversionFactors[UNIT_COUNT] = {
    IN, // 0 in
    FT, // 1 ft
    MM, // 2 mm
    CM, // 3 cm
    M, // 4 m
    IN2, // 5 in^2
    FT2, // 6 ft^2
    MM2, // 7 mm^2
    CM2, // 8 cm^2
    M2, // 9 m^2
    IN3, // 10 in^3
    FT3, // 11 ft^3
    MM3, // 12 mm^3
    CM3, // 13 cm^3
    M3, // 14 m^3
    LB, // 15 lb
    KIP, // 16 kip
    N, // 17 N
    KN, // 18 kN
    MT, // 19 MT
    KGF, // 20 Kgf
    LB * IN, // 21 lb-in
    LB * FT, // 22 lb-ft
    KIP * IN, // 23 kip-in
    KIP * FT, // 24 kip-ft
    N * MM, // 25 N-mm
    N * CM, // 26 N-cm
    N * M, // 27 N-m
    KN * MM, // 28 kN-mm
    KN * CM, // 29 kN-cm
    KN * M, // 30 kN-m
    MT * MM, // 31 MT-mm
    MT * CM, // 32 MT-cm
    MT * M, // 33 MT-m
    KGF * MM, // 34 Kgf-mm
    KGF * CM, // 35 Kgf-cm
    KGF * M, // 36 Kgf-m
    LB / IN, // 37 lb/in
    LB / FT, // 38 lb/ft
    KIP / IN, // 39 kip/in
    KIP / FT, // 40 kip/ft
    N / MM, // 41 N/mm
    N / CM, // 42 N/cm
    N / M, // 43 N/m
    KN / MM, // 44 kN/mm
    KN / CM, // 45 kN/cm
    KN / M, // 46 kN/m
    MT / MM, // 47 MT/mm
    MT / CM, // 48 MT/cm
    MT / M, // 49 MT/m
    KGF / MM, // 50 Kgf/mm
    KGF / CM, // 51 Kgf/cm
    KGF / M, // 52 Kgf/m
    LB, // 53 lb-in/in
    LB, // 54 lb-ft/ft
    KIP, // 55 kip-in/in
    KIP, // 56 kip-ft/ft
    N, // 57 N-mm/mm
    N, // 58 N-cm/cm
    N, // 59 N-m/m
    KN, // 60 kN-mm/mm
    KN, // 61 kN-cm/cm
    KN, // 62 kN-m/m
    MT, // 63 MT-mm/mm
    MT, // 64 MT-cm/cm
    MT, // 65 MT-m/m
    KGF, // 66 Kgf-mm/mm
    KGF, // 67 Kgf-cm/cm
    KGF, // 68 Kgf-m/m
    LB / IN2, // 69 lb/in^2
    LB / FT2, // 70 lb/ft^2
    KIP / IN2, // 71 kip/in^2
    KIP / FT2, // 72 kip/ft^2
    N / MM2, // 73 N/mm^2
    N / CM2, // 74 N/cm^2
    N / M2, // 75 N/m^2
    KN / MM2, // 76 kN/mm^2
    KN / CM2, // 77 kN/cm^2
    KN / M2, // 78 kN/m^2
    MT / MM2, // 79 MT/mm^2
    MT / CM2, // 80 MT/cm^2
    MT / M2, // 81 MT/m^2
    KGF / MM2, // 82 Kgf/mm^2
    KGF / CM2, // 83 Kgf/cm^2
    KGF / M2, // 84 Kgf/m^2
    LB / IN3, // 85 lb/in^3
    LB / FT3, // 86 lb/ft^3
    KIP / IN3, // 87 kip/in^3
    KIP / FT3, // 88 kip/ft^3
    N / MM3, // 89 N/mm^3
    N / CM3, // 90 N/cm^3
    N / M3, // 91 N/m^3
    KN / MM3, // 92 kN/mm^3
    KN / CM3, // 93 kN/cm^3
    KN / M3, // 94 kN/m^3
    MT / MM3, // 95 MT/mm^3
    MT / CM3, // 96 MT/cm^3
    MT / M3, // 97 MT/m^3
    KGF / MM3, // 98 Kgf/mm^3
    KGF / CM3, // 99 Kgf/cm^3
    KGF / M3, // 100 Kgf/m^3
    1.0, // 101 rad
    DEG, // 102 deg
    1.0, // 103 F
    1.7999999999999998, // 104 C
    LB * IN, // 105 lb-in/rad
    LB * FT, // 106 lb-ft/rad
    KIP * IN, // 107 kip-in/rad
    KIP * FT, // 108 kip-ft/rad
    N * MM, // 109 N-mm/rad
    N * CM, // 110 N-cm/rad
    N * M, // 111 N-m/rad
    KN * MM, // 112 kN-mm/rad
    KN * CM, // 113 kN-cm/rad
    KN * M, // 114 kN-m/rad
    MT * MM, // 115 MT-mm/rad
    MT * CM, // 116 MT-cm/rad
    MT * M, // 117 MT-m/rad
    KGF * MM, // 118 Kgf-mm/rad
    KGF * CM, // 119 Kgf-cm/rad
    KGF * M, // 120 Kgf-m/rad
    LB * IN / DEG, // 121 lb-in/deg
    LB * FT / DEG, // 122 lb-ft/deg
    KIP * IN / DEG, // 123 kip-in/deg
    KIP * FT / DEG, // 124 kip-ft/deg
    N * MM / DEG, // 125 N-mm/deg
    N * CM / DEG, // 126 N-cm/deg
    N * M / DEG, // 127 N-m/deg
    KN * MM / DEG, // 128 kN-mm/deg
    KN * CM / DEG, // 129 kN-cm/deg
    KN * M / DEG, // 130 kN-m/deg
    MT * MM / DEG, // 131 MT-mm/deg
    MT * CM / DEG, // 132 MT-cm/deg
    MT * M / DEG, // 133 MT-m/deg
    KGF * MM / DEG, // 134 Kgf-mm/deg
    KGF * CM / DEG, // 135 Kgf-cm/deg
    KGF * M / DEG, // 136 Kgf-m/deg
};

// The blocks of UnitNameTable and the 18 unit slots, by position.

const UnitBlockRow UnitBlockTable[UNIT_BLOCK_COUNT] = {
    {"length", 0, 5},
    {"area", 5, 5},
    {"volume", 10, 5},
    {"force", 15, 6},
    {"moment", 21, 16},
    {"force per length", 37, 16},
    {"moment per length", 53, 16},
    {"force per area", 69, 16},
    {"force per volume", 85, 16},
    {"angle", 101, 2},
    {"temperature", 103, 2},
    {"rotational spring per radian", 105, 16},
    {"rotational spring per degree", 121, 16},
};

const QuantityNameRow QuantityNameTable[UNIT_SLOT_COUNT] = {
    {"Length", UNIT_BLOCK_LENGTH, 0},
    {"Dimension", UNIT_BLOCK_LENGTH, 0},
    {"Force", UNIT_BLOCK_FORCE, 15},
    {"Linear Force", UNIT_BLOCK_FORCE_PER_LENGTH, 37},
    {"Moment", UNIT_BLOCK_MOMENT, 21},
    {"Linear Moment", UNIT_BLOCK_MOMENT_PER_LENGTH, 53},
    {"Surface Pressure", UNIT_BLOCK_FORCE_PER_AREA, 69},
    {"Translational Displacement", UNIT_BLOCK_LENGTH, 0},
    {"Rotational Displacement", UNIT_BLOCK_ANGLE, 101},
    {"Temperature", UNIT_BLOCK_TEMPERATURE, 103},
    {"Modulus", UNIT_BLOCK_FORCE_PER_AREA, 69},
    {"Weight Density", UNIT_BLOCK_FORCE_PER_VOLUME, 85},
    {"Reinforcement Area", UNIT_BLOCK_AREA, 5},
    {"Stress", UNIT_BLOCK_FORCE_PER_AREA, 69},
    {"Nodal Translational Spring", UNIT_BLOCK_FORCE_PER_LENGTH, 37},
    {"Nodal Rotational Spring", UNIT_BLOCK_ROTATIONAL_SPRING_PER_RADIAN, 105},
    {"Line Translational Spring", UNIT_BLOCK_FORCE_PER_AREA, 69},
    {"Surface Translational Spring", UNIT_BLOCK_FORCE_PER_VOLUME, 85},
};
