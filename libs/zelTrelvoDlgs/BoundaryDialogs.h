#pragma once
// The Geometry menu's boundary dialogs: supports, springs, coupled springs and moment releases
// for the selection, and the equal and generic multi-DOF constraints between two nodes. Each is
// built on the handler's stack, so it opens with its defaults. OK refuses values that are not
// finite, and constraints on nodes that are not in the model or that constrain nothing.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTrelvoDlgs/PickPointDlg.h"
#include "libs/zelTools/pqGeometryRecords.h"

// Degree-of-freedom names in the order the records keep them: X, Y, Z, OX, OY, OZ.
extern const char* const DofNameTable[6];

class CSuptDlg : public CDialog {
public:
    CSuptDlg() : CDialog(0, nullptr) { SetDialogTitle("Supports"); }
    const int32_t* UnitIds = nullptr;
    int Restraint[6] = {1, 1, 1, 1, 1, 1};  // non-zero: restrained
    double Displacement[6] = {};            // prescribed displacements and rotations
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Spring kinds: 0 nodal, 1 line springs on members, 2 surface springs on Shell3s and Shell4s.
class CSpringDlg : public CDialog {
public:
    CSpringDlg() : CDialog(0, nullptr) { SetDialogTitle("Springs"); }
    const int32_t* UnitIds = nullptr;
    int SpringKind = 0;
    int NonLinear[6] = {};  // 0 linear, 1 compression only, 2 tension only
    double Stiffness[6] = {};
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The 21 independent terms of the symmetric 6 x 6 stiffness matrix: its upper triangle, row by
// row (K11, K12, ..., K16, K22, ..., K66), as the record keeps them.
class CCoupledSpringDlg : public CDialog {
public:
    CCoupledSpringDlg() : CDialog(0, nullptr) { SetDialogTitle("Coupled Springs"); }
    const int32_t* UnitIds = nullptr;
    double K[21] = {};
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Start and end choices for the member's three rotations. Torsion at both ends would leave the
// member free to spin, so both ticked release the start only.
class CMomentReleasesDlg : public CDialog {
public:
    CMomentReleasesDlg() : CDialog(0, nullptr) { SetDialogTitle("Moment Releases"); }
    int StartMz = 0, EndMz = 0;
    int StartMy = 0, EndMy = 0;
    int StartTorsion = 0, EndTorsion = 0;
    void DescribeFields(DialogForm& form) override;
};

// Node 1 and node 2 with one equal constraint per ticked DOF.
class CEqualDisplacementConstraintDlg : public CDialog {
public:
    CEqualDisplacementConstraintDlg() : CDialog(0, nullptr) { SetDialogTitle("Equal Constraints"); }
    const std::vector<pqNd>* Nodes = nullptr;  // sorted by id
    int Node1 = 1, Node2 = 2;
    int Dof[6] = {};
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Coefficient 1 times DOF 1 of node 1 equals coefficient 2 times DOF 2 of node 2.
class CGenericDisplacementConstraintDlg : public CDialog {
public:
    CGenericDisplacementConstraintDlg() : CDialog(0, nullptr) { SetDialogTitle("Generic Constraints"); }
    const std::vector<pqNd>* Nodes = nullptr;  // sorted by id
    int Node1 = 1, Node2 = 2;
    int Dof1 = 0, Dof2 = 0;  // 0..5, as DofNameTable
    double Coefficient1 = 1.0, Coefficient2 = 1.0;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Inclined rollers on the selected nodes: each node may move only along the line from the
// reference point to it, within the chosen plane (0 XY, 1 YZ, 2 XZ). The point may be picked.
class CInclinedSupportDlg : public CPickPointDlg {
public:
    CInclinedSupportDlg() : CPickPointDlg("Inclined Rollers") {}
    int Plane = 0;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override { return PointIsFinite(reason); }
};
