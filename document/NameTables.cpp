#include "document/SharedTables.h"

// Name tables, one entry per row, by position.

const char* const NumberFormatTable[NUMBER_FORMAT_COUNT] = {
    "#.0", // 0
    "#.00", // 1
    "#.000", // 2
    "#.0000", // 3
    "#.00000", // 4
    "#.000000", // 5
    "#.0E+00", // 6
    "#.00E+00", // 7
    "#.000E+00", // 8
    "#.0000E+00", // 9
    "#.00000E+00", // 10
    "#.000000E+00", // 11
    "#.000000000000000E+00", // 12
};

const char* const ColorItemTable[COLOR_ITEM_COUNT] = {
    "Background", // 0
    "Grid", // 1
    "Node", // 2
    "Selected-Node", // 3
    "Member", // 4
    "Selected-Member", // 5
    "Shell", // 6
    "Selected-Shell", // 7
    "Brick", // 8
    "Selected-Brick", // 9
    "Spring", // 10
    "Support", // 11
    "Release", // 12
    "Node-Annotation", // 13
    "Member-Annotation", // 14
    "Shell-Annotation", // 15
    "Brick-Annotation", // 16
    "Nodal-Resultant-Annotation", // 17
    "Shear-Diagram", // 18
    "Moment-Diagram", // 19
    "Deflection-Diagram", // 20
    "Shadow", // 21
    "Rubber-Band", // 22
    "Member Render Face-1", // 23
    "Member Render Face-2", // 24
    "Member Render Face-3", // 25
    "Selected-Member Render Face-1", // 26
    "Selected-Member Render Face-2", // 27
    "Selected-Member Render Face-3", // 28
    "Shell Render Face-1", // 29
    "Shell Render Face-2", // 30
    "Shell Render Face-3", // 31
    "Selected-Shell Render Face-1", // 32
    "Selected-Shell Render Face-2", // 33
    "Selected-Shell Render Face-3", // 34
    "Brick Render Face-1", // 35
    "Brick Render Face-2", // 36
    "Brick Render Face-3", // 37
    "Selected-Brick Render Face-1", // 38
    "Selected-Brick Render Face-2", // 39
    "Selected-Brick Render Face-3", // 40
    "Support Render Face-1", // 41
    "Support Render Face-2", // 42
    "Support Render Face-3", // 43
    "Mass", // 44
    "Member Envelope Minimum", // 45
    "Member Envelope Maximum", // 46
    "Legend", // 47
    "Spreadsheet Alternate Background", // 48
    "Comments", // 49
    "Diaphragm", // 50
    "Multi DOF Constraint", // 51
    "Mesh", // 52
    "Inactive Mesh", // 53
};

const char* const ForceComponentTable[6] = {
    "Vx", // 0
    "Vy", // 1
    "Vz", // 2
    "Mx", // 3
    "My", // 4
    "Mz", // 5
};

const char* const IndentStrings[8] = {
    "\t",
    "\t\t",
    "\t\t\t",
    "\t\t\t\t",
    "\t\t\t\t\t",
    "\t\t\t\t\t\t",
    "\t\t\t\t\t\t\t",
    "\t\t\t\t\t\t\t\t",
};

const char* const SteelSectionTableFile = "aisc16.tbl";
const char* const SteelSectionIndexFile = "aisc16.idx";
const char* const WoodSectionTableFile = "nds.tbl";
const char* const WoodTableKeys[3] = {"SawnLum", "GluLamW", "GluLamS"};
const char* const WoodTableKeysUpper[3] = {"SAWNLUM", "GLULAMW", "GLULAMS"};

const char* const AnnotationItemTable[36] = {
    "Node number", // 0
    "Nodal coordinate", // 1
    "Member number", // 2
    "Member length", // 3
    "Member section", // 4
    "Member material", // 5
    "Member local axes", // 6
    "Shell number", // 7
    "Shell thickness", // 8
    "Shell material", // 9
    "Shell local axes", // 10
    "Brick number", // 11
    "Brick material", // 12
    "Local axes labels and angle values", // 13
    "Support reactions", // 14
    "Membrane nodal resultants", // 15
    "Bending nodal resultants", // 16
    "Concrete member design criteria", // 17
    "Concrete plate design criteria", // 18
    "Comments", // 19
    "Steel design criteria", // 20
    "Tension only/Compression only", // 21
    "Member self weight exclusion", // 22
    "Shell self weight exclusion", // 23
    "Brick self weight exclusion", // 24
    "Member activation", // 25
    "Shell activation", // 26
    "Brick activation", // 27
    "Mesh model regions", // 28
    "Mesh model holes", // 29
    "Mesh model internal points", // 30
    "Mesh model trees", // 31
    "Mesh model lines", // 32
    "Mesh model points", // 33
    "Mesh model point coordinates", // 34
    "Stiffness Modification", // 35
};

