#pragma once

// Whether two property records of one kind hold the same properties, as Append File decides
// when a label of the appended file is already in the model. Numbers are equal when they
// differ by at most `tolerance` times the larger magnitude, whatever their size (so a 0 equals
// only a 0, and the verdict is the same in every unit system); integers must be equal; the id
// and the label are never compared.

#include "libs/zelTools/pqPropertyRecords.h"

bool is_equal(const pqMat& a, const pqMat& b, double tolerance);
bool is_equal(const pqSect& a, const pqSect& b, double tolerance);
bool is_equal(const pqThick& a, const pqThick& b, double tolerance);
bool is_equal(const pqBmRcCrit& a, const pqBmRcCrit& b, double tolerance);
bool is_equal(const pqColRcCrit& a, const pqColRcCrit& b, double tolerance);
bool is_equal(const pqPlateRcCrit& a, const pqPlateRcCrit& b, double tolerance);
bool is_equal(const pqSteelCrit& a, const pqSteelCrit& b, double tolerance);
