#pragma once
// The model's unit record: per unit slot (the 18 quantities of QuantityNameTable) the chosen
// unit (an index into UnitNameTable and UnitConversionFactors), its display precision (an
// index into NumberFormatTable) and an option flag.
//
// UnitOptions: a non-zero entry says that results of that slot's quantity are converted
// along with the input when the model changes units; with 0 they are not, and whoever changes
// the unit clears the results instead. The Units command treats a change of these flags as a
// change that invalidates results.
#include <cstdint>

#include "libs/zelTools/pqUnitTables.h"

constexpr int UnitSlotCount = 18;
constexpr int UnitIdCount = UNIT_COUNT;

enum pqUnitSlot {
    UNIT_LENGTH = 0,
    UNIT_DIMENSION = 1,
    UNIT_FORCE = 2,
    UNIT_LINEAR_FORCE = 3,
    UNIT_MOMENT = 4,
    UNIT_LINEAR_MOMENT = 5,
    UNIT_SURFACE_PRESSURE = 6,
    UNIT_TRANSLATION = 7,
    UNIT_ROTATION = 8,
    UNIT_TEMPERATURE = 9,
    UNIT_MODULUS = 10,
    UNIT_WEIGHT_DENSITY = 11,
    UNIT_REINFORCEMENT_AREA = 12,
    UNIT_STRESS = 13,
    UNIT_NODAL_SPRING = 14,
    UNIT_NODAL_ROTATIONAL_SPRING = 15,
    UNIT_LINE_SPRING = 16,
    UNIT_SURFACE_SPRING = 17,
};

// The English units of a new model: in, lb, lb-in, psi, rad, F and their compounds.
extern const int32_t EnglishUnitIds[UnitSlotCount];
constexpr int32_t DefaultUnitPrecision = 8;   // "#.000E+00"

struct pqUnit {
    int32_t UnitIds[UnitSlotCount];
    int32_t UnitPrecisions[UnitSlotCount];
    int32_t UnitOptions[UnitSlotCount];

    // A default record holds the English units, precision 8 and no options: the working
    // units of the model library.
    pqUnit() { SetEnglish(); }
    void SetEnglish();

    // The four unit systems the solver API knows, slot by slot; linear moment and
    // reinforcement area are left out of the comparison (the API has no such unit).
    bool IsEnglish() const;
    bool IsMetric() const;
    bool IsConsistentEnglish() const;
    bool IsConsistentMetric() const;

    bool operator==(const pqUnit&) const = default;
};

// Size of one unit of the unit table in its block's base unit (1.0 for an id outside it).
double pqUnitFactor(int32_t unitId);

// f[i] := the factor that turns a value of slot i in the units of `from` into the units of
// `to` (value_to = value_from * f[i]), for all 18 slots.
void GetConversionFactors(double* f, const pqUnit& from, const pqUnit& to);