const char* const ContourComponentTable[32] = {
    "Displacement Dx", // 0
    "Displacement Dy", // 1
    "Displacement Dz", // 2
    "Displacement Dox", // 3
    "Displacement Doy", // 4
    "Displacement Doz", // 5
    "Moment Mxx", // 6
    "Moment Myy", // 7
    "Moment Mxy", // 8
    "Bending Shear Vxx", // 9
    "Bending Shear Vyy", // 10
    "Force Fxx", // 11
    "Force Fyy", // 12
    "Force Fxy", // 13
    "Stress Sxx", // 14
    "Stress Syy", // 15
    "Stress Szz", // 16
    "Stress Sxy", // 17
    "Stress Syz", // 18
    "Stress Sxz", // 19
    "Surface Spring SRx", // 20
    "Surface Spring SRy", // 21
    "Surface Spring SRz", // 22
    "Principal Mmax", // 23
    "Principal Mmin", // 24
    "Principal Vmax", // 25
    "Principal Fmax", // 26
    "Principal Fmin", // 27
    "Principal S1", // 28
    "Principal S2", // 29
    "Principal S3", // 30
    "Von Mises", // 31
};

const char* const DeleteDependentsTable[21] = {
    "NODES AND ALL THEIR DEPENDENTS", // 0
    "Supports", // 1
    "Nodal springs", // 2
    "Displayed nodal loads", // 3
    "Displayed nodal masses", // 4
    "MEMBERS AND ALL THEIR DEPENDENTS", // 5
    "Displayed member point loads", // 6
    "Displayed member line loads", // 7
    "Displayed member thermal loads", // 8
    "Member releases", // 9
    "Member springs", // 10
    "SHELLS AND THEIR DEPENDENTS", // 11
    "Displayed surface loads", // 12
    "Displayed shell4 thermal loads", // 13
    "Surface springs", // 14
    "BRICKS AND THEIR DEPENDENTS", // 15
    "Displayed brick thermal loads", // 16
    "Displayed area loads", // 17
    "Displayed diaphragms", // 18
    "Multi-DOF Constraints", // 19
    "Nodal coupled springs", // 20
};

const char* const ReleaseTypeTable[4] = {
    "No Release", // 0
    "Release at member start", // 1
    "Release at member end", // 2
    "Release at member start and end", // 3
};

const char* const AnnotateScopeTable[3] = {
    "Annotate all entities", // 0
    "Annotate selected entities", // 1
    "Erase existing annotations", // 2
};

const char* const IsoSurfaceModeTable[4] = {
    "Iso-Surface and Value", // 0
    "Iso-Surface only", // 1
    "Value only", // 2
    "None or Erase", // 3
};

const char* const ContourSignModeTable[4] = {
    "Positive and Negative", // 0
    "Absolute", // 1
    "Positive Only", // 2
    "Negative Only", // 3
};

const char* const DiagramScopeTable[3] = {
    "Diagrams on all members", // 0
    "Diagrams on selected members", // 1
    "Erase existing diagrams", // 2
};

const char* const ConcreteEnvelopeItemTable[4] = {
    "Concrete Member Moment Envelope", // 0
    "Concrete Member Shear Envelope", // 1
    "Required Flexural Reinforcement", // 2
    "Required Shear Reinforcement", // 3
};

const char* const PlateDesignResultTable[2] = {
    "Wood-Armer plate moments", // 0
    "Required plate reinforcement", // 1
};

const char* const PlateDesignLayerTable[4] = {
    "Bottom-X", // 0
    "Bottom-Y", // 1
    "Top-X", // 2
    "Top-Y", // 3
};

const char* const SelectOperationTable[3] = {
    "Select", // 0
    "Unselect", // 1
    "Reverse Select", // 2
};

const char* const IncludeExcludeTable[2] = {
    "Included", // 0
    "Excluded", // 1
};

const char* const NonlinearTypeTable[3] = {
    "Linear", // 0
    "Tension only", // 1
    "Compression Only", // 2
};

const char* const CurveTypeTable[3] = {
    "Linear", // 0
    "Parabolic", // 1
    "Straight", // 2
};

const char* const LengthUnitChoices[5] = {
    "in", // 0
    "ft", // 1
    "mm", // 2
    "cm", // 3
    "m", // 4
};

const char* const AreaUnitChoices[5] = {
    "in^2", // 0
    "ft^2", // 1
    "mm^2", // 2
    "cm^2", // 3
    "m^2", // 4
};

