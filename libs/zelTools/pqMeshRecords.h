#pragma once

// The auto-mesh model: control points and curves kept by name (compared without regard to
// case), regions by number, each region with its holes and trees by number and its internal
// points in order.

#include "libs/zelTools/pqText.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct pqMeshPoint
{
    std::string Name{};                  // "P%d" of the id when made from a node
    int32_t Id = -1;
    int32_t Option = 0;                // carried unchanged
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    bool operator==(const pqMeshPoint&) const = default;
    static const char* name() { return "mesh point"; }
};

enum pqMeshCurveType : int32_t { MESH_CURVE_LINE = 1, MESH_CURVE_ARC = 2 };

struct pqMeshCurve
{
    std::string Name{};                  // "QL%d" for lines, "C%d" for arcs
    int32_t Id = -1;
    int32_t Type = MESH_CURVE_LINE;
    int32_t Option = 0;                // carried unchanged
    double STEP = 0.0;                 // element size along the curve
    std::vector<int32_t> PointIds{};     // 2 for a line; start, middle, end for an arc

    bool operator==(const pqMeshCurve&) const = default;
    static const char* name() { return "mesh curve"; }
};

// Holes and trees of a region: a named list of curves.
struct pqMeshHole
{
    std::string Name{};
    int32_t Id = -1;
    int32_t Option = 0;                // carried unchanged
    std::vector<std::string> CurveNames{};

    bool operator==(const pqMeshHole&) const = default;
    static const char* name() { return "mesh hole"; }
};

struct pqMeshTree
{
    std::string Name{};
    int32_t Id = -1;
    int32_t Option = 0;                // carried unchanged
    std::vector<std::string> CurveNames{};

    bool operator==(const pqMeshTree&) const = default;
    static const char* name() { return "mesh tree"; }
};

struct pqMeshInternalPoint
{
    std::string Name{};                  // "PINT%d"
    int32_t Id = -1;
    int32_t Option = 0;                // carried unchanged
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int32_t RegionId = -1;
    double STEP = 0.0;
    double RAD = 0.0;

    bool operator==(const pqMeshInternalPoint&) const = default;
    static const char* name() { return "mesh internal point"; }
};

struct pqMeshRegion
{
    std::string Name{};                  // at most 127 characters
    int32_t Id = -1;
    double REF = 0.0;
    uint8_t MeshInactive = 0;          // non-zero: left out of meshing
    std::vector<std::string> BoundaryCurves{};
    std::map<int32_t, pqMeshHole> Holes{};
    std::map<int32_t, pqMeshTree> Trees{};
    std::vector<pqMeshInternalPoint> InternalPoints{};

    // An id no hole (tree) of the region uses yet: one above the largest, 1 for the first.
    int32_t getNextHoleId() const;
    int32_t getNextTreeId() const;

    bool operator==(const pqMeshRegion&) const = default;
    static const char* name() { return "mesh region"; }
};

// The largest ids whose names ("P%d", "QL%d", "PINT%d") fit the mesh library's eight characters.
inline constexpr int32_t MeshPointIdLimit = 9999999;
inline constexpr int32_t MeshCurveIdLimit = 999999;
inline constexpr int32_t MeshInternalPointIdLimit = 9999;
inline constexpr std::size_t MeshNameLimit = 8;

struct pqMesh
{
    std::map<std::string, pqMeshPoint, pqLessNoCase> PointMap{};
    std::map<std::string, pqMeshCurve, pqLessNoCase> CurveMap{};
    std::map<int32_t, pqMeshRegion> RegionMap{};

    // Ids not yet used. The seed (the id of the node or member an item comes from) is taken
    // when it is positive, free and its name fits; otherwise one above the largest id in use
    // when that fits, else the smallest free id that fits; -1 when none is left.
    int32_t getNextRegionId() const;
    int32_t getNextPointId(int32_t seed) const;
    int32_t getNextCurveId(int32_t seed) const;
    int32_t getNextInternalPointId(int32_t seed) const;
    // The id of the region with that name (compared without regard to case), -1 if none.
    int32_t findRegionId(const std::string& regionName) const;

    void clear()
    {
        PointMap.clear();
        CurveMap.clear();
        RegionMap.clear();
    }

    bool operator==(const pqMesh&) const = default;
    static const char* name() { return "mesh"; }
};
