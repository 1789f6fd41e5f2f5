#pragma once
// The smallest and the largest value of a result quantity, which the contours and their legends
// need before they draw: colours and legend values span exactly the data.
//
// Failures: GetPlateDesignRange throws pqException ("error finding shell4 <id>") for a design
// record whose Shell4 is missing. A brick tensor whose eigen solution does not converge shows
// "Too many iterations in routine jacobi." once per call and the range goes on with the values
// reached.

class CpqStruct;

// Range of quantity 'code' (its ContourComponentTable index, 0 to 31) over the results of load
// combination 'combination'; 'layer' picks the Shell4 stress layer (0 top, 1 bottom). Both
// outputs are 0 when the combination has no result; they keep the caller's values when the
// quantity's lists are empty or the code is 32 or more.
void GetResultRange(const CpqStruct& model, double& minimum, double& maximum, int code, int combination, int layer);

// Range of the plate design results: kind 0 the Wood-Armer moments, 1 the required
// reinforcement, of 'layer' (0 bottom x, 1 bottom y, 2 top x, 3 top y). Shell4s excluded from
// concrete design are left out, and so is reinforcement with a negative (invalid) value. Other
// kinds and layers give 0 and 0.
void GetPlateDesignRange(const CpqStruct& model, double& minimum, double& maximum, int kind, int layer);
