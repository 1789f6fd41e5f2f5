/*
 * Turns the integer codes of load records into label text. The tables are indexed directly by
 * code, so reordering entries would relabel existing loads.
 */
#include "view/LoadLabelNames.h"

const char* const DofNames[DofNameCount] = {
    "X", "Y", "Z", "OX", "OY", "OZ",
    "x", "y", "z", "ox", "oy", "oz",
};

const char* const CoordinateTypeNames[CoordinateTypeNameCount] = {
    "Local",
    "Global",
    "Projected",
};

const char* const AreaLoadDistributionNames[AreaLoadDistributionNameCount] = {
    "Two way (rectangular sub-areas)",
    "Short sides (rectangular sub-areas)",
    "Long sides (rectangular sub-areas)",
    "AB and CD sides (rectangular sub-areas)",
    "BC and AD sides (rectangular sub-areas)",
    "Centroid-based",
    "Circumference-based",
};

const char* NameAt(const char* const* table, int count, int index)
{
    // With the 12 direction names, index 11 gives "oz", while 12 and -1 give "?".
    return index >= 0 && index < count ? table[index] : "?";
}
