/*
 * Describes and checks the settings for meshing a region and for generating a disk or a ring of
 * shells. The form works on the dialog's own members, and OnAccept tests them one at a time,
 * stopping at the first bad value with a message. No mesh is made here: the caller reads the
 * accepted members and acts on them.
 */
#include "libs/zelTrelvoDlgs/MeshGenerationDialogs.h"

#include <cmath>

namespace {

// Returns false in every case, so a check can refuse and give its message in one return statement.
bool Refuse(const char* text, CString* reason)
{
    if (reason)
        *reason = text;
    return false;
}

// NaN fails the comparison, and infinity fails isfinite.
bool Positive(double value) { return value > 0 && std::isfinite(value); }

}  // namespace

void CMeshGenerationDlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("MaxSubregions", "Maximum sub-regions", MaxSubregions);
    form.AddInteger("MaxCurvesPerTree", "Maximum curves per tree", MaxCurvesPerTree);
    form.AddInteger("MaxPointsPerTree", "Maximum points per tree", MaxPointsPerTree);
    form.AddInteger("MaxGlobalNodes", "Maximum nodes and elements of the mesh", MaxGlobalNodes);
    form.AddText("SelectionName", "Add the mesh to the named selection (optional)", SelectionName);
    // Closes the form with its own result code, by which the caller can tell "Generate" from OK.
    form.AddResultButton(GenerateResult, "Generate");
}

bool CMeshGenerationDlg::OnAccept(CString* reason)
{
    if (MaxSubregions <= 0 || MaxCurvesPerTree <= 0 || MaxPointsPerTree <= 0 || MaxGlobalNodes <= 0)
        return Refuse("Every limit must be greater than 0.", reason);
    // A name of 127 characters passes and one of 128 is refused; an empty name passes too.
    if (SelectionName.GetLength() > 127)
        return Refuse("The name of the selection must not exceed 127 characters.", reason);
    return true;
}

void CGenerateShellCircularDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("Radius", "Radius", Radius);
    form.AddInteger("Divisions", "Number of divisions around", Divisions);
    form.AddChoice("Supports", "Supports on the rim", Supports, {"None", "Pinned (111001)", "Fixed (111111)"});
    Placement.Describe(form);
}

bool CGenerateShellCircularDlg::OnAccept(CString* reason)
{
    if (!Positive(Radius))
        return Refuse("The radius must be greater than 0.", reason);
    if (Divisions < 3)
        return Refuse("The number of divisions around must be at least 3.", reason);
    return true;
}

void CGenerateShellAroundRingDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("InnerRadius", "Inner radius", InnerRadius);
    form.AddReal("OuterRadius", "Outer radius", OuterRadius);
    form.AddInteger("Around", "Number of divisions around", Around);
    form.AddInteger("Across", "Number of divisions across the ring", Across);
    Placement.Describe(form);
}

bool CGenerateShellAroundRingDlg::OnAccept(CString* reason)
{
    if (!Positive(InnerRadius))
        return Refuse("The inner radius must be greater than 0. For a full disk use Circular Shell4s.", reason);
    // Negating the comparison also refuses NaN, which a plain OuterRadius <= InnerRadius would let
    // through.
    if (!(OuterRadius > InnerRadius) || !std::isfinite(OuterRadius))
        return Refuse("The outer radius must be greater than the inner radius.", reason);
    if (Around < 3)
        return Refuse("The number of divisions around must be at least 3.", reason);
    if (Across < 1)
        return Refuse("The number of divisions across the ring must be at least 1.", reason);
    // Across divisions need Across + 1 circles of nodes: 24 around and 4 across give 24 * 5 = 120.
    // The factors are widened before the sum and the product, which could overflow an int. Exactly
    // MaxNodes is still accepted.
    if (static_cast<int64_t>(Around) * (static_cast<int64_t>(Across) + 1) > MaxNodes)
        return Refuse("The ring would have more than 2000000 nodes.", reason);
    return true;
}
