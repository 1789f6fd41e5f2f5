#pragma once
// The mesh model dialogs (Geometry > Auto-Mesh Shell4s). Regions are offered as a choice; the
// holes, trees and internal points of a region by their position in its list or as a table
// with a tick column. OK refuses an unset index the command needs, STEP <= 0, REF outside
// 0..0.35 and RAD < 0.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqMeshRecords.h"

// What Add Region, Add Hole and Add Tree do with the members after storing the outline.
enum MeshAfterBoundaryOption { MESH_KEEP_MEMBERS = 0, MESH_DEACTIVATE_MEMBERS = 1, MESH_DELETE_MEMBERS = 2 };

// A row of the delete and activate tables: a hole, tree, internal point or region.
struct MeshPickRow {
    CString Region;
    int Id = 0;
    CString Name;
    int Ticked = 0;
};

class CMeshAddRegionDlg : public CDialog {
public:
    CMeshAddRegionDlg() : CDialog(0, nullptr) { SetDialogTitle("Add Mesh Region"); }
    const int32_t* UnitIds = nullptr;
    CString Name;
    double STEP = 1.0;
    double REF = 0.0;
    int AfterBoundaryOption = MESH_KEEP_MEMBERS;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Add Hole and Add Tree share their fields.
class CMeshAddOutlineDlg : public CDialog {
public:
    explicit CMeshAddOutlineDlg(const char* title) : CDialog(0, nullptr) { SetDialogTitle(title); }
    const int32_t* UnitIds = nullptr;
    std::vector<CString> RegionNames;
    int RegionIndex = 0;
    CString Name;
    double STEP = 1.0;
    int AfterBoundaryOption = MESH_KEEP_MEMBERS;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CMeshAddHoleDlg : public CMeshAddOutlineDlg {
public:
    CMeshAddHoleDlg() : CMeshAddOutlineDlg("Add Mesh Hole") {}
    CString GetDialogClassName() const override { return "CMeshAddHoleDlg"; }
};

class CMeshAddTreeDlg : public CMeshAddOutlineDlg {
public:
    CMeshAddTreeDlg() : CMeshAddOutlineDlg("Add Mesh Tree") {}
    CString GetDialogClassName() const override { return "CMeshAddTreeDlg"; }
};

class CMeshAddInternalPointsDlg : public CDialog {
public:
    CMeshAddInternalPointsDlg() : CDialog(0, nullptr) { SetDialogTitle("Add Internal Points"); }
    const int32_t* UnitIds = nullptr;
    std::vector<CString> RegionNames;
    int RegionIndex = 0;
    double STEP = 1.0;
    double RAD = 0.0;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The edit dialogs: a region, and for holes, trees and points a position in its list (-1
// unset) or the flag for all of them.
class CMeshEditDlg : public CDialog {
public:
    enum class Part { Region, Hole, Tree, InternalPoint };
    CMeshEditDlg(Part part, const char* title) : CDialog(0, nullptr), m_part(part) { SetDialogTitle(title); }
    pqMesh Mesh;  // a copy of the model's
    const int32_t* UnitIds = nullptr;
    int RegionIndex = 0;
    int ItemIndex = -1;
    int All = 0;  // all trees / all points of the region
    double STEP = 1.0;
    double REF = 0.0;
    double RAD = 0.0;
    // The STEP the dialog showed for the chosen outline: its first curve's. A region's or an
    // outline's curves may differ, so an OK that leaves it as shown must not give it to all.
    double ShownSTEP = 1.0;
    bool StepTyped() const { return STEP != ShownSTEP; }
    // Shows the first item of the chosen region with its own STEP, REF and RAD; the fields
    // follow when another region or item is chosen.
    BOOL OnInitDialog() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    std::size_t ItemCount() const;
    void ShowChosenValues();
    Part m_part;
};

class CMeshEditRegionDlg : public CMeshEditDlg {
public:
    CMeshEditRegionDlg() : CMeshEditDlg(Part::Region, "Edit Mesh Region") {}
    CString GetDialogClassName() const override { return "CMeshEditRegionDlg"; }
};
class CMeshEditHoleDlg : public CMeshEditDlg {
public:
    CMeshEditHoleDlg() : CMeshEditDlg(Part::Hole, "Edit Mesh Hole") {}
    CString GetDialogClassName() const override { return "CMeshEditHoleDlg"; }
};
class CMeshEditTreeDlg : public CMeshEditDlg {
public:
    CMeshEditTreeDlg() : CMeshEditDlg(Part::Tree, "Edit Mesh Tree") {}
    CString GetDialogClassName() const override { return "CMeshEditTreeDlg"; }
};
class CMeshEditInternalPointsDlg : public CMeshEditDlg {
public:
    CMeshEditInternalPointsDlg() : CMeshEditDlg(Part::InternalPoint, "Edit Internal Points") {}
    CString GetDialogClassName() const override { return "CMeshEditInternalPointsDlg"; }
};

class CMeshDeleteRegionDlg : public CDialog {
public:
    CMeshDeleteRegionDlg() : CDialog(0, nullptr) { SetDialogTitle("Delete Mesh Region"); }
    pqMesh Mesh;
    int RegionIndex = 0;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Delete Holes, Trees and Internal Points: the chosen region and the ticked rows of its list.
class CMeshDeletePartsDlg : public CDialog {
public:
    enum class Part { Hole, Tree, InternalPoint };
    CMeshDeletePartsDlg(Part part, const char* title) : CDialog(0, nullptr), m_part(part) { SetDialogTitle(title); }
    pqMesh Mesh;
    int RegionIndex = 0;
    std::vector<MeshPickRow> Rows;  // every region's items; filled from Mesh when empty
    // The ids of the ticked rows of the chosen region.
    std::vector<int32_t> TickedIds() const;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    Part m_part;
};

class CMeshDeleteHoleDlg : public CMeshDeletePartsDlg {
public:
    CMeshDeleteHoleDlg() : CMeshDeletePartsDlg(Part::Hole, "Delete Mesh Holes") {}
    CString GetDialogClassName() const override { return "CMeshDeleteHoleDlg"; }
};
class CMeshDeleteTreeDlg : public CMeshDeletePartsDlg {
public:
    CMeshDeleteTreeDlg() : CMeshDeletePartsDlg(Part::Tree, "Delete Mesh Trees") {}
    CString GetDialogClassName() const override { return "CMeshDeleteTreeDlg"; }
};
class CMeshDeleteInternalPointsDlg : public CMeshDeletePartsDlg {
public:
    CMeshDeleteInternalPointsDlg() : CMeshDeletePartsDlg(Part::InternalPoint, "Delete Internal Points") {}
    CString GetDialogClassName() const override { return "CMeshDeleteInternalPointsDlg"; }
};

// One row per region, ticked while active.
class CMeshActivateRegionsDlg : public CDialog {
public:
    CMeshActivateRegionsDlg() : CDialog(0, nullptr) { SetDialogTitle("Activate Mesh Regions"); }
    pqMesh Mesh;
    std::vector<MeshPickRow> Rows;  // filled from Mesh when empty
    std::vector<int32_t> ActiveIds() const;
    void DescribeFields(DialogForm& form) override;
};
