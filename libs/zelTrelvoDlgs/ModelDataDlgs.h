#pragma once
// Input Data > Masses, Diaphragms, Multi-DOF Constraints, Story Drift Nodes and Geometry >
// Levels: tables over the model's own lists. Masses are keyed by node (one row per node and
// direction); diaphragms, constraints and levels are numbered by the program and name their
// nodes in keyed columns; drift nodes are the node list with one check each.
#include <cstdint>

#include "libs/zelTools/pqAttributeRecords.h"
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqLoadRecords.h"
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

// The additional nodal masses: a mass for a translation, a mass moment of inertia for a
// rotation.
class CNodalMassDataDlg : public CDataTableDlg {
public:
    CNodalMassDataDlg() : CDataTableDlg("Additional Masses") { }
    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    IdSortedRecordVector<pqNdLoad>* Masses = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The masses the frequency run found from the mass load combination; shown only. OK adds them
// to the additional masses (the caller's part).
class CCombMassDataDlg : public CDataTableDlg {
public:
    CCombMassDataDlg() : CDataTableDlg("Calculated Masses") { }
    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    CString CombinationName;
    IdSortedRecordVector<pqNdLoad>* CalculatedMasses = nullptr;
    void DescribeFields(DialogForm& form) override;
};

class CDiaphragmDataDlg : public CDataTableDlg {
public:
    CDiaphragmDataDlg() : CDataTableDlg("Diaphragms") { }
    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    IdSortedRecordVector<pqDiaphragm>* Diaphragms = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CMultiDofConstraintDataDlg : public CDataTableDlg {
public:
    CMultiDofConstraintDataDlg() : CDataTableDlg("Multi-DOF Constraints") { }
    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    IdSortedRecordVector<pqMultiDofConstraint>* Constraints = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Bit 0 of a node's story-drift word: the node is a drift node.
constexpr int32_t STORY_DRIFT_NODE = 0x1;

class CDriftNodeDataDlg : public CDataTableDlg {
public:
    CDriftNodeDataDlg() : CDataTableDlg("Story Drift Nodes") { }
    int SpreadsheetSelectedOnly = 0;
    IdSortedRecordVector<pqNd>* Nodes = nullptr;
    void DescribeFields(DialogForm& form) override;
};

class CLevelDlg : public CDataTableDlg {
public:
    CLevelDlg() : CDataTableDlg("Levels") { }
    IdSortedRecordVector<pqLevel>* Levels = nullptr;
    void DescribeFields(DialogForm& form) override;
};
