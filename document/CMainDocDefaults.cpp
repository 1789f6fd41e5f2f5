// The empty model that a new document, Clear Everything and the model-file reader start from,
// and the drawing grid built from its settings.
#include <algorithm>

#include "document/CMainDoc.h"
#include "document/ModelRegistry.h"
#include "document/SharedTables.h"
#include "libs/zelFEM/Generators.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelFEM/pqUnitTable.h"

namespace {

constexpr double DegreesToRadians = 0.017453293;

// Default span text of the drawing grid by length unit: in, ft, mm, cm, m.
const char* const DefaultGridSpans[5] = {"20@5", "20@0.5", "20@200", "20@20", "20@0.2"};

// The grid of a new model: a vertical plane of the default spans, where the unit has them.
void SetDefaultGridSpans(::DrawingGridSettings& grid, int lengthUnit, bool zVertical)
{
    grid.SpanX.Empty();
    grid.SpanY.Empty();
    grid.SpanZ.Empty();
    if (lengthUnit >= 0 && lengthUnit < 5) {
        grid.SpanX = DefaultGridSpans[lengthUnit];
        (zVertical ? grid.SpanZ : grid.SpanY) = DefaultGridSpans[lengthUnit];
    }
}

// A new record with id 1 whose values, made in the English units of a default unit record,
// are expressed in `units`.
template <class Record>
Record DefaultRecord(const pqUnitScale& scale)
{
    Record r;
    r.Id = 1;
    ConvertRecord(r, scale);
    return r;
}

template <class Record>
Record DefaultRecordWithoutUnits()
{
    Record r;
    r.Id = 1;
    return r;
}

}  // namespace

void CMainDoc::DeleteContents()
{
    Nodes.clear();
    Beams.clear();
    Shell4s.clear();
    Shell3s.clear();
    Bricks.clear();
    Materials.clear();
    Sections.clear();
    Thicknesses.clear();
    Levels.clear();
    BeamRcCriteria.clear();
    ColumnRcCriteria.clear();
    PlateRcCriteria.clear();
    SteelCriteria.clear();
    SteelSectionPool.clear();
    Supports.clear();
    NodalSprings.clear();
    CoupledSprings.clear();
    LineSprings.clear();
    Shell4Springs.clear();
    Diaphragms.clear();
    MultiDofConstraints.clear();
    Releases.clear();
    LoadCases.clear();
    CaseLoads.clear();
    LoadCombinations.clear();
    CombinationResults.clear();
    GroupList.clear();
    ResultantGroupList.clear();
    NamedViews.clear();
    // Records that hang on nodes and elements go with them, and results of a model that no
    // longer exists go too; left behind they would attach to new entities of the same ids.
    Shell3Springs.clear();
    Masses.clear();
    ClearResult();

    // The defaults come in the English units of a default unit record; only they are
    // converted, everything kept is already in the document's units.
    const pqUnitScale scale(pqUnit(), Units);
    Materials.push_back(DefaultRecord<pqMat>(scale));
    Sections.push_back(DefaultRecord<pqSect>(scale));
    Thicknesses.push_back(DefaultRecord<pqThick>(scale));
    BeamRcCriteria.push_back(DefaultRecord<pqBmRcCrit>(scale));
    ColumnRcCriteria.push_back(DefaultRecord<pqColRcCrit>(scale));
    PlateRcCriteria.push_back(DefaultRecord<pqPlateRcCrit>(scale));
    SteelCriteria.push_back(DefaultRecord<pqSteelCrit>(scale));
    LoadCases.push_back(DefaultRecordWithoutUnits<pqLoadCase>());
    pqLoadComb comb;
    comb.Label = "Default";
    comb.Terms.push_back({"Default", 1.0});
    LoadCombinations.push_back(comb);
    CombinationResults.emplace_back();
    CaseLoads.emplace_back();

    ::DrawingGridSettings& grid = DrawingGridSettings;
    auto allEmpty = [&] { return grid.SpanX.IsEmpty() && grid.SpanY.IsEmpty() && grid.SpanZ.IsEmpty(); };
    if (allEmpty()) {
        grid.SpanX = ReadProfileString("Preferences", "GridSpanX", "");
        grid.SpanY = ReadProfileString("Preferences", "GridSpanY", "");
        grid.SpanZ = ReadProfileString("Preferences", "GridSpanZ", "");
    }
    if (allEmpty())
        SetDefaultGridSpans(grid, Units.UnitIds[UNIT_LENGTH], VerticalAxis != 0);
    BuildDrawingGrid();

    CaseColorList.assign(1, 0);
    CColorDataDlg::GetGeneralDefaults(PrintBackground, UseMaterialColorCue, ColorTable);
    PrintBackground = ReadProfileInt("Colors", "PrintBackground", PrintBackground);
    UseMaterialColorCue = ReadProfileInt("Colors", "UseMaterialColorCue", UseMaterialColorCue);
    for (int i = 0; i < ColorItemCount; ++i)
        ColorTable[i] = static_cast<COLORREF>(
            ReadProfileInt("Colors", ColorItemTable[i], static_cast<int>(ColorTable[i])));
    CColorDataDlg::GetCaseDefaults(CaseColorList);
    for (std::size_t i = 0; i < CaseColorList.size(); ++i) {
        CString name;
        name.Format("LoadCase%d", static_cast<int>(i + 1));
        CaseColorList[i] = static_cast<COLORREF>(
            ReadProfileInt("Colors", name.c_str(), static_cast<int>(CaseColorList[i])));
    }

    CDocument::DeleteContents();
}

bool CMainDoc::DefaultGridFollowsLengthUnit(int before)
{
    const int now = Units.UnitIds[UNIT_LENGTH];
    if (now == before)
        return false;
    ::DrawingGridSettings& grid = DrawingGridSettings;
    ::DrawingGridSettings old;
    SetDefaultGridSpans(old, before, VerticalAxis != 0);
    const bool isDefault = !grid.SpanX.IsEmpty() && grid.SpanX.str() == old.SpanX.str()
                           && grid.SpanY.str() == old.SpanY.str() && grid.SpanZ.str() == old.SpanZ.str()
                           && grid.Angle == 0.0 && grid.Origin[0] == 0.0 && grid.Origin[1] == 0.0
                           && grid.Origin[2] == 0.0;
    if (!isDefault)
        return false;
    SetDefaultGridSpans(grid, now, VerticalAxis != 0);
    BuildDrawingGrid();
    return true;
}

void CMainDoc::BuildDrawingGrid()
{
    DrawingGridNodes.clear();
    std::vector<double> x, y, z;
    ParseList(x, DrawingGridSettings.SpanX.str());
    ParseList(y, DrawingGridSettings.SpanY.str());
    ParseList(z, DrawingGridSettings.SpanZ.str());
    const double count = double(x.size() + 1) * double(y.size() + 1) * double(z.size() + 1);
    if (count > double(MaxDrawingGridPoints))
        return;

    std::vector<pqSupt> supports;
    std::vector<pqBm> members;
    GenerateFrame(DrawingGridNodes, supports, members, x, y, z, false, false);
    const double angle = DrawingGridSettings.Angle * DegreesToRadians;
    for (pqNd& p : DrawingGridNodes) {
        rotate(&p, 1, angle, DrawingGridSettings.Axis);
        p.x += DrawingGridSettings.Origin[0];
        p.y += DrawingGridSettings.Origin[1];
        p.z += DrawingGridSettings.Origin[2];
    }
}
