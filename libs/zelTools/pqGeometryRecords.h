/*
 * Describes the model's geometry as plain value records, with elements referring to their nodes by
 * number rather than by pointer. Copying a record therefore copies no node, and coordinates have
 * to be looked up in a separate node list. The defaulted comparisons cover every field, so records
 * that differ only in Flags or RenumberTarget are unequal.
 */
#pragma once

// Nodes and the four element kinds. Each begins with its id, the new number that renumbering
// turns into the id, and the flags word (RECORD_SELECTED, RECORD_FROZEN).

#include "libs/zelTools/pqRecord.h"

#include <cstdint>

struct pqNd
{
    int32_t Id = -1;
    int32_t RenumberTarget = 0;
    uint32_t Flags = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int32_t StoryDrift = 0;

    // Coordinates compare exactly, without tolerance, and a record holding a NaN is not even equal
    // to itself.
    bool operator==(const pqNd&) const = default;
    static const char* name() { return "node"; }
};

// Nonlinear behaviour of members.
enum pqNonlinearType : int32_t { NONLINEAR_NONE = 0, NONLINEAR_TENSION_ONLY = 1, NONLINEAR_COMPRESSION_ONLY = 2 };

// Positions in pqBm::StiffnessFactors.
enum pqBmStiffnessFactor { BM_F_IZ = 0, BM_F_IY, BM_F_J, BM_F_A, BM_F_AY, BM_F_AZ, BM_STIFFNESS_FACTOR_COUNT };

struct pqBm
{
    static constexpr int NodeCount = 2;

    int32_t Id = -1;
    int32_t RenumberTarget = 0;
    uint32_t Flags = 0;
    int32_t Nodes[NodeCount] = {0, 0};
    int32_t Mat = 1;
    int32_t Sect = 1;
    double Beta = 0.0;            // local angle, radians
    double CrackingFactor = 1.0;
    // Has no meaning without RcDesignType: 2 refers to beam criteria 2 when that is 'B' and to
    // column criteria 2 otherwise, so the two fields must change together.
    int32_t RcCrit = 1;           // beam or column concrete criteria, by RcDesignType
    char RcDesignType = 'B';      // 'B' beam, anything else column
    int32_t RcExcluded = 0;
    int32_t Nonlinear = NONLINEAR_NONE;
    int32_t SteelCrit = 1;
    int32_t SteelExcluded = 0;
    int32_t Inactive = 0;
    int32_t SelfWeightExcluded = 0;
    // Factors of 1.0 leave the stiffness as it is. A new position in pqBmStiffnessFactor needs
    // another 1.0 here, because array elements without an initializer become 0.0.
    double StiffnessFactors[BM_STIFFNESS_FACTOR_COUNT] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

    bool operator==(const pqBm&) const = default;
    static const char* name() { return "member"; }
};

// Positions in the StiffnessFactors of shells.
enum pqShellStiffnessFactor
{
    SH_F_FXX = 0, SH_F_FYY, SH_F_FXY, SH_F_MXX, SH_F_MYY, SH_F_MXY, SH_F_VXX, SH_F_VYY, SH_STIFFNESS_FACTOR_COUNT
};

struct pqShell3
{
    static constexpr int NodeCount = 3;

    int32_t Id = -1;
    int32_t RenumberTarget = 0;
    uint32_t Flags = 0;
    int32_t Nodes[NodeCount] = {0, 0, 0};
    int32_t Thick = 1;
    int32_t Mat = 1;
    double Angle = 0.0;           // radians
    double CrackingFactor = 1.0;
    int32_t Inactive = 0;
    int32_t SelfWeightExcluded = 0;
    // Indexed by pqShellStiffnessFactor; as with members, the list of ones must grow with the enum
    // or the added factors start at zero.
    double StiffnessFactors[SH_STIFFNESS_FACTOR_COUNT] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

    bool operator==(const pqShell3&) const = default;
    static const char* name() { return "shell3"; }
};

// Carries concrete design fields that pqShell3 lacks, so code written for both shell kinds can't
// use PlateRcCrit or RcExcluded.
struct pqShell4
{
    static constexpr int NodeCount = 4;

    int32_t Id = -1;
    int32_t RenumberTarget = 0;
    uint32_t Flags = 0;
    // The corners must follow one another around the shell: the group centroid splits it into
    // corners 0-1-2 and 0-2-3, and a crossed order would give wrong areas.
    int32_t Nodes[NodeCount] = {0, 0, 0, 0};
    int32_t Thick = 1;
    int32_t Mat = 1;
    double Angle = 0.0;           // radians
    double CrackingFactor = 1.0;
    int32_t PlateRcCrit = 1;
    int32_t RcExcluded = 0;
    int32_t Inactive = 0;
    int32_t SelfWeightExcluded = 0;
    double StiffnessFactors[SH_STIFFNESS_FACTOR_COUNT] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

    bool operator==(const pqShell4&) const = default;
    static const char* name() { return "shell4"; }
};

// Has no thickness, angle, cracking or stiffness factors. Code shared by all four element kinds
// can rely on Id, RenumberTarget, Flags, Nodes, Mat, Inactive and SelfWeightExcluded.
struct pqBrick
{
    static constexpr int NodeCount = 8;

    int32_t Id = -1;
    int32_t RenumberTarget = 0;
    uint32_t Flags = 0;
    int32_t Nodes[NodeCount] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t Mat = 1;
    int32_t Inactive = 0;
    int32_t SelfWeightExcluded = 0;

    bool operator==(const pqBrick&) const = default;
    static const char* name() { return "brick"; }
};
