/*
 * Gives the model file's reader and its fingerprint one set of section keywords, size limits and
 * version thresholds. A section opens with its keyword, compared without regard to letter case or
 * trailing blanks, and its end line is "End " plus that keyword. The thresholds are compared with
 * the number from the version section, so that section must come before those that depend on it.
 */
#pragma once
// Inside the model file's reader and writer: the section keywords and the versions from which
// older files carry what they carry. Not for use outside CpqStructFile*.cpp.
#include <cstddef>

#include "libs/zelFEM/CpqStructFile.h"

namespace trvfile {

// Versions of older files from which the reader expects what they carry.
inline constexpr double VersionReadsRstWithoutBricks = 296;
// Result files are read only when this flag is 2.
inline constexpr double VersionHasResultsFlag = 430;
inline constexpr double VersionHasAreaLoads = 461;
inline constexpr double VersionHasSecondInfoText = 511;
inline constexpr double VersionHasSecondColorFlag = 710;
// Adds three sub-sections to each load set: version 500 expects six per set, version 1303 nine.
// Expecting one that the file lacks is a fault.
inline constexpr double VersionHasThermalLoads = 1303;
// Below this version the last report line is still read, but its 8th to 12th values are replaced:
// the 8th by 1 or 0 as the 3rd is nonzero or not, the rest by 1, 0, 2, 2.
inline constexpr double VersionKeepsReportLine = 2023.06;
// From 296 up to this version, .rst is read only for a model without bricks.
inline constexpr double VersionReadsRstAlways = 2025.02;

// Far above any line the writer makes; a longer line is taken for a damaged file rather than
// read into memory without bound.
inline constexpr std::size_t MaxLineLength = 1 << 20;

inline constexpr int CombinationLabelLength = ModelFileCombinationLabelLength;
// Longer names are cut, not refused.
inline constexpr int NameLength = 127;
inline constexpr int CommentLength = 255;

// A new section read field by field must also be listed in IsInlineSection, or lines left before
// its end line are refused as unplaced.
inline constexpr const char* kVersion = "[VERSION Block]";
inline constexpr const char* kUnit = "[Unit Block]";
inline constexpr const char* kGrid = "[Grid Block]";
inline constexpr const char* kNode = "[Node Block]";
inline constexpr const char* kBeam = "[Beam Block]";
inline constexpr const char* kShell3 = "[Shell3 Block]";
inline constexpr const char* kShell4 = "[Shell4 Block]";
inline constexpr const char* kBrick = "[Brick Block]";
inline constexpr const char* kMaterial = "[Material Block]";
inline constexpr const char* kSection = "[Section Block]";
inline constexpr const char* kThickness = "[Thickness Block]";
inline constexpr const char* kLevel = "[Level Block]";
inline constexpr const char* kBeamRcCrit = "[BeamRcCrit Block]";
inline constexpr const char* kColumnRcCrit = "[ColumnRcCrit Block]";
inline constexpr const char* kPlateRcCrit = "[PlateRcCrit Block]";
inline constexpr const char* kSteelCrit = "[SteelCrit Block]";
inline constexpr const char* kPool = "[SteelSectionPool Block]";
inline constexpr const char* kSupport = "[Support Block]";
inline constexpr const char* kDiaphragm = "[Diaphragm Block]";
inline constexpr const char* kMultiDof = "[MultiDofConstraint Block]";
inline constexpr const char* kNodalSpring = "[Nodal Spring Block]";
inline constexpr const char* kCoupledSpring = "[Nodal Coupled Spring Block]";
inline constexpr const char* kLineSpring = "[Line Spring Block]";
inline constexpr const char* kShell3Spring = "[Shell3 Spring Block]";
inline constexpr const char* kShell4Spring = "[Shell4 Spring Block]";
inline constexpr const char* kRelease = "[Release Block]";
// Must precede the load section, which reads one load set per load case known by then.
inline constexpr const char* kCaseCombo = "[CASE_COMBO]";
inline constexpr const char* kLoad = "[Load Block]";
inline constexpr const char* kNodalLoad = "[Nodal Load Block]";
inline constexpr const char* kPointLoad = "[Point Load Block]";
inline constexpr const char* kLineLoad = "[Line Load Block]";
inline constexpr const char* kShell3Load = "[Shell3 Load Block]";
inline constexpr const char* kShell4Load = "[Shell4 Load Block]";
inline constexpr const char* kAreaLoad = "[Area Load Block]";
inline constexpr const char* kMemberThermal = "[Member Thermal Load Block]";
inline constexpr const char* kShell4Thermal = "[Shell4 Thermal Load Block]";
inline constexpr const char* kBrickThermal = "[Brick Thermal Load Block]";
inline constexpr const char* kMass = "[Mass Block]";
inline constexpr const char* kConcreteDesign = "[Concrete Design Block]";
inline constexpr const char* kSteelDesign = "[Steel Design Block]";
inline constexpr const char* kSpectrum = "[Response Spectrum Block]";
// The fingerprint takes the header and the first two lines, not the end line.
inline constexpr const char* kMisc = "[Miscellaneous]";
inline constexpr const char* kEnvelope = "[ENVELOP_REPORT]";
inline constexpr const char* kViewSetting = "[View_Setting]";
inline constexpr const char* kReport = "[REPORT]";
inline constexpr const char* kGroups = "[Named_Selection Block]";
inline constexpr const char* kResultantGroups = "[Shell4_Nodal_Resultant_Group Block]";
inline constexpr const char* kComments = "[Comment Block]";
inline constexpr const char* kNamedViews = "[Named_View Block]";
inline constexpr const char* kColors = "[Color Block]";
// When no images are listed, the reader looks for files with suffixes _0.jpg to _99.jpg.
inline constexpr const char* kViewImages = "[ViewImage Info]";
inline constexpr const char* kSteelCheck = "[Steel_BeamColumn_Check Block]";
inline constexpr const char* kSteelDesignTool = "[Steel_BeamColumn_Design Block]";
inline constexpr const char* kConcreteTool = "[Concrete_Tool Block]";
// Points and curves are keyed by name, regions by id; a later duplicate replaces the earlier one.
inline constexpr const char* kMesh = "[Mesh Block]";
inline constexpr const char* kMeshParameters = "[Mesh Parameter Block]";

} // namespace trvfile
