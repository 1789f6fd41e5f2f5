#include "libs/zelTrelvoDlgs/ToolDialogs.h"

#include "libs/zelTrelvoDlgs/PickPointDlg.h"

#include <string>

namespace {

template <std::size_t N>
void AddReals(DialogForm& form, const char* name, double (&values)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        const std::string field = std::string(name) + std::to_string(i + 1);
        form.AddReal(field, CString(field), values[i]);
    }
}

template <std::size_t N>
void AddIntegers(DialogForm& form, const char* name, int (&values)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        const std::string field = std::string(name) + std::to_string(i + 1);
        form.AddInteger(field, CString(field), values[i]);
    }
}

std::vector<CString> LoadCaseNames(const std::vector<pqLoadCase>* cases)
{
    std::vector<CString> names;
    if (cases)
        for (const auto& c : *cases)
            names.emplace_back(c.Label);
    return names;
}

}  // namespace

void CComputeKDlg::DescribeFields(DialogForm& form)
{
    AddReals(form, "Value", Values);
}

void CComputeRectAsDlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("Option1", "Option 1", Option1);
    AddReals(form, "Value", Values);
    form.AddInteger("Option2", "Option 2", Option2);
}

void CComputeTeeAsDlg::DescribeFields(DialogForm& form)
{
    AddReals(form, "Value", Values);
    form.AddInteger("Option", "Option", Option);
    AddReals(form, "Extra", Values2);
}

void CSteelBeamColumnCheckDlg::DescribeFields(DialogForm& form)
{
    form.AddText("SectionName", "Section", SectionName);
    AddIntegers(form, "Setting", Settings);
    AddReals(form, "Value", Values);
}

void CSteelBeamColumnDesignDlg::DescribeFields(DialogForm& form)
{
    form.AddText("SectionName", "Section", SectionName);
    AddReals(form, "Limit", Limits);
    AddIntegers(form, "Setting", Settings);
    AddReals(form, "Value", Values);
}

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
