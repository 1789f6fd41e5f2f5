#pragma once
// The model's groups: the group list itself, a Shell4 nodal resultant group made from the
// selection, the table of resultant groups, and the slab-strip generator's choices.
//
// A group's name is not empty, holds at most 127 characters and differs from every other
// group's name without regard to case; the dialogs refuse any other.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqRecord.h"
#include "libs/zelTools/pqRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

inline constexpr size_t GroupNameMaxLength = 127;

// Empty when `name` may name a group beside `others`; else the reason it may not.
CString GroupNameProblem(const CString& name, const std::vector<CString>& others);

// View > Groups: one row per group. Editing a name renames the group; a row's action adds the
// current selection to the group, removes it, or deletes the group on OK; a new row is a new
// group of the current selection. GroupList is rewritten on OK only.
class CNamedSelectionDlg : public CDialog {
public:
    CNamedSelectionDlg() : CDialog(0, nullptr) { SetDialogTitle("Groups"); }
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    const IdSortedRecordVector<pqBm>* Beams = nullptr;
    const IdSortedRecordVector<pqShell4>* Shell4s = nullptr;
    const IdSortedRecordVector<pqBrick>* Bricks = nullptr;
    std::vector<pqNamedSelection>* GroupList = nullptr;

    enum RowAction : int { KEEP = 0, ADD_SELECTION = 1, REMOVE_SELECTION = 2, DELETE_GROUP = 3 };
    struct Row {
        CString Name;
        int Nodes = 0, Members = 0, Shell4s = 0, Bricks = 0;  // counts, shown only
        int Action = KEEP;
        int Source = -1;  // the group's position when the dialog opened; -1 a new group
    };
    std::vector<Row> Rows;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    pqNamedSelection SelectionGroup() const;
    void WriteBack();
};

// Geometry > Shell4 Nodal Resultant Group: the selected nodes and Shell4s (taken when the
// dialog opens), a name for the new group and the reference point: option 0 the centroid of
// the group's Shell4s (filled in on OK), 1 the point typed.
class CShellNodalResultantGroup : public CDialog {
public:
    CShellNodalResultantGroup() : CDialog(0, nullptr) { SetDialogTitle("Shell4 Nodal Resultant Group"); }
    const int32_t* UnitIds = nullptr;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    const IdSortedRecordVector<pqShell4>* Shell4s = nullptr;
    const std::vector<pqNamedSelection>* GroupList = nullptr;

    CString Name;
    std::vector<int32_t> NodeIds;    // ascending
    std::vector<int32_t> Shell4Ids;  // ascending
    int Option = 0;
    double X = 0, Y = 0, Z = 0;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    CString m_summary;
};

// Input Data > Shell4 Nodal Resultant Groups: the resultant records, their reference-point
// option and point; rows may be deleted, not added (a new one comes from the command above).
// Option 0 rows take their group's centroid on OK.
class CShell4NamedSelectionDataDlg : public CDataTableDlg {
public:
    CShell4NamedSelectionDataDlg() : CDataTableDlg("Shell4 Nodal Resultant Groups") {}
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    const IdSortedRecordVector<pqShell4>* Shell4s = nullptr;
    const std::vector<pqNamedSelection>* GroupList = nullptr;
    std::vector<pqResultantGroup>* ResultantGroupList = nullptr;

    struct Row {
        int Id = 0;
        CString Name;
        int Nodes = 0, Shell4s = 0;
        int Option = 0;
        double X = 0, Y = 0, Z = 0;
    };
    std::vector<Row> Rows;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Geometry > Generate Slab Strip Groups. Plane: 0 X-Y, 1 X-Z, 2 Y-Z. Direction: 0 strip lines
// across the plane's first axis (x, x, y), 1 across its second (y, z, z).
class CGenerateSlabStripGroupsDlg : public CDialog {
public:
    CGenerateSlabStripGroupsDlg() : CDialog(0, nullptr) { SetDialogTitle("Generate Slab Strip Groups"); }
    CString Prefix = "Strip";
    int Plane = 0;
    int Direction = 0;
    void DescribeFields(DialogForm& form) override;
};
