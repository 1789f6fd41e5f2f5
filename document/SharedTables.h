#pragma once

// The program's constant vocabulary: unit names and factors, unit slots, number formats,
// colour items, display items and choice names. Read-only; strings are UTF-8.

#include "libs/zelTools/pqUnitTables.h"

constexpr int NUMBER_FORMAT_COUNT = 13;
constexpr int COLOR_ITEM_COUNT = 54;

// Display formats by a slot's precision index.
extern const char* const NumberFormatTable[NUMBER_FORMAT_COUNT];

// Colour items: names of the registry values and positions in the document's colour table.
extern const char* const ColorItemTable[COLOR_ITEM_COUNT];

extern const char* const ForceComponentTable[6];   // "Vx" ... "Mz", by component
extern const char* const IndentStrings[8];         // entry k: k + 1 tabs

// Section tables and the keys of sections taken from the wood table.
extern const char* const SteelSectionTableFile;    // "aisc16.tbl"
extern const char* const SteelSectionIndexFile;    // "aisc16.idx"
extern const char* const WoodSectionTableFile;     // "nds.tbl"
extern const char* const WoodTableKeys[3];
extern const char* const WoodTableKeysUpper[3];

// Choice names; a setting holding a choice holds its position.
extern const char* const AnnotationItemTable[36];
extern const char* const ContourComponentTable[32];
extern const char* const DeleteDependentsTable[21];
extern const char* const ReleaseTypeTable[4];
extern const char* const AnnotateScopeTable[3];
extern const char* const IsoSurfaceModeTable[4];
extern const char* const ContourSignModeTable[4];
extern const char* const DiagramScopeTable[3];
extern const char* const ConcreteEnvelopeItemTable[4];
extern const char* const PlateDesignResultTable[2];
extern const char* const PlateDesignLayerTable[4];
extern const char* const SelectOperationTable[3];
extern const char* const IncludeExcludeTable[2];
extern const char* const NonlinearTypeTable[3];
extern const char* const CurveTypeTable[3];

// Unit choice lists, one per block (none for volume; the two rotational-spring blocks form
// one list).
extern const char* const LengthUnitChoices[5];
extern const char* const AreaUnitChoices[5];
extern const char* const ForceUnitChoices[6];
extern const char* const MomentUnitChoices[16];
extern const char* const ForcePerLengthUnitChoices[16];
extern const char* const MomentPerLengthUnitChoices[16];
extern const char* const ForcePerAreaUnitChoices[16];
extern const char* const ForcePerVolumeUnitChoices[16];
extern const char* const AngleUnitChoices[2];
extern const char* const TemperatureUnitChoices[2];
extern const char* const RotationalSpringUnitChoices[32];
