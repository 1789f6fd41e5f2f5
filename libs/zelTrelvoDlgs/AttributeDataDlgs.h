#pragma once
// Input Data > Supports, Springs and Member Releases: keyed tables over the model's own lists,
// one row per node, member or Shell4.
#include "libs/zelTools/pqAttributeRecords.h"
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

// The node, restraint code (six checks) and prescribed displacements of each support.
class CSuptDataDlg : public CDataTableDlg {
public:
    CSuptDataDlg() : CDataTableDlg("Supports") { }

    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    IdSortedRecordVector<pqSupt>* Supports = nullptr;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Spring kinds of CSpringDataDlg.
constexpr int SPRING_KIND_NODAL = 0;
constexpr int SPRING_KIND_LINE = 1;    // per member
constexpr int SPRING_KIND_SURFACE = 3; // per Shell4

// The spring constants and the per-DOF behaviour (linear, compression only, tension only) of
// nodal springs (six DOFs), or of line or surface springs (three translations).
class CSpringDataDlg : public CDataTableDlg {
public:
    CSpringDataDlg() : CDataTableDlg("Springs") { }

    int Kind = SPRING_KIND_NODAL;
    int SpreadsheetSelectedOnly = 0;
    // The entities of the kind: nodes, members or Shell4s.
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    const IdSortedRecordVector<pqBm>* Members = nullptr;
    const IdSortedRecordVector<pqShell4>* Shell4s = nullptr;
    IdSortedRecordVector<pqSpring>* Springs = nullptr;

    CString GetDialogTitle() const override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The member, the released local DOFs at each end (six checks each) and their coefficients.
class CMomentReleasesDataDlg : public CDataTableDlg {
public:
    CMomentReleasesDataDlg() : CDataTableDlg("Member Releases") { }

    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqBm>* Members = nullptr;
    IdSortedRecordVector<pqRels>* Releases = nullptr;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The node and the 21 terms of the upper triangle of its symmetric 6x6 spring matrix, row by
// row (K11, K12 .. K16, K22 .. K66).
class CCoupledSpringDataDlg : public CDataTableDlg {
public:
    CCoupledSpringDataDlg() : CDataTableDlg("Coupled Springs") { }

    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    IdSortedRecordVector<pqCoupledSpring>* Springs = nullptr;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
