#pragma once
// Steel Design > Design Result: one row per designed member (section, ratio, governing check,
// pool outcome), from which the user may add the designed sections to the section pool, give
// members one of their passing sections, and write one member's calculation report.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqModelRecords.h"

class CpqStruct;

class CSteelDesignResultDlg : public CDialog {
public:
    // The Member Report button's closing code: the report is written and the dialog shown again.
    static constexpr int MemberReportResult = 6;

    explicit CSteelDesignResultDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Design Result"); }

    // What the program hands over.
    CString ModelPath;
    CpqStruct* Model = nullptr;
    pqReport ReportOptions;
    int32_t ReportFontSize = 0;
    COLORREF AlternateRowColor = 0;

    // One member's calculation report as the Member Report button asks for it: the section
    // chosen for the member (else its own), its governing check and ratio, and the file.
    struct MemberReportRequest {
        int Member = 0;
        CString Section;
        CString Check;
        double Ratio = 0;
        CString Path;
    };
    // Writes that report; handed over by the layer above, which owns the report library. False
    // when it was not written; it may throw std::exception with the reason.
    std::function<bool(const CSteelDesignResultDlg&, const MemberReportRequest&)> MemberReportWriter;

    // The user's choices, read after OK: non-zero adds the designed sections to the pool;
    // member id to the name of its new section in the steel section table.
    int32_t PoolFlag = 0;
    std::map<int32_t, CString> SectionChoices;

    struct Row {
        int Member = 0;
        CString Section;
        double Ratio = 0;
        CString Check;
        CString Pool;
        int NewSection = 0;  // index into NewSectionChoices(); 0 keeps the section
    };
    // "PoolFlag", the table "Results" (columns Member, Section, Ratio, Check, Pool shown only,
    // NewSection a choice among the member's passing sections, by index or by name) and
    // "ReportMember", the row whose member the Member Report button reports. A locked model's
    // dialog only shows.
    BOOL OnInitDialog() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
    int DoModal() override;

    const std::vector<Row>& Rows() const { return m_rows; }
    // "(keep)" then every passing section name of every member, without repeats.
    const std::vector<CString>& NewSectionChoices() const { return m_choices; }
    // The report of the row's member through MemberReportWriter: ModelPath + "_M<id>" + ".docx"
    // when word 56 of the report options is 2, else ".pdf"; its folder shown, then the file
    // opened. False (with the reason shown) when it could not be written.
    bool WriteMemberReport(size_t row);

    // The name of a governing check code (SteelCheckKind).
    static CString CheckNameOf(double code);

private:
    bool Locked() const;
    bool Passes(size_t row, const CString& name) const;

    std::vector<Row> m_rows;
    std::vector<CString> m_choices;
    int m_reportRow = 0;
};
