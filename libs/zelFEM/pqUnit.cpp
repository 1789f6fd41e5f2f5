#include "libs/zelFEM/pqUnit.h"

#include "libs/zelFEM/pqUnitSystems.h"

#include "libs/zelTools/pqUnitTables.h"

const int32_t EnglishUnitIds[UnitSlotCount] = {
    0,    // Length: in
    0,    // Dimension: in
    15,   // Force: lb
    37,   // Linear Force: lb/in
    21,   // Moment: lb-in
    53,   // Linear Moment: lb-in/in
    69,   // Surface Pressure: lb/in^2
    0,    // Translational Displacement: in
    101,  // Rotational Displacement: rad
    103,  // Temperature: F
    69,   // Modulus: lb/in^2
    85,   // Weight Density: lb/in^3
    5,    // Reinforcement Area: in^2
    69,   // Stress: lb/in^2
    37,   // Nodal Translational Spring: lb/in
    105,  // Nodal Rotational Spring: lb-in/rad
    69,   // Line Translational Spring: lb/in^2
    85,   // Surface Translational Spring: lb/in^3
};

void pqUnit::SetEnglish()
{
    for (int i = 0; i < UnitSlotCount; ++i) {
        UnitIds[i] = EnglishUnitIds[i];
        UnitPrecisions[i] = DefaultUnitPrecision;
        UnitOptions[i] = 0;
    }
}

namespace {

// An id outside the table counts as the slot's English unit rather than reading past it.
double SlotFactor(int32_t id, int slot)
{
    if (id < 0 || id >= UnitIdCount)
        id = EnglishUnitIds[slot];
    return UnitConversionFactors[id];
}

}  // namespace

double pqUnitFactor(int32_t unitId)
{
    return unitId >= 0 && unitId < UnitIdCount ? UnitConversionFactors[unitId] : 1.0;
}

void GetConversionFactors(double* f, const pqUnit& from, const pqUnit& to)
{
    for (int i = 0; i < UnitSlotCount; ++i)
        f[i] = SlotFactor(from.UnitIds[i], i) / SlotFactor(to.UnitIds[i], i);
}

namespace {

constexpr int32_t NotCompared = -1;

// By unit slot; the ids of UnitNameTable.
constexpr int32_t StandardEnglishIds[UnitSlotCount] = {1,   0,  16, 40,          24, NotCompared, 70,  0,  101,
                                                       103, 71, 86, NotCompared, 69, 37,          105, 71, 87};
constexpr int32_t StandardMetricIds[UnitSlotCount] = {4,   2,  18, 46,          30, NotCompared, 78,  2,  101,
                                                      104, 76, 94, NotCompared, 73, 41,          109, 73, 89};
constexpr int32_t ConsistentEnglishIds[UnitSlotCount] = {0,   0,  15, 37,          21, NotCompared, 69,  0,  101,
                                                         103, 69, 85, NotCompared, 69, 37,          105, 69, 85};
constexpr int32_t ConsistentMetricIds[UnitSlotCount] = {4,   4,  17, 43,          27, NotCompared, 75,  4,  101,
                                                        104, 75, 91, NotCompared, 75, 43,          111, 75, 91};

bool Matches(const int32_t* ids, const int32_t* wanted)
{
    for (int i = 0; i < UnitSlotCount; ++i)
        if (wanted[i] != NotCompared && ids[i] != wanted[i])
            return false;
    return true;
}

}  // namespace

bool pqUnit::IsEnglish() const
{
    return Matches(UnitIds, StandardEnglishIds);
}
bool pqUnit::IsMetric() const
{
    return Matches(UnitIds, StandardMetricIds);
}
bool pqUnit::IsConsistentEnglish() const
{
    return Matches(UnitIds, ConsistentEnglishIds);
}
bool pqUnit::IsConsistentMetric() const
{
    return Matches(UnitIds, ConsistentMetricIds);
}

std::vector<pqUnitSlotOff> UnitSlotsOffSystem(const pqUnit& units, pqUnitSystem system)
{
    static const int32_t* const systems[UnitSystemCount] = {StandardEnglishIds, StandardMetricIds, ConsistentEnglishIds,
                                                            ConsistentMetricIds};
    const int32_t* wanted = systems[system];
    std::vector<pqUnitSlotOff> off;
    for (int i = 0; i < UnitSlotCount; ++i)
        if (wanted[i] != NotCompared && units.UnitIds[i] != wanted[i])
            off.push_back({i, wanted[i]});
    return off;
}
