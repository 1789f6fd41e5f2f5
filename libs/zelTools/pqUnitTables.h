#pragma once

// The units the program knows: names and conversion factors, one unit per position (the unit
// id). UnitConversionFactors is filled during static initialisation (its squares and cubes come
// from the power function), so do not read it from another file's static initialisers.

constexpr int UNIT_COUNT = 137;

constexpr double DegreesPerRadian = 57.29577951;

extern const char* const UnitNameTable[UNIT_COUNT];
// The size of one unit in its block's base unit: v [unit u] = v * factor[u] [base unit].
extern const double UnitConversionFactors[UNIT_COUNT];

constexpr int UNIT_SLOT_COUNT = 18;

// The blocks of UnitNameTable, each a run of units of one quantity.
enum UnitBlock
{
    UNIT_BLOCK_LENGTH, UNIT_BLOCK_AREA, UNIT_BLOCK_VOLUME, UNIT_BLOCK_FORCE, UNIT_BLOCK_MOMENT,
    UNIT_BLOCK_FORCE_PER_LENGTH, UNIT_BLOCK_MOMENT_PER_LENGTH, UNIT_BLOCK_FORCE_PER_AREA,
    UNIT_BLOCK_FORCE_PER_VOLUME, UNIT_BLOCK_ANGLE, UNIT_BLOCK_TEMPERATURE,
    UNIT_BLOCK_ROTATIONAL_SPRING_PER_RADIAN, UNIT_BLOCK_ROTATIONAL_SPRING_PER_DEGREE, UNIT_BLOCK_COUNT
};

struct UnitBlockRow
{
    const char* Quantity;
    int First;   // position of the block's base unit (factor 1)
    int Count;
};
extern const UnitBlockRow UnitBlockTable[UNIT_BLOCK_COUNT];

// The 18 unit slots: name, the block a slot's unit is chosen from, the default unit id.
struct QuantityNameRow
{
    const char* Name;
    UnitBlock Block;
    int DefaultUnitId;
};
extern const QuantityNameRow QuantityNameTable[UNIT_SLOT_COUNT];
