#pragma once
// The report's constant name tables and the lookups that show "?" for an index outside them.

#include <string>

extern const char* const ModelTypeNameTable[8];
// The same for a model whose vertical axis is Z: its plane frames, trusses and grillages keep
// the DOFs of that plane.
extern const char* const ModelTypeNameTableZUp[8];
extern const char* const SolverNameTable[3];
extern const char* const DirectionNameTable[12];
extern const char* const CoordinateSystemNameTable[3];
extern const char* const AreaLoadDistributionNameTable[7];
extern const char* const DiaphragmTypeTable[4];

template <int N>
std::string NameAt(const char* const (&table)[N], long index)
{
    return index >= 0 && index < N ? table[index] : "?";
}
