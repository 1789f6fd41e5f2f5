#pragma once
// Parsers of what the user types at the command line's drawing prompts, and the distance of
// two points.
//
// A node list is one or more whole positive ids that fit an int32, separated by blanks
// (spaces or tabs), by one comma, or by one comma with blanks around it: "1 2", "1,2",
// "1, 2". Nothing else is a node list: no signs, decimals, ranges, empty items (",1", "1,,2",
// "1,") or ids beyond 2147483647.
//
// A coordinate input is exactly three decimal numbers separated the same way: an optional
// sign, digits with an optional fraction (or a fraction alone, ".5") and an optional
// exponent ("1e3", "2.5E-2"). A leading "@" makes the three numbers relative to a base point:
// "@5,0,0" is 5 along x from it. Not accepted: "nan", "inf", hexadecimal numbers, numbers
// whose value overflows a double, and any trailing text.
//
// Blanks at both ends are ignored. Failures return false and leave the outputs as they were.
#include <cstdint>
#include <string_view>
#include <vector>

// The ids in the order typed.
bool read_nodes_from_string(std::vector<int32_t>& ids, std::string_view text);

// x, y, z of the point typed; `base` (x, y, z) resolves relative input.
bool read_xyz_from_string(double& x, double& y, double& z, std::string_view text, const double base[3]);

// The distance between (x1, y1, z1) and (x2, y2, z2); NaN when a coordinate is NaN.
double calc_distance(double x1, double y1, double z1, double x2, double y2, double z2);
