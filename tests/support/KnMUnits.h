#pragma once
// kN and m, section dimensions in mm: the unit set of the hand-checked member models.
#include "libs/zelFEM/CpqStruct.h"

namespace trelvo::test {

inline void SetKnM(CpqStruct& m)
{
    pqUnit& u = m.Units;
    u.UnitIds[UNIT_LENGTH] = 4;
    u.UnitIds[UNIT_DIMENSION] = 2;
    u.UnitIds[UNIT_FORCE] = 18;
    u.UnitIds[UNIT_LINEAR_FORCE] = 37 + 9;
    u.UnitIds[UNIT_MOMENT] = 21 + 9;
    u.UnitIds[UNIT_TRANSLATION] = 4;
    u.UnitIds[UNIT_ROTATION] = 101;
    u.UnitIds[UNIT_MODULUS] = 69 + 9;
    u.UnitIds[UNIT_WEIGHT_DENSITY] = 85 + 9;
    u.UnitIds[UNIT_NODAL_SPRING] = 37 + 9;
}

}  // namespace trelvo::test
