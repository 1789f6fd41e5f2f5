#pragma once
// The fourteen dialogs of the assign tool. A view keeps one of each for its lifetime, so each
// opens with what was entered last. Every dialog returns, besides its values, the choice to
// apply them to the current selection at once (ApplyToSelection); otherwise the view waits for
// picks. Each optional item has its own check box (Use...): an item whose box is clear is not
// written. Choices of properties and criteria are indices into the lists handed over.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqAttributeRecords.h"
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDeleteDlg.h"
#include "libs/zelTrelvoDlgs/LoadDialogs.h"

// Degrees of freedom in the order X, Y, Z, RX, RY, RZ.
class CAssignSuptDlg : public CDialog {
public:
    CAssignSuptDlg() : CDialog(0, nullptr) { SetDialogTitle("Assign Supports"); }
    const int32_t* UnitIds = nullptr;
    int Fixity[6] = {1, 1, 1, 1, 1, 1};  // non-zero: restrained
    double Displacement[6] = {};         // prescribed displacements and rotations
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

enum AssignSpringKind { SPRING_KIND_NODAL = 0, SPRING_KIND_LINE = 1, SPRING_KIND_SURFACE = 2 };

class CAssignSpringDlg : public CDialog {
public:
    CAssignSpringDlg() : CDialog(0, nullptr) { SetDialogTitle("Assign Springs"); }
    const int32_t* UnitIds = nullptr;
    int SpringKind = SPRING_KIND_NODAL;
    int SpringType[6] = {};  // 0 linear, 1 compression only, 2 tension only
    double Stiffness[6] = {};
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

// Release choices of the two bending groups: 0 none, 1 start, 2 end, 3 both ends; torsion
// offers the first three.
class CAssignMemberPropertiesDlg : public CDialog {
public:
    CAssignMemberPropertiesDlg() : CDialog(0, nullptr) { SetDialogTitle("Assign Member Properties"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqMat>* Materials = nullptr;
    const std::vector<pqSect>* Sections = nullptr;
    int UseMaterial = 0, MaterialIndex = 0;
    int UseSection = 0, SectionIndex = 0;
    int UseAngle = 0;
    double Angle = 0.0;  // degrees
    int UseMomentZRelease = 0, MomentZRelease = 0;
    int UseMomentYRelease = 0, MomentYRelease = 0;
    int UseTorsionRelease = 0, TorsionRelease = 0;
    int UseNonlinear = 0, Nonlinear = 0;  // 0 linear, 1 tension only, 2 compression only
    int UseOffsetI = 0;
    double OffsetI = 0.0;
    int UseOffsetJ = 0;
    double OffsetJ = 0.0;
    int MergeAfterOffsets = 0;
    int UseInactive = 0, Inactive = 0;
    int UseSelfWeightExcluded = 0, SelfWeightExcluded = 0;
    int UseFactor[6] = {};  // Iz, Iy, J, A, Ay, Az
    double Factor[6] = {1, 1, 1, 1, 1, 1};
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignShellPropertiesDlg : public CDialog {
public:
    CAssignShellPropertiesDlg() : CDialog(0, nullptr) { SetDialogTitle("Assign Shell Properties"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqMat>* Materials = nullptr;
    const std::vector<pqThick>* Thicknesses = nullptr;
    int UseMaterial = 0, MaterialIndex = 0;
    int UseThickness = 0, ThicknessIndex = 0;
    int UseAngle = 0;
    double Angle = 0.0;  // degrees
    int UseInactive = 0, Inactive = 0;
    int UseSelfWeightExcluded = 0, SelfWeightExcluded = 0;
    int UseFactor[8] = {};  // Fxx, Fyy, Fxy, Mxx, Myy, Mxy, Vxx, Vyy
    double Factor[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignNodalLoadDlg : public CNodalLoadDlg {
public:
    CAssignNodalLoadDlg() { SetDialogTitle("Assign Nodal Loads"); }
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignNodalMassDlg : public CNodalMassDlg {
public:
    CAssignNodalMassDlg() { SetDialogTitle("Assign Additional Masses"); }
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignPtLoadDlg : public CPtLoadDlg {
public:
    CAssignPtLoadDlg() { SetDialogTitle("Assign Point Loads"); }
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignLnLoadDlg : public CLnLoadDlg {
public:
    CAssignLnLoadDlg() { SetDialogTitle("Assign Line Loads"); }
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignSurfaceLoadDlg : public CSurfaceLoadDlg {
public:
    CAssignSurfaceLoadDlg() { SetDialogTitle("Assign Surface Loads"); }
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignDeleteDlg : public CDeleteDlg {
public:
    CAssignDeleteDlg() { SetDialogTitle("Assign Deletion"); }
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

// The exclusion choices: 0 included, 1 excluded.
class CAssignSteelMemberDesignPropertiesDlg : public CDialog {
public:
    CAssignSteelMemberDesignPropertiesDlg() : CDialog(0, nullptr) { SetDialogTitle("Assign Member Design Properties"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqSteelCrit>* Criteria = nullptr;
    int UseCriteria = 0, CriteriaIndex = 0;
    int UseExclusion = 0, Exclusion = 0;
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignConcreteBeamDesignPropertiesDlg : public CDialog {
public:
    CAssignConcreteBeamDesignPropertiesDlg() : CDialog(0, nullptr) { SetDialogTitle("Beam Design Properties"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqBmRcCrit>* Criteria = nullptr;
    int CriteriaIndex = 0;
    int UseExclusion = 0, Exclusion = 0;
    int UseCrackingFactor = 0;
    double CrackingFactor = 0.35;  // taken when 0 < f <= 1
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignConcreteColumnDesignPropertiesDlg : public CDialog {
public:
    CAssignConcreteColumnDesignPropertiesDlg() : CDialog(0, nullptr) { SetDialogTitle("Column Design Properties"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqColRcCrit>* Criteria = nullptr;
    int CriteriaIndex = 0;
    int UseExclusion = 0, Exclusion = 0;
    int UseCrackingFactor = 0;
    double CrackingFactor = 0.7;
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};

class CAssignConcretePlateDesignPropertiesDlg : public CDialog {
public:
    CAssignConcretePlateDesignPropertiesDlg() : CDialog(0, nullptr) { SetDialogTitle("Plate Design Properties"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqPlateRcCrit>* Criteria = nullptr;
    int UseCriteria = 0, CriteriaIndex = 0;
    int UseExclusion = 0, Exclusion = 0;
    int UseCrackingFactor = 0;
    double CrackingFactor = 0.25;
    int ApplyToSelection = 0;
    void DescribeFields(DialogForm& form) override;
};
