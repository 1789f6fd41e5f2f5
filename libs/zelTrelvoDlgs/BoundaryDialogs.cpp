/*
 * Describes and checks the dialogs for supports, springs, member releases, displacement
 * constraints and inclined supports. The shared helpers refuse values that are not finite and
 * nodes the model lacks. Each check fills the reason, if one was passed, and returns false at the
 * first failure, so the order of the checks decides which message is seen.
 */
#include "libs/zelTrelvoDlgs/BoundaryDialogs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "libs/zelTrelvoDlgs/UnitLabels.h"

// The texts become part of field names such as "RestraintOX" as well as labels; their order is
// that of the six-element arrays.
const char* const DofNameTable[6] = {"X", "Y", "Z", "OX", "OY", "OZ"};

namespace {

// The index chosen is the DOF number, 0 to 5, kept in Dof1 and Dof2.
const std::vector<CString> DofChoices = {"X", "Y", "Z", "OX", "OY", "OZ"};

// Taking the array by reference keeps its length, so every element is tested whatever the size.
// Both infinities and NaN are refused.
template <std::size_t N>
bool AllFinite(const double (&values)[N], CString* reason)
{
    for (double v : values)
        if (!std::isfinite(v)) {
            if (reason)
                *reason = "Every value must be a finite number.";
            return false;
        }
    return true;
}

bool HasNode(const std::vector<pqNd>* nodes, int id)
{
    if (!nodes)
        return false;
    // The binary search needs nodes in ascending id order. With ids 1, 3 and 7, a search for 5
    // stops at 7, which is why the id is compared again; past the last node the end test comes
    // first.
    auto it = std::lower_bound(nodes->begin(), nodes->end(), id,
                               [](const pqNd& n, int key) { return n.Id < key; });
    return it != nodes->end() && it->Id == id;
}

bool BothNodesExist(const std::vector<pqNd>* nodes, int node1, int node2, CString* reason)
{
    // Node 1 is looked up first, so it is the one named when both are unknown. A null node list
    // refuses any pair.
    for (int id : {node1, node2})
        if (!HasNode(nodes, id)) {
            if (reason)
                reason->Format("Node %d is not in the model.", id);
            return false;
        }
    return true;
}

void AddNodePair(DialogForm& form, int& node1, int& node2)
{
    form.AddInteger("Node1", "Node 1", node1);
    form.AddInteger("Node2", "Node 2", node2);
}

}  // namespace

void CSuptDlg::DescribeFields(DialogForm& form)
{
    for (int i = 0; i < 6; ++i)
        form.AddCheck(std::string("Restraint") + DofNameTable[i], CString("Restrain ") + DofNameTable[i],
                      Restraint[i]);
    // The first three entries take the unit of a translation, the last three that of a rotation.
    for (int i = 0; i < 6; ++i)
        form.AddReal(std::string("Displacement") + DofNameTable[i],
                     UnitLabel(CString("Prescribed displacement ") + DofNameTable[i], UnitIds,
                               {i < 3 ? SLOT_TRANSLATION : SLOT_ROTATION}),
                     Displacement[i]);
}

bool CSuptDlg::OnAccept(CString* reason)
{
    // The restraints are check boxes, which leaves only the displacements to test.
    return AllFinite(Displacement, reason);
}

void CSpringDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("SpringKind", "Springs", SpringKind,
                   {"Nodal springs on nodes", "Line springs on members", "Surface springs on shells"});
    for (int i = 0; i < 6; ++i) {
        form.AddChoice(std::string("NonLinear") + DofNameTable[i], CString("Behaviour ") + DofNameTable[i],
                       NonLinear[i], {"Linear", "Compression only", "Tension only"});
        form.AddReal(std::string("Stiffness") + DofNameTable[i], CString("Stiffness ") + DofNameTable[i],
                     Stiffness[i]);
    }
}

bool CSpringDlg::OnAccept(CString* reason)
{
    return AllFinite(Stiffness, reason);
}

void CCoupledSpringDlg::DescribeFields(DialogForm& form)
{
    // The counter runs on over both loops, so the terms fill K row by row: K16 goes to element 5,
    // K22 to element 6 and K66 to element 20. Changing the loop order would shift terms to other
    // elements.
    int term = 0;
    for (int row = 1; row <= 6; ++row)
        for (int column = row; column <= 6; ++column) {
            const std::string name = "K" + std::to_string(row) + std::to_string(column);
            form.AddReal(name, name.c_str(), K[term++]);
        }
}

bool CCoupledSpringDlg::OnAccept(CString* reason)
{
    return AllFinite(K, reason);
}

void CMomentReleasesDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("StartMz", "Release moment about local z at the start", StartMz);
    form.AddCheck("EndMz", "Release moment about local z at the end", EndMz);
    form.AddCheck("StartMy", "Release moment about local y at the start", StartMy);
    form.AddCheck("EndMy", "Release moment about local y at the end", EndMy);
    form.AddCheck("StartTorsion", "Release torsion at the start", StartTorsion);
    form.AddCheck("EndTorsion", "Release torsion at the end (both ticked: the start only, as both ends would "
                                "leave the member free to spin)",
                  EndTorsion);
}

void CEqualDisplacementConstraintDlg::DescribeFields(DialogForm& form)
{
    AddNodePair(form, Node1, Node2);
    for (int i = 0; i < 6; ++i)
        form.AddCheck(std::string("Dof") + DofNameTable[i], CString("Equal ") + DofNameTable[i], Dof[i]);
}

bool CEqualDisplacementConstraintDlg::OnAccept(CString* reason)
{
    // Existence is tested before equality, so an unknown id entered twice is reported as missing
    // from the model.
    if (!BothNodesExist(Nodes, Node1, Node2, reason))
        return false;
    if (Node1 == Node2) {
        if (reason)
            *reason = "Node 1 and node 2 must be different nodes.";
        return false;
    }
    return true;
}

void CGenericDisplacementConstraintDlg::DescribeFields(DialogForm& form)
{
    AddNodePair(form, Node1, Node2);
    form.AddChoice("Dof1", "DOF 1", Dof1, DofChoices);
    form.AddChoice("Dof2", "DOF 2", Dof2, DofChoices);
    form.AddReal("Coefficient1", "Coefficient 1", Coefficient1);
    form.AddReal("Coefficient2", "Coefficient 2", Coefficient2);
}

bool CGenericDisplacementConstraintDlg::OnAccept(CString* reason)
{
    // Finiteness must be tested before the zero test below: NaN compares unequal to 0.0 and would
    // pass it.
    const double coefficients[2] = {Coefficient1, Coefficient2};
    if (!AllFinite(coefficients, reason) || !BothNodesExist(Nodes, Node1, Node2, reason))
        return false;
    // One node may be used twice if the DOFs differ: node 5 in X with node 5 in Y is accepted,
    // node 5 in X with itself is not.
    if (Node1 == Node2 && Dof1 == Dof2) {
        if (reason)
            *reason = "The constraint must join two different degrees of freedom.";
        return false;
    }
    // A single zero is allowed: coefficients 1 and 0 pass, 0 and 0 would constrain nothing.
    if (Coefficient1 == 0.0 && Coefficient2 == 0.0) {
        if (reason)
            *reason = "At least one coefficient must be non-zero.";
        return false;
    }
    return true;
}

void CInclinedSupportDlg::DescribeFields(DialogForm& form)
{
    AddPointFields(form, "Reference point");
    // Plane holds the position in this list: 0 for XY, 1 for YZ, 2 for XZ.
    form.AddChoice("Plane", "Rollers in the plane", Plane, {"XY", "YZ", "XZ"});
}
