#pragma once
// A unit record whose every slot is made of one force, one length and one temperature (kN, m
// and C; N, mm and C; lb, in and F): the unit systems tests import into and append across.
#include <string>

#include <gtest/gtest.h>

#include "libs/zelFEM/pqUnit.h"
#include "libs/zelTools/pqUnitTables.h"

namespace trelvo::test {

inline pqUnit ConsistentUnits(const std::string& F, const std::string& L, const std::string& temperature)
{
    const std::string names[UnitSlotCount] = {
        L,           L,           F,           F + "/" + L,        F + "-" + L,        F + "-" + L + "/" + L,
        F + "/" + L + "^2",       L,           "rad",              temperature,        F + "/" + L + "^2",
        F + "/" + L + "^3",       L + "^2",    F + "/" + L + "^2", F + "/" + L,        F + "-" + L + "/rad",
        F + "/" + L + "^2",       F + "/" + L + "^3"};
    pqUnit u;
    for (int slot = 0; slot < UnitSlotCount; ++slot) {
        int id = -1;
        for (int i = 0; i < UNIT_COUNT && id < 0; ++i)
            if (names[slot] == UnitNameTable[i])
                id = i;
        EXPECT_GE(id, 0) << "no unit " << names[slot];
        u.UnitIds[slot] = id < 0 ? 0 : id;
    }
    return u;
}

}  // namespace trelvo::test
