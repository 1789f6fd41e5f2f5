/*
 * Holds the fixed texts that reports print for numeric codes; the position of a text is its code,
 * so reordering a table changes what existing models show.
 */
#include "reportgen/ReportNameTables.h"

const char* const ModelTypeNameTable[8] = {
    "3D Frame & Shell (6-DOF)", "2D Frame (X, Y, OZ)", "3D Truss (X, Y, Z)", "2D Truss (X, Y)",
    "2D Plate Bending (Z, OX, OY)", "2D Plane Stress (X, Y)", "3D Brick (X, Y, Z)", "2D Grillage (Y, OX, OZ)"};

// Differs from the table above only at indexes 1, 3 and 7, so a model type added to one table
// needs its entry in both.
const char* const ModelTypeNameTableZUp[8] = {
    "3D Frame & Shell (6-DOF)", "2D Frame (X, Z, OY)", "3D Truss (X, Y, Z)", "2D Truss (X, Z)",
    "2D Plate Bending (Z, OX, OY)", "2D Plane Stress (X, Y)", "3D Brick (X, Y, Z)", "2D Grillage (Z, OX, OY)"};

const char* const SolverNameTable[3] = {"Double-precision Skyline", "Quad-precision Skyline",
                                        "Double-precision Sparse"};

// Lower-case names sit six places after their upper-case partners: 1 is Y, 7 is y.
const char* const DirectionNameTable[12] = {"X", "Y", "Z", "OX", "OY", "OZ", "x", "y", "z", "ox", "oy", "oz"};

const char* const CoordinateSystemNameTable[3] = {"Local", "Global", "Projected"};

const char* const AreaLoadDistributionNameTable[7] = {"Two way", "Short sides", "Long sides", "AB and CD sides",
                                                      "BC and AD sides", "Centroid", "Circumference"};

const char* const DiaphragmTypeTable[4] = {"Generic", "XZ Plane", "YZ Plane", "XY Plane"};
