#pragma once

// Supports, springs, releases, diaphragms and multi-DOF constraints. Supports, springs and
// releases are keyed by the id of the node, member or shell they belong to (one record per
// entity); diaphragms and constraints by their own number and refer to nodes through Nodes.

#include "libs/zelTools/pqRecord.h"

#include <cstdint>

// A six-character code, one character per degree of freedom (translations x, y, z, then
// rotations about x, y, z), kept with its terminator.
using pqDofCode = char[7];

struct pqSupt
{
    int32_t Id = -1;                             // node id
    uint32_t Flags = 0;
    pqDofCode Restraint = "111111";              // '1' supported, '0' free
    double Displacement[6] = {0, 0, 0, 0, 0, 0}; // prescribed displacements and rotations

    bool operator==(const pqSupt&) const = default;
    static const char* name() { return "support"; }
};

// Per-DOF behaviour codes of pqSpring::Nonlinear.
constexpr char SPRING_LINEAR = '0';
constexpr char SPRING_COMPRESSION_ONLY = '1';
constexpr char SPRING_TENSION_ONLY = '2';

// Nodal, line (per member), Shell3 and Shell4 springs; the line and surface springs have
// their three rotational coefficients zero.
struct pqSpring
{
    int32_t Id = -1;                   // node, member, Shell3 or Shell4 id
    uint32_t Flags = 0;
    double K[6] = {0, 0, 0, 0, 0, 0};  // Kx, Ky, Kz, Kox, Koy, Koz
    pqDofCode Nonlinear = "000000";

    bool operator==(const pqSpring&) const = default;
    static const char* name() { return "spring"; }
};

struct pqCoupledSpring
{
    static constexpr int TermCount = 21;

    int32_t Id = -1;                   // node id
    uint32_t Flags = 0;
    double K[TermCount] = {};          // upper triangle of the symmetric 6x6 matrix, row by row

    bool operator==(const pqCoupledSpring&) const = default;
    static const char* name() { return "coupled spring"; }
};

struct pqRels
{
    int32_t Id = -1;                   // member id
    uint32_t Flags = 0;
    pqDofCode StartRelease = "000000"; // local DOFs, '1' released
    pqDofCode EndRelease = "000000";
    double StartCoef[6] = {0, 0, 0, 0, 0, 0};
    double EndCoef[6] = {0, 0, 0, 0, 0, 0};

    bool operator==(const pqRels&) const = default;
    static const char* name() { return "release"; }
};

enum pqDiaphragmType : int32_t { DIAPHRAGM_GENERIC = 0, DIAPHRAGM_XZ = 1, DIAPHRAGM_YZ = 2, DIAPHRAGM_XY = 3 };

struct pqDiaphragm
{
    static constexpr int NodeCount = 4;

    int32_t Id = -1;                   // diaphragm number
    uint32_t Flags = 0;
    int32_t Type = DIAPHRAGM_GENERIC;
    int32_t Nodes[NodeCount] = {0, 0, 0, 0};

    bool operator==(const pqDiaphragm&) const = default;
    static const char* name() { return "diaphragm"; }
};

struct pqMultiDofConstraint
{
    static constexpr int NodeCount = 2;

    int32_t Id = -1;                   // constraint number
    uint32_t Flags = 0;
    int32_t Nodes[NodeCount] = {0, 0};
    int32_t Dofs[NodeCount] = {0, 0};  // the constrained DOF at each node (direction codes)
    double Values[2] = {0.0, 0.0};

    bool operator==(const pqMultiDofConstraint&) const = default;
    static const char* name() { return "multi-DOF constraint"; }
};
