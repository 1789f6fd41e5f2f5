#pragma once
// The result tables: spreadsheet-like, read-only tables of the model's records and results,
// chosen by ResultTableNumber. Tables 31 to 34 are the query of one node, member, Shell4 or
// brick: its own record, and when results exist one row per load combination with the node's
// displacements, the member's end forces or the element's stresses at its centre. Column
// headings carry the model's unit names. A table number without tables, or an entity id that
// is not in the model, shows empty tables.
//
// The other numbers are the result tables of the model as a whole (libs/zelFEM's
// ResultTableSource lists their columns): a load-combination choice ("All" first), the
// "show only selected entities" check (the model's SpreadsheetSelectedOnly, written at once),
// and one table whose rows are made from their keys when shown. Copy (Ctrl+C) puts the chosen
// rows, or all, on the clipboard as tab-separated text under the heading line.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelFEM/ResultTableSource.h"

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

    // --- the numbered result tables -----------------------------------------------------
    // 0: all combinations; k: the k-th combination.
    int CombinationChoice = 0;
    // Remakes the row keys from the model, the combination choice and the selected-only flag.
    void MakeRows();
    const ResultTableLayout* Layout() const { return m_layout; }
    std::vector<CString> Headings() const;
    // Shown rows: one line naming the run that fills the table when it has no results.
    size_t RowCount() const;
    CString Cell(size_t row, size_t column) const;
    // A member's extremes in the segmental tables are drawn in red, as the report prints them.
    static constexpr COLORREF ExtremeColor = 0x0000FF;
    bool CellRed(size_t row, size_t column) const;
    const std::vector<ResultRowKey>& RowKeys() const { return m_rows; }
    // The heading line and the rows (all when `rows` is empty), tab-separated.
    CString CopyText(const std::vector<size_t>& rows) const;
    bool CopyRows(const std::vector<size_t>& rows) const;

private:
    void DescribeResultTable(DialogForm& form);
    const ResultTableLayout* m_layout = nullptr;
    std::vector<ResultRowKey> m_rows;
    bool m_noResults = false;
    int m_selectedOnly = 0;
    std::vector<CString> m_headings;
};
