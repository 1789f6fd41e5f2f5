#include "libs/zelTrelvoDlgs/ToolDialogs.h"

#include "libs/zelTrelvoDlgs/PickPointDlg.h"

#include <string>

namespace {

std::vector<CString> LoadCaseNames(const std::vector<pqLoadCase>* cases)
{
    std::vector<CString> names;
    if (cases)
        for (const auto& c : *cases)
            names.emplace_back(c.Label);
    return names;
}

}  // namespace

void CAreaLoadDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("LoadCase", "Load case", LoadCase, LoadCaseNames(LoadCases));
    form.AddChoice("CoordSystem", "Load system", CoordSystem, {"Local", "Global", "Projected"});
    form.AddChoice("Direction", "Direction", Direction, {"X", "Y", "Z"});
    form.AddChoice("Distribution", "Distribution", Distribution,
                   {"Two-way", "Short sides", "Long sides", "Sides AB and CD", "Sides BC and AD", "Centroid",
                    "Circumference"});
    form.AddReal("Value", "Magnitude", Value);
}

void CRotateDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("CentreX", "Centre x", Point[0]);
    form.AddReal("CentreY", "Centre y", Point[1]);
    form.AddReal("CentreZ", "Centre z", Point[2]);
    form.AddReal("Angle", "Angle (degrees)", Angle);
    form.AddChoice("Axis", "Axis", Axis, {"X", "Y", "Z"});
    form.AddCheck("Merge", "Merge nodes and elements", Merge);
    form.AddResultButton(IDPICKPOINT, "&Pick <");
}
