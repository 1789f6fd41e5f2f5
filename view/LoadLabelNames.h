#pragma once
// Names printed in load labels, by the codes the load records hold.

// Directions 0 to 5 ("X" .. "OZ"), then the same in lower case (6 to 11).
constexpr int DofNameCount = 12;
extern const char* const DofNames[DofNameCount];

// Coordinate types 0 local, 1 global, 2 projected.
constexpr int CoordinateTypeNameCount = 3;
extern const char* const CoordinateTypeNames[CoordinateTypeNameCount];

// Area-load distributions 0 to 6.
constexpr int AreaLoadDistributionNameCount = 7;
extern const char* const AreaLoadDistributionNames[AreaLoadDistributionNameCount];

// The entry of 'table' at 'index', or "?" for an index outside it (a hand-edited file).
const char* NameAt(const char* const* table, int count, int index);
