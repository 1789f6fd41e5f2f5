#pragma once
// The four unit systems the solver API knows, slot by slot, for saying where a model's units
// leave them.
#include <cstdint>
#include <vector>

#include "libs/zelFEM/pqUnit.h"

enum pqUnitSystem { UNIT_SYSTEM_ENGLISH, UNIT_SYSTEM_METRIC, UNIT_SYSTEM_CONSISTENT_ENGLISH, UNIT_SYSTEM_CONSISTENT_METRIC };
constexpr int UnitSystemCount = 4;

struct pqUnitSlotOff {
    int Slot = 0;          // pqUnitSlot
    int32_t Wanted = 0;    // the unit the system has there (an id of UnitNameTable)
};

// The compared slots of `units` whose unit is not the system's, in slot order.
std::vector<pqUnitSlotOff> UnitSlotsOffSystem(const pqUnit& units, pqUnitSystem system);
