/*
 * Describes the bulk geometry dialogs and checks their entries on OK. Small helpers carry the
 * shared work: unit labels, refusals, factor checks and the increment fields of the three
 * generate-by-nodes dialogs. Most checks only accept or refuse, but the origin dialog also
 * replaces its typed coordinates with those of the chosen node.
 */
#include "libs/zelTrelvoDlgs/GeometryDialogs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqUnitTables.h"

namespace {

CString LengthLabel(const char* text, const int32_t* unitIds)
{
    CString label(text);
    // A missing unit array becomes -1, which fails the same range test as an unknown id, so both
    // give the plain label.
    const int32_t id = unitIds ? unitIds[0] : -1;
    if (id >= 0 && id < UNIT_COUNT)
        label += CString(" (") + UnitNameTable[id] + ")";
    return label;
}

// The result is false in every case, so a check can set its reason and leave in one return
// statement, even when the caller wants no text.
bool Refuse(CString* reason, const char* text)
{
    if (reason)
        *reason = text;
    return false;
}

// N is deduced from the array, so the same check serves the 6 member factors and the 8 shell
// factors. Zero is accepted. NaN needs the isfinite test because NaN < 0 is false.
template <std::size_t N>
bool FiniteNonNegative(const double (&values)[N], CString* reason)
{
    for (double v : values)
        if (!std::isfinite(v) || v < 0)
            return Refuse(reason, "Every factor must be a number of 0 or more.");
    return true;
}

// Field keys count from 1 while the array counts from 0: a member dialog gets Increment1 and
// Increment2, a brick dialog Increment1 to Increment8. Taking the array by reference keeps its
// size, so the number of fields follows the declaration.
template <std::size_t N>
void AddIncrements(DialogForm& form, int (&increments)[N], int& repeat)
{
    for (std::size_t i = 0; i < N; ++i) {
        const std::string n = std::to_string(i + 1);
        form.AddInteger("Increment" + n, CString(("Increment of node " + n).c_str()), increments[i]);
    }
    form.AddInteger("Repeat", "Number of repetitions", repeat, 1, INT_MAX);
}

}  // namespace

void CExplodeBmDlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("Segments", "Number of equal segments", Segments, 1, INT_MAX);
    form.AddCheck("UsePositions", "Split at the positions below instead", UsePositions);
    form.AddText("Positions", LengthLabel("Distances from the first node, e.g. 4 8 or 3@2.5", UnitIds), Positions);
    form.AddCheck("Merge", "Merge coincident nodes and elements afterwards", Merge);
}

bool CExplodeBmDlg::OnAccept(CString* reason)
{
    // The position text is ignored when splitting into equal segments, so leftover or empty text
    // there cannot block OK.
    if (!UsePositions)
        return true;
    std::vector<double> values;
    // The list is read here only to judge it; the dialog keeps the text in Positions, not the
    // parsed values.
    ParseList(values, Positions.str());
    if (values.empty())
        return Refuse(reason, "Enter at least one split position.");
    if (std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }))
        return Refuse(reason, "Every split position must be a finite number.");
    return true;
}

void CSubmeshShell4Dlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("M", "Divisions along the first edge", M, 1, 1000);
    form.AddInteger("N", "Divisions along the last edge", N, 1, 1000);
    form.AddCheck("Merge", "Merge coincident nodes and elements afterwards", Merge);
}

void CGenerateMembersByNodesDlg::DescribeFields(DialogForm& form)
{
    AddIncrements(form, Increments, Repeat);
}

void CGenerateShellsByNodesDlg::DescribeFields(DialogForm& form)
{
    AddIncrements(form, Increments, Repeat);
}

void CGenerateBricksByNodesDlg::DescribeFields(DialogForm& form)
{
    AddIncrements(form, Increments, Repeat);
}

void CRigidOffsetDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("OffsetI", LengthLabel("Rigid length at the first node", UnitIds), OffsetI);
    form.AddReal("OffsetJ", LengthLabel("Rigid length at the second node", UnitIds), OffsetJ);
    form.AddCheck("Merge", "Merge coincident nodes and elements afterwards", Merge);
}

bool CRigidOffsetDlg::OnAccept(CString* reason)
{
    // Zero is a valid length and means no rigid part at that end.
    for (double v : {OffsetI, OffsetJ})
        if (!std::isfinite(v) || v < 0)
            return Refuse(reason, "Each rigid length must be a number of 0 or more.");
    return true;
}

void COriginDlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("Node", "At node (0: at the coordinates below)", Node, 0, INT_MAX);
    form.AddReal("X", LengthLabel("X", UnitIds), Origin[0]);
    form.AddReal("Y", LengthLabel("Y", UnitIds), Origin[1]);
    form.AddReal("Z", LengthLabel("Z", UnitIds), Origin[2]);
}

// With a node id set, the typed coordinates are overwritten before the finite check, so a node's
// position has to pass the same test as typed values. With Node 0 the typed coordinates are
// checked as they are.
bool COriginDlg::OnAccept(CString* reason)
{
    if (Node != 0) {
        const pqNd* found = nullptr;
        if (Nodes) {
            // The binary search relies on Nodes being sorted by id. It stops at the first id not
            // below Node: with ids 1, 3, 7 and Node 5 it lands on 7, so the equality test is
            // needed to refuse 5. Without a node list every non-zero id is refused.
            auto it = std::lower_bound(Nodes->begin(), Nodes->end(), Node,
                                       [](const pqNd& n, int id) { return n.Id < id; });
            if (it != Nodes->end() && it->Id == Node)
                found = &*it;
        }
        if (!found) {
            if (reason)
                reason->Format("Node %d is not in the model.", Node);
            return false;
        }
        Origin[0] = found->x, Origin[1] = found->y, Origin[2] = found->z;
    }
    for (double v : Origin)
        if (!std::isfinite(v))
            return Refuse(reason, "Every coordinate must be a finite number.");
    return true;
}

void CThreePointMemberOrientationDlg::DescribeFields(DialogForm& form)
{
    AddPointFields(form, "Third point");
}

bool CThreePointMemberOrientationDlg::OnAccept(CString* reason)
{
    return PointIsFinite(reason);
}

void CMemberStiffnessModificationDlg::DescribeFields(DialogForm& form)
{
    // Position i names Factors[i], so this order must match pqBmStiffnessFactor; swapping two
    // names would file a factor under the wrong stiffness.
    static const char* const names[BM_STIFFNESS_FACTOR_COUNT] = {"Iz", "Iy", "J", "A", "Ay", "Az"};
    for (int i = 0; i < BM_STIFFNESS_FACTOR_COUNT; ++i)
        form.AddReal(std::string("Factor") + names[i], CString("Factor of ") + names[i], Factors[i]);
}

bool CMemberStiffnessModificationDlg::OnAccept(CString* reason)
{
    return FiniteNonNegative(Factors, reason);
}

void CShellStiffnessModificationDlg::DescribeFields(DialogForm& form)
{
    // The same pairing holds here with pqShellStiffnessFactor: entry i labels Factors[i].
    static const char* const names[SH_STIFFNESS_FACTOR_COUNT] = {"Fxx", "Fyy", "Fxy", "Mxx",
                                                                  "Myy", "Mxy", "Vxx", "Vyy"};
    for (int i = 0; i < SH_STIFFNESS_FACTOR_COUNT; ++i)
        form.AddReal(std::string("Factor") + names[i], CString("Factor of ") + names[i], Factors[i]);
}

bool CShellStiffnessModificationDlg::OnAccept(CString* reason)
{
    return FiniteNonNegative(Factors, reason);
}
