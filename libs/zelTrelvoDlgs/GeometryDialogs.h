#pragma once
// The dialogs of the bulk geometry commands: split, sub-mesh, generation by node increments,
// rigid offsets, a new origin, member orientation by a third point and the stiffness
// modification factors. Each opens with its defaults on the handler's stack; OK refuses values
// that are not finite or make no sense for the command.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTrelvoDlgs/PickPointDlg.h"

// Split Members: Segments equal pieces, or with UsePositions the distances of Positions (a list
// such as "4 8" or "3@2.5", in the length unit shown) from each member's first node.
class CExplodeBmDlg : public CDialog {
public:
    CExplodeBmDlg() : CDialog(0, nullptr) { SetDialogTitle("Split Members"); }
    const int32_t* UnitIds = nullptr;
    int Segments = 2;
    CString Positions;
    int UsePositions = 0;
    int Merge = 0;  // non-zero: merge coincident nodes and elements afterwards
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Sub-Mesh Shell4s: M divisions along the first edge, N along the last.
class CSubmeshShell4Dlg : public CDialog {
public:
    CSubmeshShell4Dlg() : CDialog(0, nullptr) { SetDialogTitle("Sub-Mesh Shell4s"); }
    int M = 2;
    int N = 2;
    int Merge = 0;
    void DescribeFields(DialogForm& form) override;
};

// One increment per node of the element and the number of repetitions.
class CGenerateMembersByNodesDlg : public CDialog {
public:
    CGenerateMembersByNodesDlg() : CDialog(0, nullptr) { SetDialogTitle("Generate Members by Nodes"); }
    int Increments[2] = {1, 1};
    int Repeat = 1;
    void DescribeFields(DialogForm& form) override;
};

class CGenerateShellsByNodesDlg : public CDialog {
public:
    CGenerateShellsByNodesDlg() : CDialog(0, nullptr) { SetDialogTitle("Generate Shell4s by Nodes"); }
    int Increments[4] = {1, 1, 1, 1};
    int Repeat = 1;
    void DescribeFields(DialogForm& form) override;
};

class CGenerateBricksByNodesDlg : public CDialog {
public:
    CGenerateBricksByNodesDlg() : CDialog(0, nullptr) { SetDialogTitle("Generate Bricks by Nodes"); }
    int Increments[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int Repeat = 1;
    void DescribeFields(DialogForm& form) override;
};

// Rigid end lengths at the first (I) and second (J) node of each selected member.
class CRigidOffsetDlg : public CDialog {
public:
    CRigidOffsetDlg() : CDialog(0, nullptr) { SetDialogTitle("Rigid Offset"); }
    const int32_t* UnitIds = nullptr;
    double OffsetI = 0.0;
    double OffsetJ = 0.0;
    int Merge = 0;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The point that becomes the new origin: typed, or the position of a node of the model
// (Node non-zero), which OK copies into Origin.
class COriginDlg : public CDialog {
public:
    COriginDlg() : CDialog(0, nullptr) { SetDialogTitle("New Origin"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqNd>* Nodes = nullptr;  // sorted by id
    int Node = 0;
    double Origin[3] = {0, 0, 0};
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The third point P of 3-Point Member Orientation; Pick closes the dialog with IDPICKPOINT so
// that the command lets the user pick P in a view.
class CThreePointMemberOrientationDlg : public CPickPointDlg {
public:
    CThreePointMemberOrientationDlg() : CPickPointDlg("3-Point Member Orientation") {}
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Factors in the order of pqBmStiffnessFactor: Iz, Iy, J, A, Ay, Az.
class CMemberStiffnessModificationDlg : public CDialog {
public:
    CMemberStiffnessModificationDlg() : CDialog(0, nullptr) { SetDialogTitle("Member Stiffness Modification"); }
    double Factors[BM_STIFFNESS_FACTOR_COUNT] = {1, 1, 1, 1, 1, 1};
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Factors in the order of pqShellStiffnessFactor: Fxx, Fyy, Fxy, Mxx, Myy, Mxy, Vxx, Vyy.
class CShellStiffnessModificationDlg : public CDialog {
public:
    CShellStiffnessModificationDlg() : CDialog(0, nullptr) { SetDialogTitle("Shell Stiffness Modification"); }
    double Factors[SH_STIFFNESS_FACTOR_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1};
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
