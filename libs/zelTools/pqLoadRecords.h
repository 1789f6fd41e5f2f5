#pragma once

// Load cases, load combinations and the loads of one load case. The load records are keyed
// by the id of the node, member or element they load (several per entity); area loads by
// their own number, referring to four nodes.

#include "libs/zelTools/pqRecord.h"

#include <cstdint>
#include <string>
#include <vector>

struct pqLoadCase
{
    int32_t Id = -1;
    std::string Label = "Default";
    std::string Description{};           // the case's second text, carried unchanged
    int32_t Flag = 0;

    bool operator==(const pqLoadCase&) const = default;
    static const char* name() { return "load case"; }
};

struct pqLoadCombTerm
{
    std::string Name{};                  // label of a load case, at most 128 characters
    double Factor = 1.0;

    bool operator==(const pqLoadCombTerm&) const = default;
};

struct pqLoadComb
{
    std::string Label = "Default";     // at most 127 characters
    int32_t PDelta = 0;
    int32_t SteelDesign = 1;           // used for steel design
    int32_t ConcreteDesign = 1;        // used for concrete design
    int32_t Option = 0;                // a further flag, carried unchanged
    double SustainedFactor = 0.0;
    int32_t TotalDeflectionCheck = 0;
    int32_t LiveDeflectionCheck = 0;
    double RsFactor = 0.0;             // response spectrum load factor
    std::vector<pqLoadCombTerm> Terms{};

    bool operator==(const pqLoadComb&) const = default;
    static const char* name() { return "load combination"; }
};

enum pqCoordSystem : int32_t { COORD_LOCAL = 0, COORD_GLOBAL = 1, COORD_PROJECTED = 2 };

// Distances of point and line loads, both measured from the member's start: 0 a fraction of
// the member length, any other value a length.
enum pqDistanceType : int32_t { DISTANCE_RELATIVE = 0, DISTANCE_ABSOLUTE = 1 };

inline bool pqIsAbsoluteDistance(int32_t distanceType)
{
    return distanceType != DISTANCE_RELATIVE;
}

enum pqAreaLoadDistribution : int32_t
{
    AREA_TWO_WAY = 0, AREA_SHORT_SIDES = 1, AREA_LONG_SIDES = 2, AREA_SIDES_AB_CD = 3,
    AREA_SIDES_BC_AD = 4, AREA_CENTROID = 5, AREA_CIRCUMFERENCE = 6
};

// Nodal loads and nodal masses (a mass for a translation, a mass moment of inertia for a
// rotation).
struct pqNdLoad
{
    int32_t Id = -1;                   // node id
    uint32_t Flags = 0;
    int32_t Direction = DIR_X;
    double Value = 0.0;

    bool operator==(const pqNdLoad&) const = default;
    static const char* name() { return "nodal load"; }
};

struct pqPtLoad
{
    int32_t Id = -1;                   // member id
    uint32_t Flags = 0;
    int32_t CoordSystem = COORD_GLOBAL;
    int32_t DistanceType = DISTANCE_RELATIVE;
    int32_t Direction = DIR_X;
    double Distance = 0.0;
    double Value = 0.0;

    bool operator==(const pqPtLoad&) const = default;
    static const char* name() { return "point load"; }
};

struct pqLnLoad
{
    int32_t Id = -1;                   // member id
    uint32_t Flags = 0;
    int32_t CoordSystem = COORD_GLOBAL;
    int32_t DistanceType = DISTANCE_RELATIVE;
    int32_t Direction = DIR_X;
    double Distance[2] = {0.0, 1.0};   // start, end
    double Value[2] = {0.0, 0.0};      // at start, at end

    bool operator==(const pqLnLoad&) const = default;
    static const char* name() { return "line load"; }
};

// Surface loads of Shell3s and Shell4s.
struct pqShellLoad
{
    int32_t Id = -1;                   // Shell3 or Shell4 id
    uint32_t Flags = 0;
    int32_t CoordSystem = COORD_GLOBAL;
    int32_t Direction = DIR_X;
    double Value = 0.0;

    bool operator==(const pqShellLoad&) const = default;
    static const char* name() { return "surface load"; }
};

struct pqAreaload
{
    static constexpr int NodeCount = 4;

    int32_t Id = -1;                   // area-load number
    uint32_t Flags = 0;
    int32_t Nodes[NodeCount] = {0, 0, 0, 0};
    int32_t CoordSystem = COORD_GLOBAL;
    int32_t Direction = DIR_X;
    int32_t Distribution = AREA_TWO_WAY;
    double Value = 0.0;

    bool operator==(const pqAreaload&) const = default;
    static const char* name() { return "area load"; }
};

// Member, Shell4 and brick thermal loads.
struct pqThermalLoad
{
    int32_t Id = -1;                   // member, Shell4 or brick id
    uint32_t Flags = 0;
    double Temperature = 0.0;          // temperature increase

    bool operator==(const pqThermalLoad&) const = default;
    static const char* name() { return "thermal load"; }
};

// The nine load lists of one load case, in their fixed order.
struct pqCaseLoad
{
    IdSortedRecordVector<pqNdLoad> NodalLoads{};
    IdSortedRecordVector<pqPtLoad> PointLoads{};
    IdSortedRecordVector<pqLnLoad> LineLoads{};
    IdSortedRecordVector<pqThermalLoad> MemberThermalLoads{};
    IdSortedRecordVector<pqThermalLoad> Shell4ThermalLoads{};
    IdSortedRecordVector<pqThermalLoad> BrickThermalLoads{};
    IdSortedRecordVector<pqShellLoad> Shell3Loads{};
    IdSortedRecordVector<pqShellLoad> Shell4Loads{};
    IdSortedRecordVector<pqAreaload> AreaLoads{};
};

// A load of the steel beam-column tools.
struct pqSteelLoad
{
    int32_t Id = -1;
    double Values[7] = {0, 0, 0, 0, 0, 0, 0};

    bool operator==(const pqSteelLoad&) const = default;
    static const char* name() { return "steel load"; }
};
