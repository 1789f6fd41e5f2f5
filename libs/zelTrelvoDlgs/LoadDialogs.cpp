/*
 * Hands the dialogs' public members to the form under fixed keys, so a caller sets the members
 * first, shows the dialog and reads the user's input from the same members. The load dialogs that
 * pick a load case add that choice first through DescribeLoadCase. Choices are stored as positions
 * in their lists, so the order of the texts is what gives each code its meaning. Of these dialogs,
 * the fluid load one also checks its input before it closes.
 */
#include "libs/zelTrelvoDlgs/LoadDialogs.h"

#include <cmath>

#include "libs/zelTrelvoDlgs/UnitLabels.h"

// Keeps the order of the cases, so position i in the list is index i in LoadCases. A null pointer
// gives an empty list.
std::vector<CString> LoadCaseChoices(const std::vector<pqLoadCase>* cases)
{
    std::vector<CString> names;
    if (cases)
        for (const pqLoadCase& c : *cases)
            names.emplace_back(c.Label);
    return names;
}

// The order must stay that of the direction codes: picking "Moment about Y" stores 4, which is X,
// Y, Z as 0 to 2 and then the moments from 3.
std::vector<CString> DirectionChoices()
{
    return {"X", "Y", "Z", "Moment about X", "Moment about Y", "Moment about Z"};
}

namespace {

std::vector<CString> CoordSystemChoices()
{
    return {"Local", "Global", "Projected"};
}

std::vector<CString> DistanceTypeChoices(const int32_t* unitIds)
{
    // Relative must stay first and Absolute second, as the position is stored as the distance
    // type. Without unit ids the label falls back to a fixed text, so UnitLabel is not called with
    // null here.
    return {"Relative (fraction of the length)",
            unitIds ? UnitLabel("Absolute", unitIds, {SLOT_LENGTH}) : "Absolute (length)"};
}

}  // namespace

void CSelectionLoadDlg::DescribeLoadCase(DialogForm& form)
{
    form.AddChoice("LoadCase", "Load case", LoadCase, LoadCaseChoices(LoadCases));
}

void CNodalLoadDlg::DescribeFields(DialogForm& form)
{
    DescribeLoadCase(form);
    form.AddChoice("Direction", "Direction", Direction, DirectionChoices());
    form.AddReal("Value", UnitLabel("Value", UnitIds, {SLOT_FORCE, SLOT_MOMENT}), Value);
}

void CNodalMassDlg::DescribeFields(DialogForm& form)
{
    // The keys, the labels and Directions share one index, so their orders must match: index 3 is
    // MassRX, "Rotational mass about X" and Directions[3].
    static const char* const names[6] = {"MassX", "MassY", "MassZ", "MassRX", "MassRY", "MassRZ"};
    static const char* const labels[6] = {
        "Mass along X",           "Mass along Y", "Mass along Z", "Rotational mass about X", "Rotational mass about Y",
        "Rotational mass about Z"};
    for (int i = 0; i < 6; ++i)
        form.AddCheck(names[i], labels[i], Directions[i]);
    form.AddReal("TranslationalMass", "Mass", TranslationalMass);
    form.AddReal("RotationalMass", "Rotational mass", RotationalMass);
}

void CPtLoadDlg::DescribeFields(DialogForm& form)
{
    DescribeLoadCase(form);
    form.AddChoice("CoordSystem", "Coordinate system", CoordSystem, CoordSystemChoices());
    form.AddChoice("DistanceType", "Distances", DistanceType, DistanceTypeChoices(UnitIds));
    form.AddChoice("Direction", "Direction", Direction, DirectionChoices());
    form.AddReal("Value", UnitLabel("Load", UnitIds, {SLOT_FORCE, SLOT_MOMENT}), Value);
    form.AddTable("Distances", "Distances from the member start (one load each)", Distances)
        .Column("Distance", "Distance", &PointLoadDistance::Distance);
}

void CLnLoadDlg::DescribeFields(DialogForm& form)
{
    DescribeLoadCase(form);
    form.AddChoice("CoordSystem", "Coordinate system", CoordSystem, CoordSystemChoices());
    form.AddChoice("DistanceType", "Distances", DistanceType, DistanceTypeChoices(UnitIds));
    form.AddChoice("Direction", "Direction", Direction, DirectionChoices());
    form.AddReal("Value1", UnitLabel("Load at the start", UnitIds, {SLOT_LINEAR_FORCE, SLOT_LINEAR_MOMENT}), Value1);
    form.AddReal("Value2", UnitLabel("Load at the end", UnitIds, {SLOT_LINEAR_FORCE, SLOT_LINEAR_MOMENT}), Value2);
    form.AddReal("Distance1", "Start distance", Distance1);
    form.AddReal("Distance2", "End distance", Distance2);
}

void CThermalLoadDlg::DescribeFields(DialogForm& form)
{
    DescribeLoadCase(form);
    form.AddReal("Temperature", UnitLabel("Temperature increase", UnitIds, {SLOT_TEMPERATURE}), Temperature);
    form.AddCheck("ToMembers", "Selected members", ToMembers);
    form.AddCheck("ToShell4s", "Selected shells", ToShell4s);
    form.AddCheck("ToBricks", "Selected bricks", ToBricks);
}

void CSurfaceLoadDlg::DescribeFields(DialogForm& form)
{
    DescribeLoadCase(form);
    // Projected is not offered here; the two texts left still sit at their codes, 0 and 1.
    form.AddChoice("CoordSystem", "Coordinate system", CoordSystem, {"Local", "Global"});
    form.AddChoice("Direction", "Direction", Direction, {"X", "Y", "Z"});
    form.AddReal("Value", UnitLabel("Pressure", UnitIds, {SLOT_SURFACE_PRESSURE}), Value);
}

void CFluidLoadDlg::DescribeFields(DialogForm& form)
{
    DescribeLoadCase(form);
    form.AddChoice("Axis", "Level axis", Axis, {"X", "Y", "Z"});
    form.AddReal("Level1", UnitLabel("First level", UnitIds, {SLOT_LENGTH}), Level1);
    form.AddReal("Pressure1", UnitLabel("Pressure at the first level", UnitIds, {SLOT_SURFACE_PRESSURE}), Pressure1);
    form.AddReal("Level2", UnitLabel("Second level", UnitIds, {SLOT_LENGTH}), Level2);
    form.AddReal("Pressure2", UnitLabel("Pressure at the second level", UnitIds, {SLOT_SURFACE_PRESSURE}), Pressure2);
}

// The first failing check fills the reason, if the caller wants one, and returns false.
bool CFluidLoadDlg::OnAccept(CString* reason)
{
    if (!std::isfinite(Level1) || !std::isfinite(Level2) || !std::isfinite(Pressure1) || !std::isfinite(Pressure2)) {
        if (reason)
            *reason = "Levels and pressures must be numbers.";
        return false;
    }
    // The pressure's slope between the levels needs a difference other than zero. The test is
    // exact, so 1.0 and 1.001 pass, and either level may be the higher one.
    if (Level1 == Level2) {
        if (reason)
            *reason = "The two levels must differ.";
        return false;
    }
    return true;
}
