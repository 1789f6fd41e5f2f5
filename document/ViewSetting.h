#pragma once
// Display settings of one model view: results, diagrams, contours, labels, loads, graphic
// scales, render options and the camera. Every view keeps its own copy; the document keeps
// one more, which the model file stores in its "[View_Setting]" section.
#include <istream>
#include <ostream>
#include <vector>

enum GraphicScaleIndex {
    AreaLoadScale = 0,
    ForceScale,
    LineForceScale,
    LineMomentScale,
    MomentScale,
    NodePointSize,
    SymbolSize,
    LocalAxesSize,
    ReleaseSymbolSize,
    LineWidth,
    MassScale,
    RotationalMassScale,
    FlexuralReinforcementScale,
    ShearReinforcementScale,
    RigidLinkWidth,
    ForceDiagramScale,
    MomentDiagramScale,
    GraphicScaleCount
};

constexpr int LabelFlagCount = 36;
constexpr int LoadKindCount = 7;

// Defaults of the 17 graphic scales, by GraphicScaleIndex.
extern const double DefaultGraphicScales[GraphicScaleCount];

struct ViewSetting {
    // Defaults of every field; RotX is -90 when the "Preferences" value "bUseZAsVertical" is
    // non-zero, so that a Z-up model starts upright.
    ViewSetting();

    bool ShowDrawingGrid = true;
    bool ShowGlobalAxes = true;
    bool ShowModeShape = false;
    int ResultCombinationIndex = 0;
    int ModeIndex = 0;
    bool ShowContourLegend = true;
    int ContourColourCount = 8;
    int ContourSignMode = 0;
    int ContourSelectedOnly = 0;
    int ContourColourOption = 0;
    int IsoSurfaceMode = 3;
    int ContourComponent = 0;
    int ContourLayer = 0;
    int PlateDesignResult = 0;
    int PlateDesignLayer = 0;
    bool ShowPlateDesignContours = false;
    bool ShowConcreteEnvelopes = false;
    int DiagramComponent = 5;
    int ShowDiagramValues = 1;
    int ShowDiagramUnits = 0;
    int DiagramScope = 2;
    int CentreEndValues = 1;

    // Camera: pan in units of HalfSize, rotations in degrees applied x, then y, then z.
    double PanX = 0;
    double PanY = 0;
    double RotX = 0;
    double RotY = 0;
    double RotZ = 0;
    double Scale = 1.0;
    double HalfSize = 0;

    int LabelFlags[LabelFlagCount] = {};
    int LabelSelectedOnly = 0;
    int ConcreteEnvelopeItem = 0;
    double GraphicScales[GraphicScaleCount] = {};

    double MemberRenderRatio = 0;
    double ShellRenderRatio = 0;
    int RenderShellThickness = 0;
    double BrickRenderRatio = 0;
    int RenderOn = 0;
    int MemberTransparency = 0;
    int ShellTransparency = 0;
    int BrickTransparency = 0;
    int LoadTransparency = 0;
    int AreaLoadTransparency = 20;
    double DeflectionScale = 0;
    int ShowDeflectionValue = 0;
    int ShowDeflectionUnit = 0;
    int DeflectionCurve = 0;
    int HideUndeformedShadow = 0;
    int HideMemberLinesWhenDeformed = 0;
    double ModeShapeScale = 0;

    std::vector<int> LoadCaseShown{1};
    int LoadKindShown[LoadKindCount] = {1, 1, 1, 1, 1, 1, 1};
    int ShowLoadUnits = 0;
    int ShowLoadValues = 1;
    int LineLoadStyle = 2;
    double AreaLoadRatio = 0.98;

    int ShowUnityCheck = 0;
    int ShowDiaphragms = 1;
    int ShowMeshModel = 1;
    int DiagramSizeSlider = 50;
    int LoadSizeSlider = 50;

    // Rescales the graphic scales after a change of units. f holds the 18 per-slot factors
    // from the old to the new units (GetConversionFactors); scales that are pixels or plain
    // ratios stay.
    void ConvertGraphicScales(const double* f);
    // Keeps the picture after the model's lengths were multiplied by lengthFactor: the box the
    // camera shows grows with them (the pan counts in its half size and stays).
    void ConvertCamera(double lengthFactor);

    bool operator==(const ViewSetting&) const = default;
};

// Reads the body of "[View_Setting]" (the lines after the header). lineCounter is raised once
// per line read; version is the file's version. Throws pqException("input error") when a line
// lacks a value or holds one that is not a number, or the body ends early.
void ReadViewSetting(std::istream& in, ViewSetting& vs, int& lineCounter, double version);

// Writes the body of "[View_Setting]"; the caller writes the header and end lines and has set
// the stream to 10 significant digits.
void WriteViewSetting(std::ostream& out, const ViewSetting& vs, double version);
