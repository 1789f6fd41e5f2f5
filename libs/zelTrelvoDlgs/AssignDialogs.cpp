/*
 * Lays out the forms of the assign dialogs. Small helpers build the repeated patterns: a check box
 * paired with its value, a run of stiffness factors, a choice list made from record labels, and
 * the closing option to apply to the selection. Dialogs derived from a load, mass or deletion
 * dialog take over the base form and add only that option. The fields are bound to the dialog's
 * own members, and choices are exchanged as list indices, so the order of each list matters.
 */
#include "libs/zelTrelvoDlgs/AssignDialogs.h"

#include <string>

namespace {

// Indexes the same way as the six-element arrays of the support and spring dialogs. The texts go
// into field names as well as labels, so changing one renames the field.
const char* const DofNames[6] = {"X", "Y", "Z", "RX", "RY", "RZ"};

// Keeps the order of the records and skips none, so a chosen index is also the index into the list
// handed over. A null list gives no choices.
template <class Record>
std::vector<CString> Labels(const std::vector<Record>* list)
{
    std::vector<CString> names;
    if (list)
        for (const Record& r : *list)
            names.emplace_back(r.Label);
    return names;
}

// Each form in this group calls this last, with the same field name, so the option can be found
// alike in all of them.
void AddApply(DialogForm& form, int& apply)
{
    form.AddCheck("ApplyToSelection", "Apply to the current selection now", apply);
}

// An optional item: its check box, then its value.
void AddOptionalReal(DialogForm& form, const std::string& name, const CString& label, int& use, double& value)
{
    // The check's name is the value's name with "Use" in front: "Angle" gives "UseAngle" and then
    // "Angle". The value field is added whether or not the box is ticked.
    form.AddCheck("Use" + name, "Assign " + label, use);
    form.AddReal(name, label, value);
}

// Works as the real-valued form does, but the value is an index into the choices. The list is
// taken by value so that it can be moved on to the form.
void AddOptionalChoice(DialogForm& form, const std::string& name, const CString& label, int& use, int& value,
                       std::vector<CString> choices)
{
    form.AddCheck("Use" + name, "Assign " + label, use);
    form.AddChoice(name, label, value, std::move(choices));
}

// N is deduced from all three arrays, so names, flags and factors of different lengths do not
// compile. The name "Iz" gives the check "UseFactorIz" and the value "FactorIz".
template <std::size_t N>
void AddFactors(DialogForm& form, const char* const (&names)[N], int (&use)[N], double (&factors)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        AddOptionalReal(form, std::string("Factor") + names[i], CString("stiffness factor ") + names[i], use[i],
                        factors[i]);
}

// The position is the release code: 0 none, 1 start, 2 end, 3 both. Reordering the texts would
// change what a stored index means.
const std::vector<CString> ReleaseChoices = {"No release", "Release at member start", "Release at member end",
                                             "Release at member start and end"};
const std::vector<CString> ExclusionChoices = {"Included", "Excluded"};

}  // namespace

void CAssignSuptDlg::DescribeFields(DialogForm& form)
{
    // All six restraint checks come first, then all six displacements, so the two groups stay
    // together on the form.
    for (int i = 0; i < 6; ++i)
        form.AddCheck(std::string("Fix") + DofNames[i], CString("Restrain ") + DofNames[i], Fixity[i]);
    for (int i = 0; i < 6; ++i)
        form.AddReal(std::string("Displacement") + DofNames[i], CString("Prescribed displacement ") + DofNames[i],
                     Displacement[i]);
    AddApply(form, ApplyToSelection);
}

void CAssignSpringDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("SpringKind", "Springs", SpringKind,
                   {"Nodal springs", "Line springs on members", "Surface springs on shells"});
    // The six rows are described whatever SpringKind holds; the layout does not depend on the
    // kind.
    for (int i = 0; i < 6; ++i) {
        // Here 1 is compression only and 2 is tension only, the reverse of the member property
        // Nonlinear; an index must not be copied from one to the other.
        form.AddChoice(std::string("Type") + DofNames[i], CString("Behaviour ") + DofNames[i], SpringType[i],
                       {"Linear", "Compression only", "Tension only"});
        form.AddReal(std::string("Stiffness") + DofNames[i], CString("Stiffness ") + DofNames[i], Stiffness[i]);
    }
    AddApply(form, ApplyToSelection);
}

void CAssignMemberPropertiesDlg::DescribeFields(DialogForm& form)
{
    AddOptionalChoice(form, "MaterialIndex", "material", UseMaterial, MaterialIndex, Labels(Materials));
    AddOptionalChoice(form, "SectionIndex", "section", UseSection, SectionIndex, Labels(Sections));
    AddOptionalReal(form, "Angle", "local angle (degrees)", UseAngle, Angle);
    AddOptionalChoice(form, "MomentZRelease", "moment release about local z", UseMomentZRelease, MomentZRelease,
                      ReleaseChoices);
    AddOptionalChoice(form, "MomentYRelease", "moment release about local y", UseMomentYRelease, MomentYRelease,
                      ReleaseChoices);
    // Torsion leaves out the fourth choice: released at both ends, a member would be free to spin
    // about its axis.
    AddOptionalChoice(form, "TorsionRelease", "torsion release", UseTorsionRelease, TorsionRelease,
                      {ReleaseChoices[0], ReleaseChoices[1], ReleaseChoices[2]});
    // The order follows the codes of Nonlinear, where 1 is tension only, unlike the spring
    // behaviour list.
    AddOptionalChoice(form, "Nonlinear", "nonlinear type", UseNonlinear, Nonlinear,
                      {"Linear", "Tension only", "Compression only"});
    AddOptionalReal(form, "OffsetI", "rigid offset at the start", UseOffsetI, OffsetI);
    AddOptionalReal(form, "OffsetJ", "rigid offset at the end", UseOffsetJ, OffsetJ);
    // This is a plain option with no box of its own in front, because the check is itself the
    // value.
    form.AddCheck("MergeAfterOffsets", "Merge nodes and members after the offsets", MergeAfterOffsets);
    // The index is stored in Inactive, so "Active" must stay first to mean 0.
    AddOptionalChoice(form, "Inactive", "activation", UseInactive, Inactive, {"Active", "Inactive"});
    AddOptionalChoice(form, "SelfWeightExcluded", "self weight", UseSelfWeightExcluded, SelfWeightExcluded,
                      ExclusionChoices);
    // Must keep the order of UseFactor and Factor, as the helper pairs the arrays by position.
    static const char* const names[6] = {"Iz", "Iy", "J", "A", "Ay", "Az"};
    AddFactors(form, names, UseFactor, Factor);
    AddApply(form, ApplyToSelection);
}

