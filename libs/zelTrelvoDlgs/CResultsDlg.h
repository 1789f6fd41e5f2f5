#pragma once
// The result tables: spreadsheet-like, read-only tables of the model's records and results,
// chosen by ResultTableNumber. Tables 31 to 34 are the query of one node, member, Shell4 or
// brick: its own record, and when results exist one row per load combination with the node's
// displacements, the member's end forces or the element's stresses at its centre. Column
// headings carry the model's unit names. A table number without tables, or an entity id that
// is not in the model, shows empty tables.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"

class CpqStruct;

// One read-only table of texts.
struct ResultsTable {
    std::string Name;
    CString Label;
    std::vector<CString> Headings;
    std::vector<std::vector<CString>> Rows;
};

class CResultsDlg : public CDialog {
public:
    explicit CResultsDlg(CWnd* parent = nullptr) : CDialog(0, parent) { }

    // What the program hands over.
    COLORREF AlternateRowColor = 0;
    int ResultTableNumber = 0;
    int32_t EntityId = -1;
    CpqStruct* Model = nullptr;

    // The tables of ResultTableNumber, built from the model when the dialog first describes
    // its fields (the form keeps pointers into them: they are not rebuilt while it is open).
    std::vector<ResultsTable> Tables;
    void BuildTables();

    void DescribeFields(DialogForm& form) override;
    CString GetDialogTitle() const override;
};
