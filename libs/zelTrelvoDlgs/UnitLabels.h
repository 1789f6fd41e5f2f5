#pragma once
// Labels of typed values with the model's unit in brackets, "Load at the start (lb/in)", so
// that nobody types kilonewtons into a model that counts in pounds.
#include <cstdint>
#include <initializer_list>

#include "framework/core/CString.h"

// The model's unit slots the dialogs label values with (the order of QuantityNameTable).
enum UnitLabelSlot {
    SLOT_LENGTH = 0,
    SLOT_FORCE = 2,
    SLOT_LINEAR_FORCE = 3,
    SLOT_MOMENT = 4,
    SLOT_LINEAR_MOMENT = 5,
    SLOT_SURFACE_PRESSURE = 6,
    SLOT_TRANSLATION = 7,
    SLOT_ROTATION = 8,
    SLOT_TEMPERATURE = 9,
};

// label followed by " (unit)", the unit of each slot in turn joined by " or " (a value that is a
// force or a moment by its direction); label alone without unit ids or with an unknown unit.
CString UnitLabel(const CString& label, const int32_t* unitIds, std::initializer_list<int> slots);