void CAssignShellPropertiesDlg::DescribeFields(DialogForm& form)
{
    AddOptionalChoice(form, "MaterialIndex", "material", UseMaterial, MaterialIndex, Labels(Materials));
    AddOptionalChoice(form, "ThicknessIndex", "thickness", UseThickness, ThicknessIndex, Labels(Thicknesses));
    AddOptionalReal(form, "Angle", "local angle (degrees)", UseAngle, Angle);
    AddOptionalChoice(form, "Inactive", "activation (Shell4)", UseInactive, Inactive, {"Active", "Inactive"});
    AddOptionalChoice(form, "SelfWeightExcluded", "self weight (Shell4)", UseSelfWeightExcluded, SelfWeightExcluded,
                      ExclusionChoices);
    // Eight names for the eight shell factors, matched by position with UseFactor and Factor.
    static const char* const names[8] = {"Fxx", "Fyy", "Fxy", "Mxx", "Myy", "Mxy", "Vxx", "Vyy"};
    AddFactors(form, names, UseFactor, Factor);
    AddApply(form, ApplyToSelection);
}

void CAssignNodalLoadDlg::DescribeFields(DialogForm& form)
{
    // The base call must name its class: an unqualified call would come back to this override and
    // recurse without end. Calling it first puts the option after the load's own fields. The mass,
    // point, line, surface load and deletion dialogs below do the same.
    CNodalLoadDlg::DescribeFields(form);
    AddApply(form, ApplyToSelection);
}

void CAssignNodalMassDlg::DescribeFields(DialogForm& form)
{
    CNodalMassDlg::DescribeFields(form);
    AddApply(form, ApplyToSelection);
}

void CAssignPtLoadDlg::DescribeFields(DialogForm& form)
{
    CPtLoadDlg::DescribeFields(form);
    AddApply(form, ApplyToSelection);
}

void CAssignLnLoadDlg::DescribeFields(DialogForm& form)
{
    CLnLoadDlg::DescribeFields(form);
    AddApply(form, ApplyToSelection);
}

void CAssignSurfaceLoadDlg::DescribeFields(DialogForm& form)
{
    CSurfaceLoadDlg::DescribeFields(form);
    AddApply(form, ApplyToSelection);
}

void CAssignDeleteDlg::DescribeFields(DialogForm& form)
{
    CDeleteDlg::DescribeFields(form);
    AddApply(form, ApplyToSelection);
}

void CAssignSteelMemberDesignPropertiesDlg::DescribeFields(DialogForm& form)
{
    // Both items are optional here, so criteria can be assigned without touching the exclusion,
    // and the other way round.
    AddOptionalChoice(form, "CriteriaIndex", "steel design criteria", UseCriteria, CriteriaIndex, Labels(Criteria));
    AddOptionalChoice(form, "Exclusion", "steel design", UseExclusion, Exclusion, ExclusionChoices);
    AddApply(form, ApplyToSelection);
}

void CAssignConcreteBeamDesignPropertiesDlg::DescribeFields(DialogForm& form)
{
    // The criteria choice has no check box, unlike the steel and plate forms, so this form offers
    // no way to leave it out.
    form.AddChoice("CriteriaIndex", "Beam design criteria", CriteriaIndex, Labels(Criteria));
    AddOptionalChoice(form, "Exclusion", "concrete design", UseExclusion, Exclusion, ExclusionChoices);
    AddOptionalReal(form, "CrackingFactor", "cracking factor (0 to 1)", UseCrackingFactor, CrackingFactor);
    AddApply(form, ApplyToSelection);
}

void CAssignConcreteColumnDesignPropertiesDlg::DescribeFields(DialogForm& form)
{
    // Uses the beam form's field names, but the index refers to the column criteria list.
    form.AddChoice("CriteriaIndex", "Column design criteria", CriteriaIndex, Labels(Criteria));
    AddOptionalChoice(form, "Exclusion", "concrete design", UseExclusion, Exclusion, ExclusionChoices);
    AddOptionalReal(form, "CrackingFactor", "cracking factor (0 to 1)", UseCrackingFactor, CrackingFactor);
    AddApply(form, ApplyToSelection);
}

void CAssignConcretePlateDesignPropertiesDlg::DescribeFields(DialogForm& form)
{
    // Optional again, so a cracking factor or an exclusion can be assigned on its own.
    AddOptionalChoice(form, "CriteriaIndex", "plate design criteria", UseCriteria, CriteriaIndex, Labels(Criteria));
    AddOptionalChoice(form, "Exclusion", "plate design", UseExclusion, Exclusion, ExclusionChoices);
    AddOptionalReal(form, "CrackingFactor", "cracking factor (0 to 1)", UseCrackingFactor, CrackingFactor);
    AddApply(form, ApplyToSelection);
}