const char* const ForceUnitChoices[6] = {
    "lb", // 0
    "kip", // 1
    "N", // 2
    "kN", // 3
    "MT", // 4
    "Kgf", // 5
};

const char* const MomentUnitChoices[16] = {
    "lb-in", // 0
    "lb-ft", // 1
    "kip-in", // 2
    "kip-ft", // 3
    "N-mm", // 4
    "N-cm", // 5
    "N-m", // 6
    "kN-mm", // 7
    "kN-cm", // 8
    "kN-m", // 9
    "MT-mm", // 10
    "MT-cm", // 11
    "MT-m", // 12
    "Kgf-mm", // 13
    "Kgf-cm", // 14
    "Kgf-m", // 15
};

const char* const ForcePerLengthUnitChoices[16] = {
    "lb/in", // 0
    "lb/ft", // 1
    "kip/in", // 2
    "kip/ft", // 3
    "N/mm", // 4
    "N/cm", // 5
    "N/m", // 6
    "kN/mm", // 7
    "kN/cm", // 8
    "kN/m", // 9
    "MT/mm", // 10
    "MT/cm", // 11
    "MT/m", // 12
    "Kgf/mm", // 13
    "Kgf/cm", // 14
    "Kgf/m", // 15
};

const char* const MomentPerLengthUnitChoices[16] = {
    "lb-in/in", // 0
    "lb-ft/ft", // 1
    "kip-in/in", // 2
    "kip-ft/ft", // 3
    "N-mm/mm", // 4
    "N-cm/cm", // 5
    "N-m/m", // 6
    "kN-mm/mm", // 7
    "kN-cm/cm", // 8
    "kN-m/m", // 9
    "MT-mm/mm", // 10
    "MT-cm/cm", // 11
    "MT-m/m", // 12
    "Kgf-mm/mm", // 13
    "Kgf-cm/cm", // 14
    "Kgf-m/m", // 15
};

const char* const ForcePerAreaUnitChoices[16] = {
    "lb/in^2", // 0
    "lb/ft^2", // 1
    "kip/in^2", // 2
    "kip/ft^2", // 3
    "N/mm^2", // 4
    "N/cm^2", // 5
    "N/m^2", // 6
    "kN/mm^2", // 7
    "kN/cm^2", // 8
    "kN/m^2", // 9
    "MT/mm^2", // 10
    "MT/cm^2", // 11
    "MT/m^2", // 12
    "Kgf/mm^2", // 13
    "Kgf/cm^2", // 14
    "Kgf/m^2", // 15
};

const char* const ForcePerVolumeUnitChoices[16] = {
    "lb/in^3", // 0
    "lb/ft^3", // 1
    "kip/in^3", // 2
    "kip/ft^3", // 3
    "N/mm^3", // 4
    "N/cm^3", // 5
    "N/m^3", // 6
    "kN/mm^3", // 7
    "kN/cm^3", // 8
    "kN/m^3", // 9
    "MT/mm^3", // 10
    "MT/cm^3", // 11
    "MT/m^3", // 12
    "Kgf/mm^3", // 13
    "Kgf/cm^3", // 14
    "Kgf/m^3", // 15
};

const char* const AngleUnitChoices[2] = {
    "rad", // 0
    "deg", // 1
};

const char* const TemperatureUnitChoices[2] = {
    "Fahrenheit", // 0
    "Celsius", // 1
};

const char* const RotationalSpringUnitChoices[32] = {
    "lb-in/rad", // 0
    "lb-ft/rad", // 1
    "kip-in/rad", // 2
    "kip-ft/rad", // 3
    "N-mm/rad", // 4
    "N-cm/rad", // 5
    "N-m/rad", // 6
    "kN-mm/rad", // 7
    "kN-cm/rad", // 8
    "kN-m/rad", // 9
    "MT-mm/rad", // 10
    "MT-cm/rad", // 11
    "MT-m/rad", // 12
    "Kg-mm/rad", // 13
    "Kg-cm/rad", // 14
    "Kg-m/rad", // 15
    "lb-in/deg", // 16
    "lb-ft/deg", // 17
    "kip-in/deg", // 18
    "kip-ft/deg", // 19
    "N-mm/deg", // 20
    "N-cm/deg", // 21
    "N-m/deg", // 22
    "kN-mm/deg", // 23
    "kN-cm/deg", // 24
    "kN-m/deg", // 25
    "MT-mm/deg", // 26
    "MT-cm/deg", // 27
    "MT-m/deg", // 28
    "Kgf-mm/deg", // 29
    "Kgf-cm/deg", // 30
    "Kgf-m/deg", // 31
};
